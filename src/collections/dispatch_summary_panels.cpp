/*
 * Carries what the collection summary windows share: activation on showing, the button states, the
 * print and the hand-over to the transfer screen. The variant's activate runs under runGuarded
 * when the window is shown. A reading made through readSummaryAside leaves its outcome in read_
 * and stopped_, and HAKVER combines these with prepared_, transferEnabled_ and the user's right
 * into the state of the transfer button. HAKVER must therefore run again after one of them
 * changes.
 */
#include "collections/dispatch_summary_panels.h"

#include "collections/collection_api.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/printing_flag.h"
#include "shell/right_codes.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/zform.h"
#include "shell/undm.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>

namespace collections {

namespace {

const QString& kRight = shell::right_code::kReports;

} // namespace

// The summaries ask the same reports right as the lists.
DispatchSummaryForm::DispatchSummaryForm(const char* name, const QString& title, int width, int height,
                                         shell::TDM& dm, shell::GlobalSettings& settings,
                                         std::function<QDate()> today, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings),
      today_(today ? std::move(today) : [] { return QDate::currentDate(); })
{
    setObjectName(name);
    setWindowTitle(title);
    setScreenRight(kRight);
    resize(width, height);
}

void DispatchSummaryForm::showEvent(QShowEvent* event)
{
    // Qt can send further show events to the same window, so activate may run more than once and
    // must cope with that.
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); }, &dm_.main());
}

void DispatchSummaryForm::bindSummaryCommands()
{
    const shell::CommandRight view{kRight, shell::Right::View};
    bindCommand(shell::Command::Print, BitBtn3, [this] { print(); }, view);
    bindCommand(shell::Command::Exit, BitBtn1, [this] { closeFromButton(false); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { transfer(); }); });
}

// stopped_ is tested before read_, so a cancelled reading gets its reason. After a failed reading
// both are false, and the button is disabled with an empty reason.
void DispatchSummaryForm::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BitBtn3, shell::Right::View}});
    // The transfer lives in a later part of the program: until its screen is there, the button
    // cannot do anything and says so by being disabled.
    const bool transferable = prepared_ && transferEnabled_ && collectionTransferDoor().installed() &&
                              shell::isAllowed(settings_, kRight, shell::Right::View);
    // After "Vazgeç" there is no summary to hand on, and the button says so.
    if (transferable && stopped_)
        shell::explainDisabled(BitBtn2, shell::kReadStoppedReason);
    else if (transferable && read_)
        BitBtn2->setEnabled(true);
    else
        shell::explainDisabled(BitBtn2, QString());
}

const db::ConnectionParams& DispatchSummaryForm::readingParams() const
{
    // Gives the parameters of the main connection and not the connection itself; readSummaryAside
    // hands them to readAside.
    return dm_.main().params();
}

void DispatchSummaryForm::showHeader(const DispatchHeader& h)
{
    STTUR->setText(h.STTUR);
    STAC1->setText(h.caption1);
    STVER1->setText(h.value1);
    STAC2->setText(h.caption2);
    STVER2->setText(h.value2);
}

// The order of the amounts fixes their columns after the leading cells: with two leading cells
// GECTHS is in column 2 and TOPTHS in column 6. The model takes over the items, and model_ must be
// set before.
void DispatchSummaryForm::appendSummaryRow(QList<QStandardItem*> leading, const SummaryRow& r)
{
    for (const Money& m : {r.GECTHS, r.YILTHS, r.KDV, r.GEC, r.TOPTHS}) {
        auto* item = new QStandardItem(m.toDisplay());
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        leading << item;
    }
    model_->appendRow(leading);
}

void DispatchSummaryForm::showPrint(const report::PageModel& pages)
{
    // The flag has to stand for the whole of previewOrPrint, and is told of a print for every
    // outcome but Cancelled.
    shell::PrintingFlag flag(settings_.NestedPrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    flag.printed(report::previewOrPrint(pages, settings_.ETANIM.ONIZ) != report::PrintOutcome::Cancelled);
}

// A net total of 0 alone does not stop the hand-over: with one reversal waiting it goes on. An
// empty dispatch is refused in either case.
bool DispatchSummaryForm::handOver(const CollectionDispatch& dispatch, const QString& STKUL)
{
    // A selection whose vouchers all came to nothing, with no reversal waiting, is no hand-over.
    if (dispatch.empty() || (dispatch.ThsNetTotal.isZero() && dispatch.reversals.isEmpty())) {
        shell::showWarning(kNothingToHandOverMessage);
        return false;
    }
    return collectionTransferDoor().open(this, {dispatch, STKUL}).has_value();
}

} // namespace collections
