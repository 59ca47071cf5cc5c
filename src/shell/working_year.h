#pragma once

#include "shell/schema.h"
#include "shell/undm.h"

#include <QDate>
#include <QSettings>
#include <QString>

namespace shell {

class GlobalSettings;

// The place of the main database as the stored values give it, with the defaults of the global
// settings: the working year of today's date, database type "1", the folder DATA in the user's
// data folder.
MainDatabaseSettings readMainDatabaseSettings(const QSettings& settings, const QDate& today,
                                              const QString& defaultFolder);

// The result of opening the working year's database at start.
struct OpenOutcome {
    bool connected = false;
    bool created = false;
    QString database;   // what was opened or looked for
    QString message;    // what went wrong, for the user; empty when connected
};

// Opens the main database of the working year into the data module. A new database is created
// only on the very first start: no folder configured yet, a local Firebird file, and no file
// there; the creation is all or nothing. The chosen place is written back only once a complete
// database is open there, so later starts find it and a start after a failed creation is still
// the first. A configured database that is missing, cannot be opened or lacks its settings rows
// is reported, naming the file, and nothing is created.
OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder);
// The same at start, once the global settings have read (and written back) the stored values:
// the place comes from them, and "very first start" is what the store said before that.
OpenOutcome openWorkingYear(TDM& dm, GlobalSettings& globals, QSettings& settings,
                            const CreationStepHook& afterStep = {});

} // namespace shell
