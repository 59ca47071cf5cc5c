// Two desks on one server database (the private Firebird server on loopback) importing the same
// immovable for the same taxpayer at once: one property, never two, whichever desk gets there
// first; the later desk is told in Turkish and writes nothing.

#include "land_registry_fixture.h"
#include "property/land_registry_import.h"
#include "property/land_registry_scratch.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <gtest/gtest.h>

namespace {

using namespace property;
using land_registry_fixture::personLine;
using land_registry_fixture::resultBytes;

const QString kNo = QStringLiteral("12345678901");

class LandRegistryImportTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("landregistry");
        a = std::make_unique<db::Connection>(params);
        b = std::make_unique<db::Connection>(params);
        a->open();
        b->open();
        property_fixture::addReferenceRows(*a);
        // Each desk has the answer in its own screen's rows, the same immovable chosen.
        for (auto [desk, KAYNO] : {std::pair{a.get(), kDeskA}, std::pair{b.get(), kDeskB}}) {
            ASSERT_EQ(storePersonImmovables(*desk, KAYNO, resultBytes({kNo, personLine({{14, "9001"}})}), kNo).outcome,
                      ScratchRead::Outcome::Stored);
            ASSERT_EQ(setTransferChoice(*desk, KAYNO, 1, 2), ChoiceResult::Set);
        }
    }
    void TearDown() override
    {
        if (!a) return;
        a->close();
        b->close();
        a.reset();
        b.reset();
        QFile::remove(params.database);
    }
    int imported() { return a->scalar("SELECT COUNT(*) FROM ZERPA WHERE MUKNO=1 AND TASID=9001").toInt(); }

    static constexpr qint64 kDeskA = 601;
    static constexpr qint64 kDeskB = 602;
    db::ConnectionParams params;
    std::unique_ptr<db::Connection> a;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings settings;
};

TEST_F(LandRegistryImportTwoDesks, ADeskThatImportsWhileAnotherIsImportingMakesNoSecondProperty)
{
    // B imports and commits after A's unit began and before A looked: A meets B's work (the lock
    // or B's property) and writes nothing.
    TransferResult fromB;
    const TransferResult fromA = transferChosenImmovables(*a, settings, kDeskA, 1, StatusFilter::All, [&] {
        fromB = transferChosenImmovables(*b, settings, kDeskB, 1, StatusFilter::All);
    });
    ASSERT_EQ(fromB.outcome, TransferResult::Outcome::Transferred) << fromB.message.toStdString();
    EXPECT_NE(fromA.outcome, TransferResult::Outcome::Transferred);
    EXPECT_TRUE(fromA.message.startsWith(QStringLiteral("DİKKAT!"))) << fromA.message.toStdString();
    EXPECT_FALSE(a->inTransaction());
    EXPECT_EQ(imported(), 1);
    // A's choice stays for another try, which finds the immovable imported.
    const TransferResult again = transferChosenImmovables(*a, settings, kDeskA, 1, StatusFilter::All);
    EXPECT_EQ(again.outcome, TransferResult::Outcome::AlreadyImported);
    EXPECT_EQ(imported(), 1);
}

} // namespace
