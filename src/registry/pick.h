#pragma once

#include "registry/search.h"

#include <QString>
#include <functional>
#include <optional>

namespace shell {
class GlobalSettings;
class ZForm;
} // namespace shell

namespace registry {

// How the other subsystems ask for a person or a taxpayer: each function opens the search
// dialog of the layout the setting ARATUR names (or the one given), waits for it and returns the
// choice, or nothing when the user left with "ESC-Çıkış". They show windows, so they live in the
// window-side pick_dialogs.cpp.

struct PersonPick {
    qint64 registryNo = 0;   // TEKSICNO
};

struct TaxpayerPick {
    qint64 taxpayerNo = 0;   // MUKNO
    qint64 registryNo = 0;   // its TEKSICNO
};

// The window names of a family's layouts: TFRMSICARA, TFRMSICARA1, TFRMSICARA2 and TFRMMUKARA,
// TFRMMUKARA1, TFRMMUKARA2.
QString searchScreenName(SearchFamily family, SearchLayout layout);

std::optional<PersonPick> pickPerson(const shell::GlobalSettings& settings);
std::optional<PersonPick> pickPerson(SearchLayout layout);
std::optional<TaxpayerPick> pickTaxpayer(const shell::GlobalSettings& settings);
std::optional<TaxpayerPick> pickTaxpayer(SearchLayout layout);
// Whether the taxpayer search of the layout can be shown (its window is registered); a command
// that starts with the search does nothing when it cannot.
bool taxpayerSearchAvailable(SearchLayout layout);

// The free taxpayer numbers (TFRMBOSMUK opened to pick, shown modally): the number picked, or
// nothing when the window was left without one.
std::optional<qint64> pickFreeTaxpayerNumber();

// Shows a dialog modally and returns when it is closed (the identity query's result window).
using DialogRunner = std::function<void(shell::ZForm&)>;

// How the searches are answered. The program's way shows the search dialog with exec() and takes
// its choice; tests put in a runner that answers for the dialog it is given (driving it, or as
// the user would have: the choice, or nothing for "ESC-Çıkış"; a person search reads only the
// registry number), and get the program's way back with an empty function.
using SearchRunner = std::function<std::optional<TaxpayerPick>(shell::ZForm&)>;
void setDialogRunner(SearchRunner runner);
// The choice a search dialog was last closed with: nothing when it was left, or when the window
// is no search dialog.
std::optional<TaxpayerPick> choiceOf(const shell::ZForm& dialog);

} // namespace registry
