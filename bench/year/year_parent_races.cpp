#include "year/year_parent_races.h"

#include "year/year_simulation.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "registry/person.h"
#include "registry/registry_lists.h"
#include "registry/renumbering.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"

#include <chrono>
#include <exception>
#include <functional>
#include <future>
#include <stdexcept>
#include <thread>

namespace year_sim {

namespace {

// How long the first desk keeps its unit open once its work is done: the second desk is waiting
// for the row by then (its connection is open before the first desk starts).
constexpr std::chrono::milliseconds kHeld(100);

// A desk's side of a race: true when it did its work, false when its own check refused it.
using DeskWork = std::function<bool(db::Connection&)>;

struct RaceOutcome {
    bool firstDone = false;
    bool secondDone = false;
    db::Failure secondFailure = db::Failure::None;   // the database's refusal of the second desk
    QString secondMessage;
    bool secondWaited = false;   // the second desk's work ended only once the first had committed
};

// `first` runs on `desk` inside a unit held open while `second` runs on a desk of its own, then
// the held unit commits.
RaceOutcome race(db::Connection& desk, const DeskWork& first, const db::ConnectionParams& secondDesk,
                 const DeskWork& second)
{
    RaceOutcome out;
    std::promise<void> opened, go, ended;
    std::future<void> openedF = opened.get_future(), goF = go.get_future(), endedF = ended.get_future();
    std::exception_ptr secondError;
    std::thread other([&] {
        try {
            db::Connection c(secondDesk);
            c.open();
            opened.set_value();
            goF.wait();
            try {
                out.secondDone = second(c);
            } catch (const db::DbError& e) {
                out.secondFailure = e.failure();
                out.secondMessage = e.message();
            }
            ended.set_value();
            c.close();
            return;
        } catch (...) {
            secondError = std::current_exception();
        }
        // The connection failed to open, or the work failed otherwise than by the database's
        // refusal: the first desk must not wait for a signal that will not come.
        try {
            opened.set_value();
        } catch (const std::future_error&) {
        }
        try {
            ended.set_value();
        } catch (const std::future_error&) {
        }
    });
    openedF.wait();
    {
        db::Transaction unit(desk);
        try {
            out.firstDone = first(desk);
        } catch (...) {
            go.set_value();
            other.join();
            throw;
        }
        go.set_value();
        out.secondWaited = endedF.wait_for(kHeld) != std::future_status::ready;
        unit.commit();
    }
    other.join();
    if (secondError) std::rethrow_exception(secondError);
    return out;
}

struct Racer {
    db::Connection& desk;
    const db::ConnectionParams& secondDesk;
    const ParentRacePlan& plan;
    Figures& figures;
    int raced = 0;   // races run today

    // What each side of a race came to.
    struct Ended {
        bool changeDone = false;
        bool deleteDone = false;
    };

    // Races `change` against `remove`, the side holding first taking turns by the day and the race.
    // Throws when the side holding first did not do its work (nothing to race for), or the other
    // failed otherwise than by the database's refusal. Both sides done is left to the check: the
    // rows say what it cost.
    Ended run(const char* what, const DeskWork& change, const DeskWork& remove)
    {
        const bool changeFirst = (plan.turn + raced++) % 2 == 0;
        const RaceOutcome o = changeFirst ? race(desk, change, secondDesk, remove) : race(desk, remove, secondDesk, change);
        const QString order = changeFirst ? QStringLiteral("the change held first") : QStringLiteral("the delete held first");
        const auto fail = [&](const QString& why) {
            throw std::runtime_error(QStringLiteral("%1 (%2): %3").arg(QLatin1String(what), order, why).toStdString());
        };
        if (!o.firstDone) fail(QStringLiteral("the desk holding first did not do its work"));
        const bool byTheDatabase =
            o.secondFailure == db::Failure::LockConflict || o.secondFailure == db::Failure::UpdateConflict;
        if (o.secondFailure != db::Failure::None && !byTheDatabase)
            fail(QStringLiteral("the second desk failed otherwise: ") + o.secondMessage);
        const Ended e{changeFirst || o.secondDone, !changeFirst || o.secondDone};
        ++figures.parentRaces;
        if (e.changeDone && !e.deleteDone) ++figures.parentRacesChangeWon;
        if (byTheDatabase) ++figures.parentRaceConflicts;
        if (o.secondWaited) ++figures.parentRaceWaits;
        return e;
    }
};

void newPerson(db::Connection& c, qint64 TEKSICNO, const shell::GlobalSettings& settings, const QDateTime& at)
{
    registry::PersonRecord p = registry::newPerson(settings.ETANIM, QString());
    p.TEKSICNO = TEKSICNO;
    p.set(QStringLiteral("ADI"), QStringLiteral("YARIŞ"));
    p.set(QStringLiteral("SOYADI"), QStringLiteral("MASA %1").arg(TEKSICNO));
    registry::PersonSaveOptions options;
    options.nationalNoRequired = false;
    const registry::PersonSaved saved = registry::savePerson(c, p, options, settings, at);
    if (saved.problem != registry::PersonProblem::None)
        throw std::runtime_error(("a race's person: " + registry::personProblemMessage(saved.problem)).toStdString());
}

} // namespace

ParentRaceDay raceForParents(db::Connection& desk, const db::ConnectionParams& secondDesk,
                             const shell::GlobalSettings& settings, const ParentRacePlan& plan, Figures& figures)
{
    ParentRaceDay day;
    Racer racer{desk, secondDesk, plan, figures};
    const QDateTime& at = plan.at;
    const auto deletePerson = [&](qint64 TEKSICNO) {
        return [&, TEKSICNO](db::Connection& c) {
            return registry::deletePerson(c, TEKSICNO, settings, at) == registry::PersonDeleteRefusal::None;
        };
    };
    const auto deleteTaxpayer = [&](qint64 MUKNO, qint64 TEKSICNO) {
        return [&, MUKNO, TEKSICNO](db::Connection& c) {
            return registry::deleteTaxpayer(c, MUKNO, TEKSICNO, settings, at).deleted;
        };
    };
    // A row raced for again is as the later race left it.
    const auto leave = [&day](bool isPerson, qint64 n, bool there, const char* race) {
        const RacedParent p{isPerson, n, there, QString::fromLatin1(race)};
        for (RacedParent& earlier : day.parents)
            if (earlier.person == isPerson && earlier.number == n) {
                earlier = p;
                return;
            }
        day.parents << p;
    };
    const auto person = [&](qint64 n, bool there, const char* race) { leave(true, n, there, race); };
    const auto taxpayer = [&](qint64 n, bool there, const char* race) { leave(false, n, there, race); };

    // A person's new registry number against his delete.
    const char* const registryRace = "a registry-number change against the delete of the person";
    qint64 P = plan.numbers + 1;
    const qint64 renumbered = plan.numbers + 2;
    newPerson(desk, P, settings, at);
    const Racer::Ended renamed = racer.run(
        registryRace,
        [&](db::Connection& c) {
            return registry::changeRegistryNo(c, P, renumbered, settings, at) == registry::RenumberProblem::None;
        },
        deletePerson(P));
    const bool changed = renamed.changeDone;
    person(P, false, registryRace);
    person(renumbered, changed, registryRace);
    if (changed) P = renumbered;
    else newPerson(desk, P = plan.numbers + 3, settings, at);

    // A new taxpayer of the person, numbered as the person, against the person's delete.
    const char* const newRace = "a new taxpayer against the delete of his person";
    const qint64 F = P;
    const Racer::Ended opened = racer.run(
        newRace,
        [&](db::Connection& c) {
            registry::TaxpayerRecord t;
            t.TEKSICNO = P;
            t.MUKNO = F;
            return registry::saveTaxpayer(c, t, true, QStringLiteral("YARIŞ MASA"), settings, at).problem ==
                   registry::TaxpayerProblem::None;
        },
        deletePerson(P));
    const bool saved = opened.changeDone;
    person(P, !opened.deleteDone, newRace);
    taxpayer(F, saved, newRace);
    if (!saved) return day;
    day.newTaxpayer = F;

    // A merge into the new taxpayer, or his taxpayer-number change, against his delete: the
    // merge on the first two race days of every four, so each meets both orders.
    if (plan.turn / 2 % 2 == 0) {
        const char* const mergeRace = "a merge into the taxpayer against his delete";
        const Racer::Ended e = racer.run(
            mergeRace,
            [&](db::Connection& c) {
                return registry::mergeTaxpayer(c, plan.source, plan.sourceRegistry, F, settings, at) ==
                       registry::RenumberProblem::None;
            },
            deleteTaxpayer(F, P));
        const bool merged = e.changeDone;
        taxpayer(F, !e.deleteDone, mergeRace);
        taxpayer(plan.source, true, mergeRace);
        if (merged) {
            day.mergedSource = plan.source;
            day.mergedTarget = F;
        }
    } else {
        const char* const numberRace = "a taxpayer-number change against the delete of the taxpayer";
        const qint64 newNo = plan.numbers + 4;
        const Racer::Ended e = racer.run(
            numberRace,
            [&](db::Connection& c) {
                return registry::renumberTaxpayer(c, F, P, newNo, settings, at) == registry::RenumberProblem::None;
            },
            deleteTaxpayer(F, P));
        const bool moved = e.changeDone;
        taxpayer(F, false, numberRace);
        taxpayer(newNo, moved, numberRace);
        if (moved) {
            day.renumberedFrom = F;
            day.renumberedTo = newNo;
        }
    }
    return day;
}

} // namespace year_sim
