// The land-registry windows against a stand-in client: the import screen from "Tapu Getir" to
// "Tümünü Aktar", the parcel query with its owners and the pick, the person and taxpayer editors
// it opens, and the neighbourhood mapping with the province and district picker.

#include "land_registry_fixture.h"
#include "platform/report/scripted_print_dialogs.h"
#include "property/property_api.h"
#include "property/tfrmarsabil.h"
#include "property/land_registry_screens.h"
#include "property/tfrmtakbis.h"
#include "property/tfrmtakbis1.h"
#include "property/tfrmtbissec.h"
#include "property/tfrmtbistnm.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::count;
using land_registry_fixture::parcelImmovableLine;
using land_registry_fixture::parcelOwnerLine;
using land_registry_fixture::personLine;
using land_registry_fixture::StandInClient;

// The access key placed in the settings. The tests expect it among the arguments of each client
// call and look that it does not turn up in a message to the clerk.
const QString kKey = QStringLiteral("anahtar-42");
const QString kNo = QStringLiteral("12345678901");

// The real windows on a fresh database, with the client, the message boxes and the dialogs
// replaced by scripted ones. A test sets the client's answers, drives a window through runCommand,
// and then looks at the grid, the messages, the client's arguments and the tables.
class LandRegistryScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        // No widget can exist before the application object, and the windows registered further
        // down work on the connection adopted on the next line, so the order of these steps
        // matters.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        property_fixture::addReferenceRows(c());
        c().exec("UPDATE SICIL SET TCKNO=:N WHERE TEKSICNO=101", {{"N", kNo}});
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (103, 'G', 'VELİ', 'DEMİR', '22222222222')");
        c().exec("INSERT INTO TBMAH (MHID, MAH) VALUES (4711, 'MERKEZ')");
        c().exec("INSERT INTO TBMAH (MHID, MAH) VALUES (4712, 'AKDENİZ')");
        auto& gs = shell::globalSettings();
        // The global settings outlive the test, so the old values are kept before they are
        // overwritten. TearDown puts them back by position: 0 is ExeDir, 1 is ILADI, 2 is ILCE.
        saved = {gs.ExeDir, gs.ILADI, gs.ILCE};
        gs.ExeDir = client.exeDir();
        gs.ETANIM.TOKEN = kKey;
        gs.ETANIM.ONIZ = "E";
        gs.ILADI = "İZMİR";
        gs.ILCE = "KONAK";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerLandRegistryScreens(gs, dm, *store);
        client.install();
    }
    // Undoes what reaches beyond the test. The two runners hold lambdas that refer to local
    // variables of the test body and must not be called after it. The windows are destroyed here,
    // while the connection they refer to still exists, because the fixture's members go only after
    // this method.
    void TearDown() override
    {
        setLandRegistryDialogRunner({});
        setEditorRunner({});
        auto& registry = shell::ScreenRegistry::instance();
        for (const QString& name : fakes) registry.unregisterScreen(name);
        registry.destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.ExeDir = saved[0];
        gs.ILADI = saved[1];
        gs.ILCE = saved[2];
    }
    db::Connection& c() { return dm.main(); }
    // Gives null when the registered window is of another class, so callers assert on the pointer
    // before using it.
    template <typename T>
    T* screen(const char* name)
    {
        return dynamic_cast<T*>(shell::ScreenRegistry::instance().screen(QString::fromLatin1(name)));
    }
    // A stand-in for a registry editor: a bare window under the editor's name, driven by the runner.
    void fake(const QString& name)
    {
        shell::ScreenRegistry::instance().registerScreen(name, [name] {
            auto* w = new shell::ZForm;
            w->setObjectName(name);
            return w;
        });
        fakes << name;
    }
    // The rows a window holds under its own number; they should be there while it is open and gone
    // once it is closed.
    int scratchRows(qint64 KAYNO) { return count(c(), "SELECT COUNT(*) FROM GECBEY WHERE KAYNO=:K", {{"K", KAYNO}}); }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    StandInClient client;
    QTemporaryDir dir;
    // Declared after the directory and so destroyed before it: the settings write their file on
    // destruction, and the folder must still be there then.
    std::unique_ptr<QSettings> store;
    QStringList saved;
    QStringList fakes;
};

TEST_F(LandRegistryScreens, TheWindowsAreRegisteredUnderTheirNames)
{
    for (const char* name : {"TFRMTAKBIS", "TFRMTAKBIS1", "TFRMTBISTNM", "TFRMTBISSEC"}) {
        SCOPED_TRACE(name);
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(QString::fromLatin1(name));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->objectName(), name);
        EXPECT_EQ(w->screenRight(), "103");
    }

    // Logins on and no row of 103: none of them opens, and no command of theirs runs.
    c().exec("DELETE FROM RIGHTS WHERE HNO=1");
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    // The login follows the DELETE, so that user 1 is logged in with no row for the right 103.
    gs.completeLogin(c(), 1, "ZEMO");
    for (const char* name : {"TFRMTAKBIS", "TFRMTAKBIS1", "TFRMTBISTNM", "TFRMTBISSEC"}) {
        SCOPED_TRACE(name);
        shell::ZForm* w = shell::ScreenRegistry::instance().screen(QString::fromLatin1(name));
        EXPECT_FALSE(w->mayOpen());
        w->show();
        EXPECT_FALSE(w->isVisible());
        // Without this check an empty command list would let the loop on the next line pass
        // without testing anything.
        EXPECT_FALSE(w->commands().isEmpty());
        for (shell::Command command : w->commands()) EXPECT_FALSE(w->runCommand(command));
    }
    EXPECT_EQ(openParcelQuery(), std::nullopt);
    // One message in total: the refused show() and runCommand() calls in the loop say nothing, and
    // only the attempt to open the query tells the user.
    EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
    EXPECT_TRUE(client.calls().isEmpty());
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM GECBEY"), 0);
}

TEST_F(LandRegistryScreens, TheImportScreenFetchesChoosesAndTransfersOnce)
{
    // The answer begins with the national number it belongs to, followed by one line for each
    // immovable. Field 14 is the id that ends up in TASID, and the "3" in field 13 of the second
    // line is shown as "Pasif".
    client.answer(1, {kNo, personLine({{14, "9001"}, {23, "7001"}}), personLine({{14, "9002"}, {13, "3"}})});
    auto* w = screen<TFRMTAKBIS>("TFRMTAKBIS");
    ASSERT_NE(w, nullptr);
    w->setPerson({kNo, "AHMET YILMAZ", "ALİ", "İZMİR"}, 1);
    w->show();
    // Kept in a variable because the rows are counted under this number again after the window has
    // closed.
    const qint64 scratch = w->ScratchNo();
    EXPECT_GT(scratch, 0);
    EXPECT_TRUE(w->listed().isEmpty());
    EXPECT_EQ(w->STTCKNO->text(), kNo);

    ASSERT_TRUE(w->runCommand(shell::Command::Search));
    EXPECT_EQ(client.arguments(1), (QStringList{"1", kKey, kNo}));
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    ASSERT_EQ(w->listed().size(), 2);
    EXPECT_EQ(w->DBGrid1->rowCount(), 2);
    EXPECT_EQ(w->DBGrid1->item(0, TFRMTAKBIS::kChoiceColumn)->text(), "Aktarma");
    EXPECT_EQ(w->DBGrid1->item(1, 1)->text(), "Pasif");

    // The choice box sits over the "Aktarım" cell only.
    w->DBGrid1->setCurrentCell(0, 0);
    EXPECT_FALSE(w->CB1->isVisible());
    w->DBGrid1->setCurrentCell(0, TFRMTAKBIS::kChoiceColumn);
    EXPECT_TRUE(w->CB1->isVisible());
    w->CB1Choose(1);
    EXPECT_EQ(w->DBGrid1->item(0, TFRMTAKBIS::kChoiceColumn)->text(), "Bina");

    // Only the row with a choice is transferred, so the message counts 1 although two immovables
    // are listed.
    ASSERT_TRUE(w->runCommand(shell::Command::Save));
    EXPECT_EQ(messages.last(), "1 Tapu kaydı aktarması gerçekleştirildi.");
    ASSERT_EQ(w->registered().size(), 1);
    EXPECT_EQ(w->registered().first().TASID, 9001);
    // A transferred row falls back to "Aktarma", so a second Save would not pick it up by itself;
    // the next step has to choose it again on purpose.
    EXPECT_EQ(w->DBGrid1->item(0, TFRMTAKBIS::kChoiceColumn)->text(), "Aktarma");

    // Chosen again, the same immovable is refused and nothing is written.
    w->DBGrid1->setCurrentCell(0, TFRMTAKBIS::kChoiceColumn);
    w->CB1Choose(2);
    messages.clear();
    ASSERT_TRUE(w->runCommand(shell::Command::Save));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, shell::ScriptedMessages::Shown::Warning);
    EXPECT_TRUE(messages.last().contains("Daha Önce Aktarılmıştır")) << messages.last().toStdString();
    // The second try chose another kind of property and was refused all the same: the refusal goes
    // by the immovable, not by the kind.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 1);

    // "Yazdır" previews the list as it stands, with the person.
    report::ScriptedPrintDialogs dialogs;
    ASSERT_TRUE(w->runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const QStringList texts = dialogs.previewed.first().texts(0);
    // "İZMİR / KONAK" is put together from the province and district of the settings, since the
    // person set above carries no district.
    for (const char* text : {"TAKBİS TAPU LİSTESİ", "AHMET YILMAZ", "ALİ", "İZMİR / KONAK", "Pasif"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;

    // Closing deletes the screen's rows.
    EXPECT_EQ(scratchRows(scratch), 2);
    ASSERT_TRUE(w->runCommand(shell::Command::Exit));
    EXPECT_FALSE(w->isVisible());
    EXPECT_EQ(scratchRows(scratch), 0);
}

TEST_F(LandRegistryScreens, TheWaitWindowCancelsAndTheTimeOutStopsAHungClient)
{
    client.install(land_registry_fixture::Behaviour::Hang);
    auto* w = screen<TFRMTAKBIS>("TFRMTAKBIS");
    ASSERT_NE(w, nullptr);
    w->setPerson({kNo, {}, {}, {}}, 1);
    w->show();

    // "İptal" on the wait window stops the client; nothing is read and nothing is said.
    bool waitShown = false;
    // Search returns only when the client has ended, so the click must be planned before it is
    // called. The timer fires in the event loop that runs while the wait window is up.
    QTimer::singleShot(300, [&] {
        auto* wait = w->findChild<QProgressDialog*>("TAKBISBekle");
        waitShown = wait && wait->isVisible() && wait->labelText() == kLandRegistryWaitText;
        auto* button = wait ? wait->findChild<QPushButton*>() : nullptr;
        // If the window or its button is not found, nothing is clicked and waitShown stays false,
        // so the test fails on a check and not on a null pointer.
        if (button) button->click();
    });
    ASSERT_TRUE(w->runCommand(shell::Command::Search));
    EXPECT_TRUE(waitShown);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_TRUE(w->listed().isEmpty());
    // Cancelling must end the process itself and not just the waiting, or each cancelled query
    // would leave a client running.
    EXPECT_TRUE(land_registry_fixture::processGone(client.hungPid()));

    // Left alone, it is stopped at the time-out and the clerk is told.
    const auto previous = setLandRegistryTimeout(std::chrono::milliseconds(500));
    ASSERT_TRUE(w->runCommand(shell::Command::Search));
    setLandRegistryTimeout(previous);
    // The only message so far, which also confirms that the cancelled search before it stayed
    // silent.
    EXPECT_EQ(messages.texts(), QStringList{kClientTimedOutMessage});
    EXPECT_TRUE(land_registry_fixture::processGone(client.hungPid()));
    w->runCommand(shell::Command::Exit);
}

TEST_F(LandRegistryScreens, TheImportScreenRefusesWhatItCannotAsk)
{
    auto* w = screen<TFRMTAKBIS>("TFRMTAKBIS");
    ASSERT_NE(w, nullptr);
    w->setPerson({kNo, {}, {}, {}}, 1);
    w->show();
    // The cases share one window and change its state step by step: the second puts back the key
    // the first removed, the third puts back the number and removes the client, the fourth
    // installs it again. Reordering them would make a case fail for the reason of another.
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString message;
    } cases[] = {
        {"no access key", [] { shell::globalSettings().ETANIM.TOKEN.clear(); },
         "Dikkat! TakBis Erişim Anahtarı Bulunamadı."},
        {"a national number of ten digits",
         [w] {
             shell::globalSettings().ETANIM.TOKEN = kKey;
             w->STTCKNO->setText("1234567890");
         },
         "Dikkat! TC Kimlik Numarası Hatalı"},
        {"no client in the program folder",
         [w, this] {
             w->STTCKNO->setText(kNo);
             client.remove();
         },
         "DİKKAT! TAPU.EXE Eklentisi Çalıştırılamadı."},
        {"an answer for another person",
         [this] {
             client.install();
             client.answer(1, {"10987654321", personLine({})});
         },
         "DİKKAT! TC.Kimlik numarası uyuşmuyor. Kontrol ediniz."},
        {"a client that leaves no answer",
         [this] { client.install(land_registry_fixture::Behaviour::NoAnswer); },
         "DİKKAT! Geçici Dosya Bulunamadı."},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        cs.arrange();
        messages.clear();
        // A refused search still counts as a command that ran, so the result is true and the
        // refusal shows only in the message and the empty list.
        ASSERT_TRUE(w->runCommand(shell::Command::Search));
        EXPECT_EQ(messages.texts(), QStringList{cs.message});
        EXPECT_TRUE(w->listed().isEmpty());
    }
    // Only the last two reached the client.
    EXPECT_EQ(client.calls(), (QStringList{"1", "1"}));
    EXPECT_FALSE(messages.last().contains(kKey));
}

TEST_F(LandRegistryScreens, TheParcelQueryMatchesOwnersAndPicksATaxpayer)
{
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 101, 'E')");
    // Immovable 9001 has three owners: a person without a taxpayer, the default owner AHMET YILMAZ
    // with an inactive share, and one without a number. Immovable 9002 is inactive and has no
    // owners.
    client.answer(2, {parcelImmovableLine({{2, "9001"}, {13, "Aktif"}}),
                      parcelOwnerLine({{2, "9001"}, {8, "VELİ DEMİR KN:22222222222"}}),
                      parcelOwnerLine({{2, "9001"}, {6, "Pasif"}}), parcelOwnerLine({{2, "9001"}, {8, "BİLİNMEYEN"}}),
                      parcelImmovableLine({{2, "9002"}, {13, "Pasif"}, {20, "9001"}})});
    QStringList items;
    QStringList adsoy;
    QStringList mukno;
    qint64 scratch = 0;
    bool stayedAfterNoTaxpayer = false;
    // The runner takes the place of the modal loop: openParcelQuery calls it with the window and
    // returns once it is through. What is needed later is copied into local variables, because the
    // window clears its rows when it closes.
    setLandRegistryDialogRunner([&](shell::ZForm& window) {
        auto& q = dynamic_cast<TFRMTAKBIS1&>(window);
        q.show();
        scratch = q.ScratchNo();
        for (int i = 0; i < q.ComboBox1->count(); ++i) items << q.ComboBox1->itemText(i);
        q.ComboBox1->setCurrentIndex(q.ComboBox1->findText("MERKEZ"));
        q.EDADA->setText("101");
        q.EDPARSEL->setText("7");
        q.runCommand(shell::Command::Search);
        for (const OwnerMatch& m : q.matches()) {
            adsoy << m.ADSOY;
            mukno << m.MUKNO;
        }
        // An owner without a taxpayer picks nothing; one with a taxpayer is picked.
        q.selectOwner(0);
        q.DBGrid5DblClick();
        // Double-clicking an owner without a taxpayer must leave the window open, so the clerk can
        // go on to another owner.
        stayedAfterNoTaxpayer = q.isVisible();
        q.selectOwner(1);
        q.DBGrid5DblClick();
    });
    // AHMET YILMAZ has the taxpayers 1 and 3; the query gives back the first, the same number the
    // owner list shows.
    EXPECT_EQ(openParcelQuery(), 1);
    // The names are listed in alphabetical order behind the prompt, although MERKEZ was inserted
    // first. The tests below rely on this when they choose index 2.
    EXPECT_EQ(items, (QStringList{"Seçiniz", "AKDENİZ", "MERKEZ"}));
    // The client is asked with the land-registry id 4711 of the chosen name, not with the name or
    // its place in the box.
    EXPECT_EQ(client.arguments(2), (QStringList{"2", kKey, "4711", "101", "7"}));
    EXPECT_EQ(adsoy, (QStringList{"VELİ DEMİR", "AHMET YILMAZ", "Sicil Kaydı Yok"}));
    EXPECT_EQ(mukno, (QStringList{"Mükellef Kaydı Yok", "1", ""}));
    EXPECT_TRUE(stayedAfterNoTaxpayer);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
    EXPECT_GT(scratch, 0);
    EXPECT_EQ(scratchRows(scratch), 0);   // closed: its rows are gone

    // The filter: "Aktif" lists the active immovable and only its active owners.
    int immovables = -1;
    int owners = -1;
    setLandRegistryDialogRunner([&](shell::ZForm& window) {
        auto& q = dynamic_cast<TFRMTAKBIS1&>(window);
        q.show();
        q.ComboBox1->setCurrentIndex(q.ComboBox1->findText("MERKEZ"));
        q.EDADA->setText("101");
        q.EDPARSEL->setText("7");
        q.runCommand(shell::Command::Search);
        q.ComboBox2->setCurrentIndex(2);
        immovables = q.DBGrid1->rowCount();
        owners = q.DBGrid5->rowCount();
        q.runCommand(shell::Command::Exit);
    });
    EXPECT_EQ(openParcelQuery(), std::nullopt);
    EXPECT_EQ(immovables, 1);
    // Of the three owners of 9001 the one marked "Pasif" in field 6 drops out, which leaves 2.
    EXPECT_EQ(owners, 2);
}

TEST_F(LandRegistryScreens, TheRegisteredListOpensTheEditorAndDeletesWithTheRight)
{
    // The real editor class is registered, but the runner below only notes the request it was
    // opened with and returns, so no window waits for input. The name goes into fakes so that
    // TearDown removes the factory, which refers to this fixture.
    shell::ScreenRegistry::instance().registerScreen(
        "TFRMARSABIL", [this] { return new TFRMARSABIL(dm, shell::globalSettings()); });
    fakes << "TFRMARSABIL";
    QStringList opened;
    setEditorRunner([&](PropertyEditor& e) {
        opened << QStringLiteral("%1 %2 MUKNO %3 EMHARNO %4")
                      .arg(e.objectName())
                      .arg(e.request().mode == EditorMode::Change ? "change" : "new")
                      .arg(e.request().MUKNO)
                      .arg(e.request().EMHARNO);
    });
    auto& gs = shell::globalSettings();
    gs.ETANIM.IZL = "E";
    property_fixture::addProperty(c(), 1, "2", 60, 1);
    property_fixture::addProperty(c(), 1, "2", 61, 2);
    auto* w = screen<TFRMTAKBIS>("TFRMTAKBIS");
    ASSERT_NE(w, nullptr);
    // A fixed clock in place of the current time, so the result does not depend on the day the
    // test runs.
    w->now = [] { return QDateTime(QDate(2024, 3, 5), QTime(9, 0)); };
    w->setPerson({kNo, "AHMET YILMAZ", {}, {}}, 1);
    w->show();
    ASSERT_EQ(w->registered().size(), 2);

    // Selection goes by EMHARNO, not by row: 61 is the second property and therefore row 1, and
    // the same row must still be current after the editor has closed.
    w->selectRegistered(61);
    ASSERT_TRUE(w->runCommand(shell::Command::Change));
    EXPECT_EQ(opened, QStringList{"TFRMARSABIL change MUKNO 1 EMHARNO 61"});
    EXPECT_EQ(w->DBGrid5->currentRow(), 1);

    // Without the delete letter of 103 nothing goes.
    c().exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=103");
    c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 103, 'E', 'E', 'E', 'H')");
    gs.ETANIM.UDUR = "1";
    gs.completeLogin(c(), 1, "ZEMO");
    w->selectRegistered(60);
    ASSERT_TRUE(w->runCommand(shell::Command::Delete));
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Zerpa Silme Yetkiniz Yoktur."});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 2);

    // With it, asked and confirmed: the row goes with its audit record.
    c().exec("UPDATE RIGHTS SET S='E' WHERE HNO=1 AND KOD=103");
    // The letter was changed directly in the table, so the user is logged in again before the
    // second try.
    gs.completeLogin(c(), 1, "ZEMO");
    messages.clear();
    // The answer has to be waiting before Delete runs, because the question is asked and answered
    // within that call.
    messages.answer(true);
    w->selectRegistered(60);
    ASSERT_TRUE(w->runCommand(shell::Command::Delete));
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Bu Zerpa Bilgileri Silinecektir.Onaylıyormusunuz"});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND EMHARNO=60"), 0);
    ASSERT_EQ(w->registered().size(), 1);
    EXPECT_EQ(w->registered().first().EMHARNO, 61);
    // The audit row is found by taxpayer 1 and property 60. Its text names the kind and number as
    // "2/60", then the taxpayer and the name, so a deleted property can still be identified
    // afterwards.
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='BEYAN LST' AND TUR='S' AND KAYNO1=1 AND KAYNO2=60")
                  .toString(),
              "Zrpa:2/60 Mük.No:1 Ad.Soy:AHMET YILMAZ");
    w->runCommand(shell::Command::Exit);
}

TEST_F(LandRegistryScreens, TheParcelQueryRefusesAndPrints)
{
    client.answer(2, {parcelImmovableLine({{2, "9001"}}), parcelOwnerLine({{2, "9001"}})});
    auto* q = screen<TFRMTAKBIS1>("TFRMTAKBIS1");
    ASSERT_NE(q, nullptr);
    q->show();
    // Each case spoils one input and leaves the others valid, so only one message can be the right
    // one. Index 0 is the prompt "Seçiniz" and 2 is MERKEZ.
    const struct {
        const char* name;
        int neighbourhood;
        QString block;
        QString parcel;
        QString message;
    } cases[] = {
        {"no block", 2, "", "7", "Dikkat! Ada Girmelisiniz."},
        {"no neighbourhood", 0, "101", "7", "Dikkat! Mahalle Seçimi Yapmalısınız."},
        {"a blank in the block", 2, "10 1", "7", kBadBlockMessage},
        {"no parcel", 2, "101", "", kEmptyParcelMessage},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        q->ComboBox1->setCurrentIndex(cs.neighbourhood);
        q->EDADA->setText(cs.block);
        q->EDPARSEL->setText(cs.parcel);
        messages.clear();
        ASSERT_TRUE(q->runCommand(shell::Command::Search));
        EXPECT_EQ(messages.texts(), QStringList{cs.message});
    }
    // All four were refused before the client was started, so a faulty entry costs no query.
    EXPECT_TRUE(client.calls().isEmpty());

    q->ComboBox1->setCurrentIndex(2);
    q->EDADA->setText("101");
    q->EDPARSEL->setText("7");
    messages.clear();
    ASSERT_TRUE(q->runCommand(shell::Command::Search));
    ASSERT_EQ(q->immovables().size(), 1);
    report::ScriptedPrintDialogs dialogs;
    ASSERT_TRUE(q->runCommand(shell::Command::Print));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    const QStringList texts = dialogs.previewed.first().texts(0);
    for (const char* text : {"TAKBİS TAPU LİSTESİ", "HİSSEDAR LİSTESİ", "MERKEZ", "101", "İZMİR / KONAK",
                             "AHMET YILMAZ : ALİ KN:12345678901"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(text))) << text;
    q->runCommand(shell::Command::Exit);
}

TEST_F(LandRegistryScreens, MissingPersonsAndTaxpayersAreMadeThroughTheRegistryEditors)
{
    // Four owners, one for each state the button can meet: 0 has a number but no person, 1 is a
    // person without a taxpayer, 2 has both, and 3 has no number at all.
    client.answer(2, {parcelImmovableLine({{2, "9001"}}), parcelOwnerLine({{2, "9001"}, {8, "YENİ KN:33333333333"}}),
                      parcelOwnerLine({{2, "9001"}, {8, "VELİ DEMİR KN:22222222222"}}),
                      parcelOwnerLine({{2, "9001"}}), parcelOwnerLine({{2, "9001"}, {8, "KİMLİKSİZ"}})});
    bool personSaves = false;
    QStringList opened;
    // Stands in for the person editor. No value means the clerk cancelled; otherwise it writes a
    // real SICIL row and returns its number, because the screen matches the owner against the
    // database again afterwards.
    const auto personEditor = [&](const registry::PersonEdit& edit) -> std::optional<qint64> {
        opened << QStringLiteral("TFRMSICBIL %1").arg(edit.mode == registry::OpenMode::New ? "new" : "change");
        opened << "TC " + edit.nationalNo;
        if (!personSaves) return std::nullopt;
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO) VALUES (104, 'G', 'YENİ', 'KİŞİ', :N)",
                 {{"N", edit.nationalNo}});
        return 104;
    };
    // The new taxpayer gets the person's number plus 1000, so the numbers checked below show whose
    // taxpayer it is: person 104 gives 1104 and person 103 gives 1103.
    const auto taxpayerEditor = [&](const registry::TaxpayerEdit& edit) -> std::optional<qint64> {
        opened << QStringLiteral("TFRMMUKBIL %1")
                      .arg(edit.mode == registry::TaxpayerEditMode::NewOfPerson ? "new of person" : "other");
        opened << "SICIL " + QString::number(edit.registryNo);
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'E')",
                 {{"M", edit.registryNo + 1000}, {"T", edit.registryNo}});
        return edit.registryNo + 1000;
    };
    auto* q = screen<TFRMTAKBIS1>("TFRMTAKBIS1");
    ASSERT_NE(q, nullptr);
    q->personEditor = personEditor;
    q->taxpayerEditor = taxpayerEditor;
    q->show();
    q->ComboBox1->setCurrentIndex(2);
    q->EDADA->setText("101");
    q->EDPARSEL->setText("7");
    ASSERT_TRUE(q->runCommand(shell::Command::Search));
    ASSERT_EQ(q->matches().size(), 4);

    // Cancelling the person editor opens no taxpayer editor and leaves the owner unmatched.
    q->selectOwner(0);
    q->SicilMukellefOlusturClick();
    EXPECT_EQ(opened, (QStringList{"TFRMSICBIL new", "TC 33333333333"}));
    EXPECT_EQ(q->matches()[0].ADSOY, "Sicil Kaydı Yok");

    // Saved, the taxpayer editor follows for the new person, and the owner shows both numbers.
    opened.clear();
    personSaves = true;
    q->selectOwner(0);
    q->SicilMukellefOlusturClick();
    // The order is part of the rule: the taxpayer editor needs the number of the person just
    // saved, so it can only open second, with 104.
    EXPECT_EQ(opened, (QStringList{"TFRMSICBIL new", "TC 33333333333", "TFRMMUKBIL new of person", "SICIL 104"}));
    EXPECT_EQ(q->matches()[0].TEKSICNO, 104);
    EXPECT_EQ(q->matches()[0].MUKNO, "1104");
    // The label of the selected owner has to follow too, not just the row in the list.
    EXPECT_EQ(q->LMUKNO->text(), "1104");

    // A person without a taxpayer: only the taxpayer editor.
    opened.clear();
    q->selectOwner(1);
    q->SicilMukellefOlusturClick();
    EXPECT_EQ(opened, (QStringList{"TFRMMUKBIL new of person", "SICIL 103"}));
    EXPECT_EQ(q->matches()[1].MUKNO, "1103");

    // A person with a taxpayer: nothing opens.
    opened.clear();
    q->selectOwner(2);
    q->SicilMukellefOlusturClick();
    EXPECT_TRUE(opened.isEmpty());

    // An owner without a national number cannot become a person.
    q->selectOwner(3);
    messages.clear();
    q->SicilMukellefOlusturClick();
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{kOwnerWithoutNationalNoMessage});
    q->runCommand(shell::Command::Exit);
}

TEST_F(LandRegistryScreens, TheMappingFetchesTheNeighbourhoodsOfAPickedDistrict)
{
    // Three kinds of question build on each other: 3 brings the provinces, 4 the districts of a
    // province, and 5 the neighbourhoods of a district. The id picked at one step is the argument
    // of the next.
    client.answer(3, {"35|İZMİR|", "34|İSTANBUL|"});
    client.answer(4, {"1103|KONAK|", "1104|BORNOVA|"});
    client.answer(5, {"4801|ERZENE|", "4802|KAZIMDİRİK|"});
    bool pick = false;
    int pickers = 0;
    QList<int> gridRows;
    setLandRegistryDialogRunner([&](shell::ZForm& w) {
        auto& p = dynamic_cast<TFRMTBISSEC&>(w);
        ++pickers;
        p.show();
        // The picker fetches its provinces only after it is shown, from the event loop. The loop
        // gives it up to 20 rounds and then goes on, so a picker that never gets ready fails a
        // check and does not hang the test.
        for (int i = 0; i < 20 && !p.activated(); ++i) QCoreApplication::processEvents();
        gridRows << p.StringGrid1->rowCount();
        if (!p.isVisible()) return;   // it closed itself
        // Row 0 is İZMİR with the id 35, as the provinces stand in the order they were sent; the
        // double-click fetches its two districts.
        p.StringGrid1DblClick(0);
        gridRows << p.StringGrid2->rowCount();
        if (pick) p.StringGrid2DblClick(1);
        else p.runCommand(shell::Command::Exit);
    });
    // This id is not in the list yet, so the mapping shows an empty name at first. It gets one
    // only when the neighbourhoods of district 1104 have been fetched.
    c().exec("UPDATE MAHALLE SET TBISID=4802 WHERE TUR='2' AND MKOD=1");
    auto* m = screen<TFRMTBISTNM>("TFRMTBISTNM");
    ASSERT_NE(m, nullptr);
    m->show();
    ASSERT_EQ(m->mappings().size(), 2);
    EXPECT_EQ(m->DBGrid1->item(0, 1)->text(), "");

    // Leaving the picker without a district changes nothing.
    ASSERT_TRUE(m->runCommand(shell::Command::Search));
    EXPECT_EQ(pickers, 1);
    EXPECT_EQ(gridRows, (QList<int>{2, 2}));
    // Provinces and districts were asked for, but no neighbourhoods: question 5 waits until a
    // district has been picked.
    EXPECT_EQ(client.calls(), (QStringList{"3", "4"}));
    EXPECT_EQ(client.arguments(4), (QStringList{"4", kKey, "35"}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TBMAH"), 2);

    // Picked: the district's neighbourhoods replace the list, and the mapping shows the name.
    pick = true;
    ASSERT_TRUE(m->runCommand(shell::Command::Search));
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(m->SelectedProvinceId, 35);
    EXPECT_EQ(m->SelectedDistrictId, 1104);
    EXPECT_EQ(client.arguments(5), (QStringList{"5", kKey, "1104"}));
    // The count was 2 before as well, so it cannot show the exchange by itself; the name read on
    // the next line does.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TBMAH"), 2);
    EXPECT_EQ(c().scalar("SELECT MAH FROM TBMAH WHERE MHID=4802").toString(), "KAZIMDİRİK");
    EXPECT_EQ(m->DBGrid1->item(0, 0)->text(), "CUMHURİYET");
    EXPECT_EQ(m->DBGrid1->item(0, 1)->text(), "KAZIMDİRİK");

    // A second click fetches the same district without the picker; a failing refresh leaves the
    // list as it was and says why.
    c().exec("CREATE UNIQUE INDEX XTBMAH_TEST ON TBMAH (MHID)");
    client.answer(5, {"1|A|", "1|B|"});
    messages.clear();
    ASSERT_TRUE(m->runCommand(shell::Command::Search));
    // Still two: the window keeps the district while it is open and goes straight to question 5.
    EXPECT_EQ(pickers, 2);
    EXPECT_EQ(client.calls().last(), "5");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.shown().first().kind, shell::ScriptedMessages::Shown::Error);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TBMAH"), 2);
    EXPECT_EQ(m->DBGrid1->item(0, 1)->text(), "KAZIMDİRİK");
    m->runCommand(shell::Command::Exit);

    // Without a client the picker says so and closes.
    client.remove();
    m->show();
    messages.clear();
    ASSERT_TRUE(m->runCommand(shell::Command::Search));
    // The window was closed and shown again in between, which forgets the district, so the picker
    // opens a third time.
    EXPECT_EQ(pickers, 3);
    // Exactly one message: the picker reports the failure, and the mapping window does not repeat
    // it.
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! TAPU.EXE Eklentisi Çalıştırılamadı."});
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TBMAH"), 2);
}

} // namespace

// The list of faulty records must not grow with its content. One fault and two thousand go through
// the same checks, because a window sized by its rows would push the question and the buttons off
// the screen.
TEST(LandRegistryFaultyRecords, TwoThousandFaultsFitTheScreenWithTheirButtonsInView)
{
    testing_support::ensureQApplication();
    for (int n : {1, 2000}) {
        SCOPED_TRACE(n);
        QList<RecordFault> faults;
        for (int i = 1; i <= n; ++i)
            faults << RecordFault{i, QStringLiteral("Ada %1 Parsel %2").arg(100 + i).arg(i), QStringLiteral("Hisse paydan büyük (3/2)")};
        const std::unique_ptr<QDialog> dialog = faultyRecordsDialog(nullptr, faults, 5);
        dialog->show();
        // Lets the pending layout and show events run first; before that the sizes and positions
        // measured below would not be final.
        QCoreApplication::processEvents();
        // The frame is measured, title bar and borders included, against a screen of 1366 by 768.
        EXPECT_LE(dialog->frameGeometry().height(), 768);
        EXPECT_LE(dialog->frameGeometry().width(), 1366);
        auto* list = dialog->findChild<QListWidget*>("LISTE");
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->count(), n);
        // The last row shows that the list was not cut short: for n = 2000 it reads "Ada 2100
        // Parsel 2000" followed by the reason.
        EXPECT_EQ(list->item(n - 1)->text(), QStringLiteral("Ada %1 Parsel %2: Hisse paydan büyük (3/2)").arg(100 + n).arg(n));
        // The question and both buttons lie inside the window; "Hayır" is the default.
        auto* yes = dialog->findChild<QPushButton*>("Evet");
        auto* no = dialog->findChild<QPushButton*>("Hayır");
        ASSERT_TRUE(yes && no);
        for (QPushButton* b : {yes, no}) {
            // The button's corner is converted to the dialog's coordinates, since its own position
            // is relative to its parent widget, which need not be the dialog.
            const QRect at(b->mapTo(dialog.get(), QPoint(0, 0)), b->size());
            EXPECT_TRUE(dialog->rect().contains(at)) << b->text().toStdString();
            EXPECT_TRUE(b->isVisible());
        }
        // With "Hayır" as the default, pressing Enter without reading refuses and does not accept
        // the faulty records.
        EXPECT_TRUE(no->isDefault());
        EXPECT_FALSE(yes->isDefault());
        // "Hayır" answers no: nothing is stored.
        bool answered = false;
        // The signal arrives within click(), as both sides live in the same thread, so the answer
        // is already set when the next line but one checks it.
        QObject::connect(dialog.get(), &QDialog::finished, [&](int r) { answered = r == QDialog::Rejected; });
        no->click();
        EXPECT_TRUE(answered);
        dialog->close();
    }
}
