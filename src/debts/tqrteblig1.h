#pragma once

#include "debts/tqrteblig.h"

namespace debts {

// The service-of-notice letters of every listed taxpayer: each the letter of TQRTEBLIG with its
// own address and lines, following one another down the pages without forced page breaks; a
// letter is never parted from the first row of its table.
class TQRTEBLIG1 {
public:
    explicit TQRTEBLIG1(LetterPrintValues values) : letter_(std::move(values)) {}
    void write(LetterPages& pages, const LetterContent& content) const { letter_.write(pages, content); }
    const LetterPrintValues& values() const { return letter_.values(); }

    static QString title() { return QStringLiteral("TEBLİGAT (TOPLU)"); }

private:
    TQRTEBLIG letter_;
};

} // namespace debts
