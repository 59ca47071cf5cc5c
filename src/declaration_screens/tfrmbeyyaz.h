#pragma once

#include "common/money.h"
#include "declaration_screens/printing_screen_list.h"
#include "platform/report/print_dialogs.h"
#include "shell/zform.h"

#include <optional>

namespace property {
class ListedRowsModel;
}

namespace declaration_screens {

// The declaration printing screen: one taxpayer's declaration rows of a tax year with their print
// marks (BEYAN.YZDUR), the kind and prefix filters, and the prints of the marked rows: the
// one-year sheet with its optional covering letter, the year-range list, the four-year period
// sheet and the declaration forms of one kind.
//
// The caller sets GlobalSettings::PrintingInProgress to false, names the taxpayer and the year
// (showFor) and shows the screen; it reads nothing back. Each activation while
// no print is running marks every declaration row of the taxpayer, all years, reads the period of
// the tax year and lists the year; a print sets PrintingInProgress, so the activations over its
// preview leave marks and filters as they are.
class TFRMBEYYAZ : public shell::ZForm {
public:
    TFRMBEYYAZ(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* EDYIL = nullptr;      // " Vergi Yılı"
    QComboBox* ComboBox1 = nullptr;  // " Zerpa Türü": "Tümü", "Bina", "Arsa", "Arazi"
    QLineEdit* EADA = nullptr;       // "Ada"
    QLineEdit* EPARSEL = nullptr;    // "Parsel"
    QLineEdit* ESAYFA = nullptr;     // "Sayfa"
    QLineEdit* ECILT = nullptr;      // "Cilt"
    QTableView* DBGrid1 = nullptr;
    QAction* YAZ = nullptr;          // hidden pop-up item, F7
    QAction* mnSe1 = nullptr;        // "Tümünü Seç"
    QAction* mnKaldr1 = nullptr;     // "Tümünü Kaldır"
    QPushButton* BitBtn1 = nullptr;  // "Liste Yazdır(1)"
    QPushButton* BitBtn5 = nullptr;  // "Liste Yazdır(2)"
    QPushButton* BitBtn4 = nullptr;  // "Dönem Liste Yazdır"
    QPushButton* BitBtn3 = nullptr;  // "Beyan Yazdır"
    QPushButton* BitBtn2 = nullptr;  // "ESC-Çıkış"
    QCheckBox* CheckBox2 = nullptr;  // "Başlık Yazdır"
    QCheckBox* CheckBox1 = nullptr;  // "Yılları Yeniden hesapla"
    QLineEdit* EDYL1 = nullptr;      // "Liste Yazdır(2) Yılı", first year
    QLineEdit* EDYL2 = nullptr;      // last year
    QGroupBox* GroupBox1 = nullptr;  // "Yazdırma Bilgileri"
    QLineEdit* EDKONU = nullptr;     // "Konu"
    QLineEdit* EDSAYI = nullptr;     // "Sayı"
    QPlainTextEdit* MEMAKAM = nullptr; // "Makam"
    QLineEdit* EDADI = nullptr;      // "Adı Soyadı"
    QLineEdit* EDUNV = nullptr;      // "Yetkili Ünv."

    int PeriodStartYear = 0;
    int PeriodEndYear = 0;
    Money RevaluationRateSum;

    static constexpr int kShortHeight = 369;
    static constexpr int kTallHeight = 474;

    // The taxpayer the screen lists, and the year its next showing starts from: the tax year of
    // the opener's selected declaration row, 0 for none (the working year YIL).
    void showFor(qint64 MUKNO, int year)
    {
        taxpayerNo_ = MUKNO;
        yearAsked_ = year;
    }

    qint64 taxpayerNo() const { return taxpayerNo_; }
    const std::optional<int>& yearAsked() const { return yearAsked_; }
    PrintFilters printFilters() const;
    property::ListedRowsModel& list() { return *model_; }
    // The outcome of the last print command (tests and callers that want to know).
    std::optional<report::PrintOutcome> lastOutcome;

    void FormActivate();
    // Enter in EDYIL, EDYL1 or EDYL2.
    void EDYILKeyPress();
    void SORGULA();
    void mnSe1Click();
    void mnKaldr1Click();
    // A kind chosen, or Enter in a prefix box: every mark cleared and the list read again.
    void ComboBox1Change();
    // Turns the mark of the current row's property over in every year and stays on it.
    void DBCMouseDown();
    void BitBtn1Click(); // one-year sheet
    void BitBtn5Click(); // year-range list
    void BitBtn4Click(); // four-year period sheet
    void BitBtn3Click(); // declaration forms
    void CheckBox2Click();
    void HAKVER();
    // Marks or unmarks every row of the taxpayer and lists the year again, in one short unit.
    void markAllAndList(bool marked);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QHBoxLayout* buildFilterRow();
    QHBoxLayout* buildOptionsRow();
    QGroupBox* buildLetterBox();
    QHBoxLayout* buildButtonRow();
    void connectCommands();
    bool mayPrint() const;
    // The tax year typed in EDYIL; a "DİKKAT!" message and nothing for anything but a year.
    std::optional<int> taxYearOrWarn() const;
    void readPeriod(int year);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    property::ListedRowsModel* model_ = nullptr;
    int listedYear_ = 0;
    qint64 taxpayerNo_ = 0;
    std::optional<int> yearAsked_;   // taken by the next showing
};

} // namespace declaration_screens
