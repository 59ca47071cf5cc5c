#pragma once

#include "definitions/street_grids.h"
#include "definitions/streets.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace definitions {

class PendingWork;

// "MAHALLE TANIMLARI": the neighbourhoods of this program and the streets of the neighbourhood
// under the cursor, each street with its current value per square metre; the way to the values
// per year, to the recalculation of the values and to the move of a street's properties.
//
// The screen keeps one unit of work open from its opening to its save (F5) or cancel (F6): every
// row saved, every delete and whatever the dialogs it opens do stay pending until F5 and are
// dropped by F6.
class TFRMMAHCAD : public shell::ZForm {
public:
    TFRMMAHCAD(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
    ~TFRMMAHCAD() override;

    QLineEdit* EdMahalleAra = nullptr;    // search by neighbourhood name
    QTableWidget* MahalleGrid = nullptr;  // "MAHALLE ADI", "Yerleşim", "Em.Say"
    QLabel* LbMahalleKod = nullptr;       // the neighbourhood's code
    QLabel* LbMahalleAdi = nullptr;       // its name, above the streets
    QLineEdit* EdCaddeAra = nullptr;      // search by street name
    QTableWidget* CaddeGrid = nullptr;    // "CADDE / SOKAK ADI", "M2 Değeri", "Em.Say."
    QLabel* LbCaddeKod = nullptr;         // the street's code
    QCheckBox* ZerpaSayilari = nullptr;   // "Zerpa Sayıları"
    QPushButton* BtnKayit = nullptr;      // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;     // "F6-Vazgeç"
    QPushButton* BtnGecmis = nullptr;     // "Geçmiş Yıl Değerleri"
    QPushButton* BtnExcel = nullptr;      // "Excel Aktar"
    QAction* MahalleSil = nullptr;        // pop-up of the neighbourhood grid
    QAction* CaddeSil = nullptr;          // pop-up of the street grid's name and count columns
    QAction* ZerpaDegistir = nullptr;     // "Zerpa Kayıtlarıyla Değiştir", same columns
    QAction* YenidenHesapla = nullptr;    // pop-up of the street grid's value column

    // The dialogs this screen opens, inside its unit of work; tests replace them.
    std::function<void(PendingWork& work)> openYearValues;
    std::function<void(PendingWork& work)> openRecalculation;
    std::function<void(PendingWork& work, int MKOD, int CKOD, const QString& name)> openStreetMove;

    // The rows as the grids hold them (edits not yet saved included).
    int neighbourhoodCount() const { return int(neighbourhoods_.size()); }
    const NeighbourhoodRow& neighbourhood(int row) const { return neighbourhoods_[row].row; }
    int streetCount() const { return int(streets_.size()); }
    const StreetRow& street(int row) const { return streets_[row].row; }
    int currentNeighbourhoodRow() const;
    int currentStreetRow() const;
    void selectNeighbourhood(int row);
    void selectStreet(int row);
    // A new empty row at the end of a grid (the Insert key, or Down on the last row).
    void appendNeighbourhood();
    void appendStreet();
    // The unit the screen keeps open while it is shown.
    PendingWork* work() const { return work_.get(); }

    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct NeighbourhoodEntry {
        NeighbourhoodRow row;
        RowState state = RowState::Clean;
    };
    struct StreetEntry {
        StreetRow row;
        RowState state = RowState::Clean;
    };

    void activate();
    void SORGULA(int keepMKOD, int keepCKOD);
    void readStreets(int keepCKOD);
    void fillNeighbourhoodRow(int row);
    void fillStreetRow(int row);
    void showCounts();
    void showNeighbourhoodCounts();
    void showStreetCounts();
    void showCodes();
    bool postNeighbourhood(int row);
    bool postStreet(int row);
    bool postStreets();
    bool postNeighbourhoods();
    bool postBoth();
    void neighbourhoodEdited(int row, int column);
    void streetEdited(int row, int column);
    void neighbourhoodLeft(int previous, int previousColumn);
    void streetLeft(int previous, int previousColumn);
    void removeNeighbourhoodRow(int row);
    void removeStreetRow(int row);
    void streetMenu(const QPoint& at);

    void save();
    void cancel();
    void deleteNeighbourhoodRow();
    void deleteStreetRow();
    void moveStreet();
    void recalculate();
    void yearValues();
    void exportAll();
    // After a dialog: the grids as the unit now holds them, the cursors on the same codes.
    void reread();
    void guarded(const std::function<void()>& step);
    void dropWork();
    db::Connection& connection();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    std::unique_ptr<PendingWork> work_;
    QList<NeighbourhoodEntry> neighbourhoods_;
    QList<StreetEntry> streets_;
    bool filling_ = false;
};

} // namespace definitions
