#pragma once

#include "platform/db/connection.h"

#include <cstdint>

namespace db {

// The attachment a creation made, held until it is let go (or this object ends). While a desk
// holds it, every other desk sees the new database in use: a drop elsewhere is refused, and an
// opening can tell a creation under way from one that was cut off (see the working year).
class CreatedDatabase {
public:
    CreatedDatabase() = default;
    explicit CreatedDatabase(std::uintptr_t handle) : handle_(handle) {}
    CreatedDatabase(CreatedDatabase&& other) noexcept : handle_(other.handle_) { other.handle_ = 0; }
    CreatedDatabase& operator=(CreatedDatabase&& other) noexcept;
    CreatedDatabase(const CreatedDatabase&) = delete;
    CreatedDatabase& operator=(const CreatedDatabase&) = delete;
    ~CreatedDatabase() { detach(); }
    // Lets the attachment go; nothing when none is held.
    void detach();
    bool attached() const { return handle_ != 0; }

private:
    std::uintptr_t handle_ = 0;   // the client library's isc_db_handle
};

// Creates an empty Firebird database file (Qt SQL can only open existing ones). The file is made
// embedded when params.host is empty, on the server otherwise. Refuses an existing local file.
// A refusal of the engine (no such folder on the server, the name taken) is a DbError in the
// database layer's Turkish, the folder named; the engine's words go to the log. The creation's
// attachment is returned: kept, it marks the database as being made; dropped, it is let go.
CreatedDatabase createFirebirdDatabase(const ConnectionParams& params, int pageSize = 16384);

// Drops a Firebird database (a creation that failed half-way on a server). Raises DbError in the
// database layer's Turkish (another desk attached to it: the database is in use).
void dropFirebirdDatabase(const ConnectionParams& params);

// The folder of a database path as the server writes it ("/" or "\" separated); empty when the
// path names none.
QString databaseFolder(const QString& path);

} // namespace db
