// The database check window: its menu, who may use it, how an operation runs from its menu
// item, the log it keeps, and the printed log.

#include "platform/db/connection.h"
#include "platform/report/scripted_print_dialogs.h"
#include "office/database_check.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "office/tfrmdkont.h"
#include "office/tqrdkont.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using shell::TFRMDKONT;
using Operation = shell::TFRMDKONT::Operation;

// Makes one string of a list, so a single EXPECT_EQ checks the wording, the number and the order
// of the lines. An empty list and a list of one empty line both give an empty string and compare
// equal.
std::string text(const QStringList& lines)
{
    return lines.join('\n').toStdString();
}

// The settings the window reads, restored after each test.
struct SavedSettings {
    // Takes copies by value while the settings still hold what they had before the test; a test
    // may then write to the shared object freely.
    SavedSettings()
    {
        const auto& gs = shell::globalSettings();
        udur = gs.ETANIM.UDUR;
        oniz = gs.ETANIM.ONIZ;
        kurum = gs.ETANIM.KURUM;
        user = gs.LoggedInUserNo;
        name = gs.LoggedInUserName;
    }
    // The settings object outlives the tests, so a login or a print setting left in it would
    // decide how the next window behaves.
    ~SavedSettings()
    {
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = udur;
        gs.ETANIM.ONIZ = oniz;
        gs.ETANIM.KURUM = kurum;
        gs.LoggedInUserNo = user;
        gs.LoggedInUserName = name;
    }
    QString udur, oniz, kurum, name;
    int user = 0;
};

// Each test gets a database file, a connection and a window of its own. The window is built on
// `dm` and on the global settings, so a test may change the settings after SetUp and before it
// shows or runs anything.
class DatabaseCheckWindow : public ::testing::Test {
protected:
    // Qt lets no widget be built before the application object exists, and SetUp builds the
    // window.
    static void SetUpTestSuite() { ensureQApplication(); }
    void SetUp() override
    {
        file = testing_support::freshDatabaseFile();
        // The connection goes into `dm` before the window is built on it.
        dm.adoptMainConnection(testing_support::openDatabase(file));
        window = std::make_unique<TFRMDKONT>(dm, shell::globalSettings());
        window->setBatchSpan(3);
    }
    void TearDown() override
    {
        // The window works on `dm`, so it goes first; only then is the database closed under it.
        window.reset();
        dm.closeMainDatabase();
    }

    db::Connection& c() { return dm.main(); }
    // A ledger line of taxpayer 1 without its voucher.
    // A line of voucher `voucher` (its own number when 0).
    void orphanLine(int harno, double amount = 10.0, int voucher = 0, int paidBy = 0)
    {
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC,"
                 " THSFISNO) VALUES ('2', :V, 1, 1, :H, '01', '2024', 1, :T, 0, 0, :P)",
                 {{"H", harno}, {"V", voucher > 0 ? voucher : harno}, {"T", amount}, {"P", paidBy}});
    }
    // An empty log splits into one empty line, not into none, so the tests for an empty log ask
    // logText() instead.
    QStringList logLines() const { return window->logText().split('\n'); }

    // Declared first, so it is built before the other members and destroyed after them: the
    // settings come back once the window is gone.
    SavedSettings saved;
    shell::ScriptedMessages messages;
    // Kept so that a test can open a second connection to the same database.
    QString file;
    shell::TDM dm;
    std::unique_ptr<TFRMDKONT> window;
};

TEST_F(DatabaseCheckWindow, ShowsItsWarningLogProgressAndTheOperationsInMenuOrder)
{
    EXPECT_EQ(window->windowTitle(), "ZEMO Yazılım");
    EXPECT_EQ(window->Label1->text(), "Kontrol İşlemi Yapmadan Önce YEDEK Almayı Unutmayınız...");
    EXPECT_TRUE(window->Memo1->isReadOnly());
    EXPECT_EQ(window->PBAR->orientation(), Qt::Vertical);
    EXPECT_EQ(window->BtnYazdir->text(), "Yazdır");
    EXPECT_EQ(window->BtnCikis->text(), "ESC-Çıkış");
    QStringList captions;
    for (QAction* a : window->PopupMenu1->actions()) captions << a->text();
    // Compared as one text: an item that is missing, extra or out of its place fails as surely as
    // a wrong caption.
    EXPECT_EQ(text(captions), text({"Generatör Kontrolü", "Zerpa Hisse Oranları Kontrolü", "Hesaplanan Alan Kontrolü",
                                    "Kuruş alanlarının Formatlanması (#.##)", "Thk Fişi Tutarlarını düzenle",
                                    "Ths Fişi Tutarlarını Düzenle", "Geçici Tabloların Boşaltılması",
                                    "Hesap Fişleri Kontrolü", "Eşleşmeyen Kayıtların Düzeltilmesi",
                                    "Yapılandırma/Taksit Kontrolü", "Zerpa Sıra No Düzenle",
                                    "Kullanıcı Haklarını Düzenle", "İndeks Kontrolü"}));
    // Ties each Operation value to its own menu item. The list above would still match if two
    // values led to each other's actions.
    for (Operation op : TFRMDKONT::operations())
        EXPECT_EQ(window->action(op)->text(), TFRMDKONT::caption(op));
    EXPECT_TRUE(window->administratorOnly());
}

TEST_F(DatabaseCheckWindow, TheWindowSaysWhereItsChecksAreAndItsButtonOffersThem)
{
    window->show();
    // The empty log says where the checks are, and the button beside "Yazdır" holds them.
    EXPECT_TRUE(window->logText().isEmpty());
    EXPECT_EQ(window->Memo1->placeholderText(), shell::kChecksPlaceText);
    EXPECT_TRUE(window->Memo1->placeholderText().contains("\"Kontroller\""));
    EXPECT_EQ(window->BtnKontrol->text(), "Kontroller");
    EXPECT_TRUE(window->BtnKontrol->isVisible());
    // The same menu object, not a copy with equal items. ASSERT stops here when it is not, because
    // the next lines go through this pointer.
    ASSERT_EQ(window->BtnKontrol->menu(), window->PopupMenu1);
    EXPECT_EQ(window->BtnKontrol->menu()->actions().size(), TFRMDKONT::operations().size());
    // A check run from the button's menu writes its log; the button waits while it runs.
    int linesWhileRunning = 0;
    bool enabledWhileRunning = false;
    // The slot runs inside trigger(), at the moment a line is written, which is the only chance to
    // see the button's state in mid-operation.
    const auto watch = QObject::connect(window->Memo1, &QPlainTextEdit::textChanged, [&] {
        // Changes made while no operation runs say nothing about the button and are not counted.
        if (!window->busy()) return;
        ++linesWhileRunning;
        // One sighting of an enabled button is enough: the flag stays true even if later lines
        // find it disabled.
        enabledWhileRunning = enabledWhileRunning || window->BtnKontrol->isEnabled();
    });
    // The place of ShareRatios in operations() serves as its place in the menu, so the two lists
    // must keep the same order.
    window->BtnKontrol->menu()->actions().at(int(TFRMDKONT::operations().indexOf(Operation::ShareRatios)))->trigger();
    QObject::disconnect(watch);
    // Without this check the next one could pass for the wrong reason: had no line been written,
    // `enabledWhileRunning` would be false as well.
    EXPECT_GT(linesWhileRunning, 0);
    EXPECT_FALSE(enabledWhileRunning);
    EXPECT_FALSE(window->logText().isEmpty());
    EXPECT_TRUE(window->BtnKontrol->isEnabled());
    window->close();
}

TEST_F(DatabaseCheckWindow, OnlyTheAdministratorUsesItWhenLoginsAreOn)
{
    orphanLine(1, 1.005);
    orphanLine(2, 1.005, 1);
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    // With UDUR at "1" user 2 is turned away and user 1, further down, is let in.
    gs.LoggedInUserNo = 2;
    window->show();
    EXPECT_FALSE(window->isVisible());
    // The operation is refused by itself, not just because the window stayed hidden: called
    // directly it returns false and leaves the amount at 1.005.
    EXPECT_FALSE(window->runOperation(Operation::FormatAmounts));
    EXPECT_EQ(messages.last(), shell::kNoRightMessage);
    EXPECT_DOUBLE_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=1").toDouble(), 1.005);

    gs.LoggedInUserNo = 1;
    window->show();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->runOperation(Operation::FormatAmounts));
    EXPECT_DOUBLE_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=1").toDouble(), 1.01);
    window->close();
}

// Money received is never rounded after the fact: the formatting leaves a paid line of half a
// kuruş as it is, rounds its voucher's open lines to the same total, and lists the paid one in a
// list window of its own.
TEST_F(DatabaseCheckWindow, TheFormattingListsThePaidLinesItLeftAsTheyWere)
{
    // The paid line keeps 35.005. The two open lines make 14.01 together and become 7.01 and 7.00,
    // so the voucher's total of 49.015 does not move.
    orphanLine(1, 35.005, 1, 50);
    orphanLine(2, 7.005, 1);
    orphanLine(3, 7.005, 1);
    window->show();
    window->action(Operation::FormatAmounts)->trigger();
    EXPECT_DOUBLE_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=1").toDouble(), 35.005);
    EXPECT_DOUBLE_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=2").toDouble(), 7.01);
    EXPECT_DOUBLE_EQ(c().scalar("SELECT TUTAR FROM THKTHS WHERE HARNO=3").toDouble(), 7.0);
    ASSERT_EQ(messages.lists().size(), 1);
    // One entry only: the open lines were rounded and have no place in the list. ASSERT guards the
    // first() calls that follow.
    ASSERT_EQ(messages.lists().first().size(), 1);
    EXPECT_TRUE(messages.lists().first().first().contains("Hareket No:1"));
    EXPECT_TRUE(messages.lists().first().first().endsWith("tahsil edilmiş"));
    EXPECT_TRUE(messages.texts().join('\n').contains(shell::kUnroundedLinesTitle));
    window->close();
}

TEST_F(DatabaseCheckWindow, AMenuItemRunsItsOperationIntoTheLogAndShowingAgainEmptiesIt)
{
    // Five vouchers of two shares each.
    for (int h = 1; h <= 10; ++h) orphanLine(h, 1.005, (h + 1) / 2);
    window->show();
    window->action(Operation::FormatAmounts)->trigger();
    // All ten lines count as corrected, as 1.005 is neither 1.01 nor 1.00.
    EXPECT_EQ(text(logLines()), text({shell::kCheckLongWork, "       10 THKTHS kaydı düzeltildi.",
                                      "Formatlama İşlemi Sona Erdi "}));
    EXPECT_EQ(window->PBAR->value(), 100);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUTAR = 1.01e0").toInt(), 5);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUTAR = 1.00e0").toInt(), 5);

    // Operations share the log; the consistency report starts an empty one.
    window->action(Operation::ShareRatios)->trigger();
    // The formatting's three lines are still there, and the share check has added three below
    // them.
    EXPECT_EQ(logLines().size(), 6);
    window->action(Operation::ConsistencyReport)->trigger();
    EXPECT_EQ(logLines().first(), shell::kCheckLongWork);
    EXPECT_EQ(logLines().last(), shell::kCheckReportEnd);
    EXPECT_FALSE(window->logText().contains("Formatlama"));
    EXPECT_TRUE(logLines().contains("Mük No:1 ThkFişNo:4 Hareket No:7 (2024/1) Hareket kaydının ilgili Tahakkuk fişi "
                                    "bulunamadı.. "));

    window->hide();
    window->show();
    EXPECT_TRUE(window->logText().isEmpty());
    EXPECT_EQ(window->PBAR->value(), 0);
    window->close();
    // Covers the whole test: none of the three operations asked or reported anything outside the
    // log.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DatabaseCheckWindow, QuestionsOfTheOrphanRepairComeThroughTheMessagesAndAFailureIsShown)
{
    // A voucher without a THKTHS line, which is what the repair asks about.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR) VALUES ('2', 5, 1, 1, 0)");
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR) VALUES (1, 'G')");
    // The answer has to be waiting before the run, since the question comes up inside
    // runOperation().
    messages.answer(true);
    window->show();
    EXPECT_TRUE(window->runOperation(Operation::OrphanRepair));
    EXPECT_EQ(text(messages.texts()), text({"DİKKAT!  Detay dosyada bulunmayan Tahakkuk Kayıtları bulunmaktadır\nBu "
                                            "kayıtların silinmesini istiyormusunuz ?"}));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHAK").toInt(), 0);

    // An operation that fails says so and the window goes on.
    messages.clear();
    // With XTHK1 gone, two records of the same TUR and THKFISNO are put in. The index check cannot
    // get past that pair and returns false.
    c().exec("DROP INDEX XTHK1");
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO) VALUES ('2', 6, 1, 1)");
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO) VALUES ('2', 6, 2, 2)");
    EXPECT_FALSE(window->runOperation(Operation::Indexes));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.last().startsWith("BİR HATA OLUŞTU:")) << messages.last().toStdString();
    // A failure must release the window just as a normal end does, or no further operation could
    // be started and the exit button would stay disabled.
    EXPECT_FALSE(window->busy());
    EXPECT_TRUE(window->BtnCikis->isEnabled());
    window->close();
}

TEST_F(DatabaseCheckWindow, ScratchTablesOfAnotherDeskAreLeftAndTheUserIsTold)
{
    c().exec("INSERT INTO GECTHK (USRNO, KAYNO) VALUES (3, 1)");
    // A second connection to the same file plays the other desk. It has to stay open during the
    // first run.
    auto otherDesk = testing_support::openDatabase(file);
    window->show();
    // Leaving the tables alone is not a failure: the result is true, and the message tells the
    // user why the row is still there.
    EXPECT_TRUE(window->runOperation(Operation::ScratchReset));
    EXPECT_EQ(text(messages.texts()), text({shell::kScratchInUseMessage}));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHK").toInt(), 1);
    // Closes the other desk's connection, after which the same operation empties the table without
    // a word.
    otherDesk.reset();
    messages.clear();
    EXPECT_TRUE(window->runOperation(Operation::ScratchReset));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHK").toInt(), 0);
    window->close();
}

TEST_F(DatabaseCheckWindow, EscAndTheTitleBarCloseIt)
{
    window->show();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // sendEvent() delivers the key before it returns, so the window's state can be checked on the
    // next line.
    QApplication::sendEvent(window.get(), &esc);
    EXPECT_FALSE(window->isVisible());
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(window->isVisible());
}

TEST_F(DatabaseCheckWindow, PrintingPutsTheWholeLogUnderTheHeaderOverAsManyPagesAsItNeeds)
{
    // 150 findings: more than two pages of log.
    for (int h = 1; h <= 150; ++h) orphanLine(h);
    auto& gs = shell::globalSettings();
    gs.ETANIM.ONIZ = "E";
    gs.ETANIM.KURUM = "ÇAĞLAYAN BELEDİYESİ";
    gs.LoggedInUserName = "Şükrü Öztürk";
    // A fixed day in place of the clock, so the printed log does not depend on when the test runs.
    window->today = [] { return QDate(2025, 3, 4); };
    window->show();
    window->runOperation(Operation::ConsistencyReport);
    // Has to exist before the print command, because it catches the preview that the command
    // opens.
    report::ScriptedPrintDialogs dialogs;
    ASSERT_TRUE(window->runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& model = dialogs.previewed.first();
    ASSERT_GE(model.pages.size(), 3);
    QStringList printed;
    for (int p = 0; p < model.pages.size(); ++p) {
        SCOPED_TRACE(p);
        const QStringList texts = model.texts(p);
        EXPECT_TRUE(texts.contains("KONTROL LİSTESİ"));
        EXPECT_TRUE(texts.contains("ÇAĞLAYAN BELEDİYESİ"));
        EXPECT_TRUE(texts.contains("User: Şükrü Öztürk"));
        // Rows are gathered page by page, so `printed` holds the log in reading order across the
        // page breaks.
        for (const report::PageItem& item : model.named(p, "SATIR")) printed << item.text;
    }
    // Every log line is printed, the long ones broken into page-wide rows.
    EXPECT_EQ(text(printed), text(shell::TQRDKONT::rows(window->logText())));
    // More rows than log lines proves that at least one line was broken; otherwise the comparison
    // above would not have tried the breaking.
    EXPECT_GT(printed.size(), logLines().size());
    EXPECT_TRUE(printed.contains("--(2)-----Tahakkuk Fişi Bulunmayan Hareket Listesi ------"));
    // This line has 97 characters, fewer than the 110 of a row, and so stays whole.
    EXPECT_TRUE(printed.contains("Mük No:1 ThkFişNo:150 Hareket No:150 (2024/1) Hareket kaydının ilgili Tahakkuk fişi "
                                 "bulunamadı.. "));
    // A break drops a blank and a continued row gains two, so blanks are left out on both sides.
    // What remains must be equal: no character lost, doubled or moved.
    EXPECT_EQ(printed.join("").remove(' '), logLines().join("").remove(' '));
    window->close();
}

// --- the printed log ----------------------------------------------------------------------------

TEST(DatabaseCheckReport, LongLogLinesBreakAtABlankWithinThePage)
{
    const QString words = QString("kelime ").repeated(30).trimmed();   // 209 characters
    const QString solid(250, 'x');
    struct Case {
        const char* name;
        QString log;
        QStringList rows;
    };
    // A row holds 110 characters, and a continued row spends two of them on its indent. Fifteen
    // words take 104 characters and a sixteenth would make 111, so the break falls after the
    // fifteenth. Without a blank, 250 characters split into 110, 108 and 32.
    const Case cases[] = {
        {"empty log", "", {}},
        {"short lines stay", "--(1)-----\n       3 kayıt", {"--(1)-----", "       3 kayıt"}},
        {"broken at the last blank",
         words,
         {QString("kelime ").repeated(15).trimmed(), "  " + QString("kelime ").repeated(15).trimmed()}},
        {"no blank: hard breaks", solid, {QString(110, 'x'), "  " + QString(108, 'x'), "  " + QString(32, 'x')}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QStringList rows = shell::TQRDKONT::rows(k.log);
        EXPECT_EQ(text(rows), text(k.rows));
        // Checked for each row by itself, with the indent counted in the width.
        for (const QString& r : rows) EXPECT_LE(r.size(), shell::TQRDKONT::kLineWidth);
    }
}

} // namespace
