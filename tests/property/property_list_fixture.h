#pragma once

// A small register for the property lists: the reference rows of property_fixture.h, a village
// with a street, a second usage that is exempt from tax, a taxpayer whose person is missing, and
// a way to add property rows by naming only the columns a case cares about.

#include "platform/db/connection.h"
#include "property_fixture.h"

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace property_list_fixture {

using Columns = QMap<QString, QVariant>;

// Taxpayers 1 (AHMET YILMAZ) and 2 (ÇINAR LTD) and 3 (no person row); neighbourhoods 1
// CUMHURİYET (streets 10, 11), 2 GÜZELYALI MAHALLESİ (street 20), 4 AKÇAKÖY, a village (street
// 40), the water neighbourhood 3; construction types 1 and 2, class 1, usages 1 MESKEN and 2
// İŞYERİ (tax mark "Y"), field-land kinds 1 KIRAÇ and 2 SULAK.
inline void addReferenceRows(db::Connection& c)
{
    property_fixture::addReferenceRows(c);
    c.exec("UPDATE SICIL SET TCKNO='12345678901' WHERE TEKSICNO=101");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (3, 999)");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE, YTUR) VALUES ('2', 4, 'AKÇAKÖY', 'K')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 40, 4, 'KÖY YOLU')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK, VERGI) VALUES (2, 'İŞYERİ', 'Y')");
}

// A building of taxpayer 1 in CUMHURİYET / ATATÜRK CADDESİ with every value the valuation needs,
// open, with whatever the case names in place of the defaults.
inline Columns building(qint64 number, const Columns& changes = {})
{
    Columns c{{"MUKNO", 1},      {"EMTUR", "1"},     {"EMHARNO", number}, {"EMSIRNO", number}, {"KAPALI", "H"},
              {"MKOD", 1},       {"CKOD", 10},       {"YUZOLC", 200.0},   {"BNARPAY1", 1},     {"BNARPAY2", 4},
              {"HISNIS1", 1},    {"HISNIS2", 1},     {"ARM2", 50.0},      {"HESM2", 50.0},     {"BYUZ", 120.0},
              {"HBYUZ", 120.0},  {"KAL", "V"},       {"ASAN", "Y"},       {"ITUR", 1},         {"ISINIF", 1},
              {"KULSEK", 1},     {"MUAF", "Y"},      {"IBITTAR", QDate(2001, 5, 1)}, {"PAFTA", "P1"}, {"ADA", "12"},
              {"PARSEL", "7"},   {"CILT", "3"},      {"SAYFA", "44"},     {"KAPI", "5"},       {"DAIRE", "2"},
              {"APT", "GÜL APT"}, {"GRP", 0},        {"DER", 0}};
    for (auto it = changes.begin(); it != changes.end(); ++it) c.insert(it.key(), it.value());
    return c;
}

// A plot (kind "2") or field land (kind "3") with its area and share; field land of kind 1.
inline Columns land(const char* kind, qint64 number, const Columns& changes = {})
{
    Columns c{{"MUKNO", 1},   {"EMTUR", kind},   {"EMHARNO", number}, {"EMSIRNO", number}, {"KAPALI", "H"},
              {"MKOD", 1},    {"CKOD", 10},      {"YUZOLC", 1000.0},  {"HISNIS1", 1},      {"HISNIS2", 2},
              {"HESM2", 500.0}, {"MUAF", "Y"},   {"PAFTA", "P2"},     {"ADA", "120"},      {"PARSEL", "1"},
              {"CILT", "1"},  {"SAYFA", "1"}};
    if (QLatin1String(kind) == QLatin1String("3")) c.insert("ACKOD", 1);
    for (auto it = changes.begin(); it != changes.end(); ++it) c.insert(it.key(), it.value());
    return c;
}

// Inserts the row; a null QVariant writes NULL.
inline void insertInto(db::Connection& c, const QString& table, const Columns& columns)
{
    QStringList names, params;
    db::Params values;
    for (auto it = columns.begin(); it != columns.end(); ++it) {
        names << it.key();
        params << ":" + it.key();
        values.append({it.key(), it.value()});
    }
    c.exec(QString("INSERT INTO %1 (%2) VALUES (%3)").arg(table, names.join(','), params.join(',')), values);
}

inline void addProperty(db::Connection& c, const Columns& columns)
{
    insertInto(c, "ZERPA", columns);
}

// A declaration row of a property for a year (BHARNO = the property number * 100 + the year's
// last two digits unless given).
inline void addDeclaration(db::Connection& c, const Columns& property, int year, const Columns& changes = {})
{
    Columns d;
    for (const char* k : {"MUKNO", "EMTUR", "EMHARNO", "MKOD", "CKOD", "PAFTA", "ADA", "PARSEL", "CILT", "SAYFA",
                          "YUZOLC", "BNARPAY1", "BNARPAY2", "HISNIS1", "HISNIS2", "ARM2", "HESM2", "BYUZ", "HBYUZ",
                          "KAL", "ASAN", "ITUR", "ISINIF", "KULSEK", "MUAF", "IBITTAR", "KAPI", "DAIRE"})
        if (property.contains(k)) d.insert(k, property.value(k));
    d.insert("BHARNO", property.value("EMHARNO").toLongLong() * 100 + year % 100);
    d.insert("YIL", year);
    d.insert("VERMAT", 150000.25);
    for (auto it = changes.begin(); it != changes.end(); ++it) d.insert(it.key(), it.value());
    insertInto(c, "BEYAN", d);
}

// Rows whose KAPALI holds no value come from other programs sharing the database; this schema
// demands a value, so the tests that need one lift the demand first.
inline void allowEmptyKapali(db::Connection& c)
{
    c.exec("ALTER TABLE ZERPA ALTER KAPALI DROP NOT NULL");
}

} // namespace property_list_fixture
