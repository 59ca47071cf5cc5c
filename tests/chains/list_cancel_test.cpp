// "Vazgeç" on the accrual lists as a clerk meets it, through the windows themselves: a list of
// the generated registry (every name shape, thousands of vouchers, statistics taken) is stopped
// while it reads; the window answers at once (a key reaches it), shows nothing of the stopped
// reading, and the commands that work on its rows are closed, each saying why, also where the
// rights are applied after the reading; the list read again to its end shows the one statement's
// rows and opens them again.

#include "city/data_shapes.h"

#include "accruals/accrual_layouts.h"
#include "accruals/accrual_list_panels.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist3.h"
#include "accruals/tfrmthklst.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/status_hint.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTableWidget>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace accruals;

namespace {

std::string str(const QString& s)
{
    return s.toStdString();
}

// One registry for every case: building it takes a few seconds.
class ListCancel : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        file_ = new QString(testing_support::freshDatabaseFile());
        auto c = testing_support::openDatabase(*file_);
        counts_ = city::addShapedRegistry(*c, {});
        city::takeIndexStatistics(*c);
    }
    static void TearDownTestSuite()
    {
        delete file_;
        file_ = nullptr;
    }
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openDatabase(*file_));
        auto& gs = shell::globalSettings();
        saved = gs.registry;
        gs.registry.YIL = "2024";
        // The lists read at their "Listele", so each reading below is the one the test starts.
        gs.registry.RSOR = "P";
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = saved;
        dm.closeMainDatabase();
    }
    db::Connection& c() { return dm.main(); }

    // Logins on, user 1 holding every letter of the accrual vouchers (111) and of the reports
    // (131): the rights are applied after each reading and must not open what a stop closed.
    void loginWithEveryRight()
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        for (const char* code : {"111", "131"})
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :KOD, 'E', 'E', 'E', 'E')", {{"KOD", code}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    // Runs `read` with "Vazgeç" pressed on its progress window once `started` says the reading
    // is under way (its first rows are on the screen) or a fifth of a second has gone by. Layout
    // 0's count and first page come within a few looks here, so it is stopped at its first.
    static void stopWhileReading(const QString& title, const std::function<bool()>& started,
                                 const std::function<void()>& read)
    {
        bool stopped = false;
        QStringList seen;
        QElapsedTimer clock;
        clock.start();
        {
            progress::ScriptedProgress vazgec([&](const QString& text, qint64, qint64) {
                seen << text;
                if (text != title + " okunuyor...") return true;
                if (!started() && clock.elapsed() < 200) return true;
                stopped = true;
                return false;
            });
            read();
        }
        ASSERT_TRUE(stopped) << "the reading never asked its progress window: " << str(seen.join('|'));
    }
    static void readToTheEnd(const std::function<void()>& read)
    {
        progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
        read();
    }

    // Each command closed by the stop: disabled, with the reason as its reason and its tooltip.
    static void expectClosedSayingWhy(const QList<QAbstractButton*>& buttons)
    {
        for (QAbstractButton* b : buttons) {
            SCOPED_TRACE(str(b->text().isEmpty() ? b->toolTip() : b->text()));
            EXPECT_FALSE(b->isEnabled());
            EXPECT_EQ(str(shell::disabledReason(b)), str(shell::kReadStoppedReason));
            EXPECT_EQ(str(b->toolTip()), str(shell::kReadStoppedReason));
        }
    }
    static void expectOpen(const QList<QAbstractButton*>& buttons)
    {
        for (QAbstractButton* b : buttons) {
            SCOPED_TRACE(str(b->text().isEmpty() ? b->toolTip() : b->text()));
            EXPECT_TRUE(b->isEnabled());
            EXPECT_EQ(str(shell::disabledReason(b)), "");
            EXPECT_NE(str(b->toolTip()), str(shell::kReadStoppedReason));
        }
    }
    // A key sent to the window reaches it: no input is held for a reading that goes on.
    static QString hintAfterKey(shell::ZForm& w, Qt::Key key)
    {
        shell::StatusHint::instance().clear(shell::StatusHint::instance().owner());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
        return shell::StatusHint::instance().text();
    }

    // A double click on the list's total; what the hint line says after it.
    static QString hintAfterDoubleClick(QWidget* total)
    {
        shell::StatusHint::instance().clear(shell::StatusHint::instance().owner());
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(total, &click);
        return shell::StatusHint::instance().text();
    }

    static inline QString* file_ = nullptr;
    static inline city::ShapedCounts counts_;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues saved;
};

TEST_F(ListCancel, TheRegistryIsLargerThanTheFirstPageOfEveryList)
{
    // A reading stopped at its first page stops with the rest still to come.
    EXPECT_GT(counts_.taxpayers, 2000);
    EXPECT_GT(counts_.vouchers, 2000);
}

// The rows a list window holds (its grid shows them a page at a time).
int held(PeriodListForm& w)
{
    if (auto* l = dynamic_cast<TFRMTHKLIST1*>(&w)) return int(l->rows().size());
    if (auto* l = dynamic_cast<TFRMTHKLIST3*>(&w)) return int(l->rows().size());
    return -1;
}

// The lists by taxpayer and by voucher, in each of their orders: "F7- Yazdır" would print the
// rows shown, an empty list after a stop.
TEST_F(ListCancel, TheListsByTaxpayerAndByVoucherCloseTheirPrintSayingWhyAndListAgain)
{
    loginWithEveryRight();
    auto& gs = shell::globalSettings();
    const QDate today(2024, 4, 10);
    struct Case {
        const char* name;
        std::function<PeriodListForm*()> make;
        int orders;
        std::function<int(PeriodListForm&)> oneStatement;   // the rows the whole list holds
        std::function<Money(PeriodListForm&)> total;         // the one statement's total
    };
    const Case cases[] = {
        {"TFRMTHKLIST1",
         [&] { return new TFRMTHKLIST1(dm, accrualListSettingsSource(gs)); }, 3,
         [this](PeriodListForm& w) {
             auto& l = static_cast<TFRMTHKLIST1&>(w);
             int n = 0;
             forEachTaxpayerRow(c(), l.filter(), TaxpayerSort(l.Siralama->checkedId()), [&n](const TaxpayerAccrualRow&) {
                 ++n;
                 return true;
             });
             return n;
         },
         [this](PeriodListForm& w) { return taxpayerListTotal(c(), static_cast<TFRMTHKLIST1&>(w).filter()); }},
        {"TFRMTHKLIST3",
         [&] { return new TFRMTHKLIST3(dm, accrualListSettingsSource(gs)); }, 4,
         [this](PeriodListForm& w) {
             auto& l = static_cast<TFRMTHKLIST3&>(w);
             int n = 0;
             forEachVoucherRow(c(), l.filter(), VoucherSort(l.Siralama->checkedId()), [&n](const VoucherAccrualRow&) {
                 ++n;
                 return true;
             });
             return n;
         },
         [this](PeriodListForm& w) { return voucherListTotal(c(), static_cast<TFRMTHKLIST3&>(w).filter()); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<PeriodListForm> w(k.make());
        if (auto* l = dynamic_cast<TFRMTHKLIST1*>(w.get())) l->today = [today] { return today; };
        if (auto* l = dynamic_cast<TFRMTHKLIST3*>(w.get())) l->today = [today] { return today; };
        w->show();
        ASSERT_TRUE(w->isVisible());
        ASSERT_TRUE(w->SBISLEM->isVisible());
        // Every month, period and tax year: the generated years' every voucher.
        if (auto* l = dynamic_cast<TFRMTHKLIST1*>(w.get())) l->CBAY->setCurrentIndex(0);
        w->CBDON->setCurrentIndex(0);
        w->CBYIL->setCurrentIndex(0);
        for (int order = 0; order < k.orders; ++order) {
            SCOPED_TRACE(order);
            w->Siralama->button(order)->click();
            stopWhileReading(w->windowTitle(), [&] { return w->model->rowCount() > 0; }, [&] { w->SBISLEM->click(); });
            // Nothing of the stopped reading stays, and the print says why it is closed.
            EXPECT_EQ(w->model->rowCount(), 0);
            EXPECT_EQ(held(*w), 0);
            EXPECT_EQ(str(w->STTOPTHK->text()), "0");
            expectClosedSayingWhy({w->BTYAZ});
            EXPECT_FALSE(w->commandAvailable(shell::Command::Print));
            EXPECT_EQ(str(hintAfterKey(*w, Qt::Key_F7)), str(shell::kReadStoppedReason));
            // The total's double click sums no rows nobody read: it says why, the total stays 0.
            EXPECT_EQ(str(hintAfterDoubleClick(w->STTOPTHK)), str(shell::kReadStoppedReason));
            EXPECT_EQ(str(w->STTOPTHK->text()), "0");
            // "Listele" again, read to the end: the one statement's rows, the print open.
            readToTheEnd([&] { w->SBISLEM->click(); });
            const int whole = k.oneStatement(*w);
            ASSERT_GT(whole, 200);
            EXPECT_EQ(held(*w), whole);
            expectOpen({w->BTYAZ});
            EXPECT_TRUE(w->commandAvailable(shell::Command::Print));
            // And the double click sums the list again.
            readToTheEnd([&] { EXPECT_EQ(str(hintAfterDoubleClick(w->STTOPTHK)), ""); });
            EXPECT_EQ(str(w->STTOPTHK->text()), str(k.total(*w).toDisplay()));
        }
        w->hide();
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

// Layout 0 ("Tahakkuk Fişleri") reads its count and first page aside when it opens and at each
// choice; its rights are applied after that reading and leave the closed commands closed.
TEST_F(ListCancel, LayoutZeroClosesItsCommandsOnTheRowsSayingWhyAndTheRightsLeaveThemClosed)
{
    loginWithEveryRight();
    TFRMTHKLST w(dm, shell::globalSettings());
    w.month = 0;
    const QList<QAbstractButton*> onTheRows = {w.BTARA, w.BTDEG, w.BTSIL, w.BTYAZ, w.SpeedButton5};
    stopWhileReading(w.windowTitle(), [] { return true; }, [&] { w.show(); });
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    EXPECT_EQ(w.rowCount(), 0);
    expectClosedSayingWhy(onTheRows);
    // "Tahakkuk Ekle" needs no row and stays open.
    EXPECT_TRUE(w.BTEKLE->isEnabled());
    for (shell::Command cmd : {shell::Command::Search, shell::Command::Change, shell::Command::Delete, shell::Command::Print})
        EXPECT_FALSE(w.commandAvailable(cmd)) << int(cmd);
    EXPECT_EQ(str(hintAfterKey(w, Qt::Key_F4)), str(shell::kReadStoppedReason));

    // Another order is another reading; stopped while it reads, the same.
    stopWhileReading(w.windowTitle(), [] { return true; }, [&] { w.SortName->click(); });
    expectClosedSayingWhy(onTheRows);

    // Read to its end: the count the one statement gives, the first page, every command open.
    readToTheEnd([&] { w.SortTaxpayer->click(); });
    const int whole = layout0Count(c(), w.filter());
    ASSERT_GT(whole, 200);
    EXPECT_EQ(w.rowCount(), whole);
    EXPECT_EQ(w.loadedRows().size(), 200);
    expectOpen(onTheRows);
    for (shell::Command cmd : {shell::Command::Search, shell::Command::Change, shell::Command::Delete, shell::Command::Print})
        EXPECT_TRUE(w.commandAvailable(cmd)) << int(cmd);
    w.hide();
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

// Layout 0's later pages come from the snapshot of its first page and count; a page stopped with
// "Vazgeç" lets that snapshot go, and the list then ends at the rows read (a page of another
// moment could show a row twice or pass one over) until it is read anew.
TEST_F(ListCancel, LayoutZerosPageStoppedEndsTheListAtTheRowsReadUntilItIsReadAnew)
{
    TFRMTHKLST w(dm, shell::globalSettings());
    w.month = 0;
    w.SortVoucher->setChecked(true);
    readToTheEnd([&] { w.show(); });
    ASSERT_EQ(w.loadedRows().size(), 200);
    ASSERT_GT(w.rowCount(), 450);
    readToTheEnd([&] { EXPECT_TRUE(w.row(250).has_value()); });
    ASSERT_EQ(w.loadedRows().size(), 400);
    {
        progress::ScriptedProgress stop([](const QString&, qint64, qint64) { return false; });
        EXPECT_FALSE(w.row(450).has_value());
    }
    EXPECT_EQ(w.loadedRows().size(), 400);
    // Asked again, nothing is read: the rows read stay, the total too.
    readToTheEnd([&] { EXPECT_FALSE(w.row(450).has_value()); });
    EXPECT_EQ(w.loadedRows().size(), 400);
    EXPECT_GT(w.rowCount(), 450);
    // Read anew, the list goes on past them again.
    readToTheEnd([&] { w.SORGULA(); });
    readToTheEnd([&] { EXPECT_TRUE(w.row(450).has_value()); });
    EXPECT_EQ(w.loadedRows().size(), 600);
    w.hide();
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

// Layout 0 shows its first page as soon as it is read, before the count (a pass over every
// voucher of the filter) has come; the count is read after it in the same unit, so a voucher
// another desk saves between the two is in neither: the total is the rows' own.
TEST_F(ListCancel, LayoutZeroShowsItsFirstPageBeforeItsCountAndBothFromOneSnapshot)
{
    TFRMTHKLST w(dm, shell::globalSettings());
    w.month = 0;
    w.SortName->setChecked(true);
    readToTheEnd([&] { w.show(); });
    const Layout0Filter f = w.filter();
    const int before = layout0Count(c(), f);
    ASSERT_GT(before, 200);
    QStringList firstPage;
    for (const Layout0Row& r : layout0Page(c(), f, w.order(), std::nullopt, 200)) firstPage << QString::number(r.THKFISNO);
    const qint64 added = c().scalar("SELECT MAX(THKFISNO) FROM TAHAK").toLongLong() + 1;
    const qint64 person = c().scalar("SELECT MIN(TEKSICNO) FROM TAHAK").toLongLong();
    const qint64 taxpayer = c().scalar("SELECT MIN(MUKNO) FROM TAHAK WHERE TEKSICNO=:S", {{"S", person}}).toLongLong();

    // Between the page and the count the reading waits until the window shows the page, and
    // another desk (a connection of its own, opened there) saves a voucher of the filter.
    auto shown = std::make_shared<std::atomic<bool>>(false);
    auto saved = std::make_shared<std::atomic<bool>>(false);
    w.afterFirstPage = [params = c().params(), shown, saved, added, person, taxpayer] {
        QElapsedTimer waited;
        waited.start();
        while (!*shown && waited.elapsed() < 10000) QThread::msleep(5);
        db::Connection desk(params);
        desk.open();
        db::Transaction unit(desk);
        desk.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO,"
                   " IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :S, :M, '2024-05-02', 'T', 'MEMUR', 'BAŞKA MASA', 10,"
                   " '2', 1, 0, 0, 0)",
                   {{"F", added}, {"S", person}, {"M", taxpayer}});
        unit.commit();
        desk.close();
        *saved = true;
    };
    int shownBeforeTheCount = -1;
    bool beyondThePageAsked = false;
    {
        progress::ScriptedProgress look([&](const QString&, qint64, qint64) {
            if (w.DBGrid1->rowCount() > 0 && !*shown) {
                shownBeforeTheCount = w.rowCount() == 0 ? w.DBGrid1->rowCount() : -2;
                // No row beyond the page is read before the total has come: the grid scrolled
                // to its end and a row past the page are none yet.
                w.DBGrid1->scrollToBottom();
                w.setCurrentRow(250);
                beyondThePageAsked = w.row(250).has_value() || w.loadedRows().size() != 200;
                *shown = true;
            }
            return true;
        });
        w.SORGULA();
    }
    w.afterFirstPage = nullptr;
    ASSERT_TRUE(*saved);
    // The page was on the screen while the count was still to come.
    EXPECT_EQ(shownBeforeTheCount, 200);
    EXPECT_FALSE(beyondThePageAsked);
    // Page and count of the moment the reading began: the other desk's voucher in neither.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=:F", {{"F", added}}).toInt(), 1);
    EXPECT_EQ(layout0Count(c(), f), before + 1);
    EXPECT_EQ(w.rowCount(), before);
    QStringList page;
    for (const Layout0Row& r : w.loadedRows()) page << QString::number(r.THKFISNO);
    EXPECT_TRUE(page == firstPage) << str(page.join(','));
    // Read again, the list holds it.
    readToTheEnd([&] { w.SORGULA(); });
    EXPECT_EQ(w.rowCount(), before + 1);
    c().exec("DELETE FROM TAHAK WHERE THKFISNO=:F", {{"F", added}});
    w.hide();
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

} // namespace
