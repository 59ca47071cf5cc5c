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

// While it lives, the statements of this thread obey `stop`.
class ReadStopScope {
public:
    explicit ReadStopScope(const std::atomic<bool>* stop);
    ~ReadStopScope();
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;

private:
    const std::atomic<bool>* previous_;
};

// Raises ReadStopped when the reading this thread runs was stopped; nothing on any other thread.
void throwIfReadStopped();

} // namespace db
