#pragma once

// What the declaration work screen prints itself, without widgets: the accrual voucher of a
// declaration year (the TQRTHKFIS form filled as a value), and the property extract's row read
// with its owner's declaration of the working year.

#include "declaration_screens/work_screen_search.h"
#include "property/listed_row.h"
#include "platform/report/print_dialogs.h"
#include "shell/report_kit.h"

#include <QDate>
#include <QMap>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declaration_screens {

// The taxpayer and year group the voucher is printed for, with the declaration counters of the
// year as the screen shows them.
struct VoucherRequest {
    TaxpayerRow taxpayer;
    PersonDetails person;
    int YIL = 0;
    qint64 THKFISNO = 0;
    Counters counters;
};

// The voucher; nothing when there is no year group (YIL 0), and then no printer dialog is shown.
// Each printed tax row sums base and tax over every rate of its kind (its rate column lists the
// rates joined by "/"), so the rows add up to the totals; "Meskenler" are the usage code 22. The
// other tax information leaves out the settings' own tax accounts BN, A1 and A2, which the tax
// rows already count, as the settings row names them now (shell::GlobalSettings::withAccountsAsStored).
std::optional<shell::AccrualVoucherForm> accrualVoucherFill(db::Connection& c, const shell::GlobalSettings& settings,
                                                            const VoucherRequest& request, const QDate& today);

// The voucher's fields by the layout's label names (QRMUKNO, SAY1, MATRAH1, ORAN1, VERTUT1, ...,
// MATTOP, VERTOP, ACK1, DTUT1, ..., DIGTOP, GENTOP), amounts as "#,0.00".
QMap<QString, QString> voucherLabels(const shell::AccrualVoucherForm& form);

// The property of the extract with its owner's declaration of the year: the declaration is joined
// by property number, taxpayer and year, as a property that moved to another owner keeps its
// number. ASGARI is empty without a declaration.
std::optional<property::ListedRow> extractRow(db::Connection& c, qint64 MUKNO, qint64 EMHARNO, int year);

// "Bu Zerpaın <year> yılı zerpa vergi değeri  <ASGARI> TL dir." of that row.
QString extractSentence(const property::ListedRow& row, int year);

// --- the print commands ---
//
// Each shows the printer set-up first (cancelled: nothing printed, nothing changed), then goes to
// the preview for ONIZ "E", to the printer for "H", and neither for any other value. The voucher
// sets PrintingInProgress to false before its output (the screen reloads after it), the extract
// to true (it does not).

// "Tahakkuk Fişi": nothing, and no dialog, without a current year group; nothing when the
// voucher layout is not registered.
std::optional<report::PrintOutcome> printAccrualVoucher(db::Connection& c, shell::GlobalSettings& settings,
                                                        const VoucherRequest& request, const QDate& today);

// "Tapu Yaz": the title-deed list of the taxpayer for the year group's year; PrintingInProgress
// false once a printer was chosen. Nothing, and no dialog, without a current year group (YIL 0).
std::optional<report::PrintOutcome> printTitleDeedList(db::Connection& c, shell::GlobalSettings& settings,
                                                       const TaxpayerRow& taxpayer, const PersonDetails& person,
                                                       int YIL, const QDate& today);

// "Zerpa Yaz": the extract of the screen's current property; its names and sizes come from the
// screen's row, the rest from extractRow for the working year. Nothing when the property is gone.
std::optional<report::PrintOutcome> printPropertyExtract(db::Connection& c, shell::GlobalSettings& settings,
                                                         const TaxpayerRow& taxpayer, const PersonDetails& person,
                                                         const PropertyRow& property, const QDate& today);

} // namespace declaration_screens
