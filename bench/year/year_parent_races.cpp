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
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace year_sim {

namespace {

// How long the first desk keeps its unit open once its work is done: the second desk, its
// connection open since the race day began, is waiting for the row by then.
constexpr std::chrono::milliseconds kHeld(60);

// A desk's side of a race: true when it did its work, false when its own check refused it.
using DeskWork = std::function<bool(db::Connection&)>;

struct RaceOutcome {
    bool firstDone = false;
    bool secondDone = false;
    db::Failure secondFailure = db::Failure::None;   // the database's refusal of the second desk
    QString secondMessage;
    bool secondWaited = false;   // the second desk's work ended only once the first had committed
};

// The second desk: a connection of its own, on a thread of its own (a connection is used only on
// the thread that opened it), running the work posted to it one piece at a time.
class SecondDesk {
public:
    explicit SecondDesk(const db::ConnectionParams& params) : thread_([this, params] { serve(params); }) {}
    ~SecondDesk()
    {
        {
            std::lock_guard<std::mutex> g(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        thread_.join();
    }
    SecondDesk(const SecondDesk&) = delete;
    SecondDesk& operator=(const SecondDesk&) = delete;

    // Runs `work` on the desk's connection; the future ends when it has (with its exception, or
    // the connection's when it could not be opened).
    std::future<void> post(std::function<void(db::Connection&)> work)
    {
        std::packaged_task<void(db::Connection*)> task([work = std::move(work), this](db::Connection* c) {
            if (!c) std::rethrow_exception(openError_);
            work(*c);
        });
        std::future<void> done = task.get_future();
        {
            std::lock_guard<std::mutex> g(mutex_);
            jobs_.push_back(std::move(task));
        }
        wake_.notify_all();
        return done;
    }

private:
    void serve(const db::ConnectionParams& params)
    {
        std::unique_ptr<db::Connection> c;
        try {
            c = std::make_unique<db::Connection>(params);
            c->open();
        } catch (...) {
            openError_ = std::current_exception();
            c.reset();
        }
        for (;;) {
            std::unique_lock<std::mutex> g(mutex_);
            wake_.wait(g, [this] { return stop_ || !jobs_.empty(); });
            if (jobs_.empty()) break;
            std::packaged_task<void(db::Connection*)> task = std::move(jobs_.front());
            jobs_.pop_front();
            g.unlock();
            task(c.get());
        }
        if (c) c->close();
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::packaged_task<void(db::Connection*)>> jobs_;
    bool stop_ = false;
    std::exception_ptr openError_;
    std::thread thread_;   // last: started once the rest is made
};

// `first` runs on `desk` inside a unit held open while `second` runs on the second desk, then
// the held unit commits.
RaceOutcome race(db::Connection& desk, const DeskWork& first, SecondDesk& other, const DeskWork& second)
{
    RaceOutcome out;
    db::Transaction unit(desk);
    out.firstDone = first(desk);
    std::future<void> ended = other.post([&out, &second](db::Connection& c) {
        try {
            out.secondDone = second(c);
        } catch (const db::DbError& e) {
            out.secondFailure = e.failure();
            out.secondMessage = e.message();
        }
    });
    // The second desk's work reads `out`: it ends before this does, whatever the commit meets.
    struct Wait {
        std::future<void>& f;
        ~Wait()
        {
            if (f.valid()) f.wait();
        }
    } wait{ended};
    out.secondWaited = ended.wait_for(kHeld) != std::future_status::ready;
    unit.commit();
    ended.get();
    return out;
}

struct Racer {
    db::Connection& desk;
    SecondDesk& secondDesk;
    Figures& figures;

    // What each side of a race came to.
    struct Ended {
        bool changeDone = false;
        bool deleteDone = false;
    };

    // Races `change` against `remove`, `changeFirst` saying which side holds first.
    // Throws when the side holding first did not do its work (nothing to race for), or the other
    // failed otherwise than by the database's refusal. Both sides done is left to the check: the
    // rows say what it cost.
    Ended run(const char* what, const DeskWork& change, const DeskWork& remove, bool changeFirst)
    {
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
    SecondDesk second(secondDesk);
    second.post([](db::Connection&) {}).get();   // open before the first race
    Racer racer{desk, second, figures};
    // Which side holds first takes turns by the race day; the new taxpayer's race the other way
    // round from the others, so the new taxpayer's delete wins on the days the others' change does.
    const bool changeFirst = plan.turn % 2 == 0;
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
        deletePerson(P), changeFirst);
    const bool changed = renamed.changeDone;
    person(P, false, registryRace);
    person(renumbered, changed, registryRace);
    if (changed) P = renumbered;
    else newPerson(desk, P = plan.numbers + 3, settings, at);

    // A new taxpayer of the person, numbered as the person, against the person's delete.
    const char* const newRace = "a new taxpayer against the delete of his person";
    const auto newTaxpayer = [&](qint64 TEKSICNO) {
        return [&, TEKSICNO](db::Connection& c) {
            registry::TaxpayerRecord t;
            t.TEKSICNO = TEKSICNO;
            t.MUKNO = TEKSICNO;
            return registry::saveTaxpayer(c, t, true, QStringLiteral("YARIŞ MASA"), settings, at).problem ==
                   registry::TaxpayerProblem::None;
        };
    };
    const Racer::Ended opened = racer.run(newRace, newTaxpayer(P), deletePerson(P), !changeFirst);
    person(P, !opened.deleteDone, newRace);
    taxpayer(P, opened.changeDone, newRace);
    if (!opened.changeDone) {
        // The delete won: the merge or the number change races for a taxpayer made without a race.
        newPerson(desk, P = plan.numbers + 5, settings, at);
        if (!newTaxpayer(P)(desk)) throw std::runtime_error("a race's taxpayer was refused");
    }
    const qint64 F = P;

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
            deleteTaxpayer(F, P), changeFirst);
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
            deleteTaxpayer(F, P), changeFirst);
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
