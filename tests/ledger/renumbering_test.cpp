// Numbers rewritten on the ledger, on real rows of each ledger table: which rows a move of a
// person's or a taxpayer's number takes (every revenue type only where the person is renumbered
// everywhere), and an account code's rename on property-tax lines and their archive only.

#include "ledger/renumbering.h"
#include "ledger_rows.h"
#include "support/test_database.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

using namespace ledger_rows;
using ledger::NumberMove;

// Each ledger table gets the same four rows, numbered 1 to 4:
//   1: property tax, person 101, taxpayer 1
//   2: property tax, person 101, taxpayer 3
//   3: another revenue type, person 101, taxpayer 1
//   4: property tax, person 102, taxpayer 1 (a row of the taxpayer carrying another registry number
//      than his person's: it is his by his number, and moves with him)
struct Row {
    qint64 id;
    QString TUR;
    qint64 TEKSICNO, MUKNO;
};
const QList<Row> kRows = {{1, "2", 101, 1}, {2, "2", 101, 3}, {3, "1", 101, 1}, {4, "2", 102, 1}};

void plant(db::Connection& c)
{
    for (const Row& r : kRows) {
        voucher(c, {.THKFISNO = r.id, .TEKSICNO = r.TEKSICNO, .MUKNO = r.MUKNO, .TUR = r.TUR});
        line(c, {.HARNO = r.id, .THKFISNO = r.id, .TEKSICNO = r.TEKSICNO, .MUKNO = r.MUKNO, .THSFISNO = r.id,
                 .TUR = r.TUR});
        collection(c, {.THSFISNO = r.id, .TEKSICNO = r.TEKSICNO, .MUKNO = r.MUKNO, .TUR = r.TUR});
        archived(c, {.HARNO = r.id, .THKFISNO = r.id, .TEKSICNO = r.TEKSICNO, .MUKNO = r.MUKNO, .TUR = r.TUR});
    }
}

QString keyOf(const QString& table)
{
    if (table == "TAHAK") return "THKFISNO";
    if (table == "TAHSIL") return "THSFISNO";
    return "HARNO";
}

// "id:TEKSICNO:MUKNO" per row, in row order.
QStringList rowsOf(db::Connection& c, const QString& table)
{
    QStringList rows;
    db::Query q(c, "SELECT " + keyOf(table) + ", TEKSICNO, MUKNO FROM " + table + " ORDER BY 1");
    q.exec();
    while (q.next()) rows << q.value(0).toString() + ":" + q.value(1).toString() + ":" + q.value(2).toString();
    return rows;
}

} // namespace

TEST(LedgerRenumbering, EachMoveTakesExactlyTheRowsOfWhatIsRenumbered)
{
    const struct {
        const char* name;
        NumberMove move;
        ledger::NumberMoveValues values;
        QStringList after;
    } cases[] = {
        {"a person everywhere", NumberMove::RegistryNo, {.oldNo = 101, .newNo = 150},
         {"1:150:1", "2:150:3", "3:150:1", "4:102:1"}},
        {"a taxpayer to another person", NumberMove::TaxpayerToPerson, {.oldNo = 101, .newNo = 103, .MUKNO = 1},
         {"1:103:1", "2:101:3", "3:101:1", "4:103:1"}},
        {"a taxpayer's new number", NumberMove::TaxpayerNo, {.oldNo = 1, .newNo = 40, .TEKSICNO = 101},
         {"1:101:40", "2:101:3", "3:101:1", "4:102:40"}},
        {"a merge", NumberMove::Merge, {.oldNo = 1, .newNo = 5, .TEKSICNO = 101, .newTEKSICNO = 104},
         {"1:104:5", "2:101:3", "3:101:1", "4:104:5"}},
    };
    auto c = testing_support::openFreshDatabase();
    plant(*c);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        db::Transaction unit(*c);
        for (const QString& table : ledger::ledgerTables()) {
            SCOPED_TRACE(table.toStdString());
            const int moved = ledger::moveNumbers(*c, table, k.move, k.values);
            EXPECT_EQ(rowsOf(*c, table), k.after);
            // The person everywhere: rows 1 to 3; the taxpayer's moves: rows 1 and 4.
            EXPECT_EQ(moved, k.move == NumberMove::RegistryNo ? 3 : 2);
        }
    }   // each case rolled back
}

TEST(LedgerRenumbering, OnlyTheLedgerTablesAreTheLedgers)
{
    EXPECT_EQ(ledger::ledgerTables(), QStringList({"THKTHS", "TAHAK", "TAHSIL", "ESTHK"}));
    for (const char* table : {"THKTHS", "TAHAK", "TAHSIL", "ESTHK", "thkths"})
        EXPECT_TRUE(ledger::isLedgerTable(table)) << table;
    for (const char* table : {"ETHKTHS", "TAHSILX", "MUKELLEF", "EMANET", ""})
        EXPECT_FALSE(ledger::isLedgerTable(table)) << table;
    EXPECT_THROW(ledger::numberMoveSql("MUKELLEF", NumberMove::TaxpayerNo), std::invalid_argument);
    EXPECT_EQ(ledger::numberMoveSql("TAHAK", NumberMove::Merge),
              "UPDATE TAHAK SET MUKNO=:NEW,TEKSICNO=:NEWTEK WHERE TUR='2' AND MUKNO=:OLD");
}

TEST(LedgerRenumbering, AnAccountCodeIsRenamedOnPropertyTaxLinesAndTheirArchiveOnly)
{
    auto c = testing_support::openFreshDatabase();
    line(*c, {.HARNO = 1, .THKFISNO = 10, .YHKOD = "15"});
    line(*c, {.HARNO = 2, .THKFISNO = 10, .THSFISNO = 60, .YHKOD = "15"});   // paid: takes the new code too
    line(*c, {.HARNO = 3, .THKFISNO = 11, .TUR = "1", .YHKOD = "15"});
    line(*c, {.HARNO = 4, .THKFISNO = 10, .YHKOD = "16"});
    archived(*c, {.HARNO = 5, .THKFISNO = 12, .YHKOD = "15"});
    archived(*c, {.HARNO = 6, .THKFISNO = 13, .TUR = "1", .YHKOD = "15"});

    db::Transaction unit(*c);
    EXPECT_EQ(ledger::recodeLines(*c, "15", "17"), 2);
    EXPECT_EQ(ledger::recodeArchivedLines(*c, "15", "17"), 1);
    const auto codes = [&](const QString& table) {
        QStringList list;
        db::Query q(*c, "SELECT HARNO, YHKOD FROM " + table + " ORDER BY HARNO");
        q.exec();
        while (q.next()) list << q.value(0).toString() + ":" + q.value(1).toString();
        return list;
    };
    EXPECT_EQ(codes("THKTHS"), QStringList({"1:17", "2:17", "3:15", "4:16"}));
    EXPECT_EQ(codes("ESTHK"), QStringList({"5:17", "6:15"}));
}
