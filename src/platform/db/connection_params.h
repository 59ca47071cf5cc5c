#pragma once

#include "platform/db/dialect.h"

#include <QString>

namespace db {

struct ConnectionParams {
    DbType type = DbType::Firebird;
    // Firebird: the database file's path (on the server when host is set). Other types: the
    // database or data-source name.
    QString database;
    QString host;          // empty: Firebird opens the file embedded, without a server
    int port = 0;          // 0: the server's default port
    QString user = "SYSDBA";
    QString password;
    QString characterSet = "UTF8";

    // "host/port:path" for a server, the bare path otherwise: the form Firebird's tools and
    // messages use, and what a user recognises as "the database".
    QString firebirdTarget() const;
};

} // namespace db
