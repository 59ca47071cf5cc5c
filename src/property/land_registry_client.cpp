/*
 * Carries out one exchange with the land registry through an outside client program. run() checks
 * the request, makes a temporary folder, starts the program with the request as arguments, waits
 * for its end and reads the answer file from that folder. Each step that fails ends the run with
 * its own outcome, so the bytes are filled only when the outcome is Read. The same request drives
 * the check and the arguments, and the two have to agree for each mode.
 */
#include "property/land_registry_client.h"

#include "platform/process/outside_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace property {

namespace {

// More than any answer of the land registry holds; a longer file is no answer of it.
constexpr qint64 kMaxResultBytes = 32 << 20;

// Checks the form, not the range: an optional minus sign and one to ten digits. An empty text does
// not match, so a missing id is refused as well.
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
        // Covers blanks, tabs and line breaks: "12A" passes, "12 A" does not. The categories below
        // add characters that are not spaces, such as the invisible zero-width ones.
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

} // namespace

// Returns the first problem found, so the order of the tests decides which message the user sees.
// Emptiness is tested before form because the two have separate messages, and isPlainArgument
// would accept an empty text.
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
        // Trimmed here and again in exchangeArguments, so " 7 " is accepted and goes out as "7".
        if (!isWholeNumber(r.provinceId.trimmed())) return ExchangeProblem::BadProvince;
        break;
    case ExchangeMode::Neighbourhoods:
        if (r.districtId <= 0) return ExchangeProblem::BadDistrict;
        break;
    }
    // Needed in every mode, and tested last so that a mistake in the typed values is reported
    // first.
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
    // A bad province and a bad district share one message; the problem value still tells them
    // apart.
    case ExchangeProblem::BadDistrict: return kBadPlaceMessage;
    case ExchangeProblem::NoProgramFolder: return kClientNotStartedMessage;
    }
    return {};
}

// The arguments go by position: the mode's number, the key, then the values of the mode. A parcel
// query sends mode, key, neighbourhood, block, parcel. The numbers of ExchangeMode are therefore
// part of what the client is told and must not be renumbered. An empty key stays in the list and
// holds its place.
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

LandRegistryClient::LandRegistryClient(ExchangeRequest request, std::chrono::milliseconds timeout)
    : request_(std::move(request)), timeout_(timeout), program_(std::make_unique<outside::ProgramRun>())
{
}

// Defined here, where outside_program.h makes ProgramRun a complete type, which the unique_ptr
// needs to delete it.
LandRegistryClient::~LandRegistryClient() = default;

QString LandRegistryClient::programPath() const
{
    return QDir(request_.programFolder).absoluteFilePath(kLandRegistryProgramName);
}

bool LandRegistryClient::running() const
{
    return program_->running();
}

// Passes the wish on to the program run. The waiting run() returns by itself, with the outcome
// Cancelled, once the program's end is reported as cancelled.
void LandRegistryClient::cancel()
{
    program_->cancel();
}

// Waits for the program and returns one result. Refusals and failures carry a message for the
// user; a cancelled exchange carries none.
ExchangeResult LandRegistryClient::run()
{
    ExchangeResult result;
    if (program_->running()) {
        // One exchange at a time: a second start while waiting is no exchange of its own.
        result.outcome = ExchangeOutcome::Cancelled;
        return result;
    }

    result.problem = exchangeRequestProblem(request_);
    if (result.problem != ExchangeProblem::None) {
        result.outcome = ExchangeOutcome::Refused;
        result.message = exchangeProblemMessage(result.problem);
        return result;
    }

    const QFileInfo program(programPath());
    // A fresh folder for each exchange, so an answer left by another one cannot be taken for this
    // one. It has to live until the answer is read; its destructor removes it on each return
    // below.
    QTemporaryDir work(QDir::temp().filePath(QStringLiteral("zerpa-tapu-XXXXXX")));
    // A missing program, one that may not be executed and a folder that could not be made end
    // alike, before anything is started.
    if (!program.isFile() || !program.isExecutable() || !work.isValid()) {
        result.outcome = ExchangeOutcome::NotStarted;
        result.message = kClientNotStartedMessage;
        return result;
    }
    const QString resultPath = QDir(work.path()).filePath(kLandRegistryResultFileName);

    // Handed over on each run, so a callback has to be set before run() is called.
    program_->onStarted = onStarted;
    const outside::ProgramOutcome ran =
        program_->run({program.absoluteFilePath(), exchangeArguments(request_), work.path(), timeout_});
    // Only a finished program goes on to the answer file; the other ends return here, so a file
    // that a stopped or failed program left behind is not read.
    switch (ran.end) {
    case outside::ProgramEnd::Finished: break;
    case outside::ProgramEnd::NotStarted:
        result.outcome = ExchangeOutcome::NotStarted;
        result.message = kClientNotStartedMessage;
        return result;
    case outside::ProgramEnd::Cancelled: result.outcome = ExchangeOutcome::Cancelled; return result;
    case outside::ProgramEnd::TimedOut:
        result.outcome = ExchangeOutcome::TimedOut;
        result.message = kClientTimedOutMessage;
        return result;
    case outside::ProgramEnd::Failed:
        result.outcome = ExchangeOutcome::ProgramFailed;
        result.message = outside::failureText(kClientFailedMessage, ran);
        return result;
    }

    // The limit is 32 << 20, which is 33554432 bytes. When nothing comes back the run ends as
    // NoResultFile, even though the program itself finished.
    std::optional<QByteArray> bytes = outside::readAnswerFile(resultPath, kMaxResultBytes);
    // The answer is read once: the file goes now, the folder with the QTemporaryDir.
    QFile::remove(resultPath);
    if (!bytes) {
        result.outcome = ExchangeOutcome::NoResultFile;
        result.message = kNoResultFileMessage;
        return result;
    }
    // The bytes are passed on as read, without a look at their content: Read says that an answer
    // arrived, not what it says.
    result.bytes = std::move(*bytes);
    result.outcome = ExchangeOutcome::Read;
    return result;
}

} // namespace property
