// Instalment plans on a city's ledger: how long "TAKSİTLENDİRME İŞLEMLERİ" takes to open for a
// taxpayer with 2,000 open lines over 10 revenue accounts (the lines gathered, every charge
// computed, the accounts summed), how long F5 takes to save a 36-instalment plan of them (lock
// and re-read, archive, voucher, 360 lines, 2,000 removals, the ledger check), and how long
// the instalment list takes to show its first page for a year of 20,000 plans.
//
// Usage: bench_instalment_bench [city ledger lines] [repeats]   (defaults 1000000, 5)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder). The
// goals: opening under 1 s, saving under 1 s, the list's first page under 300 ms.

#include "city/bench_support.h"
#include "city/schedule_debts.h"

#include "platform/db/connection.h"
#include "rescheduling/instalment_list.h"
#include "rescheduling/instalment_plan.h"
#include "rescheduling/instalment_save.h"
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
const int kAccounts = city::ScheduleCityShape{}.accounts;
constexpr int kPlans = 20000;

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 5;

    const city::BenchFile file(QStringLiteral("instalment_bench.fdb"));

    QElapsedTimer building;
    building.start();
    city::ScheduleCityShape cityShape;
    cityShape.ledgerLines = cityLines;
    cityShape.holders = repeats + 1;
    cityShape.firstDue = QDate(2016, 1, 31);
    cityShape.dueMonths = 110;
    const city::ScheduleCity city = city::buildScheduleCity(file.path(), cityShape);
    db::Connection& c = *city.connection;
    const city::Shape& shape = city.shape;
    const std::vector<qint64>& holders = city.holders;
    qint64 nextVoucher = city.nextVoucher;
    qint64 nextLine = city.nextLine;
    // A year of 20,000 plans, each a voucher of 6 lines, some paid.
    {
        db::Transaction unit(c);
        auto voucher = c.prepare("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, "
                                 "IRSNO, TAKFISNO, YFISNO) VALUES ('2', :F, :H, :H2, :T, 'A', 'TAKSİTLENDİRME', 600, '', 0, "
                                 ":P, 0)");
        auto line = c.prepare("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, "
                              "KDV, GEC, THSFISNO, TAKFISNO, TAKNO, YFISNO, ICRANO, TEFE, KATS) VALUES ('2', :F, :H, :H2, "
                              ":N, '01', '2025', :D, :V, 100, 0, 0, :PAID, :P, :K, 0, 0, 1, 1)");
        for (int p = 1; p <= kPlans; ++p) {
            const qint64 holder = 1 + (p * 7919) % (shape.persons - repeats - 2);
            const QDate date = QDate(2025, 1, 1).addDays(p % 365);
            voucher.bind({{"F", nextVoucher}, {"H", holder}, {"H2", holder}, {"T", date}, {"P", p}});
            voucher.exec();
            for (int k = 1; k <= 6; ++k) {
                line.bind({{"F", nextVoucher}, {"H", holder}, {"H2", holder}, {"N", nextLine++}, {"D", k},
                           {"V", date.addMonths(k)}, {"PAID", k <= p % 4 ? 1 : 0}, {"P", p}, {"K", k}});
                line.exec();
            }
            ++nextVoucher;
        }
        c.exec(c.dialect().setGeneratorStatement("THKFISNO", nextVoucher + 10));
        c.exec(c.dialect().setGeneratorStatement("HARNO", nextLine + 10));
        c.exec(c.dialect().setGeneratorStatement("TAKFISNO", kPlans + 10));
        unit.commit();
    }
    std::printf("city: %lld ledger lines, %d holders of %d open lines, %d plans (built in %.1f s)\n",
                static_cast<long long>(cityLines), repeats + 1, kOpenLines, kPlans, building.elapsed() / 1000.0);

    shell::RateCache rates(c);
    rescheduling::ChargeContext context;
    context.rates = &rates;
    context.now = kNow;

    std::printf("%-58s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    QList<rescheduling::GatheredLine> lines;
    const Timing opening = time(repeats, {}, [&](int i) {
        lines = rescheduling::gatherOpenLines(c, "2", holders[i], holders[i], context);
        const auto accounts = rescheduling::accountRows(lines, rescheduling::kDeferralRate);
        if (lines.size() != kOpenLines || accounts.size() != kAccounts) std::abort();
    });
    row("opening with charges, 2,000 lines over 10 accounts", opening, 1000);

    rescheduling::PlanSaveInput input;
    const Timing saving = time(
        repeats,
        [&](int i) {
            input = {};
            input.TEKSICNO = holders[i];
            input.MUKNO = holders[i];
            input.TAKFISNO = c.nextGeneratorValue("TAKFISNO");
            input.lines = rescheduling::gatherOpenLines(c, "2", holders[i], holders[i], context);
            input.accounts = rescheduling::accountRows(input.lines, rescheduling::kDeferralRate);
            input.options = {true, true};
            input.N = 36;
            input.firstDate = kNow.date().addDays(30);
            input.TARIH = kNow.date();
            input.DUZ = "BENCH";
            input.today = kNow.date();
        },
        [&](int) {
            if (rescheduling::KAYITISLEMI(c, input).outcome != rescheduling::SaveOutcome::Saved) std::abort();
        });
    row("F5 save of 36 instalments (360 lines, 2,000 replaced)", saving, 1000);

    for (const auto& [what, month, order] :
         {std::tuple{"list, first page of the year by plan number", 0, rescheduling::PlanListOrder::PlanNumber},
          std::tuple{"list, first page of one month", 6, rescheduling::PlanListOrder::PlanNumber},
          std::tuple{"list, first page of the year by taxpayer", 0, rescheduling::PlanListOrder::TaxpayerNumber}}) {
        rescheduling::PlanListFilter f;
        f.month = month;
        f.year = 2025;
        f.order = order;
        const Timing listing = time(repeats, {}, [&](int) {
            if (rescheduling::planListPage(c, f, 200).size() != 200) std::abort();
        });
        row(what, listing, 300);
    }
    c.close();
    return 0;
}
