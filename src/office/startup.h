#pragma once

#include "shell/global_settings.h"
#include "office/menu_table.h"
#include "shell/rights.h"
#include "shell/undm.h"
#include "office/working_year.h"

#include <QDate>
#include <QHash>
#include <QSettings>
#include <functional>

namespace shell {

// What "Vezne Tanımları" and the desk picker (Ctrl+Z) say when cashier desks are not in use,
// naming the setting that turns them on.
inline const QString kDesksNotInUseMessage = QStringLiteral(
    "DİKKAT! Vezneler kullanılmıyor: ayar satırındaki VEZNE değeri (ETANIM.VEZNE) \"E\" değil.\n"
    "Vezne tanımları ve vezne seçimi vezneler kullanıma açılınca yapılabilir.");

// The desk check's offer when no desk is defined at all, to a user who may define desks.
inline const QString kNoDeskDefinedQuestion = QStringLiteral(
    "DİKKAT! Tanımlı Vezne Yok.\nVezne Tanımları açılsın mı?");
// Said under the desk check's refusal when no desk is defined and this user may not define one.
inline const QString kNoDeskNoRightText = QStringLiteral(
    "Tanımlı vezne yok; vezneleri \"Vezne Tanımları\" yetkisi olan bir kullanıcı tanımlamalıdır.");

// Why the connection dialog ("SİSTEM TANIMLARI") opens: the opening at start failed (the type may
// be chosen), or the hidden "SYSTEM" command (only the administrator changes the type).
enum class ConnectionOpening { AfterFailedStart, Command };

// What the login window answered.
struct LoginOutcome {
    int result = 0;        // 1 logged in, 2 exit
    int userNo = 0;
    QString loginName;
};

// The windows and checks the start-up asks. Each is replaceable; tests script them.
struct StartupDialogs {
    std::function<bool(ConnectionOpening)> connection;   // TFRMSYSTEM: true connected, false cancelled
    std::function<LoginOutcome()> login;           // TFRMPSSWD
    std::function<bool()> schemaCheck;             // VERKONT: false when the program must end
    std::function<void()> deskPicker;              // TFRMVEZ: may set registry.VEZNO
    std::function<void()> deskDefinitions;         // TFRMVEZTAN: may add desks
    std::function<QString()> settingsEditor;       // TFRMGENTAN: its work-year field
};

// The program's spine from the main window's creation to its close: opening the working year,
// the schema steps of the libraries on every year it opens (before the login), the start-up
// steps of the first activation, the work-year switch, the hidden connection and
// desk commands, and the close. The main window shows what it leaves here; nothing in it waits
// for window events, so tests drive it with scripted dialogs.
class StartupController {
public:
    StartupController(GlobalSettings& globals, TDM& dm, QSettings& store, QString defaultFolder,
                      StartupDialogs dialogs);

    // Reads the stored values (and writes them back), opens the working year's database, and
    // loads the settings row with its period check. A failed opening, and an error while
    // opening or reading the settings row, sets ConnectFailed. A settings file that exists but
    // cannot be read stops everything before anything is read or written: settingsProblem()
    // says so, and the program ends.
    void IBASEAC(const QDate& today);
    // The message for a settings file that exists but cannot be read; empty when it is fine.
    const QString& settingsProblem() const { return settingsProblem_; }

    // The start-up steps of the first activation (and after a reopening). False: the program ends.
    // An error while reading the settings row or logging in is shown and handled as a failed
    // opening: the connection dialog comes, and its cancel ends the program.
    bool startupSteps(const QDate& today);
    // The start-up steps have run to their end: the user is logged in (when logins are on) and
    // the menu may be used.
    bool ready() const { return ready_; }
    // The program ends without the close steps (the connection dialog was cancelled after a
    // failed opening, or the program was told to terminate).
    bool endsWithoutCloseSteps() const { return endWithoutCloseSteps_; }
    void endWithoutCloseSteps() { endWithoutCloseSteps_ = true; }

    // Injects failures into the creation of a first database (tests).
    void setCreationStepHook(CreationStepHook hook) { creationHook_ = std::move(hook); }

    // The cashier-desk check. False: no desk, the program ends. When no desk is defined at all,
    // a user who may define desks is offered "Vezne Tanımları" before the picker.
    bool VEZKONT();
    // The hidden "VEZNE" command. False, doing nothing, when cashier desks are not in use; the
    // window then says so (kDesksNotInUseMessage).
    bool deskCommand();
    // "Genel Tanımlar" with the work-year switch. False when the program must end.
    bool workYearSwitch(const QDate& today);
    // The hidden "SYSTEM" command. False when the program must end.
    bool systemCommand(const QDate& today);

    // The close: the stored values written, the database closed. `maximized` / `minimized`
    // describe the main window's state (a minimised window leaves BFORM as it was).
    void close(bool maximized, bool minimized);

    // What the main window shows.
    const OpenOutcome& lastOpening() const { return opening_; }
    QString schemaLabel() const;                 // LSCHEMA
    QString deskLabel() const { return deskLabel_; }   // LVEZNE, empty when hidden
    bool yearDiffersFromToday() const;           // LYDUR
    // Which menu items are visible after the login and rights (by item name).
    const QHash<QString, bool>& menuVisibility() const { return visibility_; }
    bool itemVisible(const QString& name) const { return visibility_.value(name, true); }

private:
    void loadSettingsRow();
    // loadSettingsRow inside the error rule of the start: an error is shown, the database is
    // treated as not opened (ConnectFailed). False then.
    bool loadSettingsRowGuarded();
    void openYear();
    // The registered schema steps (office/upgrade_steps.h) on the year opened since they last ran.
    void runPendingUpgradeSteps();
    bool logIn();
    void computeMenu();
    void readIndexHintNames();

    GlobalSettings& globals_;
    TDM& dm_;
    QSettings& store_;
    QString defaultFolder_;
    StartupDialogs dialogs_;
    OpenOutcome opening_;
    QString deskLabel_;
    QHash<QString, bool> visibility_;
    QString settingsProblem_;
    CreationStepHook creationHook_;
    bool ready_ = false;
    bool upgradePending_ = false;   // a year was opened and its schema steps have not run yet
    bool endWithoutCloseSteps_ = false;
};

// The family loop of a menu item: opens the layout its stored value names, re-reading the value
// before each comparison, and loops while a screen asked for the other layout. `open` opens one
// screen by name. A loop that would never end is cut after a safe number of passes.
void runFamilyLoop(const MenuEntry& entry, GlobalSettings& globals, const std::function<void(const QString&)>& open);
// The stored value of a family (MUKFRM, BEYFRM, THKFRM, THSFRM, YAPFRM).
QString* familyValue(GlobalSettings& globals, const QString& family);

} // namespace shell
