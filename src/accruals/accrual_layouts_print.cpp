#include "accruals/accrual_layouts_print.h"

#include "accruals/accrual_detail.h"
#include "accruals/tqrthkbyaz.h"
#include "accruals/tqrthktopyaz.h"
#include "accruals/voucher_entry.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

namespace accruals {

namespace {
void finish(shell::GlobalSettings& settings, const report::PageModel& model)
{
    settings.PrintingInProgress = true;
    if (report::previewOrPrint(model, settings.ETANIM.ONIZ) == report::PrintOutcome::Cancelled)
        settings.PrintingInProgress = false;
}
} // namespace

void printDebtList(db::Connection& c, shell::GlobalSettings& settings, qint64 TEKSICNO, qint64 MUKNO, const QDate& today)
{
    if (TEKSICNO <= 0) return;
    const TQRTHKTOPYAZ layout(shell::reportHeader(settings, today));
    finish(settings, layout.render(readTaxpayerPanel(c, MUKNO, TEKSICNO), unpaidLines(c, TEKSICNO, MUKNO)));
}

void printAccrualList(db::Connection& c, shell::GlobalSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                      const TaxpayerTotals& totals, const QDate& today)
{
    if (TEKSICNO <= 0) return;
    const TQRTHKBYAZ layout(shell::reportHeader(settings, today));
    finish(settings, layout.render(readTaxpayerPanel(c, MUKNO, TEKSICNO), accrualListRows(c, TEKSICNO, MUKNO), totals));
}

} // namespace accruals
