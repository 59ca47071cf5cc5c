#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/tfrmmenu.h"
#include "shell/undm.h"
#include "shell/working_year.h"

#include <QApplication>
#include <QDate>
#include <QSettings>
#include <QStandardPaths>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName("ZEMO");
    QCoreApplication::setApplicationName("ZERPA");
    QSettings::setDefaultFormat(QSettings::IniFormat);

    shell::TFRMMENU mainWindow;
    mainWindow.show();

    // The workstation's values (organisation "ZEMO", application "ZERPA") and the accounting
    // database's place under the sibling application "QUENTOR".
    QSettings settings;
    QSettings accountingSettings(QSettings::IniFormat, QSettings::UserScope, "ZEMO", "QUENTOR");
    const QString defaultFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/DATA";
    shell::GlobalSettings& globals = shell::globalSettings();
    globals.readRegistryAtStart(settings, QDate::currentDate(), defaultFolder);
    globals.readAccountingPlace(accountingSettings);
    globals.setToday(QDate::currentDate());
    const shell::OpenOutcome outcome = shell::openWorkingYear(shell::DM(), globals, settings);
    globals.ConnectFailed = !outcome.connected;
    if (outcome.connected) shell::runGuarded([&] { globals.TANIMOKU(shell::DM().main()); });
    mainWindow.showDatabase(globals.registry.YIL, outcome.database, outcome.connected);
    if (!outcome.connected) shell::showWarning("DİKKAT! " + outcome.message);

    const int rc = app.exec();
    globals.writeRegistryAtClose(settings);
    shell::ScreenRegistry::instance().destroyAll();
    shell::DM().closeMainDatabase();
    return rc;
}
