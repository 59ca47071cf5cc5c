/*
 * Joins the silent valuation to the screen: the figures are complete before the first warning
 * appears.
 */
#include "declarations/valuation_commands.h"

#include "shell/messages.h"

namespace declarations {

void showValuationMessages(const Valuation& valuation)
{
    for (const QString& text : valuation.messages) shell::showWarning(text);
}

Valuation valueProperty(db::Connection& connection, const shell::GlobalSettings& settings, PropertyKind kind,
                        const ValuationInput& input)
{
    const Valuation v = valuePropertyDirectly(connection, settings, kind, input);
    // Affects display only: v keeps its messages and returns even when ValuationOk is false.
    if (input.messagesOn) showValuationMessages(v);
    return v;
}

} // namespace declarations
