#include "shell/working_year.h"

#include "platform/db/db_error.h"
#include "shell/schema.h"

#include <QDir>
#include <QFileInfo>

namespace shell {

MainDatabaseSettings readMainDatabaseSettings(const QSettings& settings, const QDate& today,
                                              const QString& defaultFolder)
{
    MainDatabaseSettings s;
    s.VT = settings.value("VT", "1").toString();
    s.YOL = settings.value("YOL", defaultFolder).toString();
    s.SRV = settings.value("SRV", "").toString();
    s.YIL = settings.value("YIL", QString::number(today.year())).toString();
    s.ChSet = settings.value("ChSet", "0").toString();
    return s;
}

OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder)
{
    OpenOutcome out;
    const MainDatabaseSettings s = readMainDatabaseSettings(settings, today, defaultFolder);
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
        const bool firstStart = !settings.contains("YOL");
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

} // namespace shell
