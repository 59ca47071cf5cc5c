#include "collections/detailed_dispatch.h"
#include "common/codes.h"

#include "collections/collection_codes.h"
#include "ledger/sql_money.h"
#include "platform/db/fast_read.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <limits>
#include <unordered_map>
#include <vector>

namespace collections {

namespace {

// The detailed list's total and summary add up exactly what its rows print.
using ledger::sql::moneySumOf;

struct PaymentTypeName {
    const char* letter;
    const char* name;
};
// In the order of the "Türü" items.
const PaymentTypeName kPaymentTypes[] = {
    {"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"}, {"K", "Kredi Kartı"}, {"T", "Tahsildar"}, {"D", "Diğer"},
};

// The voucher table's index for the mode's range condition.
QString voucherIndexOf(const DetailedSelection& sel)
{
    return sel.mode == DetailedMode::ReceiptRange ? QStringLiteral("XTHS2") : QStringLiteral("XTHS5");
}

const QString kSummaryJoin = QStringLiteral(
    "JOIN TAHSIL HK ON(HK.THSFISNO=TH.THSFISNO AND TH.TUR=HK.TUR AND HK.MUKNO=TH.MUKNO)\n");

} // namespace

SqlConditions detailedConditions(const DetailedSelection& sel, DetailedStatement statement)
{
    const bool list = statement == DetailedStatement::List;
    const QString v = list ? QStringLiteral("T.") : QStringLiteral("HK.");
    SqlConditions c;
    const auto add = [&c](const QString& text) { c.text += text; };
    const auto bind = [&c](const QString& name, const QVariant& value) { c.params.append({name, value}); };

    // 1. the account.
    if (sel.accountChosen) {
        add(list ? QStringLiteral(" AND TH.YHKOD=:TU") : QStringLiteral(" AND TH.YHKOD=:HKD"));
        bind(list ? QStringLiteral("TU") : QStringLiteral("HKD"), sel.ListAccountCode);
    }
    // 2. the mode's range, on the voucher.
    switch (sel.mode) {
    case DetailedMode::Daily:
        add(sel.laterDaysIncluded ? QStringLiteral(" AND %1TARIH>=:TAR1").arg(v)
                                  : QStringLiteral(" AND %1TARIH=:TAR1").arg(v));
        bind(QStringLiteral("TAR1"), rangeStartDate(sel.startText));
        break;
    case DetailedMode::DateRange: {
        const QDate from = rangeStartDate(sel.startText);
        const QDate to = rangeEndDate(sel.endText);
        if (!to.isValid()) {
            add(QStringLiteral(" AND %1TARIH>=:TAR1").arg(v));
            bind(QStringLiteral("TAR1"), from);
        } else {
            add(QStringLiteral(" AND %1TARIH BETWEEN :TAR AND :TAR1").arg(v));
            bind(QStringLiteral("TAR"), from);
            bind(QStringLiteral("TAR1"), to);
        }
        break;
    }
    case DetailedMode::ReceiptRange: {
        const qint64 from = rangeNumber(sel.startText);
        if (openEndedRange(sel.endText)) {
            add(QStringLiteral(" AND %1MAKNO>=:MAK1").arg(v));
            bind(QStringLiteral("MAK1"), from);
        } else {
            const qint64 to = rangeNumber(sel.endText);
            add(QStringLiteral(" AND %1MAKNO BETWEEN :MAK1 AND :MAK2").arg(v));
            bind(QStringLiteral("MAK1"), from);
            bind(QStringLiteral("MAK2"), to);
        }
        break;
    }
    }
    // 3. payment type, desk (only while desks are in use), user.
    if (!sel.paymentType.isEmpty()) {
        add(QStringLiteral(" AND %1ODTUR=:OT").arg(v));
        bind(QStringLiteral("OT"), sel.paymentType.left(1));
    }
    if (sel.desksInUse && sel.deskChosen) {
        add(QStringLiteral(" AND %1VEZNO=:VZN").arg(v));
        bind(QStringLiteral("VZN"), sel.ListDeskNo);
    }
    if (sel.userChosen) {
        add(QStringLiteral(" AND %1USRNO=:UN").arg(v));
        bind(QStringLiteral("UN"), sel.ListUserNo);
    }
    return c;
}

DispatchSql detailedVoucherStatement(const DetailedSelection& sel)
{
    // The account belongs to the lines: here it only keeps out vouchers without such a line.
    DetailedSelection vouchers = sel;
    vouchers.accountChosen = false;
    const SqlConditions c = detailedConditions(vouchers, DetailedStatement::List);
    DispatchSql s;
    s.sql = QStringLiteral("SELECT T.THSFISNO,T.TEKSICNO,T.MUKNO,T.ODTUR,T.VEZNO,T.MAKNO,T.BELGENO,T.TARIH,"
                           "CASE WHEN S.TUR='G' THEN S.ADI||' '||S.SOYADI ELSE S.KURUM END BILGI FROM TAHSIL T\n"
                           "JOIN SICIL S ON(T.TEKSICNO=S.TEKSICNO)\nWHERE T.TUR=" ZERPA_OWN_TUR) +
            c.text;
    s.params = c.params;
    if (sel.accountChosen) {
        s.sql += QStringLiteral(" AND EXISTS(SELECT 1 FROM THKTHS TH WHERE TH.THSFISNO=T.THSFISNO AND TH.TUR=T.TUR"
                                " AND TH.MUKNO=T.MUKNO AND TH.TEKSICNO=T.TEKSICNO AND TH.YHKOD=:TU)");
        s.params.append({QStringLiteral("TU"), sel.ListAccountCode});
    }
    return s;
}

DispatchSql detailedLineStatement(const DetailedSelection& sel)
{
    const SqlConditions c = detailedConditions(sel, DetailedStatement::List);
    DispatchSql s;
    // The voucher by the mode's own index, then its lines by voucher number: a day's lines lie
    // together there, where the four-column index of the join scatters the reads.
    s.sql = QStringLiteral("SELECT TH.THSFISNO,TH.YHKOD,(TH.TUTAR+TH.KDV+TH.GEC) TUTAR FROM THKTHS TH\n"
                           "JOIN TAHSIL T ON(TH.MUKNO=T.MUKNO AND TH.TEKSICNO=T.TEKSICNO AND TH.THSFISNO=T.THSFISNO"
                           " AND T.TUR=TH.TUR)\nWHERE TH.TUR=" ZERPA_OWN_TUR) +
            c.text +
            QStringLiteral("\nPLAN JOIN (T INDEX (%1),TH INDEX (XTHKTHS4))").arg(voucherIndexOf(sel));
    s.params = c.params;
    return s;
}

DispatchSql detailedTotalStatement(const DetailedSelection& sel)
{
    const SqlConditions c = detailedConditions(sel, DetailedStatement::List);
    // The taxpayer is looked up once per voucher, before its lines (the lines without a registry
    // row are not listed, so they are not counted either).
    return {QStringLiteral("SELECT ") + moneySumOf({"TH.TUTAR", "TH.KDV", "TH.GEC"}) + QStringLiteral(" TOPTHS FROM TAHSIL T\n"
                           "JOIN SICIL S ON(T.TEKSICNO=S.TEKSICNO)\n"
                           "JOIN THKTHS TH ON(TH.MUKNO=T.MUKNO AND TH.TEKSICNO=T.TEKSICNO AND TH.THSFISNO=T.THSFISNO"
                           " AND T.TUR=TH.TUR)\nWHERE TH.TUR=" ZERPA_OWN_TUR) +
                c.text +
                QStringLiteral("\nPLAN JOIN (T INDEX (%1),S INDEX (PK_SICIL),TH INDEX (XTHKTHS4))").arg(voucherIndexOf(sel)),
            c.params};
}

DispatchSql detailedSummaryStatement(const DetailedSelection& sel)
{
    const SqlConditions c = detailedConditions(sel, DetailedStatement::Summary);
    DispatchSql s;
    // The past-year principal in the same pass: YIL is four characters and compares as text
    // with the four-digit work year.
    s.sql = QStringLiteral("SELECT TH.TUR,H.YHKOD,H.YHADI,") + moneySumOf({"TH.TUTAR"}, "TH.YIL<:TYL") +
            QStringLiteral(" GECTHS,") + moneySumOf({"TH.KDV"}) + QStringLiteral(" KDV,") + moneySumOf({"TH.GEC"}) + QStringLiteral(" GEC,") +
            moneySumOf({"TH.TUTAR", "TH.KDV", "TH.GEC"}) + QStringLiteral(" TOPTHS FROM THKTHS TH\n") +
            kSummaryJoin + QStringLiteral("LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)\n") +
            QStringLiteral("WHERE TH.TUR>'2' AND HK.THSTUR='N' AND TH.THSFISNO>0") + c.text +
            QStringLiteral("\nGROUP BY TH.TUR,H.YHKOD,H.YHADI");
    s.params.append({QStringLiteral("TYL"), sel.workYear.trimmed()});
    s.params.append(c.params);
    return s;
}

DispatchSql detailedPastYearsStatement(const DetailedSelection& sel, const QString& TUR, const QString& YHKOD)
{
    // The row's own account stands in for the list's account choice.
    DetailedSelection own = sel;
    own.accountChosen = false;
    const SqlConditions c = detailedConditions(own, DetailedStatement::Summary);
    DispatchSql s;
    s.sql = QStringLiteral("SELECT ") + moneySumOf({"TH.TUTAR"}) + QStringLiteral(" GECTHS FROM THKTHS TH\n") + kSummaryJoin +
            QStringLiteral("WHERE TH.TUR=:TU AND TH.YHKOD=:HKD AND HK.THSTUR='N' AND TH.THSFISNO>0 AND TH.YIL<:TYL") +
            c.text;
    s.params = {{QStringLiteral("TU"), TUR}, {QStringLiteral("HKD"), YHKOD},
                {QStringLiteral("TYL"), sel.workYear.trimmed()}};
    s.params.append(c.params);
    return s;
}

QString detailedPaymentTypeName(const QString& ODTUR)
{
    for (const auto& p : kPaymentTypes)
        if (ODTUR == QLatin1String(p.letter)) return QString::fromUtf8(p.name);
    return QString();
}

QStringList detailedPaymentTypeItems()
{
    QStringList items{QStringLiteral("TÜMÜ")};
    for (const auto& p : kPaymentTypes) items << QString::fromUtf8(p.name);
    return items;
}

namespace {

// One paid line as the line statement gives it.
struct ListedLine {
    qint64 THSFISNO = 0;
    QString YHKOD;
    Money TUTAR;
};

// The columns as either reader gives them: the fast reader on a Firebird file, the ordinary
// query elsewhere.
qint64 integerAt(const db::Query& q, int i) { return q.value(i).toLongLong(); }
qint64 integerAt(const db::FastQuery& q, int i) { return q.integer(i); }
bool nullAt(const db::Query& q, int i) { return q.value(i).isNull(); }
bool nullAt(const db::FastQuery& q, int i) { return q.isNull(i); }
QString textAt(const db::Query& q, int i) { return q.value(i).toString(); }
QString textAt(const db::FastQuery& q, int i) { return q.text(i); }
QDate dateAt(const db::Query& q, int i) { return q.value(i).toDate(); }
QDate dateAt(const db::FastQuery& q, int i) { return q.date(i); }
Money moneyAt(const db::Query& q, int i) { return Money::fromVariant(q.value(i)); }
Money moneyAt(const db::FastQuery& q, int i) { return Money::fromUnits(q.moneyUnits(i)); }

// Whether the vouchers' numbers are dense enough for one range read of their lines.
bool closeTogether(qint64 vouchers, qint64 low, qint64 high)
{
    return vouchers > 0 && high - low + 1 <= vouchers * 2;
}

struct ReadVouchers {
    std::vector<ListedLine> lines;
    QHash<QString, QString> names;
    std::vector<DetailedListRow> vouchers;
    std::unordered_map<qint64, std::size_t> voucherAt;
};

// The account names, the vouchers and their lines through one reader, all in one snapshot.
// `open(sql, params)` runs a statement and gives its rows.
template <typename Open>
void readVouchersAndLines(const Open& open, const DetailedSelection& sel, ReadVouchers& out)
{
    const DispatchSql voucherSql = detailedVoucherStatement(sel);
    {
        auto h = open(QStringLiteral("SELECT YHKOD,YHADI FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR), db::Params{});
        while (h.next()) out.names.insert(textAt(h, 0), textAt(h, 1));
    }
    std::vector<char> joinable;   // per voucher: registry and taxpayer numbers both present
    qint64 low = std::numeric_limits<qint64>::max();
    qint64 high = std::numeric_limits<qint64>::min();
    {
        auto q = open(voucherSql.sql, voucherSql.params);
        while (q.next()) {
            DetailedListRow r;
            r.THSFISNO = integerAt(q, 0);
            r.TEKSICNO = integerAt(q, 1);
            r.MUKNO = integerAt(q, 2);
            r.ODTUR = textAt(q, 3);
            r.VEZNO = int(integerAt(q, 4));
            r.MAKNO = integerAt(q, 5);
            r.BELGENO = integerAt(q, 6);
            r.TARIH = dateAt(q, 7);
            r.BILGI = textAt(q, 8);
            joinable.push_back(!nullAt(q, 1) && !nullAt(q, 2));
            low = std::min(low, r.THSFISNO);
            high = std::max(high, r.THSFISNO);
            out.voucherAt.emplace(r.THSFISNO, out.vouchers.size());
            out.vouchers.push_back(std::move(r));
        }
    }
    if (out.vouchers.empty()) return;
    if (!closeTogether(qint64(out.vouchers.size()), low, high)) {
        // Scattered numbers: the line statement joins each voucher and reads its lines.
        const DispatchSql lineSql = detailedLineStatement(sel);
        auto q = open(lineSql.sql, lineSql.params);
        while (q.next()) out.lines.push_back({integerAt(q, 0), textAt(q, 1), moneyAt(q, 2)});
        return;
    }
    // Numbers close together (a day's or a week's vouchers, numbered as they were saved): one
    // read of the number range in the order the lines are stored, keeping the lines of the
    // listed vouchers (same voucher, taxpayer and registry number, as the line statement's join
    // asks), instead of a look into the index per voucher.
    QString sql = QStringLiteral("SELECT TH.THSFISNO,TH.MUKNO,TH.TEKSICNO,TH.YHKOD,(TH.TUTAR+TH.KDV+TH.GEC) TUTAR"
                                 " FROM THKTHS TH WHERE TH.TUR=" ZERPA_OWN_TUR " AND TH.THSFISNO BETWEEN :FLO AND :FHI");
    db::Params params{{QStringLiteral("FLO"), low}, {QStringLiteral("FHI"), high}};
    if (sel.accountChosen) {
        sql += QStringLiteral(" AND TH.YHKOD=:TU");
        params.append({QStringLiteral("TU"), sel.ListAccountCode});
    }
    auto q = open(sql + QStringLiteral(" PLAN (TH INDEX (XTHKTHS4))"), params);
    while (q.next()) {
        const qint64 number = integerAt(q, 0);
        const auto v = out.voucherAt.find(number);
        if (v == out.voucherAt.end()) continue;
        const DetailedListRow& voucher = out.vouchers[v->second];
        // A missing number joins nothing, on either side.
        if (nullAt(q, 1) || nullAt(q, 2) || !joinable[v->second]) continue;
        if (integerAt(q, 1) != voucher.MUKNO || integerAt(q, 2) != voucher.TEKSICNO) continue;
        out.lines.push_back({number, textAt(q, 3), moneyAt(q, 4)});
    }
}

} // namespace

bool forEachDetailedRow(db::Connection& connection, const DetailedSelection& sel, DetailedOrder order,
                        const std::function<bool(const DetailedListRow&)>& take)
{
    // A busy day has tens of thousands of lines on a few thousand vouchers: each voucher's
    // columns and its taxpayer's name are read once, not once per line, and the lines come
    // narrow. All statements read one snapshot of committed rows. On a Firebird file the rows
    // are read by the fast reader, which spares a converted value per column. (Reading vouchers
    // and lines at the same time on a second connection was measured no faster.)
    ReadVouchers read;
    if (db::FastSnapshot::available(connection)) {
        db::FastSnapshot snapshot(connection);
        readVouchersAndLines(
            [&snapshot](const QString& sql, const db::Params& params) { return db::FastQuery(snapshot, sql, params); },
            sel, read);
    } else {
        db::Transaction unit(connection);
        readVouchersAndLines(
            [&connection](const QString& sql, const db::Params& params) {
                auto q = connection.prepare(sql);
                q.bind(params).exec();
                return q;
            },
            sel, read);
        unit.commit();
    }
    std::vector<ListedLine>& lines = read.lines;
    const QHash<QString, QString>& names = read.names;
    std::vector<DetailedListRow>& vouchers = read.vouchers;
    const std::unordered_map<qint64, std::size_t>& voucherAt = read.voucherAt;

    struct Placed {
        qint64 key;            // the order's column
        std::size_t voucher;
        std::size_t line;
    };
    const auto keyOf = [order](const DetailedListRow& v) -> qint64 {
        switch (order) {
        case DetailedOrder::TaxpayerNo: return v.MUKNO;
        case DetailedOrder::RegistryNo: return v.TEKSICNO;
        case DetailedOrder::ReceiptNo: return v.MAKNO;
        case DetailedOrder::VoucherNo: return v.THSFISNO;
        case DetailedOrder::None: break;
        }
        return 0;
    };
    std::vector<Placed> placed;
    placed.reserve(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const auto v = voucherAt.find(lines[i].THSFISNO);
        if (v != voucherAt.end()) placed.push_back({keyOf(vouchers[v->second]), v->second, i});
    }
    // Sorted here rather than by the engine: the lines are already in memory, and a sort in the
    // statement would walk the whole receipt index or sort the wide joined rows.
    if (order != DetailedOrder::None)
        std::stable_sort(placed.begin(), placed.end(), [](const Placed& a, const Placed& b) { return a.key < b.key; });
    QString lastCode;
    QString lastName;
    DetailedListRow r;
    for (const Placed& p : placed) {
        ListedLine& l = lines[p.line];
        r = vouchers[p.voucher];
        if (l.YHKOD != lastCode) {
            lastCode = l.YHKOD;
            lastName = names.value(l.YHKOD);
        }
        r.YHKOD = std::move(l.YHKOD);
        r.YHADI = lastName;
        r.TUTAR = l.TUTAR;
        if (!take(r)) return false;
    }
    return true;
}

QList<DetailedListRow> detailedList(db::Connection& connection, const DetailedSelection& sel, DetailedOrder order)
{
    QList<DetailedListRow> rows;
    forEachDetailedRow(connection, sel, order, [&rows](const DetailedListRow& r) {
        rows.append(r);
        return true;
    });
    return rows;
}

Money detailedListTotal(const QList<DetailedListRow>& rows)
{
    Money total;
    for (const DetailedListRow& r : rows) total += r.TUTAR;
    return total;
}

Money detailedTotal(db::Connection& connection, const DetailedSelection& sel)
{
    const DispatchSql s = detailedTotalStatement(sel);
    return Money::fromVariant(connection.scalar(s.sql, s.params));
}

QString detailedRevenueTypeName(const QString& TUR)
{
    const QString t = TUR.trimmed();
    if (t == QLatin1String("3")) return QStringLiteral("Kira");
    if (t == QLatin1String("4")) return QStringLiteral("Rek");
    if (t == QLatin1String("5")) return QStringLiteral("Çtv");
    if (t == QLatin1String("6")) return QStringLiteral("Gtt");
    if (t == QLatin1String("7")) return QStringLiteral("S.S");
    return QString();
}

DetailedSummary detailedSummary(db::Connection& connection, const DetailedSelection& sel)
{
    DetailedSummary d;
    const DispatchSql s = detailedSummaryStatement(sel);
    readSummaryRows(connection, s, d);
    return d;
}

Money detailedPastYears(db::Connection& connection, const DetailedSelection& sel, const QString& TUR,
                        const QString& YHKOD)
{
    const DispatchSql s = detailedPastYearsStatement(sel, TUR, YHKOD);
    return Money::fromVariant(connection.scalar(s.sql, s.params));
}

DispatchHeader detailedSummaryHeader(const DetailedSelection& sel)
{
    switch (sel.mode) {
    case DetailedMode::Daily:
        return {QStringLiteral("Günlük İrsaliye"), QStringLiteral("Tahsilat Tarihi"), sel.startText, QString(), QString()};
    case DetailedMode::DateRange:
        return {QStringLiteral("Tarih Arası İrsaliye"), QStringLiteral("Başlangıç Tarihi"), sel.startText,
                QStringLiteral("Bitiş Tarihi"), sel.endText};
    case DetailedMode::ReceiptRange:
        return {QStringLiteral("Makbuz Arası İrsaliye"), QStringLiteral("İlk Makbuz No"), sel.startText,
                QStringLiteral("Son Makbuz No"), sel.endText};
    }
    return {};
}

DispatchHeader detailedListReportHeader(const DetailedSelection& sel)
{
    DispatchHeader h = detailedSummaryHeader(sel);
    if (sel.mode == DetailedMode::Daily) h.caption1 = QStringLiteral("İrsaliye Tarihi");
    return h;
}

DispatchSelection transferSelectionOf(const DetailedSelection& sel)
{
    DispatchSelection d;
    d.mode = static_cast<DispatchMode>(static_cast<int>(sel.mode));
    d.startText = sel.startText;
    d.endText = sel.endText;
    d.laterDaysIncluded = sel.laterDaysIncluded;
    // The detailed screens list vouchers whether or not a dispatch list already took them, and
    // every year's receipts: the transfer's guard must see that.
    d.allYears = true;
    d.openOnly = false;
    d.ThsDispatchRevenueType = QStringLiteral("0");
    d.paymentType = sel.paymentType;
    d.paymentTypeText = sel.paymentTypeText;
    d.deskChosen = sel.deskChosen;
    d.ThsDispatchDeskNo = sel.ListDeskNo;
    d.deskText = sel.deskText;
    d.userChosen = sel.userChosen;
    d.ThsDispatchUserNo = sel.ListUserNo;
    d.userText = sel.userText;
    d.desksInUse = sel.desksInUse;
    d.workYear = sel.workYear;
    return d;
}

} // namespace collections
