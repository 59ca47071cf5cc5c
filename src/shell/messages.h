#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QMessageBox;
class QWidget;

namespace shell {

// Where the program's messages and questions go. The program shows them in message boxes;
// tests install a scripted replacement so that nothing ever waits for a person.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    virtual void warning(const QString& text) = 0;
    virtual void information(const QString& text) = 0;
    // A yes/no question whose default answer is No.
    virtual bool question(const QString& text) = 0;
    virtual void error(const QString& text) = 0;
    // The rows a message is about, listed in a window of their own after its box.
    virtual void rows(const QString& title, const QStringList& rows) = 0;
};

// Installs a sink (nullptr restores the message boxes); returns the previous one.
MessageSink* setMessageSink(MessageSink* sink);
MessageSink& messages();

// A message's text as a box shows it: a carriage return in the system's texts ("\r", alone or
// before a "\n") is a line break.
QString messageText(const QString& text);

// The system's texts carry their own "DİKKAT!" prefix where they have one; these show them as
// they stand, each "\r" a line break (messageText).
void showWarning(const QString& text);
void showInformation(const QString& text);
bool askYesNo(const QString& text);
// A message about rows of data: the box says `text`, which names how many and what groups them
// (never the rows themselves, which may be thousands), and then the rows are listed in a window
// of their own under `title` that fits the display whatever their number. Nothing is listed
// when `rows` is empty.
void showWarningWithRows(const QString& text, const QString& title, const QStringList& rows);

// An error no handler expected: "BİR HATA OLUŞTU:" followed directly by the error's text.
void showUnexpectedError(const QString& errorText);
QString unexpectedErrorText(const QString& errorText);

// Once the program was told to end (a termination signal), the message boxes stay closed and
// questions take their default answer, No: nothing may hold the way out open.
void setProgramEnding(bool ending);
bool programEnding();

// The message boxes.
class DialogMessageSink : public MessageSink {
public:
    void warning(const QString& text) override;
    void information(const QString& text) override;
    bool question(const QString& text) override;
    void error(const QString& text) override;
    void rows(const QString& title, const QStringList& rows) override;
};

// The windows the message boxes are, made but not shown (the screen walk measures them): a box of
// a kind ("Zerpa", the text as messageText gives it) and the list window of rows, with "Tamam".
QMessageBox* messageBox(QWidget* parent, int icon, const QString& text);
QDialog* rowsWindow(QWidget* parent, const QString& title, const QStringList& rows);

} // namespace shell
