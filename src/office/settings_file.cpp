#include "office/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStringDecoder>

namespace shell {

namespace {

// An INI text as the settings store writes it: section headers, comments and "key=value"
// lines of UTF-8 text without control characters.
bool looksLikeIniText(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError()) return false;
    for (QChar c : text)
        if (c.unicode() < 0x20 && c != '\n' && c != '\r' && c != '\t') return false;
    for (const QString& raw : text.split('\n')) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) continue;
        if (line.startsWith('[')) {
            if (!line.endsWith(']')) return false;
            continue;
        }
        const int eq = line.indexOf('=');
        if (eq <= 0) return false;
    }
    return true;
}

} // namespace

QString settingsFileProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists()) return {};
    QFile file(path);
    // Read rights are asked of the file itself too: an administrator's account could read a
    // file its owner has closed, and would then rewrite it behind the owner's back.
    if (!info.isFile() || !(info.permissions() & QFileDevice::ReadOwner) || !file.open(QIODevice::ReadOnly))
        return "DİKKAT! Ayar dosyası okunamıyor: " + path + "\nProgram kapatılacak.";
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return "DİKKAT! Ayar dosyası okunamıyor: " + path + "\nProgram kapatılacak.";
    QSettings parsed(path, QSettings::IniFormat);
    if (!looksLikeIniText(bytes) || parsed.status() != QSettings::NoError)
        return "DİKKAT! Ayar dosyası bozuk: " + path + "\nProgram kapatılacak.";
    return {};
}

void keepSettingsFilePrivate(const QString& path)
{
    if (path.isEmpty()) return;
    const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        // Made empty with the owner's rights before any value is written into it.
        if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerOnly)) return;
        file.close();
    }
    QFile::setPermissions(path, ownerOnly);
}

} // namespace shell
