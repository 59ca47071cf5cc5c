#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace outside {

// One run of an outside program the office's services hand us (the land-registry client, the
// identity-register query): started with an argument list, never through a shell, in a working
// folder of the caller's choosing, with nothing it reads or prints kept (its output may carry a
// person's data). The wait runs the event loop, so the windows stay responsive and cancel() can
// be reached; the program (with every process it started) is stopped at the time-out, on
// cancel() or when the application quits. What the program leaves behind is the caller's to read.
struct ProgramCall {
    QString program;         // the program file's full path
    QStringList arguments;
    QString workingFolder;
    std::chrono::milliseconds timeout{60000};
};

enum class ProgramEnd {
    Finished,     // it ended normally with exit code 0
    NotStarted,   // it could not be started (missing, not executable)
    Cancelled,    // cancel() or the application's end stopped the wait; it was stopped
    TimedOut,     // it did not end in time and was stopped
    Failed,       // it ended with an exit code other than 0, or crashed
};

struct ProgramOutcome {
    ProgramEnd end = ProgramEnd::NotStarted;
    bool crashed = false;   // with Failed: no exit code to tell
    int exitCode = 0;       // with Failed and !crashed
};

// The clerk's text for a Failed end: `message`, with the exit code where the program gave one.
QString failureText(const QString& message, const ProgramOutcome& outcome);

// The answer file a program left: read only when it is a plain file (never through a link, which
// could hand over any file the desk can read) of at most `maxBytes` (no answer of the services is
// larger); none for anything else or a failed read. The caller removes the file.
std::optional<QByteArray> readAnswerFile(const QString& path, qint64 maxBytes);

class ProgramRun {
public:
    ProgramRun();
    ~ProgramRun();
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    // Called once the program has started, before the wait (the wait window shows itself here).
    std::function<void()> onStarted;

    // Starts the program and waits. A call while this run is waiting returns Cancelled at once:
    // one run at a time.
    ProgramOutcome run(const ProgramCall& call);
    // Stops the wait; the program is stopped and run() returns Cancelled. Safe at any time; a
    // cancel() before run() has no effect on that run.
    void cancel();
    bool running() const;

private:
    struct Wait;
    std::unique_ptr<Wait> wait_;
    bool cancelRequested_ = false;
};

} // namespace outside
