// The two transfer windows: set up once per opening from the hand-over, the defaults, the block
// flag, the rights, a wrong place, "Bilgileri Kaydet" and "F5-Aktar" through the frame.

#include "accounting/accounting_screens.h"
#include "accounting/collection_journal.h"
#include "accounting/tfrmthkmuhakt.h"
#include "accounting/tfrmthsmuhakt.h"
#include "accounting_fixture.h"
#include "platform/db/failures.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Writes one bare header row and no voucher lines, so a test can tell from a row count in the
// accounting database that a posting reached the writer.
class ScratchWriter : public VoucherWriter {
public:
    void writeVoucher(db::Connection& acc, const VoucherKey& key) override
    {
        // The table is chosen by the key, and a table name cannot be a bound parameter, so it is
        // joined into the statement; the number itself is bound.
        acc.exec("INSERT INTO " + key.headerTable() + "(KAYNO,YIL) VALUES (:K,'2024')", {{"K", key.KAYNO}});
    }
};

// Gives each test a fresh main database, its own accounting folder and newly registered screens.
// Global settings, the screen registry and the voucher writer factories outlive a test, so
// whatever SetUp or a test changes there has to be put back in TearDown.
class TransferScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        folder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(folder);
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.02','Zabıta')");
        // A unit of another year: the screens work in 2024, so their unit list must hold two
        // entries, not three.
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2023','46.09','Eski')");
        acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKA) VALUES ('2024','102.01','HALK')");
        acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKA) VALUES ('2024','102.02','ZİRAAT')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (5,'Vergi')");
        // The defaults name the second unit, bank and current account on purpose. A box that
        // merely stayed on its first entry would then show the wrong text, and the test would
        // notice.
        c().exec("UPDATE TANIM SET BRMKOD='46.02',BANKOD='102.02',CKOD=5,KREDI='108',TESYAZ='E',MUHFIS='H'");
        c().exec("DELETE FROM HESKOD");
        // The hand-over rows of the collection screen carry just the type and the code, so the
        // account 600.05.01 and the name expected in its grid have to come from this row.
        c().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','01','Bina Vergisi','600.05.01')");
        // The receipt behind the hand-over: 100 lira on 1 March 2024, found later as THSFISNO 1.
        // Posting writes its dispatch number into IRSNO, and the tests read that column to see
        // whether it was transferred.
        accounting_fixture::addVoucher(c(), {"2", 1, QDate(2024, 3, 1), "N", 1, 5, "100", 10, "N", "E"});
        auto& gs = shell::globalSettings();
        // Kept before YIL is overwritten, because the settings object is shared by the whole
        // process; TearDown puts it back.
        savedRegistry = gs.registry;
        gs.registry.YIL = "2024";
        place.YOL = folder;
        registerAccountingScreens(gs, dm, dummyStore);
        auto& r = shell::ScreenRegistry::instance();
        // The two screens were just registered by registerAccountingScreens; they are taken out
        // and registered again so that they get their place from the fixture instead.
        r.unregisterScreen("TFRMTHSMUHAKT");
        r.unregisterScreen("TFRMTHKMUHAKT");
        // The reader looks at the member each time it is called. A test can therefore change
        // `place` after the screen has been built, and the next opening uses the new value.
        const PlaceReader reader = [this] { return place; };
        r.registerScreen("TFRMTHSMUHAKT", [this, reader] { return new TFRMTHSMUHAKT(dm, shell::globalSettings(), reader); });
        r.registerScreen("TFRMTHKMUHAKT", [this, reader] { return new TFRMTHKMUHAKT(dm, shell::globalSettings(), reader); });
    }
    void TearDown() override
    {
        // A factory set by a test may hold references to that test's local variables, as the one
        // in F5PostsThroughTheFrame does, so it must not survive the test.
        setVoucherWriterFactory(DispatchKind::Collection, {});
        setVoucherWriterFactory(DispatchKind::Accrual, {});
        // The screens were built with a reference to dm, so they have to go while the fixture's
        // members still exist.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        // Takes back the working date that a test may have set with setToday, so the next test
        // does not start from it.
        gs.CurrentDay = gs.CurrentMonth = gs.CurrentYear = 0;
    }
    db::Connection& c() { return dm.main(); }
    // USRNO holds the scratch number of an opening, so this counts the work rows of that one
    // opening and ignores those of others.
    int rowsOf(qint64 scratch)
    {
        return c().scalar("SELECT COUNT(*) FROM GECTHS WHERE USRNO=:U", {{"U", scratch}}).toInt();
    }
    // Hands the dispatch to the registry's screen without showing it. The set-up runs when the
    // caller then calls show() or exec(), so the place and the settings can still be changed in
    // between. Repeated calls in a test give the same window object.
    TFRMTHSMUHAKT& collectionScreen(const collections::CollectionDispatch& d)
    {
        auto* w = dynamic_cast<TFRMTHSMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHSMUHAKT"));
        w->open({d, "TÜMÜ"});
        return *w;
    }
    // The smallest hand-over that agrees with itself: one summary row of 100 lira, and every total
    // set to the same 100. It matches the receipt added in SetUp, which F5 is expected to stamp.
    collections::CollectionDispatch dispatch()
    {
        collections::CollectionDispatch d;
        d.selection.startText = "01/03/2024";
        d.selection.workYear = "2024";
        collections::SummaryRow r;
        r.TUR = "2";
        r.YHKOD = "01";
        r.YILTHS = lira("100");
        r.TOPTHS = lira("100");
        d.rows << r;
        d.TOPTHS = d.listTotal = d.listStored = d.linesStored = d.ThsSummaryTotal = lira("100");
        return d;
    }
    // Leaves user 1 with a single right, `code`, whose K column is the argument. The old rows are
    // deleted first, since a right left from an earlier case in the loop would hide a refusal.
    // UDUR "1" stands for logins being on; the caller clears it to turn them off.
    void loginWith(const QString& code, const QString& K)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, 'E', :K, 'E', 'E')", {{"C", code}, {"K", K}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    // Must stay below `dir`: members are built in the order they are declared, and this one needs
    // the folder's path. They are destroyed in reverse, so the settings also go before the folder
    // is removed.
    QSettings dummyStore{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    QString folder;
    // The test's own connection to the accounting database, used to prepare and inspect it. The
    // screens open theirs from `place`, which is why a wrong place fails although this connection
    // is open.
    std::unique_ptr<db::Connection> acc;
    AccountingPlace place;
};

TEST_F(TransferScreens, CollectionScreenSetsUpOncePerOpeningWithItsDefaults)
{
    auto& w = collectionScreen(dispatch());
    w.show();
    ASSERT_TRUE(w.isVisible()) << messages.texts().join("|").toStdString();
    const qint64 scratch = w.ScratchNo();
    EXPECT_EQ(rowsOf(scratch), 1);
    EXPECT_EQ(w.QRGEC->rowCount(), 1);
    EXPECT_EQ(w.QRGEC->item(0, 0)->text(), "600.05.01");
    EXPECT_EQ(w.QRGEC->item(0, 1)->text(), "Bina Vergisi");
    EXPECT_EQ(w.QRGEC->item(0, 2)->text(), "100,00");
    // A second activation of the same opening writes no second set.
    QShowEvent again;
    // Delivers a show event to a window that is already visible. If the set-up ran for every show
    // event, the scratch number would change or GECTHS would hold two rows.
    QCoreApplication::sendEvent(&w, &again);
    EXPECT_EQ(w.ScratchNo(), scratch);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 1);
    // BRMKOD 46.02 is turned into the name of its unit. The count of two shows that the 2023 unit
    // was left out.
    EXPECT_EQ(w.CBBIRIM->currentText(), "Zabıta");
    EXPECT_EQ(w.CBBIRIM->count(), 2);
    EXPECT_EQ(w.CBBANKA->currentText(), "102.02:ZİRAAT");
    EXPECT_EQ(w.CBCARI->currentText(), "Vergi");
    EXPECT_EQ(w.EDKREDI->text(), "108");
    EXPECT_TRUE(w.CBTESLIM->isChecked());
    EXPECT_TRUE(w.CBHAZIR->isChecked());
    EXPECT_FALSE(w.CBHAZIR->isEnabled());
    // The date in the text is the hand-over's start date, not the working date.
    EXPECT_EQ(w.ED1->text(), "ZERPA TAHSİLATI (01/03/2024)");
    EXPECT_EQ(w.STKUL->text(), "TÜMÜ");
    EXPECT_TRUE(w.BTAKTAR->isEnabled());
    // Closing deletes the rows.
    w.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rowsOf(scratch), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// F5 depends on two things: the TMDUR flag in the accounting database and, when logins are on, the
// K right of code 126. A missing settings row counts as not blocked, and with logins off no right
// is asked for.
TEST_F(TransferScreens, BlockFlagAndRightsDecideF5)
{
    struct Case {
        const char* name;
        const char* TMDUR;   // nullptr: no settings row
        const char* code;
        const char* K;       // nullptr: logins off
        bool enabled;
    };
    const Case cases[] = {
        {"no row, logins off", nullptr, "", nullptr, true},
        {"H blocks", "H", "", nullptr, false},
        {"E does not", "E", "", nullptr, true},
        {"126 with K", nullptr, "126", "E", true},
        {"126 without K", nullptr, "126", "H", false},
        {"only 125", nullptr, "125", "E", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // This is the accounting database's own TANIM. The table of the same name in the main
        // database holds the defaults and is left alone.
        acc->exec("DELETE FROM TANIM");
        if (k.TMDUR) acc->exec("INSERT INTO TANIM(TMDUR) VALUES (:T)", {{"T", QString(k.TMDUR)}});
        if (k.K) {
            loginWith(k.code, k.K);
        } else {
            shell::globalSettings().clearLogin();
            shell::globalSettings().ETANIM.UDUR.clear();
        }
        auto& w = collectionScreen(dispatch());
        w.show();
        // A refused user may meet either a closed window or a disabled button. Both are accepted,
        // but a window that stays closed passes only where the case expects F5 to be off.
        if (w.isVisible()) {
            EXPECT_EQ(w.BTAKTAR->isEnabled(), k.enabled);
            // The next case uses the same window object; it has to be closed here, or the next
            // show() would find it visible and set nothing up.
            w.runCommand(shell::Command::Cancel);
        } else {
            EXPECT_FALSE(k.enabled);   // a user without the screen's right cannot open it at all
        }
    }
}

TEST_F(TransferScreens, WrongPlaceClosesTheScreenWithItsMessage)
{
    place.YOL = folder + "/elsewhere";
    // An unmistakable text, so that the loop at the end can search all the messages for it.
    place.password = "pw-never-shown-42";
    auto& w = collectionScreen(dispatch());
    w.show();
    EXPECT_FALSE(w.isVisible());
    // The message names, on a line of its own, the database it tried.
    ASSERT_EQ(messages.texts().size(), 1);
    const QStringList lines = messages.texts().first().split('\n');
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines[0], "DİKKAT! Muhasebe Veritabanı Açılma Hatası..");
    EXPECT_TRUE(lines[1].contains(folder + "/elsewhere/QUENTOR.GDB")) << lines[1].toStdString();
    // Then why, in the database layer's Turkish words: no such file or folder.
    const QString why = lines.mid(2).join('\n');
    EXPECT_FALSE(why.trimmed().isEmpty());
    // The raw text of the database engine must have been replaced by the layer's own wording.
    EXPECT_FALSE(why.contains("I/O error")) << why.toStdString();
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
    // The path is still wrong here, so this also shows that an unreadable definition is reported
    // ahead of a failed opening. The screen keeps its hand-over, and show() alone is enough to try
    // again.
    place.unreadable = true;
    w.show();
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(messages.texts().last(), "DİKKAT! Muhasebe Tanımı Yapılmadığından Aktarma Yapılamadı..");
    for (const QString& t : messages.texts()) EXPECT_FALSE(t.contains("pw-never-shown-42"));
}

// How a screen came out of exec(): its result, whether it showed while open, and whether it
// was still open when the watchdog ended it (a frozen opening).
struct Opening {
    // Neither QDialog::Rejected (0) nor QDialog::Accepted (1), so a result that was never filled
    // in cannot pass for an answer.
    int result = -1;
    bool shown = false;
    bool stuck = false;
};

// Runs the screen as its callers do, under two time limits. After 5 seconds the watchdog marks the
// opening as stuck and calls done(); if exec() has still not returned 2 seconds later, the process
// is ended. When exec() returns sooner, the timers go out of scope and do not fire.
Opening openModally(shell::ZForm& w, const std::function<void()>& whileOpen = {})
{
    Opening o;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // A frozen opening is a hidden dialog whose modal loop done() no longer ends (the program
    // froze there): after a last try the test process stops with the failure, it never hangs.
    QTimer hardStop;
    hardStop.setSingleShot(true);
    QObject::connect(&hardStop, &QTimer::timeout, [] {
        ADD_FAILURE() << "the screen's modal loop did not end: the opening froze";
        // _Exit does not flush the stdio buffers, so without this the failure text could be lost.
        // An ordinary exit is no use here, as the stuck loop is still on the stack.
        std::fflush(stdout);
        std::_Exit(1);
    });
    QObject::connect(&watchdog, &QTimer::timeout, &w, [&] {
        o.stuck = true;
        w.done(QDialog::Rejected);
        hardStop.start(2000);
    });
    // A zero timer fires at the first turn of the modal loop, once the window has had its chance
    // to show. If exec() returns without running a loop it does not fire, and `shown` stays false,
    // which is what a failed opening should give.
    QTimer kick;
    kick.setSingleShot(true);
    QObject::connect(&kick, &QTimer::timeout, &w, [&] {
        o.shown = w.isVisible();
        if (whileOpen) whileOpen();
    });
    // Both timers are started before exec(), because that call blocks until the screen is closed.
    watchdog.start(5000);
    kick.start(0);
    o.result = w.exec();
    return o;
}

// The screens as their callers open them (exec): when the accounting database cannot be opened
// the message is shown and exec returns at once, with no window and no modal loop left behind;
// the next opening, with the database there, works and F6 closes it.
TEST_F(TransferScreens, AFailedOpeningFromTheCallerLeavesNoWindowAndTheNextOpeningWorks)
{
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "600.05.01", lira("100"), lira("18")};
    // The accrual hand-over is one row of 100 plus 18 tax, and the total passed beside it is their
    // sum, 118.
    const auto accrualScreen = [&]() -> shell::ZForm& {
        auto* w = dynamic_cast<TFRMTHKMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHKMUHAKT"));
        w->open({f, rows, lira("118"), "TÜMÜ"});
        return *w;
    };
    struct Case {
        const char* name;
        std::function<shell::ZForm&()> screen;
    };
    // The cases hold functions, not windows, so each opening gets a new hand-over; every case is
    // opened twice, first with a wrong place and then with the right one.
    const QList<Case> cases = {
        {"collections", [&]() -> shell::ZForm& { return collectionScreen(dispatch()); }},
        {"accruals", accrualScreen},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        place.YOL = folder + "/elsewhere";
        shell::ZForm& w = k.screen();
        const Opening failed = openModally(w);
        EXPECT_FALSE(failed.stuck);
        EXPECT_FALSE(failed.shown);
        EXPECT_EQ(failed.result, QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        // The message, the place tried, then why on a line of its own (the folder is missing).
        ASSERT_EQ(messages.texts().size(), 1);
        const QStringList lines = messages.texts().first().split('\n');
        ASSERT_GE(lines.size(), 3) << messages.texts().first().toStdString();
        // openFailedMessage covers the first two lines, the headline and the place tried. The
        // reason is the third line and is checked just for being there, as its wording belongs to
        // the database layer.
        EXPECT_EQ(lines.mid(0, 2).join('\n'), openFailedMessage(place));
        EXPECT_FALSE(lines[2].trimmed().isEmpty());
        EXPECT_TRUE(messages.texts().first().startsWith("DİKKAT! Muhasebe Veritabanı Açılma Hatası..\n"));
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);

        place.YOL = folder;
        int workRows = 0;
        // k.screen() returns the same object as `w`, so the callback can close the screen through
        // `w`. The work rows are counted inside the callback because closing deletes them.
        const Opening next = openModally(k.screen(), [&] {
            workRows = c().scalar("SELECT COUNT(*) FROM GECTHS").toInt();
            w.runCommand(shell::Command::Cancel);
        });
        EXPECT_FALSE(next.stuck);
        EXPECT_TRUE(next.shown);
        EXPECT_EQ(workRows, 1);
        EXPECT_FALSE(w.isVisible());
        // The one message is still that of the failed opening; the second opening added none.
        EXPECT_EQ(messages.texts().size(), 1) << messages.texts().join("|").toStdString();
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
    }
}

TEST_F(TransferScreens, SaveDefaultsStoresTheBoxes)
{
    auto& w = collectionScreen(dispatch());
    w.show();
    w.CBBIRIM->setCurrentIndex(0);
    // A typed name that is not in the list has no account code, so an empty BANKOD is what should
    // be stored, not the previous 102.02.
    w.CBBANKA->setEditText("ELLE YAZILAN BANKA");
    w.CBCARI->setCurrentIndex(0);
    w.EDKREDI->setText("108.09");
    w.CBTESLIM->setChecked(false);
    w.BTKAYDET->click();
    // The button has to finish its own transaction; one left open would hold the new defaults
    // uncommitted.
    EXPECT_FALSE(c().inTransaction());
    const TransferDefaults d = readTransferDefaults(c());
    EXPECT_EQ(d.BRMKOD, "46.01");
    EXPECT_EQ(d.BANKOD, "");
    EXPECT_EQ(d.CKOD, 3);
    EXPECT_EQ(d.KREDI, "108.09");
    EXPECT_FALSE(d.TESYAZ);
    EXPECT_TRUE(d.MUHFIS);
    w.runCommand(shell::Command::Cancel);
}

TEST_F(TransferScreens, F5PostsThroughTheFrame)
{
    auto& w = collectionScreen(dispatch());
    w.show();
    // Without the vouchers' writer nothing is written.
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.texts(), QStringList{kNoVoucherWriterMessage});
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 0);
    qint64 requestedScratch = -1;
    // Set while the screen is already open: the factory is looked up when Save runs, not when the
    // window is set up. It also records the scratch number in the request, to prove that the rows
    // posted are those of this opening.
    setVoucherWriterFactory(DispatchKind::Collection, [&](const VoucherRequest& r) {
        requestedScratch = r.scratchNo;
        return std::make_unique<ScratchWriter>();
    });
    // Read before Save, since a successful post closes the window and deletes the rows of this
    // number.
    const qint64 scratch = w.ScratchNo();
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(requestedScratch, scratch);
    EXPECT_EQ(w.lastOutcome().status, TransferStatus::Posted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(rowsOf(scratch), 0);
    EXPECT_EQ(c().scalar("SELECT IRSNO FROM TAHSIL WHERE THSFISNO=1").toLongLong(), w.lastOutcome().IRSNO);
    // TANIM.MUHFIS "H" only ticks the disabled box; the global setting ("Y") makes it a journal voucher.
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 1);
}

// Enter posts nothing, from any field: no button of the window is a default button. F5 and the
// button post. The voucher date starts from the program's working date, and the reversals the
// hand-over carries are said on the screen.
TEST_F(TransferScreens, EnterPostsNothingF5DoesAndTheDateIsTheWorkingDate)
{
    // Sends the key straight to the field. A key the field does not use is passed on by Qt to its
    // parents, and that is how F5, or an Enter that met a default button, would reach the window.
    const auto press = [](QWidget* w, int key) {
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &e);
    };
    // With a writer in place a posting could really succeed, so finding nothing written after
    // Enter says something about the key and not about a missing writer.
    setVoucherWriterFactory(DispatchKind::Collection, [](const VoucherRequest&) { return std::make_unique<ScratchWriter>(); });
    // A day other than the hand-over's 1 March, so the voucher date shows which of the two it was
    // taken from.
    shell::globalSettings().setToday(QDate(2024, 4, 10));
    collections::CollectionDispatch d = dispatch();
    collections::ReversalRow r;
    r.TUR = "2";
    r.THSFISNO = 77;
    r.MAKNO = 4501;
    r.TOPTHS = lira("340");
    // One reversed receipt of 340 lira, which the note must report as 1 receipt and 340,00 TL.
    d.reversals << r;
    d.ThsReversalTotal = r.TOPTHS;
    auto& w = collectionScreen(d);
    w.show();
    ASSERT_TRUE(w.isVisible()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(w.ME1->text(), "10.04.2024");
    EXPECT_TRUE(w.STTERS->isVisibleTo(&w));
    EXPECT_EQ(w.STTERS->text(), waitingReversalsNote(d));
    EXPECT_TRUE(w.STTERS->text().contains("1 tahsilat fişinin ters kaydı (340,00 TL)")) << w.STTERS->text().toStdString();
    // Both properties matter: in a dialog, Qt makes an auto-default button the default one when it
    // gets the focus, so checking isDefault() alone would miss it.
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
        EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
    }
    w.runCommand(shell::Command::Cancel);
    // Without reversals the note is not there; Enter in any field posts nothing.
    collectionScreen(dispatch());
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_FALSE(w.STTERS->isVisibleTo(&w));
    for (QWidget* field : std::initializer_list<QWidget*>{w.ED1, w.ME1, w.EDKREDI}) {
        field->setFocus();
        press(field, Qt::Key_Return);
        press(field, Qt::Key_Enter);
    }
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 0);
    EXPECT_TRUE(c().scalar("SELECT IRSNO FROM TAHSIL WHERE THSFISNO=1").isNull());
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    // F5 in the same field posts.
    w.ED1->setFocus();
    press(w.ED1, Qt::Key_F5);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.lastOutcome().status, TransferStatus::Posted) << w.lastOutcome().message.toStdString();
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 1);
}

// Work rows the scratch table cannot hold (an account code longer than its column) stop either
// screen's opening with the same short message, and leave no row behind.
TEST_F(TransferScreens, WorkRowsThatCannotBeWrittenStopEitherOpeningWithOneMessage)
{
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    QList<accruals::DispatchSummaryRow> rows;
    // Everything but the four-character code is as in the openings that work, so the code is the
    // one reason for the refusal.
    rows << accruals::DispatchSummaryRow{"2", "0123", "Bina Vergisi", "600.05.01", lira("100"), lira("18")};
    collections::CollectionDispatch tooLong = dispatch();
    tooLong.rows[0].YHKOD = "0123";
    struct Case {
        const char* name;
        std::function<shell::ZForm&()> screen;
    };
    const QList<Case> cases = {
        {"accruals",
         [&]() -> shell::ZForm& {
             auto* w = dynamic_cast<TFRMTHKMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHKMUHAKT"));
             w->open({f, rows, lira("118"), "TÜMÜ"});
             return *w;
         }},
        {"collections", [&]() -> shell::ZForm& { return collectionScreen(tooLong); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        shell::ZForm& w = k.screen();
        w.show();
        EXPECT_FALSE(w.isVisible());
        // The database's refusal follows on its own line.
        EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! İşlem Yapılamadı.\n" + db::failureText(db::Failure::Other)});
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
    }
}

TEST_F(TransferScreens, AccrualScreenListsTheWorkingYearsUnitsAndSaysWhetherItPosted)
{
    // The accrual voucher books the revenue account's receivable code; a revenue "600…" code
    // alone would post no line and is refused before anything is written (journal_screens_test).
    c().exec("UPDATE HESKOD SET HKOD='120.05.01' WHERE YHKOD='01'");
    // Accrual 901 totals 118, the 100 and 18 of its single line below. The hand-over carries the
    // same figures, and posting must stamp this record with the dispatch number.
    c().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',901,1,1,:T,118)",
             {{"T", QDate(2024, 3, 1)}});
    c().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
             "('2',901,1,1,1,'01','2024',100,18)");
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "120.05.01", lira("100"), lira("18")};
    auto* w = dynamic_cast<TFRMTHKMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHKMUHAKT"));
    w->open({f, rows, lira("118"), "TÜMÜ"});
    w->show();
    ASSERT_TRUE(w->isVisible()) << messages.texts().join("|").toStdString();
    EXPECT_EQ(w->CBBIRIM->count(), 2);
    EXPECT_EQ(w->CBBIRIM->currentText(), "Zabıta");
    EXPECT_EQ(w->ED1->text(), "ZERPA TAHAKKUK FİŞİ");
    EXPECT_EQ(w->ME2->text(), "2024");
    EXPECT_EQ(w->TBLGEC->item(0, 0)->text(), "120.05.01");
    // The grid shows amount and tax together: 100 + 18 = 118.
    EXPECT_EQ(w->TBLGEC->item(0, 2)->text(), "118,00");
    EXPECT_EQ(rowsOf(w->ScratchNo()), 1);
    w->runCommand(shell::Command::Cancel);
    EXPECT_FALSE(w->accepted());
    setVoucherWriterFactory(DispatchKind::Accrual, [](const VoucherRequest&) { return std::make_unique<ScratchWriter>(); });
    // Shown again without a new open(): the hand-over given before the cancel is still there, and
    // a new set of work rows is written from it.
    w->show();
    w->runCommand(shell::Command::Save);
    // This is how a caller learns the result after the window has closed; the cancel above had to
    // leave it false.
    EXPECT_TRUE(w->accepted());
    EXPECT_EQ(w->lastOutcome().status, TransferStatus::Posted);
    EXPECT_EQ(c().scalar("SELECT IRSNO FROM TAHAK WHERE THKFISNO=901").toLongLong(), w->lastOutcome().IRSNO);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
}

} // namespace

namespace {

// Unlike the screens, recovery ignores the fixture's `place` and takes the folder from the user's
// QUENTOR settings, so the test writes those.
TEST_F(TransferScreens, RecoveryCommandReadsTheQuentorStore)
{
    QTemporaryDir config;
    // Sends the user's INI files to a temporary folder, so the machine's real settings are neither
    // read nor changed. It affects the whole process, but just the QSettings objects made
    // afterwards, so it has to come first.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    {
        QSettings quentor(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
        quentor.setValue("YOL", folder + "/elsewhere");
        // Forces the value to disk before recovery opens a settings object of its own.
        quentor.sync();
    }
    EXPECT_FALSE(recoverPendingTransfers(dm));
    // The message names the database tried and the settings file that names it.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith(kOpenFailedMessage + "\n"));
    EXPECT_TRUE(messages.texts().first().contains(folder + "/elsewhere/QUENTOR.GDB"));
    EXPECT_TRUE(messages.texts().first().contains(
        QSettings(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR").fileName()))
        << messages.texts().first().toStdString();
    {
        QSettings quentor(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
        quentor.setValue("YOL", folder);
        quentor.sync();
    }
    // A transfer that died after its first step.
    c().exec("UPDATE TAHSIL SET IRSNO=601 WHERE THSFISNO=1");
    c().exec("INSERT INTO IRSALIYE(IRSNO,IRTUR) VALUES (601,'2')");
    // The waiting record names voucher 9001, which does not exist in the accounting database. The
    // dispatch therefore was not completed there, and recovery must undo it: IRSNO 601 is removed
    // from the receipt, and the IRSALIYE row goes.
    c().exec("INSERT INTO IRSBEKLE(IRSNO,IRTUR,KAYNO,FISTAB,BAGNO) VALUES (601,'2',9001,'Y',-1)");
    EXPECT_TRUE(recoverPendingTransfers(dm));
    EXPECT_EQ(messages.texts().last(), recoveryMessage(0, 1, 0));
    EXPECT_TRUE(c().scalar("SELECT IRSNO FROM TAHSIL WHERE THSFISNO=1").isNull());
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 0);
    // setPath has no undo, so the path is set again explicitly; otherwise later tests would be
    // left with a temporary folder that is about to be deleted.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                       QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
}

} // namespace
