#pragma once

// Two desks on the loopback server: desk A adds rows under taxpayers (a manual accrual voucher, a
// collection paid from a deposit) and saves a taxpayer editor it opened earlier, while desk B
// deletes a taxpayer, gives him a new number or gives his person a new registry number, B's change
// held open across A's steps until B commits, and saves a taxpayer's row in its own editor. Desk A
// also copies a property for its taxpayer, saves a new one, gives one to another taxpayer by
// "Taşı" and saves a taxpayer's declaration run; desk B also merges a taxpayer into another and
// moves one to a new person, now and then to a number the free-number list offers. Desk A also
// saves a new taxpayer for a person it picked (on the number the editor proposes, a free one or
// the person's registry number), a new person with his taxpayer, and a person editor it opened
// earlier, while desk B saves the person in an editor of its own. After every step no row may be left under a taxpayer or person that
// is gone, a merge may leave nothing under its source, no editor's save may have written over a
// row changed since the editor read it, and the books' standing checks (the year simulator's)
// hold.

#include "support/chain_runner.h"
#include "support/two_desks.h"

#include "registry/person.h"
#include "registry/taxpayer.h"
#include "shell/global_settings.h"

#include <memory>
#include <optional>

namespace chain_plans {

struct TaxpayerHoldsWorld {
    testing_support::TwoDesks desks;
    shell::GlobalSettings settings;
    // The settings as the declaration run reads them from the town's definitions.
    shell::GlobalSettings runSettings;
    // Desk B's registry change, done and not yet committed, and what it was.
    std::unique_ptr<db::Transaction> held;
    QString heldChange;
    // The source of B's held merge, when that is what B holds: a merge leaves him his row and
    // nothing under it.
    qint64 heldMergeSource = 0;
    // What a merge committed left under its source (a row another desk wrote under him meanwhile).
    QStringList leftBehind;
    qint64 nextVoucher = 5000;
    qint64 nextNumber = 700;
    qint64 nextReceipt = 100;
    bool open = false;   // the desks could be opened (a test server runs)
    // Desk A's taxpayer editor: the row as it read it when it opened; nothing when none is open.
    std::optional<registry::TaxpayerRecord> editor;
    // Desk A's person editor: the person as it read him when it opened; nothing when none is open.
    std::optional<registry::PersonRecord> personEditor;
    // Saves of A's editors that went through over a row no longer as it was read.
    QStringList overwrites;
};

testing_support::chains::Plan<TaxpayerHoldsWorld> taxpayerHoldsPlan();

} // namespace chain_plans
