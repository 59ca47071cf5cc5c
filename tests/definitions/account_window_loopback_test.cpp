// The account window ("HESAP TANIMLARI") and its dialog while another desk writes ledger lines.
// The account's delete, its new code and a change of its code in the dialog reserve the tables of
// lines, so they wait for a desk whose unit has written lines, up to the lock time-out. They run
// aside: meanwhile the window shows the progress window and answers, "Vazgeç" stops the wait at
// once with nothing changed, and a desk that stays has the command refused in Turkish, saying why.
// Two desks on one database of the loopback server; desk A is the window's.

#include "definitions/revenue_accounts.h"
#include "definitions/tfrmhesbil.h"
#include "definitions/tfrmhestan.h"
#include "platform/db/failures.h"
#include "platform/progress/progress_window.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The accounts: "41" unused (the delete's), "42" with a line (the new code's), "43" unused (the
// dialog gives it "44").
void addAccounts(db::Connection& c)
{
    for (const char* code : {"41", "42", "43"})
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV) VALUES ('2', :K, 'İLAN BEDELİ', 'E', 'H')", {{"K", code}});
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, TUTAR) VALUES ('2', 1, 1, 1, 1, '42', 10)");
}

QString accounts(db::Connection& c)
{
    QStringList codes;
    auto q = c.prepare("SELECT YHKOD FROM HESKOD WHERE TUR='2' ORDER BY YHKOD");
    q.exec();
    while (q.next()) codes << q.value(0).toString().trimmed();
    return codes.join(',');
}

class AccountWindowTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("account_window"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        dm.adoptMainConnection(desks.handOverA());
        addAccounts(dm.main());
        list = std::make_unique<definitions::TFRMHESTAN>(dm, shell::globalSettings());
        list->openAccountEditor = [](definitions::OpenMode, const QString&) {};
        list->askNewCode = []() -> std::optional<QString> { return QStringLiteral("72"); };
        list->show();
        dialog = std::make_unique<definitions::TFRMHESBIL>(dm, shell::globalSettings());
    }
    void TearDown() override
    {
        if (list) list->close();
        if (dialog) dialog->close();
        list.reset();
        dialog.reset();
    }

    // The three commands that reserve the tables of lines, as the clerk gives them.
    struct Command {
        const char* name;
        std::function<void(AccountWindowTwoDesks&)> give;
        QString refusal;    // how a refusal of the database begins
        QString stopped;    // what "Vazgeç" says
        QString after;      // the accounts once it has gone through
    };
    static QList<Command> commands()
    {
        return {
            {"F10-Sil",
             [](AccountWindowTwoDesks& t) {
                 t.list->selectAccount("41");
                 t.messages.answer(true);
                 t.list->runCommand(shell::Command::Delete);
             },
             definitions::kAccountNotDeletedMessage, definitions::kAccountDeleteStoppedMessage, "42,43"},
            {"Kod Değiş",
             [](AccountWindowTwoDesks& t) {
                 t.list->selectAccount("42");
                 t.messages.answer(true);
                 t.list->KodDegis->trigger();
             },
             definitions::renumberMessage(definitions::Renumber::Failed), definitions::kRenumberStoppedMessage,
             "41,43,72"},
            {"the dialog's F5 with a new code",
             [](AccountWindowTwoDesks& t) {
                 t.dialog->setRequest({definitions::OpenMode::Change, "43"});
                 t.dialog->show();
                 t.dialog->CodeEdit->setText("44");
                 t.dialog->runCommand(shell::Command::Save);
             },
             definitions::kAccountNotSavedMessage, definitions::kAccountSaveStoppedMessage, "41,42,44"},
        };
    }

    // Gives the command while desk B's unit has written a line; `stopAfterMs` >= 0 presses
    // "Vazgeç" that long after the first look. What the window did meanwhile is counted.
    struct Seen {
        int looks = 0;          // the progress window's looks during the command, a few a second
        qint64 answeredMs = 0;  // from the stop (or the start) until the command returned
    };
    Seen giveWhileDeskBWrites(const Command& k, int stopAfterMs)
    {
        Seen seen;
        db::Transaction writing(desks.b());
        desks.b().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, TUTAR)"
                       " VALUES ('2', 2, 1, 1, 2, '41', 5)");
        QElapsedTimer clock;
        clock.start();
        qint64 stoppedAt = -1;
        {
            progress::ScriptedProgress look([&](const QString&, qint64, qint64) {
                ++seen.looks;
                if (stopAfterMs < 0 || clock.elapsed() < stopAfterMs) return true;
                if (stoppedAt < 0) stoppedAt = clock.elapsed();
                return false;
            });
            k.give(*this);
        }
        seen.answeredMs = clock.elapsed() - std::max<qint64>(stoppedAt, 0);
        writing.rollback();
        return seen;
    }

    // Declared before the data module, which closes desk A's connection first.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    std::unique_ptr<definitions::TFRMHESTAN> list;
    std::unique_ptr<definitions::TFRMHESBIL> dialog;
};

} // namespace

// Desk B stays past the lock time-out: the window answers all along (the progress window looks
// again and again on the window's thread), and the command is refused saying why in
// Turkish, nothing changed. With desk B gone the same command goes through.
TEST_F(AccountWindowTwoDesks, ACommandWaitingForADeskWritingLinesLeavesTheWindowAnsweringAndIsRefusedSayingWhy)
{
    db::setLockTimeoutSeconds(2);
    for (const Command& k : commands()) {
        SCOPED_TRACE(k.name);
        messages.clear();
        const Seen seen = giveWhileDeskBWrites(k, -1);
        EXPECT_GE(seen.looks, 3);
        ASSERT_FALSE(messages.texts().isEmpty());
        const QString said = messages.last();
        EXPECT_TRUE(said.startsWith(k.refusal)) << said.toStdString();
        EXPECT_TRUE(said.contains(db::failureSentences(db::Failure::LockConflict).value(0))) << said.toStdString();
        EXPECT_EQ(accounts(desks.b()).toStdString(), "41,42,43");
        EXPECT_FALSE(dm.main().inTransaction());

        messages.clear();
        k.give(*this);
        EXPECT_EQ(accounts(desks.b()).toStdString(), k.after.toStdString()) << messages.texts().join('|').toStdString();
        // Back as it was for the next command.
        desks.b().exec("DELETE FROM HESKOD WHERE TUR='2'");
        desks.b().exec("DELETE FROM THKTHS");
        addAccounts(desks.b());
        list->SORGULA();
    }
}

// "Vazgeç" while the command waits for desk B: the window answers at once, far within the lock
// time-out, says that nothing was done, and nothing was.
TEST_F(AccountWindowTwoDesks, VazgecWhileACommandWaitsForADeskAnswersAtOnceAndChangesNothing)
{
    db::setLockTimeoutSeconds(30);
    for (const Command& k : commands()) {
        SCOPED_TRACE(k.name);
        messages.clear();
        const Seen seen = giveWhileDeskBWrites(k, 300);
        EXPECT_LT(seen.answeredMs, 10000);
        ASSERT_FALSE(messages.texts().isEmpty());
        EXPECT_EQ(messages.last().toStdString(), k.stopped.toStdString());
        EXPECT_FALSE(dm.main().inTransaction());
        EXPECT_EQ(accounts(desks.b()).toStdString(), "41,42,43");
    }
    db::setLockTimeoutSeconds(1);
}
