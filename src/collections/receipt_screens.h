#pragma once

#include "collections/receipt_print.h"

#include <QString>
#include <functional>

class QSettings;

namespace db { class Connection; }
namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace collections {

class TFRMTAHSIL;

inline const QString kNoReceiptLayoutMessage = QStringLiteral("DİKKAT! Makbuz Yazıcı Tanımı Yapılmamış..");

// Which receipt "F7-Fiş Yazdır" prints: "Matbu Yazdır" unticked always the plain receipt;
// ticked, by the stationery setting: a fixed layout "0".."6", the stored layout "F", or nothing.
enum class ReceiptForm { Plain, Fixed, Stationery, None };
ReceiptForm receiptForm(bool onStationery, const QString& BFORM);

// The receipt of the collection screen after its save: the boxes and totals as shown, the
// picked lines in the screen's order with their account names, and the period name of the
// last line (for the small fixed layouts).
ReceiptData receiptDataOf(TFRMTAHSIL& screen, db::Connection& connection);

// Where receipt print jobs on stationery go: the printer chosen for F7 unless a test takes
// them. An empty function restores the printer.
void setStationeryOutput(std::function<void(const ReceiptJob& job)> output);

// The receipt print of the collection screen's F7: the check for the stored layout, the
// printer dialog, and the print after the save.
void registerReceiptPrinting(shell::GlobalSettings& globals, shell::TDM& dm, QSettings& store);

} // namespace collections
