/*
 * Opens the declaration windows by looking each up in the shell's registry under its name. showFor
 * runs before exec because exec holds control until the modal window closes, so the taxpayer has
 * to be set by then. A true result means the window was found and shown, not that anything was
 * printed or changed.
 */
#include "declaration_screens/declaration_screens_api.h"

#include "declaration_screens/declaration_form_window.h"
#include "declaration_screens/tfrmbeylist.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "shell/screen_registry.h"

namespace declaration_screens {

QString declarationFormName(PropertyKind kind)
{
    switch (kind) {
    case PropertyKind::Building: return QStringLiteral("TFRMBEYBINA");
    case PropertyKind::Plot: return QStringLiteral("TFRMBEYARSA");
    case PropertyKind::Land: return QStringLiteral("TFRMBEYARAZI");
    }
    // Reached for a kind outside the three cases; the name is then empty.
    return {};
}

bool showDeclarationForms(PropertyKind kind, qint64 MUKNO)
{
    auto* forms = shell::ScreenRegistry::instance().screenAs<DeclarationFormWindow>(declarationFormName(kind));
    if (!forms) return false;
    forms->showFor(MUKNO);
    forms->exec();
    return true;
}

bool showDeclarationPrinting(qint64 MUKNO, int year)
{
    auto* printing = shell::ScreenRegistry::instance().screenAs<TFRMBEYYAZ>(QStringLiteral("TFRMBEYYAZ"));
    if (!printing) return false;
    printing->showFor(MUKNO, year);
    printing->exec();
    return true;
}

bool showDeclarationList(qint64 MUKNO, std::optional<QString> yearText)
{
    auto* list = shell::ScreenRegistry::instance().screenAs<TFRMBEYLIST>(QStringLiteral("TFRMBEYLIST"));
    if (!list) return false;
    list->showFor(MUKNO, std::move(yearText));
    list->exec();
    return true;
}

} // namespace declaration_screens
