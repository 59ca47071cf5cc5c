/*
 * Sends one plain-text mail with attachments through libcurl, either on the calling thread or on a
 * worker thread. sendMail checks the server and addresses before it creates a curl handle, builds
 * header lines and a MIME tree, runs the transfer and sorts curl's result into an SmtpOutcome.
 * MailSender runs the same function on a QThread; the two sides share a Job, which carries the
 * input, the atomic cancel flag and the result. The result is copied into the sender on its own
 * thread once the worker has finished, and only then can the next mail start.
 */
#include "platform/net/smtp_client.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>
#include <QUrl>

#include <curl/curl.h>

#include <mutex>

namespace net {

namespace {

void initialiseCurlOnce()
{
    // Not thread-safe itself: run once, before the first transfer.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Owners of the curl objects, so every way out of sendMail frees them.
struct Easy {
    CURL* handle = curl_easy_init();
    ~Easy() { if (handle) curl_easy_cleanup(handle); }
};
struct Mime {
    curl_mime* mime = nullptr;
    ~Mime() { if (mime) curl_mime_free(mime); }
};
struct StringList {
    curl_slist* list = nullptr;
    ~StringList() { if (list) curl_slist_free_all(list); }
    // curl_slist_append copies the line, so a temporary may be passed. On failure it returns null
    // and leaves the old list intact; `list` is therefore replaced only on success and the
    // destructor still frees what was built.
    bool append(const QByteArray& line)
    {
        curl_slist* grown = curl_slist_append(list, line.constData());
        if (!grown) return false;
        list = grown;
        return true;
    }
};

// libcurl calls this during the transfer; a non-zero answer makes curl_easy_perform return
// CURLE_ABORTED_BY_CALLBACK, which sendMail reports as Cancelled. A null flag means the transfer
// cannot be cancelled.
int onProgress(void* cancel, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* flag = static_cast<const std::atomic<bool>*>(cancel);
    return flag && flag->load() ? 1 : 0;
}

bool isAscii(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() > 0x7E || c.unicode() < 0x20) return false;
    return true;
}

// Lines of the body end with CR LF on the wire; the encoder keeps them as line breaks.
QByteArray bodyBytes(const QString& body)
{
    QString text = body;
    // CR LF pairs must be folded first: otherwise the CR step would turn one pair into two line
    // breaks. "a\r\nb\rc" becomes "a\nb\nc" and then "a\r\nb\r\nc".
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text.toUtf8();
}

// A file name in a Content-Disposition: plain when it is ASCII, else in encoded words (what
// the common mail programs read); curl quotes it.
QByteArray attachmentName(const QString& path)
{
    const QString name = singleLine(QFileInfo(path).fileName());
    // encodedWords folds long text with CR LF and a blank; here only the blank stays between the
    // words, so the name handed to curl holds no line break.
    return isAscii(name) ? name.toLatin1() : encodedWords(name).replace("\r\n ", " ");
}

SmtpOutcome failure(SmtpOutcome::Status status, const QString& error)
{
    SmtpOutcome o;
    o.status = status;
    o.error = error;
    return o;
}

} // namespace

QString singleLine(const QString& text)
{
    QString out = text;
    out.remove(QLatin1Char('\r'));
    out.remove(QLatin1Char('\n'));
    return out;
}

QByteArray encodedWords(const QString& text)
{
    // "=?UTF-8?B?" and "?=" leave 63 of an encoded word's 75 characters: 45 bytes in base64.
    constexpr int kBytesPerWord = 45;
    QList<QByteArray> words;
    QByteArray chunk;
    // Going by code points keeps surrogate pairs together, and a character's UTF-8 bytes enter a
    // chunk whole or not at all. With 23 letters of two bytes each, 22 fill 44 bytes; the last
    // would make 46, so it starts a second word.
    for (const uint code : text.toUcs4()) {
        const char32_t c = char32_t(code);
        const QByteArray bytes = QString::fromUcs4(&c, 1).toUtf8();
        if (chunk.size() + bytes.size() > kBytesPerWord) {
            words << chunk;
            chunk.clear();
        }
        chunk += bytes;
    }
    if (!chunk.isEmpty()) words << chunk;
    QByteArray out;
    for (const QByteArray& w : words) {
        if (!out.isEmpty()) out += "\r\n ";
        out += "=?UTF-8?B?" + w.toBase64() + "?=";
    }
    return out;
}

bool isPlainAddress(const QString& address)
{
    const qsizetype at = address.indexOf(QLatin1Char('@'));
    // Needs exactly one "@", with at least one character on each side: "a@b" passes, "@b", "a@"
    // and "a@b@c" do not.
    if (at <= 0 || at != address.lastIndexOf(QLatin1Char('@')) || at == address.size() - 1) return false;
    if (address.size() > 254) return false;
    for (const QChar c : address) {
        const char16_t u = c.unicode();
        if (u <= 0x20 || u >= 0x7F) return false;
        if (QStringLiteral("<>()[]\\,;:\"").contains(c)) return false;
    }
    return true;
}

SmtpOutcome sendMail(const SmtpServer& server, const MailMessage& message, const std::atomic<bool>* cancel)
{
    using Status = SmtpOutcome::Status;
    initialiseCurlOnce();

    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(server.host.trimmed(), QUrl::StrictMode);
    url.setPort(server.port);
    if (server.host.trimmed().isEmpty() || !url.isValid() || url.host().isEmpty())
        return failure(Status::ConnectFailed, QStringLiteral("Mail sunucusu tanımlı değil."));

    // Cleaned before the check, so the checked text is the text sent. Passing isPlainAddress also
    // means ASCII only, which makes the later toLatin1() calls lossless.
    const QString from = singleLine(message.fromAddress).trimmed();
    const QString to = singleLine(message.to).trimmed();
    const QString replyTo = singleLine(message.replyTo).trimmed();
    if (!isPlainAddress(from) || !isPlainAddress(to) || (!replyTo.isEmpty() && !isPlainAddress(replyTo)))
        return failure(Status::SendFailed, QStringLiteral("Geçersiz mail adresi."));
    for (const QString& path : message.attachments) {
        const QFileInfo file(path);
        if (!file.isFile() || !file.isReadable())
            return failure(Status::SendFailed, QStringLiteral("Dosya okunamıyor: %1").arg(path));
    }

    // Declared before the lists and the MIME tree, so it is destroyed after them. libcurl keeps
    // only pointers to those, so they must live until curl_easy_perform has returned.
    Easy easy;
    if (!easy.handle) return failure(Status::SendFailed, QStringLiteral("libcurl başlatılamadı."));
    CURL* h = easy.handle;
    char errorText[CURL_ERROR_SIZE] = {};

    StringList recipients;
    StringList headers;
    // The C locale gives the English day and month names a mail header requires, whatever the
    // desk's language; the time is UTC, so the offset can be fixed text.
    const QString date =
        QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss +0000"));
    bool built = recipients.append(("<" + to + ">").toLatin1());
    built = built && headers.append("Date: " + date.toLatin1());
    built = built && headers.append("From: " + encodedWords(singleLine(message.fromName)) + " <" + from.toLatin1() + ">");
    built = built && headers.append("To: <" + to.toLatin1() + ">");
    if (!replyTo.isEmpty()) built = built && headers.append("Reply-To: <" + replyTo.toLatin1() + ">");
    // An empty subject stays an empty header of its own.
    const QByteArray subject = encodedWords(singleLine(message.subject));
    built = built && headers.append(subject.isEmpty() ? QByteArray("Subject: ") : "Subject: " + subject);
    if (!built) return failure(Status::SendFailed, QStringLiteral("Bellek yetersiz."));

    Mime mime;
    mime.mime = curl_mime_init(h);
    if (!mime.mime) return failure(Status::SendFailed, QStringLiteral("Bellek yetersiz."));
    const QByteArray text = bodyBytes(message.body);
    curl_mimepart* part = curl_mime_addpart(mime.mime);
    // From here the first error is kept in `rc` and skips the remaining building steps.
    CURLcode rc = part ? CURLE_OK : CURLE_OUT_OF_MEMORY;
    if (rc == CURLE_OK) rc = curl_mime_data(part, text.constData(), size_t(text.size()));
    if (rc == CURLE_OK) rc = curl_mime_type(part, "text/plain; charset=UTF-8");
    if (rc == CURLE_OK) rc = curl_mime_encoder(part, "quoted-printable");
    for (const QString& path : message.attachments) {
        if (rc != CURLE_OK) break;
        part = curl_mime_addpart(mime.mime);
        if (!part) {
            rc = CURLE_OUT_OF_MEMORY;
            break;
        }
        // Only the path is taken here; curl reads the file's content during the transfer, so the
        // file must stay in place until then.
        rc = curl_mime_filedata(part, QFile::encodeName(path).constData());
        if (rc == CURLE_OK) rc = curl_mime_filename(part, attachmentName(path).constData());
        if (rc == CURLE_OK) rc = curl_mime_encoder(part, "base64");
    }
    if (rc != CURLE_OK) return failure(Status::SendFailed, QString::fromUtf8(curl_easy_strerror(rc)));

    const QByteArray urlText = url.toEncoded();
    const QByteArray mailFrom = "<" + from.toLatin1() + ">";
    const QByteArray user = server.user.toUtf8();
    const QByteArray password = server.password.toUtf8();
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(h, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "smtp");
    // Keeps libcurl from using signals for its time-outs, which is needed when transfers run on
    // several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, long(server.connectTimeoutMs));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, long(server.timeoutMs));
    // A password never travels in the clear; without one, TLS is still taken when offered.
    curl_easy_setopt(h, CURLOPT_USE_SSL, long(server.password.isEmpty() ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    if (!user.isEmpty()) {
        curl_easy_setopt(h, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(h, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(h, CURLOPT_MAIL_FROM, mailFrom.constData());
    curl_easy_setopt(h, CURLOPT_MAIL_RCPT, recipients.list);
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headers.list);
    curl_easy_setopt(h, CURLOPT_MIMEPOST, mime.mime);
    // Without this, curl leaves progress reporting off and never calls onProgress, so a cancel
    // would go unnoticed.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &onProgress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(cancel));

    rc = curl_easy_perform(h);
    if (rc == CURLE_OK) return {Status::Sent, {}};
    const QString error = QString::fromUtf8(errorText[0] ? errorText : curl_easy_strerror(rc));
    if (rc == CURLE_ABORTED_BY_CALLBACK) return failure(Status::Cancelled, error);
    curl_off_t connectTime = 0;
    curl_easy_getinfo(h, CURLINFO_CONNECT_TIME_T, &connectTime);
    // A time-out counts as not connected only when no connect time was recorded. A server that
    // accepts the connection and then falls silent gives SendFailed.
    const bool notConnected = rc == CURLE_COULDNT_RESOLVE_HOST || rc == CURLE_COULDNT_CONNECT ||
                              rc == CURLE_USE_SSL_FAILED || (rc == CURLE_OPERATION_TIMEDOUT && connectTime == 0);
    return failure(notConnected ? Status::ConnectFailed : Status::SendFailed, error);
}

// The worker writes `outcome` before its thread finishes and the sender reads it only afterwards,
// so `cancel` is the one member both touch during the transfer and the only one that is atomic.
struct MailSender::Job {
    SmtpServer server;
    MailMessage message;
    std::atomic<bool> cancel{false};
    SmtpOutcome outcome;
};

MailSender::MailSender(QObject* parent) : QObject(parent) {}

MailSender::~MailSender()
{
    // `job_` is set and cleared together with `thread_`, so it is valid here. The wait lasts until
    // curl next asks onProgress or the transfer ends; finished() is not emitted for this mail.
    if (thread_) {
        job_->cancel = true;
        thread_->wait();
        delete thread_;
    }
}

bool MailSender::send(const SmtpServer& server, const MailMessage& message)
{
    if (thread_) return false;
    initialiseCurlOnce();
    auto job = std::make_shared<Job>();
    job->server = server;
    job->message = message;
    job_ = job;
    // The thread owns a share of the job: nothing it touches belongs to this object.
    thread_ = QThread::create([job] { job->outcome = sendMail(job->server, job->message, &job->cancel); });
    // With `this` as context the handler runs on this object's thread. The thread and job are
    // cleared before finished() is emitted, so a slot may call send() again at once.
    connect(thread_, &QThread::finished, this, [this] {
        outcome_ = job_->outcome;
        thread_->deleteLater();
        thread_ = nullptr;
        job_.reset();
        emit finished();
    });
    thread_->start();
    return true;
}

void MailSender::cancel()
{
    if (job_) job_->cancel = true;
}

} // namespace net
