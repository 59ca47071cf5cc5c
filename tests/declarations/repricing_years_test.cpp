#include "declaration_save_fixture.h"
#include "declarations/declaration_record.h"
#include "declarations/declaration_repricing.h"
#include "declarations/declaration_row_edit.h"
#include "shell/scripted_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <utility>

using namespace declarations;
using save_fixture::m;
using save_fixture::Town;

namespace {

struct StoredKvLine {
    int YIL;
    qint64 ILGNO;
    Money TUTAR;
};

QList<StoredKvLine> contributionLines(db::Connection& c, qint64 THKFISNO)
{
    QList<StoredKvLine> lines;
    auto q = c.prepare("SELECT YIL, ILGNO, TUTAR FROM THKTHS WHERE TUR='2' AND YHKOD='04' AND THKFISNO=:T"
                       " ORDER BY DONEM, HARNO");
    q.bind("T", THKFISNO).exec();
    while (q.next())
        lines.append({q.value(0).toString().toInt(), q.value(1).toLongLong(), Money::fromVariant(q.value(2))});
    return lines;
}

Money taxLinesOf(db::Connection& c, qint64 THKFISNO, qint64 BHARNO)
{
    return Money::fromVariant(c.scalar("SELECT SUM(TUTAR) FROM THKTHS WHERE TUR='2' AND YHKOD='01' AND THKFISNO=:T"
                                       " AND ILGNO=:B",
                                       {{"T", THKFISNO}, {"B", BHARNO}}));
}

} // namespace

// The row editor's re-pricing keeps each year's contribution on its own year: a run's voucher of
// one year or of "Tüm Yıllar", with the contribution on each row's own lines or consolidated by
// year ("Toplu Kültür V.K.P"), two buildings; each year's rate of each building is changed from
// 2 to 3 per mille in turn with "Tahakkuk Fişi Güncelle". After every change, every year's
// contribution lines charge what a fresh save of the rows as they now stand writes: each row 10 %
// of its tax, a consolidated year the sum of its rows', in the instalment parts of the writer.
// The years whose tax did not change keep their lines exactly. (The re-pricing used to spread
// one contribution over every tax line of the voucher on all the years' lines: a 2022 run's 2022
// contribution went from 8.72 to 10.08 when the 2023 rate changed.)
TEST(RepricingYears, EachYearsContributionIsWhatAFreshSaveWrites)
{
    const struct {
        const char* what;
        int taxYear;
        bool allYears;
        bool consolidated;
    } shapes[] = {
        {"one year, own lines", 2024, false, false},
        {"one year, consolidated", 2024, false, true},
        {"Tüm Yıllar, own lines", 2022, true, false},
        {"Tüm Yıllar, consolidated", 2022, true, true},
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.what);
        Town t([](db::Connection& db) {
            db.exec("UPDATE ETANIM SET ZY=NULL");
            valuation_fixture::addProperty(db, "1", 1);
            valuation_fixture::addProperty(db, "1", 2, {{"HBYUZ", 120}});
        });
        shell::ScriptedMessages messages;
        auto run = t.openRun(shape.taxYear);
        if (shape.allYears) run->setAllYearsChoice(AllYearsChoice::AllYears);
        run->setBulkContribution(shape.consolidated);
        const RunSaveResult saved =
            saveDeclarationRun(*t.c, t.settings, saveInputOf(*run, QDate(2024, 9, 15)), run_fixture::kNow);
        ASSERT_EQ(saved.outcome, RunSaveOutcome::Saved) << saved.error.toStdString();

        // What a fresh save charges each row: its KVTUT as the save wrote it, until its tax changes.
        std::map<std::pair<qint64, int>, qint64> BHARNO;   // (property, year)
        std::map<std::pair<qint64, int>, Money> contribution;
        QList<int> years;
        {
            auto q = t.c->prepare("SELECT EMHARNO, YIL, BHARNO, KVTUT FROM BEYAN WHERE MUKNO=1 ORDER BY YIL, EMHARNO");
            q.exec();
            while (q.next()) {
                const auto key = std::make_pair(q.value(0).toLongLong(), q.value(1).toInt());
                BHARNO[key] = q.value(2).toLongLong();
                contribution[key] = Money::fromVariant(q.value(3));
                if (!years.contains(key.second)) years << key.second;
            }
        }
        ASSERT_EQ(years.size(), shape.allYears ? 3 : 1);
        ASSERT_EQ(contribution.size(), size_t(2 * years.size()));

        for (int changedYear : years)
            for (qint64 property : {1, 2}) {
                SCOPED_TRACE(QStringLiteral("%1 of %2").arg(changedYear).arg(property).toStdString());
                const auto changed = std::make_pair(property, changedYear);
                DeclarationRow row = *readDeclaration(*t.c, 1, BHARNO[changed]);
                const Money before = row.THKTUT;
                row.ORAN = m("3");
                row.THKTUT = row.VERMAT.perMilleHalfEven(m("3")).roundedToCentsHalfEven();
                const RowSaveResult edit = saveDeclarationRowEdit(*t.c, t.settings, row, before, true, run_fixture::kNow);
                ASSERT_EQ(edit.outcome, RowSaveOutcome::Saved) << edit.error.toStdString();
                ASSERT_TRUE(edit.repriced);
                contribution[changed] = row.THKTUT.percentHalfEven(m("10")).roundedToCentsHalfEven();
                EXPECT_EQ(taxLinesOf(*t.c, saved.THKFISNO, row.BHARNO), row.THKTUT);

                const QList<StoredKvLine> lines = contributionLines(*t.c, saved.THKFISNO);
                for (int year : years) {
                    SCOPED_TRACE(year);
                    QList<std::pair<qint64, Money>> owed;   // ILGNO, amount
                    if (shape.consolidated) {
                        owed.append({saved.BFISNO, contribution[{1, year}] + contribution[{2, year}]});
                    } else {
                        for (qint64 p : {1, 2}) owed.append({BHARNO[{p, year}], contribution[{p, year}]});
                    }
                    for (const auto& [ILGNO, amount] : owed) {
                        QList<Money> charged;
                        for (const StoredKvLine& l : lines)
                            if (l.YIL == year && l.ILGNO == ILGNO) charged << l.TUTAR;
                        EXPECT_EQ(charged, instalmentParts(amount, 2)) << ILGNO;
                    }
                }
                int carried = 0;
                for (const StoredKvLine& l : lines) carried += years.contains(l.YIL) ? 1 : 0;
                EXPECT_EQ(carried, lines.size());
                EXPECT_EQ(lines.size(), 2 * years.size() * (shape.consolidated ? 1 : 2));
                EXPECT_EQ(save_fixture::ledgerProblems(*t.c), QStringList());
                EXPECT_EQ(contributionDifferences(*t.c, t.settings, 1, saved.THKFISNO), QStringList());
            }
        // The check sees a kuruş moved from one year to another.
        if (shape.allYears) {
            t.c->exec("UPDATE THKTHS SET TUTAR=TUTAR+0.01 WHERE TUR='2' AND YHKOD='04' AND YIL='2022' AND DONEM=1"
                      " AND THKFISNO=:T", {{"T", saved.THKFISNO}});
            t.c->exec("UPDATE THKTHS SET TUTAR=TUTAR-0.01 WHERE TUR='2' AND YHKOD='04' AND YIL='2023' AND DONEM=1"
                      " AND THKFISNO=:T", {{"T", saved.THKFISNO}});
            EXPECT_EQ(contributionDifferences(*t.c, t.settings, 1, saved.THKFISNO).size(), shape.consolidated ? 2 : 4);
        }
    }
}
