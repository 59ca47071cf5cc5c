#pragma once

#include "collections/collection_dispatch.h"
#include "common/money.h"
#include "shell/calculations.h"
#include "shell/door.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace shell { class ZForm; }

namespace collections {

class TFRMTAHSIL;

// What the collection screen TFRMTAHSIL is opened for: a new voucher or the change of one.
enum class CollectionMode { New, Change };

// The save of the collection screen: "F5-Kayıt" (print false) and "F7-Fiş Yazdır" (print true).
// It reads the screen (draft(), the number box, its mode) and returns true when the voucher was
// saved, after which the screen closes. Until a save is installed, both buttons stay disabled,
// so the screen never pretends to have saved anything.
using CollectionSave = std::function<bool(TFRMTAHSIL& screen, bool print)>;
void setCollectionSave(CollectionSave save);
const CollectionSave& collectionSave();

// What "Muhasebeye Aktar" of a collection summary hands to the transfer to accounting
// (TFRMTHSMUHAKT, a later library's window): the open dispatch list summed and the summary's user
// text. The door answers true once the transfer window was there.
struct CollectionTransferRequest {
    CollectionDispatch dispatch;
    QString user;
};
shell::Door<CollectionTransferRequest, bool>& collectionTransferDoor();

// "GECİKME HESABI" (TFRMGBHES) for one picked line: its account, the amount charged on, the
// charge it carries now, its due date and the text of the screen's calculation date; the clock is
// the collection screen's. The charge "F5-Kayıt" kept; nothing when the dialog was left with
// "F6-Vazgeç" or is not registered.
struct LateChargeRequest {
    QString accountCode;
    Money amount;
    Money charge;
    QDate due;
    QString calculationDate;
    shell::Clock clock;
};
std::optional<Money> askLateCharge(const LateChargeRequest& request);

// Shows a window the collection screen opens (the charge dialog, the property view) modally and
// returns when it is closed. The program's way is exec(); tests put in a runner that drives the
// window without waiting, and get the program's way back with an empty function.
using CollectionDialogRunner = std::function<void(shell::ZForm&)>;
void setCollectionDialogRunner(CollectionDialogRunner runner);
void runCollectionDialog(shell::ZForm& window);

} // namespace collections
