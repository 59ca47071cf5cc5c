#pragma once

#include "platform/db/held_snapshot.h"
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
    // The lines of a page (200); tests make it small.
    int pageLines = 200;
    // The lines the grid holds: a stretch of the list in its order, read a page at a time; the
    // next page is read as the grid scrolls to its end or a search looks further, the page
    // before as it scrolls to its top when the stretch starts after the list's first line.
    const QList<SalesLine>& lines() const { return lines_; }
    // Reads and shows the next page; false at the end of the list.
    bool readMore();
    // Reads and shows the page before the first line shown, the lines already shown staying in
    // view; false at the start of the list.
    bool readEarlier();
    // The line the grid stands on, -1 for none.
    int currentLine() const;
    // Puts the grid on the first line of the sale number; false when the list has none. A sale
    // within two pages after the lines read is reached by reading on; one further away, or
    // before them, restarts the stretch at it (the page before it and the page from it on).
    bool locateSale(qint64 SATFISNO);
    // What the reading of the list has cost since it was last queried: its statements and the
    // lines they returned.
    int statementsRun() const { return pages_ ? pages_->statements() : 0; }
    qint64 linesRead() const { return pages_ ? pages_->linesRead() : 0; }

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
    // A closed list lets its snapshot go: it is read anew when the window opens again.
    void hideEvent(QHideEvent* event) override;

private:
    QHBoxLayout* buildChoices();
    QTableWidget* buildGrid();
    QHBoxLayout* buildButtonRow();
    void buildSaleMenu();
    void connectCommands();
    SalesFilter filter() const;
    void openSale(const QString& windowName);
    // Puts the grid on the first line at the place for which `wanted` holds (see locateSale);
    // run inside readingOrEnd.
    bool locate(const std::optional<SalesListPages::Place>& place, const std::function<bool(const SalesLine&)>& wanted);
    // Puts the grid on the seller's first line; false when the list has none.
    bool locateSeller(qint64 SMUKNO);
    // Runs a read of the list's pages or places; a failure ends the list where it is (see the
    // definition) and is raised.
    bool readingOrEnd(const std::function<bool()>& read);
    int lineAt(const SalesListPages::Place& place, const std::function<bool(const SalesLine&)>& wanted) const;
    // The connection of the list's snapshot; the desk's own when none is held (no page is asked
    // then: a list whose read failed reads nothing further, a closed one is queried anew when shown).
    db::Connection& listReader();
    // Appends lines to the list and the grid; false when there were none.
    bool appendLines(const QList<SalesLine>& read);
    void showLine(int row);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    int startMonth_ = 1;
    QList<SalesLine> lines_;
    std::optional<SalesListPages> pages_;
    // Every page and place of the list comes from the snapshot taken when it was queried
    // (SORGULA): a seller renumbered at another desk meanwhile is read once, under the number
    // he had then, and under his new one once the list is queried anew.
    db::HeldSnapshot snapshot_;
    bool loading_ = false;
    bool scrolling_ = false;
};

} // namespace property
