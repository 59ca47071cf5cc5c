/*
 * Follows a notice from its content to the printed sheet, first for the fixed grid, then for a
 * stationery layout read from FORMTAN, and last for whole runs from the database. Sheets are
 * compared cell by cell, with rows and columns counted from 0. The serial number is passed by
 * reference and moves on by one per sheet, so it carries over from one notice to the next. The
 * grid tests need no database; the fixtures below open one, and the run fixture adds three
 * taxpayers to it. Runs go either to a PDF through printNotices or to a callback through
 * runNotices, which lets a test stop or break them.
 */
#include "debts/notice_print.h"
#include "shell/print_layout_mode.h"
#include "notice_fixture.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QFile>
#include <QPrinter>
#include <QRegularExpression>
#include <QUuid>
#include <gtest/gtest.h>
#include <memory>

using namespace debts;
using namespace notice_fixture;

namespace {

Money lira(double n)
{
    return Money::fromDouble(n);
}

// The same day as kNow; the sheets take the print date as an argument and do not ask the clock.
const QDate kToday(2024, 3, 20);

// A notice of `count` summary lines of 100 each.
NoticeContent notice(int count, double pastYears = 0)
{
    NoticeContent n;
    n.MUKNO = 10;
    n.TEKSICNO = 201;
    n.BILGI = "AHMET YILMAZ";
    n.taxpayerAddress = "ABDİ PAŞA GÜL SK K:5";
    n.registryAddress = "BAHÇE DERE SK";
    n.pastYears = lira(pastYears);
    n.openTotal = n.pastYears;
    // The period numbers run from 1, so a printed line can be recognised by its text. The open
    // total grows with each line: notice(2, 50) owes 250. A charge set later by a test is not part
    // of it.
    for (int i = 1; i <= count; ++i) {
        n.lines.append({"2024", i, "", "", lira(100)});
        n.openTotal += lira(100);
    }
    return n;
}

QString row(const report::StationeryPage& p, int r)
{
    // value gives an empty string past the last row, so "" can mean a blank row or a sheet that
    // ends earlier. Tests that care about the difference also check the number of lines.
    return p.lines().value(r);
}

TEST(FixedNoticeGrid, EveryItemAtItsCell)
{
    NoticeContent n = notice(1, 130);
    n.charge = lira(12.5);
    n.noteInFoot = "BORCUNUZU ÖDEYİNİZ";
    n.lastPaymentDate = "31.05.2024";
    int serial = 7;
    const auto sheets = fixedNoticeSheets(n, serial, kToday);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(serial, 8);
    const report::StationeryPage& p = sheets[0];
    struct Cell {
        int column, row;
        QString text;
    };
    // Amounts are right-aligned in a field 13 wide from column 55. The total in row 17 takes in
    // past years, lines and charge: 130 + 100 + 12.50 = 242.50.
    const QList<Cell> cells = {
        {56, 2, "7"},
        {56, 3, "20.03.2024"},
        {9, 4, "10"},
        {9, 5, "AHMET YILMAZ"},
        {9, 6, "ABDİ PAŞA GÜL SK K:5"},
        {2, 9, "Geçmiş Yıl Borçları"},
        {55, 9, "       130,00"},
        {2, 10, "2024/1 Dönem Zerpa Vergisi"},
        {55, 10, "       100,00"},
        {2, 11, "Gecikme Cezası"},
        {55, 11, "        12,50"},
        {55, 17, "       242,50"},
        {15, 18, "31.05.2024"},
        {1, 19, "BORCUNUZU ÖDEYİNİZ"},
    };
    for (const Cell& c : cells)
        EXPECT_EQ(p.textAt(c.column, c.row, int(c.text.size())), c.text) << c.row << "/" << c.column;
    // Row 19 with the note is the last one used, which makes 20 rows. The rows named in the next
    // check must stay blank.
    EXPECT_EQ(p.lines().size(), 20);
    for (int r : {0, 1, 7, 8, 12, 13, 14, 15, 16}) EXPECT_EQ(row(p, r), "") << r;
}

TEST(FixedNoticeGrid, EighthLineOpensSecondSheetWithNextSerialFootOnlyThere)
{
    int serial = 1;
    const auto sheets = fixedNoticeSheets(notice(8), serial, kToday);
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(serial, 3);
    // The list has seven rows, 9 to 15, so row r holds period r - 8 and the eighth line has to go
    // to a new sheet.
    for (int r = 9; r <= 15; ++r) EXPECT_TRUE(row(sheets[0], r).contains(QString("2024/%1 ").arg(r - 8))) << r;
    EXPECT_EQ(sheets[0].lines().size(), 16);   // nothing from row 16 on
    EXPECT_EQ(sheets[0].textAt(56, 2, 1), "1");
    EXPECT_EQ(sheets[1].textAt(56, 2, 1), "2");
    EXPECT_EQ(sheets[1].textAt(9, 5, 12), "AHMET YILMAZ");
    // The list starts again at row 9, below a repeated heading. The total on this sheet covers
    // both sheets: 8 x 100 = 800.
    EXPECT_TRUE(row(sheets[1], 9).startsWith("  2024/8 Dönem"));
    EXPECT_EQ(sheets[1].textAt(55, 17, 13), "       800,00");
}

TEST(FixedNoticeGrid, NoteAndChargeNeverOverprintTheFoot)
{
    NoticeContent n = notice(7);
    // 70 characters in two letters, so that the break after 55 is visible: a row of A and a row of
    // B.
    n.noteUnderLines = QString(55, QChar('A')) + QString(15, QChar('B'));
    n.charge = lira(9);
    n.lastPaymentDate = "31.05.2024";
    int serial = 1;
    const auto sheets = fixedNoticeSheets(n, serial, kToday);
    // Seven lines already fill rows 9 to 15, so the note and the charge move to a second sheet
    // instead of running into the foot at row 17.
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[0].lines().size(), 16);
    const report::StationeryPage& last = sheets[1];
    // The blank row that separates the note from the lines is kept even at the top of a new sheet.
    EXPECT_EQ(row(last, 9), "");
    EXPECT_EQ(row(last, 10), "  " + QString(55, QChar('A')));
    EXPECT_EQ(row(last, 11), "  " + QString(15, QChar('B')));
    EXPECT_TRUE(row(last, 12).startsWith("  Gecikme Cezası"));
    // 7 x 100 + 9 = 709, printed only on the last sheet.
    EXPECT_EQ(row(last, 17), QString(55, ' ') + "       709,00");
    EXPECT_EQ(row(last, 18), QString(15, ' ') + "31.05.2024");
    EXPECT_EQ(row(last, 19), "");

    // Three lines leave room: the note two rows under the last line, the charge after it.
    NoticeContent shortOne = notice(3);
    shortOne.noteUnderLines = n.noteUnderLines;
    shortOne.charge = lira(9);
    serial = 1;
    const auto one = fixedNoticeSheets(shortOne, serial, kToday);
    // Lines in rows 9 to 11, a blank row 12, the note in 13 and 14 and the charge in 15: this uses
    // the list area exactly to its end, so one sheet is enough.
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(row(one[0], 12), "");
    EXPECT_TRUE(row(one[0], 13).endsWith("AAA"));
    EXPECT_TRUE(row(one[0], 14).endsWith("BBB"));
    EXPECT_TRUE(row(one[0], 15).startsWith("  Gecikme Cezası"));
}

TEST(FixedNoticeGrid, EmptyDateDotsWideAmountsAndZeroTotal)
{
    NoticeContent n = notice(1);
    // The amount takes 14 characters, one more than its field. It must grow to the left, from
    // column 54 to 67, and not lose a digit or push the right edge out.
    n.lines[0].amount = lira(123456789);
    n.openTotal = lira(123456789);
    int serial = 1;
    const auto sheets = fixedNoticeSheets(n, serial, kToday);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(row(sheets[0], 18), QString(15, ' ') + "  .  .");
    // Whole, ending in the field's last column (55 + 13 - 1).
    EXPECT_TRUE(row(sheets[0], 9).endsWith(" 123.456.789,00"));
    EXPECT_EQ(row(sheets[0], 9).size(), 68);
    EXPECT_EQ(row(sheets[0], 17).size(), 68);
    EXPECT_TRUE(row(sheets[0], 17).endsWith("123.456.789,00"));

    serial = 1;
    // A notice that owes nothing gives no sheet in the fixed layout and uses up no serial number.
    EXPECT_TRUE(fixedNoticeSheets(notice(0), serial, kToday).isEmpty());
    EXPECT_EQ(serial, 1);
}

TEST(NoticeSetting, LayoutOfBform)
{
    // The one reading of the print-layout mode the receipts share, and the notices' layout of it:
    // no mode chosen (a new database) takes the fixed layout, which needs no definition.
    using shell::PrintLayoutMode;
    // An empty optional means that the notices have no layout for this mode, even where the mode
    // itself is a known built-in one, as with 0, 1 and 6.
    const std::optional<NoticeLayoutKind> none;
    const std::optional<NoticeLayoutKind> fixed = NoticeLayoutKind::Fixed;
    struct Case {
        const char* BFORM;
        PrintLayoutMode mode;
        std::optional<NoticeLayoutKind> notice;
    };
    // The blank before 5 is ignored, but the rest must match exactly: 22 is not read as 2, and a
    // small f is not F.
    const QList<Case> cases = {
        {"", PrintLayoutMode::NotChosen, fixed},   {"  ", PrintLayoutMode::NotChosen, fixed},
        {"0", PrintLayoutMode::BuiltIn, none},     {"1", PrintLayoutMode::BuiltIn, none},
        {"2", PrintLayoutMode::BuiltIn, fixed},    {"3", PrintLayoutMode::BuiltIn, fixed},
        {"4", PrintLayoutMode::BuiltIn, fixed},    {" 5", PrintLayoutMode::BuiltIn, fixed},
        {"6", PrintLayoutMode::BuiltIn, none},     {"F", PrintLayoutMode::Defined, NoticeLayoutKind::Stationery},
        {"X", PrintLayoutMode::Other, none},       {"7", PrintLayoutMode::Other, none},
        {"22", PrintLayoutMode::Other, none},      {"f", PrintLayoutMode::Other, none},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(shell::printLayoutMode(k.BFORM), k.mode) << '"' << k.BFORM << '"';
        EXPECT_EQ(layoutOfSetting(k.BFORM), k.notice) << '"' << k.BFORM << '"';
    }
}

// The stationery layout and the run against a database.
class NoticeStationeryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Fonts are used in these tests, and Qt needs an application object before it can work
        // with them.
        ensureQApplication();
        connection = testing_support::openFreshDatabase();
        addPeople(c());
        rates.reload(c());
    }
    db::Connection& c() { return *connection; }

    // A notice layout: heading items, list from 12 to 20, texts at 2, amounts at 40, the total
    // at 24/40, the last payment date at 25/10, ACK4 at 30/5.
    void addLayout(int KAYNO, const QVariantHash& changes = {})
    {
        // In the paired fields the one ending in 1 is the row and the one ending in 2 the column:
        // FISNO1 = 1 and FISNO2 = 60 put the serial number at row 1, column 60.
        QVariantHash v = {{"KAYNO", KAYNO},  {"TUR", "2"},     {"CTUR", "2"},     {"YZTUR", "N"},
                          {"FTYPE", "N"},    {"FNTSIZE", 10},  {"FISNO1", 1},     {"FISNO2", 60},
                          {"TARIH1", 2},     {"TARIH2", 60},   {"ABNNO1", 4},     {"ABNNO2", 12},
                          {"SCLNO1", 4},     {"SCLNO2", 30},   {"ADSOY1", 5},     {"ADSOY2", 12},
                          {"ADRES1", 6},     {"ADRES2", 12},   {"HBASSAT", 12},   {"HSONSAT", 20},
                          {"HACIK", 2},      {"HTUT", 40},     {"GECDUR", "L"},   {"DONDUR", "1"},
                          {"GBED1", 23},     {"GBED2", 40},    {"TOPTUT1", 24},   {"TOPTUT2", 40},
                          {"SONOD1", 25},    {"SONOD2", 10},   {"ACK3", ""},      {"ACK3_1", 29},
                          {"ACK3_2", 5},     {"ACK4", "VEZNEMİZE BAŞVURUNUZ"}, {"ACK4_1", 30}, {"ACK4_2", 5}};
        // insert replaces a value that is already there, so a test names only the fields in which
        // its layout differs from the defaults.
        for (auto it = changes.begin(); it != changes.end(); ++it) v.insert(it.key(), it.value());
        QStringList names, params;
        db::Params bound;
        // A hash has no fixed order, so column names, placeholders and values are collected in one
        // pass. This keeps each column matched with its own value.
        for (auto it = v.begin(); it != v.end(); ++it) {
            names << it.key();
            params << ":" + it.key();
            bound.append({it.key(), it.value()});
        }
        c().exec("INSERT INTO FORMTAN (" + names.join(',') + ") VALUES (" + params.join(',') + ")", bound);
    }

    NoticeLayout layout()
    {
        const auto l = readNoticeLayout(c());
        // A missing layout fails the test here, and value_or lets the caller go on with an empty
        // layout instead of reading an optional without a value.
        EXPECT_TRUE(l.has_value());
        return l.value_or(NoticeLayout());
    }

    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

TEST_F(NoticeStationeryTest, HeadingLinesAndFootAtTheLayoutsCells)
{
    addLayout(3);
    NoticeContent n = notice(2, 50);
    n.charge = lira(7);
    n.lastPaymentDate = "31.05.2024";
    n.noteInFoot = "NOT";
    int serial = 1;
    const auto sheets = stationeryNoticeSheets(n, layout(), serial, kToday, 60);
    ASSERT_EQ(sheets.size(), 1);
    const report::StationeryPage& p = sheets[0];
    EXPECT_EQ(p.textAt(60, 1, 1), "1");
    EXPECT_EQ(p.textAt(60, 2, 10), "20.03.2024");
    EXPECT_EQ(p.textAt(12, 4, 2), "10");
    EXPECT_EQ(p.textAt(30, 4, 3), "201");
    EXPECT_EQ(p.textAt(12, 5, 12), "AHMET YILMAZ");
    // The stationery prints the registry address, while the fixed grid above prints the taxpayer
    // address.
    EXPECT_EQ(p.textAt(12, 6, 13), "BAHÇE DERE SK");
    EXPECT_EQ(p.textAt(2, 12, 19), "Geçmiş Yıl Borçları");
    EXPECT_EQ(p.textAt(2, 13, 24), "2024/1 Dönem Zerpa Borcu");
    EXPECT_EQ(p.textAt(40, 14, 13), "       100,00");
    // "L" with "1": a charge line after the list, counted in the total.
    EXPECT_EQ(p.textAt(2, 15, 14), "Gecikme Bedeli");
    // The total below is 50 + 2 x 100 + 7 = 257. The charge's own place at row 23 stays blank,
    // because the charge already stands in the list.
    EXPECT_EQ(p.textAt(40, 15, 13), "         7,00");
    EXPECT_EQ(row(p, 23), "");
    EXPECT_EQ(p.textAt(40, 24, 13), "       257,00");
    EXPECT_EQ(p.textAt(10, 25, 10), "31.05.2024");
    // Row 21 lies just below the end of the list area at 20.
    EXPECT_EQ(p.textAt(10, 21, 3), "NOT");
    EXPECT_EQ(row(p, 29), "");   // ACK3 is empty
    EXPECT_EQ(row(p, 30), "     VEZNEMİZE BAŞVURUNUZ");
}

TEST_F(NoticeStationeryTest, ChargeAtItsPlaceNotAddedWithSAndZero)
{
    addLayout(3, {{"GECDUR", "S"}, {"DONDUR", "0"}});
    NoticeContent n = notice(1);
    n.charge = lira(7);
    int serial = 1;
    const auto sheets = stationeryNoticeSheets(n, layout(), serial, kToday, 60);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(row(sheets[0], 13), "");   // no charge line
    // With S the charge appears at GBED1/GBED2, row 23 and column 40, and with DONDUR 0 the total
    // stays at 100 instead of 107.
    EXPECT_EQ(sheets[0].textAt(40, 23, 11), "       7,00");
    EXPECT_EQ(sheets[0].textAt(40, 24, 13), "       100,00");
}

TEST_F(NoticeStationeryTest, ZeroOpenTotalStillGetsANotice)
{
    // Unlike the fixed layout, the stationery gives a sheet also when nothing is owed, with 0,00
    // as its total.
    addLayout(3);
    int serial = 1;
    const auto sheets = stationeryNoticeSheets(notice(0), layout(), serial, kToday, 60);
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].textAt(12, 5, 12), "AHMET YILMAZ");
    EXPECT_EQ(sheets[0].textAt(40, 24, 13), "         0,00");
}

TEST_F(NoticeStationeryTest, SheetFullRowAndLayoutsWithoutOne)
{
    struct Case {
        const char* name;
        int HSONSAT;
        int lines;
        int pageRows;
        QList<int> linesPerSheet;
    };
    // HSONSAT itself takes no line: 12 to 20 holds the eight rows 12 to 19. Where it is not above
    // the first row, or lies past the page, the page sets the limit and its last row stays free.
    // With 18 rows that leaves 12 to 16, so nine lines split into five and four.
    const QList<Case> cases = {
        {"12 to 20, nine lines", 20, 9, 60, {8, 1}},
        {"equal rows run down the page", 12, 9, 60, {9}},
        {"equal rows end before the page's last row", 12, 9, 18, {5, 4}},
        {"before the first row", 5, 9, 18, {5, 4}},
        {"past the page", 90, 9, 18, {5, 4}},
    };
    for (const Case& k : cases) {
        // The layouts share the number 3, so the one from the case before is removed to leave a
        // single candidate.
        c().exec("DELETE FROM FORMTAN");
        addLayout(3, {{"HSONSAT", k.HSONSAT}});
        int serial = 1;
        const auto sheets = stationeryNoticeSheets(notice(k.lines), layout(), serial, kToday, k.pageRows);
        QList<int> counts;
        for (const auto& s : sheets) {
            int count = 0;
            const QStringList lines = s.lines();
            for (int r = 0; r < lines.size(); ++r) {
                if (!lines[r].contains("Zerpa Borcu")) continue;
                ++count;
                EXPECT_LT(r, k.pageRows - 1) << k.name;   // never on the page's last row or past it
            }
            counts.append(count);
        }
        EXPECT_EQ(counts, k.linesPerSheet) << k.name;
        // The serial started at 1 and counts sheets, so it ends one above their number.
        EXPECT_EQ(serial, int(sheets.size()) + 1) << k.name;
        if (sheets.size() == 2) {
            EXPECT_EQ(sheets[1].textAt(60, 1, 1), "2") << k.name;
        }
    }
}

TEST_F(NoticeStationeryTest, FontOfTheLayoutAndLowestRowNumber)
{
    addLayout(7, {{"FTYPE", "E"}, {"FNTSIZE", 12}});
    // Added second but with the lower KAYNO, so it must be chosen over number 7. Its type K gives
    // bold without italics.
    addLayout(4, {{"FTYPE", "K"}, {"FNTSIZE", 10}});
    const NoticeLayout l = layout();
    EXPECT_EQ(l.KAYNO, 4);
    const QFont f = l.font();
    EXPECT_TRUE(f.bold());
    EXPECT_FALSE(f.italic());
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 10);
    // Positions are counted in characters, so columns line up only if all characters have the same
    // width.
    EXPECT_TRUE(f.fixedPitch());
    // The grid grows with the font: fewer rows to the page at 10 points than at 9.
    EXPECT_LT(stationeryPageRows(f), stationeryPageRows(fixedNoticeFont()));
}

class NoticeRunTest : public NoticeStationeryTest {
protected:
    void SetUp() override
    {
        // The base part comes first, since it opens the connection that the bookings below write
        // to.
        NoticeStationeryTest::SetUp();
        // The voucher gets the same number as its taxpayer, so the lines below name 10, 20 or 30
        // for both.
        for (auto [m, s] : {std::pair{10, 201}, {20, 202}, {30, 203}}) {
            addTaxpayer(c(), m, s);
            addVoucher(c(), m, s, m, {2024, 1, 10});
        }
        // All due dates lie after kNow, so no late-payment charge changes the number of rows on a
        // sheet.
        addLine(c(), 201, 10, {10, 1, "01", "2024", 1, {2024, 5, 31}, 100, 0});
        // Taxpayer 20: eight periods, two sheets.
        for (int d = 1; d <= 8; ++d) addLine(c(), 202, 20, {20, 1 + d, "01", "2024", d, {2024, 5, 31}, 10, 0});
        addLine(c(), 203, 30, {30, 20, "01", "2024", 1, {2024, 5, 31}, 0, 0});   // owes 0
        rates.reload(c());
        run.options.CurrentYear = kCurrentYear;
        run.options.now = kNow;
    }

    // A new name on each call, so a check that a file does not exist cannot be upset by an earlier
    // run.
    QString pdfFile() { return testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf"; }

    static int pdfPages(const QString& path)
    {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) return -1;
        const QByteArray data = f.readAll();
        // Counts page objects in the raw bytes. The character after Page must not be an s,
        // otherwise the page tree's own /Type /Pages would be counted as a page. A file that
        // cannot be opened gives -1, which matches no expected count.
        return int(QString::fromLatin1(data).count(QRegularExpression("/Type\\s*/Page[^s]")));
    }

    NoticeRun run;
};

TEST_F(NoticeRunTest, FixedRunSkipsZeroTotalsAndWritesOnePdfPagePerSheet)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = pdfFile();
    printer.setOutputFileName(path);
    const NoticePrintOutcome o = printNotices(c(), run, "3", printer, rates, settings);
    ASSERT_TRUE(o.printed);
    EXPECT_FALSE(o.result.failed) << o.result.error.toStdString();
    // Taxpayer 10 needs one sheet and taxpayer 20 two, because eight lines exceed the seven rows.
    // Taxpayer 30 owes 0 and is skipped, so 20 is the last one printed.
    EXPECT_EQ(o.result.notices, 2);
    EXPECT_EQ(o.result.sheets, 3);
    EXPECT_EQ(o.result.lastMUKNO, 20);
    EXPECT_EQ(pdfPages(path), 3);
    EXPECT_TRUE(o.result.message().isEmpty());
    EXPECT_TRUE(o.layoutNote.isEmpty());

    // With no mode chosen the same run goes out, and says which layout it took.
    const QString unset = pdfFile();
    printer.setOutputFileName(unset);
    const NoticePrintOutcome u = printNotices(c(), run, "", printer, rates, settings);
    ASSERT_TRUE(u.printed);
    EXPECT_EQ(u.result.sheets, 3);
    EXPECT_EQ(pdfPages(unset), 3);
    // The fallback to the fixed layout is reported in layoutNote, apart from the result, whose
    // counts are the same as with mode 3.
    EXPECT_EQ(u.layoutNote, kFixedInsteadMessage);
}

TEST_F(NoticeRunTest, StationeryRunPrintsZeroTotalsAndNeedsALayout)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString none = pdfFile();
    printer.setOutputFileName(none);
    NoticePrintOutcome o = printNotices(c(), run, "F", printer, rates, settings);
    EXPECT_TRUE(o.noLayout);
    EXPECT_FALSE(o.printed);
    // The missing layout is found before the printer starts, so not even an empty PDF is left
    // behind.
    EXPECT_FALSE(QFile::exists(none));

    addLayout(0);   // row number 0: no layout either
    o = printNotices(c(), run, "F", printer, rates, settings);
    EXPECT_TRUE(o.noLayout);

    // The row with number 0 is still in the table, yet number 5 is taken: 0 is passed over and
    // does not win as the lowest.
    addLayout(5);
    const QString path = pdfFile();
    printer.setOutputFileName(path);
    o = printNotices(c(), run, "F", printer, rates, settings);
    ASSERT_TRUE(o.printed);
    // One more notice than in the fixed run but the same number of sheets: the zero total of
    // taxpayer 30 is printed here, and taxpayer 20 needs only one sheet.
    EXPECT_EQ(o.result.notices, 3);
    EXPECT_EQ(o.result.sheets, 3);   // eight lines fit rows 12 to 19
    EXPECT_EQ(o.result.lastMUKNO, 30);
    EXPECT_EQ(pdfPages(path), 3);

    const QString nothing = pdfFile();
    printer.setOutputFileName(nothing);
    // X stands for no notice layout at all, so nothing is printed and no file appears.
    o = printNotices(c(), run, "X", printer, rates, settings);
    EXPECT_FALSE(o.printed);
    EXPECT_FALSE(QFile::exists(nothing));
}

TEST_F(NoticeRunTest, CancelledAndFailedRunsNameTheLastTaxpayer)
{
    QList<qint64> sheetsOf;
    int calls = 0;
    // The last callback decides whether the run goes on. Its answer comes down to done < 1, so the
    // run stops as soon as one notice is finished.
    NoticeRunResult r = runNotices(
        c(), run, rates, settings, [&](const report::StationeryPage&) { sheetsOf.append(1); },
        [&](int done, int) { return ++calls < 1 || done < 1; });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.notices, 1);
    EXPECT_EQ(r.lastMUKNO, 10);
    EXPECT_EQ(sheetsOf.size(), 1);
    EXPECT_TRUE(r.message().contains("Son yazdırılan Mükellef No: 10"));

    int sent = 0;
    // The third sheet is the second one of taxpayer 20, after one sheet for 10. The exception does
    // not leave runNotices but comes back as a failed result carrying its text.
    r = runNotices(c(), run, rates, settings, [&](const report::StationeryPage&) {
        if (++sent == 3) throw std::runtime_error("kağıt sıkıştı");
    });
    EXPECT_TRUE(r.failed);
    // A taxpayer counts as printed only when all its sheets are out, so the message still names 10
    // and a reader knows that 20 has to be printed again.
    EXPECT_EQ(r.lastMUKNO, 10);   // taxpayer 20's second sheet failed
    EXPECT_TRUE(r.message().contains("kağıt sıkıştı"));
    EXPECT_TRUE(r.message().contains("Son yazdırılan Mükellef No: 10"));
}

TEST_F(NoticeRunTest, RunTakesOnlyTheListedRows)
{
    // The pair holds MUKNO and TEKSICNO. Taxpayers 10 and 30 are left out although they are in the
    // database.
    run.listed = {{20, 202}};
    QList<int> serials;
    const NoticeRunResult r = runNotices(c(), run, rates, settings, [&](const report::StationeryPage& p) {
        serials.append(p.textAt(56, 2, 1).toInt());
    });
    EXPECT_EQ(r.notices, 1);
    // Serial numbers start at 1 for the run and count its own sheets, so the taxpayers left out
    // cause no gap.
    EXPECT_EQ(serials, (QList<int>{1, 2}));
}

} // namespace
