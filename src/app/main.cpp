#include "app/program_screens.h"
#include "platform/db/connection.h"
#include "platform/db/failures.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "office/shell_screens.h"
#include "office/single_instance.h"
#include "office/startup.h"
#include "office/termination.h"
#include "office/tfrmmenu.h"
#include "office/translations.h"
#include "office/tfrmsplash.h"
#include "shell/undm.h"
#include "office/zerpa_application.h"

#include <QDate>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>

#include <cstdio>
#include <exception>

namespace {

// Frees the screens and closes the database whichever way the program leaves, while the
// application object still exists.
struct ProgramEnd {
    ~ProgramEnd()
    {
        try {
            shell::ScreenRegistry::instance().destroyAll();
            shell::DM().closeMainDatabase();
        } catch (...) {
        }
    }
};

int runProgram(shell::ZerpaApplication& app)
{
    ProgramEnd end;
    QCoreApplication::setOrganizationName("ZEMO");
    QCoreApplication::setApplicationName("ZERPA");
    QSettings::setDefaultFormat(QSettings::IniFormat);
    shell::installTurkishTranslations(app);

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
    // The engine's texts and statements of the failures the users were told about in Turkish.
    db::logToFile(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + "/zerpa.log");
    shell::GlobalSettings& globals = shell::globalSettings();
    globals.ExeDir = QCoreApplication::applicationDirPath() + "/";

    app::registerProgramScreens(globals, shell::DM(), settings);
    shell::StartupController controller(globals, shell::DM(), settings, defaultFolder,
                                        app::programStartupDialogs(globals));

    // SIGTERM and SIGINT: the open unit is rolled back, the database closed, the program ends.
    // The database client takes the signals at its first attach; they are taken back after
    // every attach.
    auto& termination = shell::TerminationSignals::instance();
    bool terminated = false;
    termination.onSignal = [&](int) {
        terminated = true;
        shell::setProgramEnding(true);
        controller.endWithoutCloseSteps();
        globals.CloseAllowed = true;
        // The connection is closed but kept: a screen that still holds a unit of work lets go
        // of it when the screens are freed after the event loop.
        try {
            if (shell::DM().hasMainConnection()) {
                shell::DM().main().rollbackOpenUnit();
                shell::DM().main().close();
            }
        } catch (...) {
        }
        QCoreApplication::exit(0);
    };
    termination.install();
    shell::DM().afterAttach = [&termination] { termination.install(); };

    controller.IBASEAC(QDate::currentDate());
    // A signal that came while a window of the opening waited (the event loop of the program
    // does not run yet) ends the program here.
    if (terminated) return 0;
    if (!controller.settingsProblem().isEmpty()) {
        splash.close();
        shell::showWarning(controller.settingsProblem());
        return 1;
    }
    globals.readAccountingPlace(accountingSettings);

    shell::TFRMMENU mainWindow(controller, globals);
    mainWindow.refresh();
    mainWindow.showInStoredState();
    splash.close();
    QTimer::singleShot(0, &mainWindow, [&] { mainWindow.firstActivation(QDate::currentDate()); });

    return terminated ? 0 : app.exec();
}

} // namespace

int main(int argc, char* argv[])
{
    // Nothing leaves main as an uncaught exception: what escaped everything else is said, and
    // the program ends with the database closed.
    try {
        shell::ZerpaApplication app(argc, argv);
        try {
            return runProgram(app);
        } catch (const std::exception& e) {
            shell::showUnexpectedError(QString::fromUtf8(e.what()));
        } catch (...) {
            shell::showUnexpectedError("Bilinmeyen hata");
        }
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "BİR HATA OLUŞTU:%s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "BİR HATA OLUŞTU:Bilinmeyen hata\n");
    }
    return 1;
}
