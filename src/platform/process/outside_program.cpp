#include "platform/process/outside_program.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace outside {

namespace {

// How long a stopped program may take to be gone.
constexpr int kStopWaitMs = 5000;

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
#ifdef Q_OS_UNIX
    // The program runs in a process group of its own: whatever it started goes with it, so
    // nothing is left behind to write a late answer.
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
    process.kill();
    process.waitForFinished(kStopWaitMs);
}

} // namespace

QString failureText(const QString& message, const ProgramOutcome& outcome)
{
    return outcome.crashed ? message : message + QStringLiteral(" (Çıkış Kodu: %1)").arg(outcome.exitCode);
}

std::optional<QByteArray> readAnswerFile(const QString& path, qint64 maxBytes)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() > maxBytes) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return std::nullopt;
    return bytes;
}

struct ProgramRun::Wait {
    QEventLoop loop;
};

ProgramRun::ProgramRun() = default;
ProgramRun::~ProgramRun() = default;

bool ProgramRun::running() const
{
    return wait_ != nullptr;
}

void ProgramRun::cancel()
{
    cancelRequested_ = true;
    if (wait_) wait_->loop.quit();
}

ProgramOutcome ProgramRun::run(const ProgramCall& call)
{
    ProgramOutcome outcome;
    if (wait_) {
        outcome.end = ProgramEnd::Cancelled;
        return outcome;
    }
    cancelRequested_ = false;

    QProcess process;
    process.setProgram(call.program);
    process.setArguments(call.arguments);
    process.setWorkingDirectory(call.workingFolder);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start();
    if (!process.waitForStarted()) {
        outcome.end = ProgramEnd::NotStarted;
        return outcome;
    }

    bool timedOut = false;
    wait_ = std::make_unique<Wait>();
    QEventLoop& loop = wait_->loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
    QMetaObject::Connection quitting;
    if (QCoreApplication::instance())
        quitting = QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &loop,
                                    [this] { cancel(); });
    timer.start(call.timeout);

    if (onStarted) onStarted();
    // The program may have ended (or the wait been cancelled) while the wait window came up.
    if (!cancelRequested_ && process.state() != QProcess::NotRunning) loop.exec();

    timer.stop();
    QObject::disconnect(quitting);
    const bool stillRunning = process.state() != QProcess::NotRunning;
    wait_.reset();
    if (stillRunning || cancelRequested_) {
        // Stopped by the time-out, by the clerk, or by the program's end (a quitting application
        // leaves every event loop).
        stopProcess(process);
        outcome.end = timedOut && !cancelRequested_ ? ProgramEnd::TimedOut : ProgramEnd::Cancelled;
        return outcome;
    }

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        outcome.end = ProgramEnd::Failed;
        outcome.crashed = process.exitStatus() != QProcess::NormalExit;
        outcome.exitCode = outcome.crashed ? 0 : process.exitCode();
        return outcome;
    }
    outcome.end = ProgramEnd::Finished;
    return outcome;
}

} // namespace outside
