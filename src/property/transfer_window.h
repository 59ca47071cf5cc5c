#pragma once

#include "property/property_transfer.h"
#include "property/property_api.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace registry { struct TaxpayerPick; }

namespace property {

// "ZERPA AKTARMA": the one design of the transfer windows TFRMZERPAT (one property) and
// TFRMZERPAT1 (the marked ones): the current and the new taxpayer's panels, the mode "Taşı" or
// "Kopyala", and "F5-Aktar", which asks, transfers in one unit of work with its audit record,
// says how it went and closes. The new taxpayer is asked for at every opening and may not be
// the current one.
class PropertyTransferWindow : public shell::ZForm {
public:
    PropertyTransferWindow(TransferMode defaultMode, shell::TDM& dm, shell::GlobalSettings& settings,
                           QWidget* parent = nullptr);

    // "MEVCUT MÜKELLEF BİLGİLERİ" and "YENİ MÜKELLEF BİLGİLERİ".
    struct Panel {
        QLabel* MUKNO = nullptr;
        QLabel* ADSOY = nullptr;
        QLabel* BABA = nullptr;
        QLabel* TCKNO = nullptr;
        QLabel* TEKSICNO = nullptr;
        QLabel* EMAH = nullptr;
    };
    Panel Current;
    Panel Target;
    QToolButton* SpeedButton2 = nullptr;   // chooses the new taxpayer
    QButtonGroup* RG1 = nullptr;           // 0 "Taşı", 1 "Kopyala"
    QPushButton* BitBtn2 = nullptr;        // "F5-Aktar"
    QPushButton* BitBtn1 = nullptr;        // "F6-Vazgeç"

    qint64 targetNo() const { return target_ ? target_->MUKNO : 0; }
    TransferMode mode() const;
    // What the next opening transfers.
    void setSubject(const PropertySubject& subject) { subject_ = subject; }
    const PropertySubject& subject() const { return subject_; }

    // The taxpayer search; tests put in their own.
    std::function<std::optional<registry::TaxpayerPick>()> pickTarget;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The system's methods.
    void FormActivate();
    void MUKOKUYAZ();
    void MUKOKUYAZ1();
    void SpeedButton2Click();
    void BitBtn2Click();   // transfer
    void BitBtn1Click();   // cancel
    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;
    // Where the window puts what it shows of the properties.
    QVBoxLayout* body() const { return body_; }
    qint64 taxpayerNo() const;
    shell::TDM& dm() const { return dm_; }

    // What differs between the two windows.
    virtual void activated() {}
    virtual void reloadList() = 0;
    virtual void clearList() = 0;
    // Transfers with the audit record; returns the number transferred, raises on failure.
    virtual int transfer(const TransferRequest& request, const QDateTime& at) = 0;
    // The kind and number the audit record names, and its second record number.
    virtual TransferItem auditedItem() const = 0;
    virtual qint64 auditPropertyNo() const = 0;

    shell::GlobalSettings& settings_;

private:
    PropertySubject subject_;
    static void fill(const Panel& panel, const std::optional<TransferPanel>& data);

    TransferMode defaultMode_;
    shell::TDM& dm_;
    QVBoxLayout* body_ = nullptr;
    std::optional<TransferPanel> current_;
    std::optional<TransferPanel> target_;
};

} // namespace property
