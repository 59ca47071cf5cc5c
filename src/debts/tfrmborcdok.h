#pragma once

#include "debts/debt_statement_rows.h"
#include "debts/debt_statement_view.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>

namespace debts {

class StatementRowsModel;

// Whose statement the window shows: the taxpayer MUKNO or the registry person TEKSICNO.
struct StatementOpening {
    StatementKind kind = StatementKind::None;
    qint64 TEKSICNO = 0;
    qint64 MUKNO = 0;
};

// "BORÇ DÖKÜMÜ": what one taxpayer number ("MÜKELLEF BORÇ DÖKÜMÜ") or one registry person over
// all of his taxpayer numbers ("SİCİL BORÇ DÖKÜMÜ") has been accrued and still owes, with the
// late-payment charge of each overdue row up to the moment of the fill; nothing comes back. A
// kind of None shows the panel, an empty list and totals of 0.
//
// The screen only reads: its rows are held in memory, rebuilt at every fill and dropped on
// "Çıkış"; it begins, commits and rolls back nothing, so a unit of work another screen holds
// open on the connection is left exactly as it was. No right guards it.
class TFRMBORCDOK : public shell::ZForm {
public:
    TFRMBORCDOK(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
    ~TFRMBORCDOK() override;

    // "MÜKELLEF  BİLGİLERİ"
    QLabel* STABN = nullptr;
    QLabel* STSIC = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STADR = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STMES = nullptr;
    QLabel* STCINS = nullptr;
    QLabel* STADR1 = nullptr;
    // "TAHAKKUK LİSTESİ"
    QTableView* DBGrid2 = nullptr;
    QLabel* SICBIL = nullptr;
    QLabel* STTHK = nullptr;
    QLabel* STGECTOP = nullptr;
    QLabel* STGTOP = nullptr;
    // "Tahakkuk Detayı"
    QGroupBox* GB1 = nullptr;
    QTableWidget* DBGrid3 = nullptr;
    QGroupBox* GB2 = nullptr;
    QLabel* LYHKOD = nullptr;
    QLabel* LACIK = nullptr;
    QLabel* LYILDON = nullptr;
    QLabel* LVTAR = nullptr;
    QLabel* LTUTAR = nullptr;
    QLabel* LKDV = nullptr;
    QLabel* LGEC = nullptr;
    QLabel* LADAPAR = nullptr;
    // Filters
    QComboBox* ComboBox1 = nullptr;   // "Program Türü:"
    QComboBox* ComboBox2 = nullptr;   // "Liste Durumu"
    QLabel* Label3 = nullptr;
    QComboBox* ComboBox3 = nullptr;   // the other-number box
    QComboBox* ComboBox4 = nullptr;   // "Sıralama"
    QLineEdit* EDYIL = nullptr;       // "Yıl"
    QCheckBox* CheckBox1 = nullptr;   // "Yapılandırma ve Taksit Hariç"
    QPushButton* BitBtn3 = nullptr;   // "F7-Borç Yazdır"
    QPushButton* BTCIK = nullptr;     // "Çıkış"

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Runs before each pass of a fill; tests fail a pass with it.
    PassHook beforePass;

    // The rows of the last fill in KAYNO order, and as the grid lists them.
    const QList<StatementRow>& rows() const { return rows_; }
    const QList<StatementRow>& listed() const;
    const StatementTotals& totals() const { return totals_; }
    // The detail lines shown in GB1.
    const QList<StatementDetailLine>& detailLines() const { return detail_; }
    // What the next showing shows; read when the window shows.
    void open(const StatementOpening& opening) { opening_ = opening; }
    const StatementOpening& opening() const { return opening_; }
    StatementKind kind() const { return kind_; }
    // How many fills ran since the window was made.
    int fillCount() const { return fills_; }
    StatementRowsModel* model() const { return model_; }
    void selectRow(int row);

    void FormActivate();
    void SICOKUYAZ();
    void COMBODOLDUR();
    void THKDOLDUR1();
    void THKDOLDUR2();
    void THKBOSALT();
    void THKLISTE();
    void THKTOPLAM();
    void HAKVER();
    void showDetail();
    void BitBtn3Click();
    void BTCIKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QGroupBox* buildTaxpayerPanel();
    QHBoxLayout* buildFilterRow();
    QGroupBox* buildListPanel();
    QGroupBox* buildDetailPanel();
    QHBoxLayout* buildButtonRow();
    void connectFilters();
    // The screen reads only: an error is shown as the program shows any error, but nothing on
    // the connection is rolled back, since the open unit (if any) belongs to another screen.
    void readGuarded(const std::function<void()>& work);
    void fill(StatementKind kind);
    void refill();
    StatementRequest request(StatementKind kind) const;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    StatementRowsModel* model_ = nullptr;
    StatementOpening opening_;
    StatementKind kind_ = StatementKind::None;
    qint64 registryNo_ = 0;
    qint64 taxpayerNo_ = 0;
    QList<StatementRow> rows_;
    StatementTotals totals_;
    QList<StatementDetailLine> detail_;
    StatementLookups lookups_;
    QDateTime filledAt_;
    int fills_ = 0;
    bool settingUp_ = false;
};

} // namespace debts
