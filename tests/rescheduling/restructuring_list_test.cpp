/*
 * Runs the restructuring lists, the payment and debt sums, the choice of law, the taxpayer
 * searches and the cancellation sheet, and compares the results with amounts worked out in the
 * test. Tests that query the database behind c() insert their vouchers and restructurings first,
 * so an insert moved across a call changes what that call sees. The list tests share one path:
 * law() picks a law, filter7440() turns it into a filter, list() fetches the rows and numbers()
 * reduces them to their order. Overdue days, charges and cancellation states are measured from the
 * fixed kNow, so the due dates written relative to it keep their meaning.
 */
#include "restructuring_list_fixture.h"

#include "rescheduling/instalment_list.h"
#include "rescheduling/restructuring_calc.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_lists.h"
#include "platform/report_test_support.h"

#include <QStringList>
#include <QTemporaryDir>

using namespace rescheduling;
using plan_fixture::kNow;
using plan_fixture::money;
using restructuring_list_fixture::addRestructuring;
using restructuring_list_fixture::Instalment;
using restructuring_list_fixture::monthly;
using restructuring_list_fixture::Restructuring;

namespace {

// Wraps the list functions so that an expectation fits on one line. The connection c() is
// inherited from PlanTest.
class RestructuringListLogic : public plan_fixture::PlanTest {
protected:
    // Index is the position in lawTable(). On failure the test is marked failed but goes on with
    // whatever l then holds.
    LawInUse law(int index)
    {
        LawInUse l;
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns one.
        EXPECT_TRUE(chooseLaw(index, l));
        return l;
    }
    // Keeps the row order, so one comparison checks both which restructurings are listed and how
    // they are sorted.
    QList<qint64> numbers(const QList<RestructuringListRow>& rows)
    {
        QList<qint64> n;
        for (const RestructuringListRow& r : rows) n << r.YFISNO;
        return n;
    }
    // A page size of 0 asks for the whole list. The paging checks use that result as the reference
    // for their joined pages.
    QList<RestructuringListRow> list(const RestructuringListFilter& f, int pageSize = 0)
    {
        return restructuringListPage(c(), f, kNow, pageSize);
    }
    // The argument order differs from listFilterFor: payments comes first here and last there. A
    // count of 0 does not restrict the number of instalments, and the revenue type is fixed at
    // "2".
    RestructuringListFilter filter7440(bool payments = false, int count = 0,
                                       RestructuringListOrder order = RestructuringListOrder::RestructuringNo)
    {
        return listFilterFor(law(0), "2", count, order, payments);
    }
};

} // namespace

// Works in two passes: all edge days of all laws are inserted before the first list is read, so
// each law is also tested against the days of the others.
TEST_F(RestructuringListLogic, EachLawListsItsWindowWithBothEnds)
{
    // For every law: its first and last day listed, the day before and the day after not.
    qint64 number = 1;
    for (int i = 0; i < lawTable().size(); ++i) {
        const LawInUse l = law(i);
        const QDate start = QDate::fromString(l.CurrentLawWindowStart, "dd.MM.yyyy");
        const QDate end = QDate::fromString(l.CurrentLawWindowEnd, "dd.MM.yyyy");
        ASSERT_TRUE(start.isValid() && end.isValid()) << i;
        // Four restructurings per law, one instalment each. The running number keeps both YFISNO
        // and the voucher number (4000 + number) unique across the laws.
        for (const QDate& d : {start.addDays(-1), start, end, end.addDays(1)}) {
            addRestructuring(c(), {number, 4000 + number, d, monthly(1, d.addMonths(1))});
            ++number;
        }
    }
    for (int i = 0; i < lawTable().size(); ++i) {
        const LawInUse l = law(i);
        const QList<RestructuringListRow> rows = list(listFilterFor(l, "2", 0, RestructuringListOrder::RegistryNo, false));
        // Only dates are compared, not the number of rows, because a day inserted for one law may
        // also fall inside the window of another.
        QList<QDate> dates;
        for (const RestructuringListRow& r : rows) dates << r.TARIH;
        const QDate start = QDate::fromString(l.CurrentLawWindowStart, "dd.MM.yyyy");
        const QDate end = QDate::fromString(l.CurrentLawWindowEnd, "dd.MM.yyyy");
        EXPECT_TRUE(dates.contains(start)) << l.CurrentLawNo.toStdString();
        EXPECT_TRUE(dates.contains(end)) << l.CurrentLawNo.toStdString();
        // This is what proves the day before and the day after are left out: any listed date
        // beyond either end fails here.
        for (const QDate& d : dates) EXPECT_TRUE(d >= start && d <= end) << l.CurrentLawNo.toStdString();
    }
    // A restructuring dated 10.07.2023 is listed under "7440 S.K".
    const QList<RestructuringListRow> rows7440 = list(filter7440());
    bool tenth = false;
    // No row is inserted for this date on its own; it has to come from the edge days added in the
    // first loop.
    for (const RestructuringListRow& r : rows7440) tenth = tenth || r.TARIH == QDate(2023, 7, 10);
    EXPECT_TRUE(tenth);
}

TEST_F(RestructuringListLogic, RowsCountsSortsAndRevenueTypes)
{
    // YFISNO, voucher, taxpayer / person, instalments.
    addRestructuring(c(), {5, 4005, QDate(2023, 4, 1), monthly(1, QDate(2023, 7, 31), 300), 2, 102});
    // Without an amount, monthly() makes instalments of 100, so twelve of them give the 1200
    // expected below. The last two values are the taxpayer and the registry number, chosen so that
    // each of the three sorts gives a different order.
    addRestructuring(c(), {7, 4007, QDate(2023, 4, 2), monthly(12, QDate(2023, 7, 31)), 1, 101});
    addRestructuring(c(), {6, 4006, QDate(2023, 4, 3), monthly(18, QDate(2023, 7, 31), 50), 3, 100});
    Restructuring water{8, 4008, QDate(2023, 4, 4), monthly(1, QDate(2023, 7, 31))};
    // Same window and same defaults as the others, so only TUR keeps this row out of the lists for
    // "2".
    water.TUR = "1";
    addRestructuring(c(), water);
    Restructuring rent{9, 4009, QDate(2023, 4, 5), monthly(1, QDate(2023, 7, 31))};
    rent.TUR = "3";
    addRestructuring(c(), rent);

    const QList<RestructuringListRow> all = list(filter7440());
    // By restructuring number the newest comes first. 8 and 9 are missing because of their revenue
    // type, not their date.
    ASSERT_EQ(numbers(all), QList<qint64>({7, 6, 5}));
    EXPECT_EQ(all[0].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(all[0].TSAY, 12);
    EXPECT_EQ(all[0].TUTAR, money("1200"));
    EXPECT_EQ(all[2].TUTAR, money("300"));
    EXPECT_EQ(all[1].BILGI(), " ");   // no person row: still listed, no name

    // The item is a position in the instalment count choice, not a count: item 2 stands for 12
    // instalments and finds 7, item 3 for 18 and finds 6. Item 0 lifts the restriction, and item 4
    // is a count that none of these rows has.
    const struct {
        int item;
        QList<qint64> expected;
    } counts[] = {{0, {7, 6, 5}}, {1, {5}}, {2, {7}}, {3, {6}}, {4, {}}};
    for (const auto& t : counts)
        EXPECT_EQ(numbers(list(filter7440(false, instalmentCountOfItem(t.item)))), t.expected) << t.item;

    // Taxpayers 1, 2 and 3 own 7, 5 and 6. This sort and the registry sort below (100, 101, 102)
    // are ascending, unlike the one by restructuring number.
    EXPECT_EQ(numbers(list(filter7440(false, 0, RestructuringListOrder::TaxpayerNo))), QList<qint64>({7, 5, 6}));
    EXPECT_EQ(numbers(list(filter7440(false, 0, RestructuringListOrder::RegistryNo))), QList<qint64>({6, 7, 5}));

    EXPECT_EQ(numbers(list(listFilterFor(law(0), "1", 0, RestructuringListOrder::RestructuringNo, false))),
              QList<qint64>({8}));
    // The filter value "0" is not the stored TUR: it finds the row saved with "3" and leaves out
    // those saved with "1" and "2".
    EXPECT_EQ(numbers(list(listFilterFor(law(0), "0", 0, RestructuringListOrder::RestructuringNo, false))),
              QList<qint64>({9}));

    // Page by page gives the same rows in the same order, in each sort.
    for (const auto order : {RestructuringListOrder::TaxpayerNo, RestructuringListOrder::RegistryNo,
                             RestructuringListOrder::RestructuringNo}) {
        // Payments are switched on here, so paging is checked together with the payment columns.
        const RestructuringListFilter f = filter7440(true, 0, order);
        QList<RestructuringListRow> paged;
        for (;;) {
            // The last row already fetched marks where the next page starts, and a null pointer
            // asks for the first page. The row must therefore carry the values of the current
            // sort; a skipped or repeated row would show up in the comparison after the loop.
            const QList<RestructuringListRow> page =
                restructuringListPage(c(), f, kNow, 2, paged.isEmpty() ? nullptr : &paged.last());
            paged += page;
            // A short page ends the list. Three rows at two per page come as 7, 6 and then 5
            // alone, which stops the loop.
            if (page.size() < 2) break;
        }
        EXPECT_EQ(numbers(paged), numbers(list(f)));
    }

    // Pages of an instalment count: the first candidates, then the counting statement.
    for (int i = 0; i < 7; ++i)
        addRestructuring(c(), {20 + i, 4020 + i, QDate(2023, 5, 1), monthly(i % 2 ? 12 : 1, QDate(2023, 7, 31))});
    // 18 matches a single row and 24 none, which covers a list ending after one page and one empty
    // from the start.
    for (const int count : {1, 12, 18, 24}) {
        const RestructuringListFilter f = filter7440(true, count);
        QList<RestructuringListRow> paged;
        for (;;) {
            const QList<RestructuringListRow> page =
                restructuringListPage(c(), f, kNow, 1, paged.isEmpty() ? nullptr : &paged.last());
            paged += page;
            // With one row per page there is no short page, so only an empty one ends the loop.
            if (page.size() < 1) break;
        }
        EXPECT_EQ(numbers(paged), numbers(list(f))) << count;
        for (const RestructuringListRow& r : paged) EXPECT_EQ(r.TSAY, count);
    }
    EXPECT_EQ(numbers(list(filter7440(false, 12))), QList<qint64>({25, 23, 21, 7}));

    EXPECT_EQ(listRevenueTypeLabel("4"), "İ/R");
    // An unknown type gives an empty label, not an error.
    EXPECT_EQ(listRevenueTypeLabel("7"), "");
    EXPECT_EQ(taxpayerScreenRevenueTypeLabel("5"), "Çtv");
    EXPECT_EQ(revenueTypeOfZuvenItem(2), "4");
}

// Three restructurings cover the combinations: just short of cancellation with archive rows, just
// past it with archive rows, and fully paid without any.
TEST_F(RestructuringListLogic, PaymentColumnsCancellationAndArchiveMark)
{
    const QDate today = kNow.date();
    // 1: first unpaid instalment 121 days ago (and one paid before it): not yet "İPTAL".
    Restructuring r1{1, 4001, QDate(2023, 4, 1), {}};
    // The fourth value, when not zero, marks the instalment as paid. The one 150 days old is paid
    // and must not count; otherwise this restructuring would already be cancelled. Its total is
    // 300, of which 100 is paid and 200 remains.
    r1.instalments = {{1, today.addDays(-150), 100, 777}, {2, today.addDays(-121), 100}, {3, today.addDays(-90), 100}};
    r1.archived = {{250, QDate(2021, 1, 31)}};
    // 2: 122 days ago: "İPTAL".
    Restructuring r2{2, 4002, QDate(2023, 4, 2), {{1, today.addDays(-122), 100}, {2, today.addDays(10), 100}}};
    r2.archived = {{150, QDate(2021, 1, 31)}};
    // 3: everything paid long ago: no status, and no archive rows: "Y".
    Restructuring r3{3, 4003, QDate(2023, 4, 3), {{1, QDate(2023, 7, 31), 100, 778}, {2, QDate(2023, 8, 31), 100, 779}}};
    for (const Restructuring& r : {r1, r2, r3}) addRestructuring(c(), r);

    // "Hesap" off: no payment columns.
    for (const RestructuringListRow& r : list(filter7440(false))) {
        // The payments are an absent optional here, not zeros, and the text methods must cope with
        // that by giving empty strings.
        EXPECT_FALSE(r.payments.has_value());
        EXPECT_EQ(r.TAHSILText(), "");
        EXPECT_EQ(r.DUR(), "");
        EXPECT_EQ(r.EHDUR(), "");
    }
    const QList<RestructuringListRow> rows = list(filter7440(true));
    // The newest number comes first, so index 0 in the table below is restructuring 3 and index 2
    // is restructuring 1.
    ASSERT_EQ(numbers(rows), QList<qint64>({3, 2, 1}));
    const struct {
        int row;
        QString paid, remaining, status, mark;
    } expected[] = {{0, "200,00", "0,00", "", "Y"}, {1, "0,00", "200,00", "İPTAL", ""}, {2, "100,00", "200,00", "", ""}};
    for (const auto& e : expected) {
        const RestructuringListRow& r = rows[e.row];
        ASSERT_TRUE(r.payments.has_value());
        EXPECT_EQ(r.TAHSILText(), e.paid) << r.YFISNO;
        EXPECT_EQ(r.KALANText(), e.remaining) << r.YFISNO;
        EXPECT_EQ(r.DUR(), e.status) << r.YFISNO;
        EXPECT_EQ(r.EHDUR(), e.mark) << r.YFISNO;
        // The one-shot's own statements give what the grouped page gave.
        const RestructuringPayments one = restructuringPayments(c(), r.TUR, r.TEKSICNO, r.MUKNO, r.YFISNO, r.TUTAR, kNow);
        EXPECT_EQ(one.TAHSIL, r.payments->TAHSIL);
        EXPECT_EQ(one.KALAN, r.payments->KALAN);
        EXPECT_EQ(one.DUR, r.payments->DUR);
        EXPECT_EQ(one.archived, r.payments->archived);
    }

    // The boundary itself: 121.75 days.
    const QDateTime due(QDate(2024, 1, 1), QTime(0, 0));
    // 10519200 seconds are 121.75 times 86400, counted from midnight of the due date. Exactly that
    // long is not enough; one second more is. An instalment 121 days old therefore stays open
    // until 18:00 of the day, so the case of restructuring 1 above relies on kNow not being later
    // than that.
    EXPECT_FALSE(dueForCancellation(money("1"), due.date(), due.addSecs(10519200)));
    EXPECT_TRUE(dueForCancellation(money("1"), due.date(), due.addSecs(10519201)));
    // Nothing left to pay, an overpaid amount or a missing due date rules out cancellation,
    // however much time has passed.
    EXPECT_FALSE(dueForCancellation(money("0"), due.date(), due.addDays(300)));
    EXPECT_FALSE(dueForCancellation(money("-5"), due.date(), due.addDays(300)));
    EXPECT_FALSE(dueForCancellation(money("1"), QDate(), due.addDays(300)));
}

// The expected total is built from the same charge function the program uses, called once per
// archived line, so the test checks which lines and dates go in and not the rates themselves.
TEST_F(RestructuringListLogic, PreviousTotalWithChargesUpToTheRestructuringDate)
{
    Restructuring r{1, 4001, QDate(2023, 5, 1), monthly(2, QDate(2023, 7, 31))};
    // Due before the restructuring: charged up to 01.05.2023; due after it (and before now): no
    // charge, the span ends before it starts; the VAT is charged with its line.
    r.archived = {{100, QDate(2021, 1, 31), "01", 0}, {40, QDate(2023, 6, 30), "01", 0}, {200, QDate(2022, 3, 31), "05", 40}};
    addRestructuring(c(), r);
    Restructuring other{2, 4002, QDate(2023, 5, 2), monthly(1, QDate(2023, 7, 31))};
    addRestructuring(c(), other);

    shell::CalculationSettings settings;
    const auto totals = previousTotals(c(), filter7440(), rates, settings, kNow);
    // Passed to each charge call and not looked at afterwards; the checks use only the returned
    // amounts.
    Money d;
    const Money charge1 = shell::GECIKMEBEDELI(rates, settings, "01", d, money("100"), QDate(2021, 1, 31),
                                               QDate(2023, 5, 1), [] { return kNow; });
    // The amount is the line with its VAT, 200 + 40. Charging only the 200 would give a smaller
    // result.
    const Money charge3 = shell::GECIKMEBEDELI(rates, settings, "05", d, money("240"), QDate(2022, 3, 31),
                                               QDate(2023, 5, 1), [] { return kNow; });
    const Money charge2 = shell::GECIKMEBEDELI(rates, settings, "01", d, money("40"), QDate(2023, 6, 30),
                                               QDate(2023, 5, 1), [] { return kNow; });
    EXPECT_GT(charge1, money("40"));   // 27 months at 2 %
    EXPECT_GT(charge3, money("50"));
    EXPECT_TRUE(charge2.isZero());
    // 380 is 100 + 40 + 240. The 40 enters at face value because its charge is zero.
    EXPECT_EQ(totals.value({1, 101}), money("380") + charge1 + charge3);
    // A restructuring without archived lines has no entry at all, not one with a zero total.
    EXPECT_FALSE(totals.contains({2, 101}));
}

// Three kinds of debt must stay apart: restructuring instalments, instalments of a plan and
// ordinary lines due by the cut-off date. The rows are chosen so that putting one into the wrong
// sum changes an amount.
TEST_F(RestructuringListLogic, NewRestructuringSums)
{
    using plan_fixture::Line;
    // Ordinary lines: one due before the cut-off, one after it.
    plan_fixture::addVoucher(c(), 10, {Line{5001, 100, 0, QDate(2022, 6, 30)}, Line{5002, 70, 0, QDate(2023, 3, 31)}});
    // An unpaid restructuring dated in the law year and a paid one.
    addRestructuring(c(), {1, 4001, QDate(2023, 4, 1), {{1, QDate(2023, 7, 31), 60}, {2, QDate(2023, 8, 31), 60, 9}}});
    // An open plan line.
    Line planned{5003, 80, 0, QDate(2022, 1, 31)};
    // The plan number is what makes this an instalment debt. The line is due before the cut-off,
    // yet coveredDebt stays at 100 and does not become 180.
    planned.TAKFISNO = 70;
    plan_fixture::addVoucher(c(), 11, {planned});

    // The registry number comes before the taxpayer number here, while addVoucher takes them the
    // other way round. With both as plain numbers, a swap would compile.
    NewRestructuringSums s = newRestructuringSums(c(), "2", 101, 1, 2023, QDate(2022, 12, 31));
    EXPECT_EQ(s.unpaidRestructuringOfLawYear, money("60"));
    EXPECT_EQ(s.openInstalmentDebt, money("80"));
    EXPECT_EQ(s.coveredDebt, money("100"));
    // Another law year has no unpaid restructuring; another revenue type sees nothing of these.
    EXPECT_TRUE(newRestructuringSums(c(), "2", 101, 1, 2021, QDate(2022, 12, 31)).unpaidRestructuringOfLawYear.isZero());
    s = newRestructuringSums(c(), "1", 101, 1, 2023, QDate(2022, 12, 31));
    EXPECT_TRUE(s.unpaidRestructuringOfLawYear.isZero());
    EXPECT_TRUE(s.openInstalmentDebt.isZero());
    // Only lines due after the cut-off: nothing the law covers.
    plan_fixture::addVoucher(c(), 12, {Line{5010, 90, 0, QDate(2023, 2, 28)}}, 2, 102);
    EXPECT_TRUE(newRestructuringSums(c(), "2", 102, 2, 2023, QDate(2022, 12, 31)).coveredDebt.isZero());

    EXPECT_EQ(newRestructuringTexts(false).noDebt, "DİKKAT! Bu abone için Normal Borç Bulunmamaktadır.");
    EXPECT_EQ(newRestructuringTexts(true).noDebt, "DİKKAT! Bu Mükellef için Normal Borç Bulunmamaktadır.");
    EXPECT_EQ(restructuringNumbers(c(), "2", 101, 1), QList<qint64>({1}));
    // This taxpayer has a voucher but no restructuring, so the list is empty.
    EXPECT_TRUE(restructuringNumbers(c(), "2", 102, 2).isEmpty());
}

// Each list's sums at the voucher grid's largest amounts: every total the lists print or compute
// payments from is the exact sum of the lines it stands for, as each line prints (a sum of
// doubles came through a kuruş or more off the rows).
TEST_F(RestructuringListLogic, EverySumIsTheExactSumOfItsLinesAtTheLargestAmounts)
{
    using plan_fixture::Line;
    struct Amount {
        double TUTAR;
        double KDV;
    };
    // In a double of this size neighbouring values are about 0.0001 apart, and the gap grows with
    // the sum, so adding many lines can drift away from the kuruş.
    const Amount largest{999999999999.99, 0};
    const struct {
        const char* name;
        QList<Amount> lines;
    } cases[] = {
        {"eight lines of the largest amount", QList<Amount>(8, largest)},
        {"a kuruş and the largest amount", {{0.01, 0}, largest}},
        {"the largest amounts with kuruş of VAT",
         {{999999999999.99, 0.01}, {999999999999.97, 0.03}, {123456789012.34, 0.05}, {999999999999.99, 0.01}}},
    };
    const QDate due(2023, 7, 31);
    // Four decimals, so that a leftover smaller than a kuruş also fails instead of being rounded
    // away in the comparison.
    const auto plain = [](const Money& m) { return m.toPlain(4).toStdString(); };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // Each round uses the same restructuring, voucher and line numbers, so the rows of the
        // round before have to go first.
        for (const char* table : {"THKTHS", "TAHAK", "ESTHK"}) c().exec(QStringLiteral("DELETE FROM %1").arg(table));
        // The sum of the lines as their rows print them.
        Money lines;
        // Every amount becomes Money before it is added; adding the doubles first would put the
        // very error under test into the expected value.
        for (const Amount& a : k.lines) lines += Money::fromDouble(a.TUTAR) + Money::fromDouble(a.KDV);

        // A restructuring with the lines twice: paid as its first instalment, open as its second.
        Restructuring r{1, 4001, QDate(2023, 4, 25), {}};
        for (const Amount& a : k.lines) {
            // All lines of one half share instalment number 1 or 2, so the lists have to add up
            // several lines per instalment, not just several instalments.
            r.instalments.append({1, due, a.TUTAR, 5, "01", a.KDV});
            r.instalments.append({2, due.addMonths(1), a.TUTAR, 0, "01", a.KDV});
        }
        addRestructuring(c(), r);
        // An ordinary voucher of the lines, an open plan of them and a paid one.
        QList<Line> ordinary, open, paid;
        qint64 harno = 9000;
        for (const Amount& a : k.lines) {
            ordinary.append(Line{++harno, a.TUTAR, a.KDV, QDate(2022, 6, 30)});
            Line planned{++harno, a.TUTAR, a.KDV, QDate(2022, 6, 30)};
            planned.TAKFISNO = 70;
            open.append(planned);
            // The open list holds its own copy, so the variable can be reused for the paid line.
            // It needs a new number, since two lines would otherwise share one HARNO.
            planned.HARNO = ++harno;
            planned.TAKFISNO = 71;
            planned.THSFISNO = 6;
            paid.append(planned);
        }
        plan_fixture::addVoucher(c(), 30, ordinary);
        plan_fixture::addVoucher(c(), 31, open);
        plan_fixture::addVoucher(c(), 32, paid);
        // 70 - 39 and 71 - 39 are vouchers 31 and 32. The plan number set on the lines above is
        // also written to the vouchers in TAHAK.
        for (qint64 plan : {70, 71})
            c().exec("UPDATE TAHAK SET TAKFISNO=:P WHERE THKFISNO=:F", {{"P", plan}, {"F", plan - 39}});

        const QList<RestructuringListRow> listed = list(filter7440(true));
        ASSERT_EQ(listed.size(), 1);
        // Twice the lines, because the total covers the paid and the open instalment; the paid
        // part below is one half of it.
        EXPECT_EQ(plain(listed[0].TUTAR), plain(lines + lines));
        ASSERT_TRUE(listed[0].payments.has_value());
        EXPECT_EQ(plain(listed[0].payments->TAHSIL), plain(lines));
        EXPECT_EQ(plain(restructuringPayments(c(), "2", 101, 1, 1, listed[0].TUTAR, kNow).TAHSIL), plain(lines));
        const QList<TaxpayerRestructuringRow> own = taxpayerRestructurings(c(), 101, 1, kNow);
        ASSERT_EQ(own.size(), 1);
        EXPECT_EQ(plain(own[0].TUTAR), plain(lines + lines));
        EXPECT_EQ(plain(own[0].payments.TAHSIL), plain(lines));
        const QList<RestructuringPaymentRow> schedule = restructuringPaymentRows(c(), "2", 101, 1, 1);
        // Eight lines per instalment still give two rows, one for each instalment number.
        ASSERT_EQ(schedule.size(), 2);
        for (const RestructuringPaymentRow& row : schedule) EXPECT_EQ(plain(row.TUTAR), plain(lines)) << row.YTAKNO;

        const NewRestructuringSums sums = newRestructuringSums(c(), "2", 101, 1, 2023, QDate(2022, 12, 31));
        EXPECT_EQ(plain(sums.unpaidRestructuringOfLawYear), plain(lines));
        EXPECT_EQ(plain(sums.openInstalmentDebt), plain(lines));
        // The ordinary voucher alone: both plans are due before the cut-off too, but they are not
        // counted here.
        EXPECT_EQ(plain(sums.coveredDebt), plain(lines));
        // Open: the restructuring's second instalment, the ordinary voucher and the open plan.
        for (bool detailed : {true, false}) {
            const QList<OpenDebtRow> debt = openDebtRows(c(), "2", 101, 1, detailed, kNow);
            // Both views give three rows because each kind of debt occurs once. The paid
            // instalment and the paid plan must not appear.
            ASSERT_EQ(debt.size(), 3) << detailed;
            for (const OpenDebtRow& row : debt) EXPECT_EQ(plain(row.TUT), plain(lines)) << detailed << " " << row.THKFISNO;
        }
        EXPECT_EQ(plain(openDebtTotal(c(), "2", 101, 1)), plain(lines + lines + lines));

        const QList<PlanListRow> plans = planList(c(), {});
        ASSERT_EQ(plans.size(), 2);
        for (const PlanListRow& row : plans) {
            EXPECT_EQ(plain(row.BORC), plain(lines)) << row.TAKFISNO;
            // The debt of a plan stays whole after payment; only ODENEN tells the two apart,
            // nothing for 70 and the full amount for 71.
            EXPECT_EQ(plain(row.ODENEN), plain(row.TAKFISNO == 71 ? lines : Money())) << row.TAKFISNO;
        }
    }
}

TEST_F(RestructuringListLogic, LawOfARestructuringAndItsLabel)
{
    // A law none of the dates below selects, so a result of 7143 can only mean that it was carried
    // over.
    LawInUse before;
    ASSERT_TRUE(chooseLaw(3, before));   // 7143, the law viewed before
    // The label and the law follow different date ranges. 20.03.2023 selects 7440 but has no
    // label, and 30.09.2021 is labelled 7326 but keeps the previous law. Changing one range must
    // not be assumed to change the other.
    const struct {
        QDate date;
        QString label;
        QString law;   // "" keeps the law viewed before
    } cases[] = {
        {QDate(2023, 3, 20), "", "7440"},           {QDate(2023, 3, 15), "", "7440"},
        {QDate(2023, 7, 1), "", "7440"},            {QDate(2023, 7, 10), "", ""},
        {QDate(2023, 4, 25), "7440 S.Kanun", "7440"}, {QDate(2019, 5, 5), "", ""},
        {QDate(2021, 9, 30), "7326 S.Kanun", ""},   {QDate(2021, 7, 1), "7326 S.Kanun", "7326"},
        {QDate(2020, 12, 1), "7256 S.Kanun", "7256"}, {QDate(2017, 1, 1), "", ""},
        {QDate(2011, 6, 1), "6111 S.Kanun", "6111"},
    };
    for (const auto& t : cases) {
        EXPECT_EQ(restructuringLawLabel(t.date), t.label) << t.date.toString().toStdString();
        const LawInUse l = KANUNBIL(t.date, before);
        EXPECT_EQ(l.CurrentLawNo, t.law.isEmpty() ? before.CurrentLawNo : t.law) << t.date.toString().toStdString();
        // KANUNBIL replaces the law number and its calculation dates but leaves the list window of
        // the law viewed before, so its result is not a basis for a list filter.
        EXPECT_EQ(l.CurrentLawWindowStart, before.CurrentLawWindowStart);
        // The same date in every case, including those where the previous law is kept.
        EXPECT_EQ(l.NewRestructuringLastDate, QDate(2023, 7, 10));
    }
    const LawInUse l7440 = KANUNBIL(QDate(2023, 5, 5), before);
    EXPECT_EQ(l7440.CurrentLawCutOffDate, QDate(2022, 12, 31));
    EXPECT_EQ(l7440.CurrentLawYear, 2023);
    EXPECT_EQ(l7440.CurrentLawFirstMonth, 7);
    const LawInUse l7326 = KANUNBIL(QDate(2021, 7, 1), before);
    EXPECT_EQ(l7326.CurrentLawCutOffDate, QDate(2021, 4, 30));
    EXPECT_EQ(l7326.CurrentLawFirstMonth, 9);
    // Gives 7440 without looking at a restructuring date.
    const LawInUse fixed = law7440(before);
    EXPECT_EQ(fixed.CurrentLawNo, "7440");
    EXPECT_EQ(fixed.CurrentLawCutOffDate, QDate(2022, 12, 31));
}

TEST_F(RestructuringListLogic, TaxpayerSearchesAndLists)
{
    // Taxpayer 3 belongs to person 102 now, but its vouchers carry registry 101 ("Eski Siciller").
    c().exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
    // Taxpayer 3 is reachable through registry 101 only by its voucher, and taxpayer 4, without a
    // voucher, only by its own record. The two kinds of search therefore give different results.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 102, 'N')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (4, 101, 'N')");
    plan_fixture::addVoucher(c(), 20, {plan_fixture::Line{5020, 10}}, 3, 101);
    plan_fixture::addVoucher(c(), 21, {plan_fixture::Line{5021, 10}}, 1, 101);

    auto taxpayers = [](const QList<TaxpayerListRow>& rows) {
        QList<qint64> n;
        for (const TaxpayerListRow& r : rows) n << r.MUKNO;
        return n;
    };
    // The flag chooses the source: false reads the registry the taxpayer belongs to now, true the
    // one on its vouchers. Taxpayer 1 matches in both ways.
    EXPECT_EQ(taxpayers(taxpayerList(c(), "2", false, 101)), QList<qint64>({1, 4}));
    EXPECT_EQ(taxpayers(taxpayerList(c(), "2", true, 101)), QList<qint64>({1, 3}));
    EXPECT_EQ(taxpayers(taxpayerList(c(), "2", false, 999)), QList<qint64>());
    // For this type the result is the registry number itself.
    EXPECT_EQ(taxpayers(taxpayerList(c(), "5", false, 101)), QList<qint64>({101}));
    // No water subscribers in this database: nothing, and no error.
    EXPECT_EQ(taxpayers(taxpayerList(c(), "1", false, 101)), QList<qint64>());
    EXPECT_EQ(registryOfTaxpayer(c(), "1", 55), 0);
    // Has to stay between the checks: those above need a database without subscribers, those below
    // need this one.
    c().exec("INSERT INTO ABONE (ABONENO, TEKSICNO) VALUES (55, 101)");
    EXPECT_EQ(taxpayers(taxpayerList(c(), "1", false, 101)), QList<qint64>({55}));
    // Water vouchers of taxpayer 1 under registry 101 (the fixture's type "1" voucher).
    EXPECT_EQ(taxpayers(taxpayerList(c(), "1", true, 101)), QList<qint64>({1}));

    EXPECT_EQ(registryOfTaxpayer(c(), "2", 3), 102);
    // An unknown number gives 0, so 0 means "not found" to the callers.
    EXPECT_EQ(registryOfTaxpayer(c(), "2", 99), 0);
    EXPECT_EQ(registryOfTaxpayer(c(), "1", 55), 101);
    EXPECT_EQ(registryOfNationalNumber(c(), "12345678901"), 101);
    EXPECT_EQ(registryOfNationalNumber(c(), "12345678902"), 0);
    // Blanks around the number are accepted, but any other character makes the whole text invalid;
    // the leading digits of "4a2" are not used.
    EXPECT_EQ(parseSearchNumber(" 42 "), 42);
    EXPECT_FALSE(parseSearchNumber("4a2"));
    EXPECT_FALSE(parseSearchNumber("1' OR '1'='1"));
    EXPECT_FALSE(parseSearchNumber(""));

    const auto detail = personDetail(c(), 1);
    // Stops the test when there is no person, since the lines below dereference the result.
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->kindText(), "Gerçek Kişilik");
    EXPECT_EQ(detail->stateText(), "Emekli");
    EXPECT_EQ(detail->BABA, "ALİ");
    EXPECT_FALSE(personDetail(c(), 99));
}

// One debt of each kind, so that state, grouping and charges can be told apart: overdue, due
// today, on a plan, paid, and two restructurings.
TEST_F(RestructuringListLogic, OpenDebtGridRestructuringGridAndTotals)
{
    using plan_fixture::Line;
    const QDate today = kNow.date();
    plan_fixture::addVoucher(c(), 30, {Line{5030, 100, 0, today.addDays(-1)}}, 1, 101, QDate(2024, 1, 5));
    // Due today with 10 of VAT: it counts as 60, is not yet overdue and bears no charge.
    plan_fixture::addVoucher(c(), 31, {Line{5031, 50, 10, today, "05"}}, 1, 101, QDate(2024, 1, 6));
    Line planned{5032, 80, 0, QDate(2024, 2, 28)};
    planned.TAKFISNO = 70;
    plan_fixture::addVoucher(c(), 32, {planned}, 1, 101, QDate(2024, 1, 7));
    Line paid{5033, 30, 0, QDate(2022, 1, 31)};
    // A receipt number makes the line paid, so voucher 33 appears in no grid and no total.
    paid.THSFISNO = 5;
    plan_fixture::addVoucher(c(), 33, {paid}, 1, 101, QDate(2024, 1, 8));
    Restructuring r{1, 4001, QDate(2023, 4, 25), {{1, QDate(2023, 7, 31), 100, 12}, {2, QDate(2023, 8, 31), 100}}};
    addRestructuring(c(), r);
    Restructuring old{2, 4002, QDate(2019, 4, 25), {{1, QDate(2019, 7, 31), 20}}};
    old.archived = {{20, QDate(2018, 1, 31)}};
    addRestructuring(c(), old);

    const QList<OpenDebtRow> detailed = openDebtRows(c(), "2", 101, 1, true, kNow);
    QStringList shown;
    for (const OpenDebtRow& row : detailed)
        shown << QString("%1 %2 %3 %4 %5").arg(row.THKFISNO).arg(row.TAR, row.ACIK1, row.TUT.toDisplay(), row.DUR);
    // The oldest date comes first. The plan row shows "Taksit" although its due date has passed,
    // so the plan takes precedence over the overdue state.
    EXPECT_EQ(shown.join(" | ").toStdString(), QStringList({"4002 25.04.2019 7440 S.K. YAPILANDIRMA 20,00 V.Geçmiş",
                                  // its first line is paid (without a receipt): no state
                                  "4001 25.04.2023 7440 S.K. YAPILANDIRMA 100,00 ",
                                  "30 05.01.2024 FİŞ 30 100,00 V.Geçmiş", "31 06.01.2024 FİŞ 31 60,00 ",
                                  "32 07.01.2024 FİŞ 32 80,00 Taksit"}).join(" | ").toStdString());
    const QList<OpenDebtRow> summary = openDebtRows(c(), "2", 101, 1, false, kNow);
    shown.clear();
    for (const OpenDebtRow& row : summary) shown << row.ACIK1 + " " + row.TUT.toDisplay() + " " + row.TAR + row.DUR;
    // Ordinary vouchers merge into one row, 100 + 60 = 160, while each restructuring keeps its
    // own. Date and state are empty in this view.
    EXPECT_EQ(shown.join(" | ").toStdString(), QStringList({"KALAN BORÇ TUTARI 160,00 ", "TAKSİTLENDİRME 80,00 ", "YAPILANDIRMA 100,00 ",
                                  "YAPILANDIRMA 20,00 "}).join(" | ").toStdString());

    const QList<TaxpayerRestructuringRow> restructurings = taxpayerRestructurings(c(), 101, 1, kNow);
    ASSERT_EQ(restructurings.size(), 2);
    EXPECT_EQ(restructurings[0].YFISNO, 2);
    EXPECT_EQ(restructurings[0].ACIK, "");
    // Empty because this one has archived lines. The other has none and says "Detay Yok", where
    // the general list shows "Y".
    EXPECT_EQ(restructurings[0].EHDUR(), "");
    EXPECT_EQ(restructurings[0].payments.DUR, "İPTAL");
    EXPECT_EQ(restructurings[1].ACIK, "7440 S.Kanun");
    EXPECT_EQ(restructurings[1].payments.TAHSIL, money("100"));
    EXPECT_EQ(restructurings[1].payments.KALAN, money("100"));
    EXPECT_EQ(restructurings[1].payments.DUR, "İPTAL");
    EXPECT_EQ(restructurings[1].EHDUR(), "Detay Yok");

    const Money total = openDebtTotal(c(), "2", 101, 1);
    EXPECT_EQ(total, money("360"));   // 100 + 60 + 80 + 100 + 20
    shell::CalculationSettings settings;
    // The charges are worked out line by line up to kNow and added to the plain total. The plan
    // line is due on 28.02.2024, so kNow has to stay after that date for it to be charged.
    const Money withCharges = openDebtTotalWithCharges(c(), "2", 101, 1, rates, settings, kNow);
    // Charged: the line due yesterday, the plan line, both restructuring lines; today's is not.
    Money d;
    const auto now = [] { return kNow; };
    const Money charges =
        shell::GECIKMEBEDELI(rates, settings, "01", d, money("100"), today.addDays(-1), today, now) +
        shell::GECIKMEBEDELI(rates, settings, "01", d, money("80"), QDate(2024, 2, 28), today, now) +
        shell::GECIKMEBEDELI(rates, settings, "01", d, money("100"), QDate(2023, 8, 31), today, now) +
        shell::GECIKMEBEDELI(rates, settings, "01", d, money("20"), QDate(2019, 7, 31), today, now);
    EXPECT_GT(charges, money("10"));
    EXPECT_EQ(withCharges, total + charges);
}

// The sheet gets the listed rows and picks those due for cancellation itself, so the page break
// has to follow the number written, not the number passed in.
TEST_F(RestructuringListLogic, CancellationSheetEndsItsPageAfterTheLastDataRow)
{
    const QDate today = kNow.date();
    // 1 and 3 are due for cancellation, 2 between them is not: two data rows, rows 5 and 6.
    addRestructuring(c(), {1, 4001, QDate(2023, 4, 1), {{1, today.addDays(-200), 100}}});
    addRestructuring(c(), {2, 4002, QDate(2023, 4, 2), {{1, today.addDays(-10), 100}}});
    addRestructuring(c(), {3, 4003, QDate(2023, 4, 3), {{1, today.addDays(-130), 40}, {2, today.addDays(20), 40}}});
    const QList<RestructuringListRow> rows = list(filter7440(true));
    ASSERT_EQ(numbers(rows), QList<qint64>({3, 2, 1}));
    // Removes its files when the test ends, so the sheets must be read before that.
    QTemporaryDir dir;
    const struct {
        QList<RestructuringListRow> rows;
        int written;
        // The first number of the break entry is the last data row: four rows stand above the
        // data, so two rows end at 6 and one at 5. Without data rows there is no break.
        QString breaks;
    } cases[] = {{rows, 2, "1/1 6/16383/1"}, {rows.mid(1, 1), 0, ""}, {rows.mid(2), 1, "1/1 5/16383/1"}};
    int n = 0;
    for (const auto& k : cases) {
        // A file of its own for each case, so a sheet that was not written cannot be mistaken for
        // the one before.
        const QString path = dir.filePath(QString("iptal%1.xlsx").arg(++n));
        EXPECT_EQ(writeCancellationSheet(c(), k.rows, "7440 S.K", path), k.written) << n;
        const report_test::Sheet sheet = report_test::readSheet(path);
        // The case with nothing to write must still leave a readable file, with the four rows
        // above the data.
        ASSERT_TRUE(sheet.ok) << n;
        EXPECT_EQ(sheet.lastRow(), 4 + k.written) << n;
        EXPECT_EQ(sheet.rowBreaks, k.breaks) << n;
    }
}
