/*
 * Checks the remaining-debt list, its charges, pages, debt sheets, account summary and accrued and
 * collected totals against answers worked out in memory from the fixture's own lines. The expected
 * side repeats the selection rules in plain C++ over allLines(), so a change to a rule in the
 * queries has to be matched in listTakes and expectedRows. The paging tests take another road:
 * they read the whole list once and require the joined pages to equal it. Charges need a fixed
 * order, first reading the rows and then computing charges on them with rates loaded from the same
 * database.
 */
#include "debt_list_fixture.h"
#include "debts/remaining_debts.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

using namespace debts;
using namespace debt_list_fixture;

namespace {

using LinePredicate = std::function<bool(const LedgerLine&)>;

// Each part becomes Money before the addition, so no sum of doubles enters the expected values.
// Voucher 2001's second line gives 50 + 10 = 60.
Money openOf(const statement_fixture::Line& l) { return Money::fromDouble(l.TUTAR) + Money::fromDouble(l.KDV); }

// What the list's line selection must take, written out plainly from the fixture.
bool listTakes(const LedgerLine& x, const DebtListFilter& f)
{
    const statement_fixture::Line& l = x.line;
    // An open line is one of TUR "2" whose THSFISNO is null or zero. Of taxpayer 6's two lines the
    // 25 carries 91 there and counts as paid.
    if (x.TUR != "2" || !zeroOrEmpty(l.THSFISNO)) return false;
    // Both lookups must succeed, as the list needs a taxpayer row and a registry row. Taxpayer 6
    // is known, but person 107 has no registry type here, so the 75 still open is not listed.
    if (!taxpayers().contains(x.MUKNO) || !personTypes().contains(x.TEKSICNO)) return false;
    if (f.personType != PersonType::All && personTypes().value(x.TEKSICNO) != personTypeCode(f.personType))
        return false;
    // Years compare as text and an unset bound becomes "0". With yearTo 2023 alone the lower bound
    // "0" lets 2023 through and stops 2024; with yearFrom 2023 alone the upper bound "0" lets
    // neither through, so that case expects an empty list.
    if ((f.yearFrom != 0 || f.yearTo != 0) &&
        !(l.YIL >= QString::number(f.yearFrom) && l.YIL <= QString::number(f.yearTo)))
        return false;
    if (f.periodNo != 0 && l.DONEM != f.periodNo) return false;
    // The due date limit is inclusive: a line due on dueBy itself is taken.
    if (f.dueOnly && !(l.VTAR <= f.dueBy)) return false;
    if (f.excludeRestructuring && !zeroOrEmpty(l.YFISNO)) return false;
    if (f.excludePlans && !zeroOrEmpty(l.TAKFISNO)) return false;
    return true;
}

// One expected row. The key is the pair of taxpayer and registry number, because person 101 stands
// under taxpayers 1 and 3 and must give two rows.
struct Expected {
    qint64 MUKNO;
    qint64 TEKSICNO;
    Money BAKIYE;
};

// SICIL names for the name order (null names first, as the database sorts them).
QString sortName(qint64 teksicno)
{
    // Registry 106 is left out on purpose of the lookup: value() then gives a null string, which
    // sorts before the others. Registry 102 sorts as "HASAN KAYA" although its row displays "ÇINAR
    // LTD", so the order follows the person's name and not the displayed title.
    static const QMap<qint64, QString> names = {{101, "AHMET YILMAZ"}, {102, "HASAN KAYA"},
                                                {103, "AYŞE DEMİR"}, {105, "AHMET YILMAZ ESKİ"}};
    return names.value(teksicno);
}

// Builds the expected list in three steps: sum the selected lines per holder, drop the sums
// outside the amount range, then reorder if the filter asks for names. The range must come after
// the summing, since it judges a holder's whole debt and not single lines.
QList<Expected> expectedRows(const DebtListFilter& f)
{
    // The map keeps its keys sorted by taxpayer number and then registry number, which is already
    // the list's number order.
    std::map<std::pair<qint64, qint64>, Money> sums;
    for (const LedgerLine& x : allLines())
        if (listTakes(x, f)) sums[{x.MUKNO, x.TEKSICNO}] += openOf(x.line);
    QList<Expected> rows;
    for (const auto& [key, sum] : sums) {
        // An upper bound above zero switches on the full range with both ends included. A range of
        // 1200 to 100 is not swapped round: no sum can be at least 1200 and at most 100, so no row
        // is expected.
        if (f.amountTo > Money() && !(sum >= f.amountFrom && sum <= f.amountTo)) continue;
        // With a zero upper bound only the lower one applies, so 1000 alone means 1000 or more.
        if (f.amountTo.isZero() && f.amountFrom > Money() && sum < f.amountFrom) continue;
        rows << Expected{key.first, key.second, sum};
    }
    // The sort must be stable: rows of equal name keep their number order, so 1/101 stays ahead of
    // 3/101.
    if (f.order == DebtListOrder::ByName)
        std::stable_sort(rows.begin(), rows.end(), [](const Expected& a, const Expected& b) {
            return sortName(a.TEKSICNO) < sortName(b.TEKSICNO);
        });
    return rows;
}

// Gives the tests a newly opened database holding the fixture's city, so the tests that delete
// lines or drop an index do not disturb the others.
class DebtLists : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        build(c());
        // The rates are read from the database, so this comes after it is filled. A test that
        // swaps the connection and wants charges has to reload them too.
        rates.reload(c());
    }
    db::Connection& c() { return *connection; }

    // The charge of one line as the statement-by-statement form of the charge routine gives it,
    // on TUTAR alone as the desk charges it (VAT is not charged on).
    Money chargeOf(const statement_fixture::Line& l)
    {
        Money discount;
        // The clock stands still at kNow, so the expected charge does not depend on the day the
        // tests run.
        const shell::Clock clock = [] { return kNow; };
        return shell::GECIKMEBEDELI(c(), settings, l.YHKOD, discount, Money::fromDouble(l.TUTAR), l.VTAR, kNow.date(),
                                    clock);
    }

    // c() dereferences this pointer, so it can be used only once SetUp has run. A test may replace
    // the connection, but must then call build again.
    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

// A named change to a default filter. The name goes into SCOPED_TRACE, so a failure inside the
// loops tells which case it belongs to.
struct FilterCase {
    const char* name;
    std::function<void(DebtListFilter&)> set;
};

// Shared by the test of rows and sums and by the paging test, so a case added here runs through
// both. The paging test sets the order itself after applying a case.
const QList<FilterCase>& filterCases()
{
    static const QList<FilterCase> cases = {
        {"all", [](DebtListFilter&) {}},
        {"private persons", [](DebtListFilter& f) { f.personType = PersonType::Private; }},
        {"organisations", [](DebtListFilter& f) { f.personType = PersonType::Corporate; }},
        {"public bodies", [](DebtListFilter& f) { f.personType = PersonType::Public; }},
        {"first year only", [](DebtListFilter& f) { f.yearFrom = 2023; }},
        {"second year only", [](DebtListFilter& f) { f.yearTo = 2023; }},
        {"both years", [](DebtListFilter& f) { f.yearFrom = 2024; f.yearTo = 2024; }},
        {"a period", [](DebtListFilter& f) { f.periodNo = 2; }},
        {"due by a date", [](DebtListFilter& f) { f.dueOnly = true; f.dueBy = QDate(2024, 1, 15); }},
        {"no restructuring", [](DebtListFilter& f) { f.excludeRestructuring = true; }},
        {"no plans", [](DebtListFilter& f) { f.excludePlans = true; }},
        {"lower bound", [](DebtListFilter& f) { f.amountFrom = Money::fromDouble(1000); }},
        {"range with its ends", [](DebtListFilter& f) {
             // The ends are meant to fall on real balances: row 1/105 owes exactly 80 and has to
             // be listed.
             f.amountFrom = Money::fromDouble(80);
             f.amountTo = Money::fromDouble(1200);
         }},
        {"range just below a row", [](DebtListFilter& f) {
             // The upper end is one kuruş under the 1200 of the case before, so a holder owing
             // exactly 1200 drops out.
             f.amountFrom = Money::fromDouble(100);
             f.amountTo = Money::fromDouble(1199.99);
         }},
        {"range upside down", [](DebtListFilter& f) {
             // A lower bound above the upper one expects an empty list, not an error and not a
             // swapped range.
             f.amountFrom = Money::fromDouble(1200);
             f.amountTo = Money::fromDouble(100);
         }},
        {"by name", [](DebtListFilter& f) { f.order = DebtListOrder::ByName; }},
        {"by name, private, 2023", [](DebtListFilter& f) {
             f.order = DebtListOrder::ByName;
             f.personType = PersonType::Private;
             f.yearTo = 2023;
         }},
    };
    return cases;
}

// Compares rows, order and sums with expectedRows for each filter case. Sizes are asserted before
// the loop because a mismatch would let the index run past the shorter list.
TEST_F(DebtLists, RemainingDebtFiltersSelectTheRightRowsAndSums)
{
    for (const FilterCase& fc : filterCases()) {
        SCOPED_TRACE(fc.name);
        DebtListFilter f;
        fc.set(f);
        const QList<RemainingDebtRow> got = readRemainingDebts(c(), f);
        const QList<Expected> want = expectedRows(f);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].MUKNO, want[i].MUKNO) << i;
            EXPECT_EQ(got[i].TEKSICNO, want[i].TEKSICNO) << i;
            EXPECT_EQ(got[i].BAKIYE, want[i].BAKIYE) << i;
            // Reading alone leaves rows uncharged, and an uncharged row's TOPLAM is just its
            // balance. computeCharges is the step that adds to it.
            EXPECT_FALSE(got[i].charged);
            EXPECT_EQ(got[i].TOPLAM(), got[i].BAKIYE);
        }
        // The principal total: the lines' sum without grouping, none under an amount range.
        const std::optional<Money> total = principalTotal(c(), f);
        // An amount range applies to a holder's grouped sum, while this total adds lines without
        // grouping, so under a range no total is given at all.
        if (f.hasAmount()) {
            EXPECT_FALSE(total.has_value());
        } else {
            Money sum;
            for (const LedgerLine& x : allLines())
                if (listTakes(x, f)) sum += openOf(x.line);
            ASSERT_TRUE(total.has_value());
            EXPECT_EQ(*total, sum);
        }
    }
}

// The amount range at the largest amounts: a holder whose debt is at an end of the range is
// listed, one a kuruş past it is not (the range was judged on a sum of doubles, which there is
// off by more than the tolerance it allowed).
TEST_F(DebtLists, TheAmountRangeJudgesItsEndsExactlyAtTheLargestAmounts)
{
    // The expected sums are text and go through Money::parse, so no double touches them: 0.01 +
    // 999999999999.99 is 1000000000000.00, and eight times 999999999999.99 is 7999999999999.92.
    const struct {
        const char* name;
        QList<double> amounts;
        const char* sum;
    } holders[] = {
        {"a kuruş and the largest amount", {0.01, 999999999999.99}, "1000000000000.00"},
        {"eight lines of the largest amount", QList<double>(8, 999999999999.99), "7999999999999.92"},
    };
    // A hundred units make one kuruş, 0.01, so a unit is a ten-thousandth. That is why the
    // balances below are compared as text with four decimals.
    const Money kurus = Money::fromUnits(100);
    for (const auto& h : holders) {
        SCOPED_TRACE(h.name);
        // With the ledger emptied, the lines inserted next all belong to holder 1/101, so the list
        // can have one row or none.
        c().exec("DELETE FROM THKTHS");
        qint64 harno = 9000;
        for (double amount : h.amounts)
            c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                     "GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES ('2', 1001, "
                     "101, 1, :H, '01', '2023', 1, '2023-05-31', :T, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0)",
                     {{"H", ++harno}, {"T", amount}});
        const Money sum = *Money::parse(h.sum);
        // An upper bound of Money() means no upper bound. For a debt of 1000000000000.00 the
        // ranges starting or ending exactly there list it, while a start of 1000000000000.01 or an
        // end of 999999999999.99 does not.
        const struct {
            Money from, to;
            bool listed;
        } ranges[] = {{sum, Money(), true}, {sum, sum, true}, {kurus, sum, true}, {sum + kurus, Money(), false},
                      {kurus, sum - kurus, false}};
        for (const auto& r : ranges) {
            DebtListFilter f;
            f.amountFrom = r.from;
            f.amountTo = r.to;
            const QList<RemainingDebtRow> got = readRemainingDebts(c(), f);
            const std::string range = (r.from.toPlain() + " - " + r.to.toPlain()).toStdString();
            ASSERT_EQ(got.size(), r.listed ? 1 : 0) << range;
            if (r.listed) EXPECT_EQ(got[0].BAKIYE.toPlain(4).toStdString(), sum.toPlain(4).toStdString()) << range;
        }
    }
}

TEST_F(DebtLists, NotableRowsOfTheList)
{
    const QList<RemainingDebtRow> rows = readRemainingDebts(c(), DebtListFilter{});
    // Returns a pointer into rows, or null when the holder is not listed. The checks assert that
    // it is not null before using it, since a missing row would otherwise crash the test run.
    const auto find = [&](qint64 mukno, qint64 teksicno) -> const RemainingDebtRow* {
        for (const RemainingDebtRow& r : rows)
            if (r.MUKNO == mukno && r.TEKSICNO == teksicno) return &r;
        return nullptr;
    };
    // One person with two taxpayer numbers: two rows; the empty-numbered line of registry 105 counts.
    ASSERT_NE(find(1, 101), nullptr);
    ASSERT_NE(find(3, 101), nullptr);
    ASSERT_NE(find(1, 105), nullptr);
    EXPECT_EQ(find(1, 105)->BAKIYE, Money::fromDouble(80));
    EXPECT_EQ(find(1, 101)->BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(find(1, 101)->MESLEK, "MEMUR");
    EXPECT_EQ(find(1, 101)->BABA, "ALİ");
    ASSERT_NE(find(2, 102), nullptr);
    EXPECT_EQ(find(2, 102)->BILGI(), "ÇINAR LTD");
    ASSERT_NE(find(5, 106), nullptr);
    EXPECT_EQ(find(5, 106)->BILGI(), "İL ÖZEL İDARESİ");
    // A person without a SICIL row is not listed; neither is the water line.
    EXPECT_EQ(find(6, 107), nullptr);

    const QList<RemainingDebtRow> publicBodies = readRemainingDebts(c(), [] {
        DebtListFilter f;
        f.personType = PersonType::Public;
        return f;
    }());
    // Registry 106 is the only person of type "K" in the fixture, so the one row must be taxpayer
    // 5.
    ASSERT_EQ(publicBodies.size(), 1);
    EXPECT_EQ(publicBodies[0].MUKNO, 5);
}

// Covers paging by row offset: first is the number of rows to skip and 2 the page size. Both
// orders have to be stable between reads, or a row could turn up on two pages.
TEST_F(DebtLists, PagesJoinUpToTheWholeList)
{
    for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
        DebtListFilter f;
        f.order = order;
        const QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
        // At least five rows guarantee three pages or more at two rows each, so joins between
        // pages are really crossed.
        ASSERT_GE(whole.size(), 5);
        QList<RemainingDebtRow> paged;
        for (int first = 0;; first += 2) {
            const QList<RemainingDebtRow> page = readRemainingDebts(c(), f, first, 2);
            paged += page;
            // A short page ends the loop. Five rows come as 2, 2 and 1; six rows come as 2, 2, 2
            // and then an empty page, because offset paging does not announce its end.
            if (page.size() < 2) break;
        }
        ASSERT_EQ(paged.size(), whole.size());
        for (int i = 0; i < whole.size(); ++i) {
            EXPECT_EQ(paged[i].MUKNO, whole[i].MUKNO);
            EXPECT_EQ(paged[i].TEKSICNO, whole[i].TEKSICNO);
        }
    }
}

// A plan holds the line: a plan line of a voucher not paid line by line ("A"); the desk takes it
// only through its plan, and no paper charges it. A plan line of a voucher paid line by line is
// charged as the desk charges it.
bool heldByPlan(const statement_fixture::Line& l)
{
    // A line without a plan number cannot be held. The fixture's extra lines all have zero here,
    // so searching the statement's own vouchers below is enough.
    if (zeroOrEmpty(l.TAKFISNO)) return false;
    for (const statement_fixture::Voucher& v : statement_fixture::vouchers())
        if (v.THKFISNO == l.THKFISNO) return v.THSDUR.toString() != QLatin1String("A");
    // A plan line whose voucher is not found counts as held, and so expects no charge.
    return true;
}

// Rebuilds each row's charge from the ledger lines and compares it with computeCharges. The
// balance still includes lines that bear no charge, such as those held by a plan or not yet due,
// so GEC covers fewer lines than BAKIYE.
TEST_F(DebtLists, ChargesEqualTheChargeRoutineLineByLine)
{
    struct Case {
        const char* name;
        std::function<void(DebtListFilter&)> set;
    };
    const QList<Case> cases = {
        {"up to now", [](DebtListFilter&) {}},
        {"due by yesterday", [](DebtListFilter& f) { f.dueOnly = true; f.dueBy = kNow.date().addDays(-1); }},
        {"due by a later date", [](DebtListFilter& f) { f.dueOnly = true; f.dueBy = QDate(2024, 12, 31); }},
        {"plans left out", [](DebtListFilter& f) { f.excludePlans = true; }},
        {"one year", [](DebtListFilter& f) { f.yearFrom = 2024; f.yearTo = 2024; }},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        DebtListFilter f;
        f.withCharges = true;
        cs.set(f);
        QList<RemainingDebtRow> rows = readRemainingDebts(c(), f);
        // Has to follow the read, with the same filter, because it fills in the rows already
        // there. Another filter here would charge lines that the balance leaves out.
        computeCharges(c(), f, rates, settings, kNow, rows);
        for (const RemainingDebtRow& r : rows) {
            Money want;
            for (const LedgerLine& x : allLines()) {
                if (x.MUKNO != r.MUKNO || x.TEKSICNO != r.TEKSICNO || !listTakes(x, f)) continue;
                if (heldByPlan(x.line)) continue;   // the lines a plan holds are never charged
                // The charge limit is the filter's due date if it has one, otherwise today. The
                // next check caps it at today as well, so a limit of 2024-12-31 charges nothing
                // that falls due after kNow.
                if (x.line.VTAR > (f.dueOnly ? f.dueBy : kNow.date())) continue;
                if (x.line.VTAR > kNow.date()) continue;
                want += chargeOf(x.line);
            }
            EXPECT_TRUE(r.charged);
            EXPECT_EQ(r.GEC, want) << r.MUKNO << "/" << r.TEKSICNO;
            EXPECT_EQ(r.TOPLAM(), r.BAKIYE + r.GEC);
        }
    }
    // The cases above can tell: the overdue lines do carry charges, and the plan line would.
    EXPECT_GT(chargeOf(statement_fixture::line(8)), Money());   // due yesterday
    EXPECT_GT(chargeOf(statement_fixture::line(11)), Money());  // a plan line, overdue
}

// Moves the due date limit across kNow, taking the day before, the day itself and the day after.
// The third step must give the same charge as the second, since later due dates are not charged.
TEST_F(DebtLists, ChargesOfTodayYesterdayAndTomorrow)
{
    // Taxpayer 1 / 101, only 2024 lines of period 1 of voucher 1002's days.
    DebtListFilter f;
    f.withCharges = true;
    f.yearFrom = 2024;
    f.yearTo = 2024;
    f.periodNo = 1;
    f.dueOnly = true;
    for (const auto& [due, lines] : {std::pair{QDate(2024, 3, 19), QList<int>{6, 8}},
                                     std::pair{QDate(2024, 3, 20), QList<int>{6, 8, 9}},
                                     std::pair{QDate(2024, 3, 21), QList<int>{6, 8, 9}}}) {
        f.dueBy = due;
        QList<RemainingDebtRow> rows = readRemainingDebts(c(), f);
        computeCharges(c(), f, rates, settings, kNow, rows);
        // The filter does not name a taxpayer, so other holders may be in the list too and the row
        // has to be looked up by both numbers.
        const auto it = std::find_if(rows.begin(), rows.end(),
                                     [](const RemainingDebtRow& r) { return r.MUKNO == 1 && r.TEKSICNO == 101; });
        ASSERT_NE(it, rows.end());
        Money want;
        for (int h : lines) want += chargeOf(statement_fixture::line(h));
        EXPECT_EQ(it->GEC, want) << due.toString().toStdString();
    }
}

TEST_F(DebtLists, WalkingTheWholeListMatchesThePages)
{
    DebtListFilter f;
    f.withCharges = true;
    QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
    computeCharges(c(), f, rates, settings, kNow, whole);
    QList<RemainingDebtRow> walked;
    // Holds a pointer to the rate cache, not a copy, so the cache must live as long as the basis
    // is in use.
    const ChargeBasis basis{&rates, settings, kNow};
    // The walk charges the rows itself from the basis, so the callback sees finished rows and no
    // computeCharges call follows. The result is the number of rows handed over.
    const int n = forEachRemainingDebt(
        c(), f, basis,
        [&](const RemainingDebtRow& r) {
            walked << r;
            return true;
        },
        2);
    ASSERT_EQ(n, whole.size());
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(walked[i].MUKNO, whole[i].MUKNO);
        EXPECT_EQ(walked[i].GEC, whole[i].GEC);
        EXPECT_EQ(walked[i].BAKIYE, whole[i].BAKIYE);
    }
    int stoppedAt = 0;
    // The callback answers true for rows one and two and false for the third, which stops the
    // walk. A fourth call would raise the counter to 4 and fail the check below.
    forEachRemainingDebt(c(), f, basis, [&](const RemainingDebtRow&) { return ++stoppedAt < 3; }, 2);
    EXPECT_EQ(stoppedAt, 3);
}

// The list's filter decides who gets a sheet but not what stands on it. Taxpayer 2 is listed here
// for 2024, yet voucher 2001 brings both its 700 of 2023 and its 60 of 2024 to the sheet.
TEST_F(DebtLists, DebtSheetsIgnoreTheListsFilters)
{
    // By name the rows do not come in number order: their sheets are read by their numbers.
    for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
        SCOPED_TRACE(order == DebtListOrder::ByName ? "by name" : "by number");
        DebtListFilter f;
        f.order = order;
        f.yearFrom = 2024;
        f.yearTo = 2024;
        f.excludePlans = true;
        const QList<RemainingDebtRow> rows = readRemainingDebts(c(), f);
        ASSERT_FALSE(rows.isEmpty());
        int sheets = 0;
        forEachDebtSheet(c(), rows, [&](const RemainingDebtRow& r, const QList<DebtSheetLine>& lines) {
            // Sheets must arrive in the order of the rows passed in, so the running count serves
            // as the index. Only EXPECT checks fit in this lambda: a gtest ASSERT returns without
            // a value, and the lambda returns bool.
            EXPECT_EQ(r.MUKNO, rows[sheets].MUKNO);
            ++sheets;
            // A sheet has one line per voucher date and year, sorted by date and then year as the
            // map sorts its keys. Several ledger lines with the same pair are added together.
            std::map<std::pair<QDate, QString>, Money> want;
            for (const LedgerLine& x : allLines())
                if (x.TUR == "2" && x.MUKNO == r.MUKNO && x.TEKSICNO == r.TEKSICNO && zeroOrEmpty(x.line.THSFISNO) &&
                    x.line.THKFISNO > 0)
                    want[{x.voucherDate, x.line.YIL}] += openOf(x.line);
            EXPECT_EQ(lines.size(), static_cast<qsizetype>(want.size())) << r.MUKNO;
            int i = 0;
            for (const auto& [key, sum] : want) {
                // The size check above does not stop the test, so this keeps a sheet that is too
                // short from being read past its end.
                if (i >= lines.size()) break;
                EXPECT_EQ(lines[i].TARIH, key.first);
                EXPECT_EQ(lines[i].ACK, key.second + " Zerpa Vergisi");
                EXPECT_EQ(lines[i].TOPLAM, sum);
                ++i;
            }
            return true;
        });
        EXPECT_EQ(sheets, rows.size());
    }
}

// The summary groups by account and has rules of its own beside the list's filter: plan lines and
// lines without a voucher stay out whether or not the filter asks for it.
TEST_F(DebtLists, SummaryByAccountUnderTheListsFilters)
{
    const QDate today = kNow.date();
    // The last day of kNow's month, which is the summary's due limit in place of the filter's
    // dueBy.
    const QDate monthEnd(2024, 3, 31);
    const QList<FilterCase> cases = {
        {"all", [](DebtListFilter&) {}},
        {"due: end of this month, not the list's date",
         [](DebtListFilter& f) { f.dueOnly = true; f.dueBy = QDate(2023, 1, 1); }},
        {"plans ticked", [](DebtListFilter& f) { f.excludePlans = true; }},
        {"private with years", [](DebtListFilter& f) {
             f.personType = PersonType::Private;
             f.yearTo = 2023;
             f.excludeRestructuring = true;
         }},
        {"amount range", [](DebtListFilter& f) {
             f.amountFrom = Money::fromDouble(100);
             f.amountTo = Money::fromDouble(6000);
         }},
        {"lower bound", [](DebtListFilter& f) { f.amountFrom = Money::fromDouble(1000); }},
    };
    for (const FilterCase& fc : cases) {
        SCOPED_TRACE(fc.name);
        DebtListFilter f;
        fc.set(f);
        // Two sums are kept because they serve different ends: a row shows TUTAR alone, while the
        // amount range is judged on TUTAR plus KDV.
        std::map<QString, std::pair<Money, Money>> accounts;   // TUTAR, TUTAR + KDV
        Money total;
        for (const LedgerLine& x : allLines()) {
            const statement_fixture::Line& l = x.line;
            if (x.TUR != "2" || l.THKFISNO <= 0 || !zeroOrEmpty(l.THSFISNO) || !zeroOrEmpty(l.TAKFISNO)) continue;
            if (!personTypes().contains(x.TEKSICNO)) continue;
            DebtListFilter lineFilter = f;
            // The list's own due rule is switched off and the month end applied afterwards. With
            // dueBy at 2023-01-01 a line due on 2023-05-31 is still expected.
            lineFilter.dueOnly = false;
            LedgerLine withTaxpayer = x;
            if (!taxpayers().contains(x.MUKNO)) withTaxpayer.MUKNO = 1;   // the summary does not need MUKELLEF
            if (!listTakes(withTaxpayer, lineFilter)) continue;
            if (f.dueOnly && l.VTAR > monthEnd) continue;
            // Added before the account check, so the total includes lines whose account has no row
            // of its own.
            total += Money::fromDouble(l.TUTAR);
            if (l.YHKOD == "09") continue;   // no account row
            accounts[l.YHKOD].first += Money::fromDouble(l.TUTAR);
            accounts[l.YHKOD].second += openOf(l);
        }
        const DebtSummary s = readDebtSummary(c(), f, today);
        QList<DebtSummaryRow> want;
        for (const auto& [code, sums] : accounts) {
            // The range is applied to an account's sum over all its holders, not to a single
            // holder's debt as in the list.
            if (f.amountTo > Money() && !(sums.second >= f.amountFrom && sums.second <= f.amountTo)) continue;
            if (f.amountTo.isZero() && f.amountFrom > Money() && sums.second < f.amountFrom) continue;
            // Only accounts "01" and "02" are foreseen. A fixture line on a further account would
            // need its name added here.
            want << DebtSummaryRow{code, code == "01" ? "BİNA VERGİSİ" : "ARSA VERGİSİ", sums.first};
        }
        ASSERT_EQ(s.rows.size(), want.size());
        for (int i = 0; i < want.size(); ++i) {
            EXPECT_EQ(s.rows[i].YHKOD, want[i].YHKOD);
            EXPECT_EQ(s.rows[i].YHADI, want[i].YHADI);
            EXPECT_EQ(s.rows[i].TOPBORC, want[i].TOPBORC);
        }
        if (f.hasAmount()) {
            EXPECT_FALSE(s.total.has_value());
        } else {
            ASSERT_TRUE(s.total.has_value());
            EXPECT_EQ(*s.total, total);
        }
    }
}

TEST_F(DebtLists, SummaryTotalTakesLinesWithoutAnAccountRow)
{
    const DebtSummary s = readDebtSummary(c(), DebtListFilter{}, kNow.date());
    Money rows;
    for (const DebtSummaryRow& r : s.rows) rows += r.TOPBORC;
    ASSERT_TRUE(s.total.has_value());
    // The gap of 40 is voucher 2003's line on account "09", which enters the total but has no row.
    EXPECT_EQ(*s.total - rows, Money::fromDouble(40));
}

// Here a row stands for a taxpayer and not for a holder with open debt, so taxpayers without lines
// are expected too. Paid lines count as accrued and again as collected.
TEST_F(DebtLists, AccruedAndCollectedTotals)
{
    const QList<std::pair<const char*, AccruedCollectedFilter>> cases = {
        {"all by number", {}},
        {"all by name", {DebtListOrder::ByName, PersonType::All, -1}},
        {"private", {DebtListOrder::ByNumber, PersonType::Private, -1}},
        {"organisations", {DebtListOrder::ByNumber, PersonType::Corporate, -1}},
        {"public bodies", {DebtListOrder::ByNumber, PersonType::Public, -1}},
        {"profession", {DebtListOrder::ByName, PersonType::All, 1}},
    };
    for (const auto& [name, f] : cases) {
        SCOPED_TRACE(name);
        QList<qint64> want;
        // The map walks its keys in ascending order, which gives the order by number before any
        // sorting by name.
        for (auto it = taxpayers().begin(); it != taxpayers().end(); ++it) {
            const qint64 teksicno = it.value();
            // Registry 107 has no type, so the lookup gives an empty text. Taxpayer 6 therefore
            // appears when all types are asked for and under none of the single types.
            if (f.personType != PersonType::All &&
                personTypes().value(teksicno) != personTypeCode(f.personType))
                continue;
            // A profession code of -1 means no filter. Code 1 belongs to person 101 alone, so
            // taxpayers 1 and 3 are expected.
            if (f.professionCode != -1 && !(f.professionCode == 1 && teksicno == 101)) continue;
            want << it.key();
        }
        if (f.order == DebtListOrder::ByName)
            std::stable_sort(want.begin(), want.end(), [](qint64 a, qint64 b) {
                // Taxpayer 7 has no lines and so never needed a name in sortName, but is listed
                // here. Taxpayers 5 and 6 get a null name and come first, kept in number order by
                // the stable sort.
                const QMap<qint64, QString> names = {{104, "DENİZ ÖZ"}};
                const auto n = [&](qint64 m) {
                    const qint64 s = taxpayers().value(m);
                    return names.contains(s) ? names.value(s) : sortName(s);
                };
                return n(a) < n(b);
            });
        const QList<AccruedCollectedRow> got = readAccruedCollected(c(), f);
        ASSERT_EQ(got.size(), want.size());
        for (int i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].MUKNO, want[i]);
            Money accrued, collected;
            for (const LedgerLine& x : allLines()) {
                // Lines are matched on both numbers, so a line of taxpayer 1 under registry 105
                // does not enter a row that carries registry 101.
                if (x.TUR != "2" || x.line.THKFISNO <= 0 || x.MUKNO != got[i].MUKNO ||
                    x.TEKSICNO != got[i].TEKSICNO)
                    continue;
                accrued += openOf(x.line);
                // A line counts as collected once its THSFISNO is set. Taxpayer 6 has 75 + 25 =
                // 100 accrued and 25 collected, which leaves 75.
                if (!zeroOrEmpty(x.line.THSFISNO)) collected += openOf(x.line);
            }
            EXPECT_EQ(got[i].THKTUT, accrued) << got[i].MUKNO;
            EXPECT_EQ(got[i].TAHSIL, collected) << got[i].MUKNO;
            EXPECT_EQ(got[i].KALAN(), accrued - collected);
        }
    }
}

TEST_F(DebtLists, AccruedAndCollectedNotableRows)
{
    const QList<AccruedCollectedRow> rows = readAccruedCollected(c(), AccruedCollectedFilter{});
    const auto find = [&](qint64 mukno) -> const AccruedCollectedRow* {
        for (const AccruedCollectedRow& r : rows)
            if (r.MUKNO == mukno) return &r;
        return nullptr;
    };
    // No lines: zeros.
    ASSERT_NE(find(7), nullptr);
    EXPECT_TRUE(find(7)->THKTUT.isZero());
    EXPECT_TRUE(find(7)->TAHSIL.isZero());
    // Without SICIL: listed, empty names, its own totals.
    ASSERT_NE(find(6), nullptr);
    EXPECT_TRUE(find(6)->BILGI().isEmpty());
    EXPECT_EQ(find(6)->THKTUT, Money::fromDouble(100));
    EXPECT_EQ(find(6)->TAHSIL, Money::fromDouble(25));
    // The collection line without an accrual voucher counts nowhere.
    ASSERT_NE(find(4), nullptr);
    EXPECT_EQ(find(4)->THKTUT, Money::fromDouble(40));
    EXPECT_TRUE(find(4)->TAHSIL.isZero());
    // Plan and restructuring lines count: taxpayer 3 holds the restructuring.
    ASSERT_NE(find(3), nullptr);
    EXPECT_EQ(find(3)->THKTUT, Money::fromDouble(1200));

    // Pages join up.
    QList<AccruedCollectedRow> paged;
    // Seven taxpayers come as pages of 3, 3 and 1, and the short last page ends the loop.
    for (int first = 0;; first += 3) {
        const QList<AccruedCollectedRow> p = readAccruedCollected(c(), AccruedCollectedFilter{}, first, 3);
        paged += p;
        if (p.size() < 3) break;
    }
    ASSERT_EQ(paged.size(), rows.size());
    for (int i = 0; i < rows.size(); ++i) EXPECT_EQ(paged[i].THKTUT, rows[i].THKTUT);
}

// Covers how typed text becomes filter values, without a database. Years fall back to 0, which the
// filter reads as no bound, while amounts and dates that cannot be read give no value at all.
TEST(DebtListInput, BoxesAsValues)
{
    EXPECT_EQ(yearValue("2023"), 2023);
    EXPECT_EQ(yearValue(""), 0);
    EXPECT_EQ(yearValue("20a3"), 0);
    EXPECT_EQ(yearValue("202345"), 0);
    EXPECT_EQ(amountValue("1500").value, Money::fromDouble(1500));
    EXPECT_EQ(amountValue("1.500").value, Money::fromDouble(1500));   // Turkish typing
    EXPECT_EQ(amountValue("1.500,25").value, Money::fromDouble(1500.25));
    // An empty box is zero, which means no bound. That differs from unreadable text, which gives
    // no value and a refusal message.
    EXPECT_EQ(amountValue("").value, Money());
    EXPECT_EQ(amountValue("x").value, std::nullopt);
    EXPECT_FALSE(amountValue("x").refusal.isEmpty());
    // The point separates thousands and the comma decimals, so "1.500" is 1500 but "1.5" fits
    // neither form and is refused rather than taken as one and a half.
    EXPECT_EQ(amountValue("1.5").value, std::nullopt);
    EXPECT_EQ(dueDateValue("15.01.2024"), QDate(2024, 1, 15));
    // The day must exist in the calendar, and the next check shows that a mask left unfilled gives
    // no date either.
    EXPECT_FALSE(dueDateValue("31.02.2024").has_value());
    EXPECT_FALSE(dueDateValue("  .  .    ").has_value());
    EXPECT_EQ(personTypeText(PersonType::Public), "Resmi Kurum");
    EXPECT_EQ(personTypeCode(PersonType::Public), "K");
}

} // namespace

namespace {

// Reads the whole list page by page from the cursors, `size` rows at a time.
QList<RemainingDebtRow> readByPages(db::Connection& c, const DebtListFilter& f, int size, const ChargeBasis* basis,
                                    int* pages = nullptr)
{
    QList<RemainingDebtRow> all;
    // A default cursor stands before the first row. Later ones come from the previous page and
    // mark its last row, not a count of rows.
    DebtListCursor cursor;
    int n = 0;
    // The limit stops a cursor that does not advance from looping forever. It also means that a
    // list read at one row per page has to stay within 100 rows.
    for (int guard = 0; guard < 100; ++guard) {
        const DebtListPage page = readRemainingDebtPage(c, f, cursor, size, basis);
        ++n;
        EXPECT_LE(page.rows.size(), size);
        // Only the last page may be short. A page that is not at the end must be full, even where
        // the amount range drops holders along the way.
        if (!page.atEnd) {
            EXPECT_EQ(page.rows.size(), size);
        }
        all += page.rows;
        if (page.atEnd) break;
        cursor = page.next;
    }
    if (pages) *pages = n;
    return all;
}

// Runs each filter case in both orders, with and without charges, at four page sizes. Size 1 puts
// a page break after every row, and size 50 is meant to take the list in one read.
TEST_F(DebtLists, PagesFromTheLastRowGiveTheWholeListInBothOrders)
{
    const ChargeBasis basis{&rates, settings, kNow};
    for (const FilterCase& fc : filterCases()) {
        for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
            for (const bool charged : {false, true}) {
                for (const int size : {1, 2, 3, 50}) {
                    SCOPED_TRACE(std::string(fc.name) + (order == DebtListOrder::ByName ? " by name" : " by number") +
                                 (charged ? ", charged" : "") + ", pages of " + std::to_string(size));
                    DebtListFilter f;
                    fc.set(f);
                    f.order = order;
                    f.withCharges = charged;
                    QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
                    if (charged) computeCharges(c(), f, rates, settings, kNow, whole);
                    // The basis is passed even when no charges are asked for. The check of the
                    // charged flag below shows that withCharges decides, not the presence of a
                    // basis.
                    const QList<RemainingDebtRow> paged = readByPages(c(), f, size, &basis);
                    ASSERT_EQ(paged.size(), whole.size());
                    for (int i = 0; i < whole.size(); ++i) {
                        EXPECT_EQ(paged[i].MUKNO, whole[i].MUKNO) << i;
                        EXPECT_EQ(paged[i].TEKSICNO, whole[i].TEKSICNO) << i;
                        EXPECT_EQ(paged[i].BAKIYE, whole[i].BAKIYE) << i;
                        EXPECT_EQ(paged[i].charged, charged) << i;
                        EXPECT_EQ(paged[i].GEC, whole[i].GEC) << i;
                        EXPECT_EQ(paged[i].BILGI(), whole[i].BILGI()) << i;
                        EXPECT_EQ(paged[i].MESLEK, whole[i].MESLEK) << i;
                        EXPECT_EQ(paged[i].BABA, whole[i].BABA) << i;
                    }
                }
            }
        }
    }
}

TEST_F(DebtLists, PageBoundariesInsideEqualNamesAndAtTheEnd)
{
    // A second "AHMET YILMAZ" whose lines stand under taxpayer 2: the name group holds two
    // persons, the first with rows under taxpayers 1 and 3.
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (108, 'G', 'AHMET', 'YILMAZ')");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
             "THSFISNO, TAKFISNO, YFISNO) VALUES ('2', 2001, 108, 2, 301, '01', '2023', 1, '2023-05-31', 15, 0, 0, 0, 0)");
    DebtListFilter f;
    f.order = DebtListOrder::ByName;
    const QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
    QList<std::pair<qint64, qint64>> keys;
    for (const RemainingDebtRow& r : whole) keys << std::pair{r.MUKNO, r.TEKSICNO};
    // Null names first, then the equal names by registry number, a person's rows by taxpayer number.
    const QList<std::pair<qint64, qint64>> head = {{5, 106}, {1, 101}, {3, 101}, {2, 108}, {1, 105}};
    ASSERT_GE(keys.size(), head.size());
    EXPECT_EQ(keys.mid(0, head.size()), head);
    // The sizes close to the list's length matter most: one row short of it, exactly it and one
    // more, where an end mark would most easily be off by one.
    for (const int size : {1, 2, 3, 4, int(whole.size()) - 1, int(whole.size()), int(whole.size()) + 1}) {
        SCOPED_TRACE(size);
        int pages = 0;
        const QList<RemainingDebtRow> paged = readByPages(c(), f, size, nullptr, &pages);
        QList<std::pair<qint64, qint64>> got;
        for (const RemainingDebtRow& r : paged) got << std::pair{r.MUKNO, r.TEKSICNO};
        // Division rounded up. Seven rows at size 3 take (7 + 2) / 3 = 3 pages, and at size 7
        // exactly one.
        EXPECT_EQ(got, keys);
        // The last page says so: no empty page after a full last one.
        EXPECT_EQ(pages, (whole.size() + size - 1) / size);
    }
    // After the end nothing follows, in either order.
    for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
        f.order = order;
        DebtListPage page = readRemainingDebtPage(c(), f, {}, 1000);
        ASSERT_TRUE(page.atEnd);
        // The cursor of a last page must remain usable: reading on from it gives an empty page
        // that is again at the end.
        page = readRemainingDebtPage(c(), f, page.next, 1000);
        EXPECT_TRUE(page.rows.isEmpty());
        EXPECT_TRUE(page.atEnd);
    }
}

TEST_F(DebtLists, PagesInsideACommonNameGoOnFromTheirLastPerson)
{
    // Seventy persons named "MEHMET KAYA", each with a taxpayer number of his own spread far
    // apart, the first with a second line under a distant number: a page that ends inside the
    // group, or inside its first person, goes on right after its last row.
    for (int i = 0; i < 70; ++i) {
        const qint64 person = 1000 + i;
        // Taxpayer numbers run 10, 510, 1010 up to 34510, rising together with the registry
        // numbers. The gaps show up any paging that expects the numbers to lie close together.
        const qint64 mukno = 10 + 500 * i;
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', 'MEHMET', 'KAYA')", {{"S", person}});
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", mukno}, {"S", person}});
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                 "THSFISNO, TAKFISNO, YFISNO) VALUES ('2', 2001, :S, :M, :H, '01', '2023', 1, '2023-05-31', :T, 0, "
                 "0, 0, 0)",
                 {{"S", person}, {"M", mukno}, {"H", 1000 + i}, {"T", 10 + i}});
    }
    // Number 40000 lies beyond all the others, yet its row belongs straight after person 1000's
    // row under number 10. Going on by taxpayer number alone would misplace or skip it.
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (40000, 1000, 'N')");
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
             "THSFISNO, TAKFISNO, YFISNO) VALUES ('2', 2001, 1000, 40000, 1100, '01', '2023', 1, '2023-05-31', 7, 0, "
             "0, 0, 0)");
    const ChargeBasis basis{&rates, settings, kNow};
    for (const bool charged : {false, true}) {
        DebtListFilter f;
        f.order = DebtListOrder::ByName;
        f.withCharges = charged;
        QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
        if (charged) computeCharges(c(), f, rates, settings, kNow, whole);
        int group = 0;
        for (const RemainingDebtRow& r : whole) group += r.BILGI() == "MEHMET KAYA";
        // Seventy persons and the second row of the first one make 71. Asserting it makes sure
        // that the group is really in the list before its pages are compared.
        ASSERT_EQ(group, 71);
        for (const int size : {1, 7, 30, 200}) {
            SCOPED_TRACE(std::to_string(size) + (charged ? " charged" : ""));
            const QList<RemainingDebtRow> paged = readByPages(c(), f, size, &basis);
            ASSERT_EQ(paged.size(), whole.size());
            for (int i = 0; i < whole.size(); ++i) {
                EXPECT_EQ(paged[i].MUKNO, whole[i].MUKNO) << i;
                EXPECT_EQ(paged[i].TEKSICNO, whole[i].TEKSICNO) << i;
                EXPECT_EQ(paged[i].BAKIYE, whole[i].BAKIYE) << i;
                EXPECT_EQ(paged[i].GEC, whole[i].GEC) << i;
            }
        }
    }
}

// The index may affect speed but not the result, so pages by name are read with it and without it
// and compared, charges included.
TEST_F(DebtLists, WithoutTheNameOrderIndexPagesByNameComeOutTheSameAndStartUpAddsIt)
{
    DebtListFilter f;
    f.order = DebtListOrder::ByName;
    const ChargeBasis basis{&rates, settings, kNow};
    f.withCharges = true;
    const QList<RemainingDebtRow> before = readByPages(c(), f, 2, &basis);
    ASSERT_TRUE(nameOrderIndexExists(c()));
    c().exec("DROP INDEX XSIC5");
    ASSERT_FALSE(nameOrderIndexExists(c()));
    const QList<RemainingDebtRow> without = readByPages(c(), f, 2, &basis);
    ASSERT_EQ(without.size(), before.size());
    for (int i = 0; i < before.size(); ++i) {
        EXPECT_EQ(without[i].MUKNO, before[i].MUKNO) << i;
        EXPECT_EQ(without[i].TEKSICNO, before[i].TEKSICNO) << i;
        EXPECT_EQ(without[i].GEC, before[i].GEC) << i;
    }
    // True is expected both when the index has to be created and when it is already there, so it
    // can be called at each start.
    EXPECT_TRUE(ensureNameOrderIndex(c()));
    EXPECT_TRUE(nameOrderIndexExists(c()));
    EXPECT_TRUE(ensureNameOrderIndex(c()));   // once there, left alone
}

TEST_F(DebtLists, ATaxpayerWhoseLinesChangeBetweenPages)
{
    for (const DebtListOrder order : {DebtListOrder::ByNumber, DebtListOrder::ByName}) {
        SCOPED_TRACE(order == DebtListOrder::ByName ? "by name" : "by number");
        // Each pass changes the ledger, so the second order starts again from a fresh database.
        // The rates need no reload, since no charges are computed here.
        connection = testing_support::openFreshDatabase();
        build(c());
        DebtListFilter f;
        f.order = order;
        const QList<RemainingDebtRow> before = readRemainingDebts(c(), f);
        ASSERT_GE(before.size(), 5);
        const DebtListPage first = readRemainingDebtPage(c(), f, {}, 2);
        ASSERT_EQ(first.rows.size(), 2);
        // Meanwhile the first page's first taxpayer pays everything (its row leaves the list) and
        // the third row's taxpayer gets a new line.
        const RemainingDebtRow gone = first.rows[0];
        // Setting THSFISNO turns the holder's open lines into collected ones, and the row leaves
        // the list.
        c().exec("UPDATE THKTHS SET THSFISNO = 999 WHERE TUR = '2' AND MUKNO = :M AND TEKSICNO = :S",
                 {{"M", gone.MUKNO}, {"S", gone.TEKSICNO}});
        const RemainingDebtRow& grows = before[2];
        c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                 "THSFISNO, TAKFISNO, YFISNO) VALUES ('2', 2001, :S, :M, 302, '01', '2024', 1, '2024-05-31', 11, 0, 0, "
                 "0, 0)",
                 {{"M", grows.MUKNO}, {"S", grows.TEKSICNO}});
        // The next page goes on after the last row shown: nothing is skipped or shown twice, and
        // the changed row shows what it owes now.
        QList<RemainingDebtRow> rest;
        DebtListPage page = first;
        while (!page.atEnd) {
            page = readRemainingDebtPage(c(), f, page.next, 2);
            rest += page.rows;
        }
        // Two rows were shown already, so the rest must be the old list without its first two. The
        // payment does not shift it, because the cursor holds a position and not a count.
        ASSERT_EQ(rest.size(), before.size() - 2);
        for (int i = 0; i < rest.size(); ++i) {
            EXPECT_EQ(rest[i].MUKNO, before[i + 2].MUKNO) << i;
            EXPECT_EQ(rest[i].TEKSICNO, before[i + 2].TEKSICNO) << i;
        }
        EXPECT_EQ(rest[0].BAKIYE, grows.BAKIYE + Money::fromDouble(11));
        // Counting rows from the top instead would have skipped a row.
        const QList<RemainingDebtRow> byOffset = readRemainingDebts(c(), f, 2, 2);
        ASSERT_FALSE(byOffset.isEmpty());
        // Joins both numbers into one value for the comparison, which is unambiguous while
        // registry numbers stay below 1000: 1/101 becomes 1101.
        EXPECT_NE(byOffset[0].MUKNO * 1000 + byOffset[0].TEKSICNO, rest[0].MUKNO * 1000 + rest[0].TEKSICNO);
    }
}

} // namespace

namespace {

// Adds a private person and one open line for each pair of taxpayer number and amount. Names are
// passed as QVariant so that a caller can give a null as well as an empty text.
void addPersonWithLines(db::Connection& c, qint64 person, const QVariant& ADI, const QVariant& SOYADI,
                        const QList<std::pair<qint64, double>>& lines)
{
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:S, 'G', :A, :B)",
           {{"S", person}, {"A", ADI}, {"B", SOYADI}});
    // Leaves room for ten line numbers per person: person 2001 starts at 25010 and 2002 at 25020.
    // More than ten lines would run into the next person's numbers.
    int harno = 5000 + int(person) * 10;
    for (const auto& [mukno, amount] : lines) {
        // The taxpayer row is added only when the number is new, so a number already in use keeps
        // its first owner while the line still carries this person.
        if (c.scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO = :M", {{"M", mukno}}).toInt() == 0)
            c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", mukno}, {"S", person}});
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
               "THSFISNO, TAKFISNO, YFISNO) VALUES ('2', 2001, :S, :M, :H, '01', '2023', 1, '2023-05-31', :T, 0, 0, 0, 0)",
               {{"S", person}, {"M", mukno}, {"H", harno++}, {"T", amount}});
    }
}

} // namespace

TEST_F(DebtLists, PagesByNameOverEmptyBlankAndNullNamesEqualTheWholeList)
{
    // A typed null, which the database stores as NULL. QString("") is stored as an empty text, and
    // the two sort and compare differently, which is what the cursor has to cope with.
    const QVariant null{QMetaType::fromType<QString>()};
    // The names below are empty, null or blank in different mixtures, so several look alike when
    // displayed. Amounts above 1000 fall out of the ranged passes at different places: the middle
    // row of person 2001, the last of 2006, the first of 2008 and all of 2009.
    addPersonWithLines(c(), 2001, QString(""), null, {{7001, 10}, {7002, 2000}, {7003, 20}});
    addPersonWithLines(c(), 2002, QString(""), null, {{7004, 30}});
    addPersonWithLines(c(), 2003, null, QString(""), {{7005, 40}, {7006, 50}});
    addPersonWithLines(c(), 2004, QString(""), QString(""), {{7007, 60}});
    addPersonWithLines(c(), 2005, QString(" "), QString(""), {{7008, 70}});
    addPersonWithLines(c(), 2006, QString("AHMET "), QString("YILMAZ"), {{7009, 80}, {7010, 3000}});
    addPersonWithLines(c(), 2007, QString("AHMET"), null, {{7011, 90}});
    addPersonWithLines(c(), 2008, QString("ZEKI"), QString("ZEKI"), {{7012, 5000}, {7013, 100}});
    addPersonWithLines(c(), 2009, QString("ZZZ"), null, {{7014, 9000}});
    for (const bool ranged : {false, true}) {
        for (const bool indexed : {true, false}) {
            DebtListFilter f;
            f.order = DebtListOrder::ByName;
            if (ranged) {
                f.amountFrom = Money::fromDouble(1);
                f.amountTo = Money::fromDouble(1000);
            }
            if (!indexed && nameOrderIndexExists(c())) c().exec("DROP INDEX XSIC5");
            const QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
            QList<std::pair<qint64, qint64>> keys;
            for (const RemainingDebtRow& r : whole) keys << std::pair{r.MUKNO, r.TEKSICNO};
            // Trying each size up to one more than the list puts a page break at every possible
            // place.
            for (int size = 1; size <= int(whole.size()) + 1; ++size) {
                SCOPED_TRACE(std::to_string(size) + (ranged ? " ranged" : "") + (indexed ? "" : " no index"));
                int pages = 0;
                const QList<RemainingDebtRow> paged = readByPages(c(), f, size, nullptr, &pages);
                QList<std::pair<qint64, qint64>> got;
                for (const RemainingDebtRow& r : paged) got << std::pair{r.MUKNO, r.TEKSICNO};
                EXPECT_EQ(got, keys);
                // Even an empty list takes one read to learn that it is at its end, hence the
                // minimum of one.
                EXPECT_EQ(pages, std::max<int>(1, (int(whole.size()) + size - 1) / size));
            }
        }
    }
}

// An inactive index still exists by name but cannot serve a query. Reading by name must neither
// fail nor change its rows then.
TEST_F(DebtLists, AnInactiveNameOrderIndexListsTheSameRowsByName)
{
    DebtListFilter f;
    f.order = DebtListOrder::ByName;
    const QList<RemainingDebtRow> whole = readRemainingDebts(c(), f);
    ASSERT_FALSE(whole.isEmpty());
    // A restore that leaves indexes inactive, or an index switched off by hand.
    c().exec("ALTER INDEX XSIC5 INACTIVE");
    QList<RemainingDebtRow> paged;
    // The rows are assigned inside the check, so a query that throws is reported here and the size
    // check below then stops the test.
    EXPECT_NO_THROW(paged = readByPages(c(), f, 2, nullptr));
    ASSERT_EQ(paged.size(), whole.size());
    for (int i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(paged[i].MUKNO, whole[i].MUKNO) << i;
        EXPECT_EQ(paged[i].TEKSICNO, whole[i].TEKSICNO) << i;
    }
    // Start-up puts it back to use.
    ensureNameOrderIndex(c());
    // Firebird keeps 1 in this column for an inactive index and 0 or null for an active one, so
    // null is read as 0.
    EXPECT_EQ(c().scalar("SELECT COALESCE(RDB$INDEX_INACTIVE, 0) FROM RDB$INDICES WHERE RDB$INDEX_NAME = 'XSIC5'").toInt(), 0);
}
