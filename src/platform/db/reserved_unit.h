#pragma once

#include "platform/db/connection.h"

#include <QStringList>

#include <vector>

namespace db {

// Tables a unit reserves at its start, before its snapshot is taken: while it runs no other unit
// writes them. The start waits (the lock time-out) for units that have written them and are
// still open, and the database refuses it when they stay. `protectedRead` the unit only reads;
// `protectedWrite` it writes too. A rare operation that must see every committed row of a busy
// table and keep it so pays this; the writers of the table take nothing.
struct Reservation {
    QStringList protectedRead;
    QStringList protectedWrite;
};

namespace detail {
// Arms the reservation for the next unit the calling thread starts (connection.cpp appends it
// to the engine's parameters) and disarms it when gone.
class ReservationArm {
public:
    ReservationArm(Connection& connection, const Reservation& reservation);
    ~ReservationArm();
    ReservationArm(const ReservationArm&) = delete;
    ReservationArm& operator=(const ReservationArm&) = delete;

protected:
    void disarm();

private:
    std::vector<char> parameters_;
    bool armed_ = false;
};
} // namespace detail

// A unit of work begun with its tables reserved: always the outermost unit on the connection
// (inside an open unit it raises DbError, as the reservation cannot be had there). A refused
// reservation raises DbError with the database's sentences.
class ReservedUnit : private detail::ReservationArm, public Transaction {
public:
    ReservedUnit(Connection& connection, const Reservation& reservation);
};

} // namespace db
