// The printed declaration forms and building value sheets on a city's database:
//  - one owner's 1,500 flats in one neighbourhood, three a page (500 pages): the page model
//    under 3 s, the PDF under 20 s;
//  - the tax-value sheet of an owner's 5,000 buildings, each valued on the spot (half of them
//    revalued from last year's declaration): under 3 s from the statement to the page model;
//  - the market-value sheet of an owner's 1,000 buildings, one page each, as PDF: under 20 s.
//
// Usage: bench_declaration_forms_bench [city properties]   (default 200000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed at
// the end).

#include "city/bench_support.h"
#include "city/properties.h"
#include "city/valuation_inputs.h"

#include "declaration_screens/declaration_forms.h"
#include "declaration_screens/tqrrayic.h"
#include "declaration_screens/tqrvdbinayaz.h"
#include "declaration_screens/value_sheets.h"
#include "declarations/valuation_context.h"
#include "platform/db/connection.h"
#include "platform/report/page_painter.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace declaration_screens;

namespace {

// Seeds one generated city database with three extra owners, then measures four document paths
// over the same open connection: forms from the property records, forms from the declarations, the
// tax-value sheet and the market-value sheet. Setup must come first and in order: the city, its
// valuation inputs, the owners with their flats, then the settings that every document reads. Each
// measurement goes through timing(), whose results gather in one flag. The closing check compares
// page and valuation counts with what the seeding implies, so a fast but incomplete document also
// fails the run.
constexpr int kYear = 2025; // the working year; last year's declarations are those of 2024

// A taxpayer of its own with its person row.
void addOwner(db::Connection& c, qint64 MUKNO, const QString& name)
{
    // The next person number comes from the current maximum, so calls must follow one another on
    // this connection. The same number then ties the SICIL, KIMLIK and MUKELLEF rows together.
    const qint64 person = c.scalar("SELECT MAX(TEKSICNO) FROM SICIL").toLongLong() + 1;
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, TCKNO, BABA) VALUES (:T, 'G', :A, 'YILDIZ', '12345678901', "
           "'ALİ')",
           {{"T", person}, {"A", name}});
    c.exec("INSERT INTO KIMLIK (TEKSICNO, ANA, CINS, DYER) VALUES (:T, 'AYŞE', 'E', 'SİVAS')", {{"T", person}});
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, VERNO) VALUES (:M, :T, '1234567890')",
           {{"M", MUKNO}, {"T", person}});
}

// `count` marked flats of the owner on one street, each with its declaration of `declared` for
// every `declaredEvery`-th flat (0: none).
void addFlats(db::Connection& c, qint64 MUKNO, int count, int MKOD, int CKOD, int declaredYear, int declaredEvery)
{
    // One transaction spans the two maximum reads and all the inserts, so the numbers continue
    // from what the tables held at the start and thousands of rows share a single commit.
    db::Transaction unit(c);
    qint64 number = c.scalar("SELECT MAX(EMHARNO) FROM ZERPA").toLongLong();
    qint64 declaration = c.scalar("SELECT MAX(BHARNO) FROM BEYAN").toLongLong();
    auto flat = c.prepare(
        "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, APT, KAPI, DAIRE, KAT, PAFTA, ADA, "
        "PARSEL,"
        " CILT, SAYFA, YUZOLC, BNARPAY1, BNARPAY2, ARM2, HESM2, BYUZ, HBYUZ, KAL, ASAN, ITUR, ISINIF, KULSEK, IBITTAR,"
        " IKTAR, MUAF, KISIT, HISNIS1, HISNIS2, YZDUR) VALUES (:MK, '1', :N, :S, 'H', :MH, :CD, 'GÜNEŞ SİTESİ', :KAPI,"
        " :DAIRE, :KAT, 'F12', :ADA, :PARSEL, '14', '233', 4200, 1, 1500, 2.8, 2.8, 110, 110, 'V', 'V', 2, 2, 1,"
        " '2012-06-01', '2013-02-01', 'Y', 'Y', 1, 1, '1')");
    // Only the owner, the declaration and property numbers, the year and ADA vary. The amounts are
    // the same constants in each row and are not worked out from the flat.
    auto declared = c.prepare(
        "INSERT INTO BEYAN (MUKNO, BHARNO, EMTUR, EMHARNO, YIL, ADA, PARSEL, ARBIRDEG, INSBIRDEG, ARSADEG, BYASI, "
        "INSMAL,"
        " KALFARK, ASFARK, ASPAY, MUAFTUT, KISTUT, VERMAT, ORAN, THKTUT, HESTUR, ASGARI, BEYAN, YDOR, YZDUR)"
        " VALUES (:MK, :B, '1', :N, :YL, :ADA, '7', 120, 655.5, 336, 11, 72105, 5768.4, 4326.3, 8216.61, 0, 0,"
        " 74319.09, 2, 148.64, 'Y', 74319.09, 74319.09, 10, '1')");
    for (int i = 0; i < count; ++i) {
        ++number;
        // A new ADA starts every 300 flats: 1,500 flats use 100 to 104, and 5,000 use 100 to 116.
        // The declaration below is given the same value as its flat.
        const QString ada = QString::number(100 + i / 300);
        // Door and flat numbers count in blocks of 40, so i = 85 gives KAPI 3, DAIRE 6 and KAT 5.
        flat.bind("MK", MUKNO)
            .bind("N", number)
            .bind("S", i + 1)
            .bind("MH", MKOD)
            .bind("CD", CKOD)
            .bind("KAPI", QString::number(1 + i / 40))
            .bind("DAIRE", QString::number(1 + i % 40))
            .bind("KAT", QString::number(i % 10))
            .bind("ADA", ada)
            .bind("PARSEL", QString::number(1 + i % 25))
            .exec();
        // The test for zero comes first because the remainder by zero is undefined. With 2, the
        // even indexes are declared, so 5,000 flats get 2,500 declarations. The declaration number
        // advances only when a row is written.
        if (declaredEvery > 0 && i % declaredEvery == 0)
            declared.bind("MK", MUKNO)
                .bind("B", ++declaration)
                .bind("N", number)
                .bind("YL", declaredYear)
                .bind("ADA", ada)
                .exec();
    }
    unit.commit();
}

double seconds(const QElapsedTimer& clock)
{
    return clock.nsecsElapsed() / 1e9;
}

bool timing(const char* what, double took, double goal)
{
    // The goal is a strict limit: a time equal to it counts as not met.
    const bool met = took < goal;
    std::printf("%-62s %8.3f s  (goal < %.0f s: %s)\n", what, took, goal, met ? "met" : "NOT met");
    return met;
}

} // namespace

int main(int argc, char** argv)
{
    // Must be set before QApplication is constructed, which is when Qt picks its platform plugin.
    // A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    city::PropertyShape shape;
    // Text that is not a number becomes 0 in atoi and is raised to 1,000. The default of 200,000
    // properties gives 50,000 taxpayers.
    shape.properties = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 200000;
    shape.taxpayers = std::max(100, int(shape.properties / 4));
    shape.declarationYear = kYear - 1;
    shape.declarationYears = 1;

    // Declared before the connection, so it is destroyed after it. The PDFs are written to its
    // folder as well.
    const city::BenchFile file(QStringLiteral("ZUV2025.GDB"));
    const QString& folder = file.folder();
    const QString& path = file.path();

    QElapsedTimer made;
    made.start();
    const city::PropertyCounts counts = city::buildPropertyCity(path, shape);
    db::ConnectionParams params;
    params.database = path;
    db::Connection c(params);
    c.open();
    // The inputs take their neighbourhood and street counts from the city's shape, so they cover
    // the same streets, up to the working year.
    city::ValuationInputsShape inputs;
    inputs.neighbourhoods = shape.neighbourhoods;
    inputs.streetsPerNeighbourhood = shape.streetsPerNeighbourhood;
    inputs.lastYear = kYear;
    city::addValuationInputs(c, inputs);
    c.exec("UPDATE ETANIM SET KURUM='ÇAMLIK BELEDİYESİ', ONIZ='E'");

    // Numbers just above the city's last taxpayer keep these owners apart from the generated ones:
    // 50001, 50002 and 50003 by default.
    const qint64 flatsOwner = shape.taxpayers + 1, sheetOwner = shape.taxpayers + 2, marketOwner = shape.taxpayers + 3;
    // The ordering makes the choice of street repeatable, and all three owners' flats stand on it.
    auto street = c.prepare("SELECT MKOD, CKOD FROM CADDE WHERE TUR='2' ORDER BY MKOD, CKOD");
    street.exec();
    street.next();
    const int MKOD = street.value(0).toInt(), CKOD = street.value(1).toInt();
    addOwner(c, flatsOwner, "KAT");
    addOwner(c, sheetOwner, "VERGİ");
    addOwner(c, marketOwner, "RAYİÇ");
    // Every flat gets a declaration of the working year, because the second form measurement
    // prints this owner's declarations of that year.
    addFlats(c, flatsOwner, 1500, MKOD, CKOD, kYear, 1);
    // Last year's declarations on every second flat give the sheet both cases: 2,500 buildings
    // with an earlier declaration and 2,500 without.
    addFlats(c, sheetOwner, 5000, MKOD, CKOD, kYear - 1, 2);
    addFlats(c, marketOwner, 1000, MKOD, CKOD, kYear, 1);
    std::printf(
        "declaration forms bench: a city of %lld properties and %lld declarations with the owners' flats, made in"
        " %.1f s\n\n",
        static_cast<long long>(counts.properties), static_cast<long long>(counts.declarations), seconds(made));

    shell::GlobalSettings settings;
    settings.registry.YIL = QString::number(kYear);
    settings.TANIMOKU(c);
    settings.LoggedInLoginName = "BENCH";
    settings.LoggedInUserName = "BENCH KULLANICI";
    bool met = true;

    // Forms from the property records: 1,500 flats, 500 pages.
    QElapsedTimer clock;
    clock.start();
    const report::PageModel forms =
        propertyFormModel(c, FormPrintContext::of(settings), PropertyKind::Building, flatsOwner, kYear);
    // timing() stands before the flag so that it runs and prints even when an earlier goal was
    // missed.
    met = timing("forms of 1,500 flats: page model", seconds(clock), 3) && met;
    std::printf("    pages: %lld\n", static_cast<long long>(forms.pages.size()));
    // Restarted so that the PDF time covers only painting and writing the finished page model.
    clock.restart();
    report::writePdf(forms, folder + "/forms.pdf");
    met = timing("forms of 1,500 flats: PDF", seconds(clock), 20) && met;

    // Forms from the declarations of the year: the same flats.
    clock.restart();
    const report::PageModel declared =
        declarationFormModel(c, FormPrintContext::of(settings), flatsOwner, kYear, PropertyKind::Building);
    met = timing("forms of 1,500 declarations: page model", seconds(clock), 3) && met;
    std::printf("    pages: %lld\n", static_cast<long long>(declared.pages.size()));

    // The tax-value sheet of 5,000 buildings.
    clock.restart();
    // Building the context counts towards the 3 s goal. The clock is not restarted before the
    // sheet is rendered, so the readings add up and each step is a difference: 0.4 s and then 1.9
    // s would mean 1.5 s for reading and valuing.
    declarations::ValuationContext context(c, declarations::ValuationSettings::of(settings));
    const double contextSeconds = seconds(clock);
    const TaxValueSheet sheet = taxValueSheet(context, sheetOwner, kYear);
    const double valuedSeconds = seconds(clock);
    const TQRVDBINAYAZ taxLayout(shell::reportHeader(settings, QDate(2025, 1, 2)), readFormTaxpayer(c, sheetOwner),
                                 kYear, QDate(2025, 1, 2));
    const report::PageModel taxSheet = taxLayout.render(sheet);
    std::printf("    reference context %.3f s, rows read and valued %.3f s, page model %.3f s\n", contextSeconds,
                valuedSeconds - contextSeconds, seconds(clock) - valuedSeconds);
    met = timing("tax-value sheet of 5,000 buildings: valued, page model", seconds(clock), 3) && met;
    qint64 failed = 0;
    // A failed valuation still has its line in the sheet, so failures are counted from the lines.
    for (const TaxValueLine& line : sheet.lines) failed += line.failed() ? 1 : 0;
    std::printf("    valuations: %d, failed: %lld, pages: %lld, total tax %s\n", sheet.valuations,
                static_cast<long long>(failed), static_cast<long long>(taxSheet.pages.size()),
                sheet.totalTax().toDisplay().toUtf8().constData());

    // The market-value sheet of 1,000 buildings as PDF.
    clock.restart();
    // One reading covers the header, the taxpayer, the rows, the page model and the PDF.
    const TQRRAYIC marketLayout(shell::reportHeader(settings, QDate()), readFormTaxpayer(c, marketOwner));
    const report::PageModel market = marketLayout.render(marketValueRows(c, marketOwner, kYear));
    report::writePdf(market, folder + "/market.pdf");
    met = timing("market-value sheet of 1,000 buildings: PDF", seconds(clock), 20) && met;
    std::printf("    pages: %lld\n", static_cast<long long>(market.pages.size()));

    // These counts follow from the seeding and not from the city size given on the command line:
    // 1,500 flats at three a page make 500 pages, and 1,000 buildings at one a page make 1,000.
    const bool right = forms.pages.size() == 500 && declared.pages.size() == 500 && sheet.valuations == 5000 &&
                       failed == 0 && market.pages.size() == 1000;
    if (!right) std::printf("\nthe documents do not have the expected pages and lines\n");
    c.close();
    // Exit code 0 needs both the times and the counts; a slow machine alone is enough to return 1.
    return met && right ? 0 : 1;
}
