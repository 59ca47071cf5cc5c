#pragma once

#include "shell/rights.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <functional>

// The widgets and the shell's types a screen's header names: a screen declares against this kit
// and forward-declares only what is its own.
class QAbstractButton;
class QAbstractTableModel;
class QAction;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QComboBox;
class QDateEdit;
class QEvent;
class QFormLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QObject;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QShowEvent;
class QSpinBox;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;
class QVBoxLayout;
class QWidget;

namespace shell {

class GlobalSettings;
class TDM;

// The commands the function keys stand for on every screen.
enum class Command { New, Search, Change, Save, Cancel, Print, Summary, Delete, Exit };

// The right a command needs: a right code and one of its letters. An empty code needs none
// beyond the screen's own view right.
struct CommandRight {
    QString code;
    Right right = Right::View;
};

// The base of every window. It maps F2 new, F3 search, F4 change, F5 save, F6 cancel, F7 print,
// F8 summary, F10 delete and Esc exit to the window's command handlers (and any other key a
// window binds to a button of its own), runs every handler inside the error boundary, closes
// only through the window's own way out (nothing else closes a window its buttons did not let
// go), and says whether it was accepted or left; what it takes and gives beyond that is typed, in
// its folder's api header, never a value by name or a mode number. The way out is
// the exit command (Esc); the title-bar close runs it with the same checks, and on a window
// without an exit (an editor that leaves by its "F6-Vazgeç") it runs the cancel command.
//
// Every window opens within the screen it is shown on and centred over its opener (over the
// screen when nothing opened it), placed after its layout has sized it; a window taller than an
// office display keeps its buttons outside a scrolling body (scrollingBody).
//
// Rights are checked at the one door every command passes: a command bound to a button runs
// only while that button is enabled and not hidden, whatever starts it (the key, the button, a
// menu, runCommand), and a command with a right of its own, or a screen with a view right, runs
// only when isAllowed says so. A screen with a view right does not open for a user without it.
class ZForm : public QDialog {
    Q_OBJECT
public:
    explicit ZForm(QWidget* parent = nullptr);

    // Runs the command the way its key does; returns false when it was refused, failed or has no
    // handler.
    bool runCommand(Command command);
    bool hasCommand(Command command) const { return commands_.contains(static_cast<int>(command)); }
    // Whether the command would run now: it has a handler, its button (if any) is enabled and
    // not hidden, and the rights allow it.
    bool commandAvailable(Command command) const;
    // The button a command is bound to, or nullptr.
    QAbstractButton* commandButton(Command command) const;
    // The key that runs the command bound to this button (a command's key or a key bound with
    // bindKey), 0 when no key runs it. A caption's "(F9)" must name this key.
    int keyOfButton(const QAbstractButton* button) const;
    // The keys bound with bindKey.
    QList<int> boundKeys() const { return keys_.keys(); }
    // Runs what a key bound with bindKey does, through the same door as the commands.
    bool runKey(int key);
    // How a caption names a key: "F9", "Esc"; empty for other keys.
    static QString keyName(int key);
    QList<Command> commands() const;
    // The right a command names of its own (an empty code when it names none).
    CommandRight commandRight(Command command) const;

    // The right code whose view letter lets the user open this screen; empty for a screen every
    // user may open (the login, the connection settings, the small input dialogs).
    const QString& screenRight() const { return screenRight_; }
    void setScreenRight(const QString& code) { screenRight_ = code; }
    // A screen only the administrator (user 1) may open when logins are on, whatever the rights
    // rows say (the database tools).
    bool administratorOnly() const { return administratorOnly_; }
    void setAdministratorOnly(bool only) { administratorOnly_ = only; }
    // Whether the logged-in user may open the screen.
    bool mayOpen() const;
    // A screen that names neither a right nor the administrator: every user may open it.
    bool openToEveryone() const { return screenRight_.isEmpty() && !administratorOnly_; }

    // Closes the window from one of its own buttons, accepted (a save, a choice made) or left.
    void closeFromButton(bool accepted);
    bool closeAllowed() const { return closeAllowed_; }
    // Whether the window was last closed by a save or an accept (closeFromButton(true)) rather
    // than left. What a window takes and gives beyond this is typed: its folder's api header.
    bool accepted() const { return accepted_; }

    static int keyOf(Command command);

    // Opening checks the view right first: a refused screen says so and returns Rejected.
    int exec() override;
    void setVisible(bool visible) override;

signals:
    // A command passed the door and its handler is about to run.
    void commandStarted(shell::Command command);

protected:
    // A window registers what each of its keys does. Bound to a button, the key and the button
    // share one state: clicking the button runs the command through the same door.
    void bindCommand(Command command, QAbstractButton* button, std::function<void()> handler,
                     CommandRight right = {});
    // A command without a button (reached by its key, a pop-up menu or the caller).
    void setCommand(Command command, std::function<void()> handler, CommandRight right = {});
    // A key beyond the nine commands (F1, F9, F11, F12) that runs a button's work: like
    // bindCommand, the key and the button share one state and one door.
    void bindKey(int key, QAbstractButton* button, std::function<void()> handler, CommandRight right = {});
    void allowClose() { closeAllowed_ = true; }
    // A scroll area (no frame, resizing its content) for the part of a window that may be
    // taller than the screen; the window keeps its button row outside it so the buttons stay
    // in view.
    static QScrollArea* scrollingBody(QWidget* content, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    struct Binding {
        std::function<void()> handler;
        QPointer<QAbstractButton> button;
        bool hasButton = false;
        CommandRight right;
    };

    bool available(const Binding& binding) const;
    // A command refused because its button is closed for a reason: the hint line says it.
    void sayWhyClosed(const Binding& binding);
    bool runBinding(const Binding& binding);
    QHash<int, Binding> commands_;
    QHash<int, Binding> keys_;
    QString screenRight_;
    bool administratorOnly_ = false;
    bool closeAllowed_ = false;
    bool accepted_ = false;
    // The title-bar close is running the exit command: the exit's own close is the one under way.
    bool closingFromTitleBar_ = false;
};

// Fits a top-level window into the available area of its screen, its title bar included (made as
// small as its layout allows when larger, as wide as its title where there is room), widens its
// column heads to their texts, and centres it over the opener, or over the screen when there is
// none or the opener is not shown; never partly off the screen (ui::placeWindow). Call it once the
// window has its size: the kit does for every screen after it has filled itself in.
void placeWindow(QWidget* window, QWidget* opener);

// Says why a button (and the command bound to it) is closed: the button is disabled, its tooltip
// gives the reason, and a click on it or its command's key puts the reason in the hint line.
// Enabled again (by the window or the rights), the button drops the reason and its own tooltip
// comes back. An empty reason disables and drops any reason given before, which no longer holds.
void explainDisabled(QAbstractButton* button, const QString& reason);
// The reason a disabled button gives; empty for an enabled one or one without a reason.
QString disabledReason(const QAbstractButton* button);

// The refusal a screen or a command without the right shows.
inline const QString kNoRightMessage = QStringLiteral("İşlem Yapma Yetkiniz Yoktur..");

} // namespace shell
