#pragma once

#include "debts/debt_statement_rows.h"
#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>

namespace debts {

// What the statement screen hands to its print: the panel's texts and the three totals.
struct StatementPrintLabels {
    QString QRABNO;    // registry number + " / " + taxpayer number
    QString QRADSOY;
    QString QRADRES;
    QString QRNOT;     // emptied by the screen
    StatementTotals totals;
};

// "GENEL BORÇ LİSTESİ": the debt statement as shown. A4 portrait; on every page the logo, the
// institution, the title, the person's three lines, the print date and the ruled column heads;
// one ruled line per statement row in the order given ("TUR" by its name, "MUKNO", "TARIH",
// "VTAR", "DONYIL", "ACIK", "TOPLAM", "GEC", "GENTOP"); once at the end "Genel Toplam" with
// "QRTHK", "QRGEC" and "QRTOP", the note "QRNOT", the signature and "User:" with "lbluser".
// An empty statement prints the header and totals of 0.
class TQRBORCDOK {
public:
    explicit TQRBORCDOK(const report::HeaderInfo& header);
    report::PageModel render(const StatementPrintLabels& labels, const QList<StatementRow>& rows) const;

    static QString title() { return QStringLiteral("GENEL BORÇ LİSTESİ"); }
    static QString signature() { return QStringLiteral("ZEMO Yazılım"); }

private:
    report::Layout layout_;
};

} // namespace debts
