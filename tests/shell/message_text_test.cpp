// A carriage return in a message's text is a line break in the box: the system's texts use "\r"
// where they break a line.

#include "shell/messages.h"
#include "shell/scripted_messages.h"

#include <gtest/gtest.h>

TEST(MessageText, ACarriageReturnIsALineBreak)
{
    const struct {
        const char* text;
        const char* shown;
    } cases[] = {
        {"DİKKAT! Hata\rBu kayıtlar silinsin mi?", "DİKKAT! Hata\nBu kayıtlar silinsin mi?"},
        {"satır\r\nsatır", "satır\nsatır"},
        {"iki\r\rboş", "iki\n\nboş"},
        {"\rbaşta ve sonda\r", "\nbaşta ve sonda\n"},
        {"zaten\nsatır", "zaten\nsatır"},
        {"satırsız", "satırsız"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shell::messageText(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));
        // Every way a text reaches the user goes through it.
        shell::ScriptedMessages messages;
        messages.answer(true);
        shell::showWarning(QString::fromUtf8(c.text));
        shell::showInformation(QString::fromUtf8(c.text));
        shell::askYesNo(QString::fromUtf8(c.text));
        ASSERT_EQ(messages.texts().size(), 3);
        for (const QString& shown : messages.texts()) EXPECT_EQ(shown, QString::fromUtf8(c.shown));
    }
}
