// The building list's "Asgari Beyan" column is valued by the declarations library once it has
// registered: the value must be the one a direct valuation of the asked year gives.

#include "declarations/building_list_valuation.h"
#include "declarations/valuation.h"
#include "property/property_list_valuation.h"
#include "support/test_database.h"
#include "valuation_fixture.h"

#include <gtest/gtest.h>

using namespace declarations;

namespace {

// Puts back whatever valuation was registered before the test.
struct FactoryGuard {
    property::BuildingValuationFactory previous = property::setBuildingValuationFactory({});
    ~FactoryGuard() { property::setBuildingValuationFactory(previous); }
};

} // namespace

TEST(BuildingListValuation, ValuesTheAskedYearAsADirectValuationDoes)
{
    auto connection = testing_support::openFreshDatabase();
    valuation_fixture::addReferenceRows(*connection);
    valuation_fixture::addProperty(*connection, "1", 1);
    // No completion date: the valuation fails, so the list must print nothing for it.
    valuation_fixture::addProperty(*connection, "1", 2, {{"IBITTAR", QVariant()}});
    const shell::GlobalSettings settings = valuation_fixture::settingsOf(*connection);

    FactoryGuard guard;
    EXPECT_EQ(property::makeBuildingValuation(*connection, 2024), nullptr);
    registerBuildingListValuation(settings);

    for (int year : {2023, 2024}) {
        SCOPED_TRACE(year);
        const Valuation direct = valueProperty(*connection, settings, PropertyKind::Building,
                                               plainInput(*connection, 1, 1, year, false));
        ASSERT_TRUE(direct.ValuationOk);
        ASSERT_FALSE(direct.ASGARI.isZero());
        auto listed = property::makeBuildingValuation(*connection, year);
        ASSERT_NE(listed, nullptr);
        EXPECT_EQ(listed->minimumValue(1, 1), std::optional<Money>(direct.ASGARI));
        EXPECT_EQ(listed->minimumValue(1, 2), std::nullopt);
        EXPECT_EQ(listed->minimumValue(1, 99), std::nullopt);
    }
    // The two years differ (construction costs of 2023 and 2024), so the year is really used.
    auto of2023 = property::makeBuildingValuation(*connection, 2023);
    auto of2024 = property::makeBuildingValuation(*connection, 2024);
    EXPECT_NE(of2023->minimumValue(1, 1), of2024->minimumValue(1, 1));
}
