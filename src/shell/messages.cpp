/*
 * Sends the program's messages and questions to one replaceable sink. The show and ask functions
 * turn the line breaks into "\n" and pass the text to messages(), which picks the installed sink
 * or, without one, the message boxes. The boxes run modally, so a call returns when its box is
 * closed; once the program is ending they return at once.
 */
#include "shell/messages.h"

#include "platform/ui/window_fit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace shell {

namespace {

DialogMessageSink& dialogSink()
{
    static DialogMessageSink sink;
    return sink;
}

// Not owned: an installed sink must live until another, or nullptr, takes its place. Null stands
// for the message boxes, so the value setMessageSink returns can always be passed back to it.
MessageSink* currentSink = nullptr;
// Read by DialogMessageSink alone in this namespace's sinks; a sink installed in its place still
// gets each message after the program was told to end.
bool ending = false;

QWidget* parentWindow()
{
    return QApplication::activeWindow();
}

} // namespace

MessageSink* setMessageSink(MessageSink* sink)
{
    MessageSink* previous = currentSink;
    currentSink = sink;
    return previous;
}

MessageSink& messages()
{
    return currentSink ? *currentSink : dialogSink();
}

void setProgramEnding(bool value) { ending = value; }
bool programEnding() { return ending; }

QString messageText(const QString& text)
{
    QString out = text;
    // The pair goes first: "a\r\nb" becomes "a\nb", while replacing the single "\r" first would
    // leave two line breaks.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    out.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return out;
}

void showWarning(const QString& text) { messages().warning(messageText(text)); }
void showInformation(const QString& text) { messages().information(messageText(text)); }
bool askYesNo(const QString& text) { return messages().question(messageText(text)); }

void showWarningWithRows(const QString& text, const QString& title, const QStringList& rows)
{
    messages().warning(messageText(text));
    if (!rows.isEmpty()) messages().rows(title, rows);
}

QString unexpectedErrorText(const QString& errorText)
{
    // No break follows the colon; a caller that wants one starts its text with "\n", as
    // showDatabaseError does for an engine failure.
    return "BİR HATA OLUŞTU:" + errorText;
}

void showUnexpectedError(const QString& errorText)
{
    messages().error(messageText(unexpectedErrorText(errorText)));
}

QMessageBox* messageBox(QWidget* parent, int icon, const QString& text)
{
    // Text from the show functions has been through messageText already; a second pass changes
    // nothing, and direct callers need this one.
    auto* box = new QMessageBox(QMessageBox::Icon(icon), QStringLiteral("Zerpa"), messageText(text), QMessageBox::Ok,
                                parent);
    // The caller owns the box. showBox holds it in a unique_ptr, so a box that deleted itself on
    // closing would be deleted twice.
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    // Placed whole on the display, as every window of the program is.
    box->adjustSize();
    ui::placeWindow(box, parent);
    return box;
}

namespace {

void showBox(QMessageBox::Icon icon, const QString& text)
{
    std::unique_ptr<QMessageBox> box(messageBox(parentWindow(), icon, text));
    box->exec();
}

} // namespace

QDialog* rowsWindow(QWidget* parent, const QString& title, const QStringList& rows)
{
    auto* window = new QDialog(parent);
    window->setWindowTitle(title);
    auto* layout = new QVBoxLayout(window);
    auto* count = new QLabel(QStringLiteral("%1 kayıt").arg(rows.size()), window);
    layout->addWidget(count);
    auto* list = new QListWidget(window);
    list->setObjectName(QStringLiteral("rows"));
    list->setUniformItemSizes(true);   // thousands of rows list at once
    list->addItems(rows);
    layout->addWidget(list, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, window);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Tamam"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, window, &QDialog::accept);
    layout->addWidget(buttons);
    // As wide as the longest row (within reason) and a screenful tall at most; placed whole.
    const int wide = std::min(list->sizeHintForColumn(0) + 48, 900);
    window->resize(std::max(wide, 360), std::min(80 + 22 * int(rows.size()), 600));
    ui::placeWindow(window, parent);
    return window;
}

void DialogMessageSink::warning(const QString& text)
{
    if (ending) return;
    showBox(QMessageBox::Warning, text);
}

void DialogMessageSink::information(const QString& text)
{
    if (ending) return;
    showBox(QMessageBox::Information, text);
}

void DialogMessageSink::rows(const QString& title, const QStringList& rows)
{
    if (ending) return;
    QDialog* window = rowsWindow(parentWindow(), title, rows);
    window->exec();
    // exec() only hides the window when it closes; without the delete each one would stay as a
    // child of its parent window.
    delete window;
}

bool DialogMessageSink::question(const QString& text)
{
    if (ending) return false;
    QMessageBox box(QMessageBox::Question, "Zerpa", text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::No);
    // Leaving the box with Escape or its close button counts as No.
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText("Evet");
    box.button(QMessageBox::No)->setText("Hayır");
    return box.exec() == QMessageBox::Yes;
}

void DialogMessageSink::error(const QString& text)
{
    if (ending) return;
    showBox(QMessageBox::Critical, text);
}

} // namespace shell
