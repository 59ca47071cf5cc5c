// "F5-Aktar" of the two transfer screens with the journal vouchers registered: the layout the
// boxes choose, the completion message and the delivery note's preview, a print failure after
// the commit, the failure message with its text, the accrual screen's message and tag, and the
// refusal of a voucher that cannot be booked by account.

#include "accounting/accrual_journal.h"
#include "accounting/journal_needs.h"
#include "accounting/journal_registration.h"
#include "accounting/tfrmthkmuhakt.h"
#include "accounting/tfrmthsmuhakt.h"
#include "accounting/tqrtesmuz.h"
#include "accruals/accrual_dispatch.h"
#include "definitions/revenue_accounts.h"
#include "journal_fixture.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

class JournalScreens : public journal_fixture::JournalDatabases {
protected:
    void SetUp() override
    {
        ensureQApplication();
        JournalDatabases::SetUp();
        main().exec("UPDATE TANIM SET BRMKOD='46.01',BANKOD='102.01',CKOD=3,KREDI='108.02',TESYAZ='E',MUHFIS='H'");
        auto& gs = shell::globalSettings();
        saved = gs.registry;
        gs.registry.YIL = "2024";
        gs.ETANIM.ONIZ = "H";
        // Neither "Y" nor "H": the journal, as for "Y".
        gs.ETANIM.MUHFIS = "X";
        gs.ETANIM.KURUM = "ZEMO BELEDİYESİ";
        gs.NestedPrintingInProgress = false;
        place.YOL = folder;
        registerJournalVouchers(gs, dm, store);
        auto& r = shell::ScreenRegistry::instance();
        const PlaceReader reader = [this] { return place; };
        r.registerScreen("TFRMTHSMUHAKT", [this, reader] { return new TFRMTHSMUHAKT(dm, shell::globalSettings(), reader); });
        r.registerScreen("TFRMTHKMUHAKT", [this, reader] { return new TFRMTHKMUHAKT(dm, shell::globalSettings(), reader); });
    }
    void TearDown() override
    {
        setVoucherWriterFactory(DispatchKind::Collection, {});
        setVoucherWriterFactory(DispatchKind::Accrual, {});
        auto& r = shell::ScreenRegistry::instance();
        r.destroyAll();
        r.unregisterScreen("TFRMTHSMUHAKT");
        r.unregisterScreen("TFRMTHKMUHAKT");
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = saved;
        gs.NestedPrintingInProgress = false;
    }
    TFRMTHSMUHAKT& collectionScreen()
    {
        auto* w = dynamic_cast<TFRMTHSMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHSMUHAKT"));
        w->open({dispatch(), "TÜMÜ"});
        w->show();
        return *w;
    }

    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
    shell::RegistryValues saved;
    QTemporaryDir dir;
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    AccountingPlace place;
};

TEST_F(JournalScreens, F5PostsTheChosenLayoutAndPreviewsTheDeliveryNote)
{
    struct Case {
        bool grouped;
        bool merged;
        int lines;   // the fixture's voucher in that layout
    };
    // A current account whose name the merged layout's note row keeps only 30 characters of.
    const QString longName = "Emlak Vergisi Tahsilat Servisi Veznedarları";
    acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (4,:C)", {{"C", longName}});
    main().exec("UPDATE TANIM SET CKOD=4");
    // Per-row: 2 credits, bank, card, 4 transit, one 800, 805; the grouped layout alike; the
    // merged one the same lines in its order.
    for (const Case c : {Case{false, false, 10}, Case{true, false, 10}, Case{true, true, 10}}) {
        SCOPED_TRACE(int(c.grouped) * 2 + int(c.merged));
        main().exec("UPDATE TAHSIL SET IRSNO=NULL");
        messages.clear();
        dialogs.previewed.clear();
        TFRMTHSMUHAKT& w = collectionScreen();
        ASSERT_TRUE(w.isVisible()) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(w.CBTESLIM->isChecked());
        w.CBGrup->setChecked(c.grouped);
        w.CBBirles->setChecked(c.merged);
        w.CBIKI->setChecked(true);
        w.runCommand(shell::Command::Save);
        EXPECT_FALSE(w.isVisible());
        ASSERT_EQ(w.lastOutcome().status, TransferStatus::Posted) << messages.texts().join("|").toStdString();
        EXPECT_EQ(messages.texts(), QStringList{kTransferCompletedMessage});
        EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM MUHHAR WHERE KAYNO=:K", {{"K", w.lastOutcome().KAYNO}}).toInt(),
                  c.lines);
        // Always the preview, even with direct printing set; two copies on one sheet.
        ASSERT_EQ(dialogs.previewed.size(), 1);
        EXPECT_EQ(dialogs.setUpCalls, 0);
        const report::PageModel& note = dialogs.previewed[0];
        // The note prints the screen's whole text, whatever its row keeps.
        EXPECT_EQ(w.CBCARI->currentText(), longName);
        EXPECT_EQ(note.named(0, "QRKIMTES").value(0).text, longName);
        EXPECT_EQ(note.named(0, "QRKIMTES1").value(0).text, longName);
        EXPECT_EQ(acc->scalar("SELECT KIMYAT FROM TESMUZ WHERE KAYNO=:K", {{"K", w.lastOutcome().KAYNO}}).toString(),
                  c.merged ? longName.left(30) : longName);
        EXPECT_EQ(note.named(0, "QRBANKA").value(0).text, "TÜRKİYE HALK BANKASI ANON");
        EXPECT_TRUE(shell::globalSettings().NestedPrintingInProgress);
        shell::globalSettings().NestedPrintingInProgress = false;
    }
}

TEST_F(JournalScreens, PrintFailureAfterTheCommitKeepsTheTransfer)
{
    dialogs.onPreview = [](const report::PageModel&) { throw std::runtime_error("yazıcı yok"); };
    TFRMTHSMUHAKT& w = collectionScreen();
    w.runCommand(shell::Command::Save);
    ASSERT_EQ(w.lastOutcome().status, TransferStatus::Posted);
    EXPECT_EQ(messages.texts(),
              (QStringList{kTransferCompletedMessage, kDeliveryNotePrintFailedMessage + "\nyazıcı yok\nstd::runtime_error"}));
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM YEVMIYE").toInt(), 1);
    EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM TESMUZ").toInt(), 1);
    EXPECT_EQ(main().scalar("SELECT COUNT(*) FROM TAHSIL WHERE IRSNO=:I", {{"I", w.lastOutcome().IRSNO}}).toInt(), 2);
}

TEST_F(JournalScreens, AFailedTransferShowsItsTextAndWritesNothing)
{
    TFRMTHSMUHAKT& w = collectionScreen();
    // A card account longer than the accounting column.
    w.EDKREDI->setText(QString(40, '1'));
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(w.lastOutcome().status, TransferStatus::Failed);
    ASSERT_EQ(messages.texts().size(), 1);
    // The message, the error's text and its class, each on a line of its own.
    const QStringList parts = messages.last().split('\n');
    ASSERT_EQ(parts.size(), 3) << messages.last().toStdString();
    EXPECT_EQ(parts[0], kTransferFailedMessage);
    EXPECT_GT(parts[1].size(), 5);
    EXPECT_EQ(parts[2], "db::DbError");
    EXPECT_FALSE(messages.last().contains(folder));
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    for (const char* t : {"YEVMIYE", "MUHHAR", "TESMUZ"}) EXPECT_EQ(count(*acc, t), 0) << t;
    EXPECT_EQ(count(main(), "IRSALIYE"), 0);
    EXPECT_FALSE(w.isVisible());
}

TEST_F(JournalScreens, AccrualScreenPostsAndIsAcceptedWhateverTheOutcome)
{
    main().exec("UPDATE HESKOD SET HKOD='120.01.01' WHERE YHKOD='01'");
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',901,1,1,:T,118)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,1,'01','2024',100,18)");
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "120.01.01", lira("100"), lira("18")};
    auto open = [&](const char* total) {
        auto* w = dynamic_cast<TFRMTHKMUHAKT*>(shell::ScreenRegistry::instance().screen("TFRMTHKMUHAKT"));
        w->open({f, rows, lira(total), "TÜMÜ"});
        w->show();
        return w;
    };
    // A hand-over that no longer matches the vouchers: refused, still accepted.
    TFRMTHKMUHAKT* w = open("117");
    w->runCommand(shell::Command::Save);
    EXPECT_TRUE(w->accepted());
    EXPECT_EQ(w->lastOutcome().status, TransferStatus::Refused);
    EXPECT_EQ(count(*acc, "YEVMIYE"), 0);
    messages.clear();
    w = open("118");
    w->runCommand(shell::Command::Save);
    EXPECT_TRUE(w->accepted());
    ASSERT_EQ(w->lastOutcome().status, TransferStatus::Posted);
    EXPECT_EQ(messages.texts(), QStringList{kTransferCompletedMessage});
    EXPECT_EQ(storedLines("MUHHAR", w->lastOutcome().KAYNO),
              (QStringList{"1 D 120.01.01 118.0000 2024", "2 C 600.01.01 118.0000 2024"}));
    EXPECT_TRUE(dialogs.previewed.isEmpty());
}

// Another desk moves a revenue account to another accounting code through the accounts window
// after the transfer screen opened (its grid shows the code it read) and before F5: the voucher is
// made from the table the screen read, so the transfer is refused saying why, with nothing
// stamped, numbered or posted, rather than posted to a code the screen never showed; opened
// again, the screen shows the new code and posts it.
TEST_F(JournalScreens, AnAccountMovedAfterTheScreenOpenedIsRefusedAtF5)
{
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',901,1,1,:T,118)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,1,'01','2024',100,18)");
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.firstDate = QDate(2024, 3, 1);
    f.workingYear = 2024;
    QList<accruals::DispatchSummaryRow> rows;
    rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "120.01.01", lira("100"), lira("18")};
    const struct {
        const char* name;
        bool accrual;
        const char* read;    // the account's code when the screen opens
        const char* moved;   // ... as the other desk leaves it
    } cases[] = {
        {"the accrual screen", true, "120.01.01", "120.02.01"},
        {"the collection screen", false, "600.05.01", "600.06.01"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        main().exec("UPDATE HESKOD SET HKOD=:H WHERE YHKOD='01'", {{"H", k.read}});
        main().exec("UPDATE TAHAK SET IRSNO=NULL");
        main().exec("UPDATE TAHSIL SET IRSNO=NULL");
        const auto open = [&]() -> TransferWindow& {
            if (!k.accrual) return collectionScreen();
            auto* w = shell::ScreenRegistry::instance().screenAs<TFRMTHKMUHAKT>("TFRMTHKMUHAKT");
            w->open({f, rows, lira("118"), "TÜMÜ"});
            w->show();
            return *w;
        };
        messages.clear();
        TransferWindow& w = open();
        ASSERT_TRUE(w.isVisible()) << messages.texts().join("|").toStdString();
        const std::optional<definitions::AccountInput> asRead = definitions::findAccount(main(), "01");
        ASSERT_TRUE(asRead);
        definitions::AccountInput moved = *asRead;
        moved.HKOD = k.moved;
        ASSERT_EQ(definitions::saveAccount(main(), moved, asRead), definitions::AccountSave::Saved);
        const QStringList before = footprint();
        const int accrualsSent = main().scalar("SELECT COUNT(*) FROM TAHAK WHERE COALESCE(IRSNO,0)>0").toInt();
        w.runCommand(shell::Command::Save);
        EXPECT_EQ(w.lastOutcome().status, TransferStatus::Refused);
        EXPECT_EQ(messages.texts(), QStringList{kAccountsChangedMessage});
        EXPECT_EQ(footprint(), before);
        EXPECT_EQ(main().scalar("SELECT COUNT(*) FROM TAHAK WHERE COALESCE(IRSNO,0)>0").toInt(), accrualsSent);
        messages.clear();
        dialogs.previewed.clear();
        TransferWindow& again = open();
        ASSERT_TRUE(again.isVisible()) << messages.texts().join("|").toStdString();
        again.runCommand(shell::Command::Save);
        ASSERT_EQ(again.lastOutcome().status, TransferStatus::Posted) << messages.texts().join("|").toStdString();
        EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM MUHHAR WHERE KAYNO=:K AND HKOD=:H",
                              {{"K", again.lastOutcome().KAYNO}, {"H", k.moved}})
                      .toInt(),
                  1);
        EXPECT_EQ(acc->scalar("SELECT COUNT(*) FROM MUHHAR WHERE KAYNO=:K AND HKOD=:H",
                              {{"K", again.lastOutcome().KAYNO}, {"H", k.read}})
                      .toInt(),
                  0);
        shell::globalSettings().NestedPrintingInProgress = false;
    }
}

} // namespace

// A voucher the accounting program cannot book by account is refused before anything is
// written, and the message names what to define and where; the screen stays open for the fix.
TEST_F(JournalScreens, AVoucherThatCannotBalanceByAccountIsRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        bool accrual;
        std::function<void()> breakIt;
        std::function<void(QWidget&)> onScreen;   // what the clerk leaves on the screen
        QString gap;
    };
    const QList<Case> cases = {
        {"a revenue account without its code", false,
         [this] { main().exec("UPDATE HESKOD SET HKOD=NULL WHERE YHKOD='01'"); }, {},
         "Gelir hesabı 2/01 Bina Vergisi için muhasebe kodu (Tanımlar > Hesap Tanımları, \"Muh.Kodu\")"},
        {"no unit of the working year", false, [this] { acc->exec("DELETE FROM BIRIM WHERE YIL='2024'"); }, {},
         "Harcama Birim seçilmemiş (bu ekranda \"Harcama Birim\")"},
        {"no bank account of the working year", false, [this] { acc->exec("DELETE FROM BANKA"); }, {},
         "Banka hesabı seçilmemiş (bu ekranda \"Banka Hesabı\")"},
        {"a bank account typed that accounting does not know", false, {},
         [](QWidget& w) { static_cast<TFRMTHSMUHAKT&>(w).CBBANKA->setEditText("102.77:YOK BANKASI"); },
         "Banka hesabı 102.77 için 2024 yılı banka kaydı (muhasebe programı, bankalar)"},
        {"paid by card without the card account", false, {},
         [](QWidget& w) { static_cast<TFRMTHSMUHAKT&>(w).EDKREDI->clear(); },
         "Kredi kartı ile ödenen 18,00 TL için kart hesabının kodu (bu ekranda \"Kredi Kartı Hes:\")"},
        {"an accrual account without its code", true,
         [this] { main().exec("UPDATE HESKOD SET HKOD=NULL WHERE YHKOD='01'"); }, {},
         "Gelir hesabı 2/01 Bina Vergisi için muhasebe kodu (Tanımlar > Hesap Tanımları, \"Muh.Kodu\")"},
        // A revenue account's code typed as its revenue "600.01": the accrual voucher books only
        // receivables, so it would post no line while the accruals were stamped as sent.
        {"an accrual account whose code is no receivable", true,
         [this] { main().exec("UPDATE HESKOD SET HKOD='600.01' WHERE YHKOD='01'"); }, {},
         "Gelir hesabı 2/01 Bina Vergisi için alacak (120…) muhasebe kodu; tanımlı kod 600.01 (Tanımlar > Hesap "
         "Tanımları, \"Muh.Kodu\")"},
    };
    main().exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,TUTAR) VALUES ('2',901,1,1,:T,118)",
                {{"T", QDate(2024, 3, 1)}});
    main().exec("INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,TUTAR,KDV) VALUES "
                "('2',901,1,1,1,'01','2024',100,18)");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Each case starts from the complete definitions.
        main().exec("UPDATE HESKOD SET HKOD=:H WHERE YHKOD='01'", {{"H", k.accrual ? "120.01.01" : "600.05.01"}});
        acc->exec("DELETE FROM BIRIM WHERE BKOD='46.01'");
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
        acc->exec("DELETE FROM BANKA");
        acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKOD,BANKA,BANSUB,BANHES) VALUES "
                  "('2024','102.01',7,'HALK','MERKEZ','TR1')");
        if (k.breakIt) k.breakIt();
        messages.clear();
        const QStringList before = footprint();
        shell::ZForm* w = nullptr;
        if (k.accrual) {
            accruals::DispatchFilter f;
            f.revenueType = "2";
            f.firstDate = QDate(2024, 3, 1);
            f.workingYear = 2024;
            QList<accruals::DispatchSummaryRow> rows;
            rows << accruals::DispatchSummaryRow{"2", "01", "Bina Vergisi", "", lira("100"), lira("18")};
            auto* transfer = shell::ScreenRegistry::instance().screenAs<TFRMTHKMUHAKT>("TFRMTHKMUHAKT");
            transfer->open({f, rows, lira("118"), "TÜMÜ"});
            w = transfer;
            w->show();
        } else {
            w = &collectionScreen();
        }
        ASSERT_TRUE(w->isVisible()) << messages.texts().join("|").toStdString();
        if (k.onScreen) k.onScreen(*w);
        w->runCommand(shell::Command::Save);
        // The box names how many; the gaps are listed in a window of their own.
        ASSERT_EQ(messages.texts().size(), 2) << messages.texts().join("|").toStdString();
        EXPECT_TRUE(messages.texts().first().startsWith(kJournalGapsMessage)) << messages.texts().first().toStdString();
        EXPECT_EQ(messages.shown().last().kind, shell::ScriptedMessages::Shown::Rows);
        EXPECT_TRUE(messages.lists().last().contains(k.gap)) << messages.last().toStdString();
        EXPECT_TRUE(messages.texts().first().contains(QString::number(messages.lists().last().size())))
            << messages.texts().first().toStdString();
        EXPECT_EQ(footprint(), before);
        EXPECT_TRUE(w->isVisible());
        w->runCommand(shell::Command::Cancel);
        EXPECT_FALSE(w->isVisible());
    }
}
