#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A temporary folder that lives as long as the test process.
QString scratchFolder();

// A new database file with the whole schema: a copy of a template that is created once per test
// executable, so each test starts from a clean database.
QString freshDatabaseFile();
std::unique_ptr<db::Connection> openFreshDatabase();
std::unique_ptr<db::Connection> openDatabase(const QString& file);

// The Firebird server started on loopback for the tests (see tools/fbserver): its parameters for
// a database name in its data folder, or nullopt-like empty host when no server was started. A
// process that asks for it waits until no other test process holds the server (see its definition).
struct TestServer {
    QString host;
    int port = 0;
    QString password;
    QString folder;
    // The server's lock tables (FIREBIRD_LOCK), where fb_lock_print reads who waits for what.
    QString lockFolder;
    bool available() const { return !host.isEmpty(); }
    db::ConnectionParams params(const QString& fileName) const;
    // A new working-year database with the whole schema in the server's folder, named after
    // `name`, the process and a running number so that no two tests share one.
    db::ConnectionParams newYear(const QString& name) const;
};
TestServer testServer();

} // namespace testing_support
