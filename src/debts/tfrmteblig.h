#pragma once

#include "debts/holder_list_panels.h"
#include "debts/service_letters.h"
#include "debts/tqrteblig.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace debts {

// One holder's pages of a letter layout, with the options, rates and settings of the print.
using HolderPages = std::function<void(LetterPages&, const OpenDebtHolder&, const LetterOptions&,
                                       const shell::RateCache&, const shell::CalculationSettings&)>;

// "CEZA / TEBLİĞ DÖKÜMÜ": the taxpayers with unpaid property tax due by "VadeTarihi", and for
// them the service-of-notice letters, their envelope layout, the debt lists and the formal
// warning letter. Only reads. The window is made once and keeps its filters.
class TFRMTEBLIG : public HolderListForm<LetterSelection> {
public:
    TFRMTEBLIG(shell::TDM& dm, HolderListSettingsSource settings, QWidget* parent = nullptr);
    ~TFRMTEBLIG() override;

    QCheckBox* CBGECIKME = nullptr;  // "Gecikme Bedeli Hesapla"
    QLineEdit* EDTEBTAR = nullptr;   // "Tebliğ Tarihi"
    QLineEdit* EDVADE = nullptr;     // "VadeTarihi"
    QTableView* DBGrid1 = nullptr;   // "MÜKELLEF BORÇ LİSTESİ"
    QCheckBox* CBLISTE = nullptr;    // "Tebligat'a Borç Listesi Ekle"
    QLineEdit* EDBASLIK = nullptr;   // " Başlık"
    QLineEdit* EDACIK = nullptr;     // "Açıklama"
    QLineEdit* EDGOREVLI = nullptr;  // " Tebligat Görevlisi"
    QLineEdit* EDUNVAN = nullptr;    // " Ünvanı"
    QPushButton* BitBtn1 = nullptr;  // "F7- Yazdır"
    QPushButton* BTCIK = nullptr;    // "Çıkış"
    QMenu* PopupMenu1 = nullptr;     // the print menu

    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // After each letter of a batch print; false cancels it. The program shows a progress window.
    LetterProgress progressHook;
    // The agent of the warning letter ("Vekil Adı Soyadı, Adresi"); none when cancelled. The
    // program asks with an input box; tests answer from a script.
    std::function<std::optional<QString>()> askAgent;

    const LetterPrintResult& lastPrint() const { return lastPrint_; }

    void FormActivate() override;
    void SORGULA() override;
    void HAKVER();
    // The print menu's items.
    void TekMukellefClick();       // "Tebligat (Normal)" > "Tek Mükellef": TQRTEBLIG
    void TopluYazdirClick();       // "Tebligat (Normal)" > "Toplu Yazdır": TQRTEBLIG1
    void ZarfDokumuClick();        // "Tebligat (Zarf Dökümü)": TQRTEBZARF
    void BorcListesiTekClick();    // "Borç Listesi" > "Tek Mükellef": TQRBORCLST
    void TopluListeClick();        // "Borç Listesi" > "Toplu Liste": TQRBORCLST1
    void IhtarnameClick();         // "İhtarname": TQRIHTAR
    void BTCIKClick();

    // The letters' values and options at this moment.
    LetterPrintValues printValues() const;
    LetterOptions letterOptions() const;

private:
    LetterRun letterRun() const;
    std::optional<NoticeListRow> currentRow() const;
    // Runs a print with the progress window; sets the print flag when asked and the printer
    // set-up was not cancelled; the screen is activated again afterwards, as it is when the
    // set-up or the preview closes.
    void print(const QString& title, const LetterCompose& compose, bool setsFlag, bool batch);
    // A print menu item: the current row's pages (`single`) or the list's, then the screen is
    // activated again.
    void printLayout(const QString& title, const HolderPages& pages, bool single, bool setsFlag);

    LetterPrintResult lastPrint_;
};

} // namespace debts
