/*
 * Takes the program from its stored settings to a usable main window, and repeats that path when
 * the user switches the year or the connection. IBASEAC() opens the database and leaves the
 * outcome in opening_ and ConnectFailed; startupSteps() acts on that outcome, so it has to run
 * afterwards. The steps go from connection through login, menu and schema check to the cash desk,
 * and a false return means the start does not go on. Dialogs come in as callbacks that may be
 * empty. The free functions at the end choose a screen layout from a registry value.
 */
#include "shell/startup.h"

#include "platform/db/db_error.h"
#include "shell/messages.h"

namespace shell {

StartupController::StartupController(GlobalSettings& globals, TDM& dm, QSettings& store, QString defaultFolder,
                                     StartupDialogs dialogs)
    : globals_(globals), dm_(dm), store_(store), defaultFolder_(std::move(defaultFolder)),
      dialogs_(std::move(dialogs))
{
}

void StartupController::IBASEAC(const QDate& today)
{
    globals_.readRegistryAtStart(store_, today, defaultFolder_);
    globals_.ConnectFailed = false;
    opening_ = openWorkingYear(dm_, globals_, store_);
    // A failed opening skips the settings row and leaves the flag set, which makes startupSteps()
    // offer the connection dialog.
    globals_.ConnectFailed = !opening_.connected;
    if (opening_.connected) loadSettingsRow();
}

// Needs an open main database. Ends at the first check that gives anything but YearChanged, after
// ten rounds, or when the chosen year does not open; in that last case ConnectFailed is left set.
void StartupController::loadSettingsRow()
{
    // The period check may choose another year: the database of that year is opened and its
    // settings row read, which checks again. Each round is the user's own choice in the editor.
    for (int round = 0; round < 10; ++round) {
        globals_.TANIMOKU(dm_.main());
        const PeriodCheck check = globals_.checkDeclarationPeriod(store_, dialogs_.settingsEditor);
        if (check != PeriodCheck::YearChanged) return;
        opening_ = openWorkingYear(dm_, globals_, store_);
        globals_.ConnectFailed = !opening_.connected;
        if (!opening_.connected) return;
    }
}

QString StartupController::schemaLabel() const
{
    const QString vt = globals_.registry.VT;
    if (vt == "2") return "Ora:ZEMOZUV";
    if (vt == "3") return "MsSql:ZEMOZUV";
    // Only this form carries the year: YIL "2024" gives "IB:ZUV2024", while VT "2" and "3" give
    // fixed labels.
    return "IB:ZUV" + globals_.registry.YIL;
}

bool StartupController::yearDiffersFromToday() const
{
    return globals_.registry.YIL != QString::number(globals_.CurrentYear);
}

// Every early false return leaves CloseAllowed true, so the main window can be closed without
// further steps.
bool StartupController::startupSteps(const QDate& today)
{
    if (globals_.ExitRequested) {
        globals_.CloseAllowed = true;
        return false;
    }
    globals_.CloseAllowed = false;

    if (globals_.ConnectFailed) {
        if (!opening_.message.isEmpty()) showWarning("DİKKAT! " + opening_.message);
        // Without a connection dialog the tag is 0, which counts as giving up and ends the start.
        const int tag = dialogs_.connection ? dialogs_.connection(1) : 0;
        globals_.ConnectFailed = false;
        if (tag == 0) {
            globals_.CloseAllowed = true;
            return false;
        }
        opening_.connected = true;
        opening_.message.clear();
        // IBASEAC() skipped the settings row when the opening failed, so it is read here, before
        // loginsOn() and ETANIM are consulted below.
        loadSettingsRow();
    }

    globals_.clearLogin();
    if (!globals_.loginsOn()) {
        globals_.LoggedInUserNo = 0;
    } else {
        // A missing login dialog yields result 2; anything but 1 refuses the start, so logins that
        // are switched on cannot be passed by leaving the dialog out.
        const LoginOutcome outcome = dialogs_.login ? dialogs_.login() : LoginOutcome{2, 0, {}};
        if (outcome.result != 1) {
            globals_.CloseAllowed = true;
            return false;
        }
        globals_.completeLogin(dm_.main(), outcome.userNo, outcome.loginName);
    }
    // Has to follow the login, because the rights of the logged-in user decide what the menu
    // shows.
    computeMenu();

    if (dialogs_.schemaCheck && !dialogs_.schemaCheck()) {
        globals_.StartupContinues = false;
        globals_.CloseAllowed = true;
        return false;
    }
    globals_.StartupContinues = true;

    globals_.CloseAllowed = false;
    globals_.setToday(today);
    // VEZKONT() sets ExitRequested and CloseAllowed itself before it returns false.
    if (globals_.ETANIM.VEZNE == "E" && !VEZKONT()) return false;
    readIndexHintNames();
    return true;
}

void StartupController::computeMenu()
{
    visibility_.clear();
    QList<MenuItem> items = menuItemsFrom(mainMenu());
    if (globals_.loginsOn()) items = MENUYAP(items, globals_.rights);
    // Flattens the menu tree into one map from item name to visibility. A std::function is used
    // because the lambda has to call itself for the children.
    std::function<void(const QList<MenuItem>&)> walk = [&](const QList<MenuItem>& level) {
        for (const MenuItem& i : level) {
            visibility_.insert(i.name, i.visible);
            walk(i.children);
        }
    };
    walk(items);
    // Comes after the walk so that these two entries replace what the walk stored for them.
    if (!globals_.loginsOn()) {
        // Without logins there are no users to keep or passwords to change.
        visibility_.insert("ifreDei1", false);
        visibility_.insert("KullancTanmlar1", false);
    }
}

void StartupController::readIndexHintNames()
{
    // The query reads RDB$ system tables, which exist only in Firebird and InterBase; VT "1" or an
    // empty VT passes, and other values leave both hint names untouched.
    if (globals_.registry.VT != "1" && !globals_.registry.VT.isEmpty()) return;
    const QString sql = "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$RELATION_CONSTRAINTS"
                        " WHERE RDB$RELATION_NAME=:R AND RDB$CONSTRAINT_TYPE='PRIMARY KEY'";
    globals_.IndexHintName = dm_.main().scalar(sql, {{"R", "THKTHS"}}).toString();
    globals_.TahakIndexHintName = dm_.main().scalar(sql, {{"R", "TAHAK"}}).toString();
}

bool StartupController::VEZKONT()
{
    // Reads VEZNO from the registry values at each call, so the second count below sees the number
    // the picker has just set.
    auto deskCount = [&] {
        return dm_.main().scalar("SELECT COUNT(*) SAY FROM VEZNE WHERE VEZNO=:VEZ",
                                 {{"VEZ", globals_.registry.VEZNO}}).toInt();
    };
    if (deskCount() == 0) {
        showWarning("DİKKAT! Vezne Seçimi Yapınız..");
        if (dialogs_.deskPicker) dialogs_.deskPicker();
        // Checked again because the picker may be missing or closed without a choice; a number
        // with no row in VEZNE is refused just like 0.
        if (globals_.registry.VEZNO == 0 || deskCount() == 0) {
            showWarning("DİKKAT! Vezne Tanımı Yapmadan İşlem Yapamazsınız..");
            globals_.ExitRequested = true;
            globals_.CloseAllowed = true;
            deskLabel_.clear();
            return false;
        }
    }
    auto q = dm_.main().prepare("SELECT VEZNE,SERI,MAKNO FROM VEZNE WHERE VEZNO=:VEZ");
    q.bind("VEZ", globals_.registry.VEZNO).exec();
    // Desk 3 named "Merkez" gives "3 / Merkez".
    deskLabel_ = q.next() ? QString::number(globals_.registry.VEZNO) + " / " + q.value(0).toString() : QString();
    return true;
}

// Lets the user change desk while working. Unlike VEZKONT() it does not end the program over a
// desk without a row; the label just becomes empty.
void StartupController::deskCommand()
{
    if (globals_.ETANIM.VEZNE != "E") return;
    if (dialogs_.deskPicker) dialogs_.deskPicker();
    auto q = dm_.main().prepare("SELECT VEZNE FROM VEZNE WHERE VEZNO=:VEZ");
    q.bind("VEZ", globals_.registry.VEZNO).exec();
    deskLabel_ = q.next() ? QString::number(globals_.registry.VEZNO) + " / " + q.value(0).toString() : QString();
}

bool StartupController::workYearSwitch(const QDate& today)
{
    const QString year = dialogs_.settingsEditor ? dialogs_.settingsEditor().trimmed() : globals_.registry.YIL;
    // The editor may have changed other settings while the year stayed the same, so the settings
    // row is read again.
    if (year.isEmpty() || year == globals_.registry.YIL) {
        globals_.TANIMOKU(dm_.main());
        return true;
    }
    // Try the new year's file on a connection of its own: the current year stays open until the
    // new one is known to open.
    MainDatabaseSettings place = globals_.mainDatabase();
    place.YIL = year;
    try {
        auto probe = std::make_unique<db::Connection>(mainConnectionParams(place));
        probe->open();
        probe->close();
    } catch (const std::exception&) {
        showWarning("Veritabanı Bulunamadı");
        // True means the program goes on; nothing has been stored yet, so the current year remains
        // in use.
        return true;
    }
    // Stored before IBASEAC(), which reads the registry values again from this store.
    store_.setValue("YIL", year);
    store_.sync();
    IBASEAC(today);
    return startupSteps(today);
}

bool StartupController::systemCommand(const QDate& today)
{
    const int tag = dialogs_.connection ? dialogs_.connection(2) : 0;
    // Tag 0 leaves the present connection alone; any other tag opens the database anew and repeats
    // the start, login included.
    if (tag == 0) return true;
    IBASEAC(today);
    return startupSteps(today);
}

void StartupController::close(bool maximized, bool minimized)
{
    // A minimized window says nothing about its normal state, so the earlier BFORM value is kept.
    if (!minimized) globals_.registry.BFORM = maximized ? "1" : "2";
    dm_.closeMainDatabase();
    globals_.writeRegistryAtClose(store_);
    store_.sync();
}

// Returns a pointer into the registry values, not a copy, so the caller sees later changes; an
// unknown family gives nullptr.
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

// Opens the screen whose position equals the family's value: "1" opens entry.screens[1], and a
// value outside the list opens nothing. A screen that leaves MainWindowTag nonzero asks for
// another pass, for instance after it changed the layout.
void runFamilyLoop(const MenuEntry& entry, GlobalSettings& globals, const std::function<void(const QString&)>& open)
{
    QString* value = familyValue(globals, entry.family);
    if (!value) return;
    // A screen that never sets the Tag back to 0 must not keep the menu in a loop for ever.
    constexpr int kMaxPasses = 1000;
    for (int pass = 0; pass < kMaxPasses; ++pass) {
        if (entry.clearPrinting) globals.PrintingInProgress = false;
        if (entry.setRevenueFilter) globals.RevenueTypeFilter = "2";
        globals.MainWindowTag = 0;
        for (int layout = 0; layout < entry.screens.size(); ++layout) {
            // The value is read again for each position, so a screen at 0 that changes it to "2"
            // has screens[2] opened in the same pass; a change to a lower position needs a nonzero
            // tag and the next pass.
            if (*value == QString::number(layout)) open(entry.screens[layout]);
        }
        if (globals.MainWindowTag == 0) return;
    }
}

} // namespace shell
