#pragma once

#include "common/money.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace db { class Connection; }

// The dispatch-list number (IRSNO) on the ledger's vouchers: the mark that a voucher went to
// accounting in a dispatch list. A stamped voucher is never stamped again, and its lines are
// frozen (ledger.h, LineGuard::Transferred). The transfer stamps first, in the unit that writes
// its dispatch-list row and its pending record, and takes the stamps off again when its
// accounting voucher did not get written (at once, or later by the recovery of a dead transfer).
// These run inside the caller's unit and return the vouchers they changed: the caller compares
// that with what it read in the same unit and undoes its unit on a difference.
namespace ledger {

enum class StampedVouchers {
    Accrual,     // TAHAK
    Collection,  // TAHSIL
};
QString stampedTable(StampedVouchers vouchers);

// A voucher not sent yet: no dispatch-list number (IRSNO empty or 0), on `alias` (empty for the
// bare table). The same text in the caller's read and in the stamp picks the same vouchers.
QString unstampedVoucherSql(const QString& alias = {});

// The vouchers a dispatch list covers, as its caller selects them.
struct VoucherSelection {
    QString alias;      // how `condition` names the voucher table; empty: by its own name
    QString condition;  // further terms, each led by " AND "; empty: every voucher not sent yet
    QList<QPair<QString, QVariant>> params;  // the values `condition` binds (never IRSNO)
};

// The statement stampVouchers runs (told to the accrual lists' statement log).
QString stampStatement(StampedVouchers vouchers, const VoucherSelection& selection);
// Stamps IRSNO on the selected vouchers that are not sent yet; a voucher that went out in a
// dispatch list keeps its number. Returns the vouchers stamped.
int stampVouchers(db::Connection& connection, StampedVouchers vouchers, const VoucherSelection& selection,
                  qint64 IRSNO);

// Takes the stamps of the dispatch lists `IRSNOs` off again: their vouchers are not sent any
// more. The numbers go in batches of 500 per statement. Returns the vouchers reopened.
int removeStamps(db::Connection& connection, StampedVouchers vouchers, const QList<qint64>& IRSNOs);

// --- cancelled postings and their reversal ---
//
// A collection voucher cancelled after its transfer still stands in accounting. Its cancellation
// keeps what the voucher had posted (TERSKAYIT: one row per line it paid with the amount, VAT and
// charge, or its total for an instalment collection), and the next transfer of collections
// reverses it: it stamps the rows with its own dispatch-list number in the unit of its stamps and
// pending record, and posts the reversal in its accounting transaction. A row is reversed once:
// only rows without a reversal stamp are stamped, and only rows whose own transfer is settled (no
// pending record); the transfer's undo takes its reversal stamps off again, and the undo of the
// transfer that posted the voucher forgets the rows, since nothing was posted to reverse.

struct CollectionKey;

// One kept posting row.
struct CancelledPosting {
    QString TUR;
    qint64 THSFISNO = 0;
    int SIRA = 0;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    QString ODTUR;
    QString THSTUR;          // "N" lines, "T" an instalment collection's total
    qint64 IRSNO = 0;        // the dispatch list that posted the voucher
    QString IRSYIL;          // its working year (past years' principal is judged by it)
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    QString YIL;
    int DONEM = 0;
    QString YHKOD;
    Money TUTAR;
    Money KDV;
    Money GEC;
    qint64 TERSIRS = 0;      // the dispatch list whose transfer reversed it; 0 until then
    // Its transfer posted the vouchers' shares (voucherShares), as every transfer does since it
    // keeps that with its accounts (IRSHES.PAYYUV "E"). A transfer made before posted the lines
    // as summed, each group rounded by the voucher's layout; read from its kept accounts.
    bool sharesPosted = true;
};

// What a kept row posted: an instalment collection's total ("T") its amount, a line its amount
// with its VAT and late charge.
Money postedAmount(const CancelledPosting& row);

// --- a voucher's share of a transfer ---
//
// What one collection voucher gives a transfer on one revenue account: the principal of its lines
// on that account of years before the transfer's working year, the principal of the working year,
// the VAT and the late charge, each summed over the voucher's lines and then rounded to kuruş as
// the voucher's parts add up (voucherShares, half away from zero), so a voucher's shares add up to
// its own total rounded; an instalment collection gives its total rounded. A transfer
// posts the sum of its vouchers' shares and the reversal of a cancelled voucher takes back that
// voucher's share, so the two meet to the kuruş whatever half kuruşes the lines carry (rounded
// over the sum, two vouchers of x.005 posted 0.01 less than their two reversals took back).
struct TransferShare {
    Money pastYears;   // principal of years before the working year
    Money workYear;    // principal of the working year
    Money KDV;
    Money GEC;
    Money total() const { return pastYears + workYear + KDV + GEC; }
    friend bool operator==(const TransferShare&, const TransferShare&) = default;
};
// One voucher's lines on one account, summed as stored: `principal` all of their TUTAR, of which
// `pastYearsPrincipal` is of years before the working year.
struct VoucherPart {
    Money principal;
    Money pastYearsPrincipal;
    Money KDV;
    Money GEC;
};
// The shares of one voucher's parts, one per account in the order given (callers give the
// accounts in the order of their revenue type and account code, so the summary and the reversal
// round alike). The amounts are rounded as they add up, in the order of the accounts and within
// each the past years, the working year, the VAT, the late charge: each takes the kuruş the
// running sum reaches, so the shares add up to the voucher's own total rounded, what the desk
// took. Rounded each on its own, two halves in two parts (10.005 of a past year and 20.005 of the
// working year, or a line and its VAT) posted 0.01 more than the receipt.
QList<TransferShare> voucherShares(const QList<VoucherPart>& parts);
// What the desk takes for a collection voucher of `total` (its lines' TUTAR + KDV + GEC as
// stored), what its receipt prints and what a transfer posts for it: the total rounded to kuruş,
// half away from zero. The day's papers (the dispatch list, its payment-type totals, the summary)
// total each voucher so; a voucher's shares (voucherShares) add up to it.
Money takenAmount(Money total);
// One instalment collection's total as a transfer posts it: what was taken for it.
Money instalmentShare(Money total);

// Inside the cancellation's unit, on the locked voucher and before its lines are freed: keeps
// what a transferred voucher (IRSNO above 0) of kind "N" or "T" posted. Returns the rows kept; 0
// for a voucher that was not transferred, or of another kind.
int recordCancelledPosting(db::Connection& connection, const CollectionKey& voucher);

// Inside a transfer's first unit: stamps `IRSNO` on the kept rows not reversed yet whose own
// transfer is settled, of revenue type `TUR` ("0" or empty: every type). Returns the rows
// stamped.
int stampReversals(db::Connection& connection, const QString& TUR, qint64 IRSNO);
// The rows the next transfer of revenue type `TUR` would stamp (the same condition), by voucher and
// row number: what a dispatch list shows as the reversals its transfer carries.
QList<CancelledPosting> waitingReversals(db::Connection& connection, const QString& TUR);
// The rows stamped with `IRSNO`, by voucher and row number.
QList<CancelledPosting> stampedReversals(db::Connection& connection, qint64 IRSNO);
// Takes the reversal stamps of the dispatch lists `IRSNOs` off again (their transfer was undone:
// the reversals are still to be posted). Returns the rows reopened.
int removeReversalStamps(db::Connection& connection, const QList<qint64>& IRSNOs);
// Forgets the kept rows of vouchers posted by the dispatch lists `IRSNOs` that are being undone:
// those postings never reached accounting. Returns the rows removed.
int forgetCancelledPostings(db::Connection& connection, const QList<qint64>& IRSNOs);

} // namespace ledger
