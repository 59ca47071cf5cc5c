#pragma once

#include <QObject>
#include <QString>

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

} // namespace shell
