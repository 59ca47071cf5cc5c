// The tests on the loopback server run one at a time under ctest (tests/server_tests_lock.cmake.in),
// so no test waits on the server's lock while its time-out runs: ctest's own list of this build
// gives each of them the server's resource lock and leaves the tests of an embedded database free.

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The resource locks ctest's list gives each named test of the tests beside this program.
QMap<QString, QStringList> resourceLocks(const QStringList& names)
{
    QProcess ctest;
    ctest.start(QStringLiteral("ctest"), {QStringLiteral("--test-dir"), QCoreApplication::applicationDirPath(),
                                          QStringLiteral("-N"), QStringLiteral("--show-only=json-v1"),
                                          QStringLiteral("-R"), "^(" + names.join('|') + ")$"});
    if (!ctest.waitForFinished(60000) || ctest.exitCode() != 0) {
        ADD_FAILURE() << "ctest did not list the tests: " << ctest.readAllStandardError().toStdString();
        return {};
    }
    QMap<QString, QStringList> locks;
    const QJsonArray tests = QJsonDocument::fromJson(ctest.readAllStandardOutput()).object().value("tests").toArray();
    for (const QJsonValue& test : tests) {
        QStringList held;
        for (const QJsonValue& property : test.toObject().value("properties").toArray())
            if (property.toObject().value("name").toString() == QLatin1String("RESOURCE_LOCK"))
                for (const QJsonValue& lock : property.toObject().value("value").toArray()) held << lock.toString();
        locks.insert(test.toObject().value("name").toString(), held);
    }
    return locks;
}

} // namespace

TEST(ServerTestsUnderCtest, EachTestOnTheServerTakesItsResourceLockAndNoTestOfAnEmbeddedDatabaseDoes)
{
    const QString onTheServer = QStringLiteral("TaxpayerHoldsChains.FoundChainsHold");
    const QString twoDesks = QStringLiteral("MoneyChains.TheTwoDeskCasesHold");
    const QString embedded = QStringLiteral("ChainKit.PlantedFaultsAreFoundAndCutDownToTheirFewSteps");
    const QMap<QString, QStringList> locks = resourceLocks({onTheServer, twoDesks, embedded});
    ASSERT_EQ(locks.size(), 3) << QStringList(locks.keys()).join(", ").toStdString();
    EXPECT_EQ(locks.value(onTheServer).join(',').toStdString(), "zerpa_test_server");
    EXPECT_EQ(locks.value(twoDesks).join(',').toStdString(), "zerpa_test_server");
    EXPECT_EQ(locks.value(embedded).join(',').toStdString(), "");
}
