// The collection screen's modes and borders: a saved voucher opened for change and the vouchers
// it refuses, the rights of F5, F7 and the charge dialog's F5, two screens at once on two
// connections, the close rule, and the property view of an offered line.

#include "collection_fixture.h"
#include "property/view_screens.h"
#include "property/tfrmzrpbil.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace collections;
using namespace collection_fixture;

class ChangeMode : public CollectionScreen {
protected:
    void SetUp() override
    {
        CollectionScreen::SetUp();
        addVoucher(c(), 6001, "A",
                   {{.HARNO = 61, .TUTAR = 100, .VTAR = QDate(2024, 1, 31), .THSFISNO = 700, .GEC = 5},
                    {.HARNO = 62, .TUTAR = 50, .KDV = 10, .YHKOD = "05", .THSFISNO = 700},
                    {.HARNO = 63, .TUTAR = 70, .DONEM = 2}});
        addVoucher(c(), 6002, "T", {{.HARNO = 64, .TUTAR = 30}});
        // 700 is a bank voucher with document number 12, and 704 a card voucher with receipt
        // number 4501. Between them, 701 is cancelled, 702 is an instalment collection and 703 a
        // desk voucher, each differing from 700 in the one mark that makes the screen refuse it.
        addCollection(c(), 700, "N", "", "B", 0, 12);
        addCollection(c(), 701, "İ", "");
        addCollection(c(), 702, "T", "");
        addCollection(c(), 703, "N", "E");
        addCollection(c(), 704, "N", "", "K", 4501, 0);
    }
};

TEST_F(ChangeMode, ShowsTheSavedLinesAndOffersTheOtherOpenItems)
{
    auto& w = open(1, 700);
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(w.EFISNO->text(), "700");
    EXPECT_EQ(w.ETAR->text(), "01.03.2024");
    EXPECT_EQ(w.EACIK->text(), "ESKİ TAHSİLAT");
    EXPECT_EQ(w.EDUZ->text(), "VEZNEDAR");
    EXPECT_EQ(w.EVNO->text(), "3");
    EXPECT_EQ(w.ESERI->text(), "B");
    EXPECT_EQ(w.COTUR->currentText(), "Banka");
    EXPECT_EQ(w.LMAKNO->text(), " Belge No");
    EXPECT_EQ(w.EMAKNO->text(), "12");
    // The saved lines with the charges they were collected with, numbered after the offer rows.
    const auto& picked = w.workspace().picked();
    ASSERT_EQ(picked.size(), 2);
    EXPECT_EQ(picked[0].HARNO, 61);
    EXPECT_EQ(picked[0].GEC, Money::fromDouble(5));
    EXPECT_EQ(picked[1].KDV, Money::fromDouble(10));
    EXPECT_EQ(picked[0].KAYNO, 3);
    EXPECT_EQ(picked[1].KAYNO, 4);
    EXPECT_FALSE(picked[0].THKTAR.isValid());
    EXPECT_EQ(w.EGENEL->text(), "165,00");
    // The taxpayer's other open items can be added.
    EXPECT_EQ(w.visibleOffer(), (QList<int>{1, 2}));
    w.selectOffer(2);
    w.DBGrid1DblClick();
    EXPECT_EQ(w.EGENEL->text(), "235,00");
    // Adding a line must not turn the draft into a new voucher: it keeps number 700 and is still
    // marked as a change.
    EXPECT_EQ(w.draft().THSFISNO, 700);
    EXPECT_FALSE(w.draft().isNew);

    // A card voucher shows its receipt number.
    w.runCommand(shell::Command::Cancel);
    auto& k = open(1, 704);
    EXPECT_EQ(k.COTUR->currentText(), "Kredi Kartı");
    EXPECT_EQ(k.LMAKNO->text(), " Makbuz No");
    EXPECT_EQ(k.EMAKNO->text(), "4501");
}

TEST_F(ChangeMode, RefusesVouchersItMayNotChange)
{
    struct Case {
        qint64 THSFISNO;
        qint64 TEKSICNO;
        const char* what;
    };
    // Voucher 700 itself is fine, so its case fails only because it is opened for taxpayer 102 and
    // not for its own, 101.
    const QList<Case> cases = {{799, 101, "missing"},   {700, 102, "another person's number"},
                               {701, 101, "cancelled"}, {702, 101, "instalment collection"},
                               {703, 101, "desk voucher"}};
    // This save would accept anything. The refusal below therefore comes from the screen and not
    // from a save that is not installed.
    collections::setCollectionSave([](TFRMTAHSIL&, bool) { return true; });
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages.clear();
        auto& w = open(1, k.THSFISNO, kNow.date(), 1, k.TEKSICNO);
        EXPECT_EQ(messages.texts(), QStringList{"Dikkat bir hata oluştu..."});
        EXPECT_TRUE(w.workspace().picked().isEmpty());
        EXPECT_FALSE(w.runCommand(shell::Command::Save));
        // Lets queued events run first, so a close that was posted and not done at once is seen as
        // well.
        QApplication::processEvents();
        EXPECT_FALSE(w.isVisible());
    }
}

// One case of the rights table: logins on or off, the letters of 121 and of 123 (empty: no row).
struct RightsCase {
    // When false, no login is set up, the letters are not used and everything is allowed.
    bool loginsOn;
    QString r121;
    QString r123;
    // The four expected results: saving a new voucher, saving a changed one, keeping a charge in
    // the charge dialog, and deleting.
    bool saveNew;
    bool saveChange;
    bool chargeSave;
    bool remove;
};

// GoogleTest finds this function by the type of its argument and uses it to describe the case when
// a test fails. It must stay in the same namespace as RightsCase.
void PrintTo(const RightsCase& k, std::ostream* os)
{
    *os << (k.loginsOn ? "logins on, 121 " + k.r121.toStdString() + ", 123 " +
                             (k.r123.isEmpty() ? std::string("none") : k.r123.toStdString())
                       : std::string("logins off"));
}

// Built on ChangeMode because the test opens voucher 700 in change mode.
class Rights : public ChangeMode, public ::testing::WithParamInterface<RightsCase> {};

TEST_P(Rights, SaveKeysAndChargeDialog)
{
    const RightsCase k = GetParam();
    if (k.loginsOn) {
        QList<std::pair<int, QString>> rows = {{121, k.r121}};
        // No letters means no row for 123 at all, which is a different case from a row that
        // denies.
        if (!k.r123.isEmpty()) rows.append({123, k.r123});
        loginWith(rows);
    }
    QList<bool> saves;
    // Returning false reports a save that did not succeed, so the screen stays open and all four
    // ways to save can be tried on it. The recorded flag tells F5 from F7.
    collections::setCollectionSave([&saves](TFRMTAHSIL&, bool print) {
        saves << print;
        return false;
    });
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        saves.clear();
        auto& w = open(mode, 700);
        // Key and button of each command are tried in turn: F5 and BitBtn1 save without printing,
        // F7 and BitBtn3 with it. That gives false, false, true, true, or nothing at all when the
        // right is missing.
        pressKey(w, Qt::Key_F5);
        w.BitBtn1->click();
        pressKey(w, Qt::Key_F7);
        w.BitBtn3->click();
        const bool allowed = mode == 0 ? k.saveNew : k.saveChange;
        EXPECT_EQ(saves, allowed ? (QList<bool>{false, false, true, true}) : QList<bool>{});
        EXPECT_EQ(w.BitBtn1->isEnabled(), allowed);
        EXPECT_EQ(w.mnKayitSil->isEnabled(), k.remove);
        EXPECT_TRUE(w.isVisible());
        w.runCommand(shell::Command::Cancel);
    }
    // The charge dialog keeps a charge only with the change letter of 123, by key or button;
    // its F6 always closes.
    auto& w = open(0);
    w.selectOffer(2);
    w.DBGrid1DblClick();
    ASSERT_EQ(w.workspace().picked().size(), 1);
    // The script takes the user's part in the dialog. It has to be set before the menu item is
    // triggered, because the dialog is handled during that call.
    dialogScript = [&](shell::ZForm& z) {
        auto& d = dynamic_cast<TFRMGBHES&>(z);
        d.show();
        d.EGTUT->setText("7,5");
        d.chargeTyped();
        pressKey(d, Qt::Key_F5);
        // If F5 was refused the dialog is still open, and the button must refuse in the same way.
        // If F5 worked, the dialog is gone and the button is not pressed.
        if (d.isVisible()) d.BitBtn1->click();
        EXPECT_EQ(d.isVisible(), !k.chargeSave);
        if (d.isVisible()) pressKey(d, Qt::Key_F6);
        EXPECT_FALSE(d.isVisible());
    };
    w.mnGecikme->trigger();
    EXPECT_EQ(opened, QStringList{"TFRMGBHES"});
    // A refused charge leaves the picked line as it was, with no late charge.
    EXPECT_EQ(w.workspace().picked()[0].GEC, k.chargeSave ? Money::fromDouble(7.5) : Money());
}

// "H" denies, and the place of the letter names the right. In 121 the second letter closes both
// saves, as "EHEE" shows, the third only the save of a change, and the fourth the delete. For 123
// only the third letter matters here: "HHEH" still keeps a charge, while "EEHE" or no row does
// not.
INSTANTIATE_TEST_SUITE_P(
    Table, Rights,
    ::testing::Values(RightsCase{false, "", "", true, true, true, true},
                      RightsCase{true, "EEEE", "EEEE", true, true, true, true},
                      RightsCase{true, "EHEE", "EEEE", false, false, true, true},
                      RightsCase{true, "EEHE", "", true, false, false, true},
                      RightsCase{true, "EEEH", "EEHE", true, true, false, false},
                      RightsCase{true, "EEEE", "HHEH", true, true, true, true}));

TEST_F(CollectionScreen, WithoutASaveTheSaveKeysStayClosed)
{
    // No save has been installed in this test, so the buttons are disabled and the commands report
    // false although the screen itself opens.
    auto& w = open();
    EXPECT_FALSE(w.BitBtn1->isEnabled());
    EXPECT_FALSE(w.BitBtn3->isEnabled());
    EXPECT_FALSE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.runCommand(shell::Command::Print));
    EXPECT_TRUE(w.isVisible());
}

TEST_F(CollectionScreen, ClosesOnlyByItsOwnButtons)
{
    addVoucher(c(), 6101, "A", {{.HARNO = 1, .TUTAR = 10}});
    auto& w = open();
    w.selectOffer(1);
    w.DBGrid1DblClick();
    // Esc is no way out of the collection screen (its title-bar close runs its F6).
    pressKey(w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.workspace().picked().size(), 1);
    // A successful save closes it, with its voucher number left for the caller.
    collections::setCollectionSave([](TFRMTAHSIL& s, bool) {
        s.voucherSaved(9001);
        return true;
    });
    // The save was installed after the screen was opened, so the state of the save keys has to be
    // worked out again before F5 is accepted.
    w.HAKVER();
    EXPECT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(w.slipNo(), 9001);
    EXPECT_TRUE(w.saved());
    // Closing empties both lists, while the voucher number stays readable.
    EXPECT_TRUE(w.workspace().offer().isEmpty());
    EXPECT_TRUE(w.workspace().picked().isEmpty());
}

TEST_F(CollectionScreen, NewVoucherHeaderFromSettingsAndInputs)
{
    auto& w = open(0, 0, QDate(2024, 3, 15));
    EXPECT_EQ(w.EFISNO->text(), "0");
    EXPECT_EQ(w.ETAR->text(), "15.03.2024");
    EXPECT_EQ(w.COTUR->currentText(), "Nakit");
    EXPECT_EQ(w.LMAKNO->text(), " Makbuz No");
    EXPECT_EQ(w.EDUZ->text(), "VEZNEDAR");
    EXPECT_EQ(w.EACIK->text(), "EMLAK TAHSİLATI");
    EXPECT_EQ(w.EVNO->text(), "3");
    EXPECT_EQ(w.ESERI->text(), "A");
    EXPECT_EQ(w.EMAKNO->text(), "");
    EXPECT_EQ(w.LADSOY->text(), "AHMET YILMAZ");
    EXPECT_EQ(w.LDURUM->text(), "Emekli");
    EXPECT_EQ(w.LADRES->text(), "CUMHURİYET ATATÜRK CD Kapı No:5 Daire No:3");
    // The payment type names the number box; the box takes digits only.
    w.COTUR->setCurrentIndex(1);
    EXPECT_EQ(w.LMAKNO->text(), " Belge No");
    // The deposit is set under one payment type and must be gone after the change to another, so
    // that it cannot reach a voucher it does not belong to.
    w.setDeposit(Money::fromDouble(50));
    w.COTUR->setCurrentIndex(3);
    EXPECT_EQ(w.LMAKNO->text(), " Makbuz No");
    EXPECT_EQ(w.deposit(), Money());
    w.EMAKNO->setFocus();
    for (const char* key : {"1", "2", "a", "-", "3"}) {
        // The key code is 0 and only the text is given, so the box has to judge the typed
        // character itself. "1", "2" and "3" pass, "a" and "-" are dropped.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromLatin1(key));
        QApplication::sendEvent(w.EMAKNO, &press);
    }
    EXPECT_EQ(w.EMAKNO->text(), "123");
    // "Grup Yazdır." follows the receipt layout when the layout table prints receipts.
    w.runCommand(shell::Command::Cancel);
    // GRPDUR 'E' in the layout row is what ticks the box, and BFORM "F" makes the screen look at
    // that table.
    c().exec("INSERT INTO FORMTAN (KAYNO, TUR, CTUR, YZTUR, FTYPE, GRPDUR) VALUES (1, '2', '1', 'N', 'K', 'E')");
    shell::globalSettings().ETANIM.BFORM = "F";
    auto& f = open();
    EXPECT_TRUE(f.CBGRUP->isChecked());
}

TEST_F(CollectionScreen, TwoScreensOnTwoConnectionsKeepTheirOwnRows)
{
    addVoucher(c(), 6201, "A", {{.HARNO = 1, .TUTAR = 10}, {.HARNO = 2, .TUTAR = 20, .DONEM = 2}});
    shell::TDM other;
    // A second connection to the same database, held by its own data module, as if a second desk
    // were working beside the first.
    other.adoptMainConnection(testing_support::openDatabase(c().params().database));
    auto& gs = shell::globalSettings();
    // Built directly and not through open(), because each screen needs its own data module.
    TFRMTAHSIL a(dm, gs);
    TFRMTAHSIL b(other, gs);
    for (TFRMTAHSIL* w : {&a, &b}) {
        w->clock = fixedClock();
        w->open({CollectionMode::New, 1, 101, 0, std::nullopt});
        w->show();
    }
    // The scratch number is what keeps the rows of two screens apart, so everything below depends
    // on the numbers being different.
    ASSERT_NE(a.scratchNo(), b.scratchNo());
    a.selectOffer(1);
    a.DBGrid1DblClick();
    b.selectOffer(2);
    // Takes over every offered line, not just the selected one, so b ends with 2 picked lines and
    // an empty offer, while a has 1 of each.
    b.mnTumunuAktar->trigger();
    EXPECT_EQ(a.visibleOffer(), QList<int>{2});
    EXPECT_EQ(a.workspace().picked().size(), 1);
    EXPECT_TRUE(b.visibleOffer().isEmpty());
    EXPECT_EQ(b.workspace().picked().size(), 2);
    // Nothing of either is in the shared scratch tables, before or after they close.
    EXPECT_EQ(scratchRows(c(), a.scratchNo()) + scratchRows(c(), b.scratchNo()), 0);
    a.runCommand(shell::Command::Cancel);
    collections::setCollectionSave([](TFRMTAHSIL&, bool) { return true; });
    // As in the test above, the save was installed after the screens were opened, so b has to work
    // out its save keys again.
    b.HAKVER();
    EXPECT_TRUE(b.runCommand(shell::Command::Save));
    EXPECT_FALSE(a.isVisible());
    EXPECT_FALSE(b.isVisible());
    EXPECT_TRUE(a.workspace().picked().isEmpty());
    EXPECT_TRUE(b.workspace().picked().isEmpty());
    EXPECT_EQ(scratchRows(c(), a.scratchNo()), 0);
    // Read through b's own connection, because rows it had not committed could stay unseen from
    // the other one.
    EXPECT_EQ(scratchRows(other.main(), b.scratchNo()), 0);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM GECTHK").toInt() + c().scalar("SELECT COUNT(*) FROM GECTHS").toInt(), 0);
    // The ledger is untouched.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM THKTHS WHERE THSFISNO>0").toInt(), 0);
}

TEST_F(CollectionScreen, PropertyViewOfALineMadeFromADeclaration)
{
    // Declaration 55 points to property 77. Declaration 56 has EMHARNO 0, which means that it has
    // no property to show.
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, TTUR) VALUES (1, 55, '2', 77, 2023, 'A')");
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, TTUR) VALUES (1, 56, '1', 0, 2023, 'A')");
    addVoucher(c(), 6301, "A",
               {{.HARNO = 1, .VTAR = QDate(2024, 1, 1), .YIL = "2023", .ILGNO = 55},
                {.HARNO = 2, .VTAR = QDate(2024, 2, 1), .ILGNO = 0},
                {.HARNO = 3, .VTAR = QDate(2024, 3, 1), .ILGNO = 56}});
    // This line names declaration 55 too, but a "T" voucher is offered as a whole, so its row must
    // not open the property view.
    addVoucher(c(), 6302, "T", {{.HARNO = 4, .ILGNO = 55}});
    // Until the property windows are there, the item stays closed.
    {
        auto& w = open();
        EXPECT_FALSE(w.mnZerpaBilgisi->isEnabled());
        w.runCommand(shell::Command::Cancel);
    }
    property::registerPropertyViewScreens(shell::globalSettings(), dm, *store);
    QVariantList inputs;
    dialogScript = [&](shell::ZForm& z) {
        // The cast to a reference throws if any other window was opened, so the inputs are only
        // read from the property view.
        auto& view = dynamic_cast<property::TFRMZRPBIL&>(z);
        inputs = {view.property().MUKNO, view.property().EMTUR, view.property().EMHARNO, view.year()};
    };
    auto& w = open();
    ASSERT_TRUE(w.mnZerpaBilgisi->isEnabled());
    struct Case {
        int KAYNO;
        bool opens;
        const char* what;
    };
    // KAYNO 1 is the whole voucher, then the lines by year and period: 2023 first.
    for (const Case& k : {Case{2, true, "a line of a declaration"}, Case{1, false, "a whole voucher"},
                          Case{3, false, "a line without a declaration"},
                          Case{4, false, "a declaration without a property"}}) {
        SCOPED_TRACE(k.what);
        // Both are emptied for each case, or a window opened by the case before would count for
        // this one.
        opened.clear();
        inputs.clear();
        w.selectOffer(k.KAYNO);
        w.mnZerpaBilgisi->trigger();
        EXPECT_EQ(opened, k.opens ? QStringList{"TFRMZRPBIL"} : QStringList{});
        if (k.opens) {
            EXPECT_EQ(inputs, (QVariantList{qint64(1), QString("2"), qint64(77), 2023}));
        }
    }
}

} // namespace

namespace {

using namespace collections;
using namespace collection_fixture;

TEST_F(CollectionScreen, WithoutTheViewRightNeitherWindowOpens)
{
    // The first letter of 121 is the view right. The dialog is refused as well although 123 allows
    // everything, so it depends on 121 too.
    loginWith({{121, "HEEE"}, {123, "EEEE"}});
    for (shell::ZForm* w : {static_cast<shell::ZForm*>(&screen()), static_cast<shell::ZForm*>(&dialog())}) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_FALSE(w->mayOpen());
        // Asking for the window directly must not get round the right: show() leaves it hidden,
        // and each of its commands is refused.
        w->show();
        EXPECT_FALSE(w->isVisible());
        for (shell::Command command : w->commands()) EXPECT_FALSE(w->runCommand(command));
    }
}

// F6 drops the screen's own rows and nothing else: work another screen keeps pending in the
// open unit on the same connection stays for that screen's save.
TEST_F(CollectionScreen, CancelLeavesOtherPendingWorkAlone)
{
    addVoucher(c(), 6401, "A", {{.HARNO = 1, .TUTAR = 10}});
    // Opened before the screen, so the insert below is still uncommitted while the screen picks a
    // line and is cancelled.
    db::Transaction pending(c());
    c().exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (2, 'ÇİFTÇİ')");
    auto& w = open();
    w.selectOffer(1);
    w.DBGrid1DblClick();
    EXPECT_TRUE(w.runCommand(shell::Command::Cancel));
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.workspace().picked().isEmpty());
    // If Cancel had ended the transaction by rollback or commit, this would fail. The commit and
    // the count after it show that the inserted row was kept.
    EXPECT_TRUE(c().inTransaction());
    pending.commit();
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM MESLEK WHERE MESKOD=2").toInt(), 1);
}

} // namespace
