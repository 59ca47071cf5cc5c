#pragma once

#include "platform/report/list_columns.h"

#include <QStringList>

namespace report {

// The values of a list whose figures the list formats itself (the row carries their text): every
// column's field from `top`, `rowMm` tall, standing left, or right where `rightAligned` names the
// field; each item named by its field.
void addTextColumns(Band& band, std::span<const ListColumn> columns, double top, double rowMm, const QFont& font,
                    const QStringList& rightAligned);

} // namespace report
