#pragma once

#include "shell/door.h"

#include <QtGlobal>

namespace registry {

// The property screen of one taxpayer (TFRMZERPALST of the property library, which is built after
// this one), opened from the taxpayer lists. The property library installs the opener when it
// registers its screens; the result says only that the screen was shown.
struct TaxpayerPropertiesRequest {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
};

inline shell::Door<TaxpayerPropertiesRequest, bool>& taxpayerPropertiesDoor()
{
    static shell::Door<TaxpayerPropertiesRequest, bool> door;
    return door;
}

} // namespace registry
