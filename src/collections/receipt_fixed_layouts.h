#pragma once

#include "collections/receipt_print.h"

#include <QList>
#include <QString>

namespace collections {

// FATURAYAZ0 .. FATURAYAZ6 with their headers BASYAZ1 .. BASYAZ6: the receipt layouts built into
// the program for the stationery setting "0" to "6". Every page is a print job of its own, so
// the result holds one job per page, each with one sheet. Another form number gives no job.
QList<ReceiptJob> fixedLayoutReceipt(const QString& form, const ReceiptData& data);

// The seven form numbers.
bool isFixedLayout(const QString& form);

} // namespace collections
