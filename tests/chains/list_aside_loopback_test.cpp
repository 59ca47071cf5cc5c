// The accrual dispatch list ("TAHAKKUK İRSALİYESİ") and the remaining-debt list ("BORÇ LİSTESİ")
// on the private Firebird server on loopback, as a clerk meets them at desk A while desk B works
// on the same database: each reads its rows and total aside on a connection of its own, shows
// the one statement's rows as desk B reads them, with the total from the same snapshot; "Vazgeç"
// stops the reading and the window answers at once, shows nothing of it and keeps its print
// closed, saying why, until a reading completes; Esc closes the window after a stop.

#include "city/data_shapes.h"

#include "accruals/accrual_dispatch.h"
#include "accruals/accrual_list_panels.h"
#include "accruals/tfrmthklist2.h"
#include "debts/debt_list_panels.h"
#include "debts/remaining_debts.h"
#include "debts/tfrmborclist1.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "shell/background_read_window.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/status_hint.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

#include <functional>

namespace {

std::string str(const QString& s)
{
    return s.toStdString();
}

class ListsAsideOnTheServer : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("lists_aside"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        // Desk B writes the registry: persons of every name shape with their vouchers and open
        // lines, more of them than a page of either list.
        city::ShapedRegistry shape;
        shape.persons = 900;
        shape.tiePersons = 40;
        counts = city::addShapedRegistry(desks.b(), shape);
        dm.adoptMainConnection(desks.handOverA());
        auto& gs = shell::globalSettings();
        saved = gs.registry;
        savedPreview = gs.ETANIM.ONIZ;
        gs.registry.YIL = "2024";
        // The lists read as soon as a choice changes, their total with their rows.
        gs.registry.RSOR = "A";
        gs.ETANIM.ONIZ = "E";
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.registry = saved;
        gs.ETANIM.ONIZ = savedPreview;
        dm.closeMainDatabase();
    }

    // Runs `act` with "Vazgeç" pressed on the window's reading at its first look.
    static void stopTheReading(const QString& title, const std::function<void()>& act)
    {
        bool stopped = false;
        QStringList seen;
        {
            progress::ScriptedProgress vazgec([&](const QString& text, qint64, qint64) {
                seen << text;
                if (text != title + " okunuyor...") return true;
                stopped = true;
                return false;
            });
            act();
        }
        ASSERT_TRUE(stopped) << "no reading aside was stopped: " << str(seen.join('|'));
    }
    // Runs `act` with every reading let run to its end; true when one was read aside.
    static bool readToTheEnd(const QString& title, const std::function<void()>& act)
    {
        bool aside = false;
        progress::ScriptedProgress toTheEnd([&](const QString& text, qint64, qint64) {
            if (text == title + " okunuyor...") aside = true;
            return true;
        });
        act();
        return aside;
    }
    // A key sent to the window reaches it; the hint it leaves.
    static QString hintAfterKey(QWidget& w, Qt::Key key)
    {
        shell::StatusHint::instance().clear(shell::StatusHint::instance().owner());
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &press);
        return shell::StatusHint::instance().text();
    }
    static void pressEnter(QWidget* box)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &press);
    }
    static void expectClosedSayingWhy(QAbstractButton* b)
    {
        EXPECT_FALSE(b->isEnabled());
        EXPECT_EQ(str(shell::disabledReason(b)), str(shell::kReadStoppedReason));
    }
    static void expectOpen(QAbstractButton* b)
    {
        EXPECT_TRUE(b->isEnabled());
        EXPECT_EQ(str(shell::disabledReason(b)), "");
    }

    // Declared before the data module, which closes desk A's connection before the desks go.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    city::ShapedCounts counts;
    shell::RegistryValues saved;
    QString savedPreview;
};

QString dispatchText(const accruals::DispatchRow& r)
{
    return QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), QString::number(r.THKFISNO),
                       r.TARIH.toString(Qt::ISODate), r.BILGI(), r.ACIK, r.TOPTHK.toDisplay()}
        .join('|');
}

QString debtText(const debts::RemainingDebtRow& r)
{
    return QStringList{QString::number(r.TEKSICNO), QString::number(r.MUKNO), r.BILGI(), r.BABA, r.MESLEK,
                       r.BAKIYE.toDisplay()}
        .join('|');
}

TEST_F(ListsAsideOnTheServer, TheDispatchListReadsAsideStopsAtOnceAndClosesItsPrintSayingWhy)
{
    using namespace accruals;
    TFRMTHKLIST2 w(dm, accrualListSettingsSource(shell::globalSettings()));
    w.today = [] { return QDate(2024, 4, 10); };
    EXPECT_TRUE(readToTheEnd(w.windowTitle(), [&] { w.show(); })) << "the opening's day was not read aside";
    ASSERT_TRUE(w.isVisible());
    // "Fiş Arası" over every year: the generated vouchers, more than a page.
    // The boxes are set quietly: each reading below is the one the test starts.
    w.RG2->button(2)->click();
    {
        const QSignalBlocker quiet2(w.CheckBox2), quiet3(w.CheckBox3);
        w.CheckBox2->setChecked(true);
        w.CheckBox3->setChecked(false);
    }
    w.MaskEdit1->setText(QStringLiteral("1"));
    w.MaskEdit2->setText(QStringLiteral("999999"));
    // The one statement and its total as desk B reads them.
    const auto oneStatement = [&] {
        QStringList rows;
        forEachDispatchRow(desks.b(), *w.listedFilter(), DispatchSort(w.Siralama->checkedId()),
                           [&rows](const DispatchRow& r) {
                               rows << dispatchText(r);
                               return true;
                           });
        return rows;
    };
    const auto shown = [&] {
        QStringList rows;
        for (const DispatchRow& r : w.rows()) rows << dispatchText(r);
        return rows;
    };

    for (const int order : {2, 0, 1}) {
        SCOPED_TRACE(order);
        // Enter in the last box reads aside to the end: the statement's rows in its order, the
        // grid's first page, the total of the same snapshot, the print open.
        w.Siralama->button(order)->setChecked(true);
        ASSERT_TRUE(readToTheEnd(w.windowTitle(), [&] { pressEnter(w.MaskEdit2); }));
        ASSERT_TRUE(w.listedFilter().has_value());
        const QStringList whole = oneStatement();
        ASSERT_GT(whole.size(), 200);
        EXPECT_TRUE(shown() == whole) << shown().size() << " rows shown, the statement " << whole.size();
        EXPECT_GE(w.model->rowCount(), 200);
        EXPECT_EQ(str(w.STTOPTHK->text()), str(dispatchTotal(desks.b(), *w.listedFilter()).toDisplay()));
        expectOpen(w.BTYAZ);

        // "Vazgeç" at the reading's first look: the window answers at once and shows nothing of
        // the stopped reading; F7 says why the print is closed.
        stopTheReading(w.windowTitle(), [&] { pressEnter(w.MaskEdit2); });
        EXPECT_EQ(w.model->rowCount(), 0);
        EXPECT_TRUE(w.rows().isEmpty());
        EXPECT_FALSE(w.listedFilter().has_value());
        EXPECT_EQ(str(w.STTOPTHK->text()), "0");
        expectClosedSayingWhy(w.BTYAZ);
        EXPECT_EQ(str(hintAfterKey(w, Qt::Key_F7)), str(shell::kReadStoppedReason));
    }
    // Esc after the stop closes the window.
    hintAfterKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

TEST_F(ListsAsideOnTheServer, TheRemainingDebtListReadsAsideStopsAtOnceAndClosesItsPrintSayingWhy)
{
    using namespace debts;
    TFRMBORCLIST1 w(dm, shell::globalSettings());
    w.setClock([] { return QDateTime(QDate(2024, 6, 10), QTime(10, 0)); });
    // Opening reads the list aside to its end.
    ASSERT_TRUE(readToTheEnd(w.windowTitle(), [&] { w.show(); })) << "the opening was not read aside";
    ASSERT_TRUE(w.isVisible());
    const auto shown = [&] {
        QStringList rows;
        for (const RemainingDebtRow& r : w.listedRows()) rows << debtText(r);
        return rows;
    };
    for (const int order : {1, 0}) {
        SCOPED_TRACE(order);
        if (order != w.Siralama->checkedId()) {
            // "Vazgeç" on the reading of the other order: nothing of it stays, the print closed.
            stopTheReading(w.windowTitle(), [&] { w.Siralama->button(order)->click(); });
            EXPECT_EQ(w.loadedRows(), 0);
            EXPECT_TRUE(w.listedRows().isEmpty());
            EXPECT_EQ(str(w.STTOPLAM->text()), "0");
            expectClosedSayingWhy(w.BtnYazdir);
            EXPECT_EQ(str(hintAfterKey(w, Qt::Key_F7)), str(shell::kReadStoppedReason));
            // The order chosen again, read to its end: the print opens again.
            ASSERT_TRUE(readToTheEnd(w.windowTitle(), [&] { w.Siralama->button(order)->click(); }));
        }
        // The one statement's rows in its order and the total of the same snapshot, as desk B
        // reads them.
        QStringList whole;
        for (const RemainingDebtRow& r : readRemainingDebts(desks.b(), w.lastFilter())) whole << debtText(r);
        ASSERT_GT(whole.size(), 200);
        EXPECT_TRUE(shown() == whole) << shown().size() << " rows shown, the statement " << whole.size();
        EXPECT_GE(w.loadedRows(), 200);
        const std::optional<Money> total = principalTotal(desks.b(), w.lastFilter());
        ASSERT_TRUE(total.has_value());
        EXPECT_EQ(str(w.STTOPLAM->text()), str(listAmount(*total)));
        expectOpen(w.BtnYazdir);
    }
    // A last stop, then Esc closes the window.
    stopTheReading(w.windowTitle(), [&] { w.ChkYapilandirma->click(); });
    expectClosedSayingWhy(w.BtnYazdir);
    hintAfterKey(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

} // namespace
