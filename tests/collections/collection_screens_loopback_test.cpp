// Two cashiers take the same line at once through their collection screens, each desk on its
// own connection to the private Firebird server on loopback. Whichever loses the race, wherever
// in the save it meets the other desk, reads the refusal that names the line; the receipt number
// it drew stays in its number box, and when its screen closes the number is logged as unused.
// A receipt number that leaves a saved voucher (changed to a bank payment) is logged the same
// way: every gap in the receipt numbers is explained.

#include "collections/collection_numbers.h"
#include "collection_save_fixture.h"
#include "collections/collection_save_screens.h"
#include "platform/db/failures.h"
#include "office/schema.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSet>

namespace {

using namespace collections;
using collection_fixture::Line;

class TwoDeskScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        ensureQApplication();
        params = server.newYear("screens");
        for (shell::TDM* dm : {&deskA, &deskB}) {
            auto c = std::make_unique<db::Connection>(params);
            c->open();
            dm->adoptMainConnection(std::move(c));
        }
        db::Connection& c = deskA.main();
        ledger_fixture::addReferenceRows(c);
        collection_fixture::addVoucher(c, 3001, "A", {Line{5001, 100}, Line{5002, 200, 0, QDate(2024, 5, 31), "01", "2024", 2}, Line{5003, 300}});
        c.exec(c.dialect().setGeneratorStatement("MAKNO", 4));
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.ETANIM.MAKDUR = "E";
        gs.ETANIM.GBHES = "H";
        gs.ETANIM.THS = "VEZNEDAR";
        gs.registry.VEZNO = 3;
        gs.registry.SERI = "A";
        before = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
        screenA = std::make_unique<TFRMTAHSIL>(deskA, gs);
        screenB = std::make_unique<TFRMTAHSIL>(deskB, gs);
        // Each desk saves on its own connection, as each program does on its one data module.
        setCollectionSave([this](TFRMTAHSIL& screen, bool print) {
            const bool a = &screen == screenA.get();
            const SaveHooks* hooks = a ? &hooksA : nullptr;
            return saveCollectionScreen(screen, print, (a ? deskA : deskB).main(), shell::globalSettings(), hooks);
        });
    }
    void TearDown() override
    {
        if (!screenA) return;
        setCollectionSave({});
        screenA.reset();
        screenB.reset();
        db::setLockTimeoutSeconds(before);
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        deskA.closeMainDatabase();
        deskB.closeMainDatabase();
        QFile::remove(params.database);
    }

    // Opens a desk's screen on a new voucher of taxpayer 1 (or the change of a saved one) and
    // picks the lines given.
    void open(TFRMTAHSIL& w, const QList<qint64>& lines, qint64 THSFISNO = 0)
    {
        w.clock = collection_fixture::fixedClock();
        w.open({THSFISNO > 0 ? CollectionMode::Change : CollectionMode::New, 1, 101, THSFISNO,
                collection_fixture::kNow});
        w.show();
        for (const OfferRow& row : w.workspace().offer())
            if (lines.contains(row.HARNO)) {
                w.selectOffer(row.KAYNO);
                w.DBGrid1DblClick();
            }
    }
    db::Connection& c() { return deskA.main(); }
    qint64 paidBy(qint64 HARNO)
    {
        return c().scalar("SELECT THSFISNO FROM THKTHS WHERE HARNO=:H", {{"H", HARNO}}).toLongLong();
    }
    // The receipt numbers drawn so far that neither a voucher carries nor the audit log explains.
    QList<qint64> unexplainedReceiptNumbers() { return collections::receiptNumberGaps(c(), 4).unexplained; }

    db::ConnectionParams params;
    shell::TDM deskA, deskB;
    std::unique_ptr<TFRMTAHSIL> screenA, screenB;
    SaveHooks hooksA;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    int before = 0;
};

} // namespace

// Both cashiers press F5 on the same line; desk B's F5 comes at each moment of desk A's save:
// right after A's unit began (B commits first, A meets B's change), and after A marked the line
// (B waits for A's hold and gives up). The loser is told which line, keeps its drawn number
// and, once its screen closes (F6, or the window's close), the number is logged as unused, with
// the audit switched off too.
TEST_F(TwoDeskScreens, TheLoserOfARaceForALineIsToldWhichAndItsReceiptNumberIsLogged)
{
    shell::globalSettings().ETANIM.IZL = "H";
    struct Moment {
        const char* name;
        std::function<void(SaveHooks&, std::function<void()>)> place;
        bool aWins;
        bool closeByWindow;   // the loser leaves by the window's close, else by F6
    };
    const Moment moments[] = {
        {"B commits right after A's unit began",
         [](SaveHooks& h, std::function<void()> b) { h.afterUnitStart = std::move(b); }, false, false},
        {"B comes while A holds the line", [](SaveHooks& h, std::function<void()> b) { h.afterMarks = std::move(b); },
         true, true},
    };
    qint64 line = 5001;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        open(*screenA, {line});
        open(*screenB, {line});
        ASSERT_EQ(screenA->workspace().picked().size(), 1);
        ASSERT_EQ(screenB->workspace().picked().size(), 1);
        bool once = false;
        hooksA = {};
        m.place(hooksA, [&] {
            if (once) return;
            once = true;
            screenB->runCommand(shell::Command::Save);
        });
        messages.clear();
        screenA->runCommand(shell::Command::Save);
        ASSERT_TRUE(once);
        TFRMTAHSIL& winner = m.aWins ? *screenA : *screenB;
        TFRMTAHSIL& loser = m.aWins ? *screenB : *screenA;
        EXPECT_FALSE(winner.isVisible());
        ASSERT_TRUE(loser.isVisible());
        EXPECT_EQ(paidBy(line), winner.slipNo());
        // The loser reads the refusal that names the line (period and account) and, when the
        // database refused it a row the winner held, that refusal's sentence on its own line.
        const QString refusal = kSaveFailedMessage + (line == 5001 ? " 2024/1 01" : " 2024/2 01");
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(messages.texts().first().section('\n', 0, 0), refusal);
        const QString why = messages.texts().first().section('\n', 1);
        EXPECT_TRUE(why.isEmpty() || why == db::failureText(db::Failure::LockConflict) ||
                    why == db::failureText(db::Failure::UpdateConflict))
            << why.toStdString();
        // Its drawn number stays in the box, and is explained once the screen closes.
        const qint64 drawn = loser.EMAKNO->text().toLongLong();
        EXPECT_GT(drawn, 0);
        EXPECT_EQ(loser.heldReceipt(), drawn);
        if (m.closeByWindow) loser.close();
        else loser.runCommand(shell::Command::Cancel);
        EXPECT_FALSE(loser.isVisible());
        EXPECT_EQ(unexplainedReceiptNumbers(), QList<qint64>{});
        ++line;
    }
}

// A saved cash voucher changed to a bank payment drops its receipt number: the number is logged
// as unused in the same unit, so the gap it leaves is explained.
TEST_F(TwoDeskScreens, AReceiptNumberThatLeavesAVoucherIsLoggedAsUnused)
{
    open(*screenA, {5003});
    screenA->runCommand(shell::Command::Save);
    ASSERT_FALSE(screenA->isVisible()) << messages.texts().join('\n').toStdString();
    const qint64 voucher = screenA->slipNo();
    const qint64 receipt = screenA->EMAKNO->text().toLongLong();
    EXPECT_EQ(unexplainedReceiptNumbers(), QList<qint64>{});

    open(*screenA, {}, voucher);
    ASSERT_EQ(screenA->EMAKNO->text().toLongLong(), receipt);
    screenA->COTUR->setCurrentIndex(1);   // "Banka": the box now holds a document number
    screenA->EMAKNO->setText("1");
    screenA->runCommand(shell::Command::Save);
    ASSERT_FALSE(screenA->isVisible()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(c().scalar("SELECT MAKNO FROM TAHSIL WHERE THSFISNO=:F", {{"F", voucher}}).toLongLong(), 0);
    EXPECT_EQ(unexplainedReceiptNumbers(), QList<qint64>{});
}

// Another desk holds the voucher a cashier is changing (a cancellation or a change of it under
// way there): the save meets it before any line is marked, and the cashier is told which lines
// could not be taken, not an unexplained failure.
TEST_F(TwoDeskScreens, AConflictMetBeforeTheMarksIsTheRefusalNamingTheLines)
{
    open(*screenA, {5001});
    screenA->runCommand(shell::Command::Save);
    ASSERT_FALSE(screenA->isVisible()) << messages.texts().join('\n').toStdString();
    const qint64 voucher = screenA->slipNo();

    open(*screenA, {5002}, voucher);
    ASSERT_EQ(screenA->workspace().picked().size(), 2);
    messages.clear();
    {
        db::Transaction holding(deskB.main());
        deskB.main().exec("UPDATE TAHSIL SET ACIK=ACIK WHERE THSFISNO=:F", {{"F", voucher}});
        screenA->runCommand(shell::Command::Save);
        holding.rollback();
    }
    ASSERT_TRUE(screenA->isVisible());
    // The refusal naming the lines, then the database's sentence of why, as the undo paths say it.
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(messages.texts().first().section('\n', 0, 0), kSaveFailedMessage + " 2024/1 01, 2024/2 01");
    const QString why = messages.texts().first().section('\n', 1);
    EXPECT_TRUE(why == db::failureText(db::Failure::LockConflict) || why == db::failureText(db::Failure::UpdateConflict))
        << why.toStdString();
    EXPECT_EQ(paidBy(5002), 0);
    // Once the other desk let go, the same F5 saves.
    messages.clear();
    screenA->runCommand(shell::Command::Save);
    EXPECT_FALSE(screenA->isVisible()) << messages.texts().join('\n').toStdString();
    EXPECT_EQ(paidBy(5002), voucher);
}
