#pragma once

// Chains of the desk's and the accountant's work on one day's money: payments by every type,
// changes of lines and type with and without a deposit, deletions, cancellations, transfers to
// accounting with the bank and card accounts changed between them, reversals sent on their own.
// After every step: each taxpayer's deposit is what was left less what was used, never below
// zero, and used only on a voucher of a type that may use it; every receipt number drawn is on a
// voucher, recorded as unused or wound back; accounting holds per account what the desk's
// ledger says was collected, net of the reversals sent; and the year simulator's standing checks.

#include "support/chain_runner.h"

#include "common/money.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"

#include <QMap>
#include <memory>

namespace chain_plans {

struct MoneyWorld {
    std::unique_ptr<db::Connection> main;
    std::unique_ptr<db::Connection> accounting;
    shell::GlobalSettings settings;
    qint64 receiptBase = 0;              // GEN_MAKNO when the desk opened
    QString bankAccount = QStringLiteral("102.01");
    QString cardAccount = QStringLiteral("108.02");
    qint64 nextDocument = 900000;        // the document numbers the clerk types
    QMap<qint64, qint64> receiptOf;      // THSFISNO -> the receipt number it last carried
    qint64 heldNumber = 0;               // a receipt number the desk's screen holds for its next save
    qint64 heldFor = 0;                  // ... drawn for this taxpayer
    // What each transfer posted for each voucher it sent, per account, as the window's accounts
    // and the account table then were.
    QMap<qint64, QMap<QString, Money>> sent;
};

// `auditOn`: the audit setting of the office ("E" or not).
testing_support::chains::Plan<MoneyWorld> moneyChainsPlan(bool auditOn);

} // namespace chain_plans
