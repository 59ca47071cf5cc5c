#pragma once

#include "debts/tqrteblig.h"

namespace debts {

// The debt list of one taxpayer: on every page the logo, the institution (bold, 14 points),
// "ZERPA BORÇ LİSTESİ", the registry number, name and address of the list (ADRES), the service
// date and the column titles; the lines; at the end "Genel Toplam" with the sums and "User:".
class TQRBORCLST {
public:
    explicit TQRBORCLST(LetterPrintValues values) : values_(std::move(values)) {}
    void write(LetterPages& pages, const LetterContent& content) const;

    static QString title() { return QStringLiteral("ZERPA BORÇ LİSTESİ"); }

private:
    void pageHeading(LetterPages& pages, const LetterContent& content) const;
    LetterPrintValues values_;
};

} // namespace debts
