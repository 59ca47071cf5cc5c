#pragma once

#include "common/money.h"
#include "shell/right_codes.h"

#include <QDate>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace shell { class ZForm; }

namespace rescheduling {

// The windows of instalment plans by their names, and how other screens open them. A caller sets
// the vars, then the Tag, then shows the window modally; the instalment screen gives back Tag 1
// and "PlanNo" when a new plan was saved.
inline const QString kPlanListScreen = QStringLiteral("TFRMTAKLST");
inline const QString kPlanScreen = QStringLiteral("TFRMTAKDET");
inline const QString kPaymentStateScreen = QStringLiteral("TFRMTAKODE");

inline const QString kInputRegistryNo = QStringLiteral("InputRegistryNo");
inline const QString kInputTaxpayerNo = QStringLiteral("InputTaxpayerNo");
inline const QString kPlanNo = QStringLiteral("PlanNo");
inline const QString kInputPlanNo = QStringLiteral("InputPlanNo");
inline const QString kPlanRevenueType = QStringLiteral("PlanRevenueType");

// The instalment right: the list opens with its view letter, a new plan needs its add letter,
// the view its change letter, deletion and cancellation its delete letter.
inline const QString& kPlanRight = shell::right_code::kInstalments;

// Tag 0: a new plan for the taxpayer; Tag 1: the saved plan PlanNo. Returns the plan number the
// screen ended with (the new plan's number when it was saved), or 0 when nothing was saved or
// the screen is not registered.
qint64 openPlanScreen(int tag, qint64 TEKSICNO, qint64 MUKNO, qint64 PlanNo, const QString& TUR = QStringLiteral("2"));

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
