/*
 * Downloads the updater program named by the registry values, compares its hash with the checksum
 * file beside it, starts it and asks this program to end. The steps run from start() through
 * updaterArrived() to checksumArrived(), driven by the finished signal of the request held in
 * reply_. A failure on the way goes through fail(), which removes the download; success and
 * failure both reach end(), which records the result and emits finished.
 */
#include "office/program_update.h"

#include "shell/global_settings.h"
#include "office/version_service.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QTemporaryDir>

#include <utility>

namespace shell {

namespace {

// A checksum file is one line; anything much longer is not one.
constexpr qint64 kChecksumFileLimit = 4096;

bool startDetached(const QString& program, const QStringList& arguments)
{
    // Detached, so the updater outlives this program; its working directory is the folder it lies
    // in.
    return QProcess::startDetached(program, arguments, QFileInfo(program).absolutePath());
}

bool succeeded(QNetworkReply* reply)
{
    // Without an HTTP status the attribute converts to 0 and the reply counts as failed.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return reply->error() == QNetworkReply::NoError && status >= 200 && status < 300;
}

} // namespace

ProgramUpdater::ProgramUpdater(GlobalSettings& globals, QObject* parent)
    : QObject(parent), globals_(globals), network_(new QNetworkAccessManager(this))
{
}

ProgramUpdater::~ProgramUpdater()
{
    if (reply_) {
        // Disconnected first, because abort() emits finished at once and would call back into an
        // object being destroyed.
        reply_->disconnect(this);
        reply_->abort();
    }
}

// An empty URL means the settings give no usable address. Server "host" gains the https scheme,
// path "a.exe" becomes "/a.exe" and an empty path "/". A query or fragment typed with the server
// is dropped.
QUrl ProgramUpdater::updaterUrl(const RegistryValues& values)
{
    QString server = values.UpdateServer.trimmed();
    if (server.isEmpty()) return {};
    if (!server.contains(QLatin1String("://"))) server.prepend(QLatin1String("https://"));
    QUrl url(server, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty()) return {};
    if (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http")) return {};
    QString path = values.UpdatePath.trimmed();
    if (!path.startsWith(QLatin1Char('/'))) path.prepend(QLatin1Char('/'));
    url.setPath(path);
    url.setQuery(QString());
    url.setFragment(QString());
    return url.isValid() ? url : QUrl();
}

QUrl ProgramUpdater::checksumUrl(const QUrl& updater)
{
    QUrl url = updater;
    url.setPath(updater.path() + QStringLiteral(".sha256"));
    return url;
}

// Takes the first word only, so a digest followed by a file name is accepted. It is lowered
// because toHex() yields lower case; an empty file gives a word of size 0 and no value.
std::optional<QByteArray> ProgramUpdater::checksumOf(const QByteArray& fileText)
{
    const QList<QByteArray> tokens = fileText.simplified().split(' ');
    QByteArray digest = tokens.value(0).toLower();
    if (digest.size() != 64) return std::nullopt;
    for (const char c : digest)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return std::nullopt;
    return digest;
}

QString ProgramUpdater::programFolderArgument(const QString& exeDir)
{
    QString folder = exeDir.isEmpty() ? QCoreApplication::applicationDirPath() : exeDir;
    // Trailing separators go, but a lone "/" keeps its one character.
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
        folder.chop(1);
    return QDir::toNativeSeparators(folder);
}

QNetworkReply* ProgramUpdater::get(const QUrl& url)
{
    QNetworkRequest request(url);
    // A transfer that stalls this long is aborted and arrives as a failed reply.
    request.setTransferTimeout(transferTimeoutMs);
    // The checksum must come from the server the updater came from: no redirect elsewhere.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    return network_->get(request);
}

void ProgramUpdater::start()
{
    // A second call during a run is ignored, since the run's file, hash and reply are single
    // members.
    if (running_) return;
    running_ = true;
    startedUpdater_.clear();
    updaterUrl_ = updaterUrl(globals_.registry);
    if (updaterUrl_.isEmpty()) {
        fail(kUpdateDownloadFailed);
        return;
    }
    // A folder of its own, readable by this user alone, under a name nobody can guess: no
    // one else can put a file where the updater is started from.
    const QString base = folderBase.isEmpty() ? QDir::tempPath() : folderBase;
    folder_ = std::make_unique<QTemporaryDir>(base + QStringLiteral("/zerpa-guncelleme-XXXXXX"));
    QString name = QFileInfo(updaterUrl_.path()).fileName();
    // A path ending in "/" has no file name; the fixed name stands in for it.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) name = QStringLiteral("Vordape.EXE");
    if (!folder_->isValid()) {
        fail(kUpdateDownloadFailed);
        return;
    }
    file_ = std::make_unique<QFile>(folder_->filePath(name));
    if (!file_->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        fail(kUpdateDownloadFailed);
        return;
    }
    downloadUpdater(updaterUrl_);
}

void ProgramUpdater::downloadUpdater(const QUrl& url)
{
    hash_.reset();
    reply_ = get(url);
    connect(reply_, &QNetworkReply::readyRead, this, [this] {
        // Hashed and written chunk by chunk, so the whole file need not be held in memory. A short
        // write aborts the request, whose finished signal then leads to fail().
        const QByteArray chunk = reply_->readAll();
        hash_.addData(chunk);
        if (file_->write(chunk) != chunk.size()) reply_->abort();
    });
    connect(reply_, &QNetworkReply::finished, this, [this] { updaterArrived(); });
}

void ProgramUpdater::updaterArrived()
{
    // Clearing reply_ first keeps fail() from handling this reply again and frees the member for
    // the checksum request.
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    if (!succeeded(reply)) {
        fail(kUpdateDownloadFailed);
        return;
    }
    // Bytes that came after the last readyRead still belong in both the hash and the file.
    const QByteArray rest = reply->readAll();
    hash_.addData(rest);
    if (file_->write(rest) != rest.size() || !file_->flush()) {
        fail(kUpdateDownloadFailed);
        return;
    }
    // Closed before it is run, with its bytes already flushed.
    file_->close();
    reply_ = get(checksumUrl(updaterUrl_));
    connect(reply_, &QNetworkReply::finished, this, [this] { checksumArrived(); });
}

void ProgramUpdater::checksumArrived()
{
    QNetworkReply* reply = std::exchange(reply_, nullptr);
    reply->deleteLater();
    if (!succeeded(reply)) {
        fail(kUpdateNotVerified);
        return;
    }
    // Reading stops at the limit; the digest is the first word, so a longer text does not matter.
    const std::optional<QByteArray> expected = checksumOf(reply->read(kChecksumFileLimit));
    if (!expected || *expected != hash_.result().toHex()) {
        fail(kUpdateNotVerified);
        return;
    }
    // Copied now, as file_ is gone by the time the path is recorded.
    const QString program = file_->fileName();
    file_->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList arguments{kProductCode, programFolderArgument(globals_.ExeDir)};
    const bool started = startProgram ? startProgram(program, arguments) : startDetached(program, arguments);
    if (!started) {
        fail(kUpdaterNotStarted);
        return;
    }
    // The updater runs from its folder after this program has ended: it stays.
    folder_->setAutoRemove(false);
    folder_.reset();
    file_.reset();
    startedUpdater_ = program;

    // Set before end(), so whoever reacts to finished already sees them.
    globals_.ExitRequested = true;
    globals_.StartupContinues = false;
    globals_.CloseAllowed = true;
    end(true);
    if (endProgram) endProgram();
    else emit programMustEnd();
}

void ProgramUpdater::fail(const QString& message)
{
    if (reply_) {
        // Same order as in the destructor: an abort still connected would re-enter the arrival
        // handler and fail twice.
        reply_->disconnect(this);
        reply_->abort();
        reply_->deleteLater();
        reply_ = nullptr;
    }
    // The folder goes with what was downloaded into it.
    file_.reset();
    folder_.reset();
    emit failed(message);
    end(false);
}

void ProgramUpdater::decline()
{
    // Reports a run that was not wanted as finished without a start; during a download it does
    // nothing.
    if (!running_) end(false);
}

void ProgramUpdater::end(bool started)
{
    // Both members change before the signal, so a listener may call start() again or read the
    // result.
    running_ = false;
    lastStarted_ = started;
    emit finished(started);
}

bool ProgramUpdater::waitForFinished()
{
    // start() can fail before it returns; finished has then already been emitted and a loop begun
    // here would not end.
    if (running_) {
        QEventLoop loop;
        connect(this, &ProgramUpdater::finished, &loop, &QEventLoop::quit);
        // User input is held back while waiting; network events still arrive.
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return lastStarted_;
}

ProgramUpdater& ProgramUpdater::instance()
{
    // The application object becomes the owner, so it must exist before the first call.
    static ProgramUpdater* updater = new ProgramUpdater(globalSettings(), QCoreApplication::instance());
    return *updater;
}

} // namespace shell
