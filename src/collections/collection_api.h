#pragma once

#include <functional>

namespace shell { class ZForm; }

namespace collections {

class TFRMTAHSIL;

// The save of the collection screen: "F5-Kayıt" (print false) and "F7-Fiş Yazdır" (print true).
// It reads the screen (draft(), the number box, the vars) and returns true when the voucher was
// saved, after which the screen closes. Until a save is installed, both buttons stay disabled,
// so the screen never pretends to have saved anything.
using CollectionSave = std::function<bool(TFRMTAHSIL& screen, bool print)>;
void setCollectionSave(CollectionSave save);
const CollectionSave& collectionSave();

// Shows a window the collection screen opens (the charge dialog, the property view) modally and
// returns when it is closed. The program's way is exec(); tests put in a runner that drives the
// window without waiting, and get the program's way back with an empty function.
using CollectionDialogRunner = std::function<void(shell::ZForm&)>;
void setCollectionDialogRunner(CollectionDialogRunner runner);
void runCollectionDialog(shell::ZForm& window);

} // namespace collections
