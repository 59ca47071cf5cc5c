#pragma once

#include <cstdint>
#include <mutex>

namespace db {

class Connection;

// Stops the statement another thread runs on a connection: the server ends it at once with its
// "cancelled" error, so a "Vazgeç" never waits for a long read to finish. The thread that owns
// the connection arms it after opening and disarms it once it has met the stop and before it
// closes; cancel() may be called from any thread in between (before arm() and after disarm() it
// does nothing).
//
// The engine takes a cancel only while a call of the attachment is under way, and looks at it at
// points within the call; one that comes after the call's last look is held and raised at the
// attachment's next call, whatever that is. The stopped reading meets its stop at its next row or
// statement without a call of its own, so that next call was its clean-up: the commit of a
// statement's own transaction or the roll-back of its unit. The Qt driver forgets a transaction
// whose end was refused, so it stayed open on the server, the detach was then refused for it, and
// the driver forgot the attachment too: the stopped reading's connection stayed until the program
// ended (more often the busier the machine). So the owner's clean-up runs between beginCleanUp()
// and endCleanUp(): a cancel sent before is taken back first, and none is sent meanwhile (the stop
// still ends the reading at its next row or statement); disarm() takes one back too.
class StatementCancel {
public:
    // False when the connection's engine offers no such cancel (Firebird does).
    bool arm(Connection& connection);
    // No cancel reaches the connection from now on, and one sent before that the server has not
    // raised yet is dropped: the owner's next calls (its clean-up, the detach) run. Called on the
    // thread that owns the connection.
    void disarm();
    // Around a clean-up call of the owner's (a statement's own transaction ended, a unit ended,
    // the detach); they nest. A cancel sent before is taken back (and the cancel disarmed: it was
    // sent for a stop, and the stopped reading only cleans up from here on); none is sent until
    // the clean-up has ended. Called on the thread that owns the connection.
    void beginCleanUp();
    void endCleanUp();
    // True when the request reached the server.
    bool cancel();
    // Ends the attachment from the client's side at once, for a stopped reading over the wire:
    // the server rolls back what the reading left open as it sees the connection go, as for a
    // desk that went away. Over the wire the cancel and its take-back travel on the connection's
    // second channel, which the server serves beside the calls of the first: under load a cancel
    // was seen to reach the server only after the take-back's next call had begun (the clean-up's
    // roll-back), so the roll-back was refused, the detach after it too, and the stopped
    // reading's connection stayed with its transaction until the program ended, which then hung
    // at its end. Nothing the stopped reading did is kept, so nothing is lost by ending it so.
    // Called on the thread that owns the connection, instead of disarm(), before the close; or on
    // another thread, for a stopped reading whose call does not return (background_read.cpp): a
    // while after the stop, or at the program's end.
    void abandon();

private:
    // Under the lock.
    void takeBack();

    std::mutex mutex_;
    std::uint64_t attachment_ = 0;
    std::uint64_t owned_ = 0;   // the armed attachment, kept after a take-back for abandon()
    bool sent_ = false;   // a cancel went to the server since arm()
    int cleanUps_ = 0;    // clean-up calls under way
};

} // namespace db
