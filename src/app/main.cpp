#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/shell_screens.h"
#include "shell/single_instance.h"
#include "shell/startup.h"
#include "shell/tfrmmenu.h"
#include "shell/tfrmsplash.h"
#include "shell/undm.h"
#include "shell/zerpa_application.h"

#include <QDate>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

int main(int argc, char* argv[])
{
    shell::ZerpaApplication app(argc, argv);
    QCoreApplication::setOrganizationName("ZEMO");
    QCoreApplication::setApplicationName("ZERPA");
    QSettings::setDefaultFormat(QSettings::IniFormat);

    shell::TFRMSPLASH splash(shell::TFRMMENU::version());
    splash.show();
    app.processEvents();

    // A second copy is only warned.
    shell::SingleInstance instance(shell::SingleInstance::defaultLockPath());
    if (instance.anotherCopyRuns()) shell::showWarning(shell::SingleInstance::warningText());

    // The workstation's values (organisation "ZEMO", application "ZERPA") and the accounting
    // database's place under the sibling application "QUENTOR".
    QSettings settings;
    QSettings accountingSettings(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
    const QString defaultFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/DATA";
    shell::GlobalSettings& globals = shell::globalSettings();
    globals.ExeDir = QCoreApplication::applicationDirPath() + "/";
    globals.readAccountingPlace(accountingSettings);

    shell::registerShellScreens(globals, shell::DM(), settings);
    shell::StartupController controller(globals, shell::DM(), settings, defaultFolder,
                                        shell::programStartupDialogs(globals));
    controller.IBASEAC(QDate::currentDate());

    shell::TFRMMENU mainWindow(controller, globals);
    mainWindow.refresh();
    mainWindow.showInStoredState();
    splash.close();
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.firstActivation(QDate::currentDate()); });

    const int rc = app.exec();
    shell::ScreenRegistry::instance().destroyAll();
    shell::DM().closeMainDatabase();
    return rc;
}
