#pragma once

#include "accruals/ledger.h"
#include "shell/right_codes.h"
#include "accruals/voucher_entry.h"
#include "accruals/taxpayer_panels.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <functional>
#include <optional>

namespace accruals {

// The right of the accrual vouchers: add saves, delete takes a line off.
inline const QString& kAccrualRight = shell::right_code::kAccrualVouchers;

// What the voucher screen is opened for: a new voucher of the taxpayer, or the change of THKFISNO.
enum class VoucherMode { New, Change };
struct VoucherOpening {
    VoucherMode mode = VoucherMode::New;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    qint64 THKFISNO = 0;   // the voucher changed; a new voucher draws its own number
};

// "TAHAKKUK İŞLEMLERİ": a new accrual voucher or the change of one. Lines are kept on the screen
// until "F5-Kayıt" writes the voucher in one unit (saveVoucher); "F6-Vazgeç" leaves without
// writing anything. header().THKFISNO is the voucher's number (the number drawn for a new voucher
// also when nothing was saved); savedVoucher() says whether F5 saved it.
class TFRMTAHAK : public shell::ZForm, public TaxpayerLabels {
public:
    TFRMTAHAK(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // "TAHAKKUK FİŞİ BİLGİLERİ"
    QLineEdit* EDFISNO = nullptr;
    QLineEdit* METAR = nullptr;
    QLineEdit* EDACIK = nullptr;
    QLineEdit* EDDUZ = nullptr;
    QComboBox* CBTHSDUR = nullptr;   // "Toplam", "Ayrı Ayrı"
    // "TAHAKKUK FİŞ HAREKETLERİ": the lines, then one empty row for a new line.
    QTableWidget* DBGrid1 = nullptr;
    QAction* mnSil = nullptr;        // "Kayıt Sil"
    QLineEdit* EDTUTAR = nullptr;
    QLineEdit* EDKDV = nullptr;
    QLineEdit* EDTOPLAM = nullptr;
    QLabel* LMUH = nullptr;          // "Muhasebe Entegrasyonu Yapılmıştır."
    QPushButton* BitBtn1 = nullptr;  // "F5-Kayıt"
    QPushButton* BitBtn2 = nullptr;  // "F6-Vazgeç"
    QPushButton* BitBtn3 = nullptr;  // "F7-Fiş Yazdır"

    enum Column { cKod, cAdi, cTutar, cKdv, cToplam, cTakno, cYil, cDon, cVtar, cOdur, cCount };

    // "Now" for the voucher date, the states and the audit record; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Runs inside the save's unit just before its commit; tests fail the save with it.
    std::function<void()> beforeCommit;

    // What the next showing opens; read when the window shows.
    void open(const VoucherOpening& opening) { opening_ = opening; }
    const VoucherOpening& opening() const { return opening_; }
    // The voucher F5 saved at the last showing; nothing when it was left without a save.
    std::optional<qint64> savedVoucher() const { return saved_; }
    // Leaves the window as saved with voucher THKFISNO (F5's way out).
    void closeSaved(qint64 THKFISNO);

    const QList<LedgerLine>& lines() const { return lines_; }
    const VoucherHeader& header() const { return header_; }
    const VoucherPeriod& period() const { return period_; }

    // The system's methods.
    void FormActivate();
    void HAKVER();
    void THKDOLDUR();             // fills the grid from the lines
    void TOPLAMHESAPLA();         // totals
    void METARChange();           // the voucher date of a new voucher
    void CBTHSDURChange();
    void mnSilClick();            // "Kayıt Sil" on the current row
    void BitBtn1Click();          // F5
    void BitBtn2Click();          // F6
    void BitBtn3Click();          // F7
    // Keeps the row's typed values as a line (leaving the row, F5): false when refused.
    bool postRow(int row);
    // A cell typed into: a stored line is first checked against the change rule.
    void cellEdited(int row, int column);
    // Insert, or Down and Enter on the last row: the row in hand is kept as a line (unless it is
    // refused) and the cursor goes to the first column of the row for a new line.
    void startNewLine();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildVoucherPanel();
    QGroupBox* buildLinesPanel();
    QHBoxLayout* buildButtonRow();
    void connectEdits();
    void reloadVoucher();
    // The line as the database holds it now, in place of what the screen holds (a line taken off
    // on the screen comes back); the header's transfer mark too.
    void refreshLine(qint64 HARNO);
    // After a refused or failed save: what was typed stays; only what the refusal names (a line
    // frozen or gone meanwhile, the voucher transferred or gone) shows as it is stored now.
    void keepAfterRefusedSave(const SaveResult& result);
    void setRow(int row, const LedgerLine& line);
    bool rowTyped(int row) const;
    // A row as typed, before it is posted: its amount and VAT (a new line's VAT as the save will
    // compute it); nothing while the typed amount is no amount.
    std::optional<LedgerLine> typedLine(int row);
    // A grid cell's text, trimmed; empty for a cell never filled.
    QString cellText(int row, int col) const;
    // The row's account code, amount and (for a stored line, when typed) VAT into `l`; false
    // when the amount or the VAT is no amount.
    // The typed amount and VAT of a grid row into l; false, with the reason in *refusal, for
    // text that is no amount.
    bool typedAmounts(int row, LedgerLine& l, QString* refusal = nullptr) const;
    // Shows the typed row's account name and total, and the voucher's totals with every typed row.
    void previewTyping(int row);
    VoucherDraft draft() const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    VoucherOpening opening_;
    std::optional<qint64> saved_;
    int mode_ = 0;
    bool missing_ = false;
    VoucherHeader header_;
    VoucherPeriod period_;
    TaxpayerPanel panel_;
    QList<LedgerLine> lines_;
    QList<LedgerLine> original_;
    // The stored voucher's header as read at the opening; with original_ what the save compares
    // with the voucher as it is then.
    std::optional<VoucherHeader> headerRead_;
    QList<qint64> deleted_;
    QHash<QString, QString> accountNames_;
    QList<int> dirtyRows_;
    bool filling_ = false;
    int lastRow_ = -1;
};

} // namespace accruals
