/*
 * Readies a city for the transfer to accounting: fills in its account codes, makes the voucher
 * request and sets up the accounting database. The two code updates write the same columns of the
 * same TUR='2' rows, so the later call decides where the accounts are booked.
 */
#include "city/accounting_inputs.h"

#include "platform/db/connection.h"
#include "office/schema.h"

namespace city {

void addAccountingCodes(db::Connection& c)
{
    db::Transaction unit(c);
    // TRIM takes off any padding, so YHKOD '01' becomes '600.05.01'.
    c.exec("UPDATE HESKOD SET HKOD='600.05.' || TRIM(YHKOD), KDVHES='391.05' WHERE TUR='2'");
    unit.commit();
}

void addReceivableAccountingCodes(db::Connection& c)
{
    db::Transaction unit(c);
    c.exec("UPDATE HESKOD SET HKOD='120.05.' || TRIM(YHKOD), KDVHES='391.05' WHERE TUR='2'");
    unit.commit();
}

accounting::VoucherRequest collectionVoucherBoxes(const QDate& day)
{
    accounting::VoucherRequest boxes;
    boxes.kind = accounting::DispatchKind::Collection;
    boxes.YEVTAR = day;
    boxes.ACIK = QStringLiteral("ZERPA TAHSİLAT FİŞİ");
    boxes.unitText = kAccountingUnitName;
    boxes.currentAccountText = QStringLiteral("Belediye Veznesi");
    boxes.bankText = kBankBoxEntry;
    boxes.cardAccount = kCardAccount;
    boxes.year = QString::number(day.year());
    return boxes;
}

void makeAccountingDatabase(db::Connection& acc, int year)
{
    for (const QString& statement : shell::schemaStatements("accounting/accounting_database.sql")) acc.exec(statement);
    // Opened only after the DDL, since Firebird takes no rows into a table whose creation is not
    // yet committed.
    db::Transaction unit(acc);
    acc.exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES (:Y,:K,:B)",
             {{"Y", QString::number(year)}, {"K", kAccountingUnitCode}, {"B", kAccountingUnitName}});
    acc.exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");
    unit.commit();
}

} // namespace city
