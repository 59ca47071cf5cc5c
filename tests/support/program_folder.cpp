/*
 * Builds a data folder and settings store inside a temporary directory; createProgramFolder must
 * run before pointSettingsAtFolder, which uses the store and path it sets.
 */
#include "support/program_folder.h"

#include "support/test_database.h"

#include <QDir>
#include <QFile>

namespace testing_support {

std::unique_ptr<db::Connection> ProgramFolder::createProgramFolder()
{
    store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
    folder = dir.path() + "/DATA";
    QDir().mkpath(folder);
    QFile::rename(freshDatabaseFile(), folder + "/ZUV2024.GDB");
    // The file takes its final name before a connection attaches to it.
    auto c = openDatabase(folder + "/ZUV2024.GDB");
    c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    return c;
}

void ProgramFolder::pointSettingsAtFolder()
{
    store->setValue("YOL", folder);
    store->setValue("YIL", "2024");
}

} // namespace testing_support
