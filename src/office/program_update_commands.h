#pragma once

#include <QString>

namespace shell {

class ProgramUpdater;

// PRGGUNCELLE: mode "0" asks first, any other mode does not; a failure is shown as a warning, and
// once the updater runs the main window is closed (the flags the update set just before allow
// it). Does nothing while an update is under way.
void PRGGUNCELLE(ProgramUpdater& updater, const QString& mode);

} // namespace shell
