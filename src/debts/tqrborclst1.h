#pragma once

#include "debts/tqrteblig.h"

namespace debts {

// The debt lists of every listed taxpayer, one after the other without forced page breaks: per
// taxpayer the logo, the institution (bold, 12 points), " BORÇ LİSTESİ", the registry and taxpayer
// numbers, the name and the list address (ADRES), the service date; then his debt-line table,
// closed by "User:". No grand total.
class TQRBORCLST1 {
public:
    explicit TQRBORCLST1(LetterPrintValues values) : values_(std::move(values)) {}
    void write(LetterPages& pages, const LetterContent& content) const;

    static QString title() { return QStringLiteral("BORÇ LİSTESİ (TOPLU)"); }

private:
    LetterPrintValues values_;
};

} // namespace debts
