/*
 * Checks the report renderer by the positions, texts and units of the items on the pages it
 * returns. The page tests build a Layout of bands, feed rows through Renderer::render, or through
 * addRow or addRecord followed by finish(), and look items up in the PageModel by the names the
 * layout gave them. Most tests share testLayout(), so the expected tops and page breaks follow
 * from adding up its band heights. Amounts are whole units in qint64, 10000 of them to 1,00, which
 * lets sums be compared exactly.
 */
#include "common/money.h"
#include "platform/report/renderer.h"
#include "platform/report/sample_list_report.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QSqlField>
#include <QSqlRecord>

#include <cmath>

using namespace report;

namespace {

// A layout with round heights, so that where each band lands can be worked out by hand:
// A4 portrait, margins 10 mm; page header 20, title 10, column header 8, group header 6,
// detail 10, group footer 6, summary 10, page footer 10. The body of a page ends at
// 297 - 10 - 10 = 277 mm.
constexpr double kLeft = 10, kTop = 10;
// The first page's rows start below 10 + 20 + 10 + 8 = 48 mm, those of later pages, without the
// title, below 38 mm. Changing a height moves the row counts at which pages break, and several
// tests state those as literal numbers.
constexpr double kPageHeader = 20, kTitle = 10, kColumnHeader = 8, kGroupHeader = 6, kDetail = 10,
                 kGroupFooter = 6, kSummary = 10, kPageFooter = 10;
constexpr double kBodyEnd = 297 - 10 - kPageFooter;

// The tests find printed items by the names given here. Only the page break test passes
// repeatGroupHeader; elsewhere a group prints its header once, even when it runs over a page
// break.
Layout testLayout(bool repeatGroupHeader = false)
{
    Layout l;
    l.fields = {"G", "NAME", "AMT"};
    l.pageHeader = Band(kPageHeader).add(Item::label(QRectF(0, 2, 50, 5), "Sayfa başı").named("PH"));
    l.title = Band(kTitle).add(Item::label(QRectF(5, 1, 50, 5), "BAŞLIK").named("T"));
    l.columnHeader = Band(kColumnHeader).add(Item::label(QRectF(0, 0, 40, 8), "Adı").named("CH"));
    Group g;
    g.keyFields = {"G"};
    g.repeatHeaderOnNewPage = repeatGroupHeader;
    g.header = Band(kGroupHeader).add(Item::field(QRectF(0, 0, 40, 6), "G").named("GH"));
    // Item::sum over AMT stands in the group footer, the summary and the page footer, and the band
    // decides what is added up: the rows of the group, of the report or of the page.
    g.footer = Band(kGroupFooter)
                   .add(Item::sum(QRectF(100, 0, 40, 6), "AMT").named("GSUM"))
                   .add(Item::count(QRectF(0, 0, 40, 6), "%1 kayıt").named("GCOUNT"));
    l.groups = {g};
    l.detail = Band(kDetail)
                   .add(Item::field(QRectF(0, 0, 90, 10), "NAME").named("NAME"))
                   .add(Item::amount(QRectF(100, 0, 40, 10), "AMT").named("AMT"));
    l.summary = Band(kSummary).add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("TOTAL"));
    l.pageFooter = Band(kPageFooter)
                       .add(Item::pageNumber(QRectF(0, 0, 40, 10), "%1/%2").named("PF"))
                       .add(Item::sum(QRectF(100, 0, 40, 10), "AMT").named("PAGESUM"));
    return l;
}

// The values must keep the order of the layout's fields. The amount is in units, so 20000 prints
// as 2,00.
QVariantList row(const QString& group, const QString& name, qint64 units)
{
    return {group, name, units};
}

// A missing item gives -1. No expected position can equal that, as they all lie below the 10 mm
// margin, so the comparison fails instead of reading past the list.
double topOf(const PageModel& m, int page, const QString& name, int nth = 0)
{
    const QList<PageItem> items = m.named(page, name);
    return nth < items.size() ? items.at(nth).rect.top() : -1;
}

class ReportRenderer : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensureQApplication(); }
};

} // namespace

// Two rows of one group fit on a page, and each top is the sum of the heights above it: 48 + 6 +
// 10 = 64 mm for the second row, 48 + 6 + 20 = 74 for the group footer and 80 for the summary.
TEST_F(ReportRenderer, BandsLandWhereTheLayoutPutsThem)
{
    const PageModel m = Renderer::render(testLayout(), {row("A", "Ayşe", 10000), row("A", "Çağrı", 20000)});
    ASSERT_EQ(m.pages.size(), 1);

    struct Case {
        const char* name;
        int nth;
        double top;
        double left;
    };
    const double body = kTop + kPageHeader + kTitle + kColumnHeader;
    const Case cases[] = {
        {"PH", 0, kTop + 2, kLeft},
        {"T", 0, kTop + kPageHeader + 1, kLeft + 5},
        {"CH", 0, kTop + kPageHeader + kTitle, kLeft},
        {"GH", 0, body, kLeft},
        {"NAME", 0, body + kGroupHeader, kLeft},
        {"NAME", 1, body + kGroupHeader + kDetail, kLeft},
        {"AMT", 1, body + kGroupHeader + kDetail, kLeft + 100},
        {"GSUM", 0, body + kGroupHeader + 2 * kDetail, kLeft + 100},
        {"TOTAL", 0, body + kGroupHeader + 2 * kDetail + kGroupFooter, kLeft + 100},
        {"PF", 0, kBodyEnd, kLeft},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.nth));
        const QList<PageItem> items = m.named(0, c.name);
        ASSERT_GT(items.size(), c.nth);
        EXPECT_NEAR(items.at(c.nth).rect.top(), c.top, 1e-9);
        EXPECT_NEAR(items.at(c.nth).rect.left(), c.left, 1e-9);
    }
    EXPECT_EQ(m.named(0, "NAME").at(1).text, "Çağrı");
    EXPECT_EQ(m.named(0, "AMT").at(1).text, "2,00");
    EXPECT_EQ(m.named(0, "GCOUNT").at(0).text, "2 kayıt");
}

// The row counts sit on both sides of the breaks. With 21 rows the group footer ends at 48 + 6 +
// 210 + 6 = 270 mm and leaves no room for the 10 mm summary; with 22 the rows end at 274 and the
// footer no longer fits; row 23 would end at 284 and has to go to the next page. The two longest
// runs also change group every 25 rows.
TEST_F(ReportRenderer, PageBreaksRepeatHeadersAndKeepEveryRowOnce)
{
    // Rows per page: the first page's body is 277 - 48 = 229 mm, later pages' 277 - 38 = 239.
    for (int rows : {0, 1, 15, 16, 21, 22, 23, 60, 137}) {
        SCOPED_TRACE(rows);
        for (bool repeat : {false, true}) {
            SCOPED_TRACE(repeat);
            Renderer r(testLayout(repeat));
            for (int i = 0; i < rows; ++i)
                r.addRow(row(QString("G%1").arg(i / 25), QString("N%1").arg(i), 100));
            const PageModel m = r.finish();

            // Both live across the page loop: nextRow shows that rows go on from page to page
            // without a gap or a repeat, groupOpen whether a group was still open when a page
            // began.
            int nextRow = 0;
            bool groupOpen = false;
            for (int p = 0; p < m.pages.size(); ++p) {
                SCOPED_TRACE(p);
                // Page header on every page, the title only on the first, the column header
                // right under them.
                EXPECT_NEAR(topOf(m, p, "PH"), kTop + 2, 1e-9);
                EXPECT_EQ(m.named(p, "T").size(), p == 0 ? 1 : 0);
                EXPECT_NEAR(topOf(m, p, "CH"), kTop + kPageHeader + (p == 0 ? kTitle : 0), 1e-9);
                EXPECT_NEAR(topOf(m, p, "PF"), kBodyEnd, 1e-9);
                double lowest = 0;
                for (const PageItem& item : m.pages[p].items) {
                    const ItemSource& s = m.source(item);
                    // Leaves out the page footer, which sits at the body end on each page and
                    // would hide how far down the other bands reach.
                    if (s.band != BandKind::PageFooter)
                        lowest = std::max(lowest, item.rect.bottom());
                    if (s.name == "NAME") {
                        EXPECT_EQ(item.row, nextRow);
                        EXPECT_EQ(item.text, QString("N%1").arg(nextRow));
                        ++nextRow;
                    }
                }
                EXPECT_LE(lowest, kBodyEnd + 1e-9);
                // No page but the last is left with room for a group's header and first row,
                // the most any break keeps together.
                if (p + 1 < m.pages.size()) {
                    // Such a pair needs 16 mm, so a page followed by another must be filled to at
                    // least 261 mm.
                    EXPECT_GT(lowest + kGroupHeader + kDetail, kBodyEnd - 1e-9);
                }
                // A page that continues a group starts with that group's header again, right
                // under the column header.
                const QList<PageItem> names = m.named(p, "NAME");
                const QList<PageItem> before = p > 0 ? m.named(p - 1, "NAME") : QList<PageItem>();
                // A page may hold only a footer or the summary and no row; there is then no group
                // to compare and the check is skipped.
                if (repeat && !names.isEmpty() && !before.isEmpty() && before.last().row / 25 == names.first().row / 25) {
                    ASSERT_FALSE(m.named(p, "GH").isEmpty());
                    EXPECT_NEAR(topOf(m, p, "GH"), kTop + kPageHeader + kColumnHeader, 1e-9);
                    EXPECT_EQ(m.named(p, "GH")[0].text, QString("G%1").arg(names.first().row / 25));
                }
                // The page's bands cover its items in printing order, each with items of its own
                // kind; the bands printed again only because a page began are marked as such. A
                // group is open from its first row to its footer, perhaps across pages.
                const bool continues = repeat && groupOpen;
                for (const PageItem& item : m.pages[p].items) {
                    if (m.source(item).name == "NAME")
                        groupOpen = true;
                    else if (m.source(item).name == "GSUM")
                        groupOpen = false;
                }
                qsizetype nextItem = 0;
                bool firstGroupHeader = true;
                for (const PlacedBand& band : m.pages[p].bands) {
                    SCOPED_TRACE(int(band.kind));
                    EXPECT_EQ(band.firstItem, nextItem);
                    for (int i = band.firstItem; i < band.firstItem + band.itemCount; ++i)
                        EXPECT_EQ(m.source(m.pages[p].items.at(i)).band, band.kind);
                    nextItem = band.firstItem + band.itemCount;
                    // A page or column header is the original on page 0 and a repetition after it.
                    // The page footer is the other way round: the one on the last page is the
                    // original. Of a page's group headers only the first can be a repetition,
                    // since those after it open new groups.
                    bool repeated = false;
                    if (band.kind == BandKind::PageHeader || band.kind == BandKind::ColumnHeader)
                        repeated = p > 0;
                    else if (band.kind == BandKind::PageFooter)
                        repeated = p + 1 < m.pages.size();
                    else if (band.kind == BandKind::GroupHeader)
                        repeated = continues && firstGroupHeader;
                    if (band.kind == BandKind::GroupHeader)
                        firstGroupHeader = false;
                    EXPECT_EQ(band.repeated, repeated);
                }
                EXPECT_EQ(nextItem, m.pages[p].items.size());
            }
            EXPECT_EQ(nextRow, rows);
        }
    }
}

// The 70 rows fall into groups of 3, 37 and 30, with amounts from 1234.3 to 1234.9. The test adds
// the same amounts in Money, and the printed sums must match to the unit.
TEST_F(ReportRenderer, GroupFootersCarryTheirSubtotalsAndTheSummaryTheGrandTotal)
{
    // Amounts as the database gives them (DOUBLE columns) read through Money: a sum kept in
    // double would drift away from the exact total of 0.10 + 0.20 + ... .
    Layout l = testLayout();
    l.amounts.units = [](const QVariant& v) { return Money::fromVariant(v).units(); };
    l.amounts.text = [](qint64 u) { return Money::fromUnits(u).toDisplay(); };

    QList<QVariantList> rows;
    QMap<QString, Money> expectedGroup;
    // QMap sorts by key, so the order in which the groups first appear, which is the order their
    // headers and footers print in, is kept apart.
    QStringList groupOrder;
    Money expectedTotal;
    for (int i = 0; i < 70; ++i) {
        const QString g = QString("G%1").arg(i < 3 ? 0 : i < 40 ? 1 : 2); // group 1 runs over a page break
        const double amount = 0.1 * (i % 7) + 1234.3;
        rows.append({g, QString("N%1").arg(i), amount});
        if (!expectedGroup.contains(g))
            groupOrder.append(g);
        expectedGroup[g] += Money::fromDouble(amount);
        expectedTotal += Money::fromDouble(amount);
    }
    const PageModel m = Renderer::render(l, rows);
    ASSERT_GE(m.pages.size(), 3);

    QList<PageItem> footers, heads;
    Money pageSums;
    for (int p = 0; p < m.pages.size(); ++p) {
        footers += m.named(p, "GSUM");
        heads += m.named(p, "GH");
        // Each page footer adds up exactly the rows printed on that page.
        Money onPage;
        for (const PageItem& item : m.named(p, "AMT"))
            onPage += Money::fromUnits(item.units);
        ASSERT_EQ(m.named(p, "PAGESUM").size(), 1);
        EXPECT_EQ(Money::fromUnits(m.named(p, "PAGESUM").at(0).units), onPage);
        pageSums += onPage;
    }
    ASSERT_EQ(footers.size(), groupOrder.size());
    // One header for each group holds even for G1, which crosses a page break, because this layout
    // does not repeat headers.
    ASSERT_EQ(heads.size(), groupOrder.size());
    for (int i = 0; i < groupOrder.size(); ++i) {
        SCOPED_TRACE(groupOrder[i].toStdString());
        EXPECT_EQ(heads[i].text, groupOrder[i]);
        EXPECT_EQ(Money::fromUnits(footers[i].units), expectedGroup[groupOrder[i]]);
        EXPECT_EQ(footers[i].text, expectedGroup[groupOrder[i]].toDisplay());
    }
    const QList<PageItem> total = m.named(m.pages.size() - 1, "TOTAL");
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(Money::fromUnits(total[0].units), expectedTotal);
    EXPECT_EQ(pageSums, expectedTotal);
}

// The amounts are 1, 2, 4, 8 and 16 times 10000, so a sum tells exactly which rows went into it:
// 240000 can only be the last two rows, 310000 only all five.
TEST_F(ReportRenderer, NestedGroupsCloseInnerFirstWithTheirOwnSums)
{
    Layout l;
    l.fields = {"A", "B", "AMT"};
    Group outer, inner;
    outer.keyFields = {"A"};
    outer.footer = Band(5).add(Item::sum(QRectF(0, 0, 30, 5), "AMT").named("OUTER"));
    inner.keyFields = {"B"};
    inner.footer = Band(5).add(Item::sum(QRectF(0, 0, 30, 5), "AMT").named("INNER"));
    l.groups = {outer, inner};
    l.detail = Band(5).add(Item::amount(QRectF(0, 0, 30, 5), "AMT").named("AMT"));
    l.summary = Band(5).add(Item::sum(QRectF(0, 0, 30, 5), "AMT").named("TOTAL"));

    // Inner key "x" appears under both outer keys: a change of the outer key alone must close
    // the inner group too.
    const PageModel m = Renderer::render(l, {{"1", "x", 10000}, {"1", "x", 20000}, {"1", "y", 40000},
                                             {"2", "x", 80000}, {"2", "x", 160000}});
    QStringList order;
    QList<qint64> units;
    for (const PageItem& item : m.pages[0].items) {
        const QString name = m.source(item).name;
        if (name != "AMT") {
            order << name;
            units << item.units;
        }
    }
    EXPECT_EQ(order, QStringList({"INNER", "INNER", "OUTER", "INNER", "OUTER", "TOTAL"}));
    EXPECT_EQ(units, QList<qint64>({30000, 40000, 70000, 240000, 240000, 310000}));
}

// Page 1 is full after 22 rows, yet must name a total of three pages, and the third is opened by
// rows 46 to 50. The count can therefore only be filled in once all rows are in.
TEST_F(ReportRenderer, PageCountIsTheSameOnEveryPage)
{
    // 22 rows fit the first page (48 + 6 + 22 * 10 = 274), the next 23 the second; with 50
    // rows the last ones, their footer and the summary make the third page.
    Renderer r(testLayout());
    for (int i = 0; i < 50; ++i)
        r.addRow(row("A", QString::number(i), 1));
    const PageModel m = r.finish();
    ASSERT_EQ(m.pages.size(), 3);
    for (int p = 0; p < 3; ++p) {
        const QList<PageItem> pf = m.named(p, "PF");
        ASSERT_EQ(pf.size(), 1);
        EXPECT_EQ(pf[0].text, QString("%1/3").arg(p + 1));
    }
}

// Without a row no group opens, so neither a group header nor a footer prints, and the summary
// moves up to 48 mm, right under the column header. Its sum is a printed 0,00 and not an empty
// text.
TEST_F(ReportRenderer, EmptyDataPrintsTitleHeadersAndZeroSummary)
{
    const PageModel m = Renderer::render(testLayout(), {});
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(m.named(0, "T").size(), 1);
    EXPECT_EQ(m.named(0, "CH").size(), 1);
    EXPECT_TRUE(m.fromBand(0, BandKind::Detail).isEmpty());
    EXPECT_TRUE(m.fromBand(0, BandKind::GroupHeader).isEmpty());
    EXPECT_TRUE(m.fromBand(0, BandKind::GroupFooter).isEmpty());
    const QList<PageItem> total = m.named(0, "TOTAL");
    ASSERT_EQ(total.size(), 1);
    EXPECT_EQ(Money::fromUnits(total[0].units), Money());
    EXPECT_EQ(total[0].text, "0,00");
    EXPECT_NEAR(total[0].rect.top(), kTop + kPageHeader + kTitle + kColumnHeader, 1e-9);
    EXPECT_EQ(m.named(0, "PF").at(0).text, "1/1");
}

// A group header must not be left alone at the foot of a page. It needs room for itself and the
// first row, here 270 + 6 + 10 = 286 mm against the 277 available, so both move on together.
TEST_F(ReportRenderer, GroupHeaderMovesToTheNextPageWithItsFirstRow)
{
    // 21 rows of group A fill the first page to 48 + 6 + 210 = 264 mm; A's footer ends at 270:
    // B's header would still fit (276) but its first row would not.
    Renderer r(testLayout());
    for (int i = 0; i < 21; ++i)
        r.addRow(row("A", QString::number(i), 1));
    r.addRow(row("B", "b", 1));
    const PageModel m = r.finish();
    ASSERT_EQ(m.pages.size(), 2);
    EXPECT_EQ(m.named(0, "GH").size(), 1);
    ASSERT_EQ(m.named(1, "GH").size(), 1);
    EXPECT_EQ(m.named(1, "GH")[0].text, "B");
    EXPECT_NEAR(m.named(1, "NAME")[0].rect.top(), m.named(1, "GH")[0].rect.top() + kGroupHeader, 1e-9);
}

// The breaks come from newPageAfter and not from lack of room: at 100 mm each, two forms would fit
// on one page. The break may take effect only when another row follows; otherwise 3 rows would
// give 4 pages and the footers would count to 4.
TEST_F(ReportRenderer, FormRowsTakeAPageEachWithoutATrailingEmptyPage)
{
    Layout l;
    l.fields = {"NO"};
    l.parameters.insert("KURUM", "Örnek Belediyesi");
    l.pageHeader = Band(10).add(Item::parameter(QRectF(0, 0, 80, 10), "KURUM").named("KURUM"));
    Band body(100);
    body.add(Item::field(QRectF(0, 0, 50, 10), "NO").named("NO"));
    body.newPageAfter = true;
    l.detail = body;
    l.pageFooter = Band(5).add(Item::pageNumber(QRectF(0, 0, 40, 5), "%1 / %2").named("PF"));

    for (int rows : {1, 3}) {
        SCOPED_TRACE(rows);
        Renderer r(l);
        for (int i = 0; i < rows; ++i)
            r.addRow({i + 1});
        const PageModel m = r.finish();
        ASSERT_EQ(m.pages.size(), rows);
        for (int p = 0; p < rows; ++p) {
            EXPECT_EQ(m.named(p, "NO").size(), 1);
            EXPECT_EQ(m.named(p, "NO")[0].text, QString::number(p + 1));
            EXPECT_EQ(m.named(p, "KURUM")[0].text, "Örnek Belediyesi");
            EXPECT_EQ(m.named(p, "PF")[0].text, QString("%1 / %2").arg(p + 1).arg(rows));
        }
    }
}

// With 10000 units to 1,00 the second decimal is worth 100 units, so 49 and 50 lie on either side
// of half of it, where rounding changes. The negative cases mirror them.
TEST_F(ReportRenderer, AmountTextIsTheMoneyDisplayForm)
{
    const qint64 cases[] = {0, 1, 49, 50, -49, -50, 9999, 10000, 12345678, -12345678, 1234567890123,
                            -5000, 4999995000, std::numeric_limits<qint64>::max() / 2};
    for (qint64 units : cases) {
        SCOPED_TRACE(units);
        EXPECT_EQ(amountText(units), Money::fromUnits(units).toDisplay());
    }
}

// An empty QVariant prints as nothing, a text keeps its leading zeros, dates read day first and
// decimals take a comma. The value 1e20 is beyond a 64-bit integer and must still print as digits
// without an exponent.
TEST_F(ReportRenderer, DisplayTextOfPlainValues)
{
    struct Case {
        QVariant value;
        const char* text;
    };
    const Case cases[] = {
        {QVariant(), ""},
        {QVariant(QString("007")), "007"},
        {QVariant(QDate(2024, 2, 9)), "09.02.2024"},
        {QVariant(QTime(7, 5, 3)), "07:05:03"},
        {QVariant(42), "42"},
        {QVariant(1234.5), "1234,5"},
        {QVariant(-0.25), "-0,25"},
        {QVariant(1e20), "100000000000000000000,0000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(displayText(c.value), QString::fromUtf8(c.text)) << c.value.toString().toStdString();
}

// Field names in items and group keys are checked when the Renderer is built, before it gets a
// row. An expression is an opaque function, so its mistake can surface only when its band is
// printed.
TEST_F(ReportRenderer, LayoutMistakesAreRefused)
{
    Layout l = testLayout();
    l.detail->add(Item::field(QRectF(0, 0, 1, 1), "NOSUCH"));
    // The braces matter: as a statement, Renderer(l) would declare a variable named l instead of
    // building a renderer from the layout.
    EXPECT_THROW(Renderer{l}, std::invalid_argument);

    Layout g = testLayout();
    g.groups[0].keyFields = {"NOSUCH"};
    EXPECT_THROW(Renderer{g}, std::invalid_argument);

    // An expression that sums a field nobody declared as an amount is a programming error, not
    // a silent zero.
    Layout e = testLayout();
    e.summary->add(Item::expression(QRectF(0, 0, 1, 1), [](const RenderContext& c) {
        return QString::number(c.sumUnits("NAME"));
    }));
    // Building the renderer must still succeed. finish() prints the summary even without rows, and
    // that is where the expression runs.
    Renderer r(e);
    EXPECT_THROW(r.finish(), std::invalid_argument);
}

// Runs a complete report class instead of a hand-made layout. The expected sums are added up from
// the same demo rows that are rendered.
TEST_F(ReportRenderer, SampleListHasTwoPagesWithStandardHeaderAndTotals)
{
    HeaderInfo header{"Örnek Belediyesi", "Şükrü Ağaoğlu", QImage(40, 40, QImage::Format_RGB32), QDate(2024, 5, 17)};
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(header).render(rows);
    ASSERT_EQ(m.pages.size(), 2);

    Money amount, charge;
    for (const SampleListRow& r : rows) {
        amount += Money::fromUnits(r.amount);
        charge += Money::fromUnits(r.charge);
    }
    for (int p = 0; p < 2; ++p) {
        EXPECT_EQ(m.named(p, "QRKURUM")[0].text, "Örnek Belediyesi");
        EXPECT_EQ(m.named(p, "lbluser")[0].text, "User: Şükrü Ağaoğlu");
        EXPECT_EQ(m.named(p, "QRSAYFA")[0].text, QString("Sayfa No: %1").arg(p + 1));
        EXPECT_EQ(m.named(p, "QRTARIH")[0].text, "Tarih: 17.05.2024");
        EXPECT_EQ(m.named(p, "QRLOGO").size(), 1);
        EXPECT_EQ(m.named(p, "SAYFA")[0].text, QString("Sayfa No: %1 / 2").arg(p + 1));
    }
    EXPECT_EQ(Money::fromUnits(m.named(1, "TOPTUTAR")[0].units), amount);
    EXPECT_EQ(Money::fromUnits(m.named(1, "TOPGEC")[0].units), charge);
    EXPECT_EQ(m.named(1, "TOPSAY")[0].text, "Genel Toplam (60 kayıt)");
    // Three quarters of 20 rows: three footers, each the sum of its 20 rows.
    QList<PageItem> footers = m.named(0, "GRPTUTAR") + m.named(1, "GRPTUTAR");
    ASSERT_EQ(footers.size(), 3);
    for (int g = 0; g < 3; ++g) {
        Money expected;
        for (int i = g * 20; i < g * 20 + 20; ++i)
            expected += Money::fromUnits(rows[i].amount);
        EXPECT_EQ(Money::fromUnits(footers[g].units), expected);
    }
}

// Values are matched by column name. Taken by position, the amount would land in G and the group
// header would not read A.
TEST_F(ReportRenderer, QueryRecordsAreReadByFieldName)
{
    // The query's columns come in another order than the layout's fields.
    QSqlRecord record;
    record.append(QSqlField("AMT", QMetaType(QMetaType::LongLong)));
    record.append(QSqlField("NAME", QMetaType(QMetaType::QString)));
    record.append(QSqlField("G", QMetaType(QMetaType::QString)));
    Renderer r(testLayout());
    // One record is refilled for both rows, so addRecord() must have taken the values by the time
    // it returns. A renderer that kept looking at the record would total 2 * 20000 instead of
    // 30000.
    for (int i = 1; i <= 2; ++i) {
        record.setValue("AMT", qint64(i * 10000));
        record.setValue("NAME", QString("Ad %1").arg(i));
        record.setValue("G", "A");
        r.addRecord(record);
    }
    const PageModel m = r.finish();
    const QList<PageItem> names = m.named(0, "NAME");
    ASSERT_EQ(names.size(), 2);
    EXPECT_EQ(names[1].text, "Ad 2");
    EXPECT_EQ(m.named(0, "GH")[0].text, "A");
    EXPECT_EQ(Money::fromUnits(m.named(0, "TOTAL")[0].units), Money::fromUnits(30000));
}
