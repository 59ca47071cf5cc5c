#pragma once

// The schedules name the archive of replaced lines as their own; it lives in the ledger library
// with every other writer of the ledger.
#include "ledger/archive.h"

namespace rescheduling {

using ledger::ArchivedVoucher;
using ledger::archivedVouchers;
using ledger::ArchiveRow;
using ledger::ensureArchiveColumns;
using ledger::kInstalmentOperation;
using ledger::kReductionOperation;
using ledger::kRestructuringOperation;
using ledger::planArchiveRows;
using ledger::planHasArchive;
using ledger::reductionArchiveRows;
using ledger::restructuringArchiveRows;
using ledger::restructuringHasArchive;
using ledger::writeInstalmentArchive;
using ledger::writeRestructuringArchive;

} // namespace rescheduling
