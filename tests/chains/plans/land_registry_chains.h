#pragma once

// Chains of the land-registry import and the neighbourhoods and streets it finds its codes in:
// the client's answer for a person (written as TAPU.EXE leaves it, since the client cannot run
// here), good, of another number, empty or unreadable, stored as the import screen's rows, now
// and then while the database refuses the store; the clerk's transfer choices and "Tümünü Aktar";
// the land-registry neighbourhoods fetched and tied to this program's; streets and neighbourhoods
// added, renamed, deleted and a street's properties moved onto another; a property deleted. After
// every step: each property stands in a street of this program, a property whose neighbourhood
// or street the import found by the first word of its name says so on its row, and every refusal
// says what happened (an unreadable answer is not another person's number, a store the database
// refused says the database's reason).

#include "support/chain_runner.h"

#include <QHash>
#include <QStringList>

#include <memory>

namespace db { class Connection; }

namespace chain_plans {

struct LandRegistryWorld {
    LandRegistryWorld();
    ~LandRegistryWorld();
    std::unique_ptr<db::Connection> c;
    std::unique_ptr<db::Connection> otherDesk;   // a desk whose unit holds rows the store needs
    int lockTimeoutBefore = 0;
    qint64 KAYNO = 501;                          // the import screen's scratch number
    qint64 lastImmovableId = 9000;               // the land-registry ids the answers gave
    int step = 0;
    // The names the answer gave each immovable imported (by its land-registry id, TASID).
    struct Named {
        QString neighbourhood;
        QString street;
        qint64 OR1 = 0;
    };
    QHash<qint64, Named> namesOf;
    // What a step's refusal said wrong about what happened, for the invariant to report.
    QStringList untrueRefusals;
};

testing_support::chains::Plan<LandRegistryWorld> landRegistryPlan();

namespace land_registry_scripted {
// "Tapu Getir" with an answer of these immovable lines (after the number line), or of these bytes
// whole; `otherDeskHolds`: another desk holds the screen's rows meanwhile.
QString fetch(LandRegistryWorld& w, const QStringList& lines, bool otherDeskHolds = false);
QString fetchBytes(LandRegistryWorld& w, const QByteArray& answer);
QString choose(LandRegistryWorld& w, qint64 EMHARNO, int choice);
QString transferAll(LandRegistryWorld& w);
} // namespace land_registry_scripted

// The invariants of the plan that break now, each as "name: finding".
QStringList brokenLandRegistryInvariants(LandRegistryWorld& w);

} // namespace chain_plans
