#pragma once

#include <QString>

namespace shell {

// The workstation's settings file is read before anything else; a file that exists but cannot
// be read is no first start. Empty when the file does not exist yet or is a readable INI text;
// otherwise the message for the user, naming the file.
QString settingsFileProblem(const QString& path);

// The settings file may hold a database password: it is made readable by its owner only. Creates
// it empty (and its folder) when missing, and narrows the rights of an existing one.
void keepSettingsFilePrivate(const QString& path);

} // namespace shell
