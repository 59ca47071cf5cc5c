/*
 * Checks the redating of saved instalments to month ends, starting with 31 July 2023. The fixture
 * stores three restructurings that qualify and two that must stay as they are, and the tests
 * compare text snapshots of the ledger taken before and after a run. One test covers the new
 * dates, the counts and a repeated run; the other covers a run that throws or is stopped midway,
 * which must leave the ledger unchanged.
 */
#include "restructuring_list_fixture.h"

#include "rescheduling/restructuring_redating.h"

#include <QStringList>
#include <stdexcept>

using namespace rescheduling;
using restructuring_list_fixture::addRestructuring;
using restructuring_list_fixture::Instalment;
using restructuring_list_fixture::monthly;
using restructuring_list_fixture::Restructuring;

namespace {

class Redating : public plan_fixture::PlanTest {
protected:
    void SetUp() override
    {
        PlanTest::SetUp();
        // 1: a 9-instalment restructuring of two accounts, the first instalment paid.
        Restructuring r1{1, 4001, QDate(2023, 4, 10), {}};
        for (int i = 1; i <= 9; ++i) {
            const QDate due = QDate(2023, 6, 30).addMonths(i - 1);
            // Two lines per instalment, coded 01 and 05, so a run that moved just one of them
            // would show up in of(1, "05").
            r1.instalments << Instalment{i, due, 50, i == 1 ? QVariant(5) : QVariant(0)}
                           << Instalment{i, due, 10, i == 1 ? QVariant(5) : QVariant(0), "05", 2};
        }
        addRestructuring(c(), r1);
        // 2: in the window's first and last day.
        addRestructuring(c(), {2, 4002, QDate(2023, 3, 20), monthly(2, QDate(2023, 5, 15)), 2, 102});
        // Together with the one before, this marks the window as 20.03.2023 to 30.06.2023, both
        // days included; the next one, dated 01.07.2023, falls just outside.
        addRestructuring(c(), {3, 4003, QDate(2023, 6, 30), monthly(1, QDate(2023, 9, 15)), 2, 102});
        // Untouched: outside the window, and another program's restructuring in it.
        addRestructuring(c(), {4, 4004, QDate(2023, 7, 1), monthly(2, QDate(2023, 8, 15))});
        Restructuring water{5, 4005, QDate(2023, 4, 10), monthly(2, QDate(2023, 5, 15))};
        water.TUR = "1";
        addRestructuring(c(), water);
    }
    // Snapshot of the whole table in HARNO order, so two equal lists mean that none of the
    // selected columns changed in any row.
    QStringList ledger()
    {
        QStringList rows;
        auto q = c().prepare("SELECT TUR,YFISNO,YTAKNO,YHKOD,VTAR,DONEM,YIL,THSFISNO FROM THKTHS ORDER BY HARNO");
        q.exec();
        while (q.next())
            rows << QString("%1 %2 %3 %4 %5 %6 %7 %8")
                        .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                             q.value(4).toDate().toString("dd.MM.yyyy"), q.value(5).toString(), q.value(6).toString(),
                             q.value(7).toString());
        return rows;
    }
    // Number, due date, period and year of one restructuring's lines with the given code, in
    // instalment order.
    QStringList of(qint64 YFISNO, const QString& YHKOD = "01")
    {
        QStringList rows;
        auto q = c().prepare("SELECT YTAKNO,VTAR,DONEM,YIL FROM THKTHS WHERE YFISNO=:Y AND YHKOD=:K ORDER BY YTAKNO");
        q.bind({{"Y", YFISNO}, {"K", YHKOD}}).exec();
        while (q.next())
            rows << QString("%1 %2 %3 %4")
                        .arg(q.value(0).toString(), q.value(1).toDate().toString("dd.MM.yyyy"), q.value(2).toString(),
                             q.value(3).toString());
        return rows;
    }
};

} // namespace

TEST_F(Redating, MonthEndsFromJulyInInstalmentOrder)
{
    const QStringList untouched4 = of(4);
    const QStringList untouched5 = of(5);
    const RedatingOutcome out = redate7440Instalments(c());
    EXPECT_FALSE(out.stopped);
    EXPECT_EQ(out.result.restructurings, 3);
    // Instalments are 9 + 2 + 1 = 12. Lines are 9 x 2 + 2 + 1 = 21, as the first restructuring has
    // two per instalment.
    EXPECT_EQ(out.result.instalments, 12);
    EXPECT_EQ(out.result.lines, 21);
    const QStringList expected = {"1 31.07.2023 7 2023", "2 31.08.2023 8 2023", "3 30.09.2023 9 2023",
                                  "4 31.10.2023 10 2023", "5 30.11.2023 11 2023", "6 31.12.2023 12 2023",
                                  "7 31.01.2024 1 2024",
                                  // was 30.12.2023 with YIL 2023
                                  "8 29.02.2024 2 2024", "9 31.03.2024 3 2024"};
    EXPECT_EQ(of(1), expected);
    EXPECT_EQ(of(1, "05"), expected);   // every line of an instalment, the paid first one too
    EXPECT_EQ(of(2), QStringList({"1 31.07.2023 7 2023", "2 31.08.2023 8 2023"}));
    EXPECT_EQ(of(3), QStringList({"1 31.07.2023 7 2023"}));
    EXPECT_EQ(of(4), untouched4);
    EXPECT_EQ(of(5), untouched5);

    // Twice: the same dates.
    const QStringList once = ledger();
    redate7440Instalments(c());
    EXPECT_EQ(ledger(), once);
    // The index counts from zero, so 0 is instalment 1 and 7 is instalment 8, which lands on the
    // leap day.
    EXPECT_EQ(redatedDueDate(0), QDate(2023, 7, 31));
    EXPECT_EQ(redatedDueDate(7), QDate(2024, 2, 29));
}

TEST_F(Redating, AFailureOrAStopChangesNothing)
{
    const QStringList before = ledger();
    RedatingHooks failing;
    // Throws after the second of three restructurings, when there is already work to roll back.
    failing.afterEach = [](int done) {
        if (done == 2) throw std::runtime_error("disk full");
    };
    EXPECT_THROW(redate7440Instalments(c(), failing), std::runtime_error);
    // The transaction must be closed as well, because the stopped run below uses the same
    // connection.
    EXPECT_FALSE(c().inTransaction());
    EXPECT_EQ(ledger(), before);

    RedatingHooks stopping;
    QList<int> seen;
    // Returning false asks for a stop. The calls are (1, 3) and (2, 3), so the third restructuring
    // is never reported.
    stopping.progress = [&seen](int done, int total) {
        seen << done << total;
        return done < 2;
    };
    const RedatingOutcome out = redate7440Instalments(c(), stopping);
    EXPECT_TRUE(out.stopped);
    // Work done before the stop is undone, so the result counts none of it.
    EXPECT_EQ(out.result.restructurings, 0);
    EXPECT_EQ(seen, QList<int>({1, 3, 2, 3}));
    EXPECT_EQ(ledger(), before);
}
