/*
 * Opens the working year's database at start and reports the result as an outcome with a message
 * for the user. Both public overloads only determine the settings and whether this is a first
 * start, then hand over to openMainDatabase. That function derives the parameters, creates a
 * missing local file on a first start, opens and checks the database, and stores the chosen place
 * last.
 */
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

// A value of only spaces counts as no folder, and so as a first start.
QString textOfYol(const QSettings& settings)
{
    return settings.value("YOL").toString().trimmed();
}

OpenOutcome openMainDatabase(TDM& dm, QSettings& settings, const MainDatabaseSettings& s, bool firstStart,
                             const CreationStepHook& afterStep)
{
    OpenOutcome out;
    db::ConnectionParams params;
    try {
        params = mainConnectionParams(s);
    } catch (const std::exception& e) {
        out.message = "Veritabanı türü tanınmıyor: " + s.VT;
        return out;
    }
    // Set before any attempt to open, so that the later outcomes can name the database, failed
    // ones included.
    out.database = params.type == db::DbType::Firebird ? params.firebirdTarget() : params.database;

    // Only an embedded Firebird file can be looked for on this machine; a server database goes
    // straight to the opening below.
    const bool localFile = params.type == db::DbType::Firebird && params.host.isEmpty();
    if (localFile && !QFileInfo::exists(params.database)) {
        if (!firstStart) {
            out.message = "Veritabanı Bulunamadı: " + params.database;
            return out;
        }
        try {
            // mkpath also succeeds when the folder already exists, so only a real failure to make
            // it throws.
            if (!QDir().mkpath(QFileInfo(params.database).absolutePath()))
                throw db::DbError("Veritabanı klasörü oluşturulamadı: " + QFileInfo(params.database).absolutePath());
            createWorkingYearDatabase(params, afterStep);
            out.created = true;
        } catch (const std::exception& e) {
            // Nothing is under the name, and the place was not stored: the next start is still
            // the first one and tries again.
            const auto* dbError = dynamic_cast<const db::DbError*>(&e);
            out.message = dbError ? dbError->message() : QString::fromUtf8(e.what());
            return out;
        }
    }

    try {
        dm.openMainDatabase(s);
        // A file that opens but is no complete database of this program fails here.
        checkWorkingYearDatabase(dm.main());
        out.connected = true;
    } catch (const db::DbError& e) {
        // When the check fails, the connection is already held by the data module; closing it
        // keeps hasMainConnection from reporting a rejected database. After a failed open there is
        // nothing left to close.
        dm.closeMainDatabase();
        // A message that already starts with "Veritabanı" is shown as it is, so the user does not
        // read two such openings in a row; other texts get the database name in front.
        out.message = e.message().startsWith("Veritabanı")
                          ? e.message()
                          : "Veritabanı açılamadı: " + out.database + "\n" + e.message();
        return out;
    }
    // This also applies when the file already existed or lies on a server: a first start stores
    // its place whether or not it created anything.
    if (firstStart) {
        // The place is remembered only now that a complete database is open there.
        settings.setValue("VT", s.VT);
        settings.setValue("YOL", s.YOL);
        settings.setValue("YIL", s.YIL);
        settings.sync();
    }
    return out;
}

} // namespace

OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder)
{
    const bool firstStart = textOfYol(settings).isEmpty();
    // The empty hook means this overload gives its caller no notice of the creation steps.
    return openMainDatabase(dm, settings, readMainDatabaseSettings(settings, today, defaultFolder), firstStart, {});
}

OpenOutcome openWorkingYear(TDM& dm, GlobalSettings& globals, QSettings& settings,
                            const CreationStepHook& afterStep)
{
    // The first-start flag comes from globals and not from the store, where YOL may have been
    // filled in by now.
    return openMainDatabase(dm, settings, globals.mainDatabase(), globals.firstStart(), afterStep);
}

} // namespace shell
