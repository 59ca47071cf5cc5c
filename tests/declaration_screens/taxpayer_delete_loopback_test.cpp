// The work screens' taxpayer delete raced against a merge into that taxpayer on another desk, in
// both orders, one desk's work held inside its unit while the other runs: the later desk is
// refused by the database with nothing written, and no row is left under a deleted taxpayer.

#include "declaration_screens/work_screen_deletions.h"
#include "registry/renumbering.h"
#include "shell/global_settings.h"
#include "support/parent_rows.h"
#include "support/two_desks.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

const QDateTime kAt(QDate(2024, 3, 5), QTime(10, 30));

TEST(WorkScreenTaxpayerDelete, AMergeIntoTheTaxpayerAndHisDeleteNeverBothCommit)
{
    testing_support::TwoDesks desks;
    if (!desks.open(QStringLiteral("wsdelete"))) GTEST_SKIP() << "no test server (run through ./dev test)";
    db::Connection& a = desks.a();
    a.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'MERKEZ')");
    a.exec("INSERT INTO CADDE (TUR, MKOD, CKOD, CADDE) VALUES ('2', 1, 10, 'ATATÜRK')");
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = "E";
    int round = 0;
    for (const bool mergeFirst : {true, false}) {
        SCOPED_TRACE(mergeFirst ? "the merge held first" : "the delete held first");
        // Source S (person P) with a property; target T (person Q) without history.
        const qint64 P = 100 * ++round + 1, Q = P + 1, S = P, T = Q;
        for (qint64 person : {P, Q})
            a.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (:T, 'G', 'AD', 'SOYAD')", {{"T", person}});
        a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", S}, {"T", P}});
        a.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (:M, :T)", {{"M", T}, {"T", Q}});
        a.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC) VALUES (:M, '2', :N, 'H', 1, 10, 100)",
               {{"M", S}, {"N", S}});
        const testing_support::DeskWork merge = [&](db::Connection& c) {
            return registry::mergeTaxpayer(c, S, P, T, settings, kAt) == registry::RenumberProblem::None;
        };
        const testing_support::DeskWork remove = [&](db::Connection& c) {
            return declaration_screens::deleteTaxpayer(c, settings, kAt, T, Q, QStringLiteral("AD SOYAD")).deleted;
        };
        const testing_support::RaceOutcome o = mergeFirst ? testing_support::race(a, merge, desks.b(), remove)
                                                          : testing_support::race(a, remove, desks.b(), merge);
        EXPECT_TRUE(o.heldDone);
        EXPECT_FALSE(o.otherDone);
        EXPECT_TRUE(o.otherRefusedByTheDatabase()) << o.otherMessage.toStdString();
        EXPECT_EQ(testing_support::rowsWithoutParent(desks.b()).join("; ").toStdString(), "");
    }
}

} // namespace
