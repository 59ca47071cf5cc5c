#include "accruals/accrual_layouts.h"
#include "ledger/sql_money.h"
#include "shell/owed_today_charge.h"
#include "shell/right_codes.h"
#include "common/codes.h"

#include "accruals/line_state.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

#include <QHash>

#include <algorithm>

namespace accruals {

namespace {

const QString kAllYears = QStringLiteral("TÜMÜ");

bool everyYear(const QString& year)
{
    return year.trimmed().isEmpty() || year == kAllYears;
}

Money moneyOf(const QVariant& v)
{
    return v.isNull() ? Money() : Money::fromVariant(v);
}

} // namespace

Layout0Row layout0Row(const db::Query& q)
{
    Layout0Row r;
    r.TEKSICNO = q.value("TEKSICNO").toLongLong();
    r.MUKNO = q.value("MUKNO").toLongLong();
    r.THKFISNO = q.value("THKFISNO").toLongLong();
    r.SICILTUR = q.value("STUR").toString();
    r.nameKeys[0] = q.value("ADI");
    r.nameKeys[1] = q.value("SOYADI");
    r.ADI = r.nameKeys[0].toString();
    r.SOYADI = r.nameKeys[1].toString();
    r.KURUM = q.value("KURUM").toString();
    r.DURKOD = q.value("DURKOD").toString();
    r.MESLEK = q.value("MESLEK").toString();
    r.TARIH = q.value("TARIH").toDate();
    r.TUTAR = moneyOf(q.value("TUTAR"));
    return r;
}

namespace {

QString monthOf(const db::Connection& c, const QString& expression)
{
    if (c.type() == db::DbType::SqlServer)
        return QStringLiteral("MONTH(%1)").arg(expression);
    return QStringLiteral("EXTRACT(MONTH FROM %1)").arg(expression);
}

// Paging in the standard form every engine of the program knows.
QString page(const QString& select, int offset, int count)
{
    return select + QStringLiteral(" OFFSET %1 ROWS FETCH NEXT %2 ROWS ONLY").arg(qMax(0, offset)).arg(qMax(0, count));
}

// The voucher-date range of a year (and month): a range keeps the date index usable, where a
// year or month taken out of the date would read every voucher.
struct DateRange {
    QDate from;
    QDate to;   // exclusive
};
std::optional<DateRange> rangeOf(const QString& year, int month)
{
    if (everyYear(year)) return std::nullopt;
    const int y = year.toInt();
    if (month >= 1 && month <= 12) {
        const QDate from(y, month, 1);
        return DateRange{from, from.addMonths(1)};
    }
    return DateRange{QDate(y, 1, 1), QDate(y + 1, 1, 1)};
}

// The FROM and WHERE of layout 0 with their parameters.
struct Layout0Sql {
    QString from;
    QString countFrom;   // what a count needs: the person only when a filter or the order asks for him
    QString where;
    db::Params params;
};
Layout0Sql layout0Sql(const db::Connection& c, const Layout0Filter& f)
{
    if (!validFilterYear(f.year)) throw std::invalid_argument("year");
    Layout0Sql s;
    s.from = QStringLiteral(" FROM TAHAK T"
                            " LEFT JOIN MUKELLEF M ON(M.MUKNO=T.MUKNO AND M.TEKSICNO=T.TEKSICNO)"
                            " LEFT JOIN SICIL S ON(S.TEKSICNO=T.TEKSICNO)"
                            " LEFT JOIN MESLEK MS ON(MS.MESKOD=S.MESKOD)");
    s.countFrom = f.MESKOD >= 0 || !f.personKind.isEmpty()
                      ? QStringLiteral(" FROM TAHAK T LEFT JOIN SICIL S ON(S.TEKSICNO=T.TEKSICNO)")
                      : QStringLiteral(" FROM TAHAK T");
    s.where = QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR);
    if (f.MESKOD >= 0) {
        s.where += QStringLiteral(" AND S.MESKOD=:MK");
        s.params << qMakePair(QStringLiteral("MK"), QVariant(f.MESKOD));
    }
    if (!f.personKind.isEmpty()) {
        s.where += QStringLiteral(" AND S.TUR=:AT");
        s.params << qMakePair(QStringLiteral("AT"), QVariant(f.personKind.left(1)));
    }
    if (const auto r = rangeOf(f.year, f.month)) {
        s.where += QStringLiteral(" AND T.TARIH>=:D1 AND T.TARIH<:D2");
        s.params << qMakePair(QStringLiteral("D1"), QVariant(r->from)) << qMakePair(QStringLiteral("D2"), QVariant(r->to));
    } else if (f.month >= 1 && f.month <= 12) {
        // That month of every year.
        s.where += QStringLiteral(" AND %1=:AA").arg(monthOf(c, QStringLiteral("T.TARIH")));
        s.params << qMakePair(QStringLiteral("AA"), QVariant(f.month));
    }
    return s;
}

// The keys of each order, ties by voucher number, as the ORDER BY names them; the pages go on
// after the last row read, and a row's place counts the rows before it, through the one keyset
// (platform/db/keyset.h): by name a missing name before an empty one and the cases apart, as the
// sort keeps them.
QList<db::OrderKey> layout0Keys(Layout0Order order)
{
    const db::OrderKey voucher{QStringLiteral("T.THKFISNO")};
    switch (order) {
    case Layout0Order::VoucherNo: return {voucher};
    case Layout0Order::TaxpayerNo: return {{QStringLiteral("T.MUKNO")}, voucher};
    case Layout0Order::Name:
        return {{QStringLiteral("S.ADI"), true, true}, {QStringLiteral("S.SOYADI"), true, true}, voucher};
    case Layout0Order::RegistryNo: return {{QStringLiteral("T.TEKSICNO")}, voucher};
    }
    return {voucher};
}

QVariantList layout0KeyValues(Layout0Order order, const Layout0Row& r)
{
    switch (order) {
    case Layout0Order::VoucherNo: break;
    case Layout0Order::TaxpayerNo: return {r.MUKNO, r.THKFISNO};
    case Layout0Order::Name: return {r.nameKeys[0], r.nameKeys[1], r.THKFISNO};
    case Layout0Order::RegistryNo: return {r.TEKSICNO, r.THKFISNO};
    }
    return {r.THKFISNO};
}

QString layout0OrderBy(Layout0Order order)
{
    QStringList keys;
    for (const db::OrderKey& k : layout0Keys(order)) keys << k.expression;
    return QStringLiteral(" ORDER BY ") + keys.join(QLatin1Char(','));
}

// The rows of the order before (Less) or after (Greater) `row`, as a condition to AND to the
// list's WHERE; empty when every row is.
QString layout0Beside(const db::Connection& c, Layout0Order order, const Layout0Row& row, db::KeyOp op,
                      db::Params& params)
{
    db::Keyset keyset(params, QStringLiteral("PK"), c.type());
    const db::KeyCondition beside = keyset.row(layout0Keys(order), op, layout0KeyValues(order, row));
    return beside.kind == db::KeyCondition::Kind::True ? QString()
                                                       : QStringLiteral(" AND (") + beside.sql() + QLatin1Char(')');
}


const QString kLayout0Columns = QStringLiteral(
    "SELECT T.TEKSICNO,T.MUKNO,T.THKFISNO,S.TUR STUR,S.ADI,S.SOYADI,S.KURUM,M.DURKOD,MS.MESLEK,T.TARIH,T.TUTAR");

// The list position of a row: how many rows of the filter sort before it.
int rowsBefore(db::Connection& c, const Layout0Filter& f, Layout0Order order, const Layout0Row& row)
{
    Layout0Sql s = layout0Sql(c, f);
    const QString before = layout0Beside(c, order, row, db::KeyOp::Less, s.params);
    const QString from = order == Layout0Order::Name ? QStringLiteral(" FROM TAHAK T LEFT JOIN SICIL S ON(S.TEKSICNO=T.TEKSICNO)")
                                                     : s.countFrom;
    return c.scalar(QStringLiteral("SELECT COUNT(*)") + from + s.where + before, s.params).toInt();
}

std::optional<int> firstPosition(db::Connection& c, const Layout0Filter& f, Layout0Order order, const QString& key,
                                 qint64 value)
{
    Layout0Sql s = layout0Sql(c, f);
    s.params << qMakePair(QStringLiteral("KEY"), QVariant(value));
    auto q = c.prepare(page(kLayout0Columns + s.from + s.where + QStringLiteral(" AND T.%1=:KEY").arg(key) +
                                layout0OrderBy(order),
                            0, 1));
    q.bind(s.params).exec();
    if (!q.next()) return std::nullopt;
    return rowsBefore(c, f, order, layout0Row(q));
}

} // namespace

// --- switching ---

std::optional<QString> layoutScreenOf(const QString& THKFRM)
{
    for (int i = 0; i < 4; ++i)
        if (THKFRM == QString::number(i)) return kLayoutScreens[i];
    return std::nullopt;
}

void switchToLayout(shell::GlobalSettings& settings, int target)
{
    if (target < 0 || target > 2) return;   // no screen writes layout 3
    settings.registry.THKFRM = QString::number(target);
    settings.SwitchFamilyLayout = true;
}

void leaveLayouts(shell::GlobalSettings& settings)
{
    settings.SwitchFamilyLayout = false;
}

// --- shared texts ---

QString displayName(const QString& SICILTUR, const QString& ADI, const QString& SOYADI, const QString& KURUM)
{
    return SICILTUR == QLatin1String("G") ? ADI + QLatin1Char(' ') + SOYADI : KURUM;
}

QString personKindText(const QString& t)
{
    if (t == QLatin1String("G")) return QStringLiteral("Gerçek Kişilik");
    if (t == QLatin1String("T")) return QStringLiteral("Tüzel Kişilik");
    if (t == QLatin1String("K")) return QStringLiteral("Kamu Kurumu");
    return t;
}

QString statusText(const QString& d)
{
    if (d == QLatin1String("E")) return QStringLiteral("Emekli");
    if (d == QLatin1String("N")) return QStringLiteral("Normal");
    if (d == QStringLiteral("Ş")) return QStringLiteral("Şehit A.");
    if (d == QStringLiteral("Ö")) return QStringLiteral("Özürlü");
    return d;
}

QString sexText(const QString& c)
{
    if (c == QLatin1String("E")) return QStringLiteral("Erkek");
    if (c == QLatin1String("K")) return QStringLiteral("Kadın");
    return c;
}

TaxpayerTotals taxpayerTotals(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO)
{
    using ledger::sql::moneyOrZero;
    using ledger::sql::moneySum;
    auto q = c.prepare("SELECT " + moneySum(moneyOrZero("TUTAR")) + "," + moneySum(moneyOrZero("KDV")) + "," +
                       moneySum("CASE WHEN THSFISNO>0 THEN " + moneyOrZero("TUTAR") + " ELSE 0 END") + "," +
                       moneySum("CASE WHEN THSFISNO>0 THEN " + moneyOrZero("KDV") + " ELSE 0 END") +
                       " FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:ABN AND THKFISNO>0");
    q.bind({{"TSN", TEKSICNO}, {"ABN", MUKNO}}).exec();
    TaxpayerTotals t;
    if (q.next()) {
        t.accrued = moneyOf(q.value(0)) + moneyOf(q.value(1));
        t.paid = moneyOf(q.value(2)) + moneyOf(q.value(3));
    }
    return t;
}

// --- layout 0 ---

QString layout0FromWhere(const db::Connection& c, const Layout0Filter& f, db::Params& params)
{
    const Layout0Sql s = layout0Sql(c, f);
    params << s.params;
    return s.from + s.where;
}

bool validFilterYear(const QString& year)
{
    if (everyYear(year)) return true;
    if (year.size() != 4) return false;
    for (QChar ch : year)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return year.toInt() >= 1900;
}

namespace {

const QString kVouchersAndPersons = QStringLiteral(" FROM TAHAK T LEFT JOIN SICIL S ON(S.TEKSICNO=T.TEKSICNO)");

// A page over `from` (the vouchers T and their persons S) and `where`, in the order, cut at
// `count` rows; `plan` is the engine's way through them when given. The page is cut from the
// vouchers and their persons alone; the taxpayer's status and the profession are joined to its
// rows only, not to the whole month before the sort.
QString pageOver(const QString& from, const QString& where, Layout0Order order, int count, const QString& plan = {})
{
    QString inner = layout0OrderBy(order);
    QString outer = inner;
    outer.replace(QStringLiteral("T."), QStringLiteral("X.")).replace(QStringLiteral("S."), QStringLiteral("X."));
    return QStringLiteral("SELECT X.TEKSICNO,X.MUKNO,X.THKFISNO,X.STUR,X.ADI,X.SOYADI,X.KURUM,M.DURKOD,MS.MESLEK,X.TARIH,X.TUTAR"
                          " FROM (") +
           page(QStringLiteral("SELECT T.TEKSICNO,T.MUKNO,T.THKFISNO,S.TUR STUR,S.ADI,S.SOYADI,S.KURUM,S.MESKOD,T.TARIH,T.TUTAR") +
                    from + where + (plan.isEmpty() ? QString() : QStringLiteral(" PLAN ") + plan) + inner,
                0, count) +
           QStringLiteral(") X LEFT JOIN MUKELLEF M ON(M.MUKNO=X.MUKNO AND M.TEKSICNO=X.TEKSICNO)"
                          " LEFT JOIN MESLEK MS ON(MS.MESKOD=X.MESKOD)") +
           outer;
}

QList<Layout0Row> readRows(db::Connection& c, const QString& sql, const db::Params& params)
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QList<Layout0Row> rows;
    while (q.next()) rows << layout0Row(q);
    return rows;
}

// The indexes the name order's walk goes through: the persons' name index and the vouchers of a
// person (both of the program's own schema; an older file lacking one is read by the one
// statement, the same rows more slowly).
bool nameWalkReady(db::Connection& c)
{
    if (c.type() != db::DbType::Firebird) return false;
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME IN ('XSIC5','XTHK4')"
                                   " AND COALESCE(RDB$INDEX_INACTIVE,0)=0"))
               .toInt() == 2;
}

const QString kPersonsAndVouchers = QStringLiteral(" FROM SICIL S JOIN TAHAK T ON(T.TEKSICNO=S.TEKSICNO)");

} // namespace

// A block of its own, not a statement: a window function pairing each registry number with the
// next one sorts every number before the first gap comes out (the vouchers in the gaps took two
// to three times as long on a city that way), while a loop over the numbers in the key's order
// finds each gap as it passes it. Each gap (and the ranges below the lowest
// and above the highest number) is looked up in the vouchers of a registry number (XTHK4) as a
// range, so only the vouchers without a person are read, never every voucher with its person
// looked up. An empty registry leaves every voucher without a person.
QList<qint64> personlessVoucherNumbers(db::Connection& c)
{
    auto q = c.prepare(QStringLiteral(
        "EXECUTE BLOCK RETURNS (F BIGINT) AS DECLARE N BIGINT; DECLARE LO BIGINT = -2147483648; BEGIN"
        " FOR SELECT TEKSICNO FROM SICIL ORDER BY TEKSICNO INTO :N DO BEGIN"
        " IF (N > LO) THEN FOR SELECT THKFISNO FROM TAHAK WHERE TEKSICNO BETWEEN :LO AND :N - 1 AND TUR=" ZERPA_OWN_TUR
        " INTO :F DO SUSPEND;"
        " LO = N + 1; END"
        " FOR SELECT THKFISNO FROM TAHAK WHERE TEKSICNO >= :LO AND TUR=" ZERPA_OWN_TUR " INTO :F DO SUSPEND; END"));
    q.exec();
    QList<qint64> numbers;
    while (q.next()) numbers << q.value(0).toLongLong();
    std::sort(numbers.begin(), numbers.end());
    return numbers;
}

QString layout0PersonlessStatement(const db::Connection& c, const Layout0Filter& f,
                                   const std::optional<Layout0Row>& after, const QList<qint64>& vouchers, int count,
                                   db::Params& params)
{
    Layout0Sql s = layout0Sql(c, f);
    if (after) s.where += layout0Beside(c, Layout0Order::Name, *after, db::KeyOp::Greater, s.params);
    // One text for every batch (the last one's places filled with its last number): prepared once.
    QStringList places;
    for (int i = 0; i < kPersonlessVouchersPerStatement; ++i) {
        const QString name = QStringLiteral("PV%1").arg(i);
        places << QLatin1Char(':') + name;
        s.params << qMakePair(name, QVariant(vouchers.isEmpty() ? qint64(0) : vouchers.value(i, vouchers.last())));
    }
    params << s.params;
    // The person is looked up again in the same unit as the numbers were read: a voucher whose
    // number was found in a gap is shown only while it lacks its person. The vouchers are read by
    // their numbers; left to itself the engine may walk the key of this program's vouchers (all of
    // them) instead.
    return pageOver(kVouchersAndPersons,
                    s.where + QStringLiteral(" AND S.TEKSICNO IS NULL AND T.THKFISNO IN (") + places.join(QLatin1Char(',')) +
                        QLatin1Char(')'),
                    Layout0Order::Name, count, QStringLiteral("SORT (JOIN (T INDEX (XTHK1), S INDEX (PK_SICIL)))"));
}

namespace {

// The vouchers without a person after `after` (only a row without a first name: a named one has
// none after it), at most `count`, in the list's order (by voucher number alone, their names both
// missing): their numbers read through the registry's gaps, then their rows in batches from the
// smallest number on until the page is full.
QList<Layout0Row> personlessRows(db::Connection& c, const Layout0Filter& f, const std::optional<Layout0Row>& after,
                                 int count)
{
    // A person's profession or kind asked for: a voucher without a person has neither.
    if (f.MESKOD >= 0 || !f.personKind.isEmpty()) return {};
    QList<qint64> numbers = personlessVoucherNumbers(c);
    // After a row without either name only a greater voucher number sorts; after a row with a
    // surname alone none of these (both names missing sort first).
    if (after) numbers.erase(numbers.begin(), std::upper_bound(numbers.begin(), numbers.end(), after->THKFISNO));
    // One statement (its text the same for every batch) asked batch by batch from the smallest
    // numbers on: few numbers a statement, as the engine's cost of a list of them grows faster
    // than the list.
    QList<Layout0Row> rows;
    std::optional<db::Query> q;
    for (qsizetype from = 0; from < numbers.size() && rows.size() < count; from += kPersonlessVouchersPerStatement) {
        db::Params params;
        const QString sql = layout0PersonlessStatement(c, f, after, numbers.mid(from, kPersonlessVouchersPerStatement),
                                                       count, params);
        if (!q) q.emplace(c.prepare(sql));
        q->bind(params).exec();
        while (q->next() && rows.size() < count) rows << layout0Row(*q);
    }
    return rows;
}

// The rows without a first name after `after` (from the start without one), at most `count`, in
// the list's order: the persons without one, through the name index, and the vouchers without a
// person, below and above the registry's numbers or in their gaps. Both have no surname either,
// so they sort among the persons without both names by voucher number alone, and the two are
// merged so.
QList<Layout0Row> unnamedRows(db::Connection& c, const Layout0Filter& f, const std::optional<Layout0Row>& after,
                              int count)
{
    const Layout0Order order = Layout0Order::Name;
    Layout0Sql s = layout0Sql(c, f);
    if (after) s.where += layout0Beside(c, order, *after, db::KeyOp::Greater, s.params);
    QList<Layout0Row> persons = readRows(c, pageOver(kPersonsAndVouchers, s.where + QStringLiteral(" AND S.ADI IS NULL"),
                                                     order, count, QStringLiteral("SORT (JOIN (S INDEX (XSIC5), T INDEX (XTHK4)))")),
                                         s.params);
    // Without a gap the numbers run from the lowest (read off the key's index) for as many as there
    // are persons (a pass over the persons' keys, cheaper than reading them in order to find the
    // gaps), and none lies beyond: only the vouchers below and above them lack a person. With a gap
    // (a deleted person) the gaps are read and looked up; without a person at all every voucher of
    // the filter lacks one.
    QString missing = s.where + QStringLiteral(" AND S.TEKSICNO IS NULL");
    bool gaps = false;
    const QVariant lowest = c.scalar(QStringLiteral("SELECT MIN(TEKSICNO) FROM SICIL"));
    if (!lowest.isNull()) {
        const qint64 highest = lowest.toLongLong() + c.scalar(QStringLiteral("SELECT COUNT(*) FROM SICIL")).toLongLong() - 1;
        gaps = c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS(SELECT 1 FROM SICIL WHERE TEKSICNO>:SMAX)"),
                        {{QStringLiteral("SMAX"), highest}})
                   .toInt() > 0;
        if (!gaps) {
            missing += QStringLiteral(" AND (T.TEKSICNO<:SMIN OR T.TEKSICNO>:SMAX)");
            s.params << qMakePair(QStringLiteral("SMIN"), lowest) << qMakePair(QStringLiteral("SMAX"), QVariant(highest));
        }
    }
    const QList<Layout0Row> personless =
        gaps ? personlessRows(c, f, after, count) : readRows(c, pageOver(kVouchersAndPersons, missing, order, count), s.params);
    QList<Layout0Row> rows;
    int p = 0;
    for (const Layout0Row& v : personless) {
        while (p < persons.size() && persons[p].nameKeys[1].isNull() && persons[p].THKFISNO < v.THKFISNO) rows << persons[p++];
        rows << v;
    }
    while (p < persons.size()) rows << persons[p++];
    return rows.mid(0, count);
}

// By name the keys span the voucher and its person: no index runs in the order, and the one
// statement sorts every voucher of the filter. The page is read in two parts instead, each cut
// from that statement's rows by a condition and sorted by the engine in the same order:
// - the vouchers without a first name (no person row, or a person without one), which sort
//   before every named one; only a page from the start or from such a row looks for them;
// - the named ones. A walk through the persons' name index (XSIC5, in the collation's order,
//   which holds a name's cases equal) reaches into each person's vouchers and counts the rows
//   the page still needs; the greatest full name (first name and surname) among the rows it
//   met, in the list's own order, bounds the rows sorted: every row sorting at or before that
//   name is sorted, the walk's rows among them, so the page is too, and no row beyond it comes
//   before the page's last. The sort keeps a name's cases apart inside the names the collation
//   holds equal ("ali"/"yılmaz" may come before "ALİ"/"IŞIK"), so the bound is the list's order
//   of both names, not the collation's; the index is read up to the walk's last first name in
//   the collation, and only the persons whose name sorts within the bound have their vouchers
//   looked up and sorted: one full name's vouchers beyond the page, not a whole first name's.
QList<Layout0Row> namePage(db::Connection& c, const Layout0Filter& f, const std::optional<Layout0Row>& after,
                           int count)
{
    const Layout0Order order = Layout0Order::Name;
    const bool fromNamed = after && !after->nameKeys[0].isNull();
    QList<Layout0Row> rows;
    if (!fromNamed) {
        rows = unnamedRows(c, f, after, count);
        if (rows.size() >= count) return rows;
    }
    const int wanted = count - int(rows.size());
    Layout0Sql s = layout0Sql(c, f);
    if (fromNamed) s.where += layout0Beside(c, order, *after, db::KeyOp::Greater, s.params);
    s.where += QStringLiteral(" AND S.ADI IS NOT NULL");
    // The walk's first rows, sorted as the list sorts them: the last of them is the greatest name
    // (first name and surname) the page can end in.
    std::optional<QVariantList> last;
    {
        auto walk = c.prepare(QStringLiteral("SELECT W.ADI,W.SOYADI FROM (") +
                              page(QStringLiteral("SELECT S.ADI,S.SOYADI") + kPersonsAndVouchers + s.where +
                                       QStringLiteral(" PLAN JOIN (S ORDER XSIC5, T INDEX (XTHK4)) ORDER BY S.ADI"),
                                   0, wanted) +
                              QStringLiteral(") W ORDER BY W.ADI,W.SOYADI"));
        walk.bind(s.params).exec();
        while (walk.next()) last = QVariantList{walk.value(0), walk.value(1)};
    }
    // The bound of the rows sorted: every row whose name sorts at or before that name (the rows
    // the walk met are among them, so the page is), from the row the page goes on after; by the
    // first name alone the index is read up to the walk's last first name (in the collation,
    // which holds its cases equal), but only the persons whose full name sorts at or before it
    // have their vouchers looked up and sorted. An empty name is never looked up in the index
    // (platform/db/keyset.h); a page ending there sorts what the engine chooses to read.
    bool indexed = fromNamed && !db::emptyName(after->nameKeys[0]);
    if (last) {
        db::Keyset keyset(s.params, QStringLiteral("NB"), c.type());
        const QList<db::OrderKey> names = layout0Keys(order).mid(0, 2);
        s.where += QStringLiteral(" AND (") + keyset.row(names, db::KeyOp::AtMost, *last).sql() + QLatin1Char(')');
        indexed = !db::emptyName(last->first()) && (!fromNamed || indexed);
    }
    const QString plan = indexed ? QStringLiteral("SORT (JOIN (S INDEX (XSIC5), T INDEX (XTHK4)))") : QString();
    rows << readRows(c, pageOver(kPersonsAndVouchers, s.where, order, wanted, plan), s.params);
    return rows;
}

} // namespace

QString layout0PageStatement(const db::Connection& c, const Layout0Filter& f, Layout0Order order,
                             const std::optional<Layout0Row>& after, int count, db::Params& params)
{
    Layout0Sql s = layout0Sql(c, f);
    if (after) s.where += layout0Beside(c, order, *after, db::KeyOp::Greater, s.params);
    params << s.params;
    return pageOver(kVouchersAndPersons, s.where, order, count);
}

QList<Layout0Row> layout0Page(db::Connection& c, const Layout0Filter& f, Layout0Order order,
                              const std::optional<Layout0Row>& after, int count)
{
    // A year's vouchers are few enough to sort (as fast as the walk, which meets a voucher of the
    // year at about one person in ten); every year's are not.
    if (order == Layout0Order::Name && count > 0 && everyYear(f.year) && nameWalkReady(c))
        return namePage(c, f, after, count);
    db::Params params;
    const QString sql = layout0PageStatement(c, f, order, after, count, params);
    return readRows(c, sql, params);
}

int layout0Count(db::Connection& c, const Layout0Filter& f)
{
    const Layout0Sql s = layout0Sql(c, f);
    return c.scalar(QStringLiteral("SELECT COUNT(*)") + s.countFrom + s.where, s.params).toInt();
}

std::optional<int> layout0TaxpayerPosition(db::Connection& c, const Layout0Filter& f, Layout0Order order, qint64 MUKNO)
{
    return firstPosition(c, f, order, QStringLiteral("MUKNO"), MUKNO);
}

std::optional<int> layout0VoucherPosition(db::Connection& c, const Layout0Filter& f, Layout0Order order,
                                          qint64 THKFISNO)
{
    return firstPosition(c, f, order, QStringLiteral("THKFISNO"), THKFISNO);
}

int layout0PositionAfterVoucher(db::Connection& c, const Layout0Filter& f, Layout0Order order,
                                std::optional<qint64> savedVoucher, int currentRow)
{
    if (!savedVoucher || *savedVoucher <= 0) return currentRow;
    return layout0VoucherPosition(c, f, order, *savedVoucher).value_or(currentRow);
}

// --- layouts 1 and 2 ---

namespace {

// The taxpayer rows of the layouts, with their persons' names where there are persons.
const QString kTaxpayerRows = QStringLiteral(
    "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO FROM MUKELLEF M"
    " LEFT JOIN SICIL S ON(M.TEKSICNO=S.TEKSICNO)");

QList<TaxpayerListRow> taxpayerRows(db::Connection& c, const QString& sql, const db::Params& params)
{
    auto q = c.prepare(sql);
    q.bind(params).exec();
    QList<TaxpayerListRow> rows;
    while (q.next()) {
        TaxpayerListRow r;
        r.MUKNO = q.value(0).toLongLong();
        r.TEKSICNO = q.value(1).toLongLong();
        r.ADI = q.value(2).toString();
        r.SOYADI = q.value(3).toString();
        r.SICILTUR = q.value(4).toString();
        r.KURUM = q.value(5).toString();
        r.TCKNO = q.value(6).toString();
        rows << r;
    }
    return rows;
}

} // namespace

QList<TaxpayerListRow> taxpayerPageAfter(db::Connection& c, TaxpayerOrder order,
                                         const std::optional<TaxpayerListRow>& after, int count, bool inclusive)
{
    // The keys of each order as its ORDER BY names them. A missing name sorts as an empty one
    // (NULL would compare as nothing and end the list at the first payer without a first name);
    // names are compared as the sort orders their cases (platform/db/keyset.h).
    const auto name = [](const QString& column) {
        return db::OrderKey{QStringLiteral("COALESCE(%1,'')").arg(column), false, true};
    };
    QList<db::OrderKey> keys;
    switch (order) {
    case TaxpayerOrder::TaxpayerNo: keys = {{QStringLiteral("M.MUKNO")}}; break;
    case TaxpayerOrder::RegistryNo: keys = {{QStringLiteral("M.TEKSICNO")}, {QStringLiteral("M.MUKNO")}}; break;
    case TaxpayerOrder::Name: keys = {name(QStringLiteral("S.ADI")), name(QStringLiteral("S.SOYADI")), {QStringLiteral("M.MUKNO")}}; break;
    }
    QStringList sortedBy;
    for (const db::OrderKey& k : keys) sortedBy << k.expression;
    const QString orderBy = QStringLiteral(" ORDER BY ") + sortedBy.join(QLatin1Char(','));
    QString where;
    db::Params p;
    if (after) {
        const TaxpayerListRow& t = *after;
        const QString ADI = t.ADI.isNull() ? QStringLiteral("") : t.ADI;
        const QString SOYADI = t.SOYADI.isNull() ? QStringLiteral("") : t.SOYADI;
        QVariantList values;
        switch (order) {
        case TaxpayerOrder::TaxpayerNo: values = {t.MUKNO}; break;
        case TaxpayerOrder::RegistryNo: values = {t.TEKSICNO, t.MUKNO}; break;
        case TaxpayerOrder::Name: values = {ADI, SOYADI, t.MUKNO}; break;
        }
        db::Keyset keyset(p, QStringLiteral("PK"), c.type());
        const db::KeyCondition later = keyset.row(keys, inclusive ? db::KeyOp::AtLeast : db::KeyOp::Greater, values);
        if (later.kind != db::KeyCondition::Kind::True) where = QStringLiteral(" WHERE ") + later.sql();
    }
    return taxpayerRows(c, page(kTaxpayerRows + where + orderBy, 0, count), p);
}

QList<TaxpayerListRow> taxpayersOfRegistry(db::Connection& c, qint64 TEKSICNO)
{
    return taxpayerRows(c, kTaxpayerRows + QStringLiteral(" WHERE M.TEKSICNO=:TSN ORDER BY M.MUKNO"), {{"TSN", TEKSICNO}});
}

// --- vouchers of a taxpayer ---

QList<VoucherListRow> taxpayerVouchers(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, const QString& year,
                                       VoucherAmounts amounts, const QDateTime& now, bool withParcels)
{
    if (!validFilterYear(year)) throw std::invalid_argument("year");
    db::Params p{{"TSN", TEKSICNO}, {"MN", MUKNO}};
    QString sql;
    const QString lineJoin = QStringLiteral(
        " JOIN THKTHS H ON(H.TUR=" ZERPA_OWN_TUR " AND H.THKFISNO=T.THKFISNO AND H.TEKSICNO=T.TEKSICNO AND H.MUKNO=T.MUKNO)");
    const QString group = QStringLiteral(" GROUP BY T.TEKSICNO,T.THKFISNO,T.TARIH,T.ACIK,T.THKTUR ORDER BY T.TARIH DESC,T.THKFISNO DESC");
    const QString select = QStringLiteral("SELECT T.TEKSICNO,T.THKFISNO,T.TARIH,T.ACIK,T.THKTUR,");
    // The voucher grid's amounts, summed exactly as its total is (taxpayerTotals).
    const QString lineSums = ledger::sql::moneySum(ledger::sql::moneyOrZero("H.TUTAR")) + " T1," +
                             ledger::sql::moneySum(ledger::sql::moneyOrZero("H.KDV")) + " K1,COUNT(H.HARNO) N FROM TAHAK T";
    if (everyYear(year)) {
        switch (amounts) {
        case VoucherAmounts::VoucherTotal:
            sql = select + QStringLiteral("T.TUTAR T1,0 K1,1 N FROM TAHAK T WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=:TSN AND T.MUKNO=:MN"
                                          " ORDER BY T.TARIH DESC,T.THKFISNO DESC");
            break;
        case VoucherAmounts::Lines:
            sql = select + lineSums + lineJoin +
                  QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=:TSN AND T.MUKNO=:MN") + group;
            break;
        case VoucherAmounts::LinesOrEmpty:
            sql = select + lineSums + " LEFT" + lineJoin +
                  QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=:TSN AND T.MUKNO=:MN") + group;
            break;
        }
    } else {
        // A voucher of the year with all its lines; an older one only with its unpaid lines.
        const int y = year.toInt();
        sql = select + lineSums + lineJoin +
              QStringLiteral(" WHERE T.TUR=" ZERPA_OWN_TUR " AND T.TEKSICNO=:TSN AND T.MUKNO=:MN"
                             " AND (COALESCE(H.THSFISNO,0)=0 OR (T.TARIH>=:D1 AND T.TARIH<:D2))") +
              group;
        p << qMakePair(QStringLiteral("D1"), QVariant(QDate(y, 1, 1))) << qMakePair(QStringLiteral("D2"), QVariant(QDate(y + 1, 1, 1)));
    }
    auto q = c.prepare(sql);
    q.bind(p).exec();
    QList<VoucherListRow> rows;
    while (q.next()) {
        VoucherListRow r;
        r.TEKSICNO = q.value(0).toLongLong();
        r.THKFISNO = q.value(1).toLongLong();
        r.TARIH = q.value(2).toDate();
        r.ACIK = q.value(3).toString();
        r.THKTUR = q.value(4).toString();
        if (q.value(7).toInt() > 0) r.TUTAR = moneyOf(q.value(5)) + moneyOf(q.value(6));
        rows << r;
    }
    if (rows.isEmpty()) return rows;

    // The state of every voucher from one read of the taxpayer's lines.
    QHash<qint64, QList<LedgerLine>> lines;
    auto l = c.prepare(QStringLiteral("SELECT THKFISNO,HARNO,MAKNO,TAKFISNO,THSFISNO,VTAR,ICRANO FROM THKTHS"
                                      " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MN"));
    l.bind({{"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
    while (l.next()) {
        LedgerLine line;
        line.THKFISNO = l.value(0).toLongLong();
        line.HARNO = l.value(1).toLongLong();
        line.MAKNO = l.value(2).toLongLong();
        line.TAKFISNO = l.value(3).toLongLong();
        line.THSFISNO = l.value(4).toLongLong();
        line.VTAR = l.value(5).toDate();
        line.ICRANO = l.value(6).toLongLong();
        lines[line.THKFISNO] << line;
    }
    for (VoucherListRow& r : rows) r.DUR = voucherState(lines.value(r.THKFISNO), now);

    if (withParcels) {
        // The first declaration of each voucher, by its own number.
        QHash<qint64, VoucherListRow> parcels;
        auto b = c.prepare(QStringLiteral("SELECT THKFISNO,PAFTA,ADA,PARSEL,KAPI,DAIRE FROM BEYAN WHERE MUKNO=:MN"
                                          " ORDER BY THKFISNO,BHARNO,YIL"));
        b.bind({{"MN", MUKNO}}).exec();
        while (b.next()) {
            const qint64 f = b.value(0).toLongLong();
            if (parcels.contains(f)) continue;
            VoucherListRow v;
            v.PAFTA = b.value(1).toString();
            v.ADA = b.value(2).toString();
            v.PARSEL = b.value(3).toString();
            v.KDNO = b.value(4).toString() + QLatin1Char('/') + b.value(5).toString();
            parcels.insert(f, v);
        }
        for (VoucherListRow& r : rows) {
            const auto it = parcels.constFind(r.THKFISNO);
            if (it == parcels.constEnd()) {
                r.KDNO = QStringLiteral("/");
                continue;
            }
            r.PAFTA = it->PAFTA;
            r.ADA = it->ADA;
            r.PARSEL = it->PARSEL;
            r.KDNO = it->KDNO;
        }
    }
    return rows;
}

// --- layout 2 ---

ledger::OwedTotal owedTodayTotal(db::Connection& c, const shell::RateCache& rates,
                            const shell::CalculationSettings& settings, qint64 TEKSICNO, qint64 MUKNO,
                            const QDateTime& now)
{
    return ledger::owedTotal(ledger::readOwedLines(c, TEKSICNO, MUKNO), now,
                             shell::owedChargeRule(rates, settings, [now] { return now; }));
}

Money lateChargeTotal(db::Connection& c, const shell::RateCache& rates, const shell::CalculationSettings& settings,
                      qint64 TEKSICNO, qint64 MUKNO, const QDateTime& now)
{
    return owedTodayTotal(c, rates, settings, TEKSICNO, MUKNO, now).charge;
}

Layout2Totals layout2Totals(db::Connection& c, const shell::RateCache& rates, const shell::CalculationSettings& settings,
                            qint64 TEKSICNO, qint64 MUKNO, const QDateTime& now)
{
    Layout2Totals t;
    t.base = taxpayerTotals(c, TEKSICNO, MUKNO);
    t.owed = owedTodayTotal(c, rates, settings, TEKSICNO, MUKNO, now);
    t.charges = t.owed.charge;
    return t;
}

// --- layout 3 ---

std::optional<qint64> typedNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return std::nullopt;
    return t.toLongLong();
}

bool validNationalNumber(const QString& text)
{
    const QString t = text.trimmed();
    if (t.size() != 11) return false;
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
    return true;
}

LookupResult lookupTaxpayer(db::Connection& c, LookupKind kind, const QString& typed)
{
    LookupResult result;
    QString where;
    QVariant value;
    switch (kind) {
    case LookupKind::TaxpayerNo:
    case LookupKind::RegistryNo: {
        const auto n = typedNumber(typed);
        if (!n) {
            result.message = kBadNumberMessage;
            return result;
        }
        where = kind == LookupKind::TaxpayerNo ? QStringLiteral("M.MUKNO=:K") : QStringLiteral("M.TEKSICNO=:K");
        value = *n;
        break;
    }
    case LookupKind::NationalNo:
        if (!validNationalNumber(typed)) {
            result.message = kBadNationalNumberMessage;
            return result;
        }
        where = QStringLiteral("S.TCKNO=:K");
        value = typed.trimmed();
        break;
    }
    // Several taxpayers of one person: the lowest taxpayer number, the same one every time.
    auto q = c.prepare(page(QStringLiteral("SELECT M.MUKNO,M.TEKSICNO,S.TCKNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.BABA,M.DURKOD,"
                                           "A.EMAH,A.ECAD,A.EAPT,A.EKAPI,S.ESICNO,F.MESLEK FROM MUKELLEF M"
                                           " LEFT JOIN SICIL S ON(M.TEKSICNO=S.TEKSICNO)"
                                           " LEFT JOIN ADRES A ON(A.TEKSICNO=M.TEKSICNO)"
                                           " LEFT JOIN MESLEK F ON(F.MESKOD=S.MESKOD) WHERE ") +
                                where + QStringLiteral(" ORDER BY M.MUKNO"),
                            0, 1));
    q.bind({{"K", value}}).exec();
    if (!q.next()) return result;
    ShownTaxpayer t;
    t.MUKNO = q.value(0).toLongLong();
    t.TEKSICNO = q.value(1).toLongLong();
    t.TCKNO = q.value(2).toString();
    t.ADI = q.value(3).toString();
    t.SOYADI = q.value(4).toString();
    t.SICILTUR = q.value(5).toString();
    t.KURUM = q.value(6).toString();
    t.BABA = q.value(7).toString();
    t.DURKOD = q.value(8).toString();
    t.ADRES = QStringList{q.value(9).toString(), q.value(10).toString(), q.value(11).toString(), q.value(12).toString()}
                  .join(QLatin1Char(' '));
    t.ESICNO = q.value(13).toString();
    t.MESLEK = q.value(14).toString();
    result.taxpayer = t;
    return result;
}

QString WriteOffRow::kindText() const
{
    if (TTUR == QLatin1String("T")) return QStringLiteral("Terkin");
    if (TTUR == QLatin1String("Y")) return QStringLiteral("Yapılandırma Geri Dönüşüm");
    return TTUR;
}

QList<WriteOffRow> writeOffs(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, const QString& year)
{
    if (!validFilterYear(year)) throw std::invalid_argument("year");
    db::Params p{{"TSNO", TEKSICNO}, {"MKN", MUKNO}};
    QString sql = QStringLiteral("SELECT SUM(TUTAR) TUTAR,THK_NO,TARIH,ACIK,TTUR FROM TERKIN"
                                 " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSNO AND MUKNO=:MKN");
    if (!everyYear(year)) {
        const int y = year.toInt();
        sql += QStringLiteral(" AND TARIH>=:D1 AND TARIH<:D2");
        p << qMakePair(QStringLiteral("D1"), QVariant(QDate(y, 1, 1))) << qMakePair(QStringLiteral("D2"), QVariant(QDate(y + 1, 1, 1)));
    }
    sql += QStringLiteral(" GROUP BY THK_NO,TARIH,ACIK,TTUR ORDER BY TARIH DESC,THK_NO");
    auto q = c.prepare(sql);
    q.bind(p).exec();
    QList<WriteOffRow> rows;
    while (q.next()) {
        WriteOffRow r;
        r.TUTAR = moneyOf(q.value(0));
        r.THK_NO = q.value(1).toString();
        r.TARIH = q.value(2).toDate();
        r.ACIK = q.value(3).toString();
        r.TTUR = q.value(4).toString();
        rows << r;
    }
    return rows;
}

WriteOffTotals writeOffTotals(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO)
{
    auto q = c.prepare(QStringLiteral("SELECT SUM(CASE WHEN TTUR='Y' THEN 0 ELSE TUTAR END) T1,"
                                      " SUM(CASE WHEN TTUR='Y' THEN TUTAR ELSE 0 END) T2 FROM TERKIN"
                                      " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:ABN"));
    q.bind({{"TSN", TEKSICNO}, {"ABN", MUKNO}}).exec();
    WriteOffTotals t;
    if (q.next()) {
        t.writeOffs = moneyOf(q.value(0));
        t.restructuringReturns = moneyOf(q.value(1));
    }
    return t;
}

// --- the accrual-list print ---

// --- commands ---

bool mayOpenReductions(const shell::GlobalSettings& settings)
{
    return shell::isAllowed(settings, shell::right_code::kReductions, shell::Right::Add);
}

} // namespace accruals
