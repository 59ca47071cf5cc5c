// The README holds to the program: its set-up of a new year names, by the captions the windows
// show, every setting the late-payment charge needs (an office that follows it must not find every
// late charge at 0,00), and its layout table names every library in the building order.

#include "definitions/tfrmgentan.h"
#include "definitions/tfrmhesbil.h"
#include "shell/global_settings.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_paths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The README's paragraph on a new year's definitions, its lines joined.
QString newYearSetUp()
{
    QFile file(testing_support::testPath(QStringLiteral("tests")) + QStringLiteral("/../README.md"));
    if (!file.open(QIODevice::ReadOnly)) return {};
    const QString text = QString::fromUtf8(file.readAll());
    const qsizetype from = text.indexOf(QStringLiteral("**A new year's definitions**"));
    if (from < 0) return {};
    const qsizetype to = text.indexOf(QStringLiteral("\n- **"), from);
    return text.mid(from, to - from).simplified();
}

// The caption a form shows beside a field.
QString captionOf(QWidget* field)
{
    auto* form = qobject_cast<QFormLayout*>(field->parentWidget()->layout());
    for (QFormLayout* f : field->parentWidget()->findChildren<QFormLayout*>())
        if (f->labelForField(field)) form = f;
    if (!form || !form->labelForField(field)) return {};
    return static_cast<QLabel*>(form->labelForField(field))->text().trimmed();
}

} // namespace

TEST(ReadmeSetUp, TheNewYearsDefinitionsNameEverySettingTheLateChargeNeeds)
{
    testing_support::ensureQApplication();
    shell::TDM dm;
    shell::GlobalSettings settings;
    const QString setUp = newYearSetUp();
    ASSERT_FALSE(setUp.isEmpty()) << "no set-up of a new year in the README";
    // The account's own flag: a new account has it at "Hayır", and its lines are charged nothing.
    definitions::TFRMHESBIL account(dm, settings);
    const QString flag = captionOf(account.ChargeBox);
    ASSERT_FALSE(flag.isEmpty());
    EXPECT_TRUE(setUp.contains(flag)) << flag.toStdString();
    EXPECT_TRUE(setUp.contains(QStringLiteral("\"") + account.ChargeBox->itemText(account.ChargeBox->currentIndex()) +
                               QStringLiteral("\"")))
        << "the README does not say what a new account has";
    // The desk's own setting and the rates.
    definitions::TFRMGENTAN general(dm, settings);
    const QString automatic = captionOf(general.CbGBHES);
    ASSERT_FALSE(automatic.isEmpty());
    EXPECT_TRUE(setUp.contains(automatic)) << automatic.toStdString();
    EXPECT_TRUE(setUp.contains(QStringLiteral("Gecikme Faiz Tanımları")));
}

namespace {

// The folders the first Markdown table after `heading` names in its column `column` (from 1), in
// its order: `shell/`, and each of "`accruals/`, `collections/`".
QStringList foldersOfTable(const QString& text, const QString& heading, int column)
{
    const qsizetype from = text.indexOf(heading);
    if (from < 0) return {};
    QStringList folders;
    bool inTable = false;
    for (const QString& line : text.mid(from).split('\n')) {
        if (!line.startsWith('|')) {
            if (inTable) break;
            continue;
        }
        inTable = true;
        for (const QString& part : line.section('|', column, column).split(',')) {
            const QString folder = part.trimmed().remove('`');
            if (folder.endsWith('/')) folders << folder;
        }
    }
    return folders;
}

QString readText(const QString& path)
{
    QFile file(testing_support::testPath(QStringLiteral("tests")) + QStringLiteral("/../") + path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The README's layout table names every library of src/ (the program's wiring, app/, apart), each
// once, in the building order the architecture gives.
TEST(ReadmeSetUp, TheLayoutTableNamesEveryLibraryInTheBuildingOrder)
{
    const QStringList readme = foldersOfTable(readText(QStringLiteral("README.md")), QStringLiteral("## Layout"), 1);
    const QStringList order = foldersOfTable(readText(QStringLiteral("docs/ARCHITECTURE.md")),
                                             QStringLiteral("## The layers and the building order"), 2);
    ASSERT_GE(order.size(), 10) << order.join(' ').toStdString();
    EXPECT_EQ(readme.join(' ').toStdString(), order.join(' ').toStdString());
    // Every folder of src/ with code is a library of that order.
    const QDir src(testing_support::testPath(QStringLiteral("tests")) + QStringLiteral("/../src"));
    for (const QString& folder : src.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder == QLatin1String("app")) continue;
        if (QDir(src.filePath(folder)).entryList({"*.cpp"}, QDir::Files).isEmpty()) continue;
        EXPECT_TRUE(order.contains(folder + '/')) << folder.toStdString();
    }
}
