/*
 * Prints the fixed layouts "0" to "6" from prepared receipt data and reads the result back from
 * the text grid by column and row. The tests take fixedLayoutReceipt's jobs as sheets: a receipt
 * that outgrows its line rows, or in layout "4" reaches another voucher, returns more than one
 * job, and the text is read from page 0 of each. Most cases pin the seam between two sheets, where
 * each layout has its own rule for what the total includes and what is left blank. The amounts are
 * chosen so that a total shows which lines and which VAT went into it.
 */
#include "collections/receipt_fixed_layouts.h"
#include "receipt_fixture.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

using namespace collections;
using namespace receipt_testing;

namespace {

class FixedLayouts : public ::testing::Test {
protected:
    // The jobs carry a QFont, and Qt needs an application object before fonts can be used, so this
    // has to run before any layout is built.
    void SetUp() override { testing_support::ensureQApplication(); }
};

// Lines of one voucher, so that only the row count can cause a break. The first line has TUTAR 10
// and the others 1, which makes every partial sum tell how many lines it covers: seven lines give
// 16 and eight give 17. Each line adds 0,50 VAT, and the period alternates between 1 and 2, so the
// printed period tells odd lines from even ones.
QList<ReceiptLine> sameVoucherLines(int count)
{
    QList<ReceiptLine> lines;
    for (int i = 0; i < count; ++i)
        lines << line(1, 2024, 1 + i % 2, "1201", "Emlak Vergisi Ödemesi Şehir Merkezi", i == 0 ? "10" : "1", "0.50");
    return lines;
}

// rowFrom cuts the blanks at both ends of a printed cell, so the expected words are cut the same
// way before the two are compared.
QString words(Money m)
{
    return receiptWords(m).trimmed();
}

// The receipt has no lines here, and each layout must still give one job with its full header.
// Every text is read at its exact start column and only for its own length, so a shift by one
// column fails, while text further right goes unnoticed.
TEST_F(FixedLayouts, HeaderCellsOfEveryLayout)
{
    struct Cell { int column; int row; const char* text; };
    struct Case { const char* form; bool bold; double size; std::vector<Cell> cells; };
    // The cells are given as column, then row. The layouts differ in more than position: "0" joins
    // taxpayer and registry number, "2" joins series and number with a slash, "4" and "5" with a
    // hyphen, and "6" keeps the series in a cell of its own.
    const Case cases[] = {
        {"0", true, 10, {{51, 2, "123456"}, {51, 3, "14.12.2026"}, {9, 5, "4711 / 9001"}, {9, 6, "Şükrü Öztürk"},
                         {9, 7, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}, {45, 7, "Birinci Dönem"}}},
        {"1", true, 10, {{30, 3, "Ref.No.:123456"}, {35, 5, "14.12.2026"}, {14, 5, "4711"}, {14, 6, "Şükrü Öztürk"},
                         {14, 7, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}}},
        {"2", false, 10, {{51, 1, "AB / 123456"}, {51, 3, "14.12.2026"}, {9, 5, "4711"}, {9, 6, "Şükrü Öztürk"},
                          {9, 7, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}}},
        {"3", true, 10, {{51, 2, "123456"}, {51, 3, "14.12.2026"}, {7, 5, "4711"}, {7, 6, "Şükrü Öztürk"},
                         {7, 7, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}}},
        {"4", false, 9, {{68, 3, "AB-123456"}, {68, 4, "14.12.2026"}, {12, 5, "4711"}, {12, 6, "Şükrü Öztürk"},
                         {12, 8, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}}},
        {"5", false, 9, {{75, 3, "AB-123456"}, {76, 8, "14.12.2026"}, {76, 7, "4711"}, {26, 7, "Şükrü Öztürk"},
                         {26, 8, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}}},
        {"6", false, 9, {{87, 3, "123456"}, {84, 11, "14.12.2026"}, {84, 9, "4711"}, {15, 9, "Şükrü Öztürk"},
                         {15, 10, "İnönü Cad. Ilıca Sok. No:5 Ağrı"}, {87, 2, "AB"}, {84, 12, "3"}}},
    };
    const ReceiptData data = receiptData({});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const QList<ReceiptJob> jobs = fixedLayoutReceipt(QString::fromLatin1(c.form), data);
        ASSERT_EQ(jobs.size(), 1);
        EXPECT_EQ(jobs[0].font.bold(), c.bold);
        EXPECT_EQ(jobs[0].font.pointSizeF(), c.size);
        for (const Cell& cell : c.cells) {
            const QString text = QString::fromUtf8(cell.text);
            EXPECT_EQ(jobs[0].pages[0].textAt(cell.column, cell.row, text.size()), text) << cell.column << "," << cell.row;
        }
    }
    // A letter without a fixed layout gives an empty list, not a job with a blank page.
    EXPECT_TRUE(fixedLayoutReceipt("7", data).isEmpty());
    EXPECT_TRUE(fixedLayoutReceipt("F", data).isEmpty());
}

// Lines start at row 9, so seven of them fill rows 9 to 15 and the eighth opens the second sheet.
// The voucher's VAT row follows its last line, which is why the first sheet has none.
TEST_F(FixedLayouts, LayoutTwoBreaksAfterSevenLines)
{
    const ReceiptData data = receiptData(sameVoucherLines(8));
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("2", data);
    ASSERT_EQ(jobs.size(), 2);
    const auto& first = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(first, 1, 15, 40), QString("2024/1 Emlak Vergisi Ödemesi Ş"));
    EXPECT_EQ(rowFrom(first, 0, 16), QString());
    EXPECT_EQ(rowFrom(first, 50, 18), QString("16,00")) << "the first seven lines' TUTAR";
    EXPECT_EQ(rowFrom(first, 8, 19), words(money("16")));
    EXPECT_EQ(rowFrom(first, 1, 18, 40), QString::fromUtf8("Gülşen Çağlar"));
    const auto& second = jobs[1].pages[0];
    EXPECT_EQ(rowFrom(second, 51, 1), QString("AB / 123456"));
    EXPECT_EQ(rowFrom(second, 1, 9, 40), QString("2024/2 Emlak Vergisi Ödemesi Ş"));
    EXPECT_EQ(rowFrom(second, 1, 10, 40), QString::fromUtf8("Kdv Tutarı:4,00"));
    EXPECT_EQ(rowFrom(second, 50, 10), QString("4,00"));
    // The last total covers the whole receipt: 17,00 of TUTAR over both sheets and 8 × 0,50 = 4,00
    // VAT give 21,00, though this sheet shows a single line.
    EXPECT_EQ(rowFrom(second, 50, 18), QString("21,00"));
    EXPECT_EQ(rowFrom(second, 8, 19), words(money("21")));
}

// In this layout the VAT stands directly below its own line and not once per voucher. The first
// line takes rows 9 and 10, the second has no VAT and takes row 11 alone, and the total is 100 +
// 18 + 50 = 168.
TEST_F(FixedLayouts, LayoutThreeRowBelowEachLine)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "100", "18"),
                                          line(1, 2024, 2, "1201", "Emlak Vergisi", "50")});
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("3", data);
    ASSERT_EQ(jobs.size(), 1);
    const auto& p = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(p, 1, 10, 49), QString::fromUtf8("Kdv Tutarı:18,00"));
    EXPECT_EQ(p.textAt(50, 10, 11), QString("      18,00"));
    EXPECT_EQ(rowFrom(p, 1, 11, 49), QString("2024/2 Emlak Vergisi"));
    EXPECT_EQ(rowFrom(p, 0, 12), QString()) << "no VAT row for a line without VAT";
    EXPECT_EQ(rowFrom(p, 50, 18), QString("168,00"));
    EXPECT_EQ(rowFrom(p, 7, 19), words(money("168")));
    EXPECT_EQ(rowFrom(p, 7, 20), QString::fromUtf8("Gülşen Çağlar"));
}

// Four lines with their VAT rows fill rows 9 to 16, so the fifth moves on. The first sheet closes
// with the issuer and the note to keep the paper; the sum appears only on the last one: 14,00 + 5
// × 0,50 = 16,50.
TEST_F(FixedLayouts, LayoutThreePageFooterHasNoTotal)
{
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("3", receiptData(sameVoucherLines(5)));
    ASSERT_EQ(jobs.size(), 2) << "five lines with their VAT rows pass row 16";
    const auto& first = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(first, 8, 19), QString::fromUtf8("Gülşen Çağlar"));
    EXPECT_EQ(rowFrom(first, 1, 20), QString::fromUtf8("Bu Belgeyi Saklayınız.."));
    EXPECT_EQ(rowFrom(first, 0, 18), QString());
    EXPECT_EQ(rowFrom(jobs[1].pages[0], 50, 18), QString("16,50"));
}

// A change of THKFISNO starts a new sheet even though rows are left. VAT and late charge of one
// voucher share a single row after its last line, here 18 + 2 = 20,00.
TEST_F(FixedLayouts, LayoutFourReceiptPerAccrualVoucher)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "100", "18"),
                                          line(1, 2024, 2, "1201", "Emlak Vergisi", "100", "0", "2"),
                                          line(2, 2025, 1, "1201", "Emlak Vergisi", "60")});
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("4", data);
    ASSERT_EQ(jobs.size(), 2);
    const auto& first = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(first, 1, 13, 60), QString::fromUtf8("Kdv Tutarı:18,00 Gecikme Bedeli:2,00"));
    EXPECT_EQ(rowFrom(first, 65, 13), QString("20,00"));
    EXPECT_EQ(rowFrom(first, 65, 22), QString("220,00"));
    EXPECT_EQ(rowFrom(first, 10, 24), words(money("220")));
    EXPECT_EQ(rowFrom(first, 10, 25), QString::fromUtf8("Gülşen Çağlar"));
    // The closing sheet has its total at row 20, but a sheet followed by another has it at row 22.
    // The blank row shows that the first sheet used the lower footer.
    EXPECT_EQ(rowFrom(first, 0, 20), QString());
    const auto& second = jobs[1].pages[0];
    EXPECT_EQ(rowFrom(second, 68, 3), QString("AB-123456"));
    EXPECT_EQ(rowFrom(second, 1, 11, 60), QString("2025/1 Emlak Vergisi"));
    EXPECT_EQ(rowFrom(second, 0, 12), QString());
    // The total runs on over the vouchers: 220,00 from the first sheet plus 60,00 gives 280,00,
    // not the 60,00 of this voucher alone.
    EXPECT_EQ(rowFrom(second, 60, 20), QString("280,00"));
    EXPECT_EQ(rowFrom(second, 10, 21), words(money("280")));
    EXPECT_EQ(rowFrom(second, 10, 22), QString::fromUtf8("Gülşen Çağlar"));
}

// Twelve lines fill rows 12 to 23, and the thirteenth goes to the second sheet with the VAT row
// below it. The first total is TUTAR only, 10 + 11 = 21,00; the last adds everything, 22,00 + 13 ×
// 0,50 = 28,50.
TEST_F(FixedLayouts, LayoutFiveCellsAndBreak)
{
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("5", receiptData(sameVoucherLines(13)));
    ASSERT_EQ(jobs.size(), 2);
    const auto& first = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(first, 15, 12, 40), QString("Emlak Vergisi Ödemesi Ş"));
    EXPECT_EQ(rowFrom(first, 55, 12, 10), QString("2024/1"));
    EXPECT_EQ(rowFrom(first, 65, 23), QString("1,00"));
    EXPECT_EQ(rowFrom(first, 65, 26), QString("21,00"));
    EXPECT_EQ(rowFrom(first, 20, 28), words(money("21")));
    EXPECT_EQ(rowFrom(first, 22, 31), QString::fromUtf8("Gülşen Çağlar"));
    const auto& second = jobs[1].pages[0];
    EXPECT_EQ(rowFrom(second, 15, 13, 40), QString::fromUtf8("Kdv Tutarı:6,50"));
    EXPECT_EQ(rowFrom(second, 65, 26), QString("28,50"));
}

// Eight lines fill rows 15 to 22. Each line shows TUTAR, VAT and their sum in separate columns, so
// this layout needs no VAT row, and row 24 sums the columns.
TEST_F(FixedLayouts, LayoutSixNineLines)
{
    const QList<ReceiptJob> jobs = fixedLayoutReceipt("6", receiptData(sameVoucherLines(9)));
    ASSERT_EQ(jobs.size(), 2);
    const auto& first = jobs[0].pages[0];
    EXPECT_EQ(rowFrom(first, 3, 15, 6), QString("4711"));
    EXPECT_EQ(rowFrom(first, 10, 15, 19), QString("Emlak Vergisi Ödeme"));
    EXPECT_EQ(rowFrom(first, 30, 15, 9), QString("2024/1"));
    EXPECT_EQ(rowFrom(first, 40, 15, 12), QString("10,00"));
    EXPECT_EQ(rowFrom(first, 55, 15, 12), QString("0,50"));
    EXPECT_EQ(rowFrom(first, 85, 15), QString("10,50"));
    EXPECT_EQ(rowFrom(first, 0, 23), QString());
    EXPECT_EQ(rowFrom(first, 40, 24, 12), QString("17,00"));
    EXPECT_EQ(rowFrom(first, 55, 24, 12), QString("4,00"));
    EXPECT_EQ(rowFrom(first, 85, 24), QString("21,00"));
    const auto& second = jobs[1].pages[0];
    EXPECT_EQ(rowFrom(second, 87, 3), QString("123456"));
    EXPECT_EQ(rowFrom(second, 84, 12), QString("3"));
    // The three sums of row 24 follow different rules: TUTAR starts again on each sheet and shows
    // 1,00 here, while VAT and the grand total continue from the sheet before, 4,00 + 0,50 and
    // 21,00 + 1,50.
    EXPECT_EQ(rowFrom(second, 40, 24, 12), QString("1,00"));
    EXPECT_EQ(rowFrom(second, 55, 24, 12), QString("4,50")) << "VAT runs on over the pages";
    EXPECT_EQ(rowFrom(second, 85, 24), QString("22,50"));
    EXPECT_EQ(rowFrom(second, 11, 27), words(money("22.5")));
    EXPECT_EQ(rowFrom(second, 22, 25), QString::fromUtf8("Gülşen Çağlar"));
}

// One line with a large amount and a long name checks both layouts for cut texts. Layout "0"
// prints VAT and late charge in rows of their own, so its total is 123.456,78 + 18,00 + 2,00 =
// 123.476,78.
TEST_F(FixedLayouts, SmallLayoutsEndRows)
{
    const ReceiptData data = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi Ödemesi Şehir Merkezi", "123456.78", "18", "2")});
    const QList<ReceiptJob> zero = fixedLayoutReceipt("0", data);
    ASSERT_EQ(zero.size(), 1);
    const auto& z = zero[0].pages[0];
    EXPECT_EQ(rowFrom(z, 1, 10, 44), QString::fromUtf8("2024/1 Emlak Vergisi Ödemesi Şehir Merkezi"));
    // Read without trimming, because the width matters: one blank, ten characters of amount and
    // ".TL" make 14.
    EXPECT_EQ(z.textAt(45, 10, 14), QString(" 123.456,78.TL"));
    EXPECT_EQ(rowFrom(z, 1, 11, 44), QString::fromUtf8("Katma Değer Vergisi"));
    EXPECT_EQ(rowFrom(z, 45, 11), QString("18,00.TL"));
    EXPECT_EQ(rowFrom(z, 1, 12, 44), QString::fromUtf8("Gecikme Bedeli"));
    EXPECT_EQ(rowFrom(z, 45, 20), QString("123.476,78.TL"));
    EXPECT_EQ(rowFrom(z, 8, 21), words(money("123476.78")));
    EXPECT_EQ(rowFrom(z, 8, 22), QString::fromUtf8("Gülşen Çağlar"));

    ReceiptData small = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "12345.67", "0.75")});
    const QList<ReceiptJob> one = fixedLayoutReceipt("1", small);
    ASSERT_EQ(one.size(), 1);
    const auto& o = one[0].pages[0];
    EXPECT_EQ(o.textAt(35, 10, 9), QString("12.345,67"));
    EXPECT_EQ(rowFrom(o, 1, 11, 34), QString::fromUtf8("K.D.V. Tutarı"));
    EXPECT_EQ(rowFrom(o, 35, 11), QString("0,75"));
    EXPECT_EQ(rowFrom(o, 35, 15), QString("12.346,42"));
    // Rows count from 0, so 16 rows mean that the total at row 15 is the last thing printed.
    EXPECT_EQ(o.lines().size(), 16) << "no words and no issuer below the total";
}

// Layout "0" has line rows 10 to 19 and its total at row 20; layout "1" has rows 10 to 14 and its
// total at row 15. A line that ran past the last line row would overprint the footer.
TEST_F(FixedLayouts, SmallLayoutsNeverPrintLinesOnFooterRows)
{
    struct Case { const char* form; int lastRow; int capacity; int totalRow; int amountColumn; };
    const Case cases[] = {{"0", 19, 10, 20, 45}, {"1", 14, 5, 15, 35}};
    const ReceiptData data = receiptData(sameVoucherLines(12));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        const QList<ReceiptJob> jobs = fixedLayoutReceipt(QString::fromLatin1(c.form), data);
        // 12 lines and the VAT row, c.capacity rows a sheet.
        const int sheets = (13 + c.capacity - 1) / c.capacity;
        // The division rounds up: 13 rows need (13 + 9) / 10 = 2 sheets in layout "0" and (13 + 4)
        // / 5 = 3 in layout "1".
        ASSERT_EQ(jobs.size(), sheets);
        int printed = 0;
        for (int j = 0; j < jobs.size(); ++j) {
            const auto& p = jobs[j].pages[0];
            // The name starts at column 9 in layout "0" and at column 14 in layout "1"; finding it
            // on every sheet shows that the header is repeated.
            EXPECT_EQ(rowFrom(p, 14 + (c.form[0] == '0' ? -5 : 0), 6), QString::fromUtf8("Şükrü Öztürk"));
            // Counts the rows with text left of the amount column. Added up over the sheets they
            // must give 13, so no row is lost or printed twice at a break.
            for (int r = 10; r <= c.lastRow; ++r)
                if (!rowFrom(p, 0, r, c.amountColumn - 1).isEmpty()) ++printed;
            const bool last = j + 1 == jobs.size();
            EXPECT_EQ(rowFrom(p, c.amountColumn, c.totalRow).isEmpty(), !last);
            for (int r = c.totalRow + 1; r < 30; ++r)
                if (!last || c.form[0] == '1') {
                    // Below the total row only the last sheet of layout "0" prints anything, its
                    // words and issuer; layout "1" has nothing there on any sheet.
                    EXPECT_EQ(rowFrom(p, 0, r), QString()) << r;
                }
        }
        EXPECT_EQ(printed, 13);
    }
}

} // namespace
