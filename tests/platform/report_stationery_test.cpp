#include "platform/report/print_at_cell.h"
#include "platform/report/stationery.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPainter>

using namespace report;

namespace {

class Stationery : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensureQApplication(); }
};

QImage blankSheet(int dpi, QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    return image;
}

QRect inkBox(const QImage& image)
{
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST_F(Stationery, TextsReadBackFromTheirCells)
{
    StationeryPage page;
    struct Put {
        int column, row;
        const char* text;
    };
    // Cells of a receipt: number and date at the right, name and address at the left, a line
    // row and its amount; the last one overwrites part of an earlier text.
    const Put puts[] = {
        {51, 2, "000123"}, {51, 3, "17.05.2024"}, {9, 5, "12 / 345"}, {9, 6, "Şükrü Ağaoğlu"},
        {9, 7, "İğneada Cd. No:7"}, {1, 10, "2024/1 EMLAK VERGİSİ"}, {45, 10, "   1.234,50"}, {17, 7, "Sk."},
    };
    for (const Put& p : puts)
        page.put(p.column, p.row, QString::fromUtf8(p.text));

    EXPECT_EQ(page.textAt(51, 2, 6), "000123");
    EXPECT_EQ(page.textAt(51, 3, 10), "17.05.2024");
    EXPECT_EQ(page.textAt(9, 6, 13), "Şükrü Ağaoğlu");
    EXPECT_EQ(page.textAt(9, 7, 16), "İğneada Sk. No:7");
    EXPECT_EQ(page.textAt(45, 10, 11), "   1.234,50");
    EXPECT_EQ(page.textAt(0, 4, 5), "     "); // an empty row reads as blanks
    EXPECT_EQ(page.textAt(70, 30, 3), "   "); // as does a row past the last one used

    const QStringList lines = page.lines();
    ASSERT_EQ(lines.size(), 11);
    EXPECT_EQ(lines[0], "");
    EXPECT_EQ(lines[2], QString(51, u' ') + "000123");
    EXPECT_EQ(lines[6], "         Şükrü Ağaoğlu");
    EXPECT_EQ(lines[10], " 2024/1 EMLAK VERGİSİ" + QString(24, u' ') + "   1.234,50");
    EXPECT_THROW(page.put(-1, 0, "x"), std::invalid_argument);
}

TEST_F(Stationery, PrintAtCellPutsTheTextAtItsCellOnTheDevice)
{
    // Liberation Mono must be there: the office's forms are lined up for a fixed-pitch font.
    const QFont font = stationeryFont(10);
    ASSERT_TRUE(QFontInfo(font).fixedPitch());
    ASSERT_EQ(QFontInfo(font).family(), "Liberation Mono");

    for (int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        QImage probe = blankSheet(dpi, {10, 10});
        QPainter measure(&probe);
        measure.setFont(font);
        const QSizeF cell = cellSize(measure);
        measure.end();
        // The cell is measured on the device: Liberation Mono's letters are 0.6 em wide.
        EXPECT_NEAR(cell.width(), 0.6 * 10 / 72.0 * dpi, 1.0);
        EXPECT_GT(cell.height(), 10 / 72.0 * dpi);

        const struct {
            int column, row;
        } cells[] = {{0, 0}, {3, 1}, {12, 4}, {30, 9}};
        for (const auto& c : cells) {
            SCOPED_TRACE(testing::Message() << c.column << "," << c.row);
            QImage image = blankSheet(dpi, QSize(int(cell.width() * 40), int(cell.height() * 12)));
            QPainter painter(&image);
            painter.setFont(font);
            PrintAtCell(painter, c.column, c.row, "X");
            painter.end();
            const QRect ink = inkBox(image);
            ASSERT_FALSE(ink.isEmpty());
            const QRectF box(c.column * cell.width(), c.row * cell.height(), cell.width(), cell.height());
            EXPECT_GE(ink.left(), box.left() - 0.5);
            EXPECT_LE(ink.right(), box.right() + 0.5);
            EXPECT_GE(ink.top(), box.top() - 0.5);
            EXPECT_LE(ink.bottom(), box.bottom() + 0.5);
            // The letter fills most of its cell's width: it is not drawn at some other scale.
            EXPECT_GT(ink.width(), cell.width() * 0.6);
        }
    }
}

TEST_F(Stationery, TextsLineUpWithTheColumnsOfLaterCells)
{
    // A text of n letters ends where a text placed n columns further begins.
    QImage image = blankSheet(300, {1200, 200});
    QPainter painter(&image);
    painter.setFont(stationeryFont(10));
    const QSizeF cell = cellSize(painter);
    PrintAtCell(painter, 2, 1, "MMMMMMMMMM");
    painter.end();
    const QRect ink = inkBox(image);
    EXPECT_NEAR(ink.left(), 2 * cell.width(), cell.width() * 0.3);
    EXPECT_NEAR(ink.right() + 1, 12 * cell.width(), cell.width() * 0.3);
}

TEST_F(Stationery, PageModelPlacesTheCellsInMillimetres)
{
    StationeryDocument doc;
    doc.font = stationeryFont(10);
    StationeryPage first, second;
    first.put(0, 0, "A");
    first.put(10, 3, "Şükrü");
    second.put(5, 2, "İkinci");
    doc.pages = {first, second};

    const PageSetup setup = stationerySetup();
    const PageModel m = stationeryPageModel(doc, setup);
    ASSERT_EQ(m.pages.size(), 2);
    const PageItem& a = m.pages[0].items[0];
    const PageItem& b = m.pages[0].items[1];
    EXPECT_EQ(b.text, "Şükrü");
    EXPECT_DOUBLE_EQ(a.rect.left(), setup.leftMm);
    EXPECT_DOUBLE_EQ(a.rect.top(), setup.topMm);
    // 10 pt Liberation Mono: 6 pt (2.117 mm) a letter.
    const double width = 0.6 * 10 / 72 * 25.4;
    EXPECT_NEAR(b.rect.left() - setup.leftMm, 10 * width, 0.005);
    EXPECT_NEAR(b.rect.top() - setup.topMm, 3 * a.rect.height(), 1e-9);
    EXPECT_EQ(m.pages[1].items[0].text, "İkinci");
}
