// The six search dialogs driven through their fields, keys and commands, and the typed pick
// functions the other subsystems call.

#include "registry/pick.h"
#include "registry/registry_screens.h"
#include "registry/search_dialog.h"
#include "registry/tfrmmukara.h"
#include "registry/tfrmsicara.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using registry::SearchDialog;
using registry::SearchFamily;
using registry::SearchLayout;

// Delivers the key press synchronously to the given widget, wherever the focus is, so the effects
// can be checked on the next line. The event carries no text and no release follows, so it drives
// key handling but cannot type characters into a field.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Writes the rows in list order, so one string comparison checks both content and sorting. Persons
// appear as "101", taxpayers as "1/101"; a missing number shows as 0, as in "11/0" for a taxpayer
// without person or "0/109" for a person without taxpayer.
QString listed(SearchDialog& d)
{
    QStringList out;
    for (const auto& row : d.rows())
        out << (d.family() == SearchFamily::Person ? QString::number(row.TEKSICNO)
                                                   : QString::number(row.MUKNO) + "/" + QString::number(row.TEKSICNO));
    return out.join(' ');
}

// Gives each test a fresh database with the search fixture, known search settings and newly
// registered screens. The search settings are process-wide, so a test may change them freely only
// because TearDown puts the saved copy back.
class SearchDialogs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addSearchFixture(dm.main());
        auto& gs = shell::globalSettings();
        // The copy must be taken before the assignments below, or TearDown would restore the
        // test's values instead of the earlier ones.
        saved = gs.registry;
        // Fixed starting point for the tests: "H" lets typing start a search after a pause, the
        // two "0" values open the person and taxpayer dialogs on criterion 0, and "U" selects the
        // full layout when a pick function chooses the dialog.
        gs.registry.ARASEK = "H";
        gs.registry.ARASIC = "0";
        gs.registry.ARAABN = "0";
        gs.registry.ARATUR = "U";
        registry::registerRegistryScreens(gs, dm, store);
    }
    void TearDown() override
    {
        // A runner set by a test may capture that test's local variables by reference. They are
        // gone once the test body has returned, so the runner must not outlive it.
        registry::setDialogRunner({});
        // The screens were registered with dm and store, which are members of this fixture, so
        // they are destroyed here while both still exist.
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().registry = saved;
    }
    // Asks the screen registry by name, so repeated calls within a test reach the same dialog and
    // its state. The cast is unchecked: only names of search dialogs may be passed.
    SearchDialog& dialog(const QString& name)
    {
        return *static_cast<SearchDialog*>(shell::ScreenRegistry::instance().screen(name));
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    QTemporaryDir dir;
    // Built from dir.path(), so dir has to stay declared above it. Keeping the INI file in a
    // temporary directory leaves the user's own settings untouched.
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues saved;
};

} // namespace

TEST_F(SearchDialogs, EachLayoutShowsItsCaptionCriteriaAndColumns)
{
    // One row per dialog. The flags state which optional parts exist: list for Grid, live for
    // CbAnlik, old for CbEski, add for the New command. A part that a layout lacks is a null
    // pointer, so code shared by the layouts must test it before use.
    const struct {
        const char* name;
        const char* caption;
        const char* choose;
        bool list;
        bool live;
        bool old;
        bool add;
        const char* columns;
    } dialogs[] = {
        {"TFRMSICARA", "SİCİL ARAMA", "F5-Seç", true, false, false, true,
         "Sicil No|Sicil Açıklama Bilgisi|Baba Adı|Cinsiyeti|Faaliyet|T.C.Kimlik No"},
        {"TFRMSICARA1", "SİCİL ARAMA", "F5-Seç", true, false, false, true, "Sicil No|Sicil Açıklama Bilgisi|Baba Adı|T.C.Kimlik No"},
        {"TFRMSICARA2", "SİCİL ARAMA", "F5-Seç", false, false, false, true, ""},
        {"TFRMMUKARA", "MÜKELLEF ARAMA", "F5-Seç", true, true, true, false,
         "Mükellef No|Sicil No|Sicil Açıklama Bilgisi|Baba Adı|Abone Adresi|TCK.No"},
        {"TFRMMUKARA1", "MÜKELLEF ARAMA(KISA)", "F5-Seç", true, true, true, false,
         "Mükellef No|Sicil No|Sicil Açıklama Bilgisi|Baba Adı|T.C.Kimlik No"},
        {"TFRMMUKARA2", "MÜKELLEF ARAMA(SORGUSUZ)", "F5-Bul", false, false, true, false, ""},
    };
    for (const auto& k : dialogs) {
        SCOPED_TRACE(k.name);
        SearchDialog& d = dialog(k.name);
        EXPECT_EQ(d.objectName(), k.name);
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(d.BtnSec->text(), QString::fromUtf8(k.choose));
        EXPECT_EQ(d.Grid != nullptr, k.list);
        EXPECT_EQ(d.CbAnlik != nullptr, k.live);
        EXPECT_EQ(d.CbEski != nullptr, k.old);
        EXPECT_EQ(d.hasCommand(shell::Command::New), k.add);
        if (d.CbEski) {
            EXPECT_EQ(d.CbEski->toolTip(), "Sicil No araması için geçerlidir.");
        }
        // Stays empty for a layout without Grid, and joining it then gives the empty string that
        // the table holds for those two dialogs.
        QStringList titles;
        if (d.Grid)
            for (int c = 0; c < d.Grid->model()->columnCount(); ++c)
                titles << d.Grid->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titles.join('|'), QString::fromUtf8(k.columns));
    }
    EXPECT_EQ(dialog("TFRMSICARA2").LBilgi->text(), "Bulmak İçin ENTER Tuşuna Basınız..");
}

TEST_F(SearchDialogs, TheOpeningListsEveryRowAndTheFullListShowsItsColumns)
{
    SearchDialog& d = dialog("TFRMSICARA");
    d.show();
    EXPECT_EQ(listed(d), "101 102 103 104 105 106 107 108 109 110");
    // The first row is current straight after opening, so F5 has something to choose before the
    // user moves.
    EXPECT_EQ(d.currentRow(), 0);
    const auto* m = d.Grid->model();
    QStringList first;
    for (int c = 0; c < m->columnCount(); ++c) first << m->data(m->index(0, c)).toString();
    EXPECT_EQ(first.join('|'), "101|AHMET YILMAZ|ALİ|Erkek|MEMUR|11111111110");
    d.closeFromButton(false);

    SearchDialog& t = dialog("TFRMMUKARA");
    t.show();
    // Rows stand for taxpayers, not persons: person 108 appears twice, under taxpayers 8 and 12,
    // and taxpayer 11 is listed although it has no person.
    EXPECT_EQ(listed(t), "1/101 2/102 3/103 4/104 5/105 6/106 7/107 8/108 10/110 11/0 12/108");
    const auto* tm = t.Grid->model();
    EXPECT_EQ(tm->data(tm->index(0, 4)).toString(), "CUMHURİYET/ATATÜRK CD//5");
    t.closeFromButton(false);

    // The layouts without list read nothing at opening.
    SearchDialog& n = dialog("TFRMMUKARA2");
    n.show();
    EXPECT_TRUE(n.rows().isEmpty());
    n.closeFromButton(false);
}

TEST_F(SearchDialogs, ChoosingGivesTheNumbersAndEscAfterAChoiceGivesNothing)
{
    // Through the typed functions, as the other subsystems ask.
    int step = 0;
    // Stands in for the way the pick functions run a dialog, so no event loop blocks the test. It
    // shows the dialog, sends the keys and hands back choiceOf. Because step is captured by
    // reference, this one runner serves the later calls too: 0 chooses the third row, 1 presses
    // Esc.
    registry::setDialogRunner([&](shell::ZForm& f) {
        auto& d = static_cast<SearchDialog&>(f);
        f.show();
        if (step == 0) {
            d.setCurrentRow(2);
            press(&d, Qt::Key_F5);
        } else {
            press(&d, Qt::Key_Escape);
        }
        return registry::choiceOf(d);
    });
    const auto person = registry::pickPerson(shell::globalSettings());
    ASSERT_TRUE(person.has_value());
    EXPECT_EQ(person->registryNo, 103);
    EXPECT_TRUE(dialog("TFRMSICARA").accepted());
    step = 1;
    // The same dialog was accepted with 103 a moment ago. Opening it again has to clear that
    // choice, or Esc would hand the caller the previous person.
    EXPECT_FALSE(registry::pickPerson(shell::globalSettings()).has_value());
    EXPECT_FALSE(dialog("TFRMSICARA").accepted());
    EXPECT_EQ(dialog("TFRMSICARA").selectedRegistryNo(), 0);

    step = 0;
    // "K" makes pickTaxpayer use the short dialog, TFRMMUKARA1. The third row there is 3/103,
    // which gives both numbers of the choice.
    shell::globalSettings().registry.ARATUR = "K";
    const auto taxpayer = registry::pickTaxpayer(shell::globalSettings());
    ASSERT_TRUE(taxpayer.has_value());
    EXPECT_EQ(taxpayer->taxpayerNo, 3);
    EXPECT_EQ(taxpayer->registryNo, 103);
    EXPECT_TRUE(dialog("TFRMMUKARA1").accepted());
    // ESC gives nothing and no numbers.
    step = 1;
    EXPECT_FALSE(registry::pickTaxpayer(shell::globalSettings()).has_value());
    EXPECT_FALSE(dialog("TFRMMUKARA1").accepted());
    EXPECT_EQ(dialog("TFRMMUKARA1").selectedTaxpayerNo(), 0);
    EXPECT_FALSE(dialog("TFRMMUKARA1").isVisible());
    // Asks the registry directly whether the full dialog exists, because dialog() would request
    // the screen itself and spoil the check.
    EXPECT_FALSE(shell::ScreenRegistry::instance().isCreated("TFRMMUKARA"));
    EXPECT_EQ(registry::searchScreenName(SearchFamily::Taxpayer, SearchLayout::NoList), "TFRMMUKARA2");

    // Enter and a double click in the list choose as F5 does.
    SearchDialog& d = dialog("TFRMSICARA");
    d.show();
    d.setCurrentRow(1);
    press(d.Grid, Qt::Key_Return);
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(d.selectedRegistryNo(), 102);
    d.show();
    d.setCurrentRow(4);
    emit d.Grid->doubleClicked(d.Grid->model()->index(4, 0));
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(d.selectedRegistryNo(), 105);
}

TEST_F(SearchDialogs, ChoosingInAnEmptyListShowsTheMessageAndStaysOpen)
{
    for (const char* name : {"TFRMSICARA", "TFRMSICARA1", "TFRMMUKARA", "TFRMMUKARA1"}) {
        SCOPED_TRACE(name);
        SearchDialog& d = dialog(name);
        d.show();
        d.changeCriterion(1);
        d.EdAra->setText("XYZ");
        // Runs the search at once instead of waiting for the typing pause, which keeps the test
        // independent of timing.
        d.runPendingSearch();
        EXPECT_TRUE(d.rows().isEmpty());
        // Drops earlier messages so that the comparison below proves F5 produced exactly one, the
        // one belonging to the dialog's family.
        messages.clear();
        press(&d, Qt::Key_F5);
        EXPECT_EQ(messages.texts(), QStringList{d.family() == SearchFamily::Person ? registry::kNoPersonChosenMessage
                                                                                    : registry::kNoTaxpayerChosenMessage});
        EXPECT_TRUE(d.isVisible());
        EXPECT_FALSE(d.accepted());
        d.closeFromButton(false);
    }
}

TEST_F(SearchDialogs, TheLayoutsWithoutListTakeTheFirstHitOnEnter)
{
    // Has to be set before the dialog is shown, since the opening takes its criterion from this
    // setting.
    shell::globalSettings().registry.ARASIC = "1";
    SearchDialog& p = dialog("TFRMSICARA2");
    p.show();
    EXPECT_EQ(p.criterion(), 1);
    p.EdAra->setText("YILMAZ");
    EXPECT_FALSE(p.TypingPause->isActive());   // no live search without a list
    press(p.EdAra, Qt::Key_Return);
    EXPECT_TRUE(p.accepted());
    EXPECT_EQ(p.selectedRegistryNo(), 101);
    // No hit: the message, and the dialog stays.
    p.show();
    p.EdAra->setText("YOK");
    press(p.EdAra, Qt::Key_Return);
    EXPECT_EQ(messages.last(), registry::kNoPersonChosenMessage);
    EXPECT_TRUE(p.isVisible());
    // F5 searches what is typed, too.
    p.EdAra->setText("ÖZ");
    // The dialog is still open after the miss above, so a failed search must leave it usable: the
    // new text is searched and 103 chosen without another opening.
    press(&p, Qt::Key_F5);
    EXPECT_EQ(p.selectedRegistryNo(), 103);

    SearchDialog& t = dialog("TFRMMUKARA2");
    t.show();
    // Criterion 3 searches by registry number here. Person 108 has taxpayers 8 and 12, and without
    // a list to choose from the first hit, 8, is taken.
    t.changeCriterion(3);
    t.EdAra->setText("108");
    press(t.EdAra, Qt::Key_Return);
    EXPECT_TRUE(t.accepted());
    EXPECT_EQ(t.selectedTaxpayerNo(), 8);
    EXPECT_EQ(t.selectedRegistryNo(), 108);
}

TEST_F(SearchDialogs, LiveSearchWaitsForAPauseInTheTyping)
{
    SearchDialog& d = dialog("TFRMSICARA");
    d.show();
    d.changeCriterion(1);
    EXPECT_EQ(listed(d), "106 107 109 108 110 105 103 104 101 102");   // the Turkish alphabet's order
    d.EdAra->setText("Y");
    d.EdAra->setText("YIL");
    EXPECT_TRUE(d.TypingPause->isActive());
    EXPECT_EQ(d.rows().size(), 10);   // nothing read while typing
    // Lets the real timer run out while events are processed. The limit of 5000 ms means a timer
    // that never fires ends in a failed list check rather than a hanging test.
    QElapsedTimer waited;
    waited.start();
    while (d.TypingPause->isActive() && waited.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(listed(d), "104 101 102");

    // Enter right after typing takes the current row of what was typed.
    d.EdAra->setText("ÖZ");
    // The list still holds 104, 101 and 102 from "YIL" at this moment. Enter must therefore run
    // the pending search before choosing; taking the current row first could not give 103.
    press(d.EdAra, Qt::Key_Return);
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(d.selectedRegistryNo(), 103);

    // With "M" the list waits for Enter, which moves to the list.
    shell::globalSettings().registry.ARASEK = "M";
    d.show();
    d.changeCriterion(2);
    d.EdAra->setText("A");
    EXPECT_FALSE(d.TypingPause->isActive());
    EXPECT_EQ(d.rows().size(), 10);
    // In this mode the first Enter only searches and moves the focus to the list. It must not
    // accept, so the user can look through the three rows before choosing.
    press(d.EdAra, Qt::Key_Return);
    EXPECT_EQ(listed(d), "101 104 102");
    EXPECT_EQ(d.focusWidget(), d.Grid);
    EXPECT_TRUE(d.isVisible());
    d.closeFromButton(false);

    // The taxpayer dialogs show the setting in "Anlık Sorgu" and set it from there.
    SearchDialog& t = dialog("TFRMMUKARA1");
    t.show();
    EXPECT_FALSE(t.CbAnlik->isChecked());
    // The box writes the shared setting immediately, not at closing, so the typing below already
    // starts the timer.
    t.CbAnlik->click();
    EXPECT_EQ(shell::globalSettings().registry.ARASEK, "H");
    t.changeCriterion(1);
    t.EdAra->setText("KAYA");
    EXPECT_TRUE(t.TypingPause->isActive());
    t.runPendingSearch();
    EXPECT_EQ(listed(t), "10/110 5/105");
    t.CbAnlik->click();
    EXPECT_EQ(shell::globalSettings().registry.ARASEK, "M");
    t.closeFromButton(false);
}

TEST_F(SearchDialogs, ACriterionChangeListsInItsOrderAndNumberCriteriaTakeDigitsOnly)
{
    SearchDialog& d = dialog("TFRMSICARA");
    d.show();
    // Clicks the radio button as a user would. Its id in RG1 equals the criterion number, which is
    // also what is stored in ARASIC as text.
    d.RG1->button(4)->click();
    EXPECT_EQ(listed(d), "110 106 105");   // "Kamu/Tüzel": kinds T and K
    EXPECT_EQ(shell::globalSettings().registry.ARASIC, "4");
    d.EdAra->setText("A");
    // Typed text is not a filter on the rows shown before: 104 appears now although the untyped
    // list held only 110, 106 and 105.
    d.runPendingSearch();
    EXPECT_EQ(listed(d), "104 110");        // the institution name from its beginning
    d.RG1->button(0)->click();
    EXPECT_TRUE(d.EdAra->text().isEmpty());
    EXPECT_EQ(d.focusWidget(), d.EdAra);
    d.EdAra->setFocus();
    // Sends each character as a key event with its text, because setText would bypass the handling
    // of typed keys. From "1a0,3" the letter and the comma are dropped, leaving "103".
    for (const QChar ch : QString("1a0,3")) {
        QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(d.EdAra, &k);
    }
    EXPECT_EQ(d.EdAra->text(), "103");
    d.runPendingSearch();
    EXPECT_EQ(listed(d), "103");
    d.closeFromButton(false);
}

TEST_F(SearchDialogs, TheRememberedCriterionSurvivesARestart)
{
    dialog("TFRMSICARA").show();
    // Persons and taxpayers remember their criteria separately, in ARASIC and ARAABN. Using 3 and
    // 5 would reveal a mix-up of the two.
    dialog("TFRMSICARA").changeCriterion(3);
    dialog("TFRMSICARA").closeFromButton(false);
    dialog("TFRMMUKARA1").show();
    dialog("TFRMMUKARA1").changeCriterion(5);
    dialog("TFRMMUKARA1").closeFromButton(false);
    // Between openings.
    dialog("TFRMSICARA1").show();
    // The criterion was changed in another person dialog, so this shows that the person layouts
    // share one remembered value.
    EXPECT_EQ(dialog("TFRMSICARA1").criterion(), 3);
    dialog("TFRMSICARA1").closeFromButton(false);

    // Between sessions: written at the close, read at the next start.
    shell::globalSettings().writeRegistryAtClose(store);
    // Forces the values into the file, since the second QSettings object below has to find them
    // there.
    store.sync();
    shell::GlobalSettings next;
    QSettings reread(store.fileName(), QSettings::IniFormat);
    next.readRegistryAtStart(reread, QDate(2024, 3, 5), dir.path());
    EXPECT_EQ(next.registry.ARASIC, "3");
    EXPECT_EQ(next.registry.ARAABN, "5");
    // Built directly with the reread settings, because the registered screens work with the first
    // session's settings object.
    registry::TFRMSICARA person(dm, next);
    person.show();
    EXPECT_EQ(person.criterion(), 3);
    EXPECT_EQ(listed(person), "106 101 102 103 104 105 107 108 109 110");
    person.closeFromButton(false);
    registry::TFRMMUKARA taxpayer(dm, next);
    taxpayer.show();
    EXPECT_EQ(taxpayer.criterion(), 5);
    taxpayer.closeFromButton(false);
}

TEST_F(SearchDialogs, OldRegistriesListPersonsWithoutTaxpayerAndTakeTheirLatestVoucher)
{
    SearchDialog& d = dialog("TFRMMUKARA");
    d.show();
    d.changeCriterion(3);
    d.EdAra->setText("109");
    d.runPendingSearch();
    EXPECT_TRUE(d.rows().isEmpty());
    d.CbEski->click();
    EXPECT_EQ(listed(d), "0/109");
    // The row holds taxpayer number 0, but the cell must be blank so that the user does not read 0
    // as a number.
    EXPECT_TRUE(d.Grid->model()->data(d.Grid->model()->index(0, 0)).toString().isEmpty());
    press(&d, Qt::Key_F5);
    EXPECT_TRUE(d.accepted());
    // The number comes from the person's latest voucher, not from the row: the list showed 0, the
    // choice gives 21.
    EXPECT_EQ(d.selectedTaxpayerNo(), 21);
    EXPECT_EQ(d.selectedRegistryNo(), 109);

    // The box stays ticked; a row with a taxpayer number is replaced too, and a person without
    // any property-tax voucher cannot be chosen.
    d.show();
    EXPECT_TRUE(d.CbEski->isChecked());
    d.EdAra->setText("102");
    d.runPendingSearch();
    EXPECT_EQ(listed(d), "2/102");
    press(&d, Qt::Key_F5);
    // With the box ticked, the row's own number 2 does not serve as a fallback. Without a voucher
    // the choice is refused and the dialog stays open.
    EXPECT_EQ(messages.last(), registry::kNoTaxpayerChosenMessage);
    EXPECT_TRUE(d.isVisible());
    d.EdAra->setText("101");
    d.runPendingSearch();
    press(&d, Qt::Key_F5);
    // Person 101 is listed with taxpayer 1, yet the voucher's 31 replaces it.
    EXPECT_EQ(d.selectedTaxpayerNo(), 31);
    d.CbEski->setChecked(false);
}

TEST_F(SearchDialogs, ANewPersonFromTheCardCommandIsTheChoice)
{
    SearchDialog& d = dialog("TFRMSICARA1");
    d.show();
    d.changeCriterion(1);
    d.EdAra->setText("DEMİR");
    d.runPendingSearch();
    EXPECT_TRUE(d.rows().isEmpty());
    // Cancelled in the editor: the dialog stays, its list read again.
    d.openPersonEditor = [this]() -> std::optional<qint64> {
        // Adds a row although the editor reports a cancel, so that reading the list again becomes
        // visible: 300 matches the typed "DEMİR" and appears only after a new read.
        dm.main().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (300, 'G', 'ALİ', 'DEMİR')");
        return std::nullopt;
    };
    press(&d, Qt::Key_F2);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(listed(d), "300");
    // Saved: the new person is chosen.
    d.openPersonEditor = []() -> std::optional<qint64> { return 301; };
    d.BtnKartEkle->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.accepted());
    // No person 301 was inserted, so the choice must come from the editor's returned number and
    // not from a row in the list.
    EXPECT_EQ(d.selectedRegistryNo(), 301);
}

TEST_F(SearchDialogs, TheListReadsOnePageAndTheNextWhenItIsScrolled)
{
    // The surnames run from SOY00 to SOY89 with two padded digits, so alphabetical order equals
    // insertion order and the first and last rows are known.
    for (int i = 0; i < 90; ++i)
        dm.main().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:N, 'G', 'AD', :S)",
                       {{"N", 1000 + i}, {"S", QString("SOY%1").arg(i, 2, 10, QChar('0'))}});
    SearchDialog& d = dialog("TFRMSICARA");
    // A fixed size keeps the grid, and with it the first page, well below 90 rows; otherwise there
    // would be nothing left to read on scrolling.
    d.resize(800, 400);
    d.show();
    d.changeCriterion(1);
    d.EdAra->setText("SOY");
    d.runPendingSearch();
    const int page = int(d.rows().size());
    EXPECT_GE(page, 20);
    EXPECT_LT(page, 90);
    d.Grid->scrollToBottom();
    QCoreApplication::processEvents();
    EXPECT_GT(d.rows().size(), page);
    EXPECT_EQ(d.listedRows(), 90);
    // The first row is still SOY00 after scrolling, so further rows are appended to the page
    // already read rather than replacing it.
    EXPECT_EQ(d.rows().first().SOYADI, "SOY00");
    EXPECT_EQ(d.rows().last().SOYADI, "SOY89");
    d.closeFromButton(false);
}

TEST_F(SearchDialogs, TheNameColumnTakesTheRoomAnEmptyNationalNumberLeaves)
{
    // Clears the numbers before the dialogs read anything, so the national number column has no
    // content to claim width for.
    dm.main().exec("UPDATE SICIL SET TCKNO=NULL");
    for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMSICARA1"}) {
        SCOPED_TRACE(name);
        SearchDialog& d = dialog(name);
        d.resize(820, 520);
        d.show();
        const bool person = d.family() == SearchFamily::Person;
        d.changeCriterion(1);
        d.EdAra->setText(person ? "YILMAZ" : "KAYA");
        // The person dialog searches through Enter and the taxpayer dialogs through the pending
        // search, so the widths must be right after either way of reading.
        if (person) press(d.EdAra, Qt::Key_Return);
        else d.runPendingSearch();
        // Stops here on an empty list, because the loop over the names further down would then
        // pass without checking anything.
        ASSERT_FALSE(d.rows().isEmpty());
        QCoreApplication::processEvents();
        const auto* model = d.Grid->model();
        // Columns are found by title, since their positions differ between the layouts and the
        // national number has two titles. A value left at -1 stops the test before it is used as a
        // column index.
        int info = -1, national = -1;
        for (int c = 0; c < model->columnCount(); ++c) {
            const QString title = model->headerData(c, Qt::Horizontal).toString();
            if (title == "Sicil Açıklama Bilgisi") info = c;
            if (title == "TCK.No" || title == "T.C.Kimlik No") national = c;
        }
        ASSERT_GE(info, 0);
        ASSERT_GE(national, 0);
        const int nameWidth = d.Grid->columnWidth(info);
        // If the national number column is 90 pixels wide, for example, the name column must be
        // wider than 180.
        EXPECT_GT(nameWidth, 2 * d.Grid->columnWidth(national));
        // Every listed name shows whole.
        const QFontMetrics metrics(d.Grid->font());
        for (int r = 0; r < model->rowCount(); ++r)
            EXPECT_GE(nameWidth, metrics.horizontalAdvance(model->index(r, info).data().toString()))
                << model->index(r, info).data().toString().toStdString();
        // The columns together fit the grid: nothing is pushed out of sight.
        int total = 0;
        // The sum is compared with the viewport, the area that actually shows cells, so a name
        // column that grew too far would fail here even though its names show whole.
        for (int c = 0; c < model->columnCount(); ++c) total += d.Grid->columnWidth(c);
        EXPECT_LE(total, d.Grid->viewport()->width());
        d.closeFromButton(false);
    }
}
