#pragma once

#include "collections/collection_statement.h"
#include "shell/zform.h"

#include <functional>

namespace collections {

// "TAHSİLAT DÖKÜMÜ": the collection vouchers that paid one person's ledger lines of this system,
// newest first, with the periods they paid; prints "TAHSİLAT LİSTESİ". It only reads, and leaves
// any unit of work pending on the connection alone.
class TFRMTHSDOK : public shell::ZForm {
public:
    TFRMTHSDOK(shell::TDM& dm, shell::GlobalSettings& settings, std::function<QDate()> today = {},
               QWidget* parent = nullptr);

    // Set by the caller before showing the screen.
    qint64 InputRegistryNo = 0;
    qint64 InputTaxpayerNo = 0;

    QLabel* LMUKNO = nullptr;     // " Mükellef No"
    QLabel* LTEKSICNO = nullptr;
    QLabel* LADSOY = nullptr;     // " Adı Soyadı"
    QLabel* LBABA = nullptr;      // " Baba Adı"
    QLabel* LMESLEK = nullptr;    // " Mesleği"
    QLabel* LADRES = nullptr;     // " Adresi"
    QLabel* LTOPLAM = nullptr;    // " Genel Toplam"
    QComboBox* ComboBox3 = nullptr;   // "Tahsil Yılı"
    QCheckBox* CheckBox1 = nullptr;   // "Tüm Siciller"
    QCheckBox* CheckBox2 = nullptr;   // "Tüm Aboneler"
    QTableView* DBGrid1 = nullptr;
    QPushButton* BitBtn2 = nullptr;   // "Yazdır"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"

    void activate();
    StatementFilter filter() const;
    void SICOKUYAZ();
    void SORGULA();
    void print();
    const QList<StatementRow>& rows() const { return rows_; }
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fillGrid();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::function<QDate()> today_;
    QStandardItemModel* model_ = nullptr;
    QList<StatementRow> rows_;
    bool filling_ = false;
};

} // namespace collections
