#pragma once

// The collection save, deletion and cancellation on a fresh database: the collection screen's
// fixture (taxpayers 1 and 2, accounts "01" and "05", a water voucher of type "1") with a
// settings object of our own (audit on, receipt numbers tested), drafts built from stored lines,
// and the collection ledger check every test runs at its end.

#include "collection_fixture.h"
#include "collections/collection_codes.h"
#include "collections/collection_save.h"
#include "collections/collection_voucher.h"
#include "platform/db/connection.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

namespace save_fixture {

using collection_fixture::Line;

// The picked row of a stored line, with the charge to collect.
inline collections::PickedRow pickedLine(db::Connection& c, qint64 HARNO, const QString& charge = "0")
{
    auto q = c.prepare("SELECT THKFISNO, VTAR, YIL, DONEM, YHKOD, TUTAR, KDV FROM THKTHS WHERE HARNO=:H AND TUR='2'");
    q.bind("H", HARNO).exec();
    collections::PickedRow r;
    if (!q.next()) return r;
    r.KAYNO = int(HARNO);
    r.HARNO = HARNO;
    r.THKFISNO = q.value(0).toLongLong();
    r.VTAR = q.value(1).toDate();
    r.YIL = q.value(2).toString();
    r.DONEM = q.value(3).toInt();
    r.YHKOD = q.value(4).toString();
    r.TUTAR = Money::fromVariant(q.value(5));
    r.KDV = Money::fromVariant(q.value(6));
    r.GEC = *Money::parse(charge);
    return r;
}

inline collections::CollectionDraft draftOf(const QList<collections::PickedRow>& picked, int paymentIndex = 0,
                                            const QString& number = {}, qint64 THSFISNO = 0, qint64 MUKNO = 1,
                                            qint64 TEKSICNO = 101)
{
    collections::CollectionDraft d;
    d.isNew = THSFISNO == 0;
    d.THSFISNO = THSFISNO;
    d.MUKNO = MUKNO;
    d.TEKSICNO = TEKSICNO;
    d.TARIH = QDate(2024, 4, 10);
    d.dateText = "10/04/2024";
    d.ACIK = "EMLAK TAHSİLATI";
    d.DUZ = "VEZNEDAR";
    d.VEZNO = 3;
    d.SERI = "A";
    d.paymentIndex = paymentIndex;
    d.ODTUR = collections::paymentTypeLetter(paymentIndex);
    d.numberText = number;
    d.picked = picked;
    return d;
}

// Every row of a table as text, keyed by its position in a stable order.
inline QStringList tableRows(db::Connection& c, const QString& table, const QString& where, const QString& order)
{
    QStringList rows;
    auto q = c.prepare(QString("SELECT * FROM %1 WHERE %2 ORDER BY %3").arg(table, where, order));
    q.exec();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.raw().record().count(); ++i) values << q.value(i).toString();
        rows << values.join('|');
    }
    return rows;
}

// What nothing of property-tax collection may change: the rows of other revenue types, and the
// accrual side of every line (all but its payment marks).
inline QStringList untouchable(db::Connection& c)
{
    QStringList rows;
    for (const auto& [table, order] : {std::pair{"THKTHS", "HARNO"}, std::pair{"TAHAK", "THKFISNO"},
                                       std::pair{"TAHSIL", "THSFISNO"}, std::pair{"EMANET", "HARNO"}})
        rows << tableRows(c, table, "TUR<>'2'", order);
    auto q = c.prepare("SELECT HARNO, THKFISNO, TEKSICNO, MUKNO, YHKOD, YIL, DONEM, VTAR, TUTAR, KDV, TAKFISNO, YFISNO,"
                       " ICRANO, ILGNO FROM THKTHS WHERE TUR='2' ORDER BY HARNO");
    q.exec();
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < 14; ++i) values << q.value(i).toString();
        rows << values.join('|');
    }
    rows << tableRows(c, "TAHAK", "TUR='2'", "THKFISNO");
    return rows;
}

// The collection ledger check: every normal voucher totals exactly the TUTAR + KDV + GEC of the
// lines it carries; every paid line belongs to a normal voucher of its taxpayer and carries its
// receipt and document numbers; every open line is wholly open; no document number twice per
// payment type; nothing untouchable changed. Empty when all holds.
inline QStringList collectionProblems(db::Connection& c, const QStringList& untouchableBefore)
{
    QStringList problems;
    const QStringList now = untouchable(c);
    for (const QString& row : untouchableBefore)
        if (!now.contains(row)) problems << "changed or gone: " + row;
    for (const QString& row : now)
        if (!untouchableBefore.contains(row)) problems << "changed or new: " + row;
    auto v = c.prepare("SELECT THSFISNO, TEKSICNO, MUKNO, TUTAR, MAKNO, BELGENO FROM TAHSIL WHERE TUR='2' AND THSTUR='N'");
    v.exec();
    while (v.next()) {
        const qint64 F = v.value(0).toLongLong();
        auto l = c.prepare("SELECT TUTAR, KDV, GEC, MAKNO, BELGENO FROM THKTHS WHERE TUR='2' AND TEKSICNO=:S AND MUKNO=:M"
                           " AND THSFISNO=:F");
        l.bind("S", v.value(1)).bind("M", v.value(2)).bind("F", F).exec();
        Money sum;
        while (l.next()) {
            sum += Money::fromVariant(l.value(0)) + Money::fromVariant(l.value(1)) + Money::fromVariant(l.value(2));
            if (l.value(3).toLongLong() != v.value(4).toLongLong() || l.value(4).toLongLong() != v.value(5).toLongLong())
                problems << QString("a line of voucher %1 carries other numbers").arg(F);
        }
        if (sum != Money::fromVariant(v.value(3)))
            problems << QString("voucher %1 carries %2, its lines %3")
                            .arg(F)
                            .arg(Money::fromVariant(v.value(3)).toPlain(4), sum.toPlain(4));
    }
    const int orphans = c.scalar("SELECT COUNT(*) FROM THKTHS H WHERE H.TUR='2' AND H.THSFISNO>0 AND NOT EXISTS (SELECT 1"
                                 " FROM TAHSIL T WHERE T.TUR='2' AND T.THSTUR='N' AND T.THSFISNO=H.THSFISNO AND"
                                 " T.TEKSICNO=H.TEKSICNO AND T.MUKNO=H.MUKNO)")
                             .toInt();
    if (orphans > 0) problems << QString("%1 paid lines without their voucher").arg(orphans);
    const int halfOpen = c.scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR='2' AND COALESCE(THSFISNO,0)=0 AND"
                                  " (COALESCE(MAKNO,0)<>0 OR COALESCE(BELGENO,0)<>0 OR COALESCE(GEC,0)<>0)")
                              .toInt();
    if (halfOpen > 0) problems << QString("%1 open lines keep payment marks").arg(halfOpen);
    const int twice = c.scalar("SELECT COUNT(*) FROM (SELECT ODTUR, BELGENO FROM TAHSIL WHERE BELGENO>0 GROUP BY ODTUR,"
                               " BELGENO HAVING COUNT(*)>1)")
                          .toInt();
    if (twice > 0) problems << "a document number twice";
    return problems;
}

inline QVariant columnOf(db::Connection& c, const QString& column, const QString& table, const QString& where,
                         const db::Params& params = {})
{
    return c.scalar(QString("SELECT %1 FROM %2 WHERE %3").arg(column, table, where), params);
}

class SaveTest : public collection_fixture::CollectionScreen {
protected:
    void SetUp() override
    {
        CollectionScreen::SetUp();
        settings.ETANIM.IZL = "E";
        settings.ETANIM.MAKDUR = "E";
        settings.registry.YIL = ledger_fixture::kWorkingYear;
    }
    void TearDown() override
    {
        if (checkLedger && !before.isEmpty()) {
            EXPECT_EQ(collectionProblems(c(), before).join("; ").toStdString(), "");
        }
        CollectionScreen::TearDown();
    }
    // Takes the untouchable rows once the test has built its data.
    void ready() { before = untouchable(c()); }
    collections::SaveResult save(const collections::CollectionDraft& d, const collections::SaveHooks& hooks = {})
    {
        const auto r = collections::KAYITISLEMI(c(), settings, d, collection_fixture::kNow, hooks);
        if (checkLedger) {
            EXPECT_EQ(collectionProblems(c(), before).join("; ").toStdString(), "");
        }
        return r;
    }
    int auditRows() { return c().scalar("SELECT COUNT(*) FROM IZLEM").toInt(); }
    qint64 receiptGenerator() { return c().scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong(); }

    shell::GlobalSettings settings;
    QStringList before;
    bool checkLedger = true;
};

} // namespace save_fixture
