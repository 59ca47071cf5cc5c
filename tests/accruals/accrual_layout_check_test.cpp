// The accrual consistency check over layout 0's filter: "Tutar Hatalı" from one grouped statement
// on the list's vouchers compared as money, "Detay Yok" over the whole ledger, current values (a
// voucher corrected meanwhile drops off), and the double-click behind the change letter of 111.

#include "accruals/accrual_check.h"
#include "ledger_fixture.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

namespace {

using namespace accruals;
using namespace ledger_fixture;

void header(db::Connection& c, qint64 no, const QDate& TARIH, double TUTAR, const QString& TUR = "2")
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO) VALUES "
           "(:U, :F, 101, 1, :D, 'T', 'EL İLE', :T, '2', 0)",
           {{"U", TUR}, {"F", no}, {"D", TARIH}, {"T", TUTAR}});
}

QStringList findings(const QList<CheckFinding>& list)
{
    QStringList r;
    for (const auto& f : list) r << QString("%1 %2").arg(f.THKFISNO).arg(f.ACIK);
    return r;
}

class AccrualCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        conn = testing_support::openFreshDatabase();
        addReferenceRows(c());
    }
    db::Connection& c() { return *conn; }
    std::unique_ptr<db::Connection> conn;
};

TEST_F(AccrualCheck, ListsWrongTotalsOfTheListAndLinelessVouchersOfTheLedger)
{
    const QDate june(2024, 6, 5), may(2024, 5, 5);
    header(c(), 50, june, 50);                 // no lines, a total: listed twice
    header(c(), 51, may, 0);                   // no lines, outside the list: "Detay Yok" only
    header(c(), 52, june, 0.3);                // lines 0.1 + 0.2: float noise, no finding
    addLine(c(), {101, 1, 52}, {5401, 0.1});
    addLine(c(), {101, 1, 52}, {5402, 0.2});
    header(c(), 53, june, 100);                // lines 90 + VAT 9: wrong by 1
    addLine(c(), {101, 1, 53}, {5403, 90, 9});
    header(c(), 54, may, 7);                   // wrong, but outside the list
    addLine(c(), {101, 1, 54}, {5404, 8});
    header(c(), 55, june, 10, "1");            // water: never examined
    header(c(), 56, june, 40);                 // lines of another revenue type only: no lines of its own
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, THSFISNO) "
             "VALUES ('1', 56, 101, 1, 5405, '01', '2024', 1, 40, 0, 0)");
    const auto before = ledgerRows(c());

    const Layout0Filter juneList{-1, "", "2024", 6};
    EXPECT_EQ(findings(accrualCheck(c(), juneList)),
              (QStringList{"50 Tutar Hatalı", "53 Tutar Hatalı", "56 Tutar Hatalı", "50 Detay Yok", "51 Detay Yok",
                           "56 Detay Yok"}));
    const auto wrong = amountFindings(c(), juneList);
    ASSERT_FALSE(wrong.isEmpty());
    EXPECT_EQ(wrong[0].HARNO, 101);
    EXPECT_EQ(wrong[0].MUKNO, 1);
    EXPECT_EQ(wrong[0].TARIH, june);
    EXPECT_EQ(wrong[0].TUTAR, Money::fromUnits(500000));
    // The whole ledger's list takes the May voucher too.
    EXPECT_TRUE(findings(amountFindings(c(), {-1, "", "TÜMÜ", 0})).contains("54 Tutar Hatalı"));
    // The check writes nothing.
    EXPECT_EQ(ledgerRows(c()), before);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM GECTHK"), 0);

    // Lines saved to the line-less voucher through the voucher screen: it drops off at once.
    addLine(c(), {101, 1, 50}, {5406, 50});
    const QStringList after = findings(accrualCheck(c(), juneList));
    EXPECT_FALSE(after.contains("50 Detay Yok"));
    EXPECT_FALSE(after.contains("50 Tutar Hatalı"));
    EXPECT_TRUE(after.contains("53 Tutar Hatalı"));
    const QStringList problems = ledgerProblems(c(), before);
    EXPECT_TRUE(problems.isEmpty()) << problems.join('\n').toStdString();
}

TEST_F(AccrualCheck, DoubleClickNeedsTheChangeLetterOf111)
{
    shell::GlobalSettings settings;
    CheckFinding f;
    f.THKFISNO = 50;
    struct Case {
        QString UDUR;
        QString D;   // "-": no row
        qint64 THKFISNO;
        bool opens;
    };
    const Case cases[] = {{"0", "-", 50, true}, {"1", "E", 50, true}, {"1", "H", 50, false},
                          {"1", "-", 50, false}, {"0", "-", 0, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE((k.UDUR + "/" + k.D).toStdString());
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        if (k.D != "-") c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 111, 'E', 'E', :D, 'E')", {{"D", k.D}});
        settings.ETANIM.UDUR = k.UDUR;
        settings.rights.RIGHTSAKTAR(c(), 1);
        f.THKFISNO = k.THKFISNO;
        EXPECT_EQ(mayCorrectFromCheck(settings, f), k.opens);
    }
}

} // namespace
