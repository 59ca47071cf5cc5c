/*
 * Locates the accounting program's Firebird database and opens it. Values from the settings store
 * become an AccountingPlace, the place becomes connection parameters, and these open a connection
 * that the caller owns. The failure message takes its database text from the same parameters, so
 * it names what was tried. An unreadable store is only marked while reading; the error is thrown
 * at opening.
 */
#include "accounting/accounting_connection.h"

#include "platform/db/db_error.h"

#include <QSettings>

namespace accounting {

namespace {

QString storedText(const QSettings& store, const char* key)
{
    const QVariant value = store.value(QLatin1String(key));
    return value.isValid() ? value.toString() : QString();
}

} // namespace

AccountingPlace readAccountingPlace(const QSettings& quentorStore)
{
    AccountingPlace place;
    // Checked before any value is taken: an unreadable place keeps the default user and password
    // and an empty storeFile, and openAccountingDatabase refuses it.
    if (quentorStore.status() == QSettings::AccessError || quentorStore.status() == QSettings::FormatError) {
        place.unreadable = true;
        return place;
    }
    place.storeFile = quentorStore.fileName();
    place.SRV = storedText(quentorStore, "SRV").trimmed();
    place.YOL = storedText(quentorStore, "YOL").trimmed();
    const QString user = storedText(quentorStore, "User").trimmed();
    if (!user.isEmpty()) place.user = user;
    // Not trimmed, unlike the other values: a blank at either end stays part of the password.
    const QString password = storedText(quentorStore, "Password");
    if (!password.isEmpty()) place.password = password;
    return place;
}

AccountingPlace readQuentorStore()
{
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("ZEMO"), QStringLiteral("QUENTOR"));
    return readAccountingPlace(store);
}

db::ConnectionParams accountingParams(const AccountingPlace& place)
{
    db::ConnectionParams params;
    params.type = db::DbType::Firebird;
    // A server may carry its port in Firebird's own form "host/port".
    const qsizetype slash = place.SRV.indexOf(QLatin1Char('/'));
    // "srv/3051" gives host "srv" and port 3051. A slash in first position does not split, so the
    // whole text stays the host; a port that is not a number becomes 0.
    if (slash > 0) {
        params.host = place.SRV.left(slash);
        params.port = place.SRV.mid(slash + 1).toInt();
    } else {
        params.host = place.SRV;
    }
    // Trailing separators are cut so that the join leaves just one: "D:/data//" gives
    // "D:/data/QUENTOR.GDB".
    QString folder = place.YOL;
    while (folder.endsWith('/') || folder.endsWith('\\')) folder.chop(1);
    params.database = folder + "/" + kAccountingFileName;
    params.user = place.user;
    params.password = place.password;
    return params;
}

QString accountingDatabaseText(const AccountingPlace& place)
{
    const db::ConnectionParams params = accountingParams(place);
    if (params.host.isEmpty()) return params.database;
    QString server = params.host;
    if (params.port > 0) server += QLatin1Char('/') + QString::number(params.port);
    return server + QLatin1Char(':') + params.database;
}

QString openFailedMessage(const AccountingPlace& place)
{
    const QString store = place.storeFile.isEmpty() ? QStringLiteral("QUENTOR ayarları") : place.storeFile;
    // Both values go into one arg call, so a "%2" inside a path is not taken for a marker.
    return kOpenFailedMessage + QLatin1Char('\n') +
           QStringLiteral("Denenen veritabanı: %1 (sunucu, klasör ve kullanıcı: %2 içindeki SRV, YOL, User)")
               .arg(accountingDatabaseText(place), store);
}

std::unique_ptr<db::Connection> openAccountingDatabase(const AccountingPlace& place)
{
    if (place.unreadable) throw AccountingOpenError(kPlaceMissingMessage);
    auto connection = std::make_unique<db::Connection>(accountingParams(place));
    try {
        connection->open();
    } catch (const std::exception& e) {
        // The driver's text may echo the connection string; our own message leaves here, with the
        // place tried so that the office can find where it is set, and the database layer's
        // sentence of why (a server out of reach, a refused password, a missing file).
        throw AccountingOpenError(db::withReason(openFailedMessage(place), e));
    }
    return connection;
}

bool transfersBlocked(db::Connection& accountingDb)
{
    const QVariant value = accountingDb.scalar(QStringLiteral("SELECT TMDUR FROM TANIM"));
    // A null answer or any text but "H" lets transfers run; blanks around the letter do not count.
    return !value.isNull() && value.toString().trimmed() == QLatin1String("H");
}

} // namespace accounting
