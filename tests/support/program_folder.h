#pragma once

#include "platform/db/connection.h"

#include <QSettings>
#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A program's own folder for a test that starts the program: a settings file and the data folder
// holding the working year's database (ZUV2024.GDB, a fresh copy of the template whose period row
// is 2022-2025). The test adds its own rows through the connection it gets, then points the
// settings at the folder.
struct ProgramFolder {
    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;

    // Makes the settings file, the data folder and the database; the connection is the test's for
    // its own rows and is closed before the program opens the file.
    std::unique_ptr<db::Connection> createProgramFolder();
    // The settings file names the data folder and the working year 2024.
    void pointSettingsAtFolder();
};

} // namespace testing_support
