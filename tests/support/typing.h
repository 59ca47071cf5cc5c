#pragma once

// A clerk's hand on a line field: a click at a character position (or at the right edge) and
// keys typed one by one, sent through the application so that every event filter sees them.

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QVariant>

namespace testing_support {

// Where a click at character `position` lands; -1: past the last character, at the right edge.
inline QPoint pointOf(QLineEdit* edit, int position)
{
    if (position < 0) return {edit->width() - 4, edit->height() / 2};
    const int before = edit->cursorPosition();
    edit->setCursorPosition(position);
    const QPoint p = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center() + QPoint(1, 0);
    edit->setCursorPosition(before);
    return p;
}

inline void clickAt(QLineEdit* edit, int position)
{
    const QPoint at = pointOf(edit, position);
    QMouseEvent press(QEvent::MouseButtonPress, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, edit->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(edit, &release);
}

inline void typeKeys(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : int(c.toUpper().unicode());
        QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &e);
    }
}

} // namespace testing_support
