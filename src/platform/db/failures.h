#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The one translation of the database engine's refusals into what a clerk reads: a short Turkish
// sentence that says what happened, and one that says what to do. The engine's own text (English,
// often with the statement) goes to the program's log only.
//
// The Qt driver hands over the SQLCODE and the engine's interpreted messages, not the status
// vector's error codes; each kind is therefore recognised by the fixed message text of its
// Firebird error codes (named beside each kind), which the engine words the same in every
// version, and by the SQLCODE where that is enough.
namespace db {

enum class Failure {
    None,              // not an engine refusal: the program's own message
    UniqueKey,         // isc_unique_key_violation, isc_no_dup (SQLCODE -803)
    ForeignKey,        // isc_foreign_key (-530)
    LockConflict,      // isc_lock_conflict, isc_lock_timeout: another desk holds the row
    UpdateConflict,    // isc_update_conflict, isc_deadlock: another desk changed the row meanwhile,
                       // or (Firebird 3) held it longer than the lock time-out
    ConnectionLost,    // isc_network_error, isc_net_read_err, isc_net_write_err, isc_att_shutdown,
                       // isc_shutdown while working
    NoSuchFile,        // isc_io_error on open ("No such file or directory")
    NotADatabase,      // isc_bad_db_format
    FolderMissing,     // isc_io_error on create ("Error while trying to create file") + ENOENT: the
                       // folder the new database is to go into is not there
    DatabaseExists,    // isc_io_error on create + EEXIST: a database already has the name
    DatabaseInUse,     // isc_obj_in_use: the database (dropped) or an object of it is in use by
                       // another attachment
    WrongLogin,        // isc_login
    ServerUnreachable, // isc_network_error, isc_connect_reject while opening
    DatabaseRule,      // isc_except (-836): a trigger or procedure of the database refused with
                       // an exception whose text its author wrote for the office's users
    Other,             // any other refusal
};

// Where the engine refused: while opening the database (a network error means the server was not
// reached) or while working on an open one (it means the connection was lost).
enum class EngineStage { Opening, Working };

// The kind of an engine refusal from the driver's text and number (Firebird's SQLCODE as text).
Failure classifyFailure(const QString& engineText, const QString& nativeCode, EngineStage stage);

// The text an exception of the database carries (DatabaseRule), without the engine's words
// around it ("exception 1 - NAME - ", " - At trigger ..."); empty when there is none.
QString databaseRuleText(const QString& engineText);

// The sentences the user reads for a kind, each a line of its own: what happened, what to do.
// A DatabaseRule refusal shows the exception's own text in place of the first sentence. `place`
// names what a refusal is about where the kind's sentence names it (the folder of FolderMissing).
QStringList failureSentences(Failure failure, const QString& place = {});
QString failureText(Failure failure, const QString& place = {});

// The program's log of engine texts and statements. By default the lines go to the standard
// error output; the program adds its log file, tests install a sink of their own.
using LogSink = std::function<void(const QString& line)>;
LogSink setLogSink(LogSink sink);
void writeLog(const QString& text);
// The program's log file: lines are appended to it (and still go to the standard error output).
void logToFile(const QString& path);

// How long a statement waits for a row another desk holds before it is refused (a lock conflict)
// instead of waiting on: every transaction of the program that the engine starts with its default
// parameters gets this lock time-out. At least one second.
void setLockTimeoutSeconds(int seconds);
int lockTimeoutSeconds();
inline constexpr int kDefaultLockTimeoutSeconds = 5;

} // namespace db
