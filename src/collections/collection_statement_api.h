#pragma once

#include <QtGlobal>

namespace collections {

// The collection statement's name in the screen registry.
inline constexpr const char* kCollectionStatementScreen = "TFRMTHSDOK";

// Opens "TAHSİLAT DÖKÜMÜ" for one person and taxpayer number and returns when it is closed. A
// caller in another subsystem reaches it through this one function instead of setting the
// screen's inputs by name; false when the screen is not registered.
bool openCollectionStatement(qint64 InputRegistryNo, qint64 InputTaxpayerNo);

} // namespace collections
