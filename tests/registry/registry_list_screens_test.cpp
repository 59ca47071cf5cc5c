// The registry list, the taxpayer address list with its printout and the pick dialog, driven
// through their fields, keys and commands.

#include "platform/db/failures.h"
#include "platform/report/scripted_print_dialogs.h"
#include "registry/registry_api.h"
#include "registry/renumbering_screens.h"
#include "registry/tfrmmuklist.h"
#include "registry/tfrmmuksec.h"
#include "registry/tfrmsdeg.h"
#include "registry/tfrmsiclst.h"
#include "registry_fixture.h"
#include "renumbering_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using registry::TFRMMUKLIST;
using registry::TFRMMUKSEC;
using registry::TFRMSDEG;
using registry::TFRMSICLST;
using registry_fixture::addPerson;
using registry_fixture::count;

// sendEvent runs the handler before it returns, so a test can check the result on the next line
// and must queue any scripted answer beforehand. The event goes straight to the given widget,
// whichever widget has the focus, and no key release follows.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The person editor as the list sees it: what the list set before showing it is what the test
// reads, and the test plays the editor's part.
class FakeEditor : public shell::ZForm {
public:
    FakeEditor() { setObjectName("TFRMSICBIL"); }
};

// Persons 201..206 of the three kinds (203 a firm, 205 a public body), taxpayers 1..6 with home
// addresses in two quarters.
class RegistryScreens : public ::testing::Test {
protected:
    // The order matters. The application object has to exist before a widget is built, and the
    // fresh database has to be adopted before c() is used, because c() hands out the main
    // connection of dm. The global settings come after the rows and before the screens are
    // registered with them.
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addReferenceRows(c());
        addPerson(c(), 201, "G", "CEM", "AK", {}, "30000000000", "VELİ", "E", 1);
        addPerson(c(), 202, "G", "AHMET", "ZORLU", {}, "10000000000", "ZEKİ", "E");
        addPerson(c(), 203, "T", "BURAK", "AK", "ÇINAR LTD", "20000000000", {}, {}, 2);
        addPerson(c(), 204, "G", "AHMET", "ZORLU", {}, {}, "ALİ", "K");
        addPerson(c(), 205, "K", "DENİZ", "BAL", "BELEDİYE", "50000000000");
        addPerson(c(), 206, "G", "AHMET", "KARA", {}, "40000000000", "OSMAN", "E");
        // Person 201 has the full address and two telephones, 202 and 203 have quarter and street
        // alone, and 204 to 206 have no address row. So CUM as a quarter matches 201 and 202, and
        // ATA as a street matches 201 and 203.
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI, EDAIRE, TEL1, TEL2)"
                 " VALUES (201, 'CUMHURİYET', 'ATATÜRK CD', 'A', '5', '3', '555 1', '555 2')");
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (202, 'CUMA', 'GÜL SK')");
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD) VALUES (203, 'MERKEZ', 'ATATÜRK CD')");
        // Person 201 holds two numbers, 1 and 5, so he takes two lines in the address list. Person
        // 204 holds none. The delete test depends on 201 and 202 having a number here.
        for (const auto& [taxpayer, person] : {std::pair{1, 201}, {2, 202}, {3, 203}, {4, 205}, {5, 201}, {6, 206}})
            c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", taxpayer}, {"T", person}});
        auto& gs = shell::globalSettings();
        // The settings object is shared by the whole process, so its registry values are copied
        // before the test changes them and put back in TearDown.
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.ETANIM.ONIZ = "E";
        // With "A" the address list reads as soon as it is shown. The test of the waiting mode
        // sets "P" itself before it fetches the screen.
        gs.registry.RSOR = "A";
        registry::registerRenumberingScreens(gs, dm, store);
        shell::ScreenRegistry::instance().registerScreen("TFRMSICBIL", [] { return new FakeEditor; });
    }
    // The window runner and the hooks of the list hold lambdas that capture this fixture, and the
    // screens were registered with dm and store. Both must therefore go here, while the members
    // still exist; the members are destroyed only after TearDown. The shared settings are reset
    // last so that the next test starts without a login.
    void TearDown() override
    {
        registry::setWindowRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.PrintingInProgress = false;
    }
    db::Connection& c() { return dm.main(); }

    // The cast is unchecked and the pointer is dereferenced at once: the name must be registered
    // and must belong to the class given as Screen. A mismatch is undefined behaviour, not a
    // failed expectation.
    template <class Screen> Screen& screen(const char* name)
    {
        return *static_cast<Screen*>(shell::ScreenRegistry::instance().screen(name));
    }

    // Logins on, user 1 holding exactly these letters (G K D S) of these codes.
    void loginWith(const QList<QPair<int, QString>>& rights)
    {
        // One test logs in twice with different letters, so the rights of the previous login are
        // removed first. An empty list leaves user 1 without a single row.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        // The letters are taken by position. "EHEH" gives G=E, K=H, D=E and S=H. A shorter string
        // would store empty text for the missing places.
        for (const auto& [code, letters] : rights)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                     {{"C", code},
                      {"G", letters.mid(0, 1)},
                      {"K", letters.mid(1, 1)},
                      {"D", letters.mid(2, 1)},
                      {"S", letters.mid(3, 1)}});
        // The rights rows are written before the login is completed on the same connection, so the
        // login can find them.
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    // The registry list, shown, with the windows it opens recorded: the person editor as
    // "mode/person/national number" (New 0, Change 1) answered by editorAnswer, the
    // registry-number change with its person, played by onOpen.
    TFRMSICLST& registryList()
    {
        // The hooks are set again on every call, so a test may call this a second time to reopen
        // the list. They read editorAnswer and onOpen at the moment a window is asked for, which
        // lets a test change either one while the list is open.
        auto& l = screen<TFRMSICLST>("TFRMSICLST");
        // With editorAnswer empty the result is nullopt, which the list takes as a cancelled
        // editor.
        l.personEditor = [this](const registry::PersonEdit& edit) -> std::optional<qint64> {
            opened << QStringLiteral("TFRMSICBIL %1/%2/%3").arg(int(edit.mode)).arg(edit.registryNo).arg(edit.nationalNo);
            return editorAnswer ? editorAnswer(edit) : std::nullopt;
        };
        // Unlike the person editor, this hook goes on to the real opener after recording the call.
        // The window it opens reaches the runner below, where onOpen plays the user.
        l.registryNoChange = [this](qint64 TEKSICNO) {
            opened << QStringLiteral("TFRMSDEG %1").arg(TEKSICNO);
            return registry::openRegistryNoChange(TEKSICNO);
        };
        // The runner takes the place of running the window modally, so nothing blocks the test.
        // Without onOpen the window is not even shown and the opener returns straight away.
        registry::setWindowRunner([this](shell::ZForm& w) {
            if (onOpen) onOpen(w);
        });
        l.show();
        return l;
    }

    // Reads the numbers row by row through the model, so the result shows the order on screen as
    // well as the content. The row pointer is not checked: each listed row must still exist in the
    // database.
    QList<qint64> listed(const TFRMSICLST& l)
    {
        QList<qint64> list;
        for (int i = 0; i < l.listedRows(); ++i) list << l.model().row(i)->TEKSICNO;
        return list;
    }
    // Address rows are told apart by taxpayer number, since one person may appear under several:
    // 201 is listed as 1 and as 5.
    QList<qint64> listed(const TFRMMUKLIST& l)
    {
        QList<qint64> list;
        for (int i = 0; i < l.listedRows(); ++i) list << l.row(i)->MUKNO;
        return list;
    }

    // Declared first and so destroyed last, after the other members of the fixture.
    shell::TDM dm;
    shell::ScriptedMessages messages;
    // Must stay above store, whose file path is built from this directory during construction.
    // Each test gets its own directory, so filters and orders kept by one test do not reach the
    // next.
    QTemporaryDir dir;
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues savedRegistry;
    // Grows with each window asked for, in order. Tests clear it between steps when they compare
    // the whole list.
    QStringList opened;
    std::function<void(shell::ZForm&)> onOpen;
    std::function<std::optional<qint64>(const registry::PersonEdit&)> editorAnswer;
};

} // namespace

// --- the registry list ---

TEST_F(RegistryScreens, TheRegistryListFollowsItsFilterAndOrderAndKeepsThem)
{
    // Nothing is stored yet, so the first opening shows the default: all kinds, ordered by
    // registry number.
    auto& l = registryList();
    EXPECT_EQ(l.windowTitle(), "KAYITLI SİCİL LİSTESİ");
    EXPECT_EQ(listed(l), QList<qint64>({201, 202, 203, 204, 205, 206}));
    QStringList headers;
    for (int i = 0; i < l.Grid->model()->columnCount(); ++i)
        headers << l.Grid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Sicil No", "Türü", "Adı Ve Soyadı", "Baba Adı", "Mesleği", "Cinsiyeti",
                                    "T.C.Kimlik No", "Telefonu"}));
    // Reads the display text through the model, as the grid would paint it. Person 201 has two
    // telephones, yet the last column shows the first one alone.
    const auto cell = [&l](int row, int column) { return l.Grid->model()->index(row, column).data().toString(); };
    EXPECT_EQ(
        QStringList({cell(0, 0), cell(0, 1), cell(0, 2), cell(0, 3), cell(0, 4), cell(0, 5), cell(0, 6), cell(0, 7)}),
        QStringList({"201", "Gerçek", "CEM AK", "VELİ", "MEMUR", "Erkek", "30000000000", "555 1"}));
    EXPECT_EQ(cell(4, 1), "Kamu Kurumu");
    // The institution of the current row under the grid.
    l.setCurrentRow(2);
    // Row 2 is the firm 203. The grid shows its personal names, so the label is where the
    // institution name can be seen.
    EXPECT_EQ(l.LKurum->text(), "ÇINAR LTD");

    // Entries are looked up by their text, so the test does not depend on their places in the box.
    // An unknown text gives -1, which clears the selection and makes the next expectation fail.
    l.CbFiltre->setCurrentIndex(l.CbFiltre->findText("Gerçek"));
    EXPECT_EQ(listed(l), QList<qint64>({201, 202, 204, 206}));
    l.CbSirala->setCurrentIndex(l.CbSirala->findText("TC Kimlik No"));
    // The order is descending: 206 has 40000000000, 201 has 30000000000, 202 has 10000000000, and
    // 204, who has no number, comes last.
    EXPECT_EQ(listed(l), QList<qint64>({206, 201, 202, 204}));
    l.CbSirala->setCurrentIndex(l.CbSirala->findText("Adı, Soy, Baba"));
    // Three persons are called AHMET: KARA comes before ZORLU, and the two ZORLU are separated by
    // the father's name, ALİ (204) before ZEKİ (202). CEM (201) follows.
    EXPECT_EQ(listed(l), QList<qint64>({206, 204, 202, 201}));
    l.BtnCikis->click();
    EXPECT_FALSE(l.isVisible());

    // Opened again: the same filter and order, read anew.
    addPerson(c(), 207, "G", "AHMET", "AAA", {}, "1");
    // Person 207 was added while the list was closed. His surname AAA puts him ahead of KARA, so
    // finding him on the first row proves a new read in the kept order and not the old rows shown
    // again.
    auto& again = registryList();
    EXPECT_EQ(again.CbFiltre->currentText(), "Gerçek");
    EXPECT_EQ(again.CbSirala->currentText(), "Adı, Soy, Baba");
    EXPECT_EQ(listed(again), QList<qint64>({207, 206, 204, 202, 201}));
    press(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
}

TEST_F(RegistryScreens, TheSearchPutsTheCursorOnThePersonOrSaysTheFilterLeavesHimOut)
{
    auto& l = registryList();
    // The hook captures this variable by reference, so assigning or resetting it changes what the
    // next search returns.
    std::optional<registry::PersonPick> answer = registry::PersonPick{204};
    l.searchPerson = [&answer] { return answer; };
    press(&l, Qt::Key_F3);
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 204);
    EXPECT_TRUE(messages.texts().isEmpty());
    // The Tüzel filter leaves the firm 203 as the only row. Person 204 still exists but is a
    // natural person, so the search finds him outside the list and the cursor stays where it was.
    l.CbFiltre->setCurrentIndex(l.CbFiltre->findText("Tüzel"));
    l.BtnAra->click();
    EXPECT_EQ(messages.texts(), QStringList{"Bu Sicil Seçmiş olduğunuz filtreye uygun değil."});
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 203);
    // An empty answer stands for a search that was given up. It must pass without the message
    // about the filter.
    answer.reset();
    messages.clear();
    press(&l, Qt::Key_F3);
    EXPECT_TRUE(messages.texts().isEmpty());
    l.CbFiltre->setCurrentIndex(0);
    l.BtnCikis->click();
}

TEST_F(RegistryScreens, TheDeleteAsksFirstThenGuardsAndDeletesAllThreeRowsOrNone)
{
    auto& l = registryList();
    // No: nothing happens.
    ASSERT_TRUE(l.positionOn(202));
    // Answers are queued before the key is sent, because the question is asked and answered inside
    // press. Person 202 still holds taxpayer number 2 here, so the single message also proves that
    // a refusal at the question ends the delete before the guards run.
    messages.answer(false);
    press(&l, Qt::Key_F10);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu Sicil Bilgileri Silinecektir.Onaylıyormusunuz"});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=202"), 1);

    // A person who holds a taxpayer number stays.
    ASSERT_TRUE(l.positionOn(201));
    messages.clear();
    // The question is accepted this time, which lets the guard speak. The last message is compared
    // because the question stands before it.
    messages.answer(true);
    l.BtnSil->click();
    EXPECT_EQ(messages.last(), "DİKKAT! Mükellef Kaydı Yapılmıştır. Silemezsiniz..");
    EXPECT_EQ(listed(l).size(), 6);

    // A failing statement: the message, and the person with his identity and address rows stays.
    c().exec("CREATE EXCEPTION E_ADRES 'adres silinemez'");
    // Makes the database itself reject the delete of an address row by raising the exception
    // created above. The failure thus comes from a real statement in the middle of the work.
    c().exec("CREATE TRIGGER T_ADRES FOR ADRES BEFORE DELETE AS BEGIN EXCEPTION E_ADRES; END");
    // Without this the guard for taxpayer numbers would refuse 202 and the trigger would not be
    // reached.
    c().exec("DELETE FROM MUKELLEF WHERE TEKSICNO=202");
    ASSERT_TRUE(l.positionOn(202));
    messages.clear();
    messages.answer(true);
    press(&l, Qt::Key_F10);
    // The text has three lines: the sentence of the list, the message of the database exception,
    // and the second sentence that belongs to a DatabaseRule failure.
    EXPECT_EQ(messages.last(), "DİKKAT! Hata oluştuğundan silme işlemi yapılamadı\nadres silinemez\n" +
                                   db::failureSentences(db::Failure::DatabaseRule)[1]);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=202"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ADRES WHERE TEKSICNO=202"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);

    // Allowed: the three rows go with their audit row, the cursor on the row that followed.
    c().exec("DROP TRIGGER T_ADRES");
    messages.clear();
    messages.answer(true);
    press(&l, Qt::Key_F10);
    // One text means that the question was asked and neither a guard nor a failure message
    // followed.
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=202"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ADRES WHERE TEKSICNO=202"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE BOLUM='SICIL LST' AND KAYNO1=202"), 1);
    EXPECT_EQ(listed(l), QList<qint64>({201, 203, 204, 205, 206}));
    // The cursor stood on 202, the second row. After the new read 203 has moved into that place.
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 203);
    // An answer left in the queue would mean that an expected question was not asked.
    EXPECT_EQ(messages.pendingAnswers(), 0);
    l.BtnCikis->click();
}

TEST_F(RegistryScreens, AddAndChangeGoThroughThePersonEditor)
{
    auto& l = registryList();
    // Sorting by first name puts the new BEDRİ between the AHMET rows and BURAK. The cursor can
    // then be right only if the list looks for the number the editor returned and does not simply
    // go to the end.
    l.CbSirala->setCurrentIndex(l.CbSirala->findText("Adı,Soyadı"));
    // A new person saved: the list is read again and stands on him.
    editorAnswer = [this](const registry::PersonEdit&) {
        addPerson(c(), 300, "G", "BEDRİ", "SU", {}, "1");
        return std::optional<qint64>(300);
    };
    press(&l, Qt::Key_F2);
    // Mode 0 is a new person, with registry number 0 and no national number handed over.
    EXPECT_EQ(opened, QStringList{"TFRMSICBIL 0/0/"});
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 300);
    EXPECT_EQ(listed(l).size(), 7);
    // Cancelled: the last row, as the list always did.
    editorAnswer = {};
    l.BtnEkle->click();
    // Seven rows are listed by now, so index 6 is the last one: DENİZ, person 205.
    EXPECT_EQ(l.currentRow(), 6);

    // A change: the editor gets the row's number; the list is read again on him.
    ASSERT_TRUE(l.positionOn(204));
    opened.clear();
    // Plays a user who renames the person. It works on the number it is given, so it also serves
    // the double click on 203 further down.
    editorAnswer = [this](const registry::PersonEdit& edit) {
        c().exec("UPDATE SICIL SET ADI='ZEKAİ' WHERE TEKSICNO=:T", {{"T", edit.registryNo}});
        return std::optional<qint64>(edit.registryNo);
    };
    press(&l, Qt::Key_F4);
    EXPECT_EQ(opened, QStringList{"TFRMSICBIL 1/204/"});
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 204);
    EXPECT_EQ(l.currentPerson()->ADI, "ZEKAİ");
    // The new name ZEKAİ sorts after DENİZ, so 204 moves from the AHMET rows at the top to the
    // last of the seven rows. The cursor follows the person, not the old row.
    EXPECT_EQ(l.currentRow(), 6);
    // The double click does the same.
    ASSERT_TRUE(l.positionOn(203));
    opened.clear();
    // The signal is emitted directly, which spares the test from working out mouse positions. The
    // index must be that of the row just selected.
    emit l.Grid->doubleClicked(l.Grid->currentIndex());
    EXPECT_EQ(opened, QStringList{"TFRMSICBIL 1/203/"});
    l.BtnCikis->click();
}

TEST_F(RegistryScreens, SicilNoDegisRenumbersThePersonAndTheListFollowsHim)
{
    auto& l = registryList();
    ASSERT_TRUE(l.positionOn(203));
    // The cast holds because the number change is the one window this step opens. The runner has
    // to show it itself, and the answer to the question is queued before F5 starts the change.
    onOpen = [this](shell::ZForm& w) {
        auto& window = static_cast<TFRMSDEG&>(w);
        window.show();
        EXPECT_EQ(window.EdEski->text(), "203");
        window.EdYeni->setText("450");
        messages.answer(true);
        press(&window, Qt::Key_F5);
        EXPECT_FALSE(window.isVisible());
    };
    l.MnSicilNoDegis->trigger();
    EXPECT_EQ(opened, QStringList{"TFRMSDEG 203"});
    EXPECT_EQ(messages.texts(), QStringList({"DİKKAT! Bu SİCİL NUMARASI nı değiştirmek istediğinize eminmisiniz",
                                             "SİCİL Değişiklik işlemi Tamamlandı.."}));
    // The list is ordered by registry number, so the renumbered person moves from the third place
    // to the end.
    EXPECT_EQ(listed(l), QList<qint64>({201, 202, 204, 205, 206, 450}));
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 450);
    // The change reaches the tables that refer to the person: taxpayer 3 now points to 450.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3 AND TEKSICNO=450"), 1);

    // Left without a change: the list stays on the person.
    ASSERT_TRUE(l.positionOn(204));
    // F6 leaves the window with no number changed, and the cursor must not move.
    onOpen = [](shell::ZForm& w) {
        w.show();
        press(&w, Qt::Key_F6);
    };
    l.MnSicilNoDegis->trigger();
    EXPECT_EQ(l.currentPerson()->TEKSICNO, 204);

    // Without the change letter of 105 the window does not open.
    loginWith({{102, "EEEE"}, {105, "EHHH"}});
    opened.clear();
    messages.clear();
    // The list was opened before the login, so the right is evidently checked when the command is
    // triggered. The third letter of 105 is H; the E in the first place is not enough. Nothing is
    // recorded in opened, because the refusal comes before the hook.
    l.MnSicilNoDegis->trigger();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Sicil Numarası Değiştirme Yetkiniz Yoktur."});
    l.BtnCikis->click();
}

TEST_F(RegistryScreens, TheRegistryListsCommandsFollowTheLettersOf102)
{
    // Read by position, the letters allow opening (G) and changing (D) and deny adding (K) and
    // deleting (S). The search button stays enabled, although no separate letter was granted for
    // it.
    loginWith({{102, "EHEH"}});
    auto& l = registryList();
    ASSERT_TRUE(l.isVisible());
    EXPECT_FALSE(l.BtnEkle->isEnabled());
    EXPECT_TRUE(l.BtnDegistir->isEnabled());
    EXPECT_FALSE(l.BtnSil->isEnabled());
    EXPECT_TRUE(l.BtnAra->isEnabled());
    // The keys must respect the same rights as the disabled buttons, and they do so without a
    // message.
    press(&l, Qt::Key_F2);
    press(&l, Qt::Key_F10);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(messages.texts().isEmpty());
    press(&l, Qt::Key_F4);
    EXPECT_EQ(opened.size(), 1);
    l.BtnCikis->click();

    // The other three letters do not help: without G the window is refused, and show() leaves it
    // hidden.
    loginWith({{102, "HEEE"}});
    auto& refused = screen<TFRMSICLST>("TFRMSICLST");
    refused.show();
    EXPECT_FALSE(refused.isVisible());
}

// --- the address list ---

TEST_F(RegistryScreens, WithRsorPTheAddressListWaitsForItsQueryButton)
{
    auto& gs = shell::globalSettings();
    // Has to be set before the screen is shown, since the mode decides whether opening it reads
    // the list.
    gs.registry.RSOR = "P";
    auto& l = screen<TFRMMUKLIST>("TFRMMUKLIST");
    l.show();
    EXPECT_EQ(l.windowTitle(), "MÜKELLEF LİSTESİ");
    EXPECT_TRUE(l.BtnSorgula->isVisible());
    EXPECT_EQ(l.listedRows(), 0);
    l.EdMahalle->setText("CUM");
    l.CbSirala->setCurrentIndex(l.CbSirala->findText("Soyadı,Adı"));
    // In this mode typing and sorting schedule nothing, so there is no pending query to run and
    // the list stays empty until the button is clicked.
    l.runPendingQuery();
    EXPECT_EQ(l.listedRows(), 0);
    l.BtnSorgula->click();
    // CUM matches CUMHURİYET and CUMA. By surname the two numbers of CEM AK, 1 and 5, come before
    // AHMET ZORLU with 2.
    EXPECT_EQ(listed(l), QList<qint64>({1, 5, 2}));
    QStringList headers;
    for (int i = 0; i < l.Grid->model()->columnCount(); ++i)
        headers << l.Grid->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(headers, QStringList({"Mükellef No", "Sicil No", "TC.Kimlik No", "Adı Ve Soyadı", "Adres"}));
    EXPECT_EQ(l.Grid->model()->index(0, 4).data().toString(), "CUMHURİYET ATATÜRK CD Apt:A K.No:5 D:3");
    EXPECT_EQ(l.LTel->text(), "555 1 / 555 2");
    press(&l, Qt::Key_Escape);
    EXPECT_FALSE(l.isVisible());

    // Opened again: the filters stay, the list waits again.
    l.show();
    EXPECT_EQ(l.EdMahalle->text(), "CUM");
    EXPECT_EQ(l.listedRows(), 0);
    l.BtnCikis->click();
}

TEST_F(RegistryScreens, WithRsorATheAddressListReadsAtOnceAndAtEveryChange)
{
    auto& l = screen<TFRMMUKLIST>("TFRMMUKLIST");
    l.show();
    EXPECT_FALSE(l.BtnSorgula->isVisible());
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 3, 4, 5, 6}));
    l.EdMahalle->setText("CUM");
    // The typed filter is read once the typing pauses.
    EXPECT_TRUE(l.TypingPause->isActive());
    // Runs the waiting query at once, so the test does not have to sit out the pause.
    l.runPendingQuery();
    EXPECT_EQ(listed(l), QList<qint64>({1, 2, 5}));
    l.EdCadde->setText("ATA");
    l.runPendingQuery();
    EXPECT_EQ(listed(l), QList<qint64>({1, 5}));
    l.EdCadde->clear();
    // Choosing an order reads immediately and takes the typed filters along, which makes the
    // waiting query superfluous. Taxpayer 2 lives in GÜL SK, so his return to the list shows that
    // the cleared street was applied as well.
    l.CbSirala->setCurrentIndex(l.CbSirala->findText("Adı,Soyadı"));
    EXPECT_FALSE(l.TypingPause->isActive());
    EXPECT_EQ(listed(l), QList<qint64>({2, 1, 5}));
    l.BtnCikis->click();
    l.EdMahalle->clear();
}

TEST_F(RegistryScreens, TheAddressListPrintsWhatItListsAfterThePrinterSetUp)
{
    report::ScriptedPrintDialogs prints;
    auto& l = screen<TFRMMUKLIST>("TFRMMUKLIST");
    l.show();
    l.EdMahalle->setText("CUM");
    l.runPendingQuery();
    // No printer chosen: nothing.
    prints.acceptSetUp = false;
    press(&l, Qt::Key_F7);
    EXPECT_EQ(prints.setUpCalls, 1);
    EXPECT_TRUE(prints.previewed.isEmpty());
    prints.acceptSetUp = true;
    bool flagDuringPreview = false;
    // The flag is set only while the output is running, so it has to be sampled inside the preview
    // callback; by the time click() returns it is false again.
    prints.onPreview = [&flagDuringPreview](const report::PageModel&) {
        flagDuringPreview = shell::globalSettings().PrintingInProgress;
    };
    l.BtnYazdir->click();
    ASSERT_EQ(prints.previewed.size(), 1);
    EXPECT_TRUE(flagDuringPreview);
    EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
    const report::PageModel& m = prints.previewed.first();
    EXPECT_EQ(m.orientation, QPageLayout::Landscape);
    EXPECT_TRUE(m.texts(0).contains("ZERPA MÜKELLEF LİSTESİ"));
    QStringList numbers;
    // Collects the items named MUKNO on the first page. They must be the filtered rows in the
    // order of the list, not all six taxpayers.
    for (const auto& item : m.named(0, "MUKNO")) numbers << item.text;
    EXPECT_EQ(numbers, QStringList({"1", "2", "5"}));

    // ONIZ "H": straight to the printer (a PDF file here), the same lines.
    shell::globalSettings().ETANIM.ONIZ = "H";
    // Gives the printer output a file that can be read back. The count of previews must stay at
    // one, which shows that this run skipped the preview.
    prints.printToFile = dir.path() + "/liste.pdf";
    press(&l, Qt::Key_F7);
    EXPECT_EQ(prints.previewed.size(), 1);
    ASSERT_TRUE(QFile::exists(prints.printToFile));
    QProcess text;
    // Needs the pdftotext program on the search path. The final "-" sends the text to standard
    // output, and -layout keeps words of one line together. If the program is missing,
    // waitForFinished returns false and the test stops there.
    text.start("pdftotext", {"-layout", "-enc", "UTF-8", prints.printToFile, "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    ASSERT_EQ(text.exitCode(), 0);
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains("ZERPA MÜKELLEF LİSTESİ")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("CUMHURİYET ATATÜRK CD Apt:A K.No:5 D:3")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("CUMA GÜL SK")) << printed.toStdString();
    l.BtnCikis->click();
    l.EdMahalle->clear();
}

// --- the pick dialog ---

TEST_F(RegistryScreens, ThePickDialogReturnsThePersonOfTheChosenVoucherRow)
{
    renumbering_fixture::Serial serial;
    // Two vouchers of taxpayer 12 under different persons, which is the case the dialog exists
    // for. Types 3 and 4 appear as Kira and İlan, and the firm is shown by its institution name.
    for (const auto& [type, person] : {std::pair{"3", 201}, {"4", 203}})
        renumbering_fixture::addCarrier(c(), "TAHAK", type, person, 12, serial);
    auto& d = screen<TFRMMUKSEC>("TFRMMUKSEC");
    d.setTaxpayer(12);
    d.show();
    EXPECT_EQ(d.windowTitle(), "MÜKELLEF SEÇ");
    ASSERT_EQ(d.Grid->rowCount(), 2);
    EXPECT_EQ(d.Grid->item(0, 2)->text(), "Kira");
    EXPECT_EQ(d.Grid->item(1, 2)->text(), "İlan");
    EXPECT_EQ(d.Grid->item(1, 3)->text(), "ÇINAR LTD");
    d.Grid->selectRow(1);
    // The key is sent to the grid, where the focus would be when a user picks a row, and not to
    // the dialog.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(d.Grid, &enter);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(d.accepted());
    EXPECT_EQ(d.chosen(), 203);

    // Through its opener: Esc chooses nothing.
    registry::setWindowRunner([](shell::ZForm& w) {
        w.show();
        press(&w, Qt::Key_Escape);
    });
    // The opener works on the same dialog object as d. The earlier choice of 203 must be
    // forgotten, or Esc would hand back a person nobody picked this time.
    EXPECT_EQ(registry::openVoucherPersonChoice(12), std::nullopt);
    EXPECT_EQ(d.chosen(), std::nullopt);
    registry::setWindowRunner({});

    // A number without vouchers: nothing to choose.
    d.setTaxpayer(99);
    d.show();
    EXPECT_EQ(d.Grid->rowCount(), 0);
    // Confirming with no row gives a message and keeps the dialog open, so the test closes it with
    // the button.
    press(&d, Qt::Key_F5);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(messages.last(), "DİKKAT! Sicil Seçimi Yapılamadı...");
    d.BtnCikis->click();
}

// --- every window of this part ---

TEST_F(RegistryScreens, WithoutRightsNoneOfTheWindowsOpensAndNoCommandRuns)
{
    const QStringList names = {"TFRMSICLST",  "TFRMMUKLIST", "TFRMMUKSEC", "TFRMSDEG",
                               "TFRMSCDEGIS", "TFRMMNDEGIS", "TFRMMUKBIR"};
    // Logins off: every command is there exactly as its button is at design.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_FALSE(w->openToEveryone());
        // No login has been made in this test so far, and with logins off every one of these
        // windows may open.
        EXPECT_TRUE(w->mayOpen());
        for (shell::Command command : w->commands()) {
            QAbstractButton* b = w->commandButton(command);
            // A command without a button counts as available. isVisibleTo is used because the
            // window is not shown: isVisible would be false for every button in it.
            EXPECT_EQ(w->commandAvailable(command), !b || (b->isEnabled() && b->isVisibleTo(w))) << int(command);
        }
    }
    // Logins on, no rights row at all: nothing opens, no command runs, the refusal is all that
    // is said.
    loginWith({});
    // The same windows are used again after the login, so the rights must take effect on screens
    // that already exist.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(name);
        int started = 0;
        QObject::connect(w, &shell::ZForm::commandStarted, [&started] { ++started; });
        messages.clear();
        // exec() has to return at once; a window that did open would block the test here. The
        // texts are compared before show() is tried, so they hold the refusal of exec() alone.
        EXPECT_EQ(w->exec(), int(QDialog::Rejected));
        EXPECT_EQ(messages.texts(), QStringList{"İşlem Yapma Yetkiniz Yoktur.."});
        w->show();
        EXPECT_FALSE(w->isVisible());
        for (shell::Command command : w->commands()) {
            // Tries both ways to a command, the direct call and the button, and the counter shows
            // that neither one started it.
            EXPECT_FALSE(w->runCommand(command));
            if (QAbstractButton* b = w->commandButton(command)) b->click();
        }
        EXPECT_EQ(started, 0);
    }
}
