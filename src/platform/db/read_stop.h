#pragma once

#include <atomic>

namespace db {

// The stop of a reading aside (background_read.h) as the statements on its thread meet it. The
// reading's thread points this thread at the reading's stop; once "Vazgeç" sets it, every
// statement started there (Query::exec, a fast query) and every row fetched (Query::next,
// FastQuery::next) raises ReadStopped, so a reader of many statements or many rows ends at the
// next one without a check of its own, and the server's cancel ends the one running.
//
// ReadStopped is no std::exception: a reader's catch of a database failure never takes it for
// one and goes on.
struct ReadStopped {};

class StatementCancel;

// While it lives, the statements of this thread obey `stop`; `cancel` is the server's cancel of
// the same reading (statement_cancel.h), kept from the reading's clean-up calls (ReadCleanUp).
class ReadStopScope {
public:
    explicit ReadStopScope(const std::atomic<bool>* stop, StatementCancel* cancel = nullptr);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;

private:
    const std::atomic<bool>* previous_;
    StatementCancel* previousCancel_;
};

// Raises ReadStopped when the reading this thread runs was stopped; nothing on any other thread.
void throwIfReadStopped();

// While it lives, the thread of a reading runs a clean-up call on the reading's connection (a
// statement's own transaction ended, a unit ended, the fast reader's snapshot ended, the detach):
// the server's cancel of a stop, sent before and not raised yet, is taken back first, and none is
// sent meanwhile (statement_cancel.h). Such a cancel would refuse the clean-up call, and a
// transaction whose end the Qt driver saw refused stays open and keeps the connection open with
// it. Nothing on a thread that runs no reading.
class ReadCleanUp {
public:
    ReadCleanUp();
    ~ReadCleanUp();
    ReadCleanUp(const ReadCleanUp&) = delete;
    ReadCleanUp& operator=(const ReadCleanUp&) = delete;

private:
    StatementCancel* cancel_;
};

// The last point at which a stop may end the work aside on this thread. Work that writes (one
// unit, committed at its end: a valuation pass into scratch rows) calls it just before its
// commit: after a stop it raises ReadStopped, so the unit rolls back; otherwise no stop reaches
// the work from here on, and a "Vazgeç" pressed meanwhile waits for the commit already under way
// and the work counts as done. So a stop the window was told of never leaves a commit behind it.
// Nothing on a thread that runs no work aside.
void passLastStop();

// What passLastStop() asks on this thread; set by the work aside (background_read.cpp).
class LastStop {
public:
    virtual ~LastStop() = default;
    virtual void pass() = 0;   // raises ReadStopped after a stop
};

// While it lives, passLastStop() on this thread asks `gate`.
class LastStopScope {
public:
    explicit LastStopScope(LastStop* gate);
    ~LastStopScope();
    LastStopScope(const LastStopScope&) = delete;
    LastStopScope& operator=(const LastStopScope&) = delete;

private:
    LastStop* previous_;
};

} // namespace db
