// The receipt of "F7-Fiş Yazdır" for a 40-line collection voucher: the save (voucher, marks,
// audit record) and then the receipt in each form, built as far as the page model (the plain
// receipt) or the character grid (the stationery layouts), as the print hands it to the printer.
//
// Usage: bench_receipt_bench [city ledger lines] [repeats]   (defaults 500000, 10)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder). The
// goal: every form's median under 100 ms from the save's start to the finished pages.

#include "city/bench_support.h"
#include "city/picked_lines.h"
#include "city/city.h"
#include "city/ledgers.h"

#include "collections/collection_save.h"
#include "collections/receipt_fixed_layouts.h"
#include "collections/receipt_print.h"
#include "collections/tqrthsyaz.h"
#include "definitions/stationery_layouts.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Message sink for an unattended console run: warnings and errors are printed, information and row
// lists are dropped, and each question is answered yes, so nothing waits for a person.
class QuietMessages : public shell::MessageSink {
public:
    void warning(const QString& text) override { std::printf("warning: %s\n", qPrintable(text)); }
    void information(const QString&) override {}
    bool question(const QString&) override { return true; }
    void error(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    void rows(const QString&, const QStringList&) override {}
};

} // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set first. A value already in the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 500000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 10;
    constexpr int kLines = 40;
    // The names steer the branch in the loop: "plain" goes to the page model, names starting with
    // F to the stored layout, and the others are passed on as fixed layout numbers.
    const QStringList forms = {"plain", "0", "1", "2", "3", "4", "5", "6", "F", "F grouped"};

    const city::BenchFile file(QStringLiteral("receipt_bench.fdb"));
    const QString& path = file.path();

    city::Shape shape;
    shape.properties = 0;
    shape.persons = 20000;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    const qint64 holder = shape.persons + 1;
    const qint64 firstLine = shape.ledgerLines + 1;
    // Each timed save uses up 40 lines of its own, so the defaults need 10 forms * 10 repeats * 40
    // = 4000 lines.
    const int openLines = forms.size() * repeats * kLines;
    shell::createWorkingYearDatabase(params);
    {
        db::Connection c(params);
        c.open();
        city::Counts counts;
        city::addPersons(c, shape, counts);
        city::addLedger(c, shape, counts);
        city::HolderLedger open;
        open.holder = holder;
        open.firstVoucher = shape.vouchers() + 1;
        open.firstLine = firstLine;
        // One voucher more than needed: 4000 lines give 1001 vouchers, or 4004 lines.
        open.vouchers = openLines / 4 + 1;
        open.linesPerVoucher = 4;
        open.paidPercent = 0;
        city::addHolderLedger(c, open);
        definitions::StationeryLayout layout = definitions::defaultLayout(definitions::DocumentKind::Receipt);
        // The F forms read this layout back and dereference the result, so it must be stored
        // before the loop.
        definitions::saveLayout(c, layout);
        // Receipt and voucher numbers go on past the city's own.
        const qint64 lastReceipt = std::max(c.scalar("SELECT MAX(MAKNO) FROM TAHSIL").toLongLong(),
                                            c.scalar("SELECT MAX(MAKNO) FROM THKTHS").toLongLong());
        // The higher of both tables' maxima counts, so a number found in just one of them is
        // passed too: maxima of 700 and 950 set the generator to 951.
        c.exec(c.dialect().setGeneratorStatement("MAKNO", lastReceipt + 1));
        c.exec(c.dialect().setGeneratorStatement("THSFISNO", c.scalar("SELECT MAX(THSFISNO) FROM TAHSIL").toLongLong() + 1));
        c.close();
    }

    db::Connection c(params);
    c.open();
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = "E";
    QuietMessages quiet;
    shell::setMessageSink(&quiet);
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));
    const collections::TQRTHSYAZ plain(report::HeaderInfo{"BELEDİYE", "VEZNEDAR", {}, {}});

    std::printf("%d-line receipt, save to finished pages (ms) %9s %9s %9s\n", kLines, "median", "p90", "slowest");
    // Runs on across all forms and is not reset, so no line is collected twice: with 10 repeats
    // the second form starts 400 lines further on.
    qint64 next = firstLine;
    for (const QString& form : forms) {
        std::vector<double> ms;
        int pages = 0;
        for (int i = 0; i < repeats; ++i) {
            collections::CollectionDraft d;
            d.MUKNO = holder;
            d.TEKSICNO = holder;
            d.TARIH = now.date();
            d.dateText = now.date().toString("dd/MM/yyyy");
            d.ODTUR = "N";
            d.DUZ = "VEZNEDAR";
            // Picking the lines happens before the clock starts, so its cost stays out of the
            // figures.
            d.picked = city::pickedLines(c, next, kLines);
            next += kLines;
            QElapsedTimer t;
            t.start();
            const collections::SaveResult r = collections::KAYITISLEMI(c, settings, d, now);
            if (!r.saved()) {
                std::printf("save failed: %s %s\n", qPrintable(collections::saveMessage(r)), qPrintable(r.error));
                return 1;
            }
            collections::ReceiptData data;
            data.EMAKNO = QString::number(r.number);
            data.EFISNO = QString::number(r.THSFISNO);
            data.ETAR = d.dateText;
            data.EDUZ = d.DUZ;
            data.STMUKNO = QString::number(holder);
            data.InputTaxpayerNo = holder;
            data.InputRegistryNo = holder;
            data.lines = collections::receiptLinesOf(c, d.picked);
            // The totals are taken from data.lines, which must be filled by now.
            collections::setTotalsFromLines(data);
            // Only the last line's period names the receipt; last() needs a list that is not
            // empty.
            data.periodName = collections::receiptPeriodName(c, data.lines.last().DONEM);
            if (form == "plain") {
                pages = plain.render(data).pages.size();
            } else if (form.startsWith('F')) {
                // Read anew in each repeat, so the layout's query is part of the measured time.
                const auto layout = definitions::readLayout(c, definitions::DocumentKind::Receipt);
                pages = collections::formReceipt(*layout, data, form.endsWith("grouped")).pages.size();
            } else {
                pages = collections::fixedLayoutReceipt(form, data).size();
            }
            ms.push_back(t.nsecsElapsed() / 1e6);
        }
        std::sort(ms.begin(), ms.end());
        // With 10 repeats this is index 5, the upper of the two middle values; the p90 index is
        // then 9, the same run as the slowest.
        const double median = ms[ms.size() / 2];
        std::printf("%-10s (%2d pages) %32s %9.2f %9.2f %9.2f  %s\n", qPrintable(form), pages, "", median,
                    ms[ms.size() * 9 / 10], ms.back(), median < 100 ? "within goal" : "OVER GOAL");
    }
    c.close();
    // Removed only after the connection is closed, and kept when the caller named the folder.
    if (!qEnvironmentVariableIsSet("ZERPA_BENCH_DIR")) QFile::remove(path);
    // A missed goal shows only in the table; status 1 is returned for a failed save.
    return 0;
}
