#pragma once

#include "accounting/accounting_connection.h"
#include "shell/right_codes.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accruals/accrual_dispatch.h"
#include "shell/zform.h"

#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shell {
class GlobalSettings;
class TDM;
}

namespace accounting {

inline const QString& kAccrualTransferRight = shell::right_code::kAccrualTransfer;

// "TAHAKKUK AKTARMA İŞLEMLERİ": posts an open accrual dispatch list as one voucher. Opened by the
// accrual summary with "DispatchFilter", "SummaryRows", "ThkSummaryTotal" and "STKUL"; Tag 1
// after "F5-Aktar" (whatever its outcome), 0 after "F6-Vazgeç".
class TFRMTHKMUHAKT : public shell::ZForm {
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

    bool DOSYAAC();
    void COMBODOLDUR();
    void HAKVER();
    void transfer();
    void GECBOSALT();
    qint64 ScratchNo() const { return workRows_ ? workRows_->ScratchNo() : 0; }
    const TransferOutcome& lastOutcome() const { return lastOutcome_; }

    // Opened as its callers open it (exec) or shown: the set-up runs before the window shows,
    // so a failed opening (no accounting database, no hand-over) says so and leaves no window
    // and no event loop behind.
    int exec() override;
    void setVisible(bool visible) override;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void setUp();
    // The set-up of this opening, once; false: the screen does not open.
    bool prepareOpening();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PlaceReader place_;
    std::unique_ptr<db::Connection> accounting_;
    std::unique_ptr<WorkRowSet> workRows_;
    std::optional<accruals::DispatchFilter> filter_;
    Money total_;
    bool blocked_ = false;
    bool setUp_ = false;
    TransferOutcome lastOutcome_;
};

} // namespace accounting
