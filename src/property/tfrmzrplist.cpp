/*
 * Lists one taxpayer's properties under a set of filters. setUp fills the header and puts the
 * filters back to their start; afterwards each change of kind or field-land class updates kind_ or
 * ACKOD_ and calls filterChanged. filter gathers these members, the building filters and the sort
 * choice, and statement turns the result into the query for the connected database type.
 * openCurrentRow goes through the editor and then lists again.
 */
#include "property/tfrmzrplist.h"
#include "shell/right_codes.h"

#include "common/codes.h"
#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/property_api.h"
#include "property/property_record.h"
#include "property/value_panels.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace property {

namespace {

const QColor kKindColour(255, 200, 200);

} // namespace

TFRMZRPLIST::TFRMZRPLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : BuildingFilterScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMZRPLIST"));
    setWindowTitle(QStringLiteral("ZERPA LİSTESİ"));
    // The property register's right: whoever may see properties may list them.
    setScreenRight(shell::right_code::kProperties);

    auto* header = new QGroupBox(this);
    auto* form = new QGridLayout(header);
    const auto addLabel = [&](const QString& caption, int row, int column) {
        return valueBeside(form, header, row, column, caption, 140);
    };
    STMUKNO = addLabel(QStringLiteral("Mükellef No"), 0, 0);
    STBILGI = addLabel(QStringLiteral("Adı Soyadı"), 0, 1);
    STBABA = addLabel(QStringLiteral("Baba Adı"), 0, 2);
    STMES = addLabel(QStringLiteral("Mesleği"), 1, 0);
    STCINS = addLabel(QStringLiteral("Cinsiyeti"), 1, 1);
    STDUR = addLabel(QStringLiteral("Durumu"), 1, 2);
    // Position 0 puts the header above what the base screen has already laid out. The cast is
    // unchecked, so that layout has to remain a QVBoxLayout.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, header);

    ComboBox = addCombo(QStringLiteral("Zerpa Türü"),
                        {QStringLiteral("Tümü"), QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    addPlaceFilters();
    addBuildingFilters();
    ComboBox9 = addCombo(QStringLiteral("A.Cinsi"), {QStringLiteral("Tümü"), QStringLiteral("Kıraç"),
                                                     QStringLiteral("Taban"), QStringLiteral("Sulak")});
    addSortChoice({QStringLiteral("Kayıt No"), QStringLiteral("Mahalle")});
    SBISLEM->hide();

    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // While filling_ is set, neither the members nor the list are touched, so setUp assigns
        // kind_, ACKOD_ and the enabled state itself.
        if (filling_) return;
        // The item position doubles as the kind code: "Arsa" at index 2 gives "2". Reordering the
        // items would change what is filtered. Going back to "Tümü" leaves the old code in kind_,
        // which filter() then ignores.
        if (index > 0) kind_ = QString::number(index);
        // The field-land kind belongs to field land only: back to "Tümü" on every kind change.
        {
            // Without the blocker, resetting this box would run its own handler and list once
            // more, before the change of kind is complete.
            const QSignalBlocker block(ComboBox9);
            ComboBox9->setCurrentIndex(0);
        }
        ACKOD_ = 0;
        // Index 3 is "Arazi", the one kind for which the field-land class can be chosen.
        ComboBox9->setEnabled(index == 3);
        filterChanged();
    });
    connect(ComboBox9, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_) return;
        ACKOD_ = index;
        filterChanged();
    });

    setColumns(kindColumn(kKindColour) +
               ListColumns{PropertyListModel::plain(QStringLiteral("Sıra"), QStringLiteral("EMSIRNO"), true)} +
               placeColumns() + areaShareColumns(QStringLiteral("HESM2"), QStringLiteral("HBYUZ")) + deedColumns() +
               buildingColumns() +
               ListColumns{PropertyListModel::plain(QStringLiteral("Kay.No"), QStringLiteral("EMHARNO"), true)});
    connect(DBGrid1, &QTableView::doubleClicked, this, [this] { shell::runGuarded([this] { openCurrentRow(); }); });
}

void TFRMZRPLIST::setUp()
{
    // A taxpayer that is not found gives an empty header, and its number 0 is shown as blank text.
    const TaxpayerHeader h =
        readTaxpayerHeader(connection(), taxpayer_).value_or(TaxpayerHeader{});
    STMUKNO->setText(h.MUKNO ? QString::number(h.MUKNO) : QString());
    STBILGI->setText(h.ADSOY);
    STBABA->setText(h.BABA);
    STMES->setText(h.MESLEK);
    STCINS->setText(h.CINS);
    STDUR->setText(h.DURUM);
    // Every showing starts from the first item of every filter.
    ComboBox->setCurrentIndex(0);
    kind_.clear();
    fillPlaceFilters();
    fillBuildingFilters();
    ComboBox9->setCurrentIndex(0);
    ComboBox9->setEnabled(false);
    ACKOD_ = 0;
}

PropertyListFilter TFRMZRPLIST::filter() const
{
    PropertyListFilter f;
    f.MUKNO = taxpayer_;
    f.kind = ComboBox->currentIndex() > 0 ? kind_ : QString();
    putBuildingFilters(f);
    f.ACKOD = ACKOD_;
    // Index 1 is "Mahalle", the second sort choice; any other index falls back to the record
    // number.
    f.order = sortIndex() == 1 ? PropertyListFilter::Order::Neighbourhood : PropertyListFilter::Order::RecordNo;
    return f;
}

ListStatement TFRMZRPLIST::statement() const
{
    return propertyListStatement(filter(), dm_.main().type());
}

void TFRMZRPLIST::openCurrentRow()
{
    const ListRow* r = model().row(currentRow());
    if (r) {
        // Copied before SORGULA reads the list again, because r points into the rows being
        // replaced.
        const qint64 number = r->integer(QStringLiteral("EMHARNO"));
        const std::optional<PropertyKind> kind = propertyKindFromCode(r->text(QStringLiteral("EMTUR")));
        // A kind code that is not recognised opens no editor, but the list is still read again.
        if (kind) changeProperty(*kind, r->integer(QStringLiteral("MUKNO")), number);
        SORGULA();
        // The property may have moved or dropped out after editing, so it is looked up by number
        // and not by its old row; if it is gone, the current row stays as SORGULA left it.
        const std::optional<int> at = model().locate(QStringLiteral("EMHARNO"), QVariant(number));
        if (at) setCurrentRow(*at);
        return;
    }
    SORGULA();
}

} // namespace property
