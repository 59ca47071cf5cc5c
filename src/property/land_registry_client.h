#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

namespace outside { class ProgramRun; }

namespace property {

// The exchange with the land-registry client TAPU.EXE, a program of the land-registry service in
// the program folder (ExeDir). It is started with an argument list (never a command line through
// a shell): the mode, the access key and the mode's arguments. Each exchange runs in a private
// working folder of its own, where the client leaves its result file TAPU.DAT; the file is read
// (Windows-1254 bytes) and removed with the folder, so two exchanges never share an answer and no
// title-deed data stays on disk. The wait runs the event loop, has a time-out and can be
// cancelled.
//
// The access key is a secret: it is passed only as the client's argument (the client's interface
// demands it there) and is never shown, logged or part of a message.

inline const QString kLandRegistryProgramName = QStringLiteral("TAPU.EXE");
inline const QString kLandRegistryResultFileName = QStringLiteral("TAPU.DAT");

// How long the client may take before it is stopped.
constexpr std::chrono::milliseconds kLandRegistryTimeout{180000};

enum class ExchangeMode {
    PersonImmovables = 1,   // the immovables of a person by national identity number
    Parcel = 2,             // an immovable and its share owners by neighbourhood, block and parcel
    Provinces = 3,
    Districts = 4,          // of a province
    Neighbourhoods = 5,     // of a district
};

struct ExchangeRequest {
    ExchangeMode mode = ExchangeMode::Provinces;
    QString programFolder;     // ExeDir: where TAPU.EXE is
    QString key;               // TOKEN of the settings row
    QString nationalNo;        // mode 1
    QString neighbourhoodId;   // mode 2: TBMAH.MHID as text
    QString block;             // mode 2: "Ada No" as typed
    QString parcel;            // mode 2: "Parsel No" as typed
    QString provinceId;        // mode 4: the id cell of the chosen province
    qint64 districtId = 0;     // mode 5
};

// Why an exchange was refused before anything started, in the order the checks run.
enum class ExchangeProblem {
    None,
    NoKey,              // modes 1 and 2 with an empty access key
    EmptyNationalNo,
    BadNationalNo,      // anything but exactly 11 digits
    EmptyBlock,
    BadBlock,           // a blank or a control character in it
    NoNeighbourhood,    // empty, or not a whole number
    EmptyParcel,
    BadParcel,
    BadProvince,        // the province id is no whole number
    BadDistrict,        // the district id is not positive
    NoProgramFolder,
};

ExchangeProblem exchangeRequestProblem(const ExchangeRequest& request);
QString exchangeProblemMessage(ExchangeProblem problem);

// The client's arguments: the mode digit, the key, then the mode's own arguments (mode 1 the
// national number; mode 2 the neighbourhood id, block and parcel; mode 3 none; mode 4 the
// province id; mode 5 the district id in decimal). An empty key is an empty argument, so the
// arguments after it keep their places.
QStringList exchangeArguments(const ExchangeRequest& request);

enum class ExchangeOutcome {
    Read,           // the client ended normally and its result file was read
    Refused,        // a check before the start failed; nothing started
    NotStarted,     // the client could not be started (missing, not executable)
    Cancelled,      // the clerk or the program's end stopped the wait; the client was stopped
    TimedOut,       // the client did not end in time and was stopped
    ProgramFailed,  // the client ended with an exit code other than 0, or crashed
    NoResultFile,   // the client left no readable result file
};

struct ExchangeResult {
    ExchangeOutcome outcome = ExchangeOutcome::NoResultFile;
    ExchangeProblem problem = ExchangeProblem::None;   // with Refused
    QString message;       // what the clerk is told; empty for Read and Cancelled
    QByteArray bytes;      // with Read: the result file as it was
};

// One run of the client. run() checks the request, starts the client in a new private working
// folder, lets the event loop run while it waits, stops the client (with every process it
// started) at the time-out, on cancel() or when the application quits, then reads the result
// file; the folder with the file is removed in every ending.
class LandRegistryClient {
public:
    explicit LandRegistryClient(ExchangeRequest request,
                                std::chrono::milliseconds timeout = kLandRegistryTimeout);
    ~LandRegistryClient();
    LandRegistryClient(const LandRegistryClient&) = delete;
    LandRegistryClient& operator=(const LandRegistryClient&) = delete;

    // Called once the client has started, before the wait (the wait window shows itself here).
    std::function<void()> onStarted;

    ExchangeResult run();
    // Stops the wait; the client is stopped and run() returns Cancelled. Safe at any time.
    void cancel();
    bool running() const;

    QString programPath() const;

private:
    ExchangeRequest request_;
    std::chrono::milliseconds timeout_;
    std::unique_ptr<outside::ProgramRun> program_;
};

// Messages of the exchange.
inline const QString kNoKeyMessage = QStringLiteral("Dikkat! TakBis Erişim Anahtarı Bulunamadı.");
inline const QString kEmptyNationalNoMessage = QStringLiteral("Dikkat! TC Kimlik Numarası Girmelisiniz.");
inline const QString kBadNationalNoMessage = QStringLiteral("Dikkat! TC Kimlik Numarası Hatalı");
inline const QString kEmptyBlockMessage = QStringLiteral("Dikkat! Ada Girmelisiniz.");
inline const QString kBadBlockMessage = QStringLiteral("Dikkat! Ada No Hatalı.");
inline const QString kNoNeighbourhoodMessage = QStringLiteral("Dikkat! Mahalle Seçimi Yapmalısınız.");
inline const QString kEmptyParcelMessage = QStringLiteral("Dikkat! Parsel Girmelisiniz.");
inline const QString kBadParcelMessage = QStringLiteral("Dikkat! Parsel No Hatalı.");
inline const QString kBadPlaceMessage = QStringLiteral("DİKKAT! TakBis Yer Kodu Hatalı.");
inline const QString kClientNotStartedMessage = QStringLiteral("DİKKAT! TAPU.EXE Eklentisi Çalıştırılamadı.");
inline const QString kNoResultFileMessage = QStringLiteral("DİKKAT! Geçici Dosya Bulunamadı.");
inline const QString kClientTimedOutMessage =
    QStringLiteral("DİKKAT! TAPU.EXE Yanıt Vermedi, Zaman Aşımı Nedeniyle Durduruldu.");
inline const QString kClientFailedMessage = QStringLiteral("DİKKAT! TAPU.EXE Eklentisi Hata İle Sonlandı.");

} // namespace property
