#pragma once

#include "office/office_doors.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace shell {

// One item of the main menu: where it sits, its Ctrl key, the right whose view letter hides it,
// and what choosing it does. The main window builds its menu from this table alone.
struct MenuEntry {
    enum class Action {
        Submenu,          // a menu that only holds items
        OpenScreen,       // opens `screens[0]`
        FamilyLoop,       // opens the layout the registry value `family` names, in a loop
        WorkYearSwitch,   // the settings editor, then the work-year switch
        EndProgram,       // "Program Sonu"
        Nothing,          // an item without a command
    };
    enum class Condition { Always, LoginsOn, DesksInUse, FormLayouts };

    QString name;               // object name of the item (its handler without "Click")
    QStringList path;           // captions from the top menu down to the item
    QChar key;                  // Ctrl + this letter; null for none
    int right = 0;              // right code; 0 when the item is never hidden by rights
    Action action = Action::OpenScreen;
    QStringList screens;        // OpenScreen: one; FamilyLoop: the layout for "0", "1", "2", "3"
    QString family;             // registry value of a family loop (MUKFRM, THKFRM, ...)
    bool clearPrinting = false; // PrintingInProgress := 0 before opening (each pass of a loop)
    bool setRevenueFilter = false; // RevenueTypeFilter := "2" before each pass
    std::optional<StationeryKind> stationery; // the stationery layouts of this document
    bool passUserName = false;  // the password change gets the logged-in name (first 10 characters)
    Condition condition = Condition::Always;
    bool hiddenAtDesign = false;
};

// The main menu, top menus included, in display order.
const QList<MenuEntry>& mainMenu();

// The commands of the hidden pop-up menu, reached only by their keys.
struct HiddenCommand {
    QString name;
    QString caption;
    QChar key;
};
const QList<HiddenCommand>& hiddenCommands();

} // namespace shell
