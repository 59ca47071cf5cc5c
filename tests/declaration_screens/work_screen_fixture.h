#pragma once

// The work screen's town: the form tests' town (taxpayer 1 AHMET YILMAZ, registry 101, identity
// 12345678901; taxpayer 2 ÇINAR LTD, registry 102) and
// - taxpayer 3 without a registry row (TEKSICNO 0), taxpayer 4 a second number of registry 101;
// - taxpayer 1's properties: residential building 11 (MESKEN), business building 12 (İŞYERİ),
//   plot 21, field land 31 (TABAN, closed), field land 32 (KAPALI empty: open, as
//   the column cannot hold NULL), building 13 (closed);
// - taxpayer 1's declarations: 2023 one save (building 11), 2024 two saves: save 5 (buildings 11
//   and 12, voucher 70) and save 6 (plot 21 and field 32, voucher 71).

#include "form_fixture.h"

#include "platform/db/connection.h"

#include <QDate>

#include <ostream>

// Readable QString values in the test failures.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

namespace work_fixture {

using form_fixture::Columns;

inline void addTown(db::Connection& c)
{
    form_fixture::addTown(c);
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DOSYANO) VALUES (3, 0, 'D-3')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DOSYANO, DURKOD) VALUES (4, 101, 'D-4', 'E')");
    c.exec("UPDATE MUKELLEF SET DURKOD='Ş', DOSYANO='D-1' WHERE MUKNO=1");

    form_fixture::addProperty(c, "1", 11, {{"APT", "GÜL APT."}, {"KAPI", "5"}, {"DAIRE", "3"}, {"ACIK", "ÖN CEPHE"}});
    form_fixture::addProperty(c, "1", 12, {{"KULSEK", 2}});
    form_fixture::addProperty(c, "1", 13, {{"KAPALI", "E"}});
    form_fixture::addProperty(c, "2", 21, {{"PAFTA", "P1"}, {"ADA", "30"}, {"PARSEL", "5"}});
    form_fixture::addProperty(c, "3", 31, {{"KAPALI", "E"}, {"ACKOD", 2}});
    form_fixture::addProperty(c, "3", 32, {{"KAPALI", ""}, {"ACKOD", 3}});

    form_fixture::addDeclaration(c, "1", 11, 2023, {{"BFISNO", 4}, {"THKFISNO", 69}, {"THKTUT", 10.5}, {"KULSEK", 1}});
    form_fixture::addDeclaration(c, "1", 11, 2024, {{"BFISNO", 5}, {"THKFISNO", 70}, {"THKTUT", 100.25},
                                                    {"KULSEK", 1}, {"APT", "GÜL APT."}, {"KAPI", "5"},
                                                    {"DAIRE", "3"}, {"HESTUR", "İ"}});
    form_fixture::addDeclaration(c, "1", 12, 2024, {{"BFISNO", 5}, {"THKFISNO", 70}, {"THKTUT", 50.5},
                                                    {"KULSEK", 2}, {"APT", "ÇARŞI"}, {"HESTUR", "Y"}});
    form_fixture::addDeclaration(c, "2", 21, 2024, {{"BFISNO", 6}, {"THKFISNO", 71}, {"THKTUT", 7}, {"HESTUR", "X"}});
    form_fixture::addDeclaration(c, "3", 32, 2024, {{"BFISNO", 6}, {"THKFISNO", 71}, {"THKTUT", 3}, {"ACKOD", 3}});
}

// A ledger line of taxpayer `mukno` (registry `teksicno`).
struct Line {
    QString TUR = "2";
    qint64 THKFISNO = 70;
    QString YHKOD = "01";
    QDate VTAR;
    double TUTAR = 0;
    qint64 THSFISNO = 0;
    qint64 TAKFISNO = 0;
};

inline void addLine(db::Connection& c, qint64 teksicno, qint64 mukno, const Line& l)
{
    static qint64 harno = 5000;
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO,"
           " TAKFISNO) VALUES (:TUR, :FIS, :TSN, :MN, :HAR, :YH, '2024', 1, :VT, :TU, 0, :THS, :TAK)",
           {{"TUR", l.TUR}, {"FIS", l.THKFISNO}, {"TSN", teksicno}, {"MN", mukno}, {"HAR", ++harno},
            {"YH", l.YHKOD}, {"VT", l.VTAR.isValid() ? QVariant(l.VTAR) : QVariant()}, {"TU", l.TUTAR},
            {"THS", l.THSFISNO}, {"TAK", l.TAKFISNO}});
}

inline void addVoucher(db::Connection& c, qint64 fisno, qint64 teksicno, qint64 mukno, const QDate& date)
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, TUTAR) VALUES ('2', :F, :T, :M, :D, 0)",
           {{"F", fisno}, {"T", teksicno}, {"M", mukno}, {"D", date}});
}

} // namespace work_fixture
