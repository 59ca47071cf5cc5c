#pragma once

#include "shell/audit_log.h"
#include "shell/zform.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSqlQueryModel;
class QTableView;
class QTimer;

namespace shell {

class GlobalSettings;
class TDM;

// "KULLANICI  İZLEME": the audit log of this system, filtered and sorted, printed as
// "KULLANICI İŞLEM LİSTESİ", and moved into the archive. The list pages through a model, so a
// year of entries is not read at once; the description filter waits for the typing to pause.
class TFRMIZLEM : public ZForm {
public:
    TFRMIZLEM(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;     // 0 "Tarih", 1 "Kullanıcı", 2 "Kayıt No"
    QLineEdit* EdTarih = nullptr;         // " Tarih", dd.mm.yyyy; empty: no date filter
    QCheckBox* Devam = nullptr;           // "Devam"
    QComboBox* CbKullanici = nullptr;     // " Kullanıcı"
    QComboBox* CbIslem = nullptr;         // " İşlem Türü"
    QComboBox* CbBolum = nullptr;         // " Program Böl."
    QLineEdit* EdAciklama = nullptr;      // " Açıklama"
    QComboBox* CbDosya = nullptr;         // " Dosya Türü"
    QTableView* Grid = nullptr;           // "KULLANICI İŞLEM LİSTESİ"
    QPlainTextEdit* Memo = nullptr;       // the selected entry's description
    QPushButton* BtnYazdir = nullptr;     // "F7- Yazdır"
    QPushButton* BtnCikis = nullptr;      // "ESC-Çıkış"
    QTimer* TypingPause = nullptr;        // the description filter's wait

    void activate();
    // The filter the controls describe; raises std::invalid_argument for a date that is no date.
    AuditFilter filter() const;
    void SORGULA();
    // "Arşive Aktar" of the grid's pop-up menu.
    void archive();
    // The rows the list shows now (fetching what the model has not read yet).
    int listedRows();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void print();
    void showDescription();

    TDM& dm_;
    GlobalSettings& settings_;
    QSqlQueryModel* model_ = nullptr;
    bool filling_ = false;
};

} // namespace shell
