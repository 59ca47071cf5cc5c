// The journal vouchers of the transfer to accounting: a month's collection transfer of about
// 60,000 desk vouchers and 200,000 paid lines on 300 revenue accounts (the summary handed over,
// then the work rows, the merged voucher with its delivery note and the stamps through the
// two-database frame), a month's accrual transfer of 300,000 lines, and each collection layout
// written from 1,000 work rows.
//
// Usage: bench_journal_voucher_bench [vouchers] [accrual lines]   (defaults 60000, 300000)
// The goals: each month's transfer under 30 s, each layout from 1,000 rows under 1 s.

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accruals/accrual_dispatch.h"
#include "city/accounting_inputs.h"
#include "city/city.h"
#include "city/collection_year.h"
#include "collections/collection_dispatch.h"
#include "platform/db/connection.h"
#include "platform/db/firebird_database.h"
#include "office/schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

namespace {

// Prints one measured time beside its goal; a time equal to the goal still counts as met. The
// verdict is only printed: the exit code of main becomes 1 when a transfer is not posted, not when
// a goal is missed.
void report(const char* what, double ms, double goalMs)
{
    std::printf("%-64s %10.1f ms  goal %8.0f ms  %s\n", what, ms, goalMs, ms <= goalMs ? "MET" : "MISSED");
}

// Two characters of a revenue account for 0..299, as the engine spells them below.
const char* kCodeDigits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Writes the index as two base-36 digits: 0 gives "00", 35 gives "0Z", 36 gives "10" and 299 gives
// "8B". The SQL in kSpreadLines and in the accrual block builds the same codes, so a change here
// must be made in both of them too, or ledger lines will carry codes that addAccounts never
// inserted.
QString accountCode(int i)
{
    return QString(QChar(kCodeDigits[i / 36])) + QChar(kCodeDigits[i % 36]);
}

// 300 revenue accounts of revenue type "2": receivables for the accruals, revenues with their
// VAT and charge accounts for the collections.
void addAccounts(db::Connection& c)
{
    // Clears the type first, so that the 300 rows inserted below are its only accounts and no code
    // occurs twice.
    c.exec("DELETE FROM HESKOD WHERE TUR='2'");
    auto q = c.prepare("INSERT INTO HESKOD (TUR,YHKOD,YHADI,HKOD,KDVHES,GECHES,KDV,KDVOR,GEC) "
                       "VALUES ('2',:Y,:N,:H,:K,:G,'H',0,'E')");
    for (int i = 0; i < 300; ++i) {
        const QString n = QString("%1").arg(i, 3, 10, QChar('0'));
        // Every third account, from index 0, gets a 120.01 account and the other two a 600.05 one.
        // Index 4 becomes code "04" with accounts 600.05.004, 391.004 and 600.05.03.04.004.
        q.bind({{"Y", accountCode(i)},
                {"N", "HESAP " + n},
                {"H", (i % 3 == 0 ? "120.01." : "600.05.") + n},
                {"K", "391." + n},
                {"G", "600.05.03.04." + n}});
        q.exec();
    }
}

// Spreads the ledger lines of the year over the 300 accounts, server-side.
const char* kSpreadLines =
    "UPDATE THKTHS SET YHKOD = SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(HARNO,300)/36+1 FOR 1)"
    " || SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(MOD(HARNO,300),36)+1 FOR 1) WHERE TUR='2'";

} // namespace

// Runs three measurements on one pair of databases, and their order matters: the layouts at the
// end reuse the request and the account table of the collection transfer. Building the test data
// is timed by separate clocks and stays out of the reported figures.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const qint64 vouchers = argc > 1 ? std::atoll(argv[1]) : 60000;
    const qint64 accrualLines = argc > 2 ? std::atoll(argv[2]) : 300000;
    // Declared before the connections, so it is destroyed after them and the folder with both
    // database files is removed only once they are gone.
    QTemporaryDir dir;
    db::ConnectionParams mp;
    mp.database = dir.path() + "/main.fdb";
    shell::createWorkingYearDatabase(mp);
    db::ConnectionParams ap;
    ap.database = dir.path() + "/QUENTOR.GDB";
    db::createFirebirdDatabase(ap);
    db::Connection main(mp);
    main.open();
    db::Connection acc(ap);
    acc.open();
    // The accounting database is created without tables, so its schema is run here, statement by
    // statement, before the reference rows go in.
    for (const QString& s : shell::schemaStatements("accounting/accounting_database.sql")) acc.exec(s);
    acc.exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2024','46.01','Mali Hizmetler')");
    acc.exec("INSERT INTO BANKA(YIL,HESKOD,BANKOD,BANKA,BANSUB,BANHES) VALUES ('2024','102.01',7,'HALK','MERKEZ','TR1')");
    acc.exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye Veznesi')");
    acc.exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");

    // --- a month of collections: the desk's vouchers of the "month" are all of the built ones ---
    {
        QElapsedTimer building;
        building.start();
        city::Shape shape;
        shape.persons = 20000;
        city::Counts counts;
        city::addPersons(main, shape, counts);
        city::CollectionYear year;
        year.vouchers = vouchers;
        // One twentieth of the vouchers, which is 3,000 of the default 60,000.
        year.peakVouchers = vouchers / 20;
        year.persons = shape.persons;
        year.dispatchedBefore = QDate(2024, 1, 1);   // nothing dispatched yet
        const city::CollectionYearCounts made = city::addCollectionYear(main, year);
        addAccounts(main);
        // Must follow addCollectionYear, since it updates lines that already exist. SUBSTRING
        // counts from 1, hence the +1 in the statement: HARNO 337 leaves 37, which gives "11", the
        // same as accountCode(37).
        main.exec(kSpreadLines);
        std::printf("collections: %lld vouchers, %lld paid lines on 300 accounts (built in %.1f s)\n",
                    static_cast<long long>(made.vouchers), static_cast<long long>(made.lines),
                    building.elapsed() / 1000.0);
    }
    // Done before the clock starts, so that preparing the table is not charged to the transfer.
    accounting::ensurePendingTable(main);
    collections::DispatchSelection month;
    month.mode = collections::DispatchMode::DateRange;
    month.startText = "01/01/2024";
    month.endText = "31/12/2024";
    month.workYear = "2024";
    month.openOnly = true;

    QElapsedTimer clock;
    clock.start();
    collections::CollectionDispatch d = collections::collectionSummary(main, month);
    // The payment type totals come from a second query, which must get the same selection as the
    // summary, or the two would describe different vouchers. Both queries count towards the
    // summary time.
    collections::setPaymentTypes(d, collections::dispatchTypeTotals(main, month));
    const double summaryMs = clock.nsecsElapsed() / 1e6;
    std::printf("  summary rows: %lld, grand total %s, card %s\n", static_cast<long long>(d.rows.size()),
                qPrintable(d.CollectionGrandTotal().toPlain(2)), qPrintable(d.typeTotals.ThsCardTotal.toPlain(2)));
    clock.restart();
    accounting::WorkRowSet rows(main);
    const accounting::AccountTable accounts = accounting::AccountTable::load(main);
    // The rows are written to the database and read back by their ScratchNo for the request, so
    // the measured time holds the full round trip and not just the work in memory.
    rows.write(accounting::collectionWorkRows(d.rows, d.CollectionInstalmentTotal(), accounts));
    accounting::VoucherRequest boxes = city::collectionVoucherBoxes(QDate(2024, 12, 31));
    boxes.deliveryNote = true;
    const accounting::CollectionVoucherRequest request =
        accounting::collectionVoucherRequest(d, accounting::readWorkRows(main, rows.ScratchNo()), accounts, boxes);
    accounting::CollectionVoucherWriter writer(request);
    accounting::TransferPlan plan;
    plan.row = accounting::collectionDispatchRow(d, 1, "BENCH");
    // The plan carries the stamping as a callback: runTransfer supplies the connection and the
    // IRSNO. The dispatch is captured by value, so the callback keeps its own copy.
    plan.stamp = [d](db::Connection& c, qint64 IRSNO) { return accounting::TAHSILYAZ(c, d, IRSNO); };
    const accounting::TransferOutcome out = accounting::runTransfer(main, acc, plan, writer);
    const double transferMs = clock.nsecsElapsed() / 1e6;
    // Stops before the timings are reported, because the time of a transfer that was not posted
    // says nothing about the goal.
    if (out.status != accounting::TransferStatus::Posted) {
        std::printf("collection transfer failed: %s %s\n", qPrintable(out.message), qPrintable(out.detail));
        return 1;
    }
    std::printf("  %d vouchers stamped, %lld work rows, %lld voucher lines\n", out.stamped,
                static_cast<long long>(request.input.rows.size()), static_cast<long long>(writer.voucher().lines.size()));
    report("collection month: the summary handed over", summaryMs, 30000);
    report("collection month: work rows, merged voucher, note, stamps", transferMs, 30000);
    // The sum is held to the same 30 seconds as each part, so it can miss where both parts pass:
    // 20 s and 15 s are each within the goal, but 35 s is not.
    report("collection month: summary and transfer together", summaryMs + transferMs, 30000);

    // --- a month of accruals: 300,000 lines of 100,000 vouchers, made by the engine ---
    {
        QElapsedTimer building;
        building.start();
        // Whole vouchers of three lines: asking for 100 lines gives 33 vouchers and 99 lines,
        // which is why the printout below multiplies back instead of showing the argument.
        const qint64 accrualVouchers = accrualLines / 3;
        // Runs after the collection timings, so these rows do not swell the tables during them,
        // and after kSpreadLines, so the block sets YHKOD itself. Dates run from 1 to 31 March,
        // inside the filter below. Line numbers do not overlap: voucher 1 takes 5000003 to
        // 5000005, voucher 2 starts at 5000006. The first line of each voucher falls on a 120.01
        // account and the other two on 600.05 ones. Voucher 100 gets codes "00", "01", "02" and
        // amounts 13.00, 13.25, 13.50.
        main.exec(QString("EXECUTE BLOCK AS DECLARE I INTEGER = 1; DECLARE J INTEGER; BEGIN "
                          "WHILE (I <= %1) DO BEGIN "
                          "INSERT INTO TAHAK (TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,THSDUR,TUTAR,THKTUR,USRNO,IRSNO) VALUES "
                          "('2', 900000 + :I, 1, MOD(:I, 20000) + 1, DATEADD(MOD(:I, 31) DAY TO DATE '2024-03-01'), "
                          "'H', 0, '2', 1, 0); "
                          "J = 0; WHILE (J < 3) DO BEGIN "
                          "INSERT INTO THKTHS (TUR,THKFISNO,TEKSICNO,MUKNO,HARNO,YHKOD,YIL,DONEM,VTAR,TUTAR,KDV,GEC,"
                          "THSFISNO,MAKNO,BELGENO,ILGNO,TAKFISNO,TAKNO,YFISNO,YTAKNO,ICRANO) VALUES "
                          "('2', 900000 + :I, 1, MOD(:I, 20000) + 1, 5000000 + :I * 3 + :J, "
                          "SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(:I * 3 + :J, 300) / 36 + 1 FOR 1) || "
                          "SUBSTRING('0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ' FROM MOD(MOD(:I * 3 + :J, 300), 36) + 1 FOR 1), "
                          "'2024', 1, DATE '2024-05-31', 10 + MOD(:I, 97) + :J * 0.25, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); "
                          "J = J + 1; END "
                          "I = I + 1; END END")
                      .arg(accrualVouchers));
        std::printf("accruals: %lld vouchers, %lld lines in March (built in %.1f s)\n",
                    static_cast<long long>(accrualVouchers), static_cast<long long>(accrualVouchers * 3),
                    building.elapsed() / 1000.0);
    }
    accruals::DispatchFilter f;
    f.revenueType = "2";
    f.reportType = accruals::DispatchReportType::DateRange;
    f.firstDate = QDate(2024, 3, 1);
    f.lastDate = QDate(2024, 3, 31);
    f.workingYear = 2024;
    clock.restart();
    const accruals::DispatchSummary summary = accruals::dispatchSummary(main, f);
    const double accrualSummaryMs = clock.nsecsElapsed() / 1e6;
    clock.restart();
    accounting::WorkRowSet accrualRows(main);
    accrualRows.write(accounting::accrualWorkRows(summary.rows));
    accounting::AccrualVoucherRequest ar;
    // The collection's work rows object is still alive here, so the read must go by this set's own
    // ScratchNo.
    ar.rows = accounting::readWorkRows(main, accrualRows.ScratchNo());
    ar.accounts = accounting::AccountTable::load(main);
    ar.YEVTAR = QDate(2024, 3, 31);
    ar.ACIK = "ZERPA TAHAKKUK FİŞİ";
    // This text and the next repeat the unit and current account names inserted into BIRIM and
    // CARI above.
    ar.unitText = "Mali Hizmetler";
    ar.currentAccountText = "Belediye Veznesi";
    ar.year = "2024";
    ar.workingYear = "2024";
    accounting::AccrualVoucherWriter accrualWriter(ar);
    accounting::TransferPlan accrualPlan;
    accrualPlan.row = accounting::accrualDispatchRow(f, summary.ThkSummaryTotal, "2024", 1, "BENCH");
    const accounting::AccrualHandOver handed = accounting::handOverOf(summary);
    // Filter and hand-over are captured by value, so the stamping works from the same selection
    // and figures that the voucher was built from.
    accrualPlan.stamp = [f, handed](db::Connection& c, qint64 IRSNO) { return accounting::TAHAKYAZ(c, f, handed, IRSNO); };
    const accounting::TransferOutcome accrualOut = accounting::runTransfer(main, acc, accrualPlan, accrualWriter);
    const double accrualMs = clock.nsecsElapsed() / 1e6;
    if (accrualOut.status != accounting::TransferStatus::Posted) {
        std::printf("accrual transfer failed: %s %s\n", qPrintable(accrualOut.message), qPrintable(accrualOut.detail));
        return 1;
    }
    std::printf("  %lld summary rows, %d vouchers stamped, %lld voucher lines\n",
                static_cast<long long>(summary.rows.size()), accrualOut.stamped,
                static_cast<long long>(accrualWriter.voucher().lines.size()));
    report("accrual month: the summary handed over", accrualSummaryMs, 30000);
    report("accrual month: work rows, voucher, stamps", accrualMs, 30000);
    report("accrual month: summary and transfer together", accrualSummaryMs + accrualMs, 30000);

    // --- each layout from 1,000 work rows ---
    QList<accounting::WorkRow> many;
    for (int i = 0; i < 1000; ++i) {
        accounting::WorkRow r;
        r.TUR = "2";
        r.HARNO = i + 1;
        r.YHKOD = accountCode(i % 300);
        r.DONEM = i % 2;
        // Four kinds in turn: plain with KDV, plain without, "K" and "G". As 300 is a multiple of
        // 4, a code keeps its kind whenever it comes round again: rows 2, 302, 602 and 902 are all
        // "K" on code "02".
        const int kind = i % 4;
        r.YIL = kind == 2 ? "K" : kind == 3 ? "G" : "N";
        // Looks up the account by code first; the "K" and "G" rows then replace it with one fixed
        // account each.
        r.GECSTR = accounts.of("2", r.YHKOD).HKOD;
        if (kind == 2) r.GECSTR = "391.01";
        if (kind == 3) r.GECSTR = "600.05.03.04.01";
        r.TUTAR = Money::fromUnits(1000000 + i * 1234);
        if (kind == 0) r.KDV = Money::fromUnits(50000 + i);
        many << r;
    }
    for (const auto& [layout, name] :
         {std::pair{accounting::CollectionLayout::PerRow, "per-row layout (AKTARYMUH) from 1,000 work rows"},
          std::pair{accounting::CollectionLayout::Grouped, "grouped layout (GRUPAKTARYMUH) from 1,000 work rows"},
          std::pair{accounting::CollectionLayout::Merged, "merged layout (GRUPAKTARYMUH1) from 1,000 work rows"}}) {
        // Works on a copy, so each layout starts from the same voucher boxes and differs only in
        // its layout; the ledger's rows give way to the 1,000 made above.
        accounting::CollectionVoucherRequest r = request;
        r.input.rows = many;
        r.layout = layout;
        clock.restart();
        accounting::CollectionVoucherWriter w(r);
        accounting::VoucherKey key;
        // Each layout takes a fresh number from the generator, so the three vouchers do not share
        // a key. They are written directly, without runTransfer, so no stamping is in the time.
        key.KAYNO = acc.nextGeneratorValue("YEVKAYNO");
        {
            db::Transaction unit(acc);
            w.writeVoucher(acc, key);
            unit.commit();
        }
        // Read after the commit, so the time covers building the writer, fetching the key, writing
        // the lines and committing them.
        const double ms = clock.nsecsElapsed() / 1e6;
        std::printf("  %lld lines\n", static_cast<long long>(w.voucher().lines.size()));
        report(name, ms, 1000);
    }
    return 0;
}
