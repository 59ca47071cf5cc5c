#pragma once

#include "platform/progress/progress.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace progress {

// The program's progress window for long work: it comes up only when the work takes longer than
// half a second, is modal to the window that started it (nothing there can start a second piece
// of work meanwhile; from the first step on, before the bar is up, that window's input is held
// back too) and has "Vazgeç". It keeps the window responsive: the bar and the button are looked
// at a few times a second, however often step() is called.
class ProgressWindow {
public:
    ProgressWindow(const QString& text, QWidget* parent);
    ~ProgressWindow();
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // False once "Vazgeç" was pressed.
    bool step(qint64 done, qint64 total = 0);
    // A new text for the next stage of the work.
    void setText(const QString& text);
    // step() as a Report to hand to an engine.
    Report report();
    bool cancelled() const { return cancelled_; }

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    bool cancelled_ = false;
};

// Holds the user's input back from a window while it lives: keys, clicks, the wheel and its
// close. The progress window holds the window its work runs for from the first step on, since
// its bar comes up only half a second in while the steps keep events going: a key or a click
// there could start a second piece of work, print a list still being read or close the window
// under its work. Other windows, the progress bar's own among them, are not touched.
class InputHold : public QObject {
public:
    explicit InputHold(QWidget* window);
    ~InputHold() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> window_;
};

// While one lives, progress windows show nothing and each step is answered by the script
// (tests): it sees every step, with the text of the window it belongs to.
class ScriptedProgress {
public:
    using Script = std::function<bool(const QString& text, qint64 done, qint64 total)>;
    explicit ScriptedProgress(Script script);
    ~ScriptedProgress();
    ScriptedProgress(const ScriptedProgress&) = delete;
    ScriptedProgress& operator=(const ScriptedProgress&) = delete;

private:
    friend class ProgressWindow;
    Script script_;
    ScriptedProgress* previous_ = nullptr;
};

} // namespace progress
