// The reversal of a sale against what the parties declared since, with declarations written by
// the declaration run itself: the buyer's and the seller's side. A reversal never leaves a share
// of the property untaxed for a year nor taxed twice: it refuses, naming the taxpayer, the years
// and a declaration without tax as such, or undoes the sale while what stays declared is of the
// row it gives back.

#include "declaration_save_fixture.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "platform/db/connection.h"
#include "property/property_list_checks.h"
#include "property/property_list_model.h"
#include "property/property_record.h"
#include "property/sales.h"
#include "property/sales_list.h"
#include "property/sales_share.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace property;

const QDate kSaleDate(2024, 2, 15);
const QDateTime kBeforeTheSale(QDate(2024, 1, 10), QTime(9, 0));
const QDateTime kAfterTheSale(QDate(2024, 9, 15), QTime(10, 0));

const QString kBuyerRefusal =
    "DİKKAT! Alıcının bu taşınmaz için beyan/tahakkuk kayıtları var. Önce bunlar silinmeli..";
const QString kSellerRefusal = "DİKKAT! Satıcının bu taşınmaz için satış kaydından sonra yapılmış beyan/tahakkuk "
                               "kayıtları var. Önce bunlar silinmeli..";
const QString kUntaxed2024 =
    "2024 yılı beyanı vergi içermeyen bir beyandır; BEYAN İŞLEMLERİ ekranında \"Beyan Sil\" ile silinir.";

class SaleReversal : public ::testing::Test {
protected:
    void SetUp() override
    {
        town = std::make_unique<save_fixture::Town>([](db::Connection& c) {
            c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
            c.exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (102, 'T', 'ÇINAR LTD')");
            c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (2, 102)");
            c.exec(c.dialect().setGeneratorStatement("EMHARNO", 1000));
        });
        town->settings.ETANIM.IZL = "E";
    }
    db::Connection& c() { return *town->c; }

    // One taxpayer's run as the clerk does it at the moment given: the working year valued and
    // saved with "Tahakkuk Yap".
    declarations::RunSaveResult declare(qint64 MUKNO, const QDateTime& at)
    {
        declarations::DeclarationRun run(c(), town->settings, MUKNO, [at] { return at; });
        run.start();
        run.setUpYear(2024);
        run.valuationPass();
        const declarations::RunSaveResult r =
            declarations::saveDeclarationRun(c(), town->settings, declarations::saveInputOf(run, at.date()), at);
        run.close();
        return r;
    }

    qint64 shareSale()
    {
        ShareSale s;
        s.seller = 1;
        s.EMHARNO = 7;
        s.kind = PropertyKind::Plot;
        s.dateText = kSaleDate.toString("dd/MM/yyyy");
        s.restText = "1";
        s.buyers = {{2, 102, 1}};
        const SaleSaved saved = saveShareSale(c(), s, town->settings, kAfterTheSale);
        EXPECT_EQ(saved.problem, SaleProblem::None);
        return saved.SATFISNO;
    }

    qint64 wholeSale()
    {
        WholeSale s;
        s.seller = 1;
        s.buyer = 2;
        s.dateText = kSaleDate.toString("dd/MM/yyyy");
        s.items = {{PropertyKind::Plot, 7}};
        const SaleSaved saved = saveWholeSale(c(), s, town->settings, kAfterTheSale);
        EXPECT_EQ(saved.problem, SaleProblem::None);
        return saved.SATFISNO;
    }

    // Every row the reversal may change, as text.
    QString state()
    {
        QString text;
        for (const char* sql : {"SELECT * FROM ZERPA ORDER BY EMHARNO", "SELECT * FROM SATIS ORDER BY EMHARNO",
                                "SELECT * FROM BEYAN ORDER BY BHARNO", "SELECT * FROM THKTHS ORDER BY HARNO",
                                "SELECT COUNT(*) FROM IZLEM"}) {
            auto q = c().prepare(QString::fromLatin1(sql));
            q.exec();
            while (q.next()) {
                QStringList values;
                for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
                text += values.join('|') + "\n";
            }
        }
        return text;
    }

    // The 2024 share of property 7 each of its declarations carries, by taxpayer: the share
    // area declared.
    QMap<qint64, QString> declaredShares()
    {
        QMap<qint64, QString> shares;
        auto q = c().prepare("SELECT MUKNO, HESM2, THKTUT FROM BEYAN WHERE EMHARNO=7 AND YIL=2024");
        q.exec();
        while (q.next())
            shares.insert(q.value(0).toLongLong(), Money::fromVariant(q.value(1)).toPlain(2) + " " +
                                                       Money::fromVariant(q.value(2)).toPlain(2));
        return shares;
    }

    QList<qint64> undeclared2024()
    {
        QList<qint64> rows;
        forEachListRow(c(), undeclaredListStatement(2024), [&](const ListRow& r) { rows << r.integer("EMHARNO"); });
        return rows;
    }

    std::unique_ptr<save_fixture::Town> town;
};

TEST_F(SaleReversal, LooksAtWhatBothSidesDeclaredSinceTheSale)
{
    enum class Path { Share, Move };
    struct Case {
        const char* name;
        Path path;
        bool sellerBefore;     // the seller's 2024 run before the sale (at his whole share)
        bool sellerAfter;      // ... after it
        bool buyerAfter;       // the buyer's 2024 run after the sale (his year of acquisition)
        ReversalProblem problem;
        QString message;
    };
    const QString seller = "Mükellef: 1 AHMET YILMAZ - Yıllar: 2024";
    const QString buyer = "Mükellef: 2 ÇINAR LTD - Yıllar: 2024\n" + kUntaxed2024;
    const QList<Case> cases = {
        {"a share sale, the seller declared his rest since", Path::Share, false, true, false,
         ReversalProblem::SellerDeclared, kSellerRefusal + "\n" + seller},
        {"a share sale, the buyer declared his year of acquisition", Path::Share, false, false, true,
         ReversalProblem::BuyerDeclared, kBuyerRefusal + "\n" + buyer},
        {"a share sale, both declared since", Path::Share, false, true, true, ReversalProblem::BuyerDeclared,
         kBuyerRefusal + "\n" + buyer + "\n" + kSellerRefusal + "\n" + seller},
        {"a move, the buyer declared his year of acquisition", Path::Move, true, false, true,
         ReversalProblem::BuyerDeclared, kBuyerRefusal + "\n" + buyer},
        // What the seller declared before the sale is of the row the reversal gives back.
        {"a share sale, the seller declared before it", Path::Share, true, false, false, ReversalProblem::None, ""},
        {"a move, the seller declared before it", Path::Move, true, false, false, ReversalProblem::None, ""},
        {"a share sale, nothing declared", Path::Share, false, false, false, ReversalProblem::None, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        for (const char* table : {"ZERPA", "SATIS", "SATISIZ", "BEYAN", "TAHAK", "THKTHS", "IZLEM"})
            c().exec(QString("DELETE FROM ") + table);
        valuation_fixture::addProperty(c(), "2", 7, {{"HISNIS1", 1}, {"HISNIS2", 1}});
        if (k.sellerBefore) {
            ASSERT_FALSE(declare(1, kBeforeTheSale).BHARNOs.isEmpty());
        }
        const QMap<qint64, QString> declaredBefore = declaredShares();
        const qint64 SATFISNO = k.path == Path::Share ? shareSale() : wholeSale();
        if (k.sellerAfter) {
            ASSERT_FALSE(declare(1, kAfterTheSale).BHARNOs.isEmpty());
        }
        if (k.buyerAfter) {
            ASSERT_FALSE(declare(2, kAfterTheSale).BHARNOs.isEmpty());
            // His year of acquisition is declared without tax.
            EXPECT_EQ(c().scalar("SELECT THKTUT FROM BEYAN WHERE MUKNO=2 AND YIL=2024").toDouble(), 0.0);
        }
        const QString before = state();

        const SalesLine line{SATFISNO, "S", 1, kSaleDate, "", 2, "", ""};
        const ReversalOutcome outcome = undoSale(c(), line, town->settings, kAfterTheSale);
        EXPECT_EQ(outcome.problem, k.problem);
        EXPECT_EQ(outcome.message, k.message);
        EXPECT_FALSE(c().inTransaction());
        if (k.problem != ReversalProblem::None) {
            EXPECT_EQ(state(), before);
            continue;
        }
        // The seller holds his whole row again, and what stays declared of it for 2024 is what
        // he declared of the whole before the sale, or nothing, which the undeclared list shows.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM ZERPA").toInt(), 1);
        EXPECT_EQ(c().scalar("SELECT MUKNO FROM ZERPA WHERE EMHARNO=7").toLongLong(), 1);
        EXPECT_EQ(c().scalar("SELECT HISNIS1 FROM ZERPA WHERE EMHARNO=7").toInt(), 1);
        EXPECT_EQ(c().scalar("SELECT HISNIS2 FROM ZERPA WHERE EMHARNO=7").toInt(), 1);
        EXPECT_EQ(declaredShares(), declaredBefore);
        EXPECT_EQ(undeclared2024(), k.sellerBefore ? QList<qint64>{} : QList<qint64>{7});
    }
}

} // namespace
