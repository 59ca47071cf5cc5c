#pragma once

// Rows the property tests build on: two taxpayers, neighbourhoods and streets of this program
// and of the water revenue, and the type tables the building and field-land editors look up.

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

namespace property_fixture {

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

// Taxpayer 1 (AHMET YILMAZ, father ALİ, man, MEMUR, retired) and taxpayer 2 (ÇINAR LTD);
// neighbourhoods 1 CUMHURİYET and 2 GÜZELYALI MAHALLESİ with their streets 10, 11 and 20;
// a water neighbourhood 3 with street 30; construction type, class, usage and two field-land
// kinds.
inline void addReferenceRows(db::Connection& c)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, MESKOD) VALUES (101, 'G', 'AHMET', 'YILMAZ', 'ALİ', 1)");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (101, 'E')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (102, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'E')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (2, 102, 'N')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'CUMHURİYET')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 2, 'GÜZELYALI MAHALLESİ')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('1', 3, 'SU MAHALLESİ')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 10, 1, 'ATATÜRK CADDESİ')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 11, 1, 'İNÖNÜ SOKAK')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 20, 2, 'ŞEHİTLER CADDESİ')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('1', 30, 3, 'SU CADDESİ')");
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'BETONARME KARKAS')");
    c.exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (2, 'YIĞMA KAGİR')");
    c.exec("INSERT INTO ISINIF (ISINKOD, ISINIF) VALUES (1, 'LÜKS')");
    c.exec("INSERT INTO KULSEK (KSKOD, KULSEK) VALUES (1, 'MESKEN')");
    c.exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (1, 'KIRAÇ')");
    c.exec("INSERT INTO ACINS (ACKOD, ACINS) VALUES (2, 'SULAK')");
}

// A property row with the columns the tests look at.
inline void addProperty(db::Connection& c, qint64 taxpayer, const char* kind, qint64 number, const QVariant& serial)
{
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, EMSIRNO, KAPALI, MKOD, CKOD, YUZOLC)"
           " VALUES (:M, :E, :N, :S, 'H', 1, 10, 100)",
           {{"M", taxpayer}, {"E", kind}, {"N", number}, {"S", serial}});
}

} // namespace property_fixture
