#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;

namespace shell {

class GlobalSettings;
struct RegistryValues;

// The program update: the maker's updater is downloaded into a private folder of its own, its
// SHA-256 checked against the checksum file published beside it ("<updater>.sha256", the hex
// digest first, as sha256sum writes it), and only on a match started with the product code and
// the program's folder as its arguments; then the program ends so the updater can replace it.
// Any failure says so and starts nothing.
//
// The transfers run on the event loop; finished() tells how it ended.
class ProgramUpdater : public QObject {
    Q_OBJECT
public:
    explicit ProgramUpdater(GlobalSettings& globals, QObject* parent = nullptr);
    ~ProgramUpdater() override;

    // The program's one updater on the program's settings (the version window and the schema
    // check share it).
    static ProgramUpdater& instance();

    // Longest wait for the server without a byte moving.
    int transferTimeoutMs = 30000;
    // Where the private folder is made; empty: the system's temporary folder.
    QString folderBase;
    // Starts the updater (a program and its arguments, never a command line); false when it
    // did not start. By default a detached process.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Ends the program once the updater runs. Unset: programMustEnd() is emitted, and the
    // window side (PRGGUNCELLE, program_update_commands.h) closes the main window, which the
    // flags set just before allow.
    std::function<void()> endProgram;

    // The update itself, without a question (PRGGUNCELLE asks): a failure comes as failed(message), then
    // finished(false). Does nothing while an update is under way.
    void start();
    bool running() const { return running_; }
    // The user declined the update: it ends as a failed one does (finished(false)), with nothing
    // downloaded.
    void decline();
    // Lets the event loop run (the windows repaint, input waits) until the update has ended;
    // true when the updater was started.
    bool waitForFinished();
    // The updater of the last started update (its private folder is left for it).
    const QString& startedUpdater() const { return startedUpdater_; }

    // The updater's address from the settings; empty when no update server is set.
    static QUrl updaterUrl(const RegistryValues& values);
    static QUrl checksumUrl(const QUrl& updater);
    // The digest a checksum file names (lower-case hex), if it holds one.
    static std::optional<QByteArray> checksumOf(const QByteArray& fileText);
    // The program's folder as the updater's argument: no trailing separator.
    static QString programFolderArgument(const QString& exeDir);

signals:
    void finished(bool updaterStarted);
    // Why the update stopped (Turkish, for the user); finished(false) follows.
    void failed(const QString& message);
    // The updater runs and no endProgram is set: the program is to end now.
    void programMustEnd();

private:
    void downloadUpdater(const QUrl& url);
    void updaterArrived();
    void checksumArrived();
    void fail(const QString& message);
    void end(bool started);
    QNetworkReply* get(const QUrl& url);

    GlobalSettings& globals_;
    QNetworkAccessManager* network_ = nullptr;
    QNetworkReply* reply_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;
    std::unique_ptr<QFile> file_;
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    QUrl updaterUrl_;
    bool running_ = false;
    bool lastStarted_ = false;
    QString startedUpdater_;
};

inline const QString kUpdateQuestion =
    QStringLiteral("DİKKAT! Programınızın Daha Yeni Sürümü Mevcuttur.\nŞimdi Güncellemek İstermisiniz.");
inline const QString kUpdateDownloadFailed = QStringLiteral("Güncelleme Dosyası indirilemedi");
inline const QString kUpdateNotVerified =
    QStringLiteral("DİKKAT! Güncelleme Dosyası Doğrulanamadı. Güncelleme Yapılmadı.");
inline const QString kUpdaterNotStarted = QStringLiteral("DİKKAT! Güncelleme Programı Başlatılamadı.");

} // namespace shell
