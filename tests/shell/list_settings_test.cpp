// A report list reads only its part of the settings (shell::ListSettings), and reads it each time:
// the registry keeps a list window, so a letter changed while it was closed ("Genel Tanımlar", a
// reloaded settings row) reaches it, and its prints raise the run's own flags.

#include "shell/global_settings.h"
#include "shell/list_settings.h"
#include "shell/report_list_window.h"
#include "shell/undm.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

// A list window that opens the base's members to the tests through the using lines. It gets a
// source that reads the settings on demand, not a copy of them, so the GlobalSettings passed in
// must outlive the window.
class ProbeList : public shell::ReportListWindow {
public:
    ProbeList(shell::TDM& dm, shell::GlobalSettings& settings)
        : ReportListWindow(dm, shell::listSettingsSource(settings), nullptr)
    {
    }
    using ReportListWindow::listSettings;
    using ReportListWindow::listsAtOnce;
    using ReportListWindow::nestedPrinting;
    using ReportListWindow::previewLetter;
    using ReportListWindow::printing;

protected:
    void whenShown() override {}
};

TEST(ListSettings, TakesTheLettersAndTheRunsFlagsOfTheSettings)
{
    shell::GlobalSettings settings;
    settings.registry.RSOR = QStringLiteral("A");
    settings.ETANIM.ONIZ = QStringLiteral("H");
    const shell::ListSettings list = shell::listSettingsOf(settings);
    EXPECT_EQ(list.RSOR, QStringLiteral("A"));
    EXPECT_EQ(list.ONIZ, QStringLiteral("H"));
    // Addresses are compared, not values: the list points at the run's own flags, so raising one
    // through the list is seen by whoever looks at the settings.
    EXPECT_EQ(list.PrintingInProgress, &settings.PrintingInProgress);
    EXPECT_EQ(list.NestedPrintingInProgress, &settings.NestedPrintingInProgress);
}

TEST(ListSettings, TakesTheReportTopTheYearsAndTheRightsOfTheSettings)
{
    shell::GlobalSettings settings;
    settings.ETANIM.KURUM = QStringLiteral("KÖY BELEDİYESİ");
    settings.ETANIM.UDUR = QStringLiteral("1");
    settings.registry.USR = QStringLiteral("veznedar");
    settings.registry.YIL = QStringLiteral("2024");
    settings.CurrentYear = 2025;
    // Bytes that cannot be decoded as an image. The list must pass them on unchanged, and the two
    // printed tops compared below must agree on whether there is a logo.
    settings.LOGO = QByteArray("not a picture");

    shell::ListSettings list = shell::listSettingsOf(settings);
    EXPECT_EQ(list.header.institution, settings.ETANIM.KURUM);
    EXPECT_EQ(list.header.user, QStringLiteral("veznedar"));   // no login: the last login name
    EXPECT_EQ(list.header.logo, settings.LOGO);
    EXPECT_EQ(list.YIL, QStringLiteral("2024"));
    EXPECT_EQ(list.CurrentYear, 2025);
    EXPECT_TRUE(list.rights.loginsOn);
    EXPECT_EQ(list.rights.held, &settings.rights);

    settings.LoggedInLoginName = QStringLiteral("ayse");
    settings.LoggedInUserName = QStringLiteral("AYŞE YILMAZ");
    settings.ETANIM.UDUR = QStringLiteral("0");
    // Taken again because the earlier copy still holds the user from before the login. The header
    // now shows the user's full name, not the login name "ayse".
    list = shell::listSettingsOf(settings);
    EXPECT_EQ(list.header.user, QStringLiteral("AYŞE YILMAZ"));
    EXPECT_FALSE(list.rights.loginsOn);
    // The top a list prints is the one the whole settings give.
    const QDate day(2025, 3, 5);
    const report::HeaderInfo fromList = shell::reportHeader(list.header, day);
    const report::HeaderInfo fromAll = shell::reportHeader(settings, day);
    EXPECT_EQ(fromList.institution, fromAll.institution);
    EXPECT_EQ(fromList.user, fromAll.user);
    EXPECT_EQ(fromList.printDate, day);
    EXPECT_EQ(fromList.logo.isNull(), fromAll.logo.isNull());
}

TEST(ListSettings, AKeptListFollowsTheSettingsAsTheyStandNow)
{
    // Qt allows a widget only once a QApplication exists, so this comes before the window.
    ensureQApplication();
    shell::TDM dm;
    shell::GlobalSettings settings;
    ProbeList list(dm, settings);

    struct Case {
        const char* rsor;
        const char* oniz;
        bool atOnce;
    };
    // One window serves all four cases, so a value read once at construction would fail from the
    // second on. Of these letters "A" lists at once, while "P" and an empty one do not. The
    // preview letter comes through as it is, even when empty.
    for (const Case& c : {Case{"A", "E", true}, Case{"P", "H", false}, Case{"A", "", true}, Case{"", "E", false}}) {
        settings.registry.RSOR = QString::fromLatin1(c.rsor);
        settings.ETANIM.ONIZ = QString::fromLatin1(c.oniz);
        EXPECT_EQ(list.listsAtOnce(), c.atOnce) << c.rsor;
        EXPECT_EQ(list.previewLetter(), QString::fromLatin1(c.oniz)) << c.oniz;
    }
    for (const int year : {2024, 2025}) {
        settings.registry.YIL = QString::number(year);
        // Kept one year ahead of YIL, so that a list mixing up the working year and the current
        // year would fail.
        settings.CurrentYear = year + 1;
        EXPECT_EQ(list.listSettings().YIL, QString::number(year));
        EXPECT_EQ(list.listSettings().CurrentYear, year + 1);
    }

    {
        // The returned object holds the flag up for as long as it lives, so it needs a name; a
        // discarded result would end at once. With Lowered the flag falls at the end of the block.
        const auto flag = list.printing(shell::PrintingFlag::After::Lowered);
        EXPECT_TRUE(settings.PrintingInProgress);
        EXPECT_FALSE(settings.NestedPrintingInProgress);
    }
    EXPECT_FALSE(settings.PrintingInProgress);
    {
        // With Kept the flag stays up after the block, and lowering it is left to someone else.
        // The two flags are independent: raising one leaves the other down.
        const auto flag = list.nestedPrinting(shell::PrintingFlag::After::Kept);
        EXPECT_TRUE(settings.NestedPrintingInProgress);
        EXPECT_FALSE(settings.PrintingInProgress);
    }
    EXPECT_TRUE(settings.NestedPrintingInProgress);
}

} // namespace
