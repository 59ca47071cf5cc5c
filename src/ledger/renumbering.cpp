/*
 * Rewrites account codes, registry numbers and taxpayer numbers on ledger tables, one UPDATE for
 * each table and call. numberMoveSql builds the statement and moveNumbers binds its values, so the
 * two switches must agree on each move's parameters.
 */
#include "ledger/renumbering.h"

#include "common/codes.h"
#include "platform/db/connection.h"

#include <stdexcept>

namespace ledger {

int recodeLines(db::Connection& connection, const QString& oldCode, const QString& newCode)
{
    return connection.exec("UPDATE THKTHS SET YHKOD=:YH WHERE YHKOD=:YK AND TUR=" ZERPA_OWN_TUR,
                           {{"YH", newCode}, {"YK", oldCode}});
}

int recodeArchivedLines(db::Connection& connection, const QString& oldCode, const QString& newCode)
{
    return connection.exec("UPDATE ESTHK SET YHKOD=:YH WHERE YHKOD=:YK AND TUR=" ZERPA_OWN_TUR,
                           {{"YH", newCode}, {"YK", oldCode}});
}

QString numberMoveSql(const QString& table, NumberMove move)
{
    // A table name cannot be bound as a parameter and is joined into the SQL, so only names listed
    // in ledgerTables are let through.
    if (!ledgerTables().contains(table)) throw std::invalid_argument("not a ledger table: " + table.toStdString());
    switch (move) {
    case NumberMove::RegistryNo: return "UPDATE " + table + " SET TEKSICNO=:NEW WHERE TEKSICNO=:OLD";
    case NumberMove::TaxpayerToPerson:
        return "UPDATE " + table + " SET TEKSICNO=:NEW WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MUK";
    case NumberMove::TaxpayerNo:
        return "UPDATE " + table + " SET MUKNO=:NEW WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:OLD";
    // Both columns change in one statement: once MUKNO is rewritten, the moved rows can no longer
    // be told from the target's own.
    case NumberMove::Merge:
        return "UPDATE " + table + " SET MUKNO=:NEW,TEKSICNO=:NEWTEK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:OLD";
    }
    throw std::invalid_argument("unknown number move");
}

int moveNumbers(db::Connection& connection, const QString& table, NumberMove move, const NumberMoveValues& v)
{
    db::Params p{{"NEW", v.newNo}};
    // TaxpayerToPerson finds its rows by MUKNO and ignores oldNo; the other moves find theirs by
    // oldNo.
    switch (move) {
    case NumberMove::RegistryNo: p.append({"OLD", v.oldNo}); break;
    case NumberMove::TaxpayerToPerson: p.append({"MUK", v.MUKNO}); break;
    case NumberMove::TaxpayerNo: p.append({"OLD", v.oldNo}); break;
    case NumberMove::Merge:
        p.append({"OLD", v.oldNo});
        p.append({"NEWTEK", v.newTEKSICNO});
        break;
    }
    return connection.exec(numberMoveSql(table, move), p);
}

} // namespace ledger
