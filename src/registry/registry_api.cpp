/*
 * Opens the registry's editing windows for callers and hands back the number or profession they
 * produced. Each open function takes the same path: find the registered window, give it the
 * request, show it until it closes, then read the result only if it was accepted. An empty result
 * therefore means either that the window is not registered or that it was left without accepting.
 */
#include "registry/registry_api.h"

#include "registry/tfrmmesekle.h"
#include "registry/tfrmmndegis.h"
#include "registry/tfrmmukbil.h"
#include "registry/tfrmmukbir.h"
#include "registry/tfrmmuksec.h"
#include "registry/tfrmscdegis.h"
#include "registry/tfrmsdeg.h"
#include "registry/tfrmsicbil.h"
#include "shell/screen_registry.h"

namespace registry {

namespace {

// The name and the class must both fit the registration; callers test the pointer for null before
// they touch the window.
template <typename Window>
Window* window(const char* name)
{
    return shell::ScreenRegistry::instance().screenAs<Window>(QString::fromLatin1(name));
}

// Separate from the runner of the search dialogs: replacing one leaves the other as it was.
std::function<void(shell::ZForm&)>& runner()
{
    static std::function<void(shell::ZForm&)> r;
    return r;
}

// A runner returns nothing, so it has to leave its outcome in the window itself; the callers read
// accepted() and the result straight after this returns.
void show(shell::ZForm& w)
{
    if (runner()) runner()(w);
    else w.exec();
}

} // namespace

std::optional<qint64> openPersonEditor(const PersonEdit& edit)
{
    auto* w = window<TFRMSICBIL>("TFRMSICBIL");
    if (!w) return std::nullopt;
    w->setEdit(edit);
    show(*w);
    return w->accepted() ? w->savedRegistryNo() : std::nullopt;
}

std::optional<qint64> openTaxpayerEditor(const TaxpayerEdit& edit)
{
    auto* w = window<TFRMMUKBIL>("TFRMMUKBIL");
    if (!w) return std::nullopt;
    w->setEdit(edit);
    show(*w);
    return w->accepted() ? w->savedTaxpayerNo() : std::nullopt;
}

bool taxpayerEditorAvailable()
{
    // Lets a caller tell a missing editor from one the user left, which openTaxpayerEditor()
    // reports alike.
    return shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMMUKBIL")) != nullptr;
}

std::optional<NewProfession> openProfessionDialog(const QList<NewProfession>& alreadyAdded)
{
    auto* w = window<TFRMMESEKLE>("TFRMMESEKLE");
    if (!w) return std::nullopt;
    // These professions are not in the table yet, so the window can learn of them only from this
    // list. The assignment also replaces the list of an earlier opening.
    w->alreadyAdded = alreadyAdded;
    show(*w);
    if (!w->accepted()) return std::nullopt;
    return w->added();
}

std::optional<qint64> openTaxpayerNoChange(const TaxpayerNoChange& change)
{
    auto* w = window<TFRMMNDEGIS>("TFRMMNDEGIS");
    if (!w) return std::nullopt;
    w->setRequest(change);
    show(*w);
    return w->accepted() ? w->newNumber() : std::nullopt;
}

std::optional<qint64> openTaxpayerMerge(qint64 taxpayerNo)
{
    auto* w = window<TFRMMUKBIR>("TFRMMUKBIR");
    if (!w) return std::nullopt;
    // Must precede show(): the window reads its source taxpayer by this number as soon as it is
    // shown.
    w->setTaxpayer(taxpayerNo);
    show(*w);
    return w->accepted() ? w->merged() : std::nullopt;
}

std::optional<qint64> openPersonMove(qint64 taxpayerNo)
{
    auto* w = window<TFRMSCDEGIS>("TFRMSCDEGIS");
    if (!w) return std::nullopt;
    w->setTaxpayer(taxpayerNo);
    show(*w);
    return w->accepted() ? w->moved() : std::nullopt;
}

std::optional<qint64> openRegistryNoChange(qint64 registryNo)
{
    auto* w = window<TFRMSDEG>("TFRMSDEG");
    if (!w) return std::nullopt;
    w->setRegistryNo(registryNo);
    show(*w);
    return w->accepted() ? w->newNumber() : std::nullopt;
}

std::optional<qint64> openVoucherPersonChoice(qint64 taxpayerNo)
{
    auto* w = window<TFRMMUKSEC>("TFRMMUKSEC");
    if (!w) return std::nullopt;
    w->setTaxpayer(taxpayerNo);
    show(*w);
    return w->accepted() ? w->chosen() : std::nullopt;
}

void setWindowRunner(std::function<void(shell::ZForm&)> r)
{
    // Stays in force for all later openings until replaced; an empty function brings exec() back.
    runner() = std::move(r);
}

} // namespace registry
