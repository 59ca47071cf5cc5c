#pragma once

#include <functional>

namespace db {
class Connection;
class DbError;
} // namespace db

namespace shell {

// The one place where an error that leaves a command ends: the open unit of work on the
// connection (if any) is rolled back, the message is shown, and the program goes on.
// Returns true when the command ran to its end.
bool runGuarded(const std::function<void()>& command, db::Connection* connection = nullptr);

// A database failure as the shared error path shows it: "BİR HATA OLUŞTU:" and, for a refusal
// of the engine, its Turkish sentences each on a line of its own (the engine's text went to the
// log when the error was made).
void showDatabaseError(const db::DbError& error);

// Thrown to leave a command quietly after its own message was shown (the original's abort).
struct Abort {};

} // namespace shell
