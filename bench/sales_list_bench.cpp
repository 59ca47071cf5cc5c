// The sales list on a city's register: the first page of one month and of "Tümü" in each of the
// list's three orders, the window as it opens on them, a month read to its end, and the window
// listing again and locating the city's last sale (as after a new sale) in each order, at the
// end of one month and of "Tümü".
//
// Usage: bench_sales_list_bench [properties] [sales] [repeats]   (defaults 1000000, 100000, 7)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_REUSE=1 a city an earlier run left there is kept (the property
// list benchmark's city too: the sales are added when it has none). The goal: every first page
// and every locate after a save in under 300 ms.

#include "city/bench_support.h"
#include "city/properties.h"
#include "city/sales.h"

#include "platform/db/connection.h"
#include "property/sale_trace.h"
#include "property/sales_list.h"
#include "property/tfrmsatlst.h"
#include "shell/global_settings.h"
#include "shell/undm.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using city::Timing;
using city::row;
using city::time;

QString goal(double median, double limitMs)
{
    return QString("%1 (goal %2 ms)").arg(median <= limitMs ? "met" : "MISSED").arg(limitMs);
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
    shape.sales = argc > 2 ? std::max<qint64>(100, std::atoll(argv[2])) : 100000;
    const int repeats = argc > 3 ? std::max(1, std::atoi(argv[3])) : 7;

    const city::BenchFile file(QStringLiteral("ZUV2024.GDB"), true);
    const QString& path = file.path();
    const bool reuse = file.reused();
    QElapsedTimer made;
    made.start();
    db::ConnectionParams params;
    params.database = path;
    if (!reuse) city::buildPropertyCity(path, shape);
    qint64 saleRows = 0;
    {
        db::Connection c(params);
        c.open();
        // A kept city gets the list's indexes and, when it has none, its sales.
        property::ensureSalesListIndexes(c);
        saleRows = c.scalar("SELECT COUNT(*) FROM SATIS").toLongLong();
        if (saleRows == 0) {
            city::SalesShape sales;
            sales.sales = shape.sales;
            sales.taxpayers = shape.taxpayers;
            sales.properties = shape.properties;
            saleRows = city::addSales(c, sales);
        }
        c.close();
    }
    std::printf("sales list bench: %lld sale rows among %d taxpayers, made in %.1f s; file %s\n",
                static_cast<long long>(saleRows), shape.taxpayers, made.nsecsElapsed() / 1e9,
                path.toUtf8().constData());

    shell::TDM dm;
    {
        auto c = std::make_unique<db::Connection>(params);
        c->open();
        dm.adoptMainConnection(std::move(c));
    }
    db::Connection& c = dm.main();
    shell::GlobalSettings settings;
    settings.CurrentMonth = 3;
    std::printf("times in ms: first run, median and slowest of %d repeats\n\n", repeats);
    std::printf("%-46s %9s %9s %9s\n", "", "first", "median", "slowest");

    const QList<QPair<const char*, property::SalesOrder>> orders = {
        {"Satış Fiş No", property::SalesOrder::SaleNo},
        {"Satıcı Mük. No", property::SalesOrder::Seller},
        {"Alıcı Mük. No", property::SalesOrder::Buyer},
    };
    for (int month : {3, 0}) {
        for (const auto& [caption, order] : orders) {
            property::SalesFilter f;
            f.month = month;
            f.order = order;
            int lines = 0;
            const Timing t = time(repeats, [&] {
                property::SalesListPages pages(f);
                lines = int(pages.next(c).size());
            });
            row(QString("%1, by %2, first page").arg(month ? "Mart" : "Tümü", caption), t,
                QString("%1 lines; %2").arg(lines).arg(goal(t.median, 300)));
        }
    }
    std::printf("\n");
    {
        property::TFRMSATLST window(dm, settings);
        window.resize(1000, 600);
        for (int month : {3, 0}) {
            int lines = 0;
            const Timing t = time(repeats, [&] {
                window.show();
                window.ComboBox1->setCurrentIndex(month);
                window.grab();
                lines = int(window.lines().size());
                window.BitBtn6->click();
            });
            row(QString("SATIŞ LİSTESİ window, %1").arg(month ? "Mart" : "Tümü"), t,
                QString("%1 lines shown; %2").arg(lines).arg(goal(t.median, 300)));
        }
        // After a sale the window lists again and finds the new one, the last of the list by sale
        // number: in the month the window opens on, and in "Tümü", in each of the list's orders.
        std::printf("\n");
        window.show();
        for (int month : {3, 0}) {
            const qint64 lastSale =
                c.scalar(month ? "SELECT MAX(SATFISNO) FROM SATIS WHERE EXTRACT(MONTH FROM ISLTAR)=3"
                               : "SELECT MAX(SATFISNO) FROM SATIS")
                    .toLongLong();
            window.ComboBox1->setCurrentIndex(month);
            for (int o = 0; o < orders.size(); ++o) {
                window.RadioGroup1->button(o)->click();
                bool found = false;
                const Timing t = time(repeats, [&] {
                    window.SORGULA();
                    found = window.locateSale(lastSale) && window.currentLine() >= 0 &&
                            window.lines()[window.currentLine()].SATFISNO == lastSale;
                });
                row(QString("%1, by %2, locate after save").arg(month ? "Mart" : "Tümü", orders[o].first), t,
                    QString("%1 lines read in %2 statements, %3 in the grid%4; %5")
                        .arg(window.linesRead())
                        .arg(window.statementsRun())
                        .arg(window.lines().size())
                        .arg(found ? "" : ", NOT FOUND")
                        .arg(goal(t.median, 300)));
            }
        }
        window.BitBtn6->click();
    }
    {
        property::SalesFilter f;
        f.month = 3;
        int lines = 0;
        const Timing t = time(0, [&] { lines = int(property::readSalesList(c, f).size()); });
        row("Mart, read to its end", t, QString("%1 lines").arg(lines));
    }
    return 0;
}
