// The taxpayer's property screen and the parcel search on a city's property register: how long
// one taxpayer's property screen takes to open (its header, the list of open properties with
// their declaration of the working year, the counts and totals), as the window does it and as its
// logic does it, and how long a parcel search by block and parcel takes to show its first page,
// with "İçinde Ara" (the block's beginning) and without (the exact block), window and logic.
//
// Usage: bench_property_screen_bench [properties] [repeats]   (defaults 1000000, 25)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goal: each answers in under 50 ms.

#include "city/bench_support.h"
#include "city/properties.h"

#include "platform/db/connection.h"
#include "property/property_views.h"
#include "property/taxpayer_properties.h"
#include "property/tfrmpafara.h"
#include "property/tfrmzerpalst.h"
#include "property/listed_rows_model.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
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

constexpr double kGoalMs = 50.0;

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({50, 2});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max<qint64>(10000, std::atoll(argv[1])) : 1000000;
    shape.taxpayers = int(std::max<qint64>(1000, shape.properties / 4));
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 25;

    const city::BenchFile file(QStringLiteral("ZUV2024.GDB"));
    const QString& path = file.path();
    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(path, shape);
    std::printf("property screen bench: %lld properties (%lld buildings, %lld plots, %lld field land, %lld closed),"
                " %d taxpayers, %lld declarations; made in %.1f s; file %s\n",
                static_cast<long long>(counts.properties), static_cast<long long>(counts.buildings),
                static_cast<long long>(counts.plots), static_cast<long long>(counts.fieldLands),
                static_cast<long long>(counts.closed), shape.taxpayers, static_cast<long long>(counts.declarations),
                made.nsecsElapsed() / 1e9, path.toUtf8().constData());

    // The generator's own arithmetic must describe what it made.
    qint64 closed = 0;
    for (qint64 p = 1; p <= shape.properties; ++p) closed += city::isClosed(shape, p);
    if (closed != counts.closed) {
        std::printf("the register does not match its layout: %lld closed, %lld expected\n",
                    static_cast<long long>(counts.closed), static_cast<long long>(closed));
        return 2;
    }

    db::ConnectionParams params;
    params.database = path;
    shell::TDM dm;
    {
        auto c = std::make_unique<db::Connection>(params);
        c->open();
        dm.adoptMainConnection(std::move(c));
    }
    db::Connection& c = dm.main();
    shell::GlobalSettings& settings = shell::globalSettings();
    settings.registry.YIL = QString::number(shape.declarationYear);
    settings.ETANIM.UDUR = "0";
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);
    std::printf("%-50s %9s %9s %9s\n", "", "first", "median", "slowest");

    double slowest = 0;
    const auto keep = [&slowest](const Timing& t) { slowest = std::max({slowest, t.median, t.slowest}); };

    // A different taxpayer on every run, spread over the register.
    const auto taxpayer = [&shape](int i) { return qint64(1 + (qint64(i) * 7919) % shape.taxpayers); };
    {
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            const qint64 m = taxpayer(i);
            const auto panel = property::readTaxpayerPanel(c, m, m);
            rows = int(property::taxpayerProperties(c, m, shape.declarationYear).size());
            property::propertyTotals(c, m, shape.declarationYear);
        });
        keep(t);
        row("property screen: header, list, counts and totals", t, QStringLiteral("%1 rows").arg(rows));
    }
    {
        property::TFRMZERPALST window(dm, settings);
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            const qint64 m = taxpayer(i + 1000);
            window.setTaxpayer(m, m);
            window.show();
            window.grab();
            rows = window.list().rowCount();
            window.SB7->click();
        });
        keep(t);
        row("TFRMZERPALST opens and is painted", t, QStringLiteral("%1 rows").arg(rows));
    }
    std::printf("\n");

    // A block and parcel of a property spread over the register on every run.
    const auto property = [&shape](int i) { return qint64(1 + (qint64(i) * 104729) % shape.properties); };
    for (const bool within : {true, false}) {
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            const qint64 p = property(i);
            property::ParcelFilter f;
            f.ADA = city::blockOf(shape, p);
            f.PARSEL = city::parcelOf(shape, p);
            f.within = within;
            rows = int(property::parcelSearch(c, f, 0, property::TFRMPAFARA::kPageRows).size());
        });
        keep(t);
        row(within ? "parcel search, block and parcel (İçinde Ara)" : "parcel search, exact block and parcel", t,
            QStringLiteral("%1 rows on the first page").arg(rows));
    }
    {
        property::TFRMPAFARA window(dm, settings);
        window.show();
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            const qint64 p = property(i + 1000);
            window.EADA->setText(city::blockOf(shape, p));
            window.EPARSEL->setText(city::parcelOf(shape, p));
            window.SORGULA();
            window.grab();
            rows = window.list().rowCount();
        });
        keep(t);
        row("TFRMPAFARA: block and parcel, first page painted", t, QStringLiteral("%1 rows").arg(rows));
        window.BtnCikis->click();
    }
    {
        // For comparison: the widest common search, a short block beginning alone.
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            property::ParcelFilter f;
            f.ADA = QString::number(1 + i % 9);
            rows = int(property::parcelSearch(c, f, 0, property::TFRMPAFARA::kPageRows).size());
        });
        row("parcel search, one-digit block beginning (wide)", t, QStringLiteral("%1 rows on the first page").arg(rows));
    }

    {
        // For comparison: no title-deed text, only the kind and the state (the index of the kind).
        int rows = 0;
        const Timing t = time(repeats, [&](int i) {
            property::ParcelFilter f;
            f.kindIndex = 3;
            f.stateIndex = 2;
            rows = int(property::parcelSearch(c, f, 0, property::TFRMPAFARA::kPageRows).size());
        });
        row("parcel search, \"Arazi\" and \"Kapalı\" (no text)", t, QStringLiteral("%1 rows on the first page").arg(rows));
    }

    std::printf("\nslowest median or repeat of the screen and the searches: %.2f ms (goal: under %.0f ms) %s\n",
                slowest, kGoalMs, slowest < kGoalMs ? "ok" : "MISSED");
    dm.closeMainDatabase();
    return slowest < kGoalMs ? 0 : 1;
}
