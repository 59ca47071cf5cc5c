/*
 * Lists accrual totals per taxpayer for a month, period, year and transfer state, and leads on to
 * the detail, the summary by account and the print. filter() turns the choices into one value,
 * which both SORGULA and BTICMALClick use. SORGULA reads aside into rows_; the recomputed total,
 * the detail and the print then work from those rows without a new query. FormActivate sets the
 * choices with filling_ raised and leaves the rest to finishActivation.
 */
#include "accruals/tfrmthklist1.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_list_api.h"
#include "accruals/tqrthklist1.h"
#include "platform/db/connection.h"
#include "platform/report/list_print.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace accruals {

namespace {

// Gives the seven cells in the order of the constructor's headers. The amount has to stay last, at
// index 6, the column number the constructor passes along with them.
QStringList taxpayerCells(const TaxpayerAccrualRow& r)
{
    return QStringList{r.Akt(),     QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.BILGI(),
                       r.BABA, statusText(r.DURKOD),    r.TOPTHK.toDisplay()};
}

} // namespace

TFRMTHKLIST1::TFRMTHKLIST1(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent)
    : PeriodListForm(dm, settings,
                     {QStringLiteral("TFRMTHKLIST1"),
                      QStringLiteral("TAHAKKUK LİSTESİ (Mükellef Bazında)"),
                      {950, 620},
                      QStringLiteral("TAHAKKUK LİSTESİ"),
                      {QStringLiteral("Akt"), QStringLiteral("Mükellef No"), QStringLiteral("Tek Sicil No"),
                       QStringLiteral("Adı Ve Soyadı"), QStringLiteral("Baba Adı"), QStringLiteral("Durumu"),
                       QStringLiteral("Toplam Tahakkuk")},
                      {6}},
                     parent)
{
    auto* top = new QGridLayout;
    CBAY = new QComboBox(this);
    // The index doubles as the month number: 0 is "Tümü", 1 is OCAK, 12 is ARALIK. FormActivate
    // and filter() both rely on this order.
    CBAY->addItems({QStringLiteral("Tümü"), QStringLiteral("OCAK"), QStringLiteral("ŞUBAT"), QStringLiteral("MART"),
                    QStringLiteral("NİSAN"), QStringLiteral("MAYIS"), QStringLiteral("HAZİRAN"), QStringLiteral("TEMMUZ"),
                    QStringLiteral("AĞUSTOS"), QStringLiteral("EYLÜL"), QStringLiteral("EKİM"), QStringLiteral("KASIM"),
                    QStringLiteral("ARALIK")});
    top->addWidget(new QLabel(QStringLiteral("İlgili Ay"), this), 0, 0);
    top->addWidget(CBAY, 1, 0);
    addPeriodAndYear(top, 1);
    CBAKT = new QComboBox(this);
    // filter() casts the index to TransferChoice, so the order of these items must follow that
    // enum.
    CBAKT->addItems({QStringLiteral("Tümü"), QStringLiteral("Evet"), QStringLiteral("Hayır")});
    top->addWidget(new QLabel(QStringLiteral(" Muhasebe Aktarımı"), this), 0, 3);
    top->addWidget(CBAKT, 1, 3);
    addSortAndQuery(top, 4, {QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı")});
    addGrid();
    BTICMAL = new QPushButton(QStringLiteral("F8-Tahakkuk İcmali"), this);
    addButtons({}, {BTICMAL});

    bindCommand(shell::Command::Summary, BTICMAL, [this] { BTICMALClick(); });
    // Connected after the items are in: the first item added moves an empty box from index -1 to
    // 0, which would already call autoQuery.
    for (QComboBox* box : {CBAY, CBAKT})
        connect(box, &QComboBox::currentIndexChanged, this, [this](int) { autoQuery(); });
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { shell::runGuarded([this, index] { openDetail(index.row()); }); });
}

void TFRMTHKLIST1::FormActivate()
{
    if (*settings().PrintingInProgress) return;
    // Setting the boxes fires the same signals as a user's choice and so reaches autoQuery;
    // filling_ marks these changes as the form's own.
    filling_ = true;
    // month() runs from 1 to 12 and needs no shift, because index 0 is "Tümü": a date in July
    // selects index 7, TEMMUZ. A month chosen earlier is replaced at each activation that gets
    // this far.
    CBAY->setCurrentIndex(today().month());
    // The period starts at "TÜMÜ" at every activation; the year is kept from the first.
    periodNo = 0;
    // toInt gives 0 when YIL does not hold a number.
    fillPeriodAndYear([this] { yearNo = settings().YIL.toInt(); });
    filling_ = false;
    finishActivation();
}

TaxpayerListFilter TFRMTHKLIST1::filter() const
{
    TaxpayerListFilter f;
    // A box without a selection reports -1, which becomes 0 and so means all months.
    f.month = qMax(0, CBAY->currentIndex());
    f.DON = periodNo;
    // A year missing from the box still filters with the year kept.
    f.year = yearNo;
    f.transfer = static_cast<TransferChoice>(qMax(0, CBAKT->currentIndex()));
    return f;
}

void TFRMTHKLIST1::SORGULA()
{
    // Filter and sort are taken once, before the reading, and captured by value. The rows and the
    // queried total therefore follow the same choices even if a box changes meanwhile.
    const TaxpayerListFilter f = filter();
    // checkedId() is -1 while no sort button is checked; qMax turns that into 0, a value the enum
    // cast can take.
    const TaxpayerSort sort = static_cast<TaxpayerSort>(qMax(0, Siralama->checkedId()));
    listAside<TaxpayerAccrualRow>(
        [f, sort](db::Connection& c, const std::function<bool(const TaxpayerAccrualRow&)>& take) {
            return forEachTaxpayerRow(c, f, sort, take);
        },
        [f](db::Connection& c) { return taxpayerListTotal(c, f); }, rows_, &taxpayerCells);
}

void TFRMTHKLIST1::computeTotal()
{
    // The total of the rows shown, as they were read: a reading made now would sum another
    // snapshot, or another filter chosen since.
    STTOPTHK->setText(taxpayerRowsTotal(rows_).toDisplay());
}

void TFRMTHKLIST1::openDetail(int row)
{
    // The grid's row number is used directly as the index into rows_, so the two must keep the
    // same order.
    if (row < 0 || row >= rows_.size()) return;
    // Viewing only, for this opening alone: the detail's next opening from elsewhere has its keys.
    openAccrualDetail(rows_[row].MUKNO, rows_[row].TEKSICNO, true);
}

// The flag has to be cleared first: the summary's FormActivate returns at once while it is set,
// and the window would show without reading.
void TFRMTHKLIST1::BTICMALClick()
{
    *settings().NestedPrintingInProgress = false;
    // Filter and captions come from the boxes as they stand now, not from the query that filled
    // rows_.
    openTaxpayerListSummary({filter(), CBDON->currentText(), CBYIL->currentText(), CBAY->currentText()});
}

void TFRMTHKLIST1::BTYAZClick()
{
    const TQRTHKLIST1 layout(shell::reportHeader(settings().header, today()));
    // Prints the rows already read, but takes the period and year captions from the boxes at this
    // moment.
    printRows(layout.layout(CBDON->currentText(), CBYIL->currentText()), rows_, &TQRTHKLIST1::values);
}

} // namespace accruals
