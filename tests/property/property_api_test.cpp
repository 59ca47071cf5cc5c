// What the other subsystems call: the editors opened by kind and mode through the screen
// registry with the saved number read back, and the delete with its rights and questions.

#include "property/property_api.h"
#include "property/property_editor.h"
#include "property/property_record.h"
#include "property/property_screens.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace property;
using property_fixture::count;

// Exercises the calls through which other parts of the program open a property editor or delete a
// property, and checks the returned numbers, the messages and the rows left behind. A runner set
// by plotClerk plays the clerk inside the opened editor, and queued answers reply to the delete
// questions. Settings and the screen registry belong to the whole process, so SetUp registers the
// screens against a fresh database and TearDown undoes that before the fixture's members are
// destroyed. Tests that skip the login run without a rights refusal; the others write or remove
// the rights row first and then complete the login.
const QDateTime kAt(QDate(2024, 3, 5), QTime(9, 0));

// Members are destroyed in reverse order after TearDown: store before dir, so the ini file is
// finished with while its directory still exists, and dm last.
class PropertyApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        property_fixture::addReferenceRows(c());
        auto& gs = shell::globalSettings();
        // The settings are one object for the whole process, so the registry values found here are
        // kept and put back by TearDown.
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.registry.YIL = "2024";
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        registerPropertyScreens(gs, dm, *store);
    }
    void TearDown() override
    {
        // The runner captures this fixture, so it is cleared before the fixture dies.
        setEditorRunner({});
        // The screens were registered with dm and store and are destroyed while both still exist.
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
    }
    db::Connection& c() { return dm.main(); }

    // Gives user 1 one rights row for 103, with the letters in the order G, K, D, S, then
    // completes the login. E grants and H denies: "EEEH" denies S, "HHHE" grants S alone. Deleting
    // the old row first lets a test call this again with other letters.
    void loginWith(const QString& letters)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1");
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 103, :G, :K, :D, :S)",
                 {{"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)}, {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    // The runner fills a plot (or only leaves) the way a clerk would.
    void plotClerk(bool save, const QString& area = "250")
    {
        setEditorRunner([this, save, area](PropertyEditor& e) {
            opened << e.objectName();
            e.show();
            if (save) {
                QComboBox* mk = e.comboBox("MKOD");
                mk->setCurrentIndex(mk->findData(1));
                // The neighbourhood comes first, because the street list is filled from it.
                QComboBox* ck = e.comboBox("CKOD");
                ck->setCurrentIndex(ck->findData(10));
                e.lineEdit("YUZOLC")->setText(area);
                e.runCommand(shell::Command::Save);
            }
            // An accepted save has already hidden the editor. One that is still visible was
            // refused or never tried to save, and is left with Cancel.
            if (e.isVisible()) e.runCommand(shell::Command::Cancel);
        });
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> store;
    QStringList opened;
};

TEST_F(PropertyApi, TheEditorsAreRegisteredUnderTheirNames)
{
    auto& r = shell::ScreenRegistry::instance();
    for (PropertyKind kind : {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land}) {
        const QString name = propertyEditorName(kind);
        ASSERT_TRUE(r.has(name)) << name.toStdString();
        auto* e = dynamic_cast<PropertyEditor*>(r.screen(name));
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->objectName(), name);
        EXPECT_EQ(e->kind(), kind);
        // The same code that loginWith writes, so its letters govern the three editors.
        EXPECT_EQ(e->screenRight(), "103");
    }
    EXPECT_EQ(propertyEditorName(PropertyKind::Building), "TFRMBINABIL");
    EXPECT_EQ(propertyEditorName(PropertyKind::Plot), "TFRMARSABIL");
    EXPECT_EQ(propertyEditorName(PropertyKind::Land), "TFRMARAZIBIL");
}

TEST_F(PropertyApi, WithoutARightsRowNoEditorOpensAndNoCommandRuns)
{
    c().exec("DELETE FROM RIGHTS WHERE HNO=1");
    auto& gs = shell::globalSettings();
    gs.ETANIM.UDUR = "1";
    gs.completeLogin(c(), 1, "ZEMO");
    for (PropertyKind kind : {PropertyKind::Building, PropertyKind::Plot, PropertyKind::Land}) {
        shell::ZForm* e = shell::ScreenRegistry::instance().screen(propertyEditorName(kind));
        SCOPED_TRACE(e->objectName().toStdString());
        int started = 0;
        QObject::connect(e, &shell::ZForm::commandStarted, [&started] { ++started; });
        EXPECT_FALSE(e->mayOpen());
        messages.clear();
        // The modal way is refused with one message; the plain show() after it must leave the
        // window hidden as well.
        EXPECT_EQ(e->exec(), int(QDialog::Rejected));
        EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
        e->show();
        EXPECT_FALSE(e->isVisible());
        for (shell::Command command : e->commands()) {
            EXPECT_FALSE(e->runCommand(command));
            if (QAbstractButton* b = e->commandButton(command)) b->click();
        }
        EXPECT_EQ(started, 0);
    }
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
}

TEST_F(PropertyApi, ANewPropertyGivesItsNumberAndAChangeTheSameOne)
{
    plotClerk(true);
    const std::optional<qint64> number = newProperty(PropertyKind::Plot, 2);
    ASSERT_TRUE(number);
    EXPECT_EQ(opened, QStringList{"TFRMARSABIL"});
    const auto row = loadProperty(c(), 2, PropertyKind::Plot, *number);
    ASSERT_TRUE(row);
    EXPECT_DOUBLE_EQ(row->floating("YUZOLC"), 250);

    plotClerk(true, "260");
    EXPECT_EQ(changeProperty(PropertyKind::Plot, 2, *number), number);
    EXPECT_DOUBLE_EQ(loadPropertyByNumber(c(), *number)->floating("YUZOLC"), 260);
}

TEST_F(PropertyApi, LeavingWithoutASaveGivesNothing)
{
    plotClerk(false);
    EXPECT_FALSE(newProperty(PropertyKind::Plot, 2));
    // Taxpayer 2 has no property 5, so the change must give nothing and must not create the row
    // either.
    EXPECT_FALSE(changeProperty(PropertyKind::Plot, 2, 5));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 0);
    // A save refused by its checks leaves the editor to F6: nothing either.
    plotClerk(true, "");
    EXPECT_FALSE(newProperty(PropertyKind::Plot, 2));
    // The list is searched, not compared whole, because the earlier calls of this test may have
    // left messages in it.
    EXPECT_TRUE(messages.texts().contains("DİKKAT! Arsa Yüzölçümünü Giriniz..."));
}

TEST_F(PropertyApi, AUserWithoutTheViewRightGetsNothingAndNoWindow)
{
    // G is H: the refusal comes before the runner is called, so opened stays empty.
    loginWith("HEEE");
    plotClerk(true);
    EXPECT_FALSE(newProperty(PropertyKind::Plot, 2));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
}

TEST_F(PropertyApi, TheDeleteAsksAndKeepsTheDeclarations)
{
    auto& gs = shell::globalSettings();
    property_fixture::addProperty(c(), 1, "1", 500, 1);
    property_fixture::addProperty(c(), 1, "3", 501, 1);
    // 500 is declared in 2024, the working year set in SetUp, and 501 only in 2023; that
    // difference decides how many questions follow.
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR) VALUES (1, 1, 500, 2024, '1')");
    c().exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, YIL, EMTUR) VALUES (1, 2, 501, 2023, '3')");
    const auto request = [](PropertyKind kind, qint64 number) {
        return PropertyDeleteRequest{1, kind, number, "Zerpa:x Mük.No:1 Ad.Soy:AHMET YILMAZ", "BEYAN LST"};
    };

    // Without the delete letter: refused before any question.
    loginWith("EEEH");
    EXPECT_FALSE(deletePropertyAsked(c(), gs, request(PropertyKind::Building, 500), kAt));
    EXPECT_EQ(messages.texts(), QStringList{kNoDeleteRightMessage});

    // "No" to the first question.
    loginWith("HHHE");
    messages.clear();
    messages.answer(false);
    EXPECT_FALSE(deletePropertyAsked(c(), gs, request(PropertyKind::Building, 500), kAt));
    EXPECT_EQ(messages.texts(), QStringList{kDeleteQuestion});

    // Declared in the working year: asked twice, "No" to the second.
    messages.clear();
    // Answers are used in the order they are queued: yes to the first question, no to the second.
    messages.answer(true);
    messages.answer(false);
    EXPECT_FALSE(deletePropertyAsked(c(), gs, request(PropertyKind::Building, 500), kAt));
    EXPECT_EQ(messages.texts(), (QStringList{kDeleteQuestion, kDeclaredDeleteQuestion}));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA"), 2);

    messages.clear();
    messages.answer(true);
    messages.answer(true);
    EXPECT_TRUE(deletePropertyAsked(c(), gs, request(PropertyKind::Building, 500), kAt));
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM ZERPA WHERE EMHARNO=500"), 0);
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM BEYAN WHERE EMHARNO=500"), 1);
    // The audit row carries the section name handed over in the request.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM WHERE TUR='S' AND BOLUM='BEYAN LST' AND KAYNO2=500"), 1);

    // Declared only in an earlier year: asked once.
    messages.clear();
    messages.answer(true);
    EXPECT_TRUE(deletePropertyAsked(c(), gs, request(PropertyKind::Land, 501), kAt));
    EXPECT_EQ(messages.texts(), QStringList{kDeleteQuestion});

    // Gone meanwhile: said so, nothing written.
    messages.clear();
    messages.answer(true);
    EXPECT_FALSE(deletePropertyAsked(c(), gs, request(PropertyKind::Land, 501), kAt));
    EXPECT_EQ(messages.texts(), (QStringList{kDeleteQuestion, kPropertyMissingMessage}));
    // One row for 500 and one for 501; the refused and failed attempts added none.
    EXPECT_EQ(count(c(), "SELECT COUNT(*) FROM IZLEM"), 2);
}

} // namespace
