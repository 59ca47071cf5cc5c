#pragma once

#include "common/codes.h"
#include "platform/db/connection.h"
#include "property/property_record.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

namespace property {

// What a sale did to each property, kept beside its SATIS row (table SATISIZ, key SATFISNO +
// EMHARNO as in SATIS) so that the reversal undoes exactly that: SATIS alone does not say whether
// a row was moved or copied, nor what the seller's row held before.

enum class SaleAction {
    Moved,    // "T": the seller's row went to the buyer
    Copied,   // "K": the buyer got a copy (BuyerEMHARNO), the seller's row was closed
    Closed,   // "Y": a demolition closed the seller's row
    Shared,   // "H": a share sale's buyer copy (EMHARNO); the seller's row kept a rest or was deleted
};

struct SaleTrace {
    qint64 SATFISNO = 0;
    qint64 EMHARNO = 0;          // as in the SATIS row
    SaleAction action = SaleAction::Moved;
    QString EMTUR;
    qint64 sellerMUKNO = 0;
    qint64 sellerEMHARNO = 0;    // the seller's row
    qint64 buyerEMHARNO = 0;     // the row the buyer holds after the sale
    // The seller's row before the sale, as far as the sale changed it.
    QVariant EDNED, EDTAR, IKTAR, KAPTAR, EMSIRNO, HISNIS1, HISNIS2, HESM2, HBYUZ, DUZ, KAYTAR, BEYSIRNO, YZDUR;
    // The moment the sale was recorded (KAYZAMAN): what "since the sale" means for the
    // declarations that keep a reversal. Invalid for a sale recorded before it was kept. Read
    // only: writeSaleTrace stamps the server's clock.
    QDateTime recordedAt;
    // Its place in the order sales and declaration saves were recorded (KAYSIRA, drawn from
    // GEN_KAYSIRA); 0 for a sale recorded before it was kept. Read only, as the moment.
    qint64 recordedOrder = 0;
};

// Writes one trace row inside the caller's unit, the moment it is recorded taken from the
// server's clock (db::serverMoment), never a desk's, and its place in the order of recording
// (recordOrder); raises db::DbError unless one row was written.
void writeSaleTrace(db::Connection& connection, const SaleTrace& trace);
// The trace of a sale's row; nothing for a sale recorded before traces were kept.
std::optional<SaleTrace> readSaleTrace(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO);
// Removes the trace of a sale's row (with its SATIS row, by the reversal).
void deleteSaleTrace(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO);

// The rows a sale touched, each whole as it was before the sale and as the sale left it (table
// SATISHAL, key SATFISNO + the row's EMHARNO): a moved row, a seller's row closed or left with a
// rest, a buyer's copy (nothing before), a seller's row a share sale deleted (nothing after). The
// reversal compares each row with the row as the sale left it and gives back the row before.
struct SaleRowImage {
    qint64 EMHARNO = 0;
    std::optional<PropertyRow> before;   // nothing: the sale made the row
    std::optional<PropertyRow> after;    // nothing: the sale deleted the row
};
// Inside the sale's unit, after its writes to row EMHARNO: the row as the sale left it, read back
// (so that it compares with a later reading as it is), kept beside the row before. Raises
// db::DbError unless one row was written.
void keepSaleRow(db::Connection& connection, qint64 SATFISNO, qint64 EMHARNO, const std::optional<PropertyRow>& before);
// The rows sale SATFISNO touched, by number; none for a sale recorded before they were kept.
QList<SaleRowImage> saleRowImages(db::Connection& connection, qint64 SATFISNO);
void deleteSaleRowImages(db::Connection& connection, qint64 SATFISNO);
// A row whole as one text, and back (the column types as propertyColumns() gives them).
QString propertyRowText(const PropertyRow& row);
PropertyRow propertyRowFromText(const QString& text);

// When a sale was recorded: what "since the sale" and "before the sale" mean for the
// declarations of its rows. The moment where it was kept (KAYZAMAN), and its day; a sale
// recorded before the moment was kept has no moment and is read by its deed date.
struct SaleRecorded {
    QDate day;
    QDateTime moment;   // invalid when not kept
    qint64 order = 0;   // 0 when not kept
};

// The place of a sale or a declaration save in the order they were recorded, drawn by the
// writing unit just before it writes the row that keeps it (SATISIZ.KAYSIRA, BEYAN.KAYSIRA):
// one generator for both, so no two of them ever tie, as two moments of the server's clock do
// when both fall in one tick. Drawn after the unit has locked the rows it changes, so of two
// units that lock a row in common the one that committed first drew first.
qint64 recordOrder(db::Connection& connection);
SaleRecorded saleRecorded(const std::optional<SaleTrace>& trace, const QDate& saleDate);

// The one rule of "a declaration made since the sale was recorded", as a condition over the
// declaration row aliased `B`: where both places in the order of recording are known (the
// declaration's BEYAN.KAYSIRA, written by the declaration run's save, and the sale's) they
// decide, the declaration saved after the sale; otherwise, where both moments are known
// (BEYAN.KAYZAMAN and the sale's), the declaration saved at or after the sale's moment (a tie,
// which only rows recorded before the order was kept can make, counts as since: the safe side
// for the reversal); otherwise the days decide, a declaration dated (BEYTAR) on or after the day
// the sale was recorded, or undated, counting as since. `order` and `moment` are SQL expressions
// of the sale's order and moment (empty when known to be unknown), `mayBeNull` says that they are
// columns that may hold none, `day` an SQL expression of the day. "Before the sale" is its
// negation (an undated declaration is never before).
QString declaredSinceSaleSql(const QString& order, const QString& moment, bool mayBeNull, const QString& day);
// The same over bound values: appends `prefix`O, `prefix`M and `prefix`D to `params`.
QString declaredSinceSaleSql(const SaleRecorded& sale, db::Params& params, const QString& prefix);

// The row a sale by copy or a share sale made row EMHARNO from (the seller's row of the sale whose
// buyer's row it is) and the day that sale was recorded; nothing for a row no such sale made (a
// row moved keeps its number, and so its declarations).
struct MadeBySale {
    qint64 sourceEMHARNO = 0;
    SaleRecorded recorded;
};
std::optional<MadeBySale> rowMadeBySale(db::Connection& connection, qint64 EMHARNO);
// The same for every row taxpayer MUKNO holds, by the row made.
QHash<qint64, MadeBySale> rowsMadeBySaleOf(db::Connection& connection, qint64 MUKNO);

// The one rule of "the year is declared for a held row", as the declaration run counts it for
// its holder (declarations::yearsDeclaredOfHeldRows), written as a condition over the property
// row aliased `E` for the year bound as `yearParam`01, 02, ... (appended to `params`): a
// declaration of the row for the year by its holder; or by another taxpayer (who held it then,
// a row moved by "Taşı" keeps its number) for a year the holder is taxed for (after the year of
// his acquisition, any year without one); or, for a row a sale by copy or a share sale made, a
// declaration for such a year of the row it was made from, made before that sale was recorded
// (declaredSinceSaleSql), followed back over every such sale (a recursive statement; SQL Server,
// which takes none inside a condition, over up to kSqlServerSalesFollowed of them).
inline constexpr int kSqlServerSalesFollowed = 8;
QString heldRowDeclaredInYearSql(db::DbType type, const QString& yearParam, const QVariant& year, db::Params& params);

// The seller's row before the sale: the trace's columns filled from it.
SaleTrace traceOfSellerRow(qint64 SATFISNO, qint64 EMHARNO, SaleAction action, const PropertyRow& sellerRow);

// The property library's schema steps (office/upgrade_steps.h): the sale trace table and the
// indexes of the lists' neighbourhood order (XZRPMAH on ZERPA, XBEYMAH on BEYAN) for databases
// made before them, and the indexes of the sales list's seller and buyer orders (XSATSMUK,
// XSATAMUK on SATIS), the moment each sale was recorded (KAYZAMAN on SATISIZ). Called once by
// the program's wiring.
void ensureSaleTraceTable(db::Connection& connection);
void ensureNeighbourhoodOrderIndexes(db::Connection& connection);
void ensureSalesListIndexes(db::Connection& connection);
// The moment a sale was recorded, beside its trace (SATISIZ.KAYZAMAN), for databases made before it.
void ensureSaleRecordedMoment(db::Connection& connection);
// The order of recording (GEN_KAYSIRA, SATISIZ.KAYSIRA), for databases made before it.
void ensureRecordOrder(db::Connection& connection);
// The rows each sale touched, before and after (SATISHAL), for databases made before them: a sale
// recorded before has none, and its reversal checks the rows' closing as its trace says the sale
// left them.
void ensureSaleRowImages(db::Connection& connection);
// The traces by the buyer's row (XSATIZA on SATISIZ.AEMHARNO): a row a sale made is followed back
// to its seller's row by it.
void ensureSaleTraceBuyerIndex(db::Connection& connection);
void registerPropertyUpgradeSteps();

} // namespace property
