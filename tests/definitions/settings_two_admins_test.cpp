// Two administrators on one database of the private Firebird server on loopback, with the
// settings screens open: "Genel Tanımlar", the account dialog and the stationery layouts. What
// the other saved since this screen was read is never reverted by this screen's F5: where the F5
// would overwrite it, nothing is written, the screen says so and shows what is stored now; where
// the F5 touches something else, it saves and the other's change stays.

#include "definitions/revenue_accounts.h"
#include "definitions/stationery_layouts.h"
#include "definitions/tfrmformtan.h"
#include "definitions/tfrmgentan.h"
#include "definitions/tfrmhesbil.h"
#include "shell/global_settings.h"
#include "office/schema.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

using definitions::kChangedMeanwhileMessage;
using shell::Command;

namespace {

std::string str(const QString& s)
{
    return s.toStdString();
}

class SettingsTwoAdmins : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        const auto server = testing_support::testServer();
        if (!server.available()) GTEST_SKIP() << "no test server (run through ./dev test)";
        params = server.newYear("settings");
        auto own = std::make_unique<db::Connection>(params);
        own->open();
        dm.adoptMainConnection(std::move(own));
        b = std::make_unique<db::Connection>(params);
        b->open();
        savedRegistry = gs.registry;
        gs.registry.YIL = "2024";
        a().exec("UPDATE ETANIM SET KURUM='ÖRNEK BELEDİYESİ', BMES=2, BMIS=4, NPAS='eski'");
        a().exec("UPDATE TANIM SET TECFAIZ=2");
        a().exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2024-05-31', '3')");
        a().exec("INSERT INTO YDOR (DONEM, ORAN, ORAN1) VALUES ('2024', 29.3, 58.6)");
        a().exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
        a().exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV, YOR) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 'H', 0)");
    }
    void TearDown() override
    {
        if (!b) return;
        gs.registry = savedRegistry;
        gs.ETANIM = {};
        b->close();
        b.reset();
        dm.closeMainDatabase();
        QFile::remove(params.database);
    }
    db::Connection& a() { return dm.main(); }
    // The other administrator's save: a unit of its own, committed.
    void otherSaves(const QString& sql)
    {
        db::Transaction unit(*b);
        b->exec(sql);
        unit.commit();
    }
    QString stored(const QString& sql) { return b->scalar(sql).toString(); }

    db::ConnectionParams params;
    shell::TDM dm;
    std::unique_ptr<db::Connection> b;
    shell::GlobalSettings& gs = shell::globalSettings();
    shell::RegistryValues savedRegistry;
    shell::ScriptedMessages messages;
};

void setCell(QTableWidget* grid, int row, int column, const QString& text)
{
    grid->setItem(row, column, new QTableWidgetItem(text));
}

} // namespace

TEST_F(SettingsTwoAdmins, GeneralSettingsOverwriteNothingTheOtherSavedSinceTheScreenWasRead)
{
    struct Case {
        const char* name;
        const char* other;                                 // what the other administrator saved
        std::function<void(definitions::TFRMGENTAN&)> type;   // what this one typed meanwhile
        bool refused;
        const char* check;       // a statement whose value is the other's, after this one's F5
        const char* expected;
    };
    const Case cases[] = {
        {"a rate of the row while this one renames the institution", "UPDATE ETANIM SET BMES=9",
         [](auto& w) { w.EdKURUM->setText("YENİ AD"); }, true, "SELECT CAST(BMES AS NUMERIC(9,2))||'/'||KURUM FROM ETANIM",
         "9.00/ÖRNEK BELEDİYESİ"},
        {"the password while this one types another", "UPDATE ETANIM SET NPAS='diğer'",
         [](auto& w) { w.EdNPAS->setText("benim"); }, true, "SELECT NPAS FROM ETANIM", "diğer"},
        {"the periods grid while this one adds a period",
         "INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2024-11-30', '9')",
         [](auto& w) {
             w.addRow(w.GridDONEM);
             const int r = w.GridDONEM->rowCount() - 1;
             setCell(w.GridDONEM, r, 0, "3");
             setCell(w.GridDONEM, r, 1, "3. TAKSİT");
         },
         true, "SELECT LIST(DON) FROM (SELECT DON FROM DONEM WHERE TUR='2' ORDER BY DON)", "1,2"},
        {"a revaluation rate while this one changes the same rate", "UPDATE YDOR SET ORAN=31 WHERE DONEM='2024'",
         [](auto& w) { setCell(w.GridYDOR, 0, 2, "60"); }, true, "SELECT CAST(ORAN AS NUMERIC(9,2))||'/'||CAST(ORAN1 AS NUMERIC(9,2)) FROM YDOR",
         "31.00/58.60"},
        {"a declaration period while this one renames it", "UPDATE VERDON SET BITYIL=2026",
         [](auto& w) { setCell(w.GridVERDON, 0, 0, "DÖNEM"); }, true, "SELECT DONAD||'/'||BITYIL FROM VERDON",
         "2022-2025/2026"},
        {"the deferral interest while this one changes it", "UPDATE TANIM SET TECFAIZ=3",
         [](auto& w) { w.EdTECFAIZ->setText("4"); }, true, "SELECT CAST(TECFAIZ AS NUMERIC(9,2))||'' FROM TANIM", "3.00"},
        {"the revaluation rates while this one renames the institution",
         "INSERT INTO YDOR (DONEM, ORAN, ORAN1) VALUES ('2025', 30, 60)",
         [](auto& w) { w.EdKURUM->setText("YENİ AD"); }, false,
         "SELECT LIST(DONEM)||'/'||(SELECT KURUM FROM ETANIM) FROM (SELECT DONEM FROM YDOR ORDER BY DONEM)",
         "2024,2025/YENİ AD"},
        {"the deferral interest while this one changes a rate", "UPDATE TANIM SET TECFAIZ=3",
         [](auto& w) { w.EdBMIS->setText("5"); }, false, "SELECT CAST(TECFAIZ AS NUMERIC(9,2))||'/'||CAST(BMIS AS NUMERIC(9,2)) FROM ETANIM, TANIM",
         "3.00/5.00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QString before = stored("SELECT KURUM||BMES||BMIS||NPAS FROM ETANIM") + stored("SELECT TECFAIZ FROM TANIM");
        messages.clear();
        auto w = std::make_unique<definitions::TFRMGENTAN>(dm, gs);
        w->show();
        k.type(*w);
        otherSaves(QString::fromUtf8(k.other));
        w->runCommand(Command::Save);
        EXPECT_EQ(str(stored(QString::fromUtf8(k.check))), k.expected);
        EXPECT_FALSE(a().inTransaction());
        if (!k.refused) {
            EXPECT_FALSE(w->isVisible());
            EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('|'));
        } else {
            EXPECT_EQ(messages.texts(), QStringList{kChangedMeanwhileMessage});
            EXPECT_TRUE(w->isVisible());
            // The screen shows what is stored now: typed again, it saves.
            EXPECT_EQ(str(w->EdBMES->text()), str(stored("SELECT BMES FROM ETANIM")));
            EXPECT_EQ(w->GridDONEM->rowCount(), b->scalar("SELECT COUNT(*) FROM DONEM WHERE TUR='2'").toInt());
            k.type(*w);
            messages.clear();
            w->runCommand(Command::Save);
            EXPECT_FALSE(w->isVisible()) << str(messages.texts().join('|'));
        }
        // Back to the shared start for the next case.
        otherSaves("UPDATE ETANIM SET KURUM='ÖRNEK BELEDİYESİ', BMES=2, BMIS=4, NPAS='eski'");
        otherSaves("UPDATE TANIM SET TECFAIZ=2");
        otherSaves("DELETE FROM DONEM WHERE DON<>1");
        otherSaves("DELETE FROM YDOR WHERE DONEM<>'2024'");
        otherSaves("UPDATE YDOR SET ORAN=29.3, ORAN1=58.6");
        otherSaves("UPDATE VERDON SET DONAD='2022-2025', BITYIL=2025");
        EXPECT_EQ(str(stored("SELECT KURUM||BMES||BMIS||NPAS FROM ETANIM") + stored("SELECT TECFAIZ FROM TANIM")),
                  str(before));
    }
}

TEST_F(SettingsTwoAdmins, TheAccountDialogAndTheLayoutsOverwriteNothingTheOtherSaved)
{
    // The account: the other administrator changed its reduction while this one renames it.
    definitions::TFRMHESBIL account(dm, gs);
    account.setRequest({definitions::OpenMode::Change, "01"});
    account.show();
    account.NameEdit->setText("EMLAK VERGİSİ");
    otherSaves("UPDATE HESKOD SET YOR=10 WHERE TUR='2' AND YHKOD='01'");
    EXPECT_FALSE(account.KAYITISLEMI());
    EXPECT_EQ(messages.texts(), QStringList{kChangedMeanwhileMessage});
    EXPECT_EQ(str(stored("SELECT YHADI||'/'||YOR FROM HESKOD WHERE YHKOD='01'")), "BİNA VERGİSİ/10");
    EXPECT_TRUE(account.isVisible());
    EXPECT_EQ(str(account.NameEdit->text()), "BİNA VERGİSİ");
    EXPECT_EQ(str(account.ReductionEdit->text()), "10");
    account.NameEdit->setText("EMLAK VERGİSİ");
    EXPECT_TRUE(account.KAYITISLEMI());
    EXPECT_EQ(str(stored("SELECT YHADI||'/'||YOR FROM HESKOD WHERE YHKOD='01'")), "EMLAK VERGİSİ/10");
    messages.clear();

    // The receipt layout: none stored when both opened it; the other stored one first.
    const auto layouts = [this] {
        auto s = std::make_unique<definitions::TFRMFORMTAN>(dm, gs);
        s->setKind(definitions::DocumentKind::Receipt);
        s->show();
        return s;
    };
    auto mine = layouts();
    mine->cell("ABNNO2")->setValue(12);
    definitions::StationeryLayout theirs = definitions::openLayout(*b, definitions::DocumentKind::Receipt);
    theirs.set("ABNNO2", 30);
    ASSERT_TRUE(definitions::saveLayout(*b, theirs));
    EXPECT_FALSE(mine->KAYITISLEMI());
    EXPECT_EQ(messages.texts(), QStringList{kChangedMeanwhileMessage});
    EXPECT_EQ(str(stored("SELECT COUNT(*)||'/'||MAX(ABNNO2) FROM FORMTAN")), "1/30");
    EXPECT_EQ(mine->cell("ABNNO2")->value(), 30);
    messages.clear();

    // The stored layout: the other changed the font while this one moves an item.
    mine->cell("ABNNO2")->setValue(12);
    otherSaves("UPDATE FORMTAN SET FNTSIZE=12");
    EXPECT_FALSE(mine->KAYITISLEMI());
    EXPECT_EQ(messages.texts(), QStringList{kChangedMeanwhileMessage});
    EXPECT_EQ(str(stored("SELECT FNTSIZE||'/'||ABNNO2 FROM FORMTAN")), "12/30");
    mine->cell("ABNNO2")->setValue(12);
    EXPECT_TRUE(mine->KAYITISLEMI());
    EXPECT_EQ(str(stored("SELECT FNTSIZE||'/'||ABNNO2 FROM FORMTAN")), "12/12");
}
