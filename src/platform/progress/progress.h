#pragma once

#include <QtGlobal>

#include <functional>

namespace progress {

// How far a long piece of work has come: `done` of `total` (0: not known beforehand). The
// answer is false once the user asked to stop; the work then stops at its next safe point.
// Engines take one of these and know nothing of windows; an empty one never stops.
using Report = std::function<bool(qint64 done, qint64 total)>;

// Asks `report` (when there is one) whether the work may go on.
inline bool goOn(const Report& report, qint64 done, qint64 total)
{
    return !report || report(done, total);
}

} // namespace progress
