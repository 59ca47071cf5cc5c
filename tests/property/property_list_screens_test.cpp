// The list windows of the property register driven through their filters, buttons and keys: when
// a list queries, the neighbourhood and street cascade, the field-land kind that follows the
// kind, the editor opened from the taxpayer's list, every print (page model) and every sheet
// (read back from the .xlsx file).

#include "platform/report/page_spool.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/report_test_support.h"
#include "property/property_api.h"
#include "property/tfrmarazibil.h"
#include "property/tfrmarsabil.h"
#include "property/tfrmbinabil.h"
#include "property/property_list_screens.h"
#include "property/property_list_valuation.h"
#include "property/tfrmarlist.h"
#include "property/tfrmbinalist.h"
#include "property/tfrmbyelist.h"
#include "property/tfrmctvlist.h"
#include "property/tfrmhatalist.h"
#include "property/tfrmistat.h"
#include "property/tfrmtapulist.h"
#include "property/tfrmzrplist.h"
#include "property_list_fixture.h"
#include "shell/excaktar.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_list_fixture::building;
using property_list_fixture::Columns;
using property_list_fixture::land;

// Delivers the key straight to the widget and returns only after it was handled, so a test can
// check the result on the next line. The widget needs no keyboard focus.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The settings and the screen registry are global and outlive a test, while the database, the
// messages and the folder belong to the fixture. SetUp therefore puts its own values into the
// globals, and TearDown takes them out again.
class ListScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt needs the application object before the first widget is made.
        ensureQApplication();
        // Comes before the rows are added, because c() reaches the connection through dm.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        property_list_fixture::addReferenceRows(c());
        // Building 3 is closed and the only property of taxpayer 2. Building 6 has street code 0,
        // for which there is no street row, so it shows which lists demand a street.
        rows = {building(1),
                building(2, {{"CKOD", 11}, {"ASAN", "V"}, {"GRP", 1}, {"DER", 2}, {"KULSEK", 2}}),
                building(3, {{"MUKNO", 2}, {"MKOD", 2}, {"CKOD", 20}, {"KAPALI", "E"}}),
                land("2", 4),
                land("3", 5, {{"ACKOD", 2}, {"MKOD", 2}, {"CKOD", 20}}),
                building(6, {{"CKOD", 0}})};
        for (const Columns& r : rows) property_list_fixture::addProperty(c(), r);
        // The only declaration in the register. The building list for 2024 therefore shows
        // property 1, and the undeclared list leaves it out.
        property_list_fixture::addDeclaration(c(), rows[0], 2024);
        auto& gs = shell::globalSettings();
        // Copied before the first change below, so that TearDown gives back what was there.
        saved = gs.registry;
        // With "A" the lists query on each change of a filter; tests of the button set "P"
        // themselves.
        gs.registry.RSOR = "A";
        gs.registry.YIL = "2024";
        // "E" shows prints as a preview; the test of direct printing switches to "H".
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "TEST BELEDİYESİ";
        gs.ILADI = "İZMİR";
        gs.ILCE = "KONAK";
        gs.PrintingInProgress = false;
        registerPropertyListScreens(gs, dm, store);
        // The editors are opened through a runner that records what they were opened on.
        auto& r = shell::ScreenRegistry::instance();
        // The factories capture the fixture and are run only when a screen is asked for, so they
        // count on dm still being alive.
        r.registerScreen("TFRMBINABIL", [this, &gs] { return new TFRMBINABIL(dm, gs); });
        r.registerScreen("TFRMARSABIL", [this, &gs] { return new TFRMARSABIL(dm, gs); });
        r.registerScreen("TFRMARAZIBIL", [this, &gs] { return new TFRMARAZIBIL(dm, gs); });
        // Sheets are written into the test's temporary folder, and the opener only notes the path,
        // so no spreadsheet program is started.
        previousFolder = shell::setSpreadsheetFolder(dir.path());
        previousOpener = shell::setSpreadsheetOpener([this](const QString& path) { openedFiles << path; });
    }
    void TearDown() override
    {
        // An empty function takes out the test's runner, which may hold references to local
        // variables of the finished test.
        setEditorRunner({});
        shell::setSpreadsheetFolder(previousFolder);
        shell::setSpreadsheetOpener(previousOpener);
        // The screens were built on this fixture's dm and settings store, so they have to go
        // before those members are destroyed.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.registry = saved;
        gs.ETANIM = {};
        gs.PrintingInProgress = false;
    }
    db::Connection& c() { return dm.main(); }
    // The cast isn't checked, so the name must be the one under which Screen is registered. The
    // registry keeps the window; callers must not delete it.
    template <class Screen> Screen& screen(const char* name)
    {
        return *static_cast<Screen*>(shell::ScreenRegistry::instance().screen(name));
    }
    // The count beside the list, once it has come.
    static QString counted(PropertyListScreen& l)
    {
        // The count arrives separately from the rows, so the label may be read only after waiting
        // for it.
        EXPECT_TRUE(l.waitForCount());
        return l.countLabel();
    }
    static QList<qint64> listed(PropertyListScreen& l)
    {
        // The rows must all be fetched first, since rowCount covers only what the model has read
        // so far.
        l.model().fetchAll();
        QList<qint64> list;
        for (int i = 0; i < l.model().rowCount(); ++i) list << l.model().row(i)->integer("EMHARNO");
        return list;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    QTemporaryDir dir;
    // Has to stay below dir: members are initialised in the order they are declared, and this path
    // is built from dir.
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues saved;
    QList<Columns> rows;
    QString previousFolder;
    shell::FileOpener previousOpener;
    QStringList openedFiles;
};

// The same name is both the key in the registry and the window's object name; the right is the one
// the window itself reports.
TEST_F(ListScreens, EveryListIsRegisteredUnderItsNameBehindItsRight)
{
    const QList<QPair<const char*, const char*>> names = {
        {"TFRMZRPLIST", "103"}, {"TFRMBINALIST", "131"}, {"TFRMARLIST", "131"},   {"TFRMCTVLIST", "131"},
        {"TFRMTAPULIST", "131"}, {"TFRMISTAT", "131"},   {"TFRMHATALIST", "131"}, {"TFRMBYELIST", "131"}};
    for (const auto& [name, right] : names) {
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        // Stops the test on a missing screen, because the pointer is used right below.
        ASSERT_NE(w, nullptr) << name;
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(w->screenRight(), right) << name;
    }
}

TEST_F(ListScreens, WithRsorPAFilterChangeOnlyKeepsItsCodeAndTheButtonQueries)
{
    // Set before the window is shown, since showing it decides whether the query button is
    // visible.
    shell::globalSettings().registry.RSOR = "P";
    auto& l = screen<TFRMBINALIST>("TFRMBINALIST");
    l.show();
    EXPECT_FALSE(l.SBISLEM->isHidden());
    // With "P" not even opening the window reads anything.
    EXPECT_EQ(l.queriesRun(), 0);
    l.neighbourhood().combo->setCurrentText("CUMHURİYET");
    l.ComboBox5->setCurrentText("Var");
    l.Edit1->setText("1");
    EXPECT_EQ(l.queriesRun(), 0);
    // The choice is turned into its code at once, although no query runs; the button later uses
    // that code.
    EXPECT_EQ(l.neighbourhood().code, 1);
    EXPECT_EQ(l.listedRows(), 0);
    // "Hayır": the open buildings; still nothing until the button.
    l.ComboBox10->setCurrentIndex(1);
    EXPECT_EQ(l.queriesRun(), 0);
    l.SBISLEM->click();
    EXPECT_EQ(l.queriesRun(), 1);
    // Taxpayer 1 has three open buildings in CUMHURİYET, 1, 2 and 6, but only 2 has a lift.
    EXPECT_EQ(listed(l), QList<qint64>({2}));
    EXPECT_EQ(counted(l), "1");
    // Enter in the taxpayer number queries whatever RSOR says.
    l.Edit1->setText("2");
    press(l.Edit1, Qt::Key_Return);
    EXPECT_EQ(l.queriesRun(), 2);
    // Taxpayer 2 has just building 3, which is closed and in another neighbourhood, so the filters
    // still set leave nothing.
    EXPECT_EQ(listed(l), QList<qint64>());
    EXPECT_EQ(counted(l), "0");
    l.BtnCikis->click();
}

TEST_F(ListScreens, TheNeighbourhoodCascadeAndItsWayBackToTumu)
{
    auto& l = screen<TFRMBINALIST>("TFRMBINALIST");
    // Chosen before showing, so the list opens on the open buildings and not on those declared for
    // the year.
    l.ComboBox10->setCurrentIndex(1);
    l.show();
    EXPECT_TRUE(l.SBISLEM->isHidden());
    // How many queries an opening takes isn't laid down, so later counts are measured from here.
    const int first = l.queriesRun();
    EXPECT_GE(first, 1);
    EXPECT_EQ(l.listedRows(), 2);   // 1 and 2; 6 has a street of no row, 3 is closed
    EXPECT_FALSE(l.street().combo->isEnabled());
    l.neighbourhood().combo->setCurrentText("CUMHURİYET");
    EXPECT_TRUE(l.street().combo->isEnabled());
    // "TÜMÜ" and the two streets of CUMHURİYET, 10 and 11.
    EXPECT_EQ(l.street().combo->count(), 3);
    EXPECT_EQ(l.street().combo->currentText(), "TÜMÜ");
    l.street().combo->setCurrentText("İNÖNÜ SOKAK");
    l.ComboBox5->setCurrentText("Var");
    EXPECT_EQ(listed(l), QList<qint64>({2}));
    // Neighbourhood, street and lift are three changes and cost one query each. Refilling the
    // street filter after the first must not add a fourth.
    EXPECT_EQ(l.queriesRun(), first + 3);
    EXPECT_TRUE(l.statement().where().contains("E.CKOD=:CK"));
    // Back to "TÜMÜ": no place clause, the street filter empty and off, the lift kept.
    l.neighbourhood().combo->setCurrentIndex(0);
    EXPECT_EQ(l.street().combo->count(), 0);
    EXPECT_FALSE(l.street().combo->isEnabled());
    EXPECT_FALSE(l.statement().where().contains("MKOD"));
    EXPECT_FALSE(l.statement().where().contains("CKOD"));
    EXPECT_EQ(l.ComboBox5->currentText(), "Var");
    // Building 1 has no lift, so the list shows that the lift filter is still applied once the
    // place is gone.
    EXPECT_EQ(listed(l), QList<qint64>({2}));
    // The count is the statement's.
    EXPECT_EQ(counted(l), "1");
    l.BtnCikis->click();
}

TEST_F(ListScreens, TheBuildingListReadsOnlyWithAFourDigitYear)
{
    auto& l = screen<TFRMBINALIST>("TFRMBINALIST");
    l.show();
    EXPECT_EQ(l.ME1->text(), "2024");
    // The first item of ComboBox10 lists the buildings declared for the year, and only property 1
    // has a declaration for 2024.
    EXPECT_EQ(listed(l), QList<qint64>({1}));
    const int before = l.queriesRun();
    l.ME1->setText("202");
    // An unfinished year is passed over silently while typing, and the rows already listed stay.
    EXPECT_EQ(l.queriesRun(), before);
    l.SBISLEM->click();   // hidden with RSOR "A": a hidden button does nothing
    l.ME1->setText("2023");
    EXPECT_EQ(l.queriesRun(), before + 1);
    EXPECT_EQ(listed(l), QList<qint64>());
    shell::globalSettings().registry.RSOR = "P";
    l.ME1->setText("20");
    l.SBISLEM->click();
    // The button, unlike the typing, answers a short year with a message, and it too runs no
    // query.
    EXPECT_EQ(messages.texts().last(), "DİKKAT! Beyan Yılı Dört Haneli Olarak Girilmelidir..");
    EXPECT_EQ(l.queriesRun(), before + 1);
    l.BtnCikis->click();
}

TEST_F(ListScreens, TheTaxpayersListFollowsEveryChangeAndResetsTheFieldLandKind)
{
    shell::globalSettings().registry.RSOR = "P";   // not looked at
    auto& l = screen<TFRMZRPLIST>("TFRMZRPLIST");
    // Given before the window is shown, because the header and the first query both depend on it.
    l.setTaxpayer(1);
    l.show();
    EXPECT_TRUE(l.SBISLEM->isHidden());
    EXPECT_EQ(l.STBILGI->text(), "AHMET YILMAZ");
    EXPECT_EQ(l.STCINS->text(), "Erkek");
    EXPECT_EQ(l.STDUR->text(), "Emekli");
    // The five properties of taxpayer 1, without any filter on year or street: building 6 is here
    // too.
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 4, 5, 6}));
    EXPECT_EQ(counted(l), "5");
    EXPECT_FALSE(l.ComboBox9->isEnabled());
    l.ComboBox->setCurrentText("Arazi");
    EXPECT_TRUE(l.ComboBox9->isEnabled());
    l.ComboBox9->setCurrentText("Taban");
    // "Taban" selects kind code 2, which is that of field land 5.
    EXPECT_EQ(listed(l), QList<qint64>({5}));
    EXPECT_TRUE(l.statement().where().endsWith("E.ACKOD=:AC"));
    // "Bina" after "Arazi" with a field-land kind: back to "Tümü", off, no clause.
    l.ComboBox->setCurrentText("Bina");
    EXPECT_EQ(l.ComboBox9->currentText(), "Tümü");
    EXPECT_FALSE(l.ComboBox9->isEnabled());
    EXPECT_FALSE(l.statement().where().contains("ACKOD"));
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 6}));

    // A double click opens the row's editor and lists again, on the same property.
    QStringList opened;
    // Takes the place of opening the editor window: it only writes down the screen, the mode and
    // the property it was asked for.
    setEditorRunner([&opened](PropertyEditor& e) {
        opened << QString("%1 %2 %3/%4")
                      .arg(e.objectName())
                      .arg(e.request().mode == EditorMode::Change ? "change" : "new")
                      .arg(e.request().MUKNO)
                      .arg(e.request().EMHARNO);
    });
    // The list is now 1, 2, 6, so row 1 is property 2.
    l.setCurrentRow(1);
    const int before = l.queriesRun();
    emit l.DBGrid1->doubleClicked(l.DBGrid1->currentIndex());
    EXPECT_EQ(opened, QStringList({"TFRMBINABIL change 1/2"}));
    EXPECT_EQ(l.queriesRun(), before + 1);
    // The rows were read anew, so the current row has to be found again by its property number.
    EXPECT_EQ(l.model().row(l.currentRow())->integer("EMHARNO"), 2);
    // The editor moved the row out of the filters: the list starts at its first row.
    setEditorRunner([this](PropertyEditor& e) {
        // Stands for a user who changes the kind: as a plot, property 2 no longer passes the
        // "Bina" filter.
        c().exec("UPDATE ZERPA SET EMTUR='2' WHERE EMHARNO=:N", {{"N", e.request().EMHARNO}});
    });
    emit l.DBGrid1->doubleClicked(l.DBGrid1->currentIndex());
    EXPECT_EQ(listed(l), QList<qint64>({1, 6}));
    // The property to return to is gone from the list, so the first row takes its place.
    EXPECT_EQ(l.currentRow(), 0);

    // Every showing starts from the first items.
    l.BtnCikis->click();
    l.setTaxpayer(2);
    l.show();
    // It is the same window, closed while "Bina" was chosen; opening it again must not keep that
    // choice.
    EXPECT_EQ(l.ComboBox->currentText(), "Tümü");
    EXPECT_EQ(l.STBILGI->text(), "ÇINAR LTD");
    // Property 3 is closed and still listed: this list doesn't leave out closed properties.
    EXPECT_EQ(listed(l), QList<qint64>({3}));
    l.BtnCikis->click();
}

TEST_F(ListScreens, ATaxpayerWithoutPropertiesShowsHisHeaderAndAnEmptyList)
{
    // The new taxpayer points to person 102, the same as taxpayer 2, so the header can show a name
    // although he has no property. "Ö" becomes "Özürlü".
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (9, 102, 'Ö')");
    auto& l = screen<TFRMZRPLIST>("TFRMZRPLIST");
    l.setTaxpayer(9);
    l.show();
    EXPECT_EQ(l.STMUKNO->text(), "9");
    EXPECT_EQ(l.STBILGI->text(), "ÇINAR LTD");
    EXPECT_EQ(l.STDUR->text(), "Özürlü");
    EXPECT_EQ(l.listedRows(), 0);
    EXPECT_EQ(counted(l), "0");
    // A double click on the empty grid opens nothing and lists again.
    int opened = 0;
    setEditorRunner([&opened](PropertyEditor&) { ++opened; });
    const int before = l.queriesRun();
    l.openCurrentRow();
    EXPECT_EQ(opened, 0);
    // The list is read again even though no editor was opened.
    EXPECT_EQ(l.queriesRun(), before + 1);
    l.BtnCikis->click();
}

TEST_F(ListScreens, ThePlotListOffersTheFieldLandKindOnlyWithArazi)
{
    auto& l = screen<TFRMARLIST>("TFRMARLIST");
    l.show();
    // Only the plot and the field land; the buildings belong to a list of their own.
    EXPECT_EQ(listed(l), QList<qint64>({4, 5}));
    EXPECT_FALSE(l.fieldKindFilter.combo->isEnabled());
    l.ComboBox3->setCurrentText("Arazi");
    EXPECT_TRUE(l.fieldKindFilter.combo->isEnabled());
    l.fieldKindFilter.combo->setCurrentText("KIRAÇ");
    // The only field land is of kind SULAK, so KIRAÇ leaves nothing.
    EXPECT_EQ(listed(l), QList<qint64>());
    l.ComboBox3->setCurrentText("Arsa");
    EXPECT_EQ(l.fieldKindFilter.combo->currentText(), "TÜMÜ");
    EXPECT_FALSE(l.fieldKindFilter.combo->isEnabled());
    // The clause has to go along with the choice: plot 4 has no ACKOD, and a condition left over
    // from KIRAÇ would hide it.
    EXPECT_FALSE(l.statement().where().contains("ACKOD"));
    EXPECT_EQ(listed(l), QList<qint64>({4}));
    l.BtnCikis->click();
}

TEST_F(ListScreens, TheTitleDeedListFollowsTheTypingOnlyWithRsorA)
{
    shell::globalSettings().registry.RSOR = "P";
    auto& l = screen<TFRMTAPULIST>("TFRMTAPULIST");
    l.show();
    EXPECT_FALSE(l.SBISLEM->isHidden());
    EXPECT_EQ(l.queriesRun(), 0);
    l.EADA->setText("12");
    // Unchecked, the block has to match exactly: 12 finds the buildings but not the land in block
    // 120.
    l.CheckBox1->setChecked(false);
    l.neighbourhood().combo->setCurrentText("CUMHURİYET");
    // Would run a query that waits for the typing to pause; with "P" none may be waiting.
    l.runPendingQuery();
    EXPECT_EQ(l.queriesRun(), 0);
    l.SBISLEM->click();
    // Building 3 is in block 12 too, but it is closed and lies in another neighbourhood.
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 6}));
    EXPECT_EQ(counted(l), "3");
    l.BtnCikis->click();

    shell::globalSettings().registry.RSOR = "A";
    l.show();
    // The window asks for RSOR again when it is shown, so from here on changes query by
    // themselves.
    const int shown = l.queriesRun();
    // Opened again: every neighbourhood; the texts stay.
    EXPECT_EQ(l.neighbourhood().combo->currentText(), "TÜMÜ");
    EXPECT_EQ(l.EADA->text(), "12");
    l.CheckBox1->setChecked(true);   // block 12 as a beginning: 120 too
    EXPECT_EQ(l.queriesRun(), shown + 1);
    // The neighbourhood is back to all, and building 3 is still missing: this list leaves out
    // closed properties.
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 6, 4, 5}));
    l.EADA->setText("120");
    EXPECT_EQ(l.queriesRun(), shown + 1);   // waits for the typing to pause
    // Runs the waiting query at once, so the test doesn't have to wait for the pause.
    l.runPendingQuery();
    EXPECT_EQ(l.queriesRun(), shown + 2);
    EXPECT_EQ(listed(l), QList<qint64>({4, 5}));
    l.BtnCikis->click();
}

TEST_F(ListScreens, ThePlotListsGridGoesToASheetWithItsTitles)
{
    auto& l = screen<TFRMARLIST>("TFRMARLIST");
    l.show();
    // The export returns the path of the file it wrote, and the checks read the cells back from
    // that file.
    const report_test::Sheet g = report_test::readSheet(l.exportGrid());
    ASSERT_TRUE(g.ok);
    EXPECT_TRUE(g.text("A2").endsWith("ZERPA ARSA/ARAZİ LİSTESİ"));
    // Row 6 holds the column titles and the data starts in row 7.
    EXPECT_EQ(g.row(6).mid(0, 3), QStringList({"Türü", "Mük. No", "Adı Ve Soyadı"}));
    // The last of these cells is the field-land kind, empty for plot 4 and filled for field land 5
    // in the next row.
    EXPECT_EQ(g.row(7).mid(0, 6), QStringList({"Arsa", "1", "AHMET YILMAZ", "CUMHURİYET", "ATATÜRK CADDESİ", ""}));
    EXPECT_EQ(g.row(8).value(5), "SULAK");
    l.BtnCikis->click();
}

TEST_F(ListScreens, TheUndeclaredListFollowsItsYearAndCountsWhatItLists)
{
    auto& l = screen<TFRMBYELIST>("TFRMBYELIST");
    l.show();
    EXPECT_EQ(l.ME1->text(), "2024");
    // Property 1 is declared for 2024 and 3 is closed; the others remain.
    EXPECT_EQ(listed(l), QList<qint64>({2, 6, 4, 5}));   // by taxpayer, kind, number
    EXPECT_EQ(counted(l), "4");
    const int before = l.queriesRun();
    l.ME1->setText("202");
    EXPECT_EQ(l.queriesRun(), before);
    l.ME1->setText("2023");
    // Nothing is declared for 2023, so property 1 joins the list.
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 6, 4, 5}));
    EXPECT_EQ(counted(l), "5");
    l.BtnCikis->click();
}

TEST_F(ListScreens, EveryPrintShowsItsTitleAndRowsAndLeavesTheListAsItWas)
{
    // Answers the printer and preview dialogs in place of a user and keeps each previewed document
    // for the checks.
    report::ScriptedPrintDialogs prints;
    struct Case {
        const char* screen;
        QStringList texts;   // on the first page
    };
    const Case cases[] = {
        {"TFRMBINALIST", {"BİNA  LİSTESİ", "Vergi Yılı :", "2024", "AHMET YILMAZ", "Asgari Beyan", "Var", "User:"}},
        {"TFRMARLIST", {"ARSA / ARAZİ  LİSTESİ", "SULAK", "Arazi", "Yok", "1.000,00"}},
        {"TFRMTAPULIST", {"ZERPA TAPU LİSTESİ", "Yılı :", "GÜL APT", "5/2", "Bina"}},
        {"TFRMHATALIST", {"ZERPA HATA  LİSTESİ", "Cadde,  Bilgileri Hatalı", "HATA AÇIKLAMA BİLGİSİ"}},
        {"TFRMBYELIST", {"BEYAN YAPILMAMIŞ ZERPA LİSTESİ", "Beyan Dönemi :", "P2 - 120 - 1 - 1 - 1", "1.000"}},
        {"TFRMISTAT", {"ZERPA İSTATİSTİK BİLGİLERİ", "MAHALLE İSTATİSTİKLERİ", "CUMHURİYET", "4,00", "TEST BELEDİYESİ"}},
    };
    for (const Case& k : cases) {
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(k.screen);
        w->show();
        // A window that is no PropertyListScreen gives a null pointer here, and the checks of the
        // list are skipped for it.
        auto* list = dynamic_cast<PropertyListScreen*>(w);
        const int queries = list ? list->queriesRun() : 0;
        const int rowsBefore = list ? list->listedRows() : 0;
        bool printing = false;
        // The flag is read while the preview is open: it has to be set during the print and
        // cleared once the key press returns.
        prints.onPreview = [&printing](const report::PageModel&) { printing = shell::globalSettings().PrintingInProgress; };
        // No printer chosen: nothing.
        prints.acceptSetUp = false;
        press(w, Qt::Key_F7);
        prints.acceptSetUp = true;
        const qsizetype before = prints.previewed.size();
        press(w, Qt::Key_F7);
        ASSERT_EQ(prints.previewed.size(), before + 1) << k.screen;
        EXPECT_TRUE(printing) << k.screen;
        EXPECT_FALSE(shell::globalSettings().PrintingInProgress) << k.screen;
        const QStringList texts = prints.previewed.last().texts(0);
        for (const QString& t : k.texts) EXPECT_TRUE(texts.contains(t)) << k.screen << " " << t.toStdString();
        if (list) {
            // The print reads its rows on its own, so the list on screen is neither queried again
            // nor changed in length.
            EXPECT_EQ(list->queriesRun(), queries) << k.screen;
            EXPECT_EQ(list->listedRows(), rowsBefore) << k.screen;
        }
        // Works through the general command, because w is known here only as a ZForm.
        w->runCommand(shell::Command::Exit);
    }
}

TEST_F(ListScreens, ADirectPrintGoesToThePrinterPageByPage)
{
    report::ScriptedPrintDialogs prints;
    QTemporaryDir dir;
    // The output is sent to a file, so the test can tell from its size whether anything was
    // printed.
    prints.printToFile = dir.filePath("tapu.pdf");
    shell::globalSettings().ETANIM.ONIZ = "H";
    for (const char* name : {"TFRMTAPULIST", "TFRMBINALIST"}) {
        SCOPED_TRACE(name);
        auto* w = dynamic_cast<PropertyListScreen*>(shell::ScreenRegistry::instance().screen(name));
        ASSERT_NE(w, nullptr);
        w->show();
        // Takes away the file of the previous round, so that a size above 0 can only come from
        // this print.
        QFile::remove(prints.printToFile);
        // Printed: the pages reach the printer, nothing is previewed.
        press(w, Qt::Key_F7);
        EXPECT_TRUE(prints.previewed.isEmpty());
        EXPECT_GT(QFileInfo(prints.printToFile).size(), 0);
        EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
        // No printer chosen: nothing read, nothing printed.
        QFile::remove(prints.printToFile);
        prints.acceptSetUp = false;
        press(w, Qt::Key_F7);
        prints.acceptSetUp = true;
        // Refusing the printer must not even create the file.
        EXPECT_FALSE(QFile::exists(prints.printToFile));
        w->runCommand(shell::Command::Exit);
    }
    shell::globalSettings().ETANIM.ONIZ = "E";
}

TEST_F(ListScreens, APreviewIsSpooledToDiskAndAStopLeavesNeitherSpoolNorPreview)
{
    // Enough properties for the progress window to be asked (every 250 rows) and for pages.
    for (qint64 n = 100; n < 400; ++n) property_list_fixture::addProperty(c(), building(n));
    report::ScriptedPrintDialogs prints;
    QTemporaryDir spools;
    // The spool gets an empty folder of its own, so whatever file is found there was made by this
    // print.
    const QString previousSpools = report::setSpoolFolder(spools.path());
    // Lists the folder anew at each call, so it can be asked during the print and after it.
    const auto spoolFiles = [&] { return QDir(spools.path()).entryList(QDir::Files); };
    auto* w = dynamic_cast<PropertyListScreen*>(shell::ScreenRegistry::instance().screen("TFRMTAPULIST"));
    ASSERT_NE(w, nullptr);
    w->show();

    // Previewed: the pages are read back from a spool on disk, gone when the preview closes.
    QStringList spooledWhileShown;
    int pagesShown = 0;
    // Called while the preview is open, the moment at which the spool must still exist and its
    // pages can be counted.
    prints.onPreviewSource = [&](const report::PageSource& source) {
        spooledWhileShown = spoolFiles();
        pagesShown = source.pageCount();
    };
    qint64 rowsTold = 0;
    // Returning true lets the print go on, false stops it.
    w->printProgressHook = [&](qint64 rows) {
        rowsTold = rows;
        return true;
    };
    press(w, Qt::Key_F7);
    EXPECT_EQ(prints.sourcePreviews, 1);
    ASSERT_EQ(prints.previewed.size(), 1);
    EXPECT_EQ(spooledWhileShown.size(), 1);
    EXPECT_GE(pagesShown, 5);
    EXPECT_EQ(prints.previewed[0].pages.size(), pagesShown);
    EXPECT_TRUE(prints.previewed[0].texts(0).contains("ZERPA TAPU LİSTESİ"));
    // The 300 added properties and the few of the fixture stay below 500, so the count of 250 is
    // the last one told.
    EXPECT_EQ(rowsTold, 250);
    EXPECT_TRUE(spoolFiles().isEmpty());
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);

    // "Vazgeç" while the rows are read: the pages spooled so far go, and no preview opens.
    QStringList spooledWhileRead;
    // Stops at the first question, after 250 rows, when a spool file already exists and has to be
    // cleaned up.
    w->printProgressHook = [&](qint64) {
        spooledWhileRead = spoolFiles();
        return false;
    };
    press(w, Qt::Key_F7);
    EXPECT_EQ(spooledWhileRead.size(), 1);
    EXPECT_TRUE(spoolFiles().isEmpty());
    // Both numbers still come from the first print; the stopped one adds nothing.
    EXPECT_EQ(prints.sourcePreviews, 1);
    EXPECT_EQ(prints.previewed.size(), 1);
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);

    // The window lives until TearDown, while the hook refers to local variables of this test, so
    // it is taken out here.
    w->printProgressHook = {};
    w->runCommand(shell::Command::Exit);
    // The temporary folder disappears with this test, so the setting must not go on pointing to
    // it.
    report::setSpoolFolder(previousSpools);
}

TEST_F(ListScreens, AnEmptyBuildingListPrintsItsHeaderAndUserAndTheValuationFillsItsColumn)
{
    report::ScriptedPrintDialogs prints;
    auto& l = screen<TFRMBINALIST>("TFRMBINALIST");
    l.show();
    // No building is declared for 2030, so the list is empty while the year itself is valid.
    l.ME1->setText("2030");
    EXPECT_EQ(l.listedRows(), 0);
    press(&l, Qt::Key_F7);
    ASSERT_EQ(prints.previewed.size(), 1);
    EXPECT_TRUE(prints.previewed[0].texts(0).contains("BİNA  LİSTESİ"));
    EXPECT_TRUE(prints.previewed[0].texts(0).contains("User:"));
    // The heading is printed, but there is no item of a property line.
    EXPECT_TRUE(prints.previewed[0].named(0, "MUKNO").isEmpty());

    // A registered valuation gives each printed line its value, for the year of the heading,
    // from one valuation object for the whole print.
    struct Fake : BuildingValuation {
        // The value is made from the property number, so each printed amount tells which property
        // was asked for: 1000.5 * 2 gives 2.001,00 for building 2.
        std::optional<Money> minimumValue(qint64, qint64 EMHARNO) override
        {
            ++*calls;
            return Money::fromDouble(1000.5 * double(EMHARNO));
        }
        // Points to a counter in the test, because the valuation object itself is handed over and
        // gone after the print.
        int* calls;
    };
    int made = 0, calls = 0, yearAsked = 0;
    const BuildingValuationFactory previous =
        setBuildingValuationFactory([&](db::Connection&, int year) -> std::unique_ptr<BuildingValuation> {
            ++made;
            yearAsked = year;
            auto f = std::make_unique<Fake>();
            f->calls = &calls;
            return f;
        });
    // Switches from the declared buildings to the open ones, so properties 1 and 2 are listed
    // although nothing is declared.
    l.ComboBox10->setCurrentIndex(1);
    EXPECT_EQ(l.listedRows(), 2);
    press(&l, Qt::Key_F7);
    // Put back before the assertion that could leave the test early, since the factory refers to
    // local variables.
    setBuildingValuationFactory(previous);
    ASSERT_EQ(prints.previewed.size(), 2);
    QStringList values;
    for (const auto& item : prints.previewed[1].named(0, "ASGARI")) values << item.text;
    EXPECT_EQ(values, QStringList({"1.000,50", "2.001,00"}));
    EXPECT_EQ(made, 1);
    // One call for each printed line.
    EXPECT_EQ(calls, 2);
    // The 2030 typed for the empty list doesn't reach the valuation: the year asked is 2024, the
    // value of registry.YIL.
    EXPECT_EQ(yearAsked, 2024);
    l.BtnCikis->click();
}

TEST_F(ListScreens, ComingBackFromAPrintNeitherReadsTheFiguresNorTheListAgain)
{
    report::ScriptedPrintDialogs prints;
    auto& st = screen<TFRMISTAT>("TFRMISTAT");
    st.show();
    EXPECT_EQ(st.reads(), 1);
    auto& l = screen<TFRMHATALIST>("TFRMHATALIST");
    l.show();
    const int queries = l.queriesRun();
    // The preview closes and the windows become active again while the print is on.
    prints.onPreview = [&](const report::PageModel&) {
        // Showing a window normally reads its figures or rows again. Here both windows are shown
        // while the statistics window is printing, and neither may do so, not even the one that
        // isn't printing.
        st.hide();
        st.show();
        l.hide();
        l.show();
    };
    press(&st, Qt::Key_F7);
    EXPECT_EQ(st.reads(), 1);
    EXPECT_EQ(l.queriesRun(), queries);
    // Opened anew afterwards: read again.
    st.BitBtn1->click();
    st.show();
    // The print is over and the window was closed, so this showing counts as a new opening.
    EXPECT_EQ(st.reads(), 2);
    st.BitBtn1->click();
    l.BtnCikis->click();
}

TEST_F(ListScreens, EveryExportWritesItsCells)
{
    using report_test::readSheet;
    // The building list's grid and its fixed-column sheet.
    auto& b = screen<TFRMBINALIST>("TFRMBINALIST");
    // The first item lists the buildings declared for the year, so the grid and the fixed-column
    // sheet hold property 1 alone.
    b.ComboBox10->setCurrentIndex(0);
    b.show();
    b.setCurrentRow(0);
    const QString grid = b.exportGrid();
    const report_test::Sheet g = readSheet(grid);
    ASSERT_TRUE(g.ok);
    EXPECT_TRUE(g.text("A2").endsWith("ZERPA BİNA LİSTESİ"));
    EXPECT_EQ(g.text("A3"), "Kurum Adı:TEST BELEDİYESİ");
    EXPECT_EQ(g.row(6).value(0), "Mük. No");
    EXPECT_EQ(g.row(7).mid(0, 4), QStringList({"1", "AHMET YILMAZ", "CUMHURİYET", "ATATÜRK CADDESİ"}));
    const QString city = b.exportCitySheet();
    const report_test::Sheet s = readSheet(city);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text("A1"), "SIRA NO");
    EXPECT_TRUE(s.bold("A1"));
    EXPECT_EQ(s.text("M1"), " BİNA VERGİ DEĞERİ (TL))");
    // Province, district and institution come from the global settings, and the rest from the
    // property and its taxpayer: "1 / 1" is the share HISNIS1 / HISNIS2.
    EXPECT_EQ(s.row(2).mid(0, 12),
              QStringList({"1", "İZMİR", "KONAK", "TEST BELEDİYESİ", "AHMET YILMAZ", "12345678901", "CUMHURİYET",
                           "ATATÜRK CADDESİ", "5", "2", "1 / 1", "MESKEN"}));
    // The tax value is the amount in the year's declaration, 150000.25 as the fixture writes it.
    EXPECT_EQ(s.text("M2").toDouble(), 150000.25);
    // The heading and one building.
    EXPECT_EQ(s.lastRow(), 2);
    // Both exports hand their file to the opener, in the order they were made.
    EXPECT_EQ(openedFiles, QStringList({grid, city}));
    b.BtnCikis->click();

    // The title-deed list's own sheet.
    auto& t = screen<TFRMTAPULIST>("TFRMTAPULIST");
    t.show();
    t.EADA->setText("120");
    // Exported right after the typing, without running the waiting query: the sheet must go by the
    // text now in the filter, which leaves properties 4 and 5.
    const report_test::Sheet d = readSheet(t.exportSheet());
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.row(1), QStringList({"BELEDİYE", "TEST BELEDİYESİ"}));
    EXPECT_EQ(d.row(2), QStringList({"YILI", "2024"}));
    EXPECT_EQ(d.row(4).value(11), "m2");
    EXPECT_EQ(d.row(5), QStringList({"1", "AHMET YILMAZ", "2", "CUMHURİYET", "ATATÜRK CADDESİ", "", "P2", "120", "1", "1",
                                     "1", "1000"}));
    EXPECT_EQ(d.lastRow(), 6);
    t.BtnCikis->click();

    // The statistics sheet.
    auto& st = screen<TFRMISTAT>("TFRMISTAT");
    st.show();
    // Buildings 1, 2 and 6; building 3 is closed.
    EXPECT_EQ(st.figure("Bina Sayısı")->text(), "3");
    EXPECT_EQ(st.DBGrid1->rowCount(), 3);
    const report_test::Sheet x = readSheet(st.exportSheet());
    ASSERT_TRUE(x.ok);
    EXPECT_EQ(x.text("B4"), "Mükellef Sayısı:3");
    EXPECT_EQ(x.text("E4"), "Bina Sayısı:3");
    // Three open buildings with 50 each in ARM2.
    EXPECT_EQ(x.text("G6"), "Toplam Bina M2:150,00");
    EXPECT_EQ(x.text("B6"), "Beyan Edilen Mükellef:1");
    EXPECT_EQ(x.text("A10"), "MAHALLELERE GÖRE ZERPA BİLGİLERİ");
    // Properties, buildings, plots and fields: 1, 2 and 6 are the buildings and 4 is the plot,
    // while field land 5 lies in another neighbourhood.
    EXPECT_EQ(x.row(13), QStringList({"CUMHURİYET", "", "4", "3", "1", "0"}));
    EXPECT_EQ(x.text("A17"), "BİNA KULLANIM ŞEKLİ BİLGİLERİ");
    EXPECT_EQ(x.row(19), QStringList({"Bina Kullanım Şekli", "", "Sayısı"}));
    // Buildings 1 and 6 have usage 1; building 2 is the one İŞYERİ in the next row.
    EXPECT_EQ(x.row(20), QStringList({"MESKEN", "", "2"}));
    EXPECT_EQ(x.row(21), QStringList({"İŞYERİ", "", "1"}));
    st.BitBtn1->click();
}

} // namespace
