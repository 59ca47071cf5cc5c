// The database check's repairs of the ledger on a real database file: each repair changes exactly
// the rows its finding names, of property tax only, within the range it is given; paid lines are
// never deleted; a header that cannot be made again is counted with its reason.

#include "ledger/repairs.h"
#include "ledger_rows.h"
#include "support/test_database.h"

#include <QSet>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ledger_rows;
using ledger::BatchedRepair;
using ledger::Orphans;

QSet<qint64> numbers(db::Connection& c, const QString& sql)
{
    QSet<qint64> set;
    db::Query q(c, sql);
    q.exec();
    while (q.next()) set.insert(q.value(0).toLongLong());
    return set;
}

double amount(db::Connection& c, const QString& sql)
{
    return c.scalar(sql).toDouble();
}

} // namespace

TEST(LedgerRepairs, BatchesChangeOnlyThePropertyTaxRowsThatNeedItWithinTheirRange)
{
    auto c = testing_support::openFreshDatabase();
    // Voucher 10: two lines in thousandths, the second with an empty VAT; its total is wrong.
    voucher(*c, {.THKFISNO = 10, .TUTAR = 0.0});
    line(*c, {.HARNO = 1, .THKFISNO = 10, .TUTAR = 1.005});
    line(*c, {.HARNO = 2, .THKFISNO = 10, .TUTAR = 5.005, .KDV = std::nullopt});
    // Voucher 20 is right, its line 5 paid by collection 50 whose total is wrong.
    voucher(*c, {.THKFISNO = 20, .TUTAR = 10.0});
    line(*c, {.HARNO = 3, .THKFISNO = 20, .TUTAR = 7.0});
    line(*c, {.HARNO = 5, .THKFISNO = 20, .TUTAR = 3.0, .GEC = 0.5, .THSFISNO = 50});
    // Another revenue type's rows are as wrong and stay so.
    voucher(*c, {.THKFISNO = 30, .TUTAR = 0.0, .TUR = "1"});
    line(*c, {.HARNO = 4, .THKFISNO = 30, .TUTAR = 1.005, .TUR = "1"});
    collection(*c, {.THSFISNO = 70, .TUTAR = 99, .TUR = "1"});
    // A voucher without lines totals 0; a collection of another kind keeps its own total.
    voucher(*c, {.THKFISNO = 40, .TUTAR = 5.0});
    collection(*c, {.THSFISNO = 50, .TUTAR = 0});
    collection(*c, {.THSFISNO = 60, .TUTAR = 99, .THSTUR = "T"});

    // In this order: the totals are summed from the lines in whole kuruş.
    const struct {
        BatchedRepair repair;
        QString table, key;
        qint64 firstRangeEnd;   // the first batch covers keys below this
        QSet<qint64> needing;   // keys that need the repair
        qint64 inFirstRange;
    } cases[] = {
        {BatchedRepair::LineCents, "THKTHS", "THKFISNO", 10, {10}, 0},
        {BatchedRepair::AccrualTotals, "TAHAK", "THKFISNO", 11, {10, 40}, 1},
        {BatchedRepair::CollectionTotals, "TAHSIL", "THSFISNO", 50, {50}, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.table.toStdString());
        EXPECT_EQ(ledger::batchedRepairTable(k.repair), k.table);
        EXPECT_EQ(ledger::batchedRepairKey(k.repair), k.key);
        // The report's condition names exactly the rows the batches change.
        EXPECT_EQ(numbers(*c, "SELECT " + k.key + " FROM " + k.table + " WHERE " + ledger::batchedRepairSql(k.repair)),
                  k.needing);
        // The lines: both of voucher 10 need cents, and both are written (the second's VAT was empty).
        const qint64 rows = k.repair == BatchedRepair::LineCents ? 2 : k.needing.size();
        EXPECT_EQ(ledger::rowsNeedingRepair(*c, k.repair, 0, 1000), rows);

        EXPECT_EQ(ledger::repairBatch(*c, k.repair, 0, k.firstRangeEnd), k.inFirstRange);
        EXPECT_EQ(ledger::rowsNeedingRepair(*c, k.repair, 0, 1000), rows - k.inFirstRange);
        EXPECT_EQ(ledger::repairBatch(*c, k.repair, k.firstRangeEnd, 1000), rows - k.inFirstRange);
        EXPECT_EQ(ledger::rowsNeedingRepair(*c, k.repair, 0, 1000), 0);
        EXPECT_EQ(ledger::repairBatch(*c, k.repair, 0, 1000), 0);
    }

    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM THKTHS WHERE HARNO=1"), 1.01);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM THKTHS WHERE HARNO=2"), 5.0);
    EXPECT_EQ(amount(*c, "SELECT KDV FROM THKTHS WHERE HARNO=2"), 0.0);
    EXPECT_FALSE(c->scalar("SELECT KDV FROM THKTHS WHERE HARNO=2").isNull());
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE THKFISNO=10"), 6.01);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE THKFISNO=20"), 10.0);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE THKFISNO=40"), 0.0);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHSIL WHERE THSFISNO=50"), 3.5);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHSIL WHERE THSFISNO=60"), 99.0);
    // Another revenue type's rows untouched.
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM THKTHS WHERE HARNO=4"), 1.005);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHAK WHERE THKFISNO=30"), 0.0);
    EXPECT_EQ(amount(*c, "SELECT TUTAR FROM TAHSIL WHERE THSFISNO=70"), 99.0);
}

TEST(LedgerRepairs, OrphansAreFoundAndDeletedAsNamedAndPaidLinesAreNeverDeleted)
{
    auto c = testing_support::openFreshDatabase();
    person(*c, 101);
    voucher(*c, {.THKFISNO = 10});
    line(*c, {.HARNO = 1, .THKFISNO = 10});
    voucher(*c, {.THKFISNO = 11});                        // no lines
    voucher(*c, {.THKFISNO = 12, .TUR = "1"});            // another type's, no lines
    line(*c, {.HARNO = 2, .THKFISNO = 13});               // open, no voucher
    line(*c, {.HARNO = 3, .THKFISNO = 14, .THSFISNO = 50}); // paid, no voucher
    line(*c, {.HARNO = 4, .THKFISNO = 10, .THSFISNO = 51}); // paid by a missing collection
    collection(*c, {.THSFISNO = 50});
    collection(*c, {.THSFISNO = 52});                     // no lines
    collection(*c, {.THSFISNO = 53, .THSTUR = "T"});      // of another kind: carries no lines
    // Person 999 is in no registry.
    voucher(*c, {.THKFISNO = 15, .TEKSICNO = 999});
    line(*c, {.HARNO = 5, .THKFISNO = 15, .TEKSICNO = 999});
    collection(*c, {.THSFISNO = 54, .TEKSICNO = 999, .THSTUR = "T"});

    const QHash<QString, QString> keyOf = {{"TAHAK", "THKFISNO"}, {"TAHSIL", "THSFISNO"}, {"THKTHS", "HARNO"}};
    const struct {
        Orphans orphans;
        const char* name;
        QString table;
        QSet<qint64> rows;
        bool deletable;
    } cases[] = {
        {Orphans::AccrualsWithoutLines, "accruals without lines", "TAHAK", {11}, true},
        {Orphans::LinesWithoutAccrual, "lines without accrual", "THKTHS", {2, 3}, false},
        {Orphans::OpenLinesWithoutAccrual, "open lines without accrual", "THKTHS", {2}, true},
        {Orphans::PaidLinesWithoutAccrual, "paid lines without accrual", "THKTHS", {3}, false},
        {Orphans::CollectionsWithoutLines, "collections without lines", "TAHSIL", {52}, true},
        {Orphans::LinesWithoutCollection, "lines without collection", "THKTHS", {4}, false},
        {Orphans::AccrualsWithoutPerson, "accruals without person", "TAHAK", {15}, true},
        {Orphans::CollectionsWithoutPerson, "collections without person", "TAHSIL", {54}, true},
        {Orphans::LinesWithoutPerson, "lines without person", "THKTHS", {5}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_EQ(ledger::orphanTable(k.orphans), k.table);
        const QString key = keyOf.value(k.table);
        EXPECT_EQ(numbers(*c, "SELECT " + key + " FROM " + k.table + " WHERE " + ledger::orphanSql(k.orphans)), k.rows);
        EXPECT_EQ(ledger::countOrphans(*c, k.orphans), k.rows.size());

        const QSet<qint64> before = numbers(*c, "SELECT " + key + " FROM " + k.table);
        db::Transaction unit(*c);
        if (k.deletable) {
            EXPECT_EQ(ledger::deleteOrphans(*c, k.orphans), k.rows.size());
            EXPECT_EQ(numbers(*c, "SELECT " + key + " FROM " + k.table), before - k.rows);
        } else {
            EXPECT_THROW(ledger::deleteOrphans(*c, k.orphans), std::invalid_argument);
            EXPECT_EQ(numbers(*c, "SELECT " + key + " FROM " + k.table), before);
        }
    }   // each case rolled back
}

TEST(LedgerRepairs, HeadersOfPaidLinesAreMadeAgainAndANumberTakenMeanwhileIsCounted)
{
    auto c = testing_support::openFreshDatabase();
    // Voucher 20 lost its header: one line paid by collection 60 (lost too), one open.
    line(*c, {.HARNO = 1, .THKFISNO = 20, .TUTAR = 10.0, .KDV = 1.0, .GEC = 0.5, .THSFISNO = 60, .MAKNO = 7});
    line(*c, {.HARNO = 2, .THKFISNO = 20, .TUTAR = 5.0, .VTAR = QDate(2024, 3, 31)});
    // Voucher 21 has open lines only: nothing to make.
    line(*c, {.HARNO = 3, .THKFISNO = 21, .TUTAR = 4.0});
    // Voucher 22's number is another type's voucher, and collection 61's is another taxpayer's.
    voucher(*c, {.THKFISNO = 22, .TUR = "1"});
    collection(*c, {.THSFISNO = 61, .MUKNO = 9});
    line(*c, {.HARNO = 4, .THKFISNO = 22, .TUTAR = 8.0, .THSFISNO = 61});

    {
        db::Transaction unit(*c);
        const ledger::RepairOutcome made = ledger::recreateAccrualHeaders(*c);
        EXPECT_EQ(made.changed, 1);
        EXPECT_EQ(made.failed, 1);
        EXPECT_FALSE(made.firstError.isEmpty());
        EXPECT_FALSE(made.firstError.contains('\n'));
        unit.commit();
    }
    db::Query a(*c, "SELECT TUR, TEKSICNO, MUKNO, TARIH, TUTAR, ACIK, THSDUR, THKTUR FROM TAHAK WHERE THKFISNO=20");
    a.exec();
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toString(), "2");
    EXPECT_EQ(a.value(1).toLongLong(), 101);
    EXPECT_EQ(a.value(2).toLongLong(), 1);
    EXPECT_EQ(a.value(3).toDate(), QDate(2024, 3, 31));   // the earliest due date
    EXPECT_EQ(a.value(4).toDouble(), 16.0);               // every line, paid or not, without charges
    EXPECT_EQ(a.value(5).toString(), QString::fromUtf8("Dosya Kontrol ile Açılan"));
    EXPECT_EQ(a.value(6).toString(), "T");
    EXPECT_EQ(a.value(7).toString(), "0");
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHAK WHERE THKFISNO=21"), 0);

    {
        db::Transaction unit(*c);
        const ledger::RepairOutcome made = ledger::recreateCollectionHeaders(*c);
        EXPECT_EQ(made.changed, 1);
        EXPECT_EQ(made.failed, 1);
        EXPECT_FALSE(made.firstError.isEmpty());
        unit.commit();
    }
    db::Query t(*c, "SELECT TEKSICNO, MUKNO, TUTAR, MAKNO, THSTUR, ACIK FROM TAHSIL WHERE TUR='2' AND THSFISNO=60");
    t.exec();
    ASSERT_TRUE(t.next());
    EXPECT_EQ(t.value(0).toLongLong(), 101);
    EXPECT_EQ(t.value(1).toLongLong(), 1);
    EXPECT_EQ(t.value(2).toDouble(), 11.5);               // what was paid, the charge included
    EXPECT_EQ(t.value(3).toLongLong(), 7);
    EXPECT_EQ(t.value(4).toString(), "N");
    EXPECT_EQ(t.value(5).toString(), QString::fromUtf8("Dosya Kontrol ile Açıldı"));
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHSIL WHERE THSFISNO=61"), 1);

    // A second run makes nothing new and still counts the number it cannot have.
    db::Transaction unit(*c);
    const ledger::RepairOutcome again = ledger::recreateAccrualHeaders(*c);
    EXPECT_EQ(again.changed, 0);
    EXPECT_EQ(again.failed, 1);
}

TEST(LedgerRepairs, EmptyFieldsAreFilledOnPropertyTaxLinesAndRowsWithoutARevenueTypeGo)
{
    auto c = testing_support::openFreshDatabase();
    line(*c, {.HARNO = 1, .THKFISNO = 10, .DONEM = QVariant()});
    line(*c, {.HARNO = 2, .THKFISNO = 10, .DONEM = 0});
    line(*c, {.HARNO = 3, .THKFISNO = 11, .TUR = "1", .YIL = QVariant(), .DONEM = QVariant()});
    line(*c, {.HARNO = 4, .THKFISNO = 10, .YIL = QVariant(), .VTAR = QDate(2023, 11, 30)});
    line(*c, {.HARNO = 5, .THKFISNO = 10, .YIL = "", .VTAR = QDate()});
    line(*c, {.HARNO = 6, .THKFISNO = 12, .TUR = ""});
    voucher(*c, {.THKFISNO = 12, .TUR = ""});
    collection(*c, {.THSFISNO = 12, .TUR = ""});

    db::Transaction unit(*c);
    EXPECT_EQ(ledger::fillMissingPeriods(*c), 2);
    EXPECT_EQ(numbers(*c, "SELECT HARNO FROM THKTHS WHERE DONEM=1 AND HARNO IN (1, 2)"), QSet<qint64>({1, 2}));
    EXPECT_TRUE(c->scalar("SELECT DONEM FROM THKTHS WHERE HARNO=3").isNull());

    EXPECT_EQ(ledger::fillMissingYears(*c), 1);
    EXPECT_EQ(c->scalar("SELECT YIL FROM THKTHS WHERE HARNO=4").toString(), "2023");
    EXPECT_TRUE(c->scalar("SELECT YIL FROM THKTHS WHERE HARNO=3").isNull());
    // Line 5 has no due date to take a year from.
    EXPECT_EQ(ledger::linesWithoutYear(*c), 1);

    EXPECT_EQ(ledger::deleteRowsWithoutRevenueType(*c), 3);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM THKTHS"), 5);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHAK"), 0);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM TAHSIL"), 0);
}

TEST(LedgerRepairs, ArchivedNumbersThatLiveLinesOfAnotherHeaderUseAreRenumbered)
{
    auto c = testing_support::openFreshDatabase();
    voucher(*c, {.THKFISNO = 30});
    line(*c, {.HARNO = 300, .THKFISNO = 30});
    archived(*c, {.HARNO = 301, .THKFISNO = 30, .TEKSICNO = 102});   // voucher 30 of another person
    archived(*c, {.HARNO = 300, .THKFISNO = 31});                     // line 300 of another voucher
    archived(*c, {.HARNO = 302, .THKFISNO = 30});                     // voucher 30 itself, partly archived

    qint64 nextVoucher = 900;
    qint64 nextLine = 950;
    db::Transaction unit(*c);
    const ledger::ArchiveCollisions moved = ledger::renumberArchiveCollisions(
        *c, [&] { return nextVoucher++; }, [&] { return nextLine++; });
    EXPECT_EQ(moved.vouchers, (QList<QPair<qint64, qint64>>{{30, 900}}));
    EXPECT_EQ(moved.lines, (QList<QPair<qint64, qint64>>{{300, 950}}));
    EXPECT_EQ(count(*c, "SELECT THKFISNO FROM ESTHK WHERE HARNO=301"), 900);
    EXPECT_EQ(count(*c, "SELECT THKFISNO FROM ESTHK WHERE HARNO=950"), 31);
    EXPECT_EQ(count(*c, "SELECT THKFISNO FROM ESTHK WHERE HARNO=302"), 30);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM ESTHK WHERE HARNO=300"), 0);
    // The live ledger is as it was.
    EXPECT_EQ(count(*c, "SELECT THKFISNO FROM THKTHS WHERE HARNO=300"), 30);
}
