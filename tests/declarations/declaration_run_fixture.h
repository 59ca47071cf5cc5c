#pragma once

// The declaration run's town: the valuation town (valuation_fixture.h, working year 2024,
// taxpayer 1) with the instalment periods (31.05 and 30.11), the property-tax accounts, a
// late-payment rate of 2 % a month, cleaning-tax amounts for 2024, and a clock fixed at
// 15.09.2024 10:00.

#include "declarations/declaration_run.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "valuation_fixture.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <memory>

namespace run_fixture {

using valuation_fixture::Columns;
using valuation_fixture::m;

inline const QDateTime kNow(QDate(2024, 9, 15), QTime(10, 0));
inline shell::Clock fixedClock() { return [] { return kNow; }; }

inline void addRunReferenceRows(db::Connection& c)
{
    valuation_fixture::addReferenceRows(c);
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 1, '1. TAKSİT', '2000-05-31', '03')");
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('2', 2, '2. TAKSİT', '2000-11-30', '09')");
    // A water period 2 of another revenue type: never read.
    c.exec("INSERT INTO DONEM (TUR, DON, DONEM, VTAR, BASAY) VALUES ('1', 3, 'SU', '2000-01-31', '01')");
    const char* accounts[] = {
        "('2', '01', 'BİNA VERGİSİ', 'H', 'H', 0)",  "('2', '02', 'ARSA VERGİSİ', 'H', 'H', 0)",
        "('2', '03', 'ARAZİ VERGİSİ', 'H', 'H', 0)", "('2', '04', 'KÜLTÜR VARLIKLARI', 'H', 'H', 0)",
        "('2', '05', 'ÇEVRE TEMİZLİK', 'H', 'H', 0)", "('2', '20', 'EMLAK VERGİSİ GECİKME', 'E', 'H', 0)",
        "('2', '21', 'BEYANNAME GECİKME CEZASI', 'H', 'H', 0)", "('2', '22', 'USULSÜZLÜK CEZASI', 'H', 'H', 0)",
        "('2', '30', 'HARÇ', 'H', 'E', 0)",           "('1', '40', 'SU BEDELİ', 'H', 'E', 0)"};
    for (const char* row : accounts)
        c.exec(QStringLiteral("INSERT INTO HESKOD (TUR, YHKOD, YHADI, GEC, KDV, KDVOR) VALUES %1").arg(row));
    c.exec("UPDATE ETANIM SET BN='01', A1='02', A2='03', KV='04', CT='05', KDVOR=20, KDVSEK='G', GBIND=0, GYUV=0,"
           " ISTISNA=1500, ZY='21', US2='22', US2TUT=150, TTHK='H', TKV='E'");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2000-01-01', 2)");
    c.exec("INSERT INTO CTVVERGI (DONEM, GRP, D1, D2, D3, D4, D5, D6, D7) VALUES ('2024', 2, 10, 20, 30.25, 40, 50, 60, 70)");
    c.exec("INSERT INTO CTVVERGI (DONEM, GRP, D1, D2, D3, D4, D5, D6, D7) VALUES ('2024', 1, 1, 2, 3, 4, 5, 6, 7)");
    c.exec("INSERT INTO CTVVERGI (DONEM, GRP, D1, D2, D3, D4, D5, D6, D7) VALUES ('2023', 2, 9, 9, 9, 9, 9, 9, 9)");
}

// The shell's settings as the program loads them, for a working year.
inline shell::GlobalSettings settingsOf(db::Connection& c, int workingYear = 2024)
{
    shell::GlobalSettings g;
    g.registry.YIL = QString::number(workingYear);
    g.TANIMOKU(c);
    g.LoggedInUserName = QStringLiteral("AYŞE YILMAZ KARAKAYALI");
    return g;
}

// A GECBEY row of a run written directly, for the accrual grid's sums: kind, rate, base, tax,
// contribution base and amount, selection, cleaning-tax degree and group, calculation kind,
// acquisition text.
struct ScratchRow {
    qint64 EMHARNO;
    const char* EMTUR;
    const char* ORAN;
    const char* VERMAT;
    const char* THKTUT;
    const char* KVMAT = "0";
    const char* KVTUT = "0";
    const char* YZDUR = "1";
    QVariant OR1 = QVariant();
    QVariant OR2 = QVariant();
    const char* HESDUR = "G";
    const char* GEC1 = "";
};

inline void addScratchRow(db::Connection& c, qint64 KAYNO, const ScratchRow& r)
{
    c.exec("INSERT INTO GECBEY (KAYNO, EMHARNO, EMTUR, MKOD, CKOD, ORAN, VERMAT, THKTUT, KVMAT, KVTUT, YZDUR, OR1, OR2,"
           " HESDUR, GEC1) VALUES (:KN, :EHN, :ET, 0, 0, :ORAN, :VERMAT, :THKTUT, :KVMAT, :KVTUT, :YZDUR, :OR1, :OR2,"
           " :HESDUR, :GEC1)",
           {{"KN", KAYNO},
            {"EHN", r.EMHARNO},
            {"ET", r.EMTUR},
            {"ORAN", m(r.ORAN).toVariant()},
            {"VERMAT", m(r.VERMAT).toVariant()},
            {"THKTUT", m(r.THKTUT).toVariant()},
            {"KVMAT", m(r.KVMAT).toVariant()},
            {"KVTUT", m(r.KVTUT).toVariant()},
            {"YZDUR", r.YZDUR},
            {"OR1", r.OR1.isValid() ? r.OR1 : QVariant(QMetaType::fromType<int>())},
            {"OR2", r.OR2.isValid() ? r.OR2 : QVariant(QMetaType::fromType<int>())},
            {"HESDUR", QString::fromUtf8(r.HESDUR)},
            {"GEC1", r.GEC1}});
}

inline int countRows(db::Connection& c, const QString& sql, qint64 number)
{
    return c.scalar(sql, {{"N", number}}).toInt();
}

} // namespace run_fixture
