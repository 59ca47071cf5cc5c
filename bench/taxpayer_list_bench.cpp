// The taxpayer lists on a city's registry: how long the list takes to open and show its first
// page, in both layouts, as the window does it (the list read anew, the grid painted) and as the
// list's logic does it (the length, the first piece with its property counts); then the other
// orders, the filters, a piece deep in the list, putting the cursor on a taxpayer, the printed
// list's rows, for comparison; last the registry's guards on a city whose taxpayers carry
// history in the six tables beside the ledger (bench/city/taxpayer_history.h), some of it on
// retired numbers: the free-number list, the number proposal and a new taxpayer's save.
//
// Usage: bench_taxpayer_list_bench [persons] [repeats]   (defaults 300000, 15)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goals: each layout opens and shows its first page in under 300 ms; the
// free-number list in under 300 ms; a new taxpayer's save in under 50 ms.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/persons.h"
#include "city/taxpayer_history.h"

#include "platform/db/connection.h"
#include "registry/taxpayer.h"
#include "registry/taxpayer_list_model.h"
#include "registry/taxpayer_lists.h"
#include "registry/tfrmmuklst.h"
#include "registry/tfrmmuklst1.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/undm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::Timing;
using city::row;
using city::time;

namespace {

constexpr double kGoalMs = 300.0;
constexpr double kFreeListGoalMs = 300.0;
constexpr double kSaveGoalMs = 50.0;

registry::TaxpayerListQuery query(registry::TaxpayerListLayout layout, registry::TaxpayerListOrder order,
                                  std::optional<int> profession = {}, const QString& kind = {},
                                  const QString& status = {})
{
    registry::TaxpayerListFilter f;
    f.order = order;
    f.MESKOD = profession;
    f.TUR = kind;
    f.DURKOD = status;
    return registry::TaxpayerListQuery(layout, f);
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({44, 2});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::RegistryShape registryShape;
    registryShape.persons = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 300000;
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 15;

    const city::BenchFile file(QStringLiteral("ZUV2026.GDB"));
    const QString& path = file.path();
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);

    QElapsedTimer made;
    made.start();
    {
        db::Connection c(params);
        c.open();
        const city::RegistryCounts counts = city::addRegistry(c, registryShape);
        city::Shape shape;
        shape.persons = int(counts.taxpayers);
        shape.properties = registryShape.persons * 4 / 3;
        city::Counts cityCounts;
        city::addStreets(c, shape, cityCounts);
        city::addProperties(c, shape, cityCounts);
        c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
        c.exec("UPDATE SICIL SET MESKOD=1 WHERE MOD(TEKSICNO, 50)=0");
        c.exec("UPDATE MUKELLEF SET DURKOD='E' WHERE MOD(MUKNO, 7)=0");
        const city::HistoryCounts history = city::addTaxpayerHistory(c, city::HistoryShape{});
        std::printf("taxpayer list bench: %lld persons, %lld taxpayers, %lld properties, made in %.1f s; file %s\n",
                    static_cast<long long>(counts.persons), static_cast<long long>(counts.taxpayers),
                    static_cast<long long>(cityCounts.properties), made.nsecsElapsed() / 1e9,
                    path.toUtf8().constData());
        std::printf("history: %lld rows in each of TAKSIT, IPTAL, TERKIN, ICRA, EBEYAN, EMANET; %lld numbers retired,"
                    " %lld of them still carried by history\n",
                    static_cast<long long>(history.rowsPerTable), static_cast<long long>(history.retired),
                    static_cast<long long>(history.retiredWithHistory));
    }

    shell::TDM dm;
    {
        auto c = std::make_unique<db::Connection>(params);
        c->open();
        dm.adoptMainConnection(std::move(c));
    }
    db::Connection& c = dm.main();
    shell::GlobalSettings settings;
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);
    std::printf("%-44s %9s %9s %9s\n", "", "first", "median", "slowest");

    double slowestOpening = 0;
    // The windows as the menu opens them: the list read anew and the first page painted.
    {
        registry::TFRMMUKLST window(dm, settings);
        window.resize(1000, 640);
        int rows = 0;
        const Timing t = time(repeats, [&] {
            window.show();
            window.grab();
            rows = window.listedRows();
            window.BtnCikis->click();
        });
        slowestOpening = std::max({slowestOpening, t.median, t.slowest});
        row("TFRMMUKLST opens, first page shown", t, QStringLiteral("%1 rows listed").arg(rows));
    }
    {
        registry::TFRMMUKLST1 window(dm, settings);
        window.resize(1100, 660);
        int rows = 0;
        const Timing t = time(repeats, [&] {
            window.show();
            window.grab();
            rows = window.listedRows();
            window.BtnCikis->click();
        });
        slowestOpening = std::max({slowestOpening, t.median, t.slowest});
        row("TFRMMUKLST1 opens, first page and panels", t, QStringLiteral("%1 rows listed").arg(rows));
    }
    std::printf("\n");

    using registry::TaxpayerListLayout;
    using registry::TaxpayerListOrder;
    const auto opening = [&](const char* what, const registry::TaxpayerListQuery& q, bool counts) {
        registry::TaxpayerListModel model;
        int rows = 0;
        const Timing t = time(repeats, [&] {
            model.run(c, q, counts);
            rows = model.rowCount();
            if (rows > 0) model.row(0);
        });
        row(what, t, QStringLiteral("%1 rows").arg(rows));
    };
    opening("list: length and first piece with counts", query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo), true);
    opening("list: ordered by registry number", query(TaxpayerListLayout::Filtered, TaxpayerListOrder::RegistryNo), true);
    opening("list: ordered by names", query(TaxpayerListLayout::Filtered, TaxpayerListOrder::Name), true);
    opening("list: profession filter", query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo, 1), true);
    opening("list: kind and status filters",
            query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo, {}, "T", "E"), true);
    opening("short list: length and first piece", query(TaxpayerListLayout::Detailed, TaxpayerListOrder::TaxpayerNo), false);
    std::printf("\n");

    {
        registry::TaxpayerListModel model;
        model.run(c, query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo), true);
        const int deep = model.rowCount() * 5 / 6;
        int next = deep;
        int far = 1000;
        row("first piece deep in the list (numbers once)", time(repeats, [&] {
                model.run(c, query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo), true);
                model.row(deep);
            }));
        row("the piece after it", time(repeats, [&] { model.row(next += model.pieceRows()); }));
        row("a piece elsewhere (scrollbar dragged)", time(repeats, [&] { model.row(far += 9973); }));
        const qint64 taxpayer = model.row(deep)->MUKNO;
        registry::TaxpayerListModel fresh;
        fresh.run(c, query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo), true);
        row("cursor on a taxpayer (by number, counted)", time(repeats, [&] { fresh.indexOf(taxpayer); }));
        registry::TaxpayerListModel byName;
        byName.run(c, query(TaxpayerListLayout::Filtered, TaxpayerListOrder::Name), true);
        row("cursor on a taxpayer (by names)", time(repeats, [&] { byName.indexOf(taxpayer); }));
    }
    {
        int rows = 0;
        const Timing t = time(1, [&] {
            rows = int(query(TaxpayerListLayout::Filtered, TaxpayerListOrder::TaxpayerNo, 1).all(c).size());
        });
        row("printed list rows with counts (profession)", t, QStringLiteral("%1 rows").arg(rows));
    }
    std::printf("\n");
    double freeList = 0;
    double save = 0;
    {
        qint64 free = 0;
        const Timing t = time(repeats, [&] { free = registry::freeTaxpayerNumbers(c).count(); });
        freeList = t.median;
        row("free numbers (history on half the gaps)", t, QStringLiteral("%1 free").arg(free));
        row("proposed number", time(repeats, [&] { registry::proposedTaxpayerNo(c); }));
        // New taxpayers of persons who have one already, each on the next number above the rest.
        qint64 next = c.scalar("SELECT MAX(MUKNO) FROM MUKELLEF").toLongLong();
        qint64 person = 0;
        const QDateTime at = QDateTime::currentDateTime();
        const Timing s = time(repeats, [&] {
            registry::TaxpayerRecord record;
            record.MUKNO = ++next;
            record.TEKSICNO = c.scalar("SELECT MIN(TEKSICNO) FROM MUKELLEF WHERE TEKSICNO>:T", {{"T", person}})
                                  .toLongLong();
            person = record.TEKSICNO;
            registry::saveTaxpayer(c, record, true, QStringLiteral("BENCH"), settings, at);
        });
        save = s.median;
        row("new taxpayer saved (guards, insert, audit)", s);
    }

    const bool ok = slowestOpening < kGoalMs && freeList < kFreeListGoalMs && save < kSaveGoalMs;
    std::printf("\nopening with the first page, slowest median or repeat: %.2f ms (goal: under %.0f ms) %s\n",
                slowestOpening, kGoalMs, slowestOpening < kGoalMs ? "ok" : "MISSED");
    std::printf("free-number list, median: %.2f ms (goal: under %.0f ms) %s\n", freeList,
                kFreeListGoalMs, freeList < kFreeListGoalMs ? "ok" : "MISSED");
    std::printf("new taxpayer's save, median: %.2f ms (goal: under %.0f ms) %s\n", save, kSaveGoalMs,
                save < kSaveGoalMs ? "ok" : "MISSED");
    dm.closeMainDatabase();
    return ok ? 0 : 1;
}
