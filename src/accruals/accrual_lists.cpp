#include "accruals/accrual_lists.h"
#include "platform/db/keyset.h"
#include "common/codes.h"

#include "ledger/sql_money.h"
#include "platform/db/connection.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace accruals {

namespace {

db::Query prepared(db::Connection& connection, const QString& sql)
{
    logListStatement(sql);
    return connection.prepare(sql);
}

void bindAll(db::Query& q, const QList<QPair<QString, QVariant>>& params)
{
    for (const auto& p : params) q.bind(p.first, p.second);
}

QString lineSum(const QString& alias)
{
    return moneySql(alias + ".TUTAR") + "+" + moneySql(alias + ".KDV");
}

QString transferCondition(TransferChoice choice, const QString& alias)
{
    switch (choice) {
    case TransferChoice::Yes: return " AND " + alias + ".IRSNO>0";
    case TransferChoice::No: return " AND (" + alias + ".IRSNO IS NULL OR " + alias + ".IRSNO=0)";
    case TransferChoice::All: break;
    }
    return {};
}

// The vouchers' conditions of the taxpayer list and its summary: type "2", the month (and, in the
// summary, the year) as date ranges, the transfer choice.
struct Conditions {
    QString text;
    QList<QPair<QString, QVariant>> params;
    void add(const SqlCondition& c)
    {
        if (c.text.isEmpty()) return;
        text += " AND " + c.text;
        params += c.params;
    }
};

// The taxpayer list: the lines are grouped by voucher first (the period and the tax year are
// theirs), then the vouchers by taxpayer and dispatch-list number.
// With `afterColumn` (MUKNO, TEKSICNO), only the vouchers whose number there is above :AFTER
// (compared in a form no index is chosen for, so the year's lines still lead).
QString taxpayerGroups(db::Connection& connection, const TaxpayerListFilter& f, Conditions& c,
                       const QString& afterColumn = {})
{
    // Grouped by an expression, so the lines of the year are read by their year's index and
    // sorted, not walked in voucher order through an index every line matches.
    QString lines = QStringLiteral("SELECT H.THKFISNO+0 THKFISNO, SUM(") + lineSum("H") +
                    ") T FROM THKTHS H WHERE H.THKFISNO+0>0";
    if (f.DON > 0) {
        lines += QStringLiteral(" AND H.DONEM=:D");
        c.params << qMakePair(QStringLiteral("D"), QVariant(f.DON));
    }
    if (f.year > 0) {
        lines += QStringLiteral(" AND H.YIL=:YL");
        c.params << qMakePair(QStringLiteral("YL"), QVariant(QString::number(f.year)));
    }
    lines += QStringLiteral(" GROUP BY 1");
    // Every voucher of the year is of type "2": the type is compared in a form no index is
    // chosen for.
    c.text = QStringLiteral(" WHERE TH.TUR||''='2'");
    if (f.month > 0) c.add(dateCondition("TH.TARIH", f.month, 0, voucherYears(connection), "M"));
    c.text += transferCondition(f.transfer, "TH");
    if (!afterColumn.isEmpty()) c.text += " AND TH." + afterColumn + "+0>:AFTER";
    // Then by taxpayer and dispatch-list number; the names are joined to these groups afterwards.
    return "SELECT TH.MUKNO, TH.IRSNO, TH.TEKSICNO, SUM(X.T) T FROM (" + lines +
           ") X JOIN TAHAK TH ON (TH.THKFISNO=X.THKFISNO)" + c.text + " GROUP BY TH.MUKNO, TH.IRSNO, TH.TEKSICNO";
}

const QString kTaxpayerNames =
    QStringLiteral(" Y JOIN MUKELLEF M ON (M.MUKNO=Y.MUKNO) JOIN SICIL S ON (M.TEKSICNO=S.TEKSICNO)");

// The conditions of the taxpayer list's pages on the vouchers and their lines, in forms no index
// is chosen for, or each page would walk the whole year's index: the page's own condition leads.
Conditions taxpayerPageFilters(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    c.text = QStringLiteral(" AND TH.TUR||''='2' AND H.THKFISNO+0>0");
    if (f.DON > 0) {
        c.text += QStringLiteral(" AND H.DONEM+0=:D");
        c.params << qMakePair(QStringLiteral("D"), QVariant(f.DON));
    }
    if (f.year > 0) {
        c.text += QStringLiteral(" AND H.YIL||''=:YL");
        c.params << qMakePair(QStringLiteral("YL"), QVariant(QString::number(f.year)));
    }
    if (f.month > 0) c.add(dateCondition("TH.TARIH+0", f.month, 0, voucherYears(connection), "M"));
    c.text += transferCondition(f.transfer, "TH");
    return c;
}

// The persons' taxpayers, and their vouchers with them: what a page of the name order reaches
// from a range of names.
const QString kPersonsTaxpayers = QStringLiteral("SICIL S JOIN MUKELLEF M ON (M.TEKSICNO=S.TEKSICNO)");
const QString kPersonsVouchers = kPersonsTaxpayers + QStringLiteral(" JOIN TAHAK TH ON (TH.MUKNO=M.MUKNO)");

// The taxpayer list's groups of one page: the vouchers `from` reaches under `lead` (the page's
// condition, which an index answers), their lines by the voucher number's index, so a page sorts
// only its own groups.
QString taxpayerPageGroups(const QString& from, const SqlCondition& lead, const Conditions& filters, Conditions& c)
{
    c = filters;
    c.text = " WHERE " + (lead.text.isEmpty() ? QStringLiteral("1=1") : lead.text) + c.text;
    c.params += lead.params;
    return "SELECT TH.MUKNO, TH.IRSNO, TH.TEKSICNO, SUM(" + lineSum("H") + ") T FROM " + from +
           " JOIN THKTHS H ON (H.THKFISNO=TH.THKFISNO)" + c.text + " GROUP BY TH.MUKNO, TH.IRSNO, TH.TEKSICNO";
}

// A page's range of one of the vouchers' numbers, :LO to :HI, which the number's index answers.
SqlCondition numberRange(const QString& column)
{
    return {"TH." + column + ">=:LO AND TH." + column + "<=:HI", {}};
}

// A condition no index is chosen for, so the rest's statement reads as the whole list does.
using db::unindexed;

SqlCondition allOf(const QList<SqlCondition>& parts)
{
    SqlCondition all;
    QStringList texts;
    for (const SqlCondition& p : parts) {
        if (p.text.isEmpty()) continue;
        texts << p.text;
        all.params += p.params;
    }
    all.text = texts.join(QStringLiteral(" AND "));
    return all;
}

enum class Page { More, Last, Stopped };

// Reads page after page (each counts the rows it handed over) until a screen's rows have come, or
// the reading's most pages where the rows are sparse, then `rest` reads all after them in one
// statement; without `rest`, pages to the end. False when the taker stopped.
bool pagesThenRest(const ListReading& reading, const std::function<Page(int& rows)>& page,
                   const std::function<bool()>& rest)
{
    int shown = 0;
    for (int pages = 1;; ++pages) {
        int rows = 0;
        const Page p = page(rows);
        if (p == Page::Stopped) return false;
        if (p == Page::Last) return true;
        shown += rows;
        if (rest && (pages >= reading.mostPages || shown >= reading.firstScreen)) return rest();
    }
}

// Ranges of one of the vouchers' numbers (TAHAK) for a list ordered by it. Each range starts at
// the first number not yet read (found by the column's index, so gaps between numbers cost
// nothing) and spans a width that doubles while pages come back small and halves when one
// comes back large.
class NumberRanges {
public:
    NumberRanges(db::Connection& connection, const QString& column)
        : first_(prepared(connection,
                          "SELECT FIRST 1 " + column + " FROM TAHAK WHERE " + column + ">=:LO ORDER BY " + column))
    {
    }

    // The page of the next range, both ends included, read by `read` (which counts its rows and
    // returns false to stop).
    Page next(int& rows, const std::function<bool(qint64 lo, qint64 hi, int& rows)>& read)
    {
        first_.bind(QStringLiteral("LO"), from_);
        first_.exec();
        if (!first_.next()) return Page::Last;
        const qint64 lo = first_.value(0).toLongLong();
        first_.raw().finish();
        const qint64 hi = lo > kLast - width_ ? kLast : lo + width_ - 1;
        if (!read(lo, hi, rows)) return Page::Stopped;
        last_ = hi;
        if (hi == kLast) return Page::Last;
        from_ = hi + 1;
        if (rows < kPageRows / 2 && width_ < (qint64(1) << 40)) width_ *= 2;
        else if (rows > kPageRows * 2 && width_ > 1) width_ /= 2;
        return Page::More;
    }
    // The last number the pages covered.
    qint64 last() const { return last_; }

private:
    static constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    static constexpr int kPageRows = 2000;
    db::Query first_;
    qint64 width_ = 64;
    qint64 from_ = std::numeric_limits<qint64>::min();
    qint64 last_ = 0;
};

// A comparison of a name column with `value`. The engine's lookup of an empty name through the
// name indexes (XSIC1 and XSIC2 hold both names) cannot be trusted next to a missing name in the
// index's other column (db::unindexed): the lists dropped such a name's taxpayers once they were
// more than a page. A comparison with an empty name is made in a form no index is chosen for, by
// the rule the pages of every list keep (platform/db/keyset.h).
SqlCondition nameComparison(const QString& column, const QString& op, const QVariant& value, const QString& param)
{
    SqlCondition c{column + op + ":" + param, {qMakePair(param, value)}};
    if (db::emptyName(value)) c.text = unindexed(c.text);
    return c;
}

// A name column against a value as the name order sees them: in the column's collation (a
// parameter compared with a column takes its collation), an empty name before every other.
SqlCondition nameColumn(const QString& column, QChar op, const QVariant& value, const QString& param)
{
    SqlCondition c;
    if (value.isNull()) {
        if (op == QLatin1Char('<')) c.text = QStringLiteral("1=0");
        else c.text = column + (op == QLatin1Char('=') ? QStringLiteral(" IS NULL") : QStringLiteral(" IS NOT NULL"));
        return c;
    }
    c = nameComparison(column, QString(op), value, param);
    if (op == QLatin1Char('<')) c.text = "(" + c.text + " OR " + column + " IS NULL)";
    return c;
}

SqlCondition anyOf(const QList<SqlCondition>& parts)
{
    SqlCondition any;
    QStringList texts;
    for (const SqlCondition& p : parts) {
        texts << "(" + (p.text.isEmpty() ? QStringLiteral("1=1") : p.text) + ")";
        any.params += p.params;
    }
    any.text = texts.isEmpty() ? QStringLiteral("1=0") : texts.join(QStringLiteral(" OR "));
    return any;
}

// The pages of a list in name order: first name, surname, then a number, `tie` (the taxpayer's
// or the voucher's), as the one statement sorts them. The registry's index on the names (XSIC1)
// keeps them in the columns' collation, which holds names of another case equal; the sort
// orders those apart, by case, before it looks at the next column. So the index and the sort
// agree on the order of the first names the collation tells apart, but not within one: a page
// holds whole first names of the index, `namesPerPage` persons at a time. Where one first name
// holds more persons than a page and is spelled one way only, its persons are read by surname
// the same way, and a full name spelled one way only by `tie`; a name spelled several ways is
// read whole. Each page is then sorted by the one statement's order, so the pages one after
// the other give its rows in its order.
class NameWalk {
public:
    // `from` reaches `tie` from the registry row S.
    NameWalk(db::Connection& connection, const ListReading& reading, QString from, QString tie)
        : connection_(connection), persons_(std::max(1, reading.namesPerPage)), from_(std::move(from)),
          tie_(std::move(tie))
    {
    }

    struct Step {
        SqlCondition where;   // on S and the tie; empty for every person
        bool last = false;
    };
    Step next()
    {
        for (;;) {
            const int level = int(fixed_.size());
            const SqlCondition within = fixedNames("S", "NP");
            if (level == 2) {
                QList<SqlCondition> part{within};
                if (bound_) part << SqlCondition{tie_ + "+0>:NT0", {{QStringLiteral("NT0"), bound_->value}}};
                if (const std::optional<qint64> upTo = tieAt(within)) {
                    part << SqlCondition{tie_ + "+0<=:NT1", {{QStringLiteral("NT1"), *upTo}}};
                    bound_ = Bound{*upTo, true};
                } else {
                    up();
                }
                return {allOf(part), false};
            }
            const QString column = kColumns[level];
            const SqlCondition after = afterBound(column, bound_, "NB");
            const std::optional<QVariant> upTo = valueAt(column, allOf({within, after}));
            if (!upTo) {
                up();
                return {allOf({within, after}), done_};
            }
            // The first names (surnames) before the page's last person's: one range of the index
            // with the bound, where the empty ones are read already.
            const bool emptyRead = bound_ && (!bound_->value.isNull() || bound_->inclusive);
            SqlCondition before = nameColumn(column, '<', *upTo, "NU");
            if (emptyRead && !upTo->isNull()) before = nameComparison(column, QStringLiteral("<"), *upTo, "NU");
            const SqlCondition page = allOf({within, after, before});
            if (any(page)) {
                bound_ = Bound{*upTo, false};
                return {page, false};
            }
            // The next name holds a page's persons or more.
            const SqlCondition name = allOf({within, nameColumn(column, '=', *upTo, "NU")});
            if (spelledOneWay(column, name)) {
                fixed_.push_back(*upTo);
                bound_.reset();
                continue;
            }
            bound_ = Bound{*upTo, true};
            return {name, false};
        }
    }

    // Everything after the pages read, with the registry row as `alias` and the tie as `tie`, in
    // a form no index is chosen for.
    SqlCondition rest(const QString& alias, const QString& tie) const
    {
        QList<SqlCondition> later;
        for (int level = 0; level <= int(fixed_.size()); ++level) {
            QList<SqlCondition> term;
            for (int i = 0; i < level; ++i)
                term << nameColumn(alias + "." + kNames[i], '=', fixed_[i], QStringLiteral("R%1").arg(i));
            const std::optional<Bound> bound =
                level < int(fixed_.size()) ? std::optional<Bound>(Bound{fixed_[level], true}) : bound_;
            const QString param = QStringLiteral("RB%1").arg(level);
            if (level == 2) {
                if (bound) term << SqlCondition{tie + ">:" + param, {{param, bound->value}}};
            } else {
                term << afterBound(alias + "." + kNames[level], bound, param);
            }
            later << allOf(term);
        }
        SqlCondition c = anyOf(later);
        c.text = unindexed(c.text);
        return c;
    }

private:
    static constexpr const char* kNames[] = {"ADI", "SOYADI"};
    inline static const QString kColumns[] = {QStringLiteral("S.ADI"), QStringLiteral("S.SOYADI")};

    // Everything up to `value` read, or before it.
    struct Bound {
        QVariant value;
        bool inclusive = true;
    };

    // The names the walk is within, each spelled one way.
    SqlCondition fixedNames(const QString& alias, const QString& prefix) const
    {
        QList<SqlCondition> parts;
        for (int i = 0; i < int(fixed_.size()); ++i)
            parts << nameColumn(alias + "." + kNames[i], '=', fixed_[i], prefix + QString::number(i));
        return allOf(parts);
    }

    // The values of `column` after `bound` (all without one): the lower end of a range of the
    // index.
    static SqlCondition afterBound(const QString& column, const std::optional<Bound>& bound, const QString& param)
    {
        if (!bound) return {};
        if (bound->value.isNull()) {
            if (!bound->inclusive) return {};
            return {column + " IS NOT NULL", {}};
        }
        return nameComparison(column, bound->inclusive ? QStringLiteral(">") : QStringLiteral(">="), bound->value, param);
    }

    // The first name (surname) of the page's last person under `where`, in the index's order;
    // none when fewer persons are left.
    std::optional<QVariant> valueAt(const QString& column, const SqlCondition& where)
    {
        auto q = prepared(connection_, "SELECT FIRST 1 SKIP :K " + column + " FROM SICIL S" +
                                           (where.text.isEmpty() ? QString() : " WHERE " + where.text) +
                                           QStringLiteral(" ORDER BY S.ADI, S.SOYADI"));
        q.bind(QStringLiteral("K"), persons_ - 1);
        bindAll(q, where.params);
        q.exec();
        if (!q.next()) return std::nullopt;
        return q.value(0);
    }

    bool any(const SqlCondition& where)
    {
        auto q = prepared(connection_, "SELECT FIRST 1 1 FROM SICIL S WHERE " + where.text);
        bindAll(q, where.params);
        q.exec();
        return q.next();
    }

    // Whether the persons of one name (the collation's) spell it the same way, byte for byte.
    bool spelledOneWay(const QString& column, const SqlCondition& name)
    {
        const QString bytes = "CAST(" + column + " AS VARCHAR(200) CHARACTER SET OCTETS)";
        auto q = prepared(connection_, "SELECT MIN(" + bytes + "), MAX(" + bytes + ") FROM SICIL S WHERE " + name.text);
        bindAll(q, name.params);
        q.exec();
        if (!q.next()) return true;
        return q.value(0).isNull() == q.value(1).isNull() && q.value(0).toByteArray() == q.value(1).toByteArray();
    }

    // The tie of the page's last one after the bound, within the full name; none when fewer are left.
    std::optional<qint64> tieAt(const SqlCondition& within)
    {
        SqlCondition c = within;
        if (bound_) {
            c.text += " AND " + tie_ + "+0>:NT0";
            c.params << qMakePair(QStringLiteral("NT0"), bound_->value);
        }
        auto q = prepared(connection_, "SELECT FIRST 1 SKIP :K " + tie_ + "+0 FROM " + from_ + " WHERE " + c.text +
                                           " ORDER BY 1");
        q.bind(QStringLiteral("K"), persons_ - 1);
        bindAll(q, c.params);
        q.exec();
        if (!q.next()) return std::nullopt;
        return q.value(0).toLongLong();
    }

    // The level's names are all read: on with the level above, after its name.
    void up()
    {
        if (fixed_.empty()) {
            done_ = true;
            return;
        }
        bound_ = Bound{fixed_.back(), true};
        fixed_.pop_back();
    }

    db::Connection& connection_;
    const int persons_;
    const QString from_;
    const QString tie_;
    std::vector<QVariant> fixed_;   // the first name, then the surname, the walk is within
    std::optional<Bound> bound_;    // what is read of the level below them
    bool done_ = false;
};

QString taxpayerOrder(TaxpayerSort sort)
{
    // Each order ends with the whole group's key, so no two rows tie.
    switch (sort) {
    case TaxpayerSort::RegistryNo: return QStringLiteral(" ORDER BY Y.TEKSICNO, Y.MUKNO, Y.IRSNO");
    case TaxpayerSort::Name: return QStringLiteral(" ORDER BY S.ADI, S.SOYADI, Y.MUKNO, Y.IRSNO, Y.TEKSICNO");
    case TaxpayerSort::TaxpayerNo: break;
    }
    return QStringLiteral(" ORDER BY Y.MUKNO, Y.IRSNO, Y.TEKSICNO");
}

QString voucherOrder(VoucherSort sort)
{
    switch (sort) {
    case VoucherSort::Name: return QStringLiteral(" ORDER BY X.ADI, X.SOYADI, X.THKFISNO");
    case VoucherSort::RegistryNo: return QStringLiteral(" ORDER BY X.TEKSICNO, X.THKFISNO");
    case VoucherSort::VoucherNo: return QStringLiteral(" ORDER BY X.THKFISNO");
    case VoucherSort::TaxpayerNo: break;
    }
    return QStringLiteral(" ORDER BY X.MUKNO, X.THKFISNO");
}

QString accountSummaryFrom(db::Connection& connection, const TaxpayerListFilter& f, Conditions& c)
{
    c.text = QStringLiteral(" WHERE HK.TUR||''='2' AND TH.THKFISNO+0>0 AND EXISTS (SELECT 1 FROM MUKELLEF M WHERE "
                            "M.MUKNO=TH.MUKNO)");
    if (f.month > 0 || f.year > 0)
        c.add(dateCondition("HK.TARIH", f.month, f.year, f.year > 0 ? QList<int>{} : voucherYears(connection), "M"));
    if (f.DON > 0) {
        c.text += QStringLiteral(" AND TH.DONEM=:D");
        c.params << qMakePair(QStringLiteral("D"), QVariant(f.DON));
    }
    c.text += transferCondition(f.transfer, "HK");
    return QStringLiteral(" FROM THKTHS TH JOIN TAHAK HK ON (HK.THKFISNO=TH.THKFISNO)");
}

// With `lead`, only the vouchers a page reaches (`from`, under the page's condition, which an
// index answers; the date compared in a form no index is chosen for); `after` narrows the one
// statement to what comes after the pages.
QString voucherListSelect(const VoucherListFilter& f, Conditions& c, const SqlCondition& lead = {},
                          const SqlCondition& after = {})
{
    const bool paged = !lead.text.isEmpty();
    QString sum = "(SELECT SUM(" + lineSum("H") + ") FROM THKTHS H WHERE H.THKFISNO=TH.THKFISNO";
    if (f.DON > 0) {
        sum += QStringLiteral(" AND H.DONEM=:D");
        c.params << qMakePair(QStringLiteral("D"), QVariant(f.DON));
    }
    sum += ")";
    c.text = QStringLiteral(" WHERE TH.TUR||''='2'");
    c.add(lead);
    c.add(after);
    if (f.year > 0) c.add(dateCondition(paged ? "TH.TARIH+0" : "TH.TARIH", 0, f.year, {}, "Y"));
    return "SELECT X.TEKSICNO, X.MUKNO, X.TUR, X.ADI, X.SOYADI, X.KURUM, X.THKFISNO, X.TARIH, X.ACIK, X.DURKOD, " +
           ledger::sql::exactText("X.TOPTHK") + " TOPTHK FROM (SELECT TH.TEKSICNO, TH.MUKNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, TH.THKFISNO, TH.TARIH, "
           "TH.ACIK, M.DURKOD, " +
           sum +
           " TOPTHK FROM TAHAK TH JOIN MUKELLEF M ON (M.MUKNO=TH.MUKNO) JOIN SICIL S ON (M.TEKSICNO=S.TEKSICNO)" +
           c.text + ") X WHERE X.TOPTHK IS NOT NULL";
}

QHash<QString, QPair<QString, QString>> accountNames(db::Connection& connection)
{
    QHash<QString, QPair<QString, QString>> names;
    auto n = prepared(connection, QStringLiteral("SELECT TUR, YHKOD, YHADI, HKOD FROM HESKOD"));
    n.exec();
    while (n.next())
        names.insert(n.value(0).toString() + '|' + n.value(1).toString(), {n.value(2).toString(), n.value(3).toString()});
    return names;
}

} // namespace

QList<PeriodItem> propertyTaxPeriods(db::Connection& connection)
{
    QList<PeriodItem> items;
    auto q = prepared(connection, QStringLiteral("SELECT DONEM, DON FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " ORDER BY DON"));
    q.exec();
    while (q.next()) items << PeriodItem{q.value(0).toString(), q.value(1).toInt()};
    return items;
}

QList<int> voucherYears(db::Connection& connection)
{
    QList<int> years;
    auto q = prepared(connection, "SELECT DISTINCT " + connection.dialect().yearOf("TARIH") +
                                " FROM TAHAK WHERE TARIH IS NOT NULL");
    q.exec();
    while (q.next()) years << q.value(0).toInt();
    std::sort(years.begin(), years.end());
    return years;
}

int firstOpenPeriod(db::Connection& connection, const QDate& now)
{
    return connection.scalar(QStringLiteral("SELECT MIN(DON) FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " AND VTAR>:DT"), {{"DT", now}})
        .toInt();
}

QString personName(const QString& TUR, const QString& ADSOY, const QString& KURUM)
{
    return TUR == QLatin1String("G") ? ADSOY : KURUM;
}

SqlCondition dateCondition(const QString& column, int month, int year, const QList<int>& years, const QString& prefix)
{
    SqlCondition c;
    QList<QPair<QDate, QDate>> ranges;
    if (year > 0 && month > 0) ranges << qMakePair(QDate(year, month, 1), QDate(year, month, 1).addMonths(1));
    else if (year > 0) ranges << qMakePair(QDate(year, 1, 1), QDate(year + 1, 1, 1));
    else if (month > 0)
        for (int y : years) ranges << qMakePair(QDate(y, month, 1), QDate(y, month, 1).addMonths(1));
    else return c;
    if (ranges.isEmpty()) {
        c.text = QStringLiteral("1=0");
        return c;
    }
    QStringList parts;
    for (int i = 0; i < ranges.size(); ++i) {
        const QString from = QStringLiteral("%1F%2").arg(prefix).arg(i);
        const QString to = QStringLiteral("%1T%2").arg(prefix).arg(i);
        parts << "(" + column + ">=:" + from + " AND " + column + "<:" + to + ")";
        c.params << qMakePair(from, QVariant(ranges[i].first)) << qMakePair(to, QVariant(ranges[i].second));
    }
    c.text = "(" + parts.join(QStringLiteral(" OR ")) + ")";
    return c;
}

namespace {

// Runs a list's statements in one unit of work, so that its pages and the statement of the rest
// see one snapshot of the database: a save, a renumbering or a delete at another desk while the
// list is read neither shows a row twice nor drops one. Inside a caller's unit (the window's
// reading, which reads the total after the rows) the unit is the caller's.
bool inOneSnapshot(db::Connection& connection, const std::function<bool()>& read)
{
    db::Transaction snapshot(connection);
    const bool complete = read();
    snapshot.commit();
    return complete;
}

bool readTaxpayerRows(db::Connection& connection, const TaxpayerListFilter& f, TaxpayerSort sort,
                      const std::function<bool(const TaxpayerAccrualRow&)>& take, const ListReading& reading)
{
    const QString columns = "SELECT Y.TEKSICNO, Y.MUKNO, S.TUR, M.DURKOD, S.ADI, S.SOYADI, S.BABA, S.KURUM, Y.IRSNO, " +
                            ledger::sql::exactText("Y.T") + " FROM (";
    const QString order = taxpayerOrder(sort);
    const auto readRows = [&take](db::Query& q, int& count) {
        q.exec();
        while (q.next()) {
            TaxpayerAccrualRow r;
            r.TEKSICNO = q.value(0).toLongLong();
            r.MUKNO = q.value(1).toLongLong();
            r.TUR = q.value(2).toString();
            r.DURKOD = q.value(3).toString();
            r.ADSOY = q.value(4).toString() + ' ' + q.value(5).toString();
            r.BABA = q.value(6).toString();
            r.KURUM = q.value(7).toString();
            r.IRSNO = q.value(8).isNull() ? QVariant() : QVariant(q.value(8).toLongLong());
            r.TOPTHK = Money::fromVariant(q.value(9));
            ++count;
            if (!take(r)) return false;
        }
        return true;
    };
    // The one statement, or what comes after the pages: the vouchers numbered above :AFTER in
    // `afterColumn`, or the names `afterName` leaves.
    const auto oneStatement = [&](const QString& afterColumn, qint64 AFTER, const SqlCondition& afterName) {
        Conditions c;
        const QString groups = taxpayerGroups(connection, f, c, afterColumn);
        auto q = prepared(connection, columns + groups + ")" + kTaxpayerNames +
                                          (afterName.text.isEmpty() ? QString() : " WHERE " + afterName.text) + order);
        bindAll(q, c.params);
        bindAll(q, afterName.params);
        if (!afterColumn.isEmpty()) q.bind(QStringLiteral("AFTER"), AFTER);
        int count = 0;
        return readRows(q, count);
    };
    if (!reading.paged) return oneStatement({}, 0, {});
    // The pages read the year's lines voucher by voucher through the voucher number's index; for
    // the whole year that is slower than the one statement (5,640 ms against 2,382 on a city's
    // year), so they bring only the first screen.
    const Conditions filters = taxpayerPageFilters(connection, f);
    if (sort == TaxpayerSort::Name) {
        NameWalk walk(connection, reading, kPersonsTaxpayers, QStringLiteral("M.MUKNO"));
        return pagesThenRest(
            reading,
            [&](int& count) {
                const NameWalk::Step step = walk.next();
                Conditions c;
                const QString groups = taxpayerPageGroups(kPersonsVouchers, step.where, filters, c);
                auto q = prepared(connection, columns + groups + ")" + kTaxpayerNames + order);
                bindAll(q, c.params);
                if (!readRows(q, count)) return Page::Stopped;
                return step.last ? Page::Last : Page::More;
            },
            [&] { return oneStatement({}, 0, walk.rest(QStringLiteral("S"), QStringLiteral("Y.MUKNO"))); });
    }
    const QString column = sort == TaxpayerSort::RegistryNo ? QStringLiteral("TEKSICNO") : QStringLiteral("MUKNO");
    NumberRanges ranges(connection, column);
    Conditions c;
    const QString groups = taxpayerPageGroups(QStringLiteral("TAHAK TH"), numberRange(column), filters, c);
    auto q = prepared(connection, columns + groups + ")" + kTaxpayerNames + order);
    return pagesThenRest(
        reading,
        [&](int& count) {
            return ranges.next(count, [&](qint64 lo, qint64 hi, int& n) {
                bindAll(q, c.params);
                q.bind(QStringLiteral("LO"), lo);
                q.bind(QStringLiteral("HI"), hi);
                return readRows(q, n);
            });
        },
        [&] { return oneStatement(column, ranges.last(), {}); });
}

bool readVoucherRows(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort,
                     const std::function<bool(const VoucherAccrualRow&)>& take, const ListReading& reading);

} // namespace

bool forEachTaxpayerRow(db::Connection& connection, const TaxpayerListFilter& f, TaxpayerSort sort,
                        const std::function<bool(const TaxpayerAccrualRow&)>& take, const ListReading& reading)
{
    return inOneSnapshot(connection, [&] { return readTaxpayerRows(connection, f, sort, take, reading); });
}

bool forEachVoucherRow(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort,
                       const std::function<bool(const VoucherAccrualRow&)>& take, const ListReading& reading)
{
    return inOneSnapshot(connection, [&] { return readVoucherRows(connection, f, sort, take, reading); });
}

QList<TaxpayerAccrualRow> taxpayerList(db::Connection& connection, const TaxpayerListFilter& f, TaxpayerSort sort,
                                       const ListReading& reading)
{
    QList<TaxpayerAccrualRow> rows;
    forEachTaxpayerRow(
        connection, f, sort,
        [&rows](const TaxpayerAccrualRow& r) {
            rows << r;
            return true;
        },
        reading);
    return rows;
}

Money taxpayerListTotal(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    const QString groups = taxpayerGroups(connection, f, c);
    auto q = prepared(connection, "SELECT " + ledger::sql::moneySum("Y.T") + " FROM (" + groups + ")" + kTaxpayerNames);
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

QList<AccountSummaryRow> accountSummary(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    const QString from = accountSummaryFrom(connection, f, c);
    auto q = prepared(connection, "SELECT TH.TUR, TH.YHKOD, " + ledger::sql::moneySum(lineSum("TH")) + from + c.text +
                                " GROUP BY TH.TUR, TH.YHKOD");
    bindAll(q, c.params);
    q.exec();
    QList<std::pair<QString, AccountSummaryRow>> grouped;
    while (q.next()) {
        AccountSummaryRow r;
        r.YHKOD = q.value(1).toString();
        r.TOPTHK = Money::fromVariant(q.value(2));
        grouped.append({q.value(0).toString(), r});
    }
    QList<AccountSummaryRow> rows;
    if (grouped.isEmpty()) return rows;
    const auto names = accountNames(connection);
    for (auto& [TUR, r] : grouped) {
        const auto name = names.value(TUR + '|' + r.YHKOD);
        r.YHADI = name.first;
        r.HKOD = name.second;
        rows << r;
    }
    std::sort(rows.begin(), rows.end(),
              [](const AccountSummaryRow& a, const AccountSummaryRow& b) { return a.YHKOD < b.YHKOD; });
    return rows;
}

Money accountSummaryTotal(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    const QString from = accountSummaryFrom(connection, f, c);
    auto q = prepared(connection, "SELECT " + ledger::sql::moneySum(lineSum("TH")) + from + c.text);
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

namespace {

bool readVoucherRows(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort,
                     const std::function<bool(const VoucherAccrualRow&)>& take, const ListReading& reading)
{
    const QString order = voucherOrder(sort);
    const auto readRows = [&take](db::Query& q, int& count) {
        q.exec();
        while (q.next()) {
            VoucherAccrualRow r;
            r.TEKSICNO = q.value(0).toLongLong();
            r.MUKNO = q.value(1).toLongLong();
            r.TUR = q.value(2).toString();
            r.ADSOY = q.value(3).toString() + ' ' + q.value(4).toString();
            r.KURUM = q.value(5).toString();
            r.THKFISNO = q.value(6).toLongLong();
            r.TARIH = q.value(7).toDate();
            r.ACIK = q.value(8).toString();
            r.DURKOD = q.value(9).toString();
            r.TOPTHK = Money::fromVariant(q.value(10));
            ++count;
            if (!take(r)) return false;
        }
        return true;
    };
    const auto oneStatement = [&](const SqlCondition& after) {
        Conditions c;
        const QString select = voucherListSelect(f, c, {}, after);
        auto q = prepared(connection, select + order);
        bindAll(q, c.params);
        int count = 0;
        return readRows(q, count);
    };
    if (!reading.paged) return oneStatement({});
    if (sort == VoucherSort::Name) {
        NameWalk walk(connection, reading, kPersonsVouchers, QStringLiteral("TH.THKFISNO"));
        return pagesThenRest(
            reading,
            [&](int& count) {
                const NameWalk::Step step = walk.next();
                Conditions c;
                // The last page may have no condition: it is every person's.
                const QString select = voucherListSelect(
                    f, c, step.where.text.isEmpty() ? SqlCondition{QStringLiteral("1=1"), {}} : step.where);
                auto q = prepared(connection, select + order);
                bindAll(q, c.params);
                if (!readRows(q, count)) return Page::Stopped;
                return step.last ? Page::Last : Page::More;
            },
            [&] { return oneStatement(walk.rest(QStringLiteral("S"), QStringLiteral("TH.THKFISNO"))); });
    }
    // In the orders of a number the pages go to the end: a voucher's lines are summed through the
    // voucher number's index in the one statement too.
    const QString column = sort == VoucherSort::RegistryNo  ? QStringLiteral("TEKSICNO")
                           : sort == VoucherSort::VoucherNo ? QStringLiteral("THKFISNO")
                                                            : QStringLiteral("MUKNO");
    NumberRanges ranges(connection, column);
    Conditions c;
    const QString select = voucherListSelect(f, c, numberRange(column));
    auto q = prepared(connection, select + order);
    return pagesThenRest(
        reading,
        [&](int& count) {
            return ranges.next(count, [&](qint64 lo, qint64 hi, int& n) {
                bindAll(q, c.params);
                q.bind(QStringLiteral("LO"), lo);
                q.bind(QStringLiteral("HI"), hi);
                return readRows(q, n);
            });
        },
        {});
}

} // namespace

QList<VoucherAccrualRow> voucherList(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort,
                                     const ListReading& reading)
{
    QList<VoucherAccrualRow> rows;
    forEachVoucherRow(
        connection, f, sort,
        [&rows](const VoucherAccrualRow& r) {
            rows << r;
            return true;
        },
        reading);
    return rows;
}

Money voucherListTotal(db::Connection& connection, const VoucherListFilter& f)
{
    Conditions c;
    const QString select = voucherListSelect(f, c);
    auto q = prepared(connection, "SELECT " + ledger::sql::moneySum(ledger::sql::money("Z.TOPTHK")) + " FROM (" + select + ") Z");
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

Money taxpayerRowsTotal(const QList<TaxpayerAccrualRow>& rows)
{
    return totalOf(rows, [](const TaxpayerAccrualRow& r) { return r.TOPTHK; });
}

Money voucherRowsTotal(const QList<VoucherAccrualRow>& rows)
{
    return totalOf(rows, [](const VoucherAccrualRow& r) { return r.TOPTHK; });
}

} // namespace accruals
