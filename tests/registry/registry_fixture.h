#pragma once

// Rows the registry tests share: the reference lists of the person editor and a small registry of
// ten persons with their taxpayer numbers and a few accrual vouchers.

#include "platform/db/connection.h"

#include <QString>
#include <QVariant>

#include <tuple>
#include <utility>

namespace registry_fixture {

inline int count(db::Connection& c, const QString& sql, const db::Params& params = {})
{
    return c.scalar(sql, params).toInt();
}

// Provinces, districts and professions.
inline void addReferenceRows(db::Connection& c)
{
    c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('34', 'İSTANBUL')");
    c.exec("INSERT INTO IL (ILKOD, ILADI) VALUES ('06', 'ANKARA')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 1, 'KADIKÖY')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('34', 2, 'ÜSKÜDAR')");
    c.exec("INSERT INTO ILCE (ILKOD, ILCEKOD, ILCE) VALUES ('06', 1, 'ÇANKAYA')");
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (2, 'ÇİFTÇİ')");
    c.exec("SET GENERATOR GEN_MESKOD TO 2");
}

inline void addPerson(db::Connection& c, int no, const char* kind, const QVariant& first, const QVariant& last,
                      const QVariant& institution, const QVariant& nationalNo, const QVariant& father = {},
                      const QVariant& sex = {}, const QVariant& profession = {})
{
    const auto text = [](const QVariant& v) {
        return v.isNull() ? QVariant(QMetaType::fromType<QString>()) : QVariant(QString::fromUtf8(v.toByteArray()));
    };
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM, TCKNO, BABA, MESKOD)"
           " VALUES (:N, :T, :A, :S, :K, :TC, :B, :M)",
           {{"N", no}, {"T", kind}, {"A", text(first)}, {"S", text(last)}, {"K", text(institution)},
            {"TC", text(nationalNo)}, {"B", text(father)},
            {"M", profession.isNull() ? QVariant(QMetaType::fromType<int>()) : profession}});
    if (!sex.isNull())
        c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (:N, :C)", {{"N", no}, {"C", text(sex)}});
}

// Ten persons (101..110): natural persons, a legal entity and a public body, empty and NULL
// names, a surname with a blank, a natural person who still holds an institution name, a person
// without taxpayer (109) and one with two taxpayer numbers (108: 8 and 12); a taxpayer whose
// person is missing (11); property-tax vouchers of 109 (5 and 9) and a water voucher.
inline void addSearchFixture(db::Connection& c)
{
    addReferenceRows(c);
    const QVariant null;
    addPerson(c, 101, "G", "AHMET", "YILMAZ", null, "11111111110", "ALİ", "E", 1);
    addPerson(c, 102, "G", "AYŞE", "YILMAZ", null, "11111111128", "VELİ", "K");
    addPerson(c, 103, "G", "MEHMET", "ÖZTÜRK", null, "22222222220", "HASAN", "E", 2);
    addPerson(c, 104, "G", "ALİ", "YILDIZ", "ALTIN", "33333333330", null, "E");
    addPerson(c, 105, "T", "HASAN", "KAYA", "ÇINAR LTD", "44444444440");
    addPerson(c, 106, "K", null, null, "BELEDİYE", null);
    addPerson(c, 107, "G", "", "", null, "55555555550");
    addPerson(c, 108, "G", "ŞÜKRÜ", "AK SOY", null, "66666666660");
    addPerson(c, 109, "G", "ZEYNEP", "AK", null, "77777777770");
    addPerson(c, 110, "T", "CEM", "KAYA", "ANKA İNŞAAT", "88888888880");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI) VALUES (101, 'CUMHURİYET', 'ATATÜRK CD', NULL, '5')");
    for (const auto& [taxpayer, person] : {std::pair{1, 101}, {2, 102}, {3, 103}, {4, 104}, {5, 105}, {6, 106},
                                           {7, 107}, {8, 108}, {10, 110}, {11, 999}, {12, 108}})
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", taxpayer}, {"T", person}});
    for (const auto& [type, voucher, person, taxpayer] :
         {std::tuple{"2", 5, 109, 20}, {"2", 9, 109, 21}, {"1", 50, 109, 99}, {"2", 7, 101, 31}})
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO) VALUES (:T, :F, :S, :M)",
               {{"T", type}, {"F", voucher}, {"S", person}, {"M", taxpayer}});
}

} // namespace registry_fixture
