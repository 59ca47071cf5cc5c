#pragma once

// The restructuring list tests build on the instalment fixture (10.04.2024 11:00, AHMET YILMAZ
// person 101 taxpayer 1, ÇINAR LTD person 102 taxpayer 2, accounts "01" and "05", 2 % a month)
// and add saved restructurings written straight into the ledger: one voucher of kind "6" with
// its instalment lines, and the archived lines it replaced.

#include "plan_fixture.h"

#include <QDate>
#include <QList>
#include <QString>

namespace restructuring_list_fixture {

// One instalment line of a restructuring.
struct Instalment {
    Instalment(int ytakno, const QDate& vtar, double tutar = 100, const QVariant& thsfisno = 0,
               const QString& yhkod = QStringLiteral("01"), double kdv = 0)
        : YTAKNO(ytakno), VTAR(vtar), TUTAR(tutar), THSFISNO(thsfisno), YHKOD(yhkod), KDV(kdv)
    {
    }
    int YTAKNO = 1;
    QDate VTAR;
    double TUTAR = 100;
    QVariant THSFISNO = 0;   // > 0: paid
    QString YHKOD = QStringLiteral("01");
    double KDV = 0;
};

struct Restructuring {
    Restructuring(qint64 yfisno, qint64 thkfisno, const QDate& tarih, const QList<Instalment>& lines,
                  qint64 mukno = 1, qint64 teksicno = 101)
        : YFISNO(yfisno), THKFISNO(thkfisno), TARIH(tarih), instalments(lines), MUKNO(mukno), TEKSICNO(teksicno)
    {
    }
    qint64 YFISNO = 0;
    qint64 THKFISNO = 0;
    QDate TARIH;
    QList<Instalment> instalments;
    qint64 MUKNO = 1;
    qint64 TEKSICNO = 101;
    QString TUR = QStringLiteral("2");
    // Archived lines (TUTAR, due date, account); none: the "Y" mark.
    struct Archived {
        Archived(double tutar, const QDate& vtar, const QString& yhkod = QStringLiteral("01"), double kdv = 0)
            : TUTAR(tutar), VTAR(vtar), YHKOD(yhkod), KDV(kdv)
        {
        }
        double TUTAR;
        QDate VTAR;
        QString YHKOD;
        double KDV;
    };
    QList<Archived> archived;
};

// The next line number of the fixture's restructurings.
inline qint64& nextLine()
{
    static qint64 harno = 60000;
    return harno;
}

inline void addRestructuring(db::Connection& c, const Restructuring& r)
{
    double total = 0;
    for (const Instalment& i : r.instalments) {
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
               "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO, TEFE, KATS) VALUES (:TT, :F, "
               ":S, :M, :H, :Y, :YL, :DN, :V, :T, :K, 0, :P, 0, 0, 0, 0, 0, :YF, :YT, 0, 0, 0)",
               {{"TT", r.TUR}, {"F", r.THKFISNO}, {"S", r.TEKSICNO}, {"M", r.MUKNO}, {"H", ++nextLine()},
                {"Y", i.YHKOD}, {"YL", QString::number(i.VTAR.year())}, {"DN", i.VTAR.month()}, {"V", i.VTAR},
                {"T", i.TUTAR}, {"K", i.KDV}, {"P", i.THSFISNO}, {"YF", r.YFISNO}, {"YT", i.YTAKNO}});
        total += i.TUTAR + i.KDV;
    }
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO, "
           "YFISNO, TAKFISNO) VALUES (:TT, :F, :S, :M, :TR, 'A', 'MEMUR', '7440 S.K. YAPILANDIRMA', :T, '6', 1, 0, :YF, 0)",
           {{"TT", r.TUR}, {"F", r.THKFISNO}, {"S", r.TEKSICNO}, {"M", r.MUKNO}, {"TR", r.TARIH}, {"T", total},
            {"YF", r.YFISNO}});
    for (const Restructuring::Archived& a : r.archived)
        c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, THKTUR, THSDUR, VTAR, YIL, DONEM, "
               "YHKOD, TUTAR, KDV, ILGNO, YFISNO, TAKFISNO, ACIK, IRSNO, ISLTUR, ISLTAR, SD) VALUES (:TT, :S, :M, :H, "
               "10, '2021-01-01', '2', 'T', :V, '2021', 1, :Y, :T, :K, 0, :YF, 0, '7440 SK.Yapılandırma', 0, '3', :TR, 0)",
               {{"TT", r.TUR}, {"S", r.TEKSICNO}, {"M", r.MUKNO}, {"H", ++nextLine()}, {"V", a.VTAR}, {"Y", a.YHKOD},
                {"T", a.TUTAR}, {"K", a.KDV}, {"YF", r.YFISNO}, {"TR", r.TARIH}});
}

// Instalments 1..count from `first`, a month apart, of `amount` each.
inline QList<Instalment> monthly(int count, const QDate& first, double amount = 100)
{
    QList<Instalment> list;
    for (int i = 0; i < count; ++i) list.append({i + 1, first.addMonths(i), amount});
    return list;
}

} // namespace restructuring_list_fixture
