// The taxpayer windows driven through their fields, keys and commands: the taxpayer editor in
// its three modes, the free numbers, and the two layouts of the taxpayer list with the windows
// they open, their rights, the delete, the printed list and the layout switch the menu loops on.

#include "platform/progress/progress_window.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/taxpayer_list_model.h"
#include "registry/taxpayer_property_door.h"
#include "registry/taxpayer_screens.h"
#include "registry/taxpayer_windows_api.h"
#include "registry/tfrmbosmuk.h"
#include "registry/tfrmmukbil.h"
#include "registry/tfrmmuklst.h"
#include "registry/tfrmmuklst1.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"
#include "taxpayer_fixture.h"

#include <QAction>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QHash>
#include <gtest/gtest.h>

namespace {

using namespace taxpayer_fixture;
using registry::TFRMBOSMUK;
using registry::TFRMMUKBIL;
using registry::TFRMMUKLST;
using registry::TFRMMUKLST1;
using registry::TaxpayerEdit;
using registry::TaxpayerEditMode;
using registry_fixture::count;

// sendEvent delivers at once, so what the key does is finished when this returns. The event goes
// directly to the widget given, whether or not it has the focus.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Sends just the double-click event, without the presses and releases around it, at a point near
// the top left corner of the widget.
void doubleClick(QWidget* w)
{
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// A window of a later subsystem: what the list set before showing it is what the test reads.
class LaterScreen : public shell::ZForm {
public:
    // The object name is what the window runner of list() records, so it has to be the name the
    // screen is registered under.
    explicit LaterScreen(const QString& name) { setObjectName(name); }
};

// Goes through the model row by row, so the pieces of the list are read on the way and the result
// has the order on the screen.
QList<qint64> listed(registry::TaxpayerListScreen& list)
{
    QList<qint64> numbers;
    for (int i = 0; i < list.listedRows(); ++i) numbers << list.model()->row(i)->MUKNO;
    return numbers;
}

// Persons 101 AHMET YILMAZ, 102 ÇINAR LTD, 103 AYŞE KAYA; taxpayers 1 (101, retired, one
// building), 2 (102), 3 (101) and 4 (103, a plot and a closed building).
class TaxpayerScreens : public ::testing::Test {
protected:
    // Widgets need the application object, so it comes first. The rows and settings are in place
    // before the screens are registered with them.
    void SetUp() override
    {
        ensureQApplication();
        // The data module takes the connection over and c() fetches it back from there, so the
        // test and the windows work on the same database.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addReferenceRows(c());
        registry_fixture::addPerson(c(), 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        registry_fixture::addPerson(c(), 102, "T", "HASAN", "KAYA", "ÇINAR LTD", "44444444440", {}, {}, 2);
        registry_fixture::addPerson(c(), 103, "G", "AYŞE", "KAYA", {}, "22222222220", "VELİ", "K", 2);
        // Person 103 is the one with an address; the windows show it joined as "MERKEZ GÜL
        // SK/ÜSKÜDAR".
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EIL, EILCE) VALUES (103, 'MERKEZ', 'GÜL SK', '34', 2)");
        addTaxpayer(c(), 1, 101, "E");
        addTaxpayer(c(), 2, 102);
        addTaxpayer(c(), 3, 101);
        addTaxpayer(c(), 4, 103);
        addProperty(c(), 1, "1", 1);
        addProperty(c(), 4, "2", 2);
        addProperty(c(), 4, "1", 3, true);
        auto& gs = shell::globalSettings();
        // The settings are global to the process, so the values found here are kept and put back
        // in TearDown.
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.registry.MUKFRM = "0";
        registry::registerTaxpayerScreens(gs, dm, store);
    }
    // The runner and the doors hold lambdas that capture this fixture, so they are emptied before
    // it goes. The screens were registered with dm and store and are destroyed here while those
    // members still exist. The rest puts the global settings back for the next test.
    void TearDown() override
    {
        registry::setWindowRunner({});
        registry::taxpayerPropertiesDoor().install({});
        registry::accrualDetailDoor().install({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.SwitchFamilyLayout = false;
    }
    db::Connection& c() { return dm.main(); }

    // The registry owns the screen; the caller gets a reference that is good until destroyAll. The
    // cast is not checked, so the type must be the class registered under the name, or a base of
    // it.
    template <class Screen>
    Screen& screen(const char* name)
    {
        return *static_cast<Screen*>(shell::ScreenRegistry::instance().screen(name));
    }

    // Logins on, user 1 holding exactly these letters (G K D S) of these codes.
    void loginWith(const QList<QPair<int, QString>>& rights)
    {
        // Replaces the earlier rights, so a test can log in several times with different ones. A
        // code that is not listed has no row at all.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        // The letters are taken by position: "EHEH" gives view E, add H, change E and delete H. A
        // tuple of the wrong length would leave columns empty.
        for (const auto& [code, letters] : rights)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                     {{"C", code}, {"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)},
                      {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    // The editor as the lists open it, with the person search answering `person` (0: left).
    TFRMMUKBIL& editor(const TaxpayerEdit& edit, qint64 person = 0)
    {
        // The person search is set before the edit and the show, because a new taxpayer asks for
        // the person while the editor opens. The counter starts at zero here, so it counts from
        // this opening on.
        auto& e = screen<TFRMMUKBIL>("TFRMMUKBIL");
        searches = 0;
        e.openPersonSearch = [this, person]() -> std::optional<qint64> {
            ++searches;
            if (person == 0) return std::nullopt;
            return person;
        };
        e.setEdit(edit);
        e.show();
        return e;
    }

    // The accrual detail (a later library's window) in place, its openings recorded as the
    // windows the lists show are.
    void standInAccrualDetail()
    {
        // The lists enable their debt button by this door, so it has to be installed before a list
        // is shown. The string has a leading 0 to keep the shape of the other records: mode,
        // taxpayer, person.
        registry::accrualDetailDoor().install(
            [this](QWidget*, const registry::AccrualDetailRequest& r) -> std::optional<bool> {
                opened << QStringLiteral("TFRMTHKDET");
                openedVars << QStringLiteral("0/%1/%2").arg(r.MUKNO).arg(r.TEKSICNO);
                return true;
            });
    }

    // The list of a layout, shown, with the windows it opens recorded and played by onOpen
    // instead of shown: the later libraries' windows with the inputs they were given, this
    // library's windows through their typed openers (the editor as "mode/taxpayer/person", its
    // modes New, Change, NewOfPerson as 0, 1, 2).
    template <class List>
    List& list(const char* name)
    {
        // The replacements are set before the list is shown. They stay on the screen object and
        // capture this fixture.
        auto& l = screen<List>(name);
        // Windows that go through the runner are not shown unless onOpen does so itself. An empty
        // onOpen only records the name, and the list then goes on as after a window left without a
        // result.
        registry::setWindowRunner([this](shell::ZForm& w) {
            opened << w.objectName();
            if (onOpen) onOpen(w);
        });
        // Records the request and then calls the real opener, which reaches the runner above. A
        // single F2 or F4 therefore leaves one entry in openedVars and one in opened.
        l.taxpayerEditor = [this](const TaxpayerEdit& edit) {
            openedVars << QStringLiteral("%1/%2/%3").arg(int(edit.mode)).arg(edit.taxpayerNo).arg(edit.registryNo);
            return registry::openTaxpayerEditor(edit);
        };
        // The renumberings as "taxpayer/person" or "taxpayer", ending on `renumberedTo`.
        l.taxpayerNoChange = [this](const registry::TaxpayerNoChange& change) {
            // These openers do not pass through the runner, so the window name is recorded by
            // hand.
            opened << "TFRMMNDEGIS";
            openedVars << QStringLiteral("%1/%2").arg(change.taxpayerNo).arg(change.registryNo);
            return renumberedTo;
        };
        l.taxpayerMerge = [this](qint64 MUKNO) {
            opened << "TFRMMUKBIR";
            openedVars << QString::number(MUKNO);
            return renumberedTo;
        };
        l.personMove = [this](qint64 MUKNO) {
            opened << "TFRMSCDEGIS";
            openedVars << QString::number(MUKNO);
            return renumberedTo;
        };
        l.show();
        return l;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    // Declared before store, whose path is built from it; the directory is also removed after the
    // settings file has been closed, as members are destroyed in reverse order.
    QTemporaryDir dir;
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues savedRegistry;
    int searches = 0;
    QStringList opened;
    QStringList openedVars;
    std::function<void(shell::ZForm&)> onOpen;
    // Empty means that the window was left without a new number.
    std::optional<qint64> renumberedTo;

    // The property library's screen, reached through its door: recorded as the windows are.
    void propertyScreenDoor()
    {
        // As with the accrual detail, a list enables its property button by this door, so install
        // it before the list is shown.
        registry::taxpayerPropertiesDoor().install(
            [this](QWidget*, const registry::TaxpayerPropertiesRequest& r) -> std::optional<bool> {
                opened << QStringLiteral("TFRMZERPALST");
                openedVars << QStringLiteral("0/%1/%2").arg(r.MUKNO).arg(r.TEKSICNO);
                return true;
            });
    }
};

} // namespace

// --- the taxpayer editor ---

TEST_F(TaxpayerScreens, ANewTaxpayerTakesThePersonsNumberOrIsRefused)
{
    // Person 103 already has taxpayer 4, which does not stop a further one: a person may have
    // several taxpayers.
    auto& e = editor({TaxpayerEditMode::New}, 103);
    EXPECT_EQ(e.windowTitle(), "MÜKELLEF  BİLGİLERİ");
    EXPECT_EQ(searches, 1);
    EXPECT_EQ(e.LSicilNo->text(), "103");
    EXPECT_EQ(e.LAdSoyad->text(), "AYŞE KAYA");
    EXPECT_EQ(e.LCinsiyet->text(), "Kadın");
    EXPECT_EQ(e.LFaaliyet->text(), "ÇİFTÇİ");
    EXPECT_EQ(e.LIkamet->text(), "MERKEZ GÜL SK/ÜSKÜDAR");
    EXPECT_EQ(e.LBaba->text(), "VELİ");
    EXPECT_TRUE(e.BtnBosMuk->isVisible());
    EXPECT_FALSE(e.EdMUKNO->isReadOnly());
    EXPECT_EQ(e.CbDURKOD->currentText(), "Normal");
    EXPECT_EQ(e.EdSIRNO->text(), "0");
    e.EdVERNO->setText("9876");
    e.MemoACIK->setPlainText("Not");
    // F5 saves and F6 leaves without saving, here and in the tests below.
    press(&e, Qt::Key_F5);
    ASSERT_FALSE(e.isVisible());
    EXPECT_TRUE(e.accepted());
    // No number was typed, so the save took the registry number of the person, 103, as the
    // taxpayer number.
    EXPECT_EQ(e.savedTaxpayerNo(), 103);
    EXPECT_EQ(c().scalar("SELECT TEKSICNO || '/' || DURKOD || '/' || VERNO FROM MUKELLEF WHERE MUKNO=103").toString(),
              "103/N/9876");
    // Saving also writes a trace row: TUR is Y for a new taxpayer and D for a change, and the text
    // carries the status as shown, not its letter.
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='MÜKELLEF K' AND TUR='Y'").toString(),
              "Mük.No:103 Adı:AYŞE KAYA Sicil No:103 Durumu:Normal");

    // The same person again without a number: its registry number is taken now.
    auto& again = editor({TaxpayerEditMode::New}, 103);
    // The messages are cleared first, so the comparison covers this save alone.
    messages.clear();
    press(&again, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu Mükellef Numarası Kullanılmıştır.."});
    EXPECT_TRUE(again.isVisible());
    // The number that was tried is left in the field and the field has the focus, so the user can
    // type another one straight away.
    EXPECT_EQ(again.EdMUKNO->text(), "103");
    EXPECT_EQ(again.focusWidget(), again.EdMUKNO);
    // A second taxpayer of the same person under another number.
    again.EdMUKNO->setText("40");
    press(&again, Qt::Key_F5);
    EXPECT_TRUE(again.accepted());
    // Taxpayer 4 of the setup, then 103 and 40 from the two saves.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE TEKSICNO=103"), 3);

    // Leaving the person search empty: the save asks for the person again and writes nothing.
    auto& nobody = editor({TaxpayerEditMode::New}, 0);
    EXPECT_TRUE(nobody.LSicilNo->text().isEmpty());
    nobody.EdMUKNO->setText("41");
    messages.clear();
    press(&nobody, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Mükellef Sicili Seçili Değil.."});
    // One search when the editor opened and one more from the save.
    EXPECT_EQ(searches, 2);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=41"), 0);
    press(&nobody, Qt::Key_F6);
    EXPECT_FALSE(nobody.accepted());
    EXPECT_FALSE(nobody.isVisible());
}

// In a change the number and the person are fixed and the other fields can be edited. The test
// then covers a status the list does not know, a record that is gone, and a new taxpayer whose
// person the caller names.
TEST_F(TaxpayerScreens, AChangeKeepsThePersonAndANewTaxpayerOfAGivenPerson)
{
    c().exec("UPDATE MUKELLEF SET SIRNO=2, VERNO='V1', DOSYANO='D1', ACIK='eski' WHERE MUKNO=1");
    auto& e = editor({TaxpayerEditMode::Change, 1});
    // The person comes from the taxpayer's own row, so the search must not open.
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(e.EdMUKNO->text(), "1");
    EXPECT_TRUE(e.EdMUKNO->isReadOnly());
    EXPECT_FALSE(e.BtnBosMuk->isVisible());
    EXPECT_EQ(e.EdSIRNO->text(), "2");
    EXPECT_EQ(e.CbDURKOD->currentText(), "Emekli");
    EXPECT_EQ(e.EdVERNO->text(), "V1");
    EXPECT_EQ(e.EdDOSYANO->text(), "D1");
    EXPECT_EQ(e.MemoACIK->toPlainText(), "eski");
    EXPECT_EQ(e.LAdSoyad->text(), "AHMET YILMAZ");
    // The number is read-only in a change, so the focus begins on the first field that can be
    // edited.
    EXPECT_EQ(e.focusWidget(), e.EdSIRNO);

    // The person cannot be changed here.
    e.BtnSicilAra->click();
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Aktif Mükellefin Sicil Numarasını değiştiremezsiniz.."});
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(e.LSicilNo->text(), "101");

    // The status is chosen by its text and stored as its letter, here Ş.
    e.CbDURKOD->setCurrentIndex(e.CbDURKOD->findText("Şehit A."));
    e.EdSIRNO->setText("7");
    press(&e, Qt::Key_F5);
    ASSERT_TRUE(e.accepted());
    EXPECT_EQ(c().scalar("SELECT TEKSICNO || '/' || DURKOD || '/' || SIRNO FROM MUKELLEF WHERE MUKNO=1").toString(),
              "101/Ş/7");
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE TUR='D'").toString(),
              "Mük.No:1 Adı:AHMET YILMAZ Sicil No:101 Durumu:Şehit A.");

    // A status letter the list does not offer is kept.
    c().exec("UPDATE MUKELLEF SET DURKOD='A' WHERE MUKNO=2");
    auto& odd = editor({TaxpayerEditMode::Change, 2});
    // Nothing is selected for the letter A. The save has to keep the stored letter then, not write
    // an empty one in its place.
    EXPECT_EQ(odd.CbDURKOD->currentIndex(), -1);
    press(&odd, Qt::Key_F5);
    EXPECT_EQ(c().scalar("SELECT DURKOD FROM MUKELLEF WHERE MUKNO=2").toString(), "A");

    // A taxpayer deleted meanwhile cannot be saved.
    messages.clear();
    auto& gone = editor({TaxpayerEditMode::Change, 99});
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Mükellef Kaydı Bulunamadı.."});
    EXPECT_FALSE(gone.BtnKayit->isEnabled());
    // The command is tried directly as well as the button, since a key can reach it while the
    // button is disabled.
    EXPECT_FALSE(gone.runCommand(shell::Command::Save));
    press(&gone, Qt::Key_F6);

    // A new taxpayer of a given person: no person search, no free numbers.
    auto& given = editor({TaxpayerEditMode::NewOfPerson, 0, 102});
    // The person is part of the request, so the search stays closed. The number may still be
    // typed, as 20 is below.
    EXPECT_EQ(searches, 0);
    EXPECT_EQ(given.LAdSoyad->text(), "ÇINAR LTD");
    EXPECT_FALSE(given.BtnBosMuk->isVisible());
    EXPECT_FALSE(given.EdMUKNO->isReadOnly());
    given.EdMUKNO->setText("20");
    press(&given, Qt::Key_F5);
    EXPECT_TRUE(given.accepted());
    EXPECT_EQ(c().scalar("SELECT TEKSICNO FROM MUKELLEF WHERE MUKNO=20").toLongLong(), 102);
}

TEST_F(TaxpayerScreens, TheNumberHelpersAndTheRightsOfTheSave)
{
    // Makes 15 the highest file number, so the proposal further down is 16.
    c().exec("UPDATE MUKELLEF SET DOSYANO='15' WHERE MUKNO=2");
    auto& e = editor({TaxpayerEditMode::New}, 103);
    // Taxpayers 1 to 4 exist, so the number proposed is 5.
    doubleClick(e.EdMUKNO);
    EXPECT_EQ(e.EdMUKNO->text(), "5");
    doubleClick(e.EdDOSYANO);
    EXPECT_EQ(e.EdDOSYANO->text(), "16");
    // Stands in for the window of free numbers; what it returns must land in the number field.
    e.openFreeNumbers = [] { return std::optional<qint64>(7); };
    e.BtnBosMuk->click();
    EXPECT_EQ(e.EdMUKNO->text(), "7");
    // Letters are not taken into the number.
    e.EdMUKNO->clear();
    // A line edit takes its input from the text of the event. press() sends none, so this event is
    // made by hand with "a" as its text.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QCoreApplication::sendEvent(e.EdMUKNO, &letter);
    EXPECT_TRUE(e.EdMUKNO->text().isEmpty());
    press(&e, Qt::Key_F6);
    // Proposing numbers writes nothing: after F6 there are still the four taxpayers of the setup.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF"), 4);

    // A change proposes no number.
    auto& change = editor({TaxpayerEditMode::Change, 2});
    doubleClick(change.EdMUKNO);
    EXPECT_EQ(change.EdMUKNO->text(), "2");
    press(&change, Qt::Key_F6);

    // With logins on, a new taxpayer needs the add letter of 101 and a change its change letter.
    loginWith({{101, "EHEH"}});
    auto& refused = editor({TaxpayerEditMode::New}, 103);
    EXPECT_FALSE(refused.BtnKayit->isEnabled());
    refused.EdMUKNO->setText("30");
    // The key must be refused as well as the button, and the window stays open with the number not
    // saved.
    press(&refused, Qt::Key_F5);
    EXPECT_TRUE(refused.isVisible());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=30"), 0);
    press(&refused, Qt::Key_F6);
    auto& allowed = editor({TaxpayerEditMode::Change, 2});
    EXPECT_TRUE(allowed.BtnKayit->isEnabled());
    press(&allowed, Qt::Key_F5);
    EXPECT_TRUE(allowed.accepted());
}

// --- the free numbers ---

TEST_F(TaxpayerScreens, TheFreeNumbersAreShownFourToARowAndPickedWithADoubleClick)
{
    // With 1 to 4 and 10 to 12 taken, the gaps are 5 to 9. Number 6 still has a property, though a
    // closed one, and does not count as free, which leaves 5, 7, 8 and 9: one full row of four.
    for (qint64 n : {10, 11, 12}) addTaxpayer(c(), n, 101);
    addProperty(c(), 6, "1", 9, true);   // a deleted taxpayer's closed property
    auto& w = screen<TFRMBOSMUK>("TFRMBOSMUK");
    w.show();
    ASSERT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "KULLANILMAYAN MÜKELLEF NO");
    EXPECT_FALSE(w.LIpucu->isVisible());
    EXPECT_EQ(w.LSayi->text(), "Kullanılmayan Mükellef No Sayısı : 4");
    EXPECT_EQ(w.numbers().numbers(), QList<qint64>({5, 7, 8, 9}));
    EXPECT_EQ(w.Grid->model()->rowCount(), 1);
    w.BtnCikis->click();
    EXPECT_FALSE(w.accepted());

    // Taxpayer 20 opens the gap 13 to 19, seven more numbers. Eleven numbers make rows of 4, 4 and
    // 3: the second row begins with 13, its second cell is 14, and the last cell of the third row
    // is empty.
    addTaxpayer(c(), 20, 101);
    w.setPicking(true);
    w.show();
    EXPECT_TRUE(w.LIpucu->isVisible());
    EXPECT_EQ(w.LIpucu->text(), "Seçmek İçin Çift Tıklayınız..");
    EXPECT_EQ(w.numbers().count(), 11);
    EXPECT_EQ(w.Grid->model()->rowCount(), 3);
    EXPECT_EQ(w.cellNumber(1, 0), 13);
    // An empty cell is no number: nothing happens.
    EXPECT_FALSE(w.cellNumber(2, 3));
    w.pick(2, 3);
    EXPECT_TRUE(w.isVisible());
    w.pick(1, 1);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.picked(), 14);

    // Only looking is a report (131); picking belongs to the taxpayer records (101).
    loginWith({{101, "EEEE"}, {131, "HHHH"}});
    w.setPicking(false);
    messages.clear();
    // A refusal returns at once with Rejected, so exec() does not wait for a user here.
    EXPECT_EQ(w.exec(), int(QDialog::Rejected));
    EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
    // The same window opens now, because picking asks for the rights of code 101 instead of 131.
    w.setPicking(true);
    w.show();
    EXPECT_TRUE(w.isVisible());
    w.BtnCikis->click();
    w.setPicking(false);
}

// The numbers are read on another connection with a progress window that can be cancelled. The
// first half proves the separate connection, the second the cancel.
TEST_F(TaxpayerScreens, TheFreeNumbersAreReadAsideAndAVazgecShowsNone)
{
    for (qint64 n : {10, 11, 12}) addTaxpayer(c(), n, 101);
    auto& w = screen<TFRMBOSMUK>("TFRMBOSMUK");
    // With the window's own connection closed the numbers can only come from a reading's own
    // connection, read with the window's progress window.
    QStringList texts;
    c().close();
    {
        // The callback is in force for this block and returns true to let the reading go on; the
        // texts it collects prove that the progress window was used.
        progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
            texts << text;
            return true;
        });
        w.show();
    }
    // Opened again at once, since the rest of the test and the window need the connection.
    c().open();
    // Number 6 is free here, as no property was left behind under it in this test.
    EXPECT_EQ(w.numbers().numbers(), QList<qint64>({5, 6, 7, 8, 9}));
    EXPECT_EQ(w.LSayi->text(), "Kullanılmayan Mükellef No Sayısı : 5");
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), "KULLANILMAYAN MÜKELLEF NO okunuyor...");
    w.hide();

    // "Vazgeç": no number and a count of none, nothing said.
    {
        // Returning false is the user's cancel. The numbers of the first reading must be gone too,
        // so the window cannot show an old list after a cancel.
        progress::ScriptedProgress cancel([](const QString&, qint64, qint64) { return false; });
        w.show();
    }
    EXPECT_EQ(w.numbers().count(), 0);
    EXPECT_EQ(w.Grid->model()->rowCount(), 0);
    EXPECT_EQ(w.LSayi->text(), "Kullanılmayan Mükellef No Sayısı : 0");
    EXPECT_FALSE(w.cellNumber(0, 0));
    EXPECT_TRUE(messages.texts().isEmpty());
    w.hide();
}

// --- the taxpayer lists ---

TEST_F(TaxpayerScreens, TheFilteredListWithItsCountsFiltersAndSearch)
{
    // Each change of a filter or of the order reads the list again, and the numbers listed
    // afterwards show the effect.
    auto& l = list<TFRMMUKLST>("TFRMMUKLST");
    EXPECT_EQ(l.windowTitle(), "MÜKELLEF LİSTESİ");
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 3, 4}));
    const QAbstractItemModel* m = l.Grid->model();
    QStringList heads;
    for (int i = 0; i < m->columnCount(); ++i) heads << m->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(heads, QStringList({"Mükellef No", "Adı Ve Soyadı", "Baba Adı", "Durumu", "Mesleği", "Bina", "Arsa",
                                  "Arazi"}));
    const auto cell = [m](int row, int column) { return m->data(m->index(row, column)).toString(); };
    EXPECT_EQ(QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5), cell(0, 6), cell(0, 7)}),
              QStringList({"1", "AHMET YILMAZ", "ALİ", "Emekli", "MEMUR", "1", "0", "0"}));
    // Row 3 is taxpayer 4, who has a plot and a closed building, so buildings stay at 0.
    EXPECT_EQ(QStringList({cell(3, 5), cell(3, 6), cell(3, 7)}), QStringList({"0", "1", "0"}));
    EXPECT_EQ(l.currentRow(), 0);

    // Filters: the profession, the kind and the status, each read again at once.
    EXPECT_EQ(l.CbMeslek->itemText(0), "TÜMÜ");
    // Persons 102 and 103 have this profession, hence taxpayers 2 and 4. The kind chosen next
    // takes out 2, the legal entity, because the filters work together.
    l.CbMeslek->setCurrentIndex(l.CbMeslek->findText("ÇİFTÇİ"));
    EXPECT_EQ(listed(l), QList<qint64>({2, 4}));
    l.CbTur->setCurrentIndex(l.CbTur->findText("Gerçek"));
    EXPECT_EQ(listed(l), QList<qint64>({4}));
    // The profession is cleared before the status is set; otherwise the retired taxpayer 1, who is
    // MEMUR, would be left out as well.
    l.CbMeslek->setCurrentIndex(0);
    l.CbDurum->setCurrentIndex(l.CbDurum->findText("Emekli"));
    EXPECT_EQ(listed(l), QList<qint64>({1}));

    // A taxpayer the filters leave out is not found; the cursor stays.
    l.searchTaxpayer = [] { return std::optional<registry::TaxpayerPick>({3, 101}); };
    press(&l, Qt::Key_F3);
    EXPECT_EQ(messages.texts(), QStringList{"Bu Mükellef Seçmiş olduğunuz filtreye uygun değil."});
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 1);
    l.CbDurum->setCurrentIndex(0);
    l.CbTur->setCurrentIndex(0);
    press(&l, Qt::Key_F3);
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 3);

    // The order; the filters go back to their first items at the next opening, the order stays.
    l.Siralama->button(2)->click();
    EXPECT_EQ(listed(l), QList<qint64>({1, 3, 4, 2}));
    // Leaves a filter set when the window closes, so the reset at the next opening has something
    // to undo.
    l.CbTur->setCurrentIndex(1);
    l.BtnCikis->click();
    EXPECT_FALSE(l.isVisible());
    l.show();
    EXPECT_EQ(l.CbTur->currentIndex(), 0);
    EXPECT_EQ(listed(l), QList<qint64>({1, 3, 4, 2}));
    l.BtnCikis->click();
}

// The same steps run in both layouts. Taxpayer 1 is held by a property and 6 by a collection
// voucher, while 5 has no history and can go.
TEST_F(TaxpayerScreens, TheDeleteAsksFirstAndGuardsTheHistory)
{
    for (const char* name : {"TFRMMUKLST", "TFRMMUKLST1"}) {
        SCOPED_TRACE(name);
        // Clears what the first round left, so the second can insert 5 and 6 again.
        c().exec("DELETE FROM MUKELLEF WHERE MUKNO >= 5");
        c().exec("DELETE FROM TAHSIL");
        addTaxpayer(c(), 5, 102);
        addTaxpayer(c(), 6, 102);
        addCollectionVoucher(c(), "2", 77, 102, 6);
        // The trace is emptied too, so the text read below belongs to the delete of this round.
        c().exec("DELETE FROM IZLEM");
        auto& l = std::string(name) == "TFRMMUKLST" ? static_cast<registry::TaxpayerListScreen&>(list<TFRMMUKLST>(name))
                                                     : list<TFRMMUKLST1>(name);
        ASSERT_TRUE(l.positionOn(1));
        messages.clear();
        // The answer is queued before the key, because the question comes up while the key is
        // handled.
        messages.answer(true);
        press(&l, Qt::Key_F10);
        // The question comes first and the history is checked after the yes, so a taxpayer who
        // cannot be deleted still gives two messages.
        EXPECT_EQ(messages.texts(), QStringList({"DİKKAT! Bu Mükellef Bilgileri Silinecektir.Onaylıyormusunuz",
                                                 "DİKKAT! Zerpa Bilgileri Bulunmaktadır. Silemezsiniz.."}));
        ASSERT_TRUE(l.positionOn(6));
        messages.clear();
        messages.answer(true);
        press(&l, Qt::Key_F10);
        EXPECT_EQ(messages.last(), "DİKKAT! Tahsilat Yapılmıştır. Silemezsiniz..");
        // No to the question: nothing happens.
        ASSERT_TRUE(l.positionOn(5));
        messages.clear();
        messages.answer(false);
        press(&l, Qt::Key_F10);
        EXPECT_EQ(messages.texts().size(), 1);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=5"), 1);
        messages.answer(true);
        press(&l, Qt::Key_F10);
        EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=5"), 0);
        EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='MÜKELLEF L'").toString(),
                  "Mük.No:5 Adı:ÇINAR LTD Sicil No102");
        EXPECT_EQ(listed(l), QList<qint64>({1, 2, 3, 4, 6}));
        // Taxpayer 5 was the current row; the cursor goes on to the one that followed him, 6.
        EXPECT_EQ(l.currentTaxpayer()->MUKNO, 6);
        // No answer is left over, so each question that was expected was really asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
        l.BtnCikis->click();
    }
}

// The editor is played by onOpen while the key is still being handled. The list reads itself again
// when the editor returns and looks for the number that was saved.
TEST_F(TaxpayerScreens, AddAndChangeGoThroughTheEditorAndPositionTheList)
{
    auto& l = list<TFRMMUKLST>("TFRMMUKLST");
    l.CbTur->setCurrentIndex(l.CbTur->findText("Gerçek"));
    ASSERT_EQ(listed(l), QList<qint64>({1, 3, 4}));
    // Starts away from the place of the new taxpayer, so standing on 9 afterwards is the work of
    // the list.
    ASSERT_TRUE(l.positionOn(3));
    // A new taxpayer of person 103: the list is read again and stands on him.
    onOpen = [this](shell::ZForm& w) {
        // The search is replaced before the show, as the editor asks for the person while it
        // opens.
        auto& e = static_cast<TFRMMUKBIL&>(w);
        e.openPersonSearch = [] { return std::optional<qint64>(103); };
        e.show();
        e.EdMUKNO->setText("9");
        press(&e, Qt::Key_F5);
    };
    press(&l, Qt::Key_F2);
    EXPECT_EQ(opened, QStringList{"TFRMMUKBIL"});
    EXPECT_EQ(listed(l), QList<qint64>({1, 3, 4, 9}));
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 9);

    // A new legal entity the filter leaves out: the cursor stays where it was.
    onOpen = [](shell::ZForm& w) {
        auto& e = static_cast<TFRMMUKBIL&>(w);
        e.openPersonSearch = [] { return std::optional<qint64>(102); };
        e.show();
        e.EdMUKNO->setText("8");
        press(&e, Qt::Key_F5);
    };
    press(&l, Qt::Key_F2);
    // Taxpayer 8 was saved although the list, filtered to real persons, does not show him.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=8"), 1);
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 9);

    // Change: the editor gets the row's number; the list is read again on the same taxpayer.
    ASSERT_TRUE(l.positionOn(4));
    openedVars.clear();
    onOpen = [](shell::ZForm& w) {
        auto& e = static_cast<TFRMMUKBIL&>(w);
        e.show();
        e.CbDURKOD->setCurrentIndex(e.CbDURKOD->findText("Emekli"));
        press(&e, Qt::Key_F5);
    };
    press(&l, Qt::Key_F4);
    // Mode 1 is Change, 4 is the taxpayer of the row, and 0 stands for the person, whom a change
    // does not pass.
    EXPECT_EQ(openedVars, QStringList{"1/4/0"});
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 4);
    EXPECT_EQ(l.currentTaxpayer()->durumText(), "Emekli");
    l.BtnCikis->click();

    // Layout "1": a double click changes the taxpayer too.
    auto& short1 = list<TFRMMUKLST1>("TFRMMUKLST1");
    ASSERT_TRUE(short1.positionOn(2));
    openedVars.clear();
    // Leaves the editor without saving; this part is about the request the double click makes.
    onOpen = [](shell::ZForm& w) { static_cast<TFRMMUKBIL&>(w).closeFromButton(false); };
    emit short1.Grid->doubleClicked(short1.Grid->currentIndex());
    EXPECT_EQ(openedVars, QStringList{"1/2/0"});
    short1.BtnCikis->click();
}

TEST_F(TaxpayerScreens, WindowsOfLaterSubsystemsAreReachedByNameOnceTheyExist)
{
    auto& registry = shell::ScreenRegistry::instance();
    // The real windows, where earlier tests of this process registered them, give way to
    // stand-ins for this test and come back afterwards.
    struct Stash {
        QHash<QString, shell::ScreenRegistry::Factory> taken;
        ~Stash()
        {
            for (auto it = taken.begin(); it != taken.end(); ++it) {
                shell::ScreenRegistry::instance().unregisterScreen(it.key());
                if (it.value()) shell::ScreenRegistry::instance().registerScreen(it.key(), it.value());
            }
        }
    } stash;
    for (const char* name : {"TFRMZERPALST", "TFRMMNDEGIS", "TFRMMUKBIR", "TFRMSCDEGIS"})
        stash.taken.insert(name, registry.unregisterScreen(name));
    for (const char* name : {"TFRMZERPALST", "TFRMMNDEGIS", "TFRMMUKBIR", "TFRMSCDEGIS"})
        ASSERT_FALSE(registry.has(name)) << name;
    // The registry check above does not cover the accrual detail, which is reached through a door;
    // TearDown empties that door after each test.
    ASSERT_FALSE(registry::accrualDetailDoor().installed());
    auto& l = list<TFRMMUKLST>("TFRMMUKLST");
    EXPECT_FALSE(l.BtnBorc->isEnabled());
    EXPECT_FALSE(l.BtnZerpa->isEnabled());
    EXPECT_FALSE(l.MnMukNoDegis->isEnabled());
    EXPECT_FALSE(l.MnMukBirlestir->isEnabled());
    // The keys and the double click must do nothing as well, not just the disabled buttons.
    press(&l, Qt::Key_F8);
    press(&l, Qt::Key_F9);
    emit l.Grid->doubleClicked(l.Grid->currentIndex());
    l.MnMukNoDegis->trigger();
    EXPECT_TRUE(opened.isEmpty());
    l.BtnCikis->click();

    for (const char* name : {"TFRMZERPALST", "TFRMMNDEGIS", "TFRMMUKBIR", "TFRMSCDEGIS"})
        registry.registerScreen(name, [name] { return new LaterScreen(name); });
    // Registering the names is not enough: the property screen and the accrual detail are opened
    // through their doors.
    propertyScreenDoor();
    standInAccrualDetail();
    auto& again = list<TFRMMUKLST>("TFRMMUKLST");
    EXPECT_TRUE(again.BtnBorc->isEnabled());
    EXPECT_TRUE(again.BtnZerpa->isEnabled());
    ASSERT_TRUE(again.positionOn(4));
    press(&again, Qt::Key_F8);
    press(&again, Qt::Key_F9);
    emit again.Grid->doubleClicked(again.Grid->currentIndex());
    // F8 opens the accrual detail, F9 the property screen, and in this layout a double click does
    // the same as F9.
    EXPECT_EQ(opened, QStringList({"TFRMTHKDET", "TFRMZERPALST", "TFRMZERPALST"}));
    EXPECT_EQ(openedVars.value(1), "0/4/103");
    EXPECT_EQ(openedVars.value(0).section('/', 1), "4/103");

    // The number change: the list follows the taxpayer to his new number.
    opened.clear();
    openedVars.clear();
    // Copied before the member is replaced, so the new function calls the recorder and not itself.
    const auto recorded = again.taxpayerNoChange;
    again.taxpayerNoChange = [this, recorded](const registry::TaxpayerNoChange& change) {
        // Does to the table what the window would do, so the list finds the taxpayer under 70 when
        // it reads again.
        c().exec("UPDATE MUKELLEF SET MUKNO=70 WHERE MUKNO=4");
        renumberedTo = 70;
        return recorded(change);
    };
    again.MnMukNoDegis->trigger();
    EXPECT_EQ(opened, QStringList{"TFRMMNDEGIS"});
    EXPECT_EQ(openedVars, QStringList{"4/103"});
    EXPECT_EQ(again.currentTaxpayer()->MUKNO, 70);
    // The merge without a target chosen: back on the same taxpayer.
    renumberedTo.reset();
    ASSERT_TRUE(again.positionOn(2));
    again.MnMukBirlestir->trigger();
    EXPECT_EQ(opened.last(), "TFRMMUKBIR");
    EXPECT_EQ(openedVars.last(), "2");
    EXPECT_EQ(again.currentTaxpayer()->MUKNO, 2);
    again.BtnCikis->click();

    // Layout "1": the move to another person.
    auto& short1 = list<TFRMMUKLST1>("TFRMMUKLST1");
    EXPECT_TRUE(short1.MnSicilDegistir->isEnabled());
    ASSERT_TRUE(short1.positionOn(3));
    short1.MnSicilDegistir->trigger();
    EXPECT_EQ(opened.last(), "TFRMSCDEGIS");
    EXPECT_EQ(openedVars.last(), "3");
    EXPECT_EQ(short1.currentTaxpayer()->MUKNO, 3);
    short1.BtnCikis->click();
}

// Code 106 covers the number change and the merge, code 105 the move to another person. Each case
// runs two commands in each layout and compares the refusals and the windows opened.
TEST_F(TaxpayerScreens, TheRenumberingCommandsNeedTheirChangeLetterInBothLayouts)
{
    auto& registry = shell::ScreenRegistry::instance();
    for (const char* name : {"TFRMMNDEGIS", "TFRMMUKBIR", "TFRMSCDEGIS"})
        registry.registerScreen(name, [name] { return new LaterScreen(name); });
    const QString noNumberChange = "DİKKAT! Mükellef Numarası Değiştirme Yetkiniz Yoktur.";
    const QString noRegistryChange = "DİKKAT! Sicil Numarası Değiştirme Yetkiniz Yoktur.";
    const struct {
        const char* name;
        QString letters106;
        QString letters105;
        QStringList refusals;   // of "Mükellef No Değiş", "Mükellef Birleştir", then layout 1's two
        QStringList opened;
    } cases[] = {
        {"view only", "EHHH", "EHHH", {noNumberChange, noNumberChange, noNumberChange, noRegistryChange}, {}},
        {"no rows", "", "", {noNumberChange, noNumberChange, noNumberChange, noRegistryChange}, {}},
        {"change without view", "HHEH", "HHEH", {noNumberChange, noNumberChange, noNumberChange, noRegistryChange}, {}},
        {"view and change", "EHEH", "EHEH", {}, {"TFRMMNDEGIS", "TFRMMUKBIR", "TFRMMNDEGIS", "TFRMSCDEGIS"}},
        {"numbers only", "EHEH", "EHHH", {noRegistryChange}, {"TFRMMNDEGIS", "TFRMMUKBIR", "TFRMMNDEGIS"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        QList<QPair<int, QString>> rights = {{101, "EEEE"}};
        // An empty string means that the code gets no row at all, which has to be refused like a
        // row without the letter.
        if (!k.letters106.isEmpty()) rights.append({106, k.letters106});
        if (!k.letters105.isEmpty()) rights.append({105, k.letters105});
        loginWith(rights);
        messages.clear();
        // Cleared once for each case and not between the layouts, so both lists hold the results
        // of all four commands in the order they were triggered.
        opened.clear();
        auto& l = list<TFRMMUKLST>("TFRMMUKLST");
        l.MnMukNoDegis->trigger();
        l.MnMukBirlestir->trigger();
        l.BtnCikis->click();
        auto& s = list<TFRMMUKLST1>("TFRMMUKLST1");
        s.MnMukNoDegis->trigger();
        s.MnSicilDegistir->trigger();
        s.BtnCikis->click();
        EXPECT_EQ(messages.texts(), k.refusals);
        EXPECT_EQ(opened, k.opened);
    }
}

// Each command follows the code of what it opens: 101 for the taxpayer records, 103 for the
// property screen and 111 for the accrual detail.
TEST_F(TaxpayerScreens, TheListsCommandsFollowTheRightsOfTheirCodes)
{
    standInAccrualDetail();
    propertyScreenDoor();
    // Code 101 gives view and change, 103 gives all but view, and 111 gives view alone. So change,
    // search and the accrual detail are open, while add, delete and the property screen are not.
    loginWith({{101, "EHEH"}, {103, "HEEE"}, {111, "EHHH"}});
    auto& l = list<TFRMMUKLST>("TFRMMUKLST");
    ASSERT_TRUE(l.isVisible());
    EXPECT_FALSE(l.BtnEkle->isEnabled());
    EXPECT_TRUE(l.BtnDegistir->isEnabled());
    EXPECT_FALSE(l.BtnSil->isEnabled());
    EXPECT_FALSE(l.BtnZerpa->isEnabled());
    EXPECT_TRUE(l.BtnBorc->isEnabled());
    EXPECT_TRUE(l.BtnAra->isEnabled());
    press(&l, Qt::Key_F2);
    press(&l, Qt::Key_F10);
    press(&l, Qt::Key_F9);
    emit l.Grid->doubleClicked(l.Grid->currentIndex());
    EXPECT_TRUE(opened.isEmpty());
    // These commands are refused silently, without a message, unlike the renumbering ones.
    EXPECT_TRUE(messages.texts().isEmpty());
    press(&l, Qt::Key_F8);
    EXPECT_EQ(opened, QStringList{"TFRMTHKDET"});
    l.BtnCikis->click();

    // Without the view letter of 101 the list does not open.
    loginWith({{101, "HEEE"}});
    auto& refused = screen<TFRMMUKLST>("TFRMMUKLST");
    refused.show();
    EXPECT_FALSE(refused.isVisible());
}

// The loop shows the layout named by the setting, and the switch button changes the setting and
// asks for another round. Leaving by the exit button ends the loop.
TEST_F(TaxpayerScreens, TheLayoutSwitchLoopsAsTheMenuExpects)
{
    const shell::MenuEntry* entry = nullptr;
    for (const auto& e : shell::mainMenu())
        if (e.family == "MUKFRM") entry = &e;
    ASSERT_NE(entry, nullptr);
    auto& gs = shell::globalSettings();
    QStringList shown;
    // Switch, switch, then leave.
    shell::runFamilyLoop(*entry, gs, [&](const QString& name) {
        auto& l = *static_cast<registry::TaxpayerListScreen*>(shell::ScreenRegistry::instance().screen(name));
        l.show();
        shown << name + "/" + QString::number(l.listedRows());
        // The first two windows switch and the third leaves, so layout 0 is followed by 1 and then
        // 0 again.
        if (shown.size() < 3) l.BtnDegis->click();
        else l.BtnCikis->click();
        EXPECT_FALSE(l.isVisible());
    });
    EXPECT_EQ(shown, QStringList({"TFRMMUKLST/4", "TFRMMUKLST1/4", "TFRMMUKLST/4"}));
    EXPECT_EQ(gs.registry.MUKFRM, "0");
    // The flag must be down after the loop, otherwise a later run could take it for a new switch.
    EXPECT_FALSE(gs.SwitchFamilyLayout);

    // Starting from layout "1": switch to "0", then leave; the value left is written at the close.
    gs.registry.MUKFRM = "1";
    shown.clear();
    shell::runFamilyLoop(*entry, gs, [&](const QString& name) {
        auto& l = *static_cast<registry::TaxpayerListScreen*>(shell::ScreenRegistry::instance().screen(name));
        l.show();
        shown << name;
        if (shown.size() == 1) l.BtnDegis->click();
        else l.BtnCikis->click();
    });
    EXPECT_EQ(shown, QStringList({"TFRMMUKLST1", "TFRMMUKLST"}));
    EXPECT_EQ(gs.registry.MUKFRM, "0");
    // Writes the value held in memory to the store; the check after it reads the store itself.
    gs.writeRegistryAtClose(store);
    EXPECT_EQ(store.value("MUKFRM").toString(), "0");
}

TEST_F(TaxpayerScreens, ThePrintedListGoesToThePreviewAsFiltered)
{
    // Takes the place of the print dialogs while it exists and keeps the pages sent to the
    // preview.
    report::ScriptedPrintDialogs prints;
    auto& l = list<TFRMMUKLST>("TFRMMUKLST");
    l.CbMeslek->setCurrentIndex(l.CbMeslek->findText("MEMUR"));
    l.BtnYazdir->click();
    ASSERT_EQ(prints.previewed.size(), 1);
    // The list goes to the preview without asking for the printer setup first.
    EXPECT_EQ(prints.setUpCalls, 0);
    const report::PageModel& m = prints.previewed.first();
    QStringList numbers;
    for (const auto& item : m.named(0, "MUKNO")) numbers << item.text;
    // The profession belongs to person 101, whose taxpayers are 1 and 3. The property belongs to 1
    // alone, so the buildings print as 1 and 0.
    EXPECT_EQ(numbers, QStringList({"1", "3"}));
    QStringList buildings;
    for (const auto& item : m.named(0, "BINA")) buildings << item.text;
    EXPECT_EQ(buildings, QStringList({"1", "0"}));
    // The key does the same as the button and adds a second preview.
    press(&l, Qt::Key_F7);
    EXPECT_EQ(prints.previewed.size(), 2);
    l.BtnCikis->click();
}

// This layout has panels beside the grid that show the current taxpayer: the person, the record
// and the declarations. They are checked on opening, after a move of the cursor and after the
// quick find.
TEST_F(TaxpayerScreens, TheShortListShowsThePanelsOfTheCurrentTaxpayer)
{
    c().exec("UPDATE KIMLIK SET DYER='SİVAS', DTAR='1960-01-02' WHERE TEKSICNO=101");
    c().exec("UPDATE MUKELLEF SET VERNO='V9', DOSYANO='D9', ACIK='not' WHERE MUKNO=1");
    addDeclaration(c(), 1, 1, 2024, "1", 1000.5, 2.25);
    addDeclaration(c(), 1, 2, 2023, "1", 900, 1.8);
    auto& l = list<TFRMMUKLST1>("TFRMMUKLST1");
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 3, 4}));
    EXPECT_EQ(l.Siralama->button(0)->text(), "Abone No");
    EXPECT_EQ(l.BtnBorc->text(), "Borç Girişi(F8)");
    EXPECT_EQ(l.LTCKNO->text(), "11111111110");
    EXPECT_EQ(l.LTUR->text(), "Gerçek Kişilik");
    EXPECT_EQ(l.LCINS->text(), "Erkek");
    EXPECT_EQ(l.LDYTAR->text(), "SİVAS - 02.01.1960");
    EXPECT_EQ(l.LMESLEK->text(), "MEMUR");
    EXPECT_EQ(l.LDURUM->text(), "Emekli");
    EXPECT_EQ(l.LVERNO->text(), "V9 / D9");
    EXPECT_EQ(l.MemoACIK->toPlainText(), "not");
    // One row for each year and kind, the newest year first.
    ASSERT_EQ(l.BeyanGrid->rowCount(), 2);
    EXPECT_EQ(l.BeyanGrid->item(0, 0)->text(), "2024");
    EXPECT_EQ(l.BeyanGrid->item(0, 2)->text(), "Bina");
    EXPECT_EQ(l.BeyanGrid->item(0, 3)->text(), "1.000,50");
    EXPECT_EQ(l.BeyanGrid->item(0, 4)->text(), "2,25");

    // Moving the cursor reads the panels of the new row.
    l.Grid->setCurrentIndex(l.Grid->model()->index(1, 0));
    EXPECT_EQ(l.LTUR->text(), "Tüzel Kişilik");
    EXPECT_EQ(l.BeyanGrid->rowCount(), 0);

    // The quick find: Enter puts the cursor on the number; leaving the field empties it.
    l.EdMukNo->setText("4");
    // Sent to the field and not to the window, as the quick find answers Enter in that field.
    press(l.EdMukNo, Qt::Key_Return);
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 4);
    EXPECT_EQ(l.LEVADR->text(), "MERKEZ GÜL SK/ÜSKÜDAR");
    // The event is sent by hand, so the check does not depend on the window really having the
    // focus.
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(l.EdMukNo, &out);
    EXPECT_TRUE(l.EdMukNo->text().isEmpty());
    // A number nobody has leaves the cursor where it is.
    l.EdMukNo->setText("99");
    press(l.EdMukNo, Qt::Key_Return);
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 4);
    EXPECT_FALSE(l.EdSicilNo->isVisible());

    // The order by names.
    l.Siralama->button(2)->click();
    EXPECT_EQ(listed(l), QList<qint64>({1, 3, 4, 2}));
    l.BtnCikis->click();
}

// Goes through all four windows, in both modes where a window has two, and requires that none
// opens, that no command runs and that nothing is written to the trace.
TEST_F(TaxpayerScreens, WithoutRightsNoTaxpayerWindowOpensAndNoCommandRuns)
{
    propertyScreenDoor();
    // Logins are on and the user has full rights, but for a code that none of these windows asks
    // for.
    loginWith({{150, "EEEE"}});
    for (const char* name : {"TFRMMUKBIL", "TFRMBOSMUK", "TFRMMUKLST", "TFRMMUKLST1"}) {
        SCOPED_TRACE(name);
        // The base class is enough here, since the loop covers four types; the casts below find
        // the windows that need more setting up.
        shell::ZForm& w = screen<shell::ZForm>(name);
        // The flag stands for two things: looking or picking in the window of free numbers, which
        // ask for different codes, and New or Change in the editor.
        for (bool picking : {false, true}) {
            if (auto* free = dynamic_cast<TFRMBOSMUK*>(&w)) free->setPicking(picking);
            if (auto* e = dynamic_cast<TFRMMUKBIL*>(&w))
                e->setEdit({picking ? TaxpayerEditMode::Change : TaxpayerEditMode::New});
            w.show();
            EXPECT_FALSE(w.isVisible());
            // The commands are called directly while the window is hidden, so each must check the
            // rights itself and not count on the window having refused to open.
            for (shell::Command command : w.commands()) EXPECT_FALSE(w.runCommand(command));
        }
        if (auto* l = dynamic_cast<registry::TaxpayerListScreen*>(&w)) {
            // The door is installed, so it is the lack of rights that makes this fail and not the
            // lack of a screen.
            EXPECT_FALSE(l->runPropertyScreen());
        }
    }
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
    EXPECT_TRUE(opened.isEmpty());
}
