/*
 * Puts single rows straight into the tables that hang data on a taxpayer, so a test can lay out a
 * state without going through the code it checks. Each helper runs one INSERT with bound values on
 * the connection it is handed and returns nothing. No helper looks up the numbers it is given, so
 * rows may point at persons or taxpayers that do not exist.
 */
#pragma once

// Rows the taxpayer tests build on: taxpayers of the persons of registry_fixture, and the rows
// that carry a taxpayer's history (properties, declarations, vouchers, lines, deposits).

#include "platform/db/connection.h"
#include "registry_fixture.h"

#include <QString>
#include <QVariant>

namespace taxpayer_fixture {

// The lists test passes person 999, who has no person row, to get a taxpayer of nobody.
inline void addTaxpayer(db::Connection& c, qint64 taxpayer, qint64 person, const char* status = "N")
{
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD, SIRNO) VALUES (:M, :T, :D, 0)",
           {{"M", taxpayer}, {"T", person}, {"D", status}});
}

// A property of a kind ("1" building, "2" plot, "3" field land), open or closed.
inline void addProperty(db::Connection& c, qint64 taxpayer, const char* kind, qint64 number, bool closed = false)
{
    // KAPALI is E for a closed property and H for an open one; the property counts of the lists
    // leave the E rows out.
    c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC)"
           " VALUES (:M, :E, :N, :K, 1, 1, 100)",
           {{"M", taxpayer}, {"E", kind}, {"N", number}, {"K", closed ? "E" : "H"}});
}

inline void addDeclaration(db::Connection& c, qint64 taxpayer, qint64 number, int year, const char* kind,
                           double base = 0, double tax = 0)
{
    c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, EMTUR, VERMAT, THKTUT) VALUES (:M, :N, :Y, :E, :V, :T)",
           {{"M", taxpayer}, {"N", number}, {"Y", year}, {"E", kind}, {"V", base}, {"T", tax}});
}

inline void addAccrualVoucher(db::Connection& c, const char* type, qint64 voucher, qint64 person, qint64 taxpayer)
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO) VALUES (:T, :F, :S, :M)",
           {{"T", type}, {"F", voucher}, {"S", person}, {"M", taxpayer}});
}

inline void addLedgerLine(db::Connection& c, const char* type, qint64 line, qint64 person, qint64 taxpayer)
{
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO) VALUES (:T, :F, :S, :M, :H)",
           {{"T", type}, {"F", 900000 + line}, {"S", person}, {"M", taxpayer}, {"H", line}});
}

inline void addCollectionVoucher(db::Connection& c, const char* type, qint64 voucher, qint64 person, qint64 taxpayer)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO) VALUES (:T, :F, :S, :M)",
           {{"T", type}, {"F", voucher}, {"S", person}, {"M", taxpayer}});
}

inline void addDeposit(db::Connection& c, const char* type, qint64 person, qint64 taxpayer)
{
    c.exec("INSERT INTO EMANET (TUR, TEKSICNO, MUKNO) VALUES (:T, :S, :M)",
           {{"T", type}, {"S", person}, {"M", taxpayer}});
}

inline void addArchivedLine(db::Connection& c, const char* type, qint64 person, qint64 taxpayer)
{
    c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO) VALUES (:T, :S, :M)", {{"T", type}, {"S", person}, {"M", taxpayer}});
}

} // namespace taxpayer_fixture
