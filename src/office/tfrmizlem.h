#pragma once

#include "office/audit_log.h"
#include "shell/zform.h"

namespace shell {

class GlobalSettings;
class TDM;

class AuditRowsModel;

// "KULLANICI  İZLEME": the audit log of this system, filtered and sorted, printed as
// "KULLANICI İŞLEM LİSTESİ", and moved into the archive. The list reads a page at a time, each
// page a short statement of its own, so a year of entries is not read at once and no
// transaction stays open while the window is shown; the description filter waits for the
// typing to pause. Printing and "Arşive Aktar" act on the entries the last query listed, not
// on what the filter boxes hold meanwhile.
class TFRMIZLEM : public ZForm {
public:
    TFRMIZLEM(TDM& dm, GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;     // 0 "Tarih", 1 "Kullanıcı", 2 "Kayıt No"
    QLineEdit* EdTarih = nullptr;         // " Tarih", dd.mm.yyyy; empty: no date filter
    QPushButton* BtnFiltre = nullptr;     // "Filtrele", beside the date: the list again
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
    // The filter of the entries the list shows (the last query's).
    const AuditFilter& listedFilter() const { return listed_; }
    // "Arşive Aktar" of the grid's pop-up menu.
    void archive();
    // The rows the list shows now (fetching what the model has not read yet).
    int listedRows();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showDescription();
    // The list again for the filter it showed (after an archiving).
    void relist(const AuditFilter& f);

public:
    // F7: the listed entries as "KULLANICI İŞLEM LİSTESİ".
    void print();

    TDM& dm_;
    GlobalSettings& settings_;
    AuditRowsModel* model_ = nullptr;
    AuditFilter listed_;
    bool filling_ = false;
};

} // namespace shell
