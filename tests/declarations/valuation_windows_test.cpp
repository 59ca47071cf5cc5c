/*
 * These tests drive the building, plot and field valuation windows on a fresh database and read
 * the results from the text of their controls. The fixture stores four properties. Most tests
 * construct a window directly, hand it an input and show it, and it is the showing that runs the
 * valuation. The last two instead go through the process-wide screen registry, which they fill
 * from the fixture's data module and settings and empty again before they end.
 */
#include "declarations/declaration_screens.h"
#include "declarations/tfrmarazihes.h"
#include "declarations/tfrmarsahes.h"
#include "declarations/tfrmbinahes.h"
#include "property/property_api.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"
#include "valuation_fixture.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

using namespace declarations;

namespace {

class ValuationWindows : public ::testing::Test {
protected:
    // The order matters: widgets need the application object, the rows need the adopted
    // connection, and the settings are read through that same connection.
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        valuation_fixture::addReferenceRows(dm.main());
        valuation_fixture::addProperty(dm.main(), "1", 1);
        // A typed null date leaves the completion date empty, which is what makes property 2 fail
        // its valuation with a message.
        valuation_fixture::addProperty(dm.main(), "1", 2, {{"IBITTAR", QVariant(QMetaType::fromType<QDate>())}});
        valuation_fixture::addProperty(dm.main(), "2", 3, {{"KISIT", "D"}, {"KBASYIL", "2020"}, {"KISTOR", 40}});
        // The valued area is deliberately half of the full area, so a window that mixed up the two
        // would show it.
        valuation_fixture::addProperty(dm.main(), "3", 4, {{"HESM2", 1234.5}, {"YUZOLC", 2469}});
        settings = valuation_fixture::settingsOf(dm.main());
    }

    // Only the property varies between tests. messagesOn keeps its default, which
    // MessagesOnlyWhenShown relies on being false.
    static ValuationInput inputFor(qint64 EMHARNO)
    {
        ValuationInput in;
        in.MUKNO = 1;
        in.EMHARNO = EMHARNO;
        in.year = 2024;
        in.generalDeclarationYear = true;
        return in;
    }

    // The control is dereferenced unchecked, so the name must be one the window has. Expected
    // texts use Turkish number format: 54.500,00 is fifty-four thousand five hundred.
    static QString shown(const ValuationWindow& w, const char* control) { return w.valueControl(control)->text(); }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

TEST_F(ValuationWindows, BuildingWindowShowsItsValuationOnce)
{
    TFRMBINAHES w(dm, settings);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("BİNA BEYAN HESAP BİL."));
    w.setInput(inputFor(1));
    w.show();
    EXPECT_EQ(w.valuationCount(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(shown(w, "STHSEK"), QStringLiteral("Genel Beyan Dönemi"));
    EXPECT_EQ(shown(w, "STYAS"), "8");
    EXPECT_EQ(shown(w, "STYIL"), "2024");
    EXPECT_EQ(shown(w, "STBRMARSA1"), "130,00");
    EXPECT_EQ(shown(w, "STBRMARSA"), "100,00");
    EXPECT_EQ(shown(w, "STBRMINSAAT"), "500,00");
    EXPECT_EQ(shown(w, "STIMALBED"), "50.000,00");
    EXPECT_EQ(shown(w, "STKAL"), "5.000,00");
    EXPECT_EQ(shown(w, "STASAN"), "0,00");
    // The chain of amounts: 50,000 + 5,000 + 0 = 55,000; less 10 percent wear, 5,500, leaves
    // 49,500; with 5,000 for the land that is 54,500; at 2 per thousand the tax is 109.
    EXPECT_EQ(shown(w, "STMALIYET"), "55.000,00");
    EXPECT_EQ(shown(w, "STASORAN"), "%10");
    EXPECT_EQ(shown(w, "STASINMA"), "5.500,00");
    EXPECT_EQ(shown(w, "STIMALBED1"), "49.500,00");
    EXPECT_EQ(shown(w, "STARDEG"), "5.000,00");
    EXPECT_EQ(shown(w, "STASGARI"), "54.500,00");
    EXPECT_EQ(shown(w, "STBEYAN"), "54.500,00");
    EXPECT_EQ(shown(w, "STMUAF"), "0,00");
    EXPECT_EQ(shown(w, "STVERMAT"), "54.500,00");
    EXPECT_EQ(shown(w, "STORAN"), "2");
    EXPECT_EQ(shown(w, "STVERGI"), "109,00");

    // Becoming active again (a message box or another window closed over it) values nothing.
    QEvent activate(QEvent::WindowActivate);
    // sendEvent delivers the event before it returns, so the count can be checked straight away.
    QApplication::sendEvent(&w, &activate);
    EXPECT_EQ(w.valuationCount(), 1);

    // The title-bar close leaves through its own button's command.
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.BitBtn1->click();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(ValuationWindows, MessagesOnlyWhenShown)
{
    TFRMBINAHES w(dm, settings);
    w.setInput(inputFor(2));   // no completion date
    // A direct call records the message in its result without showing it, because messagesOn is
    // false. The result comes back by reference, so it is checked before the next showing values
    // again.
    const Valuation& quiet = w.VERGIHESAPLA();
    EXPECT_FALSE(quiet.ValuationOk);
    EXPECT_EQ(quiet.messages, QStringList{kNoCompletionDateMessage});
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_EQ(shown(w, "STASGARI"), "60.000,00");   // the display is filled all the same

    w.show();
    EXPECT_EQ(messages.texts(), QStringList{kNoCompletionDateMessage});
    EXPECT_FALSE(w.input().messagesOn);   // the showing did not switch the caller's input
    w.BitBtn1->click();

    // A new showing values again, with its message again.
    messages.clear();
    w.show();
    // Three valuations: the direct call and two showings. setInput adds none.
    EXPECT_EQ(w.valuationCount(), 3);
    EXPECT_EQ(messages.texts(), QStringList{kNoCompletionDateMessage});
    w.BitBtn1->click();
}

TEST_F(ValuationWindows, PlotWindowSumsRestrictionAndExemption)
{
    TFRMARSAHES w(dm, settings);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("ARSA BEYAN HESAP BİLGİLERİ"));
    w.setInput(inputFor(3));
    w.show();
    EXPECT_EQ(shown(w, "STYUZOLC"), "100");
    EXPECT_EQ(shown(w, "STHYUZOLC"), "100");
    EXPECT_EQ(shown(w, "STASGARI"), "10.000,00");
    // The stored 40 acts as a percentage: 40 percent of 10,000 is 4,000, leaving 6,000, and 6 per
    // thousand of that is 36.
    EXPECT_EQ(shown(w, "STKIS"), "4.000,00");
    EXPECT_EQ(shown(w, "STVERMAT"), "6.000,00");
    EXPECT_EQ(shown(w, "STORAN"), "6");
    EXPECT_EQ(shown(w, "STVERGI"), "36,00");
    w.BitBtn1->click();
}

TEST_F(ValuationWindows, FieldWindowShowsTheAreasAndAmountsApart)
{
    TFRMARAZIHES w(dm, settings);
    w.setInput(inputFor(4));
    w.show();
    EXPECT_EQ(shown(w, "STYUZOLC"), "2469");
    EXPECT_EQ(shown(w, "STHYUZOLC"), "1234,5");
    EXPECT_EQ(shown(w, "STBRMARSA"), "10,00");
    // 1234.5 at 10.00 makes 12,345, but the expected base is 12,340, a whole multiple of ten. The
    // tax follows from the rounded base: 2 per thousand of it is 24.68.
    EXPECT_EQ(shown(w, "STASGARI"), "12.340,00");
    EXPECT_EQ(shown(w, "STMUAF"), "0,00");
    EXPECT_EQ(shown(w, "STKIST"), "0,00");
    EXPECT_EQ(shown(w, "STVERGI"), "24,68");
    EXPECT_TRUE(shown(w, "STISTISNA").isEmpty());
    // Checked while the window is still open, since a child of a hidden window reports itself
    // invisible whatever its own state.
    EXPECT_FALSE(w.valueControl("STISTISNA")->isVisible());
    EXPECT_TRUE(w.runCommand(shell::Command::Exit));
    EXPECT_FALSE(w.isVisible());
}

// The property list opens the valuation through the door the declarations install: the window of
// the kind values the property and year asked for, not what its previous caller left.
TEST_F(ValuationWindows, ThePropertyListsDoorValuesTheAskedProperty)
{
    QSettings store(testing_support::scratchFolder() + "/valuation_windows.ini", QSettings::IniFormat);
    registerDeclarationScreens(settings, dm, store);
    auto* plot = shell::ScreenRegistry::instance().screenAs<ValuationWindow>("TFRMARSAHES");
    ASSERT_NE(plot, nullptr);
    plot->setInput(inputFor(1));   // what an earlier caller left
    // Opening through the door blocks until the window closes, so the click is queued beforehand
    // and runs once the event loop is turning. Without it the call would not return.
    QTimer::singleShot(0, plot, [plot] { plot->BitBtn1->click(); });
    const auto shownPlot =
        property::propertyValuationDoor().open(nullptr, {PropertyKind::Plot, 1, 3, 2024, true});
    EXPECT_EQ(shownPlot, std::optional<bool>(true));
    EXPECT_EQ(plot->input().MUKNO, 1);
    EXPECT_EQ(plot->input().EMHARNO, 3);
    EXPECT_EQ(plot->input().year, 2024);
    EXPECT_TRUE(plot->input().generalDeclarationYear);
    // One valuation in all: the earlier caller's setInput ran none, so the count belongs to the
    // door's showing.
    EXPECT_EQ(plot->valuationCount(), 1);
    EXPECT_EQ(shown(*plot, "STVERGI"), "36,00");
    EXPECT_FALSE(plot->isVisible());
    // A kind whose window is not registered gives nothing.
    shell::ScreenRegistry::instance().unregisterScreen("TFRMARAZIHES");
    // No click is queued here because no window opens. The empty optional tells this case apart
    // from a valuation that was shown.
    EXPECT_EQ(property::propertyValuationDoor().open(nullptr, {PropertyKind::Land, 1, 4, 2024, true}), std::nullopt);
    // This destroys the window plot points to, so it comes after the last use of plot and while
    // the data module, settings and store still exist.
    shell::ScreenRegistry::instance().destroyAll();
    property::propertyValuationDoor().install({});
}

TEST_F(ValuationWindows, RegisteredUnderTheirNames)
{
    QSettings store(testing_support::scratchFolder() + "/valuation_windows.ini", QSettings::IniFormat);
    registerDeclarationScreens(settings, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    for (const char* name : {"TFRMBINAHES", "TFRMARSAHES", "TFRMARAZIHES"}) {
        auto* screen = registry.screen(name);
        // A fatal check, because the next lines dereference the screen.
        ASSERT_NE(screen, nullptr) << name;
        EXPECT_EQ(screen->objectName(), QString::fromLatin1(name));
        EXPECT_EQ(screen->screenRight(), kDeclarationRightCode);
    }
    registry.destroyAll();
}

} // namespace
