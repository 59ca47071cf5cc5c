#pragma once

#include "registry/registry_api.h"
#include "registry/taxpayer.h"
#include "shell/zform.h"

#include <functional>
#include <optional>

namespace registry {

// "MÜKELLEF  BİLGİLERİ": the taxpayer editor. The person panel shows the taxpayer's person (read
// only); the taxpayer row is kept on the screen until "F5-Kayıt" writes it with its audit record
// in one unit of work; "F6-Vazgeç" writes nothing.
// Opened for a new taxpayer, a stored one or a new one of a given person (openTaxpayerEditor).
class TFRMMUKBIL : public shell::ZForm {
public:
    TFRMMUKBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "SİCİL  BİLGİLERİ"
    QLabel* LSicilNo = nullptr;        // "Sicil No"
    QToolButton* BtnSicilAra = nullptr;  // the person search beside it
    QLabel* LAdSoyad = nullptr;        // "Adı ve Soyadı"
    QLabel* LCinsiyet = nullptr;       // "Cinsiyeti"
    QLabel* LFaaliyet = nullptr;       // "Faaliyet Alanı"
    QLabel* LIkamet = nullptr;         // "İkamet Adresi"
    QLabel* LIsAdres = nullptr;        // "İş Adresi"
    QLabel* LBaba = nullptr;           // "Baba Adı"
    QLabel* LDogum = nullptr;          // "Doğum Yeri-Tarihi"
    // "MÜKELLEF     BİLGİLERİ"
    QLineEdit* EdMUKNO = nullptr;      // "Mükellef Numarası"; double click: the next number
    QLineEdit* EdSIRNO = nullptr;      // "Sıra Numarası"
    QComboBox* CbDURKOD = nullptr;     // "Durumu"
    QLineEdit* EdVERNO = nullptr;      // "Vergi Numarası"
    QLineEdit* EdDOSYANO = nullptr;    // "Arşiv Dosya No"; double click: the next file number
    QPlainTextEdit* MemoACIK = nullptr;  // "Notlar"
    QPushButton* BtnBosMuk = nullptr;  // "Boş Mük.Numaraları"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;  // "F6-Vazgeç"

    // The windows this editor opens; tests replace them. The person search gives the chosen
    // registry number, the free numbers the picked taxpayer number; nothing when left.
    std::function<std::optional<qint64>()> openPersonSearch;
    std::function<std::optional<qint64>()> openFreeNumbers;

    // What the next opening shows.
    void setEdit(const TaxpayerEdit& edit) { edit_ = edit; }
    // The taxpayer number saved, once "F5-Kayıt" saved.
    std::optional<qint64> savedTaxpayerNo() const { return saved_; }
    void activate();
    void save();
    void cancel();
    // The button beside "Sicil No".
    void searchPerson();
    // The double clicks and the free-number button.
    void proposeTaxpayerNo();
    void proposeArchiveFileNo();
    void pickFreeNumber();

    bool isNew() const { return edit_.mode != TaxpayerEditMode::Change; }
    qint64 personNo() const { return record_.TEKSICNO; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TaxpayerEdit edit_;
    std::optional<qint64> saved_;
    void showPerson(qint64 TEKSICNO);
    void showRecord();
    void readFields();
    void HAKVER();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    TaxpayerRecord record_;
    // The row as it was read when the editor opened (nothing for a new taxpayer): the save
    // refuses when the row is no longer so.
    std::optional<TaxpayerRecord> read_;
    std::optional<PersonPanel> person_;
    bool found_ = true;
};

inline const QString kPersonOfTaxpayerFixedMessage =
    QStringLiteral("DİKKAT! Aktif Mükellefin Sicil Numarasını değiştiremezsiniz..");

} // namespace registry
