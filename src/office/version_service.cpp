/*
 * Runs one request and reply at a time over a TCP socket, driven by the signals of the socket and
 * two timers. A fetch connects, sends the request once connected, then cuts incoming bytes into
 * lines and emits each as it completes. An exchange that is not aborted ends in finish(), which
 * clears the running flag that the socket and timer handlers test first, so late signals do
 * nothing.
 */
#include "office/version_service.h"

#include "common/cp1254.h"

#include <QTcpSocket>
#include <QTimer>

namespace shell {

VersionService::VersionService(QObject* parent) : QObject(parent)
{
    socket_ = new QTcpSocket(this);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    deadline_ = new QTimer(this);
    deadline_->setSingleShot(true);
    connect(socket_, &QTcpSocket::connected, this, [this] { onConnected(); });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { onReadyRead(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { onClosedOrFailed(); });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this] { onClosedOrFailed(); });
    connect(timer_, &QTimer::timeout, this, [this] { onTimeout(); });
    connect(deadline_, &QTimer::timeout, this, [this] { onTimeout(); });
}

VersionService::~VersionService()
{
    // Closes the socket while the members still exist; no finished() is emitted.
    abort();
}

QByteArray VersionService::requestBytes(const QString& version)
{
    return toCp1254(QStringLiteral("VER\r\n\r\n") + kProductCode + QStringLiteral("\r\n") + version +
                    QStringLiteral("\r\n"));
}

void VersionService::fetch(const QString& host, int port, const QString& version)
{
    abort();
    running_ = true;
    const quint64 generation = ++generation_;
    pending_.clear();
    received_ = 0;
    if (host.trimmed().isEmpty() || port <= 0 || port > 65535) {
        // Queued, so the caller gets finished(false) only after fetch() has returned; an abort or
        // newer fetch before then changes generation_ and voids it.
        QMetaObject::invokeMethod(this, [this, generation] {
            if (running_ && generation == generation_) finish(false);
        }, Qt::QueuedConnection);
        return;
    }
    request_ = requestBytes(version);
    // This timer bounds the connecting first and then each wait for data, while deadline_ is
    // started once and never extended.
    timer_->start(connectTimeoutMs);
    deadline_->start(totalTimeoutMs);
    socket_->connectToHost(host.trimmed(), quint16(port));
}

void VersionService::abort()
{
    // Cleared before the socket is aborted, as a disconnected signal raised by that would
    // otherwise end in finished(false).
    running_ = false;
    ++generation_;
    timer_->stop();
    deadline_->stop();
    pending_.clear();
    socket_->abort();
}

void VersionService::onConnected()
{
    if (!running_) return;
    socket_->write(request_);
    timer_->start(readTimeoutMs);
}

void VersionService::onReadyRead()
{
    if (!running_) return;
    const QByteArray piece = socket_->readAll();
    // Counts the whole reply, since pending_ shrinks as lines are taken out.
    received_ += piece.size();
    pending_ += piece;
    timer_->start(readTimeoutMs);
    if (received_ > maxReplyBytes) {
        // A reply beyond the largest one release notes need is no reply of the service: the
        // whole lines within the bound are shown, nothing after them is read.
        pending_.chop(std::min(pending_.size(), received_ - maxReplyBytes));
        takeLines();
        if (running_) finish(false);
        return;
    }
    takeLines();
}

void VersionService::takeLines()
{
    qsizetype end;
    // Tests running_ on every round because a slot of lineReceived may call abort(). With "ab\ncd"
    // pending, "ab" is emitted and "cd" waits for more.
    while (running_ && (end = pending_.indexOf('\n')) >= 0) {
        QByteArray line = pending_.left(end);
        pending_.remove(0, end + 1);
        if (line.endsWith('\r')) line.chop(1);
        if (line == "@") {
            finish(true);
            return;
        }
        emit lineReceived(fromCp1254(line));
    }
}

void VersionService::onClosedOrFailed()
{
    // One failure can raise both errorOccurred and disconnected; the second stops here.
    if (!running_) return;
    // The reply may have come complete just before the close.
    if (socket_->bytesAvailable() > 0) pending_ += socket_->readAll();
    takeLines();
    if (!running_) return;
    // What came before the peer closed stays shown, a last unfinished line too.
    if (!pending_.isEmpty()) {
        QByteArray line = pending_;
        pending_.clear();
        if (line.endsWith('\r')) line.chop(1);
        emit lineReceived(fromCp1254(line));
    }
    finish(false);
}

void VersionService::onTimeout()
{
    if (running_) finish(false);
}

void VersionService::finish(bool complete)
{
    running_ = false;
    ++generation_;
    timer_->stop();
    deadline_->stop();
    pending_.clear();
    socket_->abort();
    // Emitted last, when all state is reset, so a slot may start the next fetch.
    emit finished(complete);
}

} // namespace shell
