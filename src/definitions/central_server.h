#pragma once

#include "platform/db/connection_params.h"

#include <QString>

class QSettings;

namespace definitions {

// Where the maker's central database is and how to log in to it: settings of the workstation,
// read when a download starts and never written back or shown. The login defaults to the one
// the earlier program had built in; the address and the database have no default, so an
// unconfigured program says it cannot reach the central database.
struct CentralServerSettings {
    QString host;        // "CentralServer"; empty: the database is a file on this computer
    int port = 3050;     // "CentralPort"
    QString database;    // "CentralDatabase": the database file on the server
    QString user;        // "CentralUser"
    QString password;    // "CentralPassword"
};

CentralServerSettings readCentralServerSettings(const QSettings& store);
// Firebird on the server's port, or the local file when no server is named.
db::ConnectionParams centralConnectionParams(const CentralServerSettings& settings);

} // namespace definitions
