// The property lists on a city's register: how long the building list takes to show its first
// page (from the declarations of the work year and from the open buildings), the statistics
// window to open, the error list to show its first page, and, for comparison, the other lists'
// first pages, the counts beside them, the first page of every order the building and plot lists
// offer (and ten pages of each read on), a title-deed search, and the list of properties without
// a declaration again once long chains of onward sales stand on the register (city/onward_sales.h).
//
// Usage: bench_property_list_bench [properties] [repeats]   (defaults 1000000, 7)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goals: the building list's first page in under 300 ms (in every order), the statistics window
// open in under 3 s, the error list's first page in under 1 s, the undeclared list's first page
// with the onward-sale chains in under 1 s as the error list's.

#include "city/bench_support.h"
#include "city/onward_sales.h"
#include "city/properties.h"

#include "platform/db/connection.h"
#include "property/property_list_checks.h"
#include "property/property_list_filters.h"
#include "property/property_list_model.h"
#include "property/property_list_statistics.h"
#include "property/sale_trace.h"
#include "property/tfrmbinalist.h"
#include "property/tfrmhatalist.h"
#include "property/tfrmistat.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QApplication>
#include <QComboBox>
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

QString goal(double median, double limitMs)
{
    return QString("%1 (goal %2 ms)").arg(median <= limitMs ? "met" : "MISSED").arg(limitMs);
}

// The first page of a list as its grid gets it.
Timing firstPage(db::Connection& c, int repeats, const property::ListStatement& s, int* rows = nullptr)
{
    return time(repeats, [&] {
        property::PropertyListModel model;
        model.run(c, s);
        if (rows) *rows = model.rowCount();
    });
}

} // namespace

int main(int argc, char** argv)
{
    city::setRowStyle({46, 2});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max<qint64>(1000, std::atoll(argv[1])) : 1000000;
    shape.taxpayers = int(std::max<qint64>(100, shape.properties / 4));
    const int repeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;

    const city::BenchFile file(QStringLiteral("ZUV2024.GDB"), true);
    const QString& path = file.path();
    const bool reuse = file.reused();
    QElapsedTimer made;
    made.start();
    db::ConnectionParams params;
    params.database = path;
    city::PropertyCounts counts;
    if (reuse) {
        db::Connection c(params);
        c.open();
        counts.properties = c.scalar("SELECT COUNT(*) FROM ZERPA").toLongLong();
        counts.buildings = c.scalar("SELECT COUNT(*) FROM ZERPA WHERE EMTUR='1'").toLongLong();
        counts.plots = c.scalar("SELECT COUNT(*) FROM ZERPA WHERE EMTUR='2'").toLongLong();
        counts.fieldLands = c.scalar("SELECT COUNT(*) FROM ZERPA WHERE EMTUR='3'").toLongLong();
        counts.closed = c.scalar("SELECT COUNT(*) FROM ZERPA WHERE KAPALI='E'").toLongLong();
        counts.declarations = c.scalar("SELECT COUNT(*) FROM BEYAN").toLongLong();
        c.close();
    } else {
        counts = city::buildPropertyCity(path, shape);
    }
    if (!reuse) {
        // The type tables the generated buildings and field land point into.
        db::Connection c(params);
        c.open();
        const char* types[] = {"BETONARME KARKAS", "YIĞMA KAGİR", "AHŞAP", "ÇELİK"};
        for (int i = 0; i < 4; ++i)
            c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (:K, :N)", {{"K", i + 1}, {"N", QString::fromUtf8(types[i])}});
        const char* classes[] = {"LÜKS", "BİRİNCİ SINIF", "İKİNCİ SINIF"};
        for (int i = 0; i < 3; ++i)
            c.exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (:K, :N)",
                   {{"K", i + 1}, {"N", QString::fromUtf8(classes[i])}});
        const char* usages[] = {"MESKEN", "İŞYERİ", "DEPO", "FABRİKA", "OKUL"};
        for (int i = 0; i < 5; ++i)
            c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (:K, :N, 'H')",
                   {{"K", i + 1}, {"N", QString::fromUtf8(usages[i])}});
        for (int i = 1; i <= 6; ++i)
            c.exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (:K, :N)", {{"K", i}, {"N", QString("CİNS %1").arg(i)}});
        c.close();
    }
    std::printf("property list bench: %lld properties (%lld buildings, %lld plots, %lld field land, %lld closed), "
                "%lld declarations, made in %.1f s; file %s\n",
                static_cast<long long>(counts.properties), static_cast<long long>(counts.buildings),
                static_cast<long long>(counts.plots), static_cast<long long>(counts.fieldLands),
                static_cast<long long>(counts.closed), static_cast<long long>(counts.declarations),
                made.nsecsElapsed() / 1e9, path.toUtf8().constData());

    shell::TDM dm;
    {
        auto c = std::make_unique<db::Connection>(params);
        c->open();
        dm.adoptMainConnection(std::move(c));
    }
    db::Connection& c = dm.main();
    // A city kept from an earlier run gets the lists' order indexes a current file has.
    property::ensureNeighbourhoodOrderIndexes(c);
    shell::GlobalSettings settings;
    settings.registry.RSOR = "A";
    settings.registry.YIL = QString::number(shape.declarationYear);
    settings.CurrentYear = shape.declarationYear;
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);
    std::printf("%-46s %9s %9s %9s\n", "", "first", "median", "slowest");

    // The windows as the menu opens them: filters filled, the list read, the first page painted.
    {
        property::TFRMBINALIST window(dm, property::propertyListSettingsSource(settings));
        window.resize(1100, 680);
        int rows = 0;
        for (int source : {0, 1}) {
            window.ComboBox10->setCurrentIndex(source);
            const Timing t = time(repeats, [&] {
                window.show();
                window.grab();
                rows = window.listedRows();
                window.BtnCikis->click();
            });
            row(source == 0 ? "BİNA LİSTESİ window, Evet (declarations)" : "BİNA LİSTESİ window, Hayır (buildings)", t,
                QString("%1 rows shown, count %2; %3").arg(rows).arg(window.countLabel(), goal(t.median, 300)));
        }
    }
    {
        property::TFRMISTAT window(dm, settings);
        window.resize(1000, 700);
        const Timing t = time(std::min(repeats, 3), [&] {
            window.show();
            window.grab();
            window.BitBtn1->click();
        });
        row("İSTATİSTİK window open", t,
            QString("%1 neighbourhoods; %2").arg(window.statistics().neighbourhoods.size()).arg(goal(t.median, 3000)));
    }
    {
        property::TFRMHATALIST window(dm, property::propertyListSettingsSource(settings));
        window.resize(1100, 680);
        int rows = 0;
        const Timing t = time(repeats, [&] {
            window.show();
            window.grab();
            rows = window.listedRows();
            window.BtnCikis->click();
        });
        row("HATA LİSTESİ window, first page", t, QString("%1 rows shown; %2").arg(rows).arg(goal(t.median, 1000)));
    }

    // The lists' own statements, first page and count apart.
    std::printf("\n");
    int rows = 0;
    property::BuildingListFilter declared;
    declared.year = shape.declarationYear;
    property::BuildingListFilter open = declared;
    open.source = property::BuildingListFilter::Source::Properties;
    property::BuildingListFilter byName = open;
    byName.order = property::OwnerListOrder::Name;
    property::BuildingListFilter oneStreet = open;
    oneStreet.MKOD = 3;
    oneStreet.CKOD = 7;
    const QList<QPair<const char*, property::ListStatement>> lists = {
        {"buildings, declarations", property::buildingListStatement(declared)},
        {"buildings, open", property::buildingListStatement(open)},
        {"buildings, open, by name", property::buildingListStatement(byName)},
        {"buildings, one street", property::buildingListStatement(oneStreet)},
        {"plots and field land", property::plotListStatement({})},
        {"cleaning tax", property::cleaningTaxListStatement({})},
        {"title deeds", property::titleDeedListStatement({})},
        {"error list", property::errorListStatement(shape.declarationYear)},
        {"undeclared", property::undeclaredListStatement(shape.declarationYear)},
    };
    for (const auto& [name, s] : lists) {
        const Timing t = firstPage(c, repeats, s, &rows);
        row((QString(name) + ", first page").toUtf8().constData(), t, QString("%1 rows").arg(rows));
        qint64 n = 0;
        const Timing k = time(0, [&] { n = s.count(c); });
        row((QString(name) + ", count").toUtf8().constData(), k, QString("%1").arg(n));
    }
    // Every order the building and plot lists offer: the first page of each in under 300 ms.
    std::printf("\n");
    const QList<QPair<const char*, property::OwnerListOrder>> orders = {
        {"Mük. No", property::OwnerListOrder::TaxpayerNo},
        {"Sicil No", property::OwnerListOrder::RegistryNo},
        {"Adı,Soyadı", property::OwnerListOrder::Name},
        {"Mahalle", property::OwnerListOrder::Neighbourhood},
    };
    for (const auto& [caption, order] : orders) {
        property::BuildingListFilter buildingsDeclared = declared;
        buildingsDeclared.order = order;
        property::BuildingListFilter buildingsOpen = open;
        buildingsOpen.order = order;
        property::PlotListFilter plots;
        plots.order = order;
        const QList<QPair<QString, property::ListStatement>> sorted = {
            {QString("buildings, declarations, by %1").arg(caption), property::buildingListStatement(buildingsDeclared)},
            {QString("buildings, open, by %1").arg(caption), property::buildingListStatement(buildingsOpen)},
            {QString("plots and field land, by %1").arg(caption), property::plotListStatement(plots)},
        };
        for (const auto& [name, s] : sorted) {
            const Timing t = firstPage(c, repeats, s, &rows);
            row((name + ", first page").toUtf8().constData(), t,
                QString("%1 rows; %2").arg(rows).arg(goal(t.median, 300)));
        }
        // Read on as the grid scrolls: each later page as quick as the first.
        const Timing t = time(std::min(repeats, 3), [&] {
            property::PropertyListModel model;
            model.run(c, sorted[1].second);
            for (int page = 1; page < 10; ++page) model.fetchMore({});
            rows = model.rowCount();
        });
        row((QString("buildings, open, by %1, ten pages").arg(caption)).toUtf8().constData(), t,
            QString("%1 rows; %2 ms a page").arg(rows).arg(t.median / 10, 0, 'f', 1));
    }

    property::TitleDeedListFilter deed;
    deed.ADA = city::blockOf(shape, 12345);
    deed.PARSEL = city::parcelOf(shape, 12345);
    deed.prefix = false;
    const Timing t = firstPage(c, repeats, property::titleDeedListStatement(deed), &rows);
    row("title deeds, one block and parcel", t, QString("%1 rows").arg(rows));
    const Timing st = time(std::min(repeats, 3), [&] { property::readPropertyStatistics(c, shape.declarationYear); });
    row("statistics, on the main connection", st);
    const Timing sp =
        time(std::min(repeats, 3), [&] { property::readPropertyStatistics(c.params(), shape.declarationYear); });
    row("statistics, on a connection of their own", sp);

    // The list of properties without a declaration once long chains of onward sales stand on the
    // register: every open row asks whether a row it was made from by a sale was declared, and a
    // chain's last buyer's row follows every sale back to the first holder's declaration (one
    // recursive statement). None of the chains' rows may be listed.
    std::printf("\n");
    const qint64 undeclaredBefore = property::undeclaredListStatement(shape.declarationYear).count(c);
    property::ensureRecordOrder(c);
    property::ensureSaleTraceBuyerIndex(c);
    if (c.scalar("SELECT COUNT(*) FROM SATISIZ").toLongLong() == 0) {
        city::OnwardSalesShape chains;
        // ZERPA_BENCH_CHAINS and ZERPA_BENCH_CHAIN_LENGTH set another shape (a register's usual
        // one is many short chains; the default the long ones that cost the list most).
        chains.chains = qEnvironmentVariableIsSet("ZERPA_BENCH_CHAINS")
                            ? qEnvironmentVariableIntValue("ZERPA_BENCH_CHAINS")
                            : int(std::clamp<qint64>(shape.properties / 100, 10, 2000));
        chains.length = qEnvironmentVariableIsSet("ZERPA_BENCH_CHAIN_LENGTH") ? qEnvironmentVariableIntValue("ZERPA_BENCH_CHAIN_LENGTH")
                                                                              : 30;
        chains.year = shape.declarationYear;
        chains.taxpayers = shape.taxpayers;
        QElapsedTimer adding;
        adding.start();
        const qint64 sales = city::addOnwardSaleChains(c, chains);
        // As many chains as the register has starts for (every `spacing`-th open declared row).
        std::printf("onward sales: %lld chains of %d sales by copy (%lld sales) added in %.1f s\n",
                    static_cast<long long>(sales / std::max(1, chains.length)), chains.length,
                    static_cast<long long>(sales), adding.nsecsElapsed() / 1e9);
    }
    const property::ListStatement undeclared = property::undeclaredListStatement(shape.declarationYear);
    const Timing up = firstPage(c, repeats, undeclared, &rows);
    row("undeclared, onward sales, first page", up, QString("%1 rows; %2").arg(rows).arg(goal(up.median, 1000)));
    qint64 undeclaredAfter = 0;
    const Timing uc = time(std::min(repeats, 3), [&] { undeclaredAfter = undeclared.count(c); });
    row("undeclared, onward sales, count", uc, QString("%1 (%2 before the chains)").arg(undeclaredAfter).arg(undeclaredBefore));
    city::check(undeclaredAfter == undeclaredBefore, "a chain's last buyer's row was listed as undeclared");
    // The same list with its condition written as it was before ("open AND NOT declared"), which
    // the engine turned round: the same rows, timed beside it under the same load.
    {
        property::ListStatement before = undeclared;
        db::Params params;
        const QString declared = property::heldRowDeclaredInYearSql(c.type(), QStringLiteral("YL"), shape.declarationYear, params);
        before.setBase(QStringLiteral("(E.KAPALI<>'E' OR E.KAPALI IS NULL) AND NOT ") + declared, params);
        const Timing bp = firstPage(c, repeats, before, &rows);
        row("undeclared, onward sales, condition as before, first page", bp, QString("%1 rows; %2").arg(rows).arg(goal(bp.median, 1000)));
        qint64 beforeCount = 0;
        const Timing bc = time(std::min(repeats, 3), [&] { beforeCount = before.count(c); });
        row("undeclared, onward sales, condition as before, count", bc, QString("%1").arg(beforeCount));
        city::check(beforeCount == undeclaredAfter, "the list and its condition as before count other rows");
    }
    // One chain's last buyer's row asked alone: the way back over every sale of its chain.
    {
        const qint64 tail = c.scalar("SELECT MAX(AEMHARNO) FROM SATISIZ").toLongLong();
        db::Params params;
        const QString declaredSql =
            property::heldRowDeclaredInYearSql(c.type(), QStringLiteral("YL"), shape.declarationYear, params);
        params.append({QStringLiteral("T"), tail});
        qint64 declaredRows = 0;
        const Timing one = time(repeats, [&] {
            declaredRows = c.scalar("SELECT COUNT(*) FROM ZERPA E WHERE E.EMHARNO=:T AND " + declaredSql, params).toLongLong();
        });
        row("a chain's last row, declared through the chain", one, QString("%1 (1 expected)").arg(declaredRows));
        city::check(declaredRows == 1, "a chain's last buyer's row did not count as declared");
    }
    return 0;
}
