#pragma once

#include "declarations/declaration_run.h"
#include "declarations/declaration_run_commands.h"
#include "shell/zform.h"

#include <functional>
#include <memory>
#include <optional>

namespace declarations {

// " BEYAN HESAP BİLGİLERİ": the declaration run of one taxpayer. Its opening values the
// taxpayer's undeclared open properties for the working year; the clerk picks the rows, may
// change declared values, the year, the instalments, the boxes and the extra accrual lines; F5
// saves the declarations and the accrual voucher in one unit of work and closes; F6 closes
// without saving. There is no other way out. The scratch rows of the run are deleted when it
// closes.
//
// The declaration work screens open it through openDeclarationRun (declaration_run_api.h);
// accepted() after a save.
class TFRMBEYANHES1 : public shell::ZForm {
public:
    TFRMBEYANHES1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
    ~TFRMBEYANHES1() override;

    // The taxpayer the next opening runs for, and whether the "previous year undeclared" label shows.
    qint64 InputTaxpayerNo = 0;
    bool PreviousYearWarning = false;

    // The run while the screen is open; nullptr before the opening and after the close.
    DeclarationRun* run() const { return run_.get(); }

    // The present moment the run works with (voucher date, penalties); tests fix it.
    shell::Clock clock = shell::systemClock();

    // The year dialog; tests put an answer in its place (nothing = the dialog was left).
    std::function<std::optional<QString>()> askYear;

    // The seams of F5's save (declaration_save.h); tests set them, the screen leaves them empty.
    RunSaveHooks saveHooks;
    // Called on the valuation pass's thread after each property (tests hold the pass half way).
    PassRowHook passAfterRow;

    // --- controls, by the names the system gives them ---
    QLineEdit* STYIL = nullptr;          // " Vergi Yılı"; a double-click asks for a year
    QToolButton* SpeedButton2 = nullptr; // the first year still to declare
    QLabel* STGB = nullptr;              // "Genel Beyan"
    QLineEdit* METAR = nullptr;          // " Tahakkuk Tarihi"
    QLineEdit* EDACIK = nullptr;         // " Açıklama"
    QLineEdit* EDDUZ = nullptr;          // " Düzenleyen"
    QComboBox* ComboBox1 = nullptr;      // " Taksit Sayısı": "1", "2"
    QComboBox* ComboBox2 = nullptr;      // "Tüm Yıllar", "Vergi Yılı"
    QCheckBox* CheckBox1 = nullptr;      // "Tahakkuk Yap"
    QCheckBox* CheckBox2 = nullptr;      // "Kültür Varlıklarını Koruma Payı"
    QCheckBox* CheckBox3 = nullptr;      // "Toplu Tahakkuk Fişi"
    QCheckBox* CheckBox4 = nullptr;      // "Toplu Kültür V.K.P"
    QCheckBox* CheckBox5 = nullptr;      // "Arazi İstisna"
    QLabel* LISTISNA = nullptr;          // the field-land relief amount
    QLabel* LBL1 = nullptr;              // "D İ K K A T! ÖNCEKİ YIL BEYANI YAPILMAMIŞ"
    QTableWidget* DBGrid1 = nullptr;     // "BEYAN YAPILACAK ZERPA LİSTESİ"
    QMenu* PopupMenu3 = nullptr;
    QAction* mnVergiHesapla = nullptr;   // "Vergi Hesapla"
    QAction* mnSec = nullptr;            // "Tümünü Seç"
    QAction* mnKaldir = nullptr;         // "Tümünü Kaldır"
    QTableWidget* GRIDFIS = nullptr;     // "TAHAKKUK HESABI"
    QLabel* STTOP = nullptr;             // "TOPLAM"
    QTableWidget* DBGrid2 = nullptr;     // the extra accrual lines
    QComboBox* CBHESAP = nullptr;        // account of a new line
    QLineEdit* EDTUTAR = nullptr;        // amount of a new line
    QPushButton* BTNEKLE = nullptr;      // "Ekle"
    QPushButton* BTNDEG = nullptr;       // "Değiştir": the current line takes the account and amount
    QPushButton* BTNSIL = nullptr;       // "Sil"
    QLabel* DBText1 = nullptr;           // EMHARNO of the current row
    QLabel* DBText2 = nullptr;           // KVMAT of the current row
    QPushButton* BitBtn1 = nullptr;      // "F5-Beyan ve Tahakkuk Kayıt"
    QPushButton* BitBtn5 = nullptr;      // "F6-Vazgeç"

    // The column of the declared value in DBGrid1 and the tick column.
    static constexpr int kTickColumn = 0;
    static constexpr int kDeclaredColumn = 5;

    // Moves the run to a tax year (the year dialog and the year button end here): the year is
    // prepared and valued aside (passAside), after a pass or save stopped before has ended; a stop,
    // a wait given up or a failure leaves the run at its year.
    void prepareYear(int year);
    // The tick of a grid row, as a click on its "Hes" cell.
    void toggleGridRow(int row);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildVoucherPanel();
    void addVoucherFields(QGroupBox* voucher, QGridLayout* form, int& r);
    void addAccrualTotals(QGroupBox* voucher, QGridLayout* form, int& r);
    void addExtraLines(QGroupBox* voucher, QGridLayout* form, int& r);
    QVBoxLayout* buildPropertyPanel();
    void connectPropertyGrid();
    void connectVoucherChoices();
    void connectExtraLines();
    void FormActivate();
    void HAKVER();
    void fillAll();
    void fillPropertyGrid();
    void fillPropertyGrid(const QList<RunPropertyRow>& rows);
    // The pass of `year` aside and what it gives shown; false when stopped or failed (said).
    bool passYear(int year, bool sayDueDates);
    void fillAccrualGrid();
    void fillLines();
    void fillYearControls();
    void showCurrentRow();
    void declaredValueEdited(int row, int column);
    void yearDoubleClicked();
    void yearButton();
    void valueCurrentRow();
    void addLine();
    void changeLine();
    void deleteLine();
    void save();
    void cancel();
    // True when a pass or the save runs aside: `command` is posted to run after it.
    bool afterWorkAside(void (TFRMBEYANHES1::*command)());
    void endRun();
    void guarded(const std::function<void()>& handler);
    // A command that works on the run's rows: guarded, once what is left of work stopped before
    // has ended (waitForStoppedWork, the run keeps it: DeclarationRun::stoppedWork); given up, the
    // command is not run and the window says why.
    void onRun(const std::function<void()>& handler);
    bool stoppedWorkEnded(const QString& refusal);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::unique_ptr<DeclarationRun> run_;
    bool filling_ = false;
    bool workingAside_ = false;   // a pass (passYear) or the save (F5) runs aside
};

// The window's caption and its own messages.
inline const QString kRunCaption = QStringLiteral(" BEYAN HESAP BİLGİLERİ");
// Our own: a declared value that is not an amount.
inline const QString kBadAmountMessage = QStringLiteral("DİKKAT! Tutar Hatalı..");
// Our own: the question before an extra line is deleted.
inline const QString kDeleteLineQuestion = QStringLiteral("DİKKAT! Satır Silinecektir. Onaylıyormusunuz.?");

} // namespace declarations
