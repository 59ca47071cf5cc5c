/*
 * Resolves build paths relative to the running binary, whatever the working directory.
 */
#include "support/test_paths.h"

#include <QFileInfo>
#include <QSettings>

namespace testing_support {

QString executablePath()
{
    // Linux keeps this link per process, so no argv is needed.
    return QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
}

QString testPath(const QString& key)
{
    const QString file = QFileInfo(executablePath()).absolutePath() + "/test_paths.ini";
    QSettings paths(file, QSettings::IniFormat);
    return paths.value("paths/" + key).toString();
}

} // namespace testing_support
