#pragma once

#include "platform/report/list_columns.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QFont>
#include <QString>

#include <span>

namespace property {

// The band builders both "TAKBİS TAPU LİSTESİ" prints share (the person's list TQRTBISLIST and
// the parcel's list TQRTBISLIST1): their fonts, the page header with the values of the query, the
// wrapped column titles and the row values placed anywhere in a band. Each layout says its
// columns, its header values and how its groups stand.

struct LandRegistryFonts {
    QFont bold;
    QFont small;        // a point below the default
    QFont smallBold;
};
LandRegistryFonts landRegistryFonts();

// One value of the page header: its caption, the parameter it prints and where it stands (from
// the left edge, and below the standard header).
struct HeaderValue {
    const char* caption;
    const char* name;
    double x;
    double rowY;
};

// The standard page header with the values under it: each caption bold and `captionWidth` wide
// ("<caption> :"), its parameter after it, named by the parameter.
report::Band landRegistryPageHeader(const report::HeaderInfo& header, const QString& title,
                                    const report::PageSetup& page, std::span<const HeaderValue> values,
                                    double captionWidth, const QFont& bold);

// The columns' titles, centred and wrapped inside their columns, from `top`, `height` tall.
void addColumnTitles(report::Band& band, std::span<const report::ListColumn> columns, double top, double height,
                     const QFont& font);

// The columns' values from `top`, each item named by its field (an amount column with the
// layout's amount rules).
void addColumnValues(report::Band& band, std::span<const report::ListColumn> columns, double top, double rowMm,
                     const QFont& font);

// "a / b": a share or a land share as the lists print it.
QString sharePair(qint64 a, qint64 b);

} // namespace property
