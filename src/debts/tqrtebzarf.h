#pragma once

#include "debts/tqrteblig.h"

namespace debts {

// The service-of-notice letter in the envelope layout: each taxpayer on a page of his own, with
// "Zerpa Vergi Şefliği" under the institution, the identity number beside the taxpayer number,
// the district and province under the address, the heading above "Sayın Mükellef", and the
// debt-line table always, closed by "TOPLAM" with its sums in plain decimals.
class TQRTEBZARF {
public:
    explicit TQRTEBZARF(LetterPrintValues values) : values_(std::move(values)) {}
    void write(LetterPages& pages, const LetterContent& content) const;

    static QString title() { return QStringLiteral("TEBLİGAT (ZARF)"); }

private:
    LetterPrintValues values_;
};

} // namespace debts
