// The collection save and its undo on a city's ledger: a 20-line save with its voucher, marks
// and audit record, paid in cash (a receipt number) and by bank (a document number); the
// deletion of such a voucher with its receipt rewind; and the consistency check of a day of
// 40,000 collection vouchers.
//
// Usage: bench_collection_save_bench [city ledger lines] [repeats]   (defaults 5000000, 40)
// ZERPA_BENCH_DIR names the folder for the database file (default: a temporary folder, removed
// at the end); with ZERPA_BENCH_KEEP set the file is kept there. The goals: a save's median under
// 20 ms, a deletion's median under 20 ms, the check of the day under 2 s.

#include "city/bench_support.h"
#include "city/picked_lines.h"
#include "city/city.h"
#include "city/ledgers.h"

#include "collections/collection_check.h"
#include "collections/collection_deletion.h"
#include "collections/collection_save.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Answers every question Yes and keeps nothing: the deletions below ask one each.
class YesMessages : public shell::MessageSink {
public:
    void warning(const QString& text) override { std::printf("warning: %s\n", qPrintable(text)); }
    void information(const QString&) override {}
    bool question(const QString&) override { return true; }
    void error(const QString& text) override { std::printf("error: %s\n", qPrintable(text)); }
    void rows(const QString&, const QStringList&) override {}
};

struct Stats {
    double median = 0;
    double p90 = 0;
    double slowest = 0;
};

Stats stats(std::vector<double> ms)
{
    std::sort(ms.begin(), ms.end());
    if (ms.empty()) return {};
    return {ms[ms.size() / 2], ms[ms.size() * 9 / 10], ms.back()};
}

void row(const char* what, const Stats& s, double goal)
{
    std::printf("%-52s %9.2f %9.2f %9.2f  %s\n", what, s.median, s.p90, s.slowest,
                s.median < goal ? "within goal" : "OVER GOAL");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 cityLines = argc > 1 ? std::atoll(argv[1]) : 5000000;
    const int repeats = argc > 2 ? std::atoi(argv[2]) : 40;
    constexpr int kLinesPerSave = 20;
    constexpr int kDayVouchers = 40000;

    const city::BenchFile file(QStringLiteral("collection_save_bench.fdb"));
    const QString& path = file.path();
    const bool keep = qEnvironmentVariableIsSet("ZERPA_BENCH_DIR") && qEnvironmentVariableIsSet("ZERPA_BENCH_KEEP");

    QElapsedTimer building;
    building.start();
    city::Shape shape;
    shape.properties = 0;
    shape.ledgerLines = cityLines;
    db::ConnectionParams params;
    params.database = path;
    const qint64 holder = shape.persons + 1;
    const qint64 holderLines = shape.ledgerLines + 1;
    const qint64 dayVoucher = shape.vouchers() + 1000000;
    const qint64 dayLine = holderLines + 1000000;
    const int openLines = 2 * repeats * kLinesPerSave;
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
        open.firstLine = holderLines;
        open.vouchers = openLines / 4 + 1;
        open.linesPerVoucher = 4;
        open.paidPercent = 0;
        city::addHolderLedger(c, open);
        // The day: 40,000 vouchers of two lines each; one in a hundred carries a wrong total.
        db::Transaction unit(c);
        c.exec("EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE F INTEGER; DECLARE M INTEGER; BEGIN"
               " WHILE (I < " + QString::number(kDayVouchers) + ") DO BEGIN"
               " F = " + QString::number(dayVoucher) + " + I; M = MOD(I * 7919, " + QString::number(shape.persons) + ") + 1;"
               " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC, THSFISNO,"
               " MAKNO, BELGENO) VALUES ('2', 1, :M, :M, " + QString::number(dayLine) + " + 2 * :I, '01', '2026', 1, 100,"
               " 0, 1.5, :F, :F, 0);"
               " INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC, THSFISNO,"
               " MAKNO, BELGENO) VALUES ('2', 1, :M, :M, " + QString::number(dayLine) + " + 2 * :I + 1, '02', '2026', 1,"
               " 20, 3.6, 0, :F, :F, 0);"
               " INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR) VALUES"
               " ('2', :F, :M, :M, '2026-12-14', 'N', CASE WHEN MOD(:I, 100) = 0 THEN 125 ELSE 125.1 END, :F, 0, 'N');"
               " I = I + 1; END END");
        c.exec(c.dialect().setGeneratorStatement("THSFISNO", dayVoucher + kDayVouchers + 1));
        c.exec(c.dialect().setGeneratorStatement("MAKNO", dayVoucher + kDayVouchers + 1));
        unit.commit();
        c.close();
    }
    std::printf("city: %lld ledger lines, %d open lines of one taxpayer, a day of %d vouchers (built in %.1f s)\n",
                static_cast<long long>(cityLines), openLines, kDayVouchers, building.elapsed() / 1000.0);

    db::Connection c(params);
    c.open();
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = "E";
    settings.ETANIM.MAKDUR = "E";
    YesMessages yes;
    shell::setMessageSink(&yes);
    const QDateTime now(QDate(2026, 12, 14), QTime(10, 0));

    std::printf("%-52s %9s %9s %9s\n", "ms", "median", "p90", "slowest");
    std::vector<double> cash, bank, removal;
    QList<qint64> saved;
    qint64 next = holderLines;
    for (int i = 0; i < 2 * repeats; ++i) {
        collections::CollectionDraft d;
        d.MUKNO = holder;
        d.TEKSICNO = holder;
        d.TARIH = now.date();
        d.paymentIndex = i % 2 == 0 ? 0 : 1;
        d.ODTUR = i % 2 == 0 ? "N" : "B";
        d.DUZ = "VEZNEDAR";
        d.picked = city::pickedLines(c, next, kLinesPerSave);
        next += kLinesPerSave;
        QElapsedTimer t;
        t.start();
        const collections::SaveResult r = collections::KAYITISLEMI(c, settings, d, now);
        const double ms = t.nsecsElapsed() / 1e6;
        if (!r.saved()) {
            std::printf("save failed: %s %s\n", qPrintable(collections::saveMessage(r)), qPrintable(r.error));
            return 1;
        }
        (i % 2 == 0 ? cash : bank).push_back(ms);
        saved << r.THSFISNO;
    }
    row("20-line save, cash (receipt, voucher, marks, audit)", stats(cash), 20);
    row("20-line save, bank (document number)", stats(bank), 20);

    // Newest first, so that each cash voucher deleted holds the highest receipt and is rewound.
    std::reverse(saved.begin(), saved.end());
    for (qint64 F : saved) {
        collections::UndoRequest u;
        u.TEKSICNO = holder;
        u.MUKNO = holder;
        u.THSFISNO = F;
        QElapsedTimer t;
        t.start();
        const auto r = collections::deleteCollection(c, settings, u, now);
        removal.push_back(t.nsecsElapsed() / 1e6);
        if (r.outcome != collections::UndoOutcome::Done) {
            std::printf("delete failed\n");
            return 1;
        }
    }
    row("delete of a 20-line voucher (freeing, audit, rewind)", stats(removal), 20);

    // The day as the list hands it in.
    QList<collections::CheckedVoucher> day;
    {
        auto q = c.prepare("SELECT TEKSICNO, MUKNO, THSFISNO, TARIH, TUTAR, MAKNO, THSTUR FROM TAHSIL WHERE TARIH=:T"
                           " AND TUR='2' ORDER BY THSFISNO");
        q.bind("T", now.date()).exec();
        while (q.next())
            day << collections::CheckedVoucher{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                                               q.value(3).toDate(),     Money::fromVariant(q.value(4)),
                                               q.value(5).toLongLong(), q.value(6).toString()};
    }
    std::vector<double> checks;
    int errors = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        const auto found = collections::checkCollections(c, day);
        checks.push_back(t.nsecsElapsed() / 1e6);
        errors = int(found.size());
    }
    row(qPrintable(QString("check of a %1-voucher day (%2 errors)").arg(day.size()).arg(errors)), stats(checks), 2000);
    shell::setMessageSink(nullptr);
    c.close();
    if (!keep) QFile::remove(path);
    return 0;
}
