/*
 * Gives the database tests one known starting point and the helpers to add debt to it. PlanTest
 * opens a fresh database for each test, fills in the reference rows, then loads the rate cache and
 * sets the charge context that gathering works with. Tests add vouchers with addVoucher after
 * that, and must do so before they gather lines.
 */
#pragma once

// What the instalment tests build on, at 10.04.2024 11:00: AHMET YILMAZ (person 101, taxpayer 1)
// and ÇINAR LTD (person 102, taxpayer 2); property-tax accounts "01" (no VAT) and "05" (20 %
// VAT), both charged; one late-payment rate of 2 % a month since 2020; TECFAIZ 18.3 per
// thousand; a water voucher (type "1") of taxpayer 1 that nothing here may touch.

#include "platform/db/connection.h"
#include "rescheduling/instalment_plan.h"
#include "shell/calculations.h"
#include "support/test_database.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>

namespace plan_fixture {

// The clock stands still so that which lines are due, and how much they are charged, does not
// depend on the day the tests run.
inline const QDateTime kNow(QDate(2024, 4, 10), QTime(11, 0));
inline const QDate kToday = kNow.date();

// The defaults describe an open line, overdue since 31 January, so a test states only what
// differs. Tests fill it by position, as in {7, 80, 20, date, "05"}; the order of the fields must
// therefore stay as it is.
struct Line {
    qint64 HARNO;
    double TUTAR = 100;
    double KDV = 0;
    QDate VTAR = QDate(2024, 1, 31);
    QString YHKOD = QStringLiteral("01");
    // A QVariant because the column may hold NULL as well as a number; 0 and NULL both mean that
    // the line has no such reference.
    QVariant THSFISNO = 0;   // null: empty
    QVariant ICRANO = 0;
    QVariant YFISNO = 0;
    QVariant TAKFISNO = 0;
    QString TUR = QStringLiteral("2");
};

inline QVariant nullInt()
{
    // A null value that still has a type, so it is bound as an integer NULL and not as 0.
    return QVariant(QMetaType(QMetaType::Int));
}

inline void addReferences(db::Connection& c)
{
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, BABA) VALUES (101, 'G', 'AHMET', 'YILMAZ', 'ALİ')");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI, KURUM) VALUES (102, 'T', 'HASAN', 'KAYA', 'ÇINAR LTD')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'E')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (2, 102, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '01', 'BİNA VERGİSİ', 'H', 0, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('2', '05', 'İLAN BEDELİ', 'E', 20, 'E')");
    c.exec("INSERT INTO HESKOD (TUR, YHKOD, YHADI, KDV, KDVOR, GEC) VALUES ('1', '01', 'SU BEDELİ', 'E', 8, 'E')");
    c.exec("INSERT INTO FAIZ (TAR, ORAN) VALUES ('2020-01-01', 2)");
    // A new database may already hold its settings row. It is then updated, so that no second row
    // with another rate can arise.
    if (c.scalar("SELECT COUNT(*) FROM TANIM").toInt() == 0) c.exec("INSERT INTO TANIM (TECFAIZ) VALUES (18.3)");
    else c.exec("UPDATE TANIM SET TECFAIZ=18.3");
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, TUTAR, THKTUR, IRSNO) VALUES "
           "('1', 900, 101, 1, '2024-01-10', 'T', 50, '2', 0)");
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, THSFISNO, "
           "ILGNO, TAKFISNO, YFISNO, ICRANO) VALUES ('1', 900, 101, 1, 9000, '01', '2024', 1, '2024-01-31', 50, 0, 0, "
           "0, 0, 0, 0)");
    c.exec(c.dialect().setGeneratorStatement("THKFISNO", 3000));
    c.exec(c.dialect().setGeneratorStatement("HARNO", 8000));
    c.exec(c.dialect().setGeneratorStatement("TAKFISNO", 70));
}

// A voucher of taxpayer 1 (or another) with its lines; the header totals them.
inline void addVoucher(db::Connection& c, qint64 THKFISNO, const QList<Line>& lines, qint64 MUKNO = 1,
                       qint64 TEKSICNO = 101, const QDate& TARIH = QDate(2024, 1, 10), qint64 IRSNO = 0)
{
    double total = 0;
    for (const Line& l : lines) {
        // GEC is stored as 0 because the late charge is calculated at gathering. TAKNO is written
        // as 1, the value the archive tests expect to find again.
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, GEC, "
               "THSFISNO, MAKNO, BELGENO, ILGNO, TAKFISNO, TAKNO, YFISNO, YTAKNO, ICRANO, EICRNO, ETUTAR) VALUES ('2', "
               ":F, :S, :M, :H, :Y, '2024', 1, :V, :T, :K, 0, :P, 0, 0, 0, :TK, 1, :YF, 0, :IC, 0, 0)",
               {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"H", l.HARNO}, {"Y", l.YHKOD}, {"V", l.VTAR},
                {"T", l.TUTAR}, {"K", l.KDV}, {"P", l.THSFISNO}, {"TK", l.TAKFISNO}, {"YF", l.YFISNO},
                {"IC", l.ICRANO}});
        total += l.TUTAR + l.KDV;
    }
    // The header is written even when there are no lines, with a total of 0; the save tests use
    // this for a voucher that was empty from the start. Its text, such as "FİŞ 1001", is looked up
    // later in the archive.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TARIH, THSDUR, DUZ, ACIK, TUTAR, THKTUR, USRNO, IRSNO) "
           "VALUES ('2', :F, :S, :M, :TR, 'T', 'MEMUR', :A, :T, '2', 1, :I)",
           {{"F", THKFISNO}, {"S", TEKSICNO}, {"M", MUKNO}, {"TR", TARIH}, {"A", QStringLiteral("FİŞ %1").arg(THKFISNO)},
            {"T", total}, {"I", IRSNO}});
}

inline Money money(const QString& text)
{
    // The text must be a valid amount with a decimal point, because the parse result is
    // dereferenced without a check.
    return *Money::parse(text);
}

inline Money amountOf(const QVariant& v)
{
    return Money::fromVariant(v);
}

class PlanTest : public ::testing::Test {
protected:
    // The order matters: the rate row has to be in the database before the cache reloads, or
    // charges would be worked out without it. Some tests call this again inside a loop to start
    // each case on a new database.
    void SetUp() override
    {
        file = testing_support::freshDatabaseFile();
        conn = testing_support::openDatabase(file);
        addReferences(c());
        rates.reload(c());
        context.rates = &rates;
        context.now = kNow;
    }
    db::Connection& c() { return *conn; }

    // Kept so that a test can open a second connection to the same database, as another desk
    // would.
    QString file;
    std::unique_ptr<db::Connection> conn;
    // The context points to this cache, so it is declared first and destroyed last.
    shell::RateCache rates;
    rescheduling::ChargeContext context;
};

} // namespace plan_fixture
