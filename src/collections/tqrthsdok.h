#pragma once

#include "collections/collection_statement.h"
#include "platform/report/page_model.h"
#include "platform/report/standard_header.h"

namespace collections {

// What "TAHSİLAT LİSTESİ" prints: the statement rows as the screen shows them and the header
// boxes of the screen.
struct StatementPrint {
    QString QRABNO;    // taxpayer number " / " registry number
    QString QRADSOY;
    QString QRADRES;
    QString QRTOP;     // " Genel Toplam"
    QList<StatementRow> rows;
};

// "TAHSİLAT LİSTESİ": A4 portrait, the person's lines, one line per voucher, "Genel Toplam".
class TQRTHSDOK {
public:
    explicit TQRTHSDOK(const report::HeaderInfo& header);
    report::PageModel render(const StatementPrint& print) const;
    static QString title() { return QStringLiteral("TAHSİLAT LİSTESİ"); }

private:
    report::HeaderInfo header_;
};

} // namespace collections
