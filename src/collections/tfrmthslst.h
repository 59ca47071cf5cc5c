#pragma once

#include "collections/collection_list_views.h"
#include "shell/zform.h"

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <optional>

namespace collections {

// The day list as a model: its size and total come from one statement, its rows a page at a time
// when the grid shows them, so a day of tens of thousands of vouchers opens at once. The pages are
// read in the list's order, each after the last row read (a row far down reads the rows before it
// in one statement): a voucher another desk saves or deletes meanwhile moves no row of the pages
// still to come.
class DayListModel : public QAbstractTableModel {
public:
    // `desk`: the desk's connection as it stands at each read (the window is kept while the
    // working year opened anew replaces it).
    explicit DayListModel(std::function<db::Connection&()> desk, QObject* parent = nullptr);
    // On one connection for its whole life.
    explicit DayListModel(db::Connection& connection, QObject* parent = nullptr);

    enum Column { cFisNo, cTarih, cMakNo, cOdTur, cMukNo, cBilgi, cBaba, cMeslek, cTutar, cCount };
    static constexpr int kPage = 200;

    // Reads the size and the total of the filter; the rows come when asked for.
    void query(const DayListFilter& filter);
    void clear();
    const DayListFilter& filter() const { return filter_; }
    Money total() const { return size_.total; }
    // The row, its page read when it is not held yet; nothing outside the list.
    std::optional<DayListRow> row(int index) const;
    // Where the voucher stands in the list, the page around it read from the voucher itself (not
    // every row above it); nothing when the filter does not list it.
    std::optional<int> locate(qint64 THSFISNO);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::function<db::Connection&()> desk_;
    DayListFilter filter_;
    DayListSize size_;
    bool queried_ = false;
    // The rows read so far: a run of the list from row `first_` on (from the first row, or from a
    // voucher stood on, then grown both ways); no more after the list's last.
    mutable QList<DayListRow> rows_;
    mutable int first_ = 0;
    mutable bool atEnd_ = false;
};

// "MÜKELLEF TAHSİLAT LİSTESİ": the collection vouchers of one day (or from a day on) with the
// payer's name; new, change, delete, receipt cancellation, search, the consistency check and
// the switches to the two other views.
class TFRMTHSLST : public shell::ZForm {
public:
    TFRMTHSLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QRadioButton* RBFisNo = nullptr;      // "Sıralama": "Tahsilat Fiş No"
    QRadioButton* RBMukNo = nullptr;      // "Mükellef No"
    QRadioButton* RBAdSoyad = nullptr;    // "Adı,Soyadı"
    QRadioButton* RBMakNo = nullptr;      // "Makbuz No"
    QComboBox* ComboBox3 = nullptr;       // "Tahsil Türü"
    QLineEdit* MaskEdit1 = nullptr;       // "Tarih"
    QCheckBox* CheckBox1 = nullptr;       // from the date on
    QLabel* STTOPTHS = nullptr;           // "  TOPLAM"
    QTableView* DBGrid1 = nullptr;
    QAction* mnMakbuzIptal = nullptr;     // grid pop-up "Makbuz İptal"
    QPushButton* SBEKLE = nullptr;        // "Tahsilat Ekle (F2)"
    QPushButton* SBDEG = nullptr;         // "Değiştir (F4)"
    QPushButton* SBSIL = nullptr;         // "Sil (F10)"
    QPushButton* SBARA = nullptr;         // "Ara (F3)"
    QPushButton* SpeedButton1 = nullptr;  // to TFRMTHSLST1
    QPushButton* SpeedButton2 = nullptr;  // to TFRMTHSLST2
    QPushButton* SpeedButton3 = nullptr;  // the consistency check
    QPushButton* SBCIK = nullptr;         // "Çıkış"

    // The taxpayer search dialog; tests replace it. (MUKNO, TEKSICNO)
    std::function<std::optional<std::pair<qint64, qint64>>()> searchTaxpayer;
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTime(); };

    DayListModel* model() const { return model_; }
    DayListOrder order() const;
    // The filter the controls give; nothing when the date box holds no date.
    std::optional<DayListFilter> filter() const;
    int currentRow() const;
    void setCurrentRow(int index);
    std::optional<DayListRow> currentVoucher() const;

    void FormActivate();
    void SORGULA();
    void HAKVER();
    void EkleClick();
    void DegistirClick();
    void SilClick();
    void AraClick();
    void MakbuzIptalClick();
    void KontrolClick();
    void SwitchClick(const QString& target);
    void CikisClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QHBoxLayout* buildFilterRow();
    QTableView* buildListGrid();
    QHBoxLayout* buildButtonRow();
    void connectActions();
    void positionOnVoucher(qint64 THSFISNO);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    DayListModel* model_ = nullptr;
    QButtonGroup* sortGroup_ = nullptr;
    bool filling_ = false;
};

} // namespace collections
