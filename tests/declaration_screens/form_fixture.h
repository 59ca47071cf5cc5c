#pragma once

// The town the declaration-form tests print in: the valuation tests' reference rows (working
// year 2024, periods from 2018 and 2022, neighbourhood 1 MERKEZ with streets 10 ATATÜRK
// CADDESİ, 11 İNÖNÜ SOKAK, 12 GÜL SOKAK, village 2 YAYLA KÖYÜ with 20 KÖY YOLU), a second
// neighbourhood-1 street name of the water revenue, a person (taxpayer 1, a man with identity
// and addresses) and an organisation (taxpayer 2).

#include "declarations/valuation_fixture.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace form_fixture {

using valuation_fixture::Columns;

inline void addTown(db::Connection& c)
{
    valuation_fixture::addReferenceRows(c);
    c.exec("UPDATE ETANIM SET KURUM='ÇAMLIK BELEDİYESİ', ONIZ='E'");
    // A sibling program's street of the same name as ours, with a lower code.
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('1', 5, 1, 'İNÖNÜ SOKAK', 1)");
    c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('06', 'ANKARA')");
    c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('34', 'İSTANBUL')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 1, 'ÇANKAYA')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 2, 'KADIKÖY')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM, TCKNO, BABA)"
           " VALUES (101, 'G', 'AHMET', 'YILMAZ', 'YOK SAYILIR', '12345678901', 'ALİ')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, ANA, CINS, DYER, DTAR, VYER, CILT, AILE, SIRA)"
           " VALUES (101, 'AYŞE', 'E', 'SİVAS', '1970-03-04', 'ZARA', '12', '34', '56')");
    c.exec("INSERT INTO ADRES (TEKSICNO, TEL1, EMAH, ECAD, EKAPI, EDAIRE, EIL, EILCE, IMAH, ICAD, IKAPI, IDAIRE, IIL,"
           " IILCE) VALUES (101, '3121234567', 'KIZILAY', 'GAZİ BULVARI', '12', '3', '06', 1, 'MODA', 'BAHARİYE',"
           " '7', '1', '34', 2)");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, VERNO) VALUES (1, 101, '9876543210')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (102, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (102, '')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, VERNO) VALUES (2, 102, '1112223334')");
}

// A property of taxpayer 1 unless `changes` says otherwise (see valuation_fixture::addProperty).
inline void addProperty(db::Connection& c, const QString& kind, qint64 EMHARNO, const Columns& changes = {})
{
    valuation_fixture::addProperty(c, kind, EMHARNO, changes);
}

inline void addDeclaration(db::Connection& c, const QString& kind, qint64 EMHARNO, int year, const Columns& values)
{
    valuation_fixture::addDeclaration(c, kind, EMHARNO, year, values);
}

inline shell::GlobalSettings settingsOf(db::Connection& c)
{
    shell::GlobalSettings g = valuation_fixture::settingsOf(c);
    g.CurrentYear = 2024;
    g.LoggedInUserNo = 3;
    g.LoggedInLoginName = QStringLiteral("MEHMET");
    g.LoggedInUserName = QStringLiteral("MEHMET ÖZ");
    return g;
}

// The marks of the taxpayer's properties of a kind, "number:mark" by number.
inline QStringList marks(db::Connection& c, const QString& kind, qint64 MUKNO = 1)
{
    QStringList out;
    auto q = c.prepare("SELECT EMHARNO, YZDUR FROM ZERPA WHERE EMTUR=:ET AND MUKNO=:MK ORDER BY EMHARNO");
    q.bind("ET", kind).bind("MK", MUKNO).exec();
    while (q.next()) out << q.value(0).toString() + ":" + q.value(1).toString();
    return out;
}

} // namespace form_fixture
