// Layout 0 and the consistency check as windows: the activation rule (profession and kind back
// to "TÜMÜ", the working year, the month kept), the position after the voucher screen, the
// search outside the filter, the layout buttons and "Çıkış", the deletion's audit prefix, and the
// check's double-click behind 111 D.

#include "accruals/accrual_layout_screens.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkkont.h"
#include "accruals/tfrmthklst.h"
#include "accruals/tfrmthklst1.h"
#include "platform/progress/progress_window.h"
#include "platform/report/scripted_print_dialogs.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <atomic>
#include <memory>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

namespace {

using namespace accruals;
using namespace ledger_fixture;

void header(db::Connection& c, qint64 no, qint64 MUKNO, qint64 TEKSICNO, const QDate& TARIH, double TUTAR)
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES "
           "('2', :F, :S, :M, :D, 'T', 'EL İLE', :T, '2', 0)",
           {{"F", no}, {"S", TEKSICNO}, {"M", MUKNO}, {"D", TARIH}, {"T", TUTAR}});
}

class LayoutScreens : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        registerAccrualLayoutScreens(shell::globalSettings(), dm, *store);
        for (qint64 no : {10, 11, 12}) {
            addLine(c(), {101, 1, no}, {5000 + no, 10});
            header(c(), no, 1, 101, QDate(2024, 6, int(no)), 10);
        }
        addLine(c(), {102, 2, 13}, {5013, 10});
        header(c(), 13, 2, 102, QDate(2024, 7, 1), 10);
        before = ledgerRows(c());
    }
    void TearDown() override
    {
        const QStringList problems = ledgerProblems(c(), before);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
        AccrualScreens::TearDown();
    }
    TFRMTHKLST& list()
    {
        auto& w = screen<TFRMTHKLST>("TFRMTHKLST");
        w.month = 6;
        return w;
    }
    QList<qint64> shown(TFRMTHKLST& w)
    {
        QList<qint64> n;
        for (int i = 0; i < w.rowCount(); ++i) n << w.row(i)->THKFISNO;
        return n;
    }
    QHash<QString, QString> before;
};

TEST_F(LayoutScreens, ActivationResetsProfessionAndKindKeepsMonthAndFollowsTheVoucherScreen)
{
    auto& w = list();
    w.show();
    EXPECT_EQ(w.ComboBox5->currentText(), "2024");
    EXPECT_EQ(shown(w), (QList<qint64>{10, 11, 12}));
    w.ComboBox2->setCurrentIndex(2);   // "Tüzel Kişilik": none in June
    EXPECT_EQ(w.rowCount(), 0);
    w.ComboBox2->setCurrentIndex(0);

    // Add, then F6: nothing saved; the boxes are reset, the month stays, the row stays.
    w.ComboBox1->setCurrentIndex(1);   // MEMUR
    w.setCurrentRow(1);
    w.searchTaxpayer = [] { return std::optional<std::pair<qint64, qint64>>({1, 101}); };
    setAccrualDialogRunner([](shell::ZForm&) {});
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 0);
    EXPECT_EQ(w.ComboBox4->currentIndex(), 6);
    EXPECT_EQ(w.currentRow(), 1);

    // Add, then F5: the list stands on the new voucher.
    setAccrualDialogRunner([this](shell::ZForm& v) {
        addLine(c(), {101, 1, 9}, {5009, 10});
        header(c(), 9, 1, 101, QDate(2024, 6, 20), 10);
        dynamic_cast<TFRMTAHAK&>(v).closeSaved(9);
    });
    before = ledgerRows(c());
    w.SortRegistry->setChecked(true);
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    ASSERT_GE(w.currentRow(), 0);
    EXPECT_EQ(w.row(w.currentRow())->THKFISNO, 9);
    before = ledgerRows(c());

    // The right-click add takes the row's taxpayer, and needs the add letter of 111.
    QList<qint64> opened;
    setAccrualDialogRunner([&](shell::ZForm& v) { opened << dynamic_cast<TFRMTAHAK&>(v).opening().MUKNO; });
    w.setCurrentRow(0);
    w.EkleSatir->trigger();
    EXPECT_EQ(opened, (QList<qint64>{1}));
    loginWith("EHEE");
    w.HAKVER();
    w.EkleSatir->trigger();
    EXPECT_EQ(opened.size(), 1);
    shell::globalSettings().ETANIM.UDUR = "0";
    w.BTEKLE->setEnabled(true);

    // A search outside the filter says so and leaves the row.
    const int at = w.currentRow();
    w.searchTaxpayer = [] { return std::optional<std::pair<qint64, qint64>>({2, 102}); };
    ASSERT_TRUE(w.runCommand(shell::Command::Search));
    EXPECT_TRUE(messages.texts().contains(kNotInFilterMessage));
    EXPECT_EQ(w.currentRow(), at);
    // "TÜMÜ" year with the month: June of every year still excludes July's voucher 13.
    w.ComboBox5->setCurrentIndex(0);
    EXPECT_FALSE(shown(w).contains(13));
    w.hide();
}

// After the voucher screen the list is read anew and stands on the voucher saved, its place taken
// in the snapshot the list was read from: a voucher another desk saves meanwhile, ahead of it in
// the order, is not in the list, and the place counted it (the cursor one row past the voucher).
TEST_F(LayoutScreens, ThePlaceAfterTheVoucherScreenIsTheListsOwn)
{
    auto& w = list();
    w.SortVoucher->setChecked(true);
    w.show();
    ASSERT_EQ(shown(w), (QList<qint64>{10, 11, 12}));
    w.searchTaxpayer = [] { return std::optional<std::pair<qint64, qint64>>({1, 101}); };
    setAccrualDialogRunner([this](shell::ZForm& v) {
        addLine(c(), {101, 1, 9}, {5009, 10});
        header(c(), 9, 1, 101, QDate(2024, 6, 20), 10);
        dynamic_cast<TFRMTAHAK&>(v).closeSaved(9);
    });
    // Between the list's first page and its count, once: another desk saves voucher 5.
    auto once = std::make_shared<std::atomic<bool>>(false);
    w.afterFirstPage = [params = c().params(), once] {
        if (once->exchange(true)) return;
        db::Connection other(params);
        other.open();
        addLine(other, {101, 1, 5}, {5005, 10});
        header(other, 5, 1, 101, QDate(2024, 6, 5), 10);
        other.close();
    };
    ASSERT_TRUE(w.runCommand(shell::Command::New));
    w.afterFirstPage = nullptr;
    ASSERT_TRUE(*once);
    EXPECT_EQ(shown(w), (QList<qint64>{9, 10, 11, 12}));
    ASSERT_GE(w.currentRow(), 0);
    EXPECT_EQ(w.row(w.currentRow())->THKFISNO, 9);
    before = ledgerRows(c());
    w.hide();
}

TEST_F(LayoutScreens, ButtonsSwitchOrEndTheLoopAndDeletionAudits)
{
    auto& gs = shell::globalSettings();
    auto& w = list();
    w.show();
    gs.registry.THKFRM = "0";
    w.SpeedButton2->click();
    EXPECT_EQ(gs.registry.THKFRM, "2");
    EXPECT_TRUE(gs.SwitchFamilyLayout);
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.SBCIK->click();
    EXPECT_FALSE(gs.SwitchFamilyLayout);
    EXPECT_FALSE(w.isVisible());

    w.show();
    w.setCurrentRow(0);
    messages.answer(true);
    ASSERT_TRUE(w.runCommand(shell::Command::Delete)) << messages.texts().join('|').toStdString();
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=10"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE ACIK STARTING WITH 'Mük No:1 Fiş No:10'"), 1);
    EXPECT_EQ(shown(w), (QList<qint64>{11, 12}));
    before = ledgerRows(c());
    w.hide();
}

TEST_F(LayoutScreens, CheckWindowListsFindingsAndCorrectsOnlyWith111D)
{
    header(c(), 20, 1, 101, QDate(2024, 6, 2), 30);   // no lines
    before = ledgerRows(c());
    auto& w = list();
    w.show();
    int voucherScreens = 0;
    setAccrualDialogRunner([&](shell::ZForm& s) {
        if (s.objectName() == "TFRMTHKKONT") {
            s.show();
            return;
        }
        ++voucherScreens;
        addLine(c(), {101, 1, 20}, {5020, 30});   // the clerk adds the missing line and saves
        auto& voucher = dynamic_cast<TFRMTAHAK&>(s);
        voucher.closeSaved(voucher.opening().THKFISNO);
    });
    w.SpeedButton3->click();
    auto& check = screen<TFRMTHKKONT>("TFRMTHKKONT");
    QStringList texts;
    for (const auto& f : check.findings()) texts << QString("%1 %2").arg(f.THKFISNO).arg(f.ACIK);
    EXPECT_EQ(texts, (QStringList{"20 Tutar Hatalı", "20 Detay Yok"}));

    loginWith("EEHE");
    check.DBGrid1DblClick(0);
    EXPECT_EQ(voucherScreens, 0);
    loginWith("EEEE");
    check.DBGrid1DblClick(1);
    before = ledgerRows(c());
    EXPECT_EQ(voucherScreens, 1);
    EXPECT_TRUE(check.findings().isEmpty());
    check.BitBtn1->click();
    EXPECT_FALSE(check.isVisible());
    w.hide();
}

TEST_F(LayoutScreens, TheCheckReadsAsideAndAVazgecListsNothing)
{
    header(c(), 20, 1, 101, QDate(2024, 6, 2), 30);   // no lines
    before = ledgerRows(c());
    auto& w = list();
    w.show();
    setAccrualDialogRunner([](shell::ZForm& s) { s.show(); });
    {
        progress::ScriptedProgress cancel([](const QString&, qint64, qint64) { return false; });
        w.SpeedButton3->click();
    }
    auto& check = screen<TFRMTHKKONT>("TFRMTHKKONT");
    EXPECT_TRUE(check.findings().isEmpty());
    EXPECT_EQ(check.DBGrid1->rowCount(), 0);
    EXPECT_TRUE(messages.texts().isEmpty());
    check.hide();
    // The window's own connection closed: the findings come from a reading's own connection.
    c().close();
    QStringList texts;
    {
        progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
            texts << text;
            return true;
        });
        check.show();
    }
    c().open();
    EXPECT_EQ(check.findings().size(), 2);
    EXPECT_EQ(check.DBGrid1->rowCount(), 2);
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_EQ(texts.first(), check.windowTitle() + " okunuyor...");
    check.hide();
    w.hide();
}

} // namespace

namespace {

TEST_F(LayoutScreens, BothPrintsCarryThePrintedTaxpayersTotals)
{
    // Taxpayer 1: vouchers 10, 11, 12 of 10 each, one line of 11 collected.
    c().exec("UPDATE THKTHS SET THSFISNO=77 WHERE HARNO=5011");
    before = ledgerRows(c());
    auto& gs = shell::globalSettings();
    auto& w = list();
    w.show();
    w.setCurrentRow(1);
    report::ScriptedPrintDialogs prints;
    w.TahakkukListesi->trigger();
    ASSERT_EQ(prints.previewed.size(), 1);
    const report::PageModel& m = prints.previewed.first();
    EXPECT_EQ(m.named(0, "QRTHK").value(0).text, "30,00");
    EXPECT_EQ(m.named(0, "QRODEN").value(0).text, "10,00");
    EXPECT_EQ(m.named(0, "QRKAL").value(0).text, "20,00");
    EXPECT_EQ(m.named(0, "QRADSOY").value(0).text, "AHMET YILMAZ");
    QStringList marks;
    for (const auto& i : m.named(0, "DUR")) marks << i.text;
    EXPECT_EQ(marks, (QStringList{"", "Ödendi", ""}));
    EXPECT_TRUE(gs.PrintingInProgress);
    w.BorcListesi->trigger();
    ASSERT_EQ(prints.previewed.size(), 2);
    // The debt list takes the unpaid lines of every revenue type: 20 of property tax, 50 of water.
    EXPECT_EQ(prints.previewed[1].named(0, "QRTOPLAM").value(0).text, "70,00");
    gs.PrintingInProgress = false;
    w.hide();

    // Layout 1 prints the totals it shows.
    auto& l1 = screen<TFRMTHKLST1>("TFRMTHKLST1");
    l1.show();
    l1.Lookup(LookupKind::TaxpayerNo, "1");
    l1.TahakkukListesi->trigger();
    ASSERT_EQ(prints.previewed.size(), 3);
    EXPECT_EQ(prints.previewed[2].named(0, "QRTHK").value(0).text, l1.totals().accrued.toDisplay());
    EXPECT_EQ(prints.previewed[2].named(0, "QRKAL").value(0).text, "20,00");
    gs.PrintingInProgress = false;
    l1.hide();
}

} // namespace
