#pragma once

#include "declaration_screens/declaration_list_filters.h"
#include "platform/db/held_snapshot.h"
#include "shell/zform.h"

#include <optional>

namespace declaration_screens {

// "BEYAN LİSTESİ": one taxpayer's declaration rows (showFor; the opener may give the year box's
// text) with the filters on year, kind, neighbourhood, street,
// construction type and class, lift, heating, usage and field-land kind, the two sort orders
// and the count "Beyan Sayısı". The screen only reads. Each activation resets the filters (the
// year box keeps its text) and queries; a double click opens the property editor of the row.
// The grid reads a page at a time, the next one when the current row reaches the last one read;
// the count and every page of a query come from the snapshot taken when it ran (db::HeldSnapshot),
// held until the next query or the window's closing: a street's properties moved to another street
// or a row saved or deleted at another desk meanwhile neither shows a row twice nor passes one over,
// and shows at the next query.
class TFRMBEYLIST : public shell::ZForm {
public:
    TFRMBEYLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    // The taxpayer the screen lists and, when given, the text the next showing puts in the year box
    // (an empty text empties it).
    void showFor(qint64 MUKNO, std::optional<QString> yearText = std::nullopt)
    {
        taxpayerNo_ = MUKNO;
        yearText_ = std::move(yearText);
    }
    qint64 taxpayerNo() const { return taxpayerNo_; }
    const std::optional<QString>& yearText() const { return yearText_; }

    QLabel* STMUKNO = nullptr;
    QLabel* STBILGI = nullptr;
    QLabel* STBABA = nullptr;
    QLabel* STMES = nullptr;
    QLabel* STCINS = nullptr;
    QLabel* STDUR = nullptr;
    QLineEdit* EBYIL = nullptr;       // " Beyan Yılı"
    QComboBox* ComboBox = nullptr;    // " Zerpa Türü"
    QComboBox* ComboBox1 = nullptr;   // " Mahalle Adı"
    QComboBox* ComboBox2 = nullptr;   // " Cadde/Sokak"
    QComboBox* ComboBox3 = nullptr;   // " İnş.Türü"
    QComboBox* ComboBox4 = nullptr;   // " İnş.Sınıfı"
    QComboBox* ComboBox5 = nullptr;   // " Asansör"
    QComboBox* ComboBox6 = nullptr;   // " Kalorifer"
    QComboBox* ComboBox7 = nullptr;   // " Kul.Şek."
    QComboBox* ComboBox8 = nullptr;   // " A.Cinsi"
    QRadioButton* SortRecordNo = nullptr;     // "Kayıt No"
    QRadioButton* SortNeighbourhood = nullptr; // "Mahalle"
    QTableWidget* DBGrid1 = nullptr;
    QLabel* STSAY = nullptr;          // "Beyan Sayısı"
    QPushButton* BitBtn1 = nullptr;   // "ESC-Çıkış"
    // Rows of a page of the grid.
    int pageRows = 200;

    void activate();
    void SORGULA();
    // The filters as the boxes stand now.
    DeclarationListFilters filters() const;
    const QList<DeclarationListRow>& rows() const { return rows_; }
    int queries() const { return queries_; }
    // The grid's selected row, -1 for none.
    int currentRow() const;

protected:
    void showEvent(QShowEvent* event) override;
    // A closed window lets its list's snapshot go: it queries anew when shown again.
    void hideEvent(QHideEvent* event) override;

private:
    QGroupBox* buildTaxpayerHeader();
    QGroupBox* buildFilterBox();
    QTableWidget* buildDeclarationGrid();
    QHBoxLayout* buildBottomRow();
    void connectFiltersAndGrid();
    void SICOKUYAZ();
    void COMBODOLDUR();
    void fillGrid();
    void yearChanged();
    void kindChanged();
    void neighbourhoodChanged();
    void openEditor(int row);
    void fetchMoreIfAtEnd();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<DeclarationListRow> rows_;
    DeclarationListFilters listed_;   // the filters of the query the grid shows
    db::HeldSnapshot snapshot_;
    qint64 taxpayerNo_ = 0;
    std::optional<QString> yearText_;   // taken by the next showing
    qint64 total_ = 0;
    int queries_ = 0;
    bool filling_ = false;
};

} // namespace declaration_screens
