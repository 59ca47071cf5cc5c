// The declaration work screen on a city: the list-mode opening (the first page of taxpayers and
// the first taxpayer's details), each locate (taxpayer, registry and identity number, each with the
// page and details it loads), a move to the next row, the unpaid-debt notice of a holder with
// more than 200 open lines, and the declaration list of an owner with 100,000 rows (first page
// and count).
//
// Usage: bench_work_screen_bench [taxpayers] [properties] [large owner's buildings]
//        (defaults 500000, 800000, 200000: three declared years; half of the large owner's
//        buildings are declared, 100,000 rows)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder).
// Goals: opening, each locate and a row move under 150 ms; the notice under 100 ms; the
// declaration list's first page and count under 1 s.

#include "city/bench_support.h"
#include "city/declaration_city.h"
#include "city/ledgers.h"

#include "declaration_screens/declaration_list_filters.h"
#include "declaration_screens/work_screen_search.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>

using namespace declaration_screens;

using city::seconds;
using city::measured;
using city::worstOf;

namespace {

constexpr double kScreenGoal = 0.150;
constexpr double kNoticeGoal = 0.100;
constexpr double kListGoal = 1.0;

// What the screen reads for its current taxpayer (SORGUDET with the first year group's rows).
qint64 loadDetails(db::Connection& c, const TaxpayerRow& t)
{
    qint64 rows = 0;
    readPerson(c, t.MUKNO);
    rows += readProperties(c, t.MUKNO, PropertyFilter::Open).size();
    propertyCounters(c, t.MUKNO);
    const auto groups = readYearGroups(c, t.MUKNO);
    rows += groups.size();
    if (!groups.isEmpty()) {
        rows += readDeclarationRows(c, t.MUKNO, groups.first().YIL, groups.first().BFISNO).size();
        declarationCounters(c, t.MUKNO, groups.first().YIL);
    }
    return rows;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    city::PropertyShape shape;
    shape.taxpayers = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 500000;
    shape.properties = argc > 2 ? std::max<qint64>(1000, std::atoll(argv[2])) : 800000;
    const int ownerBuildings = argc > 3 ? std::max(10, std::atoi(argv[3])) : 200000;
    shape.declarationYear = 2024;
    shape.declarationYears = 3;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(file.path(), shape);
    db::ConnectionParams params;
    params.database = file.path();
    db::Connection c(params);
    c.open();
    city::DeclarationRunInputsShape inputs;
    city::addDeclarationRunInputs(c, inputs);
    const city::LargeHolderShape owner = city::addLargeHolderTo(c, shape, 2, ownerBuildings, 2024);
    city::HolderLedger ledger;
    ledger.holder = shape.taxpayers + 1;
    ledger.firstVoucher = 1;
    ledger.firstLine = 1;
    ledger.vouchers = 60;
    ledger.linesPerVoucher = 4;
    ledger.paidPercent = 0;
    const qint64 lines = city::addHolderLedger(c, ledger);
    std::printf("work screen bench: %d taxpayers, %lld properties, %lld declarations, an owner of %d more "
                "buildings, a holder of %lld open lines; made in %.1f s\n\n",
                shape.taxpayers, static_cast<long long>(counts.properties),
                static_cast<long long>(counts.declarations), ownerBuildings, static_cast<long long>(lines),
                seconds(made));

    bool ok = true;
    std::printf("declaration work screen (worst of 10):\n");
    ok &= measured("list-mode opening (first page and details)", worstOf(10, [&](int) {
                     const auto page = taxpayerPage(c);
                     if (!page.isEmpty()) loadDetails(c, page.first());
                 }),
                 kScreenGoal);
    const int step = std::max(1, shape.taxpayers / 10);
    auto locate = [&](SearchMode mode, const std::function<QString(qint64)>& value) {
        return worstOf(10, [&](int i) {
            const qint64 n = 1 + qint64(i) * step;
            const auto found = locateTaxpayer(c, mode, value(n));
            if (!found) return;
            taxpayerPageBefore(c, found->MUKNO, kTaxpayerPageRows / 2);
            taxpayerPage(c, found->MUKNO - 1);
            loadDetails(c, *found);
        });
    };
    auto tckno = [&](qint64 n) {
        return c.scalar("SELECT S.TCKNO FROM MUKELLEF M JOIN SICIL S ON S.TEKSICNO=M.TEKSICNO WHERE M.MUKNO=:M",
                        {{"M", n}})
            .toString();
    };
    QStringList identities;
    for (int i = 0; i < 10; ++i) identities << tckno(1 + qint64(i) * step);
    ok &= measured("locate by taxpayer number", locate(SearchMode::TaxpayerNo, [](qint64 n) { return QString::number(n); }),
                 kScreenGoal);
    ok &= measured("locate by registry number", locate(SearchMode::RegistryNo, [](qint64 n) { return QString::number(n); }),
                 kScreenGoal);
    int next = 0;
    ok &= measured("locate by identity number",
                 locate(SearchMode::IdentityNo, [&](qint64) { return identities.value(next++ % identities.size()); }),
                 kScreenGoal);
    const auto page = taxpayerPage(c);
    // Ordinary taxpayers (the large owner, number 2, is shown apart below).
    ok &= measured("row move (next taxpayer's details)", worstOf(10, [&](int i) {
                     if (i + 2 < page.size()) loadDetails(c, page[i + 2]);
                 }),
                 kScreenGoal);
    TaxpayerRow large;
    large.MUKNO = owner.taxpayerNo;
    large.TEKSICNO = owner.taxpayerNo;
    // The large owner's lists hold all his properties and a year's rows: shown for information.
    std::printf("  large owner's details, by part:\n");
    auto part = [&](const char* what, const std::function<void()>& run) {
        QElapsedTimer t;
        t.start();
        run();
        std::printf("    %-50s %8.3f s\n", what, seconds(t));
    };
    part("person", [&] { readPerson(c, large.MUKNO); });
    part("properties", [&] { readProperties(c, large.MUKNO, PropertyFilter::Open); });
    part("property counters", [&] { propertyCounters(c, large.MUKNO); });
    QList<YearGroup> groups;
    part("year groups", [&] { groups = readYearGroups(c, large.MUKNO); });
    if (!groups.isEmpty()) {
        part("declaration rows", [&] { readDeclarationRows(c, large.MUKNO, groups.first().YIL, groups.first().BFISNO); });
        part("declaration counters", [&] { declarationCounters(c, large.MUKNO, groups.first().YIL); });
    }

    shell::RateCache rates(c);
    shell::CalculationSettings calculation;
    const auto clock = [] { return QDateTime(QDate(2025, 6, 15), QTime(10, 0)); };
    QString notice;
    ok &= measured("unpaid-debt notice over the holder's open lines", worstOf(10, [&](int) {
                     notice = unpaidDebtNotice(c, rates, calculation, ledger.holder, ledger.holder, clock).value_or("");
                 }),
                 kNoticeGoal);
    std::printf("    %s\n", notice.toUtf8().constData());

    std::printf("\ndeclaration list of the large owner (worst of 5):\n");
    DeclarationListFilters f;
    f.MUKNO = owner.taxpayerNo;
    qint64 total = 0;
    ok &= measured("first page and count", worstOf(5, [&](int) {
                     readDeclarationList(c, f, 0, 200);
                     total = countDeclarationList(c, f);
                 }),
                 kListGoal);
    f.sort = DeclarationListSort::Neighbourhood;
    ok &= measured("first page and count, by neighbourhood", worstOf(5, [&](int) {
                     readDeclarationList(c, f, 0, 200);
                     countDeclarationList(c, f);
                 }),
                 kListGoal);
    f.year = "2024";
    f.kind = "1";
    ok &= measured("first page and count, year and kind", worstOf(5, [&](int) {
                     readDeclarationList(c, f, 0, 200);
                     countDeclarationList(c, f);
                 }),
                 kListGoal);
    std::printf("    %lld rows listed\n", static_cast<long long>(total));
    return ok ? 0 : 1;
}
