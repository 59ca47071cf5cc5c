#pragma once

#include "property/sales_list.h"
#include "shell/zform.h"

#include <QDateTime>
#include <QList>
#include <functional>
#include <optional>

namespace property {

// "SATIŞ LİSTESİ" ("SATIŞ ve KAPATMA  LİSTESİ"), the entry point of ownership changes: the
// recorded sales by month and kind, a new whole ("Tam") or share ("Birden Fazla Alıcı") sale,
// the search of a seller and the reversal of a sale. The menu item "Zerpa Satış İşlemleri"
// opens it without setting anything.
class TFRMSATLST : public shell::ZForm {
public:
    TFRMSATLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QButtonGroup* RadioGroup1 = nullptr;   // "Sıralama": 0 "Satış Fiş No", 1 "Satıcı Mük. No", 2 "Alıcı Mük. No"
    QComboBox* ComboBox1 = nullptr;        // "İlgili Ay": "Tümü", "Ocak" .. "Aralık"
    QComboBox* ComboBox2 = nullptr;        // "İşlem Türü": "Tümü", "Satış" .. "Yıkık"
    QLabel* LBaslik = nullptr;             // "SATIŞ ve KAPATMA  LİSTESİ"
    QTableWidget* DBGrid1 = nullptr;
    QPushButton* BitBtn2 = nullptr;        // "F2-Satış Ekle"
    QPushButton* BitBtn5 = nullptr;        // "F3-Ara"
    QPushButton* BitBtn4 = nullptr;        // "F10-Sil"
    QPushButton* BitBtn6 = nullptr;        // "ESC-Çıkış"
    QMenu* PopupMenu2 = nullptr;           // the pop-up of "F2-Satış Ekle"
    QAction* am1 = nullptr;                // "Tam"
    QMenu* Hisseli = nullptr;              // the sub-menu "Hisseli", hidden
    QAction* BirdenFazlaHisseye1 = nullptr;   // "Birden Fazla Alıcı"

    // "Now" for the audit record of a reversal; tests fix it.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    // The month the program started in ("İlgili Ay" at every opening).
    int startMonth() const { return startMonth_; }
    // The lines read so far: the list reads a page at a time, the next as the grid scrolls to
    // its end or a search looks further.
    const QList<SalesLine>& lines() const { return lines_; }
    // Reads and shows the next page; false at the end of the list.
    bool readMore();
    // The line the grid stands on, -1 for none.
    int currentLine() const;
    // Puts the grid on the first line of the sale number; false when the list has none.
    bool locateSale(qint64 SATFISNO);

    // The system's methods.
    void FormActivate();
    void SORGULA();
    void HAKVER();
    void BitBtn2Click();               // shows the pop-up
    void am1Click();                   // "Tam"
    void BirdenFazlaHisseye1Click();   // "Birden Fazla Alıcı"
    void BitBtn5Click();               // search a seller
    void BitBtn4Click();               // reversal
    void BitBtn6Click();               // exit

protected:
    void showEvent(QShowEvent* event) override;

private:
    SalesFilter filter() const;
    void openSale(const QString& windowName);
    // The first line for which `wanted` holds, reading on page by page; -1 for none.
    int findLine(const std::function<bool(const SalesLine&)>& wanted);
    // Appends lines to the list and the grid; false when there were none.
    bool appendLines(const QList<SalesLine>& read);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    int startMonth_ = 1;
    QList<SalesLine> lines_;
    std::optional<SalesListPages> pages_;
    bool loading_ = false;
};

} // namespace property
