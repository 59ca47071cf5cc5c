/*
 * Lists what was accrued against what was collected, one row per month, and prints it. SORGULA
 * hands listWith a query and a function that takes its result; that function keeps the rows and
 * fills the grid from them. render prints the kept rows without querying again, so paper and grid
 * share one result.
 */
#include "accruals/tfrmttlist.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tqrttlist.h"
#include "shell/report_header.h"
#include "shell/undm.h"

namespace accruals {

// The last list holds the zero-based positions of the five amount columns, after the month name at
// 0. Titles, positions and the cells built in SORGULA must change together.
TFRMTTLIST::TFRMTTLIST(shell::TDM& dm, shell::ListSettingsSource settings, QWidget* parent)
    : SummaryListForm(dm, settings,
                      {QStringLiteral("TFRMTTLIST"), QStringLiteral("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ"),
                       {QStringLiteral("Ay Adı"), QStringLiteral("Toplam Tahak."), QStringLiteral("Yılı Tahsilatı"),
                        QStringLiteral("Önc. Yıl Tahs."), QStringLiteral("Tahakkuksuz Ths."),
                        QStringLiteral("Toplam Tahsilat")},
                       {1, 2, 3, 4, 5}},
                      parent)
{
}

void TFRMTTLIST::SORGULA()
{
    // Both choices are copied into the query function, so it reads no widget of the form.
    const QString type = revenueType();
    const YearChoice year = yearChoice();
    listWith<QList<MonthRow>>(
        {[type, year](db::Connection& c) { return monthlySummary(c, type, year); },
         [this](const QList<MonthRow>& rows) {
             rows_ = rows;
             model->reset(pagesOf<MonthRow>(rows_, [](const MonthRow& r) {
                 return QStringList{monthName(r.KAYNO),           r.cells.THKTOP.toDisplay(),
                                    summaryCellText(r.cells.THSYIL), summaryCellText(r.cells.THSONC),
                                    r.cells.THSTT.toDisplay(),     r.cells.THSTOP.toDisplay()};
             }));
         }});
}

report::PageModel TFRMTTLIST::render(const CollectionReportHeading& heading) const
{
    return TQRTTLIST(shell::reportHeader(listSettings().header, today())).render(rows_, heading);
}

} // namespace accruals
