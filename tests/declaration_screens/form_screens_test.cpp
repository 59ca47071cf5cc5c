/*
 * Opens the building, plot and field land form windows over a small town database and checks their
 * lists, marks and printed pages. Opening a window for a taxpayer writes marks into YZDUR of
 * ZERPA, the combo boxes and ticks change them, and a print takes the properties that are both
 * marked and open. The database is the state the windows share, so the tests read marks back from
 * it as well as from the grid. Scripted print dialogs hand the finished page model to the test,
 * which looks items up by page and name or reads the text of the PDF.
 */
#include "declaration_screens/declaration_screen_registration.h"
#include "declaration_screens/form_marks.h"
#include "declaration_screens/tfrmbeyarazi.h"
#include "declaration_screens/tfrmbeyarsa.h"
#include "declaration_screens/tfrmbeybina.h"
#include "form_fixture.h"
#include "pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "property/listed_rows_model.h"
#include "shell/scripted_messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

using namespace declaration_screens;
using form_fixture::marks;

namespace {

const QString kDoor = QStringLiteral("KAPI-NO-12A-BLOK-C20"); // 20 characters, printed whole

// Each test gets its own database with the same ten properties: buildings 11 to 15 and 41 (kind
// 1), plots 21 and 22 (kind 2), field land 31 and 32 (kind 3). All but 41 belong to taxpayer 1.
// The expected lists and pages follow from these rows, so a changed column here shifts results in
// several tests.
class FormScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before any widget is built, and the test bodies build
        // whole windows.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        db::Connection& c = dm.main();
        form_fixture::addTown(c);
        using form_fixture::addProperty;
        // The apostrophe in ADA checks that typed text reaches the query as data. BNARPAY2 is 0 so
        // that the share of the area has nothing to divide by.
        addProperty(c, "1", 11,
                    {{"ADA", "12'A"},
                     {"PARSEL", "5"},
                     {"KAPI", kDoor},
                     {"DAIRE", "3"},
                     {"KAT", "2"},
                     {"BNARPAY1", 3},
                     {"BNARPAY2", 0},
                     {"MUAF", "S"},
                     {"MBASYIL", "2019"},
                     {"MSUR", 5},
                     {"PAFTA", "P1"},
                     {"CILT", "C1"},
                     {"SAYFA", "S1"},
                     {"HISNIS1", 1},
                     {"HISNIS2", 2}});
        // ADA starts with a blank on purpose, which keeps 12 out of the prefix "12". The share 1/4
        // of 1250.5 is 312.625 and prints as 313.
        addProperty(c, "1", 12,
                    {{"ADA", " 12"},
                     {"CKOD", 11},
                     {"BNARPAY1", 1},
                     {"BNARPAY2", 4},
                     {"YUZOLC", 1250.5},
                     {"KAL", "Y"},
                     {"ASAN", "V"}});
        // The one building in neighbourhood 2, and the one whose KAL is null rather than a letter.
        addProperty(c, "1", 13, {{"ADA", "123"}, {"MKOD", 2}, {"CKOD", 20}, {"KAL", QVariant()}});
        // Closed but with an ADA that fits the prefix "12", so a list that forgot to leave closed
        // ones out would show it.
        addProperty(c, "1", 14, {{"ADA", "12C"}, {"KAPALI", "E"}});
        addProperty(c, "1", 15, {{"ADA", "12B"}});
        // One third of 1000 never ends in decimals, which brings out how many places each form
        // prints; field land 31 below has the same figures.
        addProperty(c, "2", 21, {{"HISNIS1", 1}, {"HISNIS2", 3}, {"YUZOLC", 1000}, {"MBASYIL", "2019"}, {"MSUR", 5}});
        addProperty(c, "2", 22, {{"KAPALI", "E"}});
        addProperty(c, "3", 31, {{"HISNIS1", 1}, {"HISNIS2", 3}, {"YUZOLC", 1000}, {"MBASYIL", "2019"}, {"MSUR", 5}});
        addProperty(c, "3", 32, {{"KAPALI", "E"}});
        addProperty(c, "1", 41, {{"MUKNO", 2}});
        // All marks start at 0, so any 1 seen later was written by the code under test.
        c.exec("UPDATE ZERPA SET YZDUR='0'");
        settings = form_fixture::settingsOf(c);
    }

    // The taxpayer is handed over before the window is shown. WithoutATaxpayerNothingIsMarked
    // leaves out the first step and gets an empty list.
    template <class W>
    void open(W& w, qint64 MUKNO = 1)
    {
        w.showFor(MUKNO);
        w.show();
    }

    // Reads one column as the clerk sees it, top to bottom: column 0 is the mark, "X" or empty,
    // and column 1 the property number.
    static QStringList listed(DeclarationFormWindow& w, int column)
    {
        QStringList out;
        for (int row = 0; row < w.list().rowCount(); ++row)
            out << w.list().data(w.list().index(row, column), Qt::DisplayRole).toString();
        return out;
    }

    // Goes by property number, not by row, so a test does not depend on the sort order. The
    // property has to be in the list, which leaves out closed ones. DBCMouseDown then acts on the
    // row made current here.
    static void select(DeclarationFormWindow& w, qint64 EMHARNO)
    {
        w.DBGrid1->setCurrentIndex(w.list().index(w.list().find("EMHARNO", EMHARNO), 0));
    }

    static QString at(const report::PageModel& m, int page, const QString& name)
    {
        const QList<report::PageItem> items = m.named(page, name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
    }

    // The windows are built from dm and settings as locals of the test bodies, so they are gone
    // before these members are destroyed.
    shell::TDM dm;
    shell::GlobalSettings settings;
    // Gathers the messages raised during a test; several tests end by checking that there were
    // none.
    shell::ScriptedMessages messages;
};

TEST_F(FormScreens, OpeningMarksTheKindAndListsTheOpenOnes)
{
    TFRMBEYBINA w(dm, settings);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BİNA BİLDİRİM YAZDIRMA İŞLEMİ"));
    open(w);
    // Closed ones are marked too; other kinds and other taxpayers keep their marks.
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:1", "14:1", "15:1"}));
    EXPECT_EQ(marks(dm.main(), "2"), QStringList({"21:0", "22:0"}));
    EXPECT_EQ(marks(dm.main(), "1", 2), QStringList({"41:0"}));
    // 14 was marked above but is closed, so the list holds four rows for five marks.
    EXPECT_EQ(listed(w, 1), QStringList({"11", "12", "13", "15"}));
    EXPECT_EQ(listed(w, 0), QStringList({"X", "X", "X", "X"}));
    EXPECT_EQ(w.list().headerData(6, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Kullanım Şekli"));
    EXPECT_EQ(w.ComboBox1->itemText(0), QStringLiteral("TÜMÜ"));
    EXPECT_EQ(w.ComboBox1->count(), 3); // TÜMÜ and this program's two neighbourhoods
    // Streets are offered only after a neighbourhood is chosen; until then the box is off and
    // empty.
    EXPECT_FALSE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox2->count(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());

    // A second window over the same tables: it marks kind 3 only, and the building marks set by
    // the first window stay.
    TFRMBEYARAZI land(dm, settings);
    open(land);
    EXPECT_EQ(marks(dm.main(), "3"), QStringList({"31:1", "32:1"}));
    EXPECT_EQ(listed(land, 1), QStringList({"31"}));
    EXPECT_EQ(listed(land, 2), QStringList({"KIRAÇ"}));
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:1", "14:1", "15:1"}));
}

// Choosing a place rewrites the marks in the database at once: properties in the place get 1, the
// taxpayer's others of that kind get 0. The list keeps all its rows, only the X moves.
TEST_F(FormScreens, NeighbourhoodAndStreetMarkOnlyTheirProperties)
{
    TFRMBEYBINA w(dm, settings);
    open(w);
    w.ComboBox1->setCurrentText(QStringLiteral("YAYLA KÖYÜ"));
    EXPECT_EQ(w.NeighbourhoodFilterCode, 2);
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:0", "12:0", "13:1", "14:0", "15:0"}));
    EXPECT_EQ(listed(w, 0), QStringList({"", "", "X", ""}));

    // 14 lies in this neighbourhood too and is marked although it is closed and not listed.
    w.ComboBox1->setCurrentText(QStringLiteral("MERKEZ"));
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:0", "14:1", "15:1"}));
    ASSERT_TRUE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox2->itemText(0), QStringLiteral("TÜMÜ"));
    EXPECT_EQ(w.ComboBox2->count(), 4); // the water street of the same name is not offered

    // The street is looked up among this program's streets: the sibling's İNÖNÜ SOKAK (code 5)
    // does not take the place of ours (code 11).
    w.ComboBox2->setCurrentText(QStringLiteral("İNÖNÜ SOKAK"));
    EXPECT_EQ(w.StreetFilterCode, 11);
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:0", "12:1", "13:0", "14:0", "15:0"}));

    // Index 0 is the entry for all streets. The code goes back to -1, meaning no street filter,
    // and the marks widen to the whole neighbourhood again.
    w.ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(w.StreetFilterCode, -1);
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:0", "14:1", "15:1"}));

    // Dropping the neighbourhood must also empty and disable the street box, or a street of the
    // former neighbourhood could still be chosen.
    w.ComboBox1->setCurrentIndex(0);
    EXPECT_EQ(w.NeighbourhoodFilterCode, -1);
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:1", "14:1", "15:1"}));
    EXPECT_FALSE(w.ComboBox2->isEnabled());
    EXPECT_EQ(w.ComboBox2->count(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// markByPlace returns how many rows it wrote, which shows that rows already right are left alone.
// An empty optional means no limit by neighbourhood or street.
TEST_F(FormScreens, AutomaticMarkingWritesOnlyTheMarksThatDiffer)
{
    EXPECT_EQ(markByPlace(dm.main(), PropertyKind::Building, 1, std::nullopt, std::nullopt), 5);
    // The same call again finds nothing to change.
    EXPECT_EQ(markByPlace(dm.main(), PropertyKind::Building, 1, std::nullopt, std::nullopt), 0);
    // 13 is in neighbourhood 2 and already marked, so only the other four are written, each back
    // to 0.
    EXPECT_EQ(markByPlace(dm.main(), PropertyKind::Building, 1, 2, std::nullopt), 4);
    EXPECT_EQ(markByPlace(dm.main(), PropertyKind::Building, 1, 1, 10), 4); // 11, 14, 15 on; 13 off
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:0", "13:0", "14:1", "15:1"}));
    dm.main().exec("UPDATE ZERPA SET YZDUR=NULL WHERE EMHARNO=12");
    // A null mark counts as different from 0 and is written, hence 1. In SQL a plain comparison
    // with null is not true and would pass over the row.
    EXPECT_EQ(markByPlace(dm.main(), PropertyKind::Building, 1, 1, 10), 1);
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:0", "13:0", "14:1", "15:1"}));
}

TEST_F(FormScreens, TypedPrefixesNarrowTheListAndEnterClearsTheMarks)
{
    TFRMBEYBINA w(dm, settings);
    open(w);
    // The prefix is taken literally. "12" finds "12'A", "123" and "12B" but not " 12", since a
    // leading blank counts; blanks alone mean no filter; and "%" finds nothing because it is no
    // wildcard.
    const struct {
        QString ada;
        QStringList listed;
    } cases[] = {
        {"12'A", {"11"}}, {" 12", {"12"}}, {"12", {"11", "13", "15"}}, {"   ", {"11", "12", "13", "15"}}, {"%", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ada.toStdString());
        // Marks everything again, so each round has marks for Enter to clear. Without it only the
        // first case would prove anything.
        w.mnSe1Click();
        w.EADA->setText(c.ada);
        // setText does not press Enter, so the signal is sent by hand.
        emit w.EADA->returnPressed();
        EXPECT_EQ(listed(w, 1), c.listed);
        EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:0", "12:0", "13:0", "14:0", "15:0"}));
    }
    // The last case left "%" in the field. Emptying it lets the result rest on the Parsel prefix
    // alone.
    w.EADA->clear();
    w.EPARSEL->setText("5");
    emit w.EPARSEL->returnPressed();
    EXPECT_EQ(listed(w, 1), QStringList({"11"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

// A second connection sees a change only once it is committed, so reading the marks through it
// proves that each tick and each menu command is stored at once and does not wait for the window
// to close.
TEST_F(FormScreens, TicksAndSelectionsAreSeenAtOnceByAnotherConnection)
{
    auto other = testing_support::openDatabase(dm.main().params().database);
    TFRMBEYARSA w(dm, settings);
    open(w);
    EXPECT_EQ(marks(*other, "2"), QStringList({"21:1", "22:1"}));
    select(w, 21);
    // Turns the mark of the current row round: 21 goes to 0 here and back to 1 on the second call,
    // while 22 is not touched.
    w.DBCMouseDown();
    EXPECT_EQ(marks(*other, "2"), QStringList({"21:0", "22:1"}));
    EXPECT_EQ(listed(w, 0), QStringList({""}));
    w.DBCMouseDown();
    EXPECT_EQ(marks(*other, "2"), QStringList({"21:1", "22:1"}));
    // Clearing and setting all marks reaches the closed 22 as well, although the list does not
    // show it.
    w.mnKaldr1->trigger();
    EXPECT_EQ(marks(*other, "2"), QStringList({"21:0", "22:0"}));
    w.mnSe1->trigger();
    EXPECT_EQ(marks(*other, "2"), QStringList({"21:1", "22:1"}));
    // The other kinds stay as they were.
    EXPECT_EQ(marks(*other, "1"), QStringList({"11:0", "12:0", "13:0", "14:0", "15:0"}));
}

// Prints with one building unmarked by hand and one closed, and checks the page item by item. The
// items E1_, E2_ and E3_ are the three building columns of a page, filled in list order.
TEST_F(FormScreens, BuildingPrintTakesTheMarkedOpenBuildingsThreeAPage)
{
    TFRMBEYBINA w(dm, settings);
    open(w);
    report::ScriptedPrintDialogs dialogs;
    QStringList during;
    // Runs while the preview is up, inside runCommand. Unmarking 15 behind the window's back gives
    // FormActivate something to undo: had it marked by place again, 15 would read 1 in "during".
    dialogs.onPreview = [&](const report::PageModel&) {
        // The screen becomes active again over the preview: nothing is re-marked.
        dm.main().exec("UPDATE ZERPA SET YZDUR='0' WHERE EMHARNO=15");
        w.FormActivate();
        during = marks(dm.main(), "1");
    };
    select(w, 13);
    w.DBCMouseDown(); // 13 unmarked by hand
    // Taken before the print, so that the later comparison separates the clerk's own change to 13
    // from what happens during the preview.
    const QStringList before = marks(dm.main(), "1");
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1); // one preview holds all pages
    // What the clerk left stays: the activation during the preview marked nothing again.
    EXPECT_EQ(before, QStringList({"11:1", "12:1", "13:0", "14:1", "15:1"}));
    EXPECT_EQ(during, QStringList({"11:1", "12:1", "13:0", "14:1", "15:0"}));
    // The printing state has to end with the preview, or later activations would be taken for ones
    // during a print.
    EXPECT_FALSE(w.printing());
    EXPECT_EQ(marks(dm.main(), "1"), during);

    const report::PageModel& m = dialogs.previewed.first();
    ASSERT_EQ(m.pages.size(), 1); // the closed 14 and the unmarked 13 stay out
    EXPECT_EQ(at(m, 0, "E1_H"), "11");
    EXPECT_EQ(at(m, 0, "E2_H"), "12");
    // 15 is on the page although it was unmarked during the preview, because the pages were
    // already built by then.
    EXPECT_EQ(at(m, 0, "E3_H"), "15");
    EXPECT_EQ(at(m, 0, "E3_2"), "MERKEZ");
    EXPECT_EQ(at(m, 0, "E1_2"), "MERKEZ");
    EXPECT_EQ(at(m, 0, "E1_3"), "ATATÜRK CADDESİ");
    EXPECT_EQ(at(m, 0, "E2_3"), "İNÖNÜ SOKAK");
    EXPECT_EQ(at(m, 0, "E1_4"), kDoor + " / 3");
    EXPECT_EQ(at(m, 0, "E1_5_1"), "P1");
    EXPECT_EQ(at(m, 0, "E1_5_2"), "12'A / 5");
    EXPECT_EQ(at(m, 0, "E1_5_3"), "C1 / S1");
    EXPECT_EQ(at(m, 0, "E1_6"), "100");
    // With 0 as the second share number the area after the dash stays empty.
    EXPECT_EQ(at(m, 0, "E1_7"), "3/0-");
    EXPECT_EQ(at(m, 0, "E2_7"), "1/4-313");
    EXPECT_EQ(at(m, 0, "E1_8"), "BETONARME KARKAS");
    EXPECT_EQ(at(m, 0, "E1_9"), "LÜKS");
    EXPECT_EQ(at(m, 0, "E1_10"), "MESKEN");
    EXPECT_EQ(at(m, 0, "E1_11"), "01.06.2016");
    EXPECT_EQ(at(m, 0, "E1_12"), "01.05.2010");
    EXPECT_EQ(at(m, 0, "E1_14"), "2019 - 5");
    EXPECT_EQ(at(m, 0, "E1_15"), "1/2");
    // 12 has the letter Y in KAL and prints "Yok" below; the elevator lines read ASAN the same
    // way, where V gives "Var".
    EXPECT_EQ(at(m, 0, "E1_17"), "Var");
    EXPECT_EQ(at(m, 0, "E2_17"), "Yok");
    EXPECT_EQ(at(m, 0, "E1_18"), "Yok");
    EXPECT_EQ(at(m, 0, "E2_18"), "Var");

    // The person's header.
    const QList<QPair<QString, QString>> header = {{"bld", "ÇAMLIK BELEDİYESİ"},
                                                   {"EVSCN", "1"},
                                                   {"VKN", "9876543210"},
                                                   {"TCKNO", "12345678901"},
                                                   {"SOYAD", "YILMAZ"},
                                                   {"ADI", "AHMET"},
                                                   {"BABA", "ALİ"},
                                                   {"ANA", "AYŞE"},
                                                   {"DYER", "SİVAS 04.03.1970"},
                                                   {"NKYER", "ZARA"},
                                                   {"UY", "TÜRKİYE CUMHURİYETİ"},
                                                   {"CILT", "12"},
                                                   {"ASN", "34"},
                                                   {"SIRA", "56"},
                                                   {"ERK", "X"},
                                                   {"KAD", ""},
                                                   {"EMAH", "KIZILAY"},
                                                   {"ECAD", "GAZİ BULVARI"},
                                                   {"EKNO", "12"},
                                                   {"EDNO", "3"},
                                                   {"EIL", "ANKARA ÇANKAYA"},
                                                   {"ETEL", "3121234567"},
                                                   {"IMAH", "MODA"},
                                                   {"ICAD", "BAHARİYE"},
                                                   {"IKNO", "7"},
                                                   {"IDNO", "1"},
                                                   {"IIL", "İSTANBUL KADIKÖY"},
                                                   {"ITEL", ""},
                                                   {"LBLUSER", "MEHMET ÖZ"},
                                                   {"TARIH", ".. / .. / ...."}};
    for (const auto& [label, value] : header) EXPECT_EQ(at(m, 0, label), value) << label.toStdString();
}

// Four open marked buildings at three a page give 11, 12 and 13 on the first page and 15 alone on
// the second.
TEST_F(FormScreens, FourBuildingsGiveTwoPagesAndCancelPrintsNothing)
{
    TFRMBEYBINA w(dm, settings);
    open(w);
    report::ScriptedPrintDialogs dialogs;
    dialogs.acceptSetUp = false;
    // True means that the command was handled, even when the set-up dialog is cancelled. Without
    // the right the same call returns false, as the last test shows.
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    EXPECT_EQ(dialogs.setUpCalls, 1);
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    EXPECT_FALSE(w.printing());

    dialogs.acceptSetUp = true;
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& m = dialogs.previewed.first();
    ASSERT_EQ(m.pages.size(), 2);
    EXPECT_EQ(at(m, 1, "E1_H"), "15");
    // The unused columns of the last page are printed empty, not left out.
    EXPECT_EQ(at(m, 1, "E2_H"), "");
    EXPECT_EQ(at(m, 1, "E3_H"), "");
    EXPECT_EQ(at(m, 0, "E3_17"), "Yok"); // no heating letter at all
    EXPECT_EQ(at(m, 1, "ADI"), "AHMET"); // the header on every page
    EXPECT_EQ(marks(dm.main(), "1"), QStringList({"11:1", "12:1", "13:1", "14:1", "15:1"}));

    // Nothing marked: no page and no preview.
    w.mnKaldr1Click();
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    // Still the one preview from the print before.
    EXPECT_EQ(dialogs.previewed.size(), 1);
}

// Taxpayer 2 has no first name and surname, so the title takes the place of ADI, and neither box
// for the sex is ticked.
TEST_F(FormScreens, AnOrganisationIsNamedByItsTitle)
{
    TFRMBEYBINA w(dm, settings);
    open(w, 2);
    report::ScriptedPrintDialogs dialogs;
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const report::PageModel& m = dialogs.previewed.first();
    EXPECT_EQ(at(m, 0, "E1_H"), "41");
    EXPECT_EQ(at(m, 0, "ADI"), "ÇINAR LTD");
    EXPECT_EQ(at(m, 0, "SOYAD"), "");
    EXPECT_EQ(at(m, 0, "ERK"), "");
    EXPECT_EQ(at(m, 0, "KAD"), "");
    // The blank that joins the two place names, as in "ANKARA ÇANKAYA", remains when both are
    // empty.
    EXPECT_EQ(at(m, 0, "EIL"), " ");
}

// Both windows print through the same dialogs, so the previews stand in the order of the prints:
// the plot at 0, the field land at 1.
TEST_F(FormScreens, PlotAndFieldLandPrintWhatTheirListsShow)
{
    report::ScriptedPrintDialogs dialogs;
    TFRMBEYARSA plot(dm, settings);
    open(plot);
    ASSERT_TRUE(plot.runCommand(shell::Command::Print));
    TFRMBEYARAZI land(dm, settings);
    open(land);
    ASSERT_TRUE(land.runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 2);

    const report::PageModel& p = dialogs.previewed.at(0);
    ASSERT_EQ(p.pages.size(), 1);
    EXPECT_EQ(at(p, 0, "E1_H"), "21");
    EXPECT_EQ(at(p, 0, "E2_H"), ""); // the closed 22 is marked but not printed
    EXPECT_EQ(at(p, 0, "E1_4_2"), " / ");
    EXPECT_EQ(at(p, 0, "E1_5"), "1000");
    EXPECT_EQ(at(p, 0, "E1_6"), "1/3");
    // 1000 * 1 / 3 with twelve decimals here; the field land form cuts the same share to four,
    // 333,3333.
    EXPECT_EQ(at(p, 0, "E1_7"), "333,333333333333");
    EXPECT_EQ(at(p, 0, "E1_8"), "01.05.2010");
    EXPECT_EQ(at(p, 0, "E1_10"), "2019 - 5");

    const report::PageModel& f = dialogs.previewed.at(1);
    ASSERT_EQ(f.pages.size(), 1);
    EXPECT_EQ(at(f, 0, "E1_H"), "31");
    EXPECT_EQ(at(f, 0, "E2_H"), "");
    EXPECT_EQ(at(f, 0, "E1_7"), "333,3333");
    EXPECT_EQ(at(f, 0, "E1_8"), "KIRAÇ");
    EXPECT_EQ(at(f, 0, "E1_9"), "01.05.2010");
    // This form joins year and duration with a blank, where the plot form has a dash between them.
    EXPECT_EQ(at(f, 0, "E1_11"), "2019 5");
}

// Checks the written PDF rather than the page model, so that fonts and Turkish letters are covered
// too. It needs pdftotext on the path; without it the text is empty and every caption fails.
TEST_F(FormScreens, FormsAsPdfTextCarryTheirCaptions)
{
    report::ScriptedPrintDialogs dialogs;
    TFRMBEYBINA building(dm, settings);
    open(building);
    building.runCommand(shell::Command::Print);
    TFRMBEYARSA plot(dm, settings);
    open(plot);
    plot.runCommand(shell::Command::Print);
    TFRMBEYARAZI land(dm, settings);
    open(land);
    land.runCommand(shell::Command::Print);
    ASSERT_EQ(dialogs.previewed.size(), 3);

    // Captions on all three forms, followed by values of taxpayer 1. Runs of white space come back
    // as one blank, so a caption must be written here with single blanks.
    const QStringList common = {"ZERPA VERGİSİ BİLDİRİMİ",
                                "ÇAMLIK BELEDİYESİ",
                                "Zerpa Vergisi Sicil No :",
                                "Vergi Kimlik Numarası :",
                                "T.C. Kimlik Numarası :",
                                "TABLO I - KİMLİK BİLDİRİMİ",
                                "Adı (Kurum ise Ünvanı)",
                                "Doğum yeri /tarihi",
                                "Nüfusa K. Olduğu yer",
                                "TÜRKİYE CUMHURİYETİ",
                                "Aile Sıra No",
                                "Cinsiyeti",
                                "Erkek",
                                "Kadın",
                                "Mahalle/Semt",
                                "Cadde/Sokak",
                                "Daire No :",
                                "İl-İlçe",
                                "Telefon",
                                "Tarih ve İmza",
                                "MÜKELLEFİN",
                                "ADRES BİLGİLERİ",
                                "TAPU BİLGİLERİ",
                                "VERGİLENDİRMEYE İLİŞKİN BİLGİLER",
                                "Belediye sınırları veya mücavir alanlar içinde ise Belediye Adı",
                                "Bulunduğu Köy veya Mahallenin Adı",
                                "Tapuda Kayıtlı Olduğu",
                                "Ada / Parsel No",
                                "Cilt / Sahife No",
                                "MEHMET ÖZ",
                                "AHMET",
                                "YILMAZ"};
    // One list for each form, in the order of the prints above, because both are read with the
    // same index. The comparison is case-sensitive: "USER:" and "User:" are different captions.
    const QList<QStringList> own = {
        {"(BİNA)", "TABLO II - BİNA BİLDİRİMİ", "BİNAYA AİT BİLGİLER", "Kapı ve Daire No", "İNŞAATIN TÜRÜ",
         "Binanın dıştan dışa yüzölçümü (m2) (Hisseye is.eden)", "Kaloriferli olup olmadığı", "Asansörlü olup olmadığı",
         "USER:", "1/4-313"},
        {"(ARSA)", "TABLO II - ARSA BİLDİRİMİ", "ARSA AİT BİLGİLER", "Bulunduğu semtin veya mevkini adı",
         "Hisseye isabet eden arsanın yüzölçümü (m2)", "Arsanın İktisap Tarihi", "User:", "333,333333333333"},
        {"(ARAZİ)", "TABLO II - ARAZİ BİLDİRİMİ", "ARAZİYE AİT BİLGİLER", "Arazinin (parsel) yüzölçümü (m2)",
         "Arazinin Cinsi", "Varsa muafiyetin başlangıç yılı ve süresi", "User:", "KIRAÇ"}};
    for (int i = 0; i < 3; ++i) {
        const QString text = pdf_text::of(dialogs.previewed.at(i));
        for (const QString& caption : common + own.at(i))
            EXPECT_TRUE(text.contains(caption)) << i << ": " << caption.toStdString();
    }
}

// Property 41 gets taxpayer number 0, so a window that took "no taxpayer" for number 0 would list
// and mark it.
TEST_F(FormScreens, WithoutATaxpayerNothingIsMarked)
{
    dm.main().exec("UPDATE ZERPA SET MUKNO=0 WHERE EMHARNO=41");
    TFRMBEYBINA w(dm, settings);
    w.show();
    EXPECT_EQ(w.list().rowCount(), 0);
    EXPECT_EQ(marks(dm.main(), "1", 0), QStringList({"41:0"}));
    report::ScriptedPrintDialogs dialogs;
    ASSERT_TRUE(w.runCommand(shell::Command::Print));
    EXPECT_TRUE(dialogs.previewed.isEmpty());
}

// First the registry, then the right: each screen is reached by name and carries right 112, and a
// window without that right must not print by any route.
TEST_F(FormScreens, RegisteredByNameAndBehindTheDeclarationRight)
{
    QSettings store(testing_support::scratchFolder() + "/form_screens.ini", QSettings::IniFormat);
    registerDeclarationFormScreens(settings, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    for (const char* name : {"TFRMBEYBINA", "TFRMBEYARSA", "TFRMBEYARAZI"}) {
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(screen->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(screen->screenRight(), QStringLiteral("112"));
    }
    // The name has to lead to the class itself, not just to some window with the right object
    // name.
    EXPECT_NE(dynamic_cast<TFRMBEYBINA*>(registry.screen("TFRMBEYBINA")), nullptr);
    // The registry outlives this test. Its windows were built from the fixture's dm and settings,
    // so they go before the fixture does, and the names are freed for other tests.
    registry.destroyAll();
    for (const char* name : {"TFRMBEYBINA", "TFRMBEYARSA", "TFRMBEYARAZI"}) registry.unregisterScreen(name);

    // With logins on and no row for 112, nothing prints.
    settings.ETANIM.UDUR = "1";
    TFRMBEYBINA w(dm, settings);
    report::ScriptedPrintDialogs dialogs;
    open(w);
    // click() does nothing on a disabled button, so this covers the buttons only. The command and
    // the handlers are tried separately below.
    for (QPushButton* b : {w.BitBtn1, w.BitBtn3, w.BitBtn4}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        b->click();
    }
    EXPECT_FALSE(w.runCommand(shell::Command::Print));
    EXPECT_EQ(dialogs.setUpCalls, 0);
    w.BitBtn3Click(); // the handler itself asks again
    w.BitBtn4Click();
    EXPECT_EQ(dialogs.setUpCalls, 0);
}

} // namespace
