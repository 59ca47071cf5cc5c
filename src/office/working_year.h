#pragma once

#include "ledger/transfer_stamps.h"
#include "office/schema.h"
#include "shell/undm.h"

#include <QDate>
#include <QDateTime>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace db { class Connection; }

namespace shell {

class GlobalSettings;

// The place of the main database as the stored values give it, with the defaults of the global
// settings: the working year of today's date, database type "1", the folder DATA in the user's
// data folder.
MainDatabaseSettings readMainDatabaseSettings(const QSettings& settings, const QDate& today,
                                              const QString& defaultFolder);

// What the progress window says while a year's database is made.
inline const QString kYearCreationText = QStringLiteral("Çalışma yılının veritabanı oluşturuluyor...");

// What opening a year may ask before it makes or replaces a database.
enum class YearQuestion {
    CreateMissing,       // the year's database is not there: create it?
    ReplaceUnfinished,   // a creation of it was cut off: remove what it left and create it anew?
    ReplaceEmpty,        // on a server, an empty database (no mark, no table of anyone's): a
                         // creation cut at its first step; remove it and create it anew?
};
// The question's Turkish text, naming the database.
QString yearQuestionText(YearQuestion question, const QString& database);
// What a desk reads when the year it opens is being created at another desk at this moment:
// the database, when the creation began (when known), and to try again shortly.
QString beingCreatedText(const QString& database, const QDateTime& started);
// Answers a question: true to go ahead. An empty function answers no.
using YearAsk = std::function<bool(YearQuestion question, const QString& database)>;

// A working year's database opened on a connection of its own.
struct YearDatabase {
    std::unique_ptr<db::Connection> connection;   // open and checked; empty when it failed
    bool created = false;
    QString database;   // what was opened or looked for ("host/port:path" on a server)
    QString message;    // what went wrong, for the user; empty when opened
};

// The one way a working year is opened: by the start, the connection settings and the
// work-year switch. It opens on a connection of its own, so the year in use stays open and in
// use until this one is known to be a working-year database of this program (its TANIM version
// row and its ETANIM settings row, see checkWorkingYearDatabase); the caller adopts the
// connection. A Firebird database that is missing (locally or on the server) is created only
// when `ask` agrees, all or nothing; one whose creation was cut off (its completion mark
// missing) is replaced only when `ask` agrees, and is otherwise refused and left as it is; so is
// an empty database on a server (a creation cut before its first mark). One that another desk
// is attached to is being created there (or looked at): this desk is told so and to try again
// shortly, never asked to replace it. A
// login or a server that refuses gives a Turkish sentence saying what to check; the engine's
// own words go to the log.
// A creation reports how far it came to `progress` (the window shows it) and stops when it says so.
YearDatabase openYearDatabase(const MainDatabaseSettings& place, const YearAsk& ask,
                              const CreationStepHook& afterStep = {}, const progress::Report& progress = {});

// The result of opening the working year's database at start.
struct OpenOutcome {
    bool connected = false;
    bool created = false;
    QString database;   // what was opened or looked for
    QString message;    // what went wrong, for the user; empty when connected
};

// Opens the main database of the working year into the data module (through openYearDatabase).
// A new database is created only on the very first start (no folder configured yet): a local
// file without a question, one on a server when `ask` agrees; the creation is all or nothing.
// An unfinished one is replaced only when `ask` agrees. The chosen place is written back only once a complete
// database is open there, so later starts find it and a start after a failed creation is still
// the first. A configured database that is missing, cannot be opened or lacks its settings rows
// is reported, naming the file, and nothing is created.
OpenOutcome openWorkingYear(TDM& dm, QSettings& settings, const QDate& today, const QString& defaultFolder,
                            const YearAsk& ask = {});
// The same at start, once the global settings have read (and written back) the stored values:
// the place comes from them, and "very first start" is what the store said before that.
OpenOutcome openWorkingYear(TDM& dm, GlobalSettings& globals, QSettings& settings,
                            const CreationStepHook& afterStep = {}, const YearAsk& ask = {},
                            const progress::Report& progress = {});

// What a desk is told when it leaves working year `year` for another (switched to or created)
// while that year still has reversals of cancelled transferred collection vouchers waiting for
// the accounting transfer (`waiting`, the rows ledger::waitingReversals gives, every revenue
// type): how many vouchers and what they take back, then each in a list window of its own. Each
// year is a database of its own, so they reach accounting only with a collection transfer made in
// that year. Nothing to say (an empty text) when none waits.
struct YearChangeNote {
    QString text;
    QString title;
    QStringList rows;   // one a cancelled voucher: its numbers, taxpayer and amount
};
YearChangeNote yearChangeReversalsNote(const QString& year, const QList<ledger::CancelledPosting>& waiting);

} // namespace shell
