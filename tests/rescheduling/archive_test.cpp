/*
 * Round-trips archive rows through the ESTHK table: rows built in memory are written inside a
 * transaction, committed, then read back and compared field by field. Restructuring rows come back
 * with ISLTUR "3" and plan rows with "2". The finders are also asked for numbers and kinds that
 * must not match, so one that ignored part of its key would fail here.
 */
#include "plan_fixture.h"

#include "rescheduling/archive.h"

using namespace rescheduling;
using plan_fixture::money;

namespace {

// Only the line number, voucher number and amount vary. The other fields are fixed and mostly
// non-zero, so a column the writer drops shows up as a mismatch after reading back.
ArchiveRow line(qint64 HARNO, qint64 THKFISNO, const QString& TUTAR)
{
    ArchiveRow r;
    r.TUR = "2";
    r.TEKSICNO = 101;
    r.MUKNO = 1;
    r.HARNO = HARNO;
    r.THKFISNO = THKFISNO;
    r.THKTAR = QDate(2024, 1, 10);
    r.THKTUR = "1";
    r.THSDUR = "T";
    r.VTAR = QDate(2024, 5, 31);
    r.YIL = "2024";
    r.DONEM = 1;
    r.YHKOD = "01";
    r.TUTAR = money(TUTAR);
    r.KDV = money("1.50");
    r.ILGNO = 44;
    r.ACIK = "FİŞ " + QString::number(THKFISNO);
    r.IRSNO = 12;
    r.TAKNO = 2;
    r.ICRANO = 6;
    r.EICRNO = 7;
    r.ETUTAR = money("33.25");
    return r;
}

using ArchiveTest = plan_fixture::PlanTest;

} // namespace

TEST_F(ArchiveTest, RestructuringWriterKeepsWhatARestoreNeeds)
{
    ensureArchiveColumns(c());
    {
        db::Transaction unit(c());
        writeRestructuringArchive(c(), {line(1, 1001, "100.00"), line(2, 1002, "50.25")}, 60, "7326", {2024, 4, 10});
        unit.commit();
    }
    const QList<ArchiveRow> rows = restructuringArchiveRows(c(), "2", 1, 60, 101);
    ASSERT_EQ(rows.size(), 2);
    const ArchiveRow& r = rows[1];
    EXPECT_EQ(r.ISLTUR, "3");
    EXPECT_EQ(r.YFISNO, 60);
    EXPECT_EQ(r.TAKFISNO, 0);
    // The reader gives 0 for this column, so only the raw query can tell NULL from a stored zero.
    EXPECT_TRUE(c().scalar("SELECT TAKFISNO FROM ESTHK WHERE HARNO=2").isNull());   // not written
    // The law number passed to the writer makes this text, replacing the row's own "FİŞ 1002".
    EXPECT_EQ(r.ACIK, "7326 SK.Yapılandırma");
    EXPECT_EQ(r.IRSNO, 12);
    EXPECT_EQ(r.TAKNO, 2);
    EXPECT_EQ(r.ICRANO, 6);
    EXPECT_EQ(r.EICRNO, 7);
    EXPECT_EQ(r.ETUTAR, money("33.25"));
    EXPECT_EQ(r.TUTAR, money("50.25"));
    EXPECT_EQ(r.KDV, money("1.50"));
    EXPECT_EQ(r.ILGNO, 44);
    EXPECT_EQ(r.ISLTAR, QDate(2024, 4, 10));
    EXPECT_EQ(restructuringArchiveRows(c(), "2", 1, 60).size(), 2);   // over every registry number
    EXPECT_TRUE(restructuringArchiveRows(c(), "1", 1, 60).isEmpty());
    EXPECT_TRUE(restructuringHasArchive(c(), "2", 101, 60));
    EXPECT_FALSE(restructuringHasArchive(c(), "2", 102, 60));
    // The same number 60 asked as a plan finds nothing, since these rows are a restructuring's.
    EXPECT_FALSE(planHasArchive(c(), "2", 101, 60));
}

TEST_F(ArchiveTest, PlanWriterGroupsAndFinders)
{
    ensureArchiveColumns(c());
    {
        db::Transaction unit(c());
        writeInstalmentArchive(c(), {line(1, 1001, "10.00"), line(2, 1001, "20.00"), line(3, 1002, "5.00")}, 81,
                               {2024, 4, 10});
        unit.commit();
    }
    // Inserted by hand as a row of the third kind, ISLTUR "1", which the plan's reader must leave
    // out.
    c().exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, ISLTUR, IRSNO) VALUES ('2', 101, 1, 9, 1003, "
             "'1', 0)");
    const QList<ArchiveRow> rows = planArchiveRows(c(), "2", 101, 1, 81);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].ISLTUR, "2");
    EXPECT_EQ(rows[0].ACIK, "FİŞ 1001");   // the voucher's description
    EXPECT_EQ(rows[0].IRSNO, 12);
    const QList<ArchivedVoucher> groups = archivedVouchers(rows);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].rows.size(), 2);
    // The total includes KDV: 10.00 + 20.00 plus 1.50 on each of the two lines.
    EXPECT_EQ(groups[0].total(), money("33.00"));
    EXPECT_EQ(planArchiveRows(c(), "2", 101, 1, 81, 1002).size(), 1);
    EXPECT_EQ(reductionArchiveRows(c(), "2", 101, 1, 1003).size(), 1);
    // Voucher 1001 has two archive rows, but both are the plan's.
    EXPECT_TRUE(reductionArchiveRows(c(), "2", 101, 1, 1001).isEmpty());
}
