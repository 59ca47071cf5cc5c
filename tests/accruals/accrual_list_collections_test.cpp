// The monthly and per-account accrual and collection summaries: the cases of a collection in
// March, a cancelled collection, the period as month, "TÜMÜ", the remaining amount never below
// zero; the grouped statements against one statement per cell on a random ledger; the screens.

#include "accrual_list_fixture.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists_collections.h"
#include "accruals/tfrmttlist.h"
#include "accruals/tfrmttlist1.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <QCheckBox>
#include <QPushButton>
#include <random>

namespace {

using namespace accruals;
using list_fixture::Line;

// Whole-lira amounts become Money by integer multiplication, so the expected figures carry no
// rounding; lira(12) is 120000 units.
Money lira(qint64 whole)
{
    return Money::fromUnits(whole * Money::kUnitsPerLira);
}

// Holds just the screen registration and no ledger rows of its own. The random ledger test derives
// from it directly, so the fixed cases below do not mix into its figures.
class CollectionSummaries : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
    }
};

// The fixed ledger behind the worked figures in the tests: collections 501 and 502 in March 2024
// and 503 in July. Changing one amount here moves expected values in several tests at once.
class CollectionCases : public CollectionSummaries {
protected:
    void SetUp() override
    {
        CollectionSummaries::SetUp();
        list_fixture::addCollection(c(), 501, QDate(2024, 3, 15));
        // The type "İ" marks a cancelled collection. Lines pointing at 502 stay accrued but must
        // not appear in a collected column.
        list_fixture::addCollection(c(), 502, QDate(2024, 3, 15), "İ");
        list_fixture::addCollection(c(), 503, QDate(2024, 7, 1));
        // The voucher's January date does not place its lines in a month: the accrued column goes
        // by each line's period, the collected columns by the date of the collection.
        list_fixture::Voucher v{6001, QDate(2024, 1, 10), {}};
        v.lines = {{"01", 100, 0, "2024", 1, 501},   // this year's, collected in March
                   {"01", 40, 0, "2023", 1, 501},    // last year's, collected in March
                   {"01", 7, 0, "2024", 1, 502},     // collected by a cancelled voucher
                   {"05", 30, 6, "2024", 2},         // period 2, open
                   {"05", 10, 2, "2024", 2, 503}};   // period 2, collected in July
        list_fixture::addVoucher(c(), v);
        // A line without an accrual voucher has THKFISNO 0. It can count as collected but never as
        // accrued, and the year it carries decides whether it falls under THSTT or THSONC.
        list_fixture::addUnaccruedLine(c(), {"07", 25, 0, "2024", 3, 501});   // collected without accrual
        list_fixture::addUnaccruedLine(c(), {"07", 9, 0, "2023", 3, 503});
        c().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI) VALUES ('2', '07', 'HARÇ TAHSİLATI')");
    }
};

// Works the twelve rows out by hand for 2024. Row index i holds month i + 1, so rows[2] is March.
TEST_F(CollectionCases, TheMonthsOfAChosenYear)
{
    const QList<MonthRow> rows = monthlySummary(c(), "2", YearChoice::of(2024));
    ASSERT_EQ(rows.size(), 12);
    EXPECT_EQ(monthName(rows[2].KAYNO), "MART");
    const CollectionCells& march = rows[2].cells;
    EXPECT_EQ(march.THSTOP, lira(165));               // 100 + 40 + 25; the cancelled 7 nowhere
    // The 2023 line was collected in March 2024, so it is part of the month's collections but
    // belongs to an earlier year.
    EXPECT_EQ(march.THSONC, lira(40));
    EXPECT_EQ(march.THSTT, lira(25));
    // What remains for the year's own accruals: 165 - 40 - 25 = 100.
    EXPECT_EQ(march.THSYIL, lira(100));
    EXPECT_EQ(rows[0].cells.THKTOP, lira(107));       // period 1 lines of 2024, the cancelled one's line too
    // Amounts include VAT: (30 + 6) + (10 + 2) = 48, whether or not the line has been collected.
    EXPECT_EQ(rows[1].cells.THKTOP, lira(48));        // period 2 lines in February
    // July: the period 2 line of 2024, and the unaccrued line of 2023 as an earlier year's.
    EXPECT_EQ(rows[6].cells.THSTOP, lira(21));
    EXPECT_EQ(rows[6].cells.THSONC, lira(9));
    // The unaccrued 9 is of 2023 and already sits in THSONC. Counting it here as well would
    // subtract it twice, giving 3 instead of 12 in THSYIL.
    EXPECT_EQ(rows[6].cells.THSTT, Money());
    EXPECT_EQ(rows[6].cells.THSYIL, lira(12));
    // The optional cells may be dereferenced here because a chosen year fills them in each row.
    for (const MonthRow& r : rows) EXPECT_EQ(*r.cells.THSYIL, r.cells.THSTOP - *r.cells.THSONC - r.cells.THSTT);
}

// Contrasts the two cases without a chosen year. "All" has no earlier year and no year of its own,
// so both of those columns are zero; "none" still carries a year value to compare lines with, but
// leaves THSYIL empty.
TEST_F(CollectionCases, AllYearsAndNoSelection)
{
    const QList<MonthRow> all = monthlySummary(c(), "2", YearChoice::all());
    for (const MonthRow& r : all) {
        EXPECT_EQ(r.cells.THSONC, Money());
        EXPECT_EQ(r.cells.THSTT, Money());
        EXPECT_EQ(r.cells.THSYIL, r.cells.THSTOP);
    }
    EXPECT_EQ(all[6].cells.THSTOP, lira(21));   // July: 12 accrued and 9 unaccrued of 2023
    // Period 1 over both years: 100 + 40 + 7 = 147, against 107 when 2024 is chosen.
    EXPECT_EQ(all[0].cells.THKTOP, lira(147));
    const QList<MonthRow> none = monthlySummary(c(), "2", YearChoice::none(2024));
    EXPECT_FALSE(none[2].cells.THSYIL.has_value());
    // The value 2024 passed to none() still separates earlier years, so the 40 of 2023 is found
    // although no year is selected.
    EXPECT_EQ(none[2].cells.THSONC, lira(40));
    EXPECT_EQ(none[2].cells.THSTT, lira(25));
    EXPECT_EQ(none[6].cells.THSTT, Money());    // the unaccrued line of 2023 is not of the year value
}

// The same ledger by account, in order of account code. KALAN is what was accrued for the year
// less what was collected on it.
TEST_F(CollectionCases, TheAccountsWithWhatIsLeft)
{
    const QList<AccountRow> rows = accountCollectionSummary(c(), "2", YearChoice::of(2024), false);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].YHKOD, "01");
    EXPECT_EQ(rows[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(shortTypeText(rows[0].TUR), "Ze.");
    EXPECT_EQ(rows[0].cells.THKTOP, lira(107));
    EXPECT_EQ(rows[0].cells.THSTOP, lira(140));
    EXPECT_EQ(rows[0].cells.THSONC, lira(40));
    EXPECT_EQ(rows[0].cells.THSYIL, lira(100));
    // 107 accrued - 100 collected = 7, exactly the line whose collection was cancelled: a
    // cancelled collection leaves the amount owing.
    EXPECT_EQ(rows[0].cells.KALAN, lira(7));
    EXPECT_EQ(rows[1].cells.THKTOP, lira(48));
    // 48 - 12 = 36; the line collected in July lowers the remainder, the open one does not.
    EXPECT_EQ(rows[1].cells.KALAN, lira(36));
    // The unaccrued account: collected without accrual, nothing accrued, nothing left.
    EXPECT_EQ(rows[2].cells.THSTT, lira(25));
    // The account collected 34 in 2024: 9 for 2023 and 25 without accrual, so 34 - 9 - 25 leaves
    // nothing for THSYIL.
    EXPECT_EQ(rows[2].cells.THSYIL, Money());
    EXPECT_EQ(rows[2].cells.KALAN, Money());

    // With the last argument true, account 07 drops out, since none of its lines has an accrual
    // voucher.
    const QList<AccountRow> accrued = accountCollectionSummary(c(), "2", YearChoice::of(2024), true);
    EXPECT_EQ(accrued.size(), 2);

    const QList<AccountRow> all = accountCollectionSummary(c(), "2", YearChoice::all(), false);
    // Here the accounts differ from the months: for all years THSONC is empty rather than zero,
    // and THSTT counts unaccrued lines of every year, 25 + 9 = 34.
    EXPECT_FALSE(all[0].cells.THSONC.has_value());
    EXPECT_EQ(all[2].cells.THSTT, lira(34));
    const QList<AccountRow> none = accountCollectionSummary(c(), "2", YearChoice::none(2024), false);
    EXPECT_FALSE(none[0].cells.THSYIL.has_value());
    EXPECT_FALSE(none[0].cells.KALAN.has_value());
}

TEST_F(CollectionCases, WhatIsLeftIsNeverBelowZero)
{
    // An account whose collections exceed its accruals: a collected line and an open reduction.
    list_fixture::Voucher v{6002, QDate(2024, 2, 1), {{"09", 100, 0, "2024", 1, 501}, {"09", -50, 0, "2024", 1}}};
    list_fixture::addVoucher(c(), v);
    // The two kinds of year reach KALAN by different formulas, so both are tried. The choice
    // "none" is left out because its KALAN is empty and the loop below dereferences it.
    for (const YearChoice& y : {YearChoice::of(2024), YearChoice::all()}) {
        const QList<AccountRow> rows = accountCollectionSummary(c(), "2", y, false);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows[3].YHKOD, "09");
        EXPECT_EQ(rows[3].cells.THKTOP, lira(50));
        EXPECT_EQ(rows[3].cells.THSYIL, lira(100));
        EXPECT_EQ(rows[3].cells.KALAN, Money());
        for (const AccountRow& r : rows) EXPECT_GE(*r.cells.KALAN, Money()) << r.YHKOD.toStdString();
    }
}

// --- the grouped statements against one statement per cell ---

Money sumOf(db::Connection& c, const QString& sql, const db::Params& params)
{
    auto q = c.prepare(sql);
    q.bind(params);
    q.exec();
    if (!q.next()) return {};
    return Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
}

// Works out one month's cells separately, as the reference for the grouped summary. A line can
// fall in different months in the two halves: the 12 of period 2 is accrued in February and
// collected in July.
CollectionCells monthCell(db::Connection& c, const QString& t, int m, const YearChoice& year)
{
    // A line's year is compared as text and the collection's year as a number, hence the two
    // parameters Y and YT. Four-digit years sort the same as text.
    const QString y = QString::number(year.value());
    const bool chosen = year.chosen();
    CollectionCells cell;
    db::Params p{{"T", t}, {"M", m}};
    if (chosen) p.append({"Y", y});
    cell.THKTOP = sumOf(c, QString("SELECT SUM(H.TUTAR), SUM(H.KDV) FROM THKTHS H WHERE H.TUR=:T AND H.THKFISNO>0 "
                                   "AND H.DONEM=:M") + (chosen ? " AND H.YIL=:Y" : ""), p);
    const QString paid = "SELECT SUM(H.TUTAR), SUM(H.KDV) FROM THKTHS H JOIN TAHSIL T ON (H.THSFISNO=T.THSFISNO AND "
                         "H.TUR=T.TUR) WHERE T.THSTUR<>'İ' AND H.TUR=:T AND EXTRACT(MONTH FROM T.TARIH)=:M" +
                         QString(chosen ? " AND EXTRACT(YEAR FROM T.TARIH)=:YT" : "");
    // The parameters follow the statement text: :YT is in it only when a year is chosen, while the
    // two statements further down need :Y in every case.
    db::Params pp{{"T", t}, {"M", m}};
    if (chosen) pp.append({"YT", year.year});
    cell.THSTOP = sumOf(c, paid, pp);
    db::Params po = pp;
    po.append({"Y", y});
    cell.THSONC = sumOf(c, paid + " AND H.YIL<:Y", po);
    cell.THSTT = sumOf(c, paid + " AND H.THKFISNO=0 AND H.YIL=:Y", po);
    // With neither kind the cell stays empty, which is how a missing selection is told from a
    // zero.
    if (year.kind == YearChoice::Year) cell.THSYIL = cell.THSTOP - *cell.THSONC - cell.THSTT;
    else if (year.kind == YearChoice::All) cell.THSYIL = cell.THSTOP - cell.THSTT;
    return cell;
}

// The account's reference differs from the month's. With a year chosen, THSTOP also leaves out
// lines of later years: a 2024 line collected in 2023 counts in the month's total for 2023 but not
// in the account's.
CollectionCells accountCell(db::Connection& c, const QString& t, const QString& k, const YearChoice& year)
{
    const QString y = QString::number(year.value());
    const bool chosen = year.chosen();
    CollectionCells cell;
    db::Params p{{"T", t}, {"K", k}};
    db::Params py = p;
    py.append({"Y", y});
    cell.THKTOP = sumOf(c, QString("SELECT SUM(H.TUTAR), SUM(H.KDV) FROM THKTHS H WHERE H.THKFISNO>0 AND H.TUR=:T AND "
                                   "H.YHKOD=:K") + (chosen ? " AND H.YIL=:Y" : ""), chosen ? py : p);
    const QString paid = "SELECT SUM(H.TUTAR), SUM(H.KDV) FROM THKTHS H JOIN TAHSIL T ON (H.THSFISNO=T.THSFISNO AND "
                         "H.TUR=T.TUR) WHERE H.THSFISNO>0 AND T.THSTUR<>'İ' AND H.TUR=:T AND H.YHKOD=:K";
    db::Params pc = p;
    if (chosen) pc.append({{"YT", year.year}, {"Y", y}});
    const QString yearPart = chosen ? " AND EXTRACT(YEAR FROM T.TARIH)=:YT" : "";
    cell.THSTOP = sumOf(c, paid + yearPart + (chosen ? " AND H.YIL<=:Y" : ""), pc);
    if (chosen) cell.THSONC = sumOf(c, paid + yearPart + " AND H.YIL<:Y", pc);
    // Collected without accrual, by a voucher that was not cancelled.
    cell.THSTT = sumOf(c, "SELECT SUM(H.TUTAR), SUM(H.KDV) FROM THKTHS H LEFT JOIN TAHSIL T ON (H.THSFISNO=T.THSFISNO "
                          "AND H.TUR=T.TUR) WHERE H.THKFISNO=0 AND T.THSTUR<>'İ' AND H.TUR=:T AND H.YHKOD=:K" +
                              yearPart + (chosen ? " AND H.YIL=:Y" : ""),
                       pc);
    // A reduction or an overpayment can push the difference below zero; KALAN stops at zero.
    const auto atLeastZero = [](Money m) { return m < Money() ? Money() : m; };
    if (year.kind == YearChoice::Year) {
        cell.THSYIL = cell.THSTOP - *cell.THSONC - cell.THSTT;
        cell.KALAN = atLeastZero(cell.THKTOP - *cell.THSYIL);
    } else if (year.kind == YearChoice::All) {
        cell.THSYIL = cell.THSTOP - cell.THSTT;
        cell.KALAN = atLeastZero(cell.THKTOP - (cell.THSTOP - cell.THSTT));
    }
    return cell;
}

// Optional cells are equal when both are empty or both hold the same amount, so an empty cell does
// not pass for zero. THSONC is compared only where the reference works it out, which for accounts
// means a chosen year.
void expectSame(const CollectionCells& got, const CollectionCells& want, const std::string& where)
{
    EXPECT_EQ(got.THKTOP, want.THKTOP) << where;
    EXPECT_EQ(got.THSTOP, want.THSTOP) << where;
    EXPECT_EQ(got.THSTT, want.THSTT) << where;
    EXPECT_EQ(got.THSYIL, want.THSYIL) << where;
    EXPECT_EQ(got.KALAN, want.KALAN) << where;
    if (want.THSONC) {
        EXPECT_EQ(got.THSONC, want.THSONC) << where;
    }
}

// Fills the tables with random lines and checks each grouped cell against its own statement, which
// reaches combinations the hand-made ledger does not have.
TEST_F(CollectionSummaries, TheGroupedCellsEqualOneStatementPerCellOnARandomLedger)
{
    // A fixed seed makes a failure repeatable with the same standard library. Adding, removing or
    // reordering a pick changes everything drawn after it.
    std::mt19937 random(20240315);
    const auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // Collections 701 to 760, roughly one in ten cancelled and one in eight of the other TUR. Days
    // stop at 28 so that any month gives a valid date.
    for (int n = 1; n <= 60; ++n)
        list_fixture::addCollection(c(), 700 + n, QDate(pick(2022, 2024), pick(1, 12), pick(1, 28)),
                                    pick(0, 9) == 0 ? "İ" : "N", pick(0, 7) == 0 ? "1" : "2");
    const QStringList accounts{"01", "05", "07", "09"};
    for (int v = 0; v < 40; ++v) {
        list_fixture::Voucher voucher{8000 + v, QDate(pick(2022, 2024), pick(1, 12), pick(1, 28)), {}};
        voucher.TUR = pick(0, 7) == 0 ? "1" : "2";
        const int lines = pick(1, 6);
        for (int l = 0; l < lines; ++l) {
            // Periods run from 0 to 13 on purpose: 0 and 13 belong to no month and must not slip
            // into a row's accrued total, though they count for the account.
            Line line{accounts[pick(0, 3)], pick(1, 99999) / 100.0, pick(0, 3) == 0 ? pick(0, 999) / 100.0 : 0,
                      QString::number(pick(2022, 2024)), pick(0, 13)};
            const int payer = pick(0, 60);
            // A draw of 0 to 30 leaves the line open; 31 to 60 ties it to collection 731 to 760.
            // Since a collection's TUR is drawn on its own, some pairs fail the join on TUR.
            line.THSFISNO = payer > 30 ? 700 + payer : 0;
            // The first line of every fifth voucher goes in without an accrual voucher. If it was
            // the sole line drawn, the voucher is still added, with no lines.
            if (v % 5 == 0 && l == 0) {
                list_fixture::addUnaccruedLine(c(), line);
                continue;
            }
            voucher.lines << line;
        }
        list_fixture::addVoucher(c(), voucher);
    }
    for (const YearChoice& y : {YearChoice::of(2024), YearChoice::of(2023), YearChoice::all(), YearChoice::none(2024)}) {
        const QList<MonthRow> months = monthlySummary(c(), "2", y);
        for (const MonthRow& r : months)
            expectSame(r.cells, monthCell(c(), "2", r.KAYNO, y),
                       QString("month %1, year %2/%3").arg(r.KAYNO).arg(int(y.kind)).arg(y.year).toStdString());
        for (bool accruedOnly : {false, true}) {
            const QList<AccountRow> rows = accountCollectionSummary(c(), "2", y, accruedOnly);
            // The expected count ignores the year: an account is listed even when it has no line
            // in the chosen one.
            const int expected = ledger_fixture::count(
                c(), QString("SELECT COUNT(DISTINCT YHKOD) FROM THKTHS WHERE TUR='2'") + (accruedOnly ? " AND THKFISNO>0" : ""));
            EXPECT_EQ(rows.size(), expected);
            for (const AccountRow& r : rows)
                expectSame(r.cells, accountCell(c(), "2", r.YHKOD, y),
                           QString("account %1, year %2/%3").arg(r.YHKOD).arg(int(y.kind)).arg(y.year).toStdString());
        }
    }
}

// Drives both screens through their widgets. Each change of year or check box must read the list
// again without a further command.
TEST_F(CollectionCases, TheScreensChooseTheYearAndKeepTheirListAfterAPreview)
{
    shell::globalSettings().registry.RSOR = "A";
    shell::globalSettings().CurrentYear = 2024;
    auto& m = screen<TFRMTTLIST>("TFRMTTLIST");
    m.show();
    EXPECT_EQ(m.ComboBox2->currentText(), "2024");
    EXPECT_EQ(m.ComboBox2->itemText(1), "2024");   // newest first
    EXPECT_EQ(m.ComboBox1->currentText(), "Zerpa");
    EXPECT_FALSE(m.SBISLEM->isVisibleTo(&m));
    ASSERT_EQ(m.rows().size(), 12);
    EXPECT_EQ(m.model->cell(2, 0), "MART");
    EXPECT_EQ(m.model->cell(2, 5), "165,00");
    // The first entry stands for all years, where this column is zero for the reason shown in the
    // monthly case above.
    m.ComboBox2->setCurrentIndex(0);
    EXPECT_EQ(m.model->cell(2, 3), "0,00");
    // The hide and show stand in for a print preview. Had the second show set the year afresh, the
    // combo would be back at 2024, index 1. The flag is global, so it is cleared straight after.
    shell::globalSettings().PrintingInProgress = true;
    m.hide();
    m.show();
    EXPECT_EQ(m.ComboBox2->currentIndex(), 0);
    shell::globalSettings().PrintingInProgress = false;

    // A working year that no entry offers leaves the combo without a selection, and the screen
    // must then pass on "none" rather than fall back to some year.
    shell::globalSettings().CurrentYear = 2031;
    auto& a = screen<TFRMTTLIST1>("TFRMTTLIST1");
    a.show();
    EXPECT_EQ(a.ComboBox2->currentIndex(), -1);
    EXPECT_EQ(a.yearChoice().kind, YearChoice::None);
    ASSERT_EQ(a.rows().size(), 3);
    EXPECT_EQ(a.model->cell(0, 8), "");   // no KALAN without a selection
    a.CheckBox1->setChecked(true);
    EXPECT_EQ(a.rows().size(), 2);
}

} // namespace
