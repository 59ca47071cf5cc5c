#include "accruals/accrual_lists.h"
#include "common/codes.h"

#include "platform/db/connection.h"

#include <QHash>

#include <algorithm>
#include <limits>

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
// With `after`, only the taxpayers numbered above :AFTER (compared in a form no index is chosen
// for, so the year's lines still lead).
QString taxpayerGroups(db::Connection& connection, const TaxpayerListFilter& f, Conditions& c, bool after = false)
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
    if (after) c.text += QStringLiteral(" AND TH.MUKNO+0>:AFTER");
    // Then by taxpayer and dispatch-list number; the names are joined to these groups afterwards.
    return "SELECT TH.MUKNO, TH.IRSNO, TH.TEKSICNO, SUM(X.T) T FROM (" + lines +
           ") X JOIN TAHAK TH ON (TH.THKFISNO=X.THKFISNO)" + c.text + " GROUP BY TH.MUKNO, TH.IRSNO, TH.TEKSICNO";
}

const QString kTaxpayerNames =
    QStringLiteral(" Y JOIN MUKELLEF M ON (M.MUKNO=Y.MUKNO) JOIN SICIL S ON (M.TEKSICNO=S.TEKSICNO)");

// The same groups for the taxpayers numbered :LO to :HI: the vouchers
// are led by the taxpayer number's index and their lines by the voucher number's, so a page
// sorts only its own groups. The year, the period and the date are compared in forms no index
// is chosen for, or each page would walk the whole year's index.
QString taxpayerPageGroups(db::Connection& connection, const TaxpayerListFilter& f, Conditions& c)
{
    c.text = QStringLiteral(" WHERE TH.MUKNO>=:LO AND TH.MUKNO<=:HI AND TH.TUR||''='2' AND H.THKFISNO+0>0");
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
    return "SELECT TH.MUKNO, TH.IRSNO, TH.TEKSICNO, SUM(" + lineSum("H") +
           ") T FROM TAHAK TH JOIN THKTHS H ON (H.THKFISNO=TH.THKFISNO)" + c.text +
           " GROUP BY TH.MUKNO, TH.IRSNO, TH.TEKSICNO";
}

// Reads a list ordered by taxpayer number in pages of taxpayer numbers, so its first rows come
// after a bounded read instead of after the server has sorted the whole selection. Each page
// starts at the first voucher's taxpayer number not yet read (found by the index, so gaps
// between numbers cost nothing) and spans `width` numbers, widened while pages come back small
// and narrowed when one comes back large. `page` reads LO..HI (both included), counts its rows
// and returns false to stop.
bool byTaxpayerPages(db::Connection& connection, const std::function<bool(qint64 lo, qint64 hi, int& rows)>& page)
{
    constexpr qint64 kLast = std::numeric_limits<qint64>::max();
    constexpr int kPageRows = 2000;
    auto next = prepared(connection, QStringLiteral("SELECT FIRST 1 MUKNO FROM TAHAK WHERE MUKNO>=:LO ORDER BY MUKNO"));
    qint64 width = 64;
    qint64 lo = std::numeric_limits<qint64>::min();
    for (;;) {
        next.bind(QStringLiteral("LO"), lo);
        next.exec();
        if (!next.next()) return true;
        lo = next.value(0).toLongLong();
        next.raw().finish();
        const qint64 hi = lo > kLast - width ? kLast : lo + width - 1;
        int rows = 0;
        if (!page(lo, hi, rows)) return false;
        if (hi == kLast) return true;
        lo = hi + 1;
        if (rows < kPageRows / 2 && width < (qint64(1) << 40)) width *= 2;
        else if (rows > kPageRows * 2 && width > 1) width /= 2;
    }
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

// With `paged`, only the vouchers of the taxpayers numbered :LO to :HI, led by the taxpayer
// number's index (the date compared in a form no index is chosen for).
QString voucherListSelect(const VoucherListFilter& f, Conditions& c, bool paged = false)
{
    QString sum = "(SELECT SUM(" + lineSum("H") + ") FROM THKTHS H WHERE H.THKFISNO=TH.THKFISNO";
    if (f.DON > 0) {
        sum += QStringLiteral(" AND H.DONEM=:D");
        c.params << qMakePair(QStringLiteral("D"), QVariant(f.DON));
    }
    sum += ")";
    c.text = QStringLiteral(" WHERE TH.TUR||''='2'");
    if (paged) c.text += QStringLiteral(" AND TH.MUKNO>=:LO AND TH.MUKNO<=:HI");
    if (f.year > 0) c.add(dateCondition(paged ? "TH.TARIH+0" : "TH.TARIH", 0, f.year, {}, "Y"));
    return "SELECT * FROM (SELECT TH.TEKSICNO, TH.MUKNO, S.TUR, S.ADI, S.SOYADI, S.KURUM, TH.THKFISNO, TH.TARIH, "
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

bool forEachTaxpayerRow(db::Connection& connection, const TaxpayerListFilter& f, TaxpayerSort sort,
                        const std::function<bool(const TaxpayerAccrualRow&)>& take)
{
    const QString columns = QStringLiteral("SELECT Y.TEKSICNO, Y.MUKNO, S.TUR, M.DURKOD, S.ADI, S.SOYADI, S.BABA, "
                                           "S.KURUM, Y.IRSNO, Y.T FROM (");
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
    if (sort == TaxpayerSort::TaxpayerNo) {
        Conditions c;
        const QString groups = taxpayerPageGroups(connection, f, c);
        auto q = prepared(connection, columns + groups + ")" + kTaxpayerNames + " ORDER BY Y.MUKNO, Y.IRSNO");
        // Pages until a screen's rows have come (or four pages, where the numbers are sparse);
        // the rest in one statement, which reads the year's lines faster than pages reach them
        // voucher by voucher.
        int pages = 0;
        int shown = 0;
        qint64 last = 0;
        bool stopped = false;
        const bool whole = byTaxpayerPages(connection, [&](qint64 lo, qint64 hi, int& count) {
            bindAll(q, c.params);
            q.bind(QStringLiteral("LO"), lo);
            q.bind(QStringLiteral("HI"), hi);
            if (!readRows(q, count)) {
                stopped = true;
                return false;
            }
            last = hi;
            shown += count;
            return ++pages < 4 && shown < 200;
        });
        if (whole) return true;
        if (stopped) return false;
        Conditions rest;
        const QString restGroups = taxpayerGroups(connection, f, rest, true);
        auto r = prepared(connection, columns + restGroups + ")" + kTaxpayerNames + " ORDER BY Y.MUKNO, Y.IRSNO");
        bindAll(r, rest.params);
        r.bind(QStringLiteral("AFTER"), last);
        int count = 0;
        return readRows(r, count);
    }
    Conditions c;
    const QString groups = taxpayerGroups(connection, f, c);
    const QString order = sort == TaxpayerSort::RegistryNo ? QStringLiteral(" ORDER BY Y.TEKSICNO, Y.MUKNO, Y.IRSNO")
                                                           : QStringLiteral(" ORDER BY S.ADI, S.SOYADI, Y.MUKNO, Y.IRSNO");
    auto q = prepared(connection, columns + groups + ")" + kTaxpayerNames + order);
    bindAll(q, c.params);
    int count = 0;
    return readRows(q, count);
}

QList<TaxpayerAccrualRow> taxpayerList(db::Connection& connection, const TaxpayerListFilter& f, TaxpayerSort sort)
{
    QList<TaxpayerAccrualRow> rows;
    forEachTaxpayerRow(connection, f, sort, [&rows](const TaxpayerAccrualRow& r) {
        rows << r;
        return true;
    });
    return rows;
}

Money taxpayerListTotal(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    const QString groups = taxpayerGroups(connection, f, c);
    auto q = prepared(connection, "SELECT SUM(Y.T) FROM (" + groups + ")" + kTaxpayerNames);
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

QList<AccountSummaryRow> accountSummary(db::Connection& connection, const TaxpayerListFilter& f)
{
    Conditions c;
    const QString from = accountSummaryFrom(connection, f, c);
    auto q = prepared(connection, "SELECT TH.TUR, TH.YHKOD, SUM(" + lineSum("TH") + ")" + from + c.text +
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
    auto q = prepared(connection, "SELECT SUM(" + lineSum("TH") + ")" + from + c.text);
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

bool forEachVoucherRow(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort,
                       const std::function<bool(const VoucherAccrualRow&)>& take)
{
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
    if (sort == VoucherSort::TaxpayerNo) {
        Conditions c;
        const QString select = voucherListSelect(f, c, true);
        auto q = prepared(connection, select + QStringLiteral(" ORDER BY X.MUKNO, X.THKFISNO"));
        return byTaxpayerPages(connection, [&](qint64 lo, qint64 hi, int& count) {
            bindAll(q, c.params);
            q.bind(QStringLiteral("LO"), lo);
            q.bind(QStringLiteral("HI"), hi);
            return readRows(q, count);
        });
    }
    Conditions c;
    const QString select = voucherListSelect(f, c);
    QString order;
    switch (sort) {
    case VoucherSort::TaxpayerNo: break;
    case VoucherSort::Name: order = QStringLiteral(" ORDER BY X.ADI, X.SOYADI, X.THKFISNO"); break;
    case VoucherSort::RegistryNo: order = QStringLiteral(" ORDER BY X.TEKSICNO, X.THKFISNO"); break;
    case VoucherSort::VoucherNo: order = QStringLiteral(" ORDER BY X.THKFISNO"); break;
    }
    auto q = prepared(connection, select + order);
    bindAll(q, c.params);
    int count = 0;
    return readRows(q, count);
}

QList<VoucherAccrualRow> voucherList(db::Connection& connection, const VoucherListFilter& f, VoucherSort sort)
{
    QList<VoucherAccrualRow> rows;
    forEachVoucherRow(connection, f, sort, [&rows](const VoucherAccrualRow& r) {
        rows << r;
        return true;
    });
    return rows;
}

Money voucherListTotal(db::Connection& connection, const VoucherListFilter& f)
{
    Conditions c;
    const QString select = voucherListSelect(f, c);
    auto q = prepared(connection, "SELECT SUM(Z.TOPTHK) FROM (" + select + ") Z");
    bindAll(q, c.params);
    q.exec();
    return q.next() ? Money::fromVariant(q.value(0)) : Money();
}

} // namespace accruals
