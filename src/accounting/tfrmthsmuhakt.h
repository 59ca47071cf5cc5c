#pragma once

#include "accounting/transfer_window.h"
#include "collections/collection_api.h"
#include "collections/collection_dispatch.h"
#include "shell/right_codes.h"

#include <optional>

namespace accounting {

inline const QString& kCollectionTransferRight = shell::right_code::kCollectionTransfer;

// "TAHSİLAT AKTARMA İŞLEMLERİ": posts an open collection dispatch list as one voucher into the
// accounting database. Opened by the collection summary through its door with the summed dispatch
// list and the summary's user text; set up once per opening: the accounting connection, the recovery of transfers
// left unsettled, the work rows and the defaults.
class TFRMTHSMUHAKT : public TransferWindow {
public:
    TFRMTHSMUHAKT(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place,
                  QWidget* parent = nullptr);
    ~TFRMTHSMUHAKT() override;

    QLineEdit* ME1 = nullptr;          // "Yevmiye Tarihi :"
    QLabel* STKUL = nullptr;
    QComboBox* CBBIRIM = nullptr;      // "Harcama Birim :"
    QComboBox* CBBANKA = nullptr;      // "Banka Hesabı :"
    QLineEdit* EDKREDI = nullptr;      // "Kredi Kartı Hes:"
    QComboBox* CBCARI = nullptr;       // "Cari Hesap:"
    QLineEdit* ED1 = nullptr;          // "Fiş Açıklaması :"
    QCheckBox* CBTESLIM = nullptr;     // "Teslimat Yazdır /Aktar"
    QCheckBox* CBIKI = nullptr;        // "İki Sayfa Yazdır"
    QCheckBox* CBGrup = nullptr;       // "Hesapları Gurpla"
    QCheckBox* CBBirles = nullptr;     // "Kdv,Gecikme Birleştir"
    QCheckBox* CBHAZIR = nullptr;      // "Hazırlık Fişlerine Ekle"
    QPushButton* BTKAYDET = nullptr;   // "Bilgileri Kaydet"
    QTableWidget* QRGEC = nullptr;
    QLabel* STTERS = nullptr;          // the reversals this transfer carries, when any wait
    QPushButton* BTAKTAR = nullptr;    // "F5-Aktar"
    QPushButton* BTVAZGEC = nullptr;   // "F6-Vazgeç"

    // What the next showing transfers; read when the window sets up.
    void open(const collections::CollectionTransferRequest& request) { request_ = request; }

    // DOSYAAC and the rest of the set-up; false: the screen closes.
    bool DOSYAAC();
    void COMBODOLDUR();
    void HAKVER();
    void saveDefaults();     // "Bilgileri Kaydet"
    void transfer();         // "F5-Aktar"

protected:
    void setUp() override;

private:
    void leave();

    std::optional<collections::CollectionTransferRequest> request_;
    collections::CollectionDispatch dispatch_;
    QList<Choice> units_, banks_, currents_;
};

} // namespace accounting
