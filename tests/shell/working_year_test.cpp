/*
 * Checks how the settings and today's date turn into the path of a year's database, and what
 * opening it does on a first start, a second start, a missing file and a damaged one. The path
 * tests only compare strings and touch no disk. The opening tests each work in a temporary folder
 * of their own, passing the settings, a fixed day and a default data folder to openWorkingYear,
 * then looking at both its answer and what is left on disk.
 */
#include "shell/undm.h"
#include "shell/working_year.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Declare it before the QSettings and TDM that use it: locals are destroyed in reverse order, so
// the folder is removed last. dataFolder() only names a path and creates nothing.
struct Place {
    QTemporaryDir dir;
    QString ini() const { return dir.path() + "/ZERPA.ini"; }
    QString dataFolder() const { return dir.path() + "/DATA"; }
};

// Fixed so that settings without a YIL give 2024, hence ZUV2024.GDB, whatever day the test runs.
const QDate kToday(2024, 3, 20);

} // namespace

TEST(WorkingYearPath, OneRuleForEveryPlace)
{
    // A trailing slash is not doubled, and a backslash folder is joined with a backslash.
    EXPECT_EQ(shell::workingYearDatabasePath("/srv/DATA", "2024"), "/srv/DATA/ZUV2024.GDB");
    EXPECT_EQ(shell::workingYearDatabasePath("/srv/DATA/", "2024"), "/srv/DATA/ZUV2024.GDB");
    EXPECT_EQ(shell::workingYearDatabasePath("C:\\DATA", "2024"), "C:\\DATA\\ZUV2024.GDB");

    shell::MainDatabaseSettings s;
    s.YOL = "C:\\DATA";
    s.YIL = "2024";
    auto p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.database, "C:\\DATA\\ZUV2024.GDB");
    EXPECT_TRUE(p.host.isEmpty());
    EXPECT_EQ(p.characterSet, "UTF8");
    s.SRV = "server";
    s.ChSet = "1";
    s.firebirdPassword = "pw";
    p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.firebirdTarget(), "server:C:\\DATA\\ZUV2024.GDB");
    EXPECT_EQ(p.characterSet, "WIN1254");
    EXPECT_EQ(p.password, "pw");

    // YOL, YIL and SRV are still set from above, yet the database is now a fixed name instead of a
    // path.
    s.VT = "3";
    p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.database, "ZUVEN");
    EXPECT_EQ(p.user, "SA");
    s.VT = "2";
    p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.database, "ZEMODATA");
    EXPECT_EQ(p.user, "ZEMOZUV");
}

TEST(WorkingYear, FirstStartCreatesTheDatabaseAndRemembersItsPlace)
{
    Place place;
    QSettings settings(place.ini(), QSettings::IniFormat);
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    ASSERT_TRUE(out.connected) << out.message.toStdString();
    EXPECT_TRUE(out.created);
    EXPECT_TRUE(QFile::exists(place.dataFolder() + "/ZUV2024.GDB"));
    EXPECT_EQ(settings.value("YOL").toString(), place.dataFolder());
    EXPECT_EQ(settings.value("YIL").toString(), "2024");
    EXPECT_EQ(dm.main().scalar("SELECT VER FROM TANIM").toString(), "24.001");
    // dm stays in scope until the test ends, so its connection is closed by hand before the second
    // start opens the same file.
    dm.closeMainDatabase();

    // The second start opens what the first made.
    shell::TDM again;
    const auto second = shell::openWorkingYear(again, settings, kToday, place.dataFolder());
    EXPECT_TRUE(second.connected);
    EXPECT_FALSE(second.created);
}

TEST(WorkingYear, AConfiguredDatabaseThatIsMissingIsReportedAndNothingIsCreated)
{
    Place place;
    QSettings settings(place.ini(), QSettings::IniFormat);
    settings.setValue("YOL", place.dataFolder());
    settings.setValue("YIL", "2023");
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    EXPECT_FALSE(out.connected);
    // The stored year 2023 wins over the 2024 of kToday.
    EXPECT_TRUE(out.message.contains(place.dataFolder() + "/ZUV2023.GDB")) << out.message.toStdString();
    EXPECT_FALSE(QDir(place.dataFolder()).exists());
    EXPECT_FALSE(dm.hasMainConnection());
}

TEST(WorkingYear, ADamagedDatabaseIsReportedByName)
{
    Place place;
    QDir().mkpath(place.dataFolder());
    const QString file = place.dataFolder() + "/ZUV2024.GDB";
    {
        // The inner scope closes the file, so all 32768 bytes are written out before the opening
        // reads them.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(32 * 1024, '\0'));
    }
    QSettings settings(place.ini(), QSettings::IniFormat);
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    EXPECT_FALSE(out.connected);
    EXPECT_FALSE(out.created);
    EXPECT_TRUE(out.message.contains(file)) << out.message.toStdString();
    // The same size as before shows that no new database took the damaged file's place.
    EXPECT_EQ(QFile(file).size(), 32 * 1024);
}
