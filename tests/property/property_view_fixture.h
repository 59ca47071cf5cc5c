#pragma once

// What the tests of the property screen, the views, the copy and the transfer build on: a fresh
// database with the reference rows of property_fixture.h, the working year 2024, audit records
// on, the accrual officer's name, and small helpers for properties, declarations and rights.

#include "platform/db/connection.h"
#include "property_fixture.h"
#include "shell/global_settings.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>

namespace property_view_fixture {

using property_fixture::count;

inline const QDateTime kNow(QDate(2024, 3, 5), QTime(10, 30));

// One property with the columns these tests look at; the rest stays empty. Every member has
// its default here, so a test names only the columns it cares about.
struct Property {
    qint64 MUKNO = 1;
    QString EMTUR = "1";
    qint64 EMHARNO = 0;
    QVariant EMSIRNO = 1;
    QString KAPALI = "H";
    int MKOD = 1;
    int CKOD = 10;
    QVariant PAFTA{};
    QVariant ADA{};
    QVariant PARSEL{};
    QVariant CILT{};
    QVariant SAYFA{};
    double YUZOLC = 100;
    QVariant ACKOD{};
};

inline void add(db::Connection& c, const Property& p)
{
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, PAFTA, ADA, PARSEL, CILT, SAYFA,"
           " YUZOLC, HISNIS1, HISNIS2, BNARPAY1, BNARPAY2, ACKOD, EDNED, KAL, ASAN, KBASYIL, KSUR, MBASYIL, MSUR, HESM2)"
           " VALUES (:M, :E, :N, :S, :K, :MK, :CK, :PF, :AD, :PAR, :CL, :SAY, :Y, 1, 2, 1, 4, :AC, 'M', 'V', 'Y',"
           " '2020', 5, '2021', 3, :H)",
           {{"M", p.MUKNO}, {"E", p.EMTUR}, {"N", p.EMHARNO}, {"S", p.EMSIRNO}, {"K", p.KAPALI}, {"MK", p.MKOD},
            {"CK", p.CKOD}, {"PF", p.PAFTA}, {"AD", p.ADA}, {"PAR", p.PARSEL}, {"CL", p.CILT}, {"SAY", p.SAYFA},
            {"Y", p.YUZOLC}, {"AC", p.ACKOD}, {"H", p.YUZOLC / 2}});
}

// A declaration row of a property for a year.
inline void declare(db::Connection& c, qint64 MUKNO, qint64 BHARNO, qint64 EMHARNO, int YIL, double VERMAT = 0,
                    double THKTUT = 0, double ASGARI = 0, const QString& EMTUR = "1")
{
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, EMHARNO, EMTUR, YIL, MKOD, CKOD, VERMAT, THKTUT, ASGARI, BEYAN, ORAN,"
           " MBASYIL, MSUR, HISNIS1, HISNIS2, KAL, ASAN, YUZOLC, HESM2)"
           " VALUES (:M, :B, :N, :E, :Y, 1, 10, :V, :T, :A, :A2, 2, '2021', 3, 1, 2, 'V', 'Y', 250, 125)",
           {{"M", MUKNO}, {"B", BHARNO}, {"N", EMHARNO}, {"E", EMTUR}, {"Y", YIL}, {"V", VERMAT}, {"T", THKTUT},
            {"A", ASGARI}, {"A2", ASGARI}});
}

// The audit rows of a section, "ACIK|TUR|KAYNO1|KAYNO2" each.
inline QStringList auditRows(db::Connection& c, const QString& section)
{
    QStringList rows;
    auto q = c.prepare("SELECT ACIK, TUR, KAYNO1, KAYNO2 FROM IZLEM WHERE BOLUM=:B ORDER BY ACIK");
    q.bind("B", section).exec();
    while (q.next())
        rows << q.value(0).toString() + "|" + q.value(1).toString() + "|" + q.value(2).toString() + "|" +
                    q.value(3).toString();
    return rows;
}

class ViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        property_fixture::addReferenceRows(c());
        c().exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EKAPI) VALUES (101, 'CUMHURİYET MAH.', 'GÜL SOKAK', '7')");
        c().exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
        auto& gs = shell::globalSettings();
        savedRegistry = gs.registry;
        gs.ETANIM.IZL = "E";
        gs.ETANIM.THK = "MEHMET ÖZ";
        gs.ETANIM.TKGOR = "TAHAKKUK ŞEFİ";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        gs.ETANIM.ONIZ = "E";
        gs.registry.YIL = "2024";
        gs.registry.SAYI = "2024/17";
        gs.CurrentYear = 2024;
    }
    void TearDown() override
    {
        shell::ScreenRegistry::instance().destroyAll();
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
        gs.registry = savedRegistry;
        gs.GeneralDeclarationYear = false;
    }
    db::Connection& c() { return dm.main(); }
    shell::GlobalSettings& settings() { return shell::globalSettings(); }

    // User 1 holding these letters (G K D S) of a code; logins on or off afterwards.
    void holdRights(const QString& code, const QString& letters, bool loginsOn)
    {
        c().exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=:K", {{"K", code.toInt()}});
        c().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :KOD, :G, :K, :D, :S)",
                 {{"KOD", code.toInt()}, {"G", letters.mid(0, 1)}, {"K", letters.mid(1, 1)},
                  {"D", letters.mid(2, 1)}, {"S", letters.mid(3, 1)}});
        login(loginsOn);
    }
    void login(bool loginsOn)
    {
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = loginsOn ? "1" : "0";
        gs.completeLogin(c(), 1, "ZEMO");
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    shell::RegistryValues savedRegistry;
};

} // namespace property_view_fixture
