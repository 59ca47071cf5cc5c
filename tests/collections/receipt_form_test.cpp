/*
 * Prints receipts through formReceipt, where a stationery layout row decides position, font, page
 * breaks and the place of VAT and late charge. Each test changes a few columns of the base layout,
 * prints, and reads the cells back from the page grid. In contrast to the fixed layouts, further
 * pages and second copies stay inside one job. The last tests check the amount and word texts
 * directly, without printing a page.
 */
#include "collections/receipt_print.h"
#include "receipt_fixture.h"
#include "shell/printed_amounts.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

using namespace collections;
using namespace receipt_testing;

namespace {

class FormReceipt : public ::testing::Test {
protected:
    // formReceipt builds a QFont for the job, which needs the Qt application object to exist
    // first.
    void SetUp() override { testing_support::ensureQApplication(); }
};

// One expected row of the line area: the text is looked for at column 1 and the amount at column
// 45. An empty amount means that the amount cell must be blank.
struct Row {
    const char* text;
    const char* amount;
};

// Covers all nine pairs of KDVDUR and GECDUR with one line of 100, VAT 18 and late charge 5.
TEST_F(FormReceipt, LineAmountAndGroupAndEndRowsForEveryPlacement)
{
    struct Case {
        const char* kdv;
        const char* gec;
        const char* lineAmount;
        std::vector<Row> after; // rows below the line, in order
    };
    // "T" adds the value to the line's own amount, "H" prints it below the group of lines, and "F"
    // prints it at the end. When both values fall in the same place, "H" with "H" or "F" with "F",
    // they share one row of 23,00. Otherwise the group row comes before the end row, so "F" with
    // "H" prints the late charge first.
    const Case cases[] = {
        {"H", "H", "100,00", {{"Kdv Tutarı:18,00 Gecikme Bedeli:5,00", "23,00"}}},
        {"H", "T", "105,00", {{"Katma Değer Vergisi", "18,00"}}},
        {"H", "F", "100,00", {{"Katma Değer Vergisi", "18,00"}, {"Gecikme Bedeli", "5,00"}}},
        {"T", "H", "118,00", {{"Gecikme Bedeli", "5,00"}}},
        {"T", "T", "123,00", {}},
        {"T", "F", "118,00", {{"Gecikme Bedeli", "5,00"}}},
        {"F", "H", "100,00", {{"Gecikme Bedeli", "5,00"}, {"Katma Değer Vergisi", "18,00"}}},
        {"F", "T", "105,00", {{"Katma Değer Vergisi", "18,00"}}},
        {"F", "F", "100,00", {{"Kdv Tutarı:18,00 Gecikme Bedeli:5,00", "23,00"}}},
    };
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "100", "18", "5")});
    for (const Case& c : cases) {
        const ReceiptJob job = formReceipt(formLayout({{"KDVDUR", c.kdv}, {"GECDUR", c.gec}}), data, false);
        SCOPED_TRACE(std::string(c.kdv) + c.gec);
        ASSERT_EQ(job.pages.size(), 1);
        const auto& page = job.pages[0];
        EXPECT_EQ(rowFrom(page, 1, 9, 44), QString::fromUtf8("2024/1 Emlak Vergisi"));
        EXPECT_EQ(rowFrom(page, 45, 9), QString::fromUtf8(c.lineAmount));
        int row = 10;
        for (const Row& r : c.after) {
            EXPECT_EQ(rowFrom(page, 1, row, 44), QString::fromUtf8(r.text));
            EXPECT_EQ(rowFrom(page, 45, row), QString::fromUtf8(r.amount));
            ++row;
        }
        // The row counter now stands just below the last expected row, so a value printed a second
        // time would be caught here.
        EXPECT_EQ(rowFrom(page, 0, row), QString()) << "nothing more in the line area";
        // The footer's total is the lines' TOPLAM whatever the placement.
        EXPECT_EQ(rowFrom(page, 45, 20), QString("123,00"));
        // The words are built from the same total, so they too stay the same for every placement.
        EXPECT_EQ(rowFrom(page, 5, 21), shell::AmountInWords(QString("123,00")).trimmed());
    }
}

// Row and column numbers differ in each pair, so swapped coordinates would put a text in another
// cell. The free texts follow the same scheme: ACK1_1 is the row and ACK1_2 the column.
TEST_F(FormReceipt, HeaderAndFooterCells)
{
    auto layout = formLayout({{"BORC1", 5}, {"BORC2", 40}, {"ACK1", QString::fromUtf8("Teşekkür ederiz")}, {"ACK1_1", 23},
                              {"ACK1_2", 2}, {"ACK3", ""}, {"ACK3_1", 25}, {"ACK3_2", 7}, {"ACK8", "SON"},
                              {"ACK8_1", 26}, {"ACK8_2", 60}});
    const ReceiptJob job = formReceipt(layout, receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "10")}), false);
    ASSERT_EQ(job.pages.size(), 1);
    const auto& p = job.pages[0];
    EXPECT_EQ(rowFrom(p, 50, 0), QString("Sf:1"));
    EXPECT_EQ(rowFrom(p, 50, 2), QString("123456"));
    EXPECT_EQ(rowFrom(p, 50, 3), QString("14.12.2026"));
    EXPECT_EQ(rowFrom(p, 10, 5, 10), QString("4711"));
    EXPECT_EQ(rowFrom(p, 30, 5), QString("9001"));
    EXPECT_EQ(rowFrom(p, 10, 6), QString::fromUtf8("Şükrü Öztürk"));
    EXPECT_EQ(rowFrom(p, 10, 7), QString::fromUtf8("İnönü Cad. Ilıca Sok. No:5 Ağrı"));
    EXPECT_EQ(rowFrom(p, 5, 22), QString::fromUtf8("Gülşen Çağlar"));
    // BORC1 is the column and BORC2 the row.
    EXPECT_EQ(rowFrom(p, 5, 40), QString::fromUtf8("Kalan Borcunuz:1.250,00 TL."));
    // Columns 0 to 4 must be blank, which proves that the debt text starts exactly at column 5.
    EXPECT_EQ(rowFrom(p, 0, 40, 5), QString());
    EXPECT_EQ(rowFrom(p, 2, 23), QString::fromUtf8("Teşekkür ederiz"));
    EXPECT_EQ(rowFrom(p, 0, 25), QString()) << "an empty text prints nothing";
    EXPECT_EQ(rowFrom(p, 60, 26), QString("SON"));
}

// "K" gives bold and "E" italic; an unknown letter such as "X" prints plain, like "N". The sizes
// differ from case to case, so a fixed size would fail.
TEST_F(FormReceipt, FontStyleFromTheLetter)
{
    struct Case { const char* letter; bool bold; bool italic; int size; };
    const Case cases[] = {{"N", false, false, 10}, {"K", true, false, 12}, {"E", false, true, 9}, {"X", false, false, 11}};
    for (const Case& c : cases) {
        const ReceiptJob job = formReceipt(formLayout({{"FTYPE", c.letter}, {"FNTSIZE", c.size}}), receiptData({}), false);
        EXPECT_EQ(job.font.bold(), c.bold) << c.letter;
        EXPECT_EQ(job.font.italic(), c.italic) << c.letter;
        EXPECT_EQ(job.font.pointSizeF(), c.size) << c.letter;
        EXPECT_EQ(job.font.family(), report::stationeryFont().family()) << c.letter;
    }
}

// YAZSEK "2" prints the receipt twice on one page and ARALIK moves the second copy down by 33
// rows. With DONDUR "0" the two vouchers form one group, so their VAT is a single row of 36,00
// below both lines.
TEST_F(FormReceipt, TwoCopiesThirtyThreeRowsApartInOneJob)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "100", "18"),
                                          line(2, 2024, 2, "1201", "Emlak Vergisi", "100", "18")});
    const ReceiptJob job = formReceipt(formLayout({{"YAZSEK", "2"}, {"ARALIK", 33}, {"DONDUR", "0"}}), data, false);
    ASSERT_EQ(job.pages.size(), 1);
    const QStringList rows = job.pages[0].lines();
    // One copy takes 25 rows, 0 to 24, because the remaining debt at row 24 is its last text.
    // Without this minimum the loop below could pass on a page that lacks the second copy.
    ASSERT_GE(rows.size(), 33 + 25);
    for (int r = 0; r + 33 < rows.size(); ++r) EXPECT_EQ(rows[r + 33], rows[r]) << "row " << r;
    EXPECT_EQ(rowFrom(job.pages[0], 50, 0), QString("Sf:1"));
    EXPECT_EQ(rowFrom(job.pages[0], 50, 33), QString("Sf:1"));
    EXPECT_EQ(rowFrom(job.pages[0], 45, 11), QString("36,00"));
    EXPECT_EQ(rowFrom(job.pages[0], 45, 20 + 33), QString("236,00"));
}

// DONDUR "1" starts a page whenever the voucher number changes. Every page has its own subtotal
// and total, not a running one: 150 + 18 + 2 = 170, then 100 + 3 = 103, then 40.
TEST_F(FormReceipt, PageForEveryAccrualVoucher)
{
    const ReceiptData data = receiptData({line(11, 2024, 1, "1201", "Emlak Vergisi", "100", "18"),
                                          line(11, 2024, 1, "1202", "Çevre Temizlik", "50", "0", "2"),
                                          line(12, 2024, 2, "1201", "Emlak Vergisi", "100", "0", "3"),
                                          line(13, 2025, 1, "1201", "Emlak Vergisi", "40")});
    const ReceiptJob job = formReceipt(formLayout({{"DONDUR", "1"}}), data, false);
    ASSERT_EQ(job.pages.size(), 3);
    struct Page { int lines; const char* subtotal; const char* subAmount; const char* total; };
    const Page expected[] = {{2, "Kdv Tutarı:18,00 Gecikme Bedeli:2,00", "20,00", "170,00"},
                             {1, "Gecikme Bedeli:3,00", "3,00", "103,00"},
                             {1, nullptr, nullptr, "40,00"}};
    for (int i = 0; i < 3; ++i) {
        const auto& p = job.pages[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(rowFrom(p, 50, 0), QString("Sf:%1").arg(i + 1));
        EXPECT_EQ(rowFrom(p, 10, 6), QString::fromUtf8("Şükrü Öztürk"));
        // Lines begin at row 9, so the subtotal stands right after them: row 11 for two lines and
        // row 10 for one. The third voucher has neither VAT nor charge and leaves that row blank.
        const int subRow = 9 + expected[i].lines;
        if (expected[i].subtotal) {
            EXPECT_EQ(rowFrom(p, 1, subRow, 44), QString::fromUtf8(expected[i].subtotal));
            EXPECT_EQ(rowFrom(p, 45, subRow), QString::fromUtf8(expected[i].subAmount));
        } else {
            EXPECT_EQ(rowFrom(p, 0, subRow), QString());
        }
        EXPECT_EQ(rowFrom(p, 45, 20), QString::fromUtf8(expected[i].total));
        EXPECT_EQ(rowFrom(p, 5, 21), receiptWords(*Money::parse(QString::fromUtf8(expected[i].total))).trimmed());
    }
    EXPECT_EQ(rowFrom(job.pages[1], 1, 9, 44), QString("2024/2 Emlak Vergisi"));
}

// With HSONSAT 10 only rows 9 and 10 hold lines, so the third line of the same voucher goes to a
// second page.
TEST_F(FormReceipt, OverflowCarriesTheGroupSubtotal)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "10", "1"),
                                          line(1, 2024, 1, "1202", "Çevre Temizlik Vergileri Uzun", "20", "1"),
                                          line(1, 2024, 1, "1203", "Su", "30", "1")});
    const ReceiptJob job = formReceipt(formLayout({{"HSONSAT", 10}}), data, false);
    ASSERT_EQ(job.pages.size(), 2);
    // The account name is cut to 23 characters, "Çevre Temizlik Vergiler", before it is put behind
    // the period.
    EXPECT_EQ(rowFrom(job.pages[0], 1, 10, 44), QString::fromUtf8("2024/1 Çevre Temizlik Vergiler"));
    EXPECT_EQ(rowFrom(job.pages[0], 45, 20), QString("32,00")) << "the first page's lines with their VAT";
    EXPECT_EQ(rowFrom(job.pages[1], 50, 0), QString("Sf:2"));
    EXPECT_EQ(rowFrom(job.pages[1], 1, 9, 44), QString("2024/1 Su"));
    // The subtotal belongs to the whole group and waits for its end: 3 × 1,00 = 3,00, including
    // the two lines of the first page. The page total counts only this page, 30 + 1 = 31,00, so
    // the two figures do not have to agree.
    EXPECT_EQ(rowFrom(job.pages[1], 1, 10, 44), QString::fromUtf8("Kdv Tutarı:3,00"));
    EXPECT_EQ(rowFrom(job.pages[1], 45, 10), QString("3,00"));
    EXPECT_EQ(rowFrom(job.pages[1], 45, 20), QString("31,00"));
}

// The grouped body adds up the lines of one account over all vouchers: 100 + 150 = 250,00 for
// 1201. Account 1100 is printed first although its line comes last in the data. DONDUR "1" has no
// effect here.
TEST_F(FormReceipt, GroupedBodyByAccount)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "100", "18"),
                                          line(2, 2024, 2, "1201", "Emlak Vergisi", "150", "0", "4"),
                                          line(3, 2024, 1, "1100", "Çevre Temizlik", "30")});
    const ReceiptJob job = formReceipt(formLayout({{"DONDUR", "1"}}), data, true);
    ASSERT_EQ(job.pages.size(), 1) << "no page breaks in the grouped body";
    const auto& p = job.pages[0];
    // VAT and late charge get one row each over all accounts, even though the layout says "H" for
    // both. The closing row names each period once, although two lines carry 2024/1.
    const Row rows[] = {{"Çevre Temizlik", "30,00"}, {"Emlak Vergisi", "250,00"}, {"Katma Değer Vergisi", "18,00"},
                        {"Gecikme Bedeli", "4,00"}, {"(Dönem: 2024/2 2024/1)", ""}};
    int row = 9;
    for (const Row& r : rows) {
        EXPECT_EQ(rowFrom(p, 1, row, 44), QString::fromUtf8(r.text));
        EXPECT_EQ(rowFrom(p, 45, row), QString::fromUtf8(r.amount));
        ++row;
    }
    EXPECT_EQ(rowFrom(p, 0, row), QString()) << "no group subtotal in the grouped body";
    EXPECT_EQ(rowFrom(p, 45, 20), QString("302,00"));
}

TEST(ReceiptAmounts, CellsAndWords)
{
    // The cell is three characters wider than the number passed: 8 gives 11, so the ten characters
    // of "123.456,78" get one leading blank, and 6 gives 9, which "12.345,67" fills exactly.
    EXPECT_EQ(receiptAmount(money("123456.78"), 8), QString(" 123.456,78"));
    EXPECT_EQ(receiptAmount(money("12345.67"), 6), QString("12.345,67"));
    EXPECT_EQ(receiptWords(money("123456.78")), shell::AmountInWords(QString("123456,78")));
    EXPECT_EQ(receiptWords(money("12345.67")), shell::AmountInWords(QString("12345,67")));
    // An amount below one lira has no words before ".TL".
    EXPECT_EQ(receiptWords(money("0.75")), QString::fromUtf8(".TL YetmişBeş.KR"));
    // The VAT part keeps a blank at its end to separate it from a charge part; without a charge
    // that blank remains. Two zero amounts give an empty text, and so no row.
    EXPECT_EQ(combinedVatChargeText(money("1234.5"), Money()), QString::fromUtf8("Kdv Tutarı:1.234,50 "));
    EXPECT_EQ(combinedVatChargeText(Money(), Money()), QString());
}

// A receipt prints what the desk took: the total rounded to kuruş by the one rule of the transfer
// (ledger::takenAmount), a half kuruş up; a voucher below zero from older data (the desk refuses
// such a save now) prints "Eksi" and the words of its amount. Before, such a receipt could not be
// printed: "BİR HATA OLUŞTU:Yazıyla yazılamayan tutar: -16,18".
TEST(ReceiptAmounts, WordsOfWhatWasTakenAlsoBelowZero)
{
    struct Case {
        const char* amount;
        const char* printed;
        QString words;
    };
    // The half kuruş is rounded away from zero: 10.005 becomes 10,01 and -38.105 becomes -38,11.
    // For a negative amount the words are those of the positive rounded amount with "Eksi " in
    // front, so figure and words always name the same sum.
    const QList<Case> cases = {
        {"10.005", "10,01", shell::AmountInWords(QString("10,01"))},
        {"-16.18", "-16,18", QString::fromUtf8("Eksi ") + shell::AmountInWords(QString("16,18"))},
        {"-38.105", "-38,11", QString::fromUtf8("Eksi ") + shell::AmountInWords(QString("38,11"))},
        {"-0.75", "-0,75", QString::fromUtf8("Eksi .TL YetmişBeş.KR")},
        {"999999999999.99", "999.999.999.999,99", shell::AmountInWords(QString("999999999999,99"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // Trimmed because only the digits and the sign matter here, not the padding of the cell.
        EXPECT_EQ(receiptAmount(money(c.amount)).trimmed(), QString::fromUtf8(c.printed));
        EXPECT_EQ(receiptWords(money(c.amount)), c.words);
    }
}

} // namespace
