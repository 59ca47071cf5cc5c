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

class ProbeList : public shell::ReportListWindow {
public:
    ProbeList(shell::TDM& dm, shell::GlobalSettings& settings)
        : ReportListWindow(dm, shell::listSettingsSource(settings), nullptr)
    {
    }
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
    EXPECT_EQ(list.PrintingInProgress, &settings.PrintingInProgress);
    EXPECT_EQ(list.NestedPrintingInProgress, &settings.NestedPrintingInProgress);
}

TEST(ListSettings, AKeptListFollowsTheSettingsAsTheyStandNow)
{
    ensureQApplication();
    shell::TDM dm;
    shell::GlobalSettings settings;
    ProbeList list(dm, settings);

    struct Case {
        const char* rsor;
        const char* oniz;
        bool atOnce;
    };
    for (const Case& c : {Case{"A", "E", true}, Case{"P", "H", false}, Case{"A", "", true}, Case{"", "E", false}}) {
        settings.registry.RSOR = QString::fromLatin1(c.rsor);
        settings.ETANIM.ONIZ = QString::fromLatin1(c.oniz);
        EXPECT_EQ(list.listsAtOnce(), c.atOnce) << c.rsor;
        EXPECT_EQ(list.previewLetter(), QString::fromLatin1(c.oniz)) << c.oniz;
    }

    {
        const auto flag = list.printing(shell::PrintingFlag::After::Lowered);
        EXPECT_TRUE(settings.PrintingInProgress);
        EXPECT_FALSE(settings.NestedPrintingInProgress);
    }
    EXPECT_FALSE(settings.PrintingInProgress);
    {
        const auto flag = list.nestedPrinting(shell::PrintingFlag::After::Kept);
        EXPECT_TRUE(settings.NestedPrintingInProgress);
        EXPECT_FALSE(settings.PrintingInProgress);
    }
    EXPECT_TRUE(settings.NestedPrintingInProgress);
}

} // namespace
