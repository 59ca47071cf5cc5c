#include "declaration_row_fixture.h"
#include "declarations/declaration_row_api.h"
#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_row_screens.h"
#include "declarations/tfrma1beybil.h"
#include "declarations/tfrma1beylst.h"
#include "declarations/tfrma2beybil.h"
#include "declarations/tfrma2beylst.h"
#include "declarations/tfrmbnbeybil.h"
#include "declarations/tfrmbnbeylst.h"
#include "platform/db/held_rows.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

#include <memory>

using namespace declarations;
using row_fixture::addLine;
using row_fixture::addVoucher;
using row_fixture::declarationRow;
using row_fixture::kNow;
using row_fixture::lineAmount;
using row_fixture::m;

namespace {

class DeclarationRowScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        save_fixture::addSaveReferenceRows(dm.main());
        dm.main().exec("UPDATE ETANIM SET IZL='E'");
        settings = run_fixture::settingsOf(dm.main());
    }

    db::Connection& c() { return dm.main(); }

    // Row 11 of the kind on voucher 3001 with two tax lines of 50 on the kind's account.
    void addAccruedRow(const char* EMTUR, const char* account, qint64 BHARNO = 11)
    {
        insertDeclaration(c(), declarationRow(EMTUR, BHARNO, 3001, 2024, "100"));
        addVoucher(c(), 3001, "100");
        addLine(c(), 3001, 1, account, 1, "50", BHARNO);
        addLine(c(), 3001, 2, account, 2, "50", BHARNO);
    }

    void open(DeclarationRowEditor& w, qint64 MUKNO, qint64 BHARNO)
    {
        w.clock = [] { return kNow; };
        w.editRow({MUKNO, BHARNO});
        w.show();
    }

    void open(DeclarationRowListWindow& w, qint64 MUKNO, int year)
    {
        w.clock = [] { return kNow; };
        w.showRows({MUKNO, year});
        w.show();
    }

    // Logins on; the user holds right 113 with these letters (view, add, change, delete).
    void loginWith(const char* letters)
    {
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (5, 113, :G, :K, :D, :S)",
                 {{"G", QString(letters[0])}, {"K", QString(letters[1])}, {"D", QString(letters[2])},
                  {"S", QString(letters[3])}});
        settings.ETANIM.UDUR = "1";
        settings.LoggedInUserNo = 5;
        settings.LoggedInLoginName = "MEMUR";
        settings.rights.RIGHTSAKTAR(c(), 5);
    }

    static void press(QWidget& w, Qt::Key key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(&w, &event);
    }

    int auditCount(const char* section)
    {
        return c().scalar("SELECT COUNT(*) FROM IZLEM WHERE BOLUM=:B", {{"B", QString::fromUtf8(section)}}).toInt();
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

} // namespace

// A building, a plot and a field-land row opened, edited and saved end to end: the tax follows
// rate and base, the save re-prices the voucher and closes the editor.
TEST_F(DeclarationRowScreens, EditorsSaveEndToEndWithRepricing)
{
    struct Case {
        const char* EMTUR;
        const char* account;
        std::function<std::unique_ptr<DeclarationRowEditor>(shell::TDM&, shell::GlobalSettings&)> make;
        const char* caption;
    };
    const Case cases[] = {
        {"1", "01", [](shell::TDM& d, shell::GlobalSettings& s) { return std::make_unique<TFRMBNBEYBIL>(d, s); },
         "BİNA BEYAN BİLGİLERİ"},
        {"2", "02", [](shell::TDM& d, shell::GlobalSettings& s) { return std::make_unique<TFRMA1BEYBIL>(d, s); },
         "ARSA BİLGİLERİ"},
        {"3", "03", [](shell::TDM& d, shell::GlobalSettings& s) { return std::make_unique<TFRMA2BEYBIL>(d, s); },
         "ARAZİ BEYANNAME  BİLGİLERİ"},
    };
    qint64 BHARNO = 11;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.EMTUR);
        c().exec("DELETE FROM THKTHS WHERE TUR='2'");
        c().exec("DELETE FROM TAHAK WHERE TUR='2'");
        addAccruedRow(k.EMTUR, k.account, ++BHARNO);
        auto w = k.make(dm, settings);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(k.caption));
        open(*w, 1, BHARNO);
        ASSERT_TRUE(w->rowLoaded());
        EXPECT_EQ(w->edit("PARSEL")->text(), "3");
        EXPECT_EQ(w->edit("THKTUT")->text(), "100,00");
        EXPECT_EQ(w->shownText("YIL"), "2024");
        EXPECT_EQ(w->choice("CKOD")->currentText(), "ATATÜRK CADDESİ");
        EXPECT_TRUE(w->CheckBox1->isChecked());
        EXPECT_EQ(w->PreviousTaxAmount(), m("100"));

        // Turkish typing: "12.000" is twelve thousand.
        w->edit("VERMAT")->setText("12.000");
        w->edit("ORAN")->setText("3");
        EXPECT_EQ(w->edit("THKTUT")->text(), "36,00");
        w->edit("PARSEL")->setText("77");
        EXPECT_TRUE(w->runCommand(shell::Command::Save));

        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        EXPECT_TRUE(w->accepted());
        EXPECT_FALSE(w->isVisible());
        const auto stored = readDeclaration(c(), 1, BHARNO);
        EXPECT_EQ(stored->THKTUT, m("36"));
        EXPECT_EQ(stored->VERMAT, m("12000"));
        EXPECT_EQ(stored->PARSEL, "77");
        EXPECT_EQ(stored->MKOD, 1);
        EXPECT_EQ(stored->CKOD, 10);
        EXPECT_EQ(lineAmount(c(), 1), m("18"));
        EXPECT_EQ(lineAmount(c(), 2), m("18"));
        EXPECT_EQ(row_fixture::voucherTotal(c(), 3001), m("36"));
    }
    EXPECT_EQ(auditCount("BEYAN DEĞİ"), 6);
}

// "Tahakkuk Fişi Güncelle" starts ticked only for a row whose voucher exists: a row saved
// without a voucher, or whose voucher is gone, saves a changed tax without a re-pricing that
// could only refuse it.
TEST_F(DeclarationRowScreens, TheUpdateBoxStartsUntickedForARowWithoutVoucher)
{
    struct Case {
        const char* what;
        qint64 THKFISNO;
        bool voucher;
        bool ticked;
    };
    const Case cases[] = {
        {"saved without a voucher", 0, false, false},
        {"its voucher gone", 3002, false, false},
        {"its voucher there", 3001, true, true},
    };
    qint64 BHARNO = 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        messages.clear();
        insertDeclaration(c(), declarationRow("1", ++BHARNO, k.THKFISNO, 2024, "100"));
        if (k.voucher) {
            addVoucher(c(), k.THKFISNO, "100");
            addLine(c(), k.THKFISNO, 10 * BHARNO + 1, "01", 1, "50", BHARNO);
            addLine(c(), k.THKFISNO, 10 * BHARNO + 2, "01", 2, "50", BHARNO);
        }
        TFRMBNBEYBIL w(dm, settings);
        open(w, 1, BHARNO);
        ASSERT_TRUE(w.rowLoaded());
        EXPECT_EQ(w.CheckBox1->isChecked(), k.ticked);
        // Without a voucher the box cannot be ticked, and says why.
        EXPECT_EQ(w.CheckBox1->isEnabled(), k.voucher);
        EXPECT_EQ(shell::disabledReason(w.CheckBox1), k.voucher ? QString() : kNoVoucherToRepriceMessage);
        w.edit("ORAN")->setText("3");
        ASSERT_TRUE(w.runCommand(shell::Command::Save));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(readDeclaration(c(), 1, BHARNO)->ORAN, m("3"));
        if (k.voucher) {
            EXPECT_EQ(row_fixture::voucherTotal(c(), k.THKFISNO), readDeclaration(c(), 1, BHARNO)->THKTUT);
        }
    }
}

// "Tahakkuk Fişi Güncelle" ticked all the same for a row without a voucher: F5 refuses at once
// with the reason in Turkish and writes nothing (it used to fail inside the re-pricing, showing
// only "Hata oluştuğundan..." while the reason went to an English log line).
TEST_F(DeclarationRowScreens, F5RefusesARepricingWithoutVoucherSayingWhy)
{
    for (const qint64 THKFISNO : {qint64(0), qint64(3009)}) {
        SCOPED_TRACE(THKFISNO);
        messages.clear();
        const qint64 BHARNO = 60 + THKFISNO % 7;
        insertDeclaration(c(), declarationRow("1", BHARNO, THKFISNO, 2024, "100"));
        TFRMBNBEYBIL w(dm, settings);
        open(w, 1, BHARNO);
        ASSERT_TRUE(w.rowLoaded());
        w.CheckBox1->setEnabled(true);
        w.CheckBox1->setChecked(true);
        w.edit("ORAN")->setText("3");
        w.runCommand(shell::Command::Save);
        EXPECT_EQ(messages.texts(), QStringList{kNoVoucherToRepriceMessage + "\n" + kRowNotSavedLine});
        EXPECT_EQ(readDeclaration(c(), 1, BHARNO)->THKTUT, m("100"));
        EXPECT_EQ(auditCount("BEYAN DEĞİ"), 0);
    }
}

// At the editor's own F5: a row accrued at tax 0 on a voucher that carries another row's tax (a
// year before the acquisition, an exemption) is corrected with "Tahakkuk Fişi Güncelle" ticked as
// it opens, and its voucher gets the tax lines it now needs (it read "Hata oluştuğundan ...
// YAPILAMADI"); a minus typed in the base is refused, saying why, with the editor left open and
// nothing written.
TEST_F(DeclarationRowScreens, F5RepricesARowAccruedAtTaxZeroAndRefusesAMinus)
{
    c().exec("ALTER SEQUENCE GEN_HARNO RESTART WITH 100");
    insertDeclaration(c(), declarationRow("2", 71, 3001, 2024, "0"));
    addVoucher(c(), 3001, "100");
    addLine(c(), 3001, 1, "01", 1, "50", 70);   // another row's, a building's
    addLine(c(), 3001, 2, "01", 2, "50", 70);
    {
        SCOPED_TRACE("a minus typed in the base");
        messages.clear();
        TFRMA1BEYBIL w(dm, settings);
        open(w, 1, 71);
        ASSERT_TRUE(w.rowLoaded());
        w.edit("VERMAT")->setText("-100000");
        EXPECT_EQ(w.edit("THKTUT")->text(), "-200,00");   // the rate worked it out
        w.runCommand(shell::Command::Save);
        EXPECT_EQ(messages.texts(), QStringList{kNegativeBaseOrTaxMessage});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(readDeclaration(c(), 1, 71)->VERMAT, m("10000"));
        EXPECT_EQ(row_fixture::voucherTotal(c(), 3001), m("100"));
    }
    {
        SCOPED_TRACE("a base typed on the row accrued at 0");
        messages.clear();
        TFRMA1BEYBIL w(dm, settings);
        open(w, 1, 71);
        ASSERT_TRUE(w.rowLoaded());
        EXPECT_TRUE(w.CheckBox1->isChecked());
        w.edit("VERMAT")->setText("12000");
        ASSERT_TRUE(w.runCommand(shell::Command::Save));
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
        EXPECT_EQ(readDeclaration(c(), 1, 71)->THKTUT, m("24"));
        EXPECT_EQ(row_fixture::voucherTotal(c(), 3001), m("124"));
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND THKFISNO=3001 AND YHKOD='02' AND ILGNO=71")
                      .toInt(),
                  2);
    }
}

// An editor left open while another desk works on its row: F5 compares, under lock, the row as
// the editor read it with the row as it is, and refuses a changed row with the definition screens'
// sentence, writing nothing over the other desk's work and keeping the clerk's input; a row gone
// says so; with nothing in between the save goes through.
TEST_F(DeclarationRowScreens, F5RefusesARowAnotherDeskChangedSinceTheEditorReadItAndKeepsTheInput)
{
    struct Case {
        const char* what;
        const char* meanwhile;   // the other desk's work on row BHARNO (bound as :B); empty: none
        QString said;            // empty: saved
    };
    const Case cases[] = {
        {"another clerk saved its parcel", "UPDATE BEYAN SET PARSEL='9' WHERE BHARNO=:B", db::kChangedSinceReadMessage},
        {"its tax was re-priced", "UPDATE BEYAN SET THKTUT=120 WHERE BHARNO=:B", db::kChangedSinceReadMessage},
        {"its rate was changed", "UPDATE BEYAN SET ORAN=7 WHERE BHARNO=:B", db::kChangedSinceReadMessage},
        {"it was deleted", "DELETE FROM BEYAN WHERE BHARNO=:B", kRowGoneMessage},
        {"nothing in between", "", {}},
    };
    qint64 BHARNO = 80;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        insertDeclaration(c(), declarationRow("2", ++BHARNO, 0, 2024, "100"));
        TFRMA1BEYBIL w(dm, settings);
        open(w, 1, BHARNO);
        ASSERT_TRUE(w.rowLoaded());
        w.edit("PARSEL")->setText("77");
        if (*k.meanwhile) c().exec(QString::fromLatin1(k.meanwhile), {{"B", BHARNO}});
        const std::optional<DeclarationRow> asLeft = readDeclaration(c(), 1, BHARNO);
        const int audits = auditCount("BEYAN DEĞİ");
        messages.clear();
        w.runCommand(shell::Command::Save);
        if (k.said.isEmpty()) {
            EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
            EXPECT_TRUE(w.accepted());
            EXPECT_EQ(readDeclaration(c(), 1, BHARNO)->PARSEL, "77");
            continue;
        }
        EXPECT_EQ(messages.texts(), QStringList{k.said});
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(w.edit("PARSEL")->text(), "77");
        const std::optional<DeclarationRow> now = readDeclaration(c(), 1, BHARNO);
        EXPECT_EQ(now.has_value(), asLeft.has_value());
        if (now && asLeft) {
            EXPECT_EQ(now->PARSEL, asLeft->PARSEL);
            EXPECT_EQ(now->THKTUT, asLeft->THKTUT);
            EXPECT_EQ(now->ORAN, asLeft->ORAN);
        }
        EXPECT_EQ(auditCount("BEYAN DEĞİ"), audits);
        EXPECT_FALSE(c().inTransaction());
        w.runCommand(shell::Command::Cancel);
    }
}

// Building areas and the field land's whole square metres as the editor stores them.
TEST_F(DeclarationRowScreens, EditorAreas)
{
    insertDeclaration(c(), declarationRow("1", 11, 0, 2024, "10"));
    TFRMBNBEYBIL b(dm, settings);
    open(b, 1, 11);
    EXPECT_EQ(b.shownText("CARM2"), "100");
    EXPECT_EQ(b.shownText("CHESM2"), "50,0000");
    b.edit("BNARPAY2")->setText("0");
    EXPECT_EQ(b.shownText("CARM2"), "");
    b.CheckBox1->setChecked(false);
    ASSERT_TRUE(b.runCommand(shell::Command::Save));
    EXPECT_EQ(readDeclaration(c(), 1, 11)->ARM2, 300);
    // CHESM2 follows CARM2, so it is empty as well and HESM2 takes the ARM2 just stored.
    EXPECT_EQ(readDeclaration(c(), 1, 11)->HESM2, 300);

    for (const auto& [area, stored] : {std::pair{"25", 12.0}, std::pair{"27", 14.0}}) {
        SCOPED_TRACE(area);
        c().exec("DELETE FROM BEYAN");
        insertDeclaration(c(), declarationRow("3", 21, 0, 2024, "10"));
        TFRMA2BEYBIL f(dm, settings);
        open(f, 1, 21);
        f.edit("YUZOLC")->setText(area);
        EXPECT_EQ(f.shownText("CHESM2"), QString::number(stored == 12.0 ? 12.5 : 13.5, 'f', 4).replace('.', ','));
        ASSERT_TRUE(f.runCommand(shell::Command::Save));
        EXPECT_EQ(readDeclaration(c(), 1, 21)->HESM2, stored);
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
}

// A tax typed back to its loaded value saves without re-pricing; numbers 0 give one message, no
// loop, and the save creates nothing; a bad year is refused with the editor left open.
TEST_F(DeclarationRowScreens, EditorRefusalsAndNoRepricing)
{
    addAccruedRow("1", "01");
    {
        TFRMBNBEYBIL w(dm, settings);
        open(w, 1, 11);
        w.edit("ORAN")->setText("3");
        EXPECT_EQ(w.edit("THKTUT")->text(), "30,00");
        w.edit("THKTUT")->setText("100");
        ASSERT_TRUE(w.runCommand(shell::Command::Save));
        EXPECT_TRUE(w.accepted());
        EXPECT_EQ(lineAmount(c(), 1), m("50"));
        EXPECT_EQ(auditCount("BEYAN DEĞİ"), 1);
    }
    {
        TFRMA1BEYBIL w(dm, settings);
        open(w, 0, 11);
        QApplication::processEvents();
        w.hide();
        w.show();   // shown again: its own message again, once
        QApplication::processEvents();
        EXPECT_EQ(messages.texts(), QStringList({kRowEditorUnknownMessage, kRowEditorUnknownMessage}));
        EXPECT_FALSE(w.rowLoaded());
        messages.clear();
        w.runCommand(shell::Command::Save);
        EXPECT_EQ(messages.texts(), QStringList{kRowEditorUnknownMessage});
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 1);
        EXPECT_TRUE(w.isVisible());
        w.runCommand(shell::Command::Cancel);
        EXPECT_FALSE(w.isVisible());
    }
    {
        messages.clear();
        TFRMBNBEYBIL w(dm, settings);
        open(w, 1, 11);
        w.choose("KISIT", "S");
        w.edit("KBASYIL")->setText("224");
        w.runCommand(shell::Command::Save);
        EXPECT_EQ(messages.texts(), QStringList{kYearDigitsMessage});
        EXPECT_TRUE(w.isVisible());
        w.edit("KBASYIL")->setText("2024");
        w.edit("BYASI")->setText("x");
        messages.clear();
        w.runCommand(shell::Command::Save);
        ASSERT_EQ(messages.texts().size(), 1);
        EXPECT_TRUE(messages.last().startsWith("DİKKAT!"));
        EXPECT_EQ(readDeclaration(c(), 1, 11)->KISIT, "Y");
        w.runCommand(shell::Command::Cancel);
    }
}

// The restriction and exemption fields show and hide with their letters.
TEST_F(DeclarationRowScreens, RestrictionAndExemptionVisibility)
{
    insertDeclaration(c(), declarationRow("1", 11, 0, 2024, "10"));
    DeclarationRow land = declarationRow("3", 12, 0, 2024, "10");
    land.MUAF = "X";   // a letter the list does not know: an empty text
    insertDeclaration(c(), land);
    TFRMBNBEYBIL b(dm, settings);
    open(b, 1, 11);
    struct Case {
        const char* letter;
        bool shown;
        bool duration;
    };
    for (const Case& k : {Case{"Y", false, false}, Case{"D", true, false}, Case{"S", true, true}}) {
        SCOPED_TRACE(k.letter);
        b.choose("KISIT", k.letter);
        b.choose("MUAF", k.letter);
        EXPECT_EQ(!b.edit("KBASYIL")->isHidden(), k.shown);
        EXPECT_EQ(!b.edit("KISTOR")->isHidden(), k.shown);
        EXPECT_EQ(!b.label("Kıst.Or.")->isHidden(), k.shown);
        EXPECT_EQ(!b.edit("KSUR")->isHidden(), k.duration);
        EXPECT_EQ(!b.edit("MBASYIL")->isHidden(), k.shown);
        EXPECT_EQ(!b.edit("MSUR")->isHidden(), k.duration);
    }
    EXPECT_EQ(b.choice("KISIT")->currentText(), "Süreli");
    // The streets follow the neighbourhood.
    b.choose("MKOD", 2);
    EXPECT_EQ(b.choice("CKOD")->count(), 1);
    EXPECT_EQ(b.choice("CKOD")->currentText(), "KÖY YOLU");
    b.runCommand(shell::Command::Cancel);

    TFRMA2BEYBIL f(dm, settings);
    open(f, 1, 12);
    EXPECT_EQ(f.choice("MUAF")->currentText(), "");
    EXPECT_FALSE(f.label(" Muafiyet Yılı/Süresi")->isHidden());
    f.choose("MUAF", "Y");
    EXPECT_TRUE(f.label(" Muafiyet Yılı/Süresi")->isHidden());
    EXPECT_TRUE(f.label(" Kısıtlılık Yılı/Sür/Or.")->isHidden());
    f.choose("KISIT", "D");
    EXPECT_FALSE(f.label(" Kısıtlılık Yılı/Sür/Or.")->isHidden());
    EXPECT_TRUE(f.edit("KSUR")->isHidden());
    f.runCommand(shell::Command::Cancel);
}

// The lists: joined names, the list's own cost, empty text for unknown letters, the columns of
// each kind.
TEST_F(DeclarationRowScreens, ListsShowRowsAndDetail)
{
    DeclarationRow b = declarationRow("1", 11, 0, 2024, "36");
    b.ARBIRDEG = m("100");
    b.INSMAL = m("2000");
    b.KALFARK = m("30");
    b.ASFARK = m("20");
    b.ASPAY = m("500");
    b.KISIT = "Q";
    insertDeclaration(c(), b);
    insertDeclaration(c(), declarationRow("1", 12, 0, 2024, "5"));
    insertDeclaration(c(), declarationRow("3", 13, 0, 2024, "5"));

    TFRMBNBEYLST w(dm, settings);
    EXPECT_EQ(w.windowTitle(), "BİNA BEYANLARI LİSTESİ");
    open(w, 1, 2024);
    EXPECT_EQ(w.gridTitles().first(), "B.No");
    ASSERT_EQ(w.rows().size(), 2);
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.DBGrid1->item(0, 1)->text(), "MERKEZ");
    EXPECT_EQ(w.DBGrid1->item(0, 2)->text(), "ATATÜRK CADDESİ");
    EXPECT_EQ(w.DBGrid1->item(0, 7)->text(), "4/55");
    EXPECT_EQ(w.detailText("MALIYET"), "2.150,00");
    EXPECT_EQ(w.detailText("KISIT"), "");
    EXPECT_EQ(w.detailText("MUAF"), "Yok");
    EXPECT_EQ(w.detailText("KAL"), "Var");
    EXPECT_EQ(w.detailText("ITUR"), "BETONARME KARKAS");
    EXPECT_EQ(w.detailText("THKTUT"), "36,00");
    EXPECT_EQ(w.detailText("BHARNO"), "11");
    w.selectRow(1);
    EXPECT_EQ(w.detailText("THKTUT"), "5,00");
    EXPECT_TRUE(w.BtnYeni->isHidden());
    w.runCommand(shell::Command::Exit);

    TFRMA1BEYLST p(dm, settings);
    open(p, 1, 2024);
    EXPECT_FALSE(p.gridTitles().contains("B.No"));
    EXPECT_TRUE(p.rows().isEmpty());
    EXPECT_EQ(p.detailText("THKTUT"), "");
    p.runCommand(shell::Command::Exit);

    TFRMA2BEYLST f(dm, settings);
    open(f, 1, 2024);
    EXPECT_EQ(f.windowTitle(), "ARAZI BEYANLARI LİSTESİ");
    ASSERT_EQ(f.rows().size(), 1);
    EXPECT_EQ(f.detailText("ACINS"), "BAĞ");
    f.runCommand(shell::Command::Exit);
    EXPECT_TRUE(messages.texts().isEmpty());
}

// The tax panel of each list: the tax year, the kind's own price and cost lines, the declared
// amounts, the kind's reliefs, then base, rate and tax, in this order.
TEST_F(DeclarationRowScreens, ListTaxPanelsStandInTheirOrder)
{
    const auto taxPanelCaptions = [](DeclarationRowListWindow& w) {
        QStringList captions;
        for (QGroupBox* box : w.findChildren<QGroupBox*>()) {
            if (box->title() != QStringLiteral("VERGİ BEYAN BİLGİLERİ")) continue;
            auto* grid = qobject_cast<QGridLayout*>(box->layout());
            if (!grid) continue;
            for (int r = 0; r < grid->rowCount(); ++r) {
                QLayoutItem* item = grid->itemAtPosition(r, 0);
                auto* label = item ? qobject_cast<QLabel*>(item->widget()) : nullptr;
                if (label && !label->isHidden()) captions << label->text();
            }
        }
        return captions;
    };
    const QStringList tail = {" Önceki Yıl V.Mat.", " Vergi Matrahı", " Vergi Oranı", " Vergi Tutarı"};
    TFRMBNBEYLST building(dm, settings);
    EXPECT_EQ(taxPanelCaptions(building),
              QStringList({" Vergi Yılı", " Bina Yaşı", " Arsa m2 Birim Fiy.", " İnşaat m2 Birim F.",
                           " İnşaat Maliyeti", " Kalorifer Farkı", " Asansör Farkı", " Bina Maliyeti",
                           " Aşınma Payı İndirimi", " Arsa Değeri", " Asgari Beyan", " Beyan Edilen",
                           " Muafiyet Tutarı"}) + tail);
    TFRMA1BEYLST plot(dm, settings);
    EXPECT_EQ(taxPanelCaptions(plot), QStringList({" Vergi Yılı", " Arsa m2 Birim Fiy.", " Asgari Beyan",
                                                   " Beyan Edilen", " Kısıtlılık Tutarı"}) + tail);
    TFRMA2BEYLST land(dm, settings);
    EXPECT_EQ(taxPanelCaptions(land), QStringList({" Vergi Yılı", " Arazi m2 Birim Fiy.", " Asgari Beyan",
                                                   " Beyan Edilen", " Kısıtlılık Tutarı", " Muafiyet Tutarı"}) + tail);
}

// F10 refused while the voucher exists; a row never accrued is deleted with its audit record and
// the list stands on its first row; after an edit through F4 the list shows the change.
TEST_F(DeclarationRowScreens, ListDeleteAndChange)
{
    addAccruedRow("1", "01", 10);
    insertDeclaration(c(), declarationRow("1", 11, 0, 2024, "5"));
    insertDeclaration(c(), declarationRow("1", 12, 0, 2024, "6"));
    TFRMBNBEYLST w(dm, settings);
    open(w, 1, 2024);
    ASSERT_EQ(w.rows().size(), 3);

    messages.answer(true);
    EXPECT_TRUE(w.runCommand(shell::Command::Delete));
    EXPECT_EQ(messages.texts(), QStringList({kRowDeleteQuestion, kAccruedRowMessage}));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 3);

    messages.clear();
    messages.answer(false);
    w.selectRow(1);
    w.runCommand(shell::Command::Delete);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 3);

    messages.answer(true);
    w.selectRow(1);
    w.runCommand(shell::Command::Delete);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN WHERE BHARNO=11").toInt(), 0);
    EXPECT_EQ(auditCount("ABONE LST"), 1);
    EXPECT_TRUE(c().scalar("SELECT ACIK FROM IZLEM WHERE BOLUM='ABONE LST'").toString().contains("B.No:11"));
    ASSERT_EQ(w.rows().size(), 2);
    EXPECT_EQ(w.currentRow(), 0);
    EXPECT_EQ(w.detailText("BHARNO"), "10");

    // F4 on the second row: the editor of the kind for that row.
    messages.clear();
    w.selectRow(1);
    qint64 openedFor = 0;
    w.openEditor = [&](qint64 MUKNO, qint64 BHARNO) {
        openedFor = BHARNO;
        TFRMBNBEYBIL editor(dm, settings);
        open(editor, MUKNO, BHARNO);
        editor.edit("THKTUT")->setText("7,50");
        // Never accrued: nothing to re-price.
        editor.CheckBox1->setChecked(false);
        editor.runCommand(shell::Command::Save);
    };
    EXPECT_TRUE(w.runCommand(shell::Command::Change));
    EXPECT_EQ(openedFor, 12);
    EXPECT_EQ(w.currentRow(), 0);
    w.selectRow(1);
    EXPECT_EQ(w.detailText("THKTUT"), "7,50");
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('\n').toStdString();
    w.runCommand(shell::Command::Exit);
}

// Without the letters of right 113 (logins on) the editor's F5 and the list's F10 do nothing,
// by key or by button.
TEST_F(DeclarationRowScreens, RightsGuardSaveAndDelete)
{
    addAccruedRow("1", "01");
    insertDeclaration(c(), declarationRow("1", 12, 0, 2024, "6"));
    loginWith("EHHH");

    TFRMBNBEYBIL e(dm, settings);
    open(e, 1, 11);
    ASSERT_TRUE(e.isVisible());
    e.edit("THKTUT")->setText("70");
    EXPECT_FALSE(e.BtnKayit->isEnabled());
    press(e, Qt::Key_F5);
    e.BtnKayit->click();
    EXPECT_FALSE(e.runCommand(shell::Command::Save));
    EXPECT_TRUE(e.isVisible());
    EXPECT_EQ(readDeclaration(c(), 1, 11)->THKTUT, m("100"));
    e.runCommand(shell::Command::Cancel);

    TFRMBNBEYLST l(dm, settings);
    open(l, 1, 2024);
    l.selectRow(1);
    EXPECT_FALSE(l.BitBtn4->isEnabled());
    press(l, Qt::Key_F10);
    l.BitBtn4->click();
    EXPECT_FALSE(l.runCommand(shell::Command::Delete));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 2);
    EXPECT_TRUE(messages.texts().isEmpty());   // no question was asked
    l.runCommand(shell::Command::Exit);

    // With the letters both work.
    c().exec("UPDATE RIGHTS SET K='E', D='E', S='E' WHERE HNO=5 AND KOD=113");
    settings.rights.RIGHTSAKTAR(c(), 5);
    TFRMBNBEYLST l2(dm, settings);
    open(l2, 1, 2024);
    l2.selectRow(1);
    messages.answer(true);
    EXPECT_TRUE(l2.runCommand(shell::Command::Delete));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM BEYAN").toInt(), 1);
    l2.runCommand(shell::Command::Exit);
}

// The six screens are registered under their names and the entry points find them by kind.
TEST_F(DeclarationRowScreens, Registration)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "ZEMO-TEST", "ROWS");
    registerDeclarationRowScreens(settings, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    for (PropertyKind kind : {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land}) {
        ASSERT_TRUE(registry.has(declarationRowEditorName(kind)));
        ASSERT_TRUE(registry.has(declarationRowListName(kind)));
        EXPECT_EQ(registry.screen(declarationRowEditorName(kind))->objectName(), declarationRowEditorName(kind));
        EXPECT_EQ(registry.screen(declarationRowListName(kind))->objectName(), declarationRowListName(kind));
    }
    EXPECT_EQ(declarationRowListName(PropertyKind::Plot), "TFRMA1BEYLST");
    EXPECT_EQ(declarationRowEditorName(PropertyKind::Land), "TFRMA2BEYBIL");
    for (PropertyKind kind : {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land}) {
        registry.unregisterScreen(declarationRowEditorName(kind));
        registry.unregisterScreen(declarationRowListName(kind));
    }
}
