#pragma once

#include "definitions/street_grids.h"
#include "definitions/street_values.h"
#include "definitions/streets.h"
#include "shell/zform.h"

#include <QHash>
#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace definitions {

// "MAHALLE TANIMLARI": the neighbourhoods of this program and the streets of the neighbourhood
// under the cursor, each street with its current value per square metre; the way to the values
// per year, to the recalculation of the values and to the move of a street's properties.
//
// The screen reads every neighbourhood and street when it opens and holds what the administrator
// changes, adds, deletes and recalculates in memory, whichever neighbourhood it was done in; no
// transaction or lock is held while it is shown. F5 writes it all in one short unit that finds
// every row it overwrites or deletes as it was read (else nothing is written, the screen says so
// and reads everything again); F6 drops it. The values per year and the street move work on
// what the database holds: the changes held are saved before either opens.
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

    // The dialogs this screen opens; tests replace them. The recalculation hands its choice to
    // `apply`, which raises the values this screen holds.
    std::function<void()> openYearValues;
    std::function<void(const std::function<void(const StreetRecalculation&)>& apply)> openRecalculation;
    std::function<void(int MKOD, int CKOD, const QString& name)> openStreetMove;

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
    // Whether anything is changed and not yet saved.
    bool hasChanges() const;

    void HAKVER();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QVBoxLayout* buildNeighbourhoodPane();
    QVBoxLayout* buildStreetPane();
    struct NeighbourhoodEntry {
        NeighbourhoodRow row;
        RowState state = RowState::Clean;   // the grid's edit of the row
        std::optional<NeighbourhoodRow> origin;   // as read; none for a new row
    };
    struct StreetEntry {
        StreetRow row;
        RowState state = RowState::Clean;
        std::optional<StreetRow> origin;
    };

    void activate();
    void SORGULA(int keepMKOD, int keepCKOD);
    void readStreets(int keepCKOD);
    void keepShownStreets();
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
    // Writes what is held in one unit; false when nothing could be written (the user was told).
    bool saveHeld();
    StreetEdits heldEdits();
    void applyRecalculation(const StreetRecalculation& choice);
    void deleteNeighbourhoodRow();
    void deleteStreetRow();
    void moveStreet();
    void recalculate();
    void yearValues();
    void exportAll();
    // After a dialog that wrote: everything read again, the cursors on the same codes.
    void reread();
    void guarded(const std::function<void()>& step);
    db::Connection& connection();

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<NeighbourhoodEntry> neighbourhoods_;
    QList<StreetEntry> streets_;                 // the shown neighbourhood's streets
    int shownMKOD_ = 0;                          // whose streets streets_ holds
    QHash<int, QList<StreetEntry>> heldStreets_; // the other neighbourhoods' streets, by code
    QList<NeighbourhoodRow> deletedNeighbourhoods_;
    QList<StreetRow> deletedStreets_;
    bool filling_ = false;
};

} // namespace definitions
