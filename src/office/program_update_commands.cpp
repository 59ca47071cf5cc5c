#include "office/program_update_commands.h"

#include "office/program_update.h"
#include "shell/messages.h"

#include <QApplication>
#include <QMainWindow>

namespace shell {

namespace {

const QString kWindowSide = QStringLiteral("programUpdateWindowSide");

void closeMainWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) main->close();
}

} // namespace

void PRGGUNCELLE(ProgramUpdater& updater, const QString& mode)
{
    if (updater.running()) return;
    // The update says why it stopped, and ends the program by closing its main window: the
    // window side is attached to the updater once, however often the update is asked for.
    if (!updater.findChild<QObject*>(kWindowSide, Qt::FindDirectChildrenOnly)) {
        auto* side = new QObject(&updater);
        side->setObjectName(kWindowSide);
        QObject::connect(&updater, &ProgramUpdater::failed, side, [](const QString& message) { showWarning(message); });
        QObject::connect(&updater, &ProgramUpdater::programMustEnd, side, [] { closeMainWindows(); });
    }
    if (mode == QLatin1String("0") && !askYesNo(kUpdateQuestion)) {
        updater.decline();
        return;
    }
    updater.start();
}

} // namespace shell
