#include "shell/working_year.h"

#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/schema.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

MainDatabaseSettings readMainDatabaseSettings(const QSettings& settings, const QDate& today,
                                              const QString& defaultFolder)
{
    return mainDatabaseSettingsOf(readRegistryValues(settings, today, defaultFolder));
}

namespace {

QString textOfYol(const QSettings& settings)
{
    return settings.value("YOL").toString().trimmed();
}

OpenOutcome openMainDatabase(TDM& dm, QSettings& settings, const MainDatabaseSettings& s, bool firstStart)
{
    OpenOutcome out;
    db::ConnectionParams params;
    try {
        params = mainConnectionParams(s);
    } catch (const std::exception& e) {
        out.message = "Veritabanı türü tanınmıyor: " + s.VT;
        return out;
    }
    out.database = params.type == db::DbType::Firebird ? params.firebirdTarget() : params.database;

    const bool localFile = params.type == db::DbType::Firebird && params.host.isEmpty();
    if (localFile && !QFileInfo::exists(params.database)) {
        if (!firstStart) {
            out.message = "Veritabanı Bulunamadı: " + params.database;
            return out;
        }
        try {
            QDir().mkpath(QFileInfo(params.database).absolutePath());
            createWorkingYearDatabase(params);
            out.created = true;
        } catch (const db::DbError& e) {
            out.message = e.message();
            // Nothing was made, so the next start is still the first one and tries again.
            settings.remove("YOL");
            settings.sync();
            return out;
        }
        settings.setValue("VT", s.VT);
        settings.setValue("YOL", s.YOL);
        settings.setValue("YIL", s.YIL);
        settings.sync();
    }

    try {
        dm.openMainDatabase(s);
        // A file that opens but is no database of this program (or a damaged one) fails here.
        dm.main().scalar("SELECT VER FROM TANIM");
        out.connected = true;
    } catch (const db::DbError& e) {
        dm.closeMainDatabase();
        out.message = e.message().startsWith("Veritabanı açılamadı")
                          ? e.message()
                          : "Veritabanı açılamadı: " + out.database + "\n" + e.message();
    }
    return out;
}

} // namespace

OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder)
{
    const bool firstStart = textOfYol(settings).isEmpty();
    return openMainDatabase(dm, settings, readMainDatabaseSettings(settings, today, defaultFolder), firstStart);
}

OpenOutcome openWorkingYear(TDM& dm, GlobalSettings& globals, QSettings& settings)
{
    return openMainDatabase(dm, settings, globals.mainDatabase(), globals.firstStart());
}

} // namespace shell
