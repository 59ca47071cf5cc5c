/*
 * Each function here turns one small struct, or a bare number, into a single INSERT on the
 * connection it is given. The structs share defaults for taxpayer (101, 1) and revenue type "2",
 * so rows planted with them belong together unless a case overrides a field. A voucher and its
 * lines are tied only by an equal THKFISNO, and a collected line to its collection by THSFISNO; no
 * helper looks the other row up or adds up amounts, so the case must keep the numbers consistent.
 */
#pragma once

// Rows planted in the ledger tables by the ledger library's tests: only the columns a case
// needs, the rest empty as the sibling programs and older versions leave them.

#include "platform/db/connection.h"

#include <QDate>
#include <QVariant>
#include <optional>

namespace ledger_rows {

// An empty optional becomes a null that still carries the double type, so the bound parameter
// stays numeric. A stored 0 and a NULL are therefore distinct: 0.0 goes in as 0, std::nullopt as
// NULL.
inline QVariant nullable(std::optional<double> v)
{
    return v ? QVariant(*v) : QVariant(QMetaType(QMetaType::Double));
}

inline qint64 count(db::Connection& c, const QString& sql, const db::Params& p = {})
{
    return c.scalar(sql, p).toLongLong();
}

inline void person(db::Connection& c, qint64 TEKSICNO)
{
    // TEKSICNO is the one value a case chooses; the type and name are the same for everyone
    // planted here.
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI) VALUES (:T, 'G', 'AYŞE')", {{"T", TEKSICNO}});
}

struct Voucher {
    qint64 THKFISNO;
    qint64 TEKSICNO = 101;
    qint64 MUKNO = 1;
    // Zero by default; set std::nullopt to plant a voucher whose amount column is NULL.
    std::optional<double> TUTAR = 0.0;
    QString TUR = "2";
    qint64 IRSNO = 0;
    QDate TARIH = QDate(2024, 1, 10);
};

inline void voucher(db::Connection& c, const Voucher& v)
{
    // THSDUR 'T' and THKTUR '1' are fixed in the statement, so a case needing another collection
    // mode must write its own INSERT.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSDUR, THKTUR, IRSNO)"
           " VALUES (:TUR, :NO, :TSN, :MN, :TAR, :TUT, 'T', '1', :IRS)",
           {{"TUR", v.TUR},
            {"NO", v.THKFISNO},
            {"TSN", v.TEKSICNO},
            {"MN", v.MUKNO},
            {"TAR", v.TARIH},
            {"TUT", nullable(v.TUTAR)},
            {"IRS", v.IRSNO}});
}

struct Line {
    qint64 HARNO;
    qint64 THKFISNO;
    qint64 TEKSICNO = 101;
    qint64 MUKNO = 1;
    std::optional<double> TUTAR = 0.0;
    std::optional<double> KDV = 0.0;
    std::optional<double> GEC = 0.0;
    qint64 THSFISNO = 0;
    QString TUR = "2";
    QString YHKOD = "01";
    // Held as variants, so a case can bind a null or a value of another type for the period.
    QVariant YIL = "2024";
    QVariant DONEM = 1;
    QDate VTAR = QDate(2024, 5, 31);
    qint64 MAKNO = 0;
};

inline void line(db::Connection& c, const Line& l)
{
    // An invalid VTAR is bound as a typed null date, which is how a case plants a line without a
    // due date.
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC,"
           " THSFISNO, MAKNO) VALUES (:TUR, :TFN, :TSN, :MN, :HN, :YH, :YIL, :DON, :VT, :TT, :KD, :GC, :THS, :MK)",
           {{"TUR", l.TUR},
            {"TFN", l.THKFISNO},
            {"TSN", l.TEKSICNO},
            {"MN", l.MUKNO},
            {"HN", l.HARNO},
            {"YH", l.YHKOD},
            {"YIL", l.YIL},
            {"DON", l.DONEM},
            {"VT", l.VTAR.isValid() ? QVariant(l.VTAR) : QVariant(QMetaType(QMetaType::QDate))},
            {"TT", nullable(l.TUTAR)},
            {"KD", nullable(l.KDV)},
            {"GC", nullable(l.GEC)},
            {"THS", l.THSFISNO},
            {"MK", l.MAKNO}});
}

struct Collection {
    qint64 THSFISNO;
    qint64 TEKSICNO = 101;
    qint64 MUKNO = 1;
    double TUTAR = 0;
    QString THSTUR = "N";
    QString TUR = "2";
    qint64 IRSNO = 0;
    QDate TARIH = QDate(2024, 3, 1);
};

inline void collection(db::Connection& c, const Collection& v)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, TUTAR, THSTUR, IRSNO)"
           " VALUES (:TUR, :NO, :TSN, :MN, :TAR, :TUT, :K, :IRS)",
           {{"TUR", v.TUR},
            {"NO", v.THSFISNO},
            {"TSN", v.TEKSICNO},
            {"MN", v.MUKNO},
            {"TAR", v.TARIH},
            {"TUT", v.TUTAR},
            {"K", v.THSTUR},
            {"IRS", v.IRSNO}});
}

struct Archived {
    qint64 HARNO;
    qint64 THKFISNO;
    qint64 TEKSICNO = 101;
    qint64 MUKNO = 1;
    QString TUR = "2";
    QDate THKTAR = QDate(2024, 1, 10);
    QString YHKOD = "01";
};

inline void archived(db::Connection& c, const Archived& a)
{
    // The amount 10 and ISLTUR '2' are the same for every archived row; cases can vary only the
    // keys, the date and YHKOD.
    c.exec("INSERT INTO ESTHK (TUR, TEKSICNO, MUKNO, HARNO, THKFISNO, THKTAR, YHKOD, TUTAR, ISLTUR)"
           " VALUES (:TUR, :TSN, :MN, :HN, :TFN, :TAR, :YH, 10, '2')",
           {{"TUR", a.TUR},
            {"TSN", a.TEKSICNO},
            {"MN", a.MUKNO},
            {"HN", a.HARNO},
            {"TFN", a.THKFISNO},
            {"TAR", a.THKTAR},
            {"YH", a.YHKOD}});
}

} // namespace ledger_rows
