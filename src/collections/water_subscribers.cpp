/*
 * Reads water subscribers, their vouchers and the lines of a voucher with SELECT statements, and
 * copies each result row into a plain struct. A screen can turn a chosen meter-state item into its
 * letter, put that letter in the filter, and list the subscribers. The TEKSICNO of a subscriber
 * then leads to the vouchers, and a voucher's THSFISNO leads to its lines. The functions share no
 * state beyond the connection passed in and the constant meter-state table.
 */
#include "collections/water_subscribers.h"
#include "ledger/sql_money.h"

namespace collections {

namespace {

// The position of an entry is also its place in the filter list, shifted by one for "TÜMÜ". A new
// state must also raise the upper bound in meterStateLetterOf.
const char* const kMeterStates[][2] = {
    {"N", "Normal"}, {"S", "Sayaçsız"}, {"A", "Arızalı"}, {"K", "Kesik"}, {"G", "G.Kapalı"},
};

QString personName(const QString& kind, const QString& first, const QString& last, const QString& institution)
{
    // Only kind "G" is built from two names. Any other kind, including the empty one left by an
    // unmatched registry join, takes the institution.
    return kind == QLatin1String("G") ? first + QLatin1Char(' ') + last : institution;
}

} // namespace

QString meterStateName(const QString& SAYDRM)
{
    // The comparison is exact: a lower-case or padded letter matches nothing and gives the empty
    // string.
    for (const auto& s : kMeterStates)
        if (SAYDRM == QLatin1String(s[0])) return QString::fromUtf8(s[1]);
    return QString();
}

QStringList meterStateItems()
{
    QStringList items{QStringLiteral("TÜMÜ")};
    for (const auto& s : kMeterStates) items << QString::fromUtf8(s[1]);
    return items;
}

QString meterStateLetterOf(int item)
{
    // Item 3 reads entry 2 and gives "A". Item 0 ("TÜMÜ") and an index such as -1 give an empty
    // letter, which subscriberList takes as no filter.
    return item >= 1 && item <= 5 ? QString::fromLatin1(kMeterStates[item - 1][0]) : QString();
}

QList<SubscriberRow> subscriberList(db::Connection& connection, const SubscriberFilter& f)
{
    // The left joins keep a subscriber whose registry, quarter or type row is absent; the joined
    // fields then come back null, and SAY becomes 0 through COALESCE. WHERE 1=1 lets each optional
    // condition below start with AND, whichever of them are chosen.
    QString sql = QStringLiteral(
        "SELECT A.ABONENO,S.TEKSICNO,S.ADI,S.SOYADI,S.BABA,A.SIRNO,M.MAHALLE,T.TURADI,A.SAYDRM,A.SAYHAR,S.TUR,S.KURUM,"
        "COALESCE(C.SAY,0) SAY FROM ABONE A\n"
        "LEFT JOIN SICIL S ON(S.TEKSICNO=A.TEKSICNO)\n"
        "LEFT JOIN MAHALLE M ON(M.TUR='1' AND M.MKOD=A.MKOD)\n"
        "LEFT JOIN ATUR T ON(T.TKOD=A.TKOD)\n"
        // The subscriptions of each registry number counted once, not one query per row.
        "LEFT JOIN (SELECT TEKSICNO,COUNT(*) SAY FROM ABONE GROUP BY TEKSICNO) C ON(C.TEKSICNO=A.TEKSICNO)\n"
        "WHERE 1=1");
    db::Params params;
    if (f.quarterChosen) {
        sql += QStringLiteral(" AND A.MKOD=:MK");
        params.append({QStringLiteral("MK"), f.MKOD});
    }
    if (f.typeChosen) {
        sql += QStringLiteral(" AND A.TKOD=:TK");
        params.append({QStringLiteral("TK"), f.TKOD});
    }
    if (!f.SAYDRM.isEmpty()) {
        sql += QStringLiteral(" AND A.SAYDRM=:SD");
        params.append({QStringLiteral("SD"), f.SAYDRM});
    }
    // Indexed by the value of SubscriberOrder, so both must change together: Quarter = 2 picks the
    // MAHALLE ordering. ABONENO closes each ordering, which settles the sequence of equal names,
    // quarters or types.
    static const char* const kOrders[] = {"\nORDER BY A.ABONENO", "\nORDER BY S.ADI,S.SOYADI,A.ABONENO",
                                          "\nORDER BY M.MAHALLE,A.ABONENO", "\nORDER BY T.TURADI,A.ABONENO"};
    sql += QLatin1String(kOrders[static_cast<int>(f.order)]);
    auto q = connection.prepare(sql);
    q.bind(params).exec();
    QList<SubscriberRow> rows;
    while (q.next()) {
        SubscriberRow r;
        r.ABONENO = q.value("ABONENO").toLongLong();
        r.TEKSICNO = q.value("TEKSICNO").toLongLong();
        r.name = personName(q.value("TUR").toString(), q.value("ADI").toString(), q.value("SOYADI").toString(),
                            q.value("KURUM").toString());
        r.BABA = q.value("BABA").toString();
        r.SIRNO = q.value("SIRNO").toLongLong();
        r.MAHALLE = q.value("MAHALLE").toString();
        r.TURADI = q.value("TURADI").toString();
        r.SAYDRM = q.value("SAYDRM").toString();
        r.SAYHAR = q.value("SAYHAR").toString();
        r.SAY = q.value("SAY").toInt();
        rows.append(r);
    }
    return rows;
}

SubscriberDetail readSubscriber(db::Connection& connection, qint64 ABONENO)
{
    SubscriberDetail d;
    // Here SAYDRM is the text of the state table joined over SDKOD, unlike the list, which reads
    // the letter column of ABONE itself.
    auto q = connection.prepare(
        "SELECT A.ABONENO,S.TEKSICNO,S.ADI,S.SOYADI,S.BABA,A.SAYACNO,A.SIRNO,M.MAHALLE,T.TURADI,C.SAYDRM,A.SAYHAR,"
        "S.TUR,S.KURUM FROM ABONE A\n"
        "LEFT JOIN SICIL S ON(S.TEKSICNO=A.TEKSICNO)\n"
        "LEFT JOIN MAHALLE M ON(M.TUR='1' AND M.MKOD=A.MKOD)\n"
        "LEFT JOIN ATUR T ON(T.TKOD=A.TKOD)\n"
        "LEFT JOIN SAYDRM C ON(C.SDKOD=A.SDKOD)\n"
        "WHERE A.ABONENO=:ABN");
    q.bind(QStringLiteral("ABN"), ABONENO).exec();
    // An unknown subscriber number returns the defaults with found still false, so callers must
    // test found before using the fields.
    if (!q.next()) return d;
    d.found = true;
    d.ABONENO = q.value("ABONENO").toLongLong();
    d.TEKSICNO = q.value("TEKSICNO").toLongLong();
    d.name = personName(q.value("TUR").toString(), q.value("ADI").toString(), q.value("SOYADI").toString(),
                        q.value("KURUM").toString());
    d.BABA = q.value("BABA").toString();
    d.SAYACNO = q.value("SAYACNO").toString();
    d.SIRNO = q.value("SIRNO").toLongLong();
    d.MAHALLE = q.value("MAHALLE").toString();
    d.TURADI = q.value("TURADI").toString();
    d.meterState = q.value("SAYDRM").toString();
    d.SAYHAR = q.value("SAYHAR").toString();
    return d;
}

QList<SubscriberVoucher> subscriberVouchers(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO)
{
    // Vouchers of the same day follow each other by voucher number.
    auto q = connection.prepare("SELECT THSFISNO,TARIH,ACIK,MAKNO,ODTUR,TUTAR FROM TAHSIL\n"
                                "WHERE TUR='1' AND TEKSICNO=:TSNO AND MUKNO=:MN\nORDER BY TARIH,THSFISNO");
    q.bind(QStringLiteral("TSNO"), TEKSICNO).bind(QStringLiteral("MN"), MUKNO).exec();
    QList<SubscriberVoucher> rows;
    while (q.next()) {
        SubscriberVoucher v;
        v.THSFISNO = q.value("THSFISNO").toLongLong();
        v.TARIH = q.value("TARIH").toDate();
        v.ACIK = q.value("ACIK").toString();
        v.MAKNO = q.value("MAKNO").toLongLong();
        v.ODTUR = q.value("ODTUR").toString();
        v.TUTAR = Money::fromVariant(q.value("TUTAR"));
        rows.append(v);
    }
    return rows;
}

Money subscriberVoucherTotal(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO)
{
    // The conditions match those of subscriberVouchers, so the sum covers the same rows as that
    // list; a change to one belongs in the other. A null result becomes zero in
    // Money::fromVariant.
    return Money::fromVariant(connection.scalar("SELECT " + ledger::sql::moneySumOf({"TUTAR"}) + " TUT FROM TAHSIL\n"
                                                "WHERE TUR='1' AND TEKSICNO=:TSN AND MUKNO=:MK",
                                                {{QStringLiteral("TSN"), TEKSICNO}, {QStringLiteral("MK"), MUKNO}}));
}

QString lineState(qint64 THSFISNO, const QDate& VTAR, const QDate& today)
{
    // Payment is tested first, so a paid line stays "Öd." however old its due date is.
    if (THSFISNO > 0) return QStringLiteral("Öd.");
    // An invalid QDate compares as earlier than any valid one, so without the validity test a line
    // with no due date would show as overdue. A line due today is not overdue yet; it becomes
    // "V.G" tomorrow.
    if (VTAR.isValid() && VTAR < today) return QStringLiteral("V.G");
    return QString();
}

QList<SubscriberLine> subscriberVoucherLines(db::Connection& connection, qint64 TEKSICNO, qint64 THSFISNO,
                                             const QDate& today)
{
    // The account of the line's own revenue type, and only the water lines: voucher numbers
    // are counted per revenue type, and account codes repeat across them.
    auto q = connection.prepare(
        "SELECT TH.HARNO,TH.YHKOD,H.YHADI,TH.YIL,TH.DONEM,TH.THSFISNO,TH.MAKNO,TH.VTAR,TH.TUTAR,TH.KDV,TH.GEC,"
        "(TH.TUTAR+TH.KDV+TH.GEC) TOPLAM FROM THKTHS TH\n"
        "LEFT JOIN HESKOD H ON(H.YHKOD=TH.YHKOD AND H.TUR=TH.TUR)\n"
        "WHERE TH.TUR='1' AND TH.TEKSICNO=:TSNO AND TH.THSFISNO=:TFNO\nORDER BY TH.HARNO");
    q.bind(QStringLiteral("TSNO"), TEKSICNO).bind(QStringLiteral("TFNO"), THSFISNO).exec();
    QList<SubscriberLine> rows;
    while (q.next()) {
        SubscriberLine l;
        l.HARNO = q.value("HARNO").toLongLong();
        l.YHKOD = q.value("YHKOD").toString();
        l.YHADI = q.value("YHADI").toString();
        // Trimming removes blanks around the stored year, so "2024 " with period 3 becomes
        // "2024/3".
        l.DON = q.value("YIL").toString().trimmed() + QLatin1Char('/') + QString::number(q.value("DONEM").toInt());
        l.THSFISNO = q.value("THSFISNO").toLongLong();
        l.MAKNO = q.value("MAKNO").toLongLong();
        l.VTAR = q.value("VTAR").toDate();
        l.TUTAR = Money::fromVariant(q.value("TUTAR"));
        l.KDV = Money::fromVariant(q.value("KDV"));
        l.GEC = Money::fromVariant(q.value("GEC"));
        l.TOPLAM = Money::fromVariant(q.value("TOPLAM"));
        // The query matches THSFISNO to the requested voucher, so for a positive voucher number
        // each line here comes out as "Öd.".
        l.state = lineState(l.THSFISNO, l.VTAR, today);
        rows.append(l);
    }
    return rows;
}

} // namespace collections
