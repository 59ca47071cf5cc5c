#pragma once

#include "property/land_registry_client.h"
#include "property/land_registry_file.h"
#include "shell/zform.h"

#include <QList>

#include <optional>

namespace shell { class GlobalSettings; }

namespace property {

// The province and district picker of the neighbourhood mapping. When it is shown it asks the
// land-registry client for the provinces (mode 3); a double click on a province asks for its
// districts (mode 4); a double click on a district picks it.
//
// The land-registry ids of a district picked, with its province.
struct DistrictPick {
    qint64 provinceId = 0;
    qint64 districtId = 0;
};

class TFRMTBISSEC : public shell::ZForm {
public:
    explicit TFRMTBISSEC(shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* StringGrid1 = nullptr;   // "İl Listesi": "İl ID", "İl Adı"
    QTableWidget* StringGrid2 = nullptr;   // "İlçe Listesi": "İlçe ID", "İlçe Adı"
    QPushButton* SB8 = nullptr;            // "Çıkış"

    // The set-up of an opening (started right after the window shows): the provinces.
    void FormActivate();
    void StringGrid1DblClick(int row);   // a province: its districts
    void StringGrid2DblClick(int row);   // a district: picked

    // The district picked; nothing when the window was left without one.
    std::optional<DistrictPick> picked() const;

    // Whether the set-up of the current opening has run.
    bool activated() const { return activated_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    DistrictPick pick_;
    // Runs the client; the places of a read result, nothing after a failure (shown; a client that
    // could not start closes the picker).
    std::optional<QList<LandRegistryPlace>> places(const ExchangeRequest& request);
    static void fill(QTableWidget* grid, const QList<LandRegistryPlace>& places);

    shell::GlobalSettings& settings_;
    bool activated_ = false;
};

} // namespace property
