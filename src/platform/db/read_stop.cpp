/*
 * Holds each thread's stop flag, server cancel and last gate, so code deep in a reading can ask
 * them without being handed them. Every scope puts back the pointer it replaced, so scopes nest
 * and must end in reverse order on their own thread.
 */
#include "platform/db/read_stop.h"

#include "platform/db/statement_cancel.h"

namespace db {

namespace {

thread_local const std::atomic<bool>* currentStop = nullptr;
thread_local StatementCancel* currentCancel = nullptr;
thread_local LastStop* currentGate = nullptr;

} // namespace

ReadStopScope::ReadStopScope(const std::atomic<bool>* stop, StatementCancel* cancel)
    : previous_(currentStop), previousCancel_(currentCancel)
{
    currentStop = stop;
    currentCancel = cancel;
}

ReadStopScope::~ReadStopScope()
{
    currentStop = previous_;
    currentCancel = previousCancel_;
}

void throwIfReadStopped()
{
    if (currentStop && currentStop->load(std::memory_order_relaxed)) throw ReadStopped{};
}

// Kept in the object, so the destructor ends the clean-up on the cancel it began with.
ReadCleanUp::ReadCleanUp() : cancel_(currentCancel)
{
    if (cancel_) cancel_->beginCleanUp();
}

ReadCleanUp::~ReadCleanUp()
{
    if (cancel_) cancel_->endCleanUp();
}

void passLastStop()
{
    if (currentGate) currentGate->pass();
}

LastStopScope::LastStopScope(LastStop* gate) : previous_(currentGate)
{
    currentGate = gate;
}

LastStopScope::~LastStopScope()
{
    currentGate = previous_;
}

} // namespace db
