#include "office/program_update.h"

#include "shell/messages.h"

#include <QApplication>
#include <QMainWindow>

namespace shell {

void ProgramUpdater::PRGGUNCELLE(const QString& mode)
{
    if (running_) return;
    // The update says why it stopped, and ends the program by closing its main window.
    connect(this, &ProgramUpdater::failed, this, &ProgramUpdater::showFailure, Qt::UniqueConnection);
    connect(this, &ProgramUpdater::programMustEnd, this, &ProgramUpdater::closeMainWindows, Qt::UniqueConnection);
    if (mode == QLatin1String("0") && !askYesNo(kUpdateQuestion)) {
        end(false);
        return;
    }
    start();
}

void ProgramUpdater::showFailure(const QString& message)
{
    showWarning(message);
}

void ProgramUpdater::closeMainWindows()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<QMainWindow*>(w)) main->close();
}

} // namespace shell
