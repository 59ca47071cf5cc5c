// The program's progress window: nothing comes up before the first step (a window may still be
// asking something), "Vazgeç" stops the work at its next step and for good, and a script stands
// in for the window in tests.

#include "platform/progress/progress_window.h"
#include "support/qt_app.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QThread>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// Steps until the window has looked at its button (it looks a few times a second).
bool stepFor(progress::ProgressWindow& w, qint64& done, int ms)
{
    QElapsedTimer t;
    t.start();
    bool goOn = true;
    while (goOn && t.elapsed() < ms) {
        goOn = w.step(++done, 1000000);
        QThread::msleep(5);
    }
    return goOn;
}

TEST(ProgressWindow, AppearsOnlyOnceStepsComeAndVazgecStopsForGood)
{
    ensureQApplication();
    QWidget parent;
    progress::ProgressWindow w("Liste okunuyor...", &parent);
    EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);

    qint64 done = 0;
    EXPECT_TRUE(stepFor(w, done, 300));
    auto* dialog = parent.findChild<QProgressDialog*>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->labelText(), "Liste okunuyor...");
    auto* button = dialog->findChild<QPushButton*>();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Vazgeç");
    EXPECT_FALSE(w.cancelled());

    dialog->cancel();
    EXPECT_FALSE(stepFor(w, done, 1000));
    EXPECT_TRUE(w.cancelled());
    EXPECT_FALSE(w.step(++done));
    EXPECT_FALSE(w.report()(++done, 0));
}

TEST(ProgressWindow, FromTheFirstStepTheWindowTakesNoInputEvenBeforeTheBarComesUp)
{
    ensureQApplication();
    QWidget parent;
    auto* field = new QLineEdit(&parent);
    parent.show();
    const auto type = [field](const QString& text) {
        QCoreApplication::postEvent(field, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, text));
    };
    {
        progress::ProgressWindow w("Liste okunuyor...", &parent);
        qint64 done = 0;
        EXPECT_TRUE(w.step(++done));
        // A key the clerk pressed while the work ran reaches the events the work keeps going,
        // well before the bar (and its modality) comes up at half a second.
        type("a");
        // Steps of work of an unknown size, as a list read is, for a quarter of a second.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 250) {
            EXPECT_TRUE(w.step(++done));
            QThread::msleep(5);
        }
        auto* dialog = parent.findChild<QProgressDialog*>();
        ASSERT_NE(dialog, nullptr);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(field->text().isEmpty());
    }
    // The work over, the window takes input again.
    type("b");
    QCoreApplication::processEvents();
    EXPECT_EQ(field->text(), "b");
}

TEST(ProgressWindow, AScriptAnswersEveryStepWithTheWindowsText)
{
    ensureQApplication();
    QStringList seen;
    progress::ScriptedProgress script([&](const QString& text, qint64 done, qint64 total) {
        seen << QString("%1 %2/%3").arg(text).arg(done).arg(total);
        return done < 3;
    });
    QWidget parent;
    progress::ProgressWindow w("Yazdırılıyor", &parent);
    EXPECT_TRUE(w.step(1, 5));
    w.setText("Okunuyor");
    EXPECT_TRUE(w.step(2, 5));
    EXPECT_FALSE(w.step(3, 5));
    EXPECT_FALSE(w.step(4, 5));   // stopped for good: the script is not asked again
    EXPECT_EQ(seen, (QStringList{"Yazdırılıyor 1/5", "Okunuyor 2/5", "Okunuyor 3/5"}));
    EXPECT_EQ(parent.findChild<QProgressDialog*>(), nullptr);
    EXPECT_TRUE(progress::goOn({}, 1, 1));
}

} // namespace
