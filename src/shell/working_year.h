#pragma once

#include "shell/undm.h"

#include <QDate>
#include <QSettings>
#include <QString>

namespace shell {

// The place of the main database as the registry values give it, with their defaults: the
// working year of today's date, database type "1", the folder DATA in the user's data folder.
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
// there. Then the chosen place is written back so later starts find it. A configured database
// that is missing or cannot be opened is reported, naming the file, and nothing is created.
OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder);

} // namespace shell
