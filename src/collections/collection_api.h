#pragma once

#include "collections/collection_dispatch.h"
#include "shell/door.h"

#include <QString>
#include <functional>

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

// Shows a window the collection screen opens (the charge dialog, the property view) modally and
// returns when it is closed. The program's way is exec(); tests put in a runner that drives the
// window without waiting, and get the program's way back with an empty function.
using CollectionDialogRunner = std::function<void(shell::ZForm&)>;
void setCollectionDialogRunner(CollectionDialogRunner runner);
void runCollectionDialog(shell::ZForm& window);

} // namespace collections
