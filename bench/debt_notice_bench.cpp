// Debt notices on a city's ledger (every line open): the selection of the notice window, the
// content of every notice (no printing) against a plain read of the same lines with the same
// columns, the notices' sheets on the character grid, and the sheets printed to a PDF file as
// one print job.
//
// Usage: bench_debt_notice_bench [city ledger lines] [city taxpayers] [sheets to PDF]
//        (defaults 5000000, 400000, 20000)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_REUSE=1 a city left there by an earlier run is used again. The goals: every notice's content within twice the plain read; the grid at 20,000
// sheets a second or more; the PDF at 1,000 sheets a second or more, the process under 300 MB;
// the selection's list in under a second.

#include "city/bench_support.h"
#include "city/debt_papers.h"

#include "debts/debt_notices.h"
#include "debts/notice_print.h"
#include "debts/open_debt_reader.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "office/schema.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPrinter>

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
    const int pdfSheets = argc > 3 ? std::atoi(argv[3]) : 20000;

    const city::BenchFile file(QStringLiteral("debt_notice_bench.fdb"), true);
    const db::ConnectionParams params = city::debtPaperCity(file, cityLines, cityTaxpayers, 0);

    db::Connection c(params);
    c.open();
    const shell::RateCache rates(c);
    const shell::CalculationSettings calc;
    debts::NoticeOptions options;
    options.CurrentYear = 2024;
    options.now = QDateTime(QDate(2024, 6, 10), QTime(10, 0));
    options.lastPaymentDate = "30.06.2024";

    // The selection: the first page the window shows, then the whole list.
    QElapsedTimer clock;
    clock.start();
    {
        debts::NoticeListPager pager(c, debts::NoticeSelection());
        check(!pager.next().isEmpty(), "a first page");
    }
    const double firstPageMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    const QList<debts::NoticeListRow> list = debts::selectNoticeRows(c, debts::NoticeSelection());
    const double selectionMs = clock.nsecsElapsed() / 1e6;
    check(!list.isEmpty(), "a list");
    std::printf("selection: %lld rows\n", static_cast<long long>(list.size()));

    // The plain read: the reader's statement, every column fetched, nothing made of it.
    clock.restart();
    qint64 plainLines = 0;
    {
        auto q = c.prepare(
            "SELECT TH.MUKNO, TH.TEKSICNO, T.TARIH, TH.THKFISNO, TH.HARNO, TH.YHKOD, H.YHADI, H.GEC, TH.YIL, TH.DONEM,"
            " TH.VTAR, TH.TUTAR, TH.KDV, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, MS.MESLEK,"
            " A.EMAH, A.ECAD, A.EAPT, A.EKAPI, A.EDAIRE, A2.EMAH, A2.ECAD, A2.EAPT, A2.EKAPI, A2.EDAIRE"
            " FROM THKTHS TH"
            " LEFT JOIN TAHAK T ON (T.THKFISNO=TH.THKFISNO AND T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO"
            " AND T.MUKNO=TH.MUKNO)"
            " LEFT JOIN HESKOD H ON (H.TUR='2' AND H.YHKOD=TH.YHKOD)"
            " LEFT JOIN SICIL S ON (S.TEKSICNO=TH.TEKSICNO)"
            " LEFT JOIN MESLEK MS ON (MS.MESKOD=S.MESKOD)"
            " LEFT JOIN ADRES A ON (A.TEKSICNO=TH.TEKSICNO)"
            " LEFT JOIN MUKELLEF MK ON (MK.MUKNO=TH.MUKNO)"
            " LEFT JOIN ADRES A2 ON (A2.TEKSICNO=MK.TEKSICNO)"
            " WHERE TH.TUR='2' AND (TH.THSFISNO IS NULL OR TH.THSFISNO=0)"
            " ORDER BY TH.MUKNO, TH.TEKSICNO, T.TARIH NULLS FIRST, TH.THKFISNO, TH.HARNO");
        q.exec();
        while (q.next()) {
            for (int i = 0; i < 29; ++i) q.value(i);
            ++plainLines;
        }
    }
    const double plainMs = clock.nsecsElapsed() / 1e6;

    // Every notice's content, and a sample of them kept for the grid and the PDF.
    QList<debts::NoticeContent> sample;
    qint64 notices = 0;
    Money total;
    clock.restart();
    debts::readOpenDebts(c, debts::OpenDebtFilter(), [&](const debts::OpenDebtHolder& h) {
        const debts::NoticeContent n = debts::noticeContent(h, options, rates, calc);
        total += n.openTotal;
        ++notices;
        if (sample.size() < 50000) sample.append(n);
        return true;
    });
    const double contentMs = clock.nsecsElapsed() / 1e6;
    check(notices == list.size(), "a notice for every listed row");

    // The sheets on the grid.
    clock.restart();
    qint64 gridSheets = 0;
    int serial = 1;
    for (const debts::NoticeContent& n : sample) gridSheets += debts::fixedNoticeSheets(n, serial, options.now.date()).size();
    const double gridMs = clock.nsecsElapsed() / 1e6;

    // The sheets to a PDF file as one job.
    const QString pdf = file.sibling(QStringLiteral("debt_notice_bench.pdf"));
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    clock.restart();
    int pdfMade = 0;
    {
        debts::NoticePrintJob job(printer, debts::fixedNoticeFont());
        serial = 1;
        for (const debts::NoticeContent& n : sample) {
            for (const report::StationeryPage& p : debts::fixedNoticeSheets(n, serial, options.now.date())) {
                job.add(p);
                ++pdfMade;
            }
            if (pdfMade >= pdfSheets) break;
        }
        check(job.finish(), "the PDF job ends");
    }
    const double pdfMs = clock.nsecsElapsed() / 1e6;
    QFile::remove(pdf);

    std::printf("%lld lines read, %lld notices, open total %s\n", static_cast<long long>(plainLines),
                static_cast<long long>(notices), qPrintable(total.toDisplay()));
    std::printf("%-62s %12.1f\n", "plain read of the open lines, ms", plainMs);
    std::printf("%-62s %12.1f\n", "every notice's content, ms", contentMs);
    verdict("content / plain read", contentMs / plainMs, 2, false);
    verdict("sheets to the grid per second", gridSheets / (gridMs / 1000.0), 20000, true);
    verdict("sheets to PDF per second", pdfMade / (pdfMs / 1000.0), 1000, true);
    verdict("peak memory of the process, MB", peakMegabytes(), 300, false);
    verdict("selection's first page, ms", firstPageMs, 1000, false);
    std::printf("%-62s %12.1f\n", "selection's whole list, ms", selectionMs);
    return 0;
}
