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

private:
    DbError(const QString& message, const QString& detail, Failure failure);

    QString message_;
    QString detail_;
    Failure failure_ = Failure::None;
};

} // namespace db
