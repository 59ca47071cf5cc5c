#pragma once

#include "collections/collection_dispatch.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QFont>
#include <QList>
#include <QString>

namespace report {
class Renderer;
}

namespace collections {

// The bands the two collection summaries' prints share (the dispatch summary TQRTHSICM2 and the
// detailed summary TQRTHSICM3); each says its columns, the names of its desk and payment-type
// labels, what it adds under the panel and its totals.

struct SummaryColumn {
    const char* field;
    const char* title;
    double x;
    double width;
};

// Where the panel's two lines start under the standard header.
inline constexpr double kSummaryPanelTop = report::kStandardHeaderHeightMm;

// The bold and the small font of the prints.
QFont summaryBold();
QFont summarySmall();

// What the header shows beside the standard one: the summary's panel, the desk and the payment type.
struct SummaryHeading {
    DispatchHeader panel;
    QString deskText;
    const char* deskName;
    QString paymentText;
    const char* paymentName;
};

// A portrait layout with the columns' fields, the header, the column heads and the detail (the
// code and the name as text, the rest amounts); the caller adds its totals.
report::Layout summaryLayout(const report::HeaderInfo& header, const QString& title,
                             const QList<SummaryColumn>& columns, const SummaryHeading& heading);

// One line of the print for each row.
void addSummaryRows(report::Renderer& renderer, const QList<SummaryRow>& rows);

} // namespace collections
