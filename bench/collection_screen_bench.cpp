// The collection screen on a city's ledger: how long "TAHSİLAT İŞLEMLERİ" takes to open for a
// taxpayer with 500 open lines (the offer read, every line's informative charge computed, the
// grids and totals filled), and how long "Tümünü Aktar" takes to pick those 500 lines with their
// charges at the voucher date; the offer logic alone beside them, for comparison.
//
// Usage: bench_collection_screen_bench [city ledger lines] [repeats]   (defaults 5000000, 15)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept there and a kept file is used again
// instead of building the city anew. The goals: the screen opens in under 50 ms, "Tümünü Aktar" takes under 50 ms.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/ledgers.h"

#include "collections/collection_offer.h"
#include "collections/late_charge_moments.h"
#include "collections/tfrmtahsil.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/undm.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::Timing;
using city::row;
using city::time;

int main(int argc, char** argv)
{
    city::setRowStyle({56, 2});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 5000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;

    const city::BenchFile file(QStringLiteral("collection_bench.fdb"), city::BenchFile::Reuse::Kept);
    const QString& path = file.path();
    const bool keep = file.kept();
    const bool reuse = file.reused();

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    constexpr int kOpenLines = 500;
    const qint64 holder = shape.persons + 1;
    if (reuse) {
        std::printf("city: the kept file %s\n", qPrintable(path));
    } else {
        shell::createWorkingYearDatabase(params);
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        // The cashier's taxpayer: 125 vouchers of 4 open lines over ten years; every other
        // voucher is paid line by line, the rest whole, so both kinds of offer rows are there.
        city::HolderLedger open;
        open.holder = holder;
        open.firstVoucher = shape.vouchers() + 1;
        open.firstLine = shape.ledgerLines + 1;
        open.vouchers = kOpenLines / 4;
        open.linesPerVoucher = 4;
        open.paidPercent = 0;
        city::addHolderLedger(c, open);
        db::Transaction unit(c);
        c.exec("UPDATE TAHAK SET THSDUR='A' WHERE TUR='2' AND TEKSICNO=:H AND MUKNO=:H AND MOD(THKFISNO, 2)=0",
               {{"H", holder}});
        // The accounts the city's lines use, all charged, and two rates a year.
        for (const char* code : {"01", "02", "03", "04"})
            c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', :Y, :A, 'H', 0, 'E')",
                   {{"Y", code}, {"A", QStringLiteral("HESAP %1").arg(code)}});
        c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2024-05-31', '03')");
        c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2024-11-30', '09')");
        for (int y = 2010; y <= 2026; ++y) {
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 1, 1)}, {"O", 1.4 + (y % 5) * 0.5}});
            c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES (:T, :O)", {{"T", QDate(y, 7, 1)}, {"O", 2.0 + (y % 3) * 0.5}});
        }
        unit.commit();
        c.close();
        std::printf("city: %lld ledger lines, a taxpayer with %d open lines (built in %.1f s)\n",
                    static_cast<long long>(cityLines + kOpenLines), kOpenLines, building.elapsed() / 1000.0);
    }

    shell::TDM dm;
    auto connection = std::make_unique<db::Connection>(params);
    connection->open();
    dm.adoptMainConnection(std::move(connection));
    shell::GlobalSettings& settings = shell::globalSettings();
    settings.registry.YIL = "2026";
    settings.ETANIM.GBHES = "E";   // "Tümünü Aktar" computes every charge
    db::Connection& c = dm.main();
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    const shell::Clock clock = [now] { return now; };

    std::printf("%-56s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    row("offer logic: accounts, 500 open lines, their charges", time(repeats, [&] {
            db::Transaction reads(c);
            const auto context = collections::ChargeContext::load(c, settings, clock);
            const auto names = collections::accountNames(collections::accountItems(c));
            const auto offer = collections::readOffer(c, holder, holder, context, names);
            if (offer.isEmpty()) std::abort();
            reads.commit();
        }),
        0);

    collections::TFRMTAHSIL screen(dm, settings);
    screen.clock = clock;
    const auto prepareOpening = [&](int = 0) {
        if (screen.isVisible()) screen.runCommand(shell::Command::Cancel);
        screen.open({collections::CollectionMode::New, holder, holder, 0, now});
    };
    const auto countOffered = [&] {
        int lines = 0;
        for (const auto& r : screen.workspace().offer()) lines += int(r.lines.size());
        return lines;
    };
    row("TFRMTAHSIL opens (500 open lines, charges included)", time(repeats, prepareOpening, [&](int) {
            screen.show();
            QApplication::processEvents();
            if (countOffered() != kOpenLines) std::abort();
            screen.runCommand(shell::Command::Cancel);
        }),
        50);

    row("\"Tümünü Aktar\" of the 500 lines, charges included", time(repeats, [&](int) {
            prepareOpening();
            screen.show();
            QApplication::processEvents();
            screen.ETAR->setText("14/12/2026");
            screen.selectOffer(screen.visibleOffer().first());
        }, [&](int) {
            screen.mnTumunuAktar->trigger();
            QApplication::processEvents();
            if (screen.workspace().picked().size() != kOpenLines) std::abort();
        }),
        50);
    screen.runCommand(shell::Command::Cancel);
    dm.closeMainDatabase();
    if (!keep) QFile::remove(path);
    return 0;
}
