/*
 * Exports small grids to real .xlsx files in a temporary folder and reads them back to check
 * cells, formats, formulas and file names. The fixture points the export's folder and file opener
 * at itself, so nothing is launched and each opened path lands in opened_. Grids come either from
 * an item model filled by fill() or, read forward only, from GeneratedGrid. In the sheets checked
 * here the captions stand in row 6 and the data starts in row 7; one row below the data stays
 * empty and the sums follow. Failing exports must leave neither a file nor an opened path.
 */
#include "common/money.h"
#include "platform/report/page_painter.h"
#include "platform/report_test_support.h"
#include "shell/excaktar.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>

using report_test::Sheet;
using shell::TExcel;

namespace {

// A grid of any size whose rows are made as they are read, like a query read forward.
class GeneratedGrid : public report::TableSource {
public:
    GeneratedGrid(int columns, int rows) : columns_(columns), rows_(rows) {}
    int columnCount() const override { return columns_; }
    QString columnTitle(int column) const override { return QString("Sütun %1").arg(column + 1); }
    // row_ starts at -1, so next() has to be called before the first value is read. With 5 rows it
    // returns true five times, for rows 0 to 4.
    bool next() override { return ++row_ < rows_; }
    // Row times 100 plus column, padded to three digits: "000" for the first cell and "428" for
    // row 4, column 28. The leading zeros show whether a column was kept as text.
    QVariant value(int column) const override { return QString("%1").arg(row_ * 100 + column, 3, 10, QChar('0')); }

private:
    int columns_, rows_, row_ = -1;
};

class ExcAktar : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ensureQApplication();
        ASSERT_TRUE(dir_.isValid());
        // Both setters hand back the former setting, which TearDown puts back so that later tests
        // are not affected. The opener captures this fixture and must not outlive it.
        previousFolder_ = shell::setSpreadsheetFolder(dir_.path());
        previousOpener_ = shell::setSpreadsheetOpener([this](const QString& path) { opened_ << path; });
    }
    void TearDown() override
    {
        shell::setSpreadsheetFolder(previousFolder_);
        shell::setSpreadsheetOpener(previousOpener_);
    }

    // Kod (text), Adı (text), Tutar and Gecikme (numeric), as a grid model shows them.
    static void fill(QStandardItemModel& model, const QList<QStringList>& rows)
    {
        // Without rows the grid still has its four captioned columns, which the tests with empty
        // grids rely on.
        model.setColumnCount(4);
        model.setHorizontalHeaderLabels({"Kod", "Adı Soyadı", "Tutar", "Gecikme"});
        for (const QStringList& r : rows) {
            QList<QStandardItem*> items;
            for (const QString& v : r)
                items << new QStandardItem(v);
            // The model takes ownership of the items.
            model.appendRow(items);
        }
    }

    QTemporaryDir dir_;
    QString previousFolder_;
    shell::FileOpener previousOpener_;
    QStringList opened_;
};

// An export's file: the caller's name, the moment of the export and, when that name was taken,
// a running number.
bool exportNamed(const QString& path, const QString& base)
{
    // Matched against what follows the base name and anchored at both ends, so
    // "Bina-12345678-123456-2.xlsx" fits the base "Bina" while "Binalar-12345678-123456.xlsx" does
    // not.
    static const QRegularExpression stamp(QStringLiteral("^-\\d{8}-\\d{6}(-\\d+)?\\.xlsx$"));
    const QString name = QFileInfo(path).fileName();
    return name.startsWith(base) && stamp.match(name.mid(base.size())).hasMatch();
}

} // namespace

TEST_F(ExcAktar, SheetPlanOfASmallGrid)
{
    QStandardItemModel model;
    fill(model, {{"007", "Çağrı Öztürk", "1.234,56", "10,10"},
                 {"010", "Işıl Güneş", "0,10", "0,20"},
                 {"123", "Şükrü İnce", "-0,30", ""}});
    TExcel excel;
    excel.Klasor = "ZemoExcel.xls";
    excel.Cizgi = true;
    excel.Baslik = "      BİNA LİSTESİ";
    excel.AltBaslik = "Kurum Adı:Örnek Belediyesi";
    excel.AltBaslik1 = "ığüşöçİĞÜŞÖÇ";
    // One letter per column: the two columns marked E are written as numbers and summed, the two
    // marked H stay text.
    excel.koltop = "HHEE";
    const QString path = excel.ExcAktar(model);

    EXPECT_TRUE(exportNamed(path, "ZemoExcel")) << path.toStdString();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir_.path()).absolutePath());
    EXPECT_EQ(opened_, QStringList{path});
    EXPECT_EQ(excel.OtoGen, "A6:Z6");

    const Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.name, "ZmExcel");
    struct TextCell {
        const char* ref;
        const char* text;
        bool bold;
    };
    const TextCell texts[] = {
        {"A2", "      BİNA LİSTESİ", true}, {"A3", "Kurum Adı:Örnek Belediyesi", true}, {"A4", "ığüşöçİĞÜŞÖÇ", true},
        {"A6", "Kod", true},  {"B6", "Adı Soyadı", true},  {"C6", "Tutar", true},  {"D6", "Gecikme", true},
        {"A7", "007", false}, {"B7", "Çağrı Öztürk", false}, {"A8", "010", false}, {"B9", "Şükrü İnce", false},
    };
    for (const TextCell& c : texts) {
        SCOPED_TRACE(c.ref);
        EXPECT_EQ(s.text(c.ref), QString::fromUtf8(c.text));
        // An inline string keeps "007" as it is, where a number would lose its zeros.
        EXPECT_EQ(s.cells[c.ref].type, "inlineStr");
        EXPECT_EQ(s.bold(c.ref), c.bold);
    }
    EXPECT_TRUE(s.bordered("A6"));
    EXPECT_TRUE(s.bordered("C8"));
    EXPECT_EQ(s.numberFormat("A7"), "@");

    // Amounts are numbers; the empty one is zero.
    const std::pair<const char*, Money> amounts[] = {
        {"C7", Money::fromUnits(12345600)}, {"C8", Money::fromUnits(1000)}, {"C9", Money::fromUnits(-3000)},
        {"D7", Money::fromUnits(101000)},   {"D8", Money::fromUnits(2000)}, {"D9", Money()},
    };
    // Money counts 10000 units to one, so "1.234,56", with a dot for thousands and a comma for
    // decimals, becomes 12345600. The empty type marks a plain number cell.
    for (const auto& [ref, amount] : amounts) {
        SCOPED_TRACE(ref);
        EXPECT_EQ(s.cells[ref].type, "");
        EXPECT_EQ(Money::parse(s.text(ref)), amount);
        EXPECT_EQ(s.numberFormat(ref), "#,##0.00");
    }

    // Three rows: row 10 stays empty, row 11 adds up rows 7 to 10 in the numeric columns only.
    for (const char* ref : {"A10", "B10", "C10", "D10", "A11", "B11"})
        EXPECT_FALSE(s.has(ref)) << ref;
    EXPECT_EQ(s.formula("C11"), "SUM(C7:C10)");
    EXPECT_EQ(s.formula("D11"), "SUM(D7:D10)");
    // 12345600 + 1000 - 3000 = 12343600. The formula cell also stores its result, which is what is
    // read here.
    EXPECT_EQ(Money::parse(s.text("C11")), Money::fromUnits(12343600));
    EXPECT_EQ(Money::parse(s.text("D11")), Money::fromUnits(103000));
    EXPECT_EQ(s.lastRow(), 11);
}

TEST_F(ExcAktar, EmptyGridsAndOptions)
{
    struct Case {
        const char* name;
        QString koltop;
        QString sheet;
        QString klasor;
        QString titles;
        const char* expectedFile;
        const char* expectedSheet;
        QStringList formulas; // ref=formula
    };
    const Case cases[] = {
        // No rows: the sums go to row 8 and add up row 7 alone.
        {"no rows", "HHEE", "", "Liste.xls", "x", "Liste", "ZmExcel", {"C8=SUM(C7:C7)", "D8=SUM(D7:D7)"}},
        // No numeric columns: no formulas at all.
        {"all text", "", "Arsalar", "Arsa", "", "Arsa", "Arsalar", {}},
        // A name with a folder in it stays in the export folder.
        {"folder in name", "E", "", "../../etc/Bina.xls", "", "Bina", "ZmExcel", {"A8=SUM(A7:A7)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QStandardItemModel model;
        fill(model, {});
        TExcel excel;
        // Columns beyond the end of the letters are text: "E" alone makes only column A numeric,
        // so the third case expects a single formula, in A8.
        excel.koltop = c.koltop;
        excel.WorkSheetsAdi = c.sheet;
        excel.Klasor = c.klasor;
        excel.Baslik = c.titles;
        const QString path = excel.ExcAktar(model);
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(dir_.path()).absolutePath());
        EXPECT_TRUE(exportNamed(path, c.expectedFile)) << path.toStdString();
        const Sheet s = report_test::readSheet(path);
        ASSERT_TRUE(s.ok);
        EXPECT_EQ(s.name, c.expectedSheet);
        EXPECT_EQ(s.text("A6"), "Kod");
        EXPECT_EQ(s.has("A2"), !c.titles.isEmpty());
        EXPECT_FALSE(s.has("A3"));
        EXPECT_FALSE(s.has("A7"));
        QStringList formulas;
        // Goes through every cell of the sheet, so a formula in an unexpected place fails the
        // comparison too.
        for (auto it = s.cells.begin(); it != s.cells.end(); ++it)
            if (!it->formula.isEmpty()) {
                formulas << it.key() + "=" + it->formula;
                EXPECT_EQ(Money::parse(it->text), Money());
            }
        EXPECT_EQ(formulas, c.formulas);
    }
}

TEST_F(ExcAktar, ThirtyColumnsStreamedFromASource)
{
    // 30 numeric-looking text columns and a numeric last one: column letters run past Z.
    GeneratedGrid grid(30, 5);
    TExcel excel;
    excel.Klasor = "Genis.xls";
    // 29 text columns and one numeric. Column 30 is AD, since Z is 26 and AA is 27.
    excel.koltop = QString(29, u'H') + "E";
    const QString path = excel.ExcAktar(grid);
    EXPECT_EQ(excel.OtoGen, "A6:AD6");
    const Sheet s = report_test::readSheet(path);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.text("Z6"), "Sütun 26");
    EXPECT_EQ(s.text("AD6"), "Sütun 30");
    EXPECT_TRUE(s.bold("AD6"));
    EXPECT_EQ(s.text("A7"), "000");
    // AC is the 29th column, index 28, and sheet row 11 is the fifth data row, index 4: 4 * 100 +
    // 28 = 428.
    EXPECT_EQ(s.text("AC11"), "428");
    EXPECT_EQ(s.cells["AC11"].type, "inlineStr");
    EXPECT_EQ(s.text("AD11").toDouble(), 429);
    EXPECT_EQ(s.formula("AD13"), "SUM(AD7:AD12)");
    // The last column has index 29, so its five rows hold 29, 129, 229, 329 and 429, together
    // 1145.
    EXPECT_EQ(s.text("AD13").toDouble(), 29 * 5 + 100 + 200 + 300 + 400);
    EXPECT_FALSE(s.has("AC13"));
    // Every fitted column is wider than the default for the long captions.
    EXPECT_EQ(s.cols.split(' ', Qt::SkipEmptyParts).size(), 30);
}

TEST_F(ExcAktar, ANumericColumnWithTextFailsWithoutAFile)
{
    QStandardItemModel model;
    fill(model, {{"001", "Ayşe", "12,50", "1"}, {"002", "Ömer", "on iki", "1"}});
    TExcel excel;
    excel.Klasor = "Bozuk.xls";
    excel.koltop = "HHEE";
    // "on iki" stands in a column marked E and cannot be read as an amount. The row before it is
    // valid, so the export must leave no partial file behind either.
    EXPECT_THROW(excel.ExcAktar(model), std::invalid_argument);
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
    EXPECT_TRUE(opened_.isEmpty());
}

TEST_F(ExcAktar, NoExportReplacesAnEarlierOne)
{
    QStandardItemModel model;
    fill(model, {{"007", "Çağrı Öztürk", "1,00", "2,00"}});
    TExcel excel;
    excel.Klasor = "ZemoExcel.xls";
    excel.koltop = "HHEE";
    const QString first = excel.ExcAktar(model);
    // The user works on the first file meanwhile.
    const QByteArray firstBytes = [&] {
        QFile f(first);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }();
    // The stamp in the name goes down to seconds only, so two exports in quick succession can
    // share it; the running number then keeps them apart.
    const QString second = excel.ExcAktar(model);
    EXPECT_NE(first, second);
    EXPECT_TRUE(exportNamed(second, "ZemoExcel")) << second.toStdString();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).size(), 2);
    QFile f(first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), firstBytes);
    EXPECT_EQ(opened_, (QStringList{first, second}));
    EXPECT_TRUE(report_test::readSheet(second).ok);
}

TEST_F(ExcAktar, AnInvalidFitRangeIsRefused)
{
    QStandardItemModel model;
    fill(model, {});
    TExcel excel;
    // A range set by the caller is used for fitting the columns. This one is no cell range, and it
    // ends in a ReportError, not in the std::invalid_argument of a bad amount.
    excel.OtoGen = "6A:?";
    EXPECT_THROW(excel.ExcAktar(model), report::ReportError);
    EXPECT_TRUE(opened_.isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).entryList(QDir::Files).isEmpty());
}
