/*
 * Checks the logic behind the single-taxpayer work screen without opening its window. Each test
 * starts from a fresh database holding the fixture town, calls the free functions that move
 * between taxpayers, list properties, group declarations by year, compute rights, delete and
 * print, and compares what they return with literal values. Deletes are also judged by the tables
 * they leave behind and by the message texts, for which the answers must be queued before the call
 * that asks. Settings carry the login switch and the loaded rights from the fixture into the
 * functions.
 */
#include "declaration_screens/single_work_screen.h"
#include "single_work_screen_fixture.h"

#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QSqlRecord>

#include <limits>

using namespace declaration_screens;

namespace {

// A fixed moment for the deletes, so that no result depends on the clock; the audit checks below
// read no time column.
const QDateTime kAt(QDate(2024, 6, 3), QTime(10, 15));

// A 2024 ledger line of taxpayer 1.
work_fixture::Line line(qint64 voucher, const char* account, double amount, qint64 paidBy = 0, const char* type = "2")
{
    work_fixture::Line l;
    // The default type "2" is the one a year delete removes; a line of type "1" under the same
    // voucher has to survive it.
    l.TUR = QString::fromUtf8(type);
    l.THKFISNO = voucher;
    l.YHKOD = QString::fromUtf8(account);
    l.TUTAR = amount;
    // Zero leaves the line uncollected. A nonzero number counts as a collection: the refusal test
    // passes 9 and the year delete then stops.
    l.THSFISNO = paidBy;
    return l;
}

qint64 count(db::Connection& c, const QString& sql, const db::Params& p = {}) { return c.scalar(sql, p).toLongLong(); }

// Every row a delete may touch, as text: what "changes nothing" compares.
QString snapshot(db::Connection& c)
{
    // The text holds keys, voucher numbers and the transfer mark, not amounts, so two equal
    // snapshots mean that no row came, went or changed its voucher.
    QStringList out;
    // The row queries are ordered so that unchanged tables give the same text twice. For IZLEM the
    // count is enough, because a refused delete must not add an audit row.
    for (const char* sql : {"SELECT MUKNO, EMTUR, EMHARNO FROM ZERPA ORDER BY 1,2,3",
                            "SELECT MUKNO, BHARNO, YIL, THKFISNO FROM BEYAN ORDER BY 1,2",
                            "SELECT TUR, MUKNO, THKFISNO, IRSNO FROM TAHAK ORDER BY 1,2,3",
                            "SELECT TUR, MUKNO, HARNO, THKFISNO, THSFISNO FROM THKTHS ORDER BY 1,2,3",
                            "SELECT COUNT(*) FROM IZLEM"}) {
        auto q = c.prepare(QString::fromUtf8(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            // The column count comes from the result itself, since the queries return between one
            // and five columns.
            for (int i = 0; i < q.raw().record().count(); ++i) cells << q.value(i).toString();
            out << cells.join('|');
        }
        // Closes the block of one table, so that rows of neighbouring tables cannot run together
        // in the comparison.
        out << "--";
    }
    return out.join('\n');
}

// Holds the database, settings and scripted answers of one test. The messages object is not passed
// to the deletes; it answers them by being alive, and it keeps its recorded texts until a test
// clears them.
class SingleWorkScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The connection has to exist before the town is added, and the town before the settings
        // are read from it. One test calls SetUp again by hand to get an untouched town, which
        // works because the old connection is simply replaced.
        conn = testing_support::openFreshDatabase();
        single_fixture::addTown(*conn);
        settings = form_fixture::settingsOf(*conn);
        settings.ETANIM.IZL = "E";
        // Logins start switched off, so the deletes ask for no right unless a test turns the
        // switch on.
        settings.ETANIM.UDUR = "0";
    }
    db::Connection& c() { return *conn; }
    QStringList groups(qint64 MUKNO = 1)
    {
        // A group reads as year, kind, voucher, number of declarations and tax. "2024 Bina 70 2
        // 3,00" is buildings 11 and 12 under voucher 70, with taxes of 2 and 1.
        QStringList out;
        for (const KindYearGroup& g : readKindYearGroups(c(), MUKNO))
            out << QStringLiteral("%1 %2 %3 %4 %5").arg(g.YIL).arg(g.kindText()).arg(g.THKFISNO).arg(g.EMSAY).arg(
                       g.THKTUT.toDisplay());
        return out;
    }
    QStringList auditRow()
    {
        // There is no WHERE clause, so a comparison with five strings also proves that exactly one
        // audit row was written.
        auto q = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM");
        q.exec();
        QStringList out;
        while (q.next())
            for (int i = 0; i < 5; ++i) out << q.value(i).toString();
        return out;
    }
    void rights(const QList<QStringList>& rows, const char* udur)
    {
        // The old letters are removed first, so a code left out of the rows has no entry at all,
        // which is a different case from an entry with "H".
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        // A row is the code followed by the letters G, K, D and S. The letter K is bound as :A
        // because :K already carries the code.
        for (const QStringList& r : rows)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :K, :G, :A, :D, :S)",
                     {{"K", r[0].toInt()}, {"G", r[1]}, {"A", r[2]}, {"D", r[3]}, {"S", r[4]}});
        settings.ETANIM.UDUR = udur;
        // The rights are computed from the settings alone, so the rewritten table has no effect
        // until it is loaded into them here.
        settings.rights.RIGHTSAKTAR(c(), 1);
    }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

// Turns "no such taxpayer" into -1, which lets the tables below state a missing neighbour as a
// plain number.
qint64 number(const std::optional<NavigatorRow>& r) { return r ? r->MUKNO : -1; }

// --- navigator ---

TEST_F(SingleWorkScreen, NavigatorMovesByKeyedQueriesOverGapsAndEnds)
{
    // The town has taxpayers 1 to 4; these three leave wide gaps, with the last one close to the
    // top of the 32-bit range.
    for (qint64 n : {1000LL, 5000LL, 2147480000LL})
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, 102)", {{"M", n}});
    EXPECT_EQ(lowestTaxpayer(c()), (NavigatorRow{1, 101}));
    EXPECT_EQ(highestTaxpayer(c()), (NavigatorRow{2147480000, 102}));
    struct Case {
        qint64 from;
        qint64 after;
        qint64 before;
    };
    // The start need not exist: from 7 the neighbours are 1000 and 4, and from 0 the next one is
    // 1. A missing neighbour at either end gives -1.
    for (const Case& k : {Case{1, 2, -1}, Case{4, 1000, 3}, Case{1000, 5000, 4}, Case{5000, 2147480000, 1000},
                          Case{2147480000, -1, 5000}, Case{7, 1000, 4}, Case{0, 1, -1}}) {
        EXPECT_EQ(number(taxpayerAfter(c(), k.from)), k.after) << k.from;
        EXPECT_EQ(number(taxpayerBefore(c(), k.from)), k.before) << k.from;
    }
    EXPECT_EQ(number(taxpayerNumbered(c(), 7)), -1);
    // A number far beyond the column's range must give no row instead of wrapping round to an
    // existing one.
    EXPECT_EQ(number(taxpayerNumbered(c(), std::numeric_limits<qint64>::max())), -1);
    // An unknown number falls back to the lowest taxpayer, while a known one is returned with its
    // registry number.
    EXPECT_EQ(number(taxpayerOrFirst(c(), 7)), 1);
    EXPECT_EQ(taxpayerOrFirst(c(), 5000), (NavigatorRow{5000, 102}));

    // The buttons: the ends stay where they are; a taxpayer deleted meanwhile moves on.
    const NavigatorRow first{1, 101};
    // This value is kept after its row is deleted below, and so plays the part of a screen that
    // still shows a taxpayer who is gone.
    const NavigatorRow last{2147480000, 102};
    EXPECT_EQ(navigate(c(), first, NavigatorMove::Prior), first);
    EXPECT_EQ(navigate(c(), last, NavigatorMove::Next), last);
    EXPECT_EQ(number(navigate(c(), first, NavigatorMove::Next)), 2);
    EXPECT_EQ(number(navigate(c(), last, NavigatorMove::Prior)), 5000);
    EXPECT_EQ(number(navigate(c(), first, NavigatorMove::Last)), 2147480000);
    EXPECT_EQ(number(navigate(c(), last, NavigatorMove::First)), 1);
    c().exec("DELETE FROM MUKELLEF WHERE MUKNO=2147480000");
    // Nothing lies after the deleted number any more, so Next lands on the highest taxpayer left
    // instead of staying on the stale one.
    EXPECT_EQ(number(navigate(c(), last, NavigatorMove::Next)), 5000);
    EXPECT_EQ(number(highestTaxpayer(c())), 5000);
    c().exec("DELETE FROM MUKELLEF");
    // With an empty table there is no end to stay on, and the move has to report that with an
    // empty result.
    EXPECT_FALSE(navigate(c(), first, NavigatorMove::Next).has_value());
    EXPECT_FALSE(highestTaxpayer(c()).has_value());
    EXPECT_FALSE(lowestTaxpayer(c()).has_value());
}

TEST_F(SingleWorkScreen, HighestNumberOfTheColumnIsFound)
{
    // This is the largest signed 32-bit value. A search for the highest number that started
    // strictly below this limit would miss it.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (2147483647, 102)");
    EXPECT_EQ(number(highestTaxpayer(c())), 2147483647);
    EXPECT_EQ(number(taxpayerBefore(c(), 2147483647)), 4);
    EXPECT_EQ(number(taxpayerAfter(c(), 2147483647)), -1);
}

// --- calculated fields ---

TEST_F(SingleWorkScreen, ShareAreasRoundHalvesToEven)
{
    // An empty text means that there is no value to show, which is kept apart from a calculated
    // "0".
    struct Case {
        double area;
        qint64 numerator;
        qint64 denominator;
        QString shown;
    };
    // The results need two roundings. The area 1250.5 first becomes 1250, a quarter of which is
    // 312.5, and that half goes to the even 312; rounding 312.625 once would give 313. An area
    // that rounds to 0 and a zero denominator show nothing, but a zero numerator on a real area
    // shows "0".
    for (const Case& k : {Case{1250.5, 1, 4, "312"}, Case{1251, 1, 2, "626"}, Case{1249, 1, 2, "624"},
                          Case{0.5, 1, 2, ""}, Case{0.4, 1, 1, ""}, Case{0.6, 1, 1, "1"}, Case{1.5, 1, 1, "2"},
                          Case{2.5, 1, 1, "2"}, Case{100, 1, 0, ""}, Case{100, 0, 3, "0"}, Case{100, 2, 3, "67"}})
        EXPECT_EQ(wholeText(shareArea(k.area, k.numerator, k.denominator)), k.shown)
            << k.area << " " << k.numerator << "/" << k.denominator;
}

TEST_F(SingleWorkScreen, PropertyListHoldsItsCalculatedFieldsAndTexts)
{
    const QList<SinglePropertyRow> rows = readSinglePropertyList(c(), 1, 2024);
    // Kind and number together pin the order: buildings, plots, then field land, by number within
    // a kind.
    QStringList listed;
    for (const auto& r : rows) listed << r.kindText() + ":" + QString::number(r.EMHARNO);
    EXPECT_EQ(listed, (QStringList{"Bina:11", "Bina:12", "Arsa:21", "Arazi:32"}));   // closed 13 and 31 left out
    struct Case {
        int row;
        QString ARM2, HISSE, HIS, EDNED, KAL, ASAN;
    };
    // Building 12 has a land share of 1/0, so its ARM2 stays blank while its ownership share still
    // works. For the plot and the field land the building texts are blank, and the field's 0.5 m2
    // rounds to 0, which blanks its share too.
    for (const Case& k : {Case{0, "312", "625", "1/2", "Satınalma", "Var", "Yok"},
                          Case{1, "", "100", "1/1", "", "Var", "Yok"}, Case{2, "", "626", "1/2", "Miras", "", ""},
                          Case{3, "", "", "1/2", "", "", ""}}) {
        const SinglePropertyRow& r = rows[k.row];
        EXPECT_EQ(wholeText(r.ARM2()), k.ARM2) << k.row;
        EXPECT_EQ(wholeText(r.HISSE()), k.HISSE) << k.row;
        EXPECT_EQ(r.HIS(), k.HIS) << k.row;
        EXPECT_EQ(r.EDNEDText(), k.EDNED) << k.row;
        EXPECT_EQ(r.KALText(), k.KAL) << k.row;
        EXPECT_EQ(r.ASANText(), k.ASAN) << k.row;
    }
    // The other letters of the acquisition.
    for (const auto& [letter, text] : {std::pair{"Y", "Yaptırma"}, std::pair{"B", "Bağış"}, std::pair{"D", "Diğer"}}) {
        // A row built by hand is enough here, because the text depends on the letter alone and
        // needs no database.
        SinglePropertyRow r;
        r.EDNED = QString::fromUtf8(letter);
        EXPECT_EQ(r.EDNEDText(), QString::fromUtf8(text));
    }
    const SinglePropertyRow& b = rows[0];
    // The slash stays when both parts are empty; plot 21 below shows the filled form.
    EXPECT_EQ(b.PAFADA(), "/");
    EXPECT_EQ(b.MAHALLE, "MERKEZ");
    EXPECT_EQ(b.CADDE, "ATATÜRK CADDESİ");
    EXPECT_EQ(b.KULSEK, "MESKEN");
    EXPECT_EQ(b.ITUR, "BETONARME KARKAS");
    EXPECT_TRUE(b.declared);
    EXPECT_EQ(b.ASGARI.toDisplay(), "1.234,50");
    EXPECT_EQ(b.VERMAT.toDisplay(), "1.000,00");
    EXPECT_EQ(b.ORAN, "2");
    EXPECT_EQ(rows[2].PAFADA(), "P1/30");
    // The papers get the calculated areas.
    EXPECT_EQ(b.columns.value("ARM2").toLongLong(), 312);
    // An area without a value must reach the papers as NULL, since a 0 there would be printed as a
    // calculated area.
    EXPECT_TRUE(rows[3].columns.isNull("HESM2"));
    // Another year: nothing declared.
    EXPECT_FALSE(readSinglePropertyList(c(), 1, 2025)[0].declared);
}

TEST_F(SingleWorkScreen, MovedPropertyShowsItsOwnersDeclarationOnce)
{
    // Building 11 was declared by taxpayer 2 too before it moved.
    form_fixture::addDeclaration(c(), "1", 11, 2024, {{"MUKNO", 2}, {"ASGARI", 999}, {"BFISNO", 9}});
    // Two declarations now exist for building 11 in 2024. Matching them by property and year alone
    // would list it twice or show the 999 of taxpayer 2, so the owner has to be part of the match.
    const QList<SinglePropertyRow> rows = readSinglePropertyList(c(), 1, 2024);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].EMHARNO, 11);
    EXPECT_EQ(rows[0].ASGARI.toDisplay(), "1.234,50");
    // Taxpayer 2 still has the declaration but no longer the property, and the list starts from
    // properties.
    EXPECT_TRUE(readSinglePropertyList(c(), 2, 2024).isEmpty());
}

// --- year groups, totals, counts ---

TEST_F(SingleWorkScreen, YearGroupsByKindAndVoucherNewestFirst)
{
    form_fixture::addDeclaration(c(), "2", 21, 2022, {{"THKFISNO", 0}, {"THKTUT", 4}});
    // Years run downwards and kinds upwards within a year. Plot and field land share voucher 71
    // and still form two groups, and the 2022 row shows that voucher 0 makes a group as well.
    EXPECT_EQ(groups(), (QStringList{"2024 Bina 70 2 3,00", "2024 Arsa 71 1 7,00", "2024 Arazi 71 1 3,00",
                                     "2023 Bina 69 1 10,50", "2022 Arsa 0 1 4,00"}));
    EXPECT_TRUE(groups(2).isEmpty());
}

TEST_F(SingleWorkScreen, TotalsAndCounts)
{
    // A building without a usage counts as business; a residential one of another taxpayer counts
    // for him only.
    form_fixture::addProperty(c(), "1", 14, {{"KULSEK", QVariant()}});
    form_fixture::addProperty(c(), "1", 15, {{"MUKNO", 2}});
    // VERMAT is 1000 + 500 from the two buildings, and THKTUT is 3 + 7 + 3 over the three groups
    // of 2024.
    const SingleTotals t = readSingleTotals(c(), 1, 2024);
    EXPECT_EQ(t.lastYearText(), "2024");
    EXPECT_EQ(t.lastYearCount, 4);
    EXPECT_EQ(t.VERMAT.toDisplay(), "1.500,00");
    EXPECT_EQ(t.THKTUT.toDisplay(), "13,00");
    // Residential is building 11, business is 12 and the new 14, then plot 21 and field land 32.
    // The closed 13 and 31 are not counted.
    EXPECT_EQ(t.properties, (Counters{1, 2, 1, 1, 5}));
    EXPECT_EQ(t.properties.residential + t.properties.business + t.properties.plot + t.properties.field,
              t.properties.total);
    // The working year's totals are of the working year, the last year's count of the last year.
    const SingleTotals next = readSingleTotals(c(), 1, 2025);
    // The last year is looked up independently of the working year: asking for 2025 still finds
    // 2024, while the sums for 2025 are zero.
    EXPECT_EQ(next.lastYear, 2024);
    EXPECT_EQ(next.VERMAT.toDisplay(), "0,00");

    const SingleTotals none = readSingleTotals(c(), 2, 2024);
    // Without declarations the year is blank instead of 0, but the count and the amounts still
    // show zeros.
    EXPECT_EQ(none.lastYearText(), "");
    EXPECT_EQ(none.lastYearCount, 0);
    EXPECT_EQ(none.VERMAT.toDisplay(), "0,00");
    EXPECT_EQ(none.THKTUT.toDisplay(), "0,00");
    EXPECT_EQ(none.properties, (Counters{1, 0, 0, 0, 1}));
}

// --- rights ---

TEST_F(SingleWorkScreen, RightsTable)
{
    const QStringList all = {"E", "E", "E", "E"};
    // Grants all four letters for the seven codes the screen asks about, except that the named
    // code gets the given letters. An empty code matches none and leaves everything granted.
    auto full = [&](const QString& code, const QStringList& letters = {}) {
        QList<QStringList> rows;
        for (const char* k : {"103", "111", "112", "113", "114", "115", "121"})
            rows << QStringList{QString::fromUtf8(k)} + (code == QLatin1String(k) ? letters : all);
        return rows;
    };
    // A default-constructed value has every right set, which makes it the expected result whenever
    // nothing is refused.
    SingleScreenRights allowed;
    rights(full(""), "1");
    EXPECT_EQ(singleScreenRights(settings), allowed);
    // With logins on, a missing entry refuses just as "H" does, so all eight rights fall.
    rights({}, "1");
    EXPECT_EQ(singleScreenRights(settings), (SingleScreenRights{false, false, false, false, false, false, false, false}));
    // With logins off a missing entry refuses nothing, not even the transfers, which react to an
    // explicit "H".
    rights({}, "0");
    EXPECT_EQ(singleScreenRights(settings), allowed);

    struct Case {
        QString code;
        QStringList letters;
        const char* udur;
        SingleScreenRights expected;
    };
    // The member pointer names the one right that a case takes away; comparing the whole value
    // then also proves that the others stayed.
    auto without = [](bool SingleScreenRights::*field) {
        SingleScreenRights r;
        r.*field = false;
        return r;
    };
    // The letters stand in the order G, K, D, S. Adding a property falls when either G or K is
    // refused, whereas the run falls only when G, K and D are all refused.
    const QList<Case> cases = {
        {"113", {"H", "H", "H", "E"}, "1", without(&SingleScreenRights::run)},
        {"113", {"H", "H", "E", "H"}, "1", allowed},   // any one of G, K, D runs
        {"111", {"H", "E", "E", "E"}, "1", without(&SingleScreenRights::accruals)},
        {"121", {"H", "E", "E", "E"}, "1", without(&SingleScreenRights::collections)},
        {"103", {"E", "H", "E", "E"}, "1", without(&SingleScreenRights::addProperty)},
        {"103", {"H", "E", "E", "E"}, "1", without(&SingleScreenRights::addProperty)},
        {"103", {"E", "E", "E", "H"}, "1", without(&SingleScreenRights::deleteProperty)},
        {"114", {"E", "E", "H", "E"}, "1", without(&SingleScreenRights::copy)},
        {"115", {"E", "E", "H", "E"}, "1", without(&SingleScreenRights::transfer)},
        {"115", {"E", "E", "E", "H"}, "1", allowed},
        {"112", {"E", "E", "E", "H"}, "1", without(&SingleScreenRights::deleteYear)},
        // Logins off: only the transfers ask, and refuse on an explicit "H".
        {"115", {"E", "H", "E", "E"}, "0", without(&SingleScreenRights::transfer)},
        {"103", {"H", "H", "H", "H"}, "0", allowed},
        {"113", {"H", "H", "H", "H"}, "0", allowed},
        {"112", {"H", "H", "H", "H"}, "0", allowed},
    };
    for (const Case& k : cases) {
        rights(full(k.code, k.letters), k.udur);
        EXPECT_EQ(singleScreenRights(settings), k.expected) << k.code.toStdString() << " " << k.letters.join("").toStdString()
                                                            << " UDUR " << k.udur;
    }
}

// --- deletes ---

TEST_F(SingleWorkScreen, PropertyDeleteAsksOnceOrTwiceAndWritesItsAuditRow)
{
    form_fixture::addProperty(c(), "1", 14);
    // Without a working-year declaration: one question.
    messages.answer(true);
    // The braces give taxpayer, name, kind, property and working year; the year decides whether
    // the second question is asked.
    EXPECT_TRUE(runSinglePropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 14, 2024}));
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=14"), 0);
    EXPECT_EQ(auditRow(), (QStringList{"Zerpa:1/14 Mük.No:1 Ad.Soy:AHMET YILMAZ", "BEYAN LST", "S", "1", "14"}));

    // Declared in the working year: a second question; No leaves everything as it was.
    const QString before = snapshot(c());
    // Yes to the delete and No to the warning about the declaration: the second answer alone must
    // be enough to stop it.
    messages.answer(true);
    messages.answer(false);
    EXPECT_FALSE(runSinglePropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 12, 2024}));
    EXPECT_EQ(snapshot(c()), before);
    EXPECT_EQ(messages.texts(),
              (QStringList{kPropertyDeleteQuestion, kPropertyDeleteQuestion, kPropertyDeclaredQuestion}));

    // Yes twice: the property goes, its declaration rows stay.
    messages.answer(true);
    messages.answer(true);
    EXPECT_TRUE(runSinglePropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 12, 2024}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=12"), 0);
    // The year groups are built from these rows, so they remain after their property is gone.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=12"), 1);
    EXPECT_EQ(readSinglePropertyList(c(), 1, 2024).size(), 3);
}

TEST_F(SingleWorkScreen, DeletesFollowTheRightsOfTheLoginSwitch)
{
    // Logins on without 103 S or 112 S: refused before any question.
    rights({{"103", "E", "E", "E", "H"}, {"112", "E", "E", "E", "H"}}, "1");
    const QString before = snapshot(c());
    // No answer is queued, because the right has to be checked before the user is asked anything.
    EXPECT_FALSE(runSinglePropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 12, 2024}));
    EXPECT_FALSE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2024, 70));
    EXPECT_EQ(messages.texts(), (QStringList{kPropertyDeleteRefused, kDeclarationDeleteRefused}));
    EXPECT_EQ(snapshot(c()), before);
    // Logins off: the same letters refuse nothing on this screen.
    settings.ETANIM.UDUR = "0";
    // Two answers are needed, as building 12 is declared in the working year 2024.
    messages.answer(true);
    messages.answer(true);
    EXPECT_TRUE(runSinglePropertyDelete(c(), settings, kAt, {1, "AHMET YILMAZ", "1", 12, 2024}));
    messages.answer(true);
    EXPECT_TRUE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2023, 69));
}

TEST_F(SingleWorkScreen, YearDeleteTakesTheWholeVoucher)
{
    // One run wrote every kind of 2024 under voucher 70.
    c().exec("UPDATE BEYAN SET THKFISNO=70 WHERE YIL=2024");
    // Both accounts of type "2" belong to the voucher and must go with it. The third line shares
    // its number but has another type, so a delete by voucher number alone would take too much.
    work_fixture::addLine(c(), 101, 1, line(70, "01", 2));
    work_fixture::addLine(c(), 101, 1, line(70, "02", 7));
    work_fixture::addLine(c(), 101, 1, line(70, "01", 5, 0, "1"));   // the water revenue's
    messages.answer(true);
    EXPECT_TRUE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2024, 70));
    // The three kinds of 2024 go in one call, because the delete takes year and voucher and is not
    // told a kind.
    EXPECT_EQ(groups(), (QStringList{"2023 Bina 69 1 10,50"}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=70"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=70 AND TUR='2'"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=70 AND TUR='1'"), 1);
    EXPECT_EQ(auditRow(),
              (QStringList{"Toplu Beyan Yıl:2024 Thk.No:70 Mük.No:1 Ad.Soy:AHMET YILMAZ", "ABONE LST", "S", "1", "70"}));
    EXPECT_EQ(messages.texts(), QStringList{kYearDeleteQuestion});
}

TEST_F(SingleWorkScreen, YearDeleteRefusals)
{
    // A case changes the untouched town just enough to block the delete and names the message that
    // has to follow.
    struct Case {
        const char* name;
        std::function<void()> prepare;
        QString refusal;
    };
    const QList<Case> cases = {
        {"collected", [&] { work_fixture::addLine(c(), 101, 1, line(70, "01", 2, 9)); },
         kYearCollectedRefusal},
        {"transferred", [&] { c().exec("UPDATE TAHAK SET IRSNO=5 WHERE THKFISNO=70"); }, kYearTransferredRefusal},
    };
    for (const Case& k : cases) {
        // Without a new database, the collected line of the first case would still block the
        // second and hide its own refusal.
        SetUp();
        k.prepare();
        const QString before = snapshot(c());
        // SetUp does not renew the messages, so texts and answers of the previous case have to be
        // dropped here.
        messages.clear();
        messages.answer(true);
        EXPECT_FALSE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2024, 70)) << k.name;
        // The refusal comes after the question: the user has already said Yes when the voucher
        // turns out to be blocked.
        EXPECT_EQ(messages.texts(), (QStringList{kYearDeleteQuestion, k.refusal})) << k.name;
        EXPECT_EQ(snapshot(c()), before) << k.name;
    }
    // "No" deletes nothing either; no group, no question.
    const QString before = snapshot(c());
    messages.clear();
    messages.answer(false);
    EXPECT_FALSE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2023, 69));
    // Year 0 with voucher 0 stands for a screen without a selected group. The single queued No
    // belongs to the call before it.
    EXPECT_FALSE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 0, 0));
    EXPECT_EQ(snapshot(c()), before);
    EXPECT_EQ(messages.pendingAnswers(), 0);
}

TEST_F(SingleWorkScreen, VoucherZeroGroupDeletesOnlyItsYearsRowsWithoutVoucher)
{
    form_fixture::addDeclaration(c(), "2", 21, 2022, {{"THKFISNO", 0}});
    form_fixture::addDeclaration(c(), "3", 32, 2022, {{"THKFISNO", 0}});
    form_fixture::addDeclaration(c(), "1", 11, 2021, {{"THKFISNO", 0}});
    // The line has voucher 0 as well but belongs to no declaration group, so deleting the group
    // must leave the ledger alone.
    work_fixture::addLine(c(), 101, 1, line(0, "01", 4));   // a line without voucher
    messages.answer(true);
    EXPECT_TRUE(runSingleYearDelete(c(), settings, kAt, 1, 101, "AHMET YILMAZ", 2022, 0));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE YIL=2022"), 0);
    // Voucher 0 is shared by all years, which is why the delete has to be limited by the year too.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE YIL=2021"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE THKFISNO=0"), 1);
    EXPECT_EQ(auditRow(),
              (QStringList{"Toplu Beyan Yıl:2022 Thk.No:0 Mük.No:1 Ad.Soy:AHMET YILMAZ", "ABONE LST", "S", "1", "0"}));
}

// --- papers ---

TEST_F(SingleWorkScreen, ExtractIsFilledFromTheListedRow)
{
    // The print pages need a running application object, which the other tests of this fixture do
    // without.
    ensureQApplication();
    settings.ETANIM.ONIZ = "E";
    const property::TaxpayerPanel header = *property::readTaxpayerPanel(c(), 1, 101);
    const QList<SinglePropertyRow> rows = readSinglePropertyList(c(), 1, 2024);
    // The sentence is built from the raw column of the listed row, so the paper and the screen
    // take the value from the same place.
    EXPECT_EQ(property::extractValueSentence(2024, rows[0].columns.value("ASGARI")),
              "Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234,50 TL dir.");
    // The dialogs are not handed to the print call. They take over by existing, so they have to be
    // created before it.
    report::ScriptedPrintDialogs dialogs;
    ASSERT_EQ(printSingleExtract(settings, header, rows[0], QDate(2024, 6, 3)), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const QStringList texts = dialogs.previewed[0].texts(0);
    EXPECT_TRUE(texts.contains("ZERPA (BİNA) BİLGİLERİ KAYIT SURETİ"));
    EXPECT_TRUE(texts.contains("5 / 3"));     // the door alone, then the flat
    EXPECT_TRUE(texts.contains("312"));       // the land share as the screen calculates it
    EXPECT_TRUE(texts.contains("AHMET YILMAZ"));
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRDEGER").value(0).text,
              "Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234,50 TL dir.");

    // A plot prints its share area; a property without declaration 0,00; a cancelled set-up nothing.
    ASSERT_EQ(printSingleExtract(settings, header, rows[2], QDate(2024, 6, 3)), report::PrintOutcome::Previewed);
    EXPECT_TRUE(dialogs.previewed[1].texts(0).contains("626"));
    EXPECT_EQ(dialogs.previewed[1].named(0, "QRDEGER").value(0).text,
              "Bu Zerpaın 2024 yılı zerpa vergi değeri  0,00 TL dir.");
    // Refusing the set-up must end the print before a page is made, hence the preview count stays
    // at 2.
    dialogs.acceptSetUp = false;
    EXPECT_EQ(printSingleExtract(settings, header, rows[0], QDate(2024, 6, 3)), report::PrintOutcome::Cancelled);
    EXPECT_EQ(dialogs.previewed.size(), 2);
}

TEST_F(SingleWorkScreen, TitleDeedsGetTheYearAndTheShownTaxpayer)
{
    ensureQApplication();
    settings.ETANIM.ONIZ = "E";
    const property::TaxpayerPanel header = *property::readTaxpayerPanel(c(), 1, 101);
    report::ScriptedPrintDialogs dialogs;
    // Year 0 means that there is nothing to print: no outcome comes back, and the set-up dialog is
    // not even opened.
    EXPECT_FALSE(printSingleTitleDeeds(c(), settings, header, 0, QDate(2024, 6, 3)).has_value());
    EXPECT_EQ(dialogs.setUpCalls, 0);
    ASSERT_EQ(printSingleTitleDeeds(c(), settings, header, 2023, QDate(2024, 6, 3)), report::PrintOutcome::Previewed);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& m = dialogs.previewed[0];
    EXPECT_EQ(m.named(0, "QRYIL").value(0).text, "Vergi Yılı : 2023");
    EXPECT_EQ(m.named(0, "QRMUKNO").value(0).text, "Mükellef No : 1");
    EXPECT_EQ(m.named(0, "QRADSOY").value(0).text, "Adı Soyadı : AHMET YILMAZ");
    EXPECT_EQ(m.named(0, "QRADRES").value(0).text, "Adresi : " + header.ADRES);
    // Pins the address itself, since the comparison with the header above would also hold for an
    // empty one.
    EXPECT_EQ(header.ADRES, "KIZILAY GAZİ BULVARI Kapı No:12 Daire No:3");
}

} // namespace
