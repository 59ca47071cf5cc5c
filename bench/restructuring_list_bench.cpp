// The restructuring lists on a city of restructurings: 50,000 restructurings of 10 instalments
// over two accounts (1,000,000 ledger lines) with two archived lines each, every one made under
// law 7440 (20,000 of them in the period the re-dating takes). Timed: the first page of
// "BORÇ  YAPILANDIRMA LİSTESİ" with "Hesap" ticked (and without it, and in the other two
// orders), the print with "Önceki Toplam (*)" of every row (read, charges, the page model), the
// cancellation export of every row, and "7440 Taksit Tarihi Güncelle" over the 20,000.
//
// Usage: bench_restructuring_list_bench [restructurings] [repeats]   (defaults 50000, 3)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder). The
// goals: the first page under 500 ms, the print and the export under 30 s each, the re-dating
// under 60 s.

#include "city/bench_support.h"
#include "city/city.h"

#include "platform/db/connection.h"
#include "platform/report/standard_header.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_lists.h"
#include "rescheduling/restructuring_redating.h"
#include "rescheduling/tqryaplist.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::Timing;
using city::row;
using city::time;

namespace {

// Passed as the current moment to the page reads and the previous totals, so that runs on
// different days ask the lists the same question.
const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));
// Over two accounts this gives 20 ledger lines to a restructuring. The block below spells that 20
// out as its HARNO stride (I * 20 + L), so a larger count here needs a wider stride, or
// neighbouring restructurings would share numbers.
constexpr int kInstalments = 10;
// Decides which of the two base dates a restructuring gets in the block, and is also the count the
// re-dating is checked against at the end of the run.
constexpr int kRedated = 20000;

// Puts a number into the text of the block. Only integers pass through it, so nothing needs
// quoting.
QString n(qint64 value)
{
    return QString::number(value);
}

// Restructurings [from, to): voucher 1,000,000 + I, restructuring 1 + I, person 1 + I mod persons;
// dated from 21.03.2023 (the first 20,000) or from 01.07.2023; every second one has its first
// three instalments paid.
QString restructuringsBlock(qint64 from, qint64 to, int persons)
{
    return "EXECUTE BLOCK AS"
           " DECLARE I INTEGER; DECLARE L INTEGER; DECLARE V INTEGER; DECLARE P INTEGER; DECLARE YF INTEGER;"
           " DECLARE T DATE; DECLARE D DATE; DECLARE THS INTEGER;"
           " BEGIN I = " + n(from) + "; WHILE (I < " + n(to) + ") DO BEGIN"
           " V = 1000000 + I; YF = 1 + I; P = 1 + MOD(:I, " + n(persons) + ");"
           " IF (I < " + n(kRedated) + ") THEN T = DATEADD(MOD(:I, 100) DAY TO DATE '2023-03-21');"
           " ELSE T = DATEADD(MOD(:I, 10) DAY TO DATE '2023-07-01');"
           " L = 0; WHILE (L < " + n(2 * kInstalments) + ") DO BEGIN"
           " D = DATEADD(L / 2 MONTH TO DATE '2023-08-15');"
           " THS = 0; IF (MOD(:I, 2) = 0 AND L < 6) THEN THS = 800000000 + I;"
           " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
           " THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO, TEFE, KATS)"
           " VALUES ('2', :V, :P, :P, 20000000 + :I * 20 + :L, '0' || (1 + MOD(:L, 2)), EXTRACT(YEAR FROM :D),"
           " EXTRACT(MONTH FROM :D), :D, 50 + MOD(:I, 7), 0, 0, :THS, :THS, 0, 0, 0, 0, :YF, 1 + :L / 2, 0, 2, 1);"
           " L = L + 1; END"
           " INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO,"
           " IRSNO, TAKFISNO, YFISNO) VALUES ('2', :V, :P, :P, :T, 'A', 'MEMUR', '7440 S.K. YAPILANDIRMA',"
           " " + n(2 * kInstalments) + " * (50 + MOD(:I, 7)), '6', 1, 0, 0, :YF);"
           " INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, THKTUR, THSDUR, VTAR, YIL, DONEM,"
           " YHKOD, TUTAR, KDV, ILGNO, YFISNO, TAKFISNO, ACIK, IRSNO, ISLTUR, ISLTAR, SD) VALUES ('2', :P, :P,"
           " 40000000 + :I * 2, 2000000 + :I, DATE '2021-01-10', '2', 'T', DATE '2021-05-31', '2021', 1, '01', 300,"
           " 0, 0, :YF, 0, '7440 SK.Yapılandırma', 0, '3', :T, 0);"
           " INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, THKTUR, THSDUR, VTAR, YIL, DONEM,"
           " YHKOD, TUTAR, KDV, ILGNO, YFISNO, TAKFISNO, ACIK, IRSNO, ISLTUR, ISLTAR, SD) VALUES ('2', :P, :P,"
           " 40000001 + :I * 2, 2000000 + :I, DATE '2022-01-10', '2', 'T', NULL, '2022', 1, '02', 150,"
           " 0, 0, :YF, 0, '7440 SK.Yapılandırma', 0, '3', :T, 0);"
           " I = I + 1; END END";
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({60, 1, 62, true});
    QCoreApplication app(argc, argv);
    // Output sent to a file or pipe would otherwise be held in a full buffer, and std::abort need
    // not flush it. Line buffering keeps the rows measured before a failed check.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    // Needs at least 200: the page checks below abort when a first page comes back short. Text
    // that is not a number reads as 0 and ends the same way.
    const int restructurings = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 3;

    const city::BenchFile file(QStringLiteral("restructuring_list_bench.fdb"));
    const QString& folder = file.folder();
    const QString& path = file.path();

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    // With 50,000 restructurings the modulo in the block wraps once, so persons 1 to 20,000 hold
    // two restructurings and the other 10,000 hold one.
    shape.persons = 30000;
    shape.properties = 0;
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    city::Counts counts;
    city::addPersons(c, shape, counts);
    // The indexes are off during the bulk insert and built in one go afterwards, which is cheaper
    // than updating them for every row. They must be active again before anything is timed.
    for (const char* t : {"THKTHS", "TAHAK", "ESTHK"}) city::setIndexesActive(c, t, false);
    // Each block writes 5000 * 23 = 115,000 rows (20 ledger lines, a voucher and two archived
    // lines apiece) and is committed on its own, which bounds the size of a transaction. The last
    // range is cut to the total: 12,000 would give 5000, 5000 and 2000.
    constexpr int kChunk = 5000;
    for (qint64 from = 0; from < restructurings; from += kChunk) {
        db::Transaction unit(c);
        c.exec(restructuringsBlock(from, std::min<qint64>(restructurings, from + kChunk), shape.persons));
        unit.commit();
    }
    for (const char* t : {"THKTHS", "TAHAK", "ESTHK"}) city::setIndexesActive(c, t, true);
    {
        db::Transaction unit(c);
        // The codes must be the 01 and 02 that the block derives from MOD(L, 2).
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'H', 0, 'E')");
        // The rate cycles through 1.5, 2.0, 2.5 and 3.0 with the year, so neighbouring years never
        // share one.
        for (int y = 2015; y <= 2024; ++y)
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 1, 1)}, {"O", 1.5 + (y % 4) * 0.5}});
        // Reads SICIL, so it has to come after the persons are added.
        c.exec("INSERT INTO ADRES (TEKSICNO, TEL1, TEL2) SELECT TEKSICNO, '555' || TEKSICNO, '' FROM SICIL");
        unit.commit();
    }
    std::printf("%d restructurings, %lld ledger lines, %d archived lines (built in %.1f s)\n", restructurings,
                static_cast<long long>(restructurings) * 2 * kInstalments, restructurings * 2,
                building.elapsed() / 1000.0);

    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    using rescheduling::RestructuringListOrder;
    // The type "2" matches the TUR the block writes in every row. The law is captured by reference
    // and must already be chosen when a filter is made.
    const auto filterOf = [&law](bool payments, RestructuringListOrder order) {
        return rescheduling::listFilterFor(law, "2", 0, order, payments);
    };
    std::printf("%-60s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    const struct {
        const char* what;
        bool payments;
        RestructuringListOrder order;
    } pages[] = {
        {"first page, \"Hesap\" ticked, by restructuring number", true, RestructuringListOrder::RestructuringNo},
        {"first page, \"Hesap\" ticked, by taxpayer number", true, RestructuringListOrder::TaxpayerNo},
        {"first page, \"Hesap\" ticked, by registry number", true, RestructuringListOrder::RegistryNo},
        {"first page, \"Hesap\" not ticked", false, RestructuringListOrder::RestructuringNo},
    };
    for (const auto& p : pages) {
        const Timing t = time(repeats, [&](int) {
            const auto page = rescheduling::restructuringListPage(c, filterOf(p.payments, p.order), kNow, 200);
            // A short or empty page would look fast, so a wrong row count ends the run instead of
            // being reported as a time.
            if (page.size() != 200) std::abort();
        });
        row(p.what, t, 500);
    }
    for (const int count : {kInstalments, 24}) {
        rescheduling::RestructuringListFilter counted = filterOf(true, RestructuringListOrder::RestructuringNo);
        counted.instalmentCount = count;
        // Every restructuring has 10 instalments, so a filter of 10 fills the page and one of 24
        // must come back empty.
        const std::size_t expected = count == kInstalments ? 200 : 0;
        const Timing t = time(repeats, [&](int) {
            if (std::size_t(rescheduling::restructuringListPage(c, counted, kNow, 200).size()) != expected) std::abort();
        });
        // A count of the usual kind fills the page from the first rows; a count no restructuring
        // has is looked for in every one of them, so it has no goal of its own.
        if (count == kInstalments) row("first page, \"Hesap\" ticked, \" Taksit Sayısı\" of most rows", t, 500);
        else
            std::printf("%-60s %9.1f %9.1f %9.1f  (reported)\n", "first page, \"Hesap\" ticked, a count no row has",
                        t.first, t.median, t.slowest);
    }

    // Created after the rates are committed, so that it cannot have been filled from an empty
    // table.
    shell::RateCache rates(c);
    const shell::CalculationSettings settings;
    // Kept outside the timed step because the cancellation export below works on the rows the
    // print has read.
    QList<rescheduling::RestructuringListRow> all;
    double reading = 0, charging = 0, rendering = 0;
    const Timing printing = time(0, [&](int) {
        QElapsedTimer step;
        step.start();
        const auto filter = filterOf(true, RestructuringListOrder::RestructuringNo);
        // A limit of 0 asks for every row, where the pages above ask for 200; the size check below
        // holds it to that.
        all = rescheduling::restructuringListPage(c, filter, kNow, 0);
        // restart() returns the milliseconds since the last start and begins the next step, so the
        // three figures follow one another without a gap.
        reading = step.restart();
        // Takes the same filter as the rows, and the check below expects one total for each
        // restructuring.
        const auto totals = rescheduling::previousTotals(c, filter, rates, settings, kNow);
        charging = step.restart();
        const rescheduling::TQRYAPLIST layout(report::HeaderInfo{}, law.CurrentLawNo);
        const report::PageModel model = layout.render(all, totals);
        rendering = step.restart();
        if (all.size() != restructurings || totals.size() != restructurings || model.pages.isEmpty()) std::abort();
    });
    row("print of every row with \"Önceki Toplam (*)\"", printing, 30000);
    std::printf("  (rows %.0f ms, previous totals %.0f ms, page model %.0f ms)\n", reading, charging, rendering);

    const QString sheet = folder + "/restructuring_list_bench.xlsx";
    int written = 0;
    const Timing exporting = time(0, [&](int) {
        // Removes the sheet of an earlier run so that each run writes a new file; the removal is
        // counted in the time.
        QFile::remove(sheet);
        written = rescheduling::writeCancellationSheet(c, all, "7440 S.K", sheet);
    });
    row("cancellation export of every row", exporting, 30000);
    std::printf("  (%d rows due for cancellation written)\n", written);
    QFile::remove(sheet);

    rescheduling::RedatingOutcome outcome;
    // Runs last because it changes the ledger, so the lists above are timed on the data as built.
    // Each run overwrites the outcome, and the counts printed are those of the last one.
    const Timing redating = time(1, [&](int) { outcome = rescheduling::redate7440Instalments(c); });
    row("re-dating the 7440 instalments", redating, 60000);
    std::printf("  (%d restructurings, %d instalments, %d lines)\n", outcome.result.restructurings,
                outcome.result.instalments, outcome.result.lines);
    // The restructurings built on the later base date must stay out: 50,000 give 20,000 here,
    // while a run of 5000 gives all 5000.
    if (outcome.result.restructurings != std::min(restructurings, kRedated)) std::abort();
    // The connection is closed first so that the database file is no longer held open when it is
    // removed.
    c.close();
    QFile::remove(path);
    return 0;
}
