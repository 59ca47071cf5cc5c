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

    QSettings settings;
    const QString defaultFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/DATA";
    const shell::OpenOutcome outcome =
        shell::openWorkingYear(shell::DM(), settings, QDate::currentDate(), defaultFolder);
    mainWindow.showDatabase(settings.value("YIL", QString::number(QDate::currentDate().year())).toString(),
                            outcome.database, outcome.connected);
    if (!outcome.connected) shell::showWarning("DİKKAT! " + outcome.message);

    const int rc = app.exec();
    shell::ScreenRegistry::instance().destroyAll();
    shell::DM().closeMainDatabase();
    return rc;
}
