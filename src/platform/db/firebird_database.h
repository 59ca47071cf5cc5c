#pragma once

#include "platform/db/connection.h"

namespace db {

// Creates an empty Firebird database file (Qt SQL can only open existing ones). The file is made
// embedded when params.host is empty, on the server otherwise. Refuses an existing local file.
// Raises DbError with the engine's message on failure.
void createFirebirdDatabase(const ConnectionParams& params, int pageSize = 16384);

// Drops a Firebird database (a creation that failed half-way on a server). Raises DbError.
void dropFirebirdDatabase(const ConnectionParams& params);

} // namespace db
