// The four accrual summaries read a year's selection aside, on a connection of their own, with
// the progress window: a completed reading shows what the grouped statements give on the
// window's own connection, a cancel shows nothing, prints nothing, changes nothing and leaves no
// connection or transaction of the reading behind, the window keeps its events going and takes
// no input while it reads, and a cancel stops a running statement on the server at once.

#include "accrual_list_fixture.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/accrual_lists_collections.h"
#include "platform/db/background_read.h"
#include "accruals/tfrmthkicm2.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tfrmttlist.h"
#include "accruals/tfrmttlist1.h"
#include "platform/db/db_error.h"
#include "platform/progress/progress_window.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/background_read_window.h"
#include "screen_fixture.h"
#include "office/schema.h"
#include "support/attachments.h"
#include "support/open_transactions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

namespace {

using namespace accruals;
using list_fixture::Line;
using list_fixture::Voucher;

using testing_support::attachmentsBesidesMine;
using testing_support::attachmentsOnceSettled;

// What a reading could have changed: the ledger's rows and their stamps.
QString ledgerPrint(db::Connection& c)
{
    return c.scalar("SELECT (SELECT COUNT(*) FROM THKTHS)||'/'||(SELECT COALESCE(SUM(IRSNO),0) FROM TAHAK)||'/'||"
                    "(SELECT COUNT(*) FROM TAHAK)||'/'||(SELECT COUNT(*) FROM TAHSIL) FROM RDB$DATABASE")
        .toString();
}

class SummaryReads : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
        auto& gs = shell::globalSettings();
        gs.registry.RSOR = "A";
        gs.CurrentYear = 2024;
        gs.NestedPrintingInProgress = false;
        gs.PrintingInProgress = false;
        list_fixture::addCollection(c(), 501, QDate(2024, 3, 15));
        list_fixture::addCollection(c(), 503, QDate(2024, 7, 1));
        Voucher v{6001, QDate(2024, 3, 10), {}};
        v.lines = {{"01", 100, 0, "2024", 1, 501}, {"01", 40, 0, "2023", 1, 501}, {"05", 30, 6, "2024", 2},
                   {"05", 10, 2, "2024", 2, 503}};
        list_fixture::addVoucher(c(), v);
        list_fixture::addVoucher(c(), Voucher{6002, QDate(2024, 3, 12), {{"01", 55}, {"05", 20, 4}}});
        list_fixture::addUnaccruedLine(c(), {"07", 25, 0, "2024", 3, 501});
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '07', 'HARÇ TAHSİLATI')");
        // A transfer screen, so that the dispatch summary's "Muhasebeye Aktar" can be on.
        accrualTransferDoor().install([](QWidget*, const AccrualTransferRequest&) -> std::optional<bool> { return false; });
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.NestedPrintingInProgress = false;
        gs.PrintingInProgress = false;
        gs.CurrentYear = 0;
        accrualTransferDoor().install({});
        AccrualScreens::TearDown();
    }

    static DispatchFilter dispatchOfMarch()
    {
        DispatchInputs in;
        in.reportType = 1;
        in.text1 = "01.03.2024";
        in.text2 = "31.03.2024";
        in.workingYear = "2024";
        return *dispatchFilterFrom(in).filter;
    }
    static TaxpayerListFilter taxpayersOfMarch()
    {
        TaxpayerListFilter f;
        f.month = 3;
        f.year = 2024;
        return f;
    }

    // One summary window: how it is handed its selection, what today's reading on the main
    // connection shows in it (rows of two of its columns, and its total where it has one), and
    // what it shows.
    struct Case {
        const char* window;
        std::function<void(shell::ZForm&)> prepare;
        std::function<QStringList()> todays;   // "key|amount" per row, then the total
        std::function<QStringList(shell::ZForm&)> shown;
    };

    static QStringList cells(const ListRowsModel& m, int key, int amount)
    {
        QStringList out;
        for (int r = 0; r < m.rowCount(); ++r) out << m.cell(r, key) + '|' + m.cell(r, amount);
        return out;
    }

    QList<Case> cases()
    {
        return {
            {"TFRMTHKICM2",
             [](shell::ZForm& w) {
                 static_cast<TFRMTHKICM2&>(w).takeSelection(dispatchOfMarch(), QStringLiteral("TÜMÜ"));
             },
             [this] {
                 QStringList out;
                 const DispatchSummary s = dispatchSummary(c(), dispatchOfMarch());
                 for (const DispatchSummaryRow& r : s.rows) out << r.YHKOD + '|' + r.TOPTHK().toDisplay();
                 return out << s.ThkSummaryTotal.toDisplay();
             },
             [](shell::ZForm& w) {
                 auto& s = static_cast<TFRMTHKICM2&>(w);
                 return cells(*s.model, 0, 4) << s.STTOPTHK->text();
             }},
            {"TFRMTHKICMAL",
             [](shell::ZForm& w) {
                 static_cast<TFRMTHKICMAL&>(w).takeFilter(taxpayersOfMarch(), "TÜMÜ", "2024", "MART");
             },
             [this] {
                 QStringList out;
                 for (const AccountSummaryRow& r : accountSummary(c(), taxpayersOfMarch()))
                     out << r.YHKOD + '|' + r.TOPTHK.toDisplay();
                 return out << accountSummaryTotal(c(), taxpayersOfMarch()).toDisplay();
             },
             [](shell::ZForm& w) {
                 auto& s = static_cast<TFRMTHKICMAL&>(w);
                 return cells(*s.model, 0, 3) << s.STTOPTHK->text();
             }},
            {"TFRMTTLIST", [](shell::ZForm&) {},
             [this] {
                 QStringList out;
                 for (const MonthRow& r : monthlySummary(c(), "2", YearChoice::of(2024)))
                     out << monthName(r.KAYNO) + '|' + r.cells.THSTOP.toDisplay();
                 return out;
             },
             [](shell::ZForm& w) { return cells(*static_cast<TFRMTTLIST&>(w).model, 0, 5); }},
            {"TFRMTTLIST1", [](shell::ZForm&) {},
             [this] {
                 QStringList out;
                 for (const AccountRow& r : accountCollectionSummary(c(), "2", YearChoice::of(2024), false))
                     out << r.YHKOD + '|' + summaryCellText(r.cells.KALAN);
                 return out;
             },
             [](shell::ZForm& w) { return cells(*static_cast<TFRMTTLIST1&>(w).model, 1, 8); }},
        };
    }

    shell::ZForm& open(const Case& k)
    {
        auto* w = shell::ScreenRegistry::instance().screen(k.window);
        EXPECT_NE(w, nullptr) << k.window;
        k.prepare(*w);
        w->show();
        return *w;
    }
};

TEST_F(SummaryReads, ACompletedReadingShowsTodaysFigures)
{
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.window);
        QStringList texts;
        progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
            texts << text;
            return true;
        });
        shell::ZForm& w = open(k);
        const QStringList todays = k.todays();
        ASSERT_GT(todays.size(), 1);
        EXPECT_EQ(k.shown(w), todays);
        // The reading went through the window's progress window, titled after the window.
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), w.windowTitle() + " okunuyor...");
        w.hide();
    }
    // The dispatch summary compares with the list's total it computes in the same reading: the
    // figures match, so no warning.
    const ComparedDispatchSummary compared = comparedDispatchSummary(c(), dispatchOfMarch());
    EXPECT_EQ(compared.listTotal, compared.summary.ThkSummaryTotal);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(SummaryReads, ACancelShowsAndPrintsNothingAndLeavesNoReadingBehind)
{
    const QString before = ledgerPrint(c());
    const int attachments = attachmentsBesidesMine(c());
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.window);
        messages.clear();
        report::ScriptedPrintDialogs dialogs;
        {
            progress::ScriptedProgress cancel([](const QString& text, qint64, qint64) {
                return !text.endsWith("okunuyor...");
            });
            shell::ZForm& w = open(k);
            // No row, and a total that is empty or the window's starting "0".
            for (const QString& s : k.shown(w)) EXPECT_TRUE(s.isEmpty() || s == "0") << s.toStdString();
            EXPECT_TRUE(messages.texts().isEmpty());
            // A summary not read is not handed to accounting, and the closed command says why.
            if (auto* summary = dynamic_cast<TFRMTHKICM2*>(&w)) {
                EXPECT_FALSE(summary->BTAKTAR->isEnabled());
                EXPECT_EQ(shell::disabledReason(summary->BTAKTAR), shell::kReadStoppedReason);
                EXPECT_EQ(shell::disabledReason(summary->BTYAZ), shell::kReadStoppedReason);
            }
            w.runCommand(shell::Command::Print);
            EXPECT_EQ(dialogs.setUpCalls, 0);
            EXPECT_TRUE(dialogs.previewed.isEmpty());
            EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
            EXPECT_EQ(attachmentsOnceSettled(c(), attachments), attachments);
            w.hide();
        }
        // The next reading, not cancelled, shows the figures again.
        shell::ZForm& w = open(k);
        EXPECT_EQ(k.shown(w), k.todays());
        if (auto* summary = dynamic_cast<TFRMTHKICM2*>(&w)) {
            EXPECT_TRUE(summary->BTAKTAR->isEnabled());
        }
        w.hide();
    }
    EXPECT_EQ(ledgerPrint(c()), before);
    EXPECT_EQ(attachmentsBesidesMine(c()), attachments);
}

TEST_F(SummaryReads, AFailedReadingIsSaidAndLeavesNothingToPrintOrHandOn)
{
    auto& gs = shell::globalSettings();
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.window);
        // A reading that went through first: what a failure leaves is not merely the window's start.
        const QStringList todays = k.todays();
        {
            shell::ZForm& w = open(k);
            ASSERT_EQ(k.shown(w), todays);
            w.hide();
        }
        messages.clear();
        // Every summary sums the ledger's line amounts; without that column its statements fail.
        c().exec("ALTER TABLE THKTHS ALTER COLUMN TUTAR TO TUTAR_GONE");
        report::ScriptedPrintDialogs dialogs;
        shell::ZForm& w = open(k);
        EXPECT_FALSE(messages.texts().isEmpty());   // the failure is said
        for (const QString& s : k.shown(w)) EXPECT_TRUE(s.isEmpty() || s == "0") << s.toStdString();
        // A summary not read is not handed to accounting ...
        if (auto* summary = dynamic_cast<TFRMTHKICM2*>(&w)) {
            EXPECT_FALSE(summary->BTAKTAR->isEnabled());
        }
        // ... nor printed as if its totals were nought.
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(dialogs.setUpCalls, 0);
        EXPECT_TRUE(dialogs.previewed.isEmpty());
        w.hide();
        c().exec("ALTER TABLE THKTHS ALTER COLUMN TUTAR_GONE TO TUTAR");
        gs.NestedPrintingInProgress = false;
        gs.PrintingInProgress = false;
    }
}

TEST_F(SummaryReads, WhileItReadsTheWindowKeepsItsEventsAndTakesNoInput)
{
    auto& w = static_cast<TFRMTTLIST&>(*shell::ScreenRegistry::instance().screen("TFRMTTLIST"));
    shell::globalSettings().registry.RSOR = "H";   // nothing read on showing
    w.show();
    bool tickedDuringTheRead = false;
    bool readingEnded = false;
    QTimer::singleShot(50, &w, [&] {
        tickedDuringTheRead = !readingEnded;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &esc);
    });
    // The real progress window, no script: it keeps the events going itself.
    QList<MonthRow> shown;
    const bool read = shell::readAside<QList<MonthRow>>(
        &w, c().params(),
        {[](db::Connection& own) {
             std::this_thread::sleep_for(std::chrono::milliseconds(400));
             return monthlySummary(own, "2", YearChoice::of(2024));
         },
         [&](const QList<MonthRow>& rows) {
             readingEnded = true;
             shown = rows;
         }});
    EXPECT_TRUE(read);
    EXPECT_TRUE(tickedDuringTheRead);
    EXPECT_TRUE(w.isVisible());   // the Esc sent meanwhile did not close it
    EXPECT_EQ(shown.size(), 12);
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());   // Esc, once the reading is over, does
}

TEST_F(SummaryReads, WhatTheReadingHandsOverIsShownBeforeItEnds)
{
    auto& w = static_cast<TFRMTTLIST&>(*shell::ScreenRegistry::instance().screen("TFRMTTLIST"));
    shell::globalSettings().registry.RSOR = "H";
    w.show();
    // The reading hands a first part over and waits for the window to have taken it: a list's
    // first page is on the screen while the rest is read.
    std::atomic<int> handedOver{0};
    std::atomic<bool> taken{false};
    QList<int> seenMeanwhile;
    bool shownAtTheEnd = false;
    const bool read = shell::readAside<bool>(
        &w, c().params(),
        {[&handedOver, &taken](db::Connection&) {
             handedOver = 7;
             for (int i = 0; i < 500 && !taken; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
             return bool(taken);
         },
         [&](bool takenBeforeTheEnd) { shownAtTheEnd = takenBeforeTheEnd; },
         [&] {
             if (handedOver != 0 && !taken) {
                 seenMeanwhile << handedOver;
                 taken = true;
             }
         }});
    EXPECT_TRUE(read);
    EXPECT_TRUE(shownAtTheEnd);
    EXPECT_EQ(seenMeanwhile, QList<int>{7});
    w.hide();
}

TEST_F(SummaryReads, VazgecOnTheProgressWindowStopsTheReadingAndShowsNothing)
{
    auto& w = static_cast<TFRMTTLIST&>(*shell::ScreenRegistry::instance().screen("TFRMTTLIST"));
    shell::globalSettings().registry.RSOR = "H";
    w.show();
    // Once the progress window is up, "Vazgeç" is clicked as a user would: the window's input is
    // held back, the progress window's is not.
    bool clicked = false;
    QTimer look;
    look.setInterval(100);
    QObject::connect(&look, &QTimer::timeout, &w, [&] {
        if (clicked) return;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(top);
            if (!dialog || !dialog->isVisible()) continue;
            for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
                const QPointF at(2, 2);
                QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                                  Qt::LeftButton, Qt::NoModifier);
                QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton,
                                    Qt::NoButton, Qt::NoModifier);
                QCoreApplication::sendEvent(button, &press);
                QCoreApplication::sendEvent(button, &release);
                clicked = true;
            }
        }
    });
    look.start();
    bool shown = false;
    const bool read = shell::readAside<QList<MonthRow>>(
        &w, c().params(),
        {[](db::Connection& own) {
             // Long enough for the progress window to come up; then the statements would run.
             std::this_thread::sleep_for(std::chrono::milliseconds(2500));
             return monthlySummary(own, "2", YearChoice::of(2024));
         },
         [&](const QList<MonthRow>&) { shown = true; }});
    EXPECT_TRUE(clicked);
    EXPECT_FALSE(read);
    EXPECT_FALSE(shown);
}

// Reads a statement of hours (every field of the catalogue against itself four times) on
// `params`, cancels it half a second in and checks that it stopped at once and that its
// connection is gone.
void expectACancelStopsAtOnce(db::Connection& c)
{
    const auto endless = [](db::Connection& own) {
        return own
            .scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS A, RDB$RELATION_FIELDS B, RDB$RELATION_FIELDS C, "
                    "RDB$RELATION_FIELDS D")
            .toLongLong();
    };
    const int attachments = attachmentsBesidesMine(c);
    QElapsedTimer clock;
    qint64 askedToStopAt = -1;
    clock.start();
    const std::optional<qint64> n = db::readInBackground<qint64>(c.params(), endless, [&](qint64 ms, qint64) {
        if (ms < 500) return true;   // the statement runs by now
        askedToStopAt = clock.elapsed();
        return false;
    });
    EXPECT_FALSE(n.has_value());
    ASSERT_GE(askedToStopAt, 0);
    EXPECT_LT(clock.elapsed() - askedToStopAt, 3000);
    // The reading's connection is gone moments after the cancel returned (the window does not
    // wait for the reading's thread).
    EXPECT_EQ(attachmentsOnceSettled(c, attachments), attachments);
}

TEST_F(SummaryReads, ACancelStopsARunningStatementOnTheServerAtOnce)
{
    expectACancelStopsAtOnce(c());
}

// The same through the network protocol, as the desks of an office reach their server.
TEST(LoopbackSummaryReads, ACancelStopsARunningStatementOnTheServerAtOnce)
{
    const auto server = testing_support::testServer();
    if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
    const db::ConnectionParams params =
        server.params(QString("summary_read%1.fdb").arg(QCoreApplication::applicationPid()));
    QFile::remove(params.database);
    shell::createWorkingYearDatabase(params);
    {
        db::Connection c(params);
        c.open();
        expectACancelStopsAtOnce(c);
        c.close();
    }
    QFile::remove(params.database);
}

TEST_F(SummaryReads, AFailedReadingIsRaisedOnTheWindowsThread)
{
    EXPECT_THROW(db::runInBackground(
                     c().params(), [](db::Connection& own) { own.scalar("SELECT NOSUCHCOLUMN FROM RDB$DATABASE"); }, {}),
                 db::DbError);
    EXPECT_EQ(db::readInBackground<int>(c().params(), [](db::Connection& own) {
                  return own.scalar("SELECT 7 FROM RDB$DATABASE").toInt();
              }, {}),
              std::optional<int>(7));
}

} // namespace
