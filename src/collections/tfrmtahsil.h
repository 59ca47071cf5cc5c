#pragma once

#include "accruals/voucher_entry.h"
#include "shell/right_codes.h"
#include "collections/collection_api.h"
#include "collections/collection_offer.h"
#include "collections/collection_picking.h"
#include "collections/collection_voucher.h"
#include "collections/late_charge_moments.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace collections {

// The right of the collection screen: view opens it, add saves, change saves a changed voucher,
// delete takes picked lines off.
inline const QString& kCollectionRight = shell::right_code::kCollections;
inline const QString kVoucherNotFoundMessage = QStringLiteral("Dikkat bir hata oluştu...");
inline const QString kUnknownErrorMessage = QStringLiteral("DİKKAT! Bilinmeyen Hata Oluştu");

// What the collection screen is opened for: a new voucher of the taxpayer or the change of
// THSFISNO. A new voucher proposes slipDate when one is given, else the date last proposed (at
// first the moment the screen was made).
struct CollectionOpening {
    CollectionMode mode = CollectionMode::New;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    qint64 THSFISNO = 0;
    std::optional<QDateTime> slipDate;
};

// "TAHSİLAT İŞLEMLERİ": one payment of one taxpayer. The screen offers the taxpayer's open items
// with their charges, the cashier picks what is paid, the charges are computed or typed, and the
// save (collectionSave) writes the voucher. Its working rows live only as long as one opening.
class TFRMTAHSIL : public shell::ZForm {
public:
    TFRMTAHSIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // Taxpayer panel.
    QLabel* LMUKNO = nullptr;
    QLabel* LTCKNO = nullptr;
    QLabel* LADSOY = nullptr;
    QLabel* LBABA = nullptr;
    QLabel* LMESLEK = nullptr;
    QLabel* LDURUM = nullptr;
    QLabel* LCINS = nullptr;
    QLabel* LADRES = nullptr;
    // "TAHSİLAT FİŞİ BİLGİLERİ"
    QLineEdit* EFISNO = nullptr;
    QLineEdit* ETAR = nullptr;
    QLineEdit* EACIK = nullptr;
    QLineEdit* EDUZ = nullptr;
    QLabel* LMAKNO = nullptr;          // " Makbuz No" / " Belge No"
    QLineEdit* EMAKNO = nullptr;
    QComboBox* COTUR = nullptr;
    QLineEdit* EVNO = nullptr;
    QLineEdit* ESERI = nullptr;
    // "TAHAKKUK LİSTESİ"
    QTableWidget* DBGrid1 = nullptr;   // the offer list
    QAction* mnTumunuAktar = nullptr;  // "Tümünü Aktar"
    QAction* mnZerpaBilgisi = nullptr; // "Zerpa Bilgisi"
    QComboBox* CBPTUR = nullptr;       // "Türü"
    QComboBox* CBDON = nullptr;        // "Dönem"
    QLineEdit* ETOPLAM = nullptr;      // " Toplam"
    QLineEdit* EGECIKME = nullptr;     // "Gecikme"
    QLineEdit* EBORC = nullptr;        // " Borç Toplamı"
    QGroupBox* GB1 = nullptr;          // "Tahakkuk Detayı": the lines of a whole voucher
    QTableWidget* DBGrid3 = nullptr;
    QGroupBox* GB2 = nullptr;          // "Tahakkuk Detayı": the fields of a line
    QLabel* LHKOD = nullptr;
    QLabel* LHADI = nullptr;
    QLabel* LYILDON = nullptr;
    QLabel* LVTAR = nullptr;
    QLabel* LTUTAR = nullptr;
    QLabel* LKDV = nullptr;
    QLabel* LVDURUM = nullptr;         // " Durumu": "Vadesi Geçmiş"
    // "TAHSİLAT HAREKETLERİ"
    QTableWidget* DBGrid2 = nullptr;   // the picked lines
    QAction* mnKayitSil = nullptr;     // "Kayıt Sil"
    QAction* mnGecikme = nullptr;      // "Gecikme Bedeli"
    QPushButton* BtnGecHes = nullptr;  // "Gec.Bed.Hesapla"
    QLineEdit* ETUTAR = nullptr;
    QLineEdit* EKDV = nullptr;
    QLineEdit* EGEC = nullptr;
    QLineEdit* EGENEL = nullptr;       // " Genel Toplamı"
    QLineEdit* EGBIND = nullptr;       // "G.B.ind"
    QPushButton* BitBtn1 = nullptr;    // "F5-Kayıt"
    QPushButton* BitBtn2 = nullptr;    // "F6-Vazgeç"
    QPushButton* BitBtn3 = nullptr;    // "F7-Fiş Yazdır"
    QPushButton* BtnEmanet = nullptr;  // "Emanet" (shown by the save's deposit rule)
    QCheckBox* CBMATBU = nullptr;      // "Matbu Yazdır"
    QCheckBox* CBYAZICI = nullptr;     // "Yazıcı Seçimi"
    QCheckBox* CBGRUP = nullptr;       // "Grup Yazdır."

    enum OfferColumn { oTarih, oYil, oDon, oAcik, oTutar, oGec, oCount };
    static constexpr int kDefaultWidth = 1320;
    static constexpr int kDefaultHeight = 690;
    enum PickedColumn { pDonem, pThkNo, pHesap, pTutar, pKdv, pGec, pToplam, pCount };

    // "Now" for the charges and the states; the program's clock unless a test fixes it.
    shell::Clock clock = shell::systemClock();

    // What the next showing opens; read when the window shows.
    void open(const CollectionOpening& opening);
    const CollectionOpening& opening() const { return opening_; }
    // The date a new voucher proposes.
    const QDateTime& proposedDate() const { return proposedDate_; }
    // The voucher number the screen leaves: the one saved or changed; 0 for a new voucher not
    // saved.
    qint64 slipNo() const { return slipNo_; }
    // The save has written voucher THSFISNO.
    void voucherSaved(qint64 THSFISNO) { slipNo_ = THSFISNO; }
    // Whether F5 or F7 saved at the last showing.
    bool saved() const { return saved_; }

    qint64 scratchNo() const { return scratchNo_; }
    int mode() const { return mode_; }
    const CollectionWorkspace& workspace() const { return workspace_; }
    const ChargeContext& chargeContext() const { return context_; }
    const accruals::TaxpayerPanel& panel() const { return panel_; }
    // The offer rows as the grid shows them, by KAYNO.
    const QList<int>& visibleOffer() const { return visible_; }
    int currentOfferKAYNO() const;
    void selectOffer(int KAYNO);
    OfferFilter filter() const;
    // The voucher date as typed; nothing when it is no date.
    std::optional<QDate> voucherDate() const;
    // The deposit amount ("Emanet"); every change of the payment type sets it back to 0.
    Money deposit() const { return deposit_; }
    void setDeposit(Money amount) { deposit_ = amount; }
    // What "EMANET İŞLEMLERİ" put on deposit now, and its description; both go with the deposit.
    Money depositSent() const { return depositSent_; }
    const QString& depositText() const { return depositText_; }
    // What the save writes.
    CollectionDraft draft() const;

    // The system's methods.
    void FormActivate();
    void HAKVER();
    void TAHAKDOLDUR();        // builds the offer list
    void TAHAKGOSTER();        // shows it with its totals
    void DETAYGOSTER();        // the "Tahakkuk Detayı" of the current offer row
    void TOPLAMHESAPLA();      // shows the picked list with its totals
    void DBGrid1DblClick();    // picks the current offer row
    void mnTumunuAktarClick();
    void mnZerpaBilgisiClick();
    void mnKayitSilClick();
    void mnGecikmeClick();
    void BtnGecHesClick();
    void COTURChange();
    void BtnEmanetClick();     // "Emanet": the deposit dialog TFRMFAZLA
    void BitBtn1Click();       // F5
    void BitBtn2Click();       // F6
    void BitBtn3Click();       // F7
    // After a save whose receipt could not be printed: the screen stays open as the change of
    // the saved voucher (F5 changes it, F7 prints it again), with its lines and numbers.
    void standOnSavedVoucher(qint64 THSFISNO);
    // A voucher sent to accounting opens read-only: F5, F7 and every pick, removal and charge
    // are closed, the header cannot be typed in; only F6 closes it.
    bool readOnly() const { return readOnly_; }
    // A receipt number drawn for a save that did not use it: the number box keeps it for the
    // next save of this screen; when the screen closes without using it, it is written to the
    // audit log as unused. A save that stores it (or another number in its place) ends it.
    qint64 heldReceipt() const { return heldReceipt_; }
    void holdReceipt(qint64 number) { heldReceipt_ = number; }
    void receiptSaved(qint64 number);
    // After a save the ledger refused: the offer is read again, the picked lines still offered
    // stay picked and those paid elsewhere meanwhile leave both lists.
    void offerAgain();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QGroupBox* buildTaxpayerPanel();
    QGroupBox* buildVoucherPanel();
    QGroupBox* buildOfferPanel();
    QVBoxLayout* buildDetailPanels();
    QGroupBox* buildPickedPanel();
    QHBoxLayout* buildButtonRow();
    void connectActions();
    void fillFilters();
    void loadVoucherForChange();
    void refuseAndClose();
    void saveWith(bool print);
    void applyReadOnly();
    void applyReceiptChoice();
    // The voucher date for a charge; warns and gives nothing when it is no date.
    std::optional<QDate> chargeDate();
    // Picks from the offer row under the cursor with `pick` (the charge date asked first where
    // charges are made at picking) and shows the voucher anew when anything was picked.
    void pickFromOffer(const std::function<int(const OfferRow& row, const QDate& date)>& pick);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    CollectionOpening opening_;
    QDateTime proposedDate_;
    qint64 slipNo_ = 0;
    bool saved_ = false;
    int mode_ = 0;
    bool refused_ = false;
    bool readOnly_ = false;
    qint64 heldReceipt_ = 0;
    bool filling_ = false;
    qint64 scratchNo_ = 0;
    qint64 MUKNO_ = 0;
    qint64 TEKSICNO_ = 0;
    qint64 THSFISNO_ = 0;
    accruals::TaxpayerPanel panel_;
    ChargeContext context_;
    CollectionWorkspace workspace_;
    QHash<QString, QString> accountNames_;
    QList<int> visible_;
    Money deposit_;
    Money depositSent_;
    QString depositText_;
};

} // namespace collections
