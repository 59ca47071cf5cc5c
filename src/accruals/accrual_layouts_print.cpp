/*
 * Prints the debt list and the accrual list of one taxpayer. Both calls do nothing without a
 * positive registry number, read the taxpayer's panel from the database, build a page model and
 * pass it to one last step that previews or prints it and records the outcome in the print flag.
 */
#include "accruals/accrual_layouts_print.h"

#include "accruals/accrual_detail.h"
#include "accruals/tqrthktopyaz.h"
#include "accruals/voucher_entry.h"
#include "declaration_screens/tqrthkbyaz.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/report_kit.h"

namespace accruals {

namespace {
void finish(shell::GlobalSettings& settings, const report::PageModel& model)
{
    // The flag object lives to the end of the function, so it spans the preview; an outcome other
    // than Cancelled counts as printed.
    shell::PrintingFlag flag(settings.PrintingInProgress, shell::PrintingFlag::After::LoweredUnlessPrinted);
    flag.printed(report::previewOrPrint(model, settings.ETANIM.ONIZ) != report::PrintOutcome::Cancelled);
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
    // The one "ZERPA TAHAKKUK LİSTESİ" the declaration screens register, filled as they fill it.
    const TaxpayerPanel panel = readTaxpayerPanel(c, MUKNO, TEKSICNO);
    shell::TaxpayerAccrualListForm form;
    form.printDate = today;
    form.MUKNO = QString::number(MUKNO);
    form.ADSOY = panel.name;
    form.ADRES = panel.address;
    form.rows = declaration_screens::taxpayerAccrualRows(c, TEKSICNO, MUKNO);
    // The totals come from the caller while the rows above are read now, so the two can date from
    // different moments.
    form.accrued = totals.accrued;
    form.paid = totals.paid;
    form.remaining = totals.remaining();
    const auto model =
        shell::ReportKit::instance().render(QString::fromLatin1(shell::kTaxpayerAccrualListLayout), form);
    // Without a rendered model the print flag is left untouched.
    if (model) finish(settings, *model);
}

} // namespace accruals
