#pragma once

// Two desks at one parent row. On a race day a registry change at one desk meets the delete of
// the row it depends on at a second desk (the program's own delete functions, each in its unit):
// a person's new registry number against the delete of that person, a new taxpayer against the
// delete of his person, then a merge into that taxpayer or a change of his taxpayer number
// against the delete of that taxpayer. In each race one desk's work is done and its unit held
// open while the other desk runs; it commits a moment later. The other desk must meet the row
// the first holds and wait, then be refused by the database (a lock or update conflict) with
// nothing of its unit written; which side holds first takes turns by the race day, so each race
// meets both orders. What won is booked by the simulator, and the check "no row whose parent is
// gone" holds every parent raced for to the side that won (year_checks.h).

#include "year/year_checks.h"

#include "platform/db/connection_params.h"

#include <QDateTime>
#include <QList>

namespace shell { class GlobalSettings; }

namespace year_sim {

struct Figures;

// One race day's choice: the taxpayer a merge takes from, and where its new numbers start.
struct ParentRacePlan {
    int turn = 0;                 // the race day's number: which of the merge and the
                                  // taxpayer-number change it runs, and which side holds first
    qint64 source = 0;            // a taxpayer with open lines, merged into the new taxpayer
    qint64 sourceRegistry = 0;
    qint64 numbers = 0;           // the day's new numbers are numbers + 1 .. numbers + 9, unused
    QDateTime at;
};

// What the races left for the book to follow.
struct ParentRaceDay {
    qint64 mergedSource = 0, mergedTarget = 0;         // when the merge won
    qint64 renumberedFrom = 0, renumberedTo = 0;       // when the taxpayer-number change won
    QList<RacedParent> parents;                        // every row raced for, as the winner left it
};

// Runs one race day on the simulator's connection `desk` and a second desk opened on `secondDesk`,
// counting the races and how each ended in `figures`. Throws when a desk fails otherwise than by
// its own check or the database's refusal. Two desks that both did their work are left to the
// check: `parents` then expects what the delete left, and the rows say what the change cost.
ParentRaceDay raceForParents(db::Connection& desk, const db::ConnectionParams& secondDesk,
                             const shell::GlobalSettings& settings, const ParentRacePlan& plan, Figures& figures);

} // namespace year_sim
