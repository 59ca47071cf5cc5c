#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <QStringList>

namespace shell {

// The schema version a new database is created at and the program works with.
inline const QString kSchemaVersion = QStringLiteral("24.001");

// The DDL files of the folders that own tables, in the order they are run: a table's owner
// comes before the folders that refer to it; the sibling programs' tables come last.
QStringList schemaFiles();

// The statements of one DDL file (split at the ";" that ends a line).
QStringList schemaStatements(const QString& file);

// Creates every table, generator and index of the main database on an empty database and
// writes the first rows of the one-row settings tables.
void createSchema(db::Connection& connection);

// Creates a new working-year database file with the whole schema. When any step fails the new
// local file is removed again, so no half-made database is left for the next start to open.
void createWorkingYearDatabase(const db::ConnectionParams& params);

} // namespace shell
