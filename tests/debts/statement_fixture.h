/*
 * Supplies a small ledger as constant tables and writes it, with the people, codes and rates it
 * refers to, into a test database. vouchers() and lines() are joined by THKFISNO: addLedger walks
 * the vouchers, sums each one's lines for the header and then inserts those lines with the
 * voucher's person, taxpayer and type. Because the database is filled from the same tables, a test
 * can look up a line by its HARNO and work out an expected value from it. The functions are
 * inline, so several test sources can include the header.
 */
#pragma once

// What the debt statement tests build on, at 20.03.2024 11:00 (a Wednesday): AHMET YILMAZ
// (person 101) with the taxpayer numbers 1 and 3, lines of taxpayer 1 booked under a second
// registry number (105), the organisation ÇINAR LTD (102, taxpayer 2), the late-payment rates
// 2.5 from 2020 and 4.5 from 01.03.2024, and these vouchers:
//
//  1001 paid whole, taxpayer 1: 2023/1 due 31.05.2023 (1000 + 200), 2023/2 due 30.11.2023 (1000
//       open, 300 paid), 2024/1 due 31.05.2024 (500)
//  1002 paid line by line, taxpayer 1: 1000 due 15.01.2024, 100 paid, 100 each due yesterday,
//       today and tomorrow
//  1003 instalment plan 50, taxpayer 1: instalment 1 due 29.02.2024 (400 + 100), instalment 2 due
//       31.03.2024 (500)
//  1004 restructuring 60, taxpayer 3: 300 due 20.02.2024, 300 due 20.04.2024
//  1005 empty THSDUR, taxpayer 1: a plan line (250, plan 51) and a plain line (150)
//  1006 paid whole, taxpayer 1 under registry 105, every number column empty: 80 due 31.05.2022
//  1007 water (type "1"), taxpayer 1: 50
//  1008 paid whole, taxpayer 3: 600 due 31.05.2023

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace statement_fixture {

inline const QDateTime kNow(QDate(2024, 3, 20), QTime(11, 0));

// Source of one TAHAK row. It has no total, because addLedger works that out from the lines. The
// tables below fill the fields by position, so a reordered field would silently shift values of
// the same type.
struct Voucher {
    QString TUR;
    qint64 THKFISNO;
    qint64 TEKSICNO;
    qint64 MUKNO;
    QDate TARIH;
    QVariant THSDUR;   // null: an empty THSDUR
    QString ACIK;
    QString THKTUR;
    qint64 TAKFISNO;
    qint64 YFISNO;
};

// Source of one THKTHS row. Person, taxpayer and type are absent because they come from the
// voucher with the same THKFISNO.
struct Line {
    qint64 THKFISNO;
    // Unique over the whole list, not only within a voucher; line() depends on that.
    qint64 HARNO;
    QString YHKOD;
    QString YIL;
    int DONEM;
    QDate VTAR;
    double TUTAR;
    double KDV;
    QVariant THSFISNO;   // null: empty
    QVariant TAKFISNO;
    int TAKNO;
    QVariant YFISNO;
};

inline const QList<Voucher>& vouchers()
{
    // Built on the first call and kept until the program ends, so references into it stay valid.
    static const QList<Voucher> v = {
        {"2", 1001, 101, 1, {2023, 1, 10}, "T", "2023 EMLAK", "1", 0, 0},
        {"2", 1002, 101, 1, {2024, 1, 5}, "A", "EL İLE", "2", 0, 0},
        {"2", 1003, 101, 1, {2024, 2, 1}, "A", "TAKSİT 50", "2", 50, 0},
        {"2", 1004, 101, 3, {2024, 1, 20}, "A", "YAPILANDIRMA", "6", 0, 60},
        {"2", 1005, 101, 1, {2023, 6, 1}, QVariant(), "BOŞ DURUM", "2", 0, 0},
        {"2", 1006, 105, 1, {2022, 3, 1}, "T", "ESKİ SİCİL", "2", 0, 0},
        {"1", 1007, 101, 1, {2024, 1, 10}, "T", "SU", "2", 0, 0},
        {"2", 1008, 101, 3, {2023, 2, 1}, "T", "İKİNCİ MÜKELLEF", "1", 0, 0},
    };
    return v;
}

inline const QList<Line>& lines()
{
    static const QList<Line> l = {
        {1001, 1, "01", "2023", 1, {2023, 5, 31}, 1000, 0, 0, 0, 0, 0},
        {1001, 2, "02", "2023", 1, {2023, 5, 31}, 180, 20, 0, 0, 0, 0},
        {1001, 3, "01", "2023", 2, {2023, 11, 30}, 1000, 0, 0, 0, 0, 0},
        {1001, 4, "01", "2024", 1, {2024, 5, 31}, 500, 0, 0, 0, 0, 0},
        {1001, 5, "02", "2023", 2, {2023, 11, 30}, 300, 0, 77, 0, 0, 0},
        {1002, 6, "01", "2024", 1, {2024, 1, 15}, 1000, 0, 0, 0, 0, 0},
        {1002, 7, "01", "2024", 1, {2024, 2, 15}, 100, 0, 78, 0, 0, 0},
        {1002, 8, "02", "2024", 1, {2024, 3, 19}, 100, 0, 0, 0, 0, 0},
        {1002, 9, "02", "2024", 1, {2024, 3, 20}, 100, 0, 0, 0, 0, 0},
        {1002, 10, "02", "2024", 1, {2024, 3, 21}, 100, 0, 0, 0, 0, 0},
        {1003, 11, "01", "2023", 0, {2024, 2, 29}, 400, 0, 0, 50, 1, 0},
        {1003, 12, "02", "2023", 0, {2024, 2, 29}, 100, 0, 0, 50, 1, 0},
        {1003, 13, "01", "2023", 0, {2024, 3, 31}, 500, 0, 0, 50, 2, 0},
        {1004, 14, "01", "2024", 2, {2024, 2, 20}, 300, 0, 0, 0, 0, 60},
        {1004, 15, "01", "2024", 4, {2024, 4, 20}, 300, 0, 0, 0, 0, 60},
        {1005, 16, "01", "2023", 1, {2023, 7, 3}, 250, 0, 0, 51, 1, 0},
        {1005, 17, "01", "2023", 1, {2023, 7, 3}, 150, 0, 0, 0, 0, 0},
        {1006, 18, "01", "2022", 1, {2022, 5, 31}, 80, 0, QVariant(), QVariant(), 0, QVariant()},
        {1007, 19, "01", "2024", 1, {2024, 1, 31}, 50, 0, 0, 0, 0, 0},
        {1008, 20, "01", "2023", 1, {2023, 5, 31}, 600, 0, 0, 0, 0, 0},
    };
    return l;
}

// Finds a line by its number. An unknown number throws, so a mistyped one fails the test instead
// of yielding an empty line.
inline const Line& line(qint64 HARNO)
{
    for (const Line& l : lines())
        if (l.HARNO == HARNO) return l;
    throw std::out_of_range("no such line");
}

inline void addPeopleAndReferences(db::Connection& c)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (1, 'MEMUR')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA, MESKOD) VALUES (101, 'G', 'AHMET', 'YILMAZ', 'ALİ', 1)");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (101, 'E')");
    c.exec("INSERT INTO ADRES (TEKSICNO, EMAH, ECAD, EAPT, EKAPI, EDAIRE) VALUES (101, 'CUMHURİYET', 'ATATÜRK CD', "
           "'GÜL APT', '5', '3')");
    // Has both a personal name and an institution name, whereas 106 below has only the latter and
    // no KIMLIK row.
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (102, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (102, 'E')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (103, 'G', 'AYŞE', 'DEMİR')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (103, 'K')");
    // The CINS value is neither of the two used by the other people, which gives tests a case
    // outside both.
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (104, 'G', 'DENİZ', 'ÖZ')");
    c.exec("INSERT INTO KIMLIK (TEKSICNO, CINS) VALUES (104, 'X')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (105, 'G', 'AHMET', 'YILMAZ ESKİ')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, KURUM) VALUES (106, 'K', 'İL ÖZEL İDARESİ')");
    // Person 101 holds two taxpayer numbers, 1 and 3. Taxpayers 2 and 4 have no voucher in the
    // ledger, and 104, 105 and 106 have no taxpayer row.
    for (const auto& [mukno, teksicno] : {std::pair{1, 101}, {2, 102}, {3, 101}, {4, 103}})
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", mukno}, {"S", teksicno}});
    // The water program's subscriber 1 and its neighbourhood and street (type "1"); the property
    // tax's neighbourhood 1 has another name, so the wrong type would show.
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('1', 1, 'MERKEZ')");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'YANLIŞ MAHALLE')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('1', 2, 1, 'İSTASYON CD')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE) VALUES ('2', 2, 1, 'YANLIŞ CD')");
    c.exec("INSERT INTO ABONE (ABONENO, TEKSICNO, MKOD, CKOD, APT, KAT, BNO, KAPI, DNO, DAIRE) VALUES "
           "(1, 101, 1, 2, 'GÜL APT', '3', '', '12', '5', 'SAĞ')");
    // Code 01 exists under both types with different names and rates, so a lookup must use TUR as
    // well as YHKOD.
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '02', 'ARSA VERGİSİ', 'E', 20, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('1', '01', 'SU BEDELİ', 'E', 8, 'E')");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2.5)");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2024-03-01', 4.5)");
    // The rows go in with BHARNO 2, 1, 3, so insertion order and number order differ. Voucher 1001
    // has one of them and 1002 has two.
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, THKFISNO, ADA, PARSEL) VALUES (1, 2, 2023, 1001, '120', '7')");
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, THKFISNO, ADA, PARSEL) VALUES (1, 1, 2024, 1002, '45', '3')");
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, THKFISNO, ADA, PARSEL) VALUES (1, 3, 2024, 1002, '46', '9')");
}

// Writes each header followed by its lines. A line whose THKFISNO matches no voucher is never
// inserted and raises no error, so a new line needs its voucher in vouchers() too.
inline void addLedger(db::Connection& c)
{
    for (const Voucher& v : vouchers()) {
        // Paid lines count as well: voucher 1001 gets 1000 + 200 + 1000 + 500 + 300 = 3000,
        // although 300 of it is paid.
        double total = 0;
        for (const Line& l : lines())
            if (l.THKFISNO == v.THKFISNO) total += l.TUTAR + l.KDV;
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO, TAKFISNO, "
               "YFISNO) VALUES (:TUR, :F, :S, :M, :T, :D, :A, :TOP, :K, 0, :TK, :YF)",
               {{"TUR", v.TUR}, {"F", v.THKFISNO}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"T", v.TARIH},
                {"D", v.THSDUR}, {"A", v.ACIK}, {"TOP", total}, {"K", v.THKTUR}, {"TK", v.TAKFISNO},
                {"YF", v.YFISNO}});
        for (const Line& l : lines()) {
            if (l.THKFISNO != v.THKFISNO) continue;
            // The short parameter names differ in meaning from the header's insert: T is the
            // amount here and the date there, D the period and not THSDUR, K the VAT and not
            // THKTUR.
            c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, "
                   "GEC, THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, "
                   ":S, :M, :H, :Y, :YIL, :D, :V, :T, :K, 0, :P, 0, 0, 0, :TK, :TN, :YF, 0, 0)",
                   {{"TUR", v.TUR}, {"F", v.THKFISNO}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"H", l.HARNO},
                    {"Y", l.YHKOD}, {"YIL", l.YIL}, {"D", l.DONEM}, {"V", l.VTAR}, {"T", l.TUTAR}, {"K", l.KDV},
                    {"P", l.THSFISNO}, {"TK", l.TAKFISNO}, {"TN", l.TAKNO}, {"YF", l.YFISNO}});
        }
    }
}

} // namespace statement_fixture
