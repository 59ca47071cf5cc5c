#pragma once

#include "debts/remaining_debts.h"
#include "platform/report/page_model.h"
#include "platform/report/renderer.h"
#include "platform/report/report_layout.h"

#include <QString>
#include <memory>

namespace debts {

// What the list report heads its pages with.
struct DebtListReportHeads {
    QString institution;   // KURUM
    QString periodText;    // the period box's text
    QString yearsText;     // DebtListYearFrom + " - " + DebtListYearTo
    QString personText;    // the " Kişilik" text
    QString user;          // LUSRACK
};

// "ZERPA ÖDENMEMİŞ BORÇ LİSTESİ": one line per list row, the sums of the printed rows and the
// signature and user under them. A4 portrait, printed also when empty. Rows are fed one at a
// time, so the whole list never has to be held.
class TQRBRCLIST1 {
public:
    explicit TQRBRCLIST1(const DebtListReportHeads& heads);
    const report::Layout& layout() const { return layout_; }

    void begin();
    // As begin(), but each page goes to the sink as soon as it is complete and finish() returns
    // no pages; false (the whole model is kept) when the layout prints the page count.
    bool begin(report::PageSink sink);
    void addRow(const RemainingDebtRow& row);
    report::PageModel finish();
    report::PageModel render(const QList<RemainingDebtRow>& rows);

    static QString title() { return QStringLiteral("ZERPA ÖDENMEMİŞ BORÇ LİSTESİ"); }
    static QString signature() { return QStringLiteral("ZEMO Yazılım"); }

private:
    report::Layout layout_;
    std::unique_ptr<report::Renderer> renderer_;
};

} // namespace debts
