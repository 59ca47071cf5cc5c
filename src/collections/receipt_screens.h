#pragma once

// The receipt printing installs itself into the collection screen's save (its hook, and the
// screen and store types it names, come from the save screens' header).
#include "collections/collection_save_screens.h"
#include "collections/receipt_print.h"

#include <QString>
#include <functional>

namespace collections {

inline const QString kNoReceiptLayoutMessage = QStringLiteral("DİKKAT! Makbuz Yazıcı Tanımı Yapılmamış..");

// Our own text: "Matbu Yazdır" was ticked but no pre-printed layout is defined (BFORM names none),
// so the plain receipt went out instead.
inline const QString kPlainInsteadMessage = QStringLiteral("Matbu form tanımlı değil; düz makbuz yazdırıldı.");

// Which receipt "F7-Fiş Yazdır" prints: "Matbu Yazdır" unticked always the plain receipt;
// ticked, by the stationery setting: a fixed layout "0".."6", the stored layout "F", or, when
// the setting names no layout (None), the plain receipt with kPlainInsteadMessage: a payment
// always gets its receipt.
enum class ReceiptForm { Plain, Fixed, Stationery, None };
ReceiptForm receiptForm(bool onStationery, const QString& BFORM);
// Whether the setting names a pre-printed layout at all ("0".."6" or "F").
bool stationeryDefined(const QString& BFORM);

// Where the desk keeps its last "Matbu Yazdır" choice in the settings store ("E" / "H").
inline const QString kStationeryChoiceKey = QStringLiteral("MATBU");

// The receipt of the collection screen after its save: the boxes and totals as shown, the
// picked lines in the screen's order with their account names, and the period name of the
// last line (for the small fixed layouts).
ReceiptData receiptDataOf(TFRMTAHSIL& screen, db::Connection& connection);

// Where receipt print jobs on stationery go: the printer chosen for F7 unless a test takes
// them. An empty function restores the printer.
void setStationeryOutput(std::function<void(const ReceiptJob& job)> output);

// The receipt print of the collection screen's F7: the check for the stored layout, the
// printer dialog, and the print after the save; and the "Matbu Yazdır" tick's start and memory
// in `store`.
void registerReceiptPrinting(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
