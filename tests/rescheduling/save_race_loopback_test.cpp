// The clerk whose instalment plan or restructuring loses the race for the taxpayer's lines to
// another desk, on one server database (the private Firebird server on loopback): the screen's
// F5 waits the lock time-out, then says the office's message and, on a line of its own, why (the
// lines are in another desk's work: wait and try again). Nothing is written, the screen stays
// open with the plan as built and its F5 usable, and once the other desk let go the same F5 saves.

#include "restructuring_fixture.h"

#include "platform/db/failures.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/rescheduling_screens.h"
#include "rescheduling/restructuring_law.h"
#include "rescheduling/restructuring_save.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmtakdet.h"
#include "rescheduling/tfrmyapdet.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

using namespace rescheduling;
using plan_fixture::Line;

namespace {

class SaveRace : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        ensureQApplication();
        params = server.newYear("saverace");
        auto a = std::make_unique<db::Connection>(params);
        a->open();
        dm.adoptMainConnection(std::move(a));
        other = std::make_unique<db::Connection>(params);
        other->open();
        plan_fixture::addReferences(c());
        shell::refreshProgramRates();
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.YIL = "2024";
        gs.ETANIM.THK = "TAHAKKUK MEMURU";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerReschedulingScreens(gs, dm, *store);
        registerRestructuringScreens(gs, dm, *store);
        ASSERT_TRUE(chooseLaw(0, law));
        timeoutBefore = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
    }
    void TearDown() override
    {
        if (!other) return;
        db::setLockTimeoutSeconds(timeoutBefore);
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        other->close();
        other.reset();
        dm.closeMainDatabase();
        QFile::remove(params.database);
    }
    db::Connection& c() { return dm.main(); }
    int count(const QString& sql) { return c().scalar(sql).toInt(); }
    template <class W> W& screen(const QString& name)
    {
        auto* w = dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // A plan of two instalments over voucher 1001, built and waiting for F5.
    shell::ZForm& planBuilt()
    {
        auto& w = screen<TFRMTAKDET>(kPlanScreen);
        w.setClock([] { return plan_fixture::kNow; });
        w.setRequest({PlanMode::New, 101, 1, 0, "2"});
        w.show();
        w.EDTAK->setText("2");
        w.BitBtn4Click();
        return w;
    }
    // The taxpayer's restructuring paid in cash, waiting for F5.
    shell::ZForm& restructuringShown()
    {
        auto& w = screen<TFRMYAPDET>(kRestructuringScreen);
        w.setClock([] { return plan_fixture::kNow; });
        w.setOpening({"2", 101, 1, 0}, law);
        w.show();
        return w;
    }
    // What a save writes: schedule vouchers, archived lines, audit records.
    QString written()
    {
        return QString("%1/%2/%3")
            .arg(count("SELECT COUNT(*) FROM TAHAK WHERE TAKFISNO>0 OR THKTUR='6'"))
            .arg(count("SELECT COUNT(*) FROM ESTHK"))
            .arg(count("SELECT COUNT(*) FROM IZLEM"));
    }

    db::ConnectionParams params;
    shell::TDM dm;
    std::unique_ptr<db::Connection> other;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    LawInUse law;
    int timeoutBefore = 0;
};

} // namespace

TEST_F(SaveRace, ThePlanOrRestructuringThatLosesTheLinesSaysWhyAndMaySaveAgain)
{
    const QStringList heldReasons = {db::failureText(db::Failure::LockConflict),
                                     db::failureText(db::Failure::UpdateConflict)};
    struct Case {
        const char* name;
        std::function<shell::ZForm&()> open;
        QString message;
        std::function<QPushButton*(shell::ZForm&)> f5;
    };
    const Case cases[] = {
        {"an instalment plan", [this]() -> shell::ZForm& { return planBuilt(); }, kSaveFailed,
         [](shell::ZForm& w) { return dynamic_cast<TFRMTAKDET&>(w).BitBtn2; }},
        {"a restructuring", [this]() -> shell::ZForm& { return restructuringShown(); }, kRestructuringSaveFailed,
         [](shell::ZForm& w) { return dynamic_cast<TFRMYAPDET&>(w).SBKAY; }},
    };
    bool first = true;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        plan_fixture::addVoucher(c(), 1001, {Line{1, 100, 0, QDate(2022, 6, 30)}, Line{2, 50, 0, QDate(2021, 1, 31)}});
        shell::ZForm& w = k.open();
        const QString before = written();

        // The other desk holds one of the taxpayer's lines in its unit while the clerk presses F5.
        auto otherUnit = std::make_unique<db::Transaction>(*other);
        other->exec("UPDATE THKTHS SET TUTAR=TUTAR WHERE HARNO=2");
        messages.clear();
        w.runCommand(shell::Command::Save);
        EXPECT_TRUE(w.isVisible());
        const QStringList said = messages.last().split('\n');
        ASSERT_GE(said.size(), 2) << messages.texts().join('|').toStdString();
        EXPECT_EQ(said.first(), k.message);
        EXPECT_TRUE(heldReasons.contains(said.mid(1).join('\n'))) << messages.last().toStdString();
        EXPECT_EQ(written(), before);
        EXPECT_FALSE(c().inTransaction());
        EXPECT_TRUE(k.f5(w)->isEnabled());

        // The other desk lets go: the same F5 saves and closes the screen.
        otherUnit.reset();
        messages.clear();
        w.runCommand(shell::Command::Save);
        EXPECT_FALSE(w.isVisible()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(w.accepted());
        EXPECT_NE(written(), before);
    }
}
