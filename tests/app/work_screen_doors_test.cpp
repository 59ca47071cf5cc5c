// The later libraries install the declaration work screens' doors when the program registers its
// screens, and each door opens its library's window with the taxpayer in that window's typed
// opening. The property list's doors to the declarations are installed the same way.

#include "accruals/accrual_api.h"
#include "accruals/tfrmthkdet.h"
#include "accruals/tfrmthkgunc.h"
#include "app/program_screens.h"
#include "collections/collection_api.h"
#include "collections/tfrmtahs.h"
#include "collections/tfrmtahsil.h"
#include "debts/debt_api.h"
#include "debts/tfrmborcdok.h"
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

// Checks that opening a door reaches the right window with the right taxpayer. Each library's
// dialog runner is replaced by a recorder, so a door builds its real window but nothing is shown;
// the recorder turns the window into a Seen, and the list of them is compared at the end. The
// runners and the screen registry are shared by the process, so the test puts both back when it is
// done.
struct Seen {
    QString name;
    int tag = 0;
    QStringList vars;   // "name=value", sorted
    bool operator==(const Seen&) const = default;
};

// GoogleTest finds this overload by its name and argument type, and uses it to print a readable
// value when a comparison fails.
void PrintTo(const Seen& s, std::ostream* os)
{
    *os << s.name.toStdString() << " tag " << s.tag << " [" << s.vars.join(", ").toStdString() << "]";
}

// How a later library's window was opened, in its own typed opening.
Seen seenOf(shell::ZForm& w)
{
    const auto n = [](const char* name, qint64 value) { return QString("%1=%2").arg(name).arg(value); };
    Seen s{w.objectName(), 0, {}};
    if (auto* d = dynamic_cast<accruals::TFRMTHKDET*>(&w)) {
        s.vars = {n("MUKNO", d->opening().MUKNO), n("TEKSICNO", d->opening().TEKSICNO)};
        // A bare word with no value: the expected list has none, so a window opened for viewing
        // only would fail the comparison.
        if (d->opening().viewOnly) s.vars << "viewOnly";
    } else if (auto* g = dynamic_cast<accruals::TFRMTHKGUNC*>(&w)) {
        s.vars = {n("MUKNO", g->opening().MUKNO), n("THKFISNO", g->opening().THKFISNO), n("YIL", g->opening().YIL)};
    } else if (auto* small = dynamic_cast<collections::TFRMTAHS*>(&w)) {
        s.vars = {n("MUKNO", small->taxpayerNo()), n("TEKSICNO", small->registryNo())};
    } else if (auto* desk = dynamic_cast<collections::TFRMTAHSIL*>(&w)) {
        const collections::CollectionOpening& o = desk->opening();
        s.tag = o.mode == collections::CollectionMode::New ? 0 : 1;
        s.vars = {n("MUKNO", o.MUKNO), n("TEKSICNO", o.TEKSICNO)};
    } else if (auto* b = dynamic_cast<debts::TFRMBORCDOK*>(&w)) {
        const debts::StatementOpening& o = b->opening();
        // Taxpayer gives 1, Registry 2 and any other kind 0, so the expected tag 1 proves that the
        // statement was opened for the taxpayer.
        s.tag = o.kind == debts::StatementKind::Taxpayer ? 1 : o.kind == debts::StatementKind::Registry ? 2 : 0;
        s.vars = {n("MUKNO", o.MUKNO), n("TEKSICNO", o.TEKSICNO)};
    }
    // Equality compares the lists in order; sorting makes the order of filling above irrelevant,
    // and expected values must be written sorted too, as MUKNO, THKFISNO, YIL.
    s.vars.sort();
    return s;
}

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

    // The real windows, recorded by their libraries' runners instead of shown.
    auto& registry = shell::ScreenRegistry::instance();
    QList<Seen> seen;
    // Holds a reference to the local list, so the runners must be cleared before this test
    // returns.
    const auto record = [&seen](shell::ZForm& w) { seen.append(seenOf(w)); };
    accruals::setAccrualDialogRunner(record);
    collections::setCollectionDialogRunner(record);
    debts::setDebtDialogRunner(record);

    const TaxpayerAccount account{7, 70};
    EXPECT_EQ(accrualDetailDoor().open(nullptr, account), std::optional<bool>(true));
    EXPECT_EQ(collectionsDoor().open(nullptr, account), std::optional<bool>(true));
    EXPECT_EQ(debtStatementDoor().open(nullptr, account), std::optional<bool>(true));
    // The three numbers are taxpayer, year and accrual slip: the window must report MUKNO=7,
    // YIL=2024 and THKFISNO=71.
    EXPECT_EQ(reaccrualDoor().open(nullptr, {7, 2024, 71}), std::optional<bool>(true));
    // The removed registration is kept so that it can be put back below.
    const auto small = registry.unregisterScreen("TFRMTAHS");   // without the collection list: the collection screen
    EXPECT_EQ(collectionsDoor().open(nullptr, account), std::optional<bool>(true));
    const auto reaccrual = registry.unregisterScreen("TFRMTHKGUNC");
    // With its screen gone this door has nothing to fall back on and returns no value, as distinct
    // from true. No window is recorded, which is why six openings leave five entries.
    EXPECT_EQ(reaccrualDoor().open(nullptr, {7, 2024, 71}), std::nullopt);

    const QList<Seen> expected = {
        {"TFRMTHKDET", 0, {"MUKNO=7", "TEKSICNO=70"}},
        {"TFRMTAHS", 0, {"MUKNO=7", "TEKSICNO=70"}},
        {"TFRMBORCDOK", 1, {"MUKNO=7", "TEKSICNO=70"}},
        {"TFRMTHKGUNC", 0, {"MUKNO=7", "THKFISNO=71", "YIL=2024"}},
        {"TFRMTAHSIL", 0, {"MUKNO=7", "TEKSICNO=70"}},
    };
    EXPECT_EQ(seen, expected);

    accruals::setAccrualDialogRunner({});
    collections::setCollectionDialogRunner({});
    debts::setDebtDialogRunner({});
    // Without these two lines a later test in the same process would find the screens missing.
    registry.registerScreen("TFRMTAHS", small);
    registry.registerScreen("TFRMTHKGUNC", reaccrual);
}

} // namespace
