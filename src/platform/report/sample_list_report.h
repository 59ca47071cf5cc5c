#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>

namespace report {

// One line of the sample list: a taxpayer's accrual in a quarter.
struct SampleListRow {
    QString quarter;   // MAHALLE, the group
    QString code;      // SICNO, a code kept as text ("007")
    QString name;      // ADSOY
    int year = 0;      // YIL
    qint64 amount = 0; // TUTAR, ten-thousandths
    qint64 charge = 0; // GEC, ten-thousandths
};

// The sample list layout: the shape every list report of the program takes, and the report the
// tests and the benchmark render. A4 portrait; the standard header on every page; the title
// once; column heads on every page; rows grouped by quarter with the quarter's sums and row
// count in its footer; the grand totals in the summary; "Sayfa No: n / m" in the page footer.
//
// Its printed items are named for finding them in the page model: "TUTAR", "GEC" in the rows,
// "GRPTUTAR", "GRPGEC", "GRPSAY" in the group footers, "TOPTUTAR", "TOPGEC", "TOPSAY" in the
// summary, "SAYFA" in the page footer.
class SampleListReport {
public:
    static constexpr double kRowHeightMm = 5;

    explicit SampleListReport(const HeaderInfo& header);

    const Layout& layout() const { return layout_; }
    PageModel render(const QList<SampleListRow>& rows) const;
    static QVariantList values(const SampleListRow& row);

    // Rows for the demonstration and the benchmark: count rows in quarters of about 20 rows,
    // names with the Turkish letters, amounts from a fixed sequence (the same every run).
    static QList<SampleListRow> demoRows(int count);
    static SampleListRow demoRow(int index);

private:
    Layout layout_;
};

} // namespace report
