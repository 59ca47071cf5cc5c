#include "property/property_list_screens.h"

#include "property/tfrmarlist.h"
#include "property/tfrmbinalist.h"
#include "property/tfrmbyelist.h"
#include "property/tfrmctvlist.h"
#include "property/tfrmhatalist.h"
#include "property/tfrmistat.h"
#include "property/tfrmtapulist.h"
#include "property/tfrmzrplist.h"
#include "shell/screen_registry.h"

namespace property {

void registerPropertyListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMZRPLIST", [&globals, &dm] { return new TFRMZRPLIST(dm, globals); });
    r.registerScreen("TFRMBINALIST", [&globals, &dm] { return new TFRMBINALIST(dm, globals); });
    r.registerScreen("TFRMARLIST", [&globals, &dm] { return new TFRMARLIST(dm, globals); });
    r.registerScreen("TFRMCTVLIST", [&globals, &dm] { return new TFRMCTVLIST(dm, globals); });
    r.registerScreen("TFRMTAPULIST", [&globals, &dm] { return new TFRMTAPULIST(dm, globals); });
    r.registerScreen("TFRMISTAT", [&globals, &dm] { return new TFRMISTAT(dm, globals); });
    r.registerScreen("TFRMHATALIST", [&globals, &dm] { return new TFRMHATALIST(dm, globals); });
    r.registerScreen("TFRMBYELIST", [&globals, &dm] { return new TFRMBYELIST(dm, globals); });
}

} // namespace property
