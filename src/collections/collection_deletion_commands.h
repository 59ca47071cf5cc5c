#pragma once

#include "collections/collection_deletion.h"

namespace collections {

// The delete command of the lists: the checks (checkDeletion) with their warning, the question,
// then the deletion (runDeletion) and its warning. Messages through the shell.
DeletionResult deleteCollection(db::Connection& connection, const shell::GlobalSettings& settings,
                                const UndoRequest& request, const QDateTime& now, const UndoHooks& hooks = {});

// "Makbuz İptal": the checks (checkCancellation) with their warning, the question, then the
// cancellation (runCancellation) and its warning. Messages through the shell.
UndoOutcome cancelReceipt(db::Connection& connection, const shell::GlobalSettings& settings, const UndoRequest& request,
                          const QDateTime& now, const UndoHooks& hooks = {});

} // namespace collections
