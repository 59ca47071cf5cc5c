#include "office/shell_screens.h"

#include "office/office_doors.h"
#include "office/program_update.h"
#include "office/program_update_commands.h"
#include "office/schema_upgrade.h"
#include "shell/screen_registry.h"
#include "office/tfrmabout.h"
#include "office/tfrmdkont.h"
#include "office/tfrmhaklar.h"
#include "office/tfrmizlem.h"
#include "office/tfrmmail.h"
#include "office/tfrmpasdeg.h"
#include "office/tfrmpsswd.h"
#include "office/tfrmsifre.h"
#include "office/tfrmsystem.h"
#include "office/tfrmtargir.h"
#include "office/tfrmupdate.h"
#include "office/tfrmuser.h"
#include "office/tfrmuserstan.h"
#include "office/tfrmverbilgi.h"
#include "office/tfrmylgir.h"

#include <QLineEdit>

namespace shell {

std::function<void(const QString&)>& programUpdater()
{
    static std::function<void(const QString&)> updater;
    return updater;
}

void registerShellScreens(GlobalSettings& globals, TDM& dm, QSettings& store)
{
    auto& r = ScreenRegistry::instance();
    r.registerScreen("TFRMYLGIR", [] { return new TFRMYLGIR; });
    r.registerScreen("TFRMABOUT", [] { return new TFRMABOUT; });
    r.registerScreen("TFRMUPDATE", [] { return new TFRMUPDATE; });
    r.registerScreen("TFRMGDBUPDATE", [] { return new TFRMGDBUPDATE; });
    r.registerScreen("TFRMTARGIR", [] { return new TFRMTARGIR; });
    r.registerScreen("TFRMPSSWD", [&globals, &dm] { return new TFRMPSSWD(dm, globals); });
    r.registerScreen("TFRMUSERSTAN", [&globals, &dm] { return new TFRMUSERSTAN(dm, globals); });
    r.registerScreen("TFRMUSER", [&globals, &dm] { return new TFRMUSER(dm, globals); });
    r.registerScreen("TFRMHAKLAR", [&globals, &dm] { return new TFRMHAKLAR(dm, globals); });
    r.registerScreen("TFRMSIFRE", [] { return new TFRMSIFRE; });
    r.registerScreen("TFRMPASDEG", [&globals, &dm] { return new TFRMPASDEG(dm, globals); });
    r.registerScreen("TFRMIZLEM", [&globals, &dm] { return new TFRMIZLEM(dm, globals); });
    r.registerScreen("TFRMDKONT", [&globals, &dm] { return new TFRMDKONT(dm, globals); });
    r.registerScreen("TFRMVERBILGI", [&globals] { return new TFRMVERBILGI(globals, ProgramUpdater::instance()); });
    r.registerScreen("TFRMMAIL", [&globals] { return new TFRMMAIL(globals); });
    // The schema check offers the update; it runs to its end before the program ends.
    programUpdater() = [](const QString& mode) {
        ProgramUpdater& updater = ProgramUpdater::instance();
        PRGGUNCELLE(updater, mode);
        updater.waitForFinished();
    };
    r.registerScreen("TFRMSYSTEM", [&globals, &dm, &store] {
        return new TFRMSYSTEM(store, dm, [&globals] { return globals.LoggedInUserNo; });
    });
}

StartupDialogs programStartupDialogs(GlobalSettings& globals)
{
    StartupDialogs d;
    d.connection = [&globals](ConnectionOpening opening) {
        auto* w = ScreenRegistry::instance().screenAs<TFRMSYSTEM>("TFRMSYSTEM");
        if (!w) return false;
        w->setCurrent(globals.mainDatabase());
        const bool connected = w->open(opening);
        if (connected) {
            globals.registry.YIL = w->current().YIL;
            globals.registry.VT = w->current().VT;
            globals.registry.ChSet = w->current().ChSet;
            globals.registry.SRV = w->current().SRV;
            globals.registry.PORT = w->current().port;
            globals.registry.FirebirdPassword = w->current().firebirdPassword;
            globals.registry.YOL = w->current().YOL;
        }
        return connected;
    };
    d.login = [] {
        LoginOutcome out;
        auto* w = ScreenRegistry::instance().screenAs<TFRMPSSWD>("TFRMPSSWD");
        if (!w) return LoginOutcome{2, 0, {}};
        w->exec();
        out.result = w->LoginResult;
        out.userNo = w->LoginUserNo;
        out.loginName = w->Edit1->text();
        return out;
    };
    // The schema-version check, the desk picker and the settings editor belong to later
    // subsystems; until they register their windows the start-up goes on without them.
    d.schemaCheck = [] {
        // A database newer than the program: the update is offered in mode "0" (it asks first).
        const auto offerUpdate = [] {
            if (const auto& updater = programUpdater()) updater(QStringLiteral("0"));
        };
        return VERKONT(DM().main(), offerUpdate) == SchemaCheck::Current;
    };
    d.deskPicker = [&globals] {
        if (const auto desk = deskPickDoor().open(nullptr, {})) globals.registry.VEZNO = *desk;
    };
    // No desk defined yet: the desk check opens the desk definitions (it asks first).
    d.deskDefinitions = [] {
        if (ZForm* w = ScreenRegistry::instance().screen("TFRMVEZTAN")) w->exec();
    };
    // With logins on, the start's period check comes before anyone has logged in: the window
    // does not open, the warning stands alone, and the period is typed after the login from the
    // menu.
    d.settingsEditor = [&globals] { return settingsEditorDoor().open(nullptr, {}).value_or(globals.registry.YIL); };
    return d;
}

} // namespace shell
