#pragma once

// One snapshot of the database held while a list is read a page at a time, page after page as
// the window asks for them: a connection of its own, opened with the parameters of the desk's
// connection, and one unit on it, begun when the list is read anew and ended, nothing written,
// when it is read anew again or let go. The list's count, its pages and the places it looks up
// then all come from one moment, as a long list read aside at once does (shell::readListAside,
// debts::forEachRemainingDebtInOneSnapshot): a renumbering, a merge or a rename at another desk
// between two pages can neither show a row twice nor pass one over, and the list shows it once it
// is read anew. The unit keeps the rows of that moment for as long as the list holds it, so a
// window lets it go when it is closed.

#include "platform/db/connection.h"

#include <memory>

namespace db {

// How many desks other than `connection` are attached to its Firebird database now: neither the
// server's own attachments (garbage collector, cache writer) nor a list's snapshot count. A
// HeldSnapshot's attachment is the desk's own (its connection marks it), so the work that needs a
// desk alone on its database (the receipt number given back, the working year's creation, the
// database check's resets) counts the other desks and not the lists its own windows hold. Run in
// the connection's unit when one is open. The other engines' checks count as they did.
int otherFirebirdDesks(Connection& connection);

// The same database reached the same way (a snapshot taken with `a` reads what `b` would).
bool sameDatabase(const ConnectionParams& a, const ConnectionParams& b);

// Marks `connection`'s attachment as a list's snapshot, which otherFirebirdDesks leaves out.
void markListSnapshot(Connection& connection);

class HeldSnapshot {
public:
    HeldSnapshot() = default;
    ~HeldSnapshot();
    HeldSnapshot(const HeldSnapshot&) = delete;
    HeldSnapshot& operator=(const HeldSnapshot&) = delete;

    // Ends the snapshot held, if any, and takes a new one of the database `desk` is connected to
    // (its connection opened the first time, and again when the desk's parameters changed or the
    // server ended it). The snapshot ends with the desk's connection too (its close hook), so it
    // never keeps the database open behind it. Returns the snapshot's connection; a failure raises DbError.
    Connection& take(Connection& desk);
    // Ends the snapshot held; nothing was written. Its connection stays open for the next take.
    void release();
    // The snapshot's connection while one is held; nullptr otherwise.
    Connection* connection() const { return unit_ ? own_.get() : nullptr; }

private:
    void forgetDesk();

    std::unique_ptr<Connection> own_;
    std::unique_ptr<Transaction> unit_;
    Connection* desk_ = nullptr;
    int hook_ = 0;
};

} // namespace db
