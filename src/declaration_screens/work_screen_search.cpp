/*
 * Reads what the work screen shows and checks about a taxpayer, without any widgets. A paging or
 * search query yields a TaxpayerRow, and its MUKNO is the key for the later reads of person,
 * properties, year groups, declaration rows and counters. A year group in turn supplies the year
 * and save number that select its declaration rows. The debt notice and the two rights functions
 * tell the caller whether an action may go ahead. No state is kept between calls: every read runs
 * its query anew on the connection passed in.
 */
#include "declaration_screens/work_screen_search.h"
#include "shell/right_codes.h"
#include "common/codes.h"

#include "declaration_screens/result_fields.h"
#include "platform/db/connection.h"
#include "ledger/sql_money.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

namespace declaration_screens {

namespace {

// The LEFT JOIN keeps a taxpayer whose person row is missing, with empty names. Both column lists
// must offer the same column names, because taxpayerOf reads either result by name, and both end
// in a blank because the callers append WHERE directly.
const QString kTaxpayerColumns = QStringLiteral(
    "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,M.DOSYANO FROM MUKELLEF M "
    "LEFT JOIN SICIL S ON(M.TEKSICNO=S.TEKSICNO) ");
// The identity search starts from the person (his index on TCKNO): a match needs his row anyway.
const QString kTaxpayerColumnsByPerson = QStringLiteral(
    "SELECT M.MUKNO,M.TEKSICNO,S.ADI,S.SOYADI,S.TUR,S.KURUM,S.TCKNO,M.DOSYANO FROM SICIL S "
    "JOIN MUKELLEF M ON(M.TEKSICNO=S.TEKSICNO) ");

const QString& columnsFor(SearchMode mode)
{
    return mode == SearchMode::IdentityNo ? kTaxpayerColumnsByPerson : kTaxpayerColumns;
}

using Fields = ResultFields;

// The property's place and use, read alike for a property and for a declaration row.
template <class Row>
void readPlace(const Fields& f, Row& r)
{
    // Values are fetched by column name, so readProperties and readDeclarationRows must both
    // select every column used here. A field added to this function needs its column in both
    // queries.
    r.EMTUR = f.text("EMTUR");
    r.EMHARNO = f.number("EMHARNO");
    r.EMSIRNO = f.number("EMSIRNO");
    readDeedPlace(f, r);
    r.YUZOLC = f("YUZOLC").toDouble();
    r.APT = f.text("APT");
    r.KAPI = f.text("KAPI");
    r.DAIRE = f.text("DAIRE");
    r.KULSEK = f.text("KULSEK");
    r.ACIK = f.text("ACIK");
    r.ACKOD = f("ACKOD").toInt();
}

TaxpayerRow taxpayerOf(const Fields& f)
{
    TaxpayerRow r;
    r.MUKNO = f.number("MUKNO");
    r.TEKSICNO = f.number("TEKSICNO");
    r.ADI = f.text("ADI");
    r.SOYADI = f.text("SOYADI");
    r.TUR = f.text("TUR");
    r.KURUM = f.text("KURUM");
    r.TCKNO = f.text("TCKNO");
    r.DOSYANO = f.text("DOSYANO");
    return r;
}

// Runs a prepared query whose values are already bound; callers must not execute it themselves.
QList<TaxpayerRow> taxpayers(db::Query& q)
{
    QList<TaxpayerRow> out;
    q.exec();
    // One reader serves the whole loop, since it reads from whichever row the query stands on.
    const Fields f(q);
    while (q.next()) out << taxpayerOf(f);
    return out;
}

// The condition of a search and its bound value; false when the typed text cannot match
// (a number box with something that is not a number).
bool searchCondition(SearchMode mode, const QString& value, QString& condition, QVariant& bound)
{
    const QString trimmed = value.trimmed();
    if (mode == SearchMode::IdentityNo) {
        // The identity number is compared as text, so leading zeros count, and the one input
        // refused here is an empty one.
        condition = QStringLiteral("S.TCKNO=:V");
        bound = value;
        return !value.isEmpty();
    }
    bool ok = false;
    const qint64 n = trimmed.toLongLong(&ok);
    // The conversion fails for an empty box, for text such as "12a" and for a number beyond 64
    // bits. The callers then answer with no match and send no query.
    if (!ok) return false;
    condition = mode == SearchMode::TaxpayerNo ? QStringLiteral("M.MUKNO=:V") : QStringLiteral("M.TEKSICNO=:V");
    bound = n;
    return true;
}

// The description depends on the kind: a building shows its usage name, land shows its soil class
// from ACKOD, and a plot or an unknown class shows nothing.
QString ackText(const QString& EMTUR, const QString& KULSEK, int ACKOD)
{
    if (EMTUR == QLatin1String("1")) return KULSEK;
    if (EMTUR == QLatin1String("3")) {
        switch (ACKOD) {
        case 1: return QStringLiteral("KIRAÇ");
        case 2: return QStringLiteral("TABAN");
        case 3: return QStringLiteral("SULAK");
        default: break;
        }
    }
    return QString();
}

QString kindName(const QString& EMTUR)
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("Bina");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("Arazi");
    // An unknown code is shown as it is, so that odd data stays visible on the screen.
    return EMTUR;
}

// One grouped pass: kind, residential flag and count; the business buildings are the buildings
// less the residential ones, as the screen always showed them.
Counters countersOf(db::Query& q)
{
    // The columns are read by position, so a query passed in must select kind, residential flag
    // and count in that order, with its values bound but not yet executed.
    Counters out;
    qint64 buildings = 0;
    q.exec();
    while (q.next()) {
        // Trimmed so that a code padded with blanks still equals "1", "2" or "3".
        const QString kind = q.value(0).toString().trimmed();
        const bool residential = q.value(1).toInt() == 1;
        const qint64 n = q.value(2).toLongLong();
        // The total also takes in rows of an unknown kind, so it can be larger than the four
        // separate counters together.
        out.total += n;
        if (kind == QLatin1String("1")) {
            buildings += n;
            if (residential) out.residential += n;
        } else if (kind == QLatin1String("2")) {
            out.plot += n;
        } else if (kind == QLatin1String("3")) {
            out.field += n;
        }
    }
    // Groups of 3 residential buildings, 2 other buildings and 4 plots give total 9, residential
    // 3, business 2 and plot 4. The subtraction has to wait for the end of the loop, as the groups
    // may arrive in any order.
    out.business = buildings - out.residential;
    return out;
}

} // namespace

QString TaxpayerRow::BILGI() const
{
    // TUR "G" marks a record named by first name and surname; every other value is shown by its
    // institution name KURUM.
    if (TUR == QLatin1String("G")) return ADI + QLatin1Char(' ') + SOYADI;
    return KURUM;
}

SearchMode searchModeOf(QChar letter)
{
    if (letter == QLatin1Char('S')) return SearchMode::RegistryNo;
    if (letter == QLatin1Char('T')) return SearchMode::IdentityNo;
    // Any other letter falls back to the taxpayer number, so an unset choice still gives a usable
    // search.
    return SearchMode::TaxpayerNo;
}

QList<TaxpayerRow> taxpayerPage(db::Connection& c, qint64 afterMukno, int rows)
{
    // The page starts after a known number instead of skipping a count of rows, so rows added or
    // deleted before that number do not shift it. Pass the last MUKNO of the current page to get
    // the next one; a row count below 1 is raised to 1.
    auto q = c.prepare(kTaxpayerColumns + QStringLiteral("WHERE M.MUKNO>:A ORDER BY M.MUKNO ROWS ")
                       + QString::number(qMax(1, rows)));
    q.bind("A", afterMukno);
    return taxpayers(q);
}

QList<TaxpayerRow> taxpayerPageBefore(db::Connection& c, qint64 beforeMukno, int rows)
{
    // Read forwards over a window of numbers below the first row, widened until it holds a page
    // (a descending walk would find no index to follow).
    rows = qMax(1, rows);
    // With 20 rows before number 1000 the first window is 960 to 999. If it holds too few
    // taxpayers the span grows from 40 to 320, giving 680 to 999, and then to 2560, which reaches
    // 0.
    qint64 span = qint64(rows) * 2;
    for (;;) {
        const qint64 low = qMax<qint64>(0, beforeMukno - span);
        auto q = c.prepare(kTaxpayerColumns + QStringLiteral("WHERE M.MUKNO<:B AND M.MUKNO>=:L ORDER BY M.MUKNO"));
        q.bind("B", beforeMukno).bind("L", low);
        QList<TaxpayerRow> out = taxpayers(q);
        // A window that starts at 0 cannot grow further, so a short or empty page is returned
        // there and the loop ends. Otherwise the surplus is cut from the front, because the rows
        // nearest to beforeMukno are the ones wanted: of 27 rows for a page of 20 the first 7 go.
        // The result stays in ascending order.
        if (out.size() >= rows || low == 0) return out.mid(qMax<qsizetype>(0, out.size() - rows));
        span *= 8;
    }
}

// When several taxpayers match, as when one person has more than one taxpayer record, the lowest
// number is returned. searchTaxpayers uses the same condition and lists them all.
std::optional<TaxpayerRow> locateTaxpayer(db::Connection& c, SearchMode mode, const QString& value)
{
    QString condition;
    QVariant bound;
    if (!searchCondition(mode, value, condition, bound)) return std::nullopt;
    // "+0": the few matches are found by their own index and sorted, instead of walking the
    // whole taxpayer table in number order until one matches.
    auto q = c.prepare(columnsFor(mode) + QStringLiteral("WHERE ") + condition
                       + QStringLiteral(" ORDER BY M.MUKNO+0 ROWS 1"));
    q.bind("V", bound);
    const QList<TaxpayerRow> rows = taxpayers(q);
    if (rows.isEmpty()) return std::nullopt;
    return rows.first();
}

// An empty list stands for both cases, text that cannot match and a search without a match, so a
// caller cannot tell them apart by the result.
QList<TaxpayerRow> searchTaxpayers(db::Connection& c, SearchMode mode, const QString& value)
{
    QString condition;
    QVariant bound;
    if (!searchCondition(mode, value, condition, bound)) return {};
    auto q = c.prepare(columnsFor(mode) + QStringLiteral("WHERE ") + condition + QStringLiteral(" ORDER BY M.MUKNO+0"));
    q.bind("V", bound);
    return taxpayers(q);
}

// Door and flat numbers bring their label only when filled, while the other parts keep their
// separating blanks even when empty. Door 5 and flat 2 add " No:5 D:2", and door 5 alone adds "
// No:5".
QString PersonDetails::EVADR() const
{
    QString s = EMAH + QLatin1Char(' ') + ECAD + QLatin1Char(' ') + EAPT;
    if (!EKAPI.isEmpty()) s += QStringLiteral(" No:") + EKAPI;
    if (!EDAIRE.isEmpty()) s += QStringLiteral(" D:") + EDAIRE;
    return s + QLatin1Char(' ') + ILCE;
}

QString PersonDetails::DYTAR() const
{
    // The slash stays when either part is missing, so a birthplace without a date ends in "/".
    return DYER + QLatin1Char('/') + (DTAR.isValid() ? DTAR.toString(QStringLiteral("dd.MM.yyyy")) : QString());
}

QString PersonDetails::durumText() const
{
    if (DURKOD == QLatin1String("E")) return QStringLiteral("Emekli");
    if (DURKOD == QLatin1String("N")) return QStringLiteral("Normal");
    // Codes outside ASCII are compared through QStringLiteral, since QLatin1String would take
    // their UTF-8 bytes for separate characters and never match.
    if (DURKOD == QStringLiteral("Ş")) return QStringLiteral("Şehit A.");
    if (DURKOD == QStringLiteral("Ö")) return QStringLiteral("Özürlü");
    return DURKOD;
}

QString PersonDetails::cinsText() const
{
    if (CINS == QLatin1String("E")) return QStringLiteral("Erkek");
    if (CINS == QLatin1String("K")) return QStringLiteral("Kadın");
    return CINS;
}

// Reads one taxpayer's personal data in one row. Identity and occupation hang on the person row
// SICIL, so both are empty without it, while the address is joined from the taxpayer itself and
// can still be present. ROWS 1 keeps the answer to one row even if a joined table holds several.
PersonDetails readPerson(db::Connection& c, qint64 MUKNO)
{
    // The district is joined by province and code: a district code is unique only in its province.
    auto q = c.prepare(QStringLiteral(
        "SELECT S.BABA,K.DYER,K.DTAR,M.DURKOD,K.CINS,A.EMAH,A.ECAD,A.EAPT,A.EKAPI,A.EDAIRE,F.MESLEK,I.ILCE,A.TEL1 "
        "FROM MUKELLEF M LEFT JOIN SICIL S ON(S.TEKSICNO=M.TEKSICNO) "
        "LEFT JOIN KIMLIK K ON(S.TEKSICNO=K.TEKSICNO) LEFT JOIN ADRES A ON(A.TEKSICNO=M.TEKSICNO) "
        "LEFT JOIN MESLEK F ON(F.MESKOD=S.MESKOD) LEFT JOIN ILCE I ON(I.ILKOD=A.EIL AND I.ILCEKOD=A.EILCE) "
        "WHERE M.MUKNO=:MUK ROWS 1"));
    q.bind("MUK", MUKNO).exec();
    const Fields f(q);
    PersonDetails p;
    if (!q.next()) return p;
    // The flag tells a taxpayer who does not exist from one whose details are merely empty, since
    // the LEFT JOINs return a row in the second case too.
    p.found = true;
    p.BABA = f.text("BABA");
    p.DYER = f.text("DYER");
    p.DTAR = f("DTAR").toDate();
    p.DURKOD = f.text("DURKOD");
    p.CINS = f.text("CINS");
    p.EMAH = f.text("EMAH");
    p.ECAD = f.text("ECAD");
    p.EAPT = f.text("EAPT");
    p.EKAPI = f.text("EKAPI");
    p.EDAIRE = f.text("EDAIRE");
    p.MESLEK = f.text("MESLEK");
    p.ILCE = f.text("ILCE");
    p.TEL1 = f.text("TEL1");
    return p;
}

// The combined texts keep their slashes when a part is empty, so each part stays recognisable by
// its position: a parcel known only by block 12 reads "/12/".
QString PropertyRow::KDNO() const { return KAPI + QLatin1Char('/') + DAIRE; }
QString PropertyRow::PAFADA() const { return PAFTA + QLatin1Char('/') + ADA + QLatin1Char('/') + PARSEL; }
QString PropertyRow::CILTSAY() const { return CILT + QLatin1Char('/') + SAYFA; }
QString PropertyRow::ACK() const { return ackText(EMTUR, KULSEK, ACKOD); }
QString PropertyRow::kindText() const { return kindName(EMTUR); }
QString PropertyRow::closedText() const { return KAPALI == QLatin1String("E") ? QStringLiteral("Kapalı") : QString(); }

QList<PropertyRow> readProperties(db::Connection& c, qint64 MUKNO, PropertyFilter filter)
{
    QString sql = QStringLiteral(
        "SELECT E.EMTUR,E.EMHARNO,M.MAHALLE,C.CADDE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,E.SAYFA,E.YUZOLC,E.APT,E.KAPI,"
        "E.DAIRE,E.KAPALI,K.KULSEK,E.ACIK,E.ACKOD,E.KAT,E.EMSIRNO FROM ZERPA E "
        "LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD) "
        "LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD) "
        "LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK) WHERE E.MUKNO=:MN");
    // The two tests exclude each other, and a filter that is neither value adds no condition, so
    // open and closed properties then come in one list.
    if (filter == PropertyFilter::Open) sql += QStringLiteral(" AND E.KAPALI<>'E'");
    if (filter == PropertyFilter::Closed) sql += QStringLiteral(" AND E.KAPALI='E'");
    sql += QStringLiteral(" ORDER BY E.KAPALI DESC,E.EMTUR,E.EMHARNO");
    auto q = c.prepare(sql);
    q.bind("MN", MUKNO).exec();
    const Fields f(q);
    QList<PropertyRow> out;
    while (q.next()) {
        PropertyRow r;
        readPlace(f, r);
        r.KAPALI = f.text("KAPALI");
        r.KAT = f.text("KAT");
        out << r;
    }
    return out;
}

// Sums the declared tax for each combination of year, voucher number and save number, newest year
// first. One year can therefore appear in several groups, and a caller needs the save number as
// well as the year to pick one.
QList<YearGroup> readYearGroups(db::Connection& c, qint64 MUKNO)
{
    // The group's tax is exact money, as its rows print it.
    auto q = c.prepare("SELECT YIL,THKFISNO,BFISNO," + ledger::sql::moneySumOf({"THKTUT"}) +
                       " THKTUT FROM BEYAN WHERE MUKNO=:MN GROUP BY YIL,THKFISNO,BFISNO ORDER BY YIL DESC,BFISNO DESC");
    q.bind("MN", MUKNO).exec();
    QList<YearGroup> out;
    while (q.next()) {
        YearGroup g;
        g.YIL = q.value(0).toInt();
        g.THKFISNO = q.value(1).toLongLong();
        // A null save number becomes 0 here, which is the value readDeclarationRows matches for
        // rows saved without one.
        g.BFISNO = q.value(2).toLongLong();
        g.THKTUT = Money::fromVariant(q.value(3));
        out << g;
    }
    return out;
}

// Joins building, door and flat for the list: "A" with door 5 and flat 2 reads "A No:5/2", and
// without a flat the slash is left out too.
QString DeclarationRow::APTKDNO() const
{
    QString s = APT;
    if (!KAPI.isEmpty()) s += QStringLiteral(" No:") + KAPI;
    if (!DAIRE.isEmpty()) s += QLatin1Char('/') + DAIRE;
    return s;
}
QString DeclarationRow::CILTSAY() const { return CILT + QLatin1Char('/') + SAYFA; }
QString DeclarationRow::PAFADA() const { return PAFTA + QLatin1Char('/') + ADA + QLatin1Char('/') + PARSEL; }
QString DeclarationRow::ACK() const { return ackText(EMTUR, KULSEK, ACKOD); }
QString DeclarationRow::kindText() const { return kindName(EMTUR); }
QString DeclarationRow::hesturText() const
{
    if (HESTUR == QStringLiteral("İ")) return QStringLiteral("İlk");
    if (HESTUR == QLatin1String("Y")) return QStringLiteral("YDO");
    if (HESTUR == QLatin1String("G")) return QStringLiteral("Gen");
    if (HESTUR == QLatin1String("M")) return QStringLiteral("Muaf");
    // A code without a text of its own is shown unchanged.
    return HESTUR;
}

// Returns the rows of one year group; YIL and BFISNO should come from the same YearGroup. Usage
// and street names are looked up by LEFT JOIN, so a declaration with an unknown code still
// appears, with that name empty.
QList<DeclarationRow> readDeclarationRows(db::Connection& c, qint64 MUKNO, int YIL, qint64 BFISNO)
{
    // A save number NULL is the group of the rows saved without one.
    auto q = c.prepare(QStringLiteral(
        "SELECT B.BLOK,B.KAT,B.BHARNO,B.THKFISNO,B.EMTUR,B.EMHARNO,M.MAHALLE,C.CADDE,B.PAFTA,B.ADA,B.PARSEL,"
        "B.CILT,B.SAYFA,B.YUZOLC,B.THKTUT,B.VERMAT,B.HESTUR,B.APT,B.KAPI,B.DAIRE,K.KULSEK,B.ACIK,B.ASGARI,"
        "B.ACKOD,B.BEYAN,B.EMSIRNO FROM BEYAN B "
        "LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=B.MKOD) "
        "LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=B.MKOD AND C.CKOD=B.CKOD) "
        "LEFT JOIN KULSEK K ON(K.KSKOD=B.KULSEK) "
        "WHERE B.MUKNO=:MN AND B.YIL=:YL AND COALESCE(B.BFISNO,0)=:BF ORDER BY B.EMTUR,B.EMHARNO"));
    q.bind("MN", MUKNO).bind("YL", YIL).bind("BF", BFISNO).exec();
    const Fields f(q);
    QList<DeclarationRow> out;
    while (q.next()) {
        DeclarationRow r;
        r.BLOK = f.text("BLOK");
        r.KAT = f.text("KAT");
        r.BHARNO = f.number("BHARNO");
        r.THKFISNO = f.number("THKFISNO");
        readPlace(f, r);
        // Amounts are read as Money, while the area in readPlace is a plain floating-point number;
        // keep amounts out of double so that sums stay exact.
        r.THKTUT = Money::fromVariant(f("THKTUT"));
        r.VERMAT = Money::fromVariant(f("VERMAT"));
        r.HESTUR = f.text("HESTUR");
        r.ASGARI = Money::fromVariant(f("ASGARI"));
        r.BEYAN = Money::fromVariant(f("BEYAN"));
        out << r;
    }
    return out;
}

// Counts the taxpayer's properties that are not closed. A building is residential when its usage
// name contains MESKEN, and one without a known usage gets flag 0 and so counts as business.
Counters propertyCounters(db::Connection& c, qint64 MUKNO)
{
    auto q = c.prepare(QStringLiteral(
        "SELECT E.EMTUR, CASE WHEN K.KULSEK LIKE '%MESKEN%' THEN 1 ELSE 0 END, COUNT(*) FROM ZERPA E "
        "LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK) WHERE E.MUKNO=:MN AND E.KAPALI<>'E' GROUP BY 1,2"));
    q.bind("MN", MUKNO);
    return countersOf(q);
}

// Counts the declarations of a whole year by the same rule as propertyCounters. The save number is
// not part of the condition, so a year with several groups gives one set of counters for all of
// them.
Counters declarationCounters(db::Connection& c, qint64 MUKNO, int YIL)
{
    auto q = c.prepare(QStringLiteral(
        "SELECT B.EMTUR, CASE WHEN K.KULSEK LIKE '%MESKEN%' THEN 1 ELSE 0 END, COUNT(*) FROM BEYAN B "
        "LEFT JOIN KULSEK K ON(K.KSKOD=B.KULSEK) WHERE B.MUKNO=:MN AND B.YIL=:YL GROUP BY 1,2"));
    q.bind("MN", MUKNO).bind("YL", YIL);
    return countersOf(q);
}

// Gives the blocking message when the taxpayer still owes something, and nothing otherwise. The
// first query adds up the uncollected lines, and the second goes through them one by one to add
// the charges for lateness.
std::optional<QString> unpaidDebtNotice(db::Connection& c, const shell::RateCache& rates,
                                        const shell::CalculationSettings& settings, qint64 TEKSICNO,
                                        qint64 MUKNO, const shell::Clock& now)
{
    // An empty collection or plan number is an open line, as everywhere in the ledger.
    const QVariant sum = c.scalar("SELECT " + ledger::sql::moneySumOf({"TUTAR"}) +
                                      " FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN "
                                      "AND MUKNO=:MN AND COALESCE(THSFISNO,0)=0",
                                  {{"TSN", TEKSICNO}, {"MN", MUKNO}});
    const Money debt = Money::fromVariant(sum);
    // A zero or negative balance ends the check here, before the charges are worked out.
    if (debt <= Money()) return std::nullopt;
    // The day is taken from the clock once, so that all lines are measured against the same date
    // even if midnight passes during the loop.
    const QDateTime moment = now();
    const QDate today = moment.date();
    Money charges;
    // This selection is narrower than the sum above: a line with a plan number TAKFISNO counts in
    // the debt but gets no charge here.
    auto q = c.prepare(QStringLiteral(
        "SELECT TH.VTAR,TH.YHKOD,TH.TUTAR,T.TARIH FROM THKTHS TH LEFT JOIN TAHAK T ON(T.THKFISNO=TH.THKFISNO) "
        "WHERE TH.TUR=" ZERPA_OWN_TUR " AND TH.TEKSICNO=:TSN AND TH.MUKNO=:MN AND COALESCE(TH.THSFISNO,0)=0 "
        "AND COALESCE(TH.TAKFISNO,0)=0"));
    q.bind("TSN", TEKSICNO).bind("MN", MUKNO).exec();
    while (q.next()) {
        QDate due = q.value(0).toDate();
        // A line without its own due date VTAR falls back to the date of its voucher.
        if (!due.isValid()) due = q.value(3).toDate();
        // A line due today is not late yet. With today the 11th, one due on the 10th is charged
        // and one due on the 11th is skipped, as is a line with no date at all.
        if (!due.isValid() || due >= today) continue;
        Money discount;
        // Only the returned charge enters the sum; the discount is not used in the message.
        charges += shell::GECIKMEBEDELI(rates, settings, q.value(1).toString(), discount,
                                        Money::fromVariant(q.value(2)), due, today, now);
    }
    return QStringLiteral("DİKKAT!  ") + (debt + charges).toDisplay()
           + QStringLiteral(" TL BORC BULUNDUĞUNDAN İŞLEM YAPAMAZSINIZ.");
}

// Collects the rights that decide which commands the screen offers. handlerAllowed is the separate
// check for a single command and follows a stricter rule.
WorkScreenRights HAKVER(const shell::GlobalSettings& settings)
{
    using shell::Right;
    WorkScreenRights r;
    // Without logins no right is looked up, and the default values of WorkScreenRights stand.
    if (!settings.loginsOn()) return r;
    // Any one of the three rights is enough to calculate, while accruing again further down asks
    // for the change right alone.
    r.calculate = shell::isAllowed(settings, shell::right_code::kDeclarationRun, Right::View) || shell::isAllowed(settings, shell::right_code::kDeclarationRun, Right::Add)
                  || shell::isAllowed(settings, shell::right_code::kDeclarationRun, Right::Change);
    r.accruals = shell::isAllowed(settings, shell::right_code::kAccrualVouchers, Right::View);
    r.collections = shell::isAllowed(settings, shell::right_code::kCollections, Right::View);
    r.addTaxpayer = shell::isAllowed(settings, shell::right_code::kTaxpayers, Right::Add);
    r.changeTaxpayer = shell::isAllowed(settings, shell::right_code::kTaxpayers, Right::Change);
    r.deleteTaxpayer = shell::isAllowed(settings, shell::right_code::kTaxpayers, Right::Delete);
    r.reaccrue = shell::isAllowed(settings, shell::right_code::kDeclarationRun, Right::Change);
    return r;
}

// Each case names a right code and the letters it needs, and every one of those letters must pass.
// A new HandlerCheck value needs its own case, otherwise the letter list stays empty and the loop
// refuses nothing.
bool handlerAllowed(const shell::GlobalSettings& settings, HandlerCheck check)
{
    using shell::Right;
    QString code;
    QList<Right> letters;
    switch (check) {
    case HandlerCheck::AddProperty:
        code = shell::right_code::kProperties;
        letters = {Right::View, Right::Add};
        break;
    case HandlerCheck::DeclarationEditor:
        code = shell::right_code::kPropertyCopy;
        letters = {Right::View, Right::Add, Right::Change};
        break;
    case HandlerCheck::DeclarationTransfer:
        code = shell::right_code::kTaxpayerTransfer;
        letters = {Right::View, Right::Add, Right::Change};
        break;
    }
    const shell::RightLetterSet held = settings.rights.HAKBUL(code);
    for (Right letter : letters) {
        const QString& value = held.letter(letter);
        // An explicit "H" refuses even when logins are off. With logins on, a letter must also be
        // exactly "E": View "E" with an empty Add refuses AddProperty, while the same values pass
        // when logins are off.
        if (value == QLatin1String("H")) return false;
        if (settings.loginsOn() && value != QLatin1String("E")) return false;
    }
    return true;
}

} // namespace declaration_screens
