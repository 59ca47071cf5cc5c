/*
 * Puts the silent schema check's notices on screen; exceptions pass through to the caller.
 */
#include "office/schema_upgrade.h"

#include "shell/messages.h"

namespace shell {

SchemaCheck VERKONT(db::Connection& connection, const std::function<void()>& offerUpdate)
{
    const SchemaCheckOutcome outcome = checkSchemaVersion(connection);
    for (const SchemaNotice& notice : outcome.notices) {
        switch (notice.kind) {
        case SchemaNotice::Kind::Warning: showWarning(notice.text); break;
        case SchemaNotice::Kind::Information: showInformation(notice.text); break;
        case SchemaNotice::Kind::Error: showUnexpectedError(notice.text); break;
        }
    }
    // An empty offerUpdate skips the offer; even after an update has run, the result stays TooNew,
    // so the start still ends.
    if (outcome.result == SchemaCheck::TooNew && offerUpdate) offerUpdate();
    return outcome.result;
}

} // namespace shell
