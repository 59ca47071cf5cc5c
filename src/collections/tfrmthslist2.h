#pragma once

#include "collections/collection_dispatch.h"
#include "shell/zform.h"

#include <functional>

namespace report {
enum class ListPrintOutcome;
} // namespace report

namespace collections {

class TFRMTHSICM2;

// "TAHSİLAT İRSALİYESİ": selects the normal collection vouchers of a day, a date range, a
// receipt range or a voucher-number range, by payment type, desk and user, lists them with their
// total, prints "VEZNE TAHSİLAT İRSALİYESİ" and opens the summary with the same selection.
class TFRMTHSLIST2 : public shell::ZForm {
public:
    TFRMTHSLIST2(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
                 QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1 = nullptr;   // "Sıralama"
    QButtonGroup* RG2 = nullptr;           // "Rapor Türü"
    QLabel* ST1 = nullptr;
    QLineEdit* MaskEdit1 = nullptr;
    QLabel* ST2 = nullptr;
    QLineEdit* MaskEdit2 = nullptr;
    QCheckBox* CheckBox1 = nullptr;        // "Sonrakiler Dahil"
    QCheckBox* CheckBox2 = nullptr;        // "Tüm Yıllar"
    QCheckBox* CheckBox3 = nullptr;        // "Açık İrsaliye"
    QComboBox* ComboBox1 = nullptr;        // "Türü"
    QLabel* DeskCaption = nullptr;         // "Vezne"
    QComboBox* ComboBox2 = nullptr;        // "Vezne"
    QComboBox* ComboBox4 = nullptr;        // "Program Türü"
    QComboBox* ComboBox3 = nullptr;        // "Kullanıcı"
    QTableView* DBGrid1 = nullptr;
    QLabel* STTOPTHS = nullptr;
    QPushButton* SBISLEM = nullptr;
    QToolButton* SpeedButton1 = nullptr;   // the consistency check
    QLineEdit* Edit2 = nullptr;            // "Tahsildar"
    QLineEdit* Edit1 = nullptr;            // "Tahsilat Şefi"
    QPushButton* BitBtn2 = nullptr;        // "F8-İcmal"
    QPushButton* BitBtn3 = nullptr;        // "F7- Yazdır"
    QPushButton* BitBtn1 = nullptr;        // "ESC-Çıkış"

    int ThsDispatchDeskNo = 0;
    int ThsDispatchUserNo = 0;
    QString ThsDispatchRevenueType = QStringLiteral("2");
    QString ThsDispatchFirstDate;
    QString ThsDispatchLastDate;

    void activate();
    // The one value the controls describe; every statement takes its conditions from it.
    DispatchSelection selection() const;
    DispatchOrder order() const;
    void SORGULA();
    void ALTTOPLAM();
    void COMBODOLDUR();
    // "F8-İcmal".
    void openSummary();
    // "F7- Yazdır".
    void print();
    // How the last "F7- Yazdır" ended.
    report::ListPrintOutcome lastPrint() const { return lastPrint_; }
    // The check button: the collection consistency check with Tag 2 over the listed rows.
    void openCheck();
    const QList<DispatchListRow>& rows() const { return rows_; }
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void modeChanged(bool query);
    void requeryIfAutomatic();
    void fillGrid();
    TFRMTHSICM2* summary() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* model_ = nullptr;
    QList<DispatchListRow> rows_;
    bool filling_ = false;
    report::ListPrintOutcome lastPrint_{};
};

} // namespace collections
