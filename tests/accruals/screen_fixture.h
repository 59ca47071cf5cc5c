/*
 * Fills the process-wide settings and window registry before each test and puts them back
 * afterwards, so no test inherits another's state. The database reaches the data module first,
 * because the reference rows are written through it and the window registration receives it. A
 * test then fetches a window with screen and can call loginWith to give user 1 rights. The windows
 * are registered against the fixture's own data module and settings store, so TearDown destroys
 * them while those members still exist.
 */
#pragma once

// The accrual windows on a fresh database with the ledger fixture's rows: the program's data
// module on it, the settings the windows read, the windows registered by name, and every message
// scripted.

#include "accruals/accrual_api.h"
#include "accruals/accrual_screens.h"
#include "ledger_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace screen_fixture {

inline const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));

class AccrualScreens : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        ledger_fixture::addReferenceRows(c());
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.registry.YIL = ledger_fixture::kWorkingYear;
        gs.ETANIM.IZL = "E";
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KDVSEK = "H";
        gs.ETANIM.THK = "VERGİ MEMURU";
        gs.ETANIM.THKACK = "EL TAHAKKUKU";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        accruals::registerAccrualScreens(gs, dm, *store);
    }
    void TearDown() override
    {
        // Drops a dialog runner the test may have set, so it cannot reach the next test.
        accruals::setAccrualDialogRunner({});
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& c() { return dm.main(); }

    template <typename T>
    T& screen(const char* name)
    {
        auto* s = dynamic_cast<T*>(shell::ScreenRegistry::instance().screen(name));
        EXPECT_NE(s, nullptr) << name;
        return *s;
    }
    // Logins on, user 1 holding these letters (G K D S) of 111.
    void loginWith(const QString& letters)
    {
        // The old row goes first, so a second call replaces the letters: "EEHE" gives G=E, K=E,
        // D=H, S=E.
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 111, :G, :K, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: QSettings writes pending changes while the
    // directory still exists.
    std::unique_ptr<QSettings> store;
};

} // namespace screen_fixture
