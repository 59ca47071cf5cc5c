#include "office/startup.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings_commands.h"
#include "shell/messages.h"
#include "shell/right_codes.h"
#include "shell/scripted_messages.h"
#include "office/menu_items.h"
#include "office/settings_file.h"
#include "office/upgrade_steps.h"
#include "platform/progress/progress_window.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcYearChange, "zerpa.office.yearchange")

namespace shell {

StartupController::StartupController(GlobalSettings& globals, TDM& dm, QSettings& store, QString defaultFolder,
                                     StartupDialogs dialogs)
    : globals_(globals), dm_(dm), store_(store), defaultFolder_(std::move(defaultFolder)),
      dialogs_(std::move(dialogs))
{
    // The login reads and writes the password-hash column: no start may reach it without the
    // shell's own steps.
    registerShellUpgradeSteps();
}

namespace {

// The questions of an opening, asked of the user.
bool askUser(YearQuestion question, const QString& database)
{
    return askYesNo(yearQuestionText(question, database));
}

// An error no one expected on the way to the login: its text for the user.
QString errorText(const std::exception& e)
{
    if (const auto* dbError = dynamic_cast<const db::DbError*>(&e)) return dbError->message();
    return QString::fromUtf8(e.what());
}

// The reversals the year in use still has to send to accounting, every revenue type; none when
// no year is open or they cannot be read (a year whose steps have not run yet).
QList<ledger::CancelledPosting> waitingReversalsOf(TDM& dm)
{
    if (!dm.hasMainConnection()) return {};
    try {
        return ledger::waitingReversals(dm.main(), QString());
    } catch (const db::DbError& e) {
        qCWarning(lcYearChange) << "waiting reversals not read:" << e.message();
        return {};
    }
}

// The desk leaves `year` for another: what it still has to send is said before anything else.
void sayWaitingReversals(const QString& year, const QList<ledger::CancelledPosting>& waiting)
{
    const YearChangeNote note = yearChangeReversalsNote(year, waiting);
    if (!note.text.isEmpty()) showWarningWithRows(note.text, note.title, note.rows);
}

} // namespace

void StartupController::IBASEAC(const QDate& today)
{
    ready_ = false;
    // A settings file that exists but cannot be read is no first start: nothing is read from
    // it, nothing written to it, no database opened or made.
    settingsProblem_ = settingsFileProblem(store_.fileName());
    if (!settingsProblem_.isEmpty()) {
        globals_.ExitRequested = true;
        globals_.CloseAllowed = true;
        return;
    }
    keepSettingsFilePrivate(store_.fileName());
    globals_.readRegistryAtStart(store_, today, defaultFolder_);
    keepSettingsFilePrivate(store_.fileName());
    openYear();
}

void StartupController::openYear()
{
    globals_.ConnectFailed = false;
    try {
        // A first start may make the year: some seconds of work, shown as it goes.
        progress::ProgressWindow making(kYearCreationText, nullptr);
        opening_ = openWorkingYear(dm_, globals_, store_, creationHook_, askUser, making.report());
    } catch (const ScriptedMessages::Unanswered&) {
        throw;
    } catch (const std::exception& e) {
        showUnexpectedError(errorText(e));
        dm_.closeMainDatabase();
        opening_ = {};
    }
    globals_.ConnectFailed = !opening_.connected;
    if (opening_.connected) {
        upgradePending_ = true;
        loadSettingsRowGuarded();
    }
}

void StartupController::runPendingUpgradeSteps()
{
    if (!upgradePending_ || !dm_.hasMainConnection()) return;
    upgradePending_ = false;
    // Each failure is said once and written to the log; the start goes on without the change.
    for (const UpgradeFailure& failure : runUpgradeSteps(dm_.main())) showWarning(failure.message);
}

bool StartupController::loadSettingsRowGuarded()
{
    try {
        loadSettingsRow();
        return !globals_.ConnectFailed;
    } catch (const ScriptedMessages::Unanswered&) {
        throw;
    } catch (const std::exception& e) {
        showUnexpectedError(errorText(e));
    }
    // Handled as a failed opening; the error was shown already.
    globals_.ConnectFailed = true;
    opening_.connected = false;
    opening_.message.clear();
    return false;
}

void StartupController::loadSettingsRow()
{
    // The period check may choose another year: the database of that year is opened and its
    // settings row read, which checks again. Each round is the user's own choice in the editor.
    for (int round = 0; round < 10; ++round) {
        globals_.TANIMOKU(dm_.main());
        const QString leaving = globals_.registry.YIL;
        const PeriodCheck check = checkDeclarationPeriod(globals_, store_, dialogs_.settingsEditor);
        if (check != PeriodCheck::YearChanged) return;
        // The year left is still the open one: what it has to send is said before the new opens.
        sayWaitingReversals(leaving, waitingReversalsOf(dm_));
        opening_ = openWorkingYear(dm_, globals_, store_, {}, askUser);
        globals_.ConnectFailed = !opening_.connected;
        if (!opening_.connected) return;
        upgradePending_ = true;
    }
}

QString StartupController::schemaLabel() const
{
    const QString vt = globals_.registry.VT;
    if (vt == "2") return "Ora:ZEMOZUV";
    if (vt == "3") return "MsSql:ZEMOZUV";
    return "IB:ZUV" + globals_.registry.YIL;
}

bool StartupController::yearDiffersFromToday() const
{
    return globals_.registry.YIL != QString::number(globals_.CurrentYear);
}

bool StartupController::startupSteps(const QDate& today)
{
    ready_ = false;
    if (globals_.ExitRequested) {
        globals_.CloseAllowed = true;
        return false;
    }
    globals_.CloseAllowed = false;

    // Each pass that fails goes back to the connection dialog; only the user's own answers
    // there (a new place, or the cancel) keep the loop going or end it.
    constexpr int kMaxPasses = 100;
    for (int pass = 0;; ++pass) {
        if (pass == kMaxPasses) {
            endWithoutCloseSteps_ = true;
            globals_.CloseAllowed = true;
            return false;
        }
        if (globals_.ConnectFailed) {
            if (!opening_.message.isEmpty()) showWarning("DİKKAT! " + opening_.message);
            const bool connected = dialogs_.connection && dialogs_.connection(ConnectionOpening::AfterFailedStart);
            globals_.ConnectFailed = false;
            if (!connected) {
                // The program ends here, without the close steps.
                endWithoutCloseSteps_ = true;
                globals_.CloseAllowed = true;
                return false;
            }
            opening_.connected = true;
            opening_.message.clear();
            // The dialog opened the place it was given: that year's file gets the steps too.
            upgradePending_ = true;
            if (!loadSettingsRowGuarded()) continue;
        }
        // The schema steps of the libraries, once for each opened year, before anyone logs in.
        runPendingUpgradeSteps();
        int loggedIn = 0;
        try {
            loggedIn = logIn() ? 1 : 0;
        } catch (const ScriptedMessages::Unanswered&) {
            throw;
        } catch (const std::exception& e) {
            showUnexpectedError(errorText(e));
            globals_.clearLogin();
            globals_.ConnectFailed = true;
            opening_.message.clear();
            continue;
        }
        if (!loggedIn) {
            globals_.CloseAllowed = true;
            return false;
        }
        break;
    }
    computeMenu();

    bool schemaCurrent = true;
    try {
        schemaCurrent = !dialogs_.schemaCheck || dialogs_.schemaCheck();
    } catch (const ScriptedMessages::Unanswered&) {
        throw;
    } catch (const std::exception& e) {
        showUnexpectedError(errorText(e));
        schemaCurrent = false;
    }
    if (!schemaCurrent) {
        globals_.ExitRequested = true;
        globals_.StartupContinues = false;
        globals_.CloseAllowed = true;
        return false;
    }
    globals_.StartupContinues = true;

    globals_.CloseAllowed = false;
    globals_.setToday(today);
    if (globals_.ETANIM.VEZNE == "E" && !VEZKONT()) return false;
    readIndexHintNames();
    ready_ = true;
    return true;
}

bool StartupController::logIn()
{
    globals_.clearLogin();
    if (!globals_.loginsOn()) {
        globals_.LoggedInUserNo = 0;
        return true;
    }
    const LoginOutcome outcome = dialogs_.login ? dialogs_.login() : LoginOutcome{2, 0, {}};
    if (outcome.result != 1) return false;
    globals_.completeLogin(dm_.main(), outcome.userNo, outcome.loginName);
    return true;
}

void StartupController::computeMenu()
{
    visibility_.clear();
    QList<MenuItem> items = menuItemsFrom(mainMenu());
    if (globals_.loginsOn()) items = MENUYAP(items, globals_.rights);
    // An item under a hidden menu is out of reach as well.
    std::function<void(const QList<MenuItem>&, bool)> walk = [&](const QList<MenuItem>& level, bool parentVisible) {
        for (const MenuItem& i : level) {
            const bool visible = parentVisible && i.visible;
            visibility_.insert(i.name, visible);
            walk(i.children, visible);
        }
    };
    walk(items, true);
    if (!globals_.loginsOn()) {
        // Without logins there are no users to keep or passwords to change.
        visibility_.insert("ifreDei1", false);
        visibility_.insert("KullancTanmlar1", false);
    }
}

void StartupController::readIndexHintNames()
{
    if (globals_.registry.VT != "1" && !globals_.registry.VT.isEmpty()) return;
    const QString sql = "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS"
                        " WHERE RDB$RELATION_NAME=:R AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'";
    globals_.IndexHintName = dm_.main().scalar(sql, {{"R", "THKTHS"}}).toString();
    globals_.TahakIndexHintName = dm_.main().scalar(sql, {{"R", "TAHAK"}}).toString();
}

bool StartupController::VEZKONT()
{
    auto deskCount = [&] {
        return dm_.main().scalar("SELECT COUNT(*) SAY FROM VEZNE WHERE VEZNO=:VEZ",
                                 {{"VEZ", globals_.registry.VEZNO}}).toInt();
    };
    // With desks switched on and none defined yet, the first one can only be defined here: the
    // program goes no further without a desk.
    const auto noDeskDefined = [&] { return dm_.main().scalar("SELECT COUNT(*) FROM VEZNE").toInt() == 0; };
    const auto mayDefineDesks = [&] {
        for (Right r : {Right::View, Right::Add, Right::Change})
            if (!isAllowed(globals_, right_code::kCashierDesks, r)) return false;
        return true;
    };
    if (deskCount() == 0) {
        if (noDeskDefined() && mayDefineDesks() && dialogs_.deskDefinitions && askYesNo(kNoDeskDefinedQuestion))
            dialogs_.deskDefinitions();
        showWarning("DİKKAT! Vezne Seçimi Yapınız..");
        if (dialogs_.deskPicker) dialogs_.deskPicker();
        if (globals_.registry.VEZNO == 0 || deskCount() == 0) {
            QString refusal = QStringLiteral("DİKKAT! Vezne Tanımı Yapmadan İşlem Yapamazsınız..");
            if (noDeskDefined() && !mayDefineDesks()) refusal += "\n" + kNoDeskNoRightText;
            showWarning(refusal);
            globals_.ExitRequested = true;
            globals_.CloseAllowed = true;
            deskLabel_.clear();
            return false;
        }
    }
    auto q = dm_.main().prepare("SELECT VEZNE,SERI,MAKNO FROM VEZNE WHERE VEZNO=:VEZ");
    q.bind("VEZ", globals_.registry.VEZNO).exec();
    deskLabel_ = q.next() ? QString::number(globals_.registry.VEZNO) + " / " + q.value(0).toString() : QString();
    return true;
}

bool StartupController::deskCommand()
{
    if (globals_.ETANIM.VEZNE != "E") return false;
    if (dialogs_.deskPicker) dialogs_.deskPicker();
    auto q = dm_.main().prepare("SELECT VEZNE FROM VEZNE WHERE VEZNO=:VEZ");
    q.bind("VEZ", globals_.registry.VEZNO).exec();
    deskLabel_ = q.next() ? QString::number(globals_.registry.VEZNO) + " / " + q.value(0).toString() : QString();
    return true;
}

bool StartupController::workYearSwitch(const QDate& today)
{
    const QString year = dialogs_.settingsEditor ? dialogs_.settingsEditor().trimmed() : globals_.registry.YIL;
    if (year.isEmpty() || year == globals_.registry.YIL) {
        // The settings row again, with its period check, as every load of it does. When that
        // check moved to another year, or the row could not be read, the start-up steps run
        // again for what is open now.
        const QString before = globals_.registry.YIL;
        if (loadSettingsRowGuarded() && globals_.registry.YIL == before) return true;
        return startupSteps(today);
    }
    // The new year is opened and checked on a connection of its own: the current year stays
    // open and in use, and stays the stored year, until the new one is known to be a working-year
    // database of this program. The switch makes no database and replaces none: an empty year
    // would hold no taxpayer, no debt of the year before and no user, and whoever switched would
    // work there with every right. A missing year is "Veritabanı Bulunamadı"; the office makes
    // its next year from the current one before it switches (README), and sets up a new place in
    // the connection settings.
    MainDatabaseSettings place = globals_.mainDatabase();
    place.YIL = year;
    YearDatabase opened = openYearDatabase(place, [](YearQuestion, const QString&) { return false; });
    if (!opened.connection) {
        showWarning(opened.message.startsWith("Veritabanı Bulunamadı") ? QStringLiteral("Veritabanı Bulunamadı")
                                                                       : "DİKKAT! " + opened.message);
        return true;
    }
    opened.connection->close();
    sayWaitingReversals(globals_.registry.YIL, waitingReversalsOf(dm_));
    store_.setValue("YIL", year);
    store_.sync();
    IBASEAC(today);
    return startupSteps(today);
}

bool StartupController::systemCommand(const QDate& today)
{
    // The dialog may open another year in place of this one: what this year still has to send is
    // read while it is open.
    const QString leaving = globals_.registry.YIL;
    const QList<ledger::CancelledPosting> waiting = waitingReversalsOf(dm_);
    const bool connected = dialogs_.connection && dialogs_.connection(ConnectionOpening::Command);
    if (!connected) return true;
    if (store_.value("YIL").toString() != leaving) sayWaitingReversals(leaving, waiting);
    IBASEAC(today);
    return startupSteps(today);
}

void StartupController::close(bool maximized, bool minimized)
{
    if (!minimized) globals_.registry.BFORM = maximized ? "1" : "2";
    dm_.closeMainDatabase();
    globals_.writeRegistryAtClose(store_);
    store_.sync();
}

QString* familyValue(GlobalSettings& globals, const QString& family)
{
    RegistryValues& r = globals.registry;
    if (family == "MUKFRM") return &r.MUKFRM;
    if (family == "BEYFRM") return &r.BEYFRM;
    if (family == "THKFRM") return &r.THKFRM;
    if (family == "THSFRM") return &r.THSFRM;
    if (family == "YAPFRM") return &r.YAPFRM;
    return nullptr;
}

void runFamilyLoop(const MenuEntry& entry, GlobalSettings& globals, const std::function<void(const QString&)>& open)
{
    QString* value = familyValue(globals, entry.family);
    if (!value) return;
    // A screen that never clears the switch must not keep the menu in a loop for ever.
    constexpr int kMaxPasses = 1000;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (entry.clearPrinting) globals.PrintingInProgress = false;
        if (entry.setRevenueFilter) globals.RevenueTypeFilter = "2";
        globals.SwitchFamilyLayout = false;
        for (int layout = 0; layout < entry.screens.size(); ++layout) {
            if (*value == QString::number(layout)) open(entry.screens[layout]);
        }
        if (!globals.SwitchFamilyLayout) return;
    }
}

} // namespace shell
