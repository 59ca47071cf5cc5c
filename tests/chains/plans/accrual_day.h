#pragma once

// The accrual day at one desk: vouchers written and corrected by hand (among them vouchers whose
// registry number is not their taxpayer's, and lines at the voucher grid's largest amount),
// deleted from the lists, reduced and the reduction undone, a taxpayer's declarations saved, a
// year of them deleted on the work screen and a year accrued again; the registry renumbers and
// merges taxpayers, moves one to another person, gives a person a new registry number and deletes
// a person, and the clerk searches and reads the accrual lists between these. After every step no
// row is left under a taxpayer or person that is gone, every property-tax line is in the accrual
// lists, every list read in pages equals its one statement, every list's total is the sum of its
// printed rows, a reduction's undo gives back the lines as they were, and the books' standing
// checks hold.

#include "support/chain_runner.h"

#include "accruals/accrual_lists.h"
#include "common/money.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QMap>
#include <QStringList>
#include <memory>
#include <optional>

namespace chain_plans {

struct AccrualDayWorld {
    std::unique_ptr<db::Connection> db;
    shell::GlobalSettings settings;
    qint64 nextNumber = 700;
    // The taxpayer list as the clerk's window read it last (under "Rapor Durumu: Pasif" its total
    // waits for a double click), with the filter it was read by.
    std::optional<QList<accruals::TaxpayerAccrualRow>> listRead;
    accruals::TaxpayerListFilter listFilter;
    // Every line a reduction archived, as it stood in the ledger before (by HARNO).
    QMap<qint64, QString> reducedLines;
    // What a step found that the invariants read: an undo that gave back other rows, a list total
    // that was not its rows'.
    QStringList findings;
};

testing_support::chains::Plan<AccrualDayWorld> accrualDayPlan();

} // namespace chain_plans
