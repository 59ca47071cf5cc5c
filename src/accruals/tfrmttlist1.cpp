/*
 * Lists accrued, collected and remaining sums, one row per revenue account, and prints them.
 * SORGULA turns the filters and the first check box into a query through listWith, then keeps the
 * result and fills the grid from it. Toggling that box can start the same listing by itself.
 * render prints the kept rows, so a changed filter reaches the paper only after a new listing.
 */
#include "accruals/tfrmttlist1.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tqrttlist1.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>

namespace accruals {

// Three text columns come first, so the amount positions start at 3 and end at 8. They have to
// match the order of the cells in SORGULA.
TFRMTTLIST1::TFRMTTLIST1(shell::TDM& dm, shell::ListSettingsSource settings, QWidget* parent)
    : SummaryListForm(dm, settings,
                      {QStringLiteral("TFRMTTLIST1"), QStringLiteral("TAHAKKUK VE TAHSİLAT İCMALİ (Hesap Bazında)"),
                       {QStringLiteral("Prg"), QStringLiteral("Kod"), QStringLiteral("Hesap Adı"),
                        QStringLiteral("Toplam Tahakkuk"), QStringLiteral("Yılı Thk. Tahsilatı"),
                        QStringLiteral("Ö.Yıl Thk.Tahsilatı"), QStringLiteral("Tahakkuksuz Ths."),
                        QStringLiteral("Toplam Tahsilat"), QStringLiteral("Kalan Tahakkuk")},
                       {3, 4, 5, 6, 7, 8}},
                      parent)
{
    CheckBox1 = new QCheckBox(QStringLiteral("Tahakuklu Hesaplar"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("GTT Hesapları"), this);
    CheckBox2->hide();
    filters_->addWidget(CheckBox1, 1, 2);
    filters_->addWidget(CheckBox2, 1, 3);
    // The boxes follow "Listele" on the tab key, as they stand beside it.
    setTabOrder(SBISLEM, CheckBox1);
    setTabOrder(CheckBox1, CheckBox2);
    // A toggle lists again only when listsAtOnce() agrees; otherwise the new state waits for the
    // next SORGULA. The call starts inside a Qt signal, where an exception must not escape, hence
    // runGuarded.
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool) {
        if (listsAtOnce()) shell::runGuarded([this] { SORGULA(); });
    });
}

void TFRMTTLIST1::SORGULA()
{
    const QString type = revenueType();
    const YearChoice year = yearChoice();
    // Read here and captured by value, so the query works with the state the box had when the
    // listing began.
    const bool accruedOnly = CheckBox1->isChecked();
    listWith<QList<AccountRow>>(
        {[type, year, accruedOnly](db::Connection& c) { return accountCollectionSummary(c, type, year, accruedOnly); },
         [this](const QList<AccountRow>& rows) {
             // Kept before the grid is filled, because both the pages and a later render read
             // rows_.
             rows_ = rows;
             model->reset(pagesOf<AccountRow>(rows_, [](const AccountRow& r) {
                 return QStringList{shortTypeText(r.TUR),           r.YHKOD,
                                    r.YHADI,                        r.cells.THKTOP.toDisplay(),
                                    summaryCellText(r.cells.THSYIL), summaryCellText(r.cells.THSONC),
                                    r.cells.THSTT.toDisplay(),      r.cells.THSTOP.toDisplay(),
                                    summaryCellText(r.cells.KALAN)};
             }));
         }});
}

report::PageModel TFRMTTLIST1::render(const CollectionReportHeading& heading) const
{
    return TQRTTLIST1(shell::reportHeader(listSettings().header, today())).render(rows_, heading);
}

} // namespace accruals
