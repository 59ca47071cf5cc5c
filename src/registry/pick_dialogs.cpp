#include "registry/pick.h"

#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"

namespace registry {

namespace {

DialogRunner& runner()
{
    static DialogRunner r;
    return r;
}

// The dialog shown and closed; nullptr when it is not registered.
shell::ZForm* run(SearchFamily family, SearchLayout layout)
{
    shell::ZForm* dialog = shell::ScreenRegistry::instance().screen(searchScreenName(family, layout));
    if (!dialog) return nullptr;
    if (runner()) runner()(*dialog);
    else dialog->exec();
    return dialog;
}

} // namespace

QString searchScreenName(SearchFamily family, SearchLayout layout)
{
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
    shell::ZForm* dialog = run(SearchFamily::Person, layout);
    if (!dialog || dialog->Tag != 1) return std::nullopt;
    return PersonPick{dialog->var(QStringLiteral("SelectedRegistryNo")).toLongLong()};
}

std::optional<PersonPick> pickPerson(const shell::GlobalSettings& settings)
{
    return pickPerson(searchLayoutOf(settings.registry.ARATUR));
}

std::optional<qint64> pickFreeTaxpayerNumber()
{
    shell::ZForm* window = shell::ScreenRegistry::instance().screen(QStringLiteral("TFRMBOSMUK"));
    if (!window) return std::nullopt;
    window->Tag = 1;
    window->setVar(QStringLiteral("SelectedFreeTaxpayerNo"), 0);
    window->exec();
    const qint64 picked = window->var(QStringLiteral("SelectedFreeTaxpayerNo")).toLongLong();
    if (window->Tag != 1 || picked <= 0) return std::nullopt;
    return picked;
}

std::optional<TaxpayerPick> pickTaxpayer(SearchLayout layout)
{
    shell::ZForm* dialog = run(SearchFamily::Taxpayer, layout);
    if (!dialog || dialog->Tag != 1) return std::nullopt;
    return TaxpayerPick{dialog->var(QStringLiteral("SelectedTaxpayerNo")).toLongLong(),
                        dialog->var(QStringLiteral("SelectedRegistryNo")).toLongLong()};
}

std::optional<TaxpayerPick> pickTaxpayer(const shell::GlobalSettings& settings)
{
    return pickTaxpayer(searchLayoutOf(settings.registry.ARATUR));
}

void setDialogRunner(DialogRunner r)
{
    runner() = std::move(r);
}

} // namespace registry
