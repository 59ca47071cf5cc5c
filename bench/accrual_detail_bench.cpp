// The accrual windows on a city's ledger: how long a holder's accrual detail takes to open
// (5,000 vouchers, 20,000 lines: the panel, the voucher list, the total and the first voucher's
// lines, the grids filled), and a voucher of 2,000 lines in the voucher screen (opened, shown and
// totalled); the logic alone beside each, for comparison.
//
// Usage: bench_accrual_detail_bench [city ledger lines] [repeats]   (defaults 1000000, 15)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goals: the detail opens in under 300 ms, the big voucher in under 200 ms.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/ledgers.h"

#include "accruals/accrual_detail.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/voucher_entry.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/undm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>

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
    city::setRowStyle({52, 2});
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 1000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 15;

    const city::BenchFile file(QStringLiteral("accrual_bench.fdb"));
    const QString& path = file.path();

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.persons = 50000;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    shell::createWorkingYearDatabase(params);
    {
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        city::HolderLedger many;
        many.holder = shape.persons + 1;
        many.firstVoucher = shape.vouchers() + 1;
        many.firstLine = shape.ledgerLines + 1;
        many.vouchers = 5000;
        many.linesPerVoucher = 4;
        city::addHolderLedger(c, many);
        city::HolderLedger big;
        big.holder = shape.persons + 2;
        big.firstVoucher = many.firstVoucher + many.vouchers;
        big.firstLine = many.firstLine + qint64(many.vouchers) * many.linesPerVoucher;
        big.vouchers = 1;
        big.linesPerVoucher = 2000;
        big.paidPercent = 0;
        city::addHolderLedger(c, big);
        c.close();
        std::printf("city: %lld ledger lines, a holder of 5000 vouchers / 20000 lines, a voucher of 2000 lines "
                    "(built in %.1f s)\n",
                    static_cast<long long>(cityLines + 22000), building.elapsed() / 1000.0);
    }
    const qint64 holder = shape.persons + 1;
    const qint64 bigHolder = shape.persons + 2;
    const qint64 bigVoucher = shape.vouchers() + 1 + 5000;

    shell::TDM dm;
    auto connection = std::make_unique<db::Connection>(params);
    connection->open();
    dm.adoptMainConnection(std::move(connection));
    shell::GlobalSettings& settings = shell::globalSettings();
    settings.registry.YIL = "2024";
    db::Connection& c = dm.main();

    std::printf("%-52s %9s %9s %9s\n", "ms", "first", "median", "slowest");
    row("detail logic: panel, vouchers, total, first lines", time(repeats, [&] {
            accruals::readTaxpayerPanel(c, holder, holder);
            const auto vouchers = accruals::taxpayerVouchers(c, holder, holder);
            accruals::taxpayerAccrualTotal(c, holder, holder);
            accruals::voucherDetailLines(c, {holder, holder, vouchers.first().THKFISNO});
        }),
        0);
    accruals::TFRMTHKDET detail(dm, settings);
    row("TFRMTHKDET opens (5000 vouchers, 20000 lines)", time(repeats, [&] {
            detail.open({holder, holder, false});
            detail.show();
            QApplication::processEvents();
            if (detail.vouchers().size() != 5000) std::abort();
            detail.runCommand(shell::Command::Exit);
        }),
        300);

    const accruals::VoucherKey key{bigHolder, bigHolder, bigVoucher};
    row("voucher logic: header, 2000 lines, total", time(repeats, [&] {
            accruals::loadVoucher(c, key);
            accruals::linesTotal(accruals::loadLines(c, key));
        }),
        0);
    accruals::TFRMTAHAK voucher(dm, settings);
    row("TFRMTAHAK opens and totals a 2000-line voucher", time(repeats, [&] {
            voucher.open({accruals::VoucherMode::Change, bigHolder, bigHolder, bigVoucher});
            voucher.show();
            QApplication::processEvents();
            if (voucher.lines().size() != 2000) std::abort();
            voucher.runCommand(shell::Command::Cancel);
        }),
        200);
    dm.closeMainDatabase();
    QFile::remove(path);
    return 0;
}
