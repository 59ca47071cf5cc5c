/*
 * Reads restructurings, their payment state and the taxpayers' open debts from the database, and
 * writes the restructurings due for cancellation to a sheet. A law and the user's choices become a
 * filter, the filter becomes SQL conditions and bound parameters, and the resulting rows carry
 * sums and payment facts that paymentsOf turns into collected, remaining and status values. The
 * same payment rule serves the paged list, the single lookup and the taxpayer's own list, so the
 * three agree. The current time is passed in by the caller rather than read here. The cancellation
 * sheet takes rows already read with payments, and the law tables turn dates into law data or
 * labels.
 */
#include "rescheduling/restructuring_lists.h"

#include "ledger/ledger.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"
#include "platform/db/values.h"
#include "platform/report/xlsx_writer.h"
#include "rescheduling/list_paging.h"

#include <QHash>
#include <QVariant>

namespace rescheduling {

namespace {

// Used both ways: it parses the law's window bounds and prints dates into rows and sheet cells.
// Text in another form parses to an invalid date.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

using db::number;
using db::text;
// Every sum the lists print or compute payments from is exact money, as the lines print it.
using ledger::sql::moneySumOf;
// A line's amount with its VAT, as the lists add them.
QStringList lineAmount(const QString& alias)
{
    return {alias + ".TUTAR", alias + ".KDV"};
}

// Unpaid: the ledger's open line on the lines aliased H.
const QString kUnpaid = ledger::openLineSql(QStringLiteral("H"));

// The revenue-type condition of the list: "1" and "2" exactly, anything else the types above "2".
QString typeCondition(const QString& revenueType, db::Params& params)
{
    // The parameter is added just in this branch, because the other condition has no placeholder
    // to bind. Revenue type "3", for instance, gives T.TUR>'2' and so also brings types "4" and
    // "5".
    if (revenueType == QLatin1String("1") || revenueType == QLatin1String("2")) {
        params.append({"TT", revenueType});
        return QStringLiteral("T.TUR=:TT");
    }
    return QStringLiteral("T.TUR>'2'");
}

// The list's order, ending on the voucher's whole key (TUR, TEKSICNO, MUKNO, THKFISNO) so that no
// two rows tie: by taxpayer or registry number ascending, by restructuring number (newest first)
// every key descending.
QList<db::OrderKey> listKeys(RestructuringListOrder order, const QString& alias)
{
    // listKeyValues must return its values in exactly this column order, since the paging
    // condition pairs column and value by position.
    QStringList columns;
    switch (order) {
    case RestructuringListOrder::TaxpayerNo: columns = {"MUKNO", "THKFISNO", "TUR", "TEKSICNO"}; break;
    case RestructuringListOrder::RegistryNo: columns = {"TEKSICNO", "THKFISNO", "TUR", "MUKNO"}; break;
    case RestructuringListOrder::RestructuringNo: columns = {"YFISNO", "THKFISNO", "TUR", "TEKSICNO", "MUKNO"}; break;
    }
    QList<db::OrderKey> keys;
    for (const QString& c : columns) keys << db::OrderKey{alias + c};
    return keys;
}

// The sort key of one row, used as the starting point of the next page. A column added, removed or
// moved in listKeys needs the same change here, or pages would skip or repeat rows.
QVariantList listKeyValues(RestructuringListOrder order, const RestructuringListRow& r)
{
    switch (order) {
    case RestructuringListOrder::TaxpayerNo: return {r.MUKNO, r.THKFISNO, r.TUR, r.TEKSICNO};
    case RestructuringListOrder::RegistryNo: return {r.TEKSICNO, r.THKFISNO, r.TUR, r.MUKNO};
    case RestructuringListOrder::RestructuringNo: break;
    }
    return {r.YFISNO, r.THKFISNO, r.TUR, r.TEKSICNO, r.MUKNO};
}

// Decides the sort direction and the paging comparison together: a descending list goes on with
// smaller keys, an ascending one with greater keys.
bool newestFirst(RestructuringListOrder order)
{
    return order == RestructuringListOrder::RestructuringNo;
}

// The first unpaid due date is this long ago at most before the restructuring is "İPTAL":
// four months of 30.4375 days, 121.75 days.
constexpr qint64 kCancellationSeconds = 10519200;

} // namespace

RestructuringListFilter listFilterFor(const LawInUse& law, const QString& revenueType, int instalmentCount,
                                      RestructuringListOrder order, bool withPayments)
{
    RestructuringListFilter f;
    f.revenueType = revenueType;
    f.windowStart = QDate::fromString(law.CurrentLawWindowStart, kDateFormat);
    f.windowEnd = QDate::fromString(law.CurrentLawWindowEnd, kDateFormat);
    f.instalmentCount = instalmentCount;
    f.order = order;
    f.withPayments = withPayments;
    return f;
}

// Maps a choice's position to an instalment count: item 3 gives 18. Position 0 and positions
// outside the table give 0, which the list reads as no condition on the count.
int instalmentCountOfItem(int item)
{
    static const int counts[] = {0, 1, 12, 18, 24, 36, 48};
    return item >= 0 && item < 7 ? counts[item] : 0;
}

// Position 1 gives "3" and position 4 gives "6". Positions outside the table fall back to "0",
// which typeCondition takes as the types above "2".
QString revenueTypeOfZuvenItem(int item)
{
    static const char* const types[] = {"0", "3", "4", "5", "6"};
    return item >= 0 && item < 5 ? QString::fromLatin1(types[item]) : QStringLiteral("0");
}

// The one-character check matters because toInt would also accept "01". "4" picks index 3, "İ/R";
// "0", "7" and text that is no number give an empty label.
QString listRevenueTypeLabel(const QString& TUR)
{
    static const QStringList labels = {"Su", "Zerpa", "Kira", "İ/R", "ÇTV", "GTT"};
    bool ok = false;
    const int i = TUR.toInt(&ok);
    return ok && TUR.size() == 1 && i >= 1 && i <= labels.size() ? labels.at(i - 1) : QString();
}

// Same checks as listRevenueTypeLabel, but types "4" to "6" are worded differently here, so the
// two tables can't be merged without changing what a screen shows.
QString taxpayerScreenRevenueTypeLabel(const QString& TUR)
{
    static const QStringList labels = {"Su", "Zerpa", "Kira", "İlan", "Çtv", "Gtt"};
    bool ok = false;
    const int i = TUR.toInt(&ok);
    return ok && TUR.size() == 1 && i >= 1 && i <= labels.size() ? labels.at(i - 1) : QString();
}

// Empty when the row was read without payments, which keeps "not loaded" apart from a collected
// sum of zero.
QString RestructuringListRow::TAHSILText() const
{
    return payments ? payments->TAHSIL.toDisplay() : QString();
}

QString RestructuringListRow::KALANText() const
{
    return payments ? payments->KALAN.toDisplay() : QString();
}

// The mark appears just for a restructuring whose payments are loaded and which has no archive
// rows. An empty result therefore doesn't tell "archived" from "not loaded".
QString RestructuringListRow::EHDUR(const QString& mark) const
{
    return payments && !payments->archived ? mark : QString();
}

bool dueForCancellation(const Money& remaining, const QDate& firstUnpaidDue, const QDateTime& now)
{
    if (remaining <= Money() || !firstUnpaidDue.isValid()) return false;
    const QDateTime due(firstUnpaidDue, QTime(0, 0));
    if (!(due < now)) return false;
    return due.secsTo(now) > kCancellationSeconds;
}

// The one place where collected, remaining and cancellation status are derived. With a total of
// 1200.00 and 500.00 paid, KALAN is 700.00. If more was paid than the total, KALAN is negative and
// the "İPTAL" status can't arise, however old the due date is.
RestructuringPayments paymentsOf(const Money& TUTAR, const Money& paid, const QDate& firstUnpaidDue, bool archived,
                                 const QDateTime& now)
{
    RestructuringPayments p;
    p.TAHSIL = paid;
    p.KALAN = TUTAR - paid;
    if (dueForCancellation(p.KALAN, firstUnpaidDue, now)) p.DUR = QStringLiteral("İPTAL");
    p.archived = archived;
    return p;
}

namespace {

// Builds and runs one statement for one page. A null after starts at the top of the list, and a
// pageSize of 0 or less reads the whole window. Conditions and parameters are collected side by
// side, so a placeholder added to the text needs its value in params before the query is bound.
QList<RestructuringListRow> readListPage(db::Connection& connection, const RestructuringListFilter& filter,
                                         const QDateTime& now, int pageSize, const RestructuringListRow* after)
{
    // The page's vouchers are chosen and sorted first; the sums and the payment facts are read
    // for the rows of the page only.
    db::Params params;
    // YFISNO>0 limits the list to vouchers that belong to a restructuring. BETWEEN includes both
    // ends of the window.
    QString inner = QStringLiteral("SELECT T.TUR,T.TEKSICNO,T.MUKNO,T.YFISNO,T.THKFISNO,T.TARIH FROM TAHAK T "
                                   "WHERE T.YFISNO>0 AND ") +
                    typeCondition(filter.revenueType, params) + QStringLiteral(" AND (T.TARIH BETWEEN :YL AND :YL1)");
    params.append({{"YL", filter.windowStart}, {"YL1", filter.windowEnd}});
    // The highest YTAKNO among the voucher's lines stands for the number of instalments: lines
    // numbered 1 to 12 match a filter of 12. It is the same expression as TSAY below, which
    // restructuringListPage compares in its first rounds.
    if (filter.instalmentCount > 0) {
        inner += QStringLiteral(" AND (SELECT MAX(H.YTAKNO) FROM THKTHS H WHERE H.THKFISNO=T.THKFISNO AND "
                                "H.TEKSICNO=T.TEKSICNO AND H.TUR=T.TUR)=:TS");
        params.append({"TS", filter.instalmentCount});
    }
    const QList<db::OrderKey> keys = listKeys(filter.order, QStringLiteral("T."));
    const bool descending = newestFirst(filter.order);
    // Continues from the last row's key instead of counting an offset, so the rows already shown
    // need not be read again and vouchers added ahead of that key don't shift the next page.
    if (after) {
        db::Keyset keyset(params, QStringLiteral("K"));
        // The operator has to agree with the ORDER BY direction. In the newest-first list a last
        // row with YFISNO 50 is followed by keys below it, in the other two orders by keys above.
        inner += " AND " + keyset.row(keys, descending ? db::KeyOp::Less : db::KeyOp::Greater,
                                      listKeyValues(filter.order, *after))
                               .sql();
    }
    inner += " ORDER BY " + orderByOf(keys, descending);
    // The limit sits inside the derived table, after the sort, so that the subqueries of the outer
    // statement run for the chosen rows alone.
    if (pageSize > 0) inner += " ROWS " + QString::number(pageSize);

    // Two scopes of lines are in play. This one takes the lines of the voucher itself and feeds
    // the total and the instalment count.
    const QString lines = QStringLiteral("FROM THKTHS H WHERE H.THKFISNO=P.THKFISNO AND H.TEKSICNO=P.TEKSICNO AND "
                                         "H.TUR=P.TUR");
    // This one takes the lines carrying the restructuring's number for the same type, registry and
    // taxpayer, whatever voucher they hang on. It feeds the paid sum and the first unpaid due
    // date.
    const QString ofRestructuring = QStringLiteral("FROM THKTHS H WHERE H.YFISNO=P.YFISNO AND H.TUR=P.TUR AND "
                                                   "H.TEKSICNO=P.TEKSICNO AND H.MUKNO=P.MUKNO");
    QString sql = "SELECT P.TUR,P.TEKSICNO,P.MUKNO,P.YFISNO,P.THKFISNO,P.TARIH,S.ADI,S.SOYADI,"
                  "(SELECT " + moneySumOf(lineAmount("H")) + " " + lines + ") TUTAR,"
                  "(SELECT MAX(H.YTAKNO) " + lines + ") TSAY";
    // These three columns take positions 10 to 12 and exist just when payments are asked for; the
    // reading loop tests the same flag.
    if (filter.withPayments) {
        // The payment state is worked out inside the sums, so that the restructuring's keys pick
        // the lines and no index on THSFISNO or VTAR is walked for them.
        sql += ",(SELECT " + moneySumOf(lineAmount("H"), "H.THSFISNO>0") + " " + ofRestructuring +
               ") PAID,"
               "(SELECT MIN(CASE WHEN " + kUnpaid + " THEN H.VTAR END) " + ofRestructuring + ") TAR,"
               "(SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK E WHERE E.TUR=P.TUR AND "
               "E.TEKSICNO=P.TEKSICNO AND E.YFISNO=P.YFISNO)) ARS";
    }
    // The order is stated again because SQL doesn't promise that the order of a derived table
    // survives a join. The left join keeps a voucher whose registry has no SICIL row; its name is
    // then read from nulls.
    sql += " FROM (" + inner + ") P LEFT JOIN SICIL S ON S.TEKSICNO=P.TEKSICNO ORDER BY " +
           orderByOf(listKeys(filter.order, QStringLiteral("P.")), descending);

    db::Query q(connection, sql);
    q.bind(params).exec();
    QList<RestructuringListRow> rows;
    // Values are read by position, so the select list above and these indexes have to change
    // together.
    while (q.next()) {
        RestructuringListRow r;
        r.TUR = text(q.value(0));
        r.TEKSICNO = number(q.value(1));
        r.MUKNO = number(q.value(2));
        r.YFISNO = number(q.value(3));
        r.THKFISNO = number(q.value(4));
        r.TARIH = q.value(5).toDate();
        r.ADI = text(q.value(6));
        r.SOYADI = text(q.value(7));
        r.TUTAR = Money::fromVariant(q.value(8));
        r.TSAY = static_cast<int>(number(q.value(9)));
        // Without the flag payments stays unset, and TAHSILText, KALANText and EHDUR then return
        // empty text.
        if (filter.withPayments) {
            r.paid = Money::fromVariant(q.value(10));
            r.firstUnpaidDue = q.value(11).toDate();
            r.archived = number(q.value(12)) > 0;
            r.payments = paymentsOf(r.TUTAR, r.paid, r.firstUnpaidDue, r.archived, now);
        }
        rows.append(r);
    }
    return rows;
}

} // namespace

// Returns at most pageSize rows, continuing after the given row. With a page of 50 and a count of
// 12, two rounds look at up to 100 candidates; if 30 of them have 12 instalments, the last
// statement asks for 20 more, starting behind the hundredth candidate.
QList<RestructuringListRow> restructuringListPage(db::Connection& connection, const RestructuringListFilter& filter,
                                                  const QDateTime& now, int pageSize,
                                                  const RestructuringListRow* after)
{
    // No count to filter by, or no page limit, means nothing is gained from looking at candidates
    // first, so one statement does the whole job.
    if (filter.instalmentCount <= 0 || pageSize <= 0) return readListPage(connection, filter, now, pageSize, after);
    // With an instalment count the statement counts the instalments of every restructuring of the
    // window before it can sort. The usual counts fill a page from the first rows in the list's
    // order, so two pages of candidates are looked at first; only then does the statement go on
    // after the last candidate seen.
    RestructuringListFilter unfiltered = filter;
    // With the count cleared the statement skips the MAX subquery in its condition; TSAY is still
    // read and is checked in the loop instead.
    unfiltered.instalmentCount = 0;
    QList<RestructuringListRow> page;
    // Holds a copy, not a pointer into the candidates, because that list is gone when its round
    // ends.
    std::optional<RestructuringListRow> cursor;
    if (after) cursor = *after;
    for (int round = 0; round < 2; ++round) {
        const QList<RestructuringListRow> candidates =
            readListPage(connection, unfiltered, now, pageSize, cursor ? &*cursor : nullptr);
        for (const RestructuringListRow& r : candidates) {
            if (r.TSAY != filter.instalmentCount) continue;
            page.append(r);
            // Candidates after this one are dropped. They aren't lost: the next call continues
            // from the last row returned and reads them again.
            if (page.size() == pageSize) return page;
        }
        if (candidates.size() < pageSize) return page;   // the window holds no more
        // The cursor moves to the last candidate seen, matching or not. Using the last match
        // instead would read the rejected rows behind it a second time.
        cursor = candidates.last();
    }
    // Reached just after two full rounds, so the cursor is set. The number asked for is at least
    // 1, because a full page has already returned; that matters, since 0 would mean no limit to
    // readListPage.
    page += readListPage(connection, filter, now, pageSize - static_cast<int>(page.size()), &*cursor);
    return page;
}

// The same payment facts that the list reads for a row, fetched for one restructuring with three
// small queries. The total comes from the caller and isn't checked against the lines, so it must
// be the restructuring's total with VAT.
RestructuringPayments restructuringPayments(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                            qint64 MUKNO, qint64 YFISNO, const Money& TUTAR, const QDateTime& now)
{
    // Shared by the two line queries. The archive query has no condition on MUKNO and therefore
    // brings its own parameters.
    const db::Params keys = {{"TT", TUR}, {"SC", TEKSICNO}, {"MN", MUKNO}, {"YF", YFISNO}};
    const QString where = QStringLiteral("WHERE H.TUR=:TT AND H.TEKSICNO=:SC AND H.MUKNO=:MN AND H.YFISNO=:YF");
    const Money paid = Money::fromVariant(connection.scalar(
        "SELECT " + moneySumOf(lineAmount("H"), "H.THSFISNO>0") + " FROM THKTHS H " + where, keys));
    // The CASE has no ELSE, so lines that aren't open give null and MIN passes over them. With no
    // open line the result is null, the date is invalid and the restructuring can't come out as
    // "İPTAL".
    const QDate first =
        connection.scalar("SELECT MIN(CASE WHEN " + kUnpaid + " THEN H.VTAR END) FROM THKTHS H " + where,
                          keys)
            .toDate();
    // RDB$DATABASE holds exactly one row, so the count is 1 or 0, and EXISTS may stop at the first
    // archive row instead of counting them all.
    const bool archived = connection
                              .scalar("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK E WHERE "
                                      "E.TUR=:TT AND E.TEKSICNO=:TS AND E.YFISNO=:YF)",
                                      {{"TT", TUR}, {"TS", TEKSICNO}, {"YF", YFISNO}})
                              .toInt() > 0;
    return paymentsOf(TUTAR, paid, first, archived, now);
}

// Lets PreviousTotalKey serve as a QHash key. Both numbers go into the hash, since one
// restructuring number may occur under several registries.
size_t qHash(const PreviousTotalKey& key, size_t seed)
{
    // The leading :: is needed: inside this namespace the function's own name hides Qt's global
    // overloads.
    return ::qHash(qMakePair(key.YFISNO, key.TEKSICNO), seed);
}

// Sums the archived lines of each restructuring as they stood before it, with late charges where
// they were overdue. A restructuring without archive rows has no entry in the result, so a caller
// has to tell a missing key from a zero total.
QHash<PreviousTotalKey, Money> previousTotals(db::Connection& connection, const RestructuringListFilter& filter,
                                             const shell::RateCache& rates,
                                             const shell::CalculationSettings& settings, const QDateTime& now)
{
    // One statement for every restructuring of the filter instead of one per printed row; the
    // archive rows of another revenue type belong to another program's restructuring.
    db::Params params;
    const QString sql = QStringLiteral("SELECT E.YFISNO,E.TEKSICNO,E.THKTAR,E.VTAR,E.YHKOD,E.TUTAR,E.KDV,T.TARIH "
                                       "FROM TAHAK T JOIN ESTHK E ON (E.YFISNO=T.YFISNO AND E.TEKSICNO=T.TEKSICNO AND "
                                       "E.TUR=T.TUR) WHERE T.YFISNO>0 AND ") +
                        typeCondition(filter.revenueType, params) +
                        QStringLiteral(" AND (T.TARIH BETWEEN :YL AND :YL1)");
    params.append({{"YL", filter.windowStart}, {"YL1", filter.windowEnd}});
    db::Query q(connection, sql);
    q.bind(params).exec();
    // Pins the calculation's clock to the caller's time, so that all rows are worked out for the
    // same moment even if reading takes long.
    const shell::Clock clock = [now] { return now; };
    QHash<PreviousTotalKey, Money> totals;
    while (q.next()) {
        const PreviousTotalKey key{number(q.value(0)), number(q.value(1))};
        const Money amount = Money::fromVariant(q.value(5)) + Money::fromVariant(q.value(6));
        Money total = amount;
        // VTAR is the due date if it holds a valid date; otherwise THKTAR takes its place. If
        // neither is valid the line is added without a charge.
        const QDate due = q.value(3).isNull() || !q.value(3).toDate().isValid() ? q.value(2).toDate()
                                                                                 : q.value(3).toDate();
        // A due date counts from midnight, so a line due today already passes this test later the
        // same day.
        if (due.isValid() && QDateTime(due, QTime(0, 0)) < now) {
            Money discount;
            // The end date handed over is the restructuring voucher's TARIH, not today: the
            // previous debt is valued as of the restructuring. openDebtTotalWithCharges passes the
            // current date at this place. The discount comes back separately and isn't part of the
            // total.
            total += shell::GECIKMEBEDELI(rates, settings, text(q.value(4)), discount, amount, due,
                                          q.value(7).toDate(), clock);
        }
        // The first line of a key starts from a default Money, later lines add to it.
        totals[key] += total;
    }
    return totals;
}

QString cancellationSheetTitle(const QString& lawItem)
{
    return QStringLiteral("ZERPA ZUVENLERİ ") + lawItem + QStringLiteral("                  YAPILANDIRMA İPTAL LİSTESİ");
}

// Writes the rows whose status is "İPTAL" and returns how many there were. The rows must have been
// read with payments, because the amount columns dereference them. With no such row the sheet
// still gets its title and headings, and the result is 0.
int writeCancellationSheet(db::Connection& connection, const QList<RestructuringListRow>& rows,
                           const QString& lawItem, const QString& path)
{
    report::XlsxWriter sheet(path, QStringLiteral("Sheet1"));
    const report::CellStyle bold{true, {}, 0};
    const report::CellStyle textStyle{false, QStringLiteral("@"), 0};
    const report::CellStyle amountStyle{false, QStringLiteral("#,##0.00"), 0};
    // Width counting is off for the title and on for what follows, so that a long title in the
    // first column doesn't decide that column's width in fitColumns.
    sheet.setWidthCounting(false);
    sheet.writeText(1, 0, cancellationSheetTitle(lawItem), bold);
    sheet.setWidthCounting(true);
    for (int i = 0; i < kCancellationHeadings.size(); ++i) sheet.writeText(3, i, kCancellationHeadings[i], bold);
    // Both queries are prepared once and bound again for each printed row.
    db::Query phone(connection, "SELECT TEL1,TEL2 FROM ADRES WHERE TEKSICNO=:TS");
    db::Query lastPaid(connection, "SELECT MAX(H.VTAR) TAR FROM THKTHS H WHERE H.TUR=:TT AND H.TEKSICNO=:TSN AND "
                                   "H.MUKNO=:MN AND H.YFISNO=:YN AND H.THSFISNO>0");
    int row = 4;
    for (const RestructuringListRow& r : rows) {
        if (r.DUR() != QStringLiteral("İPTAL")) continue;
        QString phoneText;
        phone.bind("TS", r.TEKSICNO).exec();
        // The first address row found is used; a registry without one gets an empty phone cell.
        if (phone.next()) {
            phoneText = text(phone.value(0));
            const QString second = text(phone.value(1));
            // A second number that is null or blank adds nothing to the cell.
            if (!second.trimmed().isEmpty()) phoneText += second;
        }
        lastPaid.bind({{"TT", r.TUR}, {"TSN", r.TEKSICNO}, {"MN", r.MUKNO}, {"YN", r.YFISNO}}).exec();
        // MAX gives one row even when no line is paid, and its value is then null. The invalid
        // date that follows leaves the last cell empty.
        const QDate last = lastPaid.next() ? lastPaid.value(0).toDate() : QDate();
        // The number is written as text in a text-formatted cell, which keeps a spreadsheet from
        // reformatting it as a quantity.
        sheet.writeText(row, 0, QString::number(r.MUKNO), textStyle);
        sheet.writeText(row, 1, r.BILGI(), textStyle);
        sheet.writeText(row, 2, phoneText, textStyle);
        sheet.writeText(row, 3, r.TARIH.toString(kDateFormat), textStyle);
        sheet.writeNumber(row, 4, r.TSAY);
        // Money counts in ten-thousandths here: 12345000 units become 1234.5, shown as 1,234.50 by
        // the amount format. The conversion to double is for the cell alone; sums are done in
        // Money beforehand.
        sheet.writeNumber(row, 5, static_cast<double>(r.TUTAR.units()) / 10000.0, amountStyle);
        sheet.writeNumber(row, 6, static_cast<double>(r.payments->TAHSIL.units()) / 10000.0, amountStyle);
        sheet.writeNumber(row, 7, static_cast<double>(r.payments->KALAN.units()) / 10000.0, amountStyle);
        sheet.writeText(row, 8, last.isValid() ? last.toString(kDateFormat) : QString(), textStyle);
        // Advanced just for printed rows, so skipped restructurings leave no gaps in the sheet.
        ++row;
    }
    // The list is printed from the sheet: whatever is added below it starts on a new page.
    if (row > 4) sheet.setRowBreakAfter(row - 1);
    sheet.fitColumns(0, kCancellationHeadings.size() - 1);
    sheet.close();
    // Data starts at row 4; after three printed rows the counter stands at 7 and the result is 3.
    return row - 4;
}

// Counts the archive rows themselves and also matches MUKNO, unlike the archived flag of the
// lists, which asks merely whether a row exists for the type, registry and restructuring number.
int archivedLineCount(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, qint64 YFISNO)
{
    return connection
        .scalar("SELECT COUNT(*) SAY FROM ESTHK WHERE MUKNO=:MK AND TUR=:TT AND YFISNO=:YF AND TEKSICNO=:TEK",
                {{"MK", MUKNO}, {"TT", TUR}, {"YF", YFISNO}, {"TEK", TEKSICNO}})
        .toInt();
}

// Collects the three sums that describe a taxpayer's debt before a new restructuring: unpaid
// restructurings dated in the law year, open instalment plans, and debt due by the law's cut-off
// date. All three look at open lines alone.
NewRestructuringSums newRestructuringSums(db::Connection& connection, const QString& TUR, qint64 TEKSICNO,
                                          qint64 MUKNO, int lawYear, const QDate& cutOffDate)
{
    NewRestructuringSums s;
    const QString head = "SELECT " + moneySumOf(lineAmount("H")) + " TUT FROM THKTHS H ";
    // Begins each of the three conditions, so the placeholders TT, TK and MK have to be bound in
    // all three calls.
    const QString who = QStringLiteral("H.TUR=:TT AND H.TEKSICNO=:TK AND H.MUKNO=:MK AND ") + kUnpaid;
    // No plan may be stored as 0 or as null. Testing for 0 alone would lose the null lines,
    // because a comparison with null isn't true in SQL.
    const QString noPlan = QStringLiteral(" AND (H.TAKFISNO=0 OR H.TAKFISNO IS NULL)");
    // The law year as a date range: the same on every database type.
    s.unpaidRestructuringOfLawYear = Money::fromVariant(
        connection.scalar(head + "JOIN TAHAK T ON (T.THKFISNO=H.THKFISNO) WHERE " + who + noPlan +
                              " AND H.YFISNO>0 AND T.TARIH BETWEEN :Y1 AND :Y2",
                          {{"TT", TUR}, {"TK", TEKSICNO}, {"MK", MUKNO}, {"Y1", QDate(lawYear, 1, 1)},
                           {"Y2", QDate(lawYear, 12, 31)}}));
    // The counterpart of noPlan: an open line with a plan number counts here and in neither of the
    // other sums.
    s.openInstalmentDebt = Money::fromVariant(connection.scalar(head + "WHERE " + who + " AND H.TAKFISNO>0",
                                                                {{"TT", TUR}, {"TK", TEKSICNO}, {"MK", MUKNO}}));
    // The cut-off day itself is included, and lines without a due date drop out. There is no
    // condition on YFISNO, so an open restructured line due by that day is counted as well.
    s.coveredDebt = Money::fromVariant(
        connection.scalar(head + "WHERE " + who + noPlan + " AND H.VTAR<=:VTAR",
                          {{"TT", TUR}, {"TK", TEKSICNO}, {"MK", MUKNO}, {"VTAR", cutOffDate}}));
    return s;
}

// Fills the three messages with the word for the person the calling screen deals with. The texts
// are returned by position, so their order must follow the fields of NewRestructuringTexts. The \r
// inside them is the line break of the message.
NewRestructuringTexts newRestructuringTexts(bool taxpayerScreen)
{
    const QString who = taxpayerScreen ? QStringLiteral("Mükellef") : QStringLiteral("abone");
    return {QStringLiteral("DİKKAT! Bu %1 için Ödenmemiş Yapılandırma Borcu Bulunmaktadır\rDevam etmek istiyormusunuz")
                .arg(who),
            QStringLiteral("DİKKAT! Bu %1 için Taksit Borcu Bulunmaktadır.\rTaksit Borçlarını Yapılandırmak için "
                           "İptal etmelisiniz.")
                .arg(who),
            QStringLiteral("DİKKAT! Bu %1 için Normal Borç Bulunmamaktadır.").arg(who)};
}

// DISTINCT is needed because several vouchers may carry the same restructuring number. The numbers
// come in ascending order, and vouchers outside a restructuring are left out.
QList<qint64> restructuringNumbers(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    db::Query q(connection, "SELECT DISTINCT T.YFISNO FROM TAHAK T WHERE T.TUR=:TT AND T.TEKSICNO=:TK AND "
                            "T.MUKNO=:MK AND T.YFISNO>0 ORDER BY 1");
    q.bind({{"TT", TUR}, {"TK", TEKSICNO}, {"MK", MUKNO}}).exec();
    QList<qint64> numbers;
    while (q.next()) numbers << number(q.value(0));
    return numbers;
}

// --- KANUNBIL -------------------------------------------------------------------------------

namespace {

// One law's period of use and the values that go with it. Both bounds lie outside the period, so a
// window from 01.03.2023 to 10.07.2023 covers 2 March to 9 July.
struct LawWindow {
    QDate after;    // excluded
    QDate before;   // excluded
    QDate cutOff;
    int year;
    const char* lawNo;
    int firstMonth;
};

// The windows don't overlap, so a date matches one entry at most and the order of entries has no
// effect. Keep it so when adding a law, because the search stops at the first match. With excluded
// bounds, 1 January and 31 December of the whole-year entries match nothing.
const LawWindow kLawWindows[] = {
    {QDate(2023, 3, 1), QDate(2023, 7, 10), QDate(2022, 12, 31), 2023, "7440", 7},
    {QDate(2021, 6, 1), QDate(2021, 9, 30), QDate(2021, 4, 30), 2021, "7326", 9},
    {QDate(2020, 11, 1), QDate(2021, 3, 30), QDate(2020, 8, 31), 2020, "7256", 2},
    {QDate(2018, 1, 1), QDate(2018, 12, 31), QDate(2018, 3, 31), 2018, "7143", 9},
    {QDate(2017, 1, 1), QDate(2017, 12, 31), QDate(2017, 5, 31), 2017, "7020", 7},
    {QDate(2016, 1, 1), QDate(2016, 12, 31), QDate(2016, 11, 30), 2016, "6736", 10},
    {QDate(2014, 1, 1), QDate(2014, 12, 31), QDate(2014, 5, 1), 2014, "6552", 2},
    {QDate(2011, 1, 1), QDate(2011, 12, 31), QDate(2010, 11, 30), 2011, "6111", 5},
};

// Kept apart from LawWindow because the periods for labels aren't the same as those for
// calculation. The bounds are excluded here too.
struct LabelWindow {
    QDate after;
    QDate before;
    const char* label;
};

// Entries differ from kLawWindows at the edges: 05.07.2023 selects law 7440 in KANUNBIL but gets
// no label, while 30.09.2021 gets the 7326 label and selects no law there.
const LabelWindow kLabelWindows[] = {
    {QDate(2023, 3, 20), QDate(2023, 6, 30), "7440 S.Kanun"}, {QDate(2021, 6, 1), QDate(2021, 10, 1), "7326 S.Kanun"},
    {QDate(2020, 11, 1), QDate(2021, 3, 30), "7256 S.Kanun"}, {QDate(2018, 1, 1), QDate(2018, 12, 31), "7143 S.Kanun"},
    {QDate(2017, 1, 1), QDate(2017, 12, 31), "7020 S.Kanun"}, {QDate(2016, 1, 1), QDate(2016, 12, 31), "6736 S.Kanun"},
    {QDate(2014, 1, 1), QDate(2014, 12, 31), "6552 S.Kanun"}, {QDate(2011, 1, 1), QDate(2011, 12, 31), "6111 S.Kanun"},
};

} // namespace

LawInUse KANUNBIL(const QDate& date, const LawInUse& last)
{
    LawInUse law = last;
    // Set before the date is tested, so it holds for dates outside the windows as well.
    law.NewRestructuringLastDate = kNewRestructuringLastDate;
    if (!date.isValid()) return law;
    for (const LawWindow& w : kLawWindows) {
        if (w.after < date && date < w.before) {
            law.CurrentLawCutOffDate = w.cutOff;
            law.CurrentLawYear = static_cast<qint16>(w.year);
            law.CurrentLawNo = QString::fromLatin1(w.lawNo);
            law.CurrentLawFirstMonth = static_cast<qint16>(w.firstMonth);
            break;
        }
    }
    return law;
}

// Unlike KANUNBIL this keeps no earlier result: an invalid date or one outside the label windows
// gives empty text.
QString restructuringLawLabel(const QDate& date)
{
    if (!date.isValid()) return {};
    for (const LabelWindow& w : kLabelWindows)
        if (w.after < date && date < w.before) return QString::fromLatin1(w.label);
    return {};
}

// Sets law 7440 whatever the date. The four values repeat the first entry of kLawWindows, so a
// correction there has to be made here too.
LawInUse law7440(const LawInUse& last)
{
    LawInUse law = last;
    law.CurrentLawCutOffDate = QDate(2022, 12, 31);
    law.CurrentLawYear = 2023;
    law.CurrentLawNo = QStringLiteral("7440");
    law.CurrentLawFirstMonth = 7;
    law.NewRestructuringLastDate = kNewRestructuringLastDate;
    return law;
}

// --- the taxpayer-centred screen ----------------------------------------------------------------

namespace {

// Looks the name up in Firebird's system table, where names created without quotes are stored in
// capitals; the argument has to be written the same way.
bool tableExists(db::Connection& connection, const QString& table)
{
    return connection.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:T", {{"T", table}}).toInt() > 0;
}

// Fixes the column order for taxpayerList: its four statements must all select these eight columns
// in this sequence, with the taxpayer number first.
TaxpayerListRow taxpayerRowOf(db::Query& q)
{
    TaxpayerListRow r;
    r.MUKNO = number(q.value(0));
    r.TEKSICNO = number(q.value(1));
    r.ADI = text(q.value(2));
    r.SOYADI = text(q.value(3));
    r.TUR = text(q.value(4));
    r.KURUM = text(q.value(5));
    r.TCKNO = text(q.value(6));
    r.BABA = text(q.value(7));
    return r;
}

} // namespace

// Lists the taxpayer numbers under one registry number. Where they come from depends on the
// revenue type: vouchers when old registries are wanted, MUKELLEF for "2", ABONE for "1", and the
// registry itself for other types, for which oldRegistries makes no difference.
QList<TaxpayerListRow> taxpayerList(db::Connection& connection, const QString& revenueType, bool oldRegistries,
                                    qint64 registryNo)
{
    QString sql;
    db::Params params = {{"TSN", registryNo}};
    const bool ownType = revenueType == QLatin1String("1") || revenueType == QLatin1String("2");
    if (ownType && oldRegistries) {
        // The taxpayer numbers that have vouchers under the registry number, whatever registry
        // number their taxpayer row holds now.
        sql = "SELECT A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,S.BABA FROM SICIL S "
              "JOIN TAHAK A ON (A.TEKSICNO=S.TEKSICNO) WHERE S.TEKSICNO=:TSN AND A.TUR=:PT "
              "GROUP BY A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,S.BABA ORDER BY 1";
        // Bound in this branch alone, the one statement that has the placeholder. Its GROUP BY
        // reduces the many vouchers of a taxpayer to a single row.
        params.append({"PT", revenueType});
    } else if (revenueType == QLatin1String("2")) {
        sql = "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,S.BABA FROM MUKELLEF M "
              "LEFT JOIN SICIL S ON (M.TEKSICNO=S.TEKSICNO) WHERE M.TEKSICNO=:TSN ORDER BY M.MUKNO";
    } else if (revenueType == QLatin1String("1")) {
        // A database may lack this table; the list is then empty, where the statement below would
        // fail.
        if (!tableExists(connection, QStringLiteral("ABONE"))) return {};
        sql = "SELECT A.ABONENO MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,S.BABA FROM ABONE A "
              "LEFT JOIN SICIL S ON (A.TEKSICNO=S.TEKSICNO) WHERE S.TEKSICNO=:TSN ORDER BY A.ABONENO";
    } else {
        // These types have no taxpayer numbers of their own, so TEKSICNO fills both number
        // columns.
        sql = "SELECT TEKSICNO MUKNO,TEKSICNO,ADI,SOYADI,TUR,KURUM,TCKNO,BABA FROM SICIL WHERE TEKSICNO=:TSN";
    }
    db::Query q(connection, sql);
    q.bind(params).exec();
    QList<TaxpayerListRow> rows;
    while (q.next()) rows.append(taxpayerRowOf(q));
    return rows;
}

// The way back from a taxpayer number to its registry number, using the same source for each type
// as taxpayerList without old registries. For type "1" a database without ABONE gives 0.
qint64 registryOfTaxpayer(db::Connection& connection, const QString& revenueType, qint64 taxpayerNo)
{
    if (revenueType == QLatin1String("2"))
        return number(connection.scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=:ABN", {{"ABN", taxpayerNo}}));
    if (revenueType == QLatin1String("1")) {
        if (!tableExists(connection, QStringLiteral("ABONE"))) return 0;
        return number(connection.scalar("SELECT FIRST 1 TEKSICNO FROM ABONE WHERE ABONENO=:ABN", {{"ABN", taxpayerNo}}));
    }
    // The other programs list registry numbers as their taxpayer numbers.
    return number(connection.scalar("SELECT TEKSICNO FROM SICIL WHERE TEKSICNO=:ABN", {{"ABN", taxpayerNo}}));
}

// If several registries share a national number, the smallest registry number is chosen, which
// makes the answer repeatable.
qint64 registryOfNationalNumber(db::Connection& connection, const QString& TCKNO)
{
    return number(connection.scalar("SELECT FIRST 1 TEKSICNO FROM SICIL WHERE TCKNO=:TSN ORDER BY TEKSICNO",
                                    {{"TSN", TCKNO}}));
}

// Accepts plain digits with blanks around them: " 0042 " gives 42, while "-5", "12a" and empty
// text give no value. Eighteen digits are the limit because any such number fits into qint64, so
// the conversion can't overflow.
std::optional<qint64> parseSearchNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    for (const QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

// A code outside these three gives empty text rather than a guess.
QString PersonDetail::kindText() const
{
    if (TUR == QLatin1String("G")) return QStringLiteral("Gerçek Kişilik");
    if (TUR == QLatin1String("T")) return QStringLiteral("Tüzel Kişilik");
    if (TUR == QLatin1String("K")) return QStringLiteral("Kamu Kurumu");
    return {};
}

QString PersonDetail::stateText() const
{
    if (DURKOD == QLatin1String("E")) return QStringLiteral("Emekli");
    if (DURKOD == QLatin1String("N")) return QStringLiteral("Normal");
    // This letter and the next need QStringLiteral: QLatin1String would take their UTF-8 bytes for
    // separate characters and the comparison would fail.
    if (DURKOD == QStringLiteral("Ş")) return QStringLiteral("Şehit A.");
    if (DURKOD == QStringLiteral("Ö")) return QStringLiteral("Özürlü");
    return {};
}

// MUKELLEF is the base of the joins and the rest is optional, so no value means that the taxpayer
// number is unknown, while missing identity, address or occupation data leave their fields to be
// read from nulls.
std::optional<PersonDetail> personDetail(db::Connection& connection, qint64 MUKNO)
{
    db::Query q(connection,
                "SELECT M.DURKOD,S.BABA,S.TUR,K.DYER,K.DTAR,A.EMAH,A.ECAD,A.EAPT,A.EKAPI,A.EDAIRE,F.MESLEK FROM MUKELLEF M "
                "LEFT JOIN SICIL S ON (S.TEKSICNO=M.TEKSICNO) LEFT JOIN KIMLIK K ON (S.TEKSICNO=K.TEKSICNO) "
                "LEFT JOIN ADRES A ON (A.TEKSICNO=M.TEKSICNO) LEFT JOIN MESLEK F ON (F.MESKOD=S.MESKOD) "
                "WHERE M.MUKNO=:MN");
    q.bind("MN", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    PersonDetail d;
    d.DURKOD = text(q.value(0));
    d.BABA = text(q.value(1));
    d.TUR = text(q.value(2));
    d.DYER = text(q.value(3));
    const QVariant dtar = q.value(4);
    // Three cases: null gives empty text, a value that converts to a date is formatted, and
    // anything else is shown as it was stored.
    d.DTAR = dtar.isNull() ? QString()
             : dtar.toDate().isValid() ? dtar.toDate().toString(kDateFormat)
                                      : dtar.toString();
    d.EMAH = text(q.value(5));
    d.ECAD = text(q.value(6));
    d.EAPT = text(q.value(7));
    d.EKAPI = text(q.value(8));
    d.EDAIRE = text(q.value(9));
    d.MESLEK = text(q.value(10));
    return d;
}

namespace {

// The first line of the voucher, by line number so that it is always the same one; one prepared
// statement serves every voucher of a list.
db::Query dueStateQuery(db::Connection& connection)
{
    return db::Query(connection, "SELECT FIRST 1 MAKNO,TAKFISNO,VTAR,ICRANO,THSFISNO FROM THKTHS WHERE TUR=:PT AND "
                                 "THKFISNO=:TKN AND TEKSICNO=:TSN ORDER BY HARNO");
}

// The order of the tests is the ranking of the states: a line with both an ICRANO and a MAKNO
// shows "İcra", not "Ödendi". A voucher without lines, or one in none of the states, gives empty
// text. The query is the one from dueStateQuery, and its column order is relied on here.
QString dueStateOf(db::Query& q, const QString& revenueType, qint64 THKFISNO, qint64 TEKSICNO, const QDateTime& now)
{
    q.bind({{"PT", revenueType}, {"TKN", THKFISNO}, {"TSN", TEKSICNO}}).exec();
    if (!q.next()) return {};
    if (number(q.value(3)) > 0) return QStringLiteral("İcra");
    if (number(q.value(1)) > 0) return QStringLiteral("Taksit");
    if (number(q.value(0)) > 0) return QStringLiteral("Ödendi");
    const QDate vtar = q.value(2).toDate();
    ledger::LedgerLine first;
    // THSFISNO is the one field filled in before the ledger's open test is asked about this line.
    first.THSFISNO = number(q.value(4));
    // One day of grace: a line due on 10.05 becomes overdue just after midnight at the start of
    // 11.05, not during the 10th.
    if (vtar.isValid() && QDateTime(vtar, QTime(0, 0)) < now.addDays(-1) && ledger::isOpen(first))
        return QStringLiteral("V.Geçmiş");
    return {};
}

} // namespace

// For a single voucher. openDebtRows calls dueStateOf directly instead, so that it prepares the
// statement once for all its rows.
QString voucherDueState(db::Connection& connection, const QString& revenueType, qint64 THKFISNO, qint64 TEKSICNO,
                        const QDateTime& now)
{
    db::Query q = dueStateQuery(connection);
    return dueStateOf(q, revenueType, THKFISNO, TEKSICNO, now);
}

// Lists open debt by voucher when detailed, otherwise condensed by restructuring and plan. DUR is
// filled in the detailed form alone.
QList<OpenDebtRow> openDebtRows(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO,
                                bool detailed, const QDateTime& now)
{
    // The left join keeps open lines that have no matching voucher; they show up without a date or
    // description.
    const QString join = QStringLiteral("FROM THKTHS TH LEFT JOIN TAHAK T ON (TH.TUR=T.TUR AND TH.TEKSICNO=T.TEKSICNO "
                                        "AND TH.THKFISNO=T.THKFISNO) WHERE TH.TUR=:PT AND TH.TEKSICNO=:TSN AND "
                                        "TH.MUKNO=:MN AND ") +
                         ledger::openLineSql(QStringLiteral("TH")) + QLatin1Char(' ');
    // Both forms deliver eight columns in the same positions, so one loop reads them. The summary
    // puts constants where a voucher's number, date and text would stand. Its ORDER BY 6,7 means
    // YFISNO, then TAKFISNO.
    const QString sql =
        detailed ? "SELECT TH.TUR,TH.MUKNO,TH.THKFISNO,T.TARIH,T.ACIK,TH.YFISNO,TH.TAKFISNO," +
                   moneySumOf(lineAmount("TH")) + " TUT " + join +
                       "GROUP BY TH.TUR,TH.MUKNO,TH.THKFISNO,T.TARIH,T.ACIK,TH.YFISNO,TH.TAKFISNO "
                       "ORDER BY T.TARIH,TH.THKFISNO"
                 // The summary: the ordinary open debt, each plan and each restructuring as one row,
                 // ordinary debt first, then by plan and restructuring number.
                 : "SELECT TH.TUR,TH.MUKNO,0 THKFISNO,CAST(NULL AS DATE) TARIH,'.' ACIK,TH.YFISNO,TH.TAKFISNO," +
                   moneySumOf(lineAmount("TH")) + " TUT " + join +
                       "GROUP BY TH.TUR,TH.MUKNO,TH.YFISNO,TH.TAKFISNO ORDER BY 6,7";
    db::Query q(connection, sql);
    q.bind({{"PT", revenueType}, {"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
    QList<OpenDebtRow> rows;
    while (q.next()) {
        OpenDebtRow r;
        r.TUR = text(q.value(0));
        r.MUKNO = number(q.value(1));
        r.THKFISNO = number(q.value(2));
        r.TARIH = q.value(3).toDate();
        r.ACIK = text(q.value(4));
        r.YFISNO = number(q.value(5));
        r.TAKFISNO = number(q.value(6));
        r.TUT = Money::fromVariant(q.value(7));
        if (detailed) {
            r.ACIK1 = r.ACIK;
            r.TAR = r.TARIH.isValid() ? r.TARIH.toString(kDateFormat) : QString();
        } else {
            // Later assignments win: a row with both a plan and a restructuring number is labelled
            // "YAPILANDIRMA".
            r.ACIK1 = QStringLiteral("KALAN BORÇ TUTARI");
            if (r.TAKFISNO > 0) r.ACIK1 = QStringLiteral("TAKSİTLENDİRME");
            if (r.YFISNO > 0) r.ACIK1 = QStringLiteral("YAPILANDIRMA");
        }
        rows.append(r);
    }
    // Done after the main query has been read to its end. Summary rows are left out because their
    // voucher number is the constant 0.
    if (detailed && !rows.isEmpty()) {
        db::Query due = dueStateQuery(connection);
        for (OpenDebtRow& r : rows) r.DUR = dueStateOf(due, revenueType, r.THKFISNO, TEKSICNO, now);
    }
    return rows;
}

// Lists a taxpayer's restructurings across revenue types, newest number first. Totals, paid sums
// and first unpaid due dates come from one grouped statement, and paymentsOf then applies the same
// rule as in the main list. Since T.TARIH is part of the grouping, vouchers of one number with
// different dates give separate rows.
QList<TaxpayerRestructuringRow> taxpayerRestructurings(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO,
                                                       const QDateTime& now)
{
    db::Query q(connection,
                "SELECT H.TUR,H.TEKSICNO,H.MUKNO,H.YFISNO,T.TARIH," + moneySumOf(lineAmount("H")) + " TUTAR,"
                "MAX(H.YTAKNO) TSAY," +
                    moneySumOf(lineAmount("H"), "H.THSFISNO>0") + " PAID,"
                "MIN(CASE WHEN " + kUnpaid + " THEN H.VTAR END) TAR "
                "FROM THKTHS H JOIN TAHAK T ON (H.TEKSICNO=T.TEKSICNO AND H.THKFISNO=T.THKFISNO AND H.TUR=T.TUR) "
                "WHERE T.YFISNO>0 AND T.TEKSICNO=:TSC AND T.MUKNO=:MK "
                "GROUP BY H.TUR,H.TEKSICNO,H.MUKNO,H.YFISNO,T.TARIH ORDER BY H.YFISNO DESC");
    q.bind({{"TSC", TEKSICNO}, {"MK", MUKNO}}).exec();
    // Prepared once before the loop and bound again for each restructuring.
    db::Query archivedQuery(connection, "SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM ESTHK E WHERE "
                                        "E.TUR=:TT AND E.TEKSICNO=:TS AND E.YFISNO=:YF)");
    QList<TaxpayerRestructuringRow> rows;
    while (q.next()) {
        TaxpayerRestructuringRow r;
        r.TUR = text(q.value(0));
        r.TEKSICNO = number(q.value(1));
        r.MUKNO = number(q.value(2));
        r.YFISNO = number(q.value(3));
        r.TARIH = q.value(4).toDate();
        r.TUTAR = Money::fromVariant(q.value(5));
        r.TSAY = static_cast<int>(number(q.value(6)));
        // The description is the law's label for the voucher date, and stays empty when the date
        // lies in no label window.
        r.ACIK = restructuringLawLabel(r.TARIH);
        archivedQuery.bind({{"TT", r.TUR}, {"TS", r.TEKSICNO}, {"YF", r.YFISNO}}).exec();
        const bool archived = archivedQuery.next() && archivedQuery.value(0).toInt() > 0;
        r.payments = paymentsOf(r.TUTAR, Money::fromVariant(q.value(7)), q.value(8).toDate(), archived, now);
        rows.append(r);
    }
    return rows;
}

// Adds up the open lines that belong to a voucher and have a positive amount. COALESCE is needed
// in that test: a null KDV would make the whole sum null and drop the line.
Money openDebtTotal(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO)
{
    return Money::fromVariant(connection.scalar(
        "SELECT " + moneySumOf(lineAmount("TH")) + " TUT FROM THKTHS TH WHERE TH.TUR=:PT AND TH.TEKSICNO=:TSN AND "
        "TH.MUKNO=:MN AND " + ledger::openLineSql(QStringLiteral("TH")) + " AND TH.THKFISNO>0 AND "
        "TH.TUTAR+COALESCE(TH.KDV,0)>0",
        {{"PT", revenueType}, {"TSN", TEKSICNO}, {"MN", MUKNO}}));
}

// Takes the same lines as openDebtTotal and adds late charges, so the two totals match when
// nothing is overdue. The lines are read singly because a charge depends on each line's own due
// date and YHKOD. A change to the conditions of one belongs in the other too.
Money openDebtTotalWithCharges(db::Connection& connection, const QString& revenueType, qint64 TEKSICNO, qint64 MUKNO,
                               const shell::RateCache& rates, const shell::CalculationSettings& settings,
                               const QDateTime& now)
{
    db::Query q(connection,
                "SELECT TH.VTAR,TH.YHKOD,T.TARIH,TH.TUTAR,TH.KDV FROM THKTHS TH LEFT JOIN TAHAK T ON (TH.TUR=T.TUR AND "
                "TH.TEKSICNO=T.TEKSICNO AND TH.THKFISNO=T.THKFISNO) WHERE TH.TUR=:PT AND TH.TEKSICNO=:TSN AND "
                "TH.MUKNO=:MN AND " + ledger::openLineSql(QStringLiteral("TH")) + " AND TH.THKFISNO>0 AND "
                "TH.TUTAR+COALESCE(TH.KDV,0)>0");
    q.bind({{"PT", revenueType}, {"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
    const shell::Clock clock = [now] { return now; };
    Money total;
    while (q.next()) {
        const Money amount = Money::fromVariant(q.value(3)) + Money::fromVariant(q.value(4));
        total += amount;
        const QDate vtar = q.value(0).toDate();
        // The voucher's date stands in for a missing due date. If the left join found no voucher
        // either, the line counts without a charge.
        const QDate due = vtar.isValid() ? vtar : q.value(2).toDate();
        if (due.isValid() && QDateTime(due, QTime(0, 0)) < now) {
            Money discount;
            // Charged up to the day of now, as this debt is still open, and worked out on the
            // amount including VAT.
            total += shell::GECIKMEBEDELI(rates, settings, text(q.value(1)), discount, amount, due, now.date(), clock);
        }
    }
    return total;
}

} // namespace rescheduling
