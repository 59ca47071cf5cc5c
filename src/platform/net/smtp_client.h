#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class QThread;

namespace net {

// Where a mail goes out. The password is never shown or logged; it is sent only inside TLS.
struct SmtpServer {
    QString host;
    int port = 25;
    QString user;
    QString password;
    int connectTimeoutMs = 10000;
    // The whole exchange, so a server that stops answering cannot keep a mail pending forever.
    int timeoutMs = 60000;
};

// One plain-text message with files attached. Header texts may hold any characters: every
// CR and LF is removed and non-ASCII text is sent in encoded words.
struct MailMessage {
    QString fromName;
    QString fromAddress;
    QString replyTo;        // empty: no Reply-To
    QString to;
    QString subject;
    QString body;           // lines end with LF, CR LF or CR
    QStringList attachments;   // paths of files to send with the message
};

struct SmtpOutcome {
    enum class Status {
        Sent,
        ConnectFailed,   // the server was not reached, or refused the session before any mail
        SendFailed,      // the message could not be built or the server did not take it
        Cancelled,
    };
    Status status = Status::SendFailed;
    QString error;       // what went wrong, for the user; never holds the password
    bool sent() const { return status == Status::Sent; }
};

// The text with every CR and LF taken out, so typed text can never start a header line (or an
// SMTP command) of its own.
QString singleLine(const QString& text);
// RFC 2047 "B" encoded words of the UTF-8 text, each at most 75 characters and none splitting
// a character, joined by a folded line break. Empty text gives an empty result.
QByteArray encodedWords(const QString& text);
// A single bare address "local@domain" of printable ASCII with nothing that means something in
// a header or an SMTP command (blanks, <>, (), quotes, commas, ...).
bool isPlainAddress(const QString& address);

// Sends the message through libcurl and returns when the server has taken it or the exchange
// failed. STARTTLS is used whenever the server offers it and demanded when a password is to be
// sent. Setting `cancel` aborts the exchange.
SmtpOutcome sendMail(const SmtpServer& server, const MailMessage& message,
                     const std::atomic<bool>* cancel = nullptr);

// sendMail on a thread of its own, so the windows go on while a slow server answers; finished()
// comes on the thread this object lives in.
class MailSender : public QObject {
    Q_OBJECT
public:
    explicit MailSender(QObject* parent = nullptr);
    // A mail still going out is cancelled and waited for.
    ~MailSender() override;

    // False when a mail is still going out.
    bool send(const SmtpServer& server, const MailMessage& message);
    bool busy() const { return thread_ != nullptr; }
    // The mail going out is dropped; finished() still comes, with Cancelled (or Sent when the
    // server had already taken it).
    void cancel();
    const SmtpOutcome& outcome() const { return outcome_; }

signals:
    void finished();

private:
    struct Job;
    std::shared_ptr<Job> job_;
    QThread* thread_ = nullptr;
    SmtpOutcome outcome_;
};

} // namespace net
