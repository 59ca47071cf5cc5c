// The accrual lists by taxpayer and by voucher and the summary by account: the filters (month of
// every year, period, the line's tax year in the list and the voucher's year in the summary,
// the transfer mark), a row per dispatch-list number, the names of organisations, the period
// numbers the boxes carry, the query button, and the detail opened for viewing only.

#include "accrual_list_fixture.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkdet1.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist3.h"
#include "screen_fixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>

namespace {

using namespace accruals;
using list_fixture::Voucher;

Money lira(qint64 whole)
{
    return Money::fromUnits(whole * Money::kUnitsPerLira);
}

class AccrualLists : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
        // "2. TAKSİT" is also a period of the water accounts, stored before property tax's own.
        c().exec("DELETE FROM DONEM WHERE TUR='2' AND DON=2");
        c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR) VALUES ('1', 7, '2. TAKSİT', '2024-08-31')");
        c().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR) VALUES ('2', 2, '2. TAKSİT', '2024-11-30')");
        c().exec("UPDATE HESKOD SET HKOD='600.01.01' WHERE TUR='2' AND YHKOD='01'");
        const auto add = [this](Voucher v) { list_fixture::addVoucher(c(), v); };
        add({4001, QDate(2024, 3, 5), {{"01", 100, 0, "2024", 1}, {"05", 50, 10, "2024", 2}}, 1, 10});
        add({4002, QDate(2024, 3, 20), {{"01", 40, 0, "2024", 1}}, 1, 11});
        add({4003, QDate(2024, 6, 1), {{"01", 25, 0, "2023", 2}}, 1, 0});
        add({4004, QDate(2023, 3, 15), {{"01", 60, 0, "2023", 1}}, 1, QVariant()});
        {
            Voucher v{4005, QDate(2024, 3, 7), {{"01", 80, 0, "2024", 1}}, 1, 0};
            v.MUKNO = 2;
            v.TEKSICNO = 102;
            add(v);
        }
    }

    static QStringList describe(const QList<TaxpayerAccrualRow>& rows)
    {
        QStringList out;
        for (const TaxpayerAccrualRow& r : rows)
            out << QString("%1 %2 %3 %4").arg(r.MUKNO).arg(r.IRSNO.isNull() ? "-" : r.IRSNO.toString(), r.Akt(),
                                                          r.TOPTHK.toDisplay());
        return out;
    }
};

TEST_F(AccrualLists, TheTaxpayerListFiltersByMonthPeriodLineYearAndTransfer)
{
    struct Case {
        const char* name;
        TaxpayerListFilter filter;
        QStringList rows;   // MUKNO IRSNO Akt TOPTHK, by taxpayer then dispatch number
    };
    const QList<Case> cases = {
        {"everything", {}, {"1 - H 60,00", "1 0 H 25,00", "1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"transferred", {0, 0, 0, TransferChoice::Yes}, {"1 10 E 160,00", "1 11 E 40,00"}},
        {"not transferred", {0, 0, 0, TransferChoice::No}, {"1 - H 60,00", "1 0 H 25,00", "2 0 H 80,00"}},
        {"tax year 2024 of the lines", {0, 0, 2024}, {"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"tax year 2023 of the lines", {0, 0, 2023}, {"1 - H 60,00", "1 0 H 25,00"}},
        {"March of every year", {3}, {"1 - H 60,00", "1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"March, tax year 2024", {3, 0, 2024}, {"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00"}},
        {"period 2", {0, 2}, {"1 0 H 25,00", "1 10 E 60,00"}},
        {"a working year without vouchers", {0, 0, 2030}, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<TaxpayerAccrualRow> rows = taxpayerList(c(), k.filter, TaxpayerSort::TaxpayerNo);
        EXPECT_EQ(describe(rows), k.rows);
        Money sum;
        for (const TaxpayerAccrualRow& r : rows) sum += r.TOPTHK;
        EXPECT_EQ(taxpayerListTotal(c(), k.filter), sum);
    }
}

TEST_F(AccrualLists, TheTaxpayerListNamesOrganisationsAndShowsTheStatus)
{
    const QList<TaxpayerAccrualRow> rows = taxpayerList(c(), {}, TaxpayerSort::Name);
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows.first().BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(statusText(rows.first().DURKOD), "Emekli");
    EXPECT_EQ(rows.last().BILGI(), "ÇINAR LTD");
    EXPECT_EQ(statusText(rows.last().DURKOD), "X");
    EXPECT_EQ(statusText("N"), "Normal");
}

TEST_F(AccrualLists, TheSummaryTakesTheVoucherYearAndShowsTheAccountingCode)
{
    struct Case {
        const char* name;
        TaxpayerListFilter filter;
        QList<std::pair<QString, Money>> rows;
    };
    const QList<Case> cases = {
        {"voucher year 2024", {0, 0, 2024}, {{"01", lira(245)}, {"05", lira(60)}}},
        {"voucher year 2023", {0, 0, 2023}, {{"01", lira(60)}}},
        {"March of every year", {3}, {{"01", lira(280)}, {"05", lira(60)}}},
        {"March 2023", {3, 0, 2023}, {{"01", lira(60)}}},
        {"period 2, transferred", {0, 2, 0, TransferChoice::Yes}, {{"05", lira(60)}}},
        {"not transferred", {0, 0, 0, TransferChoice::No}, {{"01", lira(165)}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QList<AccountSummaryRow> rows = accountSummary(c(), k.filter);
        QList<std::pair<QString, Money>> got;
        Money sum;
        for (const AccountSummaryRow& r : rows) {
            got.append({r.YHKOD, r.TOPTHK});
            sum += r.TOPTHK;
        }
        EXPECT_EQ(got, k.rows);
        EXPECT_EQ(accountSummaryTotal(c(), k.filter), sum);
    }
    const QList<AccountSummaryRow> rows = accountSummary(c(), {});
    EXPECT_EQ(rows[0].YHADI, "BİNA VERGİSİ");
    EXPECT_EQ(rows[0].HKOD, "600.01.01");
}

TEST_F(AccrualLists, TheVoucherListFiltersByPeriodAndVoucherYear)
{
    const auto numbers = [](const QList<VoucherAccrualRow>& rows) {
        QList<qint64> n;
        for (const VoucherAccrualRow& r : rows) n << r.THKFISNO;
        return n;
    };
    EXPECT_EQ(numbers(voucherList(c(), {0, 2024}, VoucherSort::VoucherNo)), (QList<qint64>{4001, 4002, 4003, 4005}));
    const QList<VoucherAccrualRow> period1 = voucherList(c(), {1, 0}, VoucherSort::VoucherNo);
    EXPECT_EQ(numbers(period1), (QList<qint64>{4001, 4002, 4004, 4005}));
    EXPECT_EQ(period1[0].TOPTHK, lira(100));
    EXPECT_EQ(voucherListTotal(c(), {1, 0}), lira(280));
    EXPECT_EQ(voucherListTotal(c(), {0, 2024}), lira(305));
    const QList<VoucherAccrualRow> byName = voucherList(c(), {}, VoucherSort::Name);
    EXPECT_EQ(byName.first().BILGI(), "AHMET YILMAZ");
    EXPECT_EQ(byName.last().BILGI(), "ÇINAR LTD");
    EXPECT_EQ(byName.last().THKFISNO, 4005);
    EXPECT_EQ(firstOpenPeriod(c(), QDate(2024, 6, 10)), 2);
    EXPECT_EQ(firstOpenPeriod(c(), QDate(2025, 1, 1)), 0);
}

TEST_F(AccrualLists, InTaxpayerOrderTheListsReadInPagesOfNumbersAndMissNoneAtTheirEdges)
{
    // Taxpayers on both sides of the first pages' edges (the first page spans 64 numbers from
    // the first taxpayer, the next ones wider; after the fourth the list by taxpayer reads the
    // rest in one statement), far apart, and one voucher's taxpayer unknown.
    const QList<qint64> numbers = {64, 65, 66, 129, 192, 193, 194, 5000, 5511, 5512, 100000000};
    qint64 voucher = 4100;
    for (qint64 MUKNO : numbers) {
        c().exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, 101, 'N')", {{"M", MUKNO}});
        Voucher v{++voucher, QDate(2024, 5, 2), {{"01", double(MUKNO % 1000 + 1), 0, "2024", 1}}, 1, 0};
        v.MUKNO = MUKNO;
        list_fixture::addVoucher(c(), v);
    }
    Voucher stranger{4200, QDate(2024, 5, 2), {{"01", 9, 0, "2024", 1}}, 1, 0};
    stranger.MUKNO = 70;
    list_fixture::addVoucher(c(), stranger);

    const QStringList taxpayers = describe(taxpayerList(c(), {0, 0, 2024}, TaxpayerSort::TaxpayerNo));
    EXPECT_EQ(taxpayers, (QStringList{"1 10 E 160,00", "1 11 E 40,00", "2 0 H 80,00", "64 0 H 65,00", "65 0 H 66,00",
                                      "66 0 H 67,00", "129 0 H 130,00", "192 0 H 193,00", "193 0 H 194,00",
                                      "194 0 H 195,00", "5000 0 H 1,00", "5511 0 H 512,00",
                                      "5512 0 H 513,00", "100000000 0 H 1,00"}));
    Money sum;
    for (const TaxpayerAccrualRow& r : taxpayerList(c(), {0, 0, 2024}, TaxpayerSort::TaxpayerNo)) sum += r.TOPTHK;
    EXPECT_EQ(taxpayerListTotal(c(), {0, 0, 2024}), sum);

    QStringList vouchers;
    for (const VoucherAccrualRow& r : voucherList(c(), {0, 2024}, VoucherSort::TaxpayerNo))
        vouchers << QString("%1/%2").arg(r.MUKNO).arg(r.THKFISNO);
    EXPECT_EQ(vouchers, (QStringList{"1/4001", "1/4002", "1/4003", "2/4005", "64/4101", "65/4102", "66/4103",
                                     "129/4104", "192/4105", "193/4106", "194/4107", "5000/4108", "5511/4109",
                                     "5512/4110", "100000000/4111"}));
    // A stop from the taker stops the pages too.
    int taken = 0;
    EXPECT_FALSE(forEachVoucherRow(c(), {0, 2024}, VoucherSort::TaxpayerNo, [&taken](const VoucherAccrualRow& r) {
        ++taken;
        return r.MUKNO < 65;
    }));
    EXPECT_EQ(taken, 6);
}

TEST_F(AccrualLists, ThePeriodBoxCarriesEachPeriodsOwnNumber)
{
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    w.today = [] { return QDate(2024, 4, 10); };
    w.show();
    EXPECT_EQ(w.CBAY->currentText(), "NİSAN");
    EXPECT_EQ(w.CBYIL->currentText(), "2024");
    w.CBAY->setCurrentIndex(0);
    w.CBDON->setCurrentIndex(w.CBDON->findText("2. TAKSİT"));
    EXPECT_EQ(w.periodNo, 2);
    EXPECT_EQ(w.rows().size(), 1);   // the 2024 line of period 2
    EXPECT_EQ(w.STTOPTHK->text(), "60,00");
    EXPECT_EQ(w.model->cell(0, 0), "E");
}

TEST_F(AccrualLists, WithTheQueryButtonTheListsOpenEmptyAndTotalOnDoubleClick)
{
    shell::globalSettings().registry.RSOR = "P";
    auto& w1 = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    auto& w3 = screen<TFRMTHKLIST3>("TFRMTHKLIST3");
    w3.today = [] { return QDate(2024, 12, 10); };
    for (shell::ZForm* w : {static_cast<shell::ZForm*>(&w1), static_cast<shell::ZForm*>(&w3)}) {
        w->show();
        auto* model = w == &w1 ? w1.model : w3.model;
        QLabel* total = w == &w1 ? w1.STTOPTHK : w3.STTOPTHK;
        QPushButton* query = w == &w1 ? w1.SBISLEM : w3.SBISLEM;
        EXPECT_EQ(model->rowCount(), 0);
        EXPECT_TRUE(query->isVisibleTo(w));
        EXPECT_EQ(total->text(), "0");
        if (w == &w1) w1.CBAY->setCurrentIndex(0);
        query->click();
        EXPECT_GT(model->rowCount(), 0);
        EXPECT_EQ(total->text(), "0");
        QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(total, &e);
        EXPECT_NE(total->text(), "0");
    }
    // The voucher list starts from the working year and no open period after December.
    EXPECT_EQ(w3.yearNo, 2024);
    EXPECT_EQ(w3.periodNo, 0);
    EXPECT_EQ(w3.STTOPTHK->text(), "305,00");
}

TEST_F(AccrualLists, TheDetailOpensForViewingOnlyThatOnce)
{
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    w.today = [] { return QDate(2024, 3, 10); };
    w.show();
    ASSERT_GT(w.rows().size(), 0);
    auto& detail = screen<TFRMTHKDET>("TFRMTHKDET");
    QList<bool> keysOn;
    setAccrualDialogRunner([&](shell::ZForm& window) {
        window.show();
        keysOn << detail.BTEKLE->isEnabled() << detail.BTDEGIS->isEnabled() << detail.BTSIL->isEnabled()
               << detail.BTYAZ->isEnabled();
        window.runCommand(shell::Command::Exit);
    });
    w.openDetail(0);
    EXPECT_EQ(keysOn, (QList<bool>{false, false, false, false}));
    EXPECT_EQ(detail.LADSOY->text(), "AHMET YILMAZ");
    keysOn.clear();
    openAccrualDetail(1, 101);
    EXPECT_EQ(keysOn, (QList<bool>{true, true, true, true}));
}

TEST_F(AccrualLists, TheSummaryAndTheVoucherViewOpenFromTheLists)
{
    shell::globalSettings().registry.RSOR = "A";
    auto& w = screen<TFRMTHKLIST1>("TFRMTHKLIST1");
    w.today = [] { return QDate(2024, 3, 10); };
    w.show();
    setAccrualDialogRunner([](shell::ZForm& window) { window.show(); });
    ASSERT_TRUE(w.runCommand(shell::Command::Summary));
    auto& s = screen<TFRMTHKICMAL>("TFRMTHKICMAL");
    EXPECT_EQ(s.STAY->text(), "MART");
    EXPECT_EQ(s.STYIL->text(), "2024");
    ASSERT_EQ(s.rows().size(), 2);   // March 2024 vouchers, by the voucher's year
    EXPECT_EQ(s.model->cell(0, 2), "600.01.01");
    EXPECT_EQ(s.STTOPTHK->text(), "280,00");

    auto& w3 = screen<TFRMTHKLIST3>("TFRMTHKLIST3");
    w3.today = [] { return QDate(2024, 4, 1); };
    w3.show();
    EXPECT_EQ(w3.periodNo, 1);
    ASSERT_GT(w3.rows().size(), 0);
    QVariant slip;
    setAccrualDialogRunner([&](shell::ZForm& window) { slip = window.var("InputSlipNo"); });
    w3.openVoucher(0);
    EXPECT_EQ(slip.toLongLong(), w3.rows()[0].THKFISNO);
}

} // namespace
