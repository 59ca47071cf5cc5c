/*
 * Makes the debt statement reachable by name through the screen registry, and through two doors,
 * one for the declaration work screens and one for the registry windows. Each door's handler turns
 * its caller's request into a call that opens the statement.
 */
#include "debts/debt_screens.h"

#include "debts/debt_api.h"
#include "debts/tfrmborcdok.h"
#include "declaration_screens/work_screen_doors.h"
#include "registry/taxpayer_windows_api.h"
#include "shell/screen_registry.h"

namespace debts {

void registerDebtScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    shell::ScreenRegistry::instance().registerScreen(kStatementScreen,
                                                     [&globals, &dm] { return new TFRMBORCDOK(dm, globals); });
    // The declaration work screens' statement of their taxpayer.
    declaration_screens::debtStatementDoor().install(
        [](QWidget*, const declaration_screens::TaxpayerAccount& a) -> std::optional<bool> {
            // A statement that did not open is answered with an empty optional, not with false.
            if (!openTaxpayerStatement(a.MUKNO, a.TEKSICNO)) return std::nullopt;
            return true;
        });
    registry::debtStatementDoor().install(
        [](QWidget*, const registry::DebtStatementRequest& r) -> std::optional<bool> {
            const StatementKind kind = r.of == registry::DebtStatementRequest::Of::Taxpayer ? StatementKind::Taxpayer
                                                                                          : StatementKind::Registry;
            // Registry number first here, the reverse of openTaxpayerStatement above.
            if (!openDebtStatement(kind, r.TEKSICNO, r.MUKNO)) return std::nullopt;
            return true;
        });
}

} // namespace debts
