// The screen kit's date field: typing lands wherever the click put the cursor, a pasted date
// fills the field in its own layout, and a save refuses a date typed in part or no day at all
// with a message naming the field.

#include "shell/date_field.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"
#include "support/typing.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using shell::DateState;

const char* stateName(DateState s)
{
    switch (s) {
    case DateState::Empty: return "Empty";
    case DateState::Incomplete: return "Incomplete";
    case DateState::Impossible: return "Impossible";
    case DateState::Valid: return "Valid";
    }
    return "?";
}

// A window with one date field, shown (offscreen) so that clicks have places to land.
struct Screen {
    Screen()
    {
        ensureQApplication();
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        edit = new QLineEdit(window.get());
        edit->setMinimumWidth(200);
        layout->addWidget(edit);
        shell::makeDateField(edit, QStringLiteral("Doğum Tarihi"));
        window->show();
    }
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
};

void click(QLineEdit* edit, int position)
{
    testing_support::clickAt(edit, position);
}

void typeText(QLineEdit* edit, const QString& text)
{
    testing_support::typeKeys(edit, text);
}

void pressPaste(QLineEdit* edit)
{
    QKeyEvent e(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(edit, &e);
}

} // namespace

TEST(DateFieldReading, TheShownTextReadsAsEmptyIncompleteImpossibleOrADate)
{
    const struct {
        const char* shown;
        const char* mask;
        DateState state;
        QDate date;
    } cases[] = {
        {"__/__/____", "99/99/9999;_", DateState::Empty, {}},
        {"  .  .    ", "99.99.9999; ", DateState::Empty, {}},
        {"01/0_/1980", "99/99/9999;_", DateState::Incomplete, {}},
        {"01/01/198_", "99/99/9999;_", DateState::Incomplete, {}},
        {"_1.01.1980", "99.99.0000;_", DateState::Incomplete, {}},
        {"31/02/1980", "99/99/9999;_", DateState::Impossible, {}},
        {"29.02.2023", "00.00.0000;_", DateState::Impossible, {}},
        {"01/13/1980", "99/99/9999;_", DateState::Impossible, {}},
        {"00.00.0000", "99.99.9999;_", DateState::Impossible, {}},
        {"29.02.2024", "00.00.0000;_", DateState::Valid, QDate(2024, 2, 29)},
        {"01/01/1980", "99/99/0000;_", DateState::Valid, QDate(1980, 1, 1)},
        {"31.12.1999", "99.99.9999;_", DateState::Valid, QDate(1999, 12, 31)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        const shell::DateReading r = shell::readMaskedDate(QString::fromLatin1(c.shown), QString::fromLatin1(c.mask));
        EXPECT_STREQ(stateName(r.state), stateName(c.state));
        EXPECT_EQ(r.date, c.date);
    }
    EXPECT_EQ(shell::firstBlankPosition("01/0_/1980", "99/99/9999;_"), 4);
    EXPECT_EQ(shell::firstBlankPosition("01.01.____", "99.99.0000;_"), 6);
    EXPECT_EQ(shell::firstBlankPosition("__/__/____", "99/99/9999;_"), 0);
    EXPECT_EQ(shell::firstBlankPosition("01/01/1980", "99/99/9999;_"), -1);
}

TEST(DateFieldReading, APastedTextReadsAsADateOrAsNone)
{
    const struct {
        const char* text;
        QDate date;
    } cases[] = {
        {"01.01.1980", QDate(1980, 1, 1)}, {" 1/2/1980 ", QDate(1980, 2, 1)}, {"31-12-1999", QDate(1999, 12, 31)},
        {"1980-01-31", QDate(1980, 1, 31)}, {"31011980", QDate(1980, 1, 31)}, {"31.02.1980", {}},
        {"0101", {}},                       {"abc", {}},                       {"", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(shell::typedDate(QString::fromLatin1(c.text)), c.date);
    }
}

TEST(DateField, TypingLandsWhereverTheClickPutTheCursor)
{
    // Each click on an empty field, then the date typed as digits, with dots or with slashes: the
    // whole date arrives in the Turkish form.
    const struct {
        int clickAt;   // character position; -1: past the end, at the right edge
        const char* typed;
    } cases[] = {
        {0, "01011980"},  {1, "01011980"},   {2, "01011980"},   {4, "01011980"},   {7, "01011980"},
        {-1, "01011980"}, {0, "01.01.1980"}, {0, "01/01/1980"}, {5, "01/01/1980"}, {-1, "01.01.1980"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.typed) + " at " + std::to_string(c.clickAt));
        Screen s;
        EXPECT_EQ(s.edit->inputMask(), shell::kDateMask);
        click(s.edit, c.clickAt);
        typeText(s.edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(s.edit->displayText(), QStringLiteral("01.01.1980"));
        EXPECT_EQ(shell::readDateField(s.edit).date, QDate(1980, 1, 1));
    }
    EXPECT_EQ(shell::dateText(QDate(2024, 4, 10)), "10.04.2024");
    EXPECT_TRUE(shell::dateText(QDate()).isEmpty());
}

TEST(DateField, APartlyTypedFieldGoesOnAtItsFirstBlankAndAWholeOneIsOvertypedWhereClicked)
{
    {
        Screen s;
        typeText(s.edit, QStringLiteral("010"));
        ASSERT_EQ(s.edit->displayText(), "01.0_.____");
        click(s.edit, -1);
        EXPECT_EQ(s.edit->cursorPosition(), 4);
        typeText(s.edit, QStringLiteral("11980"));
        EXPECT_EQ(s.edit->displayText(), "01.01.1980");
    }
    {
        // Every digit typed: the click stands where it was put, and a digit typed there replaces
        // the one under it.
        Screen s;
        s.edit->setText(QStringLiteral("01.01.1980"));
        click(s.edit, 4);
        EXPECT_EQ(s.edit->cursorPosition(), 4);
        typeText(s.edit, QStringLiteral("2"));
        EXPECT_EQ(s.edit->displayText(), "01.02.1980");
    }
    {
        // Emptied by the program and focused: the cursor left at the end goes back to the start.
        Screen s;
        s.edit->setText(QStringLiteral("01011980"));
        s.edit->clear();
        s.edit->setCursorPosition(s.edit->displayText().size());
        QFocusEvent focus(QEvent::FocusIn, Qt::OtherFocusReason);
        QApplication::sendEvent(s.edit, &focus);
        EXPECT_EQ(s.edit->cursorPosition(), 0);
        // And typing with the cursor past the first blank (moved by the program) lands there too.
        s.edit->setCursorPosition(8);
        typeText(s.edit, QStringLiteral("31121999"));
        EXPECT_EQ(s.edit->displayText(), "31.12.1999");
    }
}

TEST(DateField, APastedDateFillsTheWholeFieldInItsOwnLayout)
{
    const struct {
        const char* before;   // what the field held
        const char* pasted;
        const char* shown;
    } cases[] = {
        {"", "01.01.1980", "01.01.1980"},
        {"", "10/04/2024", "10.04.2024"},
        {"15061990", "1980-01-31", "31.01.1980"},
        {"15061990", "31/12/1999", "31.12.1999"},
        {"", "31011980", "31.01.1980"},
        // Part of a date: its digits go in where the next one is typed.
        {"", "0101", "01.01.____"},
        {"01", "01", "01.01.____"},
        // No digits at all: the field keeps what it held.
        {"15061990", "abc", "15.06.1990"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pasted);
        for (int way = 0; way < 2; ++way) {
            SCOPED_TRACE(way == 0 ? "Ctrl+V" : "the pop-up menu's paste");
            Screen s;
            s.edit->setText(QString::fromLatin1(c.before));
            s.edit->setCursorPosition(s.edit->displayText().size());
            if (way == 0) {
                QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
                ASSERT_EQ(QApplication::clipboard()->text(), QString::fromLatin1(c.pasted));
                pressPaste(s.edit);
            } else {
                shell::dateFieldOf(s.edit)->paste(QString::fromLatin1(c.pasted));
            }
            EXPECT_EQ(s.edit->displayText(), QString::fromLatin1(c.shown));
        }
    }
}

TEST(DateField, ASaveRefusesAnIncompleteOrImpossibleDateNamingTheField)
{
    ensureQApplication();
    const struct {
        const char* typed;
        const char* message;   // empty: the save goes on
    } cases[] = {
        {"", ""},
        {"01011980", ""},
        {"0101", "DİKKAT! \"Doğum Tarihi\" alanındaki tarih eksik. Gün, ay ve yılı tam yazın ya da alanı boşaltın."},
        {"0101198", "DİKKAT! \"Doğum Tarihi\" alanındaki tarih eksik. Gün, ay ve yılı tam yazın ya da alanı boşaltın."},
        {"31021980", "DİKKAT! \"Doğum Tarihi\" alanındaki tarih geçersiz: 31.02.1980 diye bir gün yok."},
        {"01131980", "DİKKAT! \"Doğum Tarihi\" alanındaki tarih geçersiz: 01.13.1980 diye bir gün yok."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        shell::ScriptedMessages messages;
        Screen s;
        auto* other = new QLineEdit(s.window.get());
        s.window->layout()->addWidget(other);
        shell::makeDateField(other, QStringLiteral("Veriliş Tarihi"));
        other->setText(QStringLiteral("01.01.2000"));
        other->setFocus();
        typeText(s.edit, QString::fromLatin1(c.typed));
        const bool mayGoOn = shell::checkDateFields(s.window.get());
        EXPECT_EQ(mayGoOn, QString::fromUtf8(c.message).isEmpty());
        EXPECT_EQ(messages.texts(), QString::fromUtf8(c.message).isEmpty() ? QStringList()
                                                                           : QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(shell::dateFieldsProblem(s.window.get()), QString::fromUtf8(c.message));
        QLineEdit* named = nullptr;
        shell::dateFieldsProblem(s.window.get(), &named);
        EXPECT_EQ(named, mayGoOn ? nullptr : s.edit);
    }
}

TEST(DateField, AFieldOutOfUseIsNotHeldAgainstTheSave)
{
    ensureQApplication();
    shell::ScriptedMessages messages;
    Screen s;
    typeText(s.edit, QStringLiteral("0101"));
    ASSERT_FALSE(shell::dateFieldsProblem(s.window.get()).isEmpty());
    s.edit->setReadOnly(true);
    EXPECT_TRUE(shell::dateFieldsProblem(s.window.get()).isEmpty());
    s.edit->setReadOnly(false);
    s.edit->setEnabled(false);
    EXPECT_TRUE(shell::dateFieldsProblem(s.window.get()).isEmpty());
    s.edit->setEnabled(true);
    s.edit->hide();
    EXPECT_TRUE(shell::dateFieldsProblem(s.window.get()).isEmpty());
    s.edit->show();
    // A box a screen takes for other values (its mask taken away) is no date field meanwhile.
    s.edit->setInputMask(QString());
    s.edit->setText(QStringLiteral("12"));
    EXPECT_TRUE(shell::dateFieldsProblem(s.window.get()).isEmpty());
    shell::makeDateField(s.edit, QStringLiteral("Başlangıç Tarihi"));
    s.edit->setText(QStringLiteral("12"));
    EXPECT_EQ(shell::dateFieldsProblem(s.window.get()),
              "DİKKAT! \"Başlangıç Tarihi\" alanındaki tarih eksik. Gün, ay ve yılı tam yazın ya da alanı boşaltın.");
    EXPECT_TRUE(messages.texts().isEmpty());
}
