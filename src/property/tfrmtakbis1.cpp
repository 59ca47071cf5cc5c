/*
 * Looks up the immovables of one parcel and, for the current one, its share owners matched to
 * persons and taxpayers. A fetch stores the client's answer as scratch rows under scratchNo_;
 * GECSORGULA reads them back into immovables_, and from there control runs through showImmovables,
 * ownersOfCurrent, showOwners and ownerChanged, each refreshing what depends on the step before.
 * The lists are indexed by grid row, so list and grid have to be refilled together, with filling_
 * raised to keep the grids' signals from acting on half-filled tables. A picked taxpayer is kept
 * in picked_ and can be read once the window has closed as accepted.
 */
#include "property/tfrmtakbis1.h"

#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "property/land_registry_neighbourhoods.h"
#include "property/land_registry_screens.h"
#include "property/property_record.h"
#include "property/tqrtbislist1.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

namespace property {

TFRMTAKBIS1::TFRMTAKBIS1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : LandRegistryScreen(dm, settings, QStringLiteral("TFRMTAKBIS1"), parent)
{
    auto* queryBox = new QGroupBox(QStringLiteral("Taşınmaz Bilgileri"), this);
    auto* queryLayout = new QHBoxLayout(queryBox);
    auto* form = new QFormLayout;
    ComboBox1 = new QComboBox(queryBox);
    EDADA = new QLineEdit(queryBox);
    EDADA->setMaxLength(15);
    EDPARSEL = new QLineEdit(queryBox);
    EDPARSEL->setMaxLength(15);
    form->addRow(QStringLiteral("Mahalle / Köy"), ComboBox1);
    form->addRow(QStringLiteral("Ada No"), EDADA);
    form->addRow(QStringLiteral("Parsel No"), EDPARSEL);
    queryLayout->addLayout(form, 1);
    queryLayout->addLayout(fetchCommands(queryBox, QStringLiteral("Taşınmaz Getir")));
    body_->addWidget(queryBox);

    QVBoxLayout* listLayout =
        immovableList({QStringLiteral("Tip"), QStringLiteral("Durum"), QStringLiteral("Mahalle/Köy"),
                       QStringLiteral("Cadde/Mevkii"), QStringLiteral("Niteliği"), QStringLiteral("Cilt"),
                       QStringLiteral("Sayfa"), QStringLiteral("Pafta"), QStringLiteral("Ada"), QStringLiteral("Parsel"),
                       QStringLiteral("Yüzölçümü"), QStringLiteral("Kat"), QStringLiteral("No"),
                       QStringLiteral("Ar.Pay"), QStringLiteral("Payda")});
    listLayout->addLayout(labelRow(DBGrid1->parentWidget(), {{QStringLiteral("Taşınmaz ID:"), &LTASID},
                                                             {QString(), &LNITELIK},
                                                             {QStringLiteral("Alt.Taş.ID:"), &LALTTASID}}));

    QVBoxLayout* ownerLayout =
        lowerList(QStringLiteral("TakBis Hissedar Listes"),
                  {QStringLiteral("Özet Bilgi"), QStringLiteral("Malik Tipi"), QStringLiteral("Hisse Tipi"),
                   QStringLiteral("Pay"), QStringLiteral("Payda"), QStringLiteral("Tapu Durumu")});
    SicilMukellefOlustur = new QAction(QStringLiteral("Sicil / Mükellef Oluştur"), DBGrid5);
    DBGrid5->addAction(SicilMukellefOlustur);
    ownerLayout->addLayout(labelRow(DBGrid5->parentWidget(), {{QStringLiteral("Sicil No :"), &LSICIL},
                                                              {QStringLiteral("Mükellef No :"), &LMUKNO},
                                                              {QStringLiteral("Adı Soyadı :"), &LADSOY}}));
    finishLayout();

    // Wraps a method of this class as a slot: mayOpen() is asked at the moment of the click, not
    // when the connection is made, and the method then runs inside shell::runGuarded.
    const auto guarded = [this](void (TFRMTAKBIS1::*method)()) {
        return [this, method] {
            if (mayOpen()) shell::runGuarded([this, method] { (this->*method)(); });
        };
    };
    connect(SicilMukellefOlustur, &QAction::triggered, this, guarded(&TFRMTAKBIS1::SicilMukellefOlusturClick));
    connect(DBGrid5, &QTableWidget::cellDoubleClicked, this, guarded(&TFRMTAKBIS1::DBGrid5DblClick));
    // Moving between columns of the same row also raises this signal; comparing row with previous
    // keeps such a move from reading and matching the owners again.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous) {
        if (!filling_ && row != previous) shell::runGuarded([this] { ownersOfCurrent(); });
    });
    connect(DBGrid5, &QTableWidget::currentCellChanged, this, [this] {
        if (!filling_) ownerChanged();
    });
}

void TFRMTAKBIS1::forgetRows()
{
    // matches_ is read by the row number of owners_, so these lists are emptied together; clearing
    // just one would pair a row with another owner's match.
    immovables_.clear();
    owners_.clear();
    matches_.clear();
}

QString TFRMTAKBIS1::SelectedNeighbourhoodId() const
{
    // Entry 0, "Seçiniz", carries no id, and an empty box has index -1, so both give the empty
    // text. An entry whose MHID is 412 gives "412".
    const QVariant id = ComboBox1->currentData();
    return ComboBox1->currentIndex() > 0 && id.isValid() && !id.isNull() ? QString::number(id.toLongLong())
                                                                          : QString();
}

void TFRMTAKBIS1::openingStarts()
{
    // A number picked in an earlier opening must not survive into this one, because
    // pickedTaxpayer() returns whatever picked_ holds once the window is accepted.
    picked_ = 0;
    COMBODOLDUR();
}

void TFRMTAKBIS1::openingShows()
{
    GECSORGULA();
}

void TFRMTAKBIS1::COMBODOLDUR()
{
    ComboBox1->clear();
    ComboBox1->addItem(QStringLiteral("Seçiniz"));
    // Each name carries its own id: two land-registry neighbourhoods of one name stay apart.
    for (const LandRegistryNeighbourhood& n : registryNeighbourhoods(dm_.main())) ComboBox1->addItem(n.MAH, n.MHID);
    ComboBox1->setCurrentIndex(0);
}

void TFRMTAKBIS1::SB9Click()
{
    // The first function puts the typed parcel into the request, the second turns the answer into
    // scratch rows. Both capture this, so the fields and scratchNo_ are read when fetch calls
    // them, not when they are handed over.
    fetch(
        ExchangeMode::Parcel,
        [this](ExchangeRequest& request) {
            request.neighbourhoodId = SelectedNeighbourhoodId();
            request.block = EDADA->text();
            request.parcel = EDPARSEL->text();
        },
        [this](const QByteArray& answer, const StoreOptions& options) {
            return storeParcel(dm_.main(), scratchNo_, answer, options);
        });
}

void TFRMTAKBIS1::GECSORGULA()
{
    // Owners and matches belong to the immovable that was current before, so they go before the
    // new rows arrive. A scratchNo_ of 0 means there are no scratch rows to read, and the list
    // stays empty without a query.
    owners_.clear();
    matches_.clear();
    immovables_ = scratchNo_ == 0
                      ? QList<LandRegistryRecord>{}
                      : parcelImmovableRows(dm_.main(), scratchNo_, statusFilter());
    showImmovables();
}

void TFRMTAKBIS1::showImmovables()
{
    // While filling_ is set, emptying the grid and moving to the first row do not start
    // ownersOfCurrent through the signal. It is called once at the end instead, also for an empty
    // list, where it clears the labels and the owners.
    filling_ = true;
    DBGrid1->setRowCount(0);
    DBGrid1->setRowCount(static_cast<int>(immovables_.size()));
    for (int i = 0; i < immovables_.size(); ++i) {
        const LandRegistryRecord& r = immovables_[i];
        const QList<QTableWidgetItem*> items = {
            cell(r.GEC1),  cell(r.GEC5),     cell(r.GEC2), cell(r.GEC3),
            cell(r.GEC4),  cell(r.CILT),     cell(r.SAYFA), cell(r.PAFTA),
            cell(r.ADA),   cell(r.PARSEL),   cell(r.YUZOLCUM.toDisplay(), true), cell(r.KAT),
            cell(r.DAIRE), cell(QString::number(r.BNARPAY1), true), cell(QString::number(r.BNARPAY2), true),
        };
        putRow(DBGrid1, i, items);
    }
    if (!immovables_.isEmpty()) DBGrid1->setCurrentCell(0, 0);
    filling_ = false;
    ownersOfCurrent();
}

const LandRegistryRecord* TFRMTAKBIS1::currentImmovable() const
{
    // The current row is -1 when the grid is empty, which gives nullptr. The pointer leads into
    // immovables_ and holds only until that list is next changed.
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < immovables_.size() ? &immovables_[row] : nullptr;
}

void TFRMTAKBIS1::selectImmovable(int row)
{
    DBGrid1->setCurrentCell(row, 0);
}

void TFRMTAKBIS1::ownersOfCurrent()
{
    // OR2 of the immovable is the key its owners are read by. The matches are appended in the
    // order of owners_, so matches_[i] belongs to owners_[i]; showOwners comes last because it
    // ends by reading matches_ for the labels.
    const LandRegistryRecord* r = currentImmovable();
    LTASID->setText(r ? QString::number(r->OR2) : QString());
    LNITELIK->setText(r ? r->GEC4 : QString());
    LALTTASID->setText(r ? QString::number(r->OVMAT) : QString());
    owners_ = r ? parcelOwnerRows(dm_.main(), scratchNo_, r->OR2, statusFilter())
                : QList<LandRegistryRecord>{};
    matches_.clear();
    for (const LandRegistryRecord& o : owners_) matches_ << matchOwner(dm_.main(), ownerNationalNoOf(o));
    showOwners();
}

void TFRMTAKBIS1::showOwners()
{
    // The current row is noted before setRowCount(0) loses it, so a refresh stays on the same row.
    // With row 3 current, a new list of five owners keeps row 3, while a list of two falls back to
    // row 0.
    const int keep = DBGrid5->currentRow();
    filling_ = true;
    DBGrid5->setRowCount(0);
    DBGrid5->setRowCount(static_cast<int>(owners_.size()));
    for (int i = 0; i < owners_.size(); ++i) {
        const LandRegistryRecord& o = owners_[i];
        const QList<QTableWidgetItem*> items = {cell(o.GEC5), cell(o.GEC3), cell(o.GEC1),
                                                cell(QString::number(o.HISSE1), true),
                                                cell(QString::number(o.HISSE2), true), cell(o.GEC2)};
        putRow(DBGrid5, i, items);
    }
    if (!owners_.isEmpty()) DBGrid5->setCurrentCell(keep >= 0 && keep < owners_.size() ? keep : 0, 0);
    filling_ = false;
    ownerChanged();
}

void TFRMTAKBIS1::selectOwner(int row)
{
    DBGrid5->setCurrentCell(row, 0);
}

void TFRMTAKBIS1::ownerChanged()
{
    const int row = DBGrid5->currentRow();
    // Without a current owner a default OwnerMatch is used, which leaves the labels blank instead
    // of showing the previous owner's numbers.
    const bool any = row >= 0 && row < matches_.size();
    const OwnerMatch m = any ? matches_[row] : OwnerMatch{};
    LSICIL->setText(m.TEKSICNO ? QString::number(*m.TEKSICNO) : QString());
    LMUKNO->setText(m.MUKNO);
    LADSOY->setText(any ? m.ADSOY : QString());
}

void TFRMTAKBIS1::SicilMukellefOlusturClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= matches_.size()) return;
    // A copy, not a reference: ownersOfCurrent() below rebuilds matches_. It also keeps the state
    // from before the editors ran, which the later needsPerson() test relies on.
    const OwnerMatch m = matches_[row];
    std::optional<qint64> person = m.TEKSICNO;
    if (m.needsPerson()) {
        static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
        // A new person is opened with the national number filled in, so an owner whose number is
        // not exactly eleven digits is refused before any editor opens.
        if (!elevenDigits.match(m.TCKNO).hasMatch()) {
            shell::showWarning(kOwnerWithoutNationalNoMessage);
            return;
        }
        person = personEditor({registry::OpenMode::New, 0, m.TCKNO});
        if (!person) {
            // Leaving the person editor without saving ends here, with no taxpayer editor, but the
            // owner is still matched afresh.
            ownersOfCurrent();
            return;
        }
    }
    // A person just made goes straight on to the taxpayer editor: if the person editor returns 57,
    // it opens for a new taxpayer of person 57. An owner with a person but no taxpayer skips the
    // first editor and arrives here with TEKSICNO; one who needs neither is just matched again.
    if (person && *person > 0 && (m.needsPerson() || m.needsTaxpayer()))
        taxpayerEditor({registry::TaxpayerEditMode::NewOfPerson, 0, *person});
    // The owner is matched again, so the new numbers show.
    ownersOfCurrent();
    selectOwner(row);
}

void TFRMTAKBIS1::DBGrid5DblClick()
{
    const int row = DBGrid5->currentRow();
    if (row < 0 || row >= matches_.size()) return;
    // An owner without a taxpayer has nothing to pick, so the double click leaves the window open.
    const std::optional<qint64> taxpayer = matches_[row].taxpayer();
    if (!taxpayer) return;
    pickTaxpayer(*taxpayer);
}

void TFRMTAKBIS1::pickTaxpayer(qint64 MUKNO)
{
    // Stored before closing, so the number is already in place when the closing window's caller
    // asks pickedTaxpayer().
    picked_ = MUKNO;
    closeFromButton(true);
}

std::optional<qint64> TFRMTAKBIS1::pickedTaxpayer() const
{
    // Both conditions are needed: an accepted window may hold no number, and a number counts only
    // if the window was accepted.
    if (!accepted() || picked_ <= 0) return std::nullopt;
    return picked_;
}

void TFRMTAKBIS1::SB6Click()
{
    TQRTBISLIST1 layout(shell::reportHeader(settings_, now().date()));
    TQRTBISLIST1::Query query;
    query.block = EDADA->text();
    query.parcel = EDPARSEL->text();
    query.neighbourhood = ComboBox1->currentText();
    query.provinceDistrict = provinceDistrict();
    QList<TQRTBISLIST1::Immovable> list;
    // The rows are read again rather than taken from the screen, since owners_ holds the owners of
    // the current immovable alone and the print needs those of each one. One filter serves both
    // reads. With scratchNo_ at 0 the layout is rendered with an empty list.
    if (scratchNo_ != 0) {
        const StatusFilter filter = statusFilter();
        for (const LandRegistryRecord& r : parcelImmovableRows(dm_.main(), scratchNo_, filter))
            list << TQRTBISLIST1::Immovable{r, parcelOwnerRows(dm_.main(), scratchNo_, r.OR2, filter)};
    }
    report::previewOrPrint(layout.render(query, list), settings_.ETANIM.ONIZ, report::PrinterSetUp::OnlyBeforePrint);
}

void TFRMTAKBIS1::MahalleCaddeEsitleClick()
{
    if (!openNeighbourhoodMapping()) return;
    // The mapping may have fetched another district's neighbourhoods; the choice stays when its
    // neighbourhood is still there.
    const QVariant chosen = ComboBox1->currentIndex() > 0 ? ComboBox1->currentData() : QVariant();
    COMBODOLDUR();
    if (chosen.isValid()) ComboBox1->setCurrentIndex(std::max(0, ComboBox1->findData(chosen)));
}

} // namespace property
