#pragma once

#include <QDate>
#include <QObject>
#include <QPalette>
#include <QString>

#include <optional>

class QLineEdit;
class QWidget;

namespace shell {

// What a date field holds.
enum class DateState {
    Empty,        // nothing typed: only the separators show
    Incomplete,   // some of the day, month and year typed, not all
    Impossible,   // every digit typed, but no such day (31/02/1980, month 13, year 0000)
    Valid,
};

struct DateReading {
    DateState state = DateState::Empty;
    QDate date;   // valid only for DateState::Valid
};

// Reads the text a masked date field shows ("01/0_/1980" with the mask "99/99/9999;_"): the
// day, month and year are the mask's first eight input positions in that order; a blank (the
// mask's blank character or a space) is a digit not typed.
DateReading readMaskedDate(const QString& shownText, const QString& inputMask);
// The index of the first input position not yet typed, or -1 when every position is typed.
int firstBlankPosition(const QString& shownText, const QString& inputMask);
// A typed, pasted or dropped text read as a date ("01.01.1980", "1/1/1980", "1980-01-01",
// "01011980"), surrounding blanks ignored; an invalid date when it reads as none (an empty or
// incomplete box among them).
QDate typedDate(const QString& text);

// Every date the clerk sees and types stands one way: "10.04.2024". Every date field has this
// mask; a date typed or pasted with slashes is taken all the same (typedDate).
inline const QString kDateMask = QStringLiteral("99.99.9999;_");
inline const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
// A date as the clerk reads it ("10.04.2024"); empty for no date.
QString dateText(const QDate& date);
// A box's text read as a date: no digits at all (an empty box, or only its mask's separators) is
// no date (a null QDate); a date in either form is that date; anything else is nullopt.
std::optional<QDate> dateOfBox(const QString& text);

// One date field of the screen kit, installed on a masked line: the clerk's typing is never lost
// to where the click put the cursor. On focus, on a click and before a typed character, a cursor
// standing past the first position not yet typed goes back to it; a pasted or dropped date fills
// the whole field in the field's own layout (its separators stay as the mask has them). The field
// keeps the name the messages call it by. A line whose mask a screen takes away (a box that
// serves for other values too) is no date field until it gets a mask again.
class DateField : public QObject {
    Q_OBJECT
public:
    DateField(QLineEdit* edit, const QString& name);

    const QString& name() const { return name_; }
    void setName(const QString& name) { name_ = name; }
    QLineEdit* edit() const { return edit_; }
    // Whether the line now has a mask, i.e. serves as a date field.
    bool active() const;
    DateReading reading() const;
    // The Turkish message for an incomplete or impossible date; empty otherwise.
    QString problem() const;
    // Pastes a text the way Ctrl+V, the pop-up menu and a drop do.
    void paste(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Moves a cursor that stands past the first position not yet typed back to it.
    void keepCursorInReach();
    void markProblem();

    QLineEdit* edit_;
    QString name_;
    QPalette palette_;
    bool marked_ = false;
};

// Makes `edit` a date field (the mask kDateMask) with the name its messages use ("Doğum
// Tarihi"); installing it again only renames it (and gives back a mask a screen took away).
DateField* makeDateField(QLineEdit* edit, const QString& name);
// The date field installed on `edit`, or nullptr.
DateField* dateFieldOf(const QLineEdit* edit);
// What the date field (or any masked date line) holds.
DateReading readDateField(const QLineEdit* edit);
// The message for the first date field of `screen` in use (not hidden, enabled, editable, masked)
// that holds an incomplete or impossible date, and that field; empty when every one is whole or
// empty.
QString dateFieldsProblem(const QWidget* screen, QLineEdit** field = nullptr);
// Before a save: shows the message of dateFieldsProblem, puts the cursor into that field and
// returns false; true when the save may go on. An empty date field passes: whether a date must
// be there is the screen's own rule.
bool checkDateFields(QWidget* screen);

// The messages (the field's name in quotes, then what is wrong).
QString incompleteDateMessage(const QString& fieldName);
QString impossibleDateMessage(const QString& fieldName, const QString& shownText);

} // namespace shell
