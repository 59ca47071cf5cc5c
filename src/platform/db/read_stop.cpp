#include "platform/db/read_stop.h"

namespace db {

namespace {

thread_local const std::atomic<bool>* currentStop = nullptr;
thread_local LastStop* currentGate = nullptr;

} // namespace

ReadStopScope::ReadStopScope(const std::atomic<bool>* stop) : previous_(currentStop)
{
    currentStop = stop;
}

ReadStopScope::~ReadStopScope()
{
    currentStop = previous_;
}

void throwIfReadStopped()
{
    if (currentStop && currentStop->load(std::memory_order_relaxed)) throw ReadStopped{};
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
