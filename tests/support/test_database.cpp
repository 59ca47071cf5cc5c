#include "support/test_database.h"

#include "shell/schema.h"

#include <QAtomicInt>
#include <QFile>
#include <stdexcept>

namespace testing_support {

QString scratchFolder()
{
    static QTemporaryDir dir;
    if (!dir.isValid()) throw std::runtime_error("no temporary folder");
    return dir.path();
}

namespace {

QString templateFile()
{
    static const QString file = [] {
        const QString path = scratchFolder() + "/template.fdb";
        db::ConnectionParams p;
        p.database = path;
        shell::createWorkingYearDatabase(p);
        return path;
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

TestServer testServer()
{
    TestServer s;
    s.host = qEnvironmentVariable("ZERPA_TEST_FB_HOST");
    s.port = qEnvironmentVariableIntValue("ZERPA_TEST_FB_PORT");
    s.password = qEnvironmentVariable("ZERPA_TEST_FB_PASSWORD");
    s.folder = qEnvironmentVariable("ZERPA_TEST_FB_DIR");
    return s;
}

} // namespace testing_support
