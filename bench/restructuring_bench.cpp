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

#include "city/bench_support.h"
#include "city/schedule_debts.h"

#include "platform/db/connection.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::row;
using city::time;
using city::Timing;

namespace {

const QDateTime kNow(QDate(2026, 3, 10), QTime(11, 0));
// The shape of every holder's open debt, as the city makes it.
const int kOpenLines = city::ScheduleCityShape{}.openLines;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    const city::BenchFile file(QStringLiteral("restructuring_bench.fdb"));

    QElapsedTimer building;
    building.start();
    city::ScheduleCityShape cityShape;
    cityShape.ledgerLines = cityLines;
    cityShape.holders = repeats + 1;
    cityShape.firstDue = QDate(2012, 1, 31);
    cityShape.dueMonths = 130;
    cityShape.reduction = [](int a) { return QVariant(a == 3 ? 25 : a == 7 ? 40 : 0); };
    const city::ScheduleCity city = city::buildScheduleCity(file.path(), cityShape);
    db::Connection& c = *city.connection;
    const std::vector<qint64>& holders = city.holders;
    std::printf("city: %lld ledger lines, %d holders of %d open lines (built in %.1f s)\n",
                static_cast<long long>(cityLines), repeats + 1, kOpenLines, building.elapsed() / 1000.0);

    rescheduling::LawInUse law;
    rescheduling::chooseLaw(0, law);
    shell::RateCache rates(c);
    rescheduling::RestructuringContext context;
    context.rates = &rates;
    context.now = kNow;

    std::printf("%-58s %9s %9s %9s\n", "ms", "first", "median", "slowest");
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
