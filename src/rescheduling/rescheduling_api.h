#pragma once

#include "common/money.h"
#include "shell/right_codes.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell { class ZForm; }

namespace rescheduling {

// The windows of instalment plans by their names, and how other screens open them.
inline const QString kPlanListScreen = QStringLiteral("TFRMTAKLST");
inline const QString kPlanScreen = QStringLiteral("TFRMTAKDET");
inline const QString kPaymentStateScreen = QStringLiteral("TFRMTAKODE");

// The instalment right: the list opens with its view letter, a new plan needs its add letter,
// the view its change letter, deletion and cancellation its delete letter.
inline const QString& kPlanRight = shell::right_code::kInstalments;

// What the instalment screen (TFRMTAKDET) opens on: a new plan for the taxpayer, or the saved
// plan planNo shown again.
enum class PlanMode { New, View };
struct PlanRequest {
    PlanMode mode = PlanMode::New;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 planNo = 0;                   // View: the plan shown
    QString TUR = QStringLiteral("2");   // the revenue type; empty counts as "2"
};
// Opens the instalment screen and waits for it. Returns the new plan's number when it was saved,
// or 0 when nothing was saved or the screen is not registered.
qint64 openPlanScreen(const PlanRequest& request);

// Shows a window modally and returns when it is closed. The program's way is exec(); tests put
// in a runner that drives the window without waiting, and get the program's way back with an
// empty function.
using PlanDialogRunner = std::function<void(shell::ZForm&)>;
void setPlanDialogRunner(PlanDialogRunner runner);
void runPlanDialog(shell::ZForm& window);

// The list's "F10-Sil" and "Taksil İptali" run what the schedule-undo work installs here; while
// nothing is installed the two buttons stay disabled. The handlers get the selected plan.
struct PlanKey {
    QString TUR;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
    qint64 TAKFISNO = 0;
    // What the audit text of a delete or cancel names: the row's name, date and total (BORC).
    QString name;
    QDate TARIH;
    Money BORC;
};
using PlanCommand = std::function<void(const PlanKey&)>;
void setPlanUndoCommands(PlanCommand deletePlan, PlanCommand cancelPlan);
const PlanCommand& planDeleteCommand();
const PlanCommand& planCancelCommand();

} // namespace rescheduling
