#pragma once

#include "accruals/accrual_layouts.h"
#include "collections/collection_list_views.h"
#include "platform/db/held_snapshot.h"
#include "shell/zform.h"

#include <QAbstractTableModel>
#include <QDateTime>
#include <algorithm>
#include <functional>
#include <optional>

namespace collections {

// What TFRMTHSLST1 and TFRMTHSLST2 share: one current taxpayer with its unpaid accrual vouchers,
// its collection vouchers under a year box, their totals and today's amount, and the commands on
// them (new, change, delete, receipt cancellation). Each view adds how it finds the taxpayer.
class CollectionPanelsWindow : public shell::ZForm {
public:
    CollectionPanelsWindow(shell::TDM& dm, shell::GlobalSettings& settings, CollectionView view,
                           QWidget* parent = nullptr);

    QTableWidget* DBGrid2 = nullptr;     // "ÖDENMEMİŞ TAHAKKUK LİSTESİ"
    QLabel* STTHK = nullptr;             // " Tahakkuk Toplamı"
    QComboBox* ComboBox3 = nullptr;      // the year box: "TÜMÜ" and the work year
    QTableWidget* DBGrid3 = nullptr;     // "TAHSİLAT LİSTESİ"
    QAction* mnMakbuzIptal = nullptr;    // collection-grid pop-up "Makbuz İptal"
    QLabel* STTHS = nullptr;             // " Tahsilat Toplamı"
    QLabel* Label1 = nullptr;            // today's collected amount
    QPushButton* SBEKLE = nullptr;       // "Tahsilat Ekle (F2)"
    QPushButton* SBDEG = nullptr;        // "Değiştir (F4)"
    QPushButton* SBSIL = nullptr;        // "Sil (F10)"
    QPushButton* SBARA = nullptr;        // "Ara (F3)"
    QPushButton* SBCIK = nullptr;        // "Çıkış"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // The taxpayer search dialog; tests replace it. (MUKNO, TEKSICNO)
    std::function<std::optional<std::pair<qint64, qint64>>()> searchTaxpayer;

    qint64 currentRegistryNo() const { return TEKSICNO_; }
    qint64 currentTaxpayerNo() const { return MUKNO_; }
    Money openTotal() const { return openTotal_; }
    const QList<UnpaidVoucherRow>& unpaid() const { return unpaid_; }
    const QList<CollectionRow>& collections() const { return collections_; }
    int currentCollectionRow() const;
    void setCurrentCollectionRow(int index);

    void HAKVER();
    // The panels of the current taxpayer (SORGUDET).
    virtual void SORGUDET();
    void EkleClick();
    void DegistirClick();
    void SilClick();
    void MakbuzIptalClick();
    void CikisClick();
    void SwitchClick(const QString& target);

protected:
    void setTaxpayer(qint64 TEKSICNO, qint64 MUKNO);
    void fillYearBox();
    int year() const;
    // After the collection screen: the panels again and the focus on "Mükellef No".
    virtual void afterChild() = 0;
    virtual void showPerson(const PersonPanel& person) = 0;
    QVBoxLayout* leftColumn() const { return left_; }

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    CollectionView view_;
    qint64 TEKSICNO_ = 0;
    qint64 MUKNO_ = 0;
    Money openTotal_;
    QList<UnpaidVoucherRow> unpaid_;
    QList<CollectionRow> collections_;
    bool fillingYear_ = false;

private:
    void runUndo(bool cancel);
    QVBoxLayout* left_ = nullptr;
};

// Every taxpayer as a model, read a page at a time by key from the last row read or from a
// taxpayer a lookup found, so a city's half million taxpayers open at once. Every page comes from
// the snapshot taken when the list was started (db::HeldSnapshot), held until it is started anew
// or let go: a taxpayer renumbered or renamed at another desk meanwhile is neither shown twice nor
// passed over, and shows as he is once the list is started anew (a lookup of a taxpayer not read
// yet starts it anew from him).
class TaxpayerPageModel : public QAbstractTableModel {
public:
    // `desk`: the desk's connection as it stands at each start, of which the start takes a
    // snapshot (the window is kept while the working year opened anew replaces it).
    explicit TaxpayerPageModel(std::function<db::Connection&()> desk, QObject* parent = nullptr);
    static constexpr int kPage = 200;
    // Rows of a page from the next start on (kPage unless set).
    void setPageRows(int rows) { pageRows_ = std::max(1, rows); }

    // Starts the list anew: reads the first page in the order, or the page that starts at `from`.
    void restart(accruals::TaxpayerOrder order, const std::optional<accruals::TaxpayerListRow>& from = std::nullopt);
    // Ends the snapshot (the window closed): the rows read stay, no more are read until the list
    // is started anew.
    void letGo() { snapshot_.release(); }
    const QList<accruals::TaxpayerListRow>& rows() const { return rows_; }
    accruals::TaxpayerOrder order() const { return order_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    std::function<db::Connection&()> desk_;
    db::HeldSnapshot snapshot_;
    accruals::TaxpayerOrder order_ = accruals::TaxpayerOrder::TaxpayerNo;
    QList<accruals::TaxpayerListRow> rows_;
    int pageRows_ = kPage;
    bool more_ = false;
};

// "TAHSİLAT İŞLEMLERİ" (THSFRM "1"): every taxpayer; for the current one its person data, its
// unpaid accrual vouchers and its collection vouchers.
class TFRMTHSLST1 : public CollectionPanelsWindow {
public:
    TFRMTHSLST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QRadioButton* RBMukNo = nullptr;     // "Sıralama": "MükellefNo"
    QRadioButton* RBSicilNo = nullptr;   // "Sicil No"
    QRadioButton* RBAdSoyad = nullptr;   // "Adı,Soyadı"
    QTableView* DBGrid1 = nullptr;       // "MÜKELLEF  LİSTESİ"
    QLineEdit* Edit1 = nullptr;          // "Mükellef No"
    QLineEdit* Edit2 = nullptr;          // "Sicil No"
    QLabel* LMESLEK = nullptr;           // " Mesleği"
    QLabel* LBABA = nullptr;             // " Baba Adı"
    QLabel* LDYTAR = nullptr;            // " D.Yeri / Tarihi"
    QLabel* LADRES = nullptr;            // " Adresi"
    QLabel* LDURUM = nullptr;            // " Durumu"
    QLabel* LCINS = nullptr;             // " Cinsiyeti"
    QPushButton* SpeedButton1 = nullptr; // to TFRMTHSLST2
    QPushButton* SpeedButton2 = nullptr; // to TFRMTHSLST

    TaxpayerPageModel* model() const { return model_; }
    int currentTaxpayerRow() const;
    void setCurrentTaxpayerRow(int index);

    void FormActivate();
    void SORGULA();
    void AraClick();
    // "Mükellef No" / "Sicil No" with Enter.
    void Lookup(accruals::LookupKind kind, const QString& typed);

protected:
    void showEvent(QShowEvent* event) override;
    // A closed window lets the snapshot of its list go: it is read anew when the window opens.
    void hideEvent(QHideEvent* event) override;
    void afterChild() override;
    void showPerson(const PersonPanel& person) override;

private:
    accruals::TaxpayerOrder order() const;
    bool positionOn(const accruals::ShownTaxpayer& taxpayer);
    void currentChanged();

    TaxpayerPageModel* model_ = nullptr;
    bool refresh_ = false;
};

} // namespace collections
