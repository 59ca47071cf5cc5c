#pragma once

// An editor left open on desk A while desk B works on its row (support/two_desks.h): what desk A's
// "F5-Kayıt" must then do, whatever the editor. Refused, the window stays with the clerk's input,
// B's row stays as B left it, nothing of A's unit is left open, and the cancel or the title-bar
// close then leave the row so; saved, the window closes accepted with nothing said.

#include "platform/db/connection.h"
#include "shell/scripted_messages.h"
#include "shell/zform.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>

namespace testing_support {

enum class LeaveEditor { Cancel, TitleBarClose };

inline void pressKey(QWidget* w, int key)
{
    QKeyEvent e(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Presses F5 on `editor` (desk A's window on connection `deskA`). With an empty `refusal` the
// save must go through. Otherwise the messages must be `refusal`, `inputKept` must hold before
// and after leaving, and `rowAsBLeftIt` must hold after the F5 and after leaving by `leave`.
inline void expectF5AfterOtherDesk(shell::ZForm& editor, shell::ScriptedMessages& messages, db::Connection& deskA,
                                   const QStringList& refusal, const std::function<bool()>& inputKept,
                                   const std::function<bool()>& rowAsBLeftIt, LeaveEditor leave)
{
    messages.clear();
    pressKey(&editor, Qt::Key_F5);
    if (refusal.isEmpty()) {
        EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_FALSE(editor.isVisible());
        EXPECT_TRUE(editor.accepted());
        return;
    }
    EXPECT_EQ(messages.texts().join('|').toStdString(), refusal.join('|').toStdString());
    EXPECT_TRUE(editor.isVisible());
    EXPECT_TRUE(inputKept());
    EXPECT_TRUE(rowAsBLeftIt());
    EXPECT_FALSE(deskA.inTransaction());
    if (leave == LeaveEditor::Cancel) pressKey(&editor, editor.keyOf(shell::Command::Cancel));
    else editor.close();
    EXPECT_FALSE(editor.isVisible());
    EXPECT_FALSE(editor.accepted());
    EXPECT_TRUE(rowAsBLeftIt());
}

} // namespace testing_support
