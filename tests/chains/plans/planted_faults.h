#pragma once

// A small ledger kept in memory, with a fault planted on purpose, for the chain kit's own test:
// the kit must find each fault and cut its chain down to the few steps that show it.

#include "support/chain_runner.h"

#include <QMap>

namespace chain_plans {

enum class PlantedFault {
    None,
    ReversalForgetsARow,     // a reversal of a receipt of two lines or more leaves its last line paid
    InvariantDropsAKurus,    // the total's check cuts each line to the kuruş
};

struct PlantedLedger {
    struct Line {
        qint64 tenthsOfKurus = 0;   // amounts at half a kuruş are drawn too
        int paidBy = 0;             // the receipt, 0: open
    };
    QMap<int, Line> lines;
    QMap<int, QList<int>> receipts;   // live receipts and their lines
    qint64 accrued = 0;
    int nextLine = 1;
    int nextReceipt = 1;
    PlantedFault fault = PlantedFault::None;
};

testing_support::chains::Plan<PlantedLedger> plantedLedgerPlan(PlantedFault fault);

} // namespace chain_plans
