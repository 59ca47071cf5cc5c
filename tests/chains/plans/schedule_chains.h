#pragma once

// Chains of the schedules' work on debts of earlier years: instalment plans and restructurings
// under 7440 (the cash option among them, which writes a credit account's line below zero),
// payments of their instalments at the desk, deletions and cancellations of those payments,
// the schedules deleted, cancelled against their payments or turned into an ordinary voucher,
// the 7440 instalments re-dated, the day's collections and the accrual vouchers sent to
// accounting between them. After every step: the year's standing checks and the money's (the
// deposits, every receipt number explained), every journal voucher balancing by itself with no
// transfer left pending, a live schedule's lines keeping what its save wrote, no line both on the
// ledger and in the archive of a schedule that replaced it, the two schedule lists read page by
// page in their windows giving their one statement, an undo giving back exactly the rows as they
// were before the schedule, and a list paged while another desk renumbered or saved showing what
// it held when it was queried.
//
// At two desks on the loopback server the second desk's program is killed inside a plan's or a
// restructuring's save, an undo's unit and a transfer's first unit (nothing of it may be left),
// and renumbers or merges a taxpayer, or saves a plan, while the first desk pages the lists.

#include "support/chain_runner.h"
#include "support/two_desks.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"

#include <QMap>
#include <QStringList>
#include <memory>

namespace shell {
class TDM;
}
namespace rescheduling {
class TFRMTAKLST;
class TFRMYAPLST;
} // namespace rescheduling

namespace chain_plans {

struct ScheduleWorld {
    ScheduleWorld();
    ~ScheduleWorld();

    std::unique_ptr<db::Connection> ownDatabase;       // one desk: its fresh database
    std::unique_ptr<testing_support::TwoDesks> desks;  // two desks on the loopback server
    db::Connection* main = nullptr;                    // the desk (desk A of two)
    QString accountingFolder;
    std::unique_ptr<db::Connection> accounting;
    shell::GlobalSettings settings;
    shell::RateCache rates;
    qint64 receiptBase = 0;
    qint64 nextDocument = 700000;   // the document numbers the cashier types

    // What a schedule's save left ("P" + TAKFISNO, "R" + YFISNO): the taxpayer's rows before and
    // after it, what its lines carry (a plan's principal, a restructuring's total) and how many
    // lines it archived.
    struct Saved {
        qint64 MUKNO = 0;
        QString before;
        QString after;
        Money carried;
        int lines = 0;
        int archived = 0;
    };
    QMap<QString, Saved> saved;
    // What steps found for the invariants that read what a step saw.
    QStringList undoFindings;   // an undo that did not give back the rows as they were
    QStringList listFindings;   // a list paged while another desk worked

    // The two list windows, on a connection of their own (declared last: they go first).
    std::unique_ptr<shell::TDM> listDesk;
    std::unique_ptr<rescheduling::TFRMTAKLST> planList;
    std::unique_ptr<rescheduling::TFRMYAPLST> restructuringList;
};

enum class ScheduleDesks { One, Two };

// With two desks the world needs the loopback test server.
testing_support::chains::Plan<ScheduleWorld> scheduleChainsPlan(ScheduleDesks desks = ScheduleDesks::One);

} // namespace chain_plans
