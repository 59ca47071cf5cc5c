#pragma once

#include "shell/global_settings.h"

#include <functional>

class QSettings;

namespace shell {

// When the working year is outside the declaration period: warns, asks the settings editor (the
// function shows it and returns its working-year field) and, for a different year, stores it as
// YIL both in the settings and in the store (GlobalSettings::takeWorkYear). The caller then
// reopens the database, which runs TANIMOKU and this check again.
PeriodCheck checkDeclarationPeriod(GlobalSettings& globals, QSettings& store,
                                   const std::function<QString()>& openSettingsEditor);

} // namespace shell
