#pragma once

#include <QString>

namespace shell {

// The print-layout mode of the receipts and the notices, the settings row's BFORM: a layout built
// into the program ("0".."6"), the layouts kept with "Makbuz/İhbar Yazıcı Tanımları" ("F"), or
// none chosen: empty, as on a new database, since no window sets it. Each document decides what
// it prints when none is chosen, and says so once: a receipt the plain one, the notices their
// fixed layout.
enum class PrintLayoutMode { NotChosen, BuiltIn, Defined, Other };

inline PrintLayoutMode printLayoutMode(const QString& BFORM)
{
    const QString b = BFORM.trimmed();
    if (b.isEmpty()) return PrintLayoutMode::NotChosen;
    if (b == QLatin1String("F")) return PrintLayoutMode::Defined;
    if (b.size() == 1 && b[0] >= QLatin1Char('0') && b[0] <= QLatin1Char('6')) return PrintLayoutMode::BuiltIn;
    return PrintLayoutMode::Other;
}

} // namespace shell
