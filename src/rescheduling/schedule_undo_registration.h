#pragma once

#include "shell/registration_types.h"

namespace rescheduling {

// Installs the delete and cancel commands of the instalment list and of both restructuring
// lists: each hands its selected row to the schedule-undo engine on the main connection.
void registerScheduleUndo(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace rescheduling
