#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace outside { class ProgramRun; }

namespace registry {

class PersonRecord;

// The exchange with the identity-register query program, a command-line client of the national
// identity-sharing service. The program is started with an argument list (never through a
// shell), waited for on the event loop, and leaves its answer in the text file NVI.TXT of its
// folder, one value per line, in Windows-1254. The file is removed before the program starts
// and again once it is read, so an answer is never taken from an earlier query and the person's
// data does not stay on disk.

// The program and its result file, in the folder of the setting NVIYOL.
inline const QString kIdentityProgramName = QStringLiteral("Mernis.Kps.Sample.Net.WCF.EXE");
inline const QString kIdentityResultFileName = QStringLiteral("NVI.TXT");

// How long the program may take before it is stopped.
constexpr std::chrono::milliseconds kIdentityQueryTimeout{120000};

// --- the result file ---

enum class AddressStatus {
    Found,     // "HK2:0": the address lines were read
    Error,     // "HK2:1": the register gave no address; addressError says why
    Unknown,   // neither: no address was read
};

// One answer of the register, as the result window shows it. Text values are the lines as they
// stand; only the status lines are trimmed.
struct IdentityResult {
    QString nationalNo;            // line 3
    QString firstName;             // 4  -> SICIL.ADI
    QString surname;               // 5  -> SICIL.SOYADI
    QString fatherName;            // 6  -> SICIL.BABA
    QString motherName;            // 7  -> KIMLIK.ANA
    QString maritalText;           // 8  -> KIMLIK.MHALI by its word
    QDate birthDate;               // 9  -> KIMLIK.DTAR
    QString sexText;               // 10 -> KIMLIK.CINS, its first letter
    QString birthPlace;            // 11 -> KIMLIK.DYER
    QString familyNo;              // 12 -> KIMLIK.AILE
    QString individualNo;          // 13 -> KIMLIK.SIRA
    QString registrationQuarter;   // 14 -> KIMLIK.MAH
    QString volumeNo;              // 15 -> KIMLIK.CILT
    QString provinceName;          // 16
    QString provinceCode;          // 17 -> KIMLIK.ILKOD
    QString districtName;          // 18
    QString districtCode;          // 19 -> KIMLIK.ILCE

    AddressStatus addressStatus = AddressStatus::Unknown;   // line 21
    QString addressError;          // 22 after "HK2:1"
    QString addressProvinceName;   // 24
    QString addressProvinceCode;   // 25 -> ADRES.EIL
    QString addressDistrictName;   // 26
    QString addressDistrictCode;   // 27 -> ADRES.EILCE
    QString townName;              // 28
    QString townCode;              // 29
    QString village;               // 30
    QString quarter;               // 31 -> ADRES.EMAH
    QString quarterCode;           // 32
    QString street;                // 33 -> ADRES.ECAD
    QString streetCode;            // 34
    QString outerDoor;             // 35 -> ADRES.EKAPI
    QString innerDoor;             // 36 -> ADRES.EDAIRE

    bool operator==(const IdentityResult&) const = default;
};

// How a query ended.
enum class IdentityOutcome {
    Found,          // the identity was read (the address may still be missing)
    Refused,        // a check before the start failed; nothing was started
    NotStarted,     // the program could not be started
    StaleResult,    // the result file of an earlier query could not be removed; nothing was started
    Cancelled,      // the clerk or the program's end stopped the wait; the program was stopped
    TimedOut,       // the program did not end in time and was stopped
    ProgramFailed,  // the program ended with an error code or crashed
    NoResultFile,   // the program left no readable result file
    ServiceError,   // "HK1:1": the service's own message
    UnknownStatus,  // line 1 is neither "HK1:0" nor "HK1:1"
    Mismatch,       // line 3 names another national number
    BadDate,        // line 9 is no day/month/year date
};

// Why a query was refused before anything started; the national-number ones put the focus on
// that field.
enum class IdentityRequestProblem { None, EmptyNationalNo, BadNationalNo, NoServiceUser, NoBirthDate, NoProgramFolder };

struct IdentityAnswer {
    IdentityOutcome outcome = IdentityOutcome::UnknownStatus;
    IdentityRequestProblem problem = IdentityRequestProblem::None;   // with Refused
    // What the clerk is told; empty only for Found and Cancelled. BadDate is an error ("BİR HATA
    // OLUŞTU:" + this), every other one a message as it stands.
    QString message;
    IdentityResult result;   // with Found
};

// Reads a result file's bytes (Windows-1254, lines ending in CR LF or LF; a line the file lacks
// reads empty) for the national number that was asked. Pure: no file, no clock, no locale.
IdentityAnswer parseIdentityResult(const QByteArray& bytes, const QString& askedNationalNo);

// The date of line 9: the day before the first "/", the month up to the second, the year the
// first four characters after it. Invalid when any part is no number or they form no date.
QDate identityBirthDate(const QString& line);

// The register's word for the marital status as the code of KIMLIK.MHALI ("Evli" "1", "Bekar"
// "2", "Boşanmış" "3", "Dul" "4"); empty for any other text.
QString maritalCode(const QString& text);

// The values the result window and its printout show, by name: "TCKNO", "ADI", "SOYADI", "BABA",
// "ANA", "CINSIYET", "MEDENIHAL", "DTAR" (dd.MM.yyyy), "DYER", "AILE", "SIRA", "MAH", "CILT",
// "ILADI", "ILKOD", "ILCEADI", "ILCEKOD"; of the address "EILADI", "EIL", "EILCEADI", "EILCE",
// "BELDEADI", "BELDEKOD", "KOY", "EMAH", "MAHKOD", "ECAD", "CADKOD", "EKAPI", "EDAIRE" (all empty
// unless the address was found) and "ADRESHATA" (the register's reason after "HK2:1").
QString identityValue(const IdentityResult& result, const QString& name);
const QStringList& identityValueNames();

// "F5-Aktar": the accepted answer into the person being edited. Every copied column takes the
// answer's value, an empty value empties it; after "HK2:1" the six home-address columns (EIL,
// EILCE, EMAH, ECAD, EKAPI, EDAIRE) are emptied. Kept as they were: MHALI for an unknown
// marital word, a district code that is no number, and the home address when the address status
// was neither found nor an error. A text longer than its column is cut to the column.
void copyIdentityInto(PersonRecord& person, const IdentityResult& result);

// --- starting the program ---

struct IdentityQueryRequest {
    QString folder;       // NVIYOL: the program's folder, also its working folder
    QString user;         // NUSR
    QString password;     // NPAS; never shown or logged, passed only as the program's argument
    QString nationalNo;   // as typed
    QDate birthDate;      // KIMLIK.DTAR
};

// The checks before the start, in their order: the national number (empty; anything but exactly
// 11 digits), the service user, the birth date, the program's folder.
IdentityRequestProblem identityRequestProblem(const IdentityQueryRequest& request);
QString identityRequestProblemMessage(IdentityRequestProblem problem);

// The program's six arguments: user, password, national number, and the birth day, month and
// year as whole numbers without leading zeros. An empty password is an empty argument.
QStringList identityQueryArguments(const IdentityQueryRequest& request);

// One run of the query program. run() starts it, lets the event loop run while it waits (so the
// windows stay responsive and cancel() can be reached), stops it (with every process it started)
// at the time-out, on cancel() or when the application quits, then reads and removes the result
// file. The result file is removed in every ending.
class IdentityQuery {
public:
    explicit IdentityQuery(IdentityQueryRequest request, std::chrono::milliseconds timeout = kIdentityQueryTimeout);
    ~IdentityQuery();
    IdentityQuery(const IdentityQuery&) = delete;
    IdentityQuery& operator=(const IdentityQuery&) = delete;

    // Called once the program has started, before the wait (the wait window shows itself here).
    std::function<void()> onStarted;

    IdentityAnswer run();
    // Stops the wait; the program is stopped and run() returns Cancelled. Safe at any time.
    void cancel();
    bool running() const;

    QString programPath() const;
    QString resultFilePath() const;

private:
    IdentityQueryRequest request_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<outside::ProgramRun> program_;
};

// Messages of the exchange.
inline const QString kEmptyNationalNoMessage = QStringLiteral("Kimlik Numarasını Girmelisiniz");
inline const QString kBadNationalNoMessage = QStringLiteral("Kimlik Numarasını Hatalı");
inline const QString kNoServiceUserMessage = QStringLiteral("Dikkat! NVI Giriş yetkiniz Yoktur.");
inline const QString kNoBirthDateMessage = QStringLiteral("Doğum Tarihini Girmelisiniz");
inline const QString kProgramNotStartedMessage = QStringLiteral("DİKKAT! NVI.EXE Eklentisi Çalıştırılamadı.");
inline const QString kNoResultFileMessage = QStringLiteral("DİKKAT! Dosya Bulunamadı..");
inline const QString kMismatchMessage = QStringLiteral("Dikkat! Aranan TCK ile Sorgu uyuşmazlığı var.");
inline const QString kStaleResultMessage = QStringLiteral("DİKKAT! Önceki Sorgunun Sonuç Dosyası (NVI.TXT) Silinemedi.");
inline const QString kTimedOutMessage = QStringLiteral("DİKKAT! NVI Sorgusu Zaman Aşımına Uğradı. Sorgu Durduruldu.");
inline const QString kProgramFailedMessage = QStringLiteral("DİKKAT! NVI.EXE Eklentisi Hata İle Sonlandı.");
inline const QString kUnknownStatusMessage = QStringLiteral("DİKKAT! NVI Sorgu Sonucu Okunamadı..");
// "HK1:1" whose line 2 says nothing.
inline const QString kServiceErrorMessage = QStringLiteral("DİKKAT! NVI Sorgusu Başarısız Oldu.");

} // namespace registry
