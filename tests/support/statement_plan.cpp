/*
 * Reads a statement's plan through the Firebird client API, on the attachment handle that Qt's
 * driver already holds. planOf turns named parameters into markers, prepares the statement without
 * executing it, asks for its plan and gives back the statement and transaction; check turns a
 * failed status vector into an exception.
 */
#include "support/statement_plan.h"

#include <QRegularExpression>
#include <QSqlDriver>

#include <cstring>
#include <stdexcept>
#include <vector>

#include <ibase.h>

namespace testing_support {

namespace {

void check(const ISC_STATUS* status, const char* what)
{
    // A vector starting with 1 and a nonzero code reports an error; warnings alone do not match.
    if (status[0] == 1 && status[1] != 0) {
        char text[512];
        const ISC_STATUS* s = status;
        std::string message = what;
        while (fb_interpret(text, sizeof text, &s)) message += std::string(": ") + text;
        throw std::runtime_error(message);
    }
}

} // namespace

QString planOf(db::Connection& connection, const QString& sql)
{
    const QVariant v = connection.database().driver()->handle();
    // The handle is copied as raw bytes below, so its size must equal that of isc_db_handle.
    if (connection.type() != db::DbType::Firebird || v.metaType().sizeOf() != int(sizeof(isc_db_handle)))
        throw std::runtime_error("a plan is read on an open Firebird connection only");
    isc_db_handle db = 0;
    std::memcpy(&db, v.constData(), sizeof db);
    // The engine prepares the text with its parameters as markers; their values do not enter the plan.
    QString text = sql;
    // For example, "WHERE ID=:A" becomes "WHERE ID=?".
    text.replace(QRegularExpression(QStringLiteral(":[A-Za-z_][A-Za-z0-9_]*")), QStringLiteral("?"));
    const QByteArray bytes = text.toUtf8();

    ISC_STATUS_ARRAY status;
    isc_tr_handle tr = 0;
    static char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version};
    isc_start_transaction(status, &tr, 1, &db, short(sizeof tpb), tpb);
    check(status, "start");
    isc_stmt_handle stmt = 0;
    QString plan;
    try {
        isc_dsql_allocate_statement(status, &db, &stmt);
        check(status, "allocate");
        isc_dsql_prepare(status, &tr, &stmt, 0, bytes.constData(), SQL_DIALECT_V6, nullptr);
        check(status, "prepare");
        char items[] = {isc_info_sql_get_plan};
        std::vector<char> buffer(64 * 1024);
        isc_dsql_sql_info(status, &stmt, sizeof items, items, short(buffer.size() - 1), buffer.data());
        check(status, "plan");
        if (buffer[0] == isc_info_sql_get_plan) {
            // The reply is one item byte, a two-byte length and then the text, hence the offsets 1
            // and 3.
            const int length = isc_vax_integer(buffer.data() + 1, 2);
            plan = QString::fromUtf8(buffer.data() + 3, length).trimmed();
        }
    } catch (...) {
        // stmt is still 0 when allocation failed. The exception already carries its message, so
        // status can be reused here.
        if (stmt) isc_dsql_free_statement(status, &stmt, DSQL_drop);
        isc_rollback_transaction(status, &tr);
        throw;
    }
    isc_dsql_free_statement(status, &stmt, DSQL_drop);
    isc_rollback_transaction(status, &tr);
    return plan;
}

} // namespace testing_support
