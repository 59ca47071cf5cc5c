/*
 * Ties the two transfer screens to the rest of the program and offers the recovery of unsettled
 * transfers. Each screen is registered under its name, and a door installed for the collection or
 * accrual side later fetches that screen by the same name, opens it with the request and runs its
 * dialog. Recovery runs apart from the screens, on a connection of its own.
 */
#include "accounting/accounting_screens.h"

#include "accounting/tfrmthkmuhakt.h"
#include "accounting/tfrmthsmuhakt.h"
#include "accounting/accounting_connection.h"
#include "accounting/transfer_frame.h"
#include "accruals/accrual_api.h"
#include "collections/collection_api.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QString>

namespace accounting {

// The factories hold references to globals and dm, so both must outlive every later creation of a
// screen.
void registerAccountingScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    auto& r = shell::ScreenRegistry::instance();
    r.registerScreen("TFRMTHSMUHAKT", [&globals, &dm] { return new TFRMTHSMUHAKT(dm, globals, readQuentorStore); });
    r.registerScreen("TFRMTHKMUHAKT", [&globals, &dm] { return new TFRMTHKMUHAKT(dm, globals, readQuentorStore); });
    // The summaries of the earlier libraries hand their dispatch lists over through their doors.
    collections::collectionTransferDoor().install(
        [](QWidget*, const collections::CollectionTransferRequest& request) -> std::optional<bool> {
            auto* w = shell::ScreenRegistry::instance().screenAs<TFRMTHSMUHAKT>(QStringLiteral("TFRMTHSMUHAKT"));
            // An empty optional tells the caller that no screen could be had, as distinct from a
            // dialog that ran.
            if (!w) return std::nullopt;
            w->open(request);
            collections::runCollectionDialog(*w);
            // True whatever came of the dialog; the accrual door below returns the screen's
            // accepted() instead.
            return true;
        });
    accruals::accrualTransferDoor().install(
        [](QWidget*, const accruals::AccrualTransferRequest& request) -> std::optional<bool> {
            auto* w = shell::ScreenRegistry::instance().screenAs<TFRMTHKMUHAKT>(QStringLiteral("TFRMTHKMUHAKT"));
            if (!w) return std::nullopt;
            w->open(request);
            accruals::runAccrualDialog(*w);
            return w->accepted();
        });
}

QString recoveryMessage(int completed, int undone, int running)
{
    return QStringLiteral("Bekleyen aktarmalar: %1 tamamlandı, %2 geri alındı, %3 hâlâ sürüyor.")
        .arg(completed)
        .arg(undone)
        .arg(running);
}

bool recoverPendingTransfers(shell::TDM& dm)
{
    std::unique_ptr<db::Connection> accountingDb;
    try {
        accountingDb = openAccountingDatabase(readQuentorStore());
    } catch (const AccountingOpenError& e) {
        shell::showWarning(e.message());
        return false;
    }
    // Outside the try block: only a failed opening becomes a warning here, while an error during
    // recovery goes on to the caller.
    const RecoveryResult r = recoverTransfers(dm.main(), *accountingDb);
    shell::showInformation(recoveryMessage(r.completed, r.undone, r.running));
    return true;
}

} // namespace accounting
