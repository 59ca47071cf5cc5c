// The collection statement window, its entry point and its report.

#include "detailed_fixture.h"

#include "collections/collection_api.h"
#include "collections/collection_statement_api.h"
#include "collections/detailed_list_screens.h"
#include "collections/tfrmthsdok.h"
#include "declaration_screens/pdf_text.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/screen_registry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

using namespace collections;

namespace {

// Drives the statement window through openCollectionStatement, with its dialog run replaced by a
// scripted runner. SetUp installs the runner; a test stores its checks in whileOpen and calls the
// entry point, and the runner shows the window, runs the checks and closes it. Checks in whileOpen
// therefore run during that call, while those after it see what the window left behind. The tests
// share the global settings and the screen registry, so TearDown puts both back.
class StatementScreen : public detailed_fixture::DetailedData {
protected:
    void SetUp() override
    {
        DetailedData::SetUp();
        auto& gs = shell::globalSettings();
        saved = gs.registry;
        gs.registry.YIL = dispatch_fixture::kWorkYear;
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        gs.PrintingInProgress = false;
        QSettings store;
        registerDetailedListScreens(gs, dm, store);
        setCollectionDialogRunner([this](shell::ZForm& w) {
            w.show();
            if (whileOpen) whileOpen(static_cast<TFRMTHSDOK&>(w));
            // A test may have closed the window itself, so the button is clicked only while it is
            // still showing. The casts hold because these tests open no other window through the
            // runner.
            if (w.isVisible()) static_cast<TFRMTHSDOK&>(w).BitBtn1->click();
        });
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it is removed before the fixture goes away.
        setCollectionDialogRunner({});
        auto& r = shell::ScreenRegistry::instance();
        // Windows are destroyed before their names are unregistered. The registry is one shared
        // object, and whatever stayed in it would reach the next test.
        r.destroyAll();
        for (const char* name : {"TFRMTHSLIST3", "TFRMTHSICM3", "TFRMTHSDOK", "TFRMMAHLIST", "TFRMTHSDET1"})
            r.unregisterScreen(name);
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = saved;
        gs.PrintingInProgress = false;
    }

    // Sorted because vouchers of one day have no fixed order. Duplicates stay in, so a voucher
    // listed twice fails the comparison.
    static QList<qint64> listed(const TFRMTHSDOK& s)
    {
        QList<qint64> n;
        for (const auto& r : s.rows()) n << r.THSFISNO;
        std::sort(n.begin(), n.end());
        return n;
    }

    shell::ScriptedMessages messages;
    std::function<void(TFRMTHSDOK&)> whileOpen;
    shell::RegistryValues saved;
};

TEST_F(StatementScreen, OpensOnTheWorkYearThroughItsEntryPoint)
{
    bool ran = false;
    whileOpen = [&](TFRMTHSDOK& s) {
        ran = true;
        EXPECT_EQ(s.windowTitle(), "TAHSİLAT DÖKÜMÜ");
        EXPECT_EQ(s.ComboBox3->currentText(), "2024");
        EXPECT_EQ(s.ComboBox3->itemText(0), "TÜMÜ");
        EXPECT_EQ(listed(s), (QList<qint64>{1001, 1003, 1004, 1008, 1009, 1010, 1020, 3001}));
        EXPECT_EQ(s.LMUKNO->text(), "1");
        EXPECT_EQ(s.LTEKSICNO->text(), "101");
        EXPECT_EQ(s.LADSOY->text(), "AHMET YILMAZ");
        EXPECT_EQ(s.LBABA->text(), "ALİ");
        EXPECT_EQ(s.LMESLEK->text(), "MEMUR");
        EXPECT_TRUE(s.LADRES->text().startsWith("CUMHURİYET ATATÜRK CD")) << s.LADRES->text().toStdString();
        Money sum;
        for (const auto& r : s.rows()) sum += r.TUTAR;
        EXPECT_EQ(s.LTOPLAM->text(), sum.toDisplay());
        // The grid: one row per voucher, the two periods of 3001 in one.
        const QAbstractItemModel* m = s.DBGrid1->model();
        ASSERT_EQ(m->rowCount(), 8);
        EXPECT_EQ(m->index(0, 2).data().toString(), "3001");   // the newest first
        EXPECT_EQ(m->index(0, 3).data().toString(), "Nakit");
        EXPECT_EQ(m->index(0, 7).data().toString(), "MERKEZ");
        EXPECT_EQ(m->index(0, 8).data().toString(), "2024/1 2024/2 ");
        EXPECT_EQ(m->index(0, 9).data().toString(), "207,00");

        // Entry 0 lifts the year limit at once, without a button: 1007, from 2023, joins the eight
        // vouchers of 2024.
        s.ComboBox3->setCurrentIndex(0);
        EXPECT_EQ(listed(s), (QList<qint64>{1001, 1003, 1004, 1007, 1008, 1009, 1010, 1020, 3001}));
    };
    ASSERT_TRUE(openCollectionStatement(101, 1));
    // Without this flag, a runner that did not call whileOpen would skip the checks above and
    // still pass.
    EXPECT_TRUE(ran);
    EXPECT_TRUE(messages.texts().isEmpty());

    // Every opening goes back to the work year.
    whileOpen = [](TFRMTHSDOK& s) { EXPECT_EQ(s.ComboBox3->currentText(), "2024"); };
    // The first opening ended on entry 0, so seeing 2024 again shows that the year is set anew and
    // not left over.
    ASSERT_TRUE(openCollectionStatement(101, 1));
}

// Starting from the eight vouchers of registry 101 and taxpayer 1, one box adds 3002 and the other
// 3003. A list of nine without the other box's voucher shows that the cleared box has left the
// filter too.
TEST_F(StatementScreen, TheTwoBoxesExcludeEachOther)
{
    whileOpen = [&](TFRMTHSDOK& s) {
        s.CheckBox2->setChecked(true);   // "Tüm Aboneler"
        EXPECT_EQ(listed(s), (QList<qint64>{1001, 1003, 1004, 1008, 1009, 1010, 1020, 3001, 3002}));
        s.CheckBox1->setChecked(true);   // "Tüm Siciller" clears "Tüm Aboneler"
        EXPECT_FALSE(s.CheckBox2->isChecked());
        EXPECT_EQ(listed(s), (QList<qint64>{1001, 1003, 1004, 1008, 1009, 1010, 1020, 3001, 3003}));
        s.CheckBox2->setChecked(true);
        EXPECT_FALSE(s.CheckBox1->isChecked());
        EXPECT_EQ(listed(s), (QList<qint64>{1001, 1003, 1004, 1008, 1009, 1010, 1020, 3001, 3002}));
    };
    ASSERT_TRUE(openCollectionStatement(101, 1));
}

// The taxpayer number on the window comes from the call, the other person labels from the record.
// With no record for 999 they stay empty, while the total reads 0,00 and not blank.
TEST_F(StatementScreen, UnknownPersonShowsOnlyTheTaxpayerNumber)
{
    whileOpen = [&](TFRMTHSDOK& s) {
        EXPECT_EQ(s.LMUKNO->text(), "77");
        EXPECT_EQ(s.LTEKSICNO->text(), "");
        EXPECT_EQ(s.LADSOY->text(), "");
        EXPECT_EQ(s.LADRES->text(), "");
        EXPECT_TRUE(s.rows().isEmpty());
        EXPECT_EQ(s.LTOPLAM->text(), "0,00");
    };
    ASSERT_TRUE(openCollectionStatement(999, 77));
}

TEST_F(StatementScreen, PrintsTheRowsAsShownAndNothingWhenCancelled)
{
    report::ScriptedPrintDialogs dialogs;
    // The first click meets a refused set-up and must leave no preview and no PrintingInProgress;
    // the second, accepted, gives the one page model checked after the window has closed.
    dialogs.acceptSetUp = false;
    whileOpen = [&](TFRMTHSDOK& s) {
        s.BitBtn2->click();
        EXPECT_TRUE(dialogs.previewed.isEmpty());
        EXPECT_FALSE(shell::globalSettings().PrintingInProgress);
        // F7 carries no command here.
        EXPECT_FALSE(s.runCommand(shell::Command::Print));
        dialogs.acceptSetUp = true;
        s.BitBtn2->click();
    };
    ASSERT_TRUE(openCollectionStatement(101, 1));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(shell::globalSettings().PrintingInProgress);
    const report::PageModel& page = dialogs.previewed[0];
    EXPECT_EQ(page.named(0, "QRABNO").value(0).text, "1 / 101");
    EXPECT_EQ(page.named(0, "QRADSOY").value(0).text, "AHMET YILMAZ");
    EXPECT_EQ(page.named(0, "TUTAR").size(), 8);
    const QString text = pdf_text::of(page);
    for (const char* piece : {"ÖRNEK BELEDİYESİ", "TAHSİLAT LİSTESİ", "Abone / Sicil No", "Adı ve Soyadı", "Adresi",
                              "CUMHURİYET", "Fiş No", "Türü", "Makbuz No", "Tarih", "V.No", "Vezne Adı", "Açıklama",
                              "Tahsilat Tutarı", "2024/1 2024/2", "207,00", "Genel Toplam", "ZEMO Yazılım", "Banka"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(piece))) << piece << "\n" << text.toStdString();
    Money sum;
    for (const auto& r : collectionStatement(c(), {101, 1, 2024, false, false})) sum += r.TUTAR;
    EXPECT_TRUE(text.contains(sum.toDisplay()));
    EXPECT_EQ(page.named(0, "QRTOP").value(0).text, sum.toDisplay());
}

TEST_F(StatementScreen, LeavesPendingWorkOnTheConnectionAlone)
{
    // The statement is opened while this transaction is pending. Its reads must neither commit nor
    // roll it back, so the insert is still open after the call and lands with pending.commit().
    db::Transaction pending(c());
    c().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (2, 'ÇİFTÇİ')");
    whileOpen = [&](TFRMTHSDOK& s) { EXPECT_FALSE(s.rows().isEmpty()); };
    ASSERT_TRUE(openCollectionStatement(101, 1));
    EXPECT_TRUE(c().inTransaction());
    pending.commit();
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM MESLEK WHERE MESKOD=2").toInt(), 1);
}

TEST_F(StatementScreen, ClosesOnlyThroughItsButtonAndNeedsItsScreen)
{
    whileOpen = [&](TFRMTHSDOK& s) {
        s.close();   // the title-bar close runs its exit
        EXPECT_FALSE(s.isVisible());
        s.show();
        s.BitBtn1->click();
        EXPECT_FALSE(s.isVisible());
    };
    ASSERT_TRUE(openCollectionStatement(101, 1));
    // With the screen gone from the registry, the entry point reports false. TearDown unregisters
    // the same name once more.
    shell::ScreenRegistry::instance().destroyAll();
    shell::ScreenRegistry::instance().unregisterScreen("TFRMTHSDOK");
    EXPECT_FALSE(openCollectionStatement(101, 1));
}

} // namespace
