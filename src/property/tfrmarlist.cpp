/*
 * Builds the filter panel, buttons and columns of the plot and field-land list and turns the
 * chosen filters into a statement. A change in a filter leads to filterChanged; filter() reads the
 * widgets, statement() makes SQL of them, and print() uses that same statement for the paper list.
 * The field-land kind depends on the property kind, so the two are kept in step by one handler.
 */
#include "property/tfrmarlist.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "property/property_list_columns.h"
#include "property/tqrarlist.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

namespace property {

TFRMARLIST::TFRMARLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent)
    : PropertyListScreen(dm, settings, parent)
{
    setObjectName(QStringLiteral("TFRMARLIST"));
    setWindowTitle(QStringLiteral("ARSA / ARAZİ LİSTESİ"));
    setScreenRight(shell::right_code::kReports);

    addPlaceFilters();
    ComboBox3 = addCombo(QStringLiteral("Türü"), {QStringLiteral("Tümü"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    fieldKindFilter = addCodeFilter(QStringLiteral("Arazi Cinsi"), CodeTable::FieldKind);
    ComboBoX5 = addCombo(QStringLiteral("Muafiyet"), {QStringLiteral("TÜMÜ"), QStringLiteral("Yok"),
                                                      QStringLiteral("Daimi"), QStringLiteral("Süreli")});
    Edit1 = addTaxpayerNumberBox();
    ComboBox9 = addCombo(QStringLiteral("Yerleşim"), settlementCaptions());
    addSortChoice(ownerListOrderCaptions());

    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int index) {
        // While filling_ is set, the combo changes by program and not by the user, so nothing is
        // reset or queried.
        if (filling_) return;
        {
            // Blocked so that going back to the first entry does not raise a second change. The
            // combo's own handler therefore does not run, and the stored code has to be cleared by
            // hand below.
            const QSignalBlocker block(fieldKindFilter.combo);
            fieldKindFilter.combo->setCurrentIndex(0);
        }
        fieldKindFilter.code.reset();
        fieldKindFilter.combo->setEnabled(index == 2);
        filterChanged();
    });
    pickOnChange({&fieldKindFilter});
    changeOnIndex({ComboBoX5, ComboBox9});

    addPrintButton(QStringLiteral("F7- Yazdır"), [this] { print(); });
    addExportButton(QStringLiteral("Excel Aktar"), QStringLiteral("ZERPA ARSA/ARAZİ LİSTESİ"));
    BtnCikis->setText(QStringLiteral("Çıkış"));

    setColumns(kindColumn() + ownerColumns() + placeColumns() +
               ListColumns{PropertyListModel::plain(QStringLiteral("Arazi Cinsi"), QStringLiteral("ACINS")),
                           PropertyListModel::area(QStringLiteral("Yüzölçümü"), QStringLiteral("YUZOLC")),
                           PropertyListModel::plain(QStringLiteral("Hisse"), QStringLiteral("HIS"))} +
               deedColumns() + ListColumns{PropertyListModel::plain(QStringLiteral("Muaf."), QStringLiteral("MUAF"))});
}

void TFRMARLIST::setUp()
{
    fillPlaceFilters();
    fieldKindFilter.fill(connection());
    // Done here and not left to the kind's handler: setting an index that is already 0 raises no
    // signal.
    fieldKindFilter.combo->setEnabled(false);
    ComboBox3->setCurrentIndex(0);
    ComboBoX5->setCurrentIndex(0);
}

PlotListFilter TFRMARLIST::filter() const
{
    PlotListFilter f;
    f.MKOD = neighbourhood_.code;
    f.CKOD = street_.code;
    // The code is the index plus one: "Arsa" at 1 gives "2", "Arazi" at 2 gives "3", and "Tümü" at
    // 0 leaves the kind open.
    if (ComboBox3->currentIndex() > 0) f.kind = QString::number(ComboBox3->currentIndex() + 1);
    if (f.kind == QLatin1String("3")) f.ACKOD = fieldKindFilter.code;
    f.MUAF = chosenLetter(ComboBoX5);
    const QString number = Edit1->text().trimmed();
    if (!number.isEmpty()) f.MUKNO = number.toLongLong();
    // An empty selection has index -1 and is read as the first entry. The cast relies on
    // settlementCaptions being in the order of the Settlement values.
    f.settlement = static_cast<Settlement>(std::max(0, ComboBox9->currentIndex()));
    f.order = static_cast<OwnerListOrder>(sortIndex());
    return f;
}

ListStatement TFRMARLIST::statement() const
{
    return plotListStatement(filter(), dm_.main().type());
}

void TFRMARLIST::print()
{
    const ListStatement s = statement();
    printWith([&] {
        const TQRARLIST layout(shell::reportHeader(settings().header, QDate::currentDate()));
        return layout.render(connection(), s);
    });
}

} // namespace property
