#pragma once

#include <QObject>
#include <QString>

class QAbstractButton;

namespace shell {

// The hint line of the main window's status bar: what the keys of the place the user works in
// do (a grid that adds rows only by a key says which). The place that holds the focus shows its
// hint and takes it away when the focus leaves; the main window shows whatever is current.
class StatusHint : public QObject {
    Q_OBJECT
public:
    static StatusHint& instance();

    // Shows `text` on behalf of `owner`, replacing any other hint.
    void show(const QObject* owner, const QString& text);
    // Takes the hint away, but only while it is `owner`'s.
    void clear(const QObject* owner);
    const QString& text() const { return text_; }
    const QObject* owner() const { return owner_; }

signals:
    void changed(const QString& text);

private:
    const QObject* owner_ = nullptr;   // an owner takes its hint away before it goes
    QString text_;
};

// Says why a button (and the command bound to it) is closed: the button is disabled, its tooltip
// gives the reason, and a click on it or its command's key puts the reason in the hint line.
// Enabled again (by the window or the rights), the button drops the reason and its own tooltip
// comes back. An empty reason only disables.
void explainDisabled(QAbstractButton* button, const QString& reason);
// The reason a disabled button gives; empty for an enabled one or one without a reason.
QString disabledReason(const QAbstractButton* button);

} // namespace shell
