/*
 * Loads, checks and saves the general settings: the row of ETANIM, the grids of due periods,
 * revaluation rates and declaration periods, the interest in TANIM and the receipt number
 * generator. Loading gives a snapshot that comes back with the user's change. The save compares
 * the two, reads the parts that differ again under lock, and writes them if they still match the
 * snapshot. Refusals come before the first write, and everything happens in one transaction. Small
 * helpers convert between database values and optional fields, so that NULL and 0 stay distinct.
 */
#include "definitions/general_settings.h"

#include "common/codes.h"
#include "common/figure_limits.h"
#include "common/typed_amount.h"
#include "definitions/reference_table.h"
#include "definitions/revenue_accounts.h"
#include "ledger/accounts_standing.h"
#include "platform/db/connection.h"

#include <QCryptographicHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QVariant>

#include <algorithm>
#include <tuple>

#include <cmath>
#include <limits>

namespace definitions {

namespace {

// The columns the editor writes, in the order of the statements below.
const QStringList kRowColumns = {
    "KURUM", "ILKD",   "ILCEKD", "BELDE", "THK",     "TKGOR",  "THS",    "TSGOR",  "GDUR",    "THSACK",
    "THKACK", "ONIZ",  "KDVOR",  "YUV",   "GBHES",   "EMAIL",  "BN",     "A1",     "A2",      "BMES",
    "BMIS",  "ARSA",   "ARAZI",  "KALOR", "ASAN",    "LOGO",   "GBIND",  "KVOR",   "KV",      "TTHK",
    "TKV",   "KDVSEK", "NUSR",   "CT",    "CTDUR",   "ISTISNA", "GYUV",  "VERYUV", "US1",     "US1TUT",
    "US2",   "US2TUT", "ZY",     "INUS",  "INUSTUT", "DVER",   "DVTUT"};

// ILCEKD, DON, BASYIL and BITYIL are held to this 16-bit limit of 32767, so a larger number is
// refused with a message before it reaches the database.
constexpr int kSmallIntMax = std::numeric_limits<qint16>::max();

// NULL and empty text both load as empty; textValue turns either back into NULL when the row is
// written.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Unset stands for NULL and a stored 0 stays 0, so a rate nobody entered is not mistaken for a
// rate of 0. The two helpers below follow the same rule.
std::optional<double> optionalDouble(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toDouble();
}

std::optional<int> optionalInt(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}

std::optional<Money> optionalMoney(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return Money::fromVariant(v);
}

// A null that still carries its type, so a bound parameter has a known type even without a value.
QVariant nullOf(QMetaType::Type type)
{
    return QVariant(QMetaType(type));
}

// Empty text is stored as NULL, as the row's untouched columns are.
QVariant textValue(const QString& t)
{
    return t.isEmpty() ? nullOf(QMetaType::QString) : QVariant(t);
}

QVariant doubleValue(const std::optional<double>& d)
{
    return d ? QVariant(*d) : nullOf(QMetaType::Double);
}

QVariant intValue(const std::optional<int>& i)
{
    return i ? QVariant(*i) : nullOf(QMetaType::Int);
}

QVariant moneyValue(const std::optional<Money>& m)
{
    return m ? m->toVariant() : nullOf(QMetaType::Double);
}

// No logo and an empty logo are the same thing: both are stored as NULL and load as an empty
// array.
QVariant blobValue(const QByteArray& b)
{
    return b.isEmpty() ? nullOf(QMetaType::QByteArray) : QVariant(b);
}

// Pairs names and values purely by position: values[i] belongs to kRowColumns[i], from KURUM at 0
// to DVTUT at 46. A new column has to take the same place in both lists and be read in rowFrom.
// Two swapped entries would pass the size check and be stored under each other's names.
db::Params rowParams(const SettingsRowValues& r)
{
    const QList<QVariant> values = {
        textValue(r.KURUM),    textValue(r.ILKD),   intValue(r.ILCEKD),   textValue(r.BELDE),
        textValue(r.THK),      textValue(r.TKGOR),  textValue(r.THS),     textValue(r.TSGOR),
        textValue(r.GDUR),     textValue(r.THSACK), textValue(r.THKACK),  textValue(r.ONIZ),
        doubleValue(r.KDVOR),  moneyValue(r.YUV),   textValue(r.GBHES),   textValue(r.EMAIL),
        textValue(r.BN),       textValue(r.A1),     textValue(r.A2),      doubleValue(r.BMES),
        doubleValue(r.BMIS),   doubleValue(r.ARSA), doubleValue(r.ARAZI), doubleValue(r.KALOR),
        doubleValue(r.ASAN),   blobValue(r.LOGO),   intValue(r.GBIND),    doubleValue(r.KVOR),
        textValue(r.KV),       textValue(r.TTHK),   textValue(r.TKV),     textValue(r.KDVSEK),
        textValue(r.NUSR),     textValue(r.CT),     textValue(r.CTDUR),   moneyValue(r.ISTISNA),
        moneyValue(r.GYUV),    moneyValue(r.VERYUV), textValue(r.US1),    moneyValue(r.US1TUT),
        textValue(r.US2),      moneyValue(r.US2TUT), textValue(r.ZY),     textValue(r.INUS),
        moneyValue(r.INUSTUT), textValue(r.DVER),   moneyValue(r.DVTUT)};
    Q_ASSERT(values.size() == kRowColumns.size());
    db::Params p;
    for (int i = 0; i < kRowColumns.size(); ++i) p.append({kRowColumns[i], values[i]});
    return p;
}

// Reads by column name, so the order of the select list does not matter, but each column named
// here has to be selected. rowAsRead compares this result with the loaded row; a column left out
// here would hide another desk's change to it.
SettingsRowValues rowFrom(db::Query& q)
{
    SettingsRowValues r;
    r.KURUM = text(q.value("KURUM"));
    r.ILKD = text(q.value("ILKD"));
    r.ILCEKD = optionalInt(q.value("ILCEKD"));
    r.BELDE = text(q.value("BELDE"));
    r.THK = text(q.value("THK"));
    r.TKGOR = text(q.value("TKGOR"));
    r.THS = text(q.value("THS"));
    r.TSGOR = text(q.value("TSGOR"));
    r.GDUR = text(q.value("GDUR"));
    r.THSACK = text(q.value("THSACK"));
    r.THKACK = text(q.value("THKACK"));
    r.ONIZ = text(q.value("ONIZ"));
    r.KDVOR = optionalDouble(q.value("KDVOR"));
    r.YUV = optionalMoney(q.value("YUV"));
    r.GBHES = text(q.value("GBHES"));
    r.EMAIL = text(q.value("EMAIL"));
    r.BN = text(q.value("BN"));
    r.A1 = text(q.value("A1"));
    r.A2 = text(q.value("A2"));
    r.BMES = optionalDouble(q.value("BMES"));
    r.BMIS = optionalDouble(q.value("BMIS"));
    r.ARSA = optionalDouble(q.value("ARSA"));
    r.ARAZI = optionalDouble(q.value("ARAZI"));
    r.KALOR = optionalDouble(q.value("KALOR"));
    r.ASAN = optionalDouble(q.value("ASAN"));
    r.LOGO = q.value("LOGO").toByteArray();
    r.GBIND = optionalInt(q.value("GBIND"));
    r.KVOR = optionalDouble(q.value("KVOR"));
    r.KV = text(q.value("KV"));
    r.TTHK = text(q.value("TTHK"));
    r.TKV = text(q.value("TKV"));
    r.KDVSEK = text(q.value("KDVSEK"));
    r.NUSR = text(q.value("NUSR"));
    r.CT = text(q.value("CT"));
    r.CTDUR = text(q.value("CTDUR"));
    r.ISTISNA = optionalMoney(q.value("ISTISNA"));
    r.GYUV = optionalMoney(q.value("GYUV"));
    r.VERYUV = optionalMoney(q.value("VERYUV"));
    r.US1 = text(q.value("US1"));
    r.US1TUT = optionalMoney(q.value("US1TUT"));
    r.US2 = text(q.value("US2"));
    r.US2TUT = optionalMoney(q.value("US2TUT"));
    r.ZY = text(q.value("ZY"));
    r.INUS = text(q.value("INUS"));
    r.INUSTUT = optionalMoney(q.value("INUSTUT"));
    r.DVER = text(q.value("DVER"));
    r.DVTUT = optionalMoney(q.value("DVTUT"));
    return r;
}

// The rates and amounts of the row with their captions: none of them has a meaning below 0.
struct NonNegative {
    // UTF-8 text; checkRow converts it with fromUtf8 for the message.
    const char* caption;
    bool negative;
};

// An unset value passes, since a rate or an amount may be left empty.
bool below0(const std::optional<double>& d)
{
    return d && *d < 0;
}

bool below0(const std::optional<Money>& m)
{
    return m && *m < Money();
}

// Returns the first objection, or an empty text when the row may be saved. When several values are
// below 0, their order in the list decides which caption the user sees.
QString checkRow(const SettingsRowValues& r)
{
    const NonNegative values[] = {
        {"K.D.V Oranı", below0(r.KDVOR)},
        {"Bina (Mesken) (Binde)", below0(r.BMES)},
        {"Bina(İşyeri) (Binde)", below0(r.BMIS)},
        {"Arsa Oranı (Binde)", below0(r.ARSA)},
        {"Arazi Oranı (Binde)", below0(r.ARAZI)},
        {"Kalorifer Oranı (%)", below0(r.KALOR)},
        {"Asansör Farkı Oranı (%)", below0(r.ASAN)},
        {"Kültür Varlıkları Oranı (%)", below0(r.KVOR)},
        {"Arazi İstisna Tutarı", below0(r.ISTISNA)},
        {"Vergi Matrahı Yuvarlama", below0(r.VERYUV)},
        {"Yuvarlama", below0(r.YUV)},
        {"Gecikme Yuvarlama", below0(r.GYUV)},
        {"Usulsüzlük Cez.1 Tutarı", below0(r.US1TUT)},
        {"Usulsüzlük Cez.2 Tutarı", below0(r.US2TUT)},
        {"İndirimli Usulsüzlük Tutarı", below0(r.INUSTUT)},
        {"Damga Vergisi Tutarı", below0(r.DVTUT)},
    };
    for (const NonNegative& v : values)
        if (v.negative) return kNegativeValueMessage.arg(QString::fromUtf8(v.caption));
    // Above 100 the discount would turn the late-payment charge into a credit.
    if (r.GBIND && (*r.GBIND < 0 || *r.GBIND > 100)) return kDiscountRangeMessage;
    // The district code has to fit the 16-bit range; an unset one passes.
    if (r.ILCEKD && (*r.ILCEKD < 0 || *r.ILCEKD > kSmallIntMax)) return kBadValueMessage.arg("İlçesi");
    return {};
}

// Recognises a blank grid line, which checkPeriods ignores and writePeriods leaves out. Both have
// to use this same test: writePeriods reads the period number without asking whether it is set,
// and relies on each remaining line having passed checkPeriods.
bool emptyPeriod(const PeriodRow& p)
{
    return !p.DON && p.DONEM.isEmpty() && p.VTAR.isNull() && p.BASAY.isEmpty();
}

QString checkPeriods(const QList<PeriodRow>& rows)
{
    // Lines numbered 1, 2 and 1 are refused at the third. A line with a due date but no number is
    // refused for its number, because it is not blank.
    QSet<int> seen;
    for (const PeriodRow& p : rows) {
        if (emptyPeriod(p)) continue;
        // The period number finds the row's due date; 0 would stand for no period at all.
        if (!p.DON || *p.DON <= 0 || *p.DON > kSmallIntMax) return kPeriodNumberMessage;
        if (seen.contains(*p.DON)) return kDuplicatePeriodMessage;
        seen.insert(*p.DON);
    }
    return {};
}

QString checkRates(const QList<RevaluationRate>& rows)
{
    // \A and \z tie the pattern to the whole text; unlike $, \z also refuses a line break at the
    // end.
    static const QRegularExpression year("\\A\\d{4}\\z");
    QSet<QString> seen;
    for (const RevaluationRate& r : rows) {
        if (r.DONEM.isEmpty() && !r.ORAN && !r.ORAN1) continue;
        if (!year.match(r.DONEM).hasMatch()) return kRevaluationYearMessage;
        if (seen.contains(r.DONEM)) return kDuplicateRevaluationYearMessage;
        seen.insert(r.DONEM);
        // ORAN is required because writeRates reads it without a test; ORAN1 may stay empty.
        if (!r.ORAN) return kRevaluationRateMessage;
    }
    return {};
}

// Either end may be left open, and the order of the years is tested only when both are given. 2018
// to 2021 passes, 2018 without an end passes, 2021 to 2018 is refused.
QString checkDeclarationPeriods(const QList<DeclarationPeriodRow>& rows)
{
    const auto yearOk = [](const std::optional<int>& y) { return !y || (*y >= 0 && *y <= kSmallIntMax); };
    for (const DeclarationPeriodRow& d : rows) {
        if (!yearOk(d.BASYIL) || !yearOk(d.BITYIL)) return kDeclarationPeriodMessage;
        if (d.BASYIL && d.BITYIL && *d.BASYIL > *d.BITYIL) return kDeclarationPeriodMessage;
    }
    return {};
}

// Lets writeDeclarationPeriods leave out blank lines. checkDeclarationPeriods needs no such test,
// as a line without years gives it nothing to refuse.
bool emptyDeclarationPeriod(const DeclarationPeriodRow& d)
{
    return d.DONAD.isEmpty() && !d.BASYIL && !d.BITYIL;
}

// Updates first and inserts only when the update touched no row. Both statements use the same
// parameter list, so a newly typed secret reaches the table either way.
void writeRow(db::Connection& c, const GeneralSettingsChange& change)
{
    QStringList assignments;
    // Each placeholder bears the name of its column, which lets the INSERT below build its column
    // list straight from the parameters.
    for (const QString& column : kRowColumns) assignments << column + "=:" + column;
    db::Params params = rowParams(change.row);
    // A secret is written only when a new one was typed; an empty new one removes it.
    if (change.NPAS) {
        assignments << "NPAS=:NPAS";
        params.append({"NPAS", textValue(*change.NPAS)});
    }
    if (change.TOKEN) {
        assignments << "TOKEN=:TOKEN";
        params.append({"TOKEN", textValue(*change.TOKEN)});
    }
    // The table holds one row; should a sibling program have left more, they all follow it, so
    // whichever is read first says the same.
    if (c.exec("UPDATE ETANIM SET " + assignments.join(","), params) > 0) return;
    QStringList columns;
    QStringList placeholders;
    for (const auto& [name, value] : params) {
        columns << name;
        placeholders << ":" + name;
    }
    c.exec("INSERT INTO ETANIM (" + columns.join(",") + ") VALUES (" + placeholders.join(",") + ")", params);
}

// Replaces the grid as a whole: the old rows are deleted and the lines that are not blank are
// inserted through one prepared statement. The save calls this after comparing the stored rows
// with the snapshot under lock, so the delete removes rows the user has seen.
void writePeriods(db::Connection& c, const QList<PeriodRow>& rows)
{
    // Only the property tax's own periods are replaced; the other revenues' rows stay as they are.
    c.exec("DELETE FROM DONEM WHERE TUR=:TUR", {{"TUR", kOwnRevenueType}});
    auto insert = c.prepare("INSERT INTO DONEM (TUR,DON,DONEM,VTAR,BASAY) VALUES (:TUR,:DON,:DONEM,:VTAR,:BASAY)");
    for (const PeriodRow& p : rows) {
        if (emptyPeriod(p)) continue;
        insert.bind("TUR", kOwnRevenueType)
            .bind("DON", *p.DON)
            .bind("DONEM", textValue(p.DONEM))
            .bind("VTAR", p.VTAR.isValid() ? QVariant(p.VTAR) : nullOf(QMetaType::QDate))
            .bind("BASAY", textValue(p.BASAY))
            .exec();
    }
}

void writeRates(db::Connection& c, const QList<RevaluationRate>& rows)
{
    // Unlike the periods, this table is replaced without a filter, as its rows carry no revenue
    // type.
    c.exec("DELETE FROM YDOR");
    auto insert = c.prepare("INSERT INTO YDOR (DONEM,ORAN,ORAN1) VALUES (:DONEM,:ORAN,:ORAN1)");
    for (const RevaluationRate& r : rows) {
        if (r.DONEM.isEmpty() && !r.ORAN && !r.ORAN1) continue;
        // ORAN can be read directly because checkRates has refused a line without it; an unset
        // ORAN1 is stored as NULL.
        insert.bind("DONEM", r.DONEM).bind("ORAN", *r.ORAN).bind("ORAN1", doubleValue(r.ORAN1)).exec();
    }
}

void writeDeclarationPeriods(db::Connection& c, const QList<DeclarationPeriodRow>& rows)
{
    c.exec("DELETE FROM VERDON");
    auto insert = c.prepare("INSERT INTO VERDON (DONAD,BASYIL,BITYIL) VALUES (:DONAD,:BASYIL,:BITYIL)");
    for (const DeclarationPeriodRow& d : rows) {
        if (emptyDeclarationPeriod(d)) continue;
        insert.bind("DONAD", textValue(d.DONAD))
            .bind("BASYIL", intValue(d.BASYIL))
            .bind("BITYIL", intValue(d.BITYIL))
            .exec();
    }
}

// A secret as the program keeps it to compare: its digest (empty for none), never the secret.
QByteArray secretDigest(const QVariant& secret)
{
    const QString text = secret.isNull() ? QString() : secret.toString();
    // Empty text gets no digest, because an empty result is what loadGeneralSettings reads as no
    // secret being stored.
    if (text.isEmpty()) return {};
    return QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256);
}

// Takes the list by value, so a copy is sorted and the caller's grid keeps its order.
template <class Row, class Less> QList<Row> sorted(QList<Row> rows, Less less)
{
    std::sort(rows.begin(), rows.end(), less);
    return rows;
}

// Serves two uses through the suffix: an ORDER BY when the settings are loaded, the dialect's
// locking clause when the save compares. Sharing the conversion makes sure an untouched row comes
// out the same both times. The two readers below work alike.
QList<PeriodRow> storedPeriods(db::Connection& c, const QString& suffix)
{
    QList<PeriodRow> rows;
    auto q = c.prepare("SELECT DON,DONEM,VTAR,BASAY FROM DONEM WHERE TUR=:TUR" + suffix);
    q.bind("TUR", kOwnRevenueType).exec();
    while (q.next()) {
        PeriodRow p;
        p.DON = optionalInt(q.value(0));
        p.DONEM = text(q.value(1));
        p.VTAR = q.value(2).toDate();
        p.BASAY = text(q.value(3));
        rows << p;
    }
    return rows;
}

QList<RevaluationRate> storedRates(db::Connection& c, const QString& suffix)
{
    QList<RevaluationRate> rows;
    auto q = c.prepare("SELECT DONEM,ORAN,ORAN1 FROM YDOR" + suffix);
    q.exec();
    while (q.next()) rows << RevaluationRate{text(q.value(0)), optionalDouble(q.value(1)), optionalDouble(q.value(2))};
    return rows;
}

QList<DeclarationPeriodRow> storedDeclarationPeriods(db::Connection& c, const QString& suffix)
{
    QList<DeclarationPeriodRow> rows;
    auto q = c.prepare("SELECT DONAD,BASYIL,BITYIL FROM VERDON" + suffix);
    q.exec();
    while (q.next()) rows << DeclarationPeriodRow{text(q.value(0)), optionalInt(q.value(1)), optionalInt(q.value(2))};
    return rows;
}

// The grids compared as sets of rows: the order they are read in is no change.
bool samePeriods(const QList<PeriodRow>& a, const QList<PeriodRow>& b)
{
    // All four fields take part in the order. If rows with the same number but different dates had
    // no fixed place, two equal grids could come out of the sort differently and seem changed.
    const auto less = [](const PeriodRow& x, const PeriodRow& y) {
        return std::tie(x.DON, x.DONEM, x.VTAR, x.BASAY) < std::tie(y.DON, y.DONEM, y.VTAR, y.BASAY);
    };
    // Duplicates still count: a grid holding rows A, A, B differs from one holding A, B, B.
    return sorted(a, less) == sorted(b, less);
}

bool sameRates(const QList<RevaluationRate>& a, const QList<RevaluationRate>& b)
{
    // An unset optional sorts before any set one, so rows with an empty rate have a fixed place
    // too.
    const auto less = [](const RevaluationRate& x, const RevaluationRate& y) {
        return std::tie(x.DONEM, x.ORAN, x.ORAN1) < std::tie(y.DONEM, y.ORAN, y.ORAN1);
    };
    return sorted(a, less) == sorted(b, less);
}

bool sameDeclarationPeriods(const QList<DeclarationPeriodRow>& a, const QList<DeclarationPeriodRow>& b)
{
    const auto less = [](const DeclarationPeriodRow& x, const DeclarationPeriodRow& y) {
        return std::tie(x.DONAD, x.BASYIL, x.BITYIL) < std::tie(y.DONAD, y.BASYIL, y.BITYIL);
    };
    return sorted(a, less) == sorted(b, less);
}

// Whether the settings row is still as `read` shows it: read under lock, with the secrets the
// save replaces.
bool rowAsRead(db::Connection& c, const GeneralSettingsChange& change)
{
    // TOKEN is selected only when a new one was typed. A database may lack that column, and naming
    // it would then make the whole select fail.
    QString columns = kRowColumns.join(",") + ",NPAS";
    if (change.TOKEN) columns += ",TOKEN";
    auto q = c.prepare("SELECT " + columns + " FROM ETANIM" + c.dialect().lockSuffix());
    q.exec();
    const GeneralSettingsData& read = change.read;
    // No row now matches the snapshot only if there was none then; the next test also catches the
    // reverse, a row that has appeared since.
    if (!q.next()) return !read.rowExists;
    if (!read.rowExists || !(rowFrom(q) == read.row)) return false;
    // A secret is compared only when this save would replace it, so another desk's new one does
    // not hold up a save that leaves it alone.
    if (change.NPAS && secretDigest(q.value("NPAS")) != read.NPASDigest) return false;
    if (change.TOKEN && secretDigest(q.value("TOKEN")) != read.TOKENDigest) return false;
    return true;
}

// The first account the row names anew (a settings account column whose code differs from the
// one read) that no account has in the unit, nothing when each stands. Each is read under lock:
// the screen listed the accounts when it opened, and another desk may have deleted one or given
// it another code since; the settings would then name a code no account has, and every writer
// posting under it afterwards would write lines under no account. The account's delete and its
// code change read the settings row in their unit, so once the row names the code they refuse it
// or move the row with it. A code the row already named is left as it is.
std::optional<QString> chosenAccountGone(db::Connection& c, const SettingsRowValues& read, const SettingsRowValues& chosen)
{
    // Both rows go through rowParams, so that an account column can be looked up by its name.
    const db::Params before = rowParams(read);
    const db::Params after = rowParams(chosen);
    // A column that is absent or NULL gives empty text and is then passed over as naming no
    // account. Trimming keeps padding blanks from looking like a different code.
    auto codeOf = [](const db::Params& params, const QString& column) {
        for (const auto& [name, value] : params)
            if (name == column) return value.isNull() ? QString() : value.toString().trimmed();
        return QString();
    };
    QStringList named;
    for (const QString& column : settingsAccountColumns()) {
        const QString code = codeOf(after, column);
        if (!code.isEmpty() && code != codeOf(before, column)) named << code;
    }
    return ledger::offeredAccountGone(c, named, ledger::OfferedTypes::Own, true);
}

} // namespace

// Takes no lock, so the result is a snapshot that may be out of date by the time of the save;
// saveGeneralSettings checks for that. The secrets are reduced to digests at once, which is enough
// to tell whether one is stored and whether it has changed. Without a settings row, rowExists
// stays false and the row keeps its default values.
GeneralSettingsData loadGeneralSettings(db::Connection& c)
{
    GeneralSettingsData d;
    auto row = c.prepare("SELECT " + kRowColumns.join(",") + ",NPAS FROM ETANIM");
    row.exec();
    if (row.next()) {
        d.rowExists = true;
        d.row = rowFrom(row);
        d.NPASDigest = secretDigest(row.value("NPAS"));
        d.hasNPAS = !d.NPASDigest.isEmpty();
    }
    try {
        // A database from before the land-registry exchange has no TOKEN column.
        d.TOKENDigest = secretDigest(c.scalar("SELECT TOKEN FROM ETANIM"));
    } catch (const std::exception&) {
        d.TOKENDigest.clear();
    }
    // A missing column and an empty token end the same way: no digest, so hasTOKEN is false.
    d.hasTOKEN = !d.TOKENDigest.isEmpty();

    d.periods = storedPeriods(c, " ORDER BY DON");
    d.rates = storedRates(c, " ORDER BY DONEM DESC");
    d.declarationPeriods = storedDeclarationPeriods(c, " ORDER BY BASYIL DESC");

    d.TECFAIZ = c.scalar("SELECT TECFAIZ FROM TANIM").toDouble();
    d.schemaVersion = c.scalar("SELECT VER FROM TANIM").toString();
    d.receiptNumber = c.scalar(c.dialect().currentGeneratorValueQuery("MAKNO")).toLongLong();
    return d;
}

// Looks only at the values handed in and needs no database, so it can also be called ahead of a
// save. The receipt number and the grids are optional, and one that is unset is passed over. The
// first objection found is returned.
QString checkGeneralSettings(const GeneralSettingsChange& change)
{
    if (QString m = checkRow(change.row); !m.isEmpty()) return m;
    // NaN is not below 0 in a comparison, so it takes the test for a finite value to refuse it;
    // the same test refuses infinity.
    if (change.TECFAIZ < 0 || !std::isfinite(change.TECFAIZ))
        return kNegativeValueMessage.arg(QStringLiteral("Tecil faizi (Binde)"));
    if (change.receiptNumber && (*change.receiptNumber < 0 || *change.receiptNumber > kHighestReceiptNumber))
        return kBadReceiptNumberMessage;
    if (change.periods)
        if (QString m = checkPeriods(*change.periods); !m.isEmpty()) return m;
    if (change.rates)
        if (QString m = checkRates(*change.rates); !m.isEmpty()) return m;
    if (change.declarationPeriods)
        if (QString m = checkDeclarationPeriods(*change.declarationPeriods); !m.isEmpty()) return m;
    return {};
}

// The order of the steps matters: check the input, find what differs from the snapshot, lock and
// compare those parts, test the accounts and the receipt number, then write. The early returns
// leave the transaction without a commit and without a write. The third field of the outcome is
// set only when another desk changed the data, which tells that case apart from refused input.
SaveOutcome saveGeneralSettings(db::Connection& c, const GeneralSettingsChange& change)
{
    if (QString m = checkGeneralSettings(change); !m.isEmpty()) return {false, m};
    if (change.receiptNumber && !receiptNumberSettable(c.type())) return {false, kBadReceiptNumberMessage};

    db::Transaction unit(c);
    // Only what differs from what was read is written, and only while it is still as read.
    const GeneralSettingsData& read = change.read;
    // A missing row counts as changed because it has to be created, and a typed secret because it
    // is not part of the compared row.
    const bool rowChanged = !read.rowExists || !(change.row == read.row) || change.NPAS || change.TOKEN;
    // A grid that was not handed in counts as unchanged, and so does one whose rows merely stand
    // in another order.
    const bool periodsChanged = change.periods && !samePeriods(*change.periods, read.periods);
    const bool ratesChanged = change.rates && !sameRates(*change.rates, read.rates);
    const bool declarationPeriodsChanged =
        change.declarationPeriods && !sameDeclarationPeriods(*change.declarationPeriods, read.declarationPeriods);
    const bool interestChanged = change.TECFAIZ != read.TECFAIZ;
    const SaveOutcome changedMeanwhile{false, kChangedMeanwhileMessage, true};
    if (rowChanged && !rowAsRead(c, change)) return changedMeanwhile;
    // Comes after the row comparison, which has locked the settings row and shown that read.row is
    // still what the table holds. Codes that differ from it are therefore the ones this user
    // chose.
    if (rowChanged)
        if (const std::optional<QString> gone = chosenAccountGone(c, read.row, change.row))
            return {false, kChosenAccountGoneMessage.arg(*gone)};
    const QString lock = c.dialect().lockSuffix();
    // Each part is read again only when it is about to be written, so two desks that edit
    // different parts do not refuse each other.
    if (periodsChanged && !samePeriods(storedPeriods(c, lock), read.periods)) return changedMeanwhile;
    if (ratesChanged && !sameRates(storedRates(c, lock), read.rates)) return changedMeanwhile;
    if (declarationPeriodsChanged && !sameDeclarationPeriods(storedDeclarationPeriods(c, lock), read.declarationPeriods))
        return changedMeanwhile;
    if (interestChanged && c.scalar("SELECT TECFAIZ FROM TANIM" + lock).toDouble() != read.TECFAIZ)
        return changedMeanwhile;
    if (change.receiptNumber) {
        // Read inside the unit, so receipts issued since the screen opened count too: the next
        // receipt may never repeat one already given out.
        const qint64 highest = highestIssuedReceipt(c);
        if (*change.receiptNumber < highest) return {false, kReceiptBelowIssuedMessage.arg(highest)};
        // Numbers a desk drew and has not saved yet are given out too: going below the
        // generator would hand one of them out twice.
        const qint64 drawn = c.scalar(c.dialect().currentGeneratorValueQuery("MAKNO")).toLongLong();
        // With 1200 issued and 1205 drawn, 1199 fails the first test and 1203 fails this one. 1205
        // itself is accepted, as it leaves the generator where it stands.
        if (*change.receiptNumber < drawn) return {false, kReceiptBelowDrawnMessage.arg(drawn)};
    }
    // First write of the unit; the tests that can refuse the save stand above it.
    if (rowChanged) writeRow(c, change);
    if (periodsChanged) writePeriods(c, *change.periods);
    if (ratesChanged) writeRates(c, *change.rates);
    if (declarationPeriodsChanged) writeDeclarationPeriods(c, *change.declarationPeriods);
    if (interestChanged) c.exec("UPDATE TANIM SET TECFAIZ=:BN", {{"BN", change.TECFAIZ}});
    // Last, just before the commit; on Firebird the generator's new value is part of the unit.
    if (change.receiptNumber) c.exec(receiptGeneratorStatement(c.type(), *change.receiptNumber));
    unit.commit();
    return {true, {}};
}

// Finds the highest receipt of the current run of numbers. If old receipts reached 90000 and the
// numbering then began again and has come to 350, the result is 350, because only receipts from
// the day of the restart on are looked at. Without a restart the higher maximum of THKTHS and
// TAHSIL counts, and empty tables give 0.
qint64 highestIssuedReceipt(db::Connection& c)
{
    // A receipt numbered 1 to 4 is taken as the sign of a restart, and the latest date of such a
    // receipt is where the current run begins.
    const QVariant restart = c.scalar("SELECT MAX(TARIH) FROM TAHSIL WHERE MAKNO>0 AND MAKNO<5");
    if (!restart.isNull())
        return c.scalar("SELECT MAX(MAKNO) FROM TAHSIL WHERE TARIH>=:TR", {{"TR", restart}}).toLongLong();
    return std::max(c.scalar("SELECT MAX(MAKNO) FROM THKTHS").toLongLong(),
                    c.scalar("SELECT MAX(MAKNO) FROM TAHSIL").toLongLong());
}

// The save asks this before anything else about the number, so the empty statement that
// receiptGeneratorStatement returns for Oracle is not executed.
bool receiptNumberSettable(db::DbType type)
{
    return type != db::DbType::Oracle;
}

// lastReceipt is the last number already used, so the next receipt has to be one higher. For 500,
// SQL Server is given 501, while the default branch passes 500, since a Firebird generator counts
// up before it hands out 501.
QString receiptGeneratorStatement(db::DbType type, qint64 lastReceipt)
{
    const db::Dialect dialect(type);
    switch (type) {
    case db::DbType::Oracle: return {};
    // A restarted sequence hands out the restart value itself next.
    case db::DbType::SqlServer: return dialect.setGeneratorStatement("MAKNO", lastReceipt + 1);
    default: return dialect.setGeneratorStatement("MAKNO", lastReceipt);
    }
}

// Limited to the same revenue type as the periods grid, so accounts of other revenues are not
// offered.
QList<AccountChoice> propertyTaxAccounts(db::Connection& c)
{
    QList<AccountChoice> list;
    auto q = c.prepare("SELECT YHKOD,YHADI FROM HESKOD WHERE TUR=:TUR ORDER BY YHKOD");
    q.bind("TUR", kOwnRevenueType).exec();
    while (q.next()) list << AccountChoice{text(q.value(0)), text(q.value(1))};
    return list;
}

QList<ProvinceChoice> provinces(db::Connection& c)
{
    QList<ProvinceChoice> list;
    auto q = c.prepare("SELECT ILKOD,ILADI FROM IL ORDER BY ILKOD");
    q.exec();
    while (q.next()) list << ProvinceChoice{text(q.value(0)), text(q.value(1))};
    return list;
}

// The province code is bound as text while the district code is read as a number, matching ILKD
// and ILCEKD in the settings row. A province without districts gives an empty list.
QList<DistrictChoice> districtsOf(db::Connection& c, const QString& ILKOD)
{
    QList<DistrictChoice> list;
    auto q = c.prepare("SELECT ILCEKOD,ILCE FROM ILCE WHERE ILKOD=:IK ORDER BY ILCEKOD");
    q.bind("IK", ILKOD).exec();
    while (q.next()) list << DistrictChoice{q.value(0).toInt(), text(q.value(1))};
    return list;
}

// An unset result can mean empty input or refused input. Empty input leaves why untouched, whereas
// text that readTypedAmount refuses puts the reason there, so a caller should clear why beforehand
// to tell the two apart. why may be null.
std::optional<double> parseDecimal(const QString& input, QString* why)
{
    // Every decimal decimalText may have written is taken back.
    static const TypedAmountRule rule{32, true, kLargestFigure};
    if (input.trimmed().isEmpty()) return std::nullopt;
    const TypedAmount typed = readTypedAmount(input, rule);
    if (!typed) {
        if (why) *why = typed.refusal;
        return std::nullopt;
    }
    bool ok = false;
    // The C locale makes the reading independent of the workstation's language settings.
    const double value = QLocale::c().toDouble(typed.plain, &ok);
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

QString decimalText(double value)
{
    // The shortest form that reads back as the same double, so showing a value and parsing it
    // again does not alter it: 7.5 becomes 7,5 and 0.1 becomes 0,1. The 'f' format keeps exponents
    // out, so 0.00001 does not turn into 1e-05.
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest).replace('.', ',');
}

std::optional<qint64> parseWholeNumber(const QString& input)
{
    // Eighteen digits fit a 64-bit integer whatever they are, as its limit is about 9.2 times 10
    // to the 18th, so the conversion cannot overflow. Signs, separators and empty text are
    // refused.
    static const QRegularExpression digits("\\A\\d{1,18}\\z");
    const QString t = input.trimmed();
    if (!digits.match(t).hasMatch()) return std::nullopt;
    return t.toLongLong();
}

} // namespace definitions
