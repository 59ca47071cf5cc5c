/*
 * Inserts rows straight into the tables of the connection it is given and keeps no state of its
 * own apart from the fixed clock. Callers first book the persons, accounts and rate, then a
 * taxpayer, then vouchers, and last the lines that name both. Numbers are chosen by the caller, so
 * a test knows them in advance and has to keep them apart itself.
 */
#pragma once

// What the debt-notice tests build on, at 20.03.2024 11:00 (working year 2024): the persons
// AHMET YILMAZ (201, "ABDİ PAŞA"), ÇINAR LTD (202, "ACIBADEM"), AYŞE DEMİR (203, "BAHÇE"),
// the accounts 01 and 02 (late-payment charge) and 03 (none), the rate 2.5 from 2020, and helpers
// to book vouchers and lines.

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QVariant>

namespace notice_fixture {

inline const QDateTime kNow(QDate(2024, 3, 20), QTime(11, 0));
constexpr int kCurrentYear = 2024;

inline void addPeople(db::Connection& c)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, MESKOD) VALUES (201, 'G', 'AHMET', 'YILMAZ', 'ALİ', 1)");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (202, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA) VALUES (203, 'G', 'AYŞE', 'DEMİR', 'VELİ')");
    // This address fills all the parts. The one for 202 has empty texts for some, and the one for
    // 203 leaves EKAPI and EDAIRE out of the insert.
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI, EDAIRE) VALUES (201, 'ABDİ PAŞA', 'GÜL SK', "
           "'LALE APT', '5', '3')");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI, EDAIRE) VALUES (202, 'ACIBADEM', 'ÇARŞI CD', '', "
           "'12', '')");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT) VALUES (203, 'BAHÇE', 'DERE SK', '')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    // The only account with VAT, at 20 percent: a line of 100 on it is booked with 20 beside it.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'E', 20, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '03', 'HARÇ', 'H', 0, 'H')");
    // The rate starts before the earliest due date the tests book, in 2022, so the whole delay is
    // covered.
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2.5)");
}

inline void addTaxpayer(db::Connection& c, qint64 MUKNO, qint64 TEKSICNO)
{
    // This is the taxpayer's own person. A voucher may name another one, as for taxpayer 50, which
    // belongs to 201 but has vouchers on 203.
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", MUKNO}, {"S", TEKSICNO}});
}

// A voucher; an invalid date leaves TARIH empty.
inline void addVoucher(db::Connection& c, qint64 THKFISNO, qint64 TEKSICNO, qint64 MUKNO, const QDate& TARIH,
                       const QString& TUR = "2")
{
    // The voucher's own TUTAR stays 0, as the amounts are booked with the lines.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR) VALUES (:T, :F, :S, "
           ":M, :D, 'T', 'BORÇ', 0, '1')",
           {{"T", TUR}, {"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO},
            {"D", TARIH.isValid() ? QVariant(TARIH) : QVariant(QMetaType(QMetaType::QDate))}});
}

// Callers fill this with a brace list in the order of the fields, so moving a field changes what
// their numbers mean.
struct LineRow {
    qint64 THKFISNO;
    qint64 HARNO;
    QString YHKOD;
    QString YIL;
    int DONEM;
    QDate VTAR;     // invalid: none
    // Without VAT: 100 here and 20 in KDV make a debt of 120.
    double TUTAR;
    double KDV;
    QVariant THSFISNO = 0;   // null: empty
};

inline void addLine(db::Connection& c, qint64 TEKSICNO, qint64 MUKNO, const LineRow& l, const QString& TUR = "2")
{
    // GEC is 0 on each line booked here, so only the account's own GEC in HESKOD can make one line
    // chargeable and another not.
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO) VALUES (:T, :F, :S, :M, :H, :Y, :YIL, :D, :V, :TU, :K, 0, :P)",
           {{"T", TUR}, {"F", l.THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", l.HARNO}, {"Y", l.YHKOD},
            {"YIL", l.YIL}, {"D", l.DONEM},
            {"V", l.VTAR.isValid() ? QVariant(l.VTAR) : QVariant(QMetaType(QMetaType::QDate))}, {"TU", l.TUTAR},
            {"K", l.KDV}, {"P", l.THSFISNO}});
}

} // namespace notice_fixture
