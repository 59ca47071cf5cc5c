/*
 * Opens the list windows modally and switches the dispatch summary's transfer. Each opener fetches
 * its screen from the registry, hands it its data and then runs it as a dialog, so the data has to
 * be in place before the dialog starts.
 */
#include "collections/collection_list_api.h"

#include "collections/collection_api.h"
#include "collections/tfrmthsicm2.h"
#include "collections/tfrmthsicm3.h"
#include "collections/tfrmthskont.h"
#include "shell/screen_registry.h"

namespace collections {

namespace {

const QString kDispatchSummary = QStringLiteral("TFRMTHSICM2");

} // namespace

bool openCollectionCheck(const QList<CheckedVoucher>& rows)
{
    auto* check = shell::ScreenRegistry::instance().screenAs<TFRMTHSKONT>(QStringLiteral("TFRMTHSKONT"));
    if (!check) return false;
    // The check walks the rows it is handed; without them it would compare nothing of the list.
    check->openerRows = rows;
    runCollectionDialog(*check);
    return true;
}

bool openDispatchSummary(const DispatchSummaryOpening& opening)
{
    auto* summary = shell::ScreenRegistry::instance().screenAs<TFRMTHSICM2>(kDispatchSummary);
    if (!summary) return false;
    // Only the types present get their amount; the others show "0".
    summary->resetPaymentTypes();
    // Has to follow resetPaymentTypes: the window is kept between openings, so a type absent from
    // this selection would otherwise keep its earlier amount.
    summary->prepare(opening.selection, opening.typeTotals, opening.range);
    runCollectionDialog(*summary);
    return true;
}

void setDispatchSummaryTransfer(bool enabled)
{
    auto& registry = shell::ScreenRegistry::instance();
    // Asked before screenAs, so that a mere switch does not bring the summary into being.
    if (!registry.isCreated(kDispatchSummary)) return;
    if (auto* summary = registry.screenAs<TFRMTHSICM2>(kDispatchSummary)) summary->setTransferEnabled(enabled);
}

bool openDetailedSummary(const DetailedSelection& selection)
{
    auto* summary = shell::ScreenRegistry::instance().screenAs<TFRMTHSICM3>(QStringLiteral("TFRMTHSICM3"));
    if (!summary) return false;
    summary->prepare(selection);
    runCollectionDialog(*summary);
    return true;
}

} // namespace collections
