#pragma once

#include "platform/db/connection_params.h"

#include <QString>
#include <functional>
#include <memory>

namespace db { class Connection; }

namespace shell {

// The registry values that place the main database.
struct MainDatabaseSettings {
    QString VT = "1";       // database type
    QString YOL;            // folder of the working-year files (on the server when SRV is set)
    QString SRV;            // server ("host" or "host/port"); empty: the file is opened embedded
    int port = 0;           // the server's port; 0: the one SRV names, else Firebird's default
    QString YIL;            // working year
    QString ChSet;          // "1": the connection speaks WIN1254, else UTF8
    // Passwords of the database user; kept as settings and never shown or logged.
    QString firebirdPassword;
    QString fixedPassword;  // database types "2" and "3"
};

// "ZUV" + year + ".GDB" in the folder: the one rule that names a working year's file.
QString workingYearFileName(const QString& year);
QString workingYearDatabasePath(const QString& folder, const QString& year);

// The connection parameters of the main database for the configured type.
db::ConnectionParams mainConnectionParams(const MainDatabaseSettings& settings);

// The data module: owns the program's main database connection and draws generator numbers.
class TDM {
public:
    TDM();
    ~TDM();

    // Closes any open main database and opens the one the settings name. Raises db::DbError.
    void openMainDatabase(const MainDatabaseSettings& settings);
    // Uses a connection made elsewhere (tests, a reopened year).
    void adoptMainConnection(std::unique_ptr<db::Connection> connection);
    void closeMainDatabase();

    bool hasMainConnection() const;
    db::Connection& main();

    // Runs after every successful opening of the main database (the program takes back its
    // signal handlers from the database client there).
    std::function<void()> afterAttach;

    // Next value of generator "GEN_" + name. The name must be upper-case letters, digits and
    // "_"; anything else is refused before any SQL runs.
    qint64 GENURET(const QString& name);

private:
    std::unique_ptr<db::Connection> main_;
};

// The program's one data module.
TDM& DM();

} // namespace shell
