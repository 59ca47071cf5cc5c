#pragma once

#include "platform/db/failures.h"

#include <QString>
#include <stdexcept>

namespace db {

// Every failure of the database layer. What the user reads (message(), also what()) is Turkish:
// the program's own text, or for a refusal of the engine the program's context followed by the
// sentence of the refusal's kind (see failures.h), each sentence on its own line. The engine's
// own text and the statement are kept apart (detail()) and written to the program's log when the
// error is made, never shown.
class DbError : public std::runtime_error {
public:
    // The program's own message, shown as it stands.
    explicit DbError(const QString& message);
    // A refusal of the engine: `context` (Turkish, may be empty) says what the program was doing,
    // `engineText` is the driver's text, `nativeCode` the driver's error number (Firebird: the
    // SQLCODE), `sql` the statement. The kind is read from the engine's text and number. `place`:
    // what the kind's sentence names, where it names one (see failureSentences).
    static DbError fromEngine(const QString& context, const QString& engineText, const QString& nativeCode,
                              const QString& sql = {}, EngineStage stage = EngineStage::Working,
                              const QString& place = {});

    QString message() const { return message_; }
    // The engine's text and the statement (empty for the program's own messages): for the log
    // and for code that must recognise a constraint by its name, never for the user.
    QString detail() const { return detail_; }
    Failure failure() const { return failure_; }
    bool isEngineFailure() const { return failure_ != Failure::None; }
    // Why it failed, without the program's context: for a refusal of the engine the sentences of
    // its kind (a rule of the database in its own words), each on its own line; for the
    // program's own message its first line (what follows it may be a statement, for the log).
    QString reason() const { return isEngineFailure() ? reason_ : message_.section(QLatin1Char('\n'), 0, 0); }

private:
    DbError(const QString& message, const QString& detail, Failure failure, const QString& reason = {});

    QString message_;
    QString detail_;
    Failure failure_ = Failure::None;
    QString reason_;
};

// What a screen shows for a failure it caught while working on the database: its own message
// (what could not be done), then on lines of their own why (DbError::reason()), so the clerk
// knows whether to wait and try again. Any other exception adds nothing: its text is not written
// for the user, only to the log.
QString withReason(const QString& message, const std::exception& error);

} // namespace db
