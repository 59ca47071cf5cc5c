// The declaration printing screen on a city's database, for an owner with 20,000 properties
// declared in each of five years (100,000 declaration rows):
//  - opening the screen (every row of the owner marked, the period read, the year listed and the
//    first page shown): under 2 s;
//  - the one-year sheet of 20,000 rows as page model: under 5 s;
//  - the year-range list of 80,000 rows (four years) as page model: under 20 s;
//  - the four-year period sheet of 20,000 rows, years recomputed, as page model: under 8 s.
//
// Usage: bench_printing_screen_bench [city properties]   (default 20000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed at
// the end).

#include "city/bench_support.h"
#include "city/properties.h"
#include "city/valuation_inputs.h"

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "declaration_screens/tqrhesyaz.h"
#include "declaration_screens/tqrhesyaz1.h"
#include "declaration_screens/tqrhesyaz2.h"
#include "platform/db/connection.h"
#include "property/listed_rows_model.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace declaration_screens;

namespace {

constexpr int kYear = 2025;          // the tax year printed
constexpr int kOwnerProperties = 20000;
constexpr int kDeclaredYears = 5;    // 2021 .. 2025

double seconds(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

bool timing(const char* what, double took, double goal)
{
    const bool met = took < goal;
    std::printf("%-62s %8.3f s  (goal < %.0f s: %s)\n", what, took, goal, met ? "met" : "NOT met");
    return met;
}

// The owner with his person row, his properties on the city's streets (every kind) and their
// declarations of five years, revaluation rows but in the period's first year; nothing marked.
void addOwner(db::Connection& c, qint64 MUKNO)
{
    const qint64 person = c.scalar("SELECT MAX(TEKSICNO) FROM SICIL").toLongLong() + 1;
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO, BABA) VALUES (:T, 'G', 'ÇOK', 'MÜLKLÜ', "
           "'12345678901', 'ALİ')",
           {{"T", person}});
    c.exec("INSERT INTO KIMLIK (TEKSICNO, ANA, CINS, DYER) VALUES (:T, 'AYŞE', 'E', 'SİVAS')", {{"T", person}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, VERNO) VALUES (:M, :T, '1234567890')",
           {{"M", MUKNO}, {"T", person}});

    QList<QPair<int, int>> streets;
    auto s = c.prepare("SELECT MKOD, CKOD FROM CADDE WHERE TUR='2' ORDER BY MKOD, CKOD");
    s.exec();
    while (s.next()) streets.append({s.value(0).toInt(), s.value(1).toInt()});

    db::Transaction unit(c);
    qint64 number = c.scalar("SELECT MAX(EMHARNO) FROM ZERPA").toLongLong();
    qint64 declaration = c.scalar("SELECT MAX(BHARNO) FROM BEYAN").toLongLong();
    auto property = c.prepare(
        "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, ADA, PARSEL, YUZOLC, ACKOD, YZDUR)"
        " VALUES (:MK, :ET, :N, :S, :KP, :MH, :CD, :ADA, :PARSEL, 420, 1, '0')");
    auto declared = c.prepare(
        "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, MKOD, CKOD, ACKOD, ADA, PARSEL, PAFTA, CILT, SAYFA,"
        " YUZOLC, HISNIS1, HISNIS2, BNARPAY1, BNARPAY2, HESM2, KULSEK, ARBIRDEG, INSBIRDEG, ARSADEG, BYASI, INSMAL,"
        " KALFARK, ASFARK, ASPAY, MUAFTUT, KISTUT, ASGARI, OVMAT, YDOR, BEYAN, ORAN, THKTUT, VERMAT, HESTUR, YZDUR)"
        " VALUES (:MK, :B, :ET, :N, :YL, :MH, :CD, 1, :ADA, :PARSEL, 'F1', '14', '233', 420, 1, 2, 1, 1500, 42.5, 1,"
        " 120, 655.5, 336, 11, 72105, 5768.4, 4326.3, 8216.61, 0, 0, :V, :OV, 10, :V, 2, :T, :V, :HT, '0')");
    for (int i = 0; i < kOwnerProperties; ++i) {
        ++number;
        const QString kind = QString::number(i % 10 < 6 ? 1 : i % 10 < 9 ? 2 : 3);
        const auto& street = streets.at(i % streets.size());
        const QString ada = QString::number(100 + i / 300);
        const QString parsel = QString::number(1 + i % 25);
        property.bind("MK", MUKNO)
            .bind("ET", kind)
            .bind("N", number)
            .bind("S", i + 1)
            .bind("KP", i % 50 == 0 ? "E" : "H")
            .bind("MH", street.first)
            .bind("CD", street.second)
            .bind("ADA", ada)
            .bind("PARSEL", parsel)
            .exec();
        for (int year = kYear - kDeclaredYears + 1; year <= kYear; ++year) {
            const double value = 70000 + (i % 1000) * 13.37 + (year - 2021) * 5000;
            declared.bind("MK", MUKNO)
                .bind("B", ++declaration)
                .bind("ET", kind)
                .bind("N", number)
                .bind("YL", year)
                .bind("MH", street.first)
                .bind("CD", street.second)
                .bind("ADA", ada)
                .bind("PARSEL", parsel)
                .bind("V", value)
                .bind("OV", value - 5000)
                .bind("T", value * 2 / 1000)
                .bind("HT", year == 2022 ? "G" : "Y")
                .exec();
        }
    }
    unit.commit();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::PropertyShape shape;
    shape.properties = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 20000;
    shape.taxpayers = std::max(100, int(shape.properties / 4));
    shape.declarationYear = kYear;
    shape.declarationYears = 1;

    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));
    const QString& path = file.path();

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(path, shape);
    db::ConnectionParams params;
    params.database = path;
    auto connection = std::make_unique<db::Connection>(params);
    connection->open();
    db::Connection& c = *connection;
    city::ValuationInputsShape inputs;
    inputs.neighbourhoods = shape.neighbourhoods;
    inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    inputs.lastYear = kYear;
    city::addValuationInputs(c, inputs);
    c.exec("UPDATE ETANIM SET KURUM='ÇAMLIK BELEDİYESİ', ONIZ='E', VERYUV=100");
    const qint64 owner = shape.taxpayers + 1;
    addOwner(c, owner);
    std::printf("printing screen bench: a city of %lld properties and %lld declarations, with an owner of %d"
                " properties declared in %d years, made in %.1f s\n\n",
                static_cast<long long>(counts.properties), static_cast<long long>(counts.declarations),
                kOwnerProperties, kDeclaredYears, seconds(made));

    shell::TDM dm;
    dm.adoptMainConnection(std::move(connection));
    shell::GlobalSettings settings;
    settings.registry.YIL = QString::number(kYear);
    settings.TANIMOKU(c);
    settings.LoggedInLoginName = "BENCH";
    settings.LoggedInUserName = "BENCH KULLANICI";
    bool met = true;

    // The engine's statistics as a database of many declared years has them (the city's indexes
    // were built before the owner's five years were added).
    for (const char* index : {"XBEY1", "XBEY3", "XBEY4", "XBEY6", "PK_BEYAN"})
        c.exec(QStringLiteral("SET STATISTICS INDEX ") + QLatin1String(index));
    // Reads every declaration row, so that the old versions the set-up left behind are collected
    // before a measurement and not inside it.
    auto settle = [&c] { c.scalar("SELECT COUNT(*) FROM BEYAN WHERE YZDUR IS NULL OR YZDUR<>'x'"); };

    TFRMBEYYAZ screen(dm, settings);
    auto open = [&] {
        settings.PrintingInProgress = false;
        screen.showFor(owner, kYear);
        QElapsedTimer clock;
        clock.start();
        screen.show();
        QApplication::processEvents();
        const double took = seconds(clock);
        screen.hide();
        return took;
    };
    auto markedRows = [&] {
        return c.scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:M AND YZDUR='1'", {{"M", owner}}).toLongLong();
    };

    // Opening as the declaration run leaves the marks (every row marked): nothing to write.
    c.exec("UPDATE BEYAN SET YZDUR='1' WHERE MUKNO=:M", {{"M", owner}});
    settle();
    met = timing("opening, marks as saved: 20,000 rows listed, first page", open(), 2) && met;
    const qint64 marked = markedRows();
    std::printf("    marked: %lld, listed: %d, period %d-%d, rate sum %s\n", static_cast<long long>(marked),
                screen.list().rowCount(), screen.PeriodStartYear, screen.PeriodEndYear,
                screen.RevaluationRateSum.toPlain(4).toUtf8().constData());

    // Opening after a "Tümünü Kaldır": all 100,000 marks written again, and their old versions
    // collected by the list's first read.
    screen.mnKaldr1Click();
    settle();
    met = timing("opening after Tümünü Kaldır: 100,000 marks written, listed", open(), 2) && met;
    const bool remarked = markedRows() == kOwnerProperties * kDeclaredYears;

    const QDate today(2025, 1, 2);
    const SheetTaxpayer taxpayer = readSheetTaxpayer(c, owner);
    const SheetSignature signature{"Gelir Müdürü", "BENCH"};

    // The one-year sheet.
    QElapsedTimer clock;
    clock.start();
    const QList<CalculationRow> oneYear =
        oneYearSheetRows(c, owner, kYear, {}, screen.RevaluationRateSum, settings.ETANIM.VERYUV);
    const TQRHESYAZ oneYearLayout(shell::reportHeader(settings, today), taxpayer, kYear, today, CoveringLetter{},
                                  signature);
    const report::PageModel oneYearModel = oneYearLayout.render(oneYear);
    met = timing("one-year sheet of 20,000 rows: page model", seconds(clock), 5) && met;
    std::printf("    rows: %lld, pages: %lld\n", static_cast<long long>(oneYear.size()),
                static_cast<long long>(oneYearModel.pages.size()));

    // The year-range list of four years.
    clock.restart();
    const YearRangeList range = yearRangeRows(c, owner, kYear - 3, kYear, {});
    const TQRHESYAZ2 rangeLayout(shell::reportHeader(settings, today), taxpayer, kYear, today, signature);
    const report::PageModel rangeModel = rangeLayout.render(range.rows);
    met = timing("year-range list of 80,000 rows: page model", seconds(clock), 20) && met;
    std::printf("    rows: %lld, lookups: %d, pages: %lld\n", static_cast<long long>(range.rows.size()), range.lookups,
                static_cast<long long>(rangeModel.pages.size()));

    // The four-year period sheet, years recomputed.
    clock.restart();
    const PeriodSheet period =
        periodSheetRows(c, owner, kYear, screen.PeriodStartYear, {}, true, settings.ETANIM.VERYUV);
    const TQRHESYAZ1 periodLayout(shell::reportHeader(settings, today), taxpayer, kYear, screen.PeriodStartYear, true,
                                  today, signature);
    const report::PageModel periodModel = periodLayout.render(period);
    met = timing("four-year sheet of 20,000 rows: page model", seconds(clock), 8) && met;
    std::printf("    rows: %lld, statements: %d, pages: %lld\n", static_cast<long long>(period.rows.size()),
                period.statements, static_cast<long long>(periodModel.pages.size()));

    const bool right = marked == kOwnerProperties * kDeclaredYears && remarked &&
                       screen.list().rowCount() == kOwnerProperties &&
                       oneYear.size() == kOwnerProperties && range.rows.size() == 4 * kOwnerProperties &&
                       period.rows.size() == kOwnerProperties;
    if (!right) std::printf("\nthe screen and the sheets do not have the expected rows\n");
    return met && right ? 0 : 1;
}
