/*
 * Reads the central database's settings from a settings store and turns them into Firebird
 * connection parameters. Reading fills in fallbacks first; the conversion then copies the result
 * without opening a connection.
 */
#include "definitions/central_server.h"

#include <QSettings>

namespace definitions {

namespace {

// The earlier program's built-in login of the central database.
const char kDefaultCentralUser[] = "SYSDBA";
const char kDefaultCentralPassword[] = "QIPA";

// A missing entry and one holding just blanks both give the fallback.
QString stored(const QSettings& store, const char* name, const QString& fallback = {})
{
    const QString text = store.value(QLatin1String(name)).toString().trimmed();
    return text.isEmpty() ? fallback : text;
}

} // namespace

CentralServerSettings readCentralServerSettings(const QSettings& store)
{
    CentralServerSettings s;
    s.host = stored(store, "CentralServer");
    bool ok = false;
    const int port = stored(store, "CentralPort").toInt(&ok);
    // Text that is not a number, or a port outside 1 to 65535 such as 70000, leaves the port the
    // settings start with.
    if (ok && port > 0 && port <= 65535) s.port = port;
    s.database = stored(store, "CentralDatabase");
    s.user = stored(store, "CentralUser", QString::fromLatin1(kDefaultCentralUser));
    // The password is taken as stored (blanks may belong to it); only a missing one defaults.
    const QVariant password = store.value(QStringLiteral("CentralPassword"));
    s.password = password.isValid() && !password.toString().isEmpty() ? password.toString()
                                                                       : QString::fromLatin1(kDefaultCentralPassword);
    return s;
}

db::ConnectionParams centralConnectionParams(const CentralServerSettings& settings)
{
    db::ConnectionParams p;
    p.type = db::DbType::Firebird;
    p.host = settings.host;
    // Without a host the port is passed as 0, whatever port was configured.
    p.port = settings.host.isEmpty() ? 0 : settings.port;
    p.database = settings.database;
    p.user = settings.user;
    p.password = settings.password;
    return p;
}

} // namespace definitions
