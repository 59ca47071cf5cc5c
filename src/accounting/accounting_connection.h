#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

class QSettings;

namespace accounting {

inline const QString kPlaceMissingMessage =
    QStringLiteral("DİKKAT! Muhasebe Tanımı Yapılmadığından Aktarma Yapılamadı..");
inline const QString kOpenFailedMessage = QStringLiteral("DİKKAT! Muhasebe Veritabanı Açılma Hatası..");

// The password the accounting program's server is installed with; used when the store names none.
inline const QString kBuiltInAccountingPassword = QStringLiteral("masterkey");
inline const QString kAccountingFileName = QStringLiteral("QUENTOR.GDB");

// Where the accounting database lies and how to log in, from the "QUENTOR" store. The password
// is only ever handed to the connection: never shown, logged or put into a message.
struct AccountingPlace {
    QString SRV;   // server host; empty: a local file
    QString YOL;   // folder of the database file
    QString user = QStringLiteral("SYSDBA");
    QString password = kBuiltInAccountingPassword;
    // Set when the store could not be read at all.
    bool unreadable = false;
    // The settings file the values were read from (empty when the place came from elsewhere).
    QString storeFile;
};

// The database a place names, as the messages name it: "server:folder/QUENTOR.GDB", or the
// folder's file alone for a local one. Never the user or the password.
QString accountingDatabaseText(const AccountingPlace& place);
// The opening failure's message: kOpenFailedMessage and, on a line of its own, the database it
// tried and the settings file (and its keys) that name it.
QString openFailedMessage(const AccountingPlace& place);

// Reads SRV, YOL, User and Password; missing values read as empty, user and password fall back
// to their defaults.
AccountingPlace readAccountingPlace(const QSettings& quentorStore);

// Reads the place when a transfer screen opens: the program reads the "QUENTOR" store of the
// organisation "ZEMO"; tests hand a place of their own.
using PlaceReader = std::function<AccountingPlace()>;
AccountingPlace readQuentorStore();

// The connection parameters: YOL + "/QUENTOR.GDB", SRV the host ("host/port" names a port).
db::ConnectionParams accountingParams(const AccountingPlace& place);

// A failure to reach the accounting database; its message is one of the two texts above (the
// opening's with the place it tried) and never carries the password or the server's own wording.
class AccountingOpenError : public std::runtime_error {
public:
    explicit AccountingOpenError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

// Opens the accounting database; throws AccountingOpenError.
std::unique_ptr<db::Connection> openAccountingDatabase(const AccountingPlace& place);

// TMDUR of the accounting settings row: "H" blocks transfers; no row counts as not blocked.
bool transfersBlocked(db::Connection& accountingDb);

} // namespace accounting
