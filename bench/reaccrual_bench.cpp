// Re-accrual and reduction on a big holder: 5,000 declarations re-accrued per declaration in two
// instalments with the contribution per declaration (20,000 lines in one unit), then a reduction
// over those 20,000 open lines: the offer filled, every row ticked, the save.
//
// Usage: bench_reaccrual_bench [declarations]   (default 5000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed at
// the end). The goals: the re-accrual under 3 s, the offer under 2 s, the reduction's save under 3 s.

#include "city/bench_support.h"
#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

// The verdict is strict (a time equal to the goal counts as over) and only printed: a slow run
// still exits with 0, while a re-accrual or reduction that is not saved exits with 1.
void row(const char* what, double ms, double goal)
{
    std::printf("%-60s %10.1f ms  %s\n", what, ms, ms < goal ? "within goal" : "OVER GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int declarations = argc > 1 ? std::atoi(argv[1]) : 5000;
    const city::BenchFile file(QStringLiteral("reaccrual_bench.fdb"));
    const QString& path = file.path();
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    {
        // One transaction holds the whole setup, and its block closes before the timed work
        // starts, so neither the inserts nor their commit enter a figure.
        db::Transaction unit(c);
        c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
        // These four codes are the ones put into settings.ETANIM further down; change both places
        // together.
        for (const char* code : {"01", "02", "03", "04"})
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :Y, 'VERGİ', 'H', 0, 'E')",
                   {{"Y", code}});
        c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2024-05-31', '03')");
        c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2024-11-30', '09')");
        // An UPDATE on an empty table succeeds without touching a row, so the row is inserted when
        // there is none.
        if (c.scalar("SELECT COUNT(*) FROM ETANIM").toInt() == 0) c.exec("INSERT INTO ETANIM (KVOR) VALUES (10)");
        else c.exec("UPDATE ETANIM SET KVOR=10");
        // :B fills both BHARNO and EMHARNO, giving each declaration its own property number. MUKNO
        // 1, YIL 2024 and THKFISNO 500 must agree with the re-accrual input below.
        auto q = c.prepare("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, BFISNO, EMHARNO, YIL, THKFISNO, ORAN, VERMAT, THKTUT) "
                           "VALUES (1, :B, :E, 1, :B, 2024, 500, 2, 100000, :T)");
        // EMTUR cycles through 2, 3, 1, and the amounts vary by kuruş: i=1 gives 100.01, i=96
        // gives 100.96, i=97 is back at 100.00.
        for (int i = 1; i <= declarations; ++i)
            q.bind("B", i).bind("E", QString::number(1 + i % 3)).bind("T", 100.0 + (i % 97) / 100.0).exec();
        unit.commit();
    }
    shell::GlobalSettings settings;
    settings.ETANIM.BN = "01";
    settings.ETANIM.A1 = "02";
    settings.ETANIM.A2 = "03";
    settings.ETANIM.KV = "04";
    settings.ETANIM.IZL = "E";
    // A fixed moment keeps runs comparable whatever the calendar says; it lies between the two due
    // dates, 31 May and 30 November.
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));

    const accruals::ReaccrualPeriods p = accruals::DONEMKONT(c, 2024, 2);
    accruals::ReaccrualInput in;
    in.MUKNO = 1;
    in.slipNo = 500;
    in.taxYear = 2024;
    in.instalments = p.instalments;
    in.firstDueDate = p.firstDueDate;
    in.secondDueDate = p.secondDueDate;
    in.voucherDate = now.date();
    in.ACIK = "2024 TAHAKKUK FİŞİ";
    // Tax and contribution, each in two instalments, make four lines per declaration: 5,000
    // declarations give 20,000 lines.
    in.contribution = true;
    in.consolidated = false;
    in.bulkContribution = false;

    QElapsedTimer clock;
    clock.start();
    const accruals::ReaccrualResult r = accruals::saveReaccrual(c, settings, in, now);
    const double reaccrualMs = clock.nsecsElapsed() / 1e6;
    if (r.outcome != accruals::ReaccrualOutcome::Saved) {
        std::printf("re-accrual failed: %s\n", qPrintable(r.error));
        return 1;
    }
    std::printf("%d declarations, %lld lines written\n", declarations, static_cast<long long>(r.lines.size()));
    row("re-accrual per declaration, two instalments", reaccrualMs, 3000);

    clock.restart();
    // Works on the lines the re-accrual has just saved, so it can't be moved ahead of it; 1 and
    // 101 are the MUKNO and TEKSICNO inserted above.
    QList<accruals::ReductionOffer> offers = accruals::THKDOLDUR(c, 1, 101);
    const double fillMs = clock.nsecsElapsed() / 1e6;
    // The text behind qPrintable lives until the end of this statement, long enough for row() to
    // print it, but the pointer must not be kept.
    row(qPrintable(QString("reduction offer filled (%1 rows)").arg(offers.size())), fillMs, 2000);

    // Ticking comes before the restart, so the figure covers the save alone.
    accruals::tickAll(offers, true);
    clock.restart();
    const accruals::ReductionResult red = accruals::saveReduction(c, settings, {1, 101, "BENCH", now.date(), offers}, now);
    const double saveMs = clock.nsecsElapsed() / 1e6;
    if (red.outcome != accruals::ReductionOutcome::Saved) {
        std::printf("reduction failed: %s\n", qPrintable(red.error));
        return 1;
    }
    row(qPrintable(QString("reduction saved (%1 lines archived)").arg(red.archived)), saveMs, 3000);
    // The connection is closed first so that it no longer holds the database file when that is
    // removed.
    c.close();
    QFile::remove(path);
    return 0;
}
