#include "common/money.h"
#include "platform/report/page_painter.h"
#include "platform/report/preview_window.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/renderer.h"
#include "platform/report/sample_list_report.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/report/table_source.h"
#include "platform/report_test_support.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

using namespace report;

namespace {

const QString kTurkish = QStringLiteral("ığüşöçİĞÜŞÖÇ");

HeaderInfo sampleHeader()
{
    QImage logo(60, 60, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    return {kTurkish + QStringLiteral(" Belediyesi"), QStringLiteral("Şükrü Ağaoğlu"), logo, QDate(2024, 5, 17)};
}

class ReportOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        testing_support::ensureQApplication();
        ASSERT_TRUE(dir_.isValid());
    }
    QString file(const QString& name) const { return dir_.filePath(name); }

    QTemporaryDir dir_;
};

int pdfPageCount(const QString& text)
{
    // pdftotext ends every page with a form feed.
    return int(text.count(QChar(u'\f')));
}

} // namespace

TEST_F(ReportOutput, PdfHoldsTheTurkishTextsAndTheTotals)
{
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);
    const QString pdf = file("liste.pdf");
    writePdf(m, pdf);

    const QString text = report_test::pdfText(pdf);
    ASSERT_FALSE(text.isEmpty()) << "pdftotext could not read " << pdf.toStdString();
    EXPECT_EQ(pdfPageCount(text), 2);

    Money amount, charge;
    for (const SampleListRow& r : rows) {
        amount += Money::fromUnits(r.amount);
        charge += Money::fromUnits(r.charge);
    }
    const QStringList expected = {
        kTurkish + " Belediyesi",
        "MAHALLE BAZINDA TAHAKKUK LİSTESİ",
        "User: Şükrü Ağaoğlu",
        "Sayfa No: 1",
        "Sayfa No: 2 / 2",
        "Tahakkuk Tutarı",
        "Mahalle: 0002 Gülbahçe",
        "Genel Toplam (60 kayıt)",
        amount.toDisplay(),
        charge.toDisplay(),
        Money::fromUnits(rows[0].amount).toDisplay(),
        rows[59].name,
    };
    for (const QString& t : expected)
        EXPECT_TRUE(text.contains(t)) << t.toStdString();
    // The codes keep their leading zeros on paper too.
    EXPECT_TRUE(text.contains(QRegularExpression("\\b007\\b")));
}

TEST_F(ReportOutput, PdfOfAnUnwritableFileRaises)
{
    const PageModel m = SampleListReport(sampleHeader()).render({});
    EXPECT_THROW(writePdf(m, file("no/such/folder/x.pdf")), ReportError);
}

TEST_F(ReportOutput, OnizChoosesBetweenPreviewPrintAndNothing)
{
    const PageModel m = SampleListReport(sampleHeader()).render(SampleListReport::demoRows(60));
    struct Case {
        const char* oniz;
        PrinterSetUp setUp;
        bool accept;
        PrintOutcome outcome;
        int setUpCalls;
        int previews;
        bool printed;
    };
    const Case cases[] = {
        {"E", PrinterSetUp::First, true, PrintOutcome::Previewed, 1, 1, false},
        {"E", PrinterSetUp::First, false, PrintOutcome::Cancelled, 1, 0, false},
        {"H", PrinterSetUp::First, true, PrintOutcome::Printed, 1, 0, true},
        {"H", PrinterSetUp::First, false, PrintOutcome::Cancelled, 1, 0, false},
        {"", PrinterSetUp::First, true, PrintOutcome::NotShown, 1, 0, false},
        {"e", PrinterSetUp::First, true, PrintOutcome::NotShown, 1, 0, false},
        {"E", PrinterSetUp::OnlyBeforePrint, false, PrintOutcome::Previewed, 0, 1, false},
        {"H", PrinterSetUp::OnlyBeforePrint, true, PrintOutcome::Printed, 1, 0, true},
        {"H", PrinterSetUp::OnlyBeforePrint, false, PrintOutcome::Cancelled, 1, 0, false},
        {"X", PrinterSetUp::OnlyBeforePrint, true, PrintOutcome::NotShown, 0, 0, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(n);
        ScriptedPrintDialogs dialogs; // installed for every print command while it lives
        dialogs.acceptSetUp = c.accept;
        dialogs.printToFile = file(QString("printed%1.pdf").arg(n++));
        EXPECT_EQ(previewOrPrint(m, c.oniz, c.setUp), c.outcome);
        EXPECT_EQ(dialogs.setUpCalls, c.setUpCalls);
        ASSERT_EQ(dialogs.previewed.size(), c.previews);
        if (c.previews) {
            EXPECT_EQ(dialogs.previewed[0].pages.size(), 2);
        }
        EXPECT_EQ(QFileInfo::exists(dialogs.printToFile), c.printed);
        if (c.printed) {
            EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.printToFile)), 2);
        }
    }
}

TEST_F(ReportOutput, PrintingHonoursThePageRangeChosenInTheDialog)
{
    const PageModel m = SampleListReport(sampleHeader()).render(SampleListReport::demoRows(60));
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(printer, m);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(file("second.pdf"));
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(2, 2);
    printPages(m, printer);
    const QString text = report_test::pdfText(file("second.pdf"));
    EXPECT_EQ(pdfPageCount(text), 1);
    EXPECT_TRUE(text.contains("Sayfa No: 2 / 2"));
    EXPECT_FALSE(text.contains("Sayfa No: 1 / 2"));
}

TEST_F(ReportOutput, PreviewWindowPagesZoomsPrintsAndSaves)
{
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);

    // The real preview window, driven from the event loop it runs; a watchdog closes whatever
    // is still open so that a failure can never leave the test waiting.
    class Dialogs : public StandardPrintDialogs {
    public:
        QString pdf, xlsx, printed;
        bool setUpPrinter(QPrinter& printer) override
        {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(printed);
            return true;
        }
        QString saveFileName(const QString& caption, const QString&, const QString&) override
        {
            return caption.contains("PDF") ? pdf : xlsx;
        }
        void showError(const QString& text) override { ADD_FAILURE() << text.toStdString(); }
    } dialogs;
    dialogs.pdf = file("preview.pdf");
    dialogs.xlsx = file("preview.xlsx");
    dialogs.printed = file("preview-printed.pdf");

    bool driven = false;
    QTimer::singleShot(0, [&] {
        auto* window = dynamic_cast<PreviewWindow*>(QApplication::activeModalWidget());
        if (!window) {
            ADD_FAILURE() << "no preview window";
            return;
        }
        EXPECT_EQ(window->pageCount(), 2);
        EXPECT_EQ(window->currentPage(), 0);
        EXPECT_FALSE(window->action("previousPage")->isEnabled());
        window->action("nextPage")->trigger();
        EXPECT_EQ(window->currentPage(), 1);
        EXPECT_FALSE(window->action("nextPage")->isEnabled());
        window->action("nextPage")->trigger(); // stays on the last page
        EXPECT_EQ(window->currentPage(), 1);
        window->action("firstPage")->trigger();
        EXPECT_EQ(window->currentPage(), 0);
        const double zoom = window->zoom();
        window->action("zoomIn")->trigger();
        EXPECT_GT(window->zoom(), zoom);
        window->action("zoomOut")->trigger();
        EXPECT_DOUBLE_EQ(window->zoom(), zoom);
        window->grab(); // paints the page at the current zoom
        window->action("savePdf")->trigger();
        window->action("saveSpreadsheet")->trigger();
        window->action("print")->trigger();
        driven = true;
        window->action("close")->trigger();
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    watchdog.start(20000);

    EXPECT_EQ(previewOrPrint(m, "E", PrinterSetUp::OnlyBeforePrint, dialogs), PrintOutcome::Previewed);
    EXPECT_TRUE(driven);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.pdf)), 2);
    EXPECT_EQ(pdfPageCount(report_test::pdfText(dialogs.printed)), 2);
    const report_test::Sheet sheet = report_test::readSheet(dialogs.xlsx);
    ASSERT_TRUE(sheet.ok);
    EXPECT_EQ(sheet.lastRow(), 61);
}

TEST_F(ReportOutput, DetailRowsGoToASpreadsheetAsTextAndNumbers)
{
    const QList<SampleListRow> rows = SampleListReport::demoRows(60);
    const PageModel m = SampleListReport(sampleHeader()).render(rows);
    const QString path = file("rows.xlsx");
    writeDetailRowsXlsx(m, path);

    const report_test::Sheet sheet = report_test::readSheet(path);
    ASSERT_TRUE(sheet.ok);
    const QStringList heads = {"Sicil No", "Adı Soyadı", "Yıl", "Tahakkuk Tutarı", "Gecikme Bedeli"};
    for (int c = 0; c < heads.size(); ++c) {
        const QString ref = QString(QChar('A' + c)) + "1";
        EXPECT_EQ(sheet.text(ref), heads[c]) << ref.toStdString();
        EXPECT_TRUE(sheet.bold(ref));
    }
    EXPECT_EQ(sheet.lastRow(), 61);
    for (int i : {0, 7, 33, 59}) { // rows on both pages, "007" among them
        SCOPED_TRACE(i);
        const QString r = QString::number(i + 2);
        EXPECT_EQ(sheet.text("A" + r), rows[i].code);
        EXPECT_EQ(sheet.cells["A" + r].type, "inlineStr");
        EXPECT_EQ(sheet.text("B" + r), rows[i].name);
        EXPECT_EQ(sheet.text("C" + r), QString::number(rows[i].year));
        EXPECT_EQ(sheet.cells["D" + r].type, "");
        EXPECT_EQ(Money::parse(sheet.text("D" + r)), Money::fromUnits(rows[i].amount));
        EXPECT_EQ(Money::parse(sheet.text("E" + r)), Money::fromUnits(rows[i].charge));
        EXPECT_EQ(sheet.numberFormat("D" + r), "#,##0.00");
    }
}

TEST_F(ReportOutput, PaintedPageScalesWithTheDevice)
{
    // The same page painted at two resolutions puts its ink at the same place on the paper:
    // fonts follow the millimetre scale, not the device's own resolution.
    Layout l;
    l.fields = {"X"};
    QFont big = defaultFont();
    big.setPointSizeF(40);
    l.title = Band(30).add(Item::label(QRectF(50, 5, 100, 20), "WWWW", big));
    const PageModel m = Renderer::render(l, {});

    auto inkBox = [&](int dpi) {
        const double dotsPerMm = dpi / 25.4;
        QImage image(QSizeF(m.paperMm() * dotsPerMm).toSize(), QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(dpi / 0.0254));
        image.setDotsPerMeterY(qRound(dpi / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        paintPage(painter, m, 0, dotsPerMm);
        painter.end();
        QRect box;
        for (int y = 0; y < image.height() / 4; ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128)
                    box |= QRect(x, y, 1, 1);
        return QRectF(box.x() / dotsPerMm, box.y() / dotsPerMm, box.width() / dotsPerMm, box.height() / dotsPerMm);
    };
    const QRectF at72 = inkBox(72);
    const QRectF at200 = inkBox(200);
    ASSERT_FALSE(at72.isEmpty());
    EXPECT_NEAR(at72.width(), at200.width(), 1.5);
    EXPECT_NEAR(at72.left(), at200.left(), 1.0);
    EXPECT_NEAR(at72.top(), at200.top(), 1.0);
    // Four 40 pt letters are far wider than 20 mm: the font really has its paper size.
    EXPECT_GT(at200.width(), 40);
    EXPECT_GE(at200.left(), 60 - 0.5);
}
