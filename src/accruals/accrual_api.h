#pragma once

#include "accruals/accrual_dispatch.h"
#include "accruals/voucher_deletion.h"
#include "common/money.h"
#include "shell/door.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace shell { class ZForm; }

namespace accruals {

// How the other subsystems open the accrual windows and delete a voucher. The windows are the
// registered TFRMTAHAK, TFRMTHKDET, TFRMTHKDET1, TFRMARTAZBIL and TFRMTHKGUNC; the libraries
// before this one reach the detail and the re-accrual through the registry's doors
// (registry/taxpayer_windows_api.h), installed with the screens.

// The voucher screen: a new voucher of the taxpayer, or the change of THKFISNO. The number of the
// saved voucher; nothing when it was left with "F6-Vazgeç" or the user may not open it.
std::optional<qint64> newVoucher(qint64 MUKNO, qint64 TEKSICNO);
std::optional<qint64> changeVoucher(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO);

// The taxpayer's accrual detail; `viewOnly` opens it without its add, change, delete and print
// keys (each opening says which it is).
void openAccrualDetail(qint64 MUKNO, qint64 TEKSICNO, bool viewOnly = false);
// The read-only view of one voucher.
void openVoucherView(qint64 MUKNO, qint64 TEKSICNO, qint64 THKFISNO);

// The reductions of the taxpayer's unpaid free lines: true when a reduction was saved.
bool reduceDebts(qint64 MUKNO, qint64 TEKSICNO);
// A new voucher from the saved declarations of the taxpayer's tax year YIL, in place of voucher
// THKFISNO: the number of the voucher saved; nothing when none was.
std::optional<qint64> reaccrue(qint64 MUKNO, qint64 THKFISNO, int YIL);

// The deletion of a whole voucher from a place, with its questions and messages, on the main
// connection with the program's settings.
DeletionOutcome deleteVoucher(DeletionPlace place, const VoucherKey& key);

// What "Muhasebeye Aktar" of the accrual summary hands to the transfer to accounting
// (TFRMTHKMUHAKT, a later library's window): the open dispatch list chosen, its summary rows and
// total, and the summary's user text. The door answers whether "F5-Aktar" was pressed (whatever
// came of it); nothing when the transfer window is not there.
struct AccrualTransferRequest {
    DispatchFilter filter;
    QList<DispatchSummaryRow> rows;
    Money total;
    QString user;
    int stampedVouchers = -1;    // DispatchSummary::stampedVouchers of the summary shown (-1: not known)
    qint64 lastDispatchList = 0; // DispatchSummary::lastDispatchList of the summary shown
};
shell::Door<AccrualTransferRequest, bool>& accrualTransferDoor();

// Shows an accrual window modally and returns when it is closed. The program's way is exec();
// tests put in a runner that drives the window without waiting, and get the program's way back
// with an empty function.
using AccrualDialogRunner = std::function<void(shell::ZForm&)>;
void setAccrualDialogRunner(AccrualDialogRunner runner);
void runAccrualDialog(shell::ZForm& window);

} // namespace accruals
