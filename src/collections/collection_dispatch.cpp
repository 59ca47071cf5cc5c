#include "collections/collection_dispatch.h"
#include "ledger/sql_money.h"

#include "collections/collection_codes.h"
#include "ledger/transfer_stamps.h"
#include "shell/date_field.h"

#include <QRegularExpression>
#include <algorithm>
#include <map>
#include <tuple>

namespace collections {

QDate rangeStartDate(const QString& text)
{
    const std::optional<QDate> d = shell::dateOfBox(text);
    if (!d || !d->isValid()) throw DispatchInputError(kBadDateMessage.toStdString());
    return *d;
}

QDate rangeEndDate(const QString& text)
{
    const std::optional<QDate> d = shell::dateOfBox(text);
    if (!d) throw DispatchInputError(kBadDateMessage.toStdString());
    return *d;
}

qint64 rangeNumber(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch()) throw DispatchInputError(kBadNumberMessage.toStdString());
    return t.toLongLong();
}

bool openEndedRange(const QString& endText)
{
    const QString t = endText.trimmed();
    return t.isEmpty() || t == QLatin1String("0");
}

namespace {

// How one statement spells the conditions: the voucher table's alias per column (the older
// statements name some columns bare) and the names of its number parameters.
struct Spelling {
    QString tur;             // " AND TH.TUR=:TU"
    QString dailyDate;       // alias of TARIH in the day mode
    QString rangeDate;       // alias of TARIH in the date-range mode and the year condition
    QString receipt;         // alias of MAKNO
    bool receiptBetweenInParentheses = false;
    QString voucher;         // alias of THSFISNO
    QString voucherFrom = QStringLiteral("TFN");
    QString voucherLow = QStringLiteral("TFN1");
    QString voucherHigh = QStringLiteral("TFN2");
    QString odtur;
    QString vezno;
    QString usrno;
    QString irsno;
    bool revenueType = true;
    bool openOnly = true;
};

Spelling spellingOf(DispatchStatement statement)
{
    Spelling s;
    switch (statement) {
    case DispatchStatement::List:
    case DispatchStatement::Total:
    case DispatchStatement::TypeTotals:
    case DispatchStatement::ReceiptRange:
        s.tur = QStringLiteral(" AND TH.TUR=:TU");
        s.dailyDate = s.rangeDate = s.receipt = s.voucher = s.odtur = s.vezno = s.usrno = s.irsno = QStringLiteral("TH.");
        if (statement == DispatchStatement::Total) {
            s.voucherFrom = s.voucherLow = QStringLiteral("MAK1");
            s.voucherHigh = QStringLiteral("MAK2");
        }
        // The receipt run of the report counts every kind of voucher, dispatched or not.
        if (statement == DispatchStatement::ReceiptRange) s.openOnly = false;
        break;
    case DispatchStatement::Summary:
    case DispatchStatement::PastYears:
        s.tur = QStringLiteral(" AND HK.TUR=:TU ");
        s.dailyDate = s.rangeDate = s.receipt = s.voucher = s.odtur = s.vezno = s.irsno = QStringLiteral("HK.");
        // Only the voucher table has the column, so it goes bare, as it always did.
        s.usrno = QString();
        // The per-row statement names the row's revenue type itself.
        if (statement == DispatchStatement::PastYears) s.revenueType = false;
        break;
    case DispatchStatement::Instalment:
        s.tur = QStringLiteral(" AND TUR=:TU ");
        s.dailyDate = QString();
        s.rangeDate = s.receipt = s.voucher = s.irsno = QStringLiteral("T.");
        s.receiptBetweenInParentheses = true;
        s.odtur = s.vezno = s.usrno = QString();
        break;
    }
    return s;
}

QDate firstDayOfWorkYear(const DispatchSelection& sel)
{
    const QDate d = QDate::fromString(QStringLiteral("01.01.") + sel.workYear.trimmed(), QStringLiteral("dd.MM.yyyy"));
    if (!d.isValid()) throw DispatchInputError(kBadDateMessage.toStdString());
    return d;
}

QString mergedWhere(const QString& head, const SqlConditions& c)
{
    return head + c.text;
}

// Conditions that open the WHERE clause themselves: the first " AND " becomes "WHERE ".
QString openingWhere(const SqlConditions& c)
{
    if (c.text.isEmpty()) return QString();
    QString t = c.text;
    if (t.startsWith(QLatin1String(" AND "))) t = QStringLiteral("WHERE ") + t.mid(5);
    return t;
}

// The summary's sums are exact money, as its rows print them.
using ledger::sql::moneySumOf;

const QString kListColumns = QStringLiteral(
    "SELECT TH.TEKSICNO,TH.MUKNO,TH.THSFISNO,TH.ODTUR,TH.VEZNO,TH.MAKNO,TH.TARIH,S.TUR,ADI||' '||SOYADI ADSOY,KURUM,"
    "TH.THSTUR,") + moneySumOf({"TH.TUTAR"}) + QStringLiteral(" TOPTHS,TH.ACIK FROM TAHSIL TH");

// The index of the voucher table that fits the mode's range condition.
QString voucherIndexOf(DispatchMode mode)
{
    switch (mode) {
    case DispatchMode::ReceiptRange: return QStringLiteral("XTHS2");
    case DispatchMode::VoucherRange: return QStringLiteral("XTHS4");
    default: return QStringLiteral("XTHS5");
    }
}

// Whether the selection takes few vouchers: one day, a week, a run of at most 20,000 numbers.
bool fewVouchers(const DispatchSelection& sel)
{
    switch (sel.mode) {
    case DispatchMode::Daily: return !sel.laterDaysIncluded;
    case DispatchMode::DateRange: {
        const QDate to = rangeEndDate(sel.endText);
        return to.isValid() && rangeStartDate(sel.startText).daysTo(to) < 7;
    }
    case DispatchMode::ReceiptRange:
    case DispatchMode::VoucherRange:
        return !openEndedRange(sel.endText) && rangeNumber(sel.endText) - rangeNumber(sel.startText) < 20000;
    }
    return false;
}

// How the totals meet the registry (the list's inner join, so that they add up the vouchers it
// lists): few vouchers look their taxpayer up one by one; many take the registry in one pass
// into a hash table, instead of a lookup for each of hundreds of thousands of vouchers.
QString registryPlan(const DispatchSelection& sel, bool grouped)
{
    const QString join = fewVouchers(sel) ? QStringLiteral("JOIN (TH INDEX (%1),S INDEX (PK_SICIL))")
                                          : QStringLiteral("HASH (TH INDEX (%1),S NATURAL)");
    const QString plan = join.arg(voucherIndexOf(sel.mode));
    return QStringLiteral("\nPLAN ") + (grouped ? QStringLiteral("SORT (") + plan + QStringLiteral(")") : plan);
}

struct PaymentTypeInfo {
    const char* letter;
    const char* item;
    const char* name;
    const char* caption;
    int slot;
};
const PaymentTypeInfo kPaymentTypes[] = {
    {"N", "Nakit", "Nakit", "Nakit:", 1},
    {"K", "Kredi Kartı", "Kredi Kartı", "K.Kartı:", 4},
    {"B", "Banka", "Banka", "Banka:", 2},
    {"M", "Mahsup", "Mahsup", "Mahsup:", 3},
    {"T", "Tahsildar", "Tahsildar", "Tahsildar:", 5},
    {"P", "Posta", "Posta Çeki", "Posta Ç.:", 6},
    {"D", "Diğer", "Diğer", "Diğer:", 7},
};

const PaymentTypeInfo* paymentTypeInfo(const QString& letter)
{
    for (const auto& p : kPaymentTypes)
        if (letter == QLatin1String(p.letter)) return &p;
    return nullptr;
}

QString numberText(const QVariant& v)
{
    return v.isNull() ? QString() : QString::number(v.toLongLong());
}

QString dateText(const QVariant& v)
{
    return v.isNull() ? QString() : v.toDate().toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

SqlConditions dispatchConditions(const DispatchSelection& sel, DispatchStatement statement)
{
    const Spelling s = spellingOf(statement);
    SqlConditions c;
    const auto add = [&c](const QString& text) { c.text += text; };
    const auto bind = [&c](const QString& name, const QVariant& value) { c.params.append({name, value}); };

    // 1. revenue type: "Tümü" is "0" and takes every type.
    const QString tu = sel.ThsDispatchRevenueType.trimmed();
    if (s.revenueType && !tu.isEmpty() && tu != QLatin1String("0")) {
        add(s.tur);
        bind(QStringLiteral("TU"), tu);
    }

    // 2. the mode's range.
    switch (sel.mode) {
    case DispatchMode::Daily: {
        const QDate day = rangeStartDate(sel.startText);
        add(sel.laterDaysIncluded ? QStringLiteral(" AND %1TARIH>=:TAR1").arg(s.dailyDate)
                                  : QStringLiteral(" AND %1TARIH=:TAR1").arg(s.dailyDate));
        bind(QStringLiteral("TAR1"), day);
        break;
    }
    case DispatchMode::DateRange: {
        const QDate from = rangeStartDate(sel.startText);
        const QDate to = rangeEndDate(sel.endText);
        if (!to.isValid()) {
            add(QStringLiteral(" AND %1TARIH>=:TAR1").arg(s.rangeDate));
            bind(QStringLiteral("TAR1"), from);
        } else {
            add(QStringLiteral(" AND %1TARIH BETWEEN :TAR AND :TAR1").arg(s.rangeDate));
            bind(QStringLiteral("TAR"), from);
            bind(QStringLiteral("TAR1"), to);
        }
        break;
    }
    case DispatchMode::ReceiptRange: {
        const qint64 from = rangeNumber(sel.startText);
        if (openEndedRange(sel.endText)) {
            add(QStringLiteral(" AND %1MAKNO>=:MAK1").arg(s.receipt));
            bind(QStringLiteral("MAK1"), from);
        } else {
            const qint64 to = rangeNumber(sel.endText);
            add(s.receiptBetweenInParentheses
                    ? QStringLiteral(" AND (%1MAKNO BETWEEN :MAK1 AND :MAK2)").arg(s.receipt)
                    : QStringLiteral(" AND %1MAKNO BETWEEN :MAK1 AND :MAK2").arg(s.receipt));
            bind(QStringLiteral("MAK1"), from);
            bind(QStringLiteral("MAK2"), to);
        }
        // Receipt numbers start again each year: without "Tüm Yıllar" only this year's count.
        if (!sel.allYears) {
            add(QStringLiteral(" AND %1TARIH>=:TAR1").arg(s.rangeDate));
            bind(QStringLiteral("TAR1"), firstDayOfWorkYear(sel));
        }
        break;
    }
    case DispatchMode::VoucherRange: {
        const qint64 from = rangeNumber(sel.startText);
        if (openEndedRange(sel.endText)) {
            add(QStringLiteral(" AND %1THSFISNO>=:%2").arg(s.voucher, s.voucherFrom));
            bind(s.voucherFrom, from);
        } else {
            const qint64 to = rangeNumber(sel.endText);
            add(QStringLiteral(" AND %1THSFISNO BETWEEN :%2 AND :%3").arg(s.voucher, s.voucherLow, s.voucherHigh));
            bind(s.voucherLow, from);
            bind(s.voucherHigh, to);
        }
        break;
    }
    }

    // 3.-5. payment type, desk (only while desks are in use), user.
    if (!sel.paymentType.isEmpty()) {
        add(QStringLiteral(" AND %1ODTUR=:OT").arg(s.odtur));
        bind(QStringLiteral("OT"), sel.paymentType.left(1));
    }
    if (sel.desksInUse && sel.deskChosen) {
        add(QStringLiteral(" AND %1VEZNO=:VZN").arg(s.vezno));
        bind(QStringLiteral("VZN"), sel.ThsDispatchDeskNo);
    }
    if (sel.userChosen) {
        add(QStringLiteral(" AND %1USRNO=:UN").arg(s.usrno));
        bind(QStringLiteral("UN"), sel.ThsDispatchUserNo);
    }
    // 6. only vouchers not yet in a dispatch list.
    if (s.openOnly && sel.openOnly) add(QStringLiteral(" AND (%1IRSNO IS NULL OR %1IRSNO=0)").arg(s.irsno));
    return c;
}

DispatchSql listStatement(const DispatchSelection& sel, DispatchOrder order)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::List);
    static const char* const kOrders[] = {"ORDER BY MUKNO", "ORDER BY TEKSICNO", "ORDER BY MAKNO", "ORDER BY THSFISNO"};
    DispatchSql s;
    s.sql = kListColumns + "\nJOIN SICIL S ON(TH.TEKSICNO=S.TEKSICNO)\n" +
            mergedWhere(QStringLiteral("WHERE  TH.THSTUR='N'"), c) +
            "\nGROUP BY TH.TEKSICNO,TH.MUKNO,TH.THSFISNO,TH.ODTUR,TH.VEZNO,TH.MAKNO,TH.TARIH,S.TUR,ADI,SOYADI,KURUM,"
            "TH.THSTUR,TH.ACIK\n" +
            QLatin1String(kOrders[static_cast<int>(order)]);
    s.params = c.params;
    return s;
}

DispatchSql totalStatement(const DispatchSelection& sel)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::Total);
    return {QStringLiteral("SELECT TH.ODTUR,TH.TUTAR FROM TAHSIL TH\nJOIN SICIL S ON(S.TEKSICNO=TH.TEKSICNO)\n") +
                mergedWhere(QStringLiteral("WHERE TH.THSTUR='N'"), c) + registryPlan(sel, false),
            c.params};
}

DispatchSql receiptRangeStatement(const DispatchSelection& sel)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::ReceiptRange);
    return {QStringLiteral("SELECT MIN(TH.MAKNO) M1,MAX(TH.MAKNO) M2,MAX(SERI) S1,MIN(TARIH) TAR1,MAX(TARIH) TAR2 "
                           "FROM TAHSIL TH\n") +
                openingWhere(c),
            c.params};
}

DispatchSql summaryStatement(const DispatchSelection& sel)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::Summary);
    DispatchSql s;
    // The past-year principal in the same pass: YIL is four characters, compared as the year's
    // text (the work year as four digits orders the same way).
    // One row per voucher and account, the voucher's rows together (the groups come in the order
    // of the grouping, the voucher first, its accounts after it): each voucher's shares are rounded over its accounts together
    // (ledger::voucherShares) as its rows come, before the account's row adds them up, so that
    // the rows of a year need not be held.
    s.sql = QStringLiteral("SELECT TH.TUR,TH.YHKOD,H.YHADI,") + moneySumOf({"TH.TUTAR"}, "TH.YIL<:TYL") +
            QStringLiteral(" GECTHS,") + moneySumOf({"TH.TUTAR"}) + QStringLiteral(" TUTAR,") + moneySumOf({"TH.KDV"}) +
            QStringLiteral(" KDV,") + moneySumOf({"TH.GEC"}) +
            QStringLiteral(" GEC,HK.ODTUR,HK.THSFISNO,HK.MUKNO FROM TAHSIL HK\n"
                           "JOIN THKTHS TH ON(HK.THSFISNO=TH.THSFISNO AND  HK.MUKNO=TH.MUKNO AND HK.TUR=TH.TUR)\n"
                           "JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)\n") +
            mergedWhere(QStringLiteral("WHERE TH.THSFISNO>0 AND HK.THSTUR='N'"), c) +
            QStringLiteral("\nGROUP BY HK.MUKNO,HK.THSFISNO,TH.TUR,TH.YHKOD,H.YHADI,HK.ODTUR"
                           "\nPLAN SORT(JOIN(HK INDEX(%1),TH INDEX(XTHKTHS4),H NATURAL))")
                .arg(voucherIndexOf(sel.mode));
    s.params.append({QStringLiteral("TYL"), sel.workYear.trimmed()});
    s.params.append(c.params);
    return s;
}

DispatchSql instalmentStatement(const DispatchSelection& sel)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::Instalment);
    // Each instalment collection apart: its share is rounded on its own.
    return {QStringLiteral("SELECT T.TUTAR TUT FROM TAHSIL T\n") +
                mergedWhere(QStringLiteral("WHERE THSTUR='T'"), c),
            c.params};
}

DispatchSql pastYearsStatement(const DispatchSelection& sel, const QString& TUR, const QString& YHKOD)
{
    const SqlConditions c = dispatchConditions(sel, DispatchStatement::PastYears);
    DispatchSql s;
    s.sql = QStringLiteral("SELECT ") + moneySumOf({"TH.TUTAR"}) + QStringLiteral(" GECTHS FROM TAHSIL HK\n"
                           "JOIN THKTHS TH ON(HK.THSFISNO=TH.THSFISNO  AND HK.MUKNO=TH.MUKNO AND HK.TUR=TH.TUR)\n"
                           "WHERE TH.THSFISNO>0 AND  HK.THSTUR='N' AND TH.YIL<:TYL AND TH.YHKOD=:HKD AND HK.TUR=:TU") +
            c.text + QStringLiteral(" PLAN JOIN (HK INDEX(%1),TH INDEX(XTHKTHS4))").arg(voucherIndexOf(sel.mode));
    s.params = {{QStringLiteral("TYL"), sel.workYear.trimmed()}, {QStringLiteral("HKD"), YHKOD},
                {QStringLiteral("TU"), TUR}};
    s.params.append(c.params);
    return s;
}

// --- the list ---

QString dispatchName(const QString& ACIK, const QString& ADSOY)
{
    return ACIK.startsWith(QLatin1Char('-')) ? QStringLiteral("GENEL") + ACIK : ADSOY;
}

Money DispatchListRow::taken() const
{
    return ledger::takenAmount(TOPTHS);
}

QString DispatchListRow::BILGI() const
{
    return dispatchName(ACIK, ADSOY);
}

QString dispatchPaymentTypeName(const QString& ODTUR)
{
    const PaymentTypeInfo* p = paymentTypeInfo(ODTUR);
    return p ? QString::fromUtf8(p->name) : QString();
}

QString dispatchPaymentTypeCaption(const QString& ODTUR)
{
    const PaymentTypeInfo* p = paymentTypeInfo(ODTUR);
    return p ? QString::fromUtf8(p->caption) : QString();
}

QStringList dispatchPaymentTypeItems()
{
    QStringList items{QStringLiteral("TÜMÜ")};
    for (const auto& p : kPaymentTypes) items << QString::fromUtf8(p.item);
    return items;
}

int dispatchPaymentTypeSlot(const QString& ODTUR)
{
    const PaymentTypeInfo* p = paymentTypeInfo(ODTUR);
    return p ? p->slot : 0;
}

bool forEachDispatchRow(db::Connection& connection, const DispatchSelection& sel, DispatchOrder order,
                        const std::function<bool(const DispatchListRow&)>& take)
{
    const DispatchSql s = listStatement(sel, order);
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    // Read by position, in the order of the statement's columns: a lookup by name per value
    // costs more than the engine's work on a busy day's list.
    DispatchListRow r;
    while (q.next()) {
        r.TEKSICNO = q.value(0).toLongLong();
        r.MUKNO = q.value(1).toLongLong();
        r.THSFISNO = q.value(2).toLongLong();
        r.ODTUR = q.value(3).toString();
        r.VEZNO = q.value(4).toInt();
        r.MAKNO = q.value(5).toLongLong();
        r.TARIH = q.value(6).toDate();
        r.TUR = q.value(7).toString();
        r.ADSOY = q.value(8).toString();
        r.KURUM = q.value(9).toString();
        r.THSTUR = q.value(10).toString();
        r.TOPTHS = Money::fromVariant(q.value(11));
        r.ACIK = q.value(12).toString();
        if (!take(r)) return false;
    }
    return true;
}

QList<DispatchListRow> dispatchList(db::Connection& connection, const DispatchSelection& sel, DispatchOrder order)
{
    QList<DispatchListRow> rows;
    forEachDispatchRow(connection, sel, order, [&rows](const DispatchListRow& r) {
        rows.append(r);
        return true;
    });
    return rows;
}

Money dispatchTotal(db::Connection& connection, const DispatchSelection& sel)
{
    return dispatchTotals(connection, sel).total;
}

QList<PaymentTypeTotal> dispatchTypeTotals(db::Connection& connection, const DispatchSelection& sel)
{
    return dispatchTotals(connection, sel).byType;
}

DispatchTotals dispatchTotals(db::Connection& connection, const DispatchSelection& sel)
{
    // Each voucher as its receipt took it, summed here: rounded by the engine over a sum, four
    // receipts of 10.005 (each 10,01) made 40,02. One narrow pass, no grouping: grouping a year's
    // vouchers sorts all of them.
    const DispatchSql s = totalStatement(sel);
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    std::map<QString, Money> byType;
    DispatchTotals t;
    while (q.next()) {
        const Money stored = Money::fromVariant(q.value(1));
        const Money taken = ledger::takenAmount(stored);
        byType[q.value(0).toString()] += taken;
        t.total += taken;
        t.stored += stored;
    }
    for (const auto& [ODTUR, total] : byType) t.byType.append({ODTUR, total});
    return t;
}

PaymentTypeTotals PaymentTypeTotals::of(const QList<PaymentTypeTotal>& totals)
{
    PaymentTypeTotals t;
    for (const PaymentTypeTotal& p : totals) {
        if (p.ODTUR == QLatin1String("N")) t.ThsCashTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("B")) t.ThsBankTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("M")) t.ThsOffsetTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("K")) t.ThsCardTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("T")) t.ThsCollectorTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("P")) t.ThsPostalTotal = p.TOPTHS;
        else if (p.ODTUR == QLatin1String("D")) t.ThsOtherTotal = p.TOPTHS;
    }
    return t;
}

ReceiptRange MAKNOBUL(db::Connection& connection, const DispatchSelection& sel)
{
    const DispatchSql s = receiptRangeStatement(sel);
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    ReceiptRange r;
    if (!q.next()) return r;
    r.QRMAKNO1 = numberText(q.value("M1"));
    r.QRMAKNO2 = numberText(q.value("M2"));
    r.QRSER1 = q.value("S1").isNull() ? QString() : q.value("S1").toString();
    r.ThsDispatchFirstDate = dateText(q.value("TAR1"));
    r.ThsDispatchLastDate = dateText(q.value("TAR2"));
    return r;
}

// --- the summary ---

namespace {

struct InstalmentSums {
    Money stored;
    Money shares;
};

InstalmentSums readInstalments(db::Connection& connection, const DispatchSelection& sel)
{
    const DispatchSql s = instalmentStatement(sel);
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    InstalmentSums sums;
    while (q.next()) {
        const Money amount = Money::fromVariant(q.value(0));
        sums.stored += amount;
        sums.shares += ledger::instalmentShare(amount);
    }
    return sums;
}

} // namespace

Money instalmentTotal(db::Connection& connection, const DispatchSelection& sel)
{
    return readInstalments(connection, sel).shares;
}

Money pastYearsPrincipal(db::Connection& connection, const DispatchSelection& sel, const QString& TUR,
                         const QString& YHKOD)
{
    const DispatchSql s = pastYearsStatement(sel, TUR, YHKOD);
    return Money::fromVariant(connection.scalar(s.sql, s.params));
}

// --- the reversals a transfer carries ---

QString ReversalRow::caption() const
{
    QString text = QStringLiteral("İPTAL Fiş No:") + QString::number(THSFISNO);
    if (MAKNO > 0) text += QStringLiteral(" Makbuz No:") + QString::number(MAKNO);
    else if (BELGENO > 0) text += QStringLiteral(" Belge No:") + QString::number(BELGENO);
    return text;
}

SummaryRow ReversalRow::shownRow() const
{
    SummaryRow shown;
    shown.TUR = TUR;
    shown.YHADI = caption();
    for (const SummaryRow& r : rows) {
        shown.GECTHS -= r.GECTHS;
        shown.KDV -= r.KDV;
        shown.GEC -= r.GEC;
    }
    shown.TOPTHS = -TOPTHS;
    shown.YILTHS = shown.TOPTHS - shown.GECTHS - shown.GEC - shown.KDV;
    return shown;
}

ReversalRow reversalRowOf(const QList<ledger::CancelledPosting>& posting)
{
    ReversalRow out;
    // The summary rows the voucher alone gave, in the order the summary reads them.
    struct Stored {
        Money principal;
        Money pastYears;
        Money KDV;
        Money GEC;
    };
    std::map<std::pair<QString, QString>, Stored> sums;
    Money instalment;
    for (const ledger::CancelledPosting& p : posting) {
        out.TUR = p.TUR;
        out.THSFISNO = p.THSFISNO;
        out.MAKNO = p.MAKNO;
        out.BELGENO = p.BELGENO;
        out.TEKSICNO = p.TEKSICNO;
        out.MUKNO = p.MUKNO;
        out.ODTUR = p.ODTUR;
        if (p.THSTUR == QLatin1String("T")) {
            instalment += p.TUTAR;
            continue;
        }
        Stored& r = sums[{p.TUR, p.YHKOD}];
        r.principal += p.TUTAR;
        // Past years as the posting's working year judged them: YIL compared as text.
        if (!p.IRSYIL.isEmpty() && p.YIL < p.IRSYIL) r.pastYears += p.TUTAR;
        r.KDV += p.KDV;
        r.GEC += p.GEC;
    }
    // A transfer made before the shares posted the voucher's lines as summed, and its layout
    // rounded each group it wrote: the voucher is taken back so, kuruş for kuruş. Rounded as the
    // shares are, a line of 10.005 with 2.005 VAT posted as 10.01 and 2.01 was taken back as 12.01.
    if (!posting.isEmpty() && !posting.first().sharesPosted) {
        for (const auto& [key, stored] : sums) {
            SummaryRow r;
            r.TUR = key.first;
            r.YHKOD = key.second;
            r.GECTHS = stored.pastYears;
            r.YILTHS = stored.principal - stored.pastYears;
            r.KDV = stored.KDV;
            r.GEC = stored.GEC;
            r.TOPTHS = stored.principal + stored.KDV + stored.GEC;
            out.TOPTHS += r.TOPTHS;
            out.rows.append(r);
        }
        out.instalment = instalment;
        out.TOPTHS += instalment;
        return out;
    }
    // What the voucher's transfer posted: its shares, rounded as the transfer rounded them (the
    // accounts in their order, as the summary gives them).
    QList<ledger::VoucherPart> parts;
    for (const auto& [key, stored] : sums) parts.append({stored.principal, stored.pastYears, stored.KDV, stored.GEC});
    const QList<ledger::TransferShare> shares = ledger::voucherShares(parts);
    qsizetype at = 0;
    for (const auto& [key, stored] : sums) {
        const ledger::TransferShare& share = shares.at(at++);
        SummaryRow r;
        r.TUR = key.first;
        r.YHKOD = key.second;
        r.GECTHS = share.pastYears;
        r.YILTHS = share.workYear;
        r.KDV = share.KDV;
        r.GEC = share.GEC;
        r.TOPTHS = share.total();
        out.TOPTHS += r.TOPTHS;
        out.rows.append(r);
    }
    if (!instalment.isZero()) {
        out.instalment = ledger::instalmentShare(instalment);
        out.TOPTHS += out.instalment;
    }
    return out;
}

QList<ReversalRow> reversalRowsOf(const QList<ledger::CancelledPosting>& postings)
{
    QList<ReversalRow> out;
    QList<ledger::CancelledPosting> one;
    for (const ledger::CancelledPosting& p : postings) {
        if (!one.isEmpty() && (one.first().TUR != p.TUR || one.first().THSFISNO != p.THSFISNO)) {
            out.append(reversalRowOf(one));
            one.clear();
        }
        one.append(p);
    }
    if (!one.isEmpty()) out.append(reversalRowOf(one));
    return out;
}

QList<ReversalRow> dispatchReversals(db::Connection& connection, const DispatchSelection& sel)
{
    if (!sel.openOnly) return {};
    return reversalRowsOf(ledger::waitingReversals(connection, sel.CollectionListRevenueType()));
}

namespace {

// The summary's rows from its statement of one row per voucher and account, a voucher's rows
// together: each voucher's shares rounded over its accounts together (ledger::voucherShares, the
// accounts in their order), added up per account; what the vouchers of each payment type post;
// the lines' sum as stored. Only one voucher's rows are held at a time: a year's rows kept whole
// took seconds to gather and hundreds of megabytes that stayed with the program.
void readVoucherShares(db::Connection& connection, const DispatchSql& s, CollectionDispatch& into)
{
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    struct Read {
        QString TUR, YHKOD, YHADI, ODTUR;
        ledger::VoucherPart part;
    };
    // The accounts in the order the engine groups them: the codes compared as their characters.
    std::map<std::tuple<QString, QString, QString>, SummaryRow> accounts;
    QList<PaymentTypeTotal> byType;
    QList<Read> voucher;
    QList<ledger::VoucherPart> parts;
    const auto addVoucher = [&] {
        std::sort(voucher.begin(), voucher.end(), [](const Read& a, const Read& b) {
            return std::pair(a.TUR, a.YHKOD) < std::pair(b.TUR, b.YHKOD);
        });
        parts.clear();
        for (const Read& r : voucher) parts.append(r.part);
        const QList<ledger::TransferShare> shares = ledger::voucherShares(parts);
        for (qsizetype k = 0; k < voucher.size(); ++k) {
            const Read& row = voucher.at(k);
            const ledger::TransferShare& share = shares.at(k);
            SummaryRow& r = accounts[{row.TUR, row.YHKOD, row.YHADI}];
            r.GECTHS += share.pastYears;
            r.YILTHS += share.workYear;
            r.KDV += share.KDV;
            r.GEC += share.GEC;
            r.TOPTHS += share.total();
            into.GECTHS += share.pastYears;
            into.YILTHS += share.workYear;
            into.KDV += share.KDV;
            into.GEC += share.GEC;
            into.TOPTHS += share.total();
            into.linesStored += row.part.principal + row.part.KDV + row.part.GEC;
            auto t = std::find_if(byType.begin(), byType.end(),
                                  [&](const PaymentTypeTotal& p) { return p.ODTUR == row.ODTUR; });
            if (t == byType.end()) byType.append({row.ODTUR, share.total()});
            else t->TOPTHS += share.total();
        }
        voucher.clear();
    };
    std::pair<qint64, qint64> current{0, 0};
    while (q.next()) {
        const std::pair<qint64, qint64> key{q.value(9).toLongLong(), q.value(8).toLongLong()};
        if (!voucher.isEmpty() && key != current) addVoucher();
        current = key;
        Read r;
        r.TUR = q.value(0).toString();
        r.YHKOD = q.value(1).toString();
        r.YHADI = q.value(2).toString();
        r.part = {Money::fromVariant(q.value(4)), Money::fromVariant(q.value(3)), Money::fromVariant(q.value(5)),
                  Money::fromVariant(q.value(6))};
        r.ODTUR = q.value(7).toString().trimmed();
        voucher.append(std::move(r));
    }
    if (!voucher.isEmpty()) addVoucher();
    for (auto& [key, r] : accounts) {
        std::tie(r.TUR, r.YHKOD, r.YHADI) = key;
        into.rows.append(r);
    }
    into.posted = PaymentTypeTotals::of(byType);
}

} // namespace

CollectionDispatch collectionSummary(db::Connection& connection, const DispatchSelection& sel)
{
    CollectionDispatch d;
    d.selection = sel;
    readVoucherShares(connection, summaryStatement(sel), d);
    const InstalmentSums instalments = readInstalments(connection, sel);
    d.ThsInstalmentTotal = instalments.shares;
    d.instalmentStored = instalments.stored;
    d.ThsSummaryTotal = d.ThsInstalmentTotal + d.TOPTHS;
    d.ThsRefundTotal = Money();
    d.reversals = dispatchReversals(connection, sel);
    for (const ReversalRow& r : d.reversals) d.ThsReversalTotal += r.TOPTHS;
    // What accounting receives: the vouchers less the postings the transfer takes back.
    d.ThsNetTotal = (d.ThsSummaryTotal - d.ThsRefundTotal - d.ThsReversalTotal).roundedToCents();
    // Compared whatever RSOR says: the list's total label may not have been computed yet.
    const DispatchTotals listed = dispatchTotals(connection, sel);
    d.listTotal = listed.total;
    d.listStored = listed.stored;
    d.STKUL = sel.userChosen ? sel.userText : QStringLiteral("TÜMÜ");
    return d;
}

void setPaymentTypes(CollectionDispatch& dispatch, const QList<PaymentTypeTotal>& totals)
{
    dispatch.typeTotals = PaymentTypeTotals::of(totals);
}

DispatchHeader summaryHeader(const DispatchSelection& sel)
{
    switch (sel.mode) {
    case DispatchMode::Daily:
        return {QStringLiteral("Günlük İrsaliye"), QStringLiteral("Tahsilat Tarihi"), sel.startText, QString(), QString()};
    case DispatchMode::DateRange:
        return {QStringLiteral("Tarih Arası İrsaliye"), QStringLiteral("Başlangıç Tarihi"), sel.startText,
                QStringLiteral("Bitiş Tarihi"), sel.endText};
    case DispatchMode::ReceiptRange:
        return {QStringLiteral("Makbuz Arası İrsaliye"), QStringLiteral("İlk Makbuz No"), sel.startText,
                QStringLiteral("Son Makbuz No"), sel.endText};
    case DispatchMode::VoucherRange:
        return {QStringLiteral("Fiş Arası İrsaliye"), QStringLiteral("İlk Fiş No"), sel.startText,
                QStringLiteral("Son Fiş No"), sel.endText};
    }
    return {};
}

DispatchHeader listReportHeader(const DispatchSelection& sel)
{
    DispatchHeader h = summaryHeader(sel);
    if (sel.mode == DispatchMode::Daily) h.caption1 = QStringLiteral("İrsaliye Tarihi");
    return h;
}

} // namespace collections
