/*
 * Loads from the database what the screen of one taxpayer shows and builds the texts that go with
 * it. propertyListStatement and titleDeedStatement only return SQL; taxpayerProperties and
 * titleDeedRows prepare it, bind the year as YL and the taxpayer as MK, and hand the query to
 * readListedRows. lastDeclarationYear supplies propertyTotals with the year it counts, and
 * valuationYear works on such a year without touching the database. The functions keep no state
 * between calls, so each reading stands on the connection and the numbers passed in.
 */
#include "property/taxpayer_properties.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "property/property_record.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

namespace property {

namespace {

// The names of the codes every property statement of the screen joins, each with its own type
// table; the street belongs to the row's neighbourhood.
const QString kNameJoins = QStringLiteral(ZERPA_PROPERTY_NAME_JOINS);

} // namespace

// EMAH comes bare and each later part brings its own leading blank and label, so a missing part
// leaves no gap or stray label: "Merkez", "", "", "5", "" gives "Merkez Kapı No:5".
QString addressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                    const QString& EDAIRE)
{
    QString text;
    if (!EMAH.isEmpty()) text += EMAH;
    if (!ECAD.isEmpty()) text += " " + ECAD;
    if (!EAPT.isEmpty()) text += " " + EAPT;
    if (!EKAPI.isEmpty()) text += " Kapı No:" + EKAPI;
    if (!EDAIRE.isEmpty()) text += " Daire No:" + EDAIRE;
    return text;
}

std::optional<TaxpayerPanel> readTaxpayerPanel(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    // The left joins keep a taxpayer whose registry, identity or profession row is absent; those
    // fields then come back null and turn into empty texts instead of the whole panel being lost.
    auto q = connection.prepare(
        "SELECT A.MUKNO,S.TEKSICNO,S.ADI,S.SOYADI,S.TCKNO,S.BABA,K.CINS,A.DURKOD,S.TUR,S.KURUM,M.MESLEK FROM MUKELLEF A"
        " LEFT JOIN SICIL S ON(A.TEKSICNO=S.TEKSICNO)"
        " LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO)"
        " LEFT JOIN MESLEK M ON(M.MESKOD=S.MESKOD)"
        " WHERE A.MUKNO=:ABN");
    q.bind("ABN", MUKNO).exec();
    if (!q.next()) return std::nullopt;
    TaxpayerPanel p;
    p.MUKNO = q.value("MUKNO").toLongLong();
    p.TCKNO = q.value("TCKNO").toString();
    p.ADSOY = personName(q.value("TUR").toString(), q.value("ADI").toString(), q.value("SOYADI").toString(),
                         q.value("KURUM").toString());
    p.BABA = q.value("BABA").toString();
    p.MESLEK = q.value("MESLEK").toString();
    const QString sex = q.value("CINS").toString();
    p.CINS = sex == QLatin1String("E") ? QStringLiteral("Erkek") : sex == QLatin1String("K") ? QStringLiteral("Kadın") : QString();
    static const QHash<QString, QString> states = {
        {"E", QStringLiteral("Emekli")}, {"N", QStringLiteral("Normal")},
        {QStringLiteral("Ş"), QStringLiteral("Şehit A.")}, {QStringLiteral("Ö"), QStringLiteral("Özürlü")}};
    // A code that is not in the table yields an empty text, the default that QHash::value returns.
    p.DURUM = states.value(q.value("DURKOD").toString());

    // The address follows the TEKSICNO argument, while the person above was found through the
    // taxpayer's own TEKSICNO. The caller must pass numbers that belong together, or the panel
    // mixes two people. Without an address row ADRES stays empty.
    auto a = connection.prepare("SELECT EMAH,ECAD,EAPT,EKAPI,EDAIRE FROM ADRES WHERE TEKSICNO=:TSN");
    a.bind("TSN", TEKSICNO).exec();
    if (a.next())
        p.ADRES = addressText(a.value("EMAH").toString(), a.value("ECAD").toString(), a.value("EAPT").toString(),
                              a.value("EKAPI").toString(), a.value("EDAIRE").toString());
    return p;
}

// The year and taxpayer of the declaration stand in the ON clause, not in WHERE, so a property
// without a declaration of that year is still listed, with null ASGARI, VERMAT, ORAN and THKTUT.
// Moving them to WHERE would drop such properties.
QString propertyListStatement()
{
    return "SELECT E.MUKNO,E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,M.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,"
           "E.CILT,E.SAYFA,E.YUZOLC,E.HESM2,E.ARM2,E.BNARPAY1,E.BNARPAY2, E.IBITTAR,E.IKTAR,E.KBASYIL,E.KSUR,E.MBASYIL,"
           "E.MSUR,E.HISNIS1,E.HISNIS2,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS,B.ASGARI,B.VERMAT,B.ORAN,"
           "B.THKTUT,E.KAT FROM ZERPA E"
           " LEFT JOIN BEYAN B ON (B.EMHARNO=E.EMHARNO AND B.YIL=:YL AND B.MUKNO=E.MUKNO)" +
           kNameJoins +
           " WHERE E.MUKNO=:MK AND E.KAPALI<>'E'"
           " ORDER BY E.EMTUR,E.EMHARNO";
}

QList<ListedRow> taxpayerProperties(db::Connection& connection, qint64 MUKNO, int year)
{
    auto q = connection.prepare(propertyListStatement());
    q.bind("YL", year).bind("MK", MUKNO).exec();
    return readListedRows(q);
}

// MAX over no rows gives null, which toInt turns into the 0 that valuationYear reads as "never
// declared".
int lastDeclarationYear(db::Connection& connection, qint64 MUKNO)
{
    return connection.scalar("SELECT MAX(YIL) YIL FROM BEYAN WHERE MUKNO=:MUK", {{"MUK", MUKNO}}).toInt();
}

// Two different years are at work: lastYearCount belongs to the last declared year, the sums to
// the year passed in. With declarations up to 2022 and year 2024, the count is that of 2022 while
// both sums stay zero.
PropertyTotals propertyTotals(db::Connection& connection, qint64 MUKNO, int year)
{
    PropertyTotals t;
    t.lastDeclarationYear = lastDeclarationYear(connection, MUKNO);
    t.lastYearCount = connection
                          .scalar("SELECT COUNT(*) SAY FROM BEYAN WHERE MUKNO=:MUK AND YIL=:YL",
                                  {{"MUK", MUKNO}, {"YL", t.lastDeclarationYear}})
                          .toInt();
    // Summed as exact amounts, row by row, not as a sum of doubles.
    auto sums = connection.prepare("SELECT VERMAT,THKTUT FROM BEYAN WHERE MUKNO=:MN AND YIL=:YL");
    sums.bind("MN", MUKNO).bind("YL", year).exec();
    while (sums.next()) {
        t.VERMAT += Money::fromVariant(sums.value(0));
        t.THKTUT += Money::fromVariant(sums.value(1));
    }
    auto counts = connection.prepare(
        "SELECT EMTUR,COUNT(EMTUR) SAY FROM ZERPA WHERE MUKNO=:MN AND KAPALI<>'E' GROUP BY EMTUR");
    counts.bind("MN", MUKNO).exec();
    while (counts.next()) {
        const int n = counts.value(1).toInt();
        const auto kind = propertyKindFromCode(counts.value(0).toString().trimmed());
        if (kind == PropertyKind::Building) t.buildings += n;
        else if (kind == PropertyKind::Plot) t.plots += n;
        else if (kind == PropertyKind::Land) t.lands += n;
        // Added outside the chain above, so a property whose code matches none of the three kinds
        // still counts here, and the total can be greater than buildings, plots and lands
        // together.
        t.total += n;
    }
    return t;
}

// With work year 2024, a last declaration of 2020 gives 2021 with the warning, because 2020 <
// 2023; one of 2023 gives 2024 without it. Only the first undeclared year is returned, so a longer
// gap is closed one year at a time.
ValuationYear valuationYear(int lastDeclared, int workYear)
{
    if (lastDeclared > 0 && lastDeclared < workYear - 1) return {lastDeclared + 1, true};
    return {workYear, false};
}

QString valuationWarning(int year)
{
    return QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.") + "\n" + QString(7, u' ') + QString::number(year) +
           QStringLiteral(" Yılı İçin Hesap Yapılacaktır.");
}

QString valuationScreenName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("TFRMBINAHES");
    case PropertyKind::Plot: return QStringLiteral("TFRMARSAHES");
    case PropertyKind::Land: return QStringLiteral("TFRMARAZIHES");
    }
    // Reached only by a value outside the three kinds. The switch has no default, which lets a
    // compiler point out an enumerator added later.
    return {};
}

bool isGeneralDeclarationYear(db::Connection& connection, int year)
{
    return connection.scalar("SELECT COUNT(*) FROM VERDON WHERE BASYIL=:Y", {{"Y", year}}).toInt() > 0;
}

bool entryAllowed(const shell::GlobalSettings& settings, const QString& code)
{
    const shell::RightLetterSet letters = settings.rights.HAKBUL(code);
    // An "H" refuses here even with logins off, so this loop must stay ahead of the loginsOn test.
    // Any other letter, also an empty one, passes this step and is judged below only when logins
    // are on.
    for (const QString* letter : {&letters.G, &letters.K, &letters.D})
        if (*letter == QLatin1String("H")) return false;
    if (!settings.loginsOn()) return true;
    return shell::isAllowed(settings, code, shell::Right::View) && shell::isAllowed(settings, code, shell::Right::Add) &&
           shell::isAllowed(settings, code, shell::Right::Change);
}

QString listDeleteAuditDescription(const QString& EMTUR, qint64 EMHARNO, qint64 MUKNO, const QString& name)
{
    return "Zrpa:" + EMTUR + "/" + QString::number(EMHARNO) + " Mük.No:" + QString::number(MUKNO) + " Ad.Soy:" + name;
}

QString extractValueSentence(int year, const QVariant& ASGARI)
{
    return QStringLiteral("Bu Zerpaın ") + QString::number(year) + QStringLiteral(" yılı zerpa vergi değeri  ") +
           Money::fromVariant(ASGARI).toDisplay() + QStringLiteral(" TL dir.");
}

// Differs from propertyListStatement in its columns: it reads B.BEYAN in place of B.VERMAT and has
// no KAT, so code that reads the rows by name cannot swap the two. A street is matched by
// neighbourhood and street code together, since CKOD alone does not pick out one street.
QString titleDeedStatement()
{
    return "SELECT E.MUKNO,E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,MAHALLE,CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,"
           "E.SAYFA,E.YUZOLC,E.HESM2,E.ARM2,E.BNARPAY1,E.BNARPAY2, E.IBITTAR,E.IKTAR,E.KBASYIL,E.KSUR,E.MBASYIL,E.MSUR,"
           "E.HISNIS1,E.HISNIS2,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS,B.ASGARI,B.BEYAN,B.ORAN,B.THKTUT"
           " FROM ZERPA E"
           " LEFT JOIN BEYAN B ON (B.EMHARNO=E.EMHARNO AND B.MUKNO=E.MUKNO AND B.YIL=:YL)"
           " LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD)"
           " LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD)"
           " LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR)"
           " LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF)"
           " LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK)"
           " LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD)"
           " WHERE E.MUKNO=:MK AND E.KAPALI<>'E'"
           " ORDER BY E.EMTUR,E.EMHARNO";
}

QList<ListedRow> titleDeedRows(db::Connection& connection, qint64 MUKNO, int year)
{
    auto q = connection.prepare(titleDeedStatement());
    q.bind("YL", year).bind("MK", MUKNO).exec();
    return readListedRows(q);
}

} // namespace property
