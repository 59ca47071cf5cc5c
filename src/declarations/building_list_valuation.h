#pragma once

namespace shell { class GlobalSettings; }

namespace declarations {

// Gives the property lists the quiet building valuation they print as "Asgari Beyan": one
// reference context per print, each building valued for the asked year with a complete input
// (no declared value offered, the general-year flag from the periods, messages off).
void registerBuildingListValuation(const shell::GlobalSettings& settings);

} // namespace declarations
