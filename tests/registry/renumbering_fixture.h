#pragma once

// Rows in every table that carries a registry or a taxpayer number, for the renumbering tests:
// each carrier table gets rows of property tax ("2") and of another revenue type where it has a
// revenue type, so a test can walk the tables and see which rows moved and which stayed.

#include "platform/db/connection.h"
#include "registry_fixture.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <algorithm>

namespace renumbering_fixture {

// The tables with a revenue type TUR.
inline const QSet<QString> kTypedTables = {"TAHAK", "THKTHS", "TAHSIL", "TAKSIT", "IPTAL",
                                           "EMANET", "ESTHK",  "ICRA",   "TERKIN"};
// The tables with a taxpayer number MUKNO.
inline const QSet<QString> kTaxpayerTables = {"MUKELLEF", "TAHAK", "THKTHS", "TAHSIL", "TAKSIT", "IPTAL", "EMANET",
                                              "ESTHK",    "ICRA",  "TERKIN", "ZERPA",  "BEYAN",  "EBEYAN"};
// The tables with a registry number TEKSICNO.
inline const QStringList kPersonTables = {"SICIL",  "ADRES",   "KIMLIK",  "MUKELLEF", "TAHAK",  "TAHSIL", "THKTHS",
                                          "TAKSIT", "IPTAL",   "EMANET",  "ETHKTHS",  "ESTHK",  "ICRA",   "TERKIN", "ABONE",
                                          "ENDEKS", "EENDEKS", "KIRASOZ", "REKLAM",   "CTVMUK", "SSUMUK"};
// Every table whose rows the snapshot compares.
inline QStringList allCarrierTables()
{
    QStringList tables = kPersonTables;
    tables << "ZERPA"
           << "BEYAN"
           << "EBEYAN"
           << "SATIS";
    return tables;
}

// Makes the numbers of rows that need unique ones (vouchers, lines, properties).
class Serial {
public:
    qint64 next() { return ++last_; }

private:
    qint64 last_ = 1000;
};

// One row in `table` carrying the person and the taxpayer (where the table has them), of the
// revenue type where it has one, with whatever its other NOT NULL columns need.
inline void addCarrier(db::Connection& c, const QString& table, const QString& type, qint64 person, qint64 taxpayer,
                       Serial& serial)
{
    const qint64 n = serial.next();
    if (table == "SICIL") {
        registry_fixture::addPerson(c, int(person), "G", "AD", "SOYAD", {}, {});
    } else if (table == "MUKELLEF") {
        c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (:M, :T, 'N')", {{"M", taxpayer}, {"T", person}});
    } else if (table == "TAHAK") {
        c.exec("INSERT INTO TAHAK (TUR, THKFISNO, TEKSICNO, MUKNO) VALUES (:U, :F, :T, :M)",
               {{"U", type}, {"F", n}, {"T", person}, {"M", taxpayer}});
    } else if (table == "THKTHS") {
        c.exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO) VALUES (:U, :F, :T, :M, :H)",
               {{"U", type}, {"F", n}, {"T", person}, {"M", taxpayer}, {"H", n}});
    } else if (table == "TAHSIL") {
        c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO) VALUES (:U, :F, :T, :M)",
               {{"U", type}, {"F", n}, {"T", person}, {"M", taxpayer}});
    } else if (kTypedTables.contains(table)) {
        c.exec(QStringLiteral("INSERT INTO %1 (TUR, TEKSICNO, MUKNO) VALUES (:U, :T, :M)").arg(table),
               {{"U", type}, {"T", person}, {"M", taxpayer}});
    } else if (table == "ZERPA") {
        c.exec("INSERT INTO ZERPA (MUKNO, EMTUR, EMHARNO, KAPALI, MKOD, CKOD, YUZOLC) VALUES (:M, '1', :N, 'H', 1, 1, "
               "100)",
               {{"M", taxpayer}, {"N", n}});
    } else if (table == "EBEYAN") {
        c.exec("INSERT INTO EBEYAN (MUKNO, BHARNO, YIL) VALUES (:M, :N, 2023)", {{"M", taxpayer}, {"N", n}});
    } else if (table == "BEYAN") {
        c.exec("INSERT INTO BEYAN (MUKNO, BHARNO, YIL, EMTUR) VALUES (:M, :N, 2024, '1')", {{"M", taxpayer}, {"N", n}});
    } else {
        c.exec(QStringLiteral("INSERT INTO %1 (TEKSICNO) VALUES (:T)").arg(table), {{"T", person}});
    }
}

// A sale between two taxpayers.
inline void addSale(db::Connection& c, qint64 seller, qint64 buyer, Serial& serial)
{
    const qint64 n = serial.next();
    c.exec("INSERT INTO SATIS (SATFISNO, ISTUR, SMUKNO, AMUKNO, EMTUR, EMHARNO) VALUES (:F, '1', :S, :A, '1', :F)",
           {{"F", n}, {"S", seller}, {"A", buyer}});
}

// A taxpayer of a person with a row in every carrier table: of types "2" and "1" where the table
// has a revenue type. The person's own rows (SICIL, ADRES, KIMLIK and the sibling tables) are
// added by addPersonRows.
inline void addTaxpayerRows(db::Connection& c, qint64 person, qint64 taxpayer, Serial& serial)
{
    addCarrier(c, "MUKELLEF", "2", person, taxpayer, serial);
    for (const QString& table : kTaxpayerTables) {
        if (table == "MUKELLEF") continue;
        addCarrier(c, table, "2", person, taxpayer, serial);
        if (kTypedTables.contains(table)) addCarrier(c, table, "1", person, taxpayer, serial);
    }
}

inline void addPersonRows(db::Connection& c, qint64 person, Serial& serial)
{
    for (const QString& table : kPersonTables) {
        if (table == "MUKELLEF" || kTypedTables.contains(table)) continue;
        addCarrier(c, table, "2", person, 0, serial);
    }
}

// One row of a carrier table with the numbers it carries (-1 where the table has no such column).
struct CarrierRow {
    QString table;
    QString TUR;
    qint64 TEKSICNO = -1;
    qint64 MUKNO = -1;
    qint64 SMUKNO = -1;
    qint64 AMUKNO = -1;

    bool typed() const { return kTypedTables.contains(table); }
    QString text() const
    {
        return QStringLiteral("%1 %2/%3/%4/%5/%6").arg(table, TUR).arg(TEKSICNO).arg(MUKNO).arg(SMUKNO).arg(AMUKNO);
    }
};

inline QList<CarrierRow> carrierRows(db::Connection& c)
{
    QList<CarrierRow> rows;
    for (const QString& table : allCarrierTables()) {
        const bool typed = kTypedTables.contains(table), person = kPersonTables.contains(table),
                   taxpayer = kTaxpayerTables.contains(table), sale = table == "SATIS";
        auto q = c.prepare(QStringLiteral("SELECT %1,%2,%3,%4,%5 FROM %6")
                               .arg(typed ? "TUR" : "''", person ? "TEKSICNO" : "-1", taxpayer ? "MUKNO" : "-1",
                                    sale ? "SMUKNO" : "-1", sale ? "AMUKNO" : "-1", table));
        q.exec();
        while (q.next())
            rows << CarrierRow{table,
                               q.value(0).toString(),
                               q.value(1).toLongLong(),
                               q.value(2).toLongLong(),
                               q.value(3).toLongLong(),
                               q.value(4).toLongLong()};
    }
    return rows;
}

inline QStringList texts(const QList<CarrierRow>& rows)
{
    QStringList list;
    for (const CarrierRow& r : rows) list << r.text();
    std::sort(list.begin(), list.end());
    return list;
}

// Every row of the carrier tables as text, sorted: equal snapshots mean nothing was changed.
inline QStringList snapshot(db::Connection& c)
{
    return texts(carrierRows(c));
}

// Makes every UPDATE of the table fail, as a broken statement would.
inline void breakUpdatesOf(db::Connection& c, const QString& table)
{
    static int made = 0;
    const QString name = QStringLiteral("E_KIRIK%1").arg(++made);
    c.exec("CREATE EXCEPTION " + name + " 'bozuk tablo'");
    c.exec("CREATE TRIGGER T_" + name + " FOR " + table + " BEFORE UPDATE AS BEGIN EXCEPTION " + name + "; END");
}

} // namespace renumbering_fixture
