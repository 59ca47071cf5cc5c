#pragma once

#include <QString>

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
};

// Installs a sink (nullptr restores the message boxes); returns the previous one.
MessageSink* setMessageSink(MessageSink* sink);
MessageSink& messages();

// The system's texts carry their own "DİKKAT!" prefix where they have one; these show them as
// they stand.
void showWarning(const QString& text);
void showInformation(const QString& text);
bool askYesNo(const QString& text);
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
};

} // namespace shell
