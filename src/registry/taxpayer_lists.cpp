/*
 * Builds and runs the SQL behind the taxpayer lists, the property counts beside their rows and the
 * yearly declaration summary of one taxpayer. A TaxpayerListQuery fixes its condition in the
 * constructor; select, from, where and orderLine then assemble the statement, and methods that
 * need more parameters add them to a copy of the condition's own. Rows come back through read,
 * which leaves their property counts at zero. The whole-list method all fills the counts in
 * itself, while a caller reading in pieces has to ask propertyCounts for the rows it received.
 */
#include "registry/taxpayer_lists.h"

#include "registry/taxpayer.h"

#include <QMap>
#include <QSqlRecord>

#include <algorithm>

namespace registry {

namespace {

// Taxpayers per grouped count statement.
constexpr int kCountChunk = 100;
// Up to this many printed rows the counts are asked for the rows only, a piece at a time; beyond
// it one grouped statement over every property is cheaper.
constexpr int kPrintCountsPerRow = 20000;

// Types other than Firebird get the OFFSET/FETCH form, which SQL Server accepts only behind an
// ORDER BY, so callers append this clause after orderLine.
QString firstRowsClause(db::DbType type, int rows)
{
    if (type == db::DbType::Firebird) return QStringLiteral(" ROWS %1").arg(rows);
    return QStringLiteral(" OFFSET 0 ROWS FETCH NEXT %1 ROWS ONLY").arg(rows);
}

// "M.MUKNO IN (:K0,:K1,...)" with its parameters.
QString inList(const QList<qint64>& numbers, qsizetype first, qsizetype last, db::Params& params)
{
    QStringList names;
    for (qsizetype i = first; i < last; ++i) {
        // Names count from the start of the piece, not of the list: items 200 to 249 become K0 to
        // K49. Full pieces therefore share one statement text, and the K names cannot clash with
        // MK, ST and DK already in params.
        const QString name = QStringLiteral("K%1").arg(i - first);
        names << ":" + name;
        params.append({name, numbers[i]});
    }
    return names.join(',');
}

// Adds instead of assigning, and drops kinds other than 1, 2 and 3 without a trace.
void addCount(PropertyCounts& counts, const QString& EMTUR, int n)
{
    if (EMTUR == QLatin1String("1")) counts.BINA += n;
    else if (EMTUR == QLatin1String("2")) counts.ARSA += n;
    else if (EMTUR == QLatin1String("3")) counts.ARAZI += n;
}

// The first row of a taxpayer creates a zeroed entry in out and later ones add to it: (7, "1", 2)
// and (7, "3", 5) leave BINA 2 and ARAZI 5 under 7. The hash is not cleared here, which lets
// propertyCounts gather several pieces in it.
void readCounts(db::Connection& connection, const QString& sql, const db::Params& params,
                QHash<qint64, PropertyCounts>& out)
{
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    while (q.next()) addCount(out[q.value(0).toLongLong()], q.value(1).toString(), q.value(2).toInt());
}

} // namespace

// The opening WHERE is what the query's where method relies on when it joins a further condition
// with AND. With MESKOD and DURKOD chosen the line reads WHERE MS.MESKOD=:MK AND M.DURKOD=:DK. The
// aliases S and MS exist only if from adds their joins, so a new filter on either table must be
// reflected there too.
ListCondition taxpayerListCondition(const TaxpayerListFilter& filter)
{
    ListCondition c;
    QStringList parts;
    if (filter.MESKOD) {
        parts << QStringLiteral("MS.MESKOD=:MK");
        c.params.append({"MK", *filter.MESKOD});
    }
    if (!filter.TUR.isEmpty()) {
        parts << QStringLiteral("S.TUR=:ST");
        c.params.append({"ST", filter.TUR});
    }
    if (!filter.DURKOD.isEmpty()) {
        parts << QStringLiteral("M.DURKOD=:DK");
        c.params.append({"DK", filter.DURKOD});
    }
    if (!parts.isEmpty()) c.line = "WHERE " + parts.join(QStringLiteral(" AND "));
    return c;
}

QHash<qint64, PropertyCounts> propertyCounts(db::Connection& connection, const QList<qint64>& taxpayers)
{
    QHash<qint64, PropertyCounts> counts;
    // 250 taxpayers take three statements, an empty list none. The numbers should be distinct,
    // because one repeated in two pieces would be counted twice.
    for (qsizetype first = 0; first < taxpayers.size(); first += kCountChunk) {
        const qsizetype last = std::min<qsizetype>(taxpayers.size(), first + kCountChunk);
        db::Params params;
        const QString keys = inList(taxpayers, first, last, params);
        readCounts(connection,
                   "SELECT MUKNO, EMTUR, COUNT(*) SAY FROM ZERPA WHERE MUKNO IN (" + keys +
                       ") AND KAPALI<>'E' GROUP BY MUKNO, EMTUR",
                   params, counts);
    }
    return counts;
}

QString TaxpayerListRow::BILGI() const
{
    // A taxpayer without a SICIL row has an empty TUR, so he takes the KURUM branch and gives an
    // empty text.
    return TUR == QLatin1String("G") ? ADI + " " + SOYADI : KURUM;
}

QString TaxpayerListRow::durumText() const
{
    return taxpayerStatusText(DURKOD);
}

TaxpayerListQuery::TaxpayerListQuery(TaxpayerListLayout layout, TaxpayerListFilter filter)
    : layout_(layout), filter_(std::move(filter))
{
    // The short layout has no filters.
    if (layout_ == TaxpayerListLayout::Detailed) {
        // Cleared before the condition is built, so filters passed in for this layout reach
        // neither the SQL nor filter(); the order is kept.
        filter_.MESKOD.reset();
        filter_.TUR.clear();
        filter_.DURKOD.clear();
    }
    condition_ = taxpayerListCondition(filter_);
}

QString TaxpayerListQuery::select() const
{
    // The two column lists differ in content and in order, DURKOD being third here and last below,
    // which is why read looks its columns up by name.
    if (layout_ == TaxpayerListLayout::Filtered)
        return QStringLiteral("SELECT M.MUKNO,M.TEKSICNO,M.DURKOD,S.ADI,S.SOYADI,S.BABA,MS.MESLEK,S.TUR,S.KURUM");
    return QStringLiteral("SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,M.DURKOD");
}

QString TaxpayerListQuery::from(bool forCounting) const
{
    // Counts and numbers join only what a condition or the order needs: the joins are to keys,
    // so they never change how many taxpayers there are.
    const bool person = !forCounting || filter_.MESKOD || !filter_.TUR.isEmpty() ||
                        filter_.order == TaxpayerListOrder::Name;
    // The profession is reached through S.MESKOD, so asking for it brings in SICIL as well.
    // Counting an unfiltered list in number order reads MUKELLEF alone, while the name order keeps
    // SICIL even then, because numbers sorts by S.ADI.
    const bool profession = filter_.MESKOD || (!forCounting && layout_ == TaxpayerListLayout::Filtered);
    QString sql = QStringLiteral(" FROM MUKELLEF M");
    if (person || profession) sql += QStringLiteral(" LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO)");
    if (profession) sql += QStringLiteral(" LEFT JOIN MESLEK MS ON(MS.MESKOD=S.MESKOD)");
    return sql;
}

QString TaxpayerListQuery::orderLine() const
{
    // Each order ends on the taxpayer number, so the list has one order that the pieces share.
    switch (filter_.order) {
    case TaxpayerListOrder::TaxpayerNo: return QStringLiteral(" ORDER BY M.MUKNO");
    case TaxpayerListOrder::RegistryNo: return QStringLiteral(" ORDER BY M.TEKSICNO,M.MUKNO");
    case TaxpayerListOrder::Name: return QStringLiteral(" ORDER BY S.ADI,S.SOYADI,M.MUKNO");
    }
    // Reached only by a value outside the enum, as the cases cover all three orders.
    return {};
}

QString TaxpayerListQuery::where(const QString& extra) const
{
    // Each result brings its own leading blank, so it can be put straight behind the joins. The
    // extra condition is attached with a bare AND; one with an OR at its top level would need its
    // own parentheses.
    if (extra.isEmpty()) return condition_.line.isEmpty() ? QString() : " " + condition_.line;
    if (condition_.line.isEmpty()) return " WHERE " + extra;
    return " " + condition_.line + " AND " + extra;
}

QString TaxpayerListQuery::sql() const
{
    return select() + from(false) + where({}) + orderLine();
}

QList<TaxpayerListRow> TaxpayerListQuery::read(db::Connection& connection, const QString& sql,
                                               const db::Params& params) const
{
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    const QSqlRecord record = q.raw().record();
    // indexOf gives -1 for a column the select does not have. Only these two can be missing, in
    // the short layout, so only they are tested before use in the loop.
    const int baba = record.indexOf(QStringLiteral("BABA"));
    const int meslek = record.indexOf(QStringLiteral("MESLEK"));
    const int mukno = record.indexOf(QStringLiteral("MUKNO")), teksicno = record.indexOf(QStringLiteral("TEKSICNO")),
              durkod = record.indexOf(QStringLiteral("DURKOD")), adi = record.indexOf(QStringLiteral("ADI")),
              soyadi = record.indexOf(QStringLiteral("SOYADI")), tur = record.indexOf(QStringLiteral("TUR")),
              kurum = record.indexOf(QStringLiteral("KURUM"));
    QList<TaxpayerListRow> list;
    while (q.next()) {
        TaxpayerListRow r;
        r.MUKNO = q.value(mukno).toLongLong();
        r.TEKSICNO = q.value(teksicno).toLongLong();
        r.DURKOD = q.value(durkod).toString();
        r.ADI = q.value(adi).toString();
        r.SOYADI = q.value(soyadi).toString();
        if (baba >= 0) r.BABA = q.value(baba).toString();
        if (meslek >= 0) r.MESLEK = q.value(meslek).toString();
        r.TUR = q.value(tur).toString();
        r.KURUM = q.value(kurum).toString();
        list << r;
    }
    return list;
}

QString TaxpayerListQuery::firstSql(db::DbType type, int rows) const
{
    return sql() + firstRowsClause(type, rows);
}

QString TaxpayerListQuery::afterSql(db::DbType type, int rows) const
{
    // The bound on M.MUKNO fits the sort only in taxpayer-number order. From 10, 40, 41, 57 and
    // 90, LAST 40 with three rows gives 41, 57 and 90; under a name order the same bound would
    // leave out unrelated taxpayers.
    return select() + from(false) + where(QStringLiteral("M.MUKNO>:LAST")) + orderLine() + firstRowsClause(type, rows);
}

qint64 TaxpayerListQuery::count(db::Connection& connection) const
{
    return connection.scalar("SELECT COUNT(*) SAY" + from(true) + where({}), condition_.params).toLongLong();
}

QList<TaxpayerListRow> TaxpayerListQuery::firstRows(db::Connection& connection, int rows) const
{
    // A row count of zero or below runs no statement.
    if (rows <= 0) return {};
    return read(connection, firstSql(connection.type(), rows), condition_.params);
}

QList<TaxpayerListRow> TaxpayerListQuery::rowsAfter(db::Connection& connection, std::optional<qint64> MUKNO,
                                                    int rows) const
{
    if (rows <= 0) return {};
    // The statement for the start has no LAST in it, so it needs its own path and not a made-up
    // lowest number.
    if (!MUKNO) return firstRows(connection, rows);
    db::Params params = condition_.params;
    params.append({"LAST", *MUKNO});
    return read(connection, afterSql(connection.type(), rows), params);
}

QList<TaxpayerListRow> TaxpayerListQuery::rowsOf(db::Connection& connection, const QList<qint64>& taxpayers) const
{
    QList<TaxpayerListRow> list;
    for (qsizetype first = 0; first < taxpayers.size(); first += kCountChunk) {
        const qsizetype last = std::min<qsizetype>(taxpayers.size(), first + kCountChunk);
        // Each piece starts again from the filter's parameters; keeping those of the piece before
        // would bind K0 and its followers twice.
        db::Params params = condition_.params;
        const QString keys = inList(taxpayers, first, last, params);
        // Without an order line the caller has to match the rows to its numbers by MUKNO. Numbers
        // the filter rejects are missing, so the result can be shorter than the request.
        list += read(connection, select() + from(false) + where("M.MUKNO IN (" + keys + ")"), params);
    }
    return list;
}

QList<qint64> TaxpayerListQuery::numbers(db::Connection& connection) const
{
    // Reads the whole list's numbers into memory; a caller can cut them into pieces and fetch each
    // through rowsOf, which serves the orders that rowsAfter cannot.
    auto q = connection.prepare("SELECT M.MUKNO" + from(true) + where({}) + orderLine());
    q.bind(condition_.params).exec();
    QList<qint64> list;
    while (q.next()) list << q.value(0).toLongLong();
    return list;
}

bool TaxpayerListQuery::holds(db::Connection& connection, qint64 MUKNO) const
{
    db::Params params = condition_.params;
    params.append({"X", MUKNO});
    return connection.scalar("SELECT COUNT(*) SAY" + from(true) + where(QStringLiteral("M.MUKNO=:X")), params).toInt() > 0;
}

std::optional<qint64> TaxpayerListQuery::rankOf(db::Connection& connection, qint64 MUKNO) const
{
    // The place is the count of smaller numbers the filter lets through: in 10, 40 and 57,
    // taxpayer 57 gets 2. An absent 50 would get 2 as well, so membership has to be settled first.
    if (!holds(connection, MUKNO)) return std::nullopt;
    db::Params params = condition_.params;
    params.append({"X", MUKNO});
    return connection.scalar("SELECT COUNT(*) SAY" + from(true) + where(QStringLiteral("M.MUKNO<:X")), params)
        .toLongLong();
}

QList<TaxpayerListRow> TaxpayerListQuery::all(db::Connection& connection) const
{
    QList<TaxpayerListRow> list = read(connection, sql(), condition_.params);
    // Only the filterable layout carries counts, and an empty list needs no count statement.
    if (layout_ != TaxpayerListLayout::Filtered || list.isEmpty()) return list;
    QHash<qint64, PropertyCounts> counts;
    // 20000 rows still go through propertyCounts, as 200 statements; 20001 take the single one.
    // That one also returns taxpayers outside the filter, which the loop below never looks up.
    if (list.size() <= kPrintCountsPerRow) {
        QList<qint64> numbers;
        numbers.reserve(list.size());
        for (const TaxpayerListRow& r : std::as_const(list)) numbers << r.MUKNO;
        counts = propertyCounts(connection, numbers);
    } else {
        readCounts(connection, "SELECT MUKNO, EMTUR, COUNT(*) SAY FROM ZERPA WHERE KAPALI<>'E' GROUP BY MUKNO, EMTUR", {},
                   counts);
    }
    // value gives zero counts for a taxpayer without an entry.
    for (TaxpayerListRow& r : list) r.counts = counts.value(r.MUKNO);
    return list;
}

QString DeclarationSummary::kindText() const
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("Bina");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("Arazi");
    return EMTUR;
}

QList<DeclarationSummary> declarationSummary(db::Connection& connection, qint64 MUKNO)
{
    // The amounts are DOUBLE columns: each is read exactly and added as Money, not summed as
    // floating point by the engine.
    auto q = connection.prepare("SELECT YIL, EMTUR, VERMAT, THKTUT FROM BEYAN WHERE MUKNO=:MN");
    q.bind("MN", MUKNO).exec();
    QMap<QPair<int, QString>, DeclarationSummary> groups;
    while (q.next()) {
        const int year = q.value(0).toInt();
        const QString kind = q.value(1).toString();
        // QMap sorts its keys upwards, so the negated year puts the latest first: -2024 comes
        // before -2023. Within a year the kinds follow in string order.
        DeclarationSummary& s = groups[{-year, kind}];
        s.YIL = year;
        s.EMTUR = kind;
        // A declaration with a null kind falls into the group of the empty kind; its amounts are
        // added, but it does not raise the number.
        if (!q.value(1).isNull()) ++s.EMSAY;
        s.BEYTUT += Money::fromVariant(q.value(2));
        s.THKTUT += Money::fromVariant(q.value(3));
    }
    return groups.values();
}

} // namespace registry
