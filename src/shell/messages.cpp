#include "shell/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace shell {

namespace {

DialogMessageSink& dialogSink()
{
    static DialogMessageSink sink;
    return sink;
}

MessageSink* currentSink = nullptr;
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

void showWarning(const QString& text) { messages().warning(text); }
void showInformation(const QString& text) { messages().information(text); }
bool askYesNo(const QString& text) { return messages().question(text); }

QString unexpectedErrorText(const QString& errorText)
{
    return "BİR HATA OLUŞTU:" + errorText;
}

void showUnexpectedError(const QString& errorText)
{
    messages().error(unexpectedErrorText(errorText));
}

void DialogMessageSink::warning(const QString& text)
{
    if (ending) return;
    QMessageBox::warning(parentWindow(), "Zerpa", text);
}

void DialogMessageSink::information(const QString& text)
{
    if (ending) return;
    QMessageBox::information(parentWindow(), "Zerpa", text);
}

bool DialogMessageSink::question(const QString& text)
{
    if (ending) return false;
    QMessageBox box(QMessageBox::Question, "Zerpa", text, QMessageBox::Yes | QMessageBox::No, parentWindow());
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.button(QMessageBox::Yes)->setText("Evet");
    box.button(QMessageBox::No)->setText("Hayır");
    return box.exec() == QMessageBox::Yes;
}

void DialogMessageSink::error(const QString& text)
{
    if (ending) return;
    QMessageBox::critical(parentWindow(), "Zerpa", text);
}

} // namespace shell
