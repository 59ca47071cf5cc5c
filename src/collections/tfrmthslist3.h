#pragma once

#include "collections/detailed_dispatch.h"
#include "shell/zform.h"

#include <functional>

namespace report {
enum class ListPrintOutcome;
} // namespace report

namespace collections {

class TFRMTHSICM3;
class DetailedListModel;

// "AYRINTILI İRSALİYESİ": every paid ledger line of this system for a day, a date range or a
// receipt range, by payment type, desk, user and account, with the total of the lines; prints
// "DETAYLI TAHSİLAT İRSALİYESİ" and opens the detailed summary with the same selection.
class TFRMTHSLIST3 : public shell::ZForm {
public:
    TFRMTHSLIST3(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                 QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1 = nullptr;   // "Sıralama"
    QButtonGroup* RG2 = nullptr;           // "Rapor Türü"
    QLabel* ST1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLabel* ST2 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "Sonrakiler Dahil"
    QPushButton* SBISLEM = nullptr;
    QTableView* DBGrid1 = nullptr;
    QLabel* STTOPTHS = nullptr;
    QLabel* DeskCaption = nullptr;
    QComboBox* ComboBox2 = nullptr;        // " Vezne"
    QComboBox* ComboBox1 = nullptr;        // " Türü"
    QComboBox* ComboBox3 = nullptr;        // " Kullanıcı"
    QComboBox* ComboBox4 = nullptr;        // "Zuven Türü"
    QPushButton* BitBtn1 = nullptr;        // "ESC-Çıkış"
    QPushButton* BitBtn3 = nullptr;        // "F7- Yazdır"
    QPushButton* BitBtn2 = nullptr;        // "F8-Hesap İcmali"

    int ListDeskNo = -1;
    int ListUserNo = -1;
    QString ListAccountCode;

    void activate();
    DetailedSelection selection() const;
    DetailedOrder order() const;
    void SORGULA();
    void ALTTOPLAM();
    void print();
    // How the last "F7- Yazdır" ended.
    report::ListPrintOutcome lastPrint() const { return lastPrint_; }
    void openSummary();
    const QList<DetailedListRow>& rows() const { return rows_; }
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void modeChanged(bool query);
    void requeryIfAutomatic();
    void fillGrid();
    bool automatic() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    DetailedListModel* model_ = nullptr;
    QList<DetailedListRow> rows_;
    bool filling_ = false;
    report::ListPrintOutcome lastPrint_{};
};

} // namespace collections
