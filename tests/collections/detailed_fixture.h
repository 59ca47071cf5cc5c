#pragma once

// The detailed dispatch list, its summary and the collection statement on the dispatch fixture's
// year (see dispatch_fixture.h), with these vouchers added:
//
//   fiş   TUR kind date        type desk user receipt doc   payer reg  lines (year/period acct amount+VAT+charge)
//   1020  2   N    02.05.2024  B    4    8    0       7788  1     101  2024/1 05 100+18+2        (bank, no receipt)
//   2001  3   N    10.04.2024  N    3    7    601     0     1     101  2023/1 01 500; 2024/1 01 300+10+5
//   2002  3   N    10.04.2024  N    4    8    602     0     1     101  2024/1 02 60               (desk 4, user 8)
//   3001  2   N    01.06.2024  N    3    7    701     0     1     101  2024/1 01 100+0+3; 2024/2 01 100+0+4
//   3002  2   N    02.06.2024  K    3    7    702     0     5     101  2024/1 01 30               (other taxpayer no)
//   3003  2   N    03.06.2024  N    3    7    703     0     1     102  2024/1 01 20               (other registry)
//   3004  1   N    01.06.2024  N    3    7    701     0     1     101  2024/1 01 999             (water: same numbers)
//
// Accounts "01" "KİRA GELİRİ" and "02" "OTOPARK" of revenue type "3".

#include "dispatch_fixture.h"

namespace detailed_fixture {

struct Line {
    QString TUR;
    qint64 THSFISNO;
    qint64 TEKSICNO;
    qint64 MUKNO;
    QString YIL;
    int DONEM;
    QString YHKOD;
    double TUTAR;
    double KDV = 0;
    double GEC = 0;
};

inline void addLine(db::Connection& c, const Line& l)
{
    static qint64 harno = 80000;
    ++harno;
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
           "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO) VALUES (:TUR, :F, :S, :M, :H, "
           ":Y, :YIL, :D, '2024-05-31', :T, :K, :G, :P, 0, 0, 0, 0, 1, 0, 0, 0)",
           {{"TUR", l.TUR}, {"F", 9000 + l.THSFISNO}, {"S", l.TEKSICNO}, {"M", l.MUKNO}, {"H", harno}, {"Y", l.YHKOD},
            {"YIL", l.YIL}, {"D", l.DONEM}, {"T", l.TUTAR}, {"K", l.KDV}, {"G", l.GEC}, {"P", l.THSFISNO}});
}

inline void addVoucher(db::Connection& c, const QString& TUR, qint64 THSFISNO, const QDate& TARIH, const QString& ODTUR,
                       int VEZNO, int USRNO, qint64 MAKNO, qint64 BELGENO, qint64 MUKNO, qint64 TEKSICNO, double TUTAR)
{
    c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, USRNO, TUTAR, "
           "MAKNO, BELGENO, THSTUR, VEZ, IRSNO) VALUES (:TUR, :F, :S, :M, :T, :O, 'VEZNEDAR', 'TAHSİLAT', :VZ, 'A', :U, "
           ":TT, :MK, :BN, 'N', 'H', 0)",
           {{"TUR", TUR}, {"F", THSFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"T", TARIH}, {"O", ODTUR}, {"VZ", VEZNO},
            {"U", USRNO}, {"TT", TUTAR}, {"MK", MAKNO}, {"BN", BELGENO}});
}

inline void addDetailedRows(db::Connection& c)
{
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('3', '01', 'KİRA GELİRİ', 'E', 20, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('3', '02', 'OTOPARK', 'H', 0, 'H')");
    addVoucher(c, "2", 1020, QDate(2024, 5, 2), "B", 4, 8, 0, 7788, 1, 101, 120);
    addLine(c, {"2", 1020, 101, 1, "2024", 1, "05", 100, 18, 2});
    addVoucher(c, "3", 2001, QDate(2024, 4, 10), "N", 3, 7, 601, 0, 1, 101, 815);
    addLine(c, {"3", 2001, 101, 1, "2023", 1, "01", 500});
    addLine(c, {"3", 2001, 101, 1, "2024", 1, "01", 300, 10, 5});
    addVoucher(c, "3", 2002, QDate(2024, 4, 10), "N", 4, 8, 602, 0, 1, 101, 60);
    addLine(c, {"3", 2002, 101, 1, "2024", 1, "02", 60});
    addVoucher(c, "2", 3001, QDate(2024, 6, 1), "N", 3, 7, 701, 0, 1, 101, 207);
    addLine(c, {"2", 3001, 101, 1, "2024", 2, "01", 100, 0, 4});
    addLine(c, {"2", 3001, 101, 1, "2024", 1, "01", 100, 0, 3});
    addVoucher(c, "2", 3002, QDate(2024, 6, 2), "K", 3, 7, 702, 0, 5, 101, 30);
    addLine(c, {"2", 3002, 101, 5, "2024", 1, "01", 30});
    addVoucher(c, "2", 3003, QDate(2024, 6, 3), "N", 3, 7, 703, 0, 1, 102, 20);
    addLine(c, {"2", 3003, 102, 1, "2024", 1, "01", 20});
    addVoucher(c, "1", 3004, QDate(2024, 6, 1), "N", 3, 7, 701, 0, 1, 101, 999);
    addLine(c, {"1", 3004, 101, 1, "2024", 1, "01", 999});
    // Paid lines carry their voucher's receipt number, as the save writes them.
    c.exec("UPDATE THKTHS H SET MAKNO=(SELECT T.MAKNO FROM TAHSIL T WHERE T.TUR=H.TUR AND T.THSFISNO=H.THSFISNO AND "
           "T.MUKNO=H.MUKNO AND T.TEKSICNO=H.TEKSICNO) WHERE H.HARNO>80000");
}

class DetailedData : public dispatch_fixture::DispatchData {
protected:
    void SetUp() override
    {
        DispatchData::SetUp();
        addDetailedRows(c());
    }
};

} // namespace detailed_fixture
