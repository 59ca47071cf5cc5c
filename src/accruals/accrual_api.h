#pragma once

#include "accruals/voucher_deletion.h"

#include <functional>
#include <optional>

namespace shell { class ZForm; }

namespace accruals {

// How the other subsystems open the accrual windows and delete a voucher. The windows are the
// registered TFRMTAHAK, TFRMTHKDET and TFRMTHKDET1, opened through their Tag and the vars
// "InputTaxpayerNo", "InputRegistryNo" and "InputSlipNo" (callers that reach them by name do the
// same).

// The voucher screen: a new voucher of the taxpayer, or the change of THKFISNO. The number of the
// saved voucher; nothing when it was left with "F6-Vazgeç" or the user may not open it.
std::optional<qint64> newVoucher(qint64 MUKNO, qint64 TEKSICNO);
std::optional<qint64> changeVoucher(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO);

// The taxpayer's accrual detail; `viewOnly` opens it without its add, change, delete and print
// keys (each opening says which it is).
void openAccrualDetail(qint64 MUKNO, qint64 TEKSICNO, bool viewOnly = false);
// The read-only view of one voucher.
void openVoucherView(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO);

// The deletion of a whole voucher from a place, with its questions and messages, on the main
// connection with the program's settings.
DeletionOutcome deleteVoucher(DeletionPlace place, const VoucherKey& key);

// Shows an accrual window modally and returns when it is closed. The program's way is exec();
// tests put in a runner that drives the window without waiting, and get the program's way back
// with an empty function.
using AccrualDialogRunner = std::function<void(shell::ZForm&)>;
void setAccrualDialogRunner(AccrualDialogRunner runner);
void runAccrualDialog(shell::ZForm& window);

} // namespace accruals
