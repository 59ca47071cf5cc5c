#pragma once

#include "shell/messages.h"

#include <QList>
#include <QStringList>
#include <stdexcept>

namespace shell {

// Replaces the message boxes while it lives: records every text and answers questions from a
// script. A question without a scripted answer fails the step instead of waiting for a person.
class ScriptedMessages : public MessageSink {
public:
    struct Shown {
        enum Kind { Warning, Information, Question, Error, Rows } kind;
        QString text;
    };

    class Unanswered : public std::logic_error {
    public:
        using std::logic_error::logic_error;
    };

    ScriptedMessages() { previous_ = setMessageSink(this); }
    ~ScriptedMessages() override { setMessageSink(previous_); }

    // The answers of the next questions, in order.
    void answer(bool yes) { answers_.append(yes); }

    void warning(const QString& text) override { shown_.append({Shown::Warning, text}); }
    void information(const QString& text) override { shown_.append({Shown::Information, text}); }
    void error(const QString& text) override { shown_.append({Shown::Error, text}); }
    // A list window: its title, then its rows, a line each.
    void rows(const QString& title, const QStringList& rows) override
    {
        shown_.append({Shown::Rows, title + QLatin1Char('\n') + rows.join(QLatin1Char('\n'))});
        lists_.append(rows);
    }
    const QList<QStringList>& lists() const { return lists_; }
    bool question(const QString& text) override
    {
        shown_.append({Shown::Question, text});
        if (answers_.isEmpty()) throw Unanswered(("unscripted question: " + text).toStdString());
        return answers_.takeFirst();
    }

    const QList<Shown>& shown() const { return shown_; }
    QStringList texts() const
    {
        QStringList t;
        for (const auto& s : shown_) t << s.text;
        return t;
    }
    QString last() const { return shown_.isEmpty() ? QString() : shown_.last().text; }
    int pendingAnswers() const { return answers_.size(); }
    void clear() { shown_.clear(); }

private:
    MessageSink* previous_ = nullptr;
    QList<Shown> shown_;
    QList<bool> answers_;
    QList<QStringList> lists_;
};

} // namespace shell
