/*
 * Turns a request for a person or taxpayer into a modal search and its result into plain numbers.
 * The pick functions settle on a layout, run() finds the window registered under the matching name
 * and shows it, and choiceOf() reads the selection back. A runner kept for the whole process can
 * take the place of exec() in run(); the free-number picker bypasses it and executes its own
 * window.
 */
#include "registry/pick.h"

#include "registry/search_dialog.h"
#include "registry/tfrmbosmuk.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace registry {

namespace {

SearchRunner& runner()
{
    static SearchRunner r;
    return r;
}

// The dialog shown and closed: its choice, or nothing when it was left or is not registered.
std::optional<TaxpayerPick> run(SearchFamily family, SearchLayout layout)
{
    auto& screens = shell::ScreenRegistry::instance();
    const QString name = searchScreenName(family, layout);
    // A test's runner answers for whatever window it registered under the dialog's name.
    if (runner()) {
        shell::ZForm* standIn = screens.screen(name);
        return standIn ? runner()(*standIn) : std::nullopt;
    }
    auto* dialog = screens.screenAs<SearchDialog>(name);
    if (!dialog) return std::nullopt;
    dialog->exec();
    return choiceOf(*dialog);
}

} // namespace

std::optional<TaxpayerPick> choiceOf(const shell::ZForm& dialog)
{
    // The pointer form of the cast gives null for another kind of window instead of throwing. The
    // selection is read only after accepted(), so a row merely highlighted in a dialog the user
    // left is not returned.
    const auto* search = dynamic_cast<const SearchDialog*>(&dialog);
    if (!search || !search->accepted()) return std::nullopt;
    return TaxpayerPick{search->selectedTaxpayerNo(), search->selectedRegistryNo()};
}

QString searchScreenName(SearchFamily family, SearchLayout layout)
{
    // The result must match the name the window is registered under: Person with NoList gives
    // "TFRMSICARA2", Full adds no digit. A value outside the enum falls back to the Full name.
    const QString base = family == SearchFamily::Person ? QStringLiteral("TFRMSICARA") : QStringLiteral("TFRMMUKARA");
    switch (layout) {
    case SearchLayout::Full: return base;
    case SearchLayout::Short: return base + "1";
    case SearchLayout::NoList: return base + "2";
    }
    return base;
}

std::optional<PersonPick> pickPerson(SearchLayout layout)
{
    const std::optional<TaxpayerPick> choice = run(SearchFamily::Person, layout);
    if (!choice) return std::nullopt;
    return PersonPick{choice->registryNo};
}

std::optional<PersonPick> pickPerson(const shell::GlobalSettings& settings)
{
    return pickPerson(searchLayoutOf(settings.registry.ARATUR));
}

std::optional<qint64> pickFreeTaxpayerNumber()
{
    auto* window = shell::ScreenRegistry::instance().screenAs<TFRMBOSMUK>(QStringLiteral("TFRMBOSMUK"));
    if (!window) return std::nullopt;
    // Picking mode is on only around exec(), because the registry's window can be opened again for
    // other uses. The pick is read after the mode is switched off, so setPicking(false) must not
    // clear it.
    window->setPicking(true);
    window->exec();
    window->setPicking(false);
    const std::optional<qint64> picked = window->accepted() ? window->picked() : std::nullopt;
    // Numbers of zero or below count as no pick, so a caller that gets a value can rely on it
    // being positive.
    if (!picked || *picked <= 0) return std::nullopt;
    return picked;
}

std::optional<TaxpayerPick> pickTaxpayer(SearchLayout layout)
{
    return run(SearchFamily::Taxpayer, layout);
}

bool taxpayerSearchAvailable(SearchLayout layout)
{
    return shell::ScreenRegistry::instance().screen(searchScreenName(SearchFamily::Taxpayer, layout)) != nullptr;
}

std::optional<TaxpayerPick> pickTaxpayer(const shell::GlobalSettings& settings)
{
    return pickTaxpayer(searchLayoutOf(settings.registry.ARATUR));
}

void setDialogRunner(SearchRunner r)
{
    runner() = std::move(r);
}

} // namespace registry
