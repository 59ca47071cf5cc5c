#pragma once

#include "platform/db/connection_params.h"
#include "platform/progress/progress.h"

#include <functional>
#include <memory>
#include <optional>

namespace db {

class Connection;

enum class BackgroundOutcome {
    Done,      // the read ran to its end
    Stopped,   // the report answered false: the read was cancelled and its result dropped
};

// Runs `read` on a thread of its own over a connection of its own, opened with `params`, so
// the window's thread stays free while a long read (a year's rows, its grouped statements)
// runs. Meanwhile `report` is asked a few times a second with the milliseconds gone by (the
// progress window keeps the window's events going). When it answers false, the statement running is cancelled on the
// server, the thread ends and closes its connection before this returns Stopped; where the
// engine offers no cancel, the thread is left to finish its statement on its own and close its
// connection, and what it reads is dropped. A failure of the read is raised here as it was
// raised there. `read` runs on the other thread: everything it touches it must own.
BackgroundOutcome runInBackground(const ConnectionParams& params, std::function<void(Connection&)> read,
                                  const progress::Report& report);

// The same for a read that returns its rows: nothing when it was stopped.
template <typename Rows>
std::optional<Rows> readInBackground(const ConnectionParams& params, std::function<Rows(Connection&)> read,
                                     const progress::Report& report)
{
    auto rows = std::make_shared<std::optional<Rows>>();
    const BackgroundOutcome outcome =
        runInBackground(params, [rows, read = std::move(read)](Connection& c) { *rows = read(c); }, report);
    if (outcome != BackgroundOutcome::Done) return std::nullopt;
    return std::move(*rows);
}

} // namespace db
