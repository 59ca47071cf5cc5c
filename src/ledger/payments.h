#pragma once

#include "common/money.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace db {
class Connection;
class Query;
} // namespace db

// The collection side of the ledger: the collection voucher (TAHSIL) and the marks it leaves on
// the lines it pays (THSFISNO, MAKNO, BELGENO and the charge GEC on THKTHS). A line is paid by at
// most one collection voucher: it is marked only while it is open or already that voucher's, and
// freeing it returns it wholly to open. Each function runs inside the caller's unit of work (the
// caller locks the voucher, writes its audit record and commits) and reports what it could not
// do, so that the caller can roll its unit back instead of keeping half a payment. Revenue type
// "2" only.
namespace ledger {

// A collection voucher by its registry number, taxpayer and voucher number.
struct CollectionKey {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    bool operator==(const CollectionKey&) const = default;
};

// The voucher a payment is written under, with the receipt (MAKNO) or document (BELGENO)
// number its lines carry.
struct CollectionPayment {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    CollectionKey key() const { return {TEKSICNO, MUKNO, THSFISNO}; }
};

// A line as a payment takes it: its key, the amount and VAT the cashier was shown and the
// charge collected on it.
struct PaidLine {
    qint64 THKFISNO = 0;
    qint64 HARNO = 0;
    Money TUTAR;
    Money KDV;
    Money GEC;
    Money total() const { return TUTAR + KDV + GEC; }
    bool operator==(const PaidLine&) const = default;
};

// --- the lines ---

// Marks each line as paid by the voucher, at the voucher's receipt or document number and with
// its charge GEC, only while it is still open (ledger::openLineSql) or already this voucher's,
// not under enforcement (ICRANO), and still at the amount and VAT given (within
// ZERPA_MONEY_TOLERANCE). Returns the lines that changed no row, in the order given: paid or
// re-priced at another desk since they were picked, put under enforcement, or gone. The caller
// must not keep a payment with any of them.
QList<PaidLine> markLinesPaid(db::Connection& connection, const CollectionPayment& payment,
                              const QList<PaidLine>& lines);

// The same marking a line at a time over one prepared statement, for a caller that must know at
// which line the database refused (a line another desk is marking at this moment raises the
// lock conflict there). Lives inside the caller's unit of work.
class PaidLineMarker {
public:
    PaidLineMarker(db::Connection& connection, const CollectionPayment& payment);
    ~PaidLineMarker();
    PaidLineMarker(const PaidLineMarker&) = delete;
    PaidLineMarker& operator=(const PaidLineMarker&) = delete;
    // Marks the line as markLinesPaid does; false when it changed no row.
    bool mark(const PaidLine& line);

private:
    CollectionPayment payment_;
    std::unique_ptr<db::Query> statement_;
};

// The lines the voucher carries now (THKFISNO, HARNO, TUTAR, KDV, GEC), by voucher and line
// number.
QList<PaidLine> paidLines(db::Connection& connection, const CollectionKey& voucher);
// What they add up to: TUTAR + KDV + GEC over them. A voucher's TUTAR must be exactly this.
Money paidLinesTotal(db::Connection& connection, const CollectionKey& voucher);

// Frees every line the voucher paid, wholly: THSFISNO, MAKNO, BELGENO and GEC back to 0. Returns
// how many lines were freed.
int freeCollectionLines(db::Connection& connection, const CollectionKey& voucher);
// Frees only the lines named (by THKFISNO and HARNO), each only while it is still this
// voucher's. Returns the lines that were not freed (not this voucher's, or gone).
QList<PaidLine> freeCollectionLines(db::Connection& connection, const CollectionKey& voucher,
                                    const QList<PaidLine>& lines);
// A change of the voucher: frees wholly every line it carries now that `kept` no longer names (by
// THKFISNO and HARNO). Under the voucher's lock its lines are its own, so the lines returned (not
// freed) mean the ledger moved under the change, and nothing of it may stay.
QList<PaidLine> freeLinesNoLongerPicked(db::Connection& connection, const CollectionKey& voucher,
                                        const QList<PaidLine>& kept);

// --- the voucher ---

// The voucher row as it stands under the lock of the caller's unit (read with the dialect's lock
// suffix), so that a deletion, a cancellation or a change at another desk cannot slip in before
// the unit ends. THSTUR and VEZ trimmed.
struct LockedCollectionVoucher {
    QString THSTUR;
    QString VEZ;
    qint64 IRSNO = 0;
    qint64 MAKNO = 0;
    QDate TARIH;
    Money TUTAR;
};
// Reads and locks the voucher; nullopt when there is none (deleted meanwhile at another desk).
std::optional<LockedCollectionVoucher> lockCollectionVoucher(db::Connection& connection, const CollectionKey& voucher);

// The TAHSIL row of a normal collection voucher (THSTUR "N") as the desk writes it.
struct CollectionHeader {
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 THSFISNO = 0;
    QDate TARIH;
    QString ODTUR;
    QString DUZ;        // cut to 20 characters
    QString ACIK;       // cut to 100 characters
    int VEZNO = 0;
    QString SERI;       // cut to 4 characters
    int USRNO = 0;
    Money TUTAR;
    qint64 MAKNO = 0;
    qint64 BELGENO = 0;
    CollectionKey key() const { return {TEKSICNO, MUKNO, THSFISNO}; }
};
inline constexpr int kCollectionSeriesWidth = 4;  // SERI

// Stores a new voucher as THSTUR "N" (its number is the caller's, drawn in the same unit).
void insertCollectionVoucher(db::Connection& connection, const CollectionHeader& header);
// Writes the header's date, payment type, texts, desk, series, user, total and numbers over the
// stored voucher. False when no voucher of that key was there to change.
bool updateCollectionVoucher(db::Connection& connection, const CollectionHeader& header);
// Removes the voucher row (its lines are freed first by the caller). False when there was none.
bool deleteCollectionVoucher(db::Connection& connection, const CollectionKey& voucher);
// Keeps the voucher as cancelled: THSTUR "İ", ACIK "İPTAL", TUTAR 0; its date, payment type and
// numbers stay for the books. False when there was no voucher to cancel.
bool cancelCollectionVoucher(db::Connection& connection, const CollectionKey& voucher);

} // namespace ledger
