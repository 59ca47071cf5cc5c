/*
 * Holds a taxpayer's row for a writer through db::holdRow and db::holdRows, and turns a row that
 * is not found into the one DbError both functions share.
 */
#include "registry/held_taxpayer.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"

namespace registry {

void holdTaxpayer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO)
{
    if (!db::holdRow(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", MUKNO}, {"TEKSICNO", TEKSICNO}}))
        throw db::DbError(kTaxpayerGoneMessage);
}

qint64 holdTaxpayerPerson(db::Connection& connection, qint64 MUKNO)
{
    // Keyed by MUKNO alone, since the person is what is asked for; TEKSICNO is the one column
    // read, hence value(0) below.
    const QList<QVariantList> rows =
        db::holdRows(connection, QStringLiteral("MUKELLEF"), {{"MUKNO", MUKNO}}, {QStringLiteral("TEKSICNO")});
    if (rows.isEmpty()) throw db::DbError(kTaxpayerGoneMessage);
    return rows.first().value(0).toLongLong();
}

} // namespace registry
