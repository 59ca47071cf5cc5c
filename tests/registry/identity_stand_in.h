#pragma once

// A stand-in for the identity-register query program: a small shell script under the program's
// name in a temporary folder. It records what it was given (its arguments and working folder)
// and then does what the test set: copy a prepared answer to NVI.TXT, exit with a code, or stall
// (with a child of its own that would write the answer late, after a second).

#include "common/cp1254.h"
#include "registry/identity_query.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

#include <utility>

namespace identity_stand_in {

// The 36 lines of an answer of the register, found with its address, as the program writes them.
inline QStringList foundLines()
{
    return {
        "HK1:0",          "",               "12345678901",  "AHMET",         "YILMAZ",      "ALİ",
        "FATMA",          "Evli",           "05/03/1970",   "Erkek",         "KADIKÖY",     "12",
        "34",             "CAFERAĞA",       "101",          "İSTANBUL",      "34",          "KADIKÖY",
        "1",              "",               "HK2:0",        "",              "",            "İSTANBUL",
        "34",             "ÜSKÜDAR",        "2",            "MERKEZ",        "7",           "",
        "GÜZELTEPE",      "4410",           "ŞEHİT CD",     "998",           "15",          "3",
    };
}

// The lines with some of them replaced (numbered from 1).
inline QStringList withLines(QStringList lines, const QList<std::pair<int, QString>>& changes)
{
    for (const auto& [number, text] : changes) lines[number - 1] = text;
    return lines;
}

// Lines as the program writes them: Windows-1254, CR LF after each.
inline QByteArray answerBytes(const QStringList& lines, const char* lineEnd = "\r\n")
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += toCp1254(l) + lineEnd;
    return bytes;
}

enum class Behaviour { Answer, NoAnswer, Stall, AnswerThroughLink };

class StandIn {
public:
    StandIn() { QDir(dir_.path()).mkpath(QStringLiteral(".")); }

    QString folder() const { return dir_.path(); }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }
    QString resultFile() const { return path(registry::kIdentityResultFileName); }

    // Writes the program. `answer` is copied to NVI.TXT with Behaviour::Answer (and, late, by
    // the stalled child with Behaviour::Stall); NVI.TXT links to it with AnswerThroughLink.
    void install(Behaviour behaviour, const QByteArray& answer = {}, int exitCode = 0)
    {
        QFile a(path("answer.bin"));
        a.open(QIODevice::WriteOnly | QIODevice::Truncate);
        a.write(answer);
        a.close();
        QByteArray script = "#!/bin/sh\n"
                            "pwd > cwd.txt\n"
                            "printf '%s' \"$#\" > argc.txt\n"
                            "printf '%s\\n' \"$@\" > args.txt\n";
        switch (behaviour) {
        case Behaviour::Answer: script += "cp answer.bin NVI.TXT\n"; break;
        case Behaviour::NoAnswer: break;
        // NVI.TXT a link to a file the program did not write as its answer.
        case Behaviour::AnswerThroughLink: script += "ln -s answer.bin NVI.TXT\n"; break;
        case Behaviour::Stall:
            script += "echo $$ > pid.txt\n"
                      "( sleep 1; cp answer.bin NVI.TXT ) &\n"
                      "echo $! > child.txt\n"
                      "sleep 30\n";
            break;
        }
        script += "exit " + QByteArray::number(exitCode) + "\n";
        QFile p(path(registry::kIdentityProgramName));
        p.open(QIODevice::WriteOnly | QIODevice::Truncate);
        p.write(script);
        p.close();
        p.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    void writeFile(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    QByteArray readFile(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    bool ran() const { return QFile::exists(path("argc.txt")); }
    // The arguments it was started with, in order; empty ones included.
    QStringList arguments() const
    {
        const int count = readFile("argc.txt").toInt();
        QStringList args = QString::fromUtf8(readFile("args.txt")).split('\n');
        return args.mid(0, count);
    }
    QString workingFolder() const { return QString::fromUtf8(readFile("cwd.txt")).trimmed(); }
    void forgetRun() const
    {
        for (const char* f : {"argc.txt", "args.txt", "cwd.txt", "pid.txt", "child.txt"}) QFile::remove(path(f));
    }

private:
    QTemporaryDir dir_;
};

// True once the process is gone (or only a zombie waiting for its parent), polling up to `ms`.
inline bool processGone(qint64 pid, int ms = 500)
{
    if (pid <= 0) return false;
    QDeadlineTimer deadline(ms);
    do {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly)) return true;
        const QByteArray s = stat.readAll();
        const qsizetype close = s.lastIndexOf(')');
        if (close >= 0 && s.mid(close + 2, 1) == "Z") return true;
        QThread::msleep(20);
    } while (!deadline.hasExpired());
    return false;
}

// Lets the event loop run for `ms`.
inline void letEventsRun(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(10);
    }
}

} // namespace identity_stand_in
