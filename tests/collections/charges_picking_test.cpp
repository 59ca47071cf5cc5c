// The late-payment charges of the collection screen at each of its moments, with the setting
// GBHES "E" (charge when picked) and "H" (charge on request), and the picking itself: whole
// vouchers, zero amounts, "Tümünü Aktar", "Kayıt Sil" and the discount total.

#include "collection_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

using namespace collections;
using namespace collection_fixture;

// W: a voucher paid whole, its one line of 400 due 12 April 2024 (two days after "now");
// L: a line of 100 due 31 January 2024 of a voucher paid line by line. The voucher date typed is
// 20 May 2024. At 2 % a month: L runs 2 months to now (4,00) and 3 months to the voucher date
// (6,00); W runs 1 month from its due date to the voucher date (8,00).
class ChargeMoments : public CollectionScreen, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        CollectionScreen::SetUp();
        shell::globalSettings().ETANIM.GBHES = GetParam();
        addVoucher(c(), 4001, "T", {{.HARNO = 41, .TUTAR = 400, .VTAR = QDate(2024, 4, 12)}});
        addVoucher(c(), 4002, "A", {{.HARNO = 42, .TUTAR = 100, .VTAR = QDate(2024, 1, 31)}});
    }
    bool chargeAtPicking() const { return QString(GetParam()) == "E"; }
    TFRMTAHSIL& reopen()
    {
        if (screen().isVisible()) screen().runCommand(shell::Command::Cancel);
        auto& w = open();
        w.ETAR->setText("20/05/2024");
        return w;
    }
    // The charges of the picked lines of W and L.
    static std::pair<QString, QString> picked(const TFRMTAHSIL& w)
    {
        QString wc = "-", lc = "-";
        for (const PickedRow& p : w.workspace().picked()) (p.HARNO == 41 ? wc : lc) = p.GEC.toDisplay();
        return {wc, lc};
    }
    // "Gecikme Bedeli" on L's picked row, typing `typed` and leaving with `key` (F5 or F6).
    void editCharge(TFRMTAHSIL& w, const QString& typed, int key, QString* shown = nullptr)
    {
        for (int i = 0; i < w.workspace().picked().size(); ++i)
            if (w.workspace().picked()[i].HARNO == 42) w.DBGrid2->setCurrentCell(i, 0);
        dialogScript = [&](shell::ZForm& z) {
            auto& d = dynamic_cast<TFRMGBHES&>(z);
            d.show();
            if (shown) *shown = d.EGTUT->text();
            d.EGTUT->setText(typed);
            d.chargeTyped();
            pressKey(d, key);
            EXPECT_FALSE(d.isVisible());
        };
        w.mnGecikme->trigger();
        dialogScript = {};
    }
};

TEST_P(ChargeMoments, EachMomentWithItsDateAndCondition)
{
    const bool e = chargeAtPicking();
    // The offer's charge is informative and runs to now, whatever the setting.
    {
        auto& w = reopen();
        EXPECT_EQ(w.workspace().offerRow(1)->GEC.toDisplay(), "0,00");
        EXPECT_EQ(w.workspace().offerRow(2)->GEC.toDisplay(), "4,00");
        EXPECT_EQ(w.EGECIKME->text(), "4,00");
    }
    // Picking one by one: at the voucher date, only what is due before now, only with "E".
    {
        auto& w = reopen();
        w.selectOffer(2);
        w.DBGrid1DblClick();
        w.selectOffer(1);
        w.DBGrid1DblClick();
        EXPECT_EQ(picked(w), (std::pair<QString, QString>{"0,00", e ? "6,00" : "0,00"}));
        EXPECT_EQ(w.EGEC->text(), e ? "6,00" : "0,00");
    }
    // "Tümünü Aktar": a whole voucher's lines are due when due before the voucher date.
    {
        auto& w = reopen();
        w.selectOffer(1);
        w.mnTumunuAktar->trigger();
        EXPECT_EQ(picked(w), (std::pair<QString, QString>{e ? "8,00" : "0,00", e ? "6,00" : "0,00"}));
        EXPECT_TRUE(w.visibleOffer().isEmpty());
        // "Gec.Bed.Hesapla" (there only with "H") overwrites a hand edit: at the voucher date,
        // what is due before now.
        editCharge(w, "99", Qt::Key_F5);
        EXPECT_EQ(picked(w).second, "99,00");
        EXPECT_EQ(w.BtnGecHes->isVisibleTo(&w), !e);
        w.BtnGecHes->click();
        using Pair = std::pair<QString, QString>;
        EXPECT_EQ(picked(w), (e ? Pair{"8,00", "99,00"} : Pair{"0,00", "6,00"}));
        EXPECT_EQ(w.EGENEL->text(), e ? "607,00" : "506,00");
    }
    // The dialog: computes the charge when the row has none, takes a typed one with "," and
    // gives it back only on F5.
    {
        auto& w = reopen();
        w.selectOffer(2);
        w.DBGrid1DblClick();
        QString shown;
        editCharge(w, "12,5", Qt::Key_F6, &shown);
        EXPECT_EQ(shown, "6,00");   // the picked charge, or computed from 31/01 to 20/05
        EXPECT_EQ(picked(w).second, e ? "6,00" : "0,00");
        editCharge(w, "12,5", Qt::Key_F5);
        EXPECT_EQ(picked(w).second, "12,50");
        EXPECT_EQ(w.EGEC->text(), "12,50");
        EXPECT_EQ(w.EGENEL->text(), "112,50");
        // Turkish typing: "1.250" is one thousand two hundred fifty.
        editCharge(w, "1.250", Qt::Key_F5);
        EXPECT_EQ(picked(w).second, "1.250,00");
        EXPECT_EQ(w.EGENEL->text(), "1.350,00");
    }
    EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
}

INSTANTIATE_TEST_SUITE_P(GBHES, ChargeMoments, ::testing::Values("E", "H"));

TEST_F(CollectionScreen, DialogRecomputesFromItsFieldsAndRefusesBadText)
{
    auto& d = dialog();
    d.clock = fixedClock();
    d.InputAccountCode = "01";
    d.InputAmount = Money::fromDouble(100);
    d.InputDelayCharge = Money();
    d.EVTAR->setText("31/01/2024");
    d.EHTAR->setText("10/04/2024");
    d.show();
    EXPECT_EQ(d.EHTUT->text(), "100,00");
    EXPECT_EQ(d.EGTUT->text(), "4,00");
    // Leaving the amount or a date computes anew.
    d.EHTUT->setText("200");
    d.recompute();
    EXPECT_EQ(d.EGTUT->text(), "8,00");
    d.EHTAR->setText("20/05/2024");
    d.recompute();
    EXPECT_EQ(d.EGTUT->text(), "12,00");
    // A date that is no date changes nothing.
    d.EHTAR->setText("31/02/2024");
    d.recompute();
    EXPECT_EQ(messages.last(), "DİKKAT! Tarih Hatalı..");
    EXPECT_EQ(d.charge(), Money::fromDouble(12));
    // An empty charge field is 0.
    d.EGTUT->setText("");
    d.chargeTyped();
    EXPECT_EQ(d.EGTUT->text(), "0");
    EXPECT_EQ(d.charge(), Money());
    // A dot out of a thousands place is refused with the reason, the charge kept.
    d.EGTUT->setText("12.5");
    d.chargeTyped();
    EXPECT_TRUE(messages.last().startsWith("DİKKAT! Tutar Hatalı..\nNokta yalnız binlikleri ayırır"))
        << messages.last().toStdString();
    EXPECT_EQ(d.EGTUT->text(), "0,00");
    // The amount too: "1.000" is a thousand, charged from 31/01 to 10/04 at 2 % a month.
    d.EHTAR->setText("10/04/2024");
    d.EHTUT->setText("1.000");
    d.recompute();
    EXPECT_EQ(d.EGTUT->text(), "40,00");
    d.BitBtn2->click();
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.accepted());
}

TEST_F(CollectionScreen, PickingWholeVoucherAndRemovingIt)
{
    addVoucher(c(), 5001, "T",
               {{.HARNO = 1, .TUTAR = 10},
                {.HARNO = 2, .TUTAR = 20, .KDV = 4, .YHKOD = "05"},
                {.HARNO = 3, .TUTAR = 30}});
    addVoucher(c(), 5002, "A", {{.HARNO = 4, .TUTAR = 50, .VTAR = QDate(2024, 6, 1)}});
    auto& w = open();
    w.selectOffer(1);
    w.DBGrid1DblClick();
    // Three picked rows sharing the offer row's number; the voucher leaves the offer.
    ASSERT_EQ(w.workspace().picked().size(), 3);
    for (const PickedRow& p : w.workspace().picked()) {
        EXPECT_EQ(p.KAYNO, 1);
        EXPECT_EQ(p.THKFISNO, 5001);
        EXPECT_EQ(p.THKTAR, QDate(2024, 1, 10));
    }
    EXPECT_EQ(w.visibleOffer(), QList<int>{2});
    EXPECT_EQ(w.DBGrid2->item(1, TFRMTAHSIL::pDonem)->text(), "2024/1");
    EXPECT_EQ(w.DBGrid2->item(1, TFRMTAHSIL::pHesap)->text(), "İLAN BEDELİ");
    EXPECT_EQ(w.DBGrid2->item(1, TFRMTAHSIL::pToplam)->text(), "24,00");
    EXPECT_EQ(w.EGENEL->text(), "64,00");
    w.selectOffer(2);
    w.DBGrid1DblClick();
    EXPECT_EQ(w.EGENEL->text(), "114,00");
    // "Kayıt Sil" on any line of the voucher takes all three off and offers the voucher again.
    // The second time the voucher's lines follow the single line: its first line is row 1.
    for (int row : {2, 1}) {
        SCOPED_TRACE(row);
        w.DBGrid2->setCurrentCell(row, 0);
        w.mnKayitSil->trigger();
        ASSERT_EQ(w.workspace().picked().size(), 1);
        EXPECT_EQ(w.workspace().picked()[0].HARNO, 4);
        EXPECT_EQ(w.visibleOffer(), QList<int>{1});
        EXPECT_EQ(w.EGENEL->text(), "50,00");
        EXPECT_EQ(w.ETOPLAM->text(), "64,00");
        w.selectOffer(1);
        w.DBGrid1DblClick();
        EXPECT_EQ(w.workspace().picked().size(), 4);
    }
}

TEST_F(CollectionScreen, ZeroAmountsPickNothing)
{
    addVoucher(c(), 5101, "A",
               {{.HARNO = 1, .TUTAR = 0, .VTAR = QDate(2024, 1, 1)},
                {.HARNO = 2, .TUTAR = -5, .VTAR = QDate(2024, 2, 1)},
                {.HARNO = 3, .TUTAR = 40, .VTAR = QDate(2024, 3, 1)}});
    auto& w = open();
    ASSERT_EQ(w.visibleOffer(), (QList<int>{1, 2, 3}));
    for (int KAYNO : {1, 2}) {
        w.selectOffer(KAYNO);
        w.DBGrid1DblClick();
        w.mnTumunuAktar->trigger();
    }
    EXPECT_TRUE(w.workspace().picked().isEmpty());
    EXPECT_EQ(w.visibleOffer().size(), 3);
    // From a row with an amount, every row of the list goes, zero ones included.
    w.selectOffer(3);
    w.mnTumunuAktar->trigger();
    EXPECT_EQ(w.workspace().picked().size(), 3);
    EXPECT_TRUE(w.visibleOffer().isEmpty());
    EXPECT_EQ(w.EGENEL->text(), "35,00");
}

TEST_F(CollectionScreen, TumunuAktarTakesTheFilteredListOnly)
{
    addVoucher(c(), 5201, "T", {{.HARNO = 1, .TUTAR = 10}});
    addVoucher(c(), 5202, "A",
               {{.HARNO = 2, .TUTAR = 20, .DONEM = 1},
                {.HARNO = 3, .TUTAR = 30, .VTAR = QDate(2024, 11, 30), .DONEM = 2}});
    auto& w = open();
    w.CBDON->setCurrentIndex(2);
    ASSERT_EQ(w.visibleOffer(), QList<int>{3});
    w.mnTumunuAktar->trigger();
    ASSERT_EQ(w.workspace().picked().size(), 1);
    EXPECT_EQ(w.workspace().picked()[0].HARNO, 3);
    w.CBDON->setCurrentIndex(0);
    EXPECT_EQ(w.visibleOffer(), (QList<int>{1, 2}));
}

TEST_F(CollectionScreen, DiscountAddsUpAtPickingOnly)
{
    auto& gs = shell::globalSettings();
    gs.ETANIM.GBIND = 25;
    addVoucher(c(), 5301, "A", {{.HARNO = 1, .TUTAR = 100, .VTAR = QDate(2024, 1, 31)}});
    // Picked with "E": 6,00 less 25 % is 4,50, the 1,50 taken off shows in "G.B.ind".
    gs.ETANIM.GBHES = "E";
    auto& w = open();
    w.ETAR->setText("20/05/2024");
    w.selectOffer(1);
    w.DBGrid1DblClick();
    EXPECT_EQ(w.EGEC->text(), "4,50");
    EXPECT_EQ(w.EGBIND->text(), "1,50");
    // Taken off again, the discount total stays.
    w.DBGrid2->setCurrentCell(0, 0);
    w.mnKayitSil->trigger();
    EXPECT_EQ(w.EGBIND->text(), "1,50");
    w.runCommand(shell::Command::Cancel);
    // With "H", "Gec.Bed.Hesapla" computes the same charge and adds no discount.
    gs.ETANIM.GBHES = "H";
    auto& h = open();
    EXPECT_EQ(h.EGBIND->text(), "0,00");
    h.ETAR->setText("20/05/2024");
    h.selectOffer(1);
    h.DBGrid1DblClick();
    h.BtnGecHes->click();
    EXPECT_EQ(h.EGEC->text(), "4,50");
    EXPECT_EQ(h.EGBIND->text(), "0,00");
}

TEST_F(CollectionScreen, BadVoucherDateStopsAChargeAndChangesNothing)
{
    shell::globalSettings().ETANIM.GBHES = "E";
    addVoucher(c(), 5401, "A", {{.HARNO = 1, .TUTAR = 100, .VTAR = QDate(2024, 1, 31)}});
    auto& w = open();
    w.ETAR->setText("31/02/2024");
    w.selectOffer(1);
    w.DBGrid1DblClick();
    EXPECT_EQ(messages.last(), "DİKKAT! Tarih Hatalı..");
    EXPECT_TRUE(w.workspace().picked().isEmpty());
    EXPECT_EQ(w.visibleOffer(), QList<int>{1});
}

} // namespace

namespace {

using namespace collections;
using namespace collection_fixture;

void typeInto(QLineEdit* edit, const QString& keys)
{
    for (const QChar ch : keys) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(edit, &press);
    }
}

// The dialog's amount takes only digits until it holds an amount; the charge field takes digits,
// the thousands "." and the decimal "," only.
TEST_F(CollectionScreen, DialogKeyFilters)
{
    auto& d = dialog();
    d.clock = fixedClock();
    d.InputAccountCode = "01";
    d.InputAmount = Money();
    d.InputDelayCharge = Money();
    d.show();
    d.EHTUT->setText("0");
    d.EHTUT->setCursorPosition(1);
    typeInto(d.EHTUT, "x.");
    EXPECT_EQ(d.EHTUT->text(), "0");
    typeInto(d.EHTUT, "5");
    EXPECT_EQ(d.EHTUT->text(), "05");
    // Once there is an amount, its keys are not filtered.
    typeInto(d.EHTUT, ",5");
    EXPECT_EQ(d.EHTUT->text(), "05,5");
    d.EGTUT->clear();
    typeInto(d.EGTUT, "1a.2x50,5");
    EXPECT_EQ(d.EGTUT->text(), "1.250,5");
    d.BitBtn2->click();
    EXPECT_FALSE(d.isVisible());
}

} // namespace
