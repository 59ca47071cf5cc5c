/*
 * Checks how a working year's database path is worked out, and how a start creates, opens or
 * refuses the file when no server is set. The database cases use a temporary folder with its own
 * ini file: without a stored YOL a start counts as the first and may create the year, with one it
 * only opens what is there. openWorkingYear answers with connected, created and a message, and the
 * TDM passed to it holds the connection only on success. A creation grows under the name
 * creationFileOf gives, so the year's own name must not appear after a failure, nor may its place
 * be stored.
 */
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/rights.h"
#include "office/schema.h"
#include "shell/undm.h"
#include "office/working_year.h"
#include "support/test_database.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Declare it before the QSettings and the TDM of a test: locals are destroyed in reverse order, so
// the folder is removed after both are gone. dataFolder() only names a path; a test that puts a
// file there must make the folder first.
struct Place {
    QTemporaryDir dir;
    QString ini() const { return dir.path() + "/ZERPA.ini"; }
    QString dataFolder() const { return dir.path() + "/DATA"; }
};

// A first start takes its year from this date, hence ZUV2024.GDB below; a fixed date keeps the
// file names the same whenever the tests run.
const QDate kToday(2024, 3, 20);

} // namespace

TEST(WorkingYearPath, OneRuleForEveryPlace)
{
    EXPECT_EQ(shell::workingYearDatabasePath("/srv/DATA", "2024"), "/srv/DATA/ZUV2024.GDB");
    EXPECT_EQ(shell::workingYearDatabasePath("/srv/DATA/", "2024"), "/srv/DATA/ZUV2024.GDB");
    // The separator follows the folder's own style and not the machine running the test, since a
    // Windows path may be meant for a server elsewhere.
    EXPECT_EQ(shell::workingYearDatabasePath("C:\\DATA", "2024"), "C:\\DATA\\ZUV2024.GDB");

    shell::MainDatabaseSettings s;
    s.YOL = "C:\\DATA";
    s.YIL = "2024";
    auto p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.database, "C:\\DATA\\ZUV2024.GDB");
    EXPECT_TRUE(p.host.isEmpty());
    EXPECT_EQ(p.characterSet, "UTF8");
    // With SRV set, the target becomes host, colon, path; the colon after the drive letter stays
    // part of the path.
    s.SRV = "server";
    s.ChSet = "1";
    s.firebirdPassword = "pw";
    p = shell::mainConnectionParams(s);
    EXPECT_EQ(p.firebirdTarget(), "server:C:\\DATA\\ZUV2024.GDB");
    EXPECT_EQ(p.characterSet, "WIN1254");
    EXPECT_EQ(p.password, "pw");

    // VT picks the kind of database. For 3 and 2 the name and user are fixed, and YOL and YIL,
    // still set here, no longer shape the database name.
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
    // The ini file is empty and the data folder does not exist yet, so the creation has to make
    // the folder too.
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    ASSERT_TRUE(out.connected) << out.message.toStdString();
    EXPECT_TRUE(out.created);
    EXPECT_TRUE(QFile::exists(place.dataFolder() + "/ZUV2024.GDB"));
    EXPECT_EQ(settings.value("YOL").toString(), place.dataFolder());
    EXPECT_EQ(settings.value("YIL").toString(), "2024");
    EXPECT_EQ(dm.main().scalar("SELECT VER FROM TANIM").toString(), "24.001");
    dm.closeMainDatabase();

    // The second start opens what the first made.
    shell::TDM again;
    // YOL and YIL are stored by now, so this start takes the configured path and must not create.
    const auto second = shell::openWorkingYear(again, settings, kToday, place.dataFolder());
    EXPECT_TRUE(second.connected);
    EXPECT_FALSE(second.created);
}

TEST(WorkingYear, AConfiguredDatabaseThatIsMissingIsReportedAndNothingIsCreated)
{
    Place place;
    QSettings settings(place.ini(), QSettings::IniFormat);
    settings.setValue("YOL", place.dataFolder());
    // Differs from the year of kToday on purpose: the message must name ZUV2023.GDB, which shows
    // the stored year wins over the date.
    settings.setValue("YIL", "2023");
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    EXPECT_FALSE(out.connected);
    EXPECT_TRUE(out.message.contains(place.dataFolder() + "/ZUV2023.GDB")) << out.message.toStdString();
    EXPECT_FALSE(QDir(place.dataFolder()).exists());
    EXPECT_FALSE(dm.hasMainConnection());
}

TEST(WorkingYear, ADatabaseTypeWithoutAConnectionIsRefusedByItsType)
{
    Place place;
    QSettings settings(place.ini(), QSettings::IniFormat);
    settings.setValue("YOL", place.dataFolder());
    settings.setValue("YIL", "2023");
    settings.setValue("VT", "4");
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    EXPECT_FALSE(out.connected);
    // The data folder is missing too, yet the message speaks of the type alone, so the type has to
    // be judged before the file is looked for.
    EXPECT_EQ(out.message, "Veritabanı türü tanınmıyor: 4");
    EXPECT_FALSE(dm.hasMainConnection());
}

TEST(WorkingYear, ADamagedDatabaseIsReportedByName)
{
    Place place;
    QDir().mkpath(place.dataFolder());
    const QString file = place.dataFolder() + "/ZUV2024.GDB";
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Zeros are no valid database. As no YOL is stored this is a first start, which could
        // create this very file; it must neither accept nor overwrite what it finds, and the
        // unchanged size below checks that.
        f.write(QByteArray(32 * 1024, '\0'));
    }
    QSettings settings(place.ini(), QSettings::IniFormat);
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
    EXPECT_FALSE(out.connected);
    EXPECT_FALSE(out.created);
    EXPECT_TRUE(out.message.contains(file)) << out.message.toStdString();
    EXPECT_EQ(QFile(file).size(), 32 * 1024);
}

TEST(WorkingYear, ACreationStoppedAtAnyStepLeavesNothingAStartAccepts)
{
    // These are the names the creation reports to its callback, in order, with "rows" last; the
    // loop cuts one creation at each of them.
    QStringList steps = shell::schemaFiles();
    steps << "rows";
    for (const QString& failAt : steps) {
        SCOPED_TRACE(failAt.toStdString());
        Place place;
        QSettings settings(place.ini(), QSettings::IniFormat);
        const QString file = place.dataFolder() + "/ZUV2024.GDB";
        shell::GlobalSettings gs;
        gs.readRegistryAtStart(settings, kToday, place.dataFolder());
        shell::TDM dm;
        QStringList passed;
        const auto out = shell::openWorkingYear(dm, gs, settings, [&](const QString& step) {
            passed << step;
            // Throwing from the callback makes the creation fail at that step, so passed must end
            // with failAt.
            if (step == failAt) throw db::DbError("kesildi: " + step);
        });
        EXPECT_FALSE(out.connected);
        EXPECT_EQ(passed.last(), failAt);
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(shell::creationFileOf(file)));
        EXPECT_FALSE(dm.hasMainConnection());
        // Were YOL stored here, the next start would count as configured and report a missing file
        // instead of creating it.
        EXPECT_FALSE(settings.contains("YOL"));

        // The next start is a first start again and makes a complete database (shown for the
        // first and the last step; a creation takes a second or two).
        if (failAt != steps.first() && failAt != steps.last()) continue;
        // Read afresh from the ini file, while the TDM is the one of the failed start, which must
        // still be usable.
        shell::GlobalSettings next;
        next.readRegistryAtStart(settings, kToday, place.dataFolder());
        EXPECT_TRUE(next.firstStart());
        const auto again = shell::openWorkingYear(dm, next, settings);
        ASSERT_TRUE(again.connected) << again.message.toStdString();
        EXPECT_TRUE(again.created);
        EXPECT_EQ(dm.main().scalar("SELECT VER FROM TANIM").toString(), "24.001");
        EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM RIGHTS WHERE HNO=1").toInt(), shell::rightCodes().size());
        EXPECT_EQ(settings.value("YOL").toString(), place.dataFolder());
        dm.closeMainDatabase();
    }
}

TEST(WorkingYear, AProcessKilledDuringTheCreationLeavesALeftoverThatTheNextStartReplaces)
{
    Place place;
    QDir().mkpath(place.dataFolder());
    const QString file = place.dataFolder() + "/ZUV2024.GDB";
    // What a killed creation leaves: a half-made file under the temporary name, no place stored.
    {
        // A complete database with its ETANIM and TANIM rows deleted plays the half-made one. Its
        // path is taken and the connection closed before the file is moved.
        auto half = testing_support::openDatabase(testing_support::freshDatabaseFile());
        half->exec("DELETE FROM ETANIM");
        half->exec("DELETE FROM TANIM");
        const QString path = half->params().database;
        half->close();
        ASSERT_TRUE(QFile::rename(path, shell::creationFileOf(file)));
    }
    QSettings settings(place.ini(), QSettings::IniFormat);
    shell::GlobalSettings gs;
    gs.readRegistryAtStart(settings, kToday, place.dataFolder());
    EXPECT_TRUE(gs.firstStart());
    shell::TDM dm;
    const auto out = shell::openWorkingYear(dm, gs, settings);
    ASSERT_TRUE(out.connected) << out.message.toStdString();
    EXPECT_TRUE(out.created);
    EXPECT_FALSE(QFile::exists(shell::creationFileOf(file)));
    // The leftover had no ETANIM row, so one row shows the database was made anew and not just
    // renamed.
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM ETANIM").toInt(), 1);
    dm.closeMainDatabase();
}

TEST(WorkingYear, AFileWithTheTablesButWithoutItsSettingsRowsIsRefused)
{
    // spoil is the SQL run on a complete database, says the table name the refusal must contain.
    struct Case {
        const char* name;
        const char* spoil;
        const char* says;
    };
    const Case cases[] = {
        {"no version row", "DELETE FROM TANIM", "TANIM"},
        {"no settings row", "DELETE FROM ETANIM", "ETANIM"},
        {"no settings table", "DROP TABLE ETANIM", "ETANIM"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Place place;
        QDir().mkpath(place.dataFolder());
        const QString file = place.dataFolder() + "/ZUV2024.GDB";
        {
            auto c = testing_support::openDatabase(testing_support::freshDatabaseFile());
            c->exec(k.spoil);
            const QString path = c->params().database;
            c->close();
            ASSERT_TRUE(QFile::rename(path, file));
        }
        QSettings settings(place.ini(), QSettings::IniFormat);
        // With the place stored and the file under the year's own name, the damage has to be
        // refused, unlike the leftover above, which is replaced.
        settings.setValue("YOL", place.dataFolder());
        settings.setValue("YIL", "2024");
        shell::TDM dm;
        const auto out = shell::openWorkingYear(dm, settings, kToday, place.dataFolder());
        EXPECT_FALSE(out.connected);
        EXPECT_TRUE(out.message.contains(file)) << out.message.toStdString();
        EXPECT_TRUE(out.message.contains(k.says)) << out.message.toStdString();
        EXPECT_FALSE(dm.hasMainConnection());
    }
}
