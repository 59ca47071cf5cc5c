/*
 * Connects receipt printing to the collection screen: it decides which form a receipt takes,
 * collects the data from the screen and sends the result to the printer. registerReceiptPrinting
 * hands the screen its callbacks for the stationery choice, the check before the save and the
 * printing itself. When printing, printReceipt reads the screen once into a ReceiptData and passes
 * it to the plain report, the fixed layouts or the layout from the database. Printer set-up and
 * stationery output share one printer object.
 */
#include "collections/receipt_screens.h"

#include "collections/collection_save_screens.h"
#include "collections/receipt_fixed_layouts.h"
#include "collections/tfrmtahsil.h"
#include "collections/tqrthsyaz.h"
#include "definitions/stationery_layouts.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/print_layout_mode.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QSettings>
#include <memory>

namespace collections {

ReceiptForm receiptForm(bool onStationery, const QString& BFORM)
{
    // Without stationery BFORM is not looked at, so the plain form is available whatever the
    // setting holds.
    if (!onStationery) return ReceiptForm::Plain;
    switch (shell::printLayoutMode(BFORM)) {
    case shell::PrintLayoutMode::BuiltIn: return ReceiptForm::Fixed;
    case shell::PrintLayoutMode::Defined: return ReceiptForm::Stationery;
    case shell::PrintLayoutMode::NotChosen:
    case shell::PrintLayoutMode::Other: break;
    }
    return ReceiptForm::None;
}

bool stationeryDefined(const QString& BFORM)
{
    // Asks as if the stationery box were ticked, so it tells whether ticking it would lead to a
    // form at all. Whether the layout row exists in the database is not checked here.
    return receiptForm(true, BFORM) != ReceiptForm::None;
}

// Takes the texts from the boxes as they stand, so it must run while the screen still shows the
// voucher being printed.
ReceiptData receiptDataOf(TFRMTAHSIL& w, db::Connection& c)
{
    ReceiptData d;
    d.EMAKNO = w.EMAKNO->text();
    d.ETAR = w.ETAR->text();
    d.EFISNO = w.EFISNO->text();
    d.ESERI = w.ESERI->text();
    d.EVNO = w.EVNO->text();
    d.EDUZ = w.EDUZ->text();
    d.STMUKNO = w.LMUKNO->text();
    d.STBILGI = w.LADSOY->text();
    d.STADR = w.LADRES->text();
    d.STMES = w.LMESLEK->text();
    d.STTHK = w.EBORC->text();
    d.InputTaxpayerNo = w.opening().MUKNO;
    d.InputRegistryNo = w.opening().TEKSICNO;
    d.lines = receiptLinesOf(c, w.workspace().picked());
    // The totals come from the workspace and are not summed again from the lines.
    const PickedTotals t = w.workspace().pickedTotals();
    d.lineTotal = t.amount;
    d.vatTotal = t.vat;
    d.chargeTotal = t.charge;
    // last() needs at least one line; with none picked, periodName stays empty.
    if (!d.lines.isEmpty())
        d.periodName = receiptPeriodName(c, d.lines.last().DONEM);
    return d;
}

namespace {

// Empty until setStationeryOutput fills it. While it holds a function, sendJobs gives the jobs to
// that function instead of the printer.
std::function<void(const ReceiptJob&)>& heldOutput()
{
    static std::function<void(const ReceiptJob&)> output;
    return output;
}

// Created at first use and then kept, so what the user sets in the printer dialog still applies
// when sendJobs prints.
QPrinter& receiptPrinter()
{
    static QPrinter printer(QPrinter::HighResolution);
    return printer;
}

void sendJobs(const QList<ReceiptJob>& jobs)
{
    for (const ReceiptJob& job : jobs) {
        if (heldOutput()) heldOutput()(job);
        else report::printStationery(job, receiptPrinter());
    }
}

void printReceipt(TFRMTAHSIL& w, shell::GlobalSettings& globals, shell::TDM& dm)
{
    db::Connection& c = dm.main();
    const ReceiptData data = receiptDataOf(w, c);
    // Shared by the chosen plain form and the fallback for a missing choice, so both print the
    // same report.
    const auto plain = [&] {
        const TQRTHSYAZ report(shell::reportHeader(globals, QDate()));
        report::previewOrPrint(report.render(data), QStringLiteral("E"), report::PrinterSetUp::OnlyBeforePrint);
    };
    switch (receiptForm(w.CBMATBU->isChecked(), globals.ETANIM.BFORM)) {
    case ReceiptForm::Plain:
        plain();
        return;
    case ReceiptForm::Fixed:
        // Trimmed because fixedLayoutReceipt compares the form number exactly.
        sendJobs(fixedLayoutReceipt(globals.ETANIM.BFORM.trimmed(), data));
        return;
    case ReceiptForm::Stationery: {
        const auto layout = definitions::readLayout(c, definitions::DocumentKind::Receipt);
        // Checked before the save; a layout removed meanwhile is a print failure, not a blank receipt.
        if (!layout) throw std::runtime_error(kNoReceiptLayoutMessage.toStdString());
        sendJobs({formReceipt(*layout, data, w.CBGRUP->isChecked())});
        return;
    }
    case ReceiptForm::None:
        // No layout to print on: the cashier still hands over a receipt, and is told why it is
        // the plain one.
        plain();
        shell::showInformation(kPlainInsteadMessage);
        return;
    }
}

} // namespace

void setStationeryOutput(std::function<void(const ReceiptJob& job)> output)
{
    // Passing an empty function sends the output back to the printer.
    heldOutput() = std::move(output);
}

// The callbacks keep references to globals, dm and store, so these must live as long as the
// callbacks can be called. Settings are read at each call, so a changed BFORM takes effect without
// registering again.
void registerReceiptPrinting(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    setReceiptChoice({[&globals] { return stationeryDefined(globals.ETANIM.BFORM); },
                      [&store]() -> std::optional<bool> {
                          // Nothing stored gives no value, which is different from a stored "H".
                          // Any other text than "E" counts as not ticked.
                          const QString v = store.value(kStationeryChoiceKey).toString().trimmed();
                          if (v.isEmpty()) return std::nullopt;
                          return v == QLatin1String("E");
                      },
                      [&store](bool on) { store.setValue(kStationeryChoiceKey, on ? "E" : "H"); }});
    setReceiptPrecheck([&globals, &dm](TFRMTAHSIL& w) {
        // Only the form defined in the database needs a layout row, so the other forms pass
        // without a query.
        if (receiptForm(w.CBMATBU->isChecked(), globals.ETANIM.BFORM) != ReceiptForm::Stationery) return true;
        if (definitions::readLayout(dm.main(), definitions::DocumentKind::Receipt)) return true;
        shell::showWarning(kNoReceiptLayoutMessage);
        return false;
    });
    // The first function lets the user set up the shared printer and returns the dialog's answer,
    // the second prints. The number passed to the second is not used, as the receipt is read from
    // the screen.
    setReceiptPrinter({[](TFRMTAHSIL&) { return report::printDialogs().setUpPrinter(receiptPrinter()); },
                       [&globals, &dm](TFRMTAHSIL& w, qint64) { printReceipt(w, globals, dm); }});
}

} // namespace collections
