// The registry of the libraries' own schema steps: number order, a failing step that stops
// nothing else, its unit rolled back, its engine text in the log and its Turkish message for the
// user; and the shell's own steps, which leave a current database as it is.

#include "platform/db/connection.h"
#include "office/audit_log.h"
#include "office/login.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"
#include "support/test_database.h"

#include <QStringList>
#include <optional>
#include <gtest/gtest.h>

namespace {

// Test steps live above every real step's number and go again with the test.
class UpgradeRegistry : public ::testing::Test {
protected:
    void SetUp() override { c = testing_support::openFreshDatabase(); }
    void TearDown() override
    {
        for (int number : added) shell::removeUpgradeStep(number);
    }

    void add(int number, const QString& name, std::function<void(db::Connection&)> run)
    {
        shell::registerUpgradeStep({number, name, std::move(run)});
        added << number;
    }
    // A step that notes that it ran.
    void recording(int number)
    {
        add(number, QStringLiteral("adım %1").arg(number), [this, number](db::Connection&) { ran << number; });
    }
    // The test steps in the order the registry lists them.
    QList<int> listed() const
    {
        QList<int> numbers;
        for (const shell::UpgradeStep& step : shell::upgradeSteps())
            if (added.contains(step.number)) numbers << step.number;
        return numbers;
    }

    std::unique_ptr<db::Connection> c;
    QList<int> added;
    QList<int> ran;
    std::optional<db::Transaction> leftOpen;
};

// Collects what the steps write to the log.
struct LogCapture {
    LogCapture() { previous = qInstallMessageHandler(&LogCapture::handle); }
    ~LogCapture() { qInstallMessageHandler(previous); }
    static void handle(QtMsgType, const QMessageLogContext&, const QString& text) { lines() << text; }
    static QStringList& lines()
    {
        static QStringList l;
        return l;
    }
    QtMessageHandler previous = nullptr;
};

TEST_F(UpgradeRegistry, StepsRunInNumberOrderWhateverTheOrderTheyWereRegisteredIn)
{
    for (int number : {9030, 9010, 9020}) recording(number);
    // Wiring twice adds nothing: the same number replaces the earlier step.
    recording(9010);
    EXPECT_EQ(listed(), (QList<int>{9010, 9020, 9030}));
    EXPECT_TRUE(shell::runUpgradeSteps(*c).isEmpty());
    EXPECT_EQ(ran, (QList<int>{9010, 9020, 9030}));
    shell::removeUpgradeStep(9020);
    ran.clear();
    EXPECT_TRUE(shell::runUpgradeSteps(*c).isEmpty());
    EXPECT_EQ(ran, (QList<int>{9010, 9030}));
}

TEST_F(UpgradeRegistry, AFailingStepIsReportedAndTheOthersStillRun)
{
    c->exec("CREATE TABLE DENEME (SIRA INTEGER)");
    recording(9010);
    // An engine failure after a write in its unit: the write goes, the unit is closed.
    add(9020, QStringLiteral("Bozuk adım"), [](db::Connection& conn) {
        db::Transaction unit(conn);
        conn.exec("INSERT INTO DENEME (SIRA) VALUES (1)");
        conn.exec("ALTER TABLE OLMAYAN_TABLO ADD X INTEGER");
        unit.commit();
    });
    // A unit left open without a scope: the registry closes it before the next step.
    add(9025, QStringLiteral("Açık kalan adım"), [this](db::Connection& conn) {
        leftOpen.emplace(conn);   // outlives the step: the registry must roll its unit back
        conn.exec("INSERT INTO DENEME (SIRA) VALUES (2)");
        throw std::runtime_error("left its unit open");
    });
    recording(9030);
    // A step that cannot be made for a reason the office must read gives its own message.
    add(9040, QStringLiteral("Anahtar"), [](db::Connection&) {
        throw shell::UpgradeStepRefused(QStringLiteral("DİKKAT! Anahtar kurulamadı.. Aynı numaralar var: B/12"));
    });
    recording(9050);

    LogCapture log;
    LogCapture::lines().clear();
    const QList<shell::UpgradeFailure> failures = shell::runUpgradeSteps(*c);

    EXPECT_EQ(ran, (QList<int>{9010, 9030, 9050}));
    ASSERT_EQ(failures.size(), 3);
    EXPECT_EQ(failures[0].number, 9020);
    EXPECT_EQ(failures[0].name, QStringLiteral("Bozuk adım"));
    EXPECT_EQ(failures[0].message, QStringLiteral("DİKKAT! Veritabanı güncellemesi yapılamadı: Bozuk adım"));
    EXPECT_TRUE(failures[0].error.contains("OLMAYAN_TABLO")) << failures[0].error.toStdString();
    EXPECT_EQ(failures[1].number, 9025);
    EXPECT_EQ(failures[1].message, shell::upgradeFailureMessage(QStringLiteral("Açık kalan adım")));
    EXPECT_EQ(failures[2].number, 9040);
    EXPECT_EQ(failures[2].message, QStringLiteral("DİKKAT! Anahtar kurulamadı.. Aynı numaralar var: B/12"));
    // The engine's text is for the log, never for the user.
    for (const shell::UpgradeFailure& f : failures) EXPECT_FALSE(f.message.contains("OLMAYAN_TABLO"));
    const QStringList logged = LogCapture::lines();
    EXPECT_EQ(logged.filter("9020").size(), 1) << logged.join('\n').toStdString();
    EXPECT_TRUE(logged.filter("9020").value(0).contains("OLMAYAN_TABLO"));
    EXPECT_EQ(logged.filter("9025").size(), 1);
    EXPECT_EQ(logged.filter("9040").size(), 1);

    EXPECT_FALSE(c->inTransaction());
    EXPECT_EQ(c->scalar("SELECT COUNT(*) FROM DENEME").toInt(), 0);
}

TEST(ShellUpgradeSteps, AnEarlierLayoutGetsItsColumnsAndACurrentOneIsLeftAsItIs)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("ALTER TABLE USERS DROP PSHASH");
    c->exec("ALTER TABLE EIZLEM DROP PRG, DROP ILGILI, DROP DEG, DROP ILGNO, DROP TAR");
    const auto formats = [&] {
        QStringList out;
        auto q = c->prepare("SELECT TRIM(RDB$RELATION_NAME), RDB$FORMAT FROM RDB$RELATIONS"
                            " WHERE RDB$RELATION_NAME IN ('USERS', 'EIZLEM') ORDER BY 1");
        q.exec();
        while (q.next()) out << q.value(0).toString() + "=" + q.value(1).toString();
        return out;
    };
    shell::registerShellUpgradeSteps();
    EXPECT_TRUE(shell::runUpgradeSteps(*c).isEmpty());
    EXPECT_TRUE(shell::usersHaveColumn(*c, "PSHASH"));
    for (const char* column : {"PRG", "ILGILI", "DEG", "ILGNO", "TAR"})
        EXPECT_TRUE(shell::columnExists(*c, "EIZLEM", column)) << column;
    // A second start finds everything: no table changes its format.
    const QStringList before = formats();
    EXPECT_TRUE(shell::runUpgradeSteps(*c).isEmpty());
    EXPECT_EQ(formats(), before);
}

} // namespace
