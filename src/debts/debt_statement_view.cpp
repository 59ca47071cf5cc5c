/*
 * Reads what the debt statement screen shows around its rows: the taxpayer and person panel, the
 * items of the other-number box, the lines behind a chosen row, and the names and parcels that go
 * with it. Everything is selected over the connection the caller passes, and the numbers are bound
 * as parameters. The free functions keep no state, so each call reads the database again.
 * StatementLookups remembers its answers until it is cleared, because the same numbers recur as
 * the user moves through the grid.
 */
#include "debts/debt_statement_view.h"

#include "platform/db/connection.h"

namespace debts {

namespace {

// A null column becomes an empty string here, so the callers' isEmpty tests cover null, empty and
// blank values alike.
QString text(const QVariant& v)
{
    return v.toString().trimmed();
}

// The label goes in only together with its value, so an absent floor leaves no bare " Kat:" in the
// line. The part must come trimmed, since a blank one would count as present.
void appendPart(QString& line, const QString& prefix, const QString& part)
{
    if (!part.isEmpty()) line += prefix + part;
}

// otherNumbers asks this twice, once for the SQL text and once for the bind, so the :TUR
// placeholder and its value appear together or not at all.
bool allTypes(const QString& revenueType)
{
    return revenueType.isEmpty() || revenueType == QLatin1String("0");
}

} // namespace

QString registryAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                            const QString& EDAIRE)
{
    // With EMAH "Merkez", EKAPI "5" and the rest empty, the line becomes "Merkez Kapı:5".
    QString line = EMAH.trimmed();
    appendPart(line, QStringLiteral(" "), ECAD.trimmed());
    appendPart(line, QStringLiteral(" "), EAPT.trimmed());
    appendPart(line, QStringLiteral(" Kapı:"), EKAPI.trimmed());
    appendPart(line, QStringLiteral(" Daire No:"), EDAIRE.trimmed());
    return line;
}

// Three independent reads: a query that finds no row leaves its own fields empty and does not stop
// the others. STABN is filled even when no subscriber exists.
StatementPanel readStatementPanel(db::Connection& connection, qint64 StatementRegistryNo, qint64 StatementTaxpayerNo)
{
    StatementPanel p;

    // The water subscriber of the same number, in the sibling water program's tables.
    auto water = connection.prepare(
        "SELECT M.MAHALLE,C.CADDE,A.APT,A.KAT,A.BNO,A.KAPI,A.DNO,A.DAIRE FROM ABONE A"
        " LEFT JOIN MAHALLE M ON(M.TUR='1' AND M.MKOD=A.MKOD)"
        " LEFT JOIN CADDE C ON(C.TUR='1' AND C.CKOD=A.CKOD AND C.MKOD=A.MKOD)"
        " WHERE A.ABONENO=:ABN");
    // The taxpayer number is used directly as the subscriber number. The left joins keep a
    // subscriber whose neighbourhood or street code has no match; that part is then null and drops
    // out of the line.
    water.bind("ABN", StatementTaxpayerNo).exec();
    if (water.next()) {
        QString line = text(water.value(0));
        appendPart(line, QStringLiteral(" "), text(water.value(1)));
        appendPart(line, QStringLiteral(" Apt:"), text(water.value(2)));
        appendPart(line, QStringLiteral(" Kat:"), text(water.value(3)));
        appendPart(line, QStringLiteral(" Bl:"), text(water.value(4)));
        appendPart(line, QStringLiteral(" Kapı:"), text(water.value(5)));
        // DAIRE is shown only behind a DNO: "3" and "B" give " D:3 B", while an empty DNO leaves
        // DAIRE out as well.
        const QString DNO = text(water.value(6));
        if (!DNO.isEmpty()) line += QStringLiteral(" D:") + DNO + " " + text(water.value(7));
        p.STADR = line;
    }
    p.STABN = QString::number(StatementTaxpayerNo);

    auto address = connection.prepare("SELECT EMAH,ECAD,EAPT,EKAPI,EDAIRE FROM ADRES WHERE TEKSICNO=:TSN");
    address.bind("TSN", StatementRegistryNo).exec();
    if (address.next())
        p.STADR1 = registryAddressText(address.value(0).toString(), address.value(1).toString(),
                                       address.value(2).toString(), address.value(3).toString(),
                                       address.value(4).toString());

    auto person = connection.prepare(
        "SELECT S.TEKSICNO,S.TUR,S.ADI,S.SOYADI,S.KURUM,S.BABA,K.CINS,M.MESLEK FROM SICIL S"
        " LEFT JOIN KIMLIK K ON(K.TEKSICNO=S.TEKSICNO) LEFT JOIN MESLEK M ON(M.MESKOD=S.MESKOD)"
        " WHERE S.TEKSICNO=:TSN");
    person.bind("TSN", StatementRegistryNo).exec();
    if (person.next()) {
        p.STSIC = QString::number(person.value(0).toLongLong());
        // Only TUR "G" is shown by first name and surname; every other value, an empty one
        // included, shows KURUM.
        p.STBILGI = text(person.value(1)) != QLatin1String("G")
            ? text(person.value(4))
            : text(person.value(2)) + " " + text(person.value(3));
        p.STBABA = text(person.value(5));
        const QString CINS = text(person.value(6));
        // CINS is null when the person has no KIMLIK row, and that ends as an empty text, as does
        // any code but "E" and "K".
        p.STCINS = CINS == QLatin1String("E") ? QStringLiteral("Erkek")
                   : CINS == QLatin1String("K") ? QStringLiteral("Kadın")
                                                : QString();
        p.STMES = text(person.value(7));
    }
    return p;
}

OtherNumbers otherNumbers(db::Connection& connection, StatementKind kind, qint64 StatementRegistryNo,
                          qint64 StatementTaxpayerNo, const QString& revenueType)
{
    OtherNumbers o;
    if (kind == StatementKind::None) return o;
    const bool taxpayer = kind == StatementKind::Taxpayer;
    // The box lists the opposite side of the statement: registry numbers for a taxpayer, taxpayer
    // numbers for a person. The own number is therefore the one the query does not filter by.
    const qint64 own = taxpayer ? StatementRegistryNo : StatementTaxpayerNo;
    // Added before the query, so it stands at box index 1 even when no line of the chosen revenue
    // type carries it.
    if (own != 0) o.numbers.append(own);

    QString sql = taxpayer ? QStringLiteral("SELECT DISTINCT TEKSICNO FROM THKTHS WHERE MUKNO=:KEY")
                           : QStringLiteral("SELECT DISTINCT MUKNO FROM THKTHS WHERE TEKSICNO=:KEY");
    if (!allTypes(revenueType)) sql += QStringLiteral(" AND TUR=:TUR");
    sql += taxpayer ? QStringLiteral(" ORDER BY TEKSICNO") : QStringLiteral(" ORDER BY MUKNO");
    auto q = connection.prepare(sql);
    q.bind("KEY", taxpayer ? StatementTaxpayerNo : StatementRegistryNo);
    if (!allTypes(revenueType)) q.bind("TUR", revenueType);
    q.exec();
    while (q.next()) {
        const qint64 n = q.value(0).toLongLong();
        // Skipped because it already heads the list: own number 7 with lines under 3, 7 and 9
        // gives 7, 3, 9.
        if (n != own) o.numbers.append(n);
    }
    // The caller's own number narrows the first list; without one the whole statement shows.
    o.selected = own != 0 ? 1 : 0;
    return o;
}

QList<StatementDetailLine> statementDetail(db::Connection& connection, const StatementRow& row, StatementKind kind,
                                           qint64 StatementRegistryNo)
{
    // MUKNO holds a registry number only in the taxpayer statement. In the registry statement it
    // holds a taxpayer number, so the person must come from the argument.
    const qint64 registry = kind == StatementKind::Taxpayer ? row.MUKNO : StatementRegistryNo;
    QString sql = QStringLiteral(
        "SELECT TH.HARNO,TH.YIL,TH.DONEM,TH.VTAR,TH.YHKOD,H.YHADI,TH.TUTAR,TH.KDV,TH.THSFISNO FROM THKTHS TH"
        " LEFT JOIN HESKOD H ON(H.TUR=TH.TUR AND H.YHKOD=TH.YHKOD)"
        " WHERE TH.THKFISNO=:TFNO AND TH.TEKSICNO=:TSN");
    // A voucher row gets neither extra condition and lists all the person's lines of the voucher;
    // a line row is narrowed to its single HARNO.
    if (row.kind == StatementRow::Kind::Plan) sql += QStringLiteral(" AND TH.TAKNO=:TAKNO");
    if (row.kind == StatementRow::Kind::Line) sql += QStringLiteral(" AND TH.HARNO=:HARNO");
    // HARNO settles the order of lines due on the same day, so repeated reads list them alike.
    sql += QStringLiteral(" ORDER BY TH.VTAR,TH.HARNO");
    auto q = connection.prepare(sql);
    q.bind("TFNO", row.THKFISNO).bind("TSN", registry);
    // These tests must mirror the ones that built the SQL, so that each placeholder present gets
    // its value and none is bound that the text lacks.
    if (row.kind == StatementRow::Kind::Plan) q.bind("TAKNO", row.TAKNO);
    if (row.kind == StatementRow::Kind::Line) q.bind("HARNO", row.HARNO);
    q.exec();
    QList<StatementDetailLine> lines;
    while (q.next()) {
        StatementDetailLine l;
        l.HARNO = q.value(0).toLongLong();
        l.YIL = q.value(1).toString();
        l.DONEM = q.value(2).toInt();
        l.VTAR = q.value(3).toDate();
        l.YHKOD = q.value(4).toString();
        l.YHADI = q.value(5).toString();
        l.TUTAR = Money::fromVariant(q.value(6));
        l.KDV = Money::fromVariant(q.value(7));
        // A line counts as paid once it carries a THSFISNO; null reads as 0 and so as unpaid.
        l.paid = q.value(8).toLongLong() != 0;
        lines.append(l);
    }
    return lines;
}

// A number without a SICIL row is remembered too, as an empty name, so it is not queried again. A
// name changed in the database shows only after clear().
QString StatementLookups::SICBIL(db::Connection& connection, qint64 TEKSICNO)
{
    const auto it = names_.constFind(TEKSICNO);
    if (it != names_.constEnd()) return it.value();
    auto q = connection.prepare("SELECT ADI,SOYADI FROM SICIL WHERE TEKSICNO=:TSN");
    q.bind("TSN", TEKSICNO).exec();
    QString name;
    if (q.next()) name = text(q.value(0)) + " " + text(q.value(1));
    names_.insert(TEKSICNO, name);
    return name;
}

// The revenue type is tested before the cache, so other rows cost no query and leave no entry. The
// key is the voucher, which lets several rows of one voucher share a single read.
QString StatementLookups::ADAPAR(db::Connection& connection, const StatementRow& row)
{
    if (row.TUR != QLatin1String("2")) return {};
    const auto it = parcels_.constFind(row.THKFISNO);
    if (it != parcels_.constEnd()) return it.value();
    // BHARNO order decides which declaration counts as the first; without it the single row kept
    // would be arbitrary.
    auto q = connection.prepare(
        connection.dialect().firstRowOnly("SELECT ADA,PARSEL FROM BEYAN WHERE THKFISNO=:TFNO ORDER BY BHARNO"));
    q.bind("TFNO", row.THKFISNO).exec();
    QString parcel;
    if (q.next()) parcel = text(q.value(0)) + " / " + text(q.value(1));
    parcels_.insert(row.THKFISNO, parcel);
    return parcel;
}

// Both caches are emptied together, so the next request for any name or parcel reads the database
// again.
void StatementLookups::clear()
{
    names_.clear();
    parcels_.clear();
}

} // namespace debts
