/*
 * Checks the rows, charges and totals that make up a debt statement, below the window that shows
 * them. A fixture opens a fresh database, loads people and a small ledger, and then reads the
 * rates. The fill tests build a request, pass it to fillStatement at the fixed moment kNow and
 * compare the result with rows written out by hand. The charges they expect come from a second
 * routine, GECIKMEBEDELI, so two ways of charging a line are held to the same answer. Other tests
 * cover the choice of numbers, the person's panel, the line detail and the cached lookups.
 */
#include "debts/debt_statement_rows.h"
#include "debts/debt_statement_view.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "statement_fixture.h"
#include "support/test_database.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

using namespace debts;
using namespace statement_fixture;

namespace {

// Expected debts are worked out from the fixture's vouchers() and line() records and are not read
// back from the database, so an UPDATE made inside a test does not reach owedOf or the owed check
// in chargeOf.
class StatementRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        connection = testing_support::openFreshDatabase();
        addPeopleAndReferences(c());
        addLedger(c());
        rates.reload(c());
    }
    db::Connection& c() { return *connection; }

    // Fills as of kNow, 20.03.2024, so what is overdue, due today or not yet due does not shift
    // with the day the tests run. A hook that throws breaks the pass it chooses.
    StatementFill fill(const StatementRequest& r, const PassHook& hook = {})
    {
        return fillStatement(c(), r, rates, settings, kNow, hook);
    }

    // Whether the desk takes an unpaid line today: not one of a voucher without a collection
    // mode (1005).
    static bool owedToday(qint64 HARNO)
    {
        // The mode belongs to the voucher, so the line's voucher is looked up first. toString()
        // turns a NULL into an empty string and trimmed() drops blanks, which makes NULL, empty
        // and blank one case. A line whose voucher is not in the list counts as not owed.
        for (const Voucher& v : vouchers())
            if (v.THKFISNO == line(HARNO).THKFISNO) return !v.THSDUR.toString().trimmed().isEmpty();
        return false;
    }
    // What an unpaid line asks for today, as the desk takes it: its amount and VAT.
    Money owedOf(qint64 HARNO)
    {
        // Voucher 1005 ends here: its plan row still shows 250.00 as its amount, yet it is
        // expected to owe nothing and to carry no charge.
        if (!owedToday(HARNO)) return Money();
        return Money::fromDouble(line(HARNO).TUTAR) + Money::fromDouble(line(HARNO).KDV);
    }
    // The charge of one line as the statement-by-statement form of the charge routine gives it,
    // on the desk's base (TUTAR alone), for a line the desk takes.
    Money chargeOf(qint64 HARNO)
    {
        if (!owedToday(HARNO)) return Money();
        const Line& l = line(HARNO);
        Money discount;
        const shell::Clock clock = [] { return kNow; };
        return shell::GECIKMEBEDELI(c(), settings, l.YHKOD, discount, Money::fromDouble(l.TUTAR), l.VTAR, kNow.date(),
                                    clock);
    }

    std::unique_ptr<db::Connection> connection;
    shell::RateCache rates;
    shell::CalculationSettings settings;
};

// The argument other narrows the statement to one number of the opposite kind: a registry number
// on a taxpayer statement, a taxpayer number on a registry one. Zero leaves it open, so request(T,
// 101, 1, 0) also brings in the voucher under registry number 105.
StatementRequest request(StatementKind kind, qint64 reg, qint64 tax, qint64 other,
                         ListStatus status = ListStatus::OpenDebts, const QString& year = {}, bool exclude = false)
{
    StatementRequest r;
    r.kind = kind;
    r.StatementRegistryNo = reg;
    r.StatementTaxpayerNo = tax;
    r.otherNumber = other;
    r.status = status;
    r.year = year;
    r.excludePlans = exclude;
    return r;
}

// One expected row: its kind ('V' voucher, 'L' line, 'P' plan), voucher, other number, period
// (voucher and line rows) or instalment (plan rows), due date, amount, and the unpaid lines whose
// charges it carries.
struct Expected {
    char kind;
    qint64 THKFISNO;
    qint64 other;
    QString period;
    QDate VTAR;
    QString amount;
    // Empty for a row with nothing left to pay, such as the paid 100.00 due 15.02.2024; its debt
    // and its charge are then expected to be zero.
    QList<qint64> charged;
};

struct Case {
    const char* name;
    StatementRequest request;
    QList<Expected> rows;
};

Expected v1(char k, qint64 f, qint64 o, const char* p, QDate d, const char* a, QList<qint64> h)
{
    return {k, f, o, p, d, a, h};
}

// Builds the table from one base list, own: the ten rows of taxpayer 1 under registry number 101,
// voucher rows first, then line rows, then plan rows. The other lists copy it or pick from it by
// index, so a row added to own or moved within it shifts the indexes used in due, year2023,
// noPlans and wholePerson.
QList<Case> cases()
{
    const QDate may23(2023, 5, 31), nov23(2023, 11, 30), may24(2024, 5, 31), jul23(2023, 7, 3);
    const QDate jan15(2024, 1, 15), feb15(2024, 2, 15), mar19(2024, 3, 19), mar20(2024, 3, 20), mar21(2024, 3, 21);
    const QDate feb29(2024, 2, 29), mar31(2024, 3, 31);
    const auto T = StatementKind::Taxpayer;
    const auto R = StatementKind::Registry;
    // The taxpayer's own rows under registry number 101.
    const QList<Expected> own = {
        v1('V', 1001, 101, "2023/1", may23, "1200.00", {1, 2}), v1('V', 1001, 101, "2023/2", nov23, "1000.00", {3}),
        v1('V', 1001, 101, "2024/1", may24, "500.00", {4}),     v1('L', 1002, 101, "2024/1", jan15, "1000.00", {6}),
        v1('L', 1002, 101, "2024/1", mar19, "100.00", {8}),     v1('L', 1002, 101, "2024/1", mar20, "100.00", {9}),
        v1('L', 1002, 101, "2024/1", mar21, "100.00", {10}),    v1('P', 1005, 101, "1", jul23, "250.00", {16}),
        v1('P', 1003, 101, "1", feb29, "500.00", {11, 12}),    v1('P', 1003, 101, "2", mar31, "500.00", {13}),
    };
    QList<Expected> ownAsTaxpayer1;
    for (Expected e : own) {
        e.other = 1;
        ownAsTaxpayer1 << e;
    }
    QList<Expected> withOldRegistry = own;
    withOldRegistry.prepend(v1('V', 1006, 105, "2022/1", QDate(2022, 5, 31), "80.00", {18}));

    QList<Expected> accruals = own;
    accruals[1].amount = "1300.00";   // the paid 300 counts in the amount, not in the charge
    // Index 4 puts the paid line between those due 15.01 and 19.03.2024. Accruals bring it in,
    // while the open debts leave it out.
    accruals.insert(4, v1('L', 1002, 101, "2024/1", feb15, "100.00", {}));

    // Due debts at 20.03.2024 take in the line due that very day, own[5], although it carries no
    // charge yet. Left out are own[2], own[6] and own[9], due 31.05, 21.03 and 31.03.2024.
    const QList<Expected> due = {own[0], own[1], own[3], own[4], own[5], own[7], own[8]};
    // The instalments own[8] and own[9] fall due in 2024 and still stay in, so the year filter
    // does not go by the due date.
    const QList<Expected> year2023 = {own[0], own[1], own[7], own[8], own[9]};
    const QList<Expected> noPlans = own.mid(0, 7);

    // Thirteen rows: four voucher rows, four line rows and five plan rows. The rows of taxpayer 3
    // fall inside these groups and not after those of taxpayer 1. Index 3, voucher 1008, serves
    // below as the whole answer for taxpayer 3 without plans.
    QList<Expected> wholePerson;
    for (int i = 0; i < 3; ++i) wholePerson << ownAsTaxpayer1[i];
    wholePerson << v1('V', 1008, 3, "2023/1", may23, "600.00", {20});
    for (int i = 3; i < 8; ++i) wholePerson << ownAsTaxpayer1[i];
    wholePerson << v1('P', 1004, 3, "0", QDate(2024, 2, 20), "300.00", {14})
                << v1('P', 1004, 3, "0", QDate(2024, 4, 20), "300.00", {15}) << ownAsTaxpayer1[8] << ownAsTaxpayer1[9];

    return {
        {"taxpayer, own registry number", request(T, 101, 1, 101), own},
        {"taxpayer, every registry number", request(T, 101, 1, 0), withOldRegistry},
        {"taxpayer, the second registry number only", request(T, 101, 1, 105), {withOldRegistry[0]}},
        {"taxpayer, accruals", request(T, 101, 1, 101, ListStatus::Accruals), accruals},
        {"taxpayer, due debts", request(T, 101, 1, 101, ListStatus::DueDebts), due},
        {"taxpayer, year 2023", request(T, 101, 1, 101, ListStatus::OpenDebts, "2023"), year2023},
        {"taxpayer, a year without lines", request(T, 101, 1, 0, ListStatus::OpenDebts, "2019"), {}},
        {"taxpayer, plans excluded", request(T, 101, 1, 101, ListStatus::OpenDebts, {}, true), noPlans},
        {"registry, first taxpayer number", request(R, 101, 1, 1), ownAsTaxpayer1},
        {"registry, every taxpayer number", request(R, 101, 0, 0), wholePerson},
        {"registry, second taxpayer number, plans excluded",
         request(R, 101, 0, 3, ListStatus::OpenDebts, {}, true), {wholePerson[3]}},
        {"registry, a stale taxpayer number narrows to nothing", request(R, 101, 9, 9), {}},
        {"registry person without vouchers", request(R, 103, 4, 0), {}},
        {"no statement", request(StatementKind::None, 101, 1, 0), {}},
    };
}

TEST_F(StatementRows, FillsTheRowsOfEveryRequest)
{
    for (const Case& k : cases()) {
        SCOPED_TRACE(k.name);
        const StatementFill f = fill(k.request);
        EXPECT_FALSE(f.failed) << f.message.toStdString();
        // Fatal, because the loop below uses the same index for both lists. It ends the whole
        // test, so the cases after a wrong count do not run.
        ASSERT_EQ(f.rows.size(), k.rows.size());
        Money accrued, owed, charge;
        for (int i = 0; i < f.rows.size(); ++i) {
            SCOPED_TRACE(i);
            const StatementRow& r = f.rows[i];
            const Expected& e = k.rows[i];
            EXPECT_EQ(r.KAYNO, i + 1);
            const char kind = r.kind == StatementRow::Kind::Voucher ? 'V' : r.kind == StatementRow::Kind::Line ? 'L' : 'P';
            EXPECT_EQ(kind, e.kind);
            EXPECT_EQ(r.THKFISNO, e.THKFISNO);
            EXPECT_EQ(r.MUKNO, e.other);
            EXPECT_EQ(r.VTAR, e.VTAR);
            EXPECT_EQ(r.TOPLAM(), *Money::parse(e.amount));
            Money expectedCharge, expectedOwed;
            for (qint64 h : e.charged) {
                expectedCharge += chargeOf(h);
                expectedOwed += owedOf(h);
            }
            EXPECT_EQ(r.GEC, expectedCharge);
            EXPECT_EQ(r.OWED, expectedOwed);
            EXPECT_EQ(r.TUR, "2");
            if (e.kind == 'P') {
                EXPECT_EQ(QString::number(r.TAKNO), e.period);
                EXPECT_EQ(r.DONYIL(), "0/0");
                EXPECT_EQ(r.THSDUR, "T");
                EXPECT_EQ(r.KDV, Money());
            } else {
                EXPECT_EQ(r.DONYIL(), e.period);
                EXPECT_EQ(r.THSDUR, e.kind == 'L' ? "A" : "T");
                EXPECT_EQ(r.TAKNO, 0);
            }
            accrued += r.TOPLAM();
            owed += expectedOwed;
            charge += r.GEC;
        }
        const StatementTotals t = statementTotals(f.rows);
        EXPECT_EQ(t.accrued, accrued);
        EXPECT_EQ(t.owed, owed);
        EXPECT_EQ(t.charge, charge);
        // The grand total is the debt plus the charges, not the accrued amount plus the charges.
        // In the accruals case the paid 300.00 raises accrued from 1,000.00 to 1,300.00 for its
        // row but adds nothing to owed or grand.
        EXPECT_EQ(t.grand, owed + charge);
    }
}

TEST_F(StatementRows, AVoucherWithoutPaymentModeShowsOnlyItsPlanLines)
{
    // An empty THSDUR counts as none, whether it is NULL (voucher 1005) or blank.
    c().exec("UPDATE TAHAK SET THSDUR='' WHERE THKFISNO=1001");
    c().exec("UPDATE THKTHS SET TAKFISNO=52, TAKNO=3 WHERE HARNO=4");
    QList<qint64> shown;
    // Packs voucher and instalment into one number: 1001 with instalment 3 gives 10013, while a
    // voucher row of 1001 would give 10010 and break the comparison. The loop keeps the temporary
    // result alive because rows is a member of it.
    for (const StatementRow& r : fill(request(StatementKind::Taxpayer, 101, 1, 101)).rows)
        if (r.THKFISNO == 1001 || r.THKFISNO == 1005) shown << r.THKFISNO * 10 + r.TAKNO;
    EXPECT_EQ(shown, (QList<qint64>{10013, 10051}));   // plan rows by voucher date
}

TEST_F(StatementRows, ChargesFollowTheDueDateAndTheRates)
{
    const StatementFill f = fill(request(StatementKind::Taxpayer, 101, 1, 101));
    QHash<qint64, Money> byLine;
    for (const StatementRow& r : f.rows)
        if (r.kind == StatementRow::Kind::Line) byLine.insert(r.HARNO, r.GEC);
    // 1,000.00 due 15.01.2024 at 20.03.2024: 1 month at 2.5 until 01.03, then 1 month at 4.5.
    EXPECT_EQ(byLine.value(6), *Money::parse("70.00"));
    EXPECT_GT(byLine.value(8), Money());   // due yesterday
    EXPECT_EQ(byLine.value(9), Money());   // due today
    EXPECT_EQ(byLine.value(10), Money());  // due tomorrow

    // The voucher paid whole gives one row per year, period and due date; each carries the
    // charge of its own lines, and together they carry the voucher's.
    Money split;
    QList<Money> parts;
    for (const StatementRow& r : f.rows)
        if (r.THKFISNO == 1001) {
            split += r.GEC;
            parts << r.GEC;
        }
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(split, chargeOf(1) + chargeOf(2) + chargeOf(3) + chargeOf(4));
    // The first two rows are 1,200.00 due 31.05.2023 and 1,000.00 due 30.11.2023, so equal charges
    // would mean the voucher's charge had been shared out evenly. The third is due 31.05.2024,
    // after kNow, and so carries none.
    EXPECT_NE(parts[0], parts[1]);
    EXPECT_EQ(parts[2], Money());

    // A line without a due date is charged from its voucher's date.
    EXPECT_EQ(lineCharge(rates, settings, "01", *Money::parse("1000"), QDate(), QDate(2024, 1, 15), kNow),
              *Money::parse("70.00"));
    // No charge on an account without charges, or before the due moment.
    EXPECT_EQ(lineCharge(rates, settings, "99", *Money::parse("1000"), QDate(2024, 1, 15), {}, kNow), Money());
    EXPECT_EQ(lineCharge(rates, settings, "01", *Money::parse("1000"), QDate(2024, 3, 21), {}, kNow), Money());
}

TEST_F(StatementRows, LineRowsCarryTheirAccountAndState)
{
    const StatementFill f = fill(request(StatementKind::Taxpayer, 101, 1, 101, ListStatus::Accruals));
    const StatementRow* paid = nullptr;
    const StatementRow* overdue = nullptr;
    const StatementRow* tomorrow = nullptr;
    for (const StatementRow& r : f.rows) {
        if (r.HARNO == 7) paid = &r;
        if (r.HARNO == 8) overdue = &r;
        if (r.HARNO == 10) tomorrow = &r;
    }
    ASSERT_TRUE(paid && overdue && tomorrow);
    EXPECT_EQ(overdue->ACIK, "ARSA VERGİSİ");
    EXPECT_EQ(overdue->YHKOD, "02");
    EXPECT_EQ(overdue->TARIH, QDate(2024, 1, 5));
    // A paid line past its due date still shows "V.G."; one due later does not.
    EXPECT_EQ(paid->GEC, Money());
    EXPECT_EQ(paid->DUR(kNow), "V.G.");
    EXPECT_EQ(tomorrow->DUR(kNow), "");
    // Voucher rows never show it.
    EXPECT_EQ(f.rows.first().DUR(kNow), "");
    EXPECT_EQ(f.rows.first().ACIK, "2023 EMLAK");
}

// A fill runs in passes: the first makes voucher rows, the second line rows, the third plan rows.
// The hook throws ahead of the second, so the three voucher rows remain in a result marked as
// failed. The taxpayer statement adds the exception's text to its message; the registry statement
// does not.
TEST_F(StatementRows, AFailedPassKeepsTheRowsBeforeIt)
{
    const PassHook failInPass2 = [](int pass) {
        if (pass == 2) throw std::runtime_error("bağlantı koptu");
    };
    const StatementFill taxpayer = fill(request(StatementKind::Taxpayer, 101, 1, 101), failInPass2);
    EXPECT_TRUE(taxpayer.failed);
    EXPECT_EQ(taxpayer.message, "DİKKAT! Bilinmeyen Hata Oluştubağlantı koptu");
    ASSERT_EQ(taxpayer.rows.size(), 3);
    for (const StatementRow& r : taxpayer.rows) EXPECT_EQ(r.kind, StatementRow::Kind::Voucher);

    const StatementFill registry = fill(request(StatementKind::Registry, 101, 1, 1), failInPass2);
    EXPECT_TRUE(registry.failed);
    EXPECT_EQ(registry.message, "DİKKAT! Bilinmeyen Hata Oluştu");
    EXPECT_EQ(registry.rows.size(), 3);
}

TEST_F(StatementRows, OrderingKeepsTheRows)
{
    const QList<StatementRow> rows = fill(request(StatementKind::Registry, 101, 0, 0)).rows;
    for (StatementOrder order : {StatementOrder::Date, StatementOrder::Due, StatementOrder::YearPeriod}) {
        const QList<StatementRow> o = orderedRows(rows, order);
        ASSERT_EQ(o.size(), rows.size());
        for (int i = 1; i < o.size(); ++i) {
            const StatementRow& a = o[i - 1];
            const StatementRow& b = o[i];
            switch (order) {
            case StatementOrder::Date: EXPECT_LE(a.TARIH, b.TARIH); break;
            case StatementOrder::Due: EXPECT_LE(a.VTAR, b.VTAR); break;
            case StatementOrder::YearPeriod: EXPECT_LE(std::tie(a.YIL, a.DONEM), std::tie(b.YIL, b.DONEM)); break;
            }
            const bool tie = order == StatementOrder::Date ? a.TARIH == b.TARIH
                             : order == StatementOrder::Due ? a.VTAR == b.VTAR
                                                            : a.YIL == b.YIL && a.DONEM == b.DONEM;
            if (tie) {
                // Rows that tie keep the order in which they were built, so KAYNO settles what the
                // chosen key leaves open.
                EXPECT_LT(a.KAYNO, b.KAYNO);
            }
        }
        EXPECT_EQ(statementTotals(o).grand, statementTotals(rows).grand);
    }
    // Plan rows ("0/0") come first by year and period, the earliest due date first by due date.
    EXPECT_EQ(orderedRows(rows, StatementOrder::YearPeriod).first().kind, StatementRow::Kind::Plan);
    EXPECT_EQ(orderedRows(rows, StatementOrder::Due).first().VTAR, QDate(2023, 5, 31));
}

// The value selected counts positions in the window's box, where entry 0 stands for all numbers.
// So 1 means the first of numbers, the caller's own, and 0 means that no single number is chosen.
TEST_F(StatementRows, OtherNumbersStartOnTheCallersNumber)
{
    struct OtherCase {
        const char* name;
        StatementKind kind;
        qint64 reg;
        qint64 tax;
        QList<qint64> numbers;
        int selected;
    };
    const QList<OtherCase> table = {
        {"taxpayer: own registry number, then the others", StatementKind::Taxpayer, 101, 1, {101, 105}, 1},
        {"registry: own taxpayer number, then the others", StatementKind::Registry, 101, 3, {3, 1}, 1},
        {"registry without a taxpayer number: all", StatementKind::Registry, 101, 0, {1, 3}, 0},
        {"a stale number still narrows", StatementKind::Registry, 101, 9, {9, 1, 3}, 1},
        {"taxpayer without lines", StatementKind::Taxpayer, 103, 4, {103}, 1},
        {"no statement", StatementKind::None, 101, 1, {}, 0},
    };
    for (const OtherCase& k : table) {
        SCOPED_TRACE(k.name);
        const OtherNumbers o = otherNumbers(c(), k.kind, k.reg, k.tax, "2");
        EXPECT_EQ(o.numbers, k.numbers);
        EXPECT_EQ(o.selected, k.selected);
    }
    // The water voucher's numbers are not property tax's.
    c().exec("UPDATE THKTHS SET TEKSICNO=107 WHERE HARNO=19");
    EXPECT_EQ(otherNumbers(c(), StatementKind::Taxpayer, 101, 1, "2").numbers, (QList<qint64>{101, 105}));
    // Type "0" takes in every revenue type, so 107 from the water voucher appears, while type "2"
    // above leaves it out.
    EXPECT_EQ(otherNumbers(c(), StatementKind::Taxpayer, 101, 1, "0").numbers, (QList<qint64>{101, 105, 107}));
}

// A panel may be filled in part: registry number 999 finds nobody, yet the taxpayer number given
// by the caller is still shown and the other fields stay empty.
TEST_F(StatementRows, PanelOfThePerson)
{
    struct PanelCase {
        const char* name;
        qint64 reg;
        qint64 tax;
        StatementPanel panel;
    };
    const QList<PanelCase> table = {
        {"a man with a water subscription", 101, 1,
         {"1", "101", "AHMET YILMAZ", "MERKEZ İSTASYON CD Apt:GÜL APT Kat:3 Kapı:12 D:5 SAĞ", "ALİ", "MEMUR", "Erkek",
          "CUMHURİYET ATATÜRK CD GÜL APT Kapı:5 Daire No:3"}},
        {"an organisation", 102, 2, {"2", "102", "ÇINAR LTD", "", "", "", "Erkek", ""}},
        {"a public body", 106, 0, {"0", "106", "İL ÖZEL İDARESİ", "", "", "", "", ""}},
        {"a woman", 103, 4, {"4", "103", "AYŞE DEMİR", "", "", "", "Kadın", ""}},
        {"another letter", 104, 0, {"0", "104", "DENİZ ÖZ", "", "", "", "", ""}},
        {"nobody", 999, 7, {"7", "", "", "", "", "", "", ""}},
    };
    for (const PanelCase& k : table) {
        SCOPED_TRACE(k.name);
        const StatementPanel p = readStatementPanel(c(), k.reg, k.tax);
        EXPECT_EQ(p.STABN, k.panel.STABN);
        EXPECT_EQ(p.STSIC, k.panel.STSIC);
        EXPECT_EQ(p.STBILGI, k.panel.STBILGI);
        EXPECT_EQ(p.STADR, k.panel.STADR);
        EXPECT_EQ(p.STBABA, k.panel.STBABA);
        EXPECT_EQ(p.STMES, k.panel.STMES);
        EXPECT_EQ(p.STCINS, k.panel.STCINS);
        EXPECT_EQ(p.STADR1, k.panel.STADR1);
    }
    // No address part is written for an empty one.
    EXPECT_EQ(registryAddressText("MERKEZ", "", " ", "7", ""), "MERKEZ Kapı:7");
}

TEST_F(StatementRows, DetailAndLookups)
{
    const QList<StatementRow> rows = fill(request(StatementKind::Taxpayer, 101, 1, 0)).rows;
    // Returns the first row of a voucher, or of one instalment when takno is given. The reference
    // points into rows, which outlives its uses below. An absent row throws, which fails the test
    // instead of handing back a wrong row.
    const auto find = [&](qint64 voucher, int takno = -1) -> const StatementRow& {
        for (const StatementRow& r : rows)
            if (r.THKFISNO == voucher && (takno < 0 || r.TAKNO == takno)) return r;
        throw std::out_of_range("row");
    };
    const auto harnos = [](const QList<StatementDetailLine>& d) {
        QList<qint64> h;
        for (const StatementDetailLine& l : d) h << l.HARNO;
        return h;
    };
    // Paid and unpaid lines of every year, whatever the filters.
    EXPECT_EQ(harnos(statementDetail(c(), find(1001), StatementKind::Taxpayer, 101)), (QList<qint64>{1, 2, 3, 5, 4}));
    // A plan row: only its instalment.
    EXPECT_EQ(harnos(statementDetail(c(), find(1003, 2), StatementKind::Taxpayer, 101)), (QList<qint64>{13}));
    EXPECT_EQ(harnos(statementDetail(c(), find(1003, 1), StatementKind::Taxpayer, 101)), (QList<qint64>{11, 12}));
    // A row under the second registry number shows its lines, not an empty list.
    const QList<StatementDetailLine> old = statementDetail(c(), find(1006), StatementKind::Taxpayer, 101);
    ASSERT_EQ(harnos(old), (QList<qint64>{18}));
    EXPECT_EQ(old[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(old[0].YDON(), "2022/1");
    EXPECT_EQ(old[0].TUTAR, *Money::parse("80"));
    // The registry statement takes the person's registry number.
    const QList<StatementRow> person = fill(request(StatementKind::Registry, 101, 0, 0)).rows;
    EXPECT_EQ(statementDetail(c(), person.first(), StatementKind::Registry, 101).size(), 5);

    StatementLookups lookups;
    EXPECT_EQ(lookups.SICBIL(c(), 105), "AHMET YILMAZ ESKİ");
    EXPECT_EQ(lookups.ADAPAR(c(), find(1001)), "120 / 7");
    EXPECT_EQ(lookups.ADAPAR(c(), find(1002)), "45 / 3");   // the first declaration of the voucher
    EXPECT_EQ(lookups.ADAPAR(c(), find(1006)), "");
    // Read once per number while the screen is open.
    c().exec("UPDATE SICIL SET SOYADI='YENİ' WHERE TEKSICNO=105");
    EXPECT_EQ(lookups.SICBIL(c(), 105), "AHMET YILMAZ ESKİ");
    lookups.clear();
    EXPECT_EQ(lookups.SICBIL(c(), 105), "AHMET YENİ");
    // A copy, so that TUR alone can be changed. As type "2" voucher 1001 gave "120 / 7"; as type
    // "1" the same row gives nothing.
    StatementRow water = find(1001);
    water.TUR = "1";
    EXPECT_EQ(lookups.ADAPAR(c(), water), "");
}

// Type codes start at 1 and the list at 0, so names[1], "Zerpa", belongs to type "2", the one the
// filled rows carry. A code past the last gives an empty text.
TEST(StatementNames, CaptionsAndTypeNames)
{
    EXPECT_EQ(otherNumberCaption(StatementKind::Taxpayer), "Sicil No");
    EXPECT_EQ(otherNumberCaption(StatementKind::Registry), "Abone No");
    const QStringList names = {"Su", "Zerpa", "Kira", "Rek", "Çtv", "Gtt", "S.S"};
    for (int i = 0; i < names.size(); ++i) EXPECT_EQ(revenueTypeName(QString::number(i + 1)), names[i]);
    EXPECT_EQ(revenueTypeName("8"), "");
}

} // namespace
