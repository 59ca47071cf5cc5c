/*
 * Brings an older working-year database up to the schema version this program works with, one
 * version step per call. checkSchemaVersion compares the number stored in TANIM with
 * kSchemaVersion, picks the first step newer than the database and hands it to runSchemaStep. That
 * function asks statementsOf for the SQL of each change and runs it in one transaction, together
 * with the new version number. The statements depend on what the catalog already holds, so columns
 * that are present or wide enough are passed over. SQL text and catalog queries differ for
 * Firebird, Oracle and the remaining server types.
 */
#include "office/schema_upgrade.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/schema.h"

#include <QRegularExpression>

namespace shell {

namespace {

using Kind = SchemaChange::Kind;

// The sibling flag marks a table that may be absent from this database; statementsOf then gives no
// statements for it instead of letting the step fail.
SchemaChange add(const QString& table, QList<QPair<QString, QString>> columns, bool sibling = false)
{
    return {Kind::AddColumns, table, std::move(columns), sibling};
}

SchemaChange widen(const QString& table, QList<QPair<QString, QString>> columns, bool sibling = false)
{
    return {Kind::WidenColumns, table, std::move(columns), sibling};
}

SchemaChange version(const QString& table, bool sibling = false)
{
    return {Kind::SetVersion, table, {}, sibling};
}

// The steps must stay in ascending version order, because checkSchemaVersion runs the first one
// newer than the database. The last one must carry kSchemaVersion, or an older database would run
// out of steps before reaching it. Column types are written in Firebird's form and translated by
// typeFor. Within a step the version changes come last, after the columns they vouch for. Not
// every step touches ETANIM or GTANIM, so their VER can rightly lag behind TANIM's: createSchema
// also starts them at 22.001 and 21.001.
QList<SchemaStep> buildSteps()
{
    const QString dbl = QStringLiteral("DOUBLE PRECISION");
    const QList<QPair<QString, QString>> door = {{"KAPI", "VARCHAR(20)"}, {"DAIRE", "VARCHAR(20)"}};
    return {
        {"21.001",
         {add("TANIM", {{"YZVER", "VARCHAR(1)"}}), add("GTANIM", {{"IRKOD1", "VARCHAR(2)"}, {"IRKOD2", "VARCHAR(2)"}}, true),
          add("REKLAM", {{"TUT1", dbl}, {"TUT2", dbl}}, true), widen("ZERPA", door), widen("BEYAN", door),
          widen("GECBEY", door), widen("TAHAK", {{"ACIK", "VARCHAR(50)"}}), widen("GECTHK", {{"ACIK", "VARCHAR(50)"}}),
          widen("TAHSIL", {{"ACIK", "VARCHAR(60)"}}), version("TANIM"), version("ETANIM"), version("GTANIM", true)}},
        {"22.001",
         {add("BEYAN", {{"OKVMAT", dbl}, {"KVMAT", dbl}, {"KVTUT", dbl}}),
          add("GECBEY", {{"OKVMAT", dbl}, {"KVMAT", dbl}, {"KVTUT", dbl}}), version("TANIM"), version("ETANIM")}},
        {"22.002",
         {widen("TAHAK", {{"ACIK", "VARCHAR(100)"}}), widen("TAHSIL", {{"ACIK", "VARCHAR(100)"}}),
          add("TANIM", {{"TECFAIZ", dbl}}), widen("GECTHK", {{"ACIK", "VARCHAR(100)"}}),
          add("USERS", {{"AKTIF", "VARCHAR(1)"}}), version("TANIM")}},
        {"23.001", {add("HESKOD", {{"YOR", "SMALLINT"}}), add("GECTHK", {{"TUT4", dbl}}), version("TANIM")}},
        {"24.001",
         {add("KSISLEM", {{"SGTAR", "DATE"}}, true),
          widen("FORMTAN", {{"ACK1", "VARCHAR(50)"}, {"ACK2", "VARCHAR(50)"}, {"ACK3", "VARCHAR(50)"},
                            {"ACK4", "VARCHAR(50)"}, {"ACK5", "VARCHAR(50)"}}),
          version("TANIM")}},
    };
}

// Names in the steps come from this program alone; they are checked all the same, since they
// become part of statements.
void checkName(const QString& name)
{
    // \A and \z tie the pattern to the whole text; a plain $ would also accept a name ending in a
    // line break. Only upper case passes, which also suits the catalog lookups, where names are
    // compared as stored.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Z][A-Z0-9_]*\\z"));
    if (!pattern.match(name).hasMatch()) throw db::DbError("Geçersiz ad: " + name);
}

// Types without a case here, such as DATE, pass through unchanged.
QString typeFor(db::DbType type, const QString& sqlType)
{
    if (type == db::DbType::Oracle) {
        // mid(7) drops the word VARCHAR and keeps the length: VARCHAR(20) becomes VARCHAR2(20).
        if (sqlType.startsWith("VARCHAR(")) return "VARCHAR2" + sqlType.mid(7);
        if (sqlType == "DOUBLE PRECISION") return "BINARY_DOUBLE";
        // Five digits cover the whole SMALLINT range, -32768 to 32767.
        if (sqlType == "SMALLINT") return "NUMBER(5)";
    }
    if (type == db::DbType::SqlServer && sqlType == "DOUBLE PRECISION") return "FLOAT";
    return sqlType;
}

// Gives 50 for VARCHAR(50) and 0 for any type that is not a VARCHAR with a length.
int lengthOf(const QString& sqlType)
{
    static const QRegularExpression pattern(QStringLiteral("^VARCHAR\\((\\d+)\\)$"));
    const auto m = pattern.match(sqlType);
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

} // namespace

// Built on the first call and kept for the life of the program, so the reference stays valid.
const QList<SchemaStep>& schemaSteps()
{
    static const QList<SchemaStep> steps = buildSteps();
    return steps;
}

// Joins both digit groups into one comparable number: 22.002 becomes 22002, which sorts after
// 22001 and before 23001. Blanks around the text are tolerated; anything else, an empty text
// included, gives -1, which is below every real version.
int schemaVersionNumber(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{2})\\.(\\d{3})\\s*$"));
    const auto m = pattern.match(text);
    if (!m.hasMatch()) return -1;
    return (m.captured(1) + m.captured(2)).toInt();
}

bool tableExists(db::Connection& connection, const QString& table)
{
    checkName(table);
    switch (connection.type()) {
    case db::DbType::Firebird:
        return connection.scalar("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME=:T", {{"T", table}})
                   .toInt() > 0;
    case db::DbType::Oracle:
        return connection.scalar("SELECT COUNT(*) FROM USER_TABLES WHERE TABLE_NAME=:T", {{"T", table}}).toInt() > 0;
    default:
        return connection.scalar("SELECT COUNT(*) FROM INFORMATION_SCHEMA.TABLES WHERE TABLE_NAME=:T", {{"T", table}})
                   .toInt() > 0;
    }
}

bool columnExists(db::Connection& connection, const QString& table, const QString& column)
{
    checkName(table);
    checkName(column);
    const db::Params p{{"T", table}, {"C", column}};
    switch (connection.type()) {
    case db::DbType::Firebird:
        return connection
                   .scalar("SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME=:T AND RDB$FIELD_NAME=:C", p)
                   .toInt() > 0;
    case db::DbType::Oracle:
        return connection.scalar("SELECT COUNT(*) FROM USER_TAB_COLUMNS WHERE TABLE_NAME=:T AND COLUMN_NAME=:C", p)
                   .toInt() > 0;
    default:
        return connection
                   .scalar("SELECT COUNT(*) FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME=:T AND COLUMN_NAME=:C", p)
                   .toInt() > 0;
    }
}

// The length is counted in characters, not bytes, so it compares directly with the number in a
// VARCHAR type even under a multi-byte character set.
int columnLength(db::Connection& connection, const QString& table, const QString& column)
{
    checkName(table);
    checkName(column);
    const db::Params p{{"T", table}, {"C", column}};
    switch (connection.type()) {
    case db::DbType::Firebird:
        // Firebird keeps the length with the column's domain, so the query goes from the column
        // through RDB$FIELD_SOURCE to RDB$FIELDS.
        return connection
            .scalar("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS R JOIN RDB$FIELDS F"
                    " ON F.RDB$FIELD_NAME=R.RDB$FIELD_SOURCE WHERE R.RDB$RELATION_NAME=:T AND R.RDB$FIELD_NAME=:C",
                    p)
            .toInt();
    case db::DbType::Oracle:
        return connection.scalar("SELECT CHAR_LENGTH FROM USER_TAB_COLUMNS WHERE TABLE_NAME=:T AND COLUMN_NAME=:C", p)
            .toInt();
    default:
        return connection
            .scalar("SELECT CHARACTER_MAXIMUM_LENGTH FROM INFORMATION_SCHEMA.COLUMNS WHERE TABLE_NAME=:T"
                    " AND COLUMN_NAME=:C",
                    p)
            .toInt();
    }
}

// Expects at least one column, since an empty list would leave a bare ADD; statementsOf returns
// before that happens.
QString addColumnsStatement(db::DbType type, const QString& table, const QList<QPair<QString, QString>>& columns)
{
    checkName(table);
    QStringList parts;
    for (const auto& [name, sqlType] : columns) {
        checkName(name);
        parts << name + " " + typeFor(type, sqlType);
    }
    // Oracle takes one parenthesised list and SQL Server one ADD before the list, while Firebird
    // wants ADD repeated for each column: ADD KVMAT DOUBLE PRECISION, ADD KVTUT DOUBLE PRECISION.
    switch (type) {
    case db::DbType::Oracle: return "ALTER TABLE " + table + " ADD (" + parts.join(", ") + ")";
    case db::DbType::SqlServer: return "ALTER TABLE " + table + " ADD " + parts.join(", ");
    default: return "ALTER TABLE " + table + " ADD " + parts.join(", ADD ");
    }
}

QString widenColumnStatement(db::DbType type, const QString& table, const QString& column, int length)
{
    checkName(table);
    checkName(column);
    const QString n = QString::number(length);
    switch (type) {
    case db::DbType::Oracle: return "ALTER TABLE " + table + " MODIFY (" + column + " VARCHAR2(" + n + "))";
    case db::DbType::SqlServer: return "ALTER TABLE " + table + " ALTER COLUMN " + column + " VARCHAR(" + n + ")";
    default: return "ALTER TABLE " + table + " ALTER " + column + " TYPE VARCHAR(" + n + ")";
    }
}

// Reads the catalog as it stands now, so it must be called just before its statements run. An
// empty list means the change is already in place or its optional table is absent.
QStringList statementsOf(db::Connection& connection, const SchemaChange& change)
{
    if (change.tableMayBeMissing && !tableExists(connection, change.table)) return {};
    switch (change.kind) {
    case Kind::AddColumns: {
        // Only the absent columns go into the statement, because one that already exists would
        // make the server refuse the whole ALTER TABLE.
        QList<QPair<QString, QString>> missing;
        for (const auto& column : change.columns)
            if (!columnExists(connection, change.table, column.first)) missing << column;
        if (missing.isEmpty()) return {};
        return {addColumnsStatement(connection.type(), change.table, missing)};
    }
    case Kind::WidenColumns: {
        // Only ever wider: a column a sibling program made wider keeps its width.
        QStringList statements;
        for (const auto& [name, sqlType] : change.columns) {
            const int wanted = lengthOf(sqlType);
            // With TAHAK.ACIK at 60 characters, step 21.001 (50) leaves it alone and step 22.002
            // (100) widens it. A type that is not VARCHAR gives wanted 0 and so no statement.
            if (columnLength(connection, change.table, name) < wanted)
                statements << widenColumnStatement(connection.type(), change.table, name, wanted);
        }
        return statements;
    }
    case Kind::SetVersion:
        checkName(change.table);
        // There is no WHERE, so every row gets the version; runSchemaStep binds :V.
        return {"UPDATE " + change.table + " SET VER=:V"};
    }
    return {};
}

// A DbError from any statement leaves before commit() and reaches checkSchemaVersion, which
// reports the step as failed.
void runSchemaStep(db::Connection& connection, const SchemaStep& step)
{
    db::Transaction unit(connection);
    for (const SchemaChange& change : step.changes) {
        for (const QString& statement : statementsOf(connection, change)) {
            if (change.kind == Kind::SetVersion) connection.exec(statement, {{"V", step.version}});
            else connection.exec(statement);
        }
    }
    unit.commit();
}

// Performs at most one step per call, so a caller has to call again after StepDone until the
// versions match. Errors from reading TANIM itself are not caught here and go to the caller.
SchemaCheckOutcome checkSchemaVersion(db::Connection& connection)
{
    SchemaCheckOutcome out;
    const auto say = [&out](SchemaNotice::Kind kind, const QString& text) { out.notices.append({kind, text}); };
    const QString text = connection.scalar("SELECT VER FROM TANIM").toString();
    const int current = schemaVersionNumber(text);
    if (current < 0) {
        say(SchemaNotice::Kind::Warning,
            "DİKKAT! Veritabanı sürümü okunamadı: '" + text.trimmed() + "'. Program kapatılacak.");
        out.result = SchemaCheck::Unreadable;
        return out;
    }
    const int programVersion = schemaVersionNumber(kSchemaVersion);
    if (current == programVersion) return out;
    if (current > programVersion) {
        say(SchemaNotice::Kind::Warning, kProgramTooOldMessage);
        out.result = SchemaCheck::TooNew;
        return out;
    }
    for (const SchemaStep& step : schemaSteps()) {
        // A database at 22.001 (22001) skips 21.001 and 22.001, runs 22.002 and returns; the next
        // call reads the new version and goes on with 23.001.
        if (current >= schemaVersionNumber(step.version)) continue;
        try {
            runSchemaStep(connection, step);
        } catch (const db::DbError& e) {
            // Later steps are not tried after a failure, since they build on this one.
            say(SchemaNotice::Kind::Warning, step.version + " Güncellemesi Hata Oluştuğundan Yapılamadı.\n" + e.message());
            out.result = SchemaCheck::StepFailed;
            return out;
        }
        say(SchemaNotice::Kind::Information, step.version + " Güncellemesi Başarıyla Yapıldı.");
        if (step.version == QLatin1String("22.002")) {
            // Users of a table that just got its status column count as active. Only the empty
            // ones: a status a sibling program already kept there stays.
            try {
                // Runs in a transaction of its own after the step's commit, because Firebird does
                // not let statements use a column added in a transaction that is still open. A
                // failure here adds a notice, but the step still counts as done.
                db::Transaction unit(connection);
                connection.exec("UPDATE USERS SET AKTIF='A' WHERE AKTIF IS NULL");
                unit.commit();
            } catch (const db::DbError& e) {
                say(SchemaNotice::Kind::Error, e.message());
            }
        }
        out.result = SchemaCheck::StepDone;
        return out;
    }
    return out;
}

} // namespace shell
