#pragma once

// The other attachments to a connection's database, as the server's monitoring tables show them:
// what a test of a reading or a piece of work aside looks at to see its connection gone.

#include "platform/db/connection.h"

#include <QElapsedTimer>
#include <QThread>

namespace testing_support {

// The users' attachments to the database other than the one asking.
inline int attachmentsBesidesMine(db::Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID<>CURRENT_CONNECTION AND "
                    "MON$SYSTEM_FLAG=0")
        .toInt();
}

// The other attachments once they have come back to `expected`, or as they are after a minute: a
// stopped reading's connection closes as its thread ends and the server rolls back what it left,
// which takes seconds on a loaded machine; only a connection left open uses the minute up.
inline int attachmentsOnceSettled(db::Connection& c, int expected)
{
    QElapsedTimer clock;
    clock.start();
    int n = attachmentsBesidesMine(c);
    while (n != expected && clock.elapsed() < 60000) {
        QThread::msleep(20);
        n = attachmentsBesidesMine(c);
    }
    return n;
}

inline bool attachmentsComeBackTo(db::Connection& c, int count)
{
    return attachmentsOnceSettled(c, count) == count;
}

} // namespace testing_support
