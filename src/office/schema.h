#pragma once

#include "platform/db/connection_params.h"
#include "platform/progress/progress.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

namespace db { class Connection; }

namespace shell {

// The schema version a new database is created at and the program works with.
inline const QString kSchemaVersion = QStringLiteral("24.001");

// The DDL files of the folders that own tables, in the order they are run: a table's owner
// comes before the folders that refer to it; the sibling programs' tables come last.
QStringList schemaFiles();

// The statements of one DDL file (split at the ";" that ends a line).
QStringList schemaStatements(const QString& file);

// Called after each step of a creation with the step's name ("database" once the empty database
// is made, each DDL file, then "rows"); a step that throws stops the creation there. Tests inject
// failures through it.
using CreationStepHook = std::function<void(const QString& step)>;

// The creation takes some seconds (every table, index and collation of the program): it reports
// after each statement how far it came, and a stop (the report answering false) ends it with
// kCreationStoppedMessage, leaving nothing a start accepts (see createWorkingYearDatabase).
inline const QString kCreationStoppedMessage =
    QStringLiteral("Çalışma yılının veritabanının oluşturulması durduruldu; veritabanı oluşturulmadı.");

// Creates every table, generator and index of the main database on an empty database and
// writes the first rows of the one-row settings tables.
void createSchema(db::Connection& connection, const CreationStepHook& afterStep = {},
                  const progress::Report& progress = {});

// Creates a new working-year database file with the whole schema, all or nothing. A local file
// is made under a temporary name beside its place (see creationFileOf) and renamed to its own
// name only once the schema and the first rows are committed, so a creation that fails or is
// killed at any moment leaves either no file under the name or a complete one. A leftover of
// an earlier, interrupted creation is removed first. On a server the file is made in place and
// dropped again when a step fails.
void createWorkingYearDatabase(const db::ConnectionParams& params, const CreationStepHook& afterStep = {},
                               const progress::Report& progress = {});
// The temporary name a local creation works under.
QString creationFileOf(const QString& database);

// Whether an open database is a working-year database of this program: its creation was not
// cut off (creationUnfinished), and the version row of TANIM and the settings row of ETANIM are
// there. A file that only holds the tables (or lacks them) fails with a DbError naming what is
// missing.
void checkWorkingYearDatabase(db::Connection& connection);

// The completion mark of a creation. createSchema marks a Firebird database as being created
// before its first statement and as complete after its last one (the database's own comment,
// RDB$DATABASE.RDB$DESCRIPTION), so a database whose creation was killed on a server, where
// there is no rename to make it appear at once, is told from a complete one and from a foreign
// one. A database made before the mark existed carries none and counts as complete.
bool creationUnfinished(db::Connection& connection);

// How far the creation of an open Firebird database came, for an opening that may replace it.
enum class CreationStage {
    Complete,     // marked complete, or no mark but objects of its own (a database made before the
                  // mark existed, or someone else's): left to checkWorkingYearDatabase
    Unfinished,   // still marked as being created
    Empty,        // no mark and no table, view or generator at all: a creation cut between its
                  // CREATE DATABASE and its first mark (or an empty database of nobody's)
};
struct CreationState {
    CreationStage stage = CreationStage::Complete;
    QDateTime started;   // Unfinished: when the creation began, when its mark says so
};
CreationState creationState(db::Connection& connection);

// How many desks other than this connection are attached to its database now (the server's own
// attachments not counted). A creation holds an attachment from its CREATE DATABASE until it is
// complete, so an unfinished or empty database with another desk attached is being made (or
// looked at) there, never a cut creation to be replaced.
int otherAttachments(db::Connection& connection);

} // namespace shell
