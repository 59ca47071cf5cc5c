// Timing of the report layer on a city-sized list: a 100,000-row list rendered to a PDF file and
// the same rows exported to an .xlsx file, with the peak memory after each step.
//
// The spreadsheet export streams its rows, so its memory must not grow with them: the export is
// timed at 10,000 rows and then at 100,000 (and 100,000 rows of 30 columns), before the PDF,
// whose page model does hold every page, raises the peak.
//
// Usage: bench_report_bench [rows]   (default 100000)

#include "platform/report/page_painter.h"
#include "platform/report/renderer.h"
#include "platform/report/sample_list_report.h"
#include "shell/excaktar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The sample list's rows made as they are read, as a forward-only query would give them.
class SampleRows : public report::TableSource {
public:
    SampleRows(int rows, int columns) : rows_(rows), columns_(columns) {}
    int columnCount() const override { return columns_; }
    QString columnTitle(int column) const override
    {
        static const QStringList titles = {"Mahalle", "Sicil No", "Adı Soyadı", "Yıl", "Tahakkuk", "Gecikme"};
        return column < titles.size() ? titles[column] : QString("Sütun %1").arg(column + 1);
    }
    bool next() override
    {
        if (++index_ >= rows_)
            return false;
        row_ = report::SampleListReport::demoRow(index_);
        return true;
    }
    QVariant value(int column) const override
    {
        switch (column % 6) {
        case 0: return row_.quarter;
        case 1: return row_.code;
        case 2: return row_.name;
        case 3: return row_.year;
        case 4: return QString::number(row_.amount / 10000.0, 'f', 2);
        default: return QString::number(row_.charge / 10000.0, 'f', 2);
        }
    }

private:
    int rows_, columns_, index_ = -1;
    report::SampleListRow row_;
};

double exportXlsx(int rows, int columns, const QString& name)
{
    shell::TExcel excel;
    excel.Klasor = name;
    excel.Baslik = "MAHALLE BAZINDA TAHAKKUK LİSTESİ";
    for (int c = 0; c < columns; ++c)
        excel.koltop += (c % 6 == 4 || c % 6 == 5) ? 'E' : 'H';
    SampleRows source(rows, columns);
    QElapsedTimer timer;
    timer.start();
    const QString path = excel.ExcAktar(source);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("xlsx  %7d rows x %2d columns: %7.2f s  %9.0f rows/s  file %6.1f MB  peak memory %6.1f MB\n", rows,
                columns, seconds, rows / seconds, QFileInfo(path).size() / 1e6, peakKb() / 1024.0);
    return rows / seconds;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100000;

    QTemporaryDir dir;
    shell::setSpreadsheetFolder(dir.path());
    shell::setSpreadsheetOpener([](const QString&) {});

    std::printf("report bench: %d rows, start peak memory %.1f MB\n", rows, peakKb() / 1024.0);
    const long before = peakKb();
    exportXlsx(std::max(1, rows / 10), 6, "tenth.xls");
    const long afterTenth = peakKb();
    const double xlsxRate = exportXlsx(rows, 6, "full.xls");
    const long afterFull = peakKb();
    exportXlsx(rows, 30, "wide.xls");
    const long afterWide = peakKb();
    std::printf("xlsx  memory growth: %.1f MB for %d rows, %.1f MB more for %d rows, %.1f MB more for 30 columns\n",
                (afterTenth - before) / 1024.0, rows / 10, (afterFull - afterTenth) / 1024.0, rows,
                (afterWide - afterFull) / 1024.0);

    QImage logo(200, 200, QImage::Format_RGB32);
    logo.fill(Qt::darkBlue);
    const report::HeaderInfo header{"Örnek Belediyesi", "Şükrü Ağaoğlu", logo, QDate(2024, 5, 17)};
    const report::SampleListReport layout(header);

    QElapsedTimer timer;
    timer.start();
    report::Renderer renderer(layout.layout());
    for (int i = 0; i < rows; ++i)
        renderer.addRow(report::SampleListReport::values(report::SampleListReport::demoRow(i)));
    const report::PageModel model = renderer.finish();
    const double renderSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("render %7d rows: %7.2f s  %9.0f rows/s  %d pages  peak memory %6.1f MB\n", rows, renderSeconds,
                rows / renderSeconds, int(model.pages.size()), peakKb() / 1024.0);

    timer.restart();
    const QString pdf = dir.filePath("list.pdf");
    report::writePdf(model, pdf);
    const double pdfSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("pdf   %7d rows: %7.2f s  %9.0f rows/s  file %6.1f MB  peak memory %6.1f MB\n", rows, pdfSeconds,
                rows / pdfSeconds, QFileInfo(pdf).size() / 1e6, peakKb() / 1024.0);
    const double total = renderSeconds + pdfSeconds;
    std::printf("pdf   rendering and writing together: %.0f rows/s (target 2000); xlsx %.0f rows/s (target 50000)\n",
                rows / total, xlsxRate);
    return 0;
}
