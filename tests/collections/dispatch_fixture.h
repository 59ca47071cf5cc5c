#pragma once

// The dispatch list and summary on a fresh database: the accrual tests' taxpayers and accounts
// (taxpayer 1 = person 101 "AHMET YILMAZ", taxpayer 2 = institution 102; accounts "01" and "05"
// of revenue type "2"), two cashier desks, two users and a small year of collection vouchers
// (work year 2024) with the ledger lines they paid:
//
//   fiş   kind  date        type  desk user  receipt series  payer  total  IRSNO  lines (year acct amount+VAT+charge)
//   1001  N     10.04.2024  N     3    7     501     A       1      150    0      2023 01 100; 2024 05 40+8+2
//   1002  N     10.04.2024  K     4    8     502     A       2      200    0      2024 01 200     (ACIK "-KAMU")
//   1003  N     11.04.2024  B     3    8     503     B       1       80    5      2022 01 80      (transferred)
//   1004  N     12.04.2024  M     4    7     504     A       1       40    0      2025 01 40
//   1005  T     10.04.2024  N     3    7     505     A       1       60    0      (instalment: no lines)
//   1006  İ     10.04.2024  N     3    7     506     C       1       30    0      (cancelled: no lines)
//   1007  N     28.12.2023  N     3    7     502     A       1       70    0      2023 01 70
//   1008  N     13.04.2024  T     3    7     507     A       1       25    0      2024 01 25
//   1009  N     13.04.2024  P     3    7     508     A       1       15    0      2024 01 15
//   1010  N     13.04.2024  D     3    7     509     A       1        5    0      2024 01 5
//   1011  N     10.04.2024  N     3    7     510     A       1      999    0      (revenue type "1")
//   1012  T     13.04.2024  N     3    7     511     A       1       11    0      (instalment)
//   1013  T     20.12.2023  N     3    7     503     A       1        9    0      (instalment of the year before)

#include "accruals/ledger_fixture.h"
#include "collections/collection_dispatch.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QDate>
#include <gtest/gtest.h>

namespace dispatch_fixture {

struct Voucher {
    qint64 THSFISNO;
    QString THSTUR;
    QDate TARIH;
    QString ODTUR;
    int VEZNO;
    int USRNO;
    qint64 MAKNO;
    QString SERI;
    qint64 MUKNO;
    double TUTAR;
    qint64 IRSNO = 0;
    QString ACIK = QStringLiteral("EMLAK TAHSİLATI");
    QString TUR = QStringLiteral("2");
};

struct PaidLine {
    qint64 THSFISNO;
    QString YIL;
    QString YHKOD;
    double TUTAR;
    double KDV = 0;
    double GEC = 0;
    qint64 MUKNO = 1;
    QString TUR = QStringLiteral("2");
};

inline qint64 registryOf(qint64 MUKNO)
{
    return MUKNO == 2 ? 102 : 101;
}

inline void addVoucher(db::Connection& c, const Voucher& v)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, "
           "MAKNO, BELGENO, THSTUR, VEZ, IRSNO) VALUES (:TUR, :F, :S, :M, :T, :O, 'VEZNEDAR', :A, :VZ, :SR, :U, :TT, "
           ":MK, 0, :K, 'H', :IR)",
           {{"TUR", v.TUR}, {"F", v.THSFISNO}, {"S", registryOf(v.MUKNO)}, {"M", v.MUKNO}, {"T", v.TARIH},
            {"O", v.ODTUR}, {"A", v.ACIK}, {"VZ", v.VEZNO}, {"SR", v.SERI}, {"U", v.USRNO}, {"TT", v.TUTAR},
            {"MK", v.MAKNO}, {"K", v.THSTUR}, {"IR", v.IRSNO}});
}

inline void addPaidLine(db::Connection& c, const PaidLine& l)
{
    static qint64 harno = 50000;
    ++harno;
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, :S, :M, :H, "
           ":Y, :YIL, 1, '2024-05-31', :T, :K, :G, :P, 0, 0, 0, 0, 1, 0, 0, 0)",
           {{"TUR", l.TUR}, {"F", 7000 + l.THSFISNO}, {"S", registryOf(l.MUKNO)}, {"M", l.MUKNO}, {"H", harno},
            {"Y", l.YHKOD}, {"YIL", l.YIL}, {"T", l.TUTAR}, {"K", l.KDV}, {"G", l.GEC}, {"P", l.THSFISNO}});
}

inline const QString kWorkYear = QStringLiteral("2024");

inline void addYear(db::Connection& c)
{
    c.exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (3, 'MERKEZ', 'A', 500)");
    c.exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (4, 'ŞUBE', 'B', 600)");
    c.exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('ayse', 7, '-----', 'AYŞE DEMİR')");
    c.exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK) VALUES ('burak', 8, '-----', 'BURAK ŞEN')");
    const QDate d10(2024, 4, 10), d11(2024, 4, 11), d12(2024, 4, 12), d13(2024, 4, 13);
    const QList<Voucher> vouchers = {
        {1001, "N", d10, "N", 3, 7, 501, "A", 1, 150},
        {1002, "N", d10, "K", 4, 8, 502, "A", 2, 200, 0, "-KAMU"},
        {1003, "N", d11, "B", 3, 8, 503, "B", 1, 80, 5},
        {1004, "N", d12, "M", 4, 7, 504, "A", 1, 40},
        {1005, "T", d10, "N", 3, 7, 505, "A", 1, 60},
        {1006, "İ", d10, "N", 3, 7, 506, "C", 1, 30},
        {1007, "N", QDate(2023, 12, 28), "N", 3, 7, 502, "A", 1, 70},
        {1008, "N", d13, "T", 3, 7, 507, "A", 1, 25},
        {1009, "N", d13, "P", 3, 7, 508, "A", 1, 15},
        {1010, "N", d13, "D", 3, 7, 509, "A", 1, 5},
        {1011, "N", d10, "N", 3, 7, 510, "A", 1, 999, 0, "EMLAK TAHSİLATI", "1"},
        {1012, "T", d13, "N", 3, 7, 511, "A", 1, 11},
        {1013, "T", QDate(2023, 12, 20), "N", 3, 7, 503, "A", 1, 9},
    };
    for (const Voucher& v : vouchers) addVoucher(c, v);
    const QList<PaidLine> lines = {
        {1001, "2023", "01", 100}, {1001, "2024", "05", 40, 8, 2}, {1002, "2024", "01", 200, 0, 0, 2},
        {1003, "2022", "01", 80},  {1004, "2025", "01", 40},       {1007, "2023", "01", 70},
        {1008, "2024", "01", 25},  {1009, "2024", "01", 15},       {1010, "2024", "01", 5},
        {1011, "2024", "01", 999, 0, 0, 1, "1"},
    };
    for (const PaidLine& l : lines) addPaidLine(c, l);
}

// A selection with the defaults of a freshly opened dispatch list ("Günlük", "Açık İrsaliye"
// ticked, every payment type) on the given day.
// A cancelled voucher's kept posting, as its cancellation after its transfer (dispatch list 41 of
// the work year) keeps it: voucher 990, receipt 777, cash; a past year's 100.00 on "01" and this
// year's 200.00 + 36.00 VAT + 4.00 charge on "01". `TERSIRS` above 0: already reversed by that list.
inline void addCancelledPosting(db::Connection& c, qint64 THSFISNO = 990, qint64 TERSIRS = 0)
{
    const struct {
        int SIRA;
        const char* YIL;
        double TUTAR, KDV, GEC;
    } rows[] = {{1, "2023", 100, 0, 0}, {2, "2024", 200, 36, 4}};
    for (const auto& r : rows)
        c.exec("INSERT INTO TERSKAYIT(TUR,THSFISNO,SIRA,TEKSICNO,MUKNO,MAKNO,BELGENO,ODTUR,THSTUR,IRSNO,IRSYIL,THKFISNO,"
               "HARNO,YIL,DONEM,YHKOD,TUTAR,KDV,GEC,TERSIRS,KAYTAR) VALUES ('2',:F,:S,101,1,777,0,'N','N',41,'2024',3001,"
               ":H,:Y,1,'01',:T,:K,:G,:R,CURRENT_TIMESTAMP)",
               {{"F", THSFISNO}, {"S", r.SIRA}, {"H", 9000 + THSFISNO * 10 + r.SIRA}, {"Y", r.YIL}, {"T", r.TUTAR},
                {"K", r.KDV}, {"G", r.GEC}, {"R", TERSIRS > 0 ? QVariant(TERSIRS) : QVariant()}});
}

inline collections::DispatchSelection daily(const QString& day = QStringLiteral("10/04/2024"))
{
    collections::DispatchSelection s;
    s.mode = collections::DispatchMode::Daily;
    s.startText = day;
    s.workYear = kWorkYear;
    return s;
}

class DispatchData : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        ledger_fixture::addReferenceRows(c());
        addYear(c());
    }
    db::Connection& c() { return dm.main(); }

    shell::TDM dm;
};

} // namespace dispatch_fixture
