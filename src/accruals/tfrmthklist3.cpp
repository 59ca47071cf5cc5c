/*
 * Lists vouchers with their totals for one period and one year. FormActivate() fills the two
 * boxes, and SORGULA() reads the rows and their total aside under the numbers held in periodNo and
 * yearNo. The rows stay in rows_, from which the total, the double-click and the print all work,
 * so these three agree with the grid.
 */
#include "accruals/tfrmthklist3.h"

#include "accruals/accrual_api.h"
#include "accruals/tqrthklist3.h"
#include "platform/db/connection.h"
#include "platform/report/list_print.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QTableView>

namespace accruals {

namespace {

// Eight cells in the order of the constructor's headings; TOPTHK stands at index 7, the index
// passed there.
QStringList voucherCells(const VoucherAccrualRow& r)
{
    return QStringList{QString::number(r.THKFISNO), r.TARIH.toString(u"dd.MM.yyyy"), QString::number(r.TEKSICNO),
                       QString::number(r.MUKNO),    statusText(r.DURKOD),            r.BILGI(),
                       r.ACIK,                      r.TOPTHK.toDisplay()};
}

} // namespace

TFRMTHKLIST3::TFRMTHKLIST3(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent)
    : PeriodListForm(dm, settings,
                     {QStringLiteral("TFRMTHKLIST3"),
                      QStringLiteral("TAHAKKUK LİSTESİ (Tahakkuk Fişleri Bazında)"),
                      {1000, 620},
                      QStringLiteral("TAHAKKUK LİSTESİ"),
                      {QStringLiteral("Fiş No"), QStringLiteral("Thk.Tarihi"), QStringLiteral("Tek Sicil No"),
                       QStringLiteral("Mük.No"), QStringLiteral("Durumu"), QStringLiteral("Adı Ve Soyadı"),
                       QStringLiteral("Fiş Açıklaması"), QStringLiteral("Fiş Toplamı")},
                      {7}},
                     parent)
{
    auto* top = new QGridLayout;
    addPeriodAndYear(top, 0);
    // The order of these names must match VoucherSort, because SORGULA() casts the button id to
    // it.
    addSortAndQuery(top, 2,
                    {QStringLiteral("Mükellef No"), QStringLiteral("Adı,Soyadı"), QStringLiteral("Sicil No"),
                     QStringLiteral("Fiş Numarası")});
    addGrid();
    DBGrid1->setToolTip(QStringLiteral("Fiş Detayı İçin Çift Tıklayınız..."));
    addButtons({}, {});
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { shell::runGuarded([this, index] { openVoucher(index.row()); }); });
}

void TFRMTHKLIST3::FormActivate()
{
    if (*settings().PrintingInProgress) return;
    // Keeps the changes made to the boxes here from being taken for the user's choice.
    filling_ = true;
    // The first activation starts at the first open period and the working year; both are kept.
    fillPeriodAndYear([this] {
        // Without a connection the open period cannot be looked up, so both numbers keep their
        // values.
        if (settings().ConnectFailed) return;
        periodNo = firstOpenPeriod(dm_.main(), today());
        yearNo = settings().YIL.toInt();
    });
    filling_ = false;
    finishActivation();
}

void TFRMTHKLIST3::SORGULA()
{
    const VoucherListFilter f = filter();
    // With no button checked the id is -1, which qMax lifts to 0, the first order.
    const VoucherSort sort = static_cast<VoucherSort>(qMax(0, Siralama->checkedId()));
    listAside<VoucherAccrualRow>(
        [f, sort](db::Connection& c, const std::function<bool(const VoucherAccrualRow&)>& take) {
            return forEachVoucherRow(c, f, sort, take);
        },
        [f](db::Connection& c) { return voucherListTotal(c, f); }, rows_, &voucherCells);
}

void TFRMTHKLIST3::computeTotal()
{
    // The total of the rows shown, as they were read (TFRMTHKLIST1::computeTotal).
    STTOPTHK->setText(voucherRowsTotal(rows_).toDisplay());
}

// A grid row is an index into rows_. The bounds check covers an invalid index (-1) and a row that
// went when the list was emptied.
void TFRMTHKLIST3::openVoucher(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    openVoucherView(rows_[row].MUKNO, rows_[row].TEKSICNO, rows_[row].THKFISNO);
}

// The period and year texts come from the boxes as they stand, the lines from rows_ without a new
// query.
void TFRMTHKLIST3::BTYAZClick()
{
    const TQRTHKLIST3 layout(shell::reportHeader(settings().header, today()));
    printRows(layout.layout(CBDON->currentText(), CBYIL->currentText()), rows_, &TQRTHKLIST3::values);
}

} // namespace accruals
