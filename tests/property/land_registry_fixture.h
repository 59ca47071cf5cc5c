#pragma once

// A stand-in for the land-registry client TAPU.EXE: a small shell script under the client's name
// in a temporary folder (the program folder, ExeDir). It records, per mode, the arguments it was
// given and the folder it ran in (in its own folder, since the working folder is removed after
// the exchange), then does what the test set: copy the prepared answer of its mode to TAPU.DAT
// in its working folder, leave none, exit with a code, or hang.

#include "common/cp1254.h"
#include "platform/db/connection.h"
#include "property/land_registry_client.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>

namespace land_registry_fixture {

enum class Behaviour { Answer, NoAnswer, Hang };

// Lines as the client writes them: Windows-1254, CR LF after each.
inline QByteArray resultBytes(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& l : lines) bytes += toCp1254(l) + "\r\n";
    return bytes;
}

class StandInClient {
public:
    QString folder() const { return dir_.path(); }
    // ExeDir: the folder with a trailing separator.
    QString exeDir() const { return dir_.path() + "/"; }
    QString path(const QString& name) const { return QDir(dir_.path()).filePath(name); }

    // The answer the client leaves for a mode.
    void answer(int mode, const QByteArray& bytes) const { write(QStringLiteral("answer%1.bin").arg(mode), bytes); }
    void answer(int mode, const QStringList& lines) const { answer(mode, resultBytes(lines)); }

    void install(Behaviour behaviour = Behaviour::Answer, int exitCode = 0) const
    {
        QByteArray script = "#!/bin/sh\n"
                            "d=$(dirname \"$0\")\n"
                            "pwd > \"$d/cwd$1.txt\"\n"
                            "printf '%s' \"$#\" > \"$d/argc$1.txt\"\n"
                            "printf '%s\\n' \"$@\" > \"$d/args$1.txt\"\n"
                            "echo \"$1\" >> \"$d/calls.txt\"\n";
        switch (behaviour) {
        case Behaviour::Answer: script += "[ -f \"$d/answer$1.bin\" ] && cp \"$d/answer$1.bin\" TAPU.DAT\n"; break;
        case Behaviour::NoAnswer: break;
        case Behaviour::Hang:
            script += "echo $$ > \"$d/pid.txt\"\n"
                      "sleep 30\n";
            break;
        }
        script += "exit " + QByteArray::number(exitCode) + "\n";
        write(property::kLandRegistryProgramName, script);
        QFile(path(property::kLandRegistryProgramName))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    void remove() const { QFile::remove(path(property::kLandRegistryProgramName)); }

    bool ran(int mode) const { return QFile::exists(path(QStringLiteral("argc%1.txt").arg(mode))); }
    // The modes it was started with, in order.
    QStringList calls() const { return QString::fromUtf8(read("calls.txt")).split('\n', Qt::SkipEmptyParts); }
    // The arguments of the last run of a mode, in order; empty ones included.
    QStringList arguments(int mode) const
    {
        const int count = read(QStringLiteral("argc%1.txt").arg(mode)).toInt();
        return QString::fromUtf8(read(QStringLiteral("args%1.txt").arg(mode))).split('\n').mid(0, count);
    }
    QString workingFolder(int mode) const
    {
        return QString::fromUtf8(read(QStringLiteral("cwd%1.txt").arg(mode))).trimmed();
    }
    qint64 hungPid() const { return read("pid.txt").trimmed().toLongLong(); }

    void write(const QString& name, const QByteArray& bytes) const
    {
        QFile f(path(name));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(bytes);
    }
    QByteArray read(const QString& name) const
    {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir dir_;
};

// True once the process is gone (or only a zombie waiting for its parent), polling up to `ms`.
inline bool processGone(qint64 pid, int ms = 1000)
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

// One immovable line of mode 1 (23 fields), with the fields given by number replaced.
inline QString personLine(const QList<std::pair<int, QString>>& changes = {})
{
    QStringList f = {"1",      "CUMHURİYET", "ATATÜRK CADDESİ", "ARSA", "12",  "34",   "F21C", "101",
                     "7",      "1",          "2",               "500.25", "2",  "9001", "0",   "15.01.2019",
                     "0",      "0",          "",                "",       "",   "",     "7001"};
    for (const auto& [number, text] : changes) f[number - 1] = text;
    return f.join('|') + '|';
}

// An immovable ("T", 20 fields) and an owner ("H", 8 fields) of mode 2.
inline QString parcelImmovableLine(const QList<std::pair<int, QString>>& changes = {})
{
    QStringList f = {"T",  "9001", "Ana Taşınmaz", "CUMHURİYET", "ATATÜRK CD", "TARLA", "12", "34", "1000.5",
                     "F21", "101", "7",            "Aktif",      "0",          "0",     "",   "",   "",   "",
                     "0"};
    for (const auto& [number, text] : changes) f[number - 1] = text;
    return f.join('|') + '|';
}
inline QString parcelOwnerLine(const QList<std::pair<int, QString>>& changes = {})
{
    QStringList f = {"H", "9001", "1", "2", "Müşterek", "Aktif", "Gerçek Kişi", "AHMET YILMAZ : ALİ KN:12345678901"};
    for (const auto& [number, text] : changes) f[number - 1] = text;
    return f.join('|') + '|';
}

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

} // namespace land_registry_fixture
