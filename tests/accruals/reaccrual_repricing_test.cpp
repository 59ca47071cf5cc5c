// A run's voucher deleted from the accrual list and its year accrued again ("Yeniden Tahakkuk"),
// then a row of it corrected in the row editor with "Tahakkuk Fişi Güncelle": the new voucher
// lays the contribution out by its own boxes, not by the run's, and the re-pricing reads it so.

#include "accruals/reaccrual.h"
#include "accruals/reductions.h"
#include "accruals/voucher_deletion.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "declarations/declaration_save_fixture.h"
#include "support/voucher_lines.h"

#include <gtest/gtest.h>

using namespace declarations;
using save_fixture::m;
using save_fixture::Town;

namespace {

struct KvLine {
    qint64 ILGNO;
    Money TUTAR;
};

QList<KvLine> contributionLines(db::Connection& c, qint64 THKFISNO)
{
    QList<KvLine> lines;
    auto q = c.prepare("SELECT ILGNO, TUTAR FROM THKTHS WHERE TUR='2' AND YHKOD='04' AND THKFISNO=:T ORDER BY HARNO");
    q.bind("T", THKFISNO).exec();
    while (q.next()) lines.append({q.value(0).toLongLong(), Money::fromVariant(q.value(1))});
    return lines;
}

} // namespace

// Two buildings saved by a 2024 run with the contribution on each row's own lines or consolidated,
// the voucher deleted and 2024 accrued again with each choice of the re-accrual's boxes, then the
// first building's rate raised from 2 to 3 per mille. A voucher accrued again row by row carries
// each row's contribution on the row's own lines: the corrected row's are re-priced to what its
// new tax charges, no pair of the run's save is written beside them. A voucher accrued again
// "Toplu" (its tax or its contribution on lines of the whole voucher, linked to no declaration)
// cannot tell a row's share: the re-pricing refuses, saying why, and writes nothing. (It used to
// read the run's shape: a pair of the save written beside the rows' own lines, or own lines
// beside the voucher's pair, so the contribution was charged twice; and a "Toplu Tahakkuk Fişi"
// failed with no reason but an English log line.)
TEST(ReaccrualRepricing, AVoucherAccruedAgainIsRepricedByItsOwnLayout)
{
    const struct {
        const char* what;
        bool runConsolidated;
        bool consolidated, contribution, bulk;
        // Accrued again before the re-accrual stored its layout: the declarations still say their
        // run's, and the lines say otherwise.
        bool older;
        bool repriced;
        int ownLinesAfter;   // the building's own contribution lines after the correction
    } cases[] = {
        {"own lines, accrued again row by row", false, false, true, false, false, true, 2},
        {"consolidated, accrued again row by row", true, false, true, false, false, true, 2},
        {"consolidated, accrued again row by row, older", true, false, true, false, true, true, 2},
        {"own lines, accrued again without the contribution", false, false, false, false, false, true, 0},
        {"consolidated, accrued again without the contribution, older", true, false, false, false, true, true, 0},
        {"own lines, accrued again with Toplu Kültür V.K.P, older", false, false, true, true, true, false, 0},
        {"consolidated, accrued again with Toplu Kültür V.K.P", true, false, true, true, false, false, 0},
        {"own lines, accrued again as Toplu Tahakkuk Fişi", false, true, true, false, false, false, 0},
        {"consolidated, accrued again as Toplu Tahakkuk Fişi without the contribution, older", true, true, false, false,
         true, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Town t([](db::Connection& db) {
            db.exec("UPDATE ETANIM SET ZY=NULL");
            db.exec("INSERT INTO SICIL (TEKSICNO, TUR) VALUES (101, 'G')");
            valuation_fixture::addProperty(db, "1", 1);
            valuation_fixture::addProperty(db, "1", 2, {{"HBYUZ", 120}});
        });
        // The generators apart, so that no number of a row is its save's.
        t.c->exec("ALTER SEQUENCE GEN_BHARNO RESTART WITH 7000");
        auto run = t.openRun(2024);
        run->setBulkContribution(k.runConsolidated);
        const RunSaveResult saved =
            saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow);
        ASSERT_EQ(saved.outcome, RunSaveOutcome::Saved) << saved.error.toStdString();
        ASSERT_EQ(saved.BHARNOs.size(), 2);

        accruals::DeletionRequest request;
        request.key = {101, 1, saved.THKFISNO};
        request.place = accruals::DeletionPlace::List0;
        ASSERT_EQ(accruals::executeDeletion(*t.c, t.settings, request, true, run_fixture::kNow),
                  accruals::DeletionOutcome::Deleted);
        const accruals::ReaccrualPeriods p = accruals::DONEMKONT(*t.c, 2024, 2);
        accruals::ReaccrualInput in;
        in.MUKNO = 1;
        in.slipNo = saved.THKFISNO;
        in.taxYear = 2024;
        in.instalments = p.instalments;
        in.firstDueDate = p.firstDueDate;
        in.secondDueDate = p.secondDueDate;
        in.voucherDate = QDate(2024, 10, 1);
        in.ACIK = "2024 TAHAKKUK FİŞİ";
        in.contribution = k.contribution;
        in.consolidated = k.consolidated;
        in.bulkContribution = k.bulk;
        const accruals::ReaccrualResult again = accruals::saveReaccrual(*t.c, t.settings, in, run_fixture::kNow);
        ASSERT_EQ(again.outcome, accruals::ReaccrualOutcome::Saved) << again.error.toStdString();
        if (k.older)
            t.c->exec("UPDATE BEYAN SET KVSEKIL=:KS WHERE THKFISNO=:T",
                      {{"KS", contributionShapeCode(contributionShapeOf(true, k.runConsolidated))}, {"T", again.THKFISNO}});

        const qint64 first = saved.BHARNOs[0];
        DeclarationRow row = *readDeclaration(*t.c, 1, first);
        ASSERT_EQ(row.THKFISNO, again.THKFISNO);
        const Money before = row.THKTUT;
        row.ORAN = m("3");
        row.THKTUT = row.VERMAT.perMilleHalfEven(m("3")).roundedToCentsHalfEven();
        const QStringList linesBefore = testing_support::accrualVoucherLines(*t.c, again.THKFISNO);

        const RowSaveResult edit = saveDeclarationRowEdit(*t.c, t.settings, row, before, true, run_fixture::kNow);

        if (!k.repriced) {
            EXPECT_EQ(edit.outcome, RowSaveOutcome::RepricingRefused) << edit.error.toStdString();
            EXPECT_TRUE(edit.message.startsWith(repricingFrozenMessage(RepricingFrozen::WholeVoucherLines)))
                << edit.message.toStdString();
            EXPECT_EQ(testing_support::accrualVoucherLines(*t.c, again.THKFISNO), linesBefore);
            continue;
        }
        ASSERT_EQ(edit.outcome, RowSaveOutcome::Saved) << edit.message.toStdString() << edit.error.toStdString();
        EXPECT_TRUE(edit.repriced);
        Money own;
        int ownLines = 0;
        for (const KvLine& l : contributionLines(*t.c, again.THKFISNO)) {
            EXPECT_TRUE(l.ILGNO == first || l.ILGNO == saved.BHARNOs[1]) << "a contribution line linked to " << l.ILGNO;
            if (l.ILGNO == first) {
                own += l.TUTAR;
                ++ownLines;
            }
        }
        EXPECT_EQ(ownLines, k.ownLinesAfter);
        if (k.contribution) {
            EXPECT_EQ(own, row.THKTUT.percentHalfEven(m("10")).roundedToCentsHalfEven());
        }
        EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
    }
}

// Lines of a run's voucher taken off it by a reduction ("Terkin", archived with the reduction):
// the row editor's re-pricing of a row of that voucher used to charge the row's whole corrected
// tax on its lines still there, and give back its own contribution pair, so what was written off
// was charged again. It now refuses, saying why, with nothing written, as for lines a plan or a
// restructuring took.
TEST(ReaccrualRepricing, AVoucherWithLinesWrittenOffIsNotRepriced)
{
    for (const char* account : {"01", "04"}) {
        SCOPED_TRACE(account);
        Town t([](db::Connection& db) {
            db.exec("UPDATE ETANIM SET ZY=NULL");
            db.exec("INSERT INTO SICIL (TEKSICNO, TUR) VALUES (101, 'G')");
            valuation_fixture::addProperty(db, "1", 1);
            valuation_fixture::addProperty(db, "1", 2, {{"HBYUZ", 120}});
        });
        auto run = t.openRun(2024);
        const RunSaveResult saved =
            saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow);
        ASSERT_EQ(saved.outcome, RunSaveOutcome::Saved) << saved.error.toStdString();
        const qint64 first = saved.BHARNOs[0];
        const qint64 HARNO = t.c->scalar("SELECT MIN(HARNO) FROM THKTHS WHERE TUR='2' AND THKFISNO=:T AND YHKOD=:Y"
                                         " AND ILGNO=:B",
                                         {{"T", saved.THKFISNO}, {"Y", QString::fromLatin1(account)}, {"B", first}})
                                      .toLongLong();
        ASSERT_GT(HARNO, 0);
        accruals::ReductionInput reduction;
        reduction.MUKNO = 1;
        reduction.TEKSICNO = 101;
        reduction.ACIK = "TERKİN";
        reduction.ISLTAR = QDate(2024, 10, 1);
        reduction.offers = accruals::THKDOLDUR(*t.c, 1, 101);
        bool offered = false;
        for (accruals::ReductionOffer& o : reduction.offers)
            if (o.lines.contains(HARNO) && o.lines.size() == 1) o.ticked = offered = true;
        ASSERT_TRUE(offered);
        ASSERT_EQ(accruals::saveReduction(*t.c, t.settings, reduction, run_fixture::kNow).outcome,
                  accruals::ReductionOutcome::Saved);

        DeclarationRow row = *readDeclaration(*t.c, 1, first);
        const Money before = row.THKTUT;
        row.ORAN = m("3");
        row.THKTUT = row.VERMAT.perMilleHalfEven(m("3")).roundedToCentsHalfEven();
        const QStringList linesBefore = testing_support::accrualVoucherLines(*t.c, saved.THKFISNO);
        const RowSaveResult edit = saveDeclarationRowEdit(*t.c, t.settings, row, before, true, run_fixture::kNow);
        EXPECT_EQ(edit.outcome, RowSaveOutcome::RepricingRefused) << edit.error.toStdString();
        EXPECT_TRUE(edit.message.startsWith(repricingFrozenMessage(RepricingFrozen::Reduced))) << edit.message.toStdString();
        EXPECT_EQ(testing_support::accrualVoucherLines(*t.c, saved.THKFISNO), linesBefore);
    }
}
