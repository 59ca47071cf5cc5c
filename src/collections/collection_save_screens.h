#pragma once

#include "shell/registration_types.h"

#include <QtGlobal>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace collections {

class TFRMTAHSIL;
struct SaveHooks;

// The receipt print of "F7-Fiş Yazdır", installed by the receipt printing: `choosePrinter` runs
// before the save when "Yazıcı Seçimi" is ticked (false: nothing happens), `print` after a save.
struct ReceiptPrinter {
    std::function<bool(TFRMTAHSIL& screen)> choosePrinter;
    std::function<void(TFRMTAHSIL& screen, qint64 THSFISNO)> print;
};
void setReceiptPrinter(ReceiptPrinter printer);
// Runs first on "F7-Fiş Yazdır", before the printer dialog and the save: false stops the command
// with nothing saved (the receipt print has already said why). Empty: F7 goes on.
void setReceiptPrecheck(std::function<bool(TFRMTAHSIL& screen)> precheck);

// The "Matbu Yazdır" tick of the collection screen, installed by the receipt printing: whether a
// pre-printed layout is defined at all (without one the tick starts off), and the desk's last
// choice, read when the screen opens and remembered when the cashier changes it.
struct ReceiptChoice {
    std::function<bool()> layoutDefined;
    std::function<std::optional<bool>()> remembered;
    std::function<void(bool)> remember;
};
void setReceiptChoice(ReceiptChoice choice);
const ReceiptChoice& receiptChoice();

// "F5-Kayıt" (print false) and "F7-Fiş Yazdır" (print true) on the screen: the total test, the
// save (KAYITISLEMI), its message, the number written back into the number box, InputSlipNo set
// to the saved voucher. A receipt number drawn for a save that failed stays with the screen for
// its next save; a save the ledger refused offers the rows again. True when saved (the screen
// then closes). `hooks`: the save's test seams (see KAYITISLEMI), none in the program.
bool saveCollectionScreen(TFRMTAHSIL& screen, bool print, db::Connection& connection,
                          const shell::GlobalSettings& settings, const SaveHooks* hooks = nullptr);

// Installs the save behind the collection screen's F5 and F7.
void installCollectionSave(shell::TDM& dm, shell::GlobalSettings& settings);

// Installs the collection save behind the collection screen's F5 and F7 and registers the
// windows of the save and its checks by name: the deposit dialog TFRMFAZLA and the consistency
// check TFRMTHSKONT.
void registerCollectionSaveScreens(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
