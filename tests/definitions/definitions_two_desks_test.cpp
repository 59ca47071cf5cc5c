// Two desks on one database of the private Firebird server on loopback, working on the definition
// screens: a screen that is only shown holds no lock, so the other desk's change goes through at
// once; the screen's F5 finds a row changed meanwhile and writes nothing; a code that came into use
// meanwhile is not deleted at F5; a code once handed out is never handed out again; a row the
// other desk holds ends the F5 in Turkish after the lock time-out, losing nothing typed.

#include "definitions/reference_grid.h"
#include "definitions/reference_table.h"
#include "definitions/tfrmmahcad.h"
#include "definitions/tfrmturtan.h"
#include "definitions/type_tables.h"
#include "platform/db/failures.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "street_fixture.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace street_test;
using shell::Command;

namespace {

class DefinitionsTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("definitions");
        auto a = std::make_unique<db::Connection>(params);
        a->open();
        dm.adoptMainConnection(std::move(a));
        b = std::make_unique<db::Connection>(params);
        b->open();
        timeoutBefore = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(2);
    }
    void TearDown() override
    {
        if (!b) return;
        db::setLockTimeoutSeconds(timeoutBefore);
        b->close();
        b.reset();
        dm.closeMainDatabase();
        QFile::remove(params.database);
    }
    db::Connection& a() { return dm.main(); }
    // A statement of the other desk in a unit of its own; how long it took, in milliseconds.
    qint64 otherDeskWrites(const QString& sql)
    {
        QElapsedTimer clock;
        clock.start();
        db::Transaction unit(*b);
        b->exec(sql);
        unit.commit();
        return clock.elapsed();
    }
    std::unique_ptr<definitions::TFRMTURTAN> typeTables()
    {
        auto s = std::make_unique<definitions::TFRMTURTAN>(dm, shell::globalSettings());
        s->show();
        return s;
    }
    static int rowOfCode(definitions::ReferenceGrid* grid, const QString& column, int code)
    {
        for (int r = 0; r < grid->rows().size(); ++r)
            if (grid->rows().value(r, column).toInt() == code) return r;
        return -1;
    }

    db::ConnectionParams params;
    shell::TDM dm;
    std::unique_ptr<db::Connection> b;
    shell::ScriptedMessages messages;
    int timeoutBefore = 0;
};

} // namespace

TEST_F(DefinitionsTwoDesks, AReferenceRowChangedByTheOtherDeskIsNeitherWaitedForNorOverwritten)
{
    a().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (1, 'KONUT', 'V')");
    a().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (2, 'İŞYERİ', 'V')");
    auto s = typeTables();
    auto* grid = s->UsageGrid;
    ASSERT_TRUE(grid->selectRow(rowOfCode(grid, "KSKOD", 1)));
    ASSERT_TRUE(grid->typeText("KULSEK", "MESKEN"));
    ASSERT_TRUE(grid->postPending());
    EXPECT_FALSE(a().inTransaction());

    // The other desk's change of the same row goes through at once: nothing is held.
    EXPECT_LT(otherDeskWrites("UPDATE KULSEK SET KULSEK='KONUT ALANI' WHERE KSKOD=1"), 1000);

    // F5 finds the row changed: nothing is written, the screen says so and shows it as it is.
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kChangedMeanwhileMessage});
    EXPECT_EQ(str(joined(*b, "SELECT KULSEK FROM KULSEK ORDER BY KSKOD")), "KONUT ALANI,İŞYERİ");
    EXPECT_EQ(str(grid->rows().value(rowOfCode(grid, "KSKOD", 1), "KULSEK").toString()), "KONUT ALANI");
    EXPECT_FALSE(grid->rows().hasChanges());

    // Typed again on what it now shows, it is saved.
    messages.clear();
    ASSERT_TRUE(grid->selectRow(rowOfCode(grid, "KSKOD", 1)));
    ASSERT_TRUE(grid->typeText("KULSEK", "MESKEN"));
    EXPECT_TRUE(s->runCommand(Command::Save));
    EXPECT_FALSE(s->isVisible());
    EXPECT_EQ(str(joined(*b, "SELECT KULSEK FROM KULSEK ORDER BY KSKOD")), "MESKEN,İŞYERİ");
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}

TEST_F(DefinitionsTwoDesks, AUsageThatComesIntoUseBeforeF5StaysAndItsCodeIsNeverHandedOutAgain)
{
    // A property or an archived declaration saved by the other desk with usage 2.
    const struct {
        const char* name;
        const char* use;
    } cases[] = {
        {"a building", "INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC, KULSEK)"
                       " VALUES (1, '1', 1, 'H', 1, 1, 100, 2)"},
        {"an archived declaration", "INSERT INTO EBEYAN (MUKNO, BHARNO, YIL, KULSEK) VALUES (1, 1, 2023, 2)"},
    };
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        messages.clear();
        a().exec("DELETE FROM ZERPA");
        a().exec("DELETE FROM EBEYAN");
        a().exec("DELETE FROM KULSEK");
        a().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (1, 'KONUT', 'V')");
        a().exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (2, 'İŞYERİ', 'V')");
        auto s = typeTables();
        auto* grid = s->UsageGrid;
        // Unused when A deletes it; the delete waits for F5.
        ASSERT_TRUE(grid->selectRow(rowOfCode(grid, "KSKOD", 2)));
        messages.answer(true);
        ASSERT_TRUE(grid->deleteCurrent());
        EXPECT_EQ(rowOfCode(grid, "KSKOD", 2), -1);
        EXPECT_LT(otherDeskWrites(k.use), 1000);

        // A's F5 asks again inside its unit: the usage stays, and so does what it means.
        EXPECT_TRUE(s->runCommand(Command::Save));
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(messages.texts(), (QStringList{definitions::kDeleteQuestion, definitions::kCodeInUseMessage}));
        EXPECT_EQ(str(joined(*b, "SELECT KSKOD || KULSEK FROM KULSEK ORDER BY KSKOD")), "1KONUT,2İŞYERİ");
        EXPECT_NE(rowOfCode(grid, "KSKOD", 2), -1);

        // A new usage takes a code never handed out: not 2, and not a code deleted before.
        ASSERT_TRUE(grid->appendRow());
        ASSERT_TRUE(grid->typeText("KULSEK", "DEPO"));
        ASSERT_TRUE(grid->postPending());
        const int depot = grid->rows().value(grid->rows().current(), "KSKOD").toInt();
        EXPECT_GT(depot, 2);
        EXPECT_TRUE(s->runCommand(Command::Save));
        EXPECT_FALSE(s->isVisible());
        // Deleted and saved, then a new one: it takes the next code, not the depot's.
        s->show();
        ASSERT_TRUE(grid->selectRow(rowOfCode(grid, "KSKOD", depot)));
        messages.answer(true);
        ASSERT_TRUE(grid->deleteCurrent());
        ASSERT_TRUE(grid->appendRow());
        ASSERT_TRUE(grid->typeText("KULSEK", "AMBAR"));
        EXPECT_TRUE(s->runCommand(Command::Save));
        EXPECT_EQ(str(joined(*b, "SELECT KSKOD FROM KULSEK WHERE KULSEK='AMBAR'")), QString::number(depot + 1).toStdString());
        EXPECT_EQ(count(*b, "SELECT COUNT(*) FROM KULSEK WHERE KSKOD=:K", {{"K", depot}}), 0);
        ++round;
    }
    EXPECT_EQ(round, 2);
}

TEST_F(DefinitionsTwoDesks, TheNeighbourhoodScreenHoldsNoLockFindsARowChangedMeanwhileAndGivesUpAHeldRowInTurkish)
{
    neighbourhood(a(), 1, "Merkez");
    street(a(), 1, 10, "Atatürk", "100");
    street(a(), 1, 11, "Zafer", "100");
    definitions::TFRMMAHCAD s(dm, shell::globalSettings());
    s.show();
    ASSERT_EQ(s.streetCount(), 2);
    s.selectStreet(1);
    s.CaddeGrid->item(1, 1)->setText("150");
    s.selectStreet(0);
    EXPECT_FALSE(a().inTransaction());

    // The other desk changes the same street at once, and the screen's F5 writes nothing of its own.
    EXPECT_LT(otherDeskWrites("UPDATE CADDE SET DEGER=200 WHERE CKOD=11"), 1000);
    EXPECT_TRUE(s.runCommand(Command::Save));
    EXPECT_TRUE(s.isVisible());
    EXPECT_EQ(messages.texts(), QStringList{definitions::kChangedMeanwhileMessage});
    EXPECT_EQ(str(streetValue(*b, 1, 11)), "200.0000");
    EXPECT_EQ(str(s.CaddeGrid->item(1, 1)->text()), "200,00");
    EXPECT_FALSE(s.hasChanges());

    // The other desk holds a street (its unit is open): the F5 gives up after the time-out with
    // the Turkish sentences, writes nothing and keeps what was typed.
    messages.clear();
    s.selectStreet(0);
    s.CaddeGrid->item(0, 1)->setText("130");
    s.selectStreet(1);
    {
        db::Transaction holding(*b);
        b->exec("UPDATE CADDE SET CADDE='Atatürk Bulvarı' WHERE CKOD=10");
        QElapsedTimer clock;
        clock.start();
        EXPECT_TRUE(s.runCommand(Command::Save));
        EXPECT_LT(clock.elapsed(), 15000);
        EXPECT_TRUE(s.isVisible());
        ASSERT_FALSE(messages.shown().isEmpty());
        const QString said = messages.last();
        EXPECT_TRUE(said.startsWith("BİR HATA OLUŞTU:")) << str(said);
        EXPECT_TRUE(said.contains(QStringLiteral("başka bir kullanıcının işleminde"))) << str(said);
        for (const char* english : {"lock", "conflict", "deadlock", "UPDATE", "SELECT", "CADDE"})
            EXPECT_FALSE(said.contains(QLatin1String(english), Qt::CaseInsensitive)) << english;
        EXPECT_FALSE(a().inTransaction());
        holding.rollback();
    }
    EXPECT_EQ(str(streetValue(*b, 1, 10)), "100.0000");
    EXPECT_TRUE(s.hasChanges());
    // Once the other desk let go, the same F5 saves it.
    messages.clear();
    EXPECT_TRUE(s.runCommand(Command::Save));
    EXPECT_FALSE(s.isVisible());
    EXPECT_EQ(str(streetValue(*b, 1, 10)), "130.0000");
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
}
