#pragma once

#include "collections/collection_dispatch.h"
#include "platform/report/report_layout.h"

#include <optional>
#include <span>

namespace collections {

// One printed column of a collection list: the row field, its heading, where it stands
// (millimetres from the body's left edge) and how its rows align.
struct PrintColumn {
    const char* field;
    const char* title;
    double x;
    double width;
    Qt::Alignment align;
};

constexpr Qt::Alignment kPrintLeft = Qt::AlignLeft | Qt::AlignVCenter;
constexpr Qt::Alignment kPrintRight = Qt::AlignRight | Qt::AlignVCenter;
// The height of one printed row of these lists.
constexpr double kPrintRowMm = 4.5;

// The two fonts of these lists: bold for captions and headings, one point smaller for the rows.
struct ListFonts {
    QFont bold;
    QFont small;
};
ListFonts listFonts();

// The columns' fields, the framed heading band and the row band; the column whose field is
// `amountField` prints as an amount, each row item is named by its field.
void addListColumns(report::Layout& layout, std::span<const PrintColumn> columns, const char* amountField,
                    const ListFonts& fonts);

// The first and last voucher dates printed after the range values.
struct RangeDates {
    QString first; // QRILKTAR
    QString last;  // QRSONTAR
};

// Under the standard header: the two range lines (QRACK1 QRDEG1, QRACK2 QRDEG2, with the dates
// when given) at the left, the desk and the payment type, named as the layout names them, at the
// right. The band grows to hold them.
void addRangeAndDesk(report::Band& header, double bodyWidth, const DispatchHeader& range,
                     const std::optional<RangeDates>& dates, const QString& desk, const QString& deskName,
                     const QString& paymentType, const QString& paymentTypeName, const QFont& bold);

} // namespace collections
