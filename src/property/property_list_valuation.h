#pragma once

#include "common/money.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <optional>

namespace db { class Connection; }

namespace property {

// The quiet valuation of buildings that the building list prints as "Asgari Beyan": the
// construction cost with its surcharges, less depreciation, plus the land share's value, for one
// tax year. It belongs to the declarations subsystem, which registers it here; one valuation
// object serves a whole print, so the reference values it needs are read once, not per line.
class BuildingValuation {
public:
    virtual ~BuildingValuation() = default;
    // The minimum value of the building, nothing when it cannot be valued.
    virtual std::optional<Money> minimumValue(qint64 MUKNO, qint64 EMHARNO) = 0;
};

using BuildingValuationFactory = std::function<std::unique_ptr<BuildingValuation>(db::Connection&, int year)>;

// Registers the valuation (an empty function takes it away); returns the previous one.
BuildingValuationFactory setBuildingValuationFactory(BuildingValuationFactory factory);
// A valuation for the year; nullptr while none is registered.
std::unique_ptr<BuildingValuation> makeBuildingValuation(db::Connection& connection, int year);

} // namespace property
