// A day's collections posted to accounting as a new user would post them: three taxpayers pay on
// the collection screen (one by card, each receipt printed with F7), the menu opens the dispatch list with "Açık İrsaliye", "F8-İcmal"
// shows the summary, "Muhasebeye Aktar" opens the transfer, which posts the merged voucher with
// its delivery note; the vouchers leave the open list and a second transfer finds nothing.
//
// Both transfer screens opened as their callers open them (exec, no stand-in), from the
// collection and the accrual dispatch lists through their summaries: with no accounting database,
// then with a revenue account lacking its accounting code, then with everything defined.

#include "accounting/accounting_fixture.h"
#include "accounting/collection_journal.h"
#include "accounting/accounting_connection.h"
#include "accounting/journal_needs.h"
#include "accounting/tfrmthkmuhakt.h"
#include "accounting/tfrmthsmuhakt.h"
#include "accruals/accrual_api.h"
#include "accruals/tfrmthkicm2.h"
#include "accruals/tfrmthklist2.h"
#include "app/program_screens.h"
#include "collections/collection_api.h"
#include "collections/collection_deletion.h"
#include "collections/collection_offer.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthslist2.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "office/tfrmmenu.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <gtest/gtest.h>

namespace {

using accounting_fixture::lira;

// One fixed day serves the startup, the clock of the collection screen and the date filters of the
// lists, so a payment always falls on the day that is queried. It lies in the seeded year 2024 and
// before the VTAR 2024-05-31 of the seeded lines.
const QDate kToday(2024, 4, 10);

// Two databases are in play: the program's own, reached through c(), and the accounting one, read
// through acc. The tests drive the screens and then read acc directly, so they check what was
// really written and not what a screen reports.
class JournalWalk : public ::testing::Test {
protected:
    // The order matters: both databases are filled and both settings places are written before the
    // controller starts, because startup and the screens read them. The menu comes last since it
    // refers to the controller.
    void SetUp() override
    {
        ensureQApplication();
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        folder = dir.path() + "/DATA";
        QDir().mkpath(folder);
        // The folder and the year in the file name agree with the YOL and YIL values stored
        // further down.
        QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB");
        {
            // The inner block ends this seeding connection before the startup opens the same file.
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
            c->exec("UPDATE ETANIM SET UDUR='0', ONIZ='E', KURUM='ZEMO BELEDİYESİ'");
            // The row is removed first so that exactly one '01' account remains, whatever the
            // fresh database already holds.
            c->exec("DELETE FROM HESKOD WHERE YHKOD='01'");
            c->exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, HKOD, KDV, KDVOR, GEC) VALUES "
                    "('2', '01', 'BİNA VERGİSİ', '600.05.01', 'H', 0, 'E')");
            // These codes come back in the expected journal: 102.01 takes the cash total and
            // 108.02 the card payment. 46.01, 102.01 and CKOD 3 must also exist in the accounting
            // tables filled below.
            c->exec("UPDATE TANIM SET BRMKOD='46.01',BANKOD='102.01',CKOD=3,KREDI='108.02',TESYAZ='E',MUHFIS='H'");
            const char* names[][2] = {{"AHMET", "YILMAZ"}, {"AYŞE", "KARA"}, {"MEHMET", "ÖZ"}};
            for (int i = 0; i < 3; ++i) {
                const int sicil = 101 + i;
                c->exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', :A, :SO)",
                        {{"S", sicil}, {"A", names[i][0]}, {"SO", names[i][1]}});
                c->exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'E')",
                        {{"M", i + 1}, {"S", sicil}});
                c->exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) "
                        "VALUES ('2', :F, :S, :M, '2024-01-10', 'A', :T, '1', 0)",
                        {{"F", 3001 + i}, {"S", sicil}, {"M", i + 1}, {"T", 100.0 * (i + 1)}});
                // The line repeats the voucher's amount, and THSFISNO 0 means that no collection
                // voucher is tied to it yet. HARNO 5001 + i is the key by which pay() finds the
                // line in the offer.
                c->exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, "
                        "KDV, GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES "
                        "('2', :F, :S, :M, :H, '01', '2024', 1, '2024-05-31', :T, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)",
                        {{"F", 3001 + i}, {"S", sicil}, {"M", i + 1}, {"H", 5001 + i}, {"T", 100.0 * (i + 1)}});
            }
        }
        accountingFolder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(accountingFolder);
        // BKOD and the bank's HESKOD repeat the codes put in the program's TANIM above; a change
        // on one side needs the same change on the other.
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKOD,BANKA,BANSUB,BANHES) VALUES "
                  "('2024','102.01',7,'HALK BANKASI','MERKEZ','TR0001')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye Veznesi')");
        acc->exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");
        // The accounting program's place, where the transfer screen reads it.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        {
            QSettings quentor(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
            quentor.setValue("YOL", accountingFolder);
            // The value is written to disk at once, so another QSettings object opened by a screen
            // finds it.
            quentor.sync();
        }
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
        app::registerProgramScreens(shell::globalSettings(), shell::DM(), *store);
        // The startup dialogs are answered by functions, so no window waits for input while the
        // controller runs.
        dialogs.login = [] { return shell::LoginOutcome{1, 1, "VEZNEDAR"}; };
        dialogs.connection = [](shell::ConnectionOpening) { return false; };
        dialogs.settingsEditor = [] { return QString("2024"); };
        controller = std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), *store, folder,
                                                                dialogs);
        controller->IBASEAC(kToday);
        // A startup that stops early would leave the screens without their database, so the test
        // ends here instead of failing later in less clear ways.
        ASSERT_TRUE(controller->startupSteps(kToday));
        menu = std::make_unique<shell::TFRMMENU>(*controller, shell::globalSettings());
        // Stands in for the modal loop of the collection dialogs: the window is shown, whileOpen
        // acts on it, and it is hidden again, all within one call. A dialog opened from whileOpen
        // re-enters this function, so `opened` lists the outer screen before the inner one.
        collections::setCollectionDialogRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            w.show();
            if (whileOpen) whileOpen(w);
            w.hide();
        });
    }
    // The registry, the global settings, the main database and the settings path belong to the
    // process and outlive the fixture, so each is put back for the next test. The runner goes
    // first because it captures this fixture.
    void TearDown() override
    {
        collections::setCollectionDialogRunner({});
        menu.reset();
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().clearLogin();
        shell::globalSettings().ETANIM = {};
        shell::globalSettings().NestedPrintingInProgress = false;
        shell::DM().closeMainDatabase();
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
    }
    // The program's own connection, usable only between the startup in SetUp and the closing in
    // TearDown.
    db::Connection& c() { return shell::DM().main(); }

    // The cashier takes one taxpayer's payment on the collection screen, opened as its callers
    // open it: the taxpayer's open line double-clicked in the offer, the payment type chosen,
    // "Matbu Yazdır" unticked so the receipt goes to the preview, then "F7-Fiş Yazdır".
    void pay(int taxpayer, int paymentIndex)
    {
        // The screen comes from the registry, as it does for the program, and not from a
        // constructor call. An ASSERT that fails in this helper ends the helper only; the calling
        // test goes on.
        auto* w = dynamic_cast<collections::TFRMTAHSIL*>(shell::ScreenRegistry::instance().screen("TFRMTAHSIL"));
        ASSERT_NE(w, nullptr);
        // The clock is replaced before open(), so that the payment carries kToday and not the date
        // of the test run.
        w->clock = [] { return QDateTime(kToday, QTime(10, 0)); };
        w->open({collections::CollectionMode::New, taxpayer, 100 + taxpayer, 0, QDateTime(kToday, QTime(10, 0))});
        w->show();
        ASSERT_TRUE(w->isVisible()) << messages.texts().join("|").toStdString();
        // The row is found in two steps: HARNO identifies the taxpayer's line in the offer, and
        // its KAYNO gives the position among the visible rows. The value stays -1 when the line is
        // not offered or not visible, which the check below catches.
        int gridRow = -1;
        for (const collections::OfferRow& offer : w->workspace().offer())
            if (offer.HARNO == 5000 + taxpayer) gridRow = int(w->visibleOffer().indexOf(offer.KAYNO));
        ASSERT_GE(gridRow, 0);
        w->DBGrid1->setCurrentCell(gridRow, 0);
        // The signal is emitted by hand, so the double click needs no mouse position; the current
        // cell is set first, as a real click would do.
        emit w->DBGrid1->cellDoubleClicked(gridRow, 0);
        ASSERT_EQ(w->workspace().picked().size(), 1);
        w->COTUR->setCurrentIndex(paymentIndex);
        w->CBMATBU->setChecked(false);
        // Earlier payments have left previews behind, so the check compares against this count:
        // exactly one more receipt must appear.
        const qsizetype receipts = prints.previewed.size();
        w->BitBtn3->click();
        // A completed payment closes the screen by itself and says nothing, so a window still open
        // or any message means that the payment was refused.
        EXPECT_FALSE(w->isVisible()) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(w->saved());
        EXPECT_EQ(prints.previewed.size(), receipts + 1);
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("|").toStdString();
    }

    // Opens the dispatch list through the menu and runs `script` on it while it is open.
    void throughTheList(const std::function<void(collections::TFRMTHSLIST2&)>& script)
    {
        // The timer is queued before the menu is triggered because trigger() does not return while
        // the list is open; the script runs inside the list's modal loop.
        QTimer::singleShot(0, [script] {
            auto* list = dynamic_cast<collections::TFRMTHSLIST2*>(QApplication::activeModalWidget());
            ASSERT_NE(list, nullptr);
            script(*list);
            // Without this the modal loop would go on and trigger() would never return to the
            // test.
            list->closeFromButton(false);
        });
        menu->trigger("rsaliye1");
    }

    // The day's open vouchers of every payment type.
    static void chooseTheDay(collections::TFRMTHSLIST2& list)
    {
        // All the filters are set before the query is clicked, since rows() shows the result of
        // that click.
        list.ComboBox1->setCurrentIndex(0);   // "TÜMÜ"
        list.MaskEdit1->setText(kToday.toString("dd/MM/yyyy"));
        list.CheckBox3->setChecked(true);
        list.SBISLEM->click();   // "Sorgula"
    }

    // Members are destroyed in reverse order, so the folders, declared first, are removed last,
    // after the connection and the settings that use files in them.
    QTemporaryDir dir;
    QTemporaryDir config;
    QString folder;
    QString accountingFolder;
    std::unique_ptr<db::Connection> acc;
    std::unique_ptr<QSettings> store;
    shell::StartupDialogs dialogs;
    std::unique_ptr<shell::StartupController> controller;
    std::unique_ptr<shell::TFRMMENU> menu;
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs prints;
    QStringList opened;
    // What the test does to a dialog while it is shown. It may be empty, and then the dialog is
    // just shown and hidden.
    std::function<void(shell::ZForm&)> whileOpen;
};

TEST_F(JournalWalk, ADaysCollectionsArePostedOnceInTheMergedLayoutWithTheirDeliveryNote)
{
    // The amounts are chosen to tell the totals apart: 100 + 300 = 400 in cash, 200 by card, 600
    // together.
    pay(1, 0);   // cash 100
    pay(2, 3);   // card 200
    pay(3, 0);   // cash 300

    // Starts as true so that the later EXPECT_FALSE also fails when the summary was never reached.
    bool summaryButtonAfter = true;
    whileOpen = [&](shell::ZForm& w) {
        if (auto* summary = dynamic_cast<collections::TFRMTHSICM2*>(&w)) {
            ASSERT_TRUE(summary->BitBtn2->isEnabled()) << messages.texts().join("|").toStdString();
            summary->BitBtn2->click();
            // The click returns only after the nested transfer has run and been hidden, so this
            // reads the button's state after the posting.
            summaryButtonAfter = summary->BitBtn2->isEnabled();
        } else if (auto* transfer = dynamic_cast<accounting::TFRMTHSMUHAKT*>(&w)) {
            ASSERT_TRUE(transfer->isVisible()) << messages.texts().join("|").toStdString();
            // The three boxes are expected to be ticked when the screen opens, and the test leaves
            // them so; the merged lines and the delivery note checked below depend on them.
            EXPECT_TRUE(transfer->CBGrup->isChecked());
            EXPECT_TRUE(transfer->CBBirles->isChecked());
            EXPECT_TRUE(transfer->CBTESLIM->isChecked());
            transfer->runCommand(shell::Command::Save);
        }
    };
    throughTheList([](collections::TFRMTHSLIST2& list) {
        chooseTheDay(list);
        EXPECT_EQ(list.rows().size(), 3);
        list.runCommand(shell::Command::Summary);
    });
    EXPECT_EQ(opened, (QStringList{"TFRMTHSICM2", "TFRMTHSMUHAKT"}));
    // The whole list is compared, so any extra warning during the transfer fails the test too.
    EXPECT_EQ(messages.texts(), QStringList{accounting::kTransferCompletedMessage});
    EXPECT_FALSE(summaryButtonAfter);

    // One journal voucher: 600 total credited, 200 moved to the card, 400 to the bank.
    ASSERT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 1);
    const qint64 KAYNO = acc->scalar("SELECT KAYNO FROM YEVMIYE").toLongLong();
    QStringList lines;
    // The order by HARNO is part of the check, because the lines are compared as one ordered list.
    auto q = acc->prepare("SELECT HKOD,BORC,ALACAK FROM MUHHAR WHERE KAYNO=:K ORDER BY HARNO");
    q.bind("K", KAYNO).exec();
    while (q.next())
        lines << QString("%1 %2 %3").arg(q.value(0).toString(), Money::fromVariant(q.value(1)).toPlain(2),
                                          Money::fromVariant(q.value(2)).toPlain(2));
    // Debits are 400 + 200 + 400 + 400 + 600 = 2000 and credits 600 + 400 + 400 + 600 = 2000. The
    // accounts 100 and 108.01 are each debited and credited with the same 400, so they end at
    // zero, while 102.01 keeps the cash and 108.02 the card money.
    EXPECT_EQ(lines, (QStringList{"600.05.01 0.00 600.00", "102.01 400.00 0.00", "108.02 200.00 0.00",
                                  "100 400.00 0.00", "100 0.00 400.00", "108.01 400.00 0.00", "108.01 0.00 400.00",
                                  "800.05.01 0.00 600.00", "805 600.00 0.00"}));
    // TAH holds the 400 in cash only, without the 200 paid by card; the delivery note below
    // carries the same figure.
    EXPECT_EQ(Money::fromVariant(acc->scalar("SELECT TAH FROM YEVMIYE")), lira("400"));
    EXPECT_GT(acc->scalar("SELECT YEVNO FROM YEVMIYE").toLongLong(), 0);
    EXPECT_EQ(Money::fromVariant(acc->scalar("SELECT TUTAR FROM TESMUZ WHERE KAYNO=:K", {{"K", KAYNO}})), lira("400"));
    EXPECT_EQ(acc->scalar("SELECT SIRNO FROM TESMUZ WHERE KAYNO=:K", {{"K", KAYNO}}).toInt(), 1);
    // Three receipts, then the delivery note.
    ASSERT_EQ(prints.previewed.size(), 4);
    EXPECT_EQ(prints.previewed[3].named(0, "QRTUTAR").value(0).text, "400,00 TL.");
    // The card voucher is stamped along with the cash ones, and so the dispatch list amounts to
    // 600 while the delivery note shows 400.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE IRSNO>0").toInt(), 3);
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT TUTAR FROM IRSALIYE")), lira("600"));

    // The vouchers have left the open list; a second transfer of the day posts nothing.
    opened.clear();
    // Names and messages of the first transfer are dropped so that the comparisons below see the
    // second walk alone. whileOpen stays in place and would press Save again if the transfer were
    // to open.
    messages.clear();
    throughTheList([](collections::TFRMTHSLIST2& list) {
        chooseTheDay(list);
        EXPECT_TRUE(list.rows().isEmpty());
        list.runCommand(shell::Command::Summary);
    });
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 1);
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM TESMUZ").toInt(), 1);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 1);
    // The summary's "Muhasebeye Aktar" says that there is nothing to send, without the transfer.
    EXPECT_EQ(opened, (QStringList{"TFRMTHSICM2"}));
    EXPECT_EQ(messages.texts(), QStringList{accounting::kNothingToTransferMessage});
    // Both constants hold the same text, so the message alone does not tell which screen refused;
    // the list of opened screens does.
    EXPECT_EQ(collections::kNothingToHandOverMessage, accounting::kNothingToTransferMessage);
    EXPECT_EQ(prints.previewed.size(), 4);
}

// A day whose only voucher was cancelled before any transfer: the summary totals 0.00, and its
// "Muhasebeye Aktar" says there is nothing to send and opens no transfer: no dispatch list, no
// journal voucher, nothing stamped (the transfer once posted a numbered voucher of 0.00 lines).
TEST_F(JournalWalk, ADayWhoseVouchersWereAllCancelledHandsNothingOver)
{
    pay(1, 0);   // cash 100
    // Only one payment was made in this test, so the query finds a single voucher number.
    const qint64 THSFISNO = c().scalar("SELECT THSFISNO FROM TAHSIL WHERE TUR='2'").toLongLong();
    collections::UndoRequest cancel;
    cancel.TEKSICNO = 101;
    cancel.MUKNO = 1;
    cancel.THSFISNO = THSFISNO;
    cancel.TARIH = kToday;
    cancel.THSTUR = "N";
    // The cancellation is called directly, without its screen, one hour after the payment at
    // 10:00.
    ASSERT_EQ(collections::runCancellation(c(), shell::globalSettings(), cancel, QDateTime(kToday, QTime(11, 0))).outcome,
              collections::UndoOutcome::Done);
    // Leaves only what the summary says for the comparison at the end.
    messages.clear();
    whileOpen = [&](shell::ZForm& w) {
        if (auto* summary = dynamic_cast<collections::TFRMTHSICM2*>(&w)) {
            // The button is enabled even with nothing to send: the refusal comes from the click,
            // not from a disabled button.
            ASSERT_TRUE(summary->BitBtn2->isEnabled()) << messages.texts().join("|").toStdString();
            summary->BitBtn2->click();
        } else if (auto* transfer = dynamic_cast<accounting::TFRMTHSMUHAKT*>(&w)) {
            // This should not be reached. If the transfer did open, Save would let a wrong posting
            // show up in the counts below.
            transfer->runCommand(shell::Command::Save);
        }
    };
    throughTheList([](collections::TFRMTHSLIST2& list) {
        chooseTheDay(list);
        EXPECT_TRUE(list.rows().isEmpty());   // a cancelled voucher is not on the open list
        list.runCommand(shell::Command::Summary);
    });
    EXPECT_EQ(opened, (QStringList{"TFRMTHSICM2"}));
    EXPECT_EQ(messages.texts(), QStringList{collections::kNothingToHandOverMessage});
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM IRSALIYE").toInt(), 0);
    // A voucher without a dispatch number may hold NULL or 0, and COALESCE treats both as not
    // stamped.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE COALESCE(IRSNO,0)>0").toInt(), 0);
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 0);
}

// Runs a script on each screen as it comes up modally, once per showing, however deep the
// screens nest (the poll fires inside every modal loop). A watchdog stops the process with a
// failure when the walk does not end: a frozen screen never hangs the test run.
class ModalScripts {
public:
    // Scripts are found by the object name of the screen. The timers are members and their
    // handlers use `this`, so the object must live as long as the menu call it accompanies.
    explicit ModalScripts(std::map<QString, std::function<void(shell::ZForm&)>> scripts) : scripts_(std::move(scripts))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        timer_.start(10);
        watchdog_.setSingleShot(true);
        // A modal loop that hangs cannot be left by a failed check, so the process is ended. _Exit
        // skips the normal cleanup, and stdout is therefore flushed by hand to keep the failure
        // text.
        QObject::connect(&watchdog_, &QTimer::timeout, [this] {
            ADD_FAILURE() << "the walk did not end; the first screens that came up: "
                          << opened.mid(0, 8).join(",").toStdString();
            std::fflush(stdout);
            std::_Exit(1);
        });
        watchdog_.start(60000);
    }
    // Holds every screen form the poll has seen, in order, including those that have no script.
    QStringList opened;

private:
    void tick()
    {
        // Hidden or destroyed screens are forgotten, so the same window runs its script again when
        // it is shown a second time.
        handled_.removeIf([](const QPointer<QWidget>& w) { return w.isNull() || !w->isVisible(); });
        // Modal windows that are not a ZForm give null here and are left alone.
        auto* w = dynamic_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (!w || handled_.contains(w)) return;
        // Marked before the script is queued; otherwise the next poll, 10 ms later, would start it
        // a second time.
        handled_.append(w);
        opened << w->objectName();
        const auto script = scripts_.find(w->objectName());
        if (script == scripts_.end()) return;
        // Run from a timer of its own: a timer does not fire again inside its own handler, so
        // the poll must return before the script opens the next modal loop.
        QPointer<shell::ZForm> screen(w);
        // The script is copied into the handler, and the QPointer turns null if the screen is
        // destroyed before the handler fires; then nothing runs.
        QTimer::singleShot(0, [screen, run = script->second] {
            if (screen) run(*screen);
        });
    }
    std::map<QString, std::function<void(shell::ZForm&)>> scripts_;
    QList<QPointer<QWidget>> handled_;
    QTimer timer_;
    QTimer watchdog_;
};

TEST_F(JournalWalk, BothTransferScreensOpenedFromTheirListsRefuseWhatAccountingCannotBookAndNeverFreeze)
{
    pay(1, 0);   // cash 100, collected from accrual voucher 3001
    // With empty runners the dialogs open in their real modal loop. This comes after pay() and
    // replaces the function installed by SetUp, which would have hidden each dialog at once.
    collections::setCollectionDialogRunner({});
    accruals::setAccrualDialogRunner({});
    // An accrual voucher of the day keyed on this program, for the accrual dispatch list.
    c().exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO) "
             "VALUES ('2', 3101, 101, 1, :T, 'T', 'MEMUR', 'EL İLE', 250, '2', 1, 0)",
             {{"T", kToday}});
    // The line's 250 equals the header's amount. The date kToday on the header separates this
    // voucher from the seeded accruals, which are dated 2024-01-10.
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
             "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES "
             "('2', 3101, 101, 1, 5101, '01', '2024', 1, '2024-05-31', 250, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)");
    auto& registry = shell::ScreenRegistry::instance();
    if (auto* accrualList = dynamic_cast<accruals::TFRMTHKLIST2*>(registry.screen("TFRMTHKLIST2")))
        accrualList->today = [] { return kToday; };
    // Rewrites the same entry that SetUp made, so each phase can point the transfer at another
    // accounting folder.
    const auto setPlace = [this](const QString& folderOfAccounting) {
        QSettings quentor(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
        quentor.setValue("YOL", folderOfAccounting);
        quentor.sync();
    };

    // What differs between the collection and the accrual walk, so that one loop can check both.
    // The names in list, summary and transfer must equal the object names of the screens, since
    // ModalScripts looks them up by these.
    struct Side {
        const char* name;
        const char* menuItem;
        QString list, summary, transfer;
        std::function<void(shell::ZForm&)> chooseTheDay;
        std::function<QAbstractButton*(shell::ZForm&)> transferButton;
        QString header;   // the voucher's header table
        QString bookedCode;   // the revenue account's accounting code when it is defined
        // Counts the program's vouchers that carry a dispatch number; it is read before and after
        // each walk.
        std::function<qint64()> stamped;
    };
    const QList<Side> sides = {
        {"collections", "rsaliye1", "TFRMTHSLIST2", "TFRMTHSICM2", "TFRMTHSMUHAKT",
         [](shell::ZForm& w) { chooseTheDay(static_cast<collections::TFRMTHSLIST2&>(w)); },
         [](shell::ZForm& w) -> QAbstractButton* { return static_cast<collections::TFRMTHSICM2&>(w).BitBtn2; },
         "YEVMIYE", "600.05.01",
         [this] { return c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE IRSNO>0").toLongLong(); }},
        {"accruals", "ahakkukrsaliyesi1", "TFRMTHKLIST2", "TFRMTHKICM2", "TFRMTHKMUHAKT",
         [](shell::ZForm& w) {
             // The plain cast relies on the script being run only for the screen registered under
             // this side's list name.
             auto& list = static_cast<accruals::TFRMTHKLIST2&>(w);
             list.CheckBox3->setChecked(true);
             list.MaskEdit1->setText(kToday.toString("dd.MM.yyyy"));
             list.SORGULA();
             list.computeTotal();
         },
         [](shell::ZForm& w) -> QAbstractButton* { return static_cast<accruals::TFRMTHKICM2&>(w).BTAKTAR; },
         "YEVMIYE", "120.05.01",
         [this] { return c().scalar("SELECT COUNT(*) FROM TAHAK WHERE IRSNO>0").toLongLong(); }},
    };
    struct Phase {
        const char* name;
        bool accountingThere;
        bool codeDefined;
    };
    // The order matters: a successful posting stamps the day's vouchers and empties the open list,
    // so both refusals must come before the phase that posts.
    const QList<Phase> phases = {
        {"no accounting database", false, true},
        {"a revenue account without its accounting code", true, false},
        {"everything defined", true, true},
    };
    for (const Side& side : sides) {
        for (const Phase& phase : phases) {
            SCOPED_TRACE(std::string(side.name) + ": " + phase.name);
            // The subfolder YOK is never created, so no accounting database is found there. acc
            // stays connected to the real one and can still show that nothing was written.
            setPlace(phase.accountingThere ? accountingFolder : accountingFolder + "/YOK");
            // The missing code is stored as NULL through a typed null value. The defined code
            // differs by side: 600.05.01 for collections and 120.05.01 for accruals.
            c().exec("UPDATE HESKOD SET HKOD=:H WHERE YHKOD='01'",
                     {{"H", phase.codeDefined ? QVariant(side.bookedCode) : QVariant(QMetaType(QMetaType::QString))}});
            messages.clear();
            // Both sides write to the same table, so the accrual phases start with the collection
            // voucher already there; only the growth is compared.
            const int vouchersBefore = acc->scalar("SELECT COUNT(*) FROM " + side.header).toInt();
            const qint64 stampedBefore = side.stamped();
            bool buttonEnabled = false;
            bool summaryOnTopAfter = false;
            bool transferShown = false;
            // Made anew for each walk, after the variables its scripts refer to. The 60 second
            // limit thus applies to one walk.
            ModalScripts scripts({
                {side.list,
                 [&](shell::ZForm& list) {
                     side.chooseTheDay(list);
                     // Returns only when the summary, and any transfer opened from it, has been
                     // closed; then the list itself can be closed.
                     list.runCommand(shell::Command::Summary);
                     list.closeFromButton(false);
                 }},
                {side.summary,
                 [&](shell::ZForm& summary) {
                     QAbstractButton* button = side.transferButton(summary);
                     buttonEnabled = button->isEnabled();
                     if (buttonEnabled) button->click();
                     // Read after the click has returned: a transfer that had stayed open, or had
                     // closed the summary with it, would make this false.
                     summaryOnTopAfter = QApplication::activeModalWidget() == &summary;
                     summary.runCommand(shell::Command::Exit);
                 }},
                {side.transfer,
                 [&](shell::ZForm& transfer) {
                     transferShown = transfer.isVisible();
                     transfer.runCommand(shell::Command::Save);
                     // A refused posting leaves the transfer open, and it must be cancelled or the
                     // walk would not end. After a success the screen may already be gone from
                     // view.
                     if (transfer.isVisible()) transfer.runCommand(shell::Command::Cancel);
                 }},
            });
            menu->trigger(side.menuItem);
            ASSERT_TRUE(buttonEnabled) << messages.texts().join("|").toStdString();
            EXPECT_TRUE(summaryOnTopAfter);
            EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
            ASSERT_FALSE(messages.texts().isEmpty());
            if (!phase.accountingThere) {
                // The transfer says so and opens no window: the summary is on top again at once.
                EXPECT_EQ(scripts.opened, (QStringList{side.list, side.summary}));
                EXPECT_FALSE(transferShown);
                // Only the first line is compared, so any detail after the line break does not
                // matter.
                EXPECT_EQ(messages.texts().first().section('\n', 0, 0), accounting::kOpenFailedMessage);
            } else {
                EXPECT_EQ(scripts.opened, (QStringList{side.list, side.summary, side.transfer}));
                EXPECT_TRUE(transferShown);
            }
            if (!phase.codeDefined) {
                EXPECT_TRUE(messages.texts().first().startsWith(accounting::kJournalGapsMessage))
                    << messages.texts().join("|").toStdString();
                ASSERT_FALSE(messages.lists().isEmpty());
                // The list must name the account concerned, so that the user knows which code to
                // fill in.
                EXPECT_TRUE(messages.lists().last().join('\n').contains("Gelir hesabı 2/01 BİNA VERGİSİ için muhasebe kodu"))
                    << messages.texts().join("|").toStdString();
            }
            const bool posted = phase.accountingThere && phase.codeDefined;
            EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM " + side.header).toInt(), vouchersBefore + (posted ? 1 : 0));
            // Works both ways: the count must rise when the voucher was posted and must not rise
            // after a refusal, so no voucher is marked as sent without a journal entry.
            EXPECT_EQ(side.stamped() > stampedBefore, posted);
            if (!posted) continue;
            EXPECT_EQ(messages.texts().first(), accounting::kTransferCompletedMessage);
            // The journal balances by account: every line has its account and the debits equal
            // the credits.
            const qint64 KAYNO = acc->scalar("SELECT MAX(KAYNO) FROM " + side.header).toLongLong();
            auto q = acc->prepare("SELECT HKOD,BORC,ALACAK FROM MUHHAR WHERE KAYNO=:K ORDER BY HARNO");
            q.bind("K", KAYNO).exec();
            Money debits, credits;
            QStringList codes;
            while (q.next()) {
                // Trimming turns a code made of blanks into an empty string, which the check for
                // missing accounts then finds.
                codes << q.value(0).toString().trimmed();
                debits += Money::fromVariant(q.value(1));
                credits += Money::fromVariant(q.value(2));
            }
            EXPECT_FALSE(codes.isEmpty());
            EXPECT_FALSE(codes.contains(QString())) << codes.join(",").toStdString();
            EXPECT_TRUE(codes.contains(side.bookedCode)) << codes.join(",").toStdString();
            EXPECT_EQ(debits, credits);
            // Zero debits would equal zero credits, so the balance counts only together with a
            // positive amount.
            EXPECT_GT(debits, Money());
        }
    }
}

} // namespace
