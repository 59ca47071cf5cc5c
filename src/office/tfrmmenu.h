#pragma once

#include "office/menu_table.h"

#include <QDateTime>
#include <QHash>
#include <QMainWindow>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTimer;

namespace shell {

class GlobalSettings;
class StartupController;

// The main window: the menu that drives the program, the status bar with the working year,
// database, user, date and clock, and the style box. Its close is refused unless a command of
// its own allowed it.
class TFRMMENU : public QMainWindow {
public:
    TFRMMENU(StartupController& controller, GlobalSettings& globals, QWidget* parent = nullptr);

    static QString caption();
    static QString version() { return QStringLiteral("24.003"); }

    // The first activation: the start-up steps; the window closes when they end the program.
    void firstActivation(const QDate& today);
    // Shows the state the controller and the settings hold (after every (re)opening).
    void refresh();
    // Runs a menu item as a click does.
    void trigger(const QString& itemName);
    QAction* action(const QString& itemName) const { return actions_.value(itemName); }
    // "Program Sonu".
    void endProgram();
    // Shows the window maximised or normal, as it was left at the last close.
    void showInStoredState();

    // The clock's source; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    void Timer1Timer();
    // Applies a style by name and keeps it for the close (ASitil).
    void applyStyle(const QString& name);

    QLabel* LVER = nullptr;
    QLabel* LBLYIL = nullptr;
    QLabel* LSRV = nullptr;
    QLabel* LSCHEMA = nullptr;
    QLabel* STSAAT = nullptr;
    QLabel* LBLTARIH = nullptr;
    QLabel* LBLGUN = nullptr;
    QLabel* LYDUR = nullptr;
    QLabel* LVEZNE = nullptr;
    // The keys of the place in focus (shell::StatusHint).
    QLabel* LHINT = nullptr;
    QLabel* KURUM = nullptr;
    QLabel* LUSR = nullptr;
    QLabel* LUSRACK = nullptr;
    QLabel* LVDON = nullptr;
    QLabel* LBEYYIL = nullptr;
    QComboBox* CBStil = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildStatus();
    void runEntry(const MenuEntry& entry);
    void openScreen(const QString& name, const MenuEntry* entry = nullptr);
    bool entryAvailable(const MenuEntry& entry) const;
    bool conditionHolds(const MenuEntry& entry) const;
    void afterReopening(bool goOn);

    StartupController& controller_;
    GlobalSettings& globals_;
    QHash<QString, QAction*> actions_;
    QHash<QString, QMenu*> menus_;
};

} // namespace shell
