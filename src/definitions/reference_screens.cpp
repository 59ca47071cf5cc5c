/*
 * Ties the reference screens to the shell by name. Each registered factory is a lambda that builds
 * its screen on demand, in most cases from the same dm and globals. The two doors at the end go
 * through the same registry: when called, they fetch a screen under its key, run it modally and
 * turn its state into the door's answer. The keys used there must therefore stay equal to the ones
 * registered here.
 */
#include "definitions/central_server.h"
#include "definitions/definition_screens.h"
#include "definitions/tfrmacdegtan.h"
#include "definitions/tfrmaspay.h"
#include "definitions/tfrmfaiztan.h"
#include "definitions/tfrmformtan.h"
#include "definitions/tfrmguncsor.h"
#include "definitions/tfrmhesbil.h"
#include "definitions/tfrmhestan.h"
#include "definitions/tfrmimalbed.h"
#include "definitions/tfrmimbgir.h"
#include "definitions/tfrmsabtan.h"
#include "definitions/tfrmturtan.h"
#include "definitions/tfrmvertan.h"
#include "definitions/tfrmvez.h"
#include "definitions/tfrmveztan.h"
#include "office/office_doors.h"
#include "shell/screen_registry.h"

#include <QSettings>

namespace definitions {

// The factories capture globals, dm and store by reference, so all three must outlive any later
// use of the registry and not just this call.
void registerReferenceScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTURTAN", [&globals, &dm] { return new TFRMTURTAN(dm, globals); });
    r.registerScreen("TFRMACDEGTAN", [&globals, &dm] { return new TFRMACDEGTAN(dm, globals); });
    r.registerScreen("TFRMASPAY", [&globals, &dm] { return new TFRMASPAY(dm, globals); });
    r.registerScreen("TFRMVERTAN", [&globals, &dm] { return new TFRMVERTAN(dm, globals); });
    r.registerScreen("TFRMIMALBED", [&globals, &dm, &store] {
        auto* w = new TFRMIMALBED(dm, globals);
        // Read at each download: a changed setting needs no restart.
        w->centralPlace = [&store] { return centralConnectionParams(readCentralServerSettings(store)); };
        return w;
    });
    r.registerScreen("TFRMIMBGIR", [&globals, &dm] { return new TFRMIMBGIR(dm, globals); });
    // The one screen here built without dm or globals, so its factory captures nothing.
    r.registerScreen("TFRMGUNCSOR", [] { return new TFRMGUNCSOR; });
    r.registerScreen("TFRMHESTAN", [&globals, &dm] { return new TFRMHESTAN(dm, globals); });
    r.registerScreen("TFRMHESBIL", [&globals, &dm] { return new TFRMHESBIL(dm, globals); });
    r.registerScreen("TFRMFAIZTAN", [&globals, &dm] { return new TFRMFAIZTAN(dm, globals); });
    r.registerScreen("TFRMSABTAN", [&globals, &dm] { return new TFRMSABTAN(dm, globals); });
    r.registerScreen("TFRMFORMTAN", [&globals, &dm] { return new TFRMFORMTAN(dm, globals); });
    r.registerScreen("TFRMVEZTAN", [&globals, &dm] { return new TFRMVEZTAN(dm, globals); });
    r.registerScreen("TFRMVEZ", [&globals, &dm] { return new TFRMVEZ(dm, globals); });
    // The main menu opens the layouts of one document; the start-up's desk check the desk picker.
    shell::stationeryLayoutsDoor().install([](QWidget*, shell::StationeryKind kind) -> std::optional<bool> {
        auto* w = shell::ScreenRegistry::instance().screenAs<TFRMFORMTAN>(QStringLiteral("TFRMFORMTAN"));
        // An empty optional means there was no screen to ask, which differs from false, a screen
        // that was shown but not accepted.
        if (!w) return std::nullopt;
        // The kind is set before exec() so the dialog opens on the right document; any kind other
        // than Notice opens the receipt layouts.
        w->setKind(kind == shell::StationeryKind::Notice ? DocumentKind::Notice : DocumentKind::Receipt);
        w->exec();
        return w->accepted();
    });
    shell::deskPickDoor().install([](QWidget*, const shell::DeskPickRequest&) -> std::optional<int> {
        auto* w = shell::ScreenRegistry::instance().screenAs<TFRMVEZ>(QStringLiteral("TFRMVEZ"));
        if (!w) return std::nullopt;
        w->exec();
        return w->desk();
    });
}

} // namespace definitions
