/*
 * Passes the same shared objects to the three groups of definition windows, settings first, then
 * streets and references.
 */
#include "definitions/definition_screens.h"

namespace definitions {

void registerDefinitionScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    registerSettingsScreens(globals, dm, store);
    registerStreetScreens(globals, dm, store);
    registerReferenceScreens(globals, dm, store);
}

} // namespace definitions
