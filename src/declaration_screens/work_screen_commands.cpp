/*
 * Opens other windows from a work screen and refreshes the screen afterwards. Each opener reports
 * success as a bool, and the caller's `afterClose` runs only on true, so a window that was not
 * shown causes no reload. Valuing a property is the one command with decisions of its own: it
 * settles the tax year, and that year's general-period flag goes into both the shared settings and
 * the valuation input.
 */
#include "declaration_screens/work_screen_commands.h"

#include "declaration_screens/work_screen_operations.h"
#include "declarations/declaration_run_api.h"
#include "declarations/valuation.h"
#include "declarations/valuation_window.h"
#include "property/property_api.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"
#include "shell/zform.h"

#include <QTableWidget>

namespace declaration_screens {

QTableWidget* workScreenGrid(QWidget* parent, const QStringList& headers)
{
    auto* g = new QTableWidget(0, int(headers.size()), parent);
    g->setHorizontalHeaderLabels(headers);
    shell::setUpListGrid(g);
    return g;
}

bool runDeclarationsOf(shell::TDM& dm, qint64 MUKNO, int workingYear, const AfterClose& afterClose)
{
    if (!declarations::openDeclarationRun(dm.main(), MUKNO, workingYear)) return false;
    afterClose();
    return true;
}

void valuePropertyOf(shell::TDM& dm, shell::GlobalSettings& settings, qint64 MUKNO, qint64 EMHARNO,
                     const QString& EMTUR, int workingYear, const AfterClose& afterClose)
{
    const int latest = latestDeclaredYear(dm.main(), MUKNO);
    const int Y = workingYear;
    // `&&` stops at the first test, so the question appears only when the previous year is
    // missing; otherwise `yes` is false and the year is chosen without asking.
    const bool yes = previousYearMissing(latest, Y)
                     && shell::askYesNo(QStringLiteral("DİKKAT! Önceki Yıl beyanı Yapılmamıştır.\nHesaplanmamış Yıl "
                                                       "İçin Hesap Yapmak istermisiniz."));
    const int T = valuationTaxYear(latest, Y, yes);
    settings.GeneralDeclarationYear = declarations::isGeneralDeclarationYear(dm.main(), T);
    // An unknown EMTUR opens nothing, but the general-year flag of T is already stored in the
    // settings by then.
    const auto kind = propertyKindFromCode(EMTUR);
    if (!kind) return;
    declarations::ValuationInput input;
    input.MUKNO = MUKNO;
    input.EMHARNO = EMHARNO;
    input.year = T;
    input.generalDeclarationYear = settings.GeneralDeclarationYear;
    input.messagesOn = true;
    if (declarations::showValuation(*kind, input)) afterClose();
}

void openCoOwnerShares(const TitleDeedKeys& keys, const AfterClose& afterClose)
{
    // Each key is cut to 15 characters: an 18-character PARSEL is passed on without its last 3.
    if (property::showCoOwners(
            {keys.PAFTA.left(15), keys.ADA.left(15), keys.PARSEL.left(15), keys.CILT.left(15), keys.SAYFA.left(15)}))
        afterClose();
}

} // namespace declaration_screens
