#include "platform/db/read_stop.h"

namespace db {

namespace {

thread_local const std::atomic<bool>* currentStop = nullptr;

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

} // namespace db
