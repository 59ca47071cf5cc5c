#pragma once

#include "common/codes.h"
#include "common/money.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_save.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declarations {

// Re-pricing of the accrual voucher made from a declaration row whose tax was corrected
// (THKGUNCELLE): the row's tax lines, its own or its save's consolidated contribution lines and
// the voucher total are brought into line with the row's THKTUT.
//
// Frozen lines are never re-priced. The voucher's lines and header are locked first
// (SELECT ... WITH LOCK) and the re-pricing is refused when any line of the voucher is collected
// (THSFISNO), restructured (YFISNO), in an instalment plan (TAKFISNO), under enforcement
// (ICRANO), or the voucher was transferred to accounting (TAHAK.IRSNO). This is the ledger's own
// change rule without the declaration link, which is exactly what the re-pricing may change; the
// ledger writes the new amounts and the total (ledger::repriceDeclarationLines) and carries the
// rule again in the WHERE of every line it changes.

// Why a voucher may not be re-priced; the first that holds, in the ledger's order.
// UnclearContribution: a voucher saved before its shape was stored whose contribution lines may be
// a declaration's own or the save's (contributionShape). WholeVoucherLines: a voucher accrued again
// "Toplu" carries the row's tax or the contribution on lines of the whole voucher, linked to no
// declaration, from which no row's share can be told. Reduced: lines of the voucher were taken off
// it by a reduction ("Terkin"); the rows' lines still there would carry what was written off.
// NoVoucher: the row names no accrual voucher (never accrued, or its voucher deleted since), so
// there are no lines to re-price.
enum class RepricingFrozen {
    None,
    Collected,
    Restructured,
    Transferred,
    Instalment,
    Enforcement,
    UnclearContribution,
    WholeVoucherLines,
    Reduced,
    NoVoucher
};
QString repricingFrozenMessage(RepricingFrozen reason);
// Our own: "Tahakkuk Fişi Güncelle" asked for a row that has no accrual voucher to re-price (the
// editor's box's reason, and F5's refusal when it was asked all the same).
inline const QString kNoVoucherToRepriceMessage =
    QStringLiteral("DİKKAT! Beyanın Tahakkuk Fişi bulunmadığından Tahakkuk Fişi güncellenemez.");

enum class RepricingOutcome {
    Repriced,   // lines and total updated (a row accrued at 0 given its tax lines), success audit written
    Refused,    // a frozen line, a transferred voucher, no voucher: nothing changed, no audit record
    Failed,     // a database error: rolled back, failure audit
};

struct RepricingResult {
    RepricingOutcome outcome = RepricingOutcome::Failed;
    RepricingFrozen frozen = RepricingFrozen::None;
    bool periodWarning = false;   // DONEMKONT found a missing or empty period definition
    QDate firstDueDate, secondDueDate;
    Money voucherTotal;           // after a re-pricing: the sum of TUTAR + KDV of the lines
    QString message;              // what the screen shows; empty after a re-pricing
    QString error;                // the failure's own text
};

// The kind-dependent parts of the three copies.
QString repricingAccount(const shell::GlobalSettings& settings, PropertyKind kind);   // BN, A1, A2
QString repricingAuditPrefix(PropertyKind kind);        // "Tür:Bina Zrp.No:" ...
QString repricingErrorMessage(PropertyKind kind);       // the kind's failure message
inline const QString kRepricingAuditSection = QStringLiteral("BEYAN DEĞİ");
inline const QString kPeriodDefinitionMessage =
    QStringLiteral("DİKKAT! Dönem tanımlarında hata var lütfen kontrol ediniz.");

// DONEMKONT: the due dates of instalments 1 and 2 for new lines, the day and month of the
// DONEM rows (TUR "2") in the row's year. A missing or empty definition sets both to the row's
// BEYTAR, or to `now` when that is empty, and raises the warning flag.
struct RepricingDueDates {
    QDate first, second;
    bool faulty = false;
};
RepricingDueDates DONEMKONT(db::Connection& connection, const DeclarationRow& row, const QDateTime& now);

// The re-pricing as a step of the caller's open unit of work, without audit records or
// messages: returns Refused (nothing written) or Repriced, and throws (db::DbError or
// std::runtime_error) on a failure, which the caller's unit must roll back.
RepricingResult repriceInUnit(db::Connection& connection, const shell::GlobalSettings& settings,
                              const DeclarationRow& row, const QDateTime& now);

// The audit texts of the outcomes (cut to 150 characters by the audit writer).
QString repricingSuccessAuditText(const DeclarationRow& row);
QString repricingFailureAuditText(const DeclarationRow& row);
// Writes the failure audit record in a short unit of its own; never throws.
void writeRepricingFailureAudit(db::Connection& connection, const shell::GlobalSettings& settings,
                                const DeclarationRow& row, const QDateTime& now);

// THKGUNCELLE on its own: one unit of work holding the re-pricing and its success audit
// record; a refusal writes nothing; a failure rolls everything back and writes the failure
// audit record. The row is the stored declaration row (its THKTUT the new tax). Shows nothing:
// the caller shows result.message (and kPeriodDefinitionMessage when periodWarning).
RepricingResult THKGUNCELLE(db::Connection& connection, const shell::GlobalSettings& settings,
                            const DeclarationRow& row, const QDateTime& now);

// Whose a run's voucher's contribution lines are (their YIL and ILGNO in `lines`): the shape the
// save (or the re-accrual that took its declarations) stored with its declarations (KVSEKIL), as
// long as the lines do not say otherwise. A contribution line linked to no declaration (ILGNO 0)
// is the whole voucher's, as a voucher accrued again "Toplu" writes it: WholeVoucher, whatever was
// stored. A stored shape the lines contradict was left by the run on declarations a re-accrual
// took before it stored its own: no contribution line where the save stored its shape and a row
// owes a share, any line where it stored none, a line linked to another number than the save's
// where it stored consolidated, a line linked to the save's number and to no row where it stored
// the rows' own. Such a voucher, and one saved before the shape was stored, is read by what its
// lines say plainly: no contribution lines, none; a line linked to a declaration of
// the save numbered otherwise than the save, the rows' own; lines linked to the save's number with
// no declaration of that number, or in a year other than that declaration's, consolidated. Lines
// linked only to a number the save and one of several declarations both bear, in that
// declaration's year, could be either: Unknown, and the re-pricing refuses with the reason.
ContributionShape contributionShape(const QString& storedCode, const QList<ContributionRow>& rows, qint64 BFISNO,
                                    const QList<ContributionKey>& lines);

// Each year's contribution on a run's voucher against a fresh save of its declarations as they
// now stand: the lines of every contribution key (contributionShares of declaration_save.h: a
// row's own lines, or a year's consolidated pair) must add up to what that key charges, and
// contribution lines of no key to 0, the lines read in the voucher's shape (contributionShape, the
// re-pricing's reading; an unclear one is a difference). Returns one text per key that differs ("2023/ILGNO 41:
// 10.08 <> 14.39"); empty when the voucher charges what a fresh save would. Reads only.
QStringList contributionDifferences(db::Connection& connection, const shell::GlobalSettings& settings, qint64 MUKNO,
                                    qint64 THKFISNO);

} // namespace declarations
