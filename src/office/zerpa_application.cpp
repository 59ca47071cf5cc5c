/*
 * Catches what escapes an event handler where Qt delivers the event, and picks the message by the
 * exception's type.
 */
#include "office/zerpa_application.h"

#include "platform/db/db_error.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"

namespace shell {

ZerpaApplication::ZerpaApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ZerpaApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const db::DbError& e) {
        showDatabaseError(e);
    } catch (const std::exception& e) {
        showUnexpectedError(QString::fromUtf8(e.what()));
    } catch (...) {
        showUnexpectedError("Bilinmeyen hata");
    }
    // Reached only after a catch: the handler stopped part-way, so Qt is told the event was not
    // handled.
    return false;
}

} // namespace shell
