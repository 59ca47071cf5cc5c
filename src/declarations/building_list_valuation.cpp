#include "declarations/building_list_valuation.h"

#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "property/property_list_valuation.h"

#include <memory>

namespace declarations {

namespace {

class ContextBuildingValuation : public property::BuildingValuation {
public:
    ContextBuildingValuation(db::Connection& connection, const ValuationSettings& settings, int year)
        : context_(connection, settings), year_(year)
    {
    }

    std::optional<Money> minimumValue(qint64 MUKNO, qint64 EMHARNO) override
    {
        ValuationInput input;
        input.MUKNO = MUKNO;
        input.EMHARNO = EMHARNO;
        input.year = year_;
        input.generalDeclarationYear = context_.isGeneralDeclarationYear(year_);
        input.messagesOn = false;
        const Valuation result = valueProperty(context_, PropertyKind::Building, input);
        if (!result.ValuationOk) return std::nullopt;
        return result.ASGARI;
    }

private:
    ValuationContext context_;
    int year_;
};

} // namespace

void registerBuildingListValuation(const shell::GlobalSettings& settings)
{
    property::setBuildingValuationFactory(
        [&settings](db::Connection& connection, int year) -> std::unique_ptr<property::BuildingValuation> {
            return std::make_unique<ContextBuildingValuation>(connection, ValuationSettings::of(settings), year);
        });
}

} // namespace declarations
