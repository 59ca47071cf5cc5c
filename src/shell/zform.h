#pragma once

#include <QDialog>
#include <QHash>
#include <QVariant>
#include <functional>

class QKeyEvent;
class QCloseEvent;

namespace shell {

// The commands the function keys stand for on every screen.
enum class Command { New, Search, Change, Save, Cancel, Print, Summary, Delete, Exit };

// The base of every window. It maps F2 new, F3 search, F4 change, F5 save, F6 cancel, F7 print,
// F8 summary, F10 delete and Esc exit to the window's command handlers, runs every handler inside
// the error boundary, refuses to close unless one of the window's own buttons allowed it, and
// carries the Tag and the input/output values its callers set and read.
class ZForm : public QDialog {
    Q_OBJECT
public:
    explicit ZForm(QWidget* parent = nullptr);

    // The caller's mode on the way in, the result on the way out (1 = accepted or saved).
    int Tag = 0;
    // Input and output values by name (taxpayer, property, voucher, year numbers ...).
    QVariant var(const QString& name) const { return vars_.value(name); }
    void setVar(const QString& name, const QVariant& value) { vars_.insert(name, value); }
    void clearVars() { vars_.clear(); }

    // Runs the command the way its key does; returns false when it failed or has no handler.
    bool runCommand(Command command);
    bool hasCommand(Command command) const { return handlers_.contains(static_cast<int>(command)); }

    // Closes the window from one of its own buttons.
    void closeFromButton(int resultTag);
    bool closeAllowed() const { return closeAllowed_; }

    static int keyOf(Command command);

protected:
    // A window registers what each of its keys does.
    void setCommand(Command command, std::function<void()> handler);
    void allowClose() { closeAllowed_ = true; }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    QHash<int, std::function<void()>> handlers_;
    QHash<QString, QVariant> vars_;
    bool closeAllowed_ = false;
};

} // namespace shell
