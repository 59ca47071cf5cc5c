#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QVariantList>

namespace accruals {

// The shape the accrual list reports share: the standard page header (institution, title,
// "Sayfa No:", the user and the print date), a line of header values ("Tahakkuk Dönemi: ..."),
// the column titles, one detail line per row and the summary "TOPLAM" with the sums of the
// amount columns (or a text given by the caller). Amounts are fed as Money units.
struct ListColumn {
    QString field;      // the row value's name; also the printed item's name
    QString title;
    double widthMm = 20;
    bool amount = false;
};

struct ListReport {
    QString title;
    QList<QPair<QString, QString>> headerValues;   // caption, value
    QList<ListColumn> columns;
    report::PageSetup page = report::PageSetup::a4Portrait();
    // When set, the summary prints this text under the last amount column instead of the sums.
    bool summaryAsText = false;
    QString summaryText;
};

report::Layout listLayout(const report::HeaderInfo& header, const ListReport& listed);
report::PageModel renderList(const report::HeaderInfo& header, const ListReport& listed, const QList<QVariantList>& rows);

} // namespace accruals
