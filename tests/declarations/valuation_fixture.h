/*
 * Builds the test database in layers through one connection. The reference rows go in first, then
 * the settings are loaded, then properties and past declarations are added as a test needs them.
 * Property and declaration rows start as a hash of column defaults that the caller's columns
 * overwrite, and the finished hash becomes a single INSERT. Tests therefore name just the columns
 * that matter to their case.
 */
#pragma once

// The small town the valuation tests value in: working year 2024, periods starting 2018 and
// 2022, revaluation percents 10 (2022) and 20 (2023), two neighbourhoods (2 is a village), a few
// streets with their values, usages (residential, shop, tax-free), construction costs,
// depreciation, field-land kinds; rates per mille 2 residential, 4 other buildings, 6 plots,
// 2 field land; surcharges 10 % heating, 5 % lift; contribution 10 %.

#include "declarations/valuation.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QDate>
#include <QHash>
#include <QString>
#include <QVariant>

namespace valuation_fixture {

// The text must be a number Money::parse accepts, since its result is dereferenced without a
// check.
inline Money m(const char* text) { return *Money::parse(QString::fromLatin1(text)); }

inline void addReferenceRows(db::Connection& c)
{
    // An UPDATE without WHERE: ETANIM must already hold its row, because on an empty table this
    // would change nothing and raise no error.
    c.exec("UPDATE ETANIM SET BMES=2, BMIS=4, ARSA=6, ARAZI=2, KALOR=10, ASAN=5, KVOR=10, ILKD='06', YUV=0, VERYUV=0");
    c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2018-2021', 2018, 2021)");
    c.exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2021', 5)");
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2022', 10)");
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2023', 20)");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', 1, 'MERKEZ', 'M')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', 2, 'YAYLA KÖYÜ', 'K')");
    // A water neighbourhood of the same code as a village of ours would be: never read.
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('1', 1, 'SU', 'K')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 10, 1, 'ATATÜRK CADDESİ', 100)");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 11, 1, 'İNÖNÜ SOKAK', 24.689)");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 12, 1, 'GÜL SOKAK', 24.691)");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 20, 2, 'KÖY YOLU', 50)");
    // Shares CKOD 10 and MKOD 1 with ATATÜRK CADDESİ and differs in TUR, so a read that left TUR
    // out could meet 999 instead of 100.
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('1', 10, 1, 'SU CADDESİ', 999)");
    // Yearly values are sparse on purpose of the cases: streets 11 and 12 have none, and street 20
    // has 2022 alone.
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2014', 1, 10, 20)");
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2015', 1, 10, 20)");
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2018', 1, 10, 40)");
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 1, 10, 80)");
    c.exec("INSERT INTO CDEGER (YIL, MKOD, CKOD, DEGER) VALUES ('2022', 2, 20, 30)");
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'BETONARME KARKAS')");
    c.exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (1, 'LÜKS')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (1, 'MESKEN', 'H')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (2, 'İŞYERİ', 'H')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (3, 'CAMİ', 'Y')");
    // Each tuple is DONEM, ITURKOD, ISINKOD, KSKOD, BEDEL. Usage 1 has costs from 2014 on with
    // gaps, usage 2 for 2023 and 2024, usage 3 for 2024 alone.
    const char* costs[] = {"('2014', 1, 1, 1, 200)", "('2015', 1, 1, 1, 200)", "('2022', 1, 1, 1, 400)",
                           "('2023', 1, 1, 1, 450)", "('2024', 1, 1, 1, 500)", "('2024', 1, 1, 2, 600)",
                           "('2024', 1, 1, 3, 500)", "('2023', 1, 1, 2, 550)"};
    for (const char* row : costs)
        c.exec(QStringLiteral("INSERT INTO IMALBED (DONEM, ITURKOD, ISINKOD, KSKOD, BEDEL) VALUES %1").arg(row));
    // The default building, finished in 2016, is 8 years old in 2024 and so lies between the AYASI
    // steps 5 and 10; one finished in 2012 is 12 and past both.
    c.exec("INSERT INTO ASPAYI (ITURKOD, AYASI, AORAN) VALUES (1, 5, 10)");
    c.exec("INSERT INTO ASPAYI (ITURKOD, AYASI, AORAN) VALUES (1, 10, 20)");
    c.exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (1, 'KIRAÇ', 10)");
    c.exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (2, 'SULAK', 12)");
    // Kind 2 gets no yearly value, so a field with ACKOD 2 stands for land whose year cannot be
    // looked up here.
    c.exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2014', 1, 5)");
    c.exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2022', 1, 8)");
}

inline shell::GlobalSettings settingsOf(db::Connection& c)
{
    // The working year is set by hand before TANIMOKU runs on the connection; callers add the
    // reference rows beforehand so that the rates are there to load.
    shell::GlobalSettings g;
    g.registry.YIL = QStringLiteral("2024");
    g.TANIMOKU(c);
    return g;
}

using Columns = QHash<QString, QVariant>;

// A property: a residential building (or a plot, a field) on ATATÜRK CADDESİ acquired in 2010,
// finished in 2016, 100 m2 of floor and 50 m2 of land, central heating, no lift, no exemption or
// restriction; `changes` replaces or adds columns.
inline void addProperty(db::Connection& c, const QString& kind, qint64 EMHARNO, const Columns& changes = {})
{
    // Columns not named here are left to the table, so a test that depends on a share passes
    // HISNIS1 and HISNIS2 itself.
    Columns row = {{"MUKNO", 1},      {"EMTUR", kind},  {"EMHARNO", EMHARNO},   {"KAPALI", "H"},
                   {"MKOD", 1},       {"CKOD", 10},     {"YUZOLC", 100},        {"IKTAR", QDate(2010, 5, 1)},
                   {"MUAF", "Y"},     {"KISIT", "Y"},   {"HESM2", kind == "1" ? 50 : 100}};
    const Columns building = {{"IBITTAR", QDate(2016, 6, 1)}, {"HBYUZ", 100}, {"KAL", "V"}, {"ASAN", "Y"},
                              {"ITUR", 1}, {"ISINIF", 1}, {"KULSEK", 1}};
    const Columns field = {{"ACKOD", 1}, {"AHD", "N"}};
    // Inserting an existing key replaces its value, so the order of layers decides: common
    // columns, then those of the kind, then the caller's. A plot, kind 2, adds no layer of its
    // own.
    for (const Columns& extra : {kind == "1" ? building : Columns(), kind == "3" ? field : Columns()})
        for (auto it = extra.begin(); it != extra.end(); ++it) row.insert(it.key(), it.value());
    // Must come last to win: passing CKOD 11 replaces the default 10.
    for (auto it = changes.begin(); it != changes.end(); ++it) row.insert(it.key(), it.value());
    QStringList names, markers;
    db::Params params;
    // One pass fills all three lists, so names and markers stay in step whatever order the hash
    // gives. CKOD yields the name CKOD, the marker :CKOD and a parameter bound by that name. Keys
    // go into the SQL text as they are and must be real columns.
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        markers << ":" + it.key();
        params.append({it.key(), it.value()});
    }
    c.exec("INSERT INTO ZERPA (" + names.join(',') + ") VALUES (" + markers.join(',') + ")", params);
}

// The declaration of a year a revaluation starts from.
inline void addDeclaration(db::Connection& c, const QString& kind, qint64 EMHARNO, int year, const Columns& values)
{
    // One counter for the whole test program, not reset for a new database. It is raised before
    // use, so the first BHARNO is 1001; tests should not expect a fixed number.
    static qint64 next = 1000;
    Columns row = {{"MUKNO", 1}, {"BHARNO", ++next}, {"EMTUR", kind}, {"EMHARNO", EMHARNO}, {"YIL", year}};
    // The caller's values may replace the defaults too, including MUKNO or BHARNO.
    for (auto it = values.begin(); it != values.end(); ++it) row.insert(it.key(), it.value());
    QStringList names, markers;
    db::Params params;
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        markers << ":" + it.key();
        params.append({it.key(), it.value()});
    }
    c.exec("INSERT INTO BEYAN (" + names.join(',') + ") VALUES (" + markers.join(',') + ")", params);
}

} // namespace valuation_fixture
