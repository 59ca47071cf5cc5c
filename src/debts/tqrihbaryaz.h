#pragma once

#include "debts/remaining_debts.h"
#include "platform/report/page_model.h"
#include "platform/report/renderer.h"
#include "platform/report/report_layout.h"

#include <QString>
#include <memory>

namespace debts {

// "ZERPA BORÇ LİSTESİ": one debt sheet per list row, the sheets following each other without
// page breaks; each sheet lists the row's unpaid lines per voucher date and year, numbered from 1.
class TQRIHBARYAZ {
public:
    explicit TQRIHBARYAZ(const QString& institution);
    const report::Layout& layout() const { return layout_; }

    void begin();
    // As begin(), but each page goes to the sink as soon as it is complete and finish() returns
    // no pages; false (the whole model is kept) when the layout prints the page count.
    bool begin(report::PageSink sink);
    void addSheet(const RemainingDebtRow& row, const QList<DebtSheetLine>& lines);
    report::PageModel finish();

    static QString title() { return QStringLiteral("ZERPA BORÇ LİSTESİ"); }

private:
    report::Layout layout_;
    std::unique_ptr<report::Renderer> renderer_;
    qint64 sheets_ = 0;   // the group key: tells one sheet from the next
};

} // namespace debts
