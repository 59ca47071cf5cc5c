// Every change of owner follows one rule: the whole sale by move and by copy and the share sale
// give the new owner the same acquisition, so he is first taxed for the same year, and the same
// columns of the old owner's row. The transfer (move and copy) corrects the owner and keeps the
// acquisition.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "property/owner_change.h"
#include "property/property_transfer.h"
#include "property/sales.h"
#include "property/sales_share.h"
#include "sales_fixture.h"
#include "shell/global_settings.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace property;
using namespace sales_fixture;

class OwnerChanges : public ::testing::Test {
protected:
    void SetUp() override
    {
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        addSaleReferenceRows(c());
        settings.ETANIM.IZL = "E";
        settings.ETANIM.THK = "THK";
        settings.LoggedInUserNo = 7;
    }
    db::Connection& c() { return dm.main(); }

    // The seller's row: acquired in 2010, with every column a change of owner must carry.
    void addSold(PropertyKind kind)
    {
        addSaleProperty(c(), 1, kind, 7,
                        {{"KAT", "3. KAT"}, {"GRP", 4}, {"DER", 2}, {"BLOK", "B2"}, {"TASID", 445566.0},
                         {"APT", "GÜL APT"}, {"KAPI", "12"}, {"DAIRE", "7"}, {"ACIK", "KÖŞE"}, {"AHD", "N"},
                         {"IBITTAR", QDate(2005, 6, 1)}, {"KISIT", "Y"}, {"MUAF", "Y"}});
    }

    // The new owner's row after the path ran, found by its owner.
    PropertyRow newOwnersRow(qint64 owner)
    {
        const qint64 number =
            c().scalar("SELECT MAX(EMHARNO) FROM ZERPA WHERE MUKNO=:M AND KAPALI<>'E'", {{"M", owner}}).toLongLong();
        return propertyRow(c(), number);
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
};

TEST_F(OwnerChanges, EveryPathGivesTheSameFirstTaxedYearAndCarriesTheSameColumns)
{
    const auto wholeSale = [&](SaleMode mode, PropertyKind kind) {
        WholeSale s;
        s.seller = 1;
        s.buyer = 3;
        s.kind = SaleKind::Sale;
        s.mode = mode;
        s.dateText = kSaleDateText;
        s.items = {{kind, 7}};
        return saveWholeSale(c(), s, settings, kNow).problem == SaleProblem::None;
    };
    const auto shareSale = [&](PropertyKind kind) {
        ShareSale s;
        s.seller = 1;
        s.EMHARNO = 7;
        s.kind = kind;
        s.dateText = kSaleDateText;
        s.restText = "0";
        s.buyers = {{3, 103, 1}};
        return saveShareSale(c(), s, settings, kNow).problem == SaleProblem::None;
    };
    struct Path {
        const char* name;
        std::function<bool(PropertyKind)> run;
    };
    const QList<Path> paths = {
        {"whole sale by move", [&](PropertyKind k) { return wholeSale(SaleMode::Move, k); }},
        {"whole sale by copy", [&](PropertyKind k) { return wholeSale(SaleMode::Copy, k); }},
        {"share sale", shareSale},
    };
    for (PropertyKind kind : {PropertyKind::Plot, PropertyKind::Building}) {
        for (const Path& path : paths) {
            SCOPED_TRACE(std::string(path.name) + (kind == PropertyKind::Plot ? ", plot" : ", building"));
            c().exec("DELETE FROM ZERPA");
            c().exec("DELETE FROM SATIS");
            addSold(kind);
            const PropertyRow sold = propertyRow(c(), 7);
            ASSERT_TRUE(path.run(kind));
            const PropertyRow bought = newOwnersRow(3);
            ASSERT_EQ(bought.integer("MUKNO"), 3);
            // Acquired on the change's date: nothing is due for 2024, the first taxed year is 2025.
            EXPECT_EQ(bought.date("IKTAR"), kSaleDate);
            EXPECT_EQ(bought.date("EDTAR"), kSaleDate);
            EXPECT_EQ(firstDeclaredYear(bought), 2025);
            EXPECT_EQ(bought.text("EDNED"), "S");
            for (const QString& column : carriedColumns()) {
                SCOPED_TRACE(column.toStdString());
                if (propertyColumn(column)->type == ColumnType::Floating)
                    EXPECT_EQ(bought.amount(column), sold.amount(column));
                else
                    EXPECT_EQ(bought.value(column), sold.value(column));
            }
            // A whole share sold whole: the taxed area is the seller's.
            EXPECT_EQ(bought.amount("HESM2"), sold.amount("HESM2"));
            EXPECT_EQ(bought.amount("HBYUZ"), sold.amount("HBYUZ"));
        }
    }
    // What the rule carries: the columns the share sale used to lose are among them.
    for (const char* column : {"KAT", "GRP", "DER", "BLOK", "TASID", "YUZOLC", "ARM2", "BYUZ", "MKOD", "PARSEL"})
        EXPECT_TRUE(carriedColumns().contains(column)) << column;
    for (const char* column : {"MUKNO", "EMHARNO", "IKTAR", "EDNED", "HISNIS1", "HESM2", "KAPALI"})
        EXPECT_FALSE(carriedColumns().contains(column)) << column;
}

// A transfer corrects a property entered under the wrong taxpayer: the row (or its copy) keeps
// the acquisition date, so the taxpayer it belongs to is taxed for the current year; the move
// says it was transferred that day (EDNED "S", EDTAR), the copy keeps the source's acquisition.
TEST_F(OwnerChanges, ATransferCorrectsTheOwnerAndKeepsTheAcquisition)
{
    const QDateTime day(QDate(2024, 6, 20), QTime(10, 0));
    for (PropertyKind kind : {PropertyKind::Plot, PropertyKind::Building}) {
        for (TransferMode mode : {TransferMode::Move, TransferMode::Copy}) {
            SCOPED_TRACE(std::string(mode == TransferMode::Move ? "move" : "copy") +
                         (kind == PropertyKind::Plot ? ", plot" : ", building"));
            c().exec("DELETE FROM ZERPA");
            addSold(kind);
            const PropertyRow source = propertyRow(c(), 7);
            TransferRequest r;
            r.mode = mode;
            r.fromMUKNO = 1;
            r.toMUKNO = 3;
            ASSERT_EQ(transferProperties(c(), settings, r, {{code(kind), 7}}, day), 1);
            const PropertyRow got = newOwnersRow(3);
            ASSERT_EQ(got.integer("MUKNO"), 3);
            EXPECT_EQ(got.date("IKTAR"), QDate(2010, 1, 1));
            EXPECT_EQ(firstDeclaredYear(got), 2011);
            EXPECT_EQ(got.text("EDNED"), mode == TransferMode::Move ? "S" : "Y");
            EXPECT_EQ(got.date("EDTAR"), mode == TransferMode::Move ? day.date() : QDate(2010, 1, 1));
            for (const QString& column : carriedColumns()) {
                SCOPED_TRACE(column.toStdString());
                if (propertyColumn(column)->type == ColumnType::Floating)
                    EXPECT_EQ(got.amount(column), source.amount(column));
                else
                    EXPECT_EQ(got.value(column), source.value(column));
            }
            EXPECT_EQ(got.amount("HESM2"), source.amount("HESM2"));
            EXPECT_EQ(got.integer("HISNIS1"), source.integer("HISNIS1"));
        }
    }
}

TEST_F(OwnerChanges, ATransferToATaxpayerDeletedMeanwhileChangesNothing)
{
    addSold(PropertyKind::Plot);
    c().exec("DELETE FROM MUKELLEF WHERE MUKNO=4");
    const QString before = tableState(c());
    for (TransferMode mode : {TransferMode::Move, TransferMode::Copy}) {
        TransferRequest r;
        r.mode = mode;
        r.fromMUKNO = 1;
        r.toMUKNO = 4;
        try {
            transferProperties(c(), settings, r, {{"2", 7}}, kNow);
            ADD_FAILURE() << "a transfer to a deleted taxpayer went through";
        } catch (const db::DbError& e) {
            EXPECT_EQ(e.message(), kTargetMissingMessage);
        }
        EXPECT_EQ(tableState(c()), before);
    }
}

TEST(OwnerChangeRule, TheFirstDeclaredYearIsTheYearAfterTheAcquisition)
{
    struct Case {
        QDate acquired;
        int year;
    };
    const Case cases[] = {{QDate(2024, 2, 15), 2025}, {QDate(2023, 12, 31), 2024}, {QDate(2024, 1, 1), 2025}, {QDate(), 0}};
    for (const Case& k : cases) EXPECT_EQ(firstDeclaredYear(k.acquired), k.year) << k.acquired.toString().toStdString();
}

} // namespace
