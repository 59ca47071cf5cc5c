#pragma once

#include <cstdint>
#include <mutex>

namespace db {

class Connection;

// Stops the statement another thread runs on a connection: the server ends it at once with its
// "cancelled" error, so a "Vazgeç" never waits for a long read to finish. The thread that owns
// the connection arms it after opening and disarms it before closing; cancel() may be called
// from any thread in between (before arm() and after disarm() it does nothing).
class StatementCancel {
public:
    // False when the connection's engine offers no such cancel (Firebird does).
    bool arm(Connection& connection);
    void disarm();
    // True when the request reached the server.
    bool cancel();

private:
    std::mutex mutex_;
    std::uint64_t attachment_ = 0;
};

} // namespace db
