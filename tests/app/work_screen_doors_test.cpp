// The later libraries install the declaration work screens' doors when the program registers its
// screens, and each door opens its library's window with the taxpayer in the names that window
// reads. The property list's doors to the declarations are installed the same way.

#include "app/program_screens.h"
#include "declaration_screens/work_screen_doors.h"
#include "property/property_api.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/zform.h"
#include "support/qt_app.h"

#include <QDir>
#include <QHash>
#include <QSettings>
#include <gtest/gtest.h>

namespace {

struct Seen {
    QString name;
    int tag = 0;
    QStringList vars;   // "name=value", sorted
    bool operator==(const Seen&) const = default;
};

void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.name.toStdString() << " tag " << s.tag << " [" << s.vars.join(", ").toStdString() << "]";
}

// A window under a later library's name that records how it was opened.
class Recorder : public shell::ZForm {
public:
    Recorder(QString name, QList<Seen>& seen) : name_(std::move(name)), seen_(seen) {}
    int exec() override
    {
        Seen s{name_, Tag, {}};
        for (const char* k : {"InputTaxpayerNo", "InputRegistryNo", "InputSlipNo", "InputYear", "StatementTaxpayerNo",
                              "StatementRegistryNo"})
            if (var(k).isValid()) s.vars << QString(k) + "=" + var(k).toString();
        s.vars.sort();
        seen_.append(s);
        clearVars();
        return 0;
    }

private:
    QString name_;
    QList<Seen>& seen_;
};

TEST(WorkScreenDoors, EachLaterLibraryOpensItsWindowWithTheTaxpayer)
{
    using namespace declaration_screens;
    ensureQApplication();
    static QSettings programStore(QDir::tempPath() + "/zerpa-work-screen-doors.ini", QSettings::IniFormat);
    app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);
    for (bool installed : {accrualDetailDoor().installed(), collectionsDoor().installed(),
                           debtStatementDoor().installed(), reaccrualDoor().installed(),
                           property::propertyValuationDoor().installed(), property::declarationFormsDoor().installed()})
        EXPECT_TRUE(installed);

    auto& registry = shell::ScreenRegistry::instance();
    QList<Seen> seen;
    QHash<QString, shell::ScreenRegistry::Factory> kept;
    for (const char* name : {"TFRMTHKDET", "TFRMTAHS", "TFRMTAHSIL", "TFRMBORCDOK", "TFRMTHKGUNC"}) {
        kept.insert(name, registry.unregisterScreen(name));
        registry.registerScreen(name, [&seen, name] { return new Recorder(name, seen); });
    }

    const TaxpayerAccount account{7, 70};
    EXPECT_EQ(accrualDetailDoor().open(nullptr, account), std::optional<bool>(true));
    EXPECT_EQ(collectionsDoor().open(nullptr, account), std::optional<bool>(true));
    EXPECT_EQ(debtStatementDoor().open(nullptr, account), std::optional<bool>(true));
    EXPECT_EQ(reaccrualDoor().open(nullptr, {7, 2024, 71}), std::optional<bool>(true));
    registry.unregisterScreen("TFRMTAHS");   // without the collection list: the collection screen
    EXPECT_EQ(collectionsDoor().open(nullptr, account), std::optional<bool>(true));
    registry.unregisterScreen("TFRMTHKGUNC");
    EXPECT_EQ(reaccrualDoor().open(nullptr, {7, 2024, 71}), std::nullopt);

    const QList<Seen> expected = {
        {"TFRMTHKDET", 0, {"InputRegistryNo=70", "InputSlipNo=0", "InputTaxpayerNo=7"}},
        {"TFRMTAHS", 0, {"InputRegistryNo=70", "InputTaxpayerNo=7"}},
        {"TFRMBORCDOK", 1, {"StatementRegistryNo=70", "StatementTaxpayerNo=7"}},
        {"TFRMTHKGUNC", 0, {"InputSlipNo=71", "InputTaxpayerNo=7", "InputYear=2024"}},
        {"TFRMTAHSIL", 0, {"InputRegistryNo=70", "InputTaxpayerNo=7"}},
    };
    EXPECT_EQ(seen, expected);

    for (auto it = kept.begin(); it != kept.end(); ++it) {
        registry.unregisterScreen(it.key());
        if (it.value()) registry.registerScreen(it.key(), it.value());
    }
}

} // namespace
