#pragma once

#include "accounting/transfer_window.h"
#include "accruals/accrual_api.h"
#include "accruals/accrual_dispatch.h"
#include "shell/right_codes.h"

#include <optional>

namespace accounting {

inline const QString& kAccrualTransferRight = shell::right_code::kAccrualTransfer;

// "TAHAKKUK AKTARMA İŞLEMLERİ": posts an open accrual dispatch list as one voucher. Opened by the
// accrual summary through its door; accepted after "F5-Aktar" (whatever its outcome), not after
// "F6-Vazgeç".
class TFRMTHKMUHAKT : public TransferWindow {
public:
    TFRMTHKMUHAKT(shell::TDM& dm, shell::GlobalSettings& settings, PlaceReader place,
                  QWidget* parent = nullptr);
    ~TFRMTHKMUHAKT() override;

    QLineEdit* ME1 = nullptr;        // "Yevmiye Tarihi :"
    QLineEdit* ME2 = nullptr;        // "İşlem Yılı:"
    QLabel* STKUL = nullptr;
    QComboBox* CBBIRIM = nullptr;    // "İlgili Birim :"
    QComboBox* CBCARI = nullptr;     // "Cari Hesap:"
    QLineEdit* ED1 = nullptr;        // "Fiş Açıklaması :"
    QTableWidget* TBLGEC = nullptr;
    QPushButton* BTAKTAR = nullptr;  // "F5-Aktar"
    QPushButton* BTVAZGEC = nullptr; // "F6-Vazgeç"

    // What the next showing transfers; read when the window sets up.
    void open(const accruals::AccrualTransferRequest& request) { request_ = request; }

    bool DOSYAAC();
    void COMBODOLDUR();
    void HAKVER();
    void transfer();

protected:
    void setUp() override;

private:
    std::optional<accruals::AccrualTransferRequest> request_;
    std::optional<accruals::DispatchFilter> filter_;
    Money total_;
};

} // namespace accounting
