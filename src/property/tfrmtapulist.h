#pragma once

#include "property/property_list_filters.h"
#include "property/property_list_screen.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTimer;

namespace property {

// "ZERPA LİSTESİ" of the title deeds: the properties that are not closed, found by map sheet,
// block, parcel, volume and page (each typed text the beginning of the value while "İçinde Ara"
// is ticked, the whole value otherwise), optionally within one neighbourhood; prints
// TQRTAPULIST and fills its own sheet ("Excel Aktar"). Behind the reports' right 131.
class TFRMTAPULIST : public PropertyListScreen {
public:
    TFRMTAPULIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    QLineEdit* EPAFTA = nullptr;
    QLineEdit* EADA = nullptr;
    QLineEdit* EPARSEL = nullptr;
    QLineEdit* ECILT = nullptr;
    QLineEdit* ESAYFA = nullptr;
    QCheckBox* CheckBox1 = nullptr;       // "İçinde Ara"
    QPushButton* SpeedButton1 = nullptr;  // "Excel Aktar"
    QTimer* TypingPause = nullptr;

    // Runs the query that waits for the typing to pause.
    void runPendingQuery();

    TitleDeedListFilter filter() const;
    ListStatement statement() const override;
    void print();
    // "Excel Aktar": the file written.
    QString exportSheet();

protected:
    void setUp() override;
};

} // namespace property
