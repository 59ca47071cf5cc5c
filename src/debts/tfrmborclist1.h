#pragma once

#include "debts/debt_list_panels.h"
#include "debts/remaining_debts.h"
#include "debts/tfrmborcicm1.h"
#include "shell/calculations.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QPointer>
#include <functional>

namespace report { struct PageModel; }

namespace debts {

// "BORÇ LİSTESİ": what every taxpayer number still owes in property tax, optionally with the
// late-payment charges up to now, narrowed by the filter boxes, printed as a list or as debt
// sheets, and summed by account. The list is read aside with its total from one snapshot, its
// first page shown while the rest is read; the charges of a page come from one read of its lines.
class TFRMBORCLIST1 : public shell::ZForm {
public:
    TFRMBORCLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* Siralama = nullptr;     // 0 "Mükellef No", 1 "Adı,Soyadı"
    QComboBox* CbKisilik = nullptr;       // " Kişilik"
    QLineEdit* EdYil1 = nullptr;          // "Tahakkuk Yılı" from
    QLineEdit* EdYil2 = nullptr;          // "Tahakkuk Yılı" to
    QComboBox* CbDonem = nullptr;         // " Thk.Dönemi"
    QLineEdit* EdTutar1 = nullptr;        // "Borç Tutarı 1"
    QLineEdit* EdTutar2 = nullptr;        // "Borç Tutarı 2"
    QPushButton* SBISLEM = nullptr;       // the query button
    QTableView* Grid = nullptr;           // "MÜKELLEF BORÇ LİSTESİ"
    QCheckBox* ChkGecikme = nullptr;      // "Gecikme Hesapla"
    QCheckBox* ChkYapilandirma = nullptr; // "Yapılandırma Hariç"
    QCheckBox* ChkTaksit = nullptr;       // "Taksit Hariç"
    QCheckBox* ChkVade = nullptr;         // "Vadesi Gelen Borçlar"
    QLabel* LblVade = nullptr;            // "Vade"
    QLineEdit* EdVade = nullptr;          // dd.mm.yyyy
    QLineEdit* STTOPLAM = nullptr;        // "Ana Borç Toplamı"
    QPushButton* BtnIcmal = nullptr;      // "İcmal"
    QPushButton* BtnYazdir = nullptr;     // "F7- Yazdır"
    QPushButton* BtnCikis = nullptr;      // "ESC-Çıkış"

    // Tests fix the moment the charges are computed at.
    void setClock(shell::Clock clock) { clock_ = std::move(clock); }

    void activate();
    // Reads the boxes and queries; a "Vade" that is no date is reported and nothing is queried.
    // Returns whether it queried. The list is read aside, with "Vazgeç"; a stop leaves it empty
    // and the print closed, saying why, until a query is read to its end.
    bool SORGULA();
    void ALTTOPLAM();
    // The filters of the last query: what the summary sums.
    const DebtListFilter& lastFilter() const { return filter_; }
    int queryCount() const { return queries_; }
    // The rows the last query read to its end (the grid shows them a page at a time).
    QList<RemainingDebtRow> listedRows();
    int loadedRows() const;

    // "Liste Yazdır" and "Borç Fişi Yazdır": the whole list of the last query is walked with a
    // progress window whose "Vazgeç" stops it; a cancelled walk prints nothing and changes nothing.
    void printList();
    void printSheets();
    // Called after each row a print walks with the rows done and about how many there are (the
    // taxpayer numbers); false cancels the print. Tests cancel with it; the program shows the
    // progress window instead.
    using PrintProgress = std::function<bool(int done, int total)>;
    PrintProgress progressHook;
    bool lastPrintCancelled() const { return lastPrintCancelled_; }
    void openSummary();   // "İcmal"
    // The summary "İcmal" opened last, while it is open.
    TFRMBORCICM1* summaryWindow() const { return summary_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QHBoxLayout* buildFilterRow();
    QGroupBox* buildListPanel();
    QHBoxLayout* buildButtonRow();
    void bindCommands();
    void connectFilters();
    bool autoQuery() const;
    void queryIfAuto();
    // The filter the boxes hold; *problem says what a box holds that is no value (empty when
    // every box reads).
    DebtListFilter filterFromBoxes(QString& problem) const;
    QString periodText() const;
    bool walkList(const QString& text, const RemainingDebtVisitor& take);
    // Empties the grid, the rows and the total.
    void clearList();
    void output(const report::PageModel& model);
    bool printsDirectly() const;
    template <class Report, class Feed>
    void printStreamed(Report& layout, Feed feed);
    // Straight to the printer when the settings say so, else through the preview; a cancel while
    // the rows are read prints nothing.
    template <class Report, class Feed>
    void printOrPreview(Report& report, Feed feed);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PagedRowsModel<RemainingDebtRow>* model_ = nullptr;
    QList<RemainingDebtRow> rows_;
    DebtListFilter filter_;
    shell::Clock clock_;
    int queries_ = 0;
    QPointer<TFRMBORCICM1> summary_;
    bool filling_ = false;
    bool lastPrintCancelled_ = false;
};

} // namespace debts
