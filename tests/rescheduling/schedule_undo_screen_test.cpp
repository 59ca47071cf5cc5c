// The plan member through its screen: "F10-Sil" and "Taksil İptali" of the instalment list run
// the engine once the undo commands are registered, with the row's name, date and total in the
// audit text, and the list stands on the cancelled plan again.

#include "schedule_undo_fixture.h"

#include "rescheduling/rescheduling_api.h"
#include "rescheduling/rescheduling_screens.h"
#include "rescheduling/schedule_undo_registration.h"
#include "rescheduling/tfrmtaklst.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>

using namespace rescheduling;
using namespace undo_fixture;

namespace {

class ScheduleUndoScreen : public UndoTest {
protected:
    void SetUp() override
    {
        ensureQApplication();
        UndoTest::SetUp();
        dm.adoptMainConnection(testing_support::openDatabase(file));
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.YIL = "2023";
        gs.LoggedInUserName = "VERGİ MEMURU";
        gs.ETANIM.IZL = "E";
        savedMonth = TFRMTAKLST::rememberedMonth();
        TFRMTAKLST::rememberedMonth() = 0;
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerReschedulingScreens(gs, dm, *store);
        registerScheduleUndo(gs, dm, *store);
    }
    void TearDown() override
    {
        setPlanUndoCommands({}, {});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.LoggedInUserName.clear();
        TFRMTAKLST::rememberedMonth() = savedMonth;
        dm.closeMainDatabase();
    }
    TFRMTAKLST& list()
    {
        return *dynamic_cast<TFRMTAKLST*>(shell::ScreenRegistry::instance().screen(kPlanListScreen));
    }
    void select(TFRMTAKLST& w, qint64 TAKFISNO)
    {
        for (int i = 0; i < w.rows().size(); ++i)
            if (w.rows()[i].TAKFISNO == TAKFISNO) w.DBGrid1->selectRow(i);
    }
    qint64 current(TFRMTAKLST& w) { return w.currentRow() < 0 ? 0 : w.rows()[w.currentRow()].TAKFISNO; }

    shell::TDM dm;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    shell::RegistryValues savedRegistry;
    int savedMonth = 0;
};

} // namespace

TEST_F(ScheduleUndoScreen, DeleteAndCancelFromTheInstalmentList)
{
    makeSchedule(true, 40, {{20, 201, "100", QDate(2022, 1, 1)}}, {"60", "40"});
    makeSchedule(true, 41, {{21, 211, "100", QDate(2022, 1, 1)}, {22, 221, "200", QDate(2022, 2, 1)}}, {"150", "180"});
    makeSchedule(true, 42, {{23, 231, "100", QDate(2022, 1, 1)}}, {"50", "50"});
    ASSERT_TRUE(pay(instalmentLines(true, 41, 1)).saved());

    auto& w = list();
    w.show();
    ASSERT_EQ(w.rows().size(), 3);
    EXPECT_TRUE(w.BtnSil->isEnabled());
    EXPECT_TRUE(w.BtnIptal->isEnabled());

    // F10 on plan 42: the question, then the old voucher is back and the plan gone from the list.
    select(w, 42);
    messages.answer(true);
    ASSERT_TRUE(w.runCommand(shell::Command::Delete));
    EXPECT_EQ(messages.texts(), QStringList({kPlanDeleteQuestion}));
    EXPECT_EQ(w.rows().size(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=231 AND THKFISNO=23"), 1);
    EXPECT_EQ(audit(), QStringList({"Abone No:1Abone Adı:AHMET YILMAZ Fiş No:42 Tarih:02.05.2023 Tutar:100.00|TAKSİT|S|1|42"}));

    // "Taksil İptali" on plan 41: cancelled against the payment, and the list stands on it again.
    messages.clear();
    select(w, 41);
    messages.answer(true);
    w.BtnIptal->click();
    EXPECT_EQ(messages.texts(), QStringList({kPlanCancelQuestion, kCancelDone}));
    EXPECT_EQ(current(w), 41);
    EXPECT_EQ(w.rows()[w.currentRow()].BORC, money("150"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=221 AND THKFISNO=22 AND THSFISNO=0"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE KAYNO2=41 AND ACIK='Mük No:1Abone Adı:AHMET YILMAZ Fiş No:41 "
                    "Tarih:02.05.2023 Tutar:330.00'"),
              1);

    // F10 on a plan with a payment is refused and the list stays as it is.
    messages.clear();
    messages.answer(true);
    ASSERT_TRUE(w.runCommand(shell::Command::Delete));
    EXPECT_EQ(messages.texts(), QStringList({kPlanDeleteQuestion, kSchedulePaid}));
    EXPECT_EQ(w.rows().size(), 2);
    // ... and stands on the same plan, so the next command cannot fall on another one.
    EXPECT_EQ(current(w), 41);
}
