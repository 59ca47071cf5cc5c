#pragma once

#include "accruals/accrual_layouts.h"
#include "accruals/accrual_layouts_window.h"
#include "platform/db/background_read.h"
#include "shell/zform.h"

#include <QDateTime>
#include <functional>
#include <optional>

namespace accruals {

// "MÜKELLEF TAHAKKUK LİSTESİ" (layout 0): every property-tax voucher, filtered by profession,
// person kind, year and month, read a page at a time.
class TFRMTHKLST : public shell::ZForm, public LayoutCommands {
public:
    TFRMTHKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QComboBox* ComboBox1 = nullptr;   // " Mesleği"
    QComboBox* ComboBox2 = nullptr;   // " Kişilik "
    QComboBox* ComboBox5 = nullptr;   // "İlgili Yıl"
    QComboBox* ComboBox4 = nullptr;   // "İlgili Ay"
    QRadioButton* SortVoucher = nullptr;
    QRadioButton* SortTaxpayer = nullptr;
    QRadioButton* SortName = nullptr;
    QRadioButton* SortRegistry = nullptr;
    QTableWidget* DBGrid1 = nullptr;
    QAction* EkleSatir = nullptr;         // the list's right-click "Tahakkuk Ekle", for the row's taxpayer
    QPushButton* SpeedButton3 = nullptr;  // the consistency check
    QPushButton* SpeedButton1 = nullptr;  // to layout 1
    QPushButton* SpeedButton2 = nullptr;  // to layout 2

    // The taxpayer search dialog of ARATUR; tests replace it.
    std::function<std::optional<std::pair<qint64, qint64>>()> searchTaxpayer;   // (MUKNO, TEKSICNO)
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };
    // Run on the reading's thread between the first page and the count of a reading (both in one
    // unit); tests put another desk's save there. Must own what it touches.
    std::function<void()> afterFirstPage;

    // The kept month (0 all): the computer's month at program start, kept across openings.
    int month = 0;
    Layout0Filter filter() const;
    Layout0Order order() const;
    int rowCount() const { return total_; }
    int currentRow() const;
    // The row, read from its page when it was not read yet.
    std::optional<Layout0Row> row(int index);
    const QList<Layout0Row>& loadedRows() const { return rows_; }
    void setCurrentRow(int index);

    void FormActivate();
    void COMBODOLDUR();
    void SORGULA();
    void HAKVER();
    void EkleClick();
    void EkleSatirClick();
    void AraClick();
    void DegistirClick();
    void SilClick();
    void BorcDokumuClick();
    void KontrolClick();
    void BorcListesiClick();
    void TahakkukListesiClick();
    void LayoutClick(int target);
    void CikisClick();

protected:
    void showEvent(QShowEvent* event) override;
    // A closed window lets its list's snapshot go: it is read anew when the window opens.
    void hideEvent(QHideEvent* event) override;

private:
    // Reads aside the pages up to the one holding `index`.
    void loadUpTo(int index);
    // Puts rows read into the list and the grid.
    void appendRows(const QList<Layout0Row>& page);
    // The commands that work on the rows read: closed, saying why, after a "Vazgeç".
    QList<QAbstractButton*> commandsNeedingTheList() const;
    // What follows a child window here: the activation again (filters back to "TÜMÜ" and the
    // working year, the month kept), then the position.
    void afterChild(std::optional<qint64> voucher, int keepRow);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<Layout0Row> rows_;
    int total_ = 0;
    bool reading_ = false;
    // The snapshot the list is read from: its first page and count, then every page the grid asks
    // for and every place looked up, until the list is read anew or the window closes. A page or
    // place whose reading was stopped or failed lets it go, and the list then ends at the rows
    // read (the next reading of the list takes a new one).
    db::AsideSnapshot snapshot_;
    bool filling_ = false;
    QList<int> professionCodes_;
};

} // namespace accruals
