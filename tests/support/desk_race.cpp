#include "support/desk_race.h"

#include "platform/db/failures.h"
#include "support/test_database.h"

#include <QHash>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QSet>

#include <chrono>
#include <stdexcept>

namespace testing_support {

namespace {

// The lock series of a transaction's own lock (the engine's LCK_tra): a transaction that meets a
// row version or a unique key another transaction wrote and has not committed asks for the
// writer's lock and waits until the writer ends.
constexpr int kTransactionSeries = 4;
// A request the lock manager has not granted yet (LRQ_pending).
constexpr int kPendingRequest = 0x02;

} // namespace

bool LockTable::waitsForATransaction(const LockTableText& text, qint64 serverPid)
{
    // The owner blocks ("OWNER BLOCK <offset>" ... "Process id: <pid>") of the process, and the
    // lock blocks ("LOCK BLOCK <offset>" ... "Series: <n>" ... "Request <r>, Owner: <offset>, State:
    // <granted> (<asked>), Flags: <hex>") with a pending request of one of those owners.
    static const QRegularExpression ownerBlock(QStringLiteral("^OWNER BLOCK\\s+(\\d+)"));
    static const QRegularExpression lockBlock(QStringLiteral("^LOCK BLOCK\\s+(\\d+)"));
    static const QRegularExpression processId(QStringLiteral("Process id:\\s*(\\d+)"));
    static const QRegularExpression series(QStringLiteral("Series:\\s*(\\d+)"));
    static const QRegularExpression request(
        QStringLiteral("Request\\s+\\d+,\\s*Owner:\\s*(\\d+),\\s*State:\\s*\\d+\\s*\\(\\d+\\),\\s*Flags:\\s*0x([0-9a-fA-F]+)"));
    QSet<qint64> owners;
    QList<QPair<qint64, int>> pending;   // owner, series
    qint64 owner = -1;
    int lockSeries = -1;
    for (const QString& raw : text.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (const auto m = ownerBlock.match(line); m.hasMatch()) {
            owner = m.captured(1).toLongLong();
            lockSeries = -1;
            continue;
        }
        if (const auto m = lockBlock.match(line); m.hasMatch()) {
            owner = -1;
            lockSeries = 0;
            continue;
        }
        if (owner >= 0) {
            if (const auto m = processId.match(line); m.hasMatch() && m.captured(1).toLongLong() == serverPid)
                owners.insert(owner);
            continue;
        }
        if (lockSeries < 0) continue;
        if (const auto m = series.match(line); m.hasMatch() && line.startsWith(QLatin1String("Series:"))) {
            lockSeries = m.captured(1).toInt();
            continue;
        }
        if (const auto m = request.match(line); m.hasMatch() && (m.captured(2).toInt(nullptr, 16) & kPendingRequest))
            pending.append({m.captured(1).toLongLong(), lockSeries});
    }
    for (const auto& [who, lockOf] : pending)
        if (lockOf == kTransactionSeries && owners.contains(who)) return true;
    return false;
}

LockTableText LockTable::read(const QString& database)
{
    // The pending owners and pending locks, read under the lock manager's mutex (one consistent
    // view). fb_lock_print comes with the server the tests run against.
    const TestServer server = testServer();
    QProcess print;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD_LOCK"), server.lockFolder);
    print.setProcessEnvironment(env);
    print.start(QStringLiteral("fb_lock_print"),
                {QStringLiteral("-d"), database, QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("-l"),
                 QStringLiteral("-n")});
    if (!print.waitForFinished(30000) || print.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("fb_lock_print did not answer");
    const QString out = QString::fromLocal8Bit(print.readAllStandardOutput());
    if (!out.contains(QLatin1String("LOCK_HEADER BLOCK")))
        throw std::runtime_error(("the lock table of the test database cannot be read: " +
                                  out + QString::fromLocal8Bit(print.readAllStandardError()))
                                     .toStdString());
    return out;
}

qint64 serverProcessOf(db::Connection& watcher, qint64 attachment)
{
    // The server process is the attachment's for its life: a monitoring snapshot of any age names it.
    return watcher
        .scalar(QStringLiteral("SELECT MON$SERVER_PID FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID=:A"),
                {{"A", attachment}})
        .toLongLong();
}

DeskRace::DeskRace(db::ConnectionParams params, db::Connection& watcher, int lateMs)
    : params_(std::move(params)), watcher_(watcher), lateMs_(lateMs)
{
}

DeskRace::~DeskRace()
{
    if (thread_.joinable()) thread_.join();
    if (timeoutBefore_) db::setLockTimeoutSeconds(timeoutBefore_);
}

void DeskRace::start(std::function<void(db::Connection&)> work)
{
    if (thread_.joinable()) return;
    // The other desk's unit starts after this: its wait for the holding desk ends when that desk
    // commits, not at a time-out a busy machine could reach first.
    timeoutBefore_ = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(kLockTimeoutSeconds);
    thread_ = std::thread([this, work = std::move(work)] {
        try {
            if (lateMs_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(lateMs_));
            db::Connection desk(params_);
            desk.open();
            attachment_ = desk.scalar(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")).toLongLong();
            work(desk);
            desk.close();
        } catch (const std::exception& e) {
            threw_ = QString::fromUtf8(e.what());
        }
        done_ = true;
    });
    // Longer than any lock time-out: a desk neither ending nor waiting is stuck.
    const auto stuck = std::chrono::steady_clock::now() + std::chrono::seconds(4 * kLockTimeoutSeconds);
    qint64 process = 0;
    while (!done_.load()) {
        const qint64 attachment = attachment_.load();
        if (process == 0 && attachment != 0) process = serverProcessOf(watcher_, attachment);
        // Asked of the lock manager as it stands, not of the monitoring tables: those show an
        // attachment as it was at the first look since its current call to the server began, so
        // a look taken while its statement ran towards the row kept showing no wait for as long
        // as the wait lasted.
        if (process != 0 && LockTable::waitsForATransaction(LockTable::read(params_.database), process)) {
            // The other desk cannot end while it waits; a read just as it ended counts as ended.
            foundWaiting_ = !done_.load();
            return;
        }
        if (std::chrono::steady_clock::now() > stuck)
            throw std::runtime_error("the other desk neither ended nor waited for a row");
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

QString DeskRace::finish()
{
    if (thread_.joinable()) thread_.join();
    if (timeoutBefore_) {
        db::setLockTimeoutSeconds(timeoutBefore_);
        timeoutBefore_ = 0;
    }
    return threw_;
}

} // namespace testing_support
