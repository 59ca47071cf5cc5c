// The debt statement on a city's ledger: a taxpayer with 500 open lines (paid line by line, so
// 500 rows, each with its charge) opened in TFRMBORCDOK and filtered again; a public body with
// 20,000 open lines over 40 taxpayer numbers, its registry statement on "TÜMÜ"; the print of the
// 500 rows to the page model. The logic alone beside each, for comparison.
//
// Usage: bench_debt_statement_bench [city ledger lines] [city taxpayers] [repeats]
//        (defaults 5000000, 400000, 15)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end). The goals: the taxpayer's statement opens and refilters in under 50 ms, the
// body's registry statement in under 1 s, the print of 500 rows in under 100 ms.

#include "city/bench_support.h"
#include "city/city.h"
#include "city/debt_holders.h"
#include "city/ledgers.h"

#include "debts/debt_statement_rows.h"
#include "debts/debt_statement_view.h"
#include "debts/statement_rows_model.h"
#include "debts/tfrmborcdok.h"
#include "debts/tqrborcdok.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "shell/report_header.h"
#include "office/schema.h"
#include "shell/undm.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

using city::check;
using city::row;
using city::time;
using city::Timing;

// Builds a synthetic city database, then times the debt statement in two forms: the bare functions
// that read and compute it, and the TFRMBORCDOK window that shows it. The first block writes the
// data on a connection of its own. The timed part then works through the connection held by the
// TDM, with one fixed date and one rate cache shared by the logic and print steps. The order of
// steps matters: the first timed step leaves its rows in holderRows for the print at the end, and
// one window object is opened, exited and opened again for every window measurement.
int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to be set first;
    // the windows then need no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 5000000;
    const int cityTaxpayers = argc > 2 ? std::atoi(argv[2]) : 400000;
    const int repeats = argc > 3 ? std::atoi(argv[3]) : 15;

    const city::BenchFile file(QStringLiteral("debt_statement_bench.fdb"));

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.persons = cityTaxpayers;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    shape.paidPercent = 0;
    db::ConnectionParams params;
    params.database = file.path();
    shell::createWorkingYearDatabase(params);
    // The special holders take numbers past shape.persons: with the defaults the holder is 400001,
    // the body's registry 400002 and its taxpayer numbers start at 400010.
    const qint64 holder = shape.persons + 1;
    city::PublicBody body;
    {
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        city::HolderLedger one;
        one.holder = holder;
        one.firstVoucher = shape.vouchers() + 1;
        one.firstLine = shape.ledgerLines + 1;
        // 125 vouchers of 4 lines make the 500 lines that the row checks below rely on.
        one.vouchers = 125;
        one.linesPerVoucher = 4;
        one.paidPercent = 0;
        city::addHolderLedger(c, one);
        body.registry = shape.persons + 2;
        body.firstTaxpayer = shape.persons + 10;
        body.firstVoucher = one.firstVoucher + one.vouchers;
        body.firstLine = one.firstLine + qint64(one.vouchers) * one.linesPerVoucher;
        city::addPublicBody(c, body);
        db::Transaction unit(c);
        // The holder's vouchers are paid line by line: one statement row per line.
        c.exec("UPDATE TAHAK SET THSDUR='A' WHERE TUR='2' AND MUKNO=:M", {{"M", holder}});
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
        c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'H', 0, 'E')");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2006-03-01', 2.5)");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2019-11-06', 2.0)");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2022-05-21', 2.5)");
        c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2023-11-16', 4.5)");
        unit.commit();
        c.close();
        std::printf("city: %lld ledger lines, %d taxpayers; a holder of 500 lines; a public body of %lld lines over %d "
                    "taxpayer numbers (built in %.1f s)\n",
                    static_cast<long long>(cityLines), cityTaxpayers, static_cast<long long>(body.lines),
                    body.taxpayers, building.elapsed() / 1000.0);
    }

    shell::TDM dm;
    auto connection = std::make_unique<db::Connection>(params);
    connection->open();
    // Ownership of the connection passes to dm; from here on it is reached through dm.main().
    dm.adoptMainConnection(std::move(connection));
    shell::GlobalSettings& settings = shell::globalSettings();
    settings.registry.YIL = "2024";
    settings.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
    db::Connection& c = dm.main();
    // A fixed moment keeps the charges the same whatever day the benchmark is run.
    const QDateTime now(QDate(2024, 6, 10), QTime(10, 0));
    const shell::RateCache& rates = shell::programRates(c);
    const shell::CalculationSettings calc = settings.calculationSettings();

    std::printf("%-58s %9s %9s %9s\n", "ms", "first", "median", "slowest");

    debts::StatementRequest taxpayer;
    taxpayer.kind = debts::StatementKind::Taxpayer;
    taxpayer.StatementTaxpayerNo = holder;
    taxpayer.StatementRegistryNo = holder;
    taxpayer.otherNumber = holder;
    QList<debts::StatementRow> holderRows;
    row("logic: panel, other numbers, 500 rows of the taxpayer", time(repeats, [&] {
            debts::readStatementPanel(c, holder, holder);
            debts::otherNumbers(c, debts::StatementKind::Taxpayer, holder, holder, "2");
            // Each repetition overwrites holderRows; the last one's rows feed the totals and the
            // print below.
            holderRows = debts::fillStatement(c, taxpayer, rates, calc, now).rows;
            check(holderRows.size() == 500, "500 rows");
        }),
        0);

    // The parts are timed in runs of their own after the whole, so their figures need not add up
    // to the one above.
    row("  of which the panel", time(repeats, [&] { debts::readStatementPanel(c, holder, holder); }), 0);
    row("  of which the other numbers", time(repeats, [&] {
            debts::otherNumbers(c, debts::StatementKind::Taxpayer, holder, holder, "2");
        }),
        0);
    row("  of which the fill", time(repeats, [&] { debts::fillStatement(c, taxpayer, rates, calc, now); }), 0);

    debts::TFRMBORCDOK statement(dm, settings);
    // Gives the window the same fixed clock as the logic, so both work out charges for the same
    // day.
    statement.now = [now] { return now; };
    row("TFRMBORCDOK opens the taxpayer's statement (500 rows)", time(repeats, [&] {
            statement.open({debts::StatementKind::Taxpayer, holder, holder});
            statement.show();
            // Handles the events left pending by show() inside the measured time; exiting the
            // window below is measured too.
            QApplication::processEvents();
            check(statement.model()->rowCount() == 500, "500 rows shown");
            statement.runCommand(shell::Command::Exit);
        }),
        50);

    // The last timed repetition exited the window, so it is opened again, untimed, for the
    // refiltering.
    statement.open({debts::StatementKind::Taxpayer, holder, holder});
    statement.show();
    QApplication::processEvents();
    int status = 0;
    row("TFRMBORCDOK refilters the taxpayer's statement", time(repeats, [&] {
            // The index alternates 2, 0, 2 and so on, because QComboBox does not signal a change
            // when its current index is set again. Both choices must show all 500 rows.
            status = status == 0 ? 2 : 0;
            statement.ComboBox2->setCurrentIndex(status);
            QApplication::processEvents();
            check(statement.model()->rowCount() == 500, "500 rows refiltered");
        }),
        50);
    statement.runCommand(shell::Command::Exit);

    debts::StatementRequest registry;
    registry.kind = debts::StatementKind::Registry;
    registry.StatementRegistryNo = body.registry;
    row("logic: the public body's registry statement on TÜMÜ", time(repeats, [&] {
            const auto rows = debts::fillStatement(c, registry, rates, calc, now).rows;
            // The body's 20,000 lines come out as 10,000 rows, two lines to a row on average.
            check(rows.size() == 10000, "10000 rows of the body");
        }),
        0);
    row("TFRMBORCDOK opens the body's registry statement (20,000 lines)", time(repeats, [&] {
            statement.open({debts::StatementKind::Registry, body.registry, 0});
            statement.show();
            QApplication::processEvents();
            check(statement.model()->rowCount() == 10000, "10000 rows shown");
            // The box holds one entry besides the taxpayer numbers, so 40 numbers give 41 entries.
            check(statement.ComboBox3->count() == body.taxpayers + 1, "every taxpayer number offered");
            statement.runCommand(shell::Command::Exit);
        }),
        1000);

    const debts::TQRBORCDOK layout(shell::reportHeader(settings, now.date()));
    debts::StatementPrintLabels labels;
    labels.QRABNO = QString::number(holder) + " / " + QString::number(holder);
    labels.QRADSOY = "ÇOK FİŞLİ";
    // The labels and totals are prepared once outside the timing, so the figure covers render()
    // alone.
    labels.totals = debts::statementTotals(holderRows);
    row("TQRBORCDOK lays 500 rows onto pages", time(repeats, [&] {
            const report::PageModel m = layout.render(labels, holderRows);
            check(m.pages.size() > 1, "pages");
        }),
        100);

    // The database is closed before its file is removed; c refers to dm's connection and must not
    // be used after this.
    dm.closeMainDatabase();
    QFile::remove(file.path());
    return 0;
}
