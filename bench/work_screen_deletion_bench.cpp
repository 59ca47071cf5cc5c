// The declaration work screen's year delete and accrual voucher on a city: one owner's year group
// whose voucher carries 5,000 declaration rows and 10,000 ledger lines. Measured: the voucher fill
// for that owner, then the year delete of the whole group (guards, locks, deletes and audit row in
// one unit).
//
// Usage: bench_work_screen_deletion_bench [taxpayers] [properties] [rows] [lines]
//        (defaults 100000, 150000, 5000, 10000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder).
// Goals: the year delete under 2 s; the voucher fill under 200 ms.

#include "city/bench_support.h"
#include "city/properties.h"

#include "declaration_screens/work_screen_deletions.h"
#include "declaration_screens/work_screen_prints.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace declaration_screens;

namespace {

constexpr double kDeleteGoal = 2.0;
constexpr double kFillGoal = 0.200;
constexpr qint64 kOwner = 900000001;
constexpr qint64 kRegistry = 900000001;
constexpr qint64 kVoucher = 900000001;

double seconds(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e9; }

// The owner's 2024 declarations under one voucher and the voucher's lines, none paid.
void addOwnerYear(db::Connection& c, int rows, int lines)
{
    db::Transaction unit(c);
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR) VALUES ('2', :F, :T, :M, :D, 0)",
           {{"F", kVoucher}, {"T", kRegistry}, {"M", kOwner}, {"D", QDate(2024, 3, 1)}});
    auto beyan = c.prepare("INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, BFISNO, THKFISNO, KULSEK, ORAN,"
                           " VERMAT, THKTUT) VALUES (:M, :B, :E, :H, 2024, 1, :F, :K, :O, :V, :T)");
    for (int i = 0; i < rows; ++i) {
        const QString kind = QString::number(1 + i % 3);
        beyan.bind("M", kOwner).bind("B", 800000000 + i).bind("E", kind).bind("H", 800000000 + i);
        beyan.bind("F", kVoucher).bind("K", i % 2 ? 22 : 2).bind("O", 2 + i % 2).bind("V", 1000.0 + i).bind("T", 2.5);
        beyan.exec();
    }
    auto line = c.prepare("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV,"
                          " THSFISNO, TAKFISNO) VALUES ('2', :F, :T, :M, :H, :Y, '2024', 1, :U, 0, 0, 0)");
    for (int i = 0; i < lines; ++i) {
        line.bind("F", kVoucher).bind("T", kRegistry).bind("M", kOwner).bind("H", 800000000 + i);
        line.bind("Y", QStringLiteral("%1").arg(30 + i % 8)).bind("U", 1.25);
        line.exec();
    }
    unit.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    shape.taxpayers = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    shape.properties = argc > 2 ? std::max<qint64>(1000, std::atoll(argv[2])) : 150000;
    const int rows = argc > 3 ? std::max(10, std::atoi(argv[3])) : 5000;
    const int lines = argc > 4 ? std::max(10, std::atoi(argv[4])) : 10000;
    shape.declarationYear = 2024;
    shape.declarationYears = 1;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));
    const QString& path = file.path();
    city::buildPropertyCity(path, shape);
    db::ConnectionParams params;
    params.database = path;
    db::Connection c(params);
    c.open();
    addOwnerYear(c, rows, lines);

    shell::GlobalSettings settings;
    settings.ETANIM.BN = "30";
    settings.ETANIM.A1 = "31";
    settings.ETANIM.A2 = "32";
    settings.ETANIM.IZL = "E";

    VoucherRequest request;
    request.taxpayer.MUKNO = kOwner;
    request.taxpayer.TEKSICNO = kRegistry;
    request.YIL = 2024;
    request.THKFISNO = kVoucher;
    QElapsedTimer fill;
    fill.start();
    const auto form = accrualVoucherFill(c, settings, request, QDate(2024, 6, 3));
    const double fillSeconds = seconds(fill);

    QElapsedTimer remove;
    remove.start();
    const auto outcome = deleteYearGroup(c, settings, QDateTime::currentDateTime(),
                                         {kOwner, kRegistry, QStringLiteral("BÜYÜK MÜKELLEF"), 2024, kVoucher, 0});
    const double deleteSeconds = seconds(remove);
    const qint64 left = c.scalar("SELECT COUNT(*) FROM THKTHS WHERE MUKNO=:M", {{"M", kOwner}}).toLongLong() +
                        c.scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:M", {{"M", kOwner}}).toLongLong();

    std::printf("voucher fill (%d rows, %d lines): %.3f s (goal %.3f s) %s, total %s\n", rows, lines, fillSeconds,
                kFillGoal, fillSeconds < kFillGoal ? "OK" : "SLOW",
                form ? qPrintable(form->GENTOP().toDisplay()) : "-");
    std::printf("year delete: %.3f s (goal %.1f s) %s, deleted %s, rows left %lld\n", deleteSeconds, kDeleteGoal,
                deleteSeconds < kDeleteGoal ? "OK" : "SLOW", outcome.deleted ? "yes" : "no", static_cast<long long>(left));
    return fillSeconds < kFillGoal && deleteSeconds < kDeleteGoal && outcome.deleted && left == 0 ? 0 : 1;
}
