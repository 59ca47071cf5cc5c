// Revenue accounts: new codes, the guarded delete, "Kod Değiş" across every table that holds a
// code (in one unit), the usage column, and the list and dialog screens.

#include "definitions/reference_grid.h"
#include "definitions/revenue_accounts.h"
#include "definitions/tfrmhesbil.h"
#include "definitions/tfrmhestan.h"
#include "platform/db/db_error.h"
#include "platform/progress/progress_window.h"
#include "reference_fixture.h"
#include "shell/calculations.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

using namespace definitions_test;
using definitions::AccountDelete;
using definitions::AccountSave;
using definitions::Renumber;

namespace {

// Exercises revenue accounts first through the plain functions for saving, deleting, renumbering
// and listing, then through the list window and the edit dialog that call for the same work. A
// small shared ledger puts code "15" in every table that can hold a code, under two revenue types,
// so a text snapshot of those tables shows at once whether a change moved too much or too little.
// Results are often read over a second connection, which sees committed rows only. The screen
// tests replace the editor and the code prompt with recorders and script the answers to questions.
void addAccount(db::Connection& c, const QString& type, const QString& code, const QString& name = "Hesap")
{
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV) VALUES (:T, :K, :A, 'E', 'H')",
           {{"T", type}, {"K", code}, {"A", name}});
}

// The other key parts are fixed at 1, so within a type the caller must give a fresh harno for each
// line; tests also use that number to find a line again.
void addLine(db::Connection& c, const QString& type, int harno, const QString& code)
{
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, TUTAR) VALUES (:T, 1, 1, 1, :H, :K, 10)",
           {{"T", type}, {"H", harno}, {"K", code}});
}

void addArchived(db::Connection& c, const QString& type, int harno, const QString& code)
{
    c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, YHKOD) VALUES (:T, 1, 1, :H, :K)",
           {{"T", type}, {"H", harno}, {"K", code}});
}

// Accounts, ledger lines, archived lines, settings and a template line that hold "15" in type
// "2" and in type "5".
void ledgerWithFifteen(db::Connection& c)
{
    // Each code stands for one situation: "00" is used nowhere, "15" everywhere, "20" and "24" by
    // one ledger line each, and "31" only by the settings below. Tests rely on these roles, so
    // giving "00" or "31" a ledger line here would change their results.
    for (const char* code : {"00", "15", "20", "24", "31"}) addAccount(c, "2", code);
    addAccount(c, "5", "15");
    addAccount(c, "5", "12");
    addLine(c, "2", 1, "15");
    addLine(c, "2", 2, "15");
    addLine(c, "5", 3, "15");
    addLine(c, "2", 4, "24");
    addLine(c, "2", 5, "20");
    addArchived(c, "2", 6, "15");
    addArchived(c, "5", 7, "15");
    // The update has no condition and relies on the settings row a fresh database already has. KV
    // is the one place that names "31", which separates "named in settings" from "used by a line".
    c.exec("UPDATE ETANIM SET BN='15', CT='15', KV='31', DVER='15'");
    c.exec("INSERT INTO TSABHAR (SNO, YHKOD, TUTAR) VALUES (4, '15', 1)");
}

// Where "15" and "16" stand, table by table.
QString whereCodesStand(db::Connection& c)
{
    // Type and code are joined, so "215" is code 15 of type 2 and "515" the same code of type 5.
    // The ledger parts are ordered by line number, not by code, so a renumbered line keeps its
    // place and two snapshots compare position by position. The four settings columns run
    // together: 15, 15, 31, 15 reads "15153115".
    return QStringList{
        joined(c, "SELECT TUR || YHKOD FROM THKTHS ORDER BY HARNO"),
        joined(c, "SELECT TUR || YHKOD FROM ESTHK ORDER BY HARNO"),
        joined(c, "SELECT TUR || YHKOD FROM HESKOD ORDER BY TUR, YHKOD"),
        joined(c, "SELECT BN || CT || KV || DVER FROM ETANIM"),
        joined(c, "SELECT YHKOD FROM TSABHAR"),
    }.join(" | ");
}

} // namespace

// Account "12" exists only under type "5", yet a new "12" is refused: uniqueness is by code alone,
// whatever the type. The cases run in order on one database, so "13" is saved the first time and a
// duplicate the second.
TEST(RevenueAccounts, ANewCodeMustBeNewForEveryRevenueType)
{
    auto c = testing_support::openFreshDatabase();
    addAccount(*c, "5", "12");
    definitions::AccountInput in;
    in.YHADI = "Emlak Vergisi";
    const struct {
        const char* code;
        AccountSave result;
    } cases[] = {{"12", AccountSave::Duplicate}, {"", AccountSave::EmptyCode}, {"  ", AccountSave::EmptyCode},
                 {"13", AccountSave::Saved},     {"13", AccountSave::Duplicate}};
    for (const auto& k : cases) {
        in.YHKOD = k.code;
        EXPECT_EQ(definitions::saveAccount(*c, in, std::nullopt), k.result) << k.code;
        EXPECT_FALSE(c->inTransaction());
    }
    EXPECT_EQ(str(definitions::accountSaveMessage(AccountSave::Duplicate)), "DİKKAT! Bu Yardımcı Hesap Kodu Tanımlıdır...");
    EXPECT_EQ(str(definitions::accountSaveMessage(AccountSave::EmptyCode)), "DİKKAT! Yardımcı Hesap Kodunu Girmelisiniz...");
    auto other = testing_support::openDatabase(c->params().database);
    // The stored text reads as type 2, code 13, the name, then H for both flags: an input that
    // sets neither flag is saved as "no" for late charge and for VAT.
    EXPECT_EQ(str(joined(*other, "SELECT TUR || YHKOD || ':' || YHADI || ':' || GEC || KDV FROM HESKOD WHERE YHKOD='13'")),
              "213:Emlak Vergisi:HH");
}

// The rates are asked for again after each step, so a save or delete that left the program's held
// copy stale would show here.
TEST(RevenueAccounts, ASavedAccountIsWhatTheProgramsChargeReadsNext)
{
    auto c = testing_support::openFreshDatabase();
    definitions::AccountInput in;
    in.YHKOD = "01";
    in.YHADI = "Bina";
    ASSERT_EQ(definitions::saveAccount(*c, in, std::nullopt), AccountSave::Saved);
    ASSERT_NE(shell::programRates(*c).chargeAccount("01"), nullptr);
    EXPECT_FALSE(shell::programRates(*c).chargeAccount("01")->GEC);
    in.GEC = "E";
    // Passing the stored account as the last argument makes this a change of "01"; with no earlier
    // account, as in the first save, the same code would be refused as a duplicate.
    ASSERT_EQ(definitions::saveAccount(*c, in, definitions::findAccount(*c, "01")), AccountSave::Saved);
    EXPECT_TRUE(shell::programRates(*c).chargeAccount("01")->GEC);
    ASSERT_EQ(definitions::deleteAccount(*c, "01"), AccountDelete::Deleted);
    EXPECT_EQ(shell::programRates(*c).chargeAccount("01"), nullptr);
}

// The refusals cover both ends of the move. "20" has a ledger line and is still protected, "31" is
// named only by the settings and so counts as not used, and "12" is taken although only type "5"
// has it.
TEST(RevenueAccounts, RenumberingRefusesWhatItMustAndMovesTypeTwoEverywhere)
{
    auto c = testing_support::openFreshDatabase();
    ledgerWithFifteen(*c);
    const struct {
        const char* from;
        const char* to;
        Renumber result;
    } refusals[] = {
        {"15", "5", Renumber::BadLength},  {"15", "150", Renumber::BadLength}, {"15", "", Renumber::BadLength},
        {"20", "16", Renumber::Protected}, {"00", "16", Renumber::Protected},  {"31", "16", Renumber::NotUsed},
        {"15", "24", Renumber::Exists},    {"15", "12", Renumber::Exists},
    };
    // One snapshot serves all the refusals, since none of them may change a table.
    const QString before = whereCodesStand(*c);
    for (const auto& k : refusals) {
        EXPECT_EQ(definitions::renumberAccount(*c, k.from, k.to), k.result) << k.from << "->" << k.to;
        EXPECT_EQ(whereCodesStand(*c), before) << k.from << "->" << k.to;
    }
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::BadLength)), "Kod iki haneli olmalıdır.");
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::Protected)), "DİKKAT! Bu kodları deiştiremezsiniz.");
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::NotUsed)), "DEĞİŞ Tuşu ile işlem yapabilirsiniz.");
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::Exists)), "Bu Kod zaten Tanımlıdır.");

    // The new code is trimmed before its length is judged: " 16 " has four characters but counts
    // as two.
    EXPECT_EQ(definitions::renumberAccount(*c, "15", " 16 "), Renumber::Done);
    EXPECT_FALSE(c->inTransaction());
    auto other = testing_support::openDatabase(c->params().database);
    EXPECT_EQ(str(whereCodesStand(*other)),
              "216,216,515,224,220 | 216,515 | 200,216,220,224,231,512,515 | 16163116 | 16");
    // "24" is not protected from renumbering when it is used.
    EXPECT_EQ(definitions::renumberAccount(*c, "24", "25"), Renumber::Done);
    EXPECT_EQ(str(joined(*c, "SELECT YHKOD FROM THKTHS WHERE HARNO=4")), "25");
}

// The hook is called with a table's name as the renumbering goes along, and throwing from it
// stands in for a database error at that table. The error must come back as a result instead of an
// exception. The same database serves all five rounds because each must leave it as it was.
TEST(RevenueAccounts, AFailureInAnyTableRollsBackEveryTable)
{
    auto c = testing_support::openFreshDatabase();
    ledgerWithFifteen(*c);
    const QString before = whereCodesStand(*c);
    for (const char* step : {"THKTHS", "ESTHK", "HESKOD", "ETANIM", "TSABHAR"}) {
        const Renumber result = definitions::renumberAccount(*c, "15", "16", [step](const QString& done) {
            if (done == step) throw db::DbError("yazılamadı");
        });
        EXPECT_EQ(result, Renumber::Failed) << step;
        EXPECT_EQ(whereCodesStand(*c), before) << step;
        EXPECT_FALSE(c->inTransaction()) << step;
    }
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::Failed)), "DİKKAT! Hata oluştuğundan değişiklik işlemi yapılamadı.");
}

// The progress callback hears how many tables are done out of five and answers whether to go on.
// With stopAfter 3 it hears 1, 2 and 3, answers false at 3 and is not called again.
TEST(RevenueAccounts, AStopAfterAnyTableRollsBackEveryTableAndAnUnstoppedRunHearsOfEach)
{
    auto c = testing_support::openFreshDatabase();
    ledgerWithFifteen(*c);
    const QString before = whereCodesStand(*c);
    // The last round stops after the fifth table, when no table is left to write: a stop still
    // counts then, so the commit has to come after the final progress call.
    for (qint64 stopAfter = 1; stopAfter <= 5; ++stopAfter) {
        QList<qint64> heard;
        const Renumber result = definitions::renumberAccount(*c, "15", "16", {}, [&](qint64 done, qint64 total) {
            heard << done;
            EXPECT_EQ(total, 5);
            return done < stopAfter;
        });
        EXPECT_EQ(result, Renumber::Cancelled) << stopAfter;
        EXPECT_EQ(heard.size(), stopAfter);
        EXPECT_EQ(whereCodesStand(*c), before) << stopAfter;
        EXPECT_FALSE(c->inTransaction()) << stopAfter;
    }
    EXPECT_EQ(str(definitions::renumberMessage(Renumber::Cancelled)),
              "Kod değişikliği durduruldu; hiçbir kayıt değiştirilmedi.");
    QList<qint64> heard;
    // The comma operator records the number and then returns true, so this run is never stopped.
    // It also starts from "15", which works only because the stopped runs restored it.
    EXPECT_EQ(definitions::renumberAccount(*c, "15", "16", {}, [&](qint64 done, qint64) { return heard << done, true; }),
              Renumber::Done);
    EXPECT_EQ(heard, (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(str(whereCodesStand(*c)), "216,216,515,224,220 | 216,515 | 200,216,220,224,231,512,515 | 16163116 | 16");
}

// The order of the guards shows in the results. "22" and "23" have no account at all and still
// answer Protected, so that check precedes the lookup. "15" is in the ledger and in the settings
// and answers Used, so lines are checked before settings. "40" is deleted once and not found the
// second time.
TEST(RevenueAccounts, DeleteIsRefusedForProtectedUsedAndSettingsCodes)
{
    auto c = testing_support::openFreshDatabase();
    ledgerWithFifteen(*c);
    addAccount(*c, "2", "40");
    addAccount(*c, "2", "21");
    const struct {
        const char* code;
        AccountDelete result;
    } cases[] = {
        {"20", AccountDelete::Protected}, {"21", AccountDelete::Protected},       {"22", AccountDelete::Protected},
        {"23", AccountDelete::Protected}, {"15", AccountDelete::Used},
        {"24", AccountDelete::Used},      {"31", AccountDelete::NamedInSettings}, {"40", AccountDelete::Deleted},
        {"40", AccountDelete::NotFound},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(definitions::deleteAccount(*c, k.code), k.result) << k.code;
        EXPECT_FALSE(c->inTransaction()) << k.code;
    }
    // The delete is committed at once.
    auto other = testing_support::openDatabase(c->params().database);
    // Six rows, not five: the list names five codes of type 2, and "15" also exists under type
    // "5".
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM HESKOD WHERE YHKOD IN ('20','21','15','24','31')"), 6);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM HESKOD WHERE YHKOD='40'"), 0);
    // An unused "24" may go.
    c->exec("DELETE FROM THKTHS WHERE YHKOD='24'");
    EXPECT_EQ(definitions::deleteAccount(*c, "24"), AccountDelete::Deleted);
    EXPECT_EQ(str(definitions::accountDeleteMessage(AccountDelete::Protected)), "DİKKAT! Bu kodları Silemezsiniz.");
    EXPECT_EQ(str(definitions::accountDeleteMessage(AccountDelete::NamedInSettings)),
              "Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
}

TEST(RevenueAccounts, ArchivedAndTemplateLinesPutACodeInUseForTheDeleteAndTheCodeChange)
{
    // A code carried only by archived lines or only by template lines: the delete refuses it
    // (the undo of a plan or the next tax run would write lines on it), the code change takes it
    // and moves those lines with it.
    const struct {
        const char* where;
        std::function<void(db::Connection&)> carry;
        const char* movedQuery;
    } cases[] = {
        {"archived lines", [](db::Connection& c) { addArchived(c, "2", 8, "41"); },
         "SELECT YHKOD FROM ESTHK WHERE HARNO=8"},
        {"template lines", [](db::Connection& c) { c.exec("INSERT INTO TSABHAR (SNO, YHKOD, TUTAR) VALUES (7, '41', 1)"); },
         "SELECT YHKOD FROM TSABHAR WHERE SNO=7"},
    };
    // Each case gets its own database, so the archived line of one cannot make "41" count as used
    // in the other.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        auto c = testing_support::openFreshDatabase();
        addAccount(*c, "2", "41");
        k.carry(*c);
        EXPECT_TRUE(definitions::accountCodeUsed(*c, "41"));
        EXPECT_EQ(definitions::deleteAccount(*c, "41"), AccountDelete::Used);
        EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM HESKOD WHERE YHKOD='41'"), 1);
        // Done from the check means only that the code may be changed; nothing has moved yet, and
        // the next call does the move.
        EXPECT_EQ(definitions::renumberCheck(*c, "41"), Renumber::Done);
        EXPECT_EQ(definitions::renumberAccount(*c, "41", "42"), Renumber::Done);
        EXPECT_EQ(str(joined(*c, k.movedQuery)), "42");
        EXPECT_EQ(str(joined(*c, "SELECT YHKOD FROM HESKOD WHERE TUR='2'")), "42");
    }
    // Carried by nothing: deleted.
    auto c = testing_support::openFreshDatabase();
    addAccount(*c, "2", "41");
    EXPECT_FALSE(definitions::accountCodeUsed(*c, "41"));
    EXPECT_EQ(definitions::deleteAccount(*c, "41"), AccountDelete::Deleted);
}

// The query has no condition on the type and needs one row at most, so the three dialects differ
// only in how they limit rows.
TEST(RevenueAccounts, TheUsageColumnAsksTheLedgerOfEveryTypeInEachDialect)
{
    EXPECT_EQ(str(definitions::accountUsageQuery(db::DbType::Firebird)), "SELECT YHKOD FROM THKTHS WHERE YHKOD=:YK ROWS 1");
    EXPECT_EQ(str(definitions::accountUsageQuery(db::DbType::SqlServer)),
              "SELECT TOP 1 YHKOD FROM THKTHS WHERE YHKOD=:YK");
    EXPECT_EQ(str(definitions::accountUsageQuery(db::DbType::Oracle)),
              "SELECT * FROM (SELECT YHKOD FROM THKTHS WHERE YHKOD=:YK) WHERE ROWNUM<=1");
    auto c = testing_support::openFreshDatabase();
    ledgerWithFifteen(*c);
    // "31" is listed as an account of type 2 but its only line is of type 5, so its E below proves
    // that the type is ignored.
    addLine(*c, "5", 9, "31");   // used by another revenue type's line: used
    c->exec("UPDATE HESKOD SET KDV='E', KDVOR=18 WHERE TUR='2' AND YHKOD='15'");
    QStringList shown;
    for (const auto& a : definitions::listAccounts(*c, true)) shown << a.YHKOD + ":" + a.usage + ":" + a.KDVOR;
    // Each entry is code, usage and VAT rate, E for used and H for not: "15:E:18" is used with a
    // rate of 18, "00:H:" unused without one. The type 5 accounts "12" and "15" are not listed.
    EXPECT_EQ(str(shown.join(",")), "00:H:,15:E:18,20:E:,24:E:,31:E:");
    // Without the flag the ledger is not asked, and an empty usage means "not known", which must
    // stay distinct from H.
    for (const auto& a : definitions::listAccounts(*c, false)) EXPECT_TRUE(a.usage.isEmpty());
}

// --- the screens ----------------------------------------------------------------------------

namespace {

class AccountScreens : public ReferenceTest {
protected:
    void SetUp() override
    {
        ReferenceTest::SetUp();
        ledgerWithFifteen(c());
    }
    // The two hooks keep real windows from opening: one notes what would have been edited, the
    // other hands back typedCode. That is read at the moment of asking, so a test can change it
    // between two triggers. Both capture the fixture, so the screen must not outlive the test.
    std::unique_ptr<definitions::TFRMHESTAN> list()
    {
        auto s = std::make_unique<definitions::TFRMHESTAN>(dm, shell::globalSettings());
        s->openAccountEditor = [this](definitions::OpenMode mode, const QString& code) {
            opened << QString("%1 %2").arg(mode == definitions::OpenMode::New ? "new" : "change").arg(code);
        };
        s->askNewCode = [this]() -> std::optional<QString> { return typedCode; };
        s->show();
        return s;
    }
    QStringList opened;
    std::optional<QString> typedCode;
};

} // namespace

TEST_F(AccountScreens, TheListShowsUsageAndDeletesInThePartsOrder)
{
    auto s = list();
    EXPECT_EQ(str(s->currentCode()), "31");   // the last row
    // Column 7 is the usage column, blank until the box is ticked. Rows are in code order, so row
    // 0 is "00" and row 1 is "15".
    EXPECT_EQ(str(s->AccountGrid->item(0, 7)->text()), "");
    s->UsageBox->click();
    EXPECT_EQ(str(s->AccountGrid->item(1, 7)->text()), "E");
    EXPECT_EQ(str(s->AccountGrid->item(0, 7)->text()), "H");

    // A protected code: no question at all.
    s->selectAccount("20");
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu kodları Silemezsiniz."});
    // A used code: the question first, then the refusal.
    messages.clear();
    s->selectAccount("15");
    messages.answer(true);
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kDeleteAccountQuestion, "Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz.."}));
    // An unused one goes.
    messages.clear();
    s->selectAccount("00");
    messages.answer(true);
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM HESKOD WHERE YHKOD='00'"), 0);
    // The type 2 accounts were five and "00" has gone; the window's own list has to follow the
    // delete without being reopened.
    EXPECT_EQ(s->accounts().size(), 4);

    s->selectAccount("24");
    ASSERT_TRUE(s->runCommand(shell::Command::Change));
    ASSERT_TRUE(s->runCommand(shell::Command::New));
    // The second entry ends in a space because a new account is opened with an empty code.
    EXPECT_EQ(opened, (QStringList{"change 24", "new "}));
    s->runCommand(shell::Command::Exit);
}

TEST_F(AccountScreens, EveryTitleOfTheListReadsWholeAndTheNamesTakeTheRest)
{
    auto s = list();
    // Lets pending layout and resize events run, so the widths measured below are the final ones.
    QCoreApplication::processEvents();
    QTableWidget* grid = s->AccountGrid;
    QHeaderView* header = grid->horizontalHeader();
    const QFontMetrics metrics(header->font());
    int total = 0;
    for (int c = 0; c < grid->columnCount(); ++c) {
        const QString title = grid->horizontalHeaderItem(c)->text();
        SCOPED_TRACE(title.toStdString());
        EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(title));
        for (int r = 0; r < grid->rowCount(); ++r) {
            // A cell may have no item, and then there is no text to fit.
            if (grid->item(r, c)) {
                EXPECT_GE(grid->columnWidth(c), metrics.horizontalAdvance(grid->item(r, c)->text()));
            }
        }
        total += grid->columnWidth(c);
    }
    // Together the columns must fit the visible width, so the grid needs no sideways scrolling;
    // column 1 holds the names and takes what is left over.
    EXPECT_LE(total, grid->viewport()->width());
    EXPECT_GT(grid->columnWidth(1), grid->columnWidth(0));
    s->runCommand(shell::Command::Exit);
}

// The steps climb through the guards in order: an unused code is refused before a new one is asked
// for, a bad length before the confirmation, and a "no" leaves the ledger alone.
TEST_F(AccountScreens, KodDegisAsksForTwoCharactersAndConfirmation)
{
    auto s = list();
    s->selectAccount("31");
    s->KodDegis->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"DEĞİŞ Tuşu ile işlem yapabilirsiniz."});
    messages.clear();
    s->selectAccount("15");
    typedCode = "5";
    s->KodDegis->trigger();
    EXPECT_EQ(messages.texts(), QStringList{"Kod iki haneli olmalıdır."});
    messages.clear();
    typedCode = "16";
    messages.answer(false);
    s->KodDegis->trigger();
    EXPECT_EQ(messages.texts(), QStringList{definitions::kRenumberQuestion});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE YHKOD='16'"), 0);
    messages.answer(true);
    s->KodDegis->trigger();
    // Two lines, numbers 1 and 2; the type 5 line keeps "15". The selection then follows the
    // account to its new code.
    EXPECT_EQ(count(*otherDesk(), "SELECT COUNT(*) FROM THKTHS WHERE YHKOD='16' AND TUR='2'"), 2);
    EXPECT_EQ(str(s->currentCode()), "16");
    s->runCommand(shell::Command::Exit);
}

// "Kod Değiş" runs aside with the progress window: stopped while it waits for another desk
// writing lines, it answers, changes nothing and says so.
TEST_F(AccountScreens, KodDegisStoppedInItsProgressWindowChangesNothingAndSaysSo)
{
    auto s = list();
    s->selectAccount("15");
    typedCode = "16";
    messages.answer(true);
    auto other = otherDesk();
    // This unit stays open with an uncommitted line while the code change is triggered, which is
    // what makes it wait.
    db::Transaction writing(*other);
    addLine(*other, "2", 8, "24");
    QStringList texts;
    {
        // The first progress call answers true and the second false. The inner block limits the
        // script to this one trigger.
        progress::ScriptedProgress stop([&texts](const QString& text, qint64, qint64) {
            texts << text;
            return texts.size() < 2;
        });
        s->KodDegis->trigger();
    }
    // Ends the other desk's unit before the counts below, so they are not taken inside its old
    // view and its extra line is gone.
    writing.rollback();
    // Exactly two calls: after the answer to stop, the progress is not asked again.
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.last(), "Hesap kodu değiştiriliyor...");
    EXPECT_EQ(messages.texts(), (QStringList{definitions::kRenumberQuestion, definitions::kRenumberStoppedMessage}));
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM THKTHS WHERE YHKOD='16'"), 0);
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM HESKOD WHERE YHKOD='15' AND TUR='2'"), 1);
    EXPECT_FALSE(c().inTransaction());
    s->runCommand(shell::Command::Exit);
}

// "24" has both code and name fixed, "15" is in use and so keeps its code but may be renamed, and
// "31" is free in both because being named in the settings does not lock a code.
TEST_F(AccountScreens, TheDialogKeepsFixedAndUsedCodesAndMovesAChangedCodesReferences)
{
    definitions::TFRMHESBIL dialog(dm, shell::globalSettings());
    const struct {
        const char* code;
        bool codeReadOnly;
        bool nameReadOnly;
    } cases[] = {{"24", true, true}, {"15", true, false}, {"31", false, false}};
    for (const auto& k : cases) {
        // One dialog serves every request, so the request is set before each show and the fields
        // are checked only after it.
        dialog.setRequest({definitions::OpenMode::Change, k.code});
        dialog.show();
        EXPECT_EQ(str(dialog.CodeEdit->text()), k.code);
        EXPECT_EQ(dialog.CodeEdit->isReadOnly(), k.codeReadOnly) << k.code;
        EXPECT_EQ(dialog.NameEdit->isReadOnly(), k.nameReadOnly) << k.code;
        dialog.runCommand(shell::Command::Cancel);
    }
    // "31" is not in the ledger but the settings name it: a new code takes the settings along.
    dialog.setRequest({definitions::OpenMode::Change, "31"});
    dialog.show();
    dialog.CodeEdit->setText("32");
    dialog.NameEdit->setText("Kültür Varlıkları");
    dialog.VatBox->setCurrentIndex(0);   // "Evet"
    // Visibility is asked relative to the dialog, so it tells whether this field itself is hidden,
    // whatever the state of the window.
    EXPECT_TRUE(dialog.VatRateEdit->isVisibleTo(&dialog));
    // The rate is read as every typed number is: a dot is no decimal point.
    messages.clear();
    dialog.VatRateEdit->setText("18.5");
    dialog.runCommand(shell::Command::Save);
    // A refused save must keep the dialog open with its input, so that the rate can be corrected
    // and saved again.
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.last().startsWith(definitions::kInvalidValueMessage + "\nNokta yalnız binlikleri ayırır"));
    messages.clear();
    dialog.VatRateEdit->setText("18");
    ASSERT_TRUE(dialog.runCommand(shell::Command::Save));
    EXPECT_FALSE(dialog.isVisible());
    auto other = otherDesk();
    // Both codes are searched but one row comes back: "31" was changed in place, not copied. E18
    // is the VAT flag followed by the rate.
    EXPECT_EQ(str(joined(*other, "SELECT YHKOD || ':' || YHADI || ':' || KDV || CAST(KDVOR AS INTEGER) FROM HESKOD"
                                 " WHERE TUR='2' AND YHKOD IN ('31','32')")),
              "32:Kültür Varlıkları:E18");
    EXPECT_EQ(str(joined(*other, "SELECT KV FROM ETANIM")), "32");

    // A new code given twice is refused and the dialog stays.
    dialog.setRequest({definitions::OpenMode::New, {}});
    dialog.show();
    // A new code starts without late-payment charge and VAT, their fields hidden.
    EXPECT_EQ(str(dialog.ChargeBox->currentText()), "Hayır");
    EXPECT_FALSE(dialog.Charge.code->isVisibleTo(&dialog));
    EXPECT_FALSE(dialog.VatRateEdit->isVisibleTo(&dialog));
    // "12" exists only under type "5", so the dialog applies the same rule across types as the
    // plain save.
    dialog.CodeEdit->setText("12");
    dialog.runCommand(shell::Command::Save);
    // The messages were last cleared before the successful save, so this single entry also shows
    // that the save reported nothing.
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu Yardımcı Hesap Kodu Tanımlıdır..."});
    EXPECT_TRUE(dialog.isVisible());
    dialog.runCommand(shell::Command::Cancel);
}
