// The debt-list windows: what queries and what does not, the filter values between openings,
// a bad "Vade" date, the summary with the list's filters and the return from previews.

#include "debt_list_fixture.h"
#include "debts/debt_list_screens.h"
#include "debts/tfrmborcicm1.h"
#include "debts/tfrmborclist1.h"
#include "debts/tfrmborclist2.h"
#include "declaration_screens/pdf_text.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <functional>
#include <stdexcept>

namespace {

using namespace debts;
using namespace debt_list_fixture;

// Gives each test its own database, settings file and registered screens, with scripted messages
// and print dialogs whose records the tests read. The screen registry and the global settings are
// shared by the whole process, so SetUp gives them known values and TearDown clears them for the
// next test.
class DebtListWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        // From here on dm.main() is the fresh database, so the fixture data and the periods below
        // land where the windows read.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        build(dm.main());
        dm.main().exec("INSERT INTO DONEM (TUR, DON, DONEM) VALUES ('2', 1, '1. TAKSİT')");
        dm.main().exec("INSERT INTO DONEM (TUR, DON, DONEM) VALUES ('2', 2, '2. TAKSİT')");
        // A period of another TUR. The remaining-debt list must leave it out: its period box is
        // expected to hold "TÜMÜ" and the two TUR '2' periods, three entries in all.
        dm.main().exec("INSERT INTO DONEM (TUR, DON, DONEM) VALUES ('1', 3, 'SU DÖNEMİ')");
        auto& gs = shell::globalSettings();
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        // With "E" a print ends in a preview, which the scripted dialogs record. The direct-print
        // test changes this to "H" and to an empty text.
        gs.ETANIM.ONIZ = "E";
        // With "A" a changed filter queries at once and the query button is hidden. Tests that
        // want the button set "P" before they open the window.
        gs.registry.RSOR = "A";
        // A completed print leaves this flag up, so it has to be lowered before a test can tell
        // whether its own print raised it.
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerDebtListScreens(gs, dm, *store);
        // A random name for each test, so a file left behind by another run cannot be taken for
        // this one's output.
        dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    }
    void TearDown() override
    {
        // The windows go first, while dm, the settings store and the scripted dialogs still exist;
        // the fixture's members are destroyed after TearDown.
        shell::ScreenRegistry::instance().destroyAll();
        // Frees the names, so that the next test can register the screens with its own dm and
        // store.
        shell::ScreenRegistry::instance().unregisterScreen("TFRMBORCLIST1");
        shell::ScreenRegistry::instance().unregisterScreen("TFRMBORCLIST2");
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry.RSOR.clear();
        gs.PrintingInProgress = false;
        gs.NestedPrintingInProgress = false;
    }

    // Opens the list through the registry, which hands out the same window until destroyAll and a
    // new one after it. A reference from before destroyAll must not be used again.
    TFRMBORCLIST1& list1()
    {
        auto* w = dynamic_cast<TFRMBORCLIST1*>(shell::ScreenRegistry::instance().screen("TFRMBORCLIST1"));
        if (!w) throw std::logic_error("no remaining-debt list");
        // The clock is fixed before show because opening can already query, and the due date
        // offered in the window follows from it.
        w->setClock([] { return kNow; });
        w->show();
        return *w;
    }
    TFRMBORCLIST2& list2()
    {
        auto* w = dynamic_cast<TFRMBORCLIST2*>(shell::ScreenRegistry::instance().screen("TFRMBORCLIST2"));
        if (!w) throw std::logic_error("no accrued-and-collected list");
        w->show();
        return *w;
    }
    // sendEvent delivers straight to the widget, needs no keyboard focus and returns once the key
    // is handled, so a test can read the query count on the next line. The event may live on the
    // stack because sendEvent does not take ownership.
    static void key(QWidget* to, int k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }
    static void enter(QWidget* to)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(to, &press);
    }

    shell::TDM dm;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: QSettings can still write its file while the
    // temporary folder exists.
    std::unique_ptr<QSettings> store;
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
};

// One user action on the list, with whether it should run a query when RSOR is "A" and when it is
// something else.
struct Trigger {
    const char* name;
    std::function<void(TFRMBORCLIST1&)> act;
    bool queriesWithA;      // RSOR "A"
    bool queriesOtherwise;  // any other RSOR
};

TEST_F(DebtListWindows, WhatQueriesTheRemainingDebtList)
{
    const QList<Trigger> triggers = {
        {"sort", [](TFRMBORCLIST1& w) { w.Siralama->button(1)->click(); }, true, false},
        {"person type", [](TFRMBORCLIST1& w) { w.CbKisilik->setCurrentIndex(3); }, true, false},
        {"period", [](TFRMBORCLIST1& w) { w.CbDonem->setCurrentIndex(1); }, true, false},
        {"Gecikme Hesapla", [](TFRMBORCLIST1& w) { w.ChkGecikme->click(); }, true, false},
        {"Yapılandırma Hariç", [](TFRMBORCLIST1& w) { w.ChkYapilandirma->click(); }, true, false},
        {"Taksit Hariç", [](TFRMBORCLIST1& w) { w.ChkTaksit->click(); }, true, false},
        {"Vadesi Gelen Borçlar", [](TFRMBORCLIST1& w) { w.ChkVade->click(); }, true, false},
        {"Enter in the first year", [](TFRMBORCLIST1& w) { enter(w.EdYil1); }, false, false},
        {"Enter in the second year", [](TFRMBORCLIST1& w) { enter(w.EdYil2); }, true, false},
        {"Enter in the first amount", [](TFRMBORCLIST1& w) { enter(w.EdTutar1); }, false, false},
        {"Enter in the second amount, first 0", [](TFRMBORCLIST1& w) {
             // A first amount of 0 means no range is set, so Enter in the second box is expected
             // to query under neither setting.
             w.EdTutar1->setText("0");
             enter(w.EdTutar2);
         }, false, false},
        {"Enter in the second amount, first set", [](TFRMBORCLIST1& w) {
             // With a first amount above 0 the range is complete, and Enter queries even where the
             // other filters wait for the button.
             w.EdTutar1->setText("5");
             enter(w.EdTutar2);
         }, true, true},
        {"the query button", [](TFRMBORCLIST1& w) { w.SBISLEM->click(); }, false, true},
        {"F3", [](TFRMBORCLIST1& w) { key(&w, Qt::Key_F3); }, false, false},
    };
    // "P" stands in for the settings other than "A".
    for (const QString rsor : {"A", "P"}) {
        shell::globalSettings().registry.RSOR = rsor;
        for (const Trigger& t : triggers) {
            SCOPED_TRACE(std::string(t.name) + " RSOR " + rsor.toStdString());
            TFRMBORCLIST1& w = list1();
            EXPECT_EQ(w.SBISLEM->isHidden(), rsor == "A");
            // Read after opening, because with RSOR "A" the opening itself already runs one query.
            const int before = w.queryCount();
            t.act(w);
            // Compares the increase, not the counter. With "A" the opening brings it to 1 and the
            // sort button to 2, a difference of 1; clicking the query button must leave the
            // difference at 0.
            EXPECT_EQ(w.queryCount() - before, (rsor == "A" ? t.queriesWithA : t.queriesOtherwise) ? 1 : 0);
            w.hide();
            // Each action starts from a newly built window, so a ticked box or a typed amount does
            // not reach the next one.
            shell::ScreenRegistry::instance().destroyAll();
        }
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DebtListWindows, OpeningQueriesWithAutoQueryAndKeepsTheBoxes)
{
    TFRMBORCLIST1& w = list1();
    EXPECT_EQ(w.queryCount(), 1);
    EXPECT_GT(w.loadedRows(), 0);
    EXPECT_NE(w.STTOPLAM->text(), "0");   // the principal total at once with RSOR "A"
    EXPECT_EQ(w.CbDonem->count(), 3);     // "TÜMÜ" and the property-tax periods
    // setText sends no Enter, so the year waits in its box until a later query reads it.
    w.EdYil2->setText("2023");
    w.ChkTaksit->click();
    w.CbKisilik->setCurrentIndex(1);
    w.hide();
    TFRMBORCLIST1& again = list1();
    // Hiding does not destroy the window. The boxes keep their contents because the same object is
    // shown again.
    EXPECT_EQ(&again, &w);
    EXPECT_EQ(again.EdYil2->text(), "2023");
    EXPECT_TRUE(again.ChkTaksit->isChecked());
    EXPECT_EQ(again.CbKisilik->currentIndex(), 0);   // the person type starts at "Tümü"
    // The boxes must also have reached the query: lastFilter holds what was asked for, not what
    // the window shows.
    EXPECT_EQ(again.lastFilter().yearTo, 2023);
    EXPECT_TRUE(again.lastFilter().excludePlans);
}

TEST_F(DebtListWindows, AnAmountRangeShowsZeroAsPrincipalTotal)
{
    TFRMBORCLIST1& w = list1();
    w.EdTutar1->setText("100");
    w.EdTutar2->setText("5000");
    // SORGULA returns true when the query ran and false when an entry was refused, as the tests
    // below show for a bad amount and a bad date.
    ASSERT_TRUE(w.SORGULA());
    // With an amount range the principal total stays at "0", whatever rows are listed.
    EXPECT_EQ(w.STTOPLAM->text(), "0");
    // Both ends belong to the range: a balance of exactly 100 or exactly 5000 is accepted.
    for (const RemainingDebtRow& r : w.listedRows()) {
        EXPECT_GE(r.BAKIYE, Money::fromDouble(100));
        EXPECT_LE(r.BAKIYE, Money::fromDouble(5000));
    }
}

// The amount range is typed the Turkish way: "1.000" is a thousand; a dot out of a thousands place
// queries nothing and says why.
TEST_F(DebtListWindows, TheAmountRangeReadsTurkishTyping)
{
    TFRMBORCLIST1& w = list1();
    const int before = w.queryCount();
    // Drops earlier messages, so the count of one below belongs to this refusal.
    messages.clear();
    // One digit follows the dot, so it cannot separate thousands. The entry is refused instead of
    // being read as 1 or 10.
    w.EdTutar1->setText("1.0");
    EXPECT_FALSE(w.SORGULA());
    EXPECT_EQ(w.queryCount(), before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("DİKKAT! Borç tutarı hatalı.\nNokta yalnız binlikleri ayırır"));
    w.EdTutar1->setText("100");
    // Three digits follow the dot, so this is five thousand, as the filter check below confirms.
    w.EdTutar2->setText("5.000");
    ASSERT_TRUE(w.SORGULA());
    EXPECT_EQ(w.lastFilter().amountFrom, Money::fromDouble(100));
    EXPECT_EQ(w.lastFilter().amountTo, Money::fromDouble(5000));
}

TEST_F(DebtListWindows, AnUnreadableDueDateQueriesNothing)
{
    TFRMBORCLIST1& w = list1();
    w.ChkVade->click();
    EXPECT_FALSE(w.EdVade->isHidden());
    // Ticking the box offers the day of the window's clock, not the day on which the test runs.
    EXPECT_EQ(w.EdVade->text(), "20.03.2024");
    const int before = w.queryCount();
    messages.clear();
    // Fits the pattern of a date, but February has no 31st day, so the entry has to be checked
    // against the calendar and not just by its form.
    w.EdVade->setText("31.02.2024");
    EXPECT_FALSE(w.SORGULA());
    EXPECT_EQ(w.queryCount(), before);
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.shown()[0].text.startsWith("DİKKAT!"));
    w.ChkVade->click();
    EXPECT_TRUE(w.EdVade->isHidden());
}

TEST_F(DebtListWindows, SummaryTakesTheListsLastQueryAndKeepsItsResultAfterPreview)
{
    TFRMBORCLIST1& w = list1();
    w.CbKisilik->setCurrentIndex(1);   // private persons, queried
    w.EdYil2->setText("2024");         // typed, not queried: the summary must not see them
    w.EdTutar1->setText("100");
    key(&w, Qt::Key_F8);   // no key opens the summary
    key(&w, Qt::Key_F5);
    // The summary window does not exist until openSummary is called, so a null pointer shows that
    // neither key opened it.
    EXPECT_EQ(w.summaryWindow(), nullptr);
    w.openSummary();
    TFRMBORCICM1* s = w.summaryWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->STGTUR->text(), "Gerçek Kişilik");
    // The years come from the list's last query, which had none; the 2024 typed above must not
    // appear here.
    EXPECT_EQ(s->STYIL->text(), "0 - 0");
    EXPECT_EQ(s->queryCount(), 1);
    // Rebuilds by hand the filter the summary should have used: the person type alone, without the
    // typed year or amount.
    DebtListFilter f;
    f.personType = PersonType::Private;
    const DebtSummary want = readDebtSummary(dm.main(), f, kNow.date());
    ASSERT_EQ(s->Grid->rowCount(), want.rows.size());
    ASSERT_TRUE(want.total.has_value());
    EXPECT_EQ(s->STTOPTUT->text(), report::amountText(want.total->units()));

    s->print();
    EXPECT_EQ(dialogs.previewed.size(), 1);
    // Hiding and showing stands for the way back from a preview. The counter must stay at 1, since
    // a second query could replace the result the user just printed.
    s->hide();
    s->show();   // back from the preview
    EXPECT_EQ(s->queryCount(), 1);
    s->close();
}

TEST_F(DebtListWindows, TheSummaryAndTheTotalReadAsideAndAVazgecShowsAndPrintsNothing)
{
    TFRMBORCLIST1& w = list1();
    const QString total = w.STTOPLAM->text();
    // The total is overwritten with "0" further down, so a starting value of "0" would prove
    // nothing.
    ASSERT_NE(total, "0");
    // "Vazgeç" on the summary's reading: no row, no total, nothing to print.
    {
        // The scripted progress applies while this object lives, hence the inner block. Its false
        // answer plays the part of "Vazgeç".
        progress::ScriptedProgress cancel([](const QString&, qint64, qint64) { return false; });
        w.openSummary();
    }
    TFRMBORCICM1* s = w.summaryWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Grid->rowCount(), 0);
    EXPECT_EQ(s->STTOPTUT->text(), "0");
    // The window opens even after a cancelled reading, but with no rows its print must not reach
    // the preview.
    s->print();
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    s->close();
    // The window's own connection closed: the summary and the list's total come from a
    // reading's own connection, through the window's progress window.
    const DebtSummary want = readDebtSummary(dm.main(), w.lastFilter(), kNow.date());
    ASSERT_FALSE(want.rows.isEmpty());
    QStringList texts;
    dm.main().close();
    {
        progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
            texts << text;
            return true;
        });
        w.openSummary();
        // Wipes the shown total, so that the comparison after the block can pass only if ALTTOPLAM
        // read it again.
        w.STTOPLAM->setText("0");
        w.ALTTOPLAM();
    }
    dm.main().open();
    EXPECT_EQ(w.STTOPLAM->text(), total);
    s = w.summaryWindow();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Grid->rowCount(), want.rows.size());
    ASSERT_FALSE(texts.isEmpty());
    // The summary is read before the total, so the first progress text carries the summary
    // window's title.
    EXPECT_EQ(texts.first(), s->windowTitle() + " okunuyor...");
    s->print();
    EXPECT_EQ(dialogs.previewed.size(), 1);
    s->close();
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(DebtListWindows, NoQueryOnReturnFromTheListPreview)
{
    TFRMBORCLIST1& w = list1();
    const int before = w.queryCount();
    w.printList();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    // Showing the list normally queries once with RSOR "A". After a print the same show must not,
    // as the unchanged counter proves.
    w.hide();
    w.show();
    EXPECT_EQ(w.queryCount(), before);

    // A cancelled printer set-up prints nothing and leaves the flag down.
    shell::globalSettings().PrintingInProgress = false;
    // Makes the scripted set-up dialog answer as if the user had cancelled it. The one preview
    // counted below is still that of the earlier list print.
    dialogs.acceptSetUp = false;
    w.printSheets();
    EXPECT_EQ(dialogs.previewed.size(), 1);
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
}

TEST_F(DebtListWindows, PrintsReportProgressAndACancelPrintsAndChangesNothing)
{
    struct Case {
        const char* name;
        std::function<void(TFRMBORCLIST1&)> print;
    };
    const QList<Case> cases = {
        {"Liste Yazdır", [](TFRMBORCLIST1& w) { w.printList(); }},
        {"Borç Fişi Yazdır", [](TFRMBORCLIST1& w) { w.printSheets(); }},
    };
    for (const Case& c : cases) {
        // Both prints run in both orders, since the rows are walked in the order chosen in the
        // window.
        for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
            SCOPED_TRACE(std::string(c.name) + (order == DebtListOrder::ByName ? " by name" : " by number"));
            TFRMBORCLIST1& w = list1();
            w.ChkGecikme->click();
            w.Siralama->button(order == DebtListOrder::ByName ? 1 : 0)->click();
            const QList<RemainingDebtRow> rows = w.listedRows();
            // The cancel below comes at the second row, so with at least four there are rows left
            // that must not be walked.
            ASSERT_GE(rows.size(), 4);
            // A snapshot of the ledger as one text, with HARNO and THSFISNO for each row, such as
            // "12:-1,13:7". COALESCE is needed because joining a null makes the whole piece null,
            // and LIST skips nulls: rows without a THSFISNO would drop out of the comparison.
            const QByteArray ledger = dm.main()
                                          .scalar("SELECT LIST(HARNO || ':' || COALESCE(THSFISNO, -1), ',') FROM THKTHS")
                                          .toByteArray();

            // Walked to the end: every row is reported once, counted against the taxpayer numbers.
            QList<std::pair<int, int>> seen;
            w.progressHook = [&](int done, int total) {
                seen << std::pair{done, total};
                return true;
            };
            shell::globalSettings().PrintingInProgress = false;
            const int before = dialogs.previewed.size();
            c.print(w);
            EXPECT_FALSE(w.lastPrintCancelled());
            ASSERT_EQ(seen.size(), rows.size());
            for (int i = 0; i < seen.size(); ++i) {
                EXPECT_EQ(seen[i].first, i + 1);
                // The total reported is the number of taxpayers, not of listed rows, so a
                // completed walk may end with done below total.
                EXPECT_EQ(seen[i].second, taxpayers().size());
            }
            EXPECT_EQ(dialogs.previewed.size(), before + 1);
            // A completed print leaves the flag up; the cancelled one below must leave it down.
            EXPECT_TRUE(shell::globalSettings().PrintingInProgress);

            // Cancelled after the second row: no set-up, no preview, the flag and the ledger as they were.
            seen.clear();
            w.progressHook = [&](int done, int total) {
                seen << std::pair{done, total};
                // Row 1 gets true and row 2 gets false, so the hook is called exactly twice.
                return done < 2;
            };
            shell::globalSettings().PrintingInProgress = false;
            const int setUps = dialogs.setUpCalls;
            c.print(w);
            EXPECT_TRUE(w.lastPrintCancelled());
            EXPECT_EQ(seen.size(), 2);
            // For a preview the printer set-up comes after the rows are read, so a cancelled
            // reading never gets that far.
            EXPECT_EQ(dialogs.setUpCalls, setUps);
            EXPECT_EQ(dialogs.previewed.size(), before + 1);
            EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
            // The snapshot was taken before the completed print, so this shows that neither that
            // run nor the cancelled one changed a THSFISNO.
            EXPECT_EQ(dm.main()
                          .scalar("SELECT LIST(HARNO || ':' || COALESCE(THSFISNO, -1), ',') FROM THKTHS")
                          .toByteArray(),
                      ledger);
            EXPECT_TRUE(messages.shown().isEmpty());
            // The hook refers to seen, which ends with this loop pass, so it is removed before the
            // window is used again.
            w.progressHook = {};
            w.hide();
            shell::ScreenRegistry::instance().destroyAll();
        }
    }
}

TEST_F(DebtListWindows, DirectPrintsStreamTheirPagesToThePrinter)
{
    // The text of a PDF file as pdftotext reads it; empty when there is no file.
    const auto fileText = [](const QString& path) {
        QProcess p;
        // The final "-" makes pdftotext write to standard output. simplified() folds line breaks
        // and runs of blanks into single spaces, so the comparison does not depend on spacing.
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
        p.waitForFinished(60000);
        return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).simplified() : QString();
    };
    struct Case {
        const char* name;
        std::function<void(TFRMBORCLIST1&)> print;
    };
    const QList<Case> cases = {
        {"Liste Yazdır", [](TFRMBORCLIST1& w) { w.printList(); }},
        {"Borç Fişi Yazdır", [](TFRMBORCLIST1& w) { w.printSheets(); }},
    };
    for (const Case& c : cases) {
        // Both values must print directly: "H", and also a setting that was left empty.
        for (const QString& oniz : {QString("H"), QString("")}) {
            SCOPED_TRACE(std::string(c.name) + " ONIZ '" + oniz.toStdString() + "'");
            auto& gs = shell::globalSettings();
            TFRMBORCLIST1& w = list1();
            w.ChkGecikme->click();
            ASSERT_GE(w.listedRows().size(), 4);

            // The same document as the preview shows.
            gs.ETANIM.ONIZ = "E";
            const int previews = dialogs.previewed.size();
            c.print(w);
            ASSERT_EQ(dialogs.previewed.size(), previews + 1);
            // The preview's text is the yardstick for the printed file, so both ways of printing
            // must give the same document.
            const QString want = pdf_text::of(dialogs.previewed.last());
            ASSERT_FALSE(want.isEmpty());

            // Printed directly: the printer is set up before the first row is read and the pages
            // go to it as they are laid out, without a preview.
            gs.ETANIM.ONIZ = oniz;
            gs.PrintingInProgress = false;
            // A new file for each case, so the text read back can come only from this print.
            dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
            QList<int> setUpsAtRow;
            w.progressHook = [&](int, int) {
                // Notes at each row how often the printer had been set up by then, which shows
                // whether the set-up came before the reading.
                setUpsAtRow << dialogs.setUpCalls;
                return true;
            };
            const int setUps = dialogs.setUpCalls;
            c.print(w);
            EXPECT_FALSE(w.lastPrintCancelled());
            ASSERT_FALSE(setUpsAtRow.isEmpty());
            // The expected list repeats one number for each row. If the set-up had run twice
            // before and four rows are read, it is 3, 3, 3, 3.
            EXPECT_EQ(setUpsAtRow, QList<int>(setUpsAtRow.size(), setUps + 1));
            EXPECT_EQ(dialogs.setUpCalls, setUps + 1);
            EXPECT_EQ(dialogs.previewed.size(), previews + 1);
            EXPECT_EQ(fileText(dialogs.printToFile), want);
            EXPECT_TRUE(gs.PrintingInProgress);
            // Removed so that the next checks can tell by the file's existence whether a stopped
            // run printed anything.
            QFile::remove(dialogs.printToFile);

            // A cancel while the rows are read stops the run: nothing printed, the flag down.
            gs.PrintingInProgress = false;
            setUpsAtRow.clear();
            w.progressHook = [&](int done, int) { return done < 2; };
            c.print(w);
            EXPECT_TRUE(w.lastPrintCancelled());
            // Pages go to the printer while rows are still being read, so a cancel must also leave
            // no partly written file.
            EXPECT_FALSE(QFile::exists(dialogs.printToFile));
            EXPECT_FALSE(gs.PrintingInProgress);

            // A cancelled set-up reads no row at all.
            dialogs.acceptSetUp = false;
            int rowsRead = 0;
            // The comma operator counts the row and then returns true, so the hook itself never
            // stops the run.
            w.progressHook = [&](int, int) { return ++rowsRead, true; };
            c.print(w);
            EXPECT_EQ(rowsRead, 0);
            // Refusing the set-up does not count as a cancelled print; lastPrintCancelled reports
            // a stop while rows are being read.
            EXPECT_FALSE(w.lastPrintCancelled());
            EXPECT_FALSE(QFile::exists(dialogs.printToFile));
            EXPECT_FALSE(gs.PrintingInProgress);
            // The dialogs are shared by the cases of this test, so the next one needs the set-up
            // accepted again.
            dialogs.acceptSetUp = true;

            EXPECT_TRUE(messages.shown().isEmpty());
            w.progressHook = {};
            gs.ETANIM.ONIZ = "E";
            w.hide();
            shell::ScreenRegistry::instance().destroyAll();
        }
    }
}

TEST_F(DebtListWindows, PrintedSheetsFollowTheListInEitherOrder)
{
    for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
        SCOPED_TRACE(order == DebtListOrder::ByName ? "by name" : "by number");
        TFRMBORCLIST1& w = list1();
        w.Siralama->button(order == DebtListOrder::ByName ? 1 : 0)->click();
        const QList<RemainingDebtRow> rows = w.listedRows();
        ASSERT_GE(rows.size(), 4);
        QList<QList<DebtSheetLine>> want;
        // The expected lines are read with the list's own rows, so they follow the order shown in
        // the window.
        forEachDebtSheet(dm.main(), rows, [&](const RemainingDebtRow&, const QList<DebtSheetLine>& lines) {
            want << lines;
            return true;
        });
        const int before = dialogs.previewed.size();
        w.printSheets();
        ASSERT_EQ(dialogs.previewed.size(), before + 1);
        const report::PageModel& model = dialogs.previewed.last();
        QStringList numbers, amounts, wantNumbers, wantAmounts;
        for (int p = 0; p < model.pages.size(); ++p) {
            for (const report::PageItem& i : model.named(p, "MUKNO")) numbers << i.text;
            for (const report::PageItem& i : model.named(p, "TOPLAM")) amounts << i.text;
        }
        // Each sheet gives one MUKNO and the amounts of its lines. A sheet out of place would
        // therefore shift both lists.
        for (int i = 0; i < rows.size(); ++i) {
            wantNumbers << QString::number(rows[i].MUKNO);
            for (const DebtSheetLine& l : want[i]) wantAmounts << report::amountText(l.TOPLAM.units());
        }
        EXPECT_EQ(numbers, wantNumbers);
        EXPECT_EQ(amounts, wantAmounts);
        w.hide();
        shell::ScreenRegistry::instance().destroyAll();
    }
}

TEST_F(DebtListWindows, AccruedAndCollectedWindow)
{
    TFRMBORCLIST2& w = list2();
    EXPECT_EQ(w.queryCount(), 1);
    EXPECT_TRUE(w.SBISLEM->isHidden());
    // With no filter set, each taxpayer has a row.
    EXPECT_EQ(w.listedRows().size(), taxpayers().size());
    ASSERT_EQ(w.CbMeslek->count(), 2);
    // Choosing a profession queries at once here because RSOR is still "A"; the counter goes from
    // 1 to 2.
    w.CbMeslek->setCurrentIndex(1);
    EXPECT_EQ(w.professionCode(), 1);
    EXPECT_EQ(w.queryCount(), 2);
    const QList<AccruedCollectedRow> rows = w.listedRows();
    ASSERT_EQ(rows.size(), 2);   // taxpayers 1 and 3 of the civil servant
    for (const AccruedCollectedRow& r : rows) EXPECT_EQ(r.TEKSICNO, 101);
    w.hide();
    // Changed while the window is hidden. The next opening takes it up and shows the query button.
    shell::globalSettings().registry.RSOR = "P";
    TFRMBORCLIST2& again = list2();
    EXPECT_EQ(again.professionCode(), -1);   // reset at each opening
    EXPECT_FALSE(again.SBISLEM->isHidden());
    const int before = again.queryCount();
    again.CbSicilTuru->setCurrentIndex(2);
    // With "P" a changed filter waits: the counter moves only at the button click below, and the
    // row then listed shows that the filter was applied.
    EXPECT_EQ(again.queryCount(), before);
    again.SBISLEM->click();
    EXPECT_EQ(again.queryCount(), before + 1);
    ASSERT_EQ(again.listedRows().size(), 1);
    EXPECT_EQ(again.listedRows()[0].MUKNO, 2);
}

} // namespace
