// The two city-wide prints of the property lists, as they go straight to the printer: the
// unfiltered title-deed list ("ZERPA TAPU LİSTESİ") and the list of every open building
// ("BİNA  LİSTESİ", with and without its "Asgari Beyan" valuation). Each is streamed a page at a
// time (streamPrintedList) into a page counter (reading and laying out only) and into a PDF file
// (painted as on a printer); the figures are pages per second and the peak memory of the run.
// The preview spools the same pages to disk as they are made and reads them back one at a time
// (report::PageSpool): its run is measured over the whole unfiltered title-deed list, then every
// page is read back as a clerk paging through the preview would. For comparison, the whole
// document an in-memory preview would hold is rendered for a part of the city.
//
// Usage: bench_property_prints_bench [properties] [seconds] [preview rows]
//        (defaults 1000000; each run stops after 120 s and is measured up to there; 100000)
// ZERPA_BENCH_DIR / ZERPA_BENCH_REUSE=1 as in the property list benchmark (its city is reused).
// The goal: memory flat (under 300 MB) at any length.
//
// The building list lists only buildings whose type, class and usage exist, and values them with
// the valuation's reference tables: a city without them gets the property list benchmark's types
// and the valuation's inputs (city/valuation_inputs.h), so that every building is listed and
// valued. The "Asgari Beyan" print valued each building with a statement prepared anew, in a
// transaction of its own, for the building and for its declaration of the year before: 8.6
// pages/s on the city of 1,000,000 properties (Release), 2.6 pages/s on 100,000 (Debug); with the
// two statements prepared once per print 219 pages/s on 100,000 (Debug), see the figure printed
// and docs/deviations/declarations.md.

#include "city/bench_support.h"
#include "city/properties.h"
#include "city/valuation_inputs.h"

#include "declarations/building_list_valuation.h"
#include "platform/db/connection.h"
#include "platform/report/page_spool.h"
#include "platform/report/page_stream.h"
#include "property/property_list_filters.h"
#include "property/property_list_layout.h"
#include "property/property_list_model.h"
#include "property/sale_trace.h"
#include "property/tqrbinalist.h"
#include "property/tqrtapulist.h"
#include "shell/global_settings.h"

#include <QApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

// The peak resident memory of the process since the last reset, in MB (Linux).
double peakMb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

void resetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    if (f.open(QIODevice::WriteOnly)) f.write("5");
}

struct Run {
    int pages = 0;
    qint64 rows = 0;
    double seconds = 0;
    double peak = 0;
    bool finished = false;
};

void line(const char* what, const Run& r, qint64 totalRows)
{
    const double perSecond = r.seconds > 0 ? r.pages / r.seconds : 0;
    QString note = r.finished ? QStringLiteral("whole list")
                              : QStringLiteral("stopped at the time limit; the whole list ~%1 s")
                                    .arg(r.rows > 0 ? r.seconds * totalRows / r.rows : 0, 0, 'f', 0);
    std::printf("%-52s %8d %9lld %8.1f %8.1f %8.0f  %s (memory goal 300 MB %s)\n", what, r.pages,
                static_cast<long long>(r.rows), r.seconds, perSecond, r.peak, note.toUtf8().constData(),
                r.peak <= 300 ? "met" : "MISSED");
}

// Streams the list into `sink` (nothing: a page counter) until it ends or `seconds` pass.
Run stream(db::Connection& c, const property::PrintedList& list, const property::ListStatement& s,
           const std::function<void(property::ListRow&)>& complete, double seconds, const QString& pdfPath)
{
    Run run;
    resetPeak();
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<report::PageStream> pdf;
    report::PageSink sink = [&run](const report::PageModel&, int) { ++run.pages; };
    if (!pdfPath.isEmpty()) {
        pdf = std::make_unique<report::PageStream>(pdfPath);
        report::PageSink painted = pdf->sink();
        sink = [&run, painted](const report::PageModel& page, int number) {
            painted(page, number);
            ++run.pages;
        };
    }
    const property::StreamedList done = property::streamPrintedList(
        list, c, s, sink, complete, [&](qint64) { return clock.nsecsElapsed() / 1e9 < seconds; });
    run.rows = done.rows;
    run.finished = done.finished;
    if (pdf) {
        if (done.finished) pdf->end();
        else pdf->abort();
    }
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.peak = peakMb();
    if (!pdfPath.isEmpty()) QFile::remove(pdfPath);
    return run;
}

} // namespace


int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max<qint64>(1000, std::atoll(argv[1])) : 1000000;
    shape.taxpayers = int(std::max<qint64>(100, shape.properties / 4));
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 120.0;
    const qint64 previewRows = argc > 3 ? std::max<qint64>(100, std::atoll(argv[3])) : 100000;

    const city::BenchFile file(QStringLiteral("ZUV2024.GDB"), true);
    const QString& folder = file.folder();
    const QString& path = file.path();
    const bool reuse = file.reused();
    if (!reuse) {
        city::buildPropertyCity(path, shape);
    }
    db::ConnectionParams params;
    params.database = path;
    db::Connection c(params);
    c.open();
    property::ensureNeighbourhoodOrderIndexes(c);
    if (c.scalar("SELECT COUNT(*) FROM IMALBED").toInt() == 0) {
        const char* types[] = {"BETONARME KARKAS", "YIĞMA KAGİR", "AHŞAP", "ÇELİK"};
        for (int i = 0; i < 4; ++i)
            c.exec("UPDATE OR INSERT INTO ITUR (ITURKOD, ITUR) VALUES (:K, :N) MATCHING (ITURKOD)",
                   {{"K", i + 1}, {"N", QString::fromUtf8(types[i])}});
        const char* classes[] = {"LÜKS", "BİRİNCİ SINIF", "İKİNCİ SINIF"};
        for (int i = 0; i < 3; ++i)
            c.exec("UPDATE OR INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (:K, :N) MATCHING (ISINKOD)",
                   {{"K", i + 1}, {"N", QString::fromUtf8(classes[i])}});
        city::ValuationInputsShape inputs;
        inputs.neighbourhoods = shape.neighbourhoods;
        inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
        city::addValuationInputs(c, inputs);
    }
    const qint64 open = c.scalar("SELECT COUNT(*) FROM ZERPA WHERE KAPALI<>'E' OR KAPALI IS NULL").toLongLong();
    const qint64 buildings =
        c.scalar("SELECT COUNT(*) FROM ZERPA WHERE EMTUR='1' AND (KAPALI<>'E' OR KAPALI IS NULL)").toLongLong();
    std::printf("property prints bench: %lld open properties, %lld open buildings; file %s\n",
                static_cast<long long>(open), static_cast<long long>(buildings), path.toUtf8().constData());
    std::printf("each run stops after %.0f s; memory is the peak resident size of the run\n\n", seconds);
    std::printf("%-52s %8s %9s %8s %8s %8s\n", "", "pages", "rows", "s", "pages/s", "peak MB");

    shell::GlobalSettings settings;
    settings.CurrentYear = shape.declarationYear;
    // The print values the working year, as the building list's screen does.
    settings.registry.YIL = QString::number(shape.declarationYear);
    const report::HeaderInfo header{QStringLiteral("BENCH BELEDİYESİ"), QStringLiteral("BENCH"), {},
                                    QDate(2024, 6, 1)};
    const QString pdf = folder + "/property_prints_bench.pdf";

    const property::TQRTAPULIST deeds(header, QStringLiteral("2024"));
    const property::ListStatement allDeeds = property::titleDeedListStatement({});
    line("title deeds, streamed, laid out", stream(c, deeds.list(), allDeeds, {}, seconds, {}), open);
    line("title deeds, streamed, painted into a PDF", stream(c, deeds.list(), allDeeds, {}, seconds, pdf), open);

    // The preview's spool: every page written to disk as it is made, then all read back.
    {
        Run r;
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        report::PageSpool spool;
        const property::StreamedList done = property::streamPrintedList(
            deeds.list(), c, allDeeds, [&](const report::PageModel& page, int) { spool.add(page); ++r.pages; }, {},
            [&](qint64) { return clock.nsecsElapsed() / 1e9 < seconds; });
        spool.finish();
        r.rows = done.rows;
        r.finished = done.finished;
        r.seconds = clock.nsecsElapsed() / 1e9;
        r.peak = peakMb();
        line("title deeds, previewed: spooled to disk", r, open);
        QElapsedTimer reading;
        reading.start();
        qint64 items = 0;
        for (int i = 0; i < spool.pageCount(); ++i) items += spool.page(i).pages.value(0).items.size();
        const double readSeconds = reading.nsecsElapsed() / 1e9;
        const double peak = peakMb();
        std::printf("  the spool: %.1f MB on disk for %d pages (%lld items); every page read back in %.1f s "
                    "(%.0f pages/s); peak %.0f MB over spooling and reading (memory goal 300 MB %s)\n",
                    spool.bytesWritten() / 1048576.0, spool.pageCount(), static_cast<long long>(items), readSeconds,
                    readSeconds > 0 ? spool.pageCount() / readSeconds : 0, peak, peak <= 300 ? "met" : "MISSED");
    }

    const property::TQRBINALIST buildingList(header, QStringLiteral("2024"));
    property::BuildingListFilter openBuildings;
    openBuildings.year = shape.declarationYear;
    openBuildings.source = property::BuildingListFilter::Source::Properties;
    const property::ListStatement allBuildings = property::buildingListStatement(openBuildings);
    line("buildings, streamed, laid out", stream(c, buildingList.list(), allBuildings, {}, seconds, {}), buildings);
    line("buildings, streamed, painted into a PDF", stream(c, buildingList.list(), allBuildings, {}, seconds, pdf),
           buildings);
    declarations::registerBuildingListValuation(settings);
    line("buildings with Asgari Beyan, streamed, laid out",
           stream(c, buildingList.list(), allBuildings, buildingList.rowCompleter(c, shape.declarationYear), seconds, {}),
           buildings);
    std::printf("  before the print prepared its two statements once: 8.6 pages/s on 1,000,000 properties (Release),\n"
                "  2.6 pages/s on 100,000 (Debug)\n");

    // The preview's whole document, for a part of the city.
    {
        property::ListStatement part = allDeeds;
        part.addCondition(QStringLiteral("E.EMHARNO<=:LIM"), {{QStringLiteral("LIM"), previewRows}});
        resetPeak();
        QElapsedTimer clock;
        clock.start();
        const report::PageModel whole = property::renderPrintedList(deeds.list(), c, part);
        Run r;
        r.pages = int(whole.pages.size());
        r.rows = previewRows;
        r.seconds = clock.nsecsElapsed() / 1e9;
        r.peak = peakMb();
        r.finished = true;
        line(QString("title deeds up to property %1, whole document").arg(previewRows).toUtf8().constData(), r,
               previewRows);
    }
    return 0;
}
