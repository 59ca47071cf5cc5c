#pragma once

// Small fixtures of the transfer tests: a stand-in accounting database made from the accounting
// program's DDL, and the voucher rows of the main database the stamps work on.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "common/money.h"
#include "platform/db/connection.h"
#include "platform/db/firebird_database.h"
#include "office/schema.h"
#include "support/test_database.h"

#include <QAtomicInt>
#include <QDate>
#include <QDir>
#include <memory>

namespace accounting_fixture {

inline Money lira(const char* text)
{
    return *Money::parse(QString::fromLatin1(text));
}

// Ticks the collection screen's "Hesapları Gurpla" and "Kdv,Gecikme Birleştir" for the layout.
inline void tickLayout(accounting::VoucherRequest& boxes, accounting::CollectionLayout layout)
{
    boxes.grouped = layout != accounting::CollectionLayout::PerRow;
    boxes.merged = layout == accounting::CollectionLayout::Merged;
}

// A folder holding a fresh QUENTOR.GDB with the accounting tables; returns the folder.
inline QString makeAccountingFolder(const db::ConnectionParams& base = {})
{
    static QAtomicInt counter;
    const QString folder =
        testing_support::scratchFolder() + QString("/acc%1").arg(counter.fetchAndAddRelaxed(1));
    QDir().mkpath(folder);
    db::ConnectionParams p = base;
    p.database = folder + "/QUENTOR.GDB";
    db::createFirebirdDatabase(p);
    db::Connection c(p);
    c.open();
    for (const QString& statement : shell::schemaStatements("accounting/accounting_database.sql")) c.exec(statement);
    c.close();
    return folder;
}

inline std::unique_ptr<db::Connection> openAccounting(const QString& folder)
{
    return testing_support::openDatabase(folder + "/QUENTOR.GDB");
}

struct Voucher {
    QString TUR;
    int THSFISNO;
    QDate TARIH;
    QString ODTUR;
    int VEZNO;
    int USRNO;
    const char* TUTAR;
    int MAKNO;
    QString THSTUR;
    QString VEZ;       // "E" desk voucher, empty: keyed on this system's own screen
    int IRSNO = 0;     // 0: open
};

inline void addVoucher(db::Connection& c, const Voucher& v)
{
    c.exec("INSERT INTO TAHSIL(TUR,THSFISNO,TEKSICNO,MUKNO,TARIH,ODTUR,VEZNO,USRNO,TUTAR,MAKNO,THSTUR,VEZ,IRSNO)"
           " VALUES (:TUR,:F,1,1,:TAR,:OT,:VZ,:U,:TUT,:MAK,:TT,:VEZ,:IR)",
           {{"TUR", v.TUR}, {"F", v.THSFISNO}, {"TAR", v.TARIH}, {"OT", v.ODTUR}, {"VZ", v.VEZNO}, {"U", v.USRNO},
            {"TUT", lira(v.TUTAR).toVariant()}, {"MAK", v.MAKNO}, {"TT", v.THSTUR},
            {"VEZ", v.VEZ.isEmpty() ? QVariant() : QVariant(v.VEZ)}, {"IR", v.IRSNO ? QVariant(v.IRSNO) : QVariant()}});
}

} // namespace accounting_fixture
