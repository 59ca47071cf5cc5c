#pragma once

#include "property/property_list_filters.h"
#include "property/building_filter_panels.h"

class QComboBox;
class QLabel;

namespace property {

// "ZERPA LİSTESİ" of one taxpayer: every property of his, closed ones too,
// narrowed by kind, place and building attributes, with his identity at the top and the count.
// Every showing puts the filters back on their first items and lists at once; every change of a
// filter or of the sort lists again, whatever RSOR says. A double click opens the row's editor
// and lists again afterwards, staying on the same property when it still passes the filters.
class TFRMZRPLIST : public BuildingFilterScreen {
public:
    TFRMZRPLIST(shell::TDM& dm, PropertyListSettingsSource settings, QWidget* parent = nullptr);

    QLabel* STMUKNO = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STMES = nullptr;
    QLabel* STCINS = nullptr;
    QLabel* STDUR = nullptr;
    QComboBox* ComboBox = nullptr;   // "Zerpa Türü"
    QComboBox* ComboBox9 = nullptr;  // "A.Cinsi"

    // The taxpayer the next showing lists (showTaxpayerProperties, property_api.h).
    void setTaxpayer(qint64 MUKNO) { taxpayer_ = MUKNO; }
    qint64 taxpayer() const { return taxpayer_; }

    PropertyListFilter filter() const;
    ListStatement statement() const override;
    // DBGrid1DblClick: the row's editor, then the list again.
    void openCurrentRow();

protected:
    void setUp() override;
    bool followsRsor() const override { return false; }

private:
    qint64 taxpayer_ = 0;
    QString kind_;
    int ACKOD_ = 0;
};

} // namespace property
