#pragma once

#include "collections/collection_list_views.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>

namespace collections {

// "TAHSİLAT İŞLEMLERİ", the small collection screen of the declaration work screens: the unpaid
// accrual vouchers and the collection vouchers of one taxpayer, with new, change and delete; the
// screen closes any way.
class TFRMTAHS : public shell::ZForm {
public:
    TFRMTAHS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QTableWidget* DBGrid1 = nullptr;   // the unpaid accrual vouchers
    QLabel* STTHK = nullptr;           // " Tahakkuk Toplamı"
    QTableWidget* DBGrid2 = nullptr;   // "TAHSİLAT LİSTESİ"
    QLabel* STTHS = nullptr;           // " Tahsilat Toplamı"
    QPushButton* BitBtn1 = nullptr;    // "F2-Yeni Tahsilat"
    QPushButton* BitBtn2 = nullptr;    // "F4-Değiştir"
    QPushButton* BitBtn3 = nullptr;    // "F10-Sil"
    QPushButton* BitBtn4 = nullptr;    // "ESC-Çıkış"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The taxpayer the next showing lists; read when the window shows.
    void open(qint64 MUKNO, qint64 TEKSICNO)
    {
        MUKNO_ = MUKNO;
        TEKSICNO_ = TEKSICNO;
    }
    qint64 registryNo() const { return TEKSICNO_; }
    qint64 taxpayerNo() const { return MUKNO_; }
    Money openTotal() const { return openTotal_; }
    const QList<UnpaidVoucherRow>& unpaid() const { return unpaid_; }
    const QList<CollectionRow>& collections() const { return collections_; }
    int currentCollectionRow() const;
    void setCurrentCollectionRow(int index);

    void FormActivate();
    void HAKVER();
    void SORGUDET();
    void YeniClick();
    void DegistirClick();
    void SilClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    qint64 MUKNO_ = 0;
    qint64 TEKSICNO_ = 0;
    Money openTotal_;
    QList<UnpaidVoucherRow> unpaid_;
    QList<CollectionRow> collections_;
};

} // namespace collections
