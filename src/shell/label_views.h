#pragma once

#include <QLabel>

#include <functional>

namespace shell {

// A label that reports clicks: the menu's picture that opens the about box, the check screen's
// warning that opens what it warns of.
class ClickableLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> clicked;

protected:
    void mousePressEvent(QMouseEvent*) override
    {
        if (clicked) clicked();
    }
};

} // namespace shell
