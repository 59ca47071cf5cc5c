/*
 * Reads a date out of the text a masked QLineEdit displays and helps the user type, paste and
 * correct it there. The mask is first laid out position by position; the displayed text is then
 * compared with that layout, giving both a reading (empty, incomplete, impossible or valid) and
 * the place of the first gap. An event filter on the line uses the gap to pull the cursor back and
 * routes paste and drop through one method. Before a save, the screen's lines are walked until one
 * has a problem to report. Whether a line counts as a date field is decided by its current mask.
 */
#include "shell/date_field.h"

#include "shell/messages.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>

#include <algorithm>

namespace shell {

namespace {

// Both lists grow together, so index i in either is index i of the displayed text. An input
// position has a null QChar in literal.
struct MaskLayout {
    QList<bool> input;   // per shown position: an input position (true) or a separator
    QList<QChar> literal;
    QChar blank = u' ';
};

// The shown positions of an input mask ("99/99/9999;_"): which take input, which are literals.
MaskLayout layoutOf(const QString& inputMask)
{
    MaskLayout layout;
    QString mask = inputMask;
    // The character after the last semicolon is the blank; without one the blank stays a space.
    // "99.99.9999;_" gives ten positions, with input at 0, 1, 3, 4 and 6 to 9, and '_' as the
    // blank.
    const qsizetype semicolon = mask.lastIndexOf(u';');
    if (semicolon >= 0) {
        if (semicolon + 1 < mask.size()) layout.blank = mask.at(semicolon + 1);
        mask.truncate(semicolon);
    }
    static const QString inputChars = QStringLiteral("AaNnXx90DdHhBb#");
    bool escaped = false;
    for (const QChar c : mask) {
        // Tested before everything else, so that an escaped mask letter such as "\9" becomes a
        // literal 9 and not an input position.
        if (escaped) {
            layout.input << false;
            layout.literal << c;
            escaped = false;
        } else if (c == u'\\') {
            escaped = true;
        } else if (c == u'>' || c == u'<' || c == u'!') {
            continue;   // case switches take no position
        } else if (inputChars.contains(c)) {
            layout.input << true;
            layout.literal << QChar();
        } else {
            layout.input << false;
            layout.literal << c;
        }
    }
    return layout;
}

// A position beyond the end of the text counts as not typed; that test has to come first because
// at(i) needs a valid index.
bool blankAt(const QString& shown, qsizetype i, QChar blank)
{
    return i >= shown.size() || shown.at(i) == blank || shown.at(i).isSpace();
}

} // namespace

DateReading readMaskedDate(const QString& shownText, const QString& inputMask)
{
    const MaskLayout layout = layoutOf(inputMask);
    QString digits;
    int typed = 0;
    int positions = 0;
    for (qsizetype i = 0; i < layout.input.size() && positions < 8; ++i) {
        if (!layout.input[i]) continue;
        ++positions;
        if (blankAt(shownText, i, layout.blank)) {
            digits += u' ';
        } else {
            digits += shownText.at(i);
            ++typed;
        }
    }
    DateReading reading;
    // Must precede the next test, which zero typed characters would also meet: an untouched field
    // is Empty, not Incomplete.
    if (typed == 0) return reading;
    // A mask with fewer than eight input positions can never give a date, so anything typed into
    // it reads as Incomplete.
    if (typed < 8 || positions < 8) {
        reading.state = DateState::Incomplete;
        return reading;
    }
    // From here digits holds exactly eight characters. "31.02.1980" has become "31021980", giving
    // 31, 2 and 1980, which QDate rejects, so the state is Impossible. The ok flags catch masks
    // that let letters in.
    bool okDay = false, okMonth = false, okYear = false;
    const int day = digits.mid(0, 2).toInt(&okDay);
    const int month = digits.mid(2, 2).toInt(&okMonth);
    const int year = digits.mid(4, 4).toInt(&okYear);
    const QDate date(year, month, day);
    if (!okDay || !okMonth || !okYear || year < 1 || !date.isValid()) {
        reading.state = DateState::Impossible;
        return reading;
    }
    reading.state = DateState::Valid;
    reading.date = date;
    return reading;
}

// Goes through all input positions of the mask, not just the eight that make the date. The result
// counts separators too, so it can be used directly as a cursor position.
int firstBlankPosition(const QString& shownText, const QString& inputMask)
{
    const MaskLayout layout = layoutOf(inputMask);
    for (qsizetype i = 0; i < layout.input.size(); ++i)
        if (layout.input[i] && blankAt(shownText, i, layout.blank)) return int(i);
    return -1;
}

QDate typedDate(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    static const QRegularExpression eightDigits(QStringLiteral("^\\d{8}$"));
    // Eight bare digits are settled here, valid or not: "19800101" means day 19 of month 80 and
    // comes back invalid, without a try at year-first order.
    if (eightDigits.match(t).hasMatch()) return QDate::fromString(t, QStringLiteral("ddMMyyyy"));
    // Single d and M take one or two digits. With the year last, the day comes first: "03.04.2024"
    // is 3 April.
    for (const char* format : {"d.M.yyyy", "d/M/yyyy", "d-M-yyyy", "yyyy-M-d", "yyyy.M.d"}) {
        const QDate d = QDate::fromString(t, QString::fromLatin1(format));
        if (d.isValid()) return d;
    }
    return {};
}

QString dateText(const QDate& date)
{
    return date.isValid() ? date.toString(kDateFormat) : QString();
}

// Callers have to tell two failures apart: "__.__.____" gives an optional holding a null QDate,
// while "01.0_.1980" gives nullopt. The digit test comes first because typedDate returns an
// invalid date for both.
std::optional<QDate> dateOfBox(const QString& text)
{
    if (!std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); })) return QDate();
    const QDate d = typedDate(text);
    if (!d.isValid()) return std::nullopt;
    return d;
}

QString incompleteDateMessage(const QString& fieldName)
{
    return QStringLiteral("DİKKAT! \"%1\" alanındaki tarih eksik. Gün, ay ve yılı tam yazın ya da alanı boşaltın.")
        .arg(fieldName);
}

QString impossibleDateMessage(const QString& fieldName, const QString& shownText)
{
    // Both values go in with one arg call, so a "%2" inside the field name is not itself replaced.
    return QStringLiteral("DİKKAT! \"%1\" alanındaki tarih geçersiz: %2 diye bir gün yok.").arg(fieldName, shownText);
}

// --- the field ------------------------------------------------------------------------------

DateField::DateField(QLineEdit* edit, const QString& name) : QObject(edit), edit_(edit), name_(name)
{
    // The line is also this object's parent, so the field dies with it and edit_ needs no check.
    // The line must not be null.
    edit_->installEventFilter(this);
    palette_ = edit_->palette();
    connect(edit_, &QLineEdit::editingFinished, this, [this] { markProblem(); });
    connect(edit_, &QLineEdit::textChanged, this, [this] {
        // Without this guard each change of text would reset the palette and tool tip of a line
        // that was never marked.
        if (!marked_) return;
        marked_ = false;
        edit_->setPalette(palette_);
        edit_->setToolTip(QString());
    });
}

bool DateField::active() const
{
    return !edit_->inputMask().isEmpty();
}

DateReading DateField::reading() const
{
    return readDateField(edit_);
}

QString DateField::problem() const
{
    if (!active()) return {};
    // A field without a name of its own is called by the line's accessible name.
    const QString name = name_.isEmpty() ? edit_->accessibleName() : name_;
    switch (reading().state) {
    case DateState::Incomplete: return incompleteDateMessage(name);
    case DateState::Impossible: return impossibleDateMessage(name, edit_->displayText());
    case DateState::Empty:
    case DateState::Valid: return {};
    }
    return {};
}

// Moves the cursor backwards only. In "01.0_.____" the first gap is 4: a cursor at 8 goes to 4,
// one at 1 stays. A full field leaves it free, and a selection is left alone because setting the
// cursor would drop it and typing would no longer replace it.
void DateField::keepCursorInReach()
{
    if (!active() || edit_->hasSelectedText()) return;
    const int blank = firstBlankPosition(edit_->displayText(), edit_->inputMask());
    if (blank >= 0 && edit_->cursorPosition() > blank) edit_->setCursorPosition(blank);
}

void DateField::markProblem()
{
    if (problem().isEmpty()) return;
    // The field says what is wrong where the clerk looks; the save refuses it with the message.
    QPalette p = palette_;
    // Starts from the saved palette, not the line's present one, so marking twice still leaves the
    // normal colours to go back to.
    p.setColor(QPalette::Text, Qt::red);
    edit_->setPalette(p);
    edit_->setToolTip(problem());
    marked_ = true;
}

void DateField::paste(const QString& text)
{
    // Read-only is tested here because insert() changes the text even of a read-only line, and the
    // shortcut, menu and drop all arrive here.
    if (!active() || edit_->isReadOnly()) return;
    const QDate date = typedDate(text);
    if (date.isValid()) {
        // A whole date replaces what the field held, laid out with the field's own separators.
        const MaskLayout layout = layoutOf(edit_->inputMask());
        // Always eight digits with leading zeros: "1/2/2024" becomes "01022024" and is laid out as
        // "01.02.2024".
        const QString digits = date.toString(QStringLiteral("ddMMyyyy"));
        QString shown;
        int next = 0;
        for (qsizetype i = 0; i < layout.input.size(); ++i) {
            if (layout.input[i]) {
                // A mask with more than eight input positions is filled only as far as the date
                // reaches.
                if (next >= digits.size()) break;
                shown += digits.at(next++);
            } else {
                shown += layout.literal[i];
            }
        }
        edit_->selectAll();
        edit_->insert(shown);
        return;
    }
    // Part of a date: its digits go where the next one is to be typed.
    QString digits;
    for (const QChar c : text)
        if (c.isDigit()) digits += c;
    if (digits.isEmpty()) return;
    keepCursorInReach();
    edit_->insert(digits);
}

// Returning false lets the line handle the event as well; returning true ends it here, which is
// done where paste() or the menu has already done the work.
bool DateField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != edit_ || !active()) return QObject::eventFilter(watched, event);
    // The line's own handling and the screen's filters see every event: the cursor is put right
    // around them, never instead of them.
    switch (event->type()) {
    case QEvent::FocusIn:
        // The line moves the cursor itself only for a Tab (to the first place of the mask); a
        // click puts it where it lands, and is put right when the button is let go.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) keepCursorInReach();
        return false;
    case QEvent::MouseButtonRelease:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) keepCursorInReach();
        return false;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps the line from pasting the same text a second time.
        if (key->matches(QKeySequence::Paste)) {
            paste(QGuiApplication::clipboard()->text());
            return true;
        }
        const QString text = key->text();
        // Arrows, Backspace and shortcuts are left out, so the user can still move and delete
        // anywhere in the field.
        if (!text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
            keepCursorInReach();
        return false;
    }
    case QEvent::ContextMenu: {
        auto* menuEvent = static_cast<QContextMenuEvent*>(event);
        // exec() runs an event loop of its own, during which the menu may be destroyed; the
        // pointer then turns null and the delete below does nothing.
        QPointer<QMenu> menu = edit_->createStandardContextMenu();
        if (!menu) return false;
        if (auto* item = menu->findChild<QAction*>(QStringLiteral("edit-paste"))) {
            // The line's own paste has to be disconnected, or one click would paste twice.
            QObject::disconnect(item, &QAction::triggered, edit_, nullptr);
            connect(item, &QAction::triggered, this, [this] { paste(QGuiApplication::clipboard()->text()); });
        }
        menu->exec(menuEvent->globalPos());
        delete menu;
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!drop->mimeData() || !drop->mimeData()->hasText()) return false;
        paste(drop->mimeData()->text());
        drop->acceptProposedAction();
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

// --- the kit's functions --------------------------------------------------------------------

DateField* makeDateField(QLineEdit* edit, const QString& name)
{
    if (!edit) return nullptr;
    if (edit->inputMask() != kDateMask) edit->setInputMask(kDateMask);
    // Looked up before creating one, since a second field on the same line would filter its events
    // and mark its problems twice.
    DateField* field = dateFieldOf(edit);
    if (field) {
        field->setName(name);
        return field;
    }
    return new DateField(edit, name);
}

DateField* dateFieldOf(const QLineEdit* edit)
{
    return edit ? edit->findChild<DateField*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

DateReading readDateField(const QLineEdit* edit)
{
    if (!edit || edit->inputMask().isEmpty()) return {};
    // displayText() keeps blanks and separators in place; text() drops the blanks, and the
    // positions would no longer match the mask.
    return readMaskedDate(edit->displayText(), edit->inputMask());
}

QString dateFieldsProblem(const QWidget* screen, QLineEdit** field)
{
    if (!screen) return {};
    for (QLineEdit* edit : screen->findChildren<QLineEdit*>()) {
        const DateField* date = dateFieldOf(edit);
        // isHidden() is true for a line hidden itself, not for one whose parent is hidden, so a
        // field on a tab page not in front is still checked.
        if (!date || !date->active() || edit->isReadOnly() || !edit->isEnabled() || edit->isHidden())
            continue;
        const QString problem = date->problem();
        if (problem.isEmpty()) continue;
        // Written only when a problem is found; otherwise the caller's pointer keeps its value.
        if (field) *field = edit;
        return problem;
    }
    return {};
}

bool checkDateFields(QWidget* screen)
{
    QLineEdit* field = nullptr;
    const QString problem = dateFieldsProblem(screen, &field);
    if (problem.isEmpty()) return true;
    showWarning(problem);
    if (field) {
        // Focus comes first because gaining it can move the cursor; the position or selection set
        // afterwards then stands. "01.0_.1980" puts the cursor at 4, while "31.02.1980" has no gap
        // and is selected whole.
        field->setFocus(Qt::OtherFocusReason);
        // A date typed in part goes on where it stopped; no such day is typed anew.
        const int blank = firstBlankPosition(field->displayText(), field->inputMask());
        if (blank >= 0) {
            field->deselect();
            field->setCursorPosition(blank);
        } else {
            field->selectAll();
        }
    }
    return false;
}

} // namespace shell
