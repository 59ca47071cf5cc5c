#pragma once

// What the accrual list tests build on: the ledger fixture's taxpayers, accounts and periods, and
// helpers that add vouchers on a date with their lines, and collection vouchers paying lines.
// Every voucher's header totals its lines.

#include "ledger_fixture.h"

#include <QDate>
#include <QList>
#include <QString>

namespace list_fixture {

struct Line {
    QString YHKOD = QStringLiteral("01");
    double TUTAR = 100;
    double KDV = 0;
    QString YIL = QStringLiteral("2024");
    int DONEM = 1;
    qint64 THSFISNO = 0;
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;
};

struct Voucher {
    qint64 THKFISNO = 0;
    QDate TARIH = QDate(2024, 4, 10);
    QList<Line> lines;
    int USRNO = 1;
    QVariant IRSNO = 0;          // null: an empty number
    qint64 TAKFISNO = 0;
    qint64 YFISNO = 0;
    QString ACIK = QStringLiteral("EL İLE");
    qint64 MUKNO = 1;
    qint64 TEKSICNO = 101;
    QString TUR = QStringLiteral("2");
};

inline qint64& nextLineNo()
{
    static qint64 n = 20000;
    return n;
}

inline void addLine(db::Connection& c, const Voucher& v, const Line& l, qint64 THKFISNO)
{
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, :S, :M, :H, "
           ":Y, :YIL, :D, :V, :T, :K, 0, :P, 0, 0, 0, :TK, 1, :YF, 0, 0)",
           {{"TUR", v.TUR}, {"F", THKFISNO}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"H", ++nextLineNo()},
            {"Y", l.YHKOD}, {"YIL", l.YIL}, {"D", l.DONEM}, {"V", QDate(l.YIL.toInt(), 5, 31)}, {"T", l.TUTAR},
            {"K", l.KDV}, {"P", l.THSFISNO}, {"TK", l.TAKFISNO}, {"YF", l.YFISNO}});
}

inline void addVoucher(db::Connection& c, const Voucher& v)
{
    double total = 0;
    for (const Line& l : v.lines) {
        addLine(c, v, l, v.THKFISNO);
        total += l.TUTAR + l.KDV;
    }
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO, "
           "TAKFISNO, YFISNO) VALUES (:TUR, :F, :S, :M, :D, 'T', 'MEMUR', :A, :T, '2', :U, :I, :TK, :YF)",
           {{"TUR", v.TUR}, {"F", v.THKFISNO}, {"S", v.TEKSICNO}, {"M", v.MUKNO}, {"D", v.TARIH}, {"A", v.ACIK},
            {"T", total}, {"U", v.USRNO}, {"I", v.IRSNO}, {"TK", v.TAKFISNO}, {"YF", v.YFISNO}});
}

// A collection voucher of the date and kind ("İ" cancelled); its lines are added to the ledger
// by the caller with THSFISNO = the number.
inline void addCollection(db::Connection& c, qint64 THSFISNO, const QDate& TARIH, const QString& THSTUR = "N",
                          const QString& TUR = QStringLiteral("2"))
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, THSTUR, IRSNO) VALUES "
           "(:TUR, :F, 101, 1, :D, 'N', 0, :K, 0)",
           {{"TUR", TUR}, {"F", THSFISNO}, {"D", TARIH}, {"K", THSTUR}});
}

// Lines collected without accrual (THKFISNO 0).
inline void addUnaccruedLine(db::Connection& c, const Line& l)
{
    Voucher v;
    addLine(c, v, l, 0);
}

inline void addUser(db::Connection& c, int HNO, const QString& USR, const QString& ACIK)
{
    c.exec("INSERT INTO USERS (USR, HNO, PSSWD, PSHASH, ACIK, AKTIF) VALUES (:U, :H, '-----', '', :A, 'A')",
           {{"U", USR}, {"H", HNO}, {"A", ACIK}});
}

} // namespace list_fixture
