/*
 * Reads the data the declaration forms print and turns it into display text. readFormTaxpayer
 * feeds formHeaderValues, which fills the head of a form; markedPropertyRows and
 * markedDeclarationRows supply the property rows that slotValues turns into table texts. The two
 * row readers share one column list and one set of joins, so a column has the same name whichever
 * source it came from. The small helpers at the centre settle how null, zero and fractions appear,
 * and form_lines.cpp and form_marks.cpp use some of them too.
 */
#include "declaration_screens/form_rows.h"
#include "common/codes.h"

#include "common/money.h"
#include "declarations/valuation_figures.h"
#include "platform/db/connection.h"
#include "platform/db/starts_with.h"
#include "platform/report/report_layout.h"

#include <cmath>

namespace declaration_screens {

namespace {

// A null column becomes an empty string, so names missing after a left join print blank.
QString text(const db::Query& q, const char* column)
{
    return q.value(QString::fromLatin1(column)).toString();
}

// The names of the reference tables every property statement of the forms joins.
const QString kReferenceJoins = QStringLiteral(" LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
                                               " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
                                               " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"
                                               " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"
                                               " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
                                               " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)");

// Depends on the aliases E, M, C, T, S, K and AC: a statement using this list must name ZERPA as E
// and append kReferenceJoins. slotValues reads the columns by these names.
const QString kPropertyColumns = QStringLiteral(
    "E.MUKNO,E.EMTUR,E.EMHARNO,M.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.KAT,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,"
    "E.YUZOLC,E.BNARPAY1,E.BNARPAY2,E.IBITTAR,E.IKTAR,E.KBASYIL,E.MBASYIL,E.MSUR,E.HISNIS1,E.HISNIS2,E.ARM2,"
    "E.HESM2,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS");

} // namespace

std::optional<FormTaxpayer> readFormTaxpayer(db::Connection& connection, qint64 MUKNO)
{
    // Starting from MUKELLEF with left joins, a taxpayer without identity or address records is
    // still found, with those fields empty. IL and ILCE are joined twice, I1 and D1 for the home
    // address, I2 and D2 for the work address, hence the aliases on their names.
    auto q = connection.prepare(QStringLiteral(
        "SELECT MK.MUKNO,MK.VERNO,SI.TUR,SI.ADI,SI.SOYADI,SI.KURUM,SI.TCKNO,SI.BABA,KI.ANA,KI.CINS,KI.DYER,KI.DTAR,"
        "KI.VYER,KI.CILT,KI.AILE,KI.SIRA,A.EMAH,A.ECAD,A.EKAPI,A.EDAIRE,A.TEL1,I1.ILADI AS EILADI,D1.ILCE AS EILCEADI,"
        "A.IMAH,A.ICAD,A.IKAPI,A.IDAIRE,I2.ILADI AS IILADI,D2.ILCE AS IILCEADI FROM MUKELLEF MK"
        " LEFT JOIN SICIL SI ON(SI.TEKSICNO=MK.TEKSICNO)"
        " LEFT JOIN KIMLIK KI ON(KI.TEKSICNO=MK.TEKSICNO)"
        " LEFT JOIN ADRES A ON(A.TEKSICNO=MK.TEKSICNO)"
        " LEFT JOIN IL I1 ON(I1.ILKOD=A.EIL)"
        " LEFT JOIN ILCE D1 ON(D1.ILKOD=A.EIL AND D1.ILCEKOD=A.EILCE)"
        " LEFT JOIN IL I2 ON(I2.ILKOD=A.IIL)"
        " LEFT JOIN ILCE D2 ON(D2.ILKOD=A.IIL AND D2.ILCEKOD=A.IILCE)"
        " WHERE MK.MUKNO=:MK"));
    q.bind("MK", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    FormTaxpayer t;
    t.MUKNO = q.value("MUKNO").toLongLong();
    t.VERNO = text(q, "VERNO");
    t.TUR = text(q, "TUR");
    t.ADI = text(q, "ADI");
    t.SOYADI = text(q, "SOYADI");
    t.KURUM = text(q, "KURUM");
    t.TCKNO = text(q, "TCKNO");
    t.BABA = text(q, "BABA");
    t.ANA = text(q, "ANA");
    t.CINS = text(q, "CINS");
    t.DYER = text(q, "DYER");
    // A null date becomes an invalid QDate, which formHeaderValues tests with isValid.
    t.DTAR = q.value("DTAR").isNull() ? QDate() : q.value("DTAR").toDate();
    t.VYER = text(q, "VYER");
    t.CILT = text(q, "CILT");
    t.AILE = text(q, "AILE");
    t.SIRA = text(q, "SIRA");
    t.EMAH = text(q, "EMAH");
    t.ECAD = text(q, "ECAD");
    t.EKAPI = text(q, "EKAPI");
    t.EDAIRE = text(q, "EDAIRE");
    t.TEL1 = text(q, "TEL1");
    t.homeProvince = text(q, "EILADI");
    t.homeDistrict = text(q, "EILCEADI");
    t.IMAH = text(q, "IMAH");
    t.ICAD = text(q, "ICAD");
    t.IKAPI = text(q, "IKAPI");
    t.IDAIRE = text(q, "IDAIRE");
    t.workProvince = text(q, "IILADI");
    t.workDistrict = text(q, "IILCEADI");
    return t;
}

QHash<QString, QString> formHeaderValues(const std::optional<FormTaxpayer>& taxpayer, const QString& institution,
                                         const QString& user)
{
    QHash<QString, QString> h;
    h.insert("bld", institution);
    h.insert("UY", QStringLiteral("TÜRKİYE CUMHURİYETİ"));
    h.insert("TARIH", QStringLiteral(".. / .. / ...."));
    h.insert("LBLUSER", user);
    // Without a taxpayer the form still gets its four general values; the personal keys are absent
    // from the hash, not empty.
    if (!taxpayer) return h;
    const FormTaxpayer& t = *taxpayer;
    h.insert("EVSCN", QString::number(t.MUKNO));
    h.insert("VKN", t.VERNO);
    h.insert("TCKNO", t.TCKNO);
    h.insert("SOYAD", t.surnameOnForm());
    h.insert("ADI", t.nameOnForm());
    h.insert("BABA", t.BABA);
    h.insert("ANA", t.ANA);
    // An invalid birth date is passed on as a null variant, so plain receives no date at all
    // instead of an invalid one.
    h.insert("DYER", t.DYER + " " + plain(t.DTAR.isValid() ? QVariant(t.DTAR) : QVariant()));
    h.insert("NKYER", t.VYER);
    h.insert("CILT", t.CILT);
    h.insert("ASN", t.AILE);
    h.insert("SIRA", t.SIRA);
    // An X goes in one of two boxes. Any CINS other than "E" or "K", the empty one included,
    // leaves both blank.
    h.insert("ERK", t.CINS == QLatin1String("E") ? QStringLiteral("X") : QString());
    h.insert("KAD", t.CINS == QLatin1String("K") ? QStringLiteral("X") : QString());
    h.insert("EMAH", t.EMAH);
    h.insert("ECAD", t.ECAD);
    h.insert("EKNO", t.EKAPI);
    h.insert("EDNO", t.EDAIRE);
    h.insert("EIL", t.homeProvince + " " + t.homeDistrict);
    h.insert("ETEL", t.TEL1);
    h.insert("IMAH", t.IMAH);
    h.insert("ICAD", t.ICAD);
    h.insert("IKNO", t.IKAPI);
    h.insert("IDNO", t.IDAIRE);
    h.insert("IIL", t.workProvince + " " + t.workDistrict);
    h.insert("ITEL", QString());
    return h;
}

// The text begins with AND, so it can be appended only after an existing WHERE condition. Blank
// input gives an empty structure, and callers test its sql before they bind the parameter.
PrefixCondition prefixCondition(db::DbType type, const QString& column, const QString& parameter, const QString& typed)
{
    if (typed.trimmed().isEmpty()) return {};
    return {" AND " + db::startsWithCondition(type, column, parameter), parameter, db::startsWithValue(type, typed)};
}

// The land share in whole square metres: 500 with shares 1 and 4 gives 125, and 250 gives 62.5,
// which half-even rounding turns into 62. Money serves here as a decimal number, not as an amount.
// An area that rounds to zero, such as 0.5, or a zero denominator gives nothing, which also
// prevents a division by zero.
std::optional<qint64> landShareM2(const QVariant& YUZOLC, const QVariant& BNARPAY1, const QVariant& BNARPAY2)
{
    const Money area = Money::fromVariant(YUZOLC);
    const qint64 of = BNARPAY2.toLongLong();
    if (area.roundedToWholeHalfEven().isZero() || of == 0) return std::nullopt;
    const Money share = area.scaled(BNARPAY1.toLongLong(), of).roundedToWholeHalfEven();
    // The share is already whole, so this integer division loses nothing.
    return share.units() / Money::kUnitsPerLira;
}

// An area of 1000 with shares 1 and 3 gives 333.3333 for land, cut to four decimals by rounding,
// while other kinds keep the full double. The result is a null double when the denominator is zero
// or the area rounds to zero; llround takes 0.5 up to 1, so that area still counts here, unlike in
// landShareM2.
QVariant shareArea(PropertyKind kind, const QVariant& YUZOLC, const QVariant& HISNIS1, const QVariant& HISNIS2)
{
    const double area = YUZOLC.toDouble();
    const qint64 of = HISNIS2.toLongLong();
    if (std::llround(area) == 0 || of == 0) return QVariant(QMetaType::fromType<double>());
    const double share = area / double(of) * double(HISNIS1.toLongLong());
    if (kind == PropertyKind::Land) return std::round(share * 10000.0) / 10000.0;
    return share;
}

// Anything but "V" reads as "Yok", an empty or missing value included.
QString presentWord(const QString& letter)
{
    return letter == QLatin1String("V") ? QStringLiteral("Var") : QStringLiteral("Yok");
}

QString plain(const QVariant& value)
{
    return report::displayText(value);
}

// Null stays blank, so an amount that was not recorded differs on paper from a recorded zero.
QString money(const QVariant& value)
{
    return value.isNull() ? QString() : Money::fromVariant(value).toDisplay();
}

QString plainMoney(const QVariant& value)
{
    return value.isNull() ? QString() : declarations::shownPlainNumber(Money::fromVariant(value));
}

// The year matters for buildings alone, whose rows also carry amounts from that year's
// declaration. As the declaration is left joined with its tests in the ON clause, a building
// without one is still returned, with those amounts null.
QList<property::ListedRow> markedPropertyRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int year)
{
    QString sql = "SELECT " + kPropertyColumns;
    if (kind == PropertyKind::Building)
        sql += QStringLiteral(",B.ASGARI,B.BEYAN,B.MUAFTUT,B.INSBIRDEG,B.INSMAL,B.KALFARK,B.ARSADEG,B.ASFARK,B.ASPAY");
    sql += " FROM ZERPA E" + kReferenceJoins;
    if (kind == PropertyKind::Building)
        // One declaration per property: the property's own of the year, the first where there were several.
        sql += QStringLiteral(
            " LEFT JOIN BEYAN B ON(B.EMHARNO=E.EMHARNO AND B.MUKNO=E.MUKNO AND B.YIL=:YL AND B.BHARNO="
            "(SELECT MIN(B2.BHARNO) FROM BEYAN B2 WHERE B2.EMHARNO=E.EMHARNO AND B2.MUKNO=E.MUKNO AND B2.YIL=:YL2))");
    sql += QStringLiteral(" WHERE E.YZDUR='1' AND E.EMTUR=:ET AND E.MUKNO=:MK AND E.KAPALI<>'E' ORDER BY E.EMHARNO");
    auto q = connection.prepare(sql);
    q.bind("ET", code(kind)).bind("MK", MUKNO);
    // YL2 is the year inside the subquery, a second parameter with the same value. The other kinds
    // have neither in their statement.
    if (kind == PropertyKind::Building) q.bind("YL", year).bind("YL2", year);
    q.exec();
    QList<property::ListedRow> rows = property::readListedRows(q);
    for (property::ListedRow& r : rows) {
        if (kind == PropertyKind::Building) {
            // Replaces the stored ARM2 in the row just read; the table itself is not updated.
            // Where no share can be worked out the value becomes null, not the old figure.
            const auto arm2 = landShareM2(r.value("YUZOLC"), r.value("BNARPAY1"), r.value("BNARPAY2"));
            r.set("ARM2", arm2 ? QVariant(*arm2) : QVariant());
        } else {
            // HISSE is not a column of the query; it is added for row 7 of the plot and land
            // forms, which slotValues fills from it.
            r.set("HISSE", shareArea(kind, r.value("YUZOLC"), r.value("HISNIS1"), r.value("HISNIS2")));
        }
    }
    return rows;
}

// Selects by the mark on the declaration, BEYAN.YZDUR, so the marks set in form_marks.cpp have no
// effect here. Closed properties are not filtered out. The property columns come from a left join
// and are null where ZERPA has no matching row.
QList<property::ListedRow> markedDeclarationRows(db::Connection& connection, PropertyKind kind, qint64 MUKNO, int year,
                                                 const QString& adaPrefix, const QString& parselPrefix)
{
    // The prefixes are tested against the declaration's own ADA and PARSEL, which exist even
    // without a property row, while the ADA and PARSEL returned are those of the property.
    const PrefixCondition ada = prefixCondition(connection.type(), "B.ADA", "PADA", adaPrefix);
    const PrefixCondition parsel = prefixCondition(connection.type(), "B.PARSEL", "PPARSEL", parselPrefix);
    const QString sql =
        "SELECT " + kPropertyColumns +
        QStringLiteral(",B.ARBIRDEG,B.INSBIRDEG,B.ARSADEG,B.INSMAL,B.KALFARK,B.ASFARK,B.ASPAY,B.MUAFTUT,B.KISTUT,"
                       "B.VERMAT,B.ASGARI,B.BEYAN,B.ORAN,B.THKTUT,B.YDOR,B.BYASI,B.EMHARNO AS BEMHARNO FROM BEYAN B"
                       " LEFT JOIN ZERPA E ON(B.EMHARNO=E.EMHARNO)") +
        kReferenceJoins + " WHERE B.YZDUR='1' AND B.MUKNO=:MK AND B.YIL=:YL AND B.EMTUR=:ET" + ada.sql + parsel.sql +
        " ORDER BY B.EMHARNO";
    auto q = connection.prepare(sql);
    q.bind("MK", MUKNO).bind("YL", year).bind("ET", code(kind));
    for (const PrefixCondition* p : {&ada, &parsel})
        if (!p->sql.isEmpty()) q.bind(p->parameter, p->value);
    q.exec();
    QList<property::ListedRow> rows = property::readListedRows(q);
    for (property::ListedRow& r : rows)
        // The declaration names its property even where the property row is gone.
        if (r.isNull("EMHARNO")) r.set("EMHARNO", r.value("BEMHARNO"));
    return rows;
}

} // namespace declaration_screens
