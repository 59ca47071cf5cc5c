#include "shell/handler_boundary.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/messages.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"

namespace shell {

namespace {

void rollBack(db::Connection* connection)
{
    try {
        if (connection) {
            connection->rollbackOpenUnit();
        } else if (DM().hasMainConnection()) {
            DM().main().rollbackOpenUnit();
        }
    } catch (...) {
        // The rollback of a broken connection may fail too; the message below still goes out.
    }
}

} // namespace

void showDatabaseError(const db::DbError& error)
{
    showUnexpectedError(error.isEngineFailure() ? QStringLiteral("\n") + error.message() : error.message());
}

bool runGuarded(const std::function<void()>& command, db::Connection* connection)
{
    try {
        command();
        return true;
    } catch (const ScriptedMessages::Unanswered&) {
        // A test forgot to script an answer: that is the test's failure, not the program's.
        rollBack(connection);
        throw;
    } catch (const Abort&) {
        rollBack(connection);
    } catch (const db::DbError& e) {
        rollBack(connection);
        showDatabaseError(e);
    } catch (const std::exception& e) {
        rollBack(connection);
        showUnexpectedError(QString::fromUtf8(e.what()));
    } catch (...) {
        rollBack(connection);
        showUnexpectedError("Bilinmeyen hata");
    }
    return false;
}

} // namespace shell
