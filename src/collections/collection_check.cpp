#include "collections/collection_check.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "platform/db/connection.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

namespace collections {

namespace {

using VoucherId = std::tuple<qint64, qint64, qint64>;   // TEKSICNO, MUKNO, THSFISNO

// A list's vouchers lie mostly in runs of neighbouring numbers (a day, a dispatch list): the
// lines are read a run at a time by the voucher number's index instead of once per voucher.
constexpr qint64 kLargestGap = 512;

// The TUTAR + KDV + GEC of every ledger line carried by the given voucher numbers, per voucher.
std::map<VoucherId, Money> lineTotals(db::Connection& c, QList<qint64> numbers)
{
    std::map<VoucherId, Money> totals;
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    // TUR||'' keeps the engine off the revenue-type index: ANDed with it, every probe would
    // walk the whole ledger's type-"2" entries.
    auto q = c.prepare("SELECT TEKSICNO, MUKNO, THSFISNO, TUTAR, KDV, GEC FROM THKTHS"
                       " WHERE THSFISNO BETWEEN :LO AND :HI AND TUR||''='2'");
    for (int i = 0; i < numbers.size();) {
        int end = i + 1;
        while (end < numbers.size() && numbers[end] - numbers[end - 1] <= kLargestGap) ++end;
        q.bind("LO", numbers[i]).bind("HI", numbers[end - 1]).exec();
        while (q.next()) {
            const VoucherId id{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong()};
            totals[id] += Money::fromVariant(q.value(3)) + Money::fromVariant(q.value(4)) + Money::fromVariant(q.value(5));
        }
        i = end;
    }
    return totals;
}

// The instalment rows' TUTAR + GEC of an instalment collection. The statement is prepared at the
// first such voucher of a check and bound for each one after it.
Money instalmentTotal(db::Connection& c, std::optional<db::Query>& statement, const CheckedVoucher& v)
{
    if (!statement)
        statement.emplace(c, "SELECT TUTAR, GEC FROM TAKSIT WHERE TUR=" ZERPA_OWN_TUR
                             " AND TEKSICNO=:S AND MUKNO=:M AND THSFISNO=:F");
    db::Query& q = *statement;
    q.bind("S", v.TEKSICNO).bind("M", v.MUKNO).bind("F", v.THSFISNO).exec();
    Money total;
    while (q.next()) total += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
    return total;
}

} // namespace

QString voucherKindText(const QString& THSTUR)
{
    const QString k = THSTUR.trimmed();
    if (k == kInstalmentVoucher) return QStringLiteral("Tahsil");
    if (k == kNormalVoucher) return QStringLiteral("Normal");
    if (k == kCancelledVoucher) return QStringLiteral("İptal");
    return {};
}

QList<CheckError> checkCollections(db::Connection& c, const QList<CheckedVoucher>& rows)
{
    QList<CheckError> errors;
    auto add = [&errors](qint64 TEKSICNO, qint64 MUKNO, qint64 THSFISNO, const QDate& TARIH, Money total, qint64 MAKNO,
                         const QString& THSTUR, const QString& text) {
        CheckError e;
        e.KAYNO = errors.size() + 1;
        e.HARNO = TEKSICNO;
        e.MUKNO = MUKNO;
        e.THKFISNO = THSFISNO;
        e.TARIH = TARIH;
        e.TUTAR = total;
        e.GEC = MAKNO;
        e.THSDUR = THSTUR.trimmed();
        e.ACIK = text;
        errors.append(e);
    };

    QList<qint64> normal;
    for (const CheckedVoucher& v : rows)
        if (v.THSTUR.trimmed() == kNormalVoucher) normal.append(v.THSFISNO);
    const auto totals = lineTotals(c, normal);
    std::optional<db::Query> instalments;
    for (const CheckedVoucher& v : rows) {
        const QString kind = v.THSTUR.trimmed();
        Money carried;
        if (kind == kNormalVoucher) {
            const auto found = totals.find({v.TEKSICNO, v.MUKNO, v.THSFISNO});
            if (found != totals.end()) carried = found->second;
        }
        else if (kind == kInstalmentVoucher) carried = instalmentTotal(c, instalments, v);
        else continue;
        if (carried != v.total) add(v.TEKSICNO, v.MUKNO, v.THSFISNO, v.TARIH, v.total, v.MAKNO, kind, kAmountWrong);
    }

    // An instalment collection pays TAKSIT rows, not ledger lines: it is looked for there.
    auto q = c.prepare(
        "SELECT T.TEKSICNO, T.MUKNO, T.THSFISNO, T.TARIH, T.TUTAR, T.MAKNO, T.THSTUR FROM TAHSIL T"
        " WHERE T.TUR=" ZERPA_OWN_TUR " AND COALESCE(T.THSTUR,'')<>'İ' AND ("
        "(COALESCE(T.THSTUR,'')<>'T' AND NOT EXISTS (SELECT 1 FROM THKTHS H WHERE H.THSFISNO=T.THSFISNO AND H.TUR||''='2'))"
        " OR (T.THSTUR='T' AND NOT EXISTS (SELECT 1 FROM TAKSIT K WHERE K.THSFISNO=T.THSFISNO AND K.TUR||''='2')))"
        " ORDER BY T.THSFISNO");
    q.exec();
    while (q.next())
        add(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toDate(),
            Money::fromVariant(q.value(4)), q.value(5).toLongLong(), q.value(6).toString(), kNoDetail);
    return errors;
}

} // namespace collections
