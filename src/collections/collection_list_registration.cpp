/*
 * Registers the collection list screens as factories and then installs the collections door.
 * Nothing is built here: each factory makes its window when it is called.
 */
#include "collections/collection_list_registration.h"

#include "collections/collection_screens.h"
#include "collections/tfrmtahs.h"
#include "collections/tfrmthsdet.h"
#include "collections/tfrmthslst.h"
#include "collections/tfrmthslst1.h"
#include "collections/tfrmthslst2.h"
#include "shell/screen_registry.h"

namespace collections {

void registerCollectionListScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    // The factories hold `globals` and `dm` by reference, so both must live as long as a
    // registered factory can still be called.
    r.registerScreen(QStringLiteral("TFRMTHSLST"), [&globals, &dm] { return new TFRMTHSLST(dm, globals); });
    r.registerScreen(QStringLiteral("TFRMTHSLST1"), [&globals, &dm] { return new TFRMTHSLST1(dm, globals); });
    r.registerScreen(QStringLiteral("TFRMTHSLST2"), [&globals, &dm] { return new TFRMTHSLST2(dm, globals); });
    r.registerScreen(QStringLiteral("TFRMTAHS"), [&globals, &dm] { return new TFRMTAHS(dm, globals); });
    r.registerScreen(QStringLiteral("TFRMTHSDET"), [&globals, &dm] { return new TFRMTHSDET(dm, globals); });
    installCollectionsDoor();
}

} // namespace collections
