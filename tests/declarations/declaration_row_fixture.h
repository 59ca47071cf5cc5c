#pragma once

// The town of the declaration row editors, lists and the re-pricing: the save's town
// (declaration_save_fixture.h: taxpayer 1 with registry number 101, accounts BN 01, A1 02,
// A2 03, KV 04 without VAT, KVOR 10, instalments 31.05 and 30.11) with audit records on, and
// helpers that write declaration rows, vouchers and ledger lines directly.

#include "declaration_save_fixture.h"
#include "platform/db/failures.h"
#include "declarations/declaration_record.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace row_fixture {

using valuation_fixture::m;

inline const QDateTime kNow(QDate(2024, 9, 15), QTime(10, 0));

struct RowTown : save_fixture::Town {
    RowTown()
        : save_fixture::Town([](db::Connection& c) { c.exec("UPDATE ETANIM SET IZL='E'"); })
    {
    }
    int auditCount(const QString& section = {})
    {
        if (section.isEmpty()) return c->scalar("SELECT COUNT(*) FROM IZLEM").toInt();
        return c->scalar("SELECT COUNT(*) FROM IZLEM WHERE BOLUM=:B", {{"B", section}}).toInt();
    }
    QStringList auditTexts(const QString& section)
    {
        QStringList texts;
        auto q = c->prepare("SELECT ACIK, TUR, KAYNO1, KAYNO2 FROM IZLEM WHERE BOLUM=:B ORDER BY ACIK");
        q.bind("B", section).exec();
        while (q.next())
            texts << QStringLiteral("%1|%2|%3|%4").arg(q.value(0).toString(), q.value(1).toString(),
                                                       q.value(2).toString(), q.value(3).toString());
        return texts;
    }
};

// A declaration row of taxpayer 1 with the figures the re-pricing and the editors read.
inline declarations::DeclarationRow declarationRow(const char* EMTUR, qint64 BHARNO, qint64 THKFISNO, int YIL,
                                                   const char* THKTUT, qint64 BFISNO = 500, const char* TTUR = "A")
{
    declarations::DeclarationRow r;
    r.MUKNO = 1;
    r.BHARNO = BHARNO;
    r.EMTUR = QString::fromLatin1(EMTUR);
    r.BFISNO = BFISNO;
    r.EMHARNO = 7000 + BHARNO;
    r.YIL = YIL;
    r.THKFISNO = THKFISNO;
    r.MKOD = 1;
    r.CKOD = 10;
    r.KAPI = "5";
    r.PAFTA = "P1";
    r.ADA = "12";
    r.PARSEL = "3";
    r.CILT = "4";
    r.SAYFA = "55";
    r.YUZOLC = 300;
    r.HISNIS1 = 1;
    r.HISNIS2 = 2;
    r.HESM2 = 150;
    r.ORAN = m("2");
    r.VERMAT = m("10000");
    r.THKTUT = m(THKTUT);
    r.HESTUR = "G";
    r.TTUR = QString::fromLatin1(TTUR);
    r.BEYTAR = QDate(2024, 3, 1);
    r.KISIT = "Y";
    r.MUAF = "Y";
    if (r.EMTUR == "1") {
        r.BNARPAY1 = 1;
        r.BNARPAY2 = 3;
        r.BYUZ = 120;
        r.KAL = "V";
        r.ASAN = "Y";
        r.ITUR = 1;
        r.ARM2 = 100;
        r.HBYUZ = 60;
    }
    if (r.EMTUR == "3") r.ACKOD = 3;
    return r;
}

inline void addVoucher(db::Connection& c, qint64 THKFISNO, const char* TUTAR, qint64 IRSNO = 0)
{
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO)"
           " VALUES ('2', :T, 101, 1, '2024-03-01', 'A', :TUT, '1', :I)",
           {{"T", THKFISNO}, {"TUT", m(TUTAR).toVariant()}, {"I", IRSNO}});
}

inline void addLine(db::Connection& c, qint64 THKFISNO, qint64 HARNO, const char* YHKOD, int DONEM, const char* TUTAR,
                    qint64 ILGNO, const char* KDV = "0")
{
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, ILGNO,"
           " THSFISNO, MAKNO, BELGENO, TAKFISNO, TAKNO, YFISNO, ICRANO)"
           " VALUES ('2', :T, 101, 1, :H, :Y, '2024', :D, '2024-05-31', :TUT, :K, 0, :I, 0, 0, 0, 0, 1, 0, 0)",
           {{"T", THKFISNO},
            {"H", HARNO},
            {"Y", QString::fromLatin1(YHKOD)},
            {"D", DONEM},
            {"TUT", m(TUTAR).toVariant()},
            {"K", m(KDV).toVariant()},
            {"I", ILGNO}});
}

// Every ledger row of taxpayer 1 (all revenue types) and the declaration rows, as text.
inline QStringList ledgerSnapshot(db::Connection& c)
{
    QStringList rows;
    for (const char* sql : {"SELECT TUR, THKFISNO, TUTAR, IRSNO, 0, 0 FROM TAHAK ORDER BY TUR, THKFISNO",
                            "SELECT TUR, HARNO, YHKOD, TUTAR, KDV, ILGNO FROM THKTHS ORDER BY TUR, HARNO",
                            "SELECT MUKNO, BHARNO, THKTUT, VERMAT, ORAN, HESM2 FROM BEYAN ORDER BY BHARNO"}) {
        auto q = c.prepare(QString::fromLatin1(sql));
        q.exec();
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < 6; ++i) cells << q.value(i).toString();
            rows << cells.join('|');
        }
    }
    return rows;
}

// What `work` gives while another desk holds the ledger line HARNO (updated in its open unit), with
// a lock time-out of a second, so that work meeting the line gives up at once.
template <class Work>
auto whileAnotherDeskHoldsLine(db::Connection& c, qint64 HARNO, Work work)
{
    db::Connection other(c.params());
    other.open();
    const int timeout = db::lockTimeoutSeconds();
    db::setLockTimeoutSeconds(1);
    struct Restore {
        int seconds;
        ~Restore() { db::setLockTimeoutSeconds(seconds); }
    } restore{timeout};
    db::Transaction held(other);
    other.exec("UPDATE THKTHS SET TUTAR=TUTAR WHERE TUR='2' AND HARNO=:H", {{"H", HARNO}});
    return work();
}

inline Money lineAmount(db::Connection& c, qint64 HARNO)
{
    return Money::fromVariant(c.scalar("SELECT TUTAR FROM THKTHS WHERE TUR='2' AND HARNO=:H", {{"H", HARNO}}));
}
inline Money voucherTotal(db::Connection& c, qint64 THKFISNO)
{
    return Money::fromVariant(c.scalar("SELECT TUTAR FROM TAHAK WHERE TUR='2' AND THKFISNO=:T", {{"T", THKFISNO}}));
}
inline Money linesSum(db::Connection& c, qint64 THKFISNO)
{
    Money sum;
    auto q = c.prepare("SELECT TUTAR, KDV FROM THKTHS WHERE TUR='2' AND THKFISNO=:T");
    q.bind("T", THKFISNO).exec();
    while (q.next()) sum += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
    return sum;
}

} // namespace row_fixture
