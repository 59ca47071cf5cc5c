/*
 * Holds the database and command side of the screen that works on one taxpayer. The navigator
 * functions find a neighbouring taxpayer by number, and the read functions fill the property list,
 * the year groups and the totals for the number found. The delete commands check the right first,
 * then ask the user, and only then run the delete. The papers are printed from a row or year
 * already read, so `printSingleExtract` depends on the columns that `readSinglePropertyList` adds
 * to each row.
 */
#include "declaration_screens/single_work_screen.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "ledger/sql_money.h"
#include "declaration_screens/work_screen_deletion_commands.h"
#include "platform/report/print_dialogs.h"
#include "property/property_extract.h"
#include "property/tqrtapuyaz.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"

#include <QDateTime>
#include <QHash>
#include <QSqlRecord>

#include <cmath>
#include <limits>

namespace declaration_screens {

namespace {

// MUKNO is an INTEGER column: a bound value above this would not convert.
constexpr qint64 kHighestNumber = std::numeric_limits<qint32>::max();

// `firstRow` reads these two columns by position, so their order must not change.
const QString kNavigatorColumns = QStringLiteral("SELECT MUKNO,TEKSICNO FROM MUKELLEF ");

// Runs a prepared query whose parameters are already bound and takes its first row; no row gives
// nothing.
std::optional<NavigatorRow> firstRow(db::Query& q)
{
    q.exec();
    if (!q.next()) return std::nullopt;
    return NavigatorRow{q.value(0).toLongLong(), q.value(1).toLongLong()};
}

// The highest taxpayer below `limit` (exclusive). The lowest one below the limit is read forwards;
// then the gap between a number known to exist and the limit known to be free above it is halved
// with one forward read of the range's first number, so a few dozen index reads answer at most.
std::optional<NavigatorRow> highestBelow(db::Connection& c, qint64 limit)
{
    auto below = c.prepare(kNavigatorColumns + QStringLiteral("WHERE MUKNO<:H ORDER BY MUKNO ROWS 1"));
    below.bind("H", limit);
    std::optional<NavigatorRow> found = firstRow(below);
    if (!found) return std::nullopt;
    // From here on `low` is a row that exists and no taxpayer stands from `high` up to the limit.
    // Each turn of the loop keeps both true, so `low` is the answer once they are neighbours.
    NavigatorRow low = *found;
    qint64 high = limit;   // nothing at or above it
    auto range = c.prepare(kNavigatorColumns + QStringLiteral("WHERE MUKNO>=:L AND MUKNO<:H ORDER BY MUKNO ROWS 1"));
    // With taxpayers 3, 7 and 20 and limit 20: low 3, high 20; the middle 11 finds nothing, so
    // high is 11; the middle 7 finds 7; the middles 9 and 8 find nothing, high becomes 8 and 7 is
    // returned.
    while (high - low.MUKNO > 1) {
        const qint64 middle = low.MUKNO + (high - low.MUKNO) / 2;
        // The statement is prepared once and only bound anew for each turn.
        range.bind("L", middle).bind("H", high);
        // The row found is the first at or above the middle, so `low` may jump past it; without a
        // row the whole upper half is free.
        if (const auto f = firstRow(range)) low = *f;
        else high = middle;
    }
    return low;
}

class Fields {
public:
    explicit Fields(db::Query& q) : q_(q)
    {
        const QSqlRecord r = q.raw().record();
        for (int i = 0; i < r.count(); ++i) index_.insert(r.fieldName(i).toUpper(), i);
    }
    QVariant operator()(const char* column) const { return q_.value(index_.value(QLatin1String(column), -1)); }
    QString text(const char* column) const { return (*this)(column).toString(); }

private:
    db::Query& q_;
    QHash<QString, int> index_;
};

// Compares the exact code, so callers pass EMTUR already trimmed; an unknown code gives an empty
// text.
QString kindName(const QString& EMTUR)
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("Bina");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("Arazi");
    return QString();
}

// An unset or unknown letter stays empty instead of reading as "Yok".
QString yesNo(const QString& letter)
{
    if (letter == QLatin1String("V")) return QStringLiteral("Var");
    if (letter == QLatin1String("Y")) return QStringLiteral("Yok");
    return QString();
}

// Keeps "no value" apart from zero: nothing becomes a null QVariant, 0 stays 0.
QVariant optionalValue(const std::optional<qint64>& v) { return v ? QVariant(*v) : QVariant(); }

} // namespace

// --- navigator ---

std::optional<NavigatorRow> lowestTaxpayer(db::Connection& c)
{
    auto q = c.prepare(kNavigatorColumns + QStringLiteral("ORDER BY MUKNO ROWS 1"));
    return firstRow(q);
}

std::optional<NavigatorRow> highestTaxpayer(db::Connection& c)
{
    // The highest possible number is looked up on its own, because `highestBelow` excludes its
    // limit and would miss a taxpayer who has it.
    if (auto top = taxpayerNumbered(c, kHighestNumber)) return top;
    return highestBelow(c, kHighestNumber);
}

std::optional<NavigatorRow> taxpayerAfter(db::Connection& c, qint64 MUKNO)
{
    // No INTEGER number can follow the highest one, so the query is spared.
    if (MUKNO >= kHighestNumber) return std::nullopt;
    auto q = c.prepare(kNavigatorColumns + QStringLiteral("WHERE MUKNO>:A ORDER BY MUKNO ROWS 1"));
    // A number under the INTEGER range is raised to its lowest value, so that the bound value
    // converts.
    q.bind("A", qMax<qint64>(MUKNO, std::numeric_limits<qint32>::min()));
    return firstRow(q);
}

std::optional<NavigatorRow> taxpayerBefore(db::Connection& c, qint64 MUKNO)
{
    if (MUKNO <= std::numeric_limits<qint32>::min()) return std::nullopt;
    // Every stored number is below such a value, so the highest taxpayer is the one before it.
    if (MUKNO > kHighestNumber) return highestTaxpayer(c);
    return highestBelow(c, MUKNO);
}

std::optional<NavigatorRow> taxpayerNumbered(db::Connection& c, qint64 MUKNO)
{
    // A number outside the INTEGER range cannot be stored, so it is answered as not found without
    // binding it.
    if (MUKNO > kHighestNumber || MUKNO < std::numeric_limits<qint32>::min()) return std::nullopt;
    auto q = c.prepare(kNavigatorColumns + QStringLiteral("WHERE MUKNO=:M"));
    q.bind("M", MUKNO);
    return firstRow(q);
}

// Without a current taxpayer both Next and Prior start at the lowest one. Nothing is returned when
// the table has no taxpayer to move to.
std::optional<NavigatorRow> navigate(db::Connection& c, const std::optional<NavigatorRow>& current, NavigatorMove move)
{
    switch (move) {
    case NavigatorMove::First: return lowestTaxpayer(c);
    case NavigatorMove::Last: return highestTaxpayer(c);
    case NavigatorMove::Next:
    case NavigatorMove::Prior: {
        if (!current) return lowestTaxpayer(c);
        const bool next = move == NavigatorMove::Next;
        if (auto neighbour = next ? taxpayerAfter(c, current->MUKNO) : taxpayerBefore(c, current->MUKNO))
            return neighbour;
        // At the end: stay, unless the current taxpayer is gone; then the other neighbour.
        if (auto still = taxpayerNumbered(c, current->MUKNO)) return still;
        // With taxpayers 3 and 7 left and the current 9 deleted, Next finds nothing after 9 and no
        // 9, and so lands on 7.
        if (auto other = next ? taxpayerBefore(c, current->MUKNO) : taxpayerAfter(c, current->MUKNO)) return other;
        return std::nullopt;
    }
    }
    return std::nullopt;
}

std::optional<NavigatorRow> taxpayerOrFirst(db::Connection& c, qint64 MUKNO)
{
    // A number that is not found falls back to the lowest taxpayer, so nothing comes back only
    // when there is none.
    if (auto found = taxpayerNumbered(c, MUKNO)) return found;
    return lowestTaxpayer(c);
}

// --- property list ---

double roundHalfEven(double value)
{
    // Rounding down, not toward zero, keeps the fraction between 0 and 1 for negative values too:
    // -2.5 splits into -3 and 0.5.
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) return floor + 1;
    if (fraction < 0.5) return floor;
    // An exact half goes to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
    return std::fmod(floor, 2.0) == 0 ? floor : floor + 1;
}

std::optional<qint64> shareArea(double area, qint64 numerator, qint64 denominator)
{
    // The area is rounded to whole m2 before the share is taken, so 0.4 m2 counts as no area and
    // gives nothing. A numerator of 0 is different: it gives a share of 0.
    const double whole = roundHalfEven(area);
    if (whole == 0 || denominator == 0) return std::nullopt;
    if (std::fabs(whole) >= 9.0e15) return qint64(roundHalfEven(whole / double(denominator) * double(numerator)));
    // The share as an exact fraction: in floating point 14 m2 at 75/100 came to 10.500000000000002
    // and 15 m2 at 11/22 to 7.499999999999999, so a true half went up or down by chance.
    __int128 top = __int128(qint64(whole)) * numerator;
    // The product of two 64-bit numbers fits in 128 bits, so the multiplication above cannot
    // overflow.
    __int128 bottom = denominator;
    // Moves the sign to the top, leaving the fraction's value unchanged; the remainder tests below
    // need a positive bottom.
    if (bottom < 0) {
        top = -top;
        bottom = -bottom;
    }
    __int128 quotient = top / bottom;
    __int128 remainder = top % bottom;
    // C++ division cuts toward zero, so -7/2 gives -3 and remainder -1; this turns it into -4 and
    // 1, with the remainder never negative.
    if (remainder < 0) {   // floor division
        quotient -= 1;
        remainder += bottom;
    }
    // Comparing twice the remainder with the bottom finds a half exactly. 14 m2 at 75/100 is
    // 1050/100, quotient 10 and remainder 50: a tie on an even number, so 10. 15 m2 at 11/22 is
    // 165/22, quotient 7 and remainder 11: a tie on an odd number, so 8.
    if (2 * remainder > bottom || (2 * remainder == bottom && quotient % 2 != 0)) quotient += 1;
    return qint64(quotient);
}

// Nothing prints as an empty text, while a calculated 0 prints as "0".
QString wholeText(const std::optional<qint64>& value) { return value ? QString::number(*value) : QString(); }

QString dateText(const QDate& date) { return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString(); }

// The slash is printed even when both parts are empty.
QString SinglePropertyRow::PAFADA() const { return PAFTA + QLatin1Char('/') + ADA; }
QString SinglePropertyRow::MUAF() const { return MBASYIL + QLatin1Char('-') + MSUR; }
QString SinglePropertyRow::HIS() const
{
    // Uses the texts of the row that was read, while `HISSE` calculates with the integer fields of
    // the same columns.
    return columns.text(QStringLiteral("HISNIS1")) + QLatin1Char('/') + columns.text(QStringLiteral("HISNIS2"));
}
// 500 m2 at 20/200 gives 50; a BNARPAY2 of 0 gives nothing.
std::optional<qint64> SinglePropertyRow::ARM2() const { return shareArea(YUZOLC, BNARPAY1, BNARPAY2); }
std::optional<qint64> SinglePropertyRow::HISSE() const { return shareArea(YUZOLC, HISNIS1, HISNIS2); }
QString SinglePropertyRow::kindText() const { return kindName(EMTUR); }
QString SinglePropertyRow::EDNEDText() const
{
    if (EDNED == QLatin1String("S")) return QStringLiteral("Satınalma");
    if (EDNED == QLatin1String("Y")) return QStringLiteral("Yaptırma");
    if (EDNED == QLatin1String("M")) return QStringLiteral("Miras");
    if (EDNED == QLatin1String("B")) return QStringLiteral("Bağış");
    if (EDNED == QLatin1String("D")) return QStringLiteral("Diğer");
    return QString();
}
QString SinglePropertyRow::KALText() const { return yesNo(KAL); }
QString SinglePropertyRow::ASANText() const { return yesNo(ASAN); }

QList<SinglePropertyRow> readSinglePropertyList(db::Connection& c, qint64 MUKNO, int workingYear)
{
    // The year stands in the join and not in WHERE, so a property without a declaration of the
    // working year is still listed. One with several declarations of that year comes once for
    // each. A NULL KAPALI fails the <>'E' test and leaves the property out.
    auto q = c.prepare(QStringLiteral(
        "SELECT E.EMTUR,E.EMHARNO,E.EDNED,E.EDTAR,M.MAHALLE,C.CADDE,E.KAPI,E.DAIRE,E.PAFTA,E.ADA,E.PARSEL,E.CILT,"
        "E.SAYFA,E.YUZOLC,E.BNARPAY1,E.BNARPAY2,E.IBITTAR,E.IKTAR,E.KBASYIL,E.KSUR,E.MBASYIL,E.MSUR,E.HISNIS1,"
        "E.HISNIS2,E.BYUZ,E.KAL,E.ASAN,T.ITUR,S.ISINIF,K.KULSEK,AC.ACINS,B.BHARNO,B.VERMAT,B.ORAN,B.THKTUT,B.BEYAN,"
        "B.ASGARI,E.KAT FROM ZERPA E "
        "LEFT JOIN BEYAN B ON (B.EMHARNO=E.EMHARNO AND B.MUKNO+0=E.MUKNO AND B.YIL+0=:YL) "
        "LEFT JOIN MAHALLE M ON(M.TUR=" ZERPA_OWN_TUR " AND M.MKOD=E.MKOD) "
        "LEFT JOIN CADDE C ON(C.TUR=" ZERPA_OWN_TUR " AND E.MKOD=C.MKOD AND C.CKOD=E.CKOD) "
        "LEFT JOIN ITUR T ON(T.ITURKOD=E.ITUR) "
        "LEFT JOIN ISINIF S ON(S.ISINKOD=E.ISINIF) "
        "LEFT JOIN KULSEK K ON(K.KSKOD=E.KULSEK) "
        "LEFT JOIN ACINS AC ON(AC.ACKOD=E.ACKOD) "
        "WHERE E.MUKNO=:MK AND E.KAPALI<>'E' ORDER BY E.EMTUR,E.EMHARNO"));
    // "+0": each property finds its few declarations by its own number, never by the taxpayer's
    // or the year's index, which hold every declaration of a large owner or of the whole year.
    q.bind("YL", workingYear).bind("MK", MUKNO).exec();
    const QList<property::ListedRow> rows = property::readListedRows(q);
    QList<SinglePropertyRow> out;
    out.reserve(rows.size());
    for (const property::ListedRow& r : rows) {
        SinglePropertyRow p;
        // The whole row is kept beside the typed fields, because HIS and the extract read their
        // values from it.
        p.columns = r;
        // Trimmed because the kind is compared with one-character codes, which a padded column
        // would not match.
        p.EMTUR = r.text("EMTUR").trimmed();
        p.EMHARNO = r.integer("EMHARNO");
        p.EDNED = r.text("EDNED");
        p.EDTAR = r.date("EDTAR");
        p.MAHALLE = r.text("MAHALLE");
        p.CADDE = r.text("CADDE");
        p.KAPI = r.text("KAPI");
        p.DAIRE = r.text("DAIRE");
        p.PAFTA = r.text("PAFTA");
        p.ADA = r.text("ADA");
        p.PARSEL = r.text("PARSEL");
        p.CILT = r.text("CILT");
        p.SAYFA = r.text("SAYFA");
        p.KAT = r.text("KAT");
        p.YUZOLC = r.value("YUZOLC").toDouble();
        p.BNARPAY1 = r.integer("BNARPAY1");
        p.BNARPAY2 = r.integer("BNARPAY2");
        p.HISNIS1 = r.integer("HISNIS1");
        p.HISNIS2 = r.integer("HISNIS2");
        p.IBITTAR = r.date("IBITTAR");
        p.IKTAR = r.date("IKTAR");
        p.KBASYIL = r.text("KBASYIL");
        p.KSUR = r.text("KSUR");
        p.MBASYIL = r.text("MBASYIL");
        p.MSUR = r.text("MSUR");
        p.BYUZ = property::plainText(r.value("BYUZ"));
        p.KAL = r.text("KAL");
        p.ASAN = r.text("ASAN");
        p.ITUR = r.text("ITUR");
        p.ISINIF = r.text("ISINIF");
        p.KULSEK = r.text("KULSEK");
        p.ACINS = r.text("ACINS");
        // BHARNO comes from the joined declaration, so NULL here means that none was found for the
        // working year.
        p.declared = !r.isNull("BHARNO");
        p.VERMAT = r.amount("VERMAT");
        p.THKTUT = r.amount("THKTUT");
        p.BEYAN = r.amount("BEYAN");
        p.ASGARI = r.amount("ASGARI");
        p.ORAN = property::plainText(r.value("ORAN"));
        // The papers print the areas the screen shows, not the stored columns.
        p.columns.set(QStringLiteral("ARM2"), optionalValue(p.ARM2()));
        p.columns.set(QStringLiteral("HESM2"), optionalValue(p.HISSE()));
        out << p;
    }
    return out;
}

// --- year groups ---

QString KindYearGroup::kindText() const { return kindName(EMTUR); }

// One group stands for a year, a kind and a THKFISNO, newest year first. NULL and 0 in THKFISNO
// fall into the same group, so rows without a number are not split. EMTUR is what is counted, so a
// group whose EMTUR is NULL has the count 0.
QList<KindYearGroup> readKindYearGroups(db::Connection& c, qint64 MUKNO)
{
    // The year's sums are exact money, as the declaration's rows print them.
    auto q = c.prepare("SELECT YIL,EMTUR,COALESCE(THKFISNO,0) THKFISNO," + ledger::sql::moneySumOf({"VERMAT"}) +
                       " VERMAT," + ledger::sql::moneySumOf({"THKTUT"}) +
                       " THKTUT,COUNT(EMTUR) EMSAY "
                       "FROM BEYAN WHERE MUKNO=:MUK GROUP BY YIL,EMTUR,COALESCE(THKFISNO,0) ORDER BY YIL DESC,EMTUR");
    q.bind("MUK", MUKNO).exec();
    QList<KindYearGroup> out;
    while (q.next()) {
        KindYearGroup g;
        // The values are read by position and must follow the order of the SELECT list.
        g.YIL = q.value(0).toInt();
        g.EMTUR = q.value(1).toString().trimmed();
        g.THKFISNO = q.value(2).toLongLong();
        g.VERMAT = Money::fromVariant(q.value(3));
        g.THKTUT = Money::fromVariant(q.value(4));
        g.EMSAY = q.value(5).toLongLong();
        out << g;
    }
    return out;
}

// --- totals ---

SingleTotals readSingleTotals(db::Connection& c, qint64 MUKNO, int workingYear)
{
    SingleTotals t;
    // MAX over no declarations is NULL and reads as 0, which stands for "no last year" and skips
    // the count.
    t.lastYear = c.scalar(QStringLiteral("SELECT MAX(YIL) YIL FROM BEYAN WHERE MUKNO=:MUK"), {{"MUK", MUKNO}}).toInt();
    if (t.lastYear != 0)
        t.lastYearCount = c.scalar(QStringLiteral("SELECT COUNT(*) SAY FROM BEYAN WHERE MUKNO=:MUK AND YIL=:YL"),
                                   {{"MUK", MUKNO}, {"YL", t.lastYear}})
                              .toLongLong();
    // These sums belong to the working year, which need not be the last declared year counted
    // above.
    auto sums = c.prepare("SELECT " + ledger::sql::moneySumOf({"VERMAT"}) + " BEY," + ledger::sql::moneySumOf({"THKTUT"}) +
                          " THK FROM BEYAN WHERE MUKNO=:MN AND YIL=:YL");
    sums.bind("MN", MUKNO).bind("YL", workingYear).exec();
    if (sums.next()) {
        t.VERMAT = Money::fromVariant(sums.value(0));
        t.THKTUT = Money::fromVariant(sums.value(1));
    }
    t.properties = propertyCounters(c, MUKNO);
    return t;
}

// --- rights ---

SingleScreenRights singleScreenRights(const shell::GlobalSettings& settings)
{
    SingleScreenRights r;
    // Transfer is settled before the login test, so it has its own answer with logins off too; the
    // other rights then keep the defaults of the struct.
    r.transfer = handlerAllowed(settings, HandlerCheck::DeclarationTransfer);
    if (!settings.loginsOn()) return r;
    const WorkScreenRights listRights = HAKVER(settings);
    r.run = listRights.calculate;
    r.accruals = listRights.accruals;
    r.collections = listRights.collections;
    r.addProperty = handlerAllowed(settings, HandlerCheck::AddProperty);
    r.copy = handlerAllowed(settings, HandlerCheck::DeclarationEditor);
    r.deleteProperty = deletionAllowed(settings, kPropertyRightCode);
    r.deleteYear = deletionAllowed(settings, kDeclarationRightCode);
    return r;
}

// --- deletes ---

bool runSinglePropertyDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                             const PropertyCommand& command)
{
    // The right is checked again when the command runs, whatever the screen offered. False is
    // returned on a refusal or a "no", before anything is deleted.
    if (!singleScreenRights(settings).deleteProperty) {
        shell::showWarning(kPropertyDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kPropertyDeleteQuestion)) return false;
    // The second question comes only when the property has declarations in the working year;
    // answering no to either question stops the delete.
    if (workingYearDeclarations(c, command.MUKNO, command.workingYear, command.EMHARNO) > 0
        && !shell::askYesNo(kPropertyDeclaredQuestion))
        return false;
    return runDelete([&] {
        return deleteProperty(c, settings, at, command.MUKNO, command.BILGI, command.EMTUR, command.EMHARNO);
    });
}

bool runSingleYearDelete(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                         qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI, int YIL, qint64 THKFISNO)
{
    // Year 0 means no group is selected, so it ends without a message.
    if (YIL == 0) return false;
    if (!singleScreenRights(settings).deleteYear) {
        shell::showWarning(kDeclarationDeleteRefused);
        return false;
    }
    if (!shell::askYesNo(kYearDeleteQuestion)) return false;
    YearGroupToDelete group;
    group.MUKNO = MUKNO;
    group.TEKSICNO = TEKSICNO;
    group.BILGI = BILGI;
    group.YIL = YIL;
    group.THKFISNO = THKFISNO;
    group.EMHARNO = THKFISNO;   // the audit row's second number names the voucher
    return runDelete([&] { return deleteYearGroup(c, settings, at, group); });
}

// --- papers ---

std::optional<report::PrintOutcome> printSingleExtract(const shell::GlobalSettings& settings,
                                                       const property::TaxpayerPanel& header,
                                                       const SinglePropertyRow& row, const QDate& today)
{
    // A row whose EMTUR is no known kind prints nothing, and the caller gets no outcome.
    const std::optional<PropertyKind> kind = propertyKindFromCode(row.EMTUR);
    if (!kind) return std::nullopt;
    // The extract takes `row.columns`, which already hold the calculated ARM2 and HESM2, so paper
    // and screen show the same areas.
    const auto model = property::renderExtract(property::extractData(*kind, settings, header, row.columns, today));
    return report::previewOrPrint(model, settings.ETANIM.ONIZ);
}

std::optional<report::PrintOutcome> printSingleTitleDeeds(db::Connection& c, const shell::GlobalSettings& settings,
                                                          const property::TaxpayerPanel& header, int YIL,
                                                          const QDate& today)
{
    // As with the delete, year 0 means that no year is chosen and no paper is made.
    if (YIL == 0) return std::nullopt;
    const property::TQRTAPUYAZ layout(shell::reportHeader(settings, today),
                                      {YIL, header.MUKNO, header.ADSOY, header.BABA, header.ADRES});
    return report::previewOrPrint(layout.render(property::titleDeedRows(c, header.MUKNO, YIL)), settings.ETANIM.ONIZ);
}

} // namespace declaration_screens
