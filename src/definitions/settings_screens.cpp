/*
 * Registers the settings screen and installs the door through which other code opens it and gets
 * the work year back. The lambdas keep references to globals, dm and store, so these must outlive
 * the registry and the door.
 */
#include "definitions/definition_screens.h"

#include "definitions/tfrmgentan.h"
#include "office/office_doors.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"

#include <QLineEdit>

namespace definitions {

void registerSettingsScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMGENTAN", [&globals, &dm, &store] {
        auto* w = new TFRMGENTAN(dm, globals);
        w->workstationValuesSaved = [&globals, &store] { globals.writeWorkstationValues(store); };
        return w;
    });
    // The start-up's period check and the work-year switch read the work year typed here.
    shell::settingsEditorDoor().install([](QWidget*, const shell::SettingsEditRequest&) -> std::optional<QString> {
        auto* w = shell::ScreenRegistry::instance().screenAs<TFRMGENTAN>(QStringLiteral("TFRMGENTAN"));
        // No screen, or one that may not open, gives no year; otherwise the text is read after the
        // modal exec returns.
        if (!w || !w->mayOpen()) return std::nullopt;
        w->exec();
        return w->MaskEdit1->text();
    });
}

} // namespace definitions
