// A lost race reads as one: the registry's windows whose command has no refusal of its own for a
// row another desk holds (the taxpayer list's delete, the taxpayer editor's F5, the person
// editor's F5) show the command's own message and the database layer's sentence under it, never
// the shared error path's "BİR HATA OLUŞTU:". The other desk is a second connection to the same
// database on the loopback server, holding the row changed in a unit left open.

#include "registry/person.h"
#include "registry/taxpayer.h"
#include "registry/taxpayer_screens.h"
#include "registry/tfrmmukbil.h"
#include "registry/tfrmmuklst1.h"
#include "registry/tfrmsicbil.h"
#include "registry_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"
#include "support/two_desks.h"
#include "taxpayer_fixture.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void press(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// The window's own message, then one of the sentences of a row held or changed by another desk.
void expectOwnMessageThenWhy(const QString& shown, const QString& own)
{
    EXPECT_FALSE(shown.startsWith(QStringLiteral("BİR HATA OLUŞTU"))) << shown.toStdString();
    const QString lock = own + '\n' + db::failureText(db::Failure::LockConflict);
    const QString update = own + '\n' + db::failureText(db::Failure::UpdateConflict);
    EXPECT_TRUE(shown == lock || shown == update) << shown.toStdString();
}

class LostRaceMessages : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear(QStringLiteral("lostrace"));
        auto a = std::make_unique<db::Connection>(params);
        a->open();
        other = std::make_unique<db::Connection>(params);
        other->open();
        timeoutBefore = db::lockTimeoutSeconds();
        db::setLockTimeoutSeconds(1);
        dm.adoptMainConnection(std::move(a));
        registry_fixture::addReferenceRows(dm.main());
        registry_fixture::addPerson(dm.main(), 101, "G", "AHMET", "YILMAZ", {}, "11111111110", "ALİ", "E", 1);
        taxpayer_fixture::addTaxpayer(dm.main(), 1, 101);
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        registry::registerTaxpayerScreens(gs, dm, store);
    }
    void TearDown() override
    {
        if (!other) return;
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        db::setLockTimeoutSeconds(timeoutBefore);
        other->close();
    }
    // The other desk changes the row and keeps its unit open while `work` runs.
    void whileHeld(const QString& change, const std::function<void()>& work)
    {
        db::Transaction unit(*other);
        ASSERT_EQ(other->exec(change), 1);
        work();
        unit.rollback();
    }

    db::ConnectionParams params;
    std::unique_ptr<db::Connection> other;
    int timeoutBefore = db::kDefaultLockTimeoutSeconds;
    shell::TDM dm;
    shell::ScriptedMessages messages;
    QTemporaryDir dir;
    QSettings store{dir.path() + "/ZERPA.ini", QSettings::IniFormat};
    shell::RegistryValues savedRegistry;
};

TEST_F(LostRaceMessages, TheTaxpayerWindowsSayTheirOwnMessageThenWhy)
{
    auto& list = *shell::ScreenRegistry::instance().screenAs<registry::TFRMMUKLST1>(QStringLiteral("TFRMMUKLST1"));
    list.show();
    ASSERT_TRUE(list.positionOn(1));
    whileHeld(QStringLiteral("UPDATE MUKELLEF SET VERNO='X' WHERE MUKNO=1"), [&] {
        messages.clear();
        messages.answer(true);
        press(&list, Qt::Key_F10);
        expectOwnMessageThenWhy(messages.last(), registry::kTaxpayerDeleteFailedMessage);
    });
    EXPECT_EQ(dm.main().scalar("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=1").toInt(), 1);

    auto& editor = *shell::ScreenRegistry::instance().screenAs<registry::TFRMMUKBIL>(QStringLiteral("TFRMMUKBIL"));
    editor.setEdit({registry::TaxpayerEditMode::Change, 1});
    editor.show();
    whileHeld(QStringLiteral("UPDATE MUKELLEF SET VERNO='X' WHERE MUKNO=1"), [&] {
        messages.clear();
        press(&editor, Qt::Key_F5);
        expectOwnMessageThenWhy(messages.last(), registry::kTaxpayerSaveFailedMessage);
    });
    // The editor stays open with what was typed, for the clerk to try again.
    EXPECT_TRUE(editor.isVisible());
}

TEST_F(LostRaceMessages, ThePersonEditorSaysItsOwnMessageThenWhy)
{
    registry::TFRMSICBIL editor(dm, shell::globalSettings());
    editor.setEdit({registry::OpenMode::Change, 101, QString()});
    editor.show();
    whileHeld(QStringLiteral("UPDATE SICIL SET BABA='VELİ' WHERE TEKSICNO=101"), [&] {
        messages.clear();
        press(&editor, Qt::Key_F5);
        expectOwnMessageThenWhy(messages.last(), registry::kPersonSaveFailedMessage);
    });
    EXPECT_TRUE(editor.isVisible());
}

} // namespace
