#include "declarations/building_list_valuation.h"
#include "common/codes.h"

#include "declarations/valuation.h"
#include "declarations/valuation_context.h"
#include "declarations/valuation_rows.h"
#include "platform/db/connection.h"
#include "property/property_list_valuation.h"

#include <memory>
#include <optional>

namespace declarations {

namespace {

// One print's valuation: the reference tables through one context, the building and its
// declaration of the year before through two statements prepared once for the print. A print
// reads while no unit of work runs on its connection, so its statements keep the one snapshot
// they began with (as the print's own list statement does) and cost no transaction and no
// preparation per building. Inside a unit of work a statement is prepared for each read, as
// the context's own reads are, since a kept one would outlive the unit's transaction.
class ContextBuildingValuation : public property::BuildingValuation {
public:
    ContextBuildingValuation(db::Connection& connection, const ValuationSettings& settings, int year)
        : connection_(connection), context_(connection, settings), year_(year)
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
        std::optional<ValuedProperty> property = readProperty(MUKNO, EMHARNO);
        if (!property) {
            // A building that does not exist is valued empty, as every valuation values it.
            property = ValuedProperty{};
            property->kind = PropertyKind::Building;
        }
        const PreviousLookup previous = [&] { return readPrevious(MUKNO, EMHARNO); };
        const Valuation result = valueProperty(context_, context_.settings(), property, previous, input);
        if (!result.ValuationOk) return std::nullopt;
        return result.ASGARI;
    }

private:
    struct Kept {
        std::optional<db::Query> query;
        bool preparedInUnit = false;
    };

    db::Query& statement(Kept& kept, const QString& sql)
    {
        const bool inUnit = connection_.inTransaction();
        if (!kept.query || inUnit || kept.preparedInUnit) {
            kept.query.reset();
            kept.query.emplace(connection_, sql);
            kept.preparedInUnit = inUnit;
        }
        return *kept.query;
    }

    std::optional<ValuedProperty> readProperty(qint64 MUKNO, qint64 EMHARNO)
    {
        db::Query& q = statement(property_, valuedPropertyQuery());
        q.bind("ET", code(PropertyKind::Building)).bind("MN", MUKNO).bind("HN", EMHARNO).exec();
        if (!q.next()) return std::nullopt;
        return valuedPropertyFrom(q, PropertyKind::Building);
    }

    std::optional<PreviousDeclaration> readPrevious(qint64 MUKNO, qint64 EMHARNO)
    {
        db::Query& q = statement(previous_, previousDeclarationQuery());
        q.bind("ET", code(PropertyKind::Building)).bind("MN", MUKNO).bind("HN", EMHARNO).bind("YL", year_ - 1).exec();
        if (!q.next()) return std::nullopt;
        return previousDeclarationFrom(q);
    }

    db::Connection& connection_;
    ValuationContext context_;
    int year_;
    Kept property_, previous_;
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
