#pragma once

#include "platform/db/dialect.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace db { class Connection; }

namespace shell {

// One change of an upgrade step. The steps were written for a schema shared with the sibling
// programs of the revenue suite, so every change looks first: a column that is already there
// (a sibling program may have added it, or widened it further) is left alone, and a sibling
// program's table that this database does not have is passed over.
struct SchemaChange {
    enum class Kind {
        AddColumns,     // ALTER TABLE t ADD c type, ... : the missing ones
        WidenColumns,   // ALTER TABLE t ALTER c TYPE VARCHAR(n): those narrower than n
        SetVersion,     // UPDATE t SET VER=:V with the step's version
    };
    Kind kind = Kind::AddColumns;
    QString table;
    QList<QPair<QString, QString>> columns;   // name and type ("VARCHAR(20)", "DOUBLE PRECISION")
    bool tableMayBeMissing = false;           // a sibling program's table
};

struct SchemaStep {
    QString version;                  // "21.001"
    QList<SchemaChange> changes;
};

// The upgrade steps this program knows, oldest first; the last one is the version it works with.
const QList<SchemaStep>& schemaSteps();

// "24.001" → 24001; -1 for a text that is not two digits, a point and three digits (leading and
// trailing blanks aside).
int schemaVersionNumber(const QString& text);

// The statements a change comes to on this database, after looking at what is there (empty when
// nothing is missing). Firebird looks in its system tables; Oracle and SQL Server in theirs.
QStringList statementsOf(db::Connection& connection, const SchemaChange& change);

// Whether the table, and the column of the table, exist; the declared character length of a
// text column (0 when unknown or not a text column).
bool tableExists(db::Connection& connection, const QString& table);
bool columnExists(db::Connection& connection, const QString& table, const QString& column);
int columnLength(db::Connection& connection, const QString& table, const QString& column);

// The statement forms of each database type for adding and widening columns.
QString addColumnsStatement(db::DbType type, const QString& table, const QList<QPair<QString, QString>>& columns);
QString widenColumnStatement(db::DbType type, const QString& table, const QString& column, int length);

// Runs one step as one unit of work: all of its changes or none. Raises db::DbError when a
// statement fails (the unit is rolled back, the version stays).
void runSchemaStep(db::Connection& connection, const SchemaStep& step);

// What the check at start came to.
enum class SchemaCheck {
    Current,       // the database is at the program's version: the start goes on
    StepDone,      // one step ran and was committed: the program ends
    StepFailed,    // a step failed and was rolled back: the program ends
    TooNew,        // the database is newer than the program: the update was offered, it ends
    Unreadable,    // the version text cannot be read: the program ends
};

// What the check has to say, in the order it is said.
struct SchemaNotice {
    enum class Kind { Warning, Information, Error } kind = Kind::Warning;
    QString text;
};
struct SchemaCheckOutcome {
    SchemaCheck result = SchemaCheck::Current;
    QList<SchemaNotice> notices;
};

// The check itself: reads TANIM.VER and, for an older database, runs the next step (one step per
// start) and says how it went; a database newer than the program, or a version text that cannot
// be read, only says so. Shows nothing.
SchemaCheckOutcome checkSchemaVersion(db::Connection& connection);

// VERKONT (schema_upgrade_commands.cpp): the check at start, its messages shown; a database newer
// than the program also offers the update (`offerUpdate`, the program update in mode "0"). Any
// answer but Current tells the caller to end the program.
SchemaCheck VERKONT(db::Connection& connection, const std::function<void()>& offerUpdate);

inline const QString kProgramTooOldMessage =
    QStringLiteral("DİKKAT! Program Versiyonu Eski Olduğundan Çalışamazsınız..");

} // namespace shell
