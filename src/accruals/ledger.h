#pragma once

// The accrual screens name the ledger's types and rules as their own; they live in the ledger
// library, below every subsystem that posts.
#include "ledger/ledger.h"

namespace accruals {

using ledger::declarationCount;
using ledger::descriptionText;
using ledger::issuerText;
using ledger::kDescriptionWidth;
using ledger::kIssuerWidth;
using ledger::kRevenueType;
using ledger::LedgerLine;
using ledger::LineAction;
using ledger::LineGuard;
using ledger::lineFrozen;
using ledger::lineGuard;
using ledger::lineGuardMessage;
using ledger::linesAmount;
using ledger::linesTotal;
using ledger::linesVat;
using ledger::loadLine;
using ledger::loadLines;
using ledger::loadVoucher;
using ledger::VoucherHeader;
using ledger::VoucherKey;

// The frozen-line rule as SQL under the name the accrual code first gave it.
inline QString openLineCondition(const QString& alias = {}, bool declarationGuard = true)
{
    return ledger::unfrozenLineSql(alias, declarationGuard);
}

} // namespace accruals
