#pragma once

// The person at a desk, for tests that walk the program's windows: each step acts on a window of
// the given name once it is the modal window on top, from the event loop, so the next step can act
// inside what it opens. A window acted on is acted on again only after another came on top of it
// (or it left). Stuck for a minute, every modal window is closed, so the test fails instead of
// waiting for ever.

#include "office/tfrmpsswd.h"
#include "shell/zform.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>

namespace testing_support {

class Person {
public:
    struct Step {
        QString window;
        std::function<void(shell::ZForm&)> act;
    };

    explicit Person(QList<Step> steps) : steps_(std::move(steps))
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start(5);
        QTimer::singleShot(60000, &timer_, [this] {
            timer_.stop();
            while (auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget())) w->closeFromButton(false);
        });
    }
    ~Person() { timer_.stop(); }
    // The steps taken, by window name.
    const QStringList& taken() const { return taken_; }
    bool done() const { return next_ == steps_.size(); }

private:
    void look()
    {
        auto* top = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (top != lastActedOn_) lastActedOn_ = nullptr;
        if (!top || top == lastActedOn_ || done() || top->objectName() != steps_[next_].window) return;
        lastActedOn_ = top;
        const Step step = steps_[next_++];
        taken_ << step.window;
        QPointer<shell::ZForm> window = top;
        QTimer::singleShot(0, top, [window, step] {
            if (window) step.act(*window);
        });
    }

    QList<Step> steps_;
    qsizetype next_ = 0;
    QTimer timer_;
    QPointer<shell::ZForm> lastActedOn_;
    QStringList taken_;
};

// The login window: a name and a password, then "Tamam".
inline Person::Step logIn(const QString& name, const QString& password)
{
    return {"TFRMPSSWD", [name, password](shell::ZForm& w) {
                auto& login = static_cast<shell::TFRMPSSWD&>(w);
                login.Edit1->setText(name);
                login.Edit2->setText(password);
                login.pressOk();
            }};
}

} // namespace testing_support
