#include "property/land_registry_client.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace property {

namespace {

// More than any answer of the land registry holds; a longer file is no answer of it.
constexpr qint64 kMaxResultBytes = 32 << 20;

// How long a stopped client may take to be gone.
constexpr int kStopWaitMs = 5000;

bool isWholeNumber(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("^-?[0-9]{1,10}$"));
    return number.match(text).hasMatch();
}

// A block or parcel goes to the client as one argument: no blank, line break or other control
// character may make it two, or change what the client reads.
bool isPlainArgument(const QString& text)
{
    for (const QChar c : text) {
        if (c.isSpace()) return false;
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph: return false;
        default: break;
        }
    }
    return true;
}

void stopProcess(QProcess& process)
{
    if (process.state() == QProcess::NotRunning) return;
#ifdef Q_OS_UNIX
    // The client runs in a process group of its own: whatever it started goes with it, so
    // nothing is left behind to write a late answer.
    const qint64 pid = process.processId();
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
#endif
    process.kill();
    process.waitForFinished(kStopWaitMs);
}

} // namespace

ExchangeProblem exchangeRequestProblem(const ExchangeRequest& r)
{
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    switch (r.mode) {
    case ExchangeMode::PersonImmovables:
        if (r.key.isEmpty()) return ExchangeProblem::NoKey;
        if (r.nationalNo.isEmpty()) return ExchangeProblem::EmptyNationalNo;
        if (!elevenDigits.match(r.nationalNo).hasMatch()) return ExchangeProblem::BadNationalNo;
        break;
    case ExchangeMode::Parcel:
        if (r.key.isEmpty()) return ExchangeProblem::NoKey;
        if (r.block.isEmpty()) return ExchangeProblem::EmptyBlock;
        if (!isPlainArgument(r.block)) return ExchangeProblem::BadBlock;
        if (!isWholeNumber(r.neighbourhoodId)) return ExchangeProblem::NoNeighbourhood;
        if (r.parcel.isEmpty()) return ExchangeProblem::EmptyParcel;
        if (!isPlainArgument(r.parcel)) return ExchangeProblem::BadParcel;
        break;
    case ExchangeMode::Provinces: break;
    case ExchangeMode::Districts:
        if (!isWholeNumber(r.provinceId.trimmed())) return ExchangeProblem::BadProvince;
        break;
    case ExchangeMode::Neighbourhoods:
        if (r.districtId <= 0) return ExchangeProblem::BadDistrict;
        break;
    }
    if (r.programFolder.trimmed().isEmpty()) return ExchangeProblem::NoProgramFolder;
    return ExchangeProblem::None;
}

QString exchangeProblemMessage(ExchangeProblem problem)
{
    switch (problem) {
    case ExchangeProblem::None: return {};
    case ExchangeProblem::NoKey: return kNoKeyMessage;
    case ExchangeProblem::EmptyNationalNo: return kEmptyNationalNoMessage;
    case ExchangeProblem::BadNationalNo: return kBadNationalNoMessage;
    case ExchangeProblem::EmptyBlock: return kEmptyBlockMessage;
    case ExchangeProblem::BadBlock: return kBadBlockMessage;
    case ExchangeProblem::NoNeighbourhood: return kNoNeighbourhoodMessage;
    case ExchangeProblem::EmptyParcel: return kEmptyParcelMessage;
    case ExchangeProblem::BadParcel: return kBadParcelMessage;
    case ExchangeProblem::BadProvince:
    case ExchangeProblem::BadDistrict: return kBadPlaceMessage;
    case ExchangeProblem::NoProgramFolder: return kClientNotStartedMessage;
    }
    return {};
}

QStringList exchangeArguments(const ExchangeRequest& r)
{
    QStringList args{QString::number(static_cast<int>(r.mode)), r.key};
    switch (r.mode) {
    case ExchangeMode::PersonImmovables: args << r.nationalNo; break;
    case ExchangeMode::Parcel: args << r.neighbourhoodId << r.block << r.parcel; break;
    case ExchangeMode::Provinces: break;
    case ExchangeMode::Districts: args << r.provinceId.trimmed(); break;
    case ExchangeMode::Neighbourhoods: args << QString::number(r.districtId); break;
    }
    return args;
}

struct LandRegistryClient::Wait {
    QEventLoop loop;
};

LandRegistryClient::LandRegistryClient(ExchangeRequest request, std::chrono::milliseconds timeout)
    : request_(std::move(request)), timeout_(timeout)
{
}

LandRegistryClient::~LandRegistryClient() = default;

QString LandRegistryClient::programPath() const
{
    return QDir(request_.programFolder).absoluteFilePath(kLandRegistryProgramName);
}

bool LandRegistryClient::running() const
{
    return wait_ != nullptr;
}

void LandRegistryClient::cancel()
{
    cancelRequested_ = true;
    if (wait_) wait_->loop.quit();
}

ExchangeResult LandRegistryClient::run()
{
    ExchangeResult result;
    if (wait_) {
        // One exchange at a time: a second start while waiting is no exchange of its own.
        result.outcome = ExchangeOutcome::Cancelled;
        return result;
    }
    cancelRequested_ = false;

    result.problem = exchangeRequestProblem(request_);
    if (result.problem != ExchangeProblem::None) {
        result.outcome = ExchangeOutcome::Refused;
        result.message = exchangeProblemMessage(result.problem);
        return result;
    }

    const QFileInfo program(programPath());
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("zerpa-tapu-XXXXXX")));
    if (!program.isFile() || !program.isExecutable() || !work.isValid()) {
        result.outcome = ExchangeOutcome::NotStarted;
        result.message = kClientNotStartedMessage;
        return result;
    }
    const QString resultPath = QDir(work.path()).filePath(kLandRegistryResultFileName);

    QProcess process;
    process.setProgram(program.absoluteFilePath());
    process.setArguments(exchangeArguments(request_));
    process.setWorkingDirectory(work.path());
    // Nothing the client prints is kept: it may carry title-deed data.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_UNIX
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    process.start();
    if (!process.waitForStarted()) {
        result.outcome = ExchangeOutcome::NotStarted;
        result.message = kClientNotStartedMessage;
        return result;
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
    timer.start(timeout_);

    if (onStarted) onStarted();
    // The client may have ended (or the wait been cancelled) while the wait window came up.
    if (!cancelRequested_ && process.state() != QProcess::NotRunning) loop.exec();

    timer.stop();
    QObject::disconnect(quitting);
    const bool stillRunning = process.state() != QProcess::NotRunning;
    wait_.reset();
    if (stillRunning || cancelRequested_) {
        stopProcess(process);
        result.outcome = timedOut && !cancelRequested_ ? ExchangeOutcome::TimedOut : ExchangeOutcome::Cancelled;
        result.message = result.outcome == ExchangeOutcome::TimedOut ? kClientTimedOutMessage : QString();
        return result;
    }

    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        result.outcome = ExchangeOutcome::ProgramFailed;
        result.message = process.exitStatus() == QProcess::NormalExit
                             ? kClientFailedMessage + QStringLiteral(" (Çıkış Kodu: %1)").arg(process.exitCode())
                             : kClientFailedMessage;
        return result;
    }

    QFile file(resultPath);
    const QFileInfo info(resultPath);
    if (!info.isFile() || info.isSymLink() || info.size() > kMaxResultBytes || !file.open(QIODevice::ReadOnly)) {
        result.outcome = ExchangeOutcome::NoResultFile;
        result.message = kNoResultFileMessage;
        return result;
    }
    result.bytes = file.readAll();
    const bool readOk = file.error() == QFileDevice::NoError;
    file.close();
    // The answer is read once: the file goes now, the folder with the QTemporaryDir.
    QFile::remove(resultPath);
    if (!readOk) {
        result.bytes.clear();
        result.outcome = ExchangeOutcome::NoResultFile;
        result.message = kNoResultFileMessage;
        return result;
    }
    result.outcome = ExchangeOutcome::Read;
    return result;
}

} // namespace property
