#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QTcpSocket;
class QTimer;

namespace shell {

// The maker's version service: a line exchange over TCP in Windows-1254. The request is four
// lines ended by CR LF ("VER", an empty line, the product code, the program's version); the
// reply is lines ended by LF (a CR before it dropped) up to a line that is exactly "@".
//
// The exchange runs on the event loop, so the windows go on while the service answers. A
// connection that is not made within the connect time-out, a reply that stalls longer than the
// read time-out between two pieces, a reply that is not complete within the total time (a peer
// that trickles a byte now and then) or that grows beyond the largest reply, fails the exchange.
class VersionService : public QObject {
    Q_OBJECT
public:
    explicit VersionService(QObject* parent = nullptr);
    ~VersionService() override;

    int connectTimeoutMs = 1000;
    int readTimeoutMs = 10000;
    int totalTimeoutMs = 30000;
    qsizetype maxReplyBytes = 256 * 1024;

    // Starts an exchange, dropping one still running. An empty host fails at once (reported
    // from the event loop like every other end).
    void fetch(const QString& host, int port, const QString& version);
    // Drops the running exchange without a word: neither lines nor finished() follow.
    void abort();
    bool running() const { return running_; }

    static QByteArray requestBytes(const QString& version);

signals:
    // One line of the notes, in order.
    void lineReceived(const QString& line);
    // The end of the exchange: true when the reply reached its "@" line.
    void finished(bool complete);

private:
    void onConnected();
    void onReadyRead();
    void takeLines();
    void onClosedOrFailed();
    void onTimeout();
    void finish(bool complete);

    QTcpSocket* socket_ = nullptr;
    QTimer* timer_ = nullptr;
    QTimer* deadline_ = nullptr;
    qsizetype received_ = 0;
    QByteArray request_;
    QByteArray pending_;
    bool running_ = false;
    // Counts the exchanges, so an end queued for a dropped one is recognised and ignored.
    quint64 generation_ = 0;
};

inline const QString kProductCode = QStringLiteral("ZRP");
inline const QString kVersionInfoFailed = QStringLiteral("Versiyon Bilgisi Alınamadı");

} // namespace shell
