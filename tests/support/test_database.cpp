#include "support/test_database.h"

#include "office/schema.h"
#include "support/test_paths.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScopeGuard>
#include <QFile>
#include <cstdio>
#include <stdexcept>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace testing_support {

QString scratchFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    return dir.path();
}

namespace {

QString makeTemplate(const QString& path)
{
    db::ConnectionParams p;
    p.database = path;
    shell::createWorkingYearDatabase(p);
    return path;
}

// ctest runs every test case in a process of its own. Making the template takes a second or
// two, so the processes of one test executable share one, kept in the build's template folder
// and keyed by the executable's build, so a rebuilt schema never meets an old template. Without
// the folder each process makes its own.
QString sharedTemplate(const QString& folder)
{
    const QFileInfo exe(executablePath());
    const QString name = exe.fileName() + "-" + QString::number(exe.lastModified().toMSecsSinceEpoch()) + "-" +
                         QString::number(exe.size()) + ".fdb";
    QDir().mkpath(folder);
    const QString path = folder + "/" + name;
    // A lock the kernel ends with its process: a test killed while it held it (a time-out) leaves
    // nothing that would hold every later run of the same program.
    const QByteArray lockPath = QFile::encodeName(folder + "/" + exe.fileName() + ".lock");
    const int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (lockFd < 0 || ::flock(lockFd, LOCK_EX) != 0) {
        if (lockFd >= 0) ::close(lockFd);
        throw std::runtime_error("cannot lock the template folder");
    }
    const auto unlock = qScopeGuard([lockFd] { ::close(lockFd); });
    if (!QFileInfo::exists(path)) {
        // Templates of earlier builds of this executable are of no use any more.
        for (const QFileInfo& old : QDir(folder).entryInfoList({exe.fileName() + "-*.fdb"}, QDir::Files))
            QFile::remove(old.absoluteFilePath());
        makeTemplate(path);
    }
    return path;
}

QString templateFile()
{
    static const QString file = [] {
        const QString folder = testPath("templates");
        if (!folder.isEmpty()) return sharedTemplate(folder);
        return makeTemplate(scratchFolder() + "/template.fdb");
    }();
    return file;
}

} // namespace

QString freshDatabaseFile()
{
    static QAtomicInt counter;
    const QString path = scratchFolder() + QString("/db%1.fdb").arg(counter.fetchAndAddRelaxed(1));
    if (!QFile::copy(templateFile(), path)) throw std::runtime_error("cannot copy the template database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

std::unique_ptr<db::Connection> openDatabase(const QString& file)
{
    db::ConnectionParams p;
    p.database = file;
    auto c = std::make_unique<db::Connection>(p);
    c->open();
    return c;
}

std::unique_ptr<db::Connection> openFreshDatabase()
{
    return openDatabase(freshDatabaseFile());
}

db::ConnectionParams TestServer::params(const QString& fileName) const
{
    db::ConnectionParams p;
    p.host = host;
    p.port = port;
    p.password = password;
    p.database = folder + "/" + fileName;
    return p;
}

namespace {

// One test process at a time works on the test server: the server's ICU library was seen to crash
// when several processes created their databases (each with its Turkish collation) at once. The
// first use in a process waits for the server's lock and holds it until the process ends; the
// processes a test starts (desks, a transfer that dies) inherit the hold through the environment.
void holdServer(const QString& folder)
{
    static const bool held = [&] {
        if (qEnvironmentVariableIsSet("ZERPA_TEST_FB_HELD")) return true;
        const QByteArray path = QFile::encodeName(folder + "/.one-test-process-at-a-time");
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        QElapsedTimer waited;
        waited.start();
        if (fd < 0 || ::flock(fd, LOCK_EX) != 0)
            throw std::runtime_error("the test server's lock cannot be taken: " + path.toStdString());
        // The wait counts against the test's time-out: a long one is said, so a test that runs
        // out of time behind other test processes is told from one that hung.
        if (waited.elapsed() >= 5000)
            std::fprintf(stderr, "waited %.0f s for the test server, which other test processes held\n",
                         waited.elapsed() / 1000.0);
        // The descriptor stays open: the lock ends with the process.
        qputenv("ZERPA_TEST_FB_HELD", QByteArray::number(QCoreApplication::applicationPid()));
        return true;
    }();
    (void)held;
}

} // namespace

db::ConnectionParams TestServer::newYear(const QString& name) const
{
    static int made = 0;
    const db::ConnectionParams p =
        params(QStringLiteral("%1%2_%3.fdb").arg(name).arg(QCoreApplication::applicationPid()).arg(++made));
    QFile::remove(p.database);
    // The server's folder is this machine's: the schema made once (the template the embedded
    // tests copy) is copied there, which takes a moment where making it over the wire took tens
    // of seconds. A server whose folder is not at hand gets the year made over the wire.
    if (QFileInfo(folder).isDir() && QFile::copy(templateFile(), p.database)) {
        QFile::setPermissions(p.database, QFile::ReadOwner | QFile::WriteOwner);
        return p;
    }
    shell::createWorkingYearDatabase(p);
    return p;
}

TestServer testServer()
{
    TestServer s;
    s.host = qEnvironmentVariable("ZERPA_TEST_FB_HOST");
    s.port = qEnvironmentVariableIntValue("ZERPA_TEST_FB_PORT");
    s.password = qEnvironmentVariable("ZERPA_TEST_FB_PASSWORD");
    s.folder = qEnvironmentVariable("ZERPA_TEST_FB_DIR");
    // A server started before the variable was written keeps them beside its data (tools/fbserver).
    s.lockFolder = qEnvironmentVariable("ZERPA_TEST_FB_LOCK",
                                        s.folder.isEmpty() ? QString() : s.folder + QStringLiteral("/../lock"));
    if (s.available()) holdServer(s.folder);
    return s;
}

} // namespace testing_support
