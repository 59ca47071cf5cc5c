#pragma once

// The debt lists build on the debt statement's city (statement_fixture.h) and add:
//  - ÇINAR LTD (102, "T", taxpayer 2) with voucher 2001: 700 of 2023 and 50 + 10 VAT of 2024
//  - İL ÖZEL İDARESİ (106, "K", taxpayer 5) with voucher 2002: 900 of 2024
//  - AYŞE DEMİR (103, taxpayer 4) with voucher 2003 on an account that has no HESKOD row (09),
//    and a collection line without an accrual voucher (THKFISNO 0)
//  - taxpayer 6 whose person 107 has no SICIL row: 75 open, 25 paid
//  - taxpayer 7 (DENİZ ÖZ, 104) without any line
// Every added line carries a collected charge in GEC, which no list may count.

#include "platform/db/connection.h"
#include "statement_fixture.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace debt_list_fixture {

using statement_fixture::kNow;

// A ledger line with the voucher facts the lists look at.
struct LedgerLine {
    QString TUR;
    qint64 MUKNO;
    qint64 TEKSICNO;
    QDate voucherDate;
    statement_fixture::Line line;
};

inline const QList<statement_fixture::Voucher>& extraVouchers()
{
    static const QList<statement_fixture::Voucher> v = {
        {"2", 2001, 102, 2, {2023, 3, 1}, "T", "TÜZEL", "1", 0, 0},
        {"2", 2002, 106, 5, {2024, 2, 1}, "T", "KURUM", "1", 0, 0},
        {"2", 2003, 103, 4, {2023, 4, 1}, "T", "HESAPSIZ", "1", 0, 0},
        {"2", 2004, 107, 6, {2023, 4, 2}, "T", "SİCİLSİZ", "1", 0, 0},
    };
    return v;
}

inline const QList<statement_fixture::Line>& extraLines()
{
    static const QList<statement_fixture::Line> l = {
        {2001, 101, "01", "2023", 1, {2023, 5, 31}, 700, 0, 0, 0, 0, 0},
        {2001, 102, "02", "2024", 1, {2024, 5, 31}, 50, 10, 0, 0, 0, 0},
        {2002, 103, "01", "2024", 1, {2024, 3, 1}, 900, 0, 0, 0, 0, 0},
        {2003, 104, "09", "2023", 1, {2023, 5, 31}, 40, 0, 0, 0, 0, 0},
        {2004, 105, "01", "2023", 1, {2023, 5, 31}, 75, 0, 0, 0, 0, 0},
        {2004, 106, "01", "2023", 1, {2023, 5, 31}, 25, 0, 91, 0, 0, 0},
        // A collection line without an accrual voucher.
        {0, 107, "01", "2024", 1, {2024, 1, 31}, 33, 0, 92, 0, 0, 0},
    };
    return l;
}

// Registry person of each SICIL row: TUR, ADI (empty for none).
inline const QMap<qint64, QString>& personTypes()
{
    static const QMap<qint64, QString> m = {{101, "G"}, {102, "T"}, {103, "G"}, {104, "G"}, {105, "G"}, {106, "K"}};
    return m;
}

// MUKELLEF: taxpayer number -> registry number.
inline const QMap<qint64, qint64>& taxpayers()
{
    static const QMap<qint64, qint64> m = {{1, 101}, {2, 102}, {3, 101}, {4, 103}, {5, 106}, {6, 107}, {7, 104}};
    return m;
}

inline QList<LedgerLine> allLines()
{
    QList<LedgerLine> all;
    const auto add = [&](const QList<statement_fixture::Voucher>& vs, const QList<statement_fixture::Line>& ls) {
        for (const statement_fixture::Line& l : ls) {
            bool found = false;
            for (const statement_fixture::Voucher& v : vs)
                if (v.THKFISNO == l.THKFISNO) {
                    all << LedgerLine{v.TUR, v.MUKNO, v.TEKSICNO, v.TARIH, l};
                    found = true;
                }
            if (!found) all << LedgerLine{"2", 4, 103, QDate(), l};   // the line without a voucher
        }
    };
    add(statement_fixture::vouchers(), statement_fixture::lines());
    add(extraVouchers(), extraLines());
    return all;
}

inline bool zeroOrEmpty(const QVariant& v) { return v.isNull() || v.toLongLong() == 0; }

inline void build(db::Connection& c)
{
    statement_fixture::addPeopleAndReferences(c);
    statement_fixture::addLedger(c);
    for (const auto& [mukno, teksicno] : {std::pair{5, 106}, {6, 107}, {7, 104}})
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :S, 'N')", {{"M", mukno}, {"S", teksicno}});
    for (const statement_fixture::Voucher& v : extraVouchers())
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, ACIK, TUTAR, THKTUR, IRSNO, TAKFISNO, "
               "YFISNO) VALUES (:TUR, :F, :S, :M, :T, :D, :A, 0, :K, 0, 0, 0)",
               {{"TUR", v.TUR}, {"F", v.THKFISNO}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"T", v.TARIH},
                {"D", v.THSDUR}, {"A", v.ACIK}, {"K", v.THKTUR}});
    for (const LedgerLine& x : allLines()) {
        if (x.line.HARNO < 100) continue;   // the statement's own lines are in already
        const statement_fixture::Line& l = x.line;
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
               "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, :S, :M, "
               ":H, :Y, :YIL, :D, :V, :T, :K, 5, :P, 0, 0, 0, :TK, :TN, :YF, 0, 0)",
               {{"TUR", x.TUR}, {"F", l.THKFISNO}, {"S", x.TEKSICNO}, {"M", x.MUKNO}, {"H", l.HARNO},
                {"Y", l.YHKOD}, {"YIL", l.YIL}, {"D", l.DONEM}, {"V", l.VTAR}, {"T", l.TUTAR}, {"K", l.KDV},
                {"P", l.THSFISNO}, {"TK", l.TAKFISNO}, {"TN", l.TAKNO}, {"YF", l.YFISNO}});
    }
}

} // namespace debt_list_fixture
