#pragma once

#include "definitions/construction_costs.h"

#include <QString>
#include <optional>

namespace definitions {

// Whether an editor opens empty for a new row or on a stored row to change it.
enum class OpenMode { New, Change };

// "BİNA İNŞAAT MALİYET BEDELİ": a new cost of the key's period, or the stored cost of the key.
struct CostRequest {
    OpenMode mode = OpenMode::New;
    CostKey key;
};

// "HESAP BİLGİLERİ": a new revenue account, or the stored account of the code.
struct AccountRequest {
    OpenMode mode = OpenMode::New;
    QString code;
};

// Each opens its window modally and returns once it is closed: true when it saved; the choices
// of the download, or nothing when the user left with "Vazgeç".
bool editCost(const CostRequest& request);
bool editAccount(const AccountRequest& request);
std::optional<DownloadOptions> askDownloadOptions();
// "ARAZİ M2 DEĞERLERİ" (TFRMACDEGTAN), the past years' field-land values, shown modally.
void openFieldLandValues();

} // namespace definitions
