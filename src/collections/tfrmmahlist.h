#pragma once

#include "collections/water_subscribers.h"
#include "shell/zform.h"

namespace collections {

// "MAHSUP LİSTESİ": the water program's subscribers with their quarter, type, meter state and the
// number of subscriptions of their registry number. Read-only; nothing in the program opens it.
class TFRMMAHLIST : public shell::ZForm {
public:
    TFRMMAHLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1 = nullptr;   // "Sıralama"
    QComboBox* ComboBox1 = nullptr;        // "Mahalle"
    QComboBox* ComboBox2 = nullptr;        // "Abone Türü"
    QComboBox* ComboBox3 = nullptr;        // "Sayaç Durumu"
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn3 = nullptr;        // "F7- Yazdır" (prints nothing)
    QPushButton* BitBtn1 = nullptr;        // "ESC-Çıkış"

    void activate();
    SubscriberFilter filter() const;
    void SORGULA();
    const QList<SubscriberRow>& rows() const { return rows_; }
    QStandardItemModel* model() const { return model_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QStandardItemModel* model_ = nullptr;
    QList<SubscriberRow> rows_;
    bool filling_ = false;
};

} // namespace collections
