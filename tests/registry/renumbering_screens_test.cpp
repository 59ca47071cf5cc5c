// The four renumbering windows driven through their fields, keys and commands, alone and as the
// taxpayer lists open them: the confirmation, the refusals, the rights of 105 and 106, the
// messages of success and failure and what the callers read back.

#include "platform/db/failures.h"
#include "registry/registry_api.h"
#include "registry/renumbering_screens.h"
#include "registry/taxpayer_screens.h"
#include "registry/tfrmmukbir.h"
#include "registry/tfrmmuklst.h"
#include "registry/tfrmmuklst1.h"
#include "registry/tfrmmndegis.h"
#include "registry/tfrmscdegis.h"
#include "registry/tfrmsdeg.h"
#include "registry_fixture.h"
#include "renumbering_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

using namespace renumbering_fixture;
using registry::TFRMMNDEGIS;
using registry::TFRMMUKBIR;
using registry::TFRMSCDEGIS;
using registry::TFRMSDEG;
using registry_fixture::count;

// Sent straight to the widget and handled before sendEvent returns, so the caller can check the
// window on the next line. Answers to questions must therefore be queued before the key is
// pressed.
void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Goes in as one key press per character, so the field can turn each one down as it would from a
// keyboard. QLineEdit::setText skips that check, which is why the tests of the digit filter use
// this and not setText.
void type(QWidget* w, const QString& text)
{
    for (const QChar ch : text) {
        QKeyEvent e(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(w, &e);
    }
}

// Persons 101 AHMET YILMAZ (taxpayers 1 and 3), 102 ÇINAR LTD (taxpayer 5) and 103 AYŞE KAYA,
// each with rows in every table that carries their numbers.
class RenumberingScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        // Must come before the first c(): the helper returns the main connection of dm, which is
        // the fresh database only from here on.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        registry_fixture::addReferenceRows(c());
        registry_fixture::addPerson(c(), 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        registry_fixture::addPerson(c(), 102, "T", "HASAN", "KAYA", "ÇINAR LTD", "44444444440", {}, {}, 2);
        registry_fixture::addPerson(c(), 103, "G", "AYŞE", "KAYA", {}, "22222222220", "VELİ", "K", 2);
        // The street quarter in this row is what the taxpayer number window later shows in
        // LMahalle.
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH) VALUES (101, 'MERKEZ')");
        // Each taxpayer gets two rows, types "2" and "1", in a table with a revenue type and one
        // row elsewhere. Person 101 with taxpayers 1 and 3 thus has 2 x 2 = 4 rows in TAHAK.
        addTaxpayerRows(c(), 101, 1, serial);
        addTaxpayerRows(c(), 101, 3, serial);
        addTaxpayerRows(c(), 102, 5, serial);
        // Taxpayer 1 sells to taxpayer 5, so a renumbering of 1 has a SMUKNO to follow and an
        // AMUKNO to leave alone.
        addSale(c(), 1, 5, serial);
        auto& gs = shell::globalSettings();
        // The settings are shared by the whole process: the registry values are kept here before
        // they are overwritten and put back in TearDown, so the next test starts from the same
        // ones.
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.registry.TSIC = "1";
        gs.registry.MUKFRM = "0";
        registry::registerTaxpayerScreens(gs, dm, store);
        registry::registerRenumberingScreens(gs, dm, store);
    }
    void TearDown() override
    {
        // A test's runner may capture its own local variables, which are gone by now; the empty
        // one drops it before anything else is taken down.
        registry::setWindowRunner({});
        // The screens were registered with this fixture's dm and store, so the windows go while
        // those members still exist.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& c() { return dm.main(); }

    // The cast is unchecked: the name and the Screen type must belong together, and the screen
    // must have been registered in SetUp.
    template <class Screen> Screen& screen(const char* name)
    {
        return *static_cast<Screen*>(shell::ScreenRegistry::instance().screen(name));
    }

    // Replaces the rights of user 1 by the given ones and logs in. The letters fill G, K, D and S
    // in that order: "EHEH" stores G=E, K=H, D=E, S=H. A code left out of the list has no row at
    // all.
    void loginWith(const QList<QPair<int, QString>>& rights)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        for (const auto& [code, letters] : rights)
            c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :C, :G, :K, :D, :S)",
                     {{"C", code},
                      {"G", letters.mid(0, 1)},
                      {"K", letters.mid(1, 1)},
                      {"D", letters.mid(2, 1)},
                      {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        // Comes after the inserts, so the login finds the new rows in place.
        gs.completeLogin(c(), 1, "ZEMO");
    }

    TFRMSDEG& registryNoWindow(qint64 person)
    {
        auto& w = screen<TFRMSDEG>("TFRMSDEG");
        w.setRegistryNo(person);
        w.show();
        return w;
    }
    // Opens the window with a search that returns the given person, or nullopt for a search left
    // without a choice. Opening chooses nothing yet: the test has to click BtnSicilAra. A test
    // that sets its own openPersonSearch later also ends the counting in searches.
    TFRMSCDEGIS& personWindow(qint64 taxpayer, std::optional<qint64> chosen)
    {
        auto& w = screen<TFRMSCDEGIS>("TFRMSCDEGIS");
        searches = 0;
        w.openPersonSearch = [this, chosen] {
            ++searches;
            return chosen;
        };
        w.setTaxpayer(taxpayer);
        w.show();
        return w;
    }
    TFRMMNDEGIS& numberWindow(qint64 taxpayer, qint64 person)
    {
        auto& w = screen<TFRMMNDEGIS>("TFRMMNDEGIS");
        // The order is taxpayer first, person second; both are plain qint64, so a swap would
        // compile.
        w.setRequest({taxpayer, person});
        w.show();
        return w;
    }
    // Works like personWindow, with the search returning the target taxpayer into which the given
    // one is merged.
    TFRMMUKBIR& mergeWindow(qint64 taxpayer, std::optional<qint64> chosen)
    {
        auto& w = screen<TFRMMUKBIR>("TFRMMUKBIR");
        searches = 0;
        w.openTaxpayerSearch = [this, chosen] {
            ++searches;
            return chosen;
        };
        w.setTaxpayer(taxpayer);
        w.show();
        return w;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    QTemporaryDir dir;
    // Built from the path of dir, so it must stay declared after it. Members are destroyed in
    // reverse order, so the settings are also written out before the directory is removed.
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues savedRegistry;
    // One counter for the whole test: the rows of the different taxpayers and the sale never get
    // the same voucher number.
    Serial serial;
    int searches = 0;
};

} // namespace

// --- TFRMSDEG ---

TEST_F(RenumberingScreens, TheRegistryNumberWindowRefusesBadNumbersAndStaysOpen)
{
    auto& w = registryNoWindow(101);
    EXPECT_EQ(w.windowTitle(), "SİCİL NO DEĞİŞİKLİĞİ");
    EXPECT_EQ(w.EdEski->text(), "101");
    EXPECT_TRUE(w.EdEski->isReadOnly());
    EXPECT_TRUE(w.EdYeni->text().isEmpty());
    // Only digits reach the field.
    type(w.EdYeni, "1a0-2");
    EXPECT_EQ(w.EdYeni->text(), "102");
    const QStringList before = snapshot(c());

    // An empty field and 0 are refused before the question. A number in use, the person's own 101
    // or the 102 of someone else, is refused only after a yes; asked tells the two kinds apart.
    const struct {
        QString typed;
        bool asked;
        QString message;
    } cases[] = {
        {"", false, "DİKKAT! Yeni Sicil Numarası Girilmedi.."},
        {"0", false, "DİKKAT! Yeni Sicil Numarası Girilmedi.."},
        {"101", true, "DİKKAT! Bu Sicil Numarası Kayıtlıdır.."},
        {"102", true, "DİKKAT! Bu Sicil Numarası Kayıtlıdır.."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        messages.clear();
        w.EdYeni->setText(k.typed);
        // Queued only where the question is expected, so that no answer is left over from a case
        // that never asks.
        if (k.asked) messages.answer(true);
        press(&w, Qt::Key_F5);
        QStringList expected;
        if (k.asked) expected << "DİKKAT! Bu SİCİL NUMARASI nı değiştirmek istediğinize eminmisiniz";
        expected << k.message;
        // Compares the whole list in order: a missing question, an extra one or a refusal shown
        // before it fails here too.
        EXPECT_EQ(messages.texts(), expected);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.newNumber(), std::nullopt);
        EXPECT_EQ(snapshot(c()), before);
    }
    // No to the question: nothing happens.
    messages.clear();
    // 150 belongs to no person, so only the answer can stop the change. The single message
    // expected below is the question itself.
    w.EdYeni->setText("150");
    messages.answer(false);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(snapshot(c()), before);
    press(&w, Qt::Key_F6);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.accepted());
    EXPECT_EQ(snapshot(c()), before);
}

// The key goes to the field and not to the window, unlike F5 in the other cases. Asking, saving
// and closing all happen inside sendEvent, so the result can be read right after it.
TEST_F(RenumberingScreens, EnterChangesTheRegistryNumberAndTheCallerReadsIt)
{
    auto& w = registryNoWindow(101);
    w.EdYeni->setText("150");
    messages.answer(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.EdYeni, &enter);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.newNumber(), 150);
    EXPECT_EQ(messages.last(), "SİCİL Değişiklik işlemi Tamamlandı..");
    // Both revenue types of both taxpayers follow the person: 2 taxpayers x 2 types = 4 rows. A
    // taxpayer moved to another person behaves differently and leaves its type "1" rows behind.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE TEKSICNO=150"), 4);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ABONE WHERE TEKSICNO=101"), 0);
    // Opened again: the field is empty and the result back at 0 until the next change.
    w.setRegistryNo(150);
    w.show();
    EXPECT_EQ(w.newNumber(), std::nullopt);
    EXPECT_TRUE(w.EdYeni->text().isEmpty());
    w.BtnVazgec->click();
}

// The trigger fires per updated row, so it needs rows to hit: ICRA has some of person 101 and
// taxpayer 1, the ones each of the four windows tries to change. The windows share one snapshot,
// which holds only because each failed attempt is undone in full.
TEST_F(RenumberingScreens, AFailingChangeSaysSoClosesAndLeavesEveryRowAsItWas)
{
    // Under the window's message, on a line of its own, why: here the database's own rule.
    const QString why = "\nbozuk tablo\n" + db::failureSentences(db::Failure::DatabaseRule)[1];
    breakUpdatesOf(c(), "ICRA");
    const QStringList before = snapshot(c());
    auto& w = registryNoWindow(101);
    w.EdYeni->setText("150");
    messages.answer(true);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.last(), QString("DİKKAT! Hata oluşturuğundan SİCİL Değişiklik işlemi Tamamlanamadı..") + why);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.accepted());
    EXPECT_EQ(w.newNumber(), std::nullopt);
    // Read over the same connection, which would see its own uncommitted changes: equality means
    // the earlier steps were undone, not merely left uncommitted.
    EXPECT_EQ(snapshot(c()), before);
    EXPECT_FALSE(c().inTransaction());

    // The same failure in each of the other windows.
    auto& p = personWindow(1, 103);
    p.BtnSicilAra->click();
    messages.answer(true);
    press(&p, Qt::Key_F5);
    EXPECT_EQ(messages.last(), QString("DİKKAT! Hata oluşturuğundan SİCİL Değişiklik işlemi Tamamlanamadı..") + why);
    EXPECT_FALSE(p.isVisible());
    auto& n = numberWindow(1, 101);
    n.EdYeni->setText("40");
    messages.answer(true);
    press(&n, Qt::Key_F5);
    EXPECT_EQ(messages.last(), QString("DİKKAT! Hata oluşturuğundan Mükellef Değişiklik işlemi Tamamlanamadı..") + why);
    EXPECT_FALSE(n.isVisible());
    EXPECT_EQ(n.newNumber(), std::nullopt);
    auto& m = mergeWindow(1, 5);
    m.BtnMukAra->click();
    messages.answer(true);
    press(&m, Qt::Key_F5);
    EXPECT_EQ(messages.last(), QString("DİKKAT! Hata oluşturuğundan Mükellef Birleştirme işlemi Tamamlanamadı..") + why);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(m.merged(), std::nullopt);
    EXPECT_EQ(snapshot(c()), before);
    // None of the four failed attempts leaves a row in IZLEM.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 0);
}

// --- TFRMSCDEGIS ---

TEST_F(RenumberingScreens, TheMoveToAnotherPersonShowsBothPersonsAndMovesTheTaxpayer)
{
    auto& w = personWindow(1, std::nullopt);
    EXPECT_EQ(w.windowTitle(), "SİCİL NUMARASI DEĞİŞTİRME");
    EXPECT_EQ(QStringList({w.LMukNo->text(), w.LAdSoyad->text(), w.LBaba->text(), w.LSicilNo->text(), w.LMeslek->text(),
                           w.LCins->text()}),
              QStringList({"1", "AHMET YILMAZ", "ALİ", "101", "MEMUR", "E"}));
    EXPECT_EQ(w.oldRegistryNo(), 101);
    // 0 stands for no choice made, unlike moved(), newNumber() and merged(), which are optional.
    EXPECT_EQ(w.chosenRegistryNo(), 0);
    // Nothing chosen yet: refused before the question.
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Yeni Sicil Seçilmedi.."});
    EXPECT_TRUE(w.isVisible());

    // The search left without a choice changes nothing; a choice fills the panel.
    w.BtnSicilAra->click();
    EXPECT_EQ(searches, 1);
    EXPECT_TRUE(w.LYeniSicilNo->text().isEmpty());
    w.openPersonSearch = [] { return std::optional<qint64>(103); };
    w.BtnSicilAra->click();
    // The panel of the new person spells the stored codes out: "G" becomes "Gerçek Kişi" and "K"
    // becomes "Kadın", while LCins of the old person shows the bare letter.
    EXPECT_EQ(QStringList({w.LYeniSicilNo->text(), w.LYeniAdSoyad->text(), w.LYeniTur->text(), w.LYeniCins->text(),
                           w.LYeniBaba->text(), w.LYeniFaaliyet->text()}),
              QStringList({"103", "AYŞE KAYA", "Gerçek Kişi", "Kadın", "VELİ", "ÇİFTÇİ"}));
    // A later search without a choice must keep the earlier one: 103 stays chosen and is the
    // person saved below.
    w.openPersonSearch = [] { return std::nullopt; };
    w.BtnSicilAra->click();
    EXPECT_EQ(w.chosenRegistryNo(), 103);
    EXPECT_EQ(w.LYeniSicilNo->text(), "103");

    messages.clear();
    messages.answer(true);
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(),
              QStringList({"DİKKAT! Bu Abonenin SİCİL NUMARASI nı değiştirmek istediğinize eminmisiniz",
                           "SİCİL Değişiklik işlemi Tamamlandı.."}));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.moved(), 103);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=1 AND TEKSICNO=103"), 1);
    // Only property tax goes along: the type "2" row now names 103, the type "1" row of the same
    // taxpayer still names 101. Taxpayer 3 of the old person is not touched either.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE MUKNO=1 AND TEKSICNO=103 AND TUR='2'"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM THKTHS WHERE MUKNO=1 AND TEKSICNO=101 AND TUR='1'"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=3 AND TEKSICNO=101"), 1);

    // The same person again: refused before the question.
    auto& again = personWindow(1, 103);
    again.BtnSicilAra->click();
    messages.clear();
    press(&again, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Mükellef Zaten Bu Sicile Kayıtlıdır.."});
    again.BtnVazgec->click();
    EXPECT_FALSE(again.isVisible());
}

// --- TFRMMNDEGIS ---

TEST_F(RenumberingScreens, TheTaxpayerNumberWindowRefusesUsedNumbersAndMovesTheTaxpayer)
{
    // Removes only the MUKELLEF row; the rows of taxpayer 3 in the other tables stay and keep its
    // number occupied. Done before the snapshot, so it does not count as a change.
    c().exec("DELETE FROM MUKELLEF WHERE MUKNO=3");
    auto& w = numberWindow(1, 101);
    EXPECT_EQ(w.windowTitle(), "MÜKELLEF NUMARASI DEĞİŞTİRME");
    EXPECT_EQ(
        QStringList({w.LMukNo->text(), w.LAdSoyad->text(), w.LBaba->text(), w.LSicilNo->text(), w.LMahalle->text()}),
        QStringList({"1", "AHMET YILMAZ", "ALİ", "101", "MERKEZ"}));
    type(w.EdYeni, "x9");
    EXPECT_EQ(w.EdYeni->text(), "9");
    const QStringList before = snapshot(c());

    // As in the registry number window, asked separates what is refused at once from what is
    // looked up only after a yes.
    const struct {
        QString typed;
        bool asked;
        QString message;
    } cases[] = {
        {"", false, "DİKKAT! Yeni Mükellef Numarası Girilmedi.."},
        {"0", false, "DİKKAT! Yeni Mükellef Numarası Girilmedi.."},
        {"1", true, "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
        {"5", true, "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
        // Taxpayer 3 is gone, its history is not: the number is still in use.
        {"3", true, "DİKKAT! Bu Mükellef Numarası Kayıtlıdır.."},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        messages.clear();
        w.EdYeni->setText(k.typed);
        if (k.asked) messages.answer(true);
        press(&w, Qt::Key_F5);
        QStringList expected;
        if (k.asked) expected << "DİKKAT! Bu Mükellefin MÜKELLEF NUMARASI nı değiştirmek istediğinize eminmisiniz";
        expected << k.message;
        EXPECT_EQ(messages.texts(), expected);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(snapshot(c()), before);
    }

    // "Boş Numaralar" fills the field with the picked number; Enter saves.
    w.openFreeNumbers = [] { return std::optional<qint64>(40); };
    w.BtnBosNum->click();
    EXPECT_EQ(w.EdYeni->text(), "40");
    messages.clear();
    messages.answer(true);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w.EdYeni, &enter);
    EXPECT_EQ(messages.last(), "MÜKELLEF Değişiklik işlemi Tamamlandı..");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.newNumber(), 40);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=40 AND TEKSICNO=101"), 1);
    // Tables without a revenue type move whole, and a sale changes only on the side that held the
    // old number: seller 1 becomes 40, buyer 5 stays. In ESTHK the type "2" row moves and the type
    // "1" row keeps number 1.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=40"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM SATIS WHERE SMUKNO=40 AND AMUKNO=5"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ESTHK WHERE MUKNO=40 AND TUR='2'"), 1);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ESTHK WHERE MUKNO=1 AND TUR='1'"), 1);
}

// --- TFRMMUKBIR ---

TEST_F(RenumberingScreens, TheMergeWindowNeedsATargetOtherThanTheSourceAndLeavesTheSource)
{
    auto& w = mergeWindow(1, std::nullopt);
    EXPECT_EQ(w.windowTitle(), "MÜKELLEF BİRLEŞTİRME");
    EXPECT_EQ(w.sourcePerson(), 101);
    EXPECT_EQ(w.LCins->text(), "E");
    EXPECT_TRUE(w.BtnMukAra->isEnabled());
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Birleştirilecek Mükellef Seçilmedi.."});
    // The search may return the source itself; the choice is refused only at the save, still
    // before the question.
    w.openTaxpayerSearch = [] { return std::optional<qint64>(1); };
    w.BtnMukAra->click();
    messages.clear();
    press(&w, Qt::Key_F5);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Mükellef Kendisi İle Birleştirilemez.."});
    EXPECT_TRUE(w.isVisible());

    w.openTaxpayerSearch = [] { return std::optional<qint64>(5); };
    w.BtnMukAra->click();
    EXPECT_EQ(QStringList({w.LYeniMukNo->text(), w.LYeniAdSoyad->text(), w.LYeniTur->text(), w.LYeniFaaliyet->text()}),
              QStringList({"5", "ÇINAR LTD", "Tüzel/Ticaret", "ÇİFTÇİ"}));
    // No to the question: nothing.
    messages.clear();
    messages.answer(false);
    press(&w, Qt::Key_F5);
    EXPECT_TRUE(w.isVisible());
    // ZERPA has one row per taxpayer here, so the 1 shows that nothing was moved; after the yes
    // the same count drops to 0.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 1);
    messages.answer(true);
    w.BtnKayit->click();
    EXPECT_EQ(messages.last(), "Mükellef Birleştirme işlemi Tamamlandı..");
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.merged(), 5);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1"), 0);
    // The target's own type "2" row plus the one from the source make 2, and the moved row also
    // takes the target's person 102.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE MUKNO=5 AND TEKSICNO=102 AND TUR='2'"), 2);
    // The source keeps its MUKELLEF row and its person: the merge moves what hangs on the number,
    // not the taxpayer record.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=1 AND TEKSICNO=101"), 1);

    // A source without a person shown: the search button does nothing.
    c().exec("DELETE FROM MUKELLEF WHERE MUKNO=3");
    // Without its MUKELLEF row taxpayer 3 leads to no person, so the button is disabled. Qt
    // ignores click() on a disabled button, and searches, reset by mergeWindow, stays at 0.
    auto& none = mergeWindow(3, 5);
    EXPECT_FALSE(none.BtnMukAra->isEnabled());
    none.BtnMukAra->click();
    EXPECT_EQ(searches, 0);
    none.BtnVazgec->click();
}

// --- rights ---

TEST_F(RenumberingScreens, EachWindowChecksItsOwnChangeLetterAgain)
{
    const struct {
        const char* name;
        int code;
    } windows[] = {{"TFRMSDEG", 105}, {"TFRMSCDEGIS", 105}, {"TFRMMNDEGIS", 106}, {"TFRMMUKBIR", 106}};
    for (const auto& k : windows) {
        SCOPED_TRACE(k.name);
        // View only: the window opens, its save is disabled and its key does nothing.
        loginWith({{k.code, "EHHH"}});
        auto* w = shell::ScreenRegistry::instance().screen(k.name);
        // A dynamic_cast to a type the window does not have gives null, so each window receives
        // only the input it can take.
        if (auto* r = dynamic_cast<registry::TFRMSDEG*>(w)) r->setRegistryNo(101);
        if (auto* p = dynamic_cast<registry::PersonChoiceWindow*>(w)) p->setTaxpayer(1);
        if (auto* n = dynamic_cast<registry::TFRMMNDEGIS*>(w)) n->setRequest({1, 101});
        messages.clear();
        w->show();
        ASSERT_TRUE(w->isVisible());
        EXPECT_FALSE(w->commandButton(shell::Command::Save)->isEnabled());
        // The command is refused without a message, while Cancel below works without the change
        // right.
        EXPECT_FALSE(w->runCommand(shell::Command::Save));
        EXPECT_TRUE(messages.texts().isEmpty());
        EXPECT_TRUE(w->runCommand(shell::Command::Cancel));
        EXPECT_FALSE(w->isVisible());
        // The other code's letters do not open it.
        loginWith({{k.code == 105 ? 106 : 105, "EEEE"}});
        EXPECT_FALSE(w->mayOpen());
        // View and change: the save is there.
        loginWith({{k.code, "EHEH"}});
        w->show();
        EXPECT_TRUE(w->commandButton(shell::Command::Save)->isEnabled());
        EXPECT_TRUE(w->commandAvailable(shell::Command::Save));
        w->runCommand(shell::Command::Cancel);
    }
}

// --- from the taxpayer lists ---

TEST_F(RenumberingScreens, TheTaxpayerListsOpenTheWindowsAndFollowTheTaxpayer)
{
    auto& l = screen<registry::TFRMMUKLST>("TFRMMUKLST");
    QStringList played;
    // Plays the user in each window the list opens. It fills and saves the window before it
    // returns, so the list can read the result as soon as the runner is done. The taxpayer is not
    // set here: the list has to have handed it over.
    registry::setWindowRunner([this, &played](shell::ZForm& w) {
        played << w.objectName();
        if (auto* n = dynamic_cast<TFRMMNDEGIS*>(&w)) {
            n->show();
            n->EdYeni->setText("40");
            messages.answer(true);
            press(n, Qt::Key_F5);
        } else if (auto* m = dynamic_cast<TFRMMUKBIR*>(&w)) {
            m->openTaxpayerSearch = [] { return std::optional<qint64>(5); };
            m->show();
            m->BtnMukAra->click();
            messages.answer(true);
            press(m, Qt::Key_F5);
        } else if (auto* p = dynamic_cast<TFRMSCDEGIS*>(&w)) {
            p->openPersonSearch = [] { return std::optional<qint64>(103); };
            p->show();
            p->BtnSicilAra->click();
            messages.answer(true);
            press(p, Qt::Key_F5);
        }
    });
    l.show();
    // trigger() does nothing on a disabled action, so a missing right or state is reported here
    // and not as a wrong number further down.
    ASSERT_TRUE(l.MnMukNoDegis->isEnabled());
    ASSERT_TRUE(l.positionOn(1));
    l.MnMukNoDegis->trigger();
    // The row the list stood on no longer has number 1; the list must follow it to 40.
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 40);
    ASSERT_TRUE(l.positionOn(3));
    l.MnMukBirlestir->trigger();
    EXPECT_EQ(played, QStringList({"TFRMMNDEGIS", "TFRMMUKBIR"}));
    // After a merge the list goes to the target and not back to the source 3.
    EXPECT_EQ(l.currentTaxpayer()->MUKNO, 5);
    // One row of its own and one from taxpayer 3; the row of taxpayer 1 went to 40 before.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE MUKNO=5"), 2);
    // Both queued answers were used, so each of the two windows really asked its question.
    EXPECT_EQ(messages.pendingAnswers(), 0);
    l.BtnCikis->click();

    // Layout "1": the move to another person, the list back on the taxpayer.
    auto& s = screen<registry::TFRMMUKLST1>("TFRMMUKLST1");
    s.show();
    // The number 40 comes from the change made through the first list, and the runner set above is
    // still the one at work.
    ASSERT_TRUE(s.positionOn(40));
    s.MnSicilDegistir->trigger();
    EXPECT_EQ(s.currentTaxpayer()->MUKNO, 40);
    EXPECT_EQ(s.currentTaxpayer()->TEKSICNO, 103);
    EXPECT_EQ(played.last(), "TFRMSCDEGIS");
    s.BtnCikis->click();
}
