#pragma once

// The declaration save's town: the run's town (declaration_run_fixture.h) with taxpayer 1 in
// MUKELLEF (registry number 101), a field-land kind worth 10 a square metre in 2022 and a
// revaluation percent for 2024, so the later years of the 2022-2025 period can be valued. A
// ledger snapshot checks that a save changes no row of another revenue type and that every
// voucher's total is the sum of its lines.

#include "declaration_run_fixture.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "support/test_database.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace save_fixture {

using run_fixture::m;

inline void addSaveReferenceRows(db::Connection& c)
{
    run_fixture::addRunReferenceRows(c);
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO) VALUES (1, 101)");
    c.exec("INSERT INTO ACINS (ACKOD, ACINS, DEGER) VALUES (3, 'BAĞ', 10)");
    c.exec("INSERT INTO ACDEGER (YIL, ACKOD, DEGER) VALUES ('2022', 3, 10)");
    c.exec("INSERT INTO YDOR (DONEM, ORAN) VALUES ('2024', 10)");
    // Rows of another revenue type that no save may touch.
    c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR, THSDUR) VALUES ('1', 900001, 101, 1, 40, 'A')");
    c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, TUTAR, KDV) VALUES ('1', 900001, 101, 1, 900001, '40', 40, 0)");
}

// A field-land property of taxpayer 1 whose 2022 base is 10 x area.
inline void addField(db::Connection& c, qint64 EMHARNO, double area)
{
    valuation_fixture::addProperty(c, "3", EMHARNO, {{"ACKOD", 3}, {"HESM2", area}, {"YUZOLC", area}});
}

// A database of the town and the shell's settings loaded from it.
struct Town {
    std::unique_ptr<db::Connection> c;
    shell::GlobalSettings settings;

    explicit Town(const std::function<void(db::Connection&)>& setUp = {}, int workingYear = 2024)
    {
        c = testing_support::openFreshDatabase();
        addSaveReferenceRows(*c);
        if (setUp) setUp(*c);
        settings = run_fixture::settingsOf(*c, workingYear);
    }

    std::unique_ptr<declarations::DeclarationRun> openRun(int year = 0)
    {
        auto run = std::make_unique<declarations::DeclarationRun>(*c, settings, 1, run_fixture::fixedClock());
        run->open();
        if (year != 0 && year != run->taxYear()) run->prepareYear(year);
        return run;
    }

    int count(const QString& sql) { return c->scalar(sql).toInt(); }
};

// Every row of the ledger tables of other revenue types, as text, to compare before and after.
inline QStringList otherTypeRows(db::Connection& c)
{
    QStringList rows;
    for (const char* sql : {"SELECT TUR, THKFISNO, TEKSICNO, MUKNO, TUTAR, THSDUR FROM TAHAK WHERE TUR<>'2' ORDER BY THKFISNO",
                            "SELECT TUR, THKFISNO, HARNO, YHKOD, TUTAR, KDV FROM THKTHS WHERE TUR<>'2' ORDER BY HARNO"}) {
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

// The ledger rules after a save: each voucher of type "2" carries the sum of its lines as Money,
// every line has TUR "2", THSDUR "A", TAKNO 1, no payment; returns the problems found.
inline QStringList ledgerProblems(db::Connection& c)
{
    QStringList problems;
    auto q = c.prepare("SELECT THKFISNO, TUTAR, THSDUR, THKTUR FROM TAHAK WHERE TUR='2'");
    q.exec();
    while (q.next()) {
        const qint64 voucher = q.value(0).toLongLong();
        const Money total = Money::fromVariant(q.value(1));
        if (q.value(2).toString() != "A") problems << QString("voucher %1 THSDUR").arg(voucher);
        if (q.value(3).toString() != "1") problems << QString("voucher %1 THKTUR").arg(voucher);
        auto l = c.prepare("SELECT TUTAR, KDV, TAKNO, THSFISNO, GEC FROM THKTHS WHERE TUR='2' AND THKFISNO=:T");
        l.bind("T", voucher).exec();
        Money sum;
        while (l.next()) {
            sum += Money::fromVariant(l.value(0)) + Money::fromVariant(l.value(1));
            if (l.value(2).toInt() != 1) problems << QString("voucher %1 TAKNO").arg(voucher);
            if (l.value(3).toInt() != 0) problems << QString("voucher %1 THSFISNO").arg(voucher);
            if (!Money::fromVariant(l.value(4)).isZero()) problems << QString("voucher %1 GEC").arg(voucher);
        }
        if (sum != total)
            problems << QString("voucher %1 total %2 lines %3").arg(voucher).arg(total.toPlain()).arg(sum.toPlain());
    }
    const int orphans = c.scalar("SELECT COUNT(*) FROM THKTHS L WHERE TUR='2' AND NOT EXISTS (SELECT 1 FROM TAHAK H"
                                 " WHERE H.TUR='2' AND H.THKFISNO=L.THKFISNO)")
                            .toInt();
    if (orphans) problems << QString("%1 lines without a voucher").arg(orphans);
    return problems;
}

} // namespace save_fixture
