// The four accrual list layouts: switching through the menu loop, layout 0's filters, paging and
// positions, the taxpayer totals and voucher lists of layouts 1 to 3, layout 2's late-payment
// charges on a fixed clock, layout 3's lookups, parcels and write-offs, the reduction right and
// the registry statement of layout 0. Reads only: the ledger check after each test proves that.

#include "accruals/accrual_api.h"
#include "registry/taxpayer_windows_api.h"
#include "accruals/accrual_layouts.h"
#include "accruals/upgrade_steps.h"
#include "ledger_fixture.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/screen_registry.h"
#include "office/startup.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/statement_plan.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

const QDateTime kNow(QDate(2024, 6, 10), QTime(10, 0));

// A voucher of a given date and total, with no lines of its own.
void header(db::Connection& c, qint64 no, qint64 TEKSICNO, qint64 MUKNO, const QDate& TARIH, double TUTAR,
            const QString& TUR = "2")
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES "
           "(:U, :F, :S, :M, :D, 'T', 'EL İLE', :T, '2', 0)",
           {{"U", TUR}, {"F", no}, {"S", TEKSICNO}, {"M", MUKNO}, {"D", TARIH}, {"T", TUTAR}});
}

// A voucher whose total is the sum of its lines.
VoucherKey voucher(db::Connection& c, qint64 no, const QDate& TARIH, const QList<LineSpec>& lines, qint64 MUKNO = 1,
                   qint64 TEKSICNO = 101)
{
    double total = 0;
    for (const LineSpec& s : lines) {
        addLine(c, {TEKSICNO, MUKNO, no}, s);
        total += s.TUTAR + s.KDV;
    }
    header(c, no, TEKSICNO, MUKNO, TARIH, total);
    return {TEKSICNO, MUKNO, no};
}

QList<qint64> numbers(const QList<Layout0Row>& rows)
{
    QList<qint64> n;
    for (const auto& r : rows) n << r.THKFISNO;
    return n;
}

class AccrualLayouts : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
        // A third taxpayer: person 103, a public body of no profession, and a second taxpayer
        // number of person 101.
        c().exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM, TCKNO) VALUES (103, 'K', 'İL ÖZEL İDARESİ', '22222222220')");
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (3, 103, 'N')");
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (7, 101, 'N')");
        settings.registry.YIL = kWorkingYear;
    }
    void TearDown() override
    {
        const QStringList problems = ledgerProblems(c(), before);
        EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
    }
    // The ledger as the test built it; the layouts must leave it so.
    void built() { before = ledgerRows(c()); }
    db::Connection& c() { return *conn; }

    std::unique_ptr<db::Connection> conn;
    shell::GlobalSettings settings;
    QHash<QString, QString> before;
};

// --- switching ---

TEST_F(AccrualLayouts, LayoutButtonsDriveTheMenuLoopAndExitEndsIt)
{
    built();
    const shell::MenuEntry* entry = nullptr;
    for (const auto& e : shell::mainMenu())
        if (e.family == "THKFRM") entry = &e;
    ASSERT_NE(entry, nullptr);

    // Each layout's button writes its target; the loop opens it at once; "Çıkış" ends the loop.
    struct Case {
        QString start;
        QList<int> buttons;   // pressed in the opened layouts in turn; -1 "Çıkış"
        QStringList opened;
        QString stored;
    };
    const Case cases[] = {
        {"0", {1, -1}, {"TFRMTHKLST", "TFRMTHKLST1"}, "1"},
        {"1", {2, 0, -1}, {"TFRMTHKLST1", "TFRMTHKLST2", "TFRMTHKLST"}, "0"},
        {"2", {1, -1}, {"TFRMTHKLST2", "TFRMTHKLST1"}, "1"},
        {"3", {-1}, {"TFRMTHKLST3"}, "3"},
        {"7", {}, {}, "7"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.start.toStdString());
        settings.registry.THKFRM = k.start;
        settings.SwitchFamilyLayout = true;
        QStringList opened;
        int press = 0;
        shell::runFamilyLoop(*entry, settings, [&](const QString& name) {
            opened << name;
            EXPECT_EQ(layoutScreenOf(settings.registry.THKFRM), name);
            const int button = k.buttons.value(press++, -1);
            if (button < 0) leaveLayouts(settings);
            else switchToLayout(settings, button);
        });
        EXPECT_EQ(opened, k.opened);
        EXPECT_EQ(settings.registry.THKFRM, k.stored);
        EXPECT_FALSE(settings.SwitchFamilyLayout);
    }
    EXPECT_FALSE(layoutScreenOf("4"));
    EXPECT_FALSE(layoutScreenOf(""));
    // Nothing ever writes layout 3: it opens 1 and 2 on top of itself without THKFRM.
    settings.registry.THKFRM = "2";
    switchToLayout(settings, 3);
    EXPECT_EQ(settings.registry.THKFRM, "2");
}

// --- layout 0 ---

TEST_F(AccrualLayouts, Layout0FiltersPagesAndPositions)
{
    voucher(c(), 10, QDate(2024, 6, 3), {{5001, 100}});                 // AHMET, MEMUR, G
    voucher(c(), 11, QDate(2024, 6, 28), {{5002, 40}}, 2, 102);         // ÇINAR, T
    voucher(c(), 12, QDate(2023, 6, 15), {{5003, 70}});                 // June of the year before
    voucher(c(), 13, QDate(2024, 7, 1), {{5004, 30}}, 3, 103);          // July, K
    voucher(c(), 14, QDate(2024, 5, 31), {{5005, 20}}, 7, 101);         // May
    header(c(), 15, 101, 1, QDate(2024, 6, 5), 60, "1");                // water: never listed
    built();

    struct Case {
        const char* what;
        Layout0Filter filter;
        QList<qint64> expected;
    };
    const Case cases[] = {
        {"June of the working year", {-1, "", "2024", 6}, {10, 11}},
        {"every month of 2024", {-1, "", "2024", 0}, {10, 11, 13, 14}},
        {"June of every year", {-1, "", "TÜMÜ", 6}, {10, 11, 12}},
        {"everything", {-1, "", "TÜMÜ", 0}, {10, 11, 12, 13, 14}},
        {"profession MEMUR", {1, "", "TÜMÜ", 0}, {10, 12, 14}},
        {"real persons in June 2024", {-1, "G", "2024", 6}, {10}},
        {"public bodies", {-1, "K", "", 0}, {13}},
        {"December 2024 (range up to the next year)", {-1, "", "2024", 12}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(numbers(layout0Page(c(), k.filter, Layout0Order::VoucherNo, std::nullopt, 100)), k.expected);
        EXPECT_EQ(layout0Count(c(), k.filter), k.expected.size());
    }

    const Layout0Filter all{-1, "", "TÜMÜ", 0};
    // Pages in the chosen order, ties by voucher number.
    const auto byTaxpayer = layout0Page(c(), all, Layout0Order::TaxpayerNo, std::nullopt, 100);
    EXPECT_EQ(numbers(byTaxpayer), (QList<qint64>{10, 12, 11, 13, 14}));
    // The next page goes on after the last row read.
    EXPECT_EQ(numbers(layout0Page(c(), all, Layout0Order::TaxpayerNo, byTaxpayer[1], 2)), (QList<qint64>{11, 13}));
    EXPECT_EQ(numbers(layout0Page(c(), all, Layout0Order::RegistryNo, std::nullopt, 100)), (QList<qint64>{10, 12, 14, 11, 13}));
    const auto byName = layout0Page(c(), all, Layout0Order::Name, std::nullopt, 100);
    // By first and last name: the public body has none and comes first, then "AHMET", "HASAN".
    EXPECT_EQ(numbers(byName), (QList<qint64>{13, 10, 12, 14, 11}));
    EXPECT_EQ(byName[0].BILGI(), "İL ÖZEL İDARESİ");
    EXPECT_EQ(personKindText(byName[0].SICILTUR), "Kamu Kurumu");
    EXPECT_EQ(byName[1].BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(byName[4].BILGI(), "ÇINAR LTD");
    EXPECT_EQ(byName[1].MESLEK, "MEMUR");
    EXPECT_EQ(statusText(byName[1].DURKOD), "Emekli");

    // Search: the first row of the taxpayer in the current order; outside the filter nothing.
    for (Layout0Order order : {Layout0Order::VoucherNo, Layout0Order::TaxpayerNo, Layout0Order::Name,
                               Layout0Order::RegistryNo}) {
        const auto rows = layout0Page(c(), all, order, std::nullopt, 100);
        for (qint64 mukno : {1, 2, 3, 7}) {
            const auto at = layout0TaxpayerPosition(c(), all, order, mukno);
            ASSERT_TRUE(at);
            int first = -1;
            for (int i = 0; i < rows.size() && first < 0; ++i)
                if (rows[i].MUKNO == mukno) first = i;
            EXPECT_EQ(*at, first) << "order " << int(order) << " taxpayer " << mukno;
        }
    }
    const Layout0Filter june{-1, "", "2024", 6};
    EXPECT_FALSE(layout0TaxpayerPosition(c(), june, Layout0Order::VoucherNo, 3));
    EXPECT_EQ(kNotInFilterMessage, QStringLiteral("Bu Mükellef Seçmiş olduğunuz filtreye uygun değil."));

    // After the voucher screen: F6 (nothing saved) keeps the row, F5 stands on the new voucher.
    voucher(c(), 16, QDate(2024, 6, 1), {{5006, 5}}, 2, 102);
    built();
    EXPECT_EQ(layout0PositionAfterVoucher(c(), june, Layout0Order::VoucherNo, std::nullopt, 1), 1);
    EXPECT_EQ(layout0PositionAfterVoucher(c(), june, Layout0Order::TaxpayerNo, 16, 0), 2);   // 10, 11, 16
    // A voucher the filter does not show leaves the position.
    EXPECT_EQ(layout0PositionAfterVoucher(c(), june, Layout0Order::VoucherNo, 13, 1), 1);
    // A year that is no year is refused before any query.
    EXPECT_FALSE(validFilterYear("20x4"));
    EXPECT_THROW(layout0Page(c(), {-1, "", "24'; --", 0}, Layout0Order::VoucherNo, std::nullopt, 10), std::invalid_argument);
}

// --- totals and voucher lists ---

// Layout 0's page in voucher, taxpayer and registry order walks an index of the vouchers in its
// order and stops at the page's end, with any filter and after any row: sorting a year's vouchers
// for each page took over a second on a city's year. A database whose XTHK2 and XTHK4 hold the
// first column alone (as older files have them) gets the voucher number added by the accruals'
// schema step.
TEST_F(AccrualLayouts, Layout0PagesOutsideTheNameOrderWalkAnIndexInTheirOrder)
{
    for (const qint64 no : {11, 12, 13}) header(c(), no, 101, no == 12 ? 7 : 1, QDate(2024, 3, 1), 10);
    header(c(), 14, 103, 3, QDate(2023, 3, 1), 10);
    built();
    const struct {
        Layout0Order order;
        const char* walk;
    } orders[] = {{Layout0Order::VoucherNo, "T ORDER XTHK1"},
                  {Layout0Order::TaxpayerNo, "T ORDER XTHK2"},
                  {Layout0Order::RegistryNo, "T ORDER XTHK4"}};
    const Layout0Filter filters[] = {{}, {-1, "", "2024", 0}, {-1, "", "2024", 3}, {-1, "G", "", 0}};
    for (const auto& o : orders) {
        const QList<Layout0Row> all = layout0Page(c(), {}, o.order, std::nullopt, 10);
        ASSERT_EQ(all.size(), 4);
        for (const Layout0Filter& f : filters)
            for (const std::optional<Layout0Row>& after : {std::optional<Layout0Row>(), std::optional(all[1])}) {
                db::Params params;
                const QString plan = testing_support::planOf(c(), layout0PageStatement(c(), f, o.order, after, 200, params));
                EXPECT_TRUE(plan.contains(o.walk)) << plan.toStdString();
            }
    }
    const auto segments = [this](const char* index) {
        QStringList columns;
        auto q = c().prepare("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$INDEX_SEGMENTS WHERE RDB$INDEX_NAME=:N"
                             " ORDER BY RDB$FIELD_POSITION");
        q.bind("N", QString::fromLatin1(index)).exec();
        while (q.next()) columns << q.value(0).toString();
        return columns.join(',').toStdString();
    };
    // XTHK2 and XTHK4 as older files have them, on the first column alone. (The engine's choice
    // of plan on these few rows follows their statistics, so the step is held to the indexes it
    // makes.) The step runs at a start, on a connection that has read nothing yet.
    c().exec("DROP INDEX XTHK2");
    c().exec("DROP INDEX XTHK4");
    c().exec("CREATE INDEX XTHK2 ON TAHAK (MUKNO)");
    c().exec("CREATE INDEX XTHK4 ON TAHAK (TEKSICNO)");
    const QString file = c().params().database;
    conn.reset();
    {
        auto starting = testing_support::openDatabase(file);
        ensureVoucherOrderIndexes(*starting);
        ensureVoucherOrderIndexes(*starting);   // a current file: nothing to do
    }
    conn = testing_support::openDatabase(file);
    EXPECT_EQ(segments("XTHK2"), "MUKNO,THKFISNO");
    EXPECT_EQ(segments("XTHK4"), "TEKSICNO,THKFISNO");
}

TEST_F(AccrualLayouts, TotalsSkipLinesWithoutAVoucherAndYearModeSumsOlderUnpaidLinesOnly)
{
    voucher(c(), 20, QDate(2023, 3, 1), {{5101, 100, 0, 77}, {5102, 50, 0, 0}, {5103, 25, 5, 0}});   // older
    voucher(c(), 21, QDate(2024, 2, 1), {{5104, 80, 0, 78}, {5105, 20, 0, 0}});                      // this year
    voucher(c(), 22, QDate(2023, 9, 1), {{5106, 60, 0, 79}});                                        // older, paid
    header(c(), 23, 101, 1, QDate(2024, 1, 5), 40);                                                  // no lines
    addLine(c(), {101, 1, 0}, {5107, 1000});                                                         // no voucher
    built();

    const TaxpayerTotals t = taxpayerTotals(c(), 101, 1);
    EXPECT_EQ(t.accrued, Money::fromUnits(3400000));   // 100+50+30+80+20+60
    EXPECT_EQ(t.paid, Money::fromUnits(2400000));      // 100+80+60
    EXPECT_EQ(t.remaining(), Money::fromUnits(1000000));
    EXPECT_EQ(taxpayerTotals(c(), 102, 2).accrued, Money());

    auto amounts = [](const QList<VoucherListRow>& rows) {
        QList<std::pair<qint64, QString>> r;
        for (const auto& v : rows) r << std::pair{v.THKFISNO, v.TUTAR ? v.TUTAR->toDisplay() : QString("-")};
        return r;
    };
    using R = QList<std::pair<qint64, QString>>;
    // Layout 1, "TÜMÜ": every voucher with lines, all lines summed, newest first.
    EXPECT_EQ(amounts(taxpayerVouchers(c(), 101, 1, "TÜMÜ", VoucherAmounts::Lines, kNow)),
              (R{{21, Money::fromUnits(1000000).toDisplay()}, {22, Money::fromUnits(600000).toDisplay()},
                 {20, Money::fromUnits(1800000).toDisplay()}}));
    // The working year: this year's voucher whole, the older one only with its unpaid lines.
    EXPECT_EQ(amounts(taxpayerVouchers(c(), 101, 1, "2024", VoucherAmounts::Lines, kNow)),
              (R{{21, Money::fromUnits(1000000).toDisplay()}, {20, Money::fromUnits(800000).toDisplay()}}));
    // Layout 2 lists the line-less voucher empty; layout 3 shows voucher totals.
    const auto l2 = amounts(taxpayerVouchers(c(), 101, 1, "TÜMÜ", VoucherAmounts::LinesOrEmpty, kNow));
    EXPECT_TRUE(l2.contains(std::pair<qint64, QString>{23, "-"}));
    const auto l3 = amounts(taxpayerVouchers(c(), 101, 1, "", VoucherAmounts::VoucherTotal, kNow));
    EXPECT_TRUE(l3.contains(std::pair<qint64, QString>{23, Money::fromUnits(400000).toDisplay()}));

    // The state column: 22 paid whole, 20 has unpaid lines due 2024-05-31 (before kNow - 1 day).
    for (const auto& v : taxpayerVouchers(c(), 101, 1, "TÜMÜ", VoucherAmounts::LinesOrEmpty, kNow)) {
        const QString expected = v.THKFISNO == 22 ? "Ödendi" : v.THKFISNO == 20 ? "V.Geçmiş" : v.THKFISNO == 23 ? "" : v.DUR;
        EXPECT_EQ(v.DUR, expected) << v.THKFISNO;
    }
}

// --- layout 2 ---

TEST_F(AccrualLayouts, Layout2ChargesOpenLinesDueTodayOrEarlier)
{
    c().exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2.5)");
    const QDate today = kNow.date();
    // What the taxpayer owes today is what the desk takes (the voucher is paid whole): its open
    // lines outside enforcement and outside the plan, each charged on TUTAR alone.
    struct Line {
        LineSpec listed;
        bool charged;
        bool owed;
    };
    const Line lines[] = {
        {{5201, 100, 0, 0, 0, 0, 0, 0, 0, today.addMonths(-3)}, true, true},     // long overdue
        {{5202, 100, 0, 0, 0, 0, 0, 0, 0, today}, true, true},                   // due today
        {{5203, 100, 0, 0, 0, 0, 0, 0, 0, today.addDays(1)}, false, true},       // due tomorrow
        {{5204, 100, 0, 0, 6, 0, 0, 0, 0, today.addMonths(-2)}, false, false},   // held by the instalment plan
        {{5205, 100, 0, 0, 0, 0, 4, 0, 0, today.addMonths(-2)}, false, false},   // under enforcement
        {{5206, 100, 0, 91, 0, 0, 0, 0, 0, today.addMonths(-5)}, false, false},  // paid
        {{5207, 0, 0, 0, 0, 0, 0, 0, 0, today.addMonths(-5)}, false, true},      // nothing to charge
        {{5208, -30, 0, 0, 0, 0, 0, 0, 0, today.addMonths(-5)}, false, true},    // a credit
        {{5209, 50, 10, 0, 0, 0, 0, 0, 0, today.addMonths(-1), "05"}, true, true},
    };
    QList<LineSpec> wanted;
    for (const Line& l : lines) wanted << l.listed;
    voucher(c(), 30, QDate(2024, 1, 10), wanted);
    addLine(c(), {101, 1, 0}, {5210, 40, 0, 0, 0, 0, 0, 0, 0, today.addMonths(-4)});   // open, no voucher: not owed
    built();

    const shell::RateCache rates(c());
    shell::CalculationSettings calc;
    Money expected, owed;
    for (const Line& l : lines) {
        if (l.owed) owed = owed + Money::fromDouble(l.listed.TUTAR + l.listed.KDV);
        if (!l.charged) continue;
        Money discount;
        expected = expected + shell::GECIKMEBEDELI(rates, calc, l.listed.YHKOD, discount,
                                                   Money::fromDouble(l.listed.TUTAR), l.listed.VTAR, today,
                                                   [] { return kNow; });
    }

    const Layout2Totals t = layout2Totals(c(), rates, calc, 101, 1, kNow);
    EXPECT_GT(t.charges, Money());
    EXPECT_EQ(t.charges, expected);
    // " Toplam Borç" is what is owed today with its charges, as the desk takes it.
    EXPECT_EQ(t.totalDebt(), owed + t.charges);
    EXPECT_EQ(t.base.remaining(), taxpayerTotals(c(), 101, 1).remaining());
    EXPECT_TRUE(t.mayAdd(101));
    EXPECT_TRUE(t.mayOpenStatement());

    // A taxpayer without accruals: add and statement do nothing.
    const Layout2Totals none = layout2Totals(c(), rates, calc, 102, 2, kNow);
    EXPECT_FALSE(none.mayAdd(102));
    EXPECT_FALSE(none.mayOpenStatement());
    EXPECT_EQ(none.totalDebt(), Money());
}

// --- layout 3 ---

TEST_F(AccrualLayouts, Layout3LookupsParcelsAndWriteOffs)
{
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, THKFISNO, PAFTA, ADA, PARSEL, KAPI, DAIRE) VALUES "
             "(1, 1, 2024, 40, 'P1', '120', '7', '12', '3')");
    voucher(c(), 40, QDate(2024, 2, 1), {{5301, 100}});
    voucher(c(), 41, QDate(2024, 3, 1), {{5302, 50}});   // hand-made
    c().exec("INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR) VALUES "
             "('2', 101, 1, 'A1', '2023-05-01', 'ESKİ', 'T', 30)");
    c().exec("INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR) VALUES "
             "('2', 101, 1, 'A2', '2024-05-01', 'YENİ', 'T', 20)");
    c().exec("INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR) VALUES "
             "('2', 101, 1, 'Y1', '2022-05-01', 'BOZULAN', 'Y', 200)");
    c().exec("INSERT INTO TERKIN (TUR, TEKSICNO, MUKNO, THK_NO, TARIH, ACIK, TTUR, TUTAR) VALUES "
             "('1', 101, 1, 'S1', '2024-05-01', 'SU', 'T', 999)");
    // Person 104's higher taxpayer number is stored first.
    c().exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (104, 'G', 'AYŞE', 'DEMİR')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (9, 104, 'N')");
    c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (5, 104, 'N')");
    built();

    for (const auto& v : taxpayerVouchers(c(), 101, 1, "TÜMÜ", VoucherAmounts::VoucherTotal, kNow, true)) {
        if (v.THKFISNO == 40) {
            EXPECT_EQ(v.PAFTA, "P1");
            EXPECT_EQ(v.ADA, "120");
            EXPECT_EQ(v.PARSEL, "7");
            EXPECT_EQ(v.KDNO, "12/3");
        } else {
            EXPECT_EQ(v.PAFTA, "");
            EXPECT_EQ(v.PARSEL, "");
            EXPECT_EQ(v.KDNO, "/");
        }
    }

    const WriteOffTotals totals = writeOffTotals(c(), 101, 1);
    EXPECT_EQ(totals.writeOffs, Money::fromUnits(500000));
    EXPECT_EQ(totals.restructuringReturns, Money::fromUnits(2000000));
    EXPECT_EQ(writeOffs(c(), 101, 1, "TÜMÜ").size(), 3);
    const auto thisYear = writeOffs(c(), 101, 1, "2024");
    ASSERT_EQ(thisYear.size(), 1);
    EXPECT_EQ(thisYear[0].THK_NO, "A2");
    EXPECT_EQ(thisYear[0].kindText(), "Terkin");
    EXPECT_EQ(writeOffs(c(), 101, 1, "2022")[0].kindText(), "Yapılandırma Geri Dönüşüm");

    struct Case {
        LookupKind kind;
        QString typed;
        qint64 MUKNO;   // 0: none found
        QString message;
    };
    const Case cases[] = {
        {LookupKind::TaxpayerNo, "7", 7, ""},
        {LookupKind::RegistryNo, "101", 1, ""},            // two taxpayers: the lower number
        {LookupKind::RegistryNo, "104", 5, ""},            // ... also when the higher one was stored first
        {LookupKind::NationalNo, "11111111110", 1, ""},
        {LookupKind::NationalNo, "1111111111", 0, kBadNationalNumberMessage},   // 10 digits
        {LookupKind::NationalNo, "1111111111a", 0, kBadNationalNumberMessage},
        {LookupKind::NationalNo, "' OR 1=1 --", 0, kBadNationalNumberMessage},
        {LookupKind::TaxpayerNo, "12a", 0, kBadNumberMessage},
        {LookupKind::RegistryNo, "-101", 0, kBadNumberMessage},
        {LookupKind::TaxpayerNo, "999", 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.typed.toStdString());
        const LookupResult r = lookupTaxpayer(c(), k.kind, k.typed);
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(r.taxpayer ? r.taxpayer->MUKNO : 0, k.MUKNO);
    }
    const auto shown = lookupTaxpayer(c(), LookupKind::RegistryNo, "101").taxpayer;
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(shown->MESLEK, "MEMUR");
    EXPECT_EQ(shown->ADRES, "CUMHURİYET ATATÜRK CD  5");

    // Layout 1's pages are read by key: from the start, after a row, or from a looked-up row.
    auto mukno = [](const QList<TaxpayerListRow>& rows) {
        QList<qint64> n;
        for (const auto& r : rows) n << r.MUKNO;
        return n;
    };
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::TaxpayerNo, std::nullopt, 10)), (QList<qint64>{1, 2, 3, 5, 7, 9}));
    const auto byRegistry = taxpayerPageAfter(c(), TaxpayerOrder::RegistryNo, std::nullopt, 10);
    EXPECT_EQ(mukno(byRegistry), (QList<qint64>{1, 7, 2, 3, 5, 9}));
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::RegistryNo, byRegistry[0], 2)), (QList<qint64>{7, 2}));
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::RegistryNo, byRegistry[1], 2, true)), (QList<qint64>{7, 2}));
    const auto byName = taxpayerPageAfter(c(), TaxpayerOrder::Name, std::nullopt, 10);
    // No first name, "AHMET" twice, "AYŞE" twice, "HASAN".
    EXPECT_EQ(mukno(byName), (QList<qint64>{3, 1, 7, 5, 9, 2}));
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::Name, byName[1], 10)), (QList<qint64>{7, 5, 9, 2}));
    // A page that ends on a payer without a first name goes on past him.
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::Name, byName[0], 10)), (QList<qint64>{1, 7, 5, 9, 2}));
    EXPECT_EQ(mukno(taxpayerPageAfter(c(), TaxpayerOrder::Name, byName[0], 2, true)), (QList<qint64>{3, 1}));
    const auto pageOfTwo = taxpayerPageAfter(c(), TaxpayerOrder::RegistryNo, byRegistry[0], 2);
    ASSERT_EQ(pageOfTwo.size(), 2);
    EXPECT_EQ(pageOfTwo[0].MUKNO, 7);
    EXPECT_EQ(pageOfTwo[1].BILGI(), "ÇINAR LTD");
}

// --- rights and the statement ---

TEST_F(AccrualLayouts, ReductionsFailClosedOnRight127)
{
    built();
    struct Case {
        QString UDUR;
        QString K;   // "-": no row for 127
        bool opens;
    };
    const Case cases[] = {{"0", "-", true}, {"1", "E", true}, {"1", "H", false}, {"1", "", false}, {"1", "-", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE((k.UDUR + "/" + k.K).toStdString());
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        if (k.K != "-") c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 127, 'E', :K, 'E', 'E')", {{"K", k.K}});
        settings.ETANIM.UDUR = k.UDUR;
        settings.rights.RIGHTSAKTAR(c(), 1);
        EXPECT_EQ(mayOpenReductions(settings), k.opens);
    }
    EXPECT_EQ(kNoRightMessage, QStringLiteral("DİKKAT! İşlem yapma yetkiniz yoktur."));
}

TEST_F(AccrualLayouts, Layout0StatementIsTheWholeRegistryNumber)
{
    built();
    testing_support::ensureQApplication();
    auto& door = registry::debtStatementDoor();
    door.install({});
    EXPECT_FALSE(openRegistryDebtStatement(101));   // no statement: nothing opens
    int shown = 0;
    registry::DebtStatementRequest asked;
    door.install([&](QWidget*, const registry::DebtStatementRequest& r) -> std::optional<bool> {
        ++shown;
        asked = r;
        return true;
    });
    EXPECT_TRUE(openRegistryDebtStatement(101));
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(asked.of, registry::DebtStatementRequest::Of::RegistryPerson);
    EXPECT_EQ(asked.TEKSICNO, 101);
    EXPECT_EQ(asked.MUKNO, 0);
    EXPECT_FALSE(openRegistryDebtStatement(0));
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(openTaxpayerDebtStatement(101, 7));
    EXPECT_EQ(asked.of, registry::DebtStatementRequest::Of::Taxpayer);
    EXPECT_EQ(asked.MUKNO, 7);
    door.install({});
}

} // namespace
