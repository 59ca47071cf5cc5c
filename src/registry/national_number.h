#pragma once

#include <QString>

namespace registry {

// How a typed T.C. identity number reads against its own rules: eleven digits, the first not 0,
// the tenth and eleventh the check digits of the ones before them.
enum class NationalNoReading {
    Empty,         // nothing typed
    Valid,
    WrongLength,   // not eleven digits, or the first is 0
    WrongCheck,    // eleven digits whose check digits do not follow from the rest
};

NationalNoReading readNationalNo(const QString& text);

// The warning at entry for a number that does not read as valid; empty for an empty or valid
// one. The clerk may keep the number: it is a warning, never a refusal.
QString nationalNoWarning(const QString& text);

inline const QString kNationalNoLengthWarning = QStringLiteral(
    "DİKKAT! T.C. Kimlik Numarası 11 haneli olmalı ve 0 ile başlamamalıdır. Numarayı kontrol ediniz; "
    "doğruysa olduğu gibi kaydedebilirsiniz.");
inline const QString kNationalNoCheckWarning = QStringLiteral(
    "DİKKAT! T.C. Kimlik Numarasının son iki hanesi (kontrol haneleri) tutmuyor; numara yanlış yazılmış olabilir. "
    "Numarayı kontrol ediniz; doğruysa olduğu gibi kaydedebilirsiniz.");

} // namespace registry
