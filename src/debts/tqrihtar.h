#pragma once

#include "debts/tqrteblig.h"

namespace debts {

// "İHTARNAMEDİR": the formal warning letter, one per page, in Times (11 points, captions and the
// consequence paragraph bold): the institution as warning party, the agent, the warned taxpayer
// with his father's name and address, the subject, the explanations, the debt with the service
// date and the total, the 7-day demand, the consequence, the closing, the remark, the service
// date, the officer and his title, and "User:".
class TQRIHTAR {
public:
    explicit TQRIHTAR(LetterPrintValues values) : values_(std::move(values)) {}
    void write(LetterPages& pages, const WarningContent& content) const;

    static QString title() { return QStringLiteral("İHTARNAMEDİR"); }
    // The input box that asks for the agent.
    static QString agentCaption() { return QStringLiteral("Vekil Adı Soyadı, Adresi"); }

private:
    LetterPrintValues values_;
};

} // namespace debts
