// The building order holds in the includes: a library of src/ includes only its own folder and
// the folders before it in ZERPA_FOLDERS (CMakeLists.txt), the program's wiring (app) any of
// them; so the window kit (shell) includes nothing of the office, nor the office anything of the
// subsystems. The walk reads the sources as text, comments left out.

#include "support/source_text.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

QStringList buildingOrder()
{
    QFile file(testing_support::srcRoot() + "/../CMakeLists.txt");
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QRegularExpression list(QStringLiteral(R"(set\(ZERPA_FOLDERS ([^)]*)\))"));
    const auto match = list.match(QString::fromUtf8(file.readAll()));
    if (!match.hasMatch()) return {};
    QStringList folders = match.captured(1).split(QRegularExpression(QStringLiteral(R"(\s+)")), Qt::SkipEmptyParts);
    folders << QStringLiteral("app");
    return folders;
}

TEST(BuildingOrder, NoIncludeRunsBackUpTheOrder)
{
    const QStringList folders = buildingOrder();
    ASSERT_GT(folders.indexOf(QStringLiteral("office")), folders.indexOf(QStringLiteral("shell")));
    ASSERT_EQ(folders.indexOf(QStringLiteral("office")), folders.indexOf(QStringLiteral("shell")) + 1);
    QHash<QString, int> place;
    for (int i = 0; i < folders.size(); ++i) place.insert(folders[i], i);

    const QRegularExpression include(QStringLiteral(R"re(^\s*#\s*include\s+"([a-z_]+)/([^"]+)")re"),
                                     QRegularExpression::MultilineOption);
    QStringList upward;
    int files = 0;
    for (const auto& [relative, source] : testing_support::programSources()) {
        const QString folder = relative.section('/', 0, 0);
        if (!place.contains(folder)) continue;
        ++files;
        const QString text = testing_support::withoutComments(source, false);
        for (auto m = include.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            const QString target = hit.captured(1);
            if (place.contains(target) && place[target] > place[folder])
                upward << relative + " -> " + target + "/" + hit.captured(2);
        }
    }
    EXPECT_GT(files, 500);
    EXPECT_TRUE(upward.isEmpty()) << upward.join('\n').toStdString();
}

} // namespace
