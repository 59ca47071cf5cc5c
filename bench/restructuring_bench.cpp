// Restructurings on a city's ledger: how long "YAPILANDIRMA  İŞLEMLERİ" takes to open for a
// taxpayer with 2,000 open lines over 10 revenue accounts (the lines gathered with their
// charges, index rates and reductions, the cash option applied), how long a change of the
// payment option takes (every row's coefficient increase and new amount, the totals), and how
// long F5 takes to save a 48-instalment restructuring of them (lock and re-read, archive,
// voucher, 480 lines, 2,000 removals, the ledger check, the audit row).
//
// Usage: bench_restructuring_bench [city ledger lines] [repeats]   (defaults 1000000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder). The
// goals: opening under 1 s, an option change under 200 ms, saving under 1 s.

#include "city/city.h"

#include "platform/db/connection.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "shell/calculations.h"
#include "shell/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

struct Timing {
    double first = 0;
    double median = 0;
    double slowest = 0;
};

Timing time(int repeats, const std::function<void(int)>& prepare, const std::function<void(int)>& run)
{
    Timing t;
    std::vector<double> runs;
    for (int i = 0; i <= repeats; ++i) {
        if (prepare) prepare(i);
        QElapsedTimer clock;
        clock.start();
        run(i);
        const double ms = clock.nsecsElapsed() / 1e6;
        if (i == 0) t.first = ms;
        else runs.push_back(ms);
    }
    std::sort(runs.begin(), runs.end());
    t.median = runs.empty() ? t.first : runs[runs.size() / 2];
    t.slowest = runs.empty() ? t.first : runs.back();
    return t;
}

void row(const char* what, const Timing& t, double goal)
{
    std::printf("%-56s %9.2f %9.2f %9.2f  %s\n", what, t.first, t.median, t.slowest,
                t.slowest < goal ? "within goal" : "OVER GOAL");
}

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
constexpr int kOpenLines = 2000;
constexpr int kAccounts = 10;

// A taxpayer of the city with 2,000 open lines due over the last years: 200 vouchers of 10
// lines, one line per account.
void addOpenDebt(db::Connection& c, qint64 holder, qint64 firstVoucher, qint64 firstLine)
{
    db::Transaction unit(c);
    auto line = c.prepare("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, "
                          "KDV, GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES "
                          "('2', :F, :H, :H2, :N, :Y, :YIL, 1, :V, :T, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0)");
    auto voucher = c.prepare("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, "
                             "IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :H, :H2, :T, 'A', 'BENCH', :TT, '2', 0, 0, 0)");
    qint64 harno = firstLine;
    for (int v = 0; v < kOpenLines / kAccounts; ++v) {
        const QDate due = QDate(2012, 1, 31).addMonths(v % 130);
        for (int a = 0; a < kAccounts; ++a) {
            line.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"N", harno++},
                       {"Y", QStringLiteral("%1").arg(a + 1, 2, 10, QLatin1Char('0'))},
                       {"YIL", QString::number(due.year())}, {"V", due}, {"T", 100.0 + a + v % 7 * 0.25}});
            line.exec();
        }
        voucher.bind({{"F", firstVoucher + v}, {"H", holder}, {"H2", holder}, {"T", due.addDays(-30)}, {"TT", 0.0}});
        voucher.exec();
    }
    unit.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    QTemporaryDir tmp;
    const QString folder = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") ? qEnvironmentVariable("ZERPA_BENCH_DIR") : tmp.path();
    const QString path = folder + "/restructuring_bench.fdb";
    QFile::remove(path);

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    db::Connection c(params);
    c.open();
    city::Counts counts;
    city::addPersons(c, shape, counts);
    city::addLedger(c, shape, counts);
    {
        db::Transaction unit(c);
        // Two accounts with a reduction (one of a quarter, which drops the index).
        for (int a = 1; a <= kAccounts; ++a)
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC, YOR) VALUES ('2', :Y, :A, 'H', 0, 'E', :R)",
                   {{"Y", QStringLiteral("%1").arg(a, 2, 10, QLatin1Char('0'))}, {"A", QStringLiteral("HESAP %1").arg(a)},
                    {"R", a == 3 ? 25 : a == 7 ? 40 : 0}});
        for (int y = 2010; y <= 2026; ++y)
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 1, 1)}, {"O", 1.4 + (y % 5) * 0.5}});
        unit.commit();
    }
    std::vector<qint64> holders;
    qint64 nextVoucher = shape.vouchers() + 1;
    qint64 nextLine = shape.ledgerLines + 1;
    for (int i = 0; i <= repeats; ++i) {
        holders.push_back(shape.persons - i);
        addOpenDebt(c, holders.back(), nextVoucher, nextLine);
        nextVoucher += kOpenLines / kAccounts;
        nextLine += kOpenLines;
    }
    {
        db::Transaction unit(c);
        c.exec(c.dialect().setGeneratorStatement("THKFISNO", nextVoucher + 10));
        c.exec(c.dialect().setGeneratorStatement("HARNO", nextLine + 10));
        unit.commit();
    }
    std::printf("city: %lld ledger lines, %d holders of %d open lines (built in %.1f s)\n",
                static_cast<long long>(cityLines), repeats + 1, kOpenLines, building.elapsed() / 1000.0);

    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    shell::RateCache rates(c);
    rescheduling::RestructuringContext context;
    context.rates = &rates;
    context.now = kNow;

    std::printf("%-56s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    QList<rescheduling::WorkingRow> rows;
    const Timing opening = time(repeats, {}, [&](int i) {
        rows = rescheduling::gatherRestructuringRows(c, "2", holders[i], holders[i], law.CurrentLawCutOffDate,
                                                     law.CurrentLawYear, context);
        rescheduling::sortForList(rows);
        rescheduling::applyOption(rows, rescheduling::kCashOption);
        if (rows.size() != kOpenLines) std::abort();
    });
    row("opening, 2,000 lines over 10 accounts", opening, 1000);

    Money sink;
    const Timing change = time(repeats, {}, [&](int i) {
        const int option = 1 + i % 5;
        rescheduling::applyOption(rows, option);
        sink += rescheduling::workingTotals(rows, option).STYENI;
    });
    row("payment option change, 2,000 rows", change, 200);

    rescheduling::RestructuringSaveInput input;
    const Timing saving = time(
        repeats,
        [&](int i) {
            input = {};
            input.TEKSICNO = holders[i];
            input.MUKNO = holders[i];
            input.lawNo = law.CurrentLawNo;
            input.cutOffDate = law.CurrentLawCutOffDate;
            input.lawYear = law.CurrentLawYear;
            input.rows = rescheduling::gatherRestructuringRows(c, "2", holders[i], holders[i], law.CurrentLawCutOffDate,
                                                               law.CurrentLawYear, context);
            rescheduling::applyOption(input.rows, 5);
            input.option = 5;
            input.firstDate = QDate(2023, 7, 31);
            input.TARIH = kNow.date();
            input.DUZ = "BENCH";
            input.now = kNow;
            input.context = context;
        },
        [&](int) {
            if (rescheduling::saveRestructuring(c, input).outcome != rescheduling::RestructuringOutcome::Saved)
                std::abort();
        });
    row("F5 save of 48 instalments (480 lines, 2,000 replaced)", saving, 1000);
    c.close();
    return sink.isZero() ? 1 : 0;
}
