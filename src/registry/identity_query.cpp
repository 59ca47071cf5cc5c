/*
 * Asks an outside program for a person's identity record and brings its answer into a person's
 * columns. IdentityQuery::run() checks the request, clears the old result file, runs the program,
 * reads and removes the new file and gives the bytes to parseIdentityResult(), which takes the
 * fields by line number. copyIdentityInto() then writes a found result into a PersonRecord, and
 * identityValue() gives single fields by name. Failures travel as an outcome with a message in
 * IdentityAnswer; the result file is shared by the queries of one folder, so its removal before
 * and after a run matters.
 */
#include "registry/identity_query.h"

#include "common/cp1254.h"
#include "registry/person.h"

#include "platform/process/outside_program.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace registry {

namespace {

// More than any answer of the register can hold; a longer file is no answer of it.
constexpr qint64 kMaxResultBytes = 1 << 20;

// Turns the file into lines, with or without a carriage return at their ends. Empty lines are
// kept, because a field is known only by its line number.
QStringList resultLines(const QByteArray& bytes)
{
    QStringList lines = fromCp1254(bytes).split(QLatin1Char('\n'));
    for (QString& l : lines)
        if (l.endsWith(QLatin1Char('\r'))) l.chop(1);
    return lines;
}

// A part of the birth date: digits only, blanks around them allowed; -1 for anything else.
int datePart(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return -1;
    // toInt() alone would also take a sign, so "+5" is turned away here.
    for (const QChar c : t)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
    bool ok = false;
    const int n = t.toInt(&ok);
    return ok ? n : -1;
}

// Puts a text into a column, cut to the column's width.
void putText(PersonRecord& person, const QString& column, const QString& value)
{
    // A column unknown to personColumn(), or one without a width, takes the text uncut.
    const PersonColumn* c = personColumn(column);
    const int width = c ? c->width : 0;
    person.set(column, width > 0 ? value.left(width) : value);
}

// A district code into a SMALLINT column: empty empties it, a number in range is taken, anything
// else leaves the column as it was.
void putDistrict(PersonRecord& person, const QString& column, const QString& value)
{
    const QString t = value.trimmed();
    if (t.isEmpty()) {
        person.set(column, QVariant());
        return;
    }
    bool ok = false;
    const int n = t.toInt(&ok);
    // The range of a SMALLINT: 32767 is stored, 32768 leaves the column alone.
    if (ok && n >= -32768 && n <= 32767) person.set(column, n);
}

// Removes the result file; where it cannot be removed its content is at least emptied, so the
// person's data does not stay behind. True when no file with content is left.
bool removeResultFile(const QString& path)
{
    if (QFile::remove(path)) return true;
    const QFileInfo info(path);
    // exists() follows a link and says no when its target is missing, so the link itself is asked
    // for as well.
    if (!info.exists() && !info.isSymLink()) return true;
    QFile f(path);
    // A link is left alone, since opening it would empty the file it points to. Emptied or not,
    // the file is still there, and the answer stays false.
    if (info.isFile() && !info.isSymLink() && f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.close();
    return false;
}

} // namespace

// --- the result file ---

QDate identityBirthDate(const QString& line)
{
    // Reads day/month/year. For "5/3/1980" the slashes are at 1 and 3, which gives 5, 3 and 1980.
    const qsizetype first = line.indexOf(QLatin1Char('/'));
    if (first < 0) return {};
    const qsizetype second = line.indexOf(QLatin1Char('/'), first + 1);
    if (second < 0) return {};
    const int day = datePart(line.left(first));
    const int month = datePart(line.mid(first + 1, second - first - 1));
    // Four characters at most, so a time of day after the year does no harm: "05/03/1980 00:00:00"
    // still gives 1980.
    const int year = datePart(line.mid(second + 1, 4));
    if (day < 0 || month < 0 || year <= 0) return {};
    const QDate d(year, month, day);
    // Day or month 0 and dates such as 31/02 get past the tests above and are stopped here.
    return d.isValid() ? d : QDate();
}

// The texts are compared exactly, capitals and blanks included. Anything else gives an empty code,
// which copyIdentityInto() takes as "leave the column alone".
QString maritalCode(const QString& text)
{
    if (text == QLatin1String("Evli")) return QStringLiteral("1");
    if (text == QLatin1String("Bekar")) return QStringLiteral("2");
    if (text == QStringLiteral("Boşanmış")) return QStringLiteral("3");
    if (text == QLatin1String("Dul")) return QStringLiteral("4");
    return {};
}

// Works from the status inward: first the service's own status, then whether the answer is for the
// number asked, then the fields, and last the address with a status of its own. Only the last step
// cannot make the answer fail.
IdentityAnswer parseIdentityResult(const QByteArray& bytes, const QString& askedNationalNo)
{
    const QStringList lines = resultLines(bytes);
    // Counts from 1, so line(1) is lines[0]. A line past the end gives an empty text, so a short
    // file yields empty fields and no access out of range.
    const auto line = [&lines](int number) { return lines.value(number - 1); };

    IdentityAnswer answer;
    const QString identityStatus = line(1).trimmed();
    if (identityStatus == QLatin1String("HK1:1")) {
        answer.outcome = IdentityOutcome::ServiceError;
        // The service's own words are shown when there are any, otherwise a general sentence.
        answer.message = line(2).trimmed().isEmpty() ? kServiceErrorMessage : line(2);
        return answer;
    }
    if (identityStatus != QLatin1String("HK1:0")) {
        answer.outcome = IdentityOutcome::UnknownStatus;
        answer.message = kUnknownStatusMessage;
        return answer;
    }
    // Keeps the data of another person from being taken for the one asked about.
    if (line(3).trimmed() != askedNationalNo) {
        answer.outcome = IdentityOutcome::Mismatch;
        answer.message = kMismatchMessage;
        return answer;
    }

    IdentityResult& r = answer.result;
    r.nationalNo = line(3);
    r.firstName = line(4);
    r.surname = line(5);
    r.fatherName = line(6);
    r.motherName = line(7);
    r.maritalText = line(8);
    r.birthDate = identityBirthDate(line(9));
    if (!r.birthDate.isValid()) {
        // The fields read so far are dropped, so a refused answer carries no half-filled result.
        answer = {};
        answer.outcome = IdentityOutcome::BadDate;
        answer.message = QStringLiteral("'%1' geçerli bir tarih değil").arg(line(9));
        return answer;
    }
    r.sexText = line(10);
    r.birthPlace = line(11);
    r.familyNo = line(12);
    r.individualNo = line(13);
    r.registrationQuarter = line(14);
    r.volumeNo = line(15);
    r.provinceName = line(16);
    r.provinceCode = line(17);
    r.districtName = line(18);
    r.districtCode = line(19);

    const QString addressStatus = line(21).trimmed();
    if (addressStatus == QLatin1String("HK2:1")) {
        r.addressStatus = AddressStatus::Error;
        r.addressError = line(22);
    } else if (addressStatus == QLatin1String("HK2:0")) {
        r.addressStatus = AddressStatus::Found;
        r.addressProvinceName = line(24);
        r.addressProvinceCode = line(25);
        r.addressDistrictName = line(26);
        r.addressDistrictCode = line(27);
        r.townName = line(28);
        r.townCode = line(29);
        r.village = line(30);
        r.quarter = line(31);
        r.quarterCode = line(32);
        r.street = line(33);
        r.streetCode = line(34);
        r.outerDoor = line(35);
        r.innerDoor = line(36);
    }
    answer.outcome = IdentityOutcome::Found;
    return answer;
}

// Overwrites the person's columns with the answer, empty fields included; a marital text without a
// code and a district code that is no SMALLINT keep the old value. TCKNO is not written.
void copyIdentityInto(PersonRecord& person, const IdentityResult& r)
{
    putText(person, QStringLiteral("ADI"), r.firstName);
    putText(person, QStringLiteral("SOYADI"), r.surname);
    putText(person, QStringLiteral("BABA"), r.fatherName);
    putText(person, QStringLiteral("ANA"), r.motherName);
    const QString marital = maritalCode(r.maritalText);
    if (!marital.isEmpty()) person.set(QStringLiteral("MHALI"), marital);
    person.set(QStringLiteral("DTAR"), r.birthDate);
    // The column holds the first letter only: "Kadın" becomes "K".
    putText(person, QStringLiteral("CINS"), r.sexText.left(1));
    putText(person, QStringLiteral("DYER"), r.birthPlace);
    putText(person, QStringLiteral("AILE"), r.familyNo);
    putText(person, QStringLiteral("SIRA"), r.individualNo);
    putText(person, QStringLiteral("MAH"), r.registrationQuarter);
    putText(person, QStringLiteral("CILT"), r.volumeNo);
    putText(person, QStringLiteral("ILKOD"), r.provinceCode);
    // The district columns are numeric and go through putDistrict(), while the province codes are
    // stored as text.
    putDistrict(person, QStringLiteral("ILCE"), r.districtCode);

    // An answer that said nothing about the address leaves the home address alone; "HK2:1"
    // empties it, as the empty fields of the window say.
    if (r.addressStatus == AddressStatus::Unknown) return;
    putText(person, QStringLiteral("EIL"), r.addressProvinceCode);
    putDistrict(person, QStringLiteral("EILCE"), r.addressDistrictCode);
    putText(person, QStringLiteral("EMAH"), r.quarter);
    putText(person, QStringLiteral("ECAD"), r.street);
    putText(person, QStringLiteral("EKAPI"), r.outerDoor);
    putText(person, QStringLiteral("EDAIRE"), r.innerDoor);
}

namespace {

using ValueOf = QString (*)(const IdentityResult&);

// The one list of field names, used both for looking up a value and for listing the names, so a
// new entry here reaches both. The entries capture nothing, which lets them be plain function
// pointers.
const QList<QPair<QString, ValueOf>>& identityValueTable()
{
    static const QList<QPair<QString, ValueOf>> table = {
        {QStringLiteral("TCKNO"), [](const IdentityResult& r) { return r.nationalNo; }},
        {QStringLiteral("ADI"), [](const IdentityResult& r) { return r.firstName; }},
        {QStringLiteral("SOYADI"), [](const IdentityResult& r) { return r.surname; }},
        {QStringLiteral("BABA"), [](const IdentityResult& r) { return r.fatherName; }},
        {QStringLiteral("ANA"), [](const IdentityResult& r) { return r.motherName; }},
        {QStringLiteral("CINSIYET"), [](const IdentityResult& r) { return r.sexText; }},
        {QStringLiteral("MEDENIHAL"), [](const IdentityResult& r) { return r.maritalText; }},
        {QStringLiteral("DTAR"), [](const IdentityResult& r) { return r.birthDate.toString(QStringLiteral("dd.MM.yyyy")); }},
        {QStringLiteral("DYER"), [](const IdentityResult& r) { return r.birthPlace; }},
        {QStringLiteral("AILE"), [](const IdentityResult& r) { return r.familyNo; }},
        {QStringLiteral("SIRA"), [](const IdentityResult& r) { return r.individualNo; }},
        {QStringLiteral("MAH"), [](const IdentityResult& r) { return r.registrationQuarter; }},
        {QStringLiteral("CILT"), [](const IdentityResult& r) { return r.volumeNo; }},
        {QStringLiteral("ILADI"), [](const IdentityResult& r) { return r.provinceName; }},
        {QStringLiteral("ILKOD"), [](const IdentityResult& r) { return r.provinceCode; }},
        {QStringLiteral("ILCEADI"), [](const IdentityResult& r) { return r.districtName; }},
        {QStringLiteral("ILCEKOD"), [](const IdentityResult& r) { return r.districtCode; }},
        {QStringLiteral("EILADI"), [](const IdentityResult& r) { return r.addressProvinceName; }},
        {QStringLiteral("EIL"), [](const IdentityResult& r) { return r.addressProvinceCode; }},
        {QStringLiteral("EILCEADI"), [](const IdentityResult& r) { return r.addressDistrictName; }},
        {QStringLiteral("EILCE"), [](const IdentityResult& r) { return r.addressDistrictCode; }},
        {QStringLiteral("BELDEADI"), [](const IdentityResult& r) { return r.townName; }},
        {QStringLiteral("BELDEKOD"), [](const IdentityResult& r) { return r.townCode; }},
        {QStringLiteral("KOY"), [](const IdentityResult& r) { return r.village; }},
        {QStringLiteral("EMAH"), [](const IdentityResult& r) { return r.quarter; }},
        {QStringLiteral("MAHKOD"), [](const IdentityResult& r) { return r.quarterCode; }},
        {QStringLiteral("ECAD"), [](const IdentityResult& r) { return r.street; }},
        {QStringLiteral("CADKOD"), [](const IdentityResult& r) { return r.streetCode; }},
        {QStringLiteral("EKAPI"), [](const IdentityResult& r) { return r.outerDoor; }},
        {QStringLiteral("EDAIRE"), [](const IdentityResult& r) { return r.innerDoor; }},
        {QStringLiteral("ADRESHATA"), [](const IdentityResult& r) {
             // Empty unless the address part reported an error.
             return r.addressStatus == AddressStatus::Error ? r.addressError : QString();
         }},
    };
    return table;
}

} // namespace

// An unknown name gives an empty text, just as an empty field does; identityValueNames() tells the
// two apart.
QString identityValue(const IdentityResult& result, const QString& name)
{
    for (const auto& [key, of] : identityValueTable())
        if (key == name) return of(result);
    return {};
}

const QStringList& identityValueNames()
{
    // Built at the first call and kept, so the returned reference stays valid; the order is that
    // of the table.
    static const QStringList names = [] {
        QStringList n;
        for (const auto& entry : identityValueTable()) n << entry.first;
        return n;
    }();
    return names;
}

// --- starting the program ---

IdentityRequestProblem identityRequestProblem(const IdentityQueryRequest& request)
{
    // The first problem found is the one reported. The empty number is asked for before the
    // pattern, which it would fail too, so that it gets its own message.
    static const QRegularExpression elevenDigits(QStringLiteral("^[0-9]{11}$"));
    if (request.nationalNo.isEmpty()) return IdentityRequestProblem::EmptyNationalNo;
    if (!elevenDigits.match(request.nationalNo).hasMatch()) return IdentityRequestProblem::BadNationalNo;
    if (request.user.trimmed().isEmpty()) return IdentityRequestProblem::NoServiceUser;
    if (!request.birthDate.isValid()) return IdentityRequestProblem::NoBirthDate;
    if (request.folder.trimmed().isEmpty()) return IdentityRequestProblem::NoProgramFolder;
    return IdentityRequestProblem::None;
}

QString identityRequestProblemMessage(IdentityRequestProblem problem)
{
    switch (problem) {
    case IdentityRequestProblem::None: return {};
    case IdentityRequestProblem::EmptyNationalNo: return kEmptyNationalNoMessage;
    case IdentityRequestProblem::BadNationalNo: return kBadNationalNoMessage;
    case IdentityRequestProblem::NoServiceUser: return kNoServiceUserMessage;
    // Has no default branch, so a compiler that warns about unhandled enum values can point out a
    // new problem without a message.
    case IdentityRequestProblem::NoBirthDate: return kNoBirthDateMessage;
    case IdentityRequestProblem::NoProgramFolder: return kProgramNotStartedMessage;
    }
    return {};
}

// The program takes its arguments by position. Day and month go without leading zeros: 5 March
// 1980 is sent as "5", "3", "1980".
QStringList identityQueryArguments(const IdentityQueryRequest& request)
{
    const QDate& d = request.birthDate;
    return {request.user, request.password, request.nationalNo, QString::number(d.day()), QString::number(d.month()),
            QString::number(d.year())};
}

// The ProgramRun is made at once, so running() and cancel() can be called before run().
IdentityQuery::IdentityQuery(IdentityQueryRequest request, std::chrono::milliseconds timeout)
    : request_(std::move(request)), timeout_(timeout), program_(std::make_unique<outside::ProgramRun>())
{
}

IdentityQuery::~IdentityQuery() = default;

// An absolute path, so it does not depend on the working directory that the program is given in
// run().
QString IdentityQuery::programPath() const
{
    return QDir(request_.folder).absoluteFilePath(kIdentityProgramName);
}

QString IdentityQuery::resultFilePath() const
{
    return QDir(request_.folder).absoluteFilePath(kIdentityResultFileName);
}

bool IdentityQuery::running() const
{
    return program_->running();
}

// Meant for the time in which run() is waiting; run() then comes back with the outcome Cancelled
// and an empty message.
void IdentityQuery::cancel()
{
    program_->cancel();
}

// Returns only when the program has ended, failed, run out of time or been cancelled. Each way out
// before the parsing sets its own outcome.
IdentityAnswer IdentityQuery::run()
{
    IdentityAnswer answer;
    if (program_->running()) {
        // One query at a time: a second start while waiting is no query of its own.
        answer.outcome = IdentityOutcome::Cancelled;
        return answer;
    }

    // A refused request ends here, before the result file is touched or a program started.
    answer.problem = identityRequestProblem(request_);
    if (answer.problem != IdentityRequestProblem::None) {
        answer.outcome = IdentityOutcome::Refused;
        answer.message = identityRequestProblemMessage(answer.problem);
        return answer;
    }

    // An answer left by an earlier query must never pass for this one.
    const QString resultPath = resultFilePath();
    if (!removeResultFile(resultPath)) {
        answer.outcome = IdentityOutcome::StaleResult;
        answer.message = kStaleResultMessage;
        return answer;
    }

    // Handed over just before the start, so a callback set at any time after construction is still
    // used.
    program_->onStarted = onStarted;
    const outside::ProgramOutcome ran = program_->run(
        {programPath(), identityQueryArguments(request_), QDir(request_.folder).absolutePath(), timeout_});
    switch (ran.end) {
    case outside::ProgramEnd::Finished: break;
    // No file to remove here: the old one is gone already and no program ran to write a new one.
    case outside::ProgramEnd::NotStarted:
        answer.outcome = IdentityOutcome::NotStarted;
        answer.message = kProgramNotStartedMessage;
        return answer;
    case outside::ProgramEnd::Cancelled:
    case outside::ProgramEnd::TimedOut:
        // A program stopped halfway may have written part of an answer, which would hold personal
        // data.
        removeResultFile(resultPath);
        answer.outcome = ran.end == outside::ProgramEnd::TimedOut ? IdentityOutcome::TimedOut : IdentityOutcome::Cancelled;
        answer.message = answer.outcome == IdentityOutcome::TimedOut ? kTimedOutMessage : QString();
        return answer;
    case outside::ProgramEnd::Failed:
        // An answer from a program that reports failure is not read, whatever the file holds.
        removeResultFile(resultPath);
        answer.outcome = IdentityOutcome::ProgramFailed;
        answer.message = outside::failureText(kProgramFailedMessage, ran);
        return answer;
    }

    // At most 1,048,576 bytes (1 << 20) are accepted as an answer.
    const std::optional<QByteArray> bytes = outside::readAnswerFile(resultPath, kMaxResultBytes);
    // Comes after the reading and before the parsing, so the file is dealt with whatever the
    // answer turns out to say.
    removeResultFile(resultPath);
    if (!bytes) {
        answer.outcome = IdentityOutcome::NoResultFile;
        answer.message = kNoResultFileMessage;
        return answer;
    }
    // The asked number goes along, since the parser compares it with the one in the answer.
    return parseIdentityResult(*bytes, request_.nationalNo);
}

} // namespace registry
