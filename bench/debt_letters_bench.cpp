// Service-of-notice letters and warning letters on a city's ledger (every line open): the
// selection's first page, the content of the letters of a list against a plain read of the same
// lines with the same columns, and "Toplu Yazdır" and "İhtarname" streamed into PDF files.
//
// Usage: bench_debt_letters_bench [city ledger lines] [city taxpayers] [listed taxpayers]
//        (defaults 5000000, 400000, 100000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_REUSE=1 a city left there by an earlier run is used again. The
// goals: the letters' content within twice the plain read; both prints at 500 pages a second or
// more with the process under 300 MB; the selection's first page in under a second.

#include "city/bench_support.h"
#include "city/debt_papers.h"

#include "debts/service_letters.h"
#include "debts/tqrihtar.h"
#include "debts/tqrteblig1.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>

using city::check;
using city::peakMegabytes;
using city::verdict;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 5000000;
    const int cityTaxpayers = argc > 2 ? std::atoi(argv[2]) : 400000;
    const int listed = argc > 3 ? std::atoi(argv[3]) : 100000;

    const city::BenchFile file(QStringLiteral("debt_letters_bench.fdb"), true);
    const db::ConnectionParams params = city::debtPaperCity(file, cityLines, cityTaxpayers, 0);

    db::Connection c(params);
    c.open();
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc;
    debts::LetterOptions options;
    options.cutOff = QDate(2024, 6, 10);
    options.now = QDateTime(QDate(2024, 6, 10), QTime(10, 0));

    // The selection's first page, as the window shows it.
    debts::LetterSelection selection;
    selection.cutOff = options.cutOff;
    QElapsedTimer clock;
    clock.start();
    debts::LetterListPager pager(c, selection);
    QList<debts::NoticeListRow> rows = pager.next();
    const double firstPageMs = clock.nsecsElapsed() / 1e6;
    check(!rows.isEmpty(), "a first page");
    // The list of the prints: the first `listed` taxpayers, as a number range.
    while (rows.size() < listed && !pager.atEnd()) rows += pager.next();
    if (rows.size() > listed) rows.resize(listed);
    debts::LetterRun run;
    run.selection = selection;
    run.selection.firstMUKNO = rows.first().MUKNO;
    run.selection.lastMUKNO = rows.last().MUKNO;
    std::printf("list: %lld taxpayers (numbers %lld to %lld)\n", static_cast<long long>(rows.size()),
                static_cast<long long>(run.selection.firstMUKNO), static_cast<long long>(run.selection.lastMUKNO));

    // The plain read: the reader's statement over the list's numbers, every column fetched.
    clock.restart();
    qint64 plainLines = 0;
    {
        auto q = c.prepare(
            "SELECT TH.MUKNO, TH.TEKSICNO, T.TARIH, TH.THKFISNO, TH.HARNO, TH.YHKOD, H.YHADI, H.GEC, TH.YIL, TH.DONEM,"
            " TH.VTAR, TH.TUTAR, TH.KDV, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, MS.MESLEK,"
            " A.EMAH, A.ECAD, A.EAPT, A.EKAPI, A.EDAIRE, A2.EMAH, A2.ECAD, A2.EAPT, A2.EKAPI, A2.EDAIRE,"
            " TH.TAKFISNO, S.TCKNO, A2.EIL, A2.EILCE, IL2.ILADI, ILCE2.ILCE"
            " FROM THKTHS TH"
            " LEFT JOIN TAHAK T ON (T.THKFISNO=TH.THKFISNO AND T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO"
            " AND T.MUKNO=TH.MUKNO)"
            " LEFT JOIN HESKOD H ON (H.TUR='2' AND H.YHKOD=TH.YHKOD)"
            " LEFT JOIN SICIL S ON (S.TEKSICNO=TH.TEKSICNO)"
            " LEFT JOIN MESLEK MS ON (MS.MESKOD=S.MESKOD)"
            " LEFT JOIN ADRES A ON (A.TEKSICNO=TH.TEKSICNO)"
            " LEFT JOIN MUKELLEF MK ON (MK.MUKNO=TH.MUKNO)"
            " LEFT JOIN ADRES A2 ON (A2.TEKSICNO=MK.TEKSICNO)"
            " LEFT JOIN IL IL2 ON (IL2.ILKOD=A2.EIL)"
            " LEFT JOIN ILCE ILCE2 ON (ILCE2.ILKOD=A2.EIL AND ILCE2.ILCEKOD=A2.EILCE)"
            " WHERE TH.TUR='2' AND (TH.THSFISNO IS NULL OR TH.THSFISNO=0) AND TH.MUKNO>=:FIRST AND TH.MUKNO<=:LAST"
            " ORDER BY TH.MUKNO, TH.TEKSICNO, T.TARIH NULLS FIRST, TH.THKFISNO, TH.HARNO");
        q.bind("FIRST", run.selection.firstMUKNO).bind("LAST", run.selection.lastMUKNO).exec();
        while (q.next()) {
            for (int i = 0; i < 35; ++i) q.value(i);
            ++plainLines;
        }
    }
    const double plainMs = clock.nsecsElapsed() / 1e6;

    // Every letter's content.
    clock.restart();
    qint64 letters = 0;
    Money total;
    debts::forEachLetterHolder(c, run, [&](const debts::OpenDebtHolder& h) {
        total += debts::letterContent(h, options, rates, calc).total();
        ++letters;
        return true;
    });
    const double contentMs = clock.nsecsElapsed() / 1e6;
    check(letters == rows.size(), "a letter for every listed row");

    debts::LetterPrintValues values;
    values.KURUM = "ZERPA BELEDİYESİ";
    values.serviceDate = "10.06.2024";
    values.officer = "MEHMET ÖZ";
    values.officerTitle = "ZABITA";
    values.user = "BENCH";
    values.agent = "AV. KEMAL SARI";

    // "Toplu Yazdır" into a PDF file, page by page.
    const QString pdf = file.sibling(QStringLiteral("debt_letters_bench.pdf"));
    const debts::TQRTEBLIG1 letter(values);
    clock.restart();
    const debts::LetterPrintResult batch = debts::writeLetterPdf(
        pdf, debts::TQRTEBLIG1::title(),
        debts::composeEach(c, run, [&](debts::LetterPages& p, const debts::OpenDebtHolder& h) {
            letter.write(p, debts::letterContent(h, options, rates, calc));
        }));
    const double batchMs = clock.nsecsElapsed() / 1e6;
    QFile::remove(pdf);

    // "İhtarname" likewise.
    const debts::TQRIHTAR warning(values);
    clock.restart();
    const debts::LetterPrintResult warnings = debts::writeLetterPdf(
        pdf, debts::TQRIHTAR::title(),
        debts::composeEach(c, run, [&](debts::LetterPages& p, const debts::OpenDebtHolder& h) {
            warning.write(p, debts::warningContent(h, options, rates, calc));
        }));
    const double warningMs = clock.nsecsElapsed() / 1e6;
    QFile::remove(pdf);
    check(warnings.pages == letters, "a warning letter page per taxpayer");

    std::printf("%lld lines read, %lld letters, total %s; %d + %d pages\n", static_cast<long long>(plainLines),
                static_cast<long long>(letters), qPrintable(total.toDisplay()), batch.pages, warnings.pages);
    std::printf("%-62s %12.1f\n", "plain read of the list's open lines, ms", plainMs);
    std::printf("%-62s %12.1f\n", "every letter's content, ms", contentMs);
    verdict("content / plain read", contentMs / plainMs, 2, false);
    verdict("\"Toplu Yazdır\" pages to PDF per second", batch.pages / (batchMs / 1000.0), 500, true);
    verdict("\"İhtarname\" pages to PDF per second", warnings.pages / (warningMs / 1000.0), 500, true);
    verdict("peak memory of the process, MB", peakMegabytes(), 300, false);
    verdict("selection's first page, ms", firstPageMs, 1000, false);
    return 0;
}
