// The offer list of the collection screen on a small ledger: which vouchers and lines are offered
// and how (whole voucher or line by line), their amounts and informative charges, the filters,
// the order by due date and the three totals; the overdue state of the detail box around today.

#include "accruals/line_state.h"
#include "collection_fixture.h"
#include "collections/collection_codes.h"
#include "collections/collection_offer.h"
#include "collections/collection_picking.h"
#include "shell/date_field.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace {

using namespace collections;
using namespace collection_fixture;

class Offer : public CollectionScreen {
protected:
    void SetUp() override
    {
        CollectionScreen::SetUp();
        // Paid whole: a paid, an enforcement, a plan and an open line; only the open one is due.
        addVoucher(c(), 3001, "T",
                   {{.HARNO = 11, .TUTAR = 100, .VTAR = QDate(2024, 1, 31), .THSFISNO = 500},
                    {.HARNO = 12, .TUTAR = 200, .VTAR = QDate(2024, 1, 31), .ICRANO = 7},
                    {.HARNO = 13, .TUTAR = 300, .VTAR = QDate(2024, 1, 31), .TAKFISNO = 9},
                    {.HARNO = 14, .TUTAR = 400, .VTAR = QDate(2024, 1, 31)}},
                   QDate(2024, 1, 10));
        // Paid line by line: open lines of two years, a plan line (offered), a paid and an
        // enforcement line (not offered).
        addVoucher(c(), 3002, "A",
                   {{.HARNO = 21, .TUTAR = 150, .VTAR = QDate(2024, 5, 31), .YIL = "2024", .DONEM = 1},
                    {.HARNO = 22, .TUTAR = 100, .KDV = 20, .VTAR = QDate(2023, 11, 30), .YHKOD = "05", .YIL = "2023",
                     .DONEM = 2},
                    {.HARNO = 23, .TUTAR = 60, .VTAR = QDate(2024, 11, 30), .YIL = "2024", .DONEM = 2, .TAKFISNO = 9},
                    {.HARNO = 24, .TUTAR = 70, .THSFISNO = 501},
                    {.HARNO = 25, .TUTAR = 80, .ICRANO = 8}},
                   QDate(2023, 6, 1));
        // Another collection mode counts as paid whole; an empty one is offered in neither way.
        addVoucher(c(), 3003, "X", {{.HARNO = 31, .TUTAR = 50}}, QDate(2024, 2, 1));
        addVoucher(c(), 3004, "", {{.HARNO = 41, .TUTAR = 999}}, QDate(2024, 2, 2));
        // Every line paid: nothing left to offer.
        addVoucher(c(), 3005, "T", {{.HARNO = 51, .TUTAR = 10, .THSFISNO = 502}}, QDate(2024, 2, 3));
        // A line without its voucher, another taxpayer's voucher, another revenue type's line.
        addLine(c(), 3099, {.HARNO = 91, .TUTAR = 777});
        addVoucher(c(), 3006, "A", {{.HARNO = 61, .TUTAR = 888}}, QDate(2024, 1, 10), 2, 102);
        addLine(c(), 3001, {.HARNO = 92, .TUTAR = 555}, 1, 101, "1");
        context = ChargeContext::load(c(), shell::globalSettings(), fixedClock());
    }
    ChargeContext context;
};

struct Expected {
    int KAYNO;
    QString THSDUR;
    qint64 THKFISNO;
    qint64 HARNO;
    double amount;     // TUTAR + KDV
    double charge;
};

TEST_F(Offer, OffersOpenVouchersWholeAndLinesOneByOne)
{
    const QList<OfferRow> rows = readOffer(c(), 1, 101, context, {{"01", "BİNA VERGİSİ"}, {"05", "İLAN BEDELİ"}});
    // The whole voucher is its one open line: 400, charged 2 months × 2 % (31 Jan → 10 Apr).
    // The line of 2023/2 runs 4 months (30 Nov → 10 Apr): 100 × 8 %.
    const QList<Expected> expected = {
        {1, "T", 3001, 0, 400, 16},
        {2, "T", 3003, 0, 50, 0},
        {3, "A", 3002, 22, 120, 8},
        {4, "A", 3002, 21, 150, 0},
        {5, "A", 3002, 23, 60, 0},
    };
    ASSERT_EQ(rows.size(), expected.size());
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows[i].KAYNO, expected[i].KAYNO);
        EXPECT_EQ(rows[i].THSDUR, expected[i].THSDUR);
        EXPECT_EQ(rows[i].THKFISNO, expected[i].THKFISNO);
        EXPECT_EQ(rows[i].HARNO, expected[i].HARNO);
        EXPECT_EQ(rows[i].amount(), Money::fromDouble(expected[i].amount));
        EXPECT_EQ(rows[i].GEC, Money::fromDouble(expected[i].charge));
    }
    // The whole voucher carries what picking it takes: its open line alone, and its own texts.
    ASSERT_EQ(rows[0].lines.size(), 1);
    EXPECT_EQ(rows[0].lines[0].HARNO, 14);
    EXPECT_EQ(rows[0].KDV, Money());
    EXPECT_EQ(rows[0].ACIK, "FİŞ 3001");
    EXPECT_EQ(rows[0].TARIH, QDate(2024, 1, 10));
    EXPECT_FALSE(rows[0].VTAR.isValid());
    // A line row names its account and keeps its own VAT.
    EXPECT_EQ(rows[2].ACIK, "İLAN BEDELİ");
    EXPECT_EQ(rows[2].KDV, Money::fromDouble(20));
    EXPECT_EQ(rows[2].VTAR, QDate(2023, 11, 30));
}

TEST_F(Offer, ScreenShowsOfferByDueDateWithTotalsAndFilters)
{
    auto& w = open();
    // Rows without a due date (whole vouchers) first, then by due date.
    EXPECT_EQ(w.visibleOffer(), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(w.DBGrid1->item(0, TFRMTAHSIL::oAcik)->text(), "FİŞ 3001");
    EXPECT_EQ(w.DBGrid1->item(0, TFRMTAHSIL::oTutar)->text(), "400,00");
    EXPECT_EQ(w.DBGrid1->item(0, TFRMTAHSIL::oGec)->text(), "16,00");
    EXPECT_EQ(w.DBGrid1->item(2, TFRMTAHSIL::oYil)->text(), "2023");
    EXPECT_EQ(w.DBGrid1->item(2, TFRMTAHSIL::oDon)->text(), "2");
    // " Toplam" = amounts and VAT, "Gecikme" = charges, " Borç Toplamı" = both.
    EXPECT_EQ(w.ETOPLAM->text(), "780,00");
    EXPECT_EQ(w.EGECIKME->text(), "24,00");
    EXPECT_EQ(w.EBORC->text(), "804,00");
    // The filter lists: "TÜMÜ", then the accounts as code:name and the periods by name.
    EXPECT_EQ(w.CBPTUR->itemText(0), "TÜMÜ");
    EXPECT_EQ(w.CBPTUR->itemText(1), "01:BİNA VERGİSİ");
    EXPECT_EQ(w.CBDON->itemText(2), "2. TAKSİT");

    struct Case {
        int account;   // index in "Türü"
        int period;    // index in "Dönem"
        QList<int> shown;
        QString total;
    };
    const QList<Case> cases = {
        {1, 0, {4, 5}, "210,00"},   // account 01: the two lines of it, no whole voucher
        {2, 0, {3}, "120,00"},      // account 05
        {0, 1, {4}, "150,00"},      // period 1
        {0, 2, {3, 5}, "180,00"},   // period 2, by due date
        {1, 2, {5}, "60,00"},       // both
        {0, 0, {1, 2, 3, 4, 5}, "780,00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(QString("%1/%2").arg(k.account).arg(k.period).toStdString());
        w.CBPTUR->setCurrentIndex(k.account);
        w.CBDON->setCurrentIndex(k.period);
        EXPECT_EQ(w.visibleOffer(), k.shown);
        EXPECT_EQ(w.DBGrid1->rowCount(), k.shown.size());
        EXPECT_EQ(w.ETOPLAM->text(), k.total);
    }
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(Offer, DetailBoxShowsVoucherLinesOrLineFields)
{
    auto& w = open();
    w.selectOffer(1);
    // A whole voucher: every one of its lines, paid or not, in GB1.
    EXPECT_FALSE(w.GB1->isHidden());
    EXPECT_TRUE(w.GB2->isHidden());
    ASSERT_EQ(w.DBGrid3->rowCount(), 4);
    EXPECT_EQ(w.DBGrid3->item(0, 0)->text(), "2024/1");
    EXPECT_EQ(w.DBGrid3->item(0, 1)->text(), "BİNA VERGİSİ");
    EXPECT_EQ(w.DBGrid3->item(3, 2)->text(), "400,00");
    w.selectOffer(3);
    EXPECT_TRUE(w.GB1->isHidden());
    EXPECT_FALSE(w.GB2->isHidden());
    EXPECT_EQ(w.LHKOD->text(), "05");
    EXPECT_EQ(w.LYILDON->text(), "2023 / 2");
    EXPECT_EQ(w.LKDV->text(), "20,00");
    EXPECT_EQ(w.LVDURUM->text(), "Vadesi Geçmiş");
}

// Due today is not overdue; due yesterday is (the clock says 10 April 2024 11:00).
TEST(OverdueBoundary, DueTodayIsNotOverdueDueYesterdayIs)
{
    struct Case {
        QDate due;
        bool overdue;
    };
    const QList<Case> cases = {{QDate(2024, 4, 11), false}, {QDate(2024, 4, 10), false},
                               {QDate(2024, 4, 9), true}, {QDate(2023, 12, 31), true}};
    for (const Case& k : cases) EXPECT_EQ(accruals::overdue(k.due, kNow), k.overdue) << k.due.toString().toStdString();
}

TEST_F(CollectionScreen, DetailStatusAroundToday)
{
    addVoucher(c(), 3101, "A",
               {{.HARNO = 1, .VTAR = QDate(2024, 4, 10), .DONEM = 1},
                {.HARNO = 2, .VTAR = QDate(2024, 4, 9), .DONEM = 2}});
    auto& w = open();
    ASSERT_EQ(w.visibleOffer(), (QList<int>{2, 1}));   // yesterday's line first
    w.selectOffer(1);
    EXPECT_EQ(w.LVTAR->text(), "10.04.2024");
    EXPECT_EQ(w.LVDURUM->text(), "");
    w.selectOffer(2);
    EXPECT_EQ(w.LVDURUM->text(), "Vadesi Geçmiş");
}

TEST(CollectionCodes, PaymentTypesInTheBoxOrder)
{
    const QStringList letters = {"N", "B", "M", "K", "T", "P", "D"};
    const QStringList items = {"Nakit", "Banka", "Mahsup", "Kredi Kartı", "Tahsildar", "Posta Çeki", "Diğer"};
    for (int i = 0; i < letters.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paymentTypeLetter(i), letters[i]);
        EXPECT_EQ(paymentTypeItems()[i], items[i]);
        EXPECT_EQ(paymentTypeIndex(letters[i]), i);
        const bool receipt = letters[i] == "N" || letters[i] == "K";
        EXPECT_EQ(keepsReceiptNumber(i), receipt);
        EXPECT_EQ(numberBoxCaption(i), receipt ? " Makbuz No" : " Belge No");
    }
    EXPECT_EQ(paymentTypeIndex("X"), -1);
    EXPECT_EQ(paymentTypeLetter(7), "");
    // Only this system's normal vouchers may be changed on the collection screen.
    EXPECT_TRUE(changeableOnCollectionScreen("N", ""));
    EXPECT_TRUE(changeableOnCollectionScreen("N", "H"));
    EXPECT_FALSE(changeableOnCollectionScreen("N", "E"));
    EXPECT_FALSE(changeableOnCollectionScreen("T", ""));
    EXPECT_FALSE(changeableOnCollectionScreen("İ", ""));
    EXPECT_FALSE(changeableOnCollectionScreen("", ""));
}

// The scratch number is drawn through the dialect of the connection's type.
TEST(CollectionCodes, ScratchNumberStatementFollowsTheDatabaseType)
{
    EXPECT_EQ(db::Dialect(db::DbType::Firebird).nextGeneratorValueQuery(kScratchNumbers),
              "SELECT GEN_ID(GEN_GECNO,1) YENINO FROM RDB$DATABASE");
    EXPECT_EQ(db::Dialect(db::DbType::Oracle).nextGeneratorValueQuery(kScratchNumbers),
              "SELECT GEN_GECNO.NEXTVAL YENINO FROM DUAL");
    EXPECT_EQ(db::Dialect(db::DbType::SqlServer).nextGeneratorValueQuery(kScratchNumbers),
              "SELECT NEXT VALUE FOR GEN_GECNO YENINO");
}

TEST(CollectionCodes, TypedDatesAndChargeTexts)
{
    EXPECT_EQ(shell::dateOfBox("10/04/2024"), QDate(2024, 4, 10));
    EXPECT_EQ(shell::dateOfBox("  /  /    "), QDate());
    EXPECT_EQ(shell::dateOfBox("31/02/2024"), std::nullopt);
    EXPECT_EQ(chargeText(Money::fromDouble(1234.5)), "1234,50");
    // Read as every typed amount is (the table of cases: tests/common/typed_amount_test.cpp).
    EXPECT_EQ(parseChargeText("12,5").value, Money::fromDouble(12.5));
    EXPECT_EQ(parseChargeText("").value, Money());
    EXPECT_EQ(parseChargeText("1.250").value, Money::fromDouble(1250));
    EXPECT_EQ(parseChargeText("1.234,5").value, Money::fromDouble(1234.5));
    EXPECT_EQ(parseChargeText("1,2,3").value, std::nullopt);
    EXPECT_EQ(parseChargeText("12,345").value, std::nullopt);
    EXPECT_FALSE(parseChargeText("12.5").refusal.isEmpty());
}

} // namespace
