#pragma once

// The valuation as the windows ask for it: valued as valuation.h does, and its messages shown to
// the clerk through the program's messages when the caller asks for them.

#include "declarations/valuation.h"

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declarations {

// Shows each message of the valuation in turn ("DİKKAT!" warnings), in the order they arose.
void showValuationMessages(const Valuation& valuation);

// valuePropertyDirectly, then the messages shown when input.messagesOn: the valuation windows'
// VERGIHESAPLA.
Valuation valueProperty(db::Connection& connection, const shell::GlobalSettings& settings, PropertyKind kind,
                        const ValuationInput& input);

} // namespace declarations
