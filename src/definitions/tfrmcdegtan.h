#pragma once

#include "definitions/street_grids.h"
#include "definitions/street_values.h"
#include "definitions/streets.h"
#include "shell/zform.h"

#include <QList>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace shell {
class GlobalSettings;
class TDM;
} // namespace shell

namespace definitions {

class PendingWork;

// "CADDE/SOKAK M2 DEĞERLERİ": the values per square metre of the streets year by year, corrected
// by hand, a row deleted, and the values of a new year created ("Yıl Oluştur").
//
// Opened from the neighbourhood screen it works inside that screen's unit of work: its save
// leaves its changes pending there, its cancel undoes only what was done here. Opened on its
// own it keeps a unit of its own from its opening to its save or cancel.
class TFRMCDEGTAN : public shell::ZForm {
public:
    TFRMCDEGTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);
    ~TFRMCDEGTAN() override;

    QTableWidget* MahalleGrid = nullptr;   // "Kod", "MAHALLE ADI"
    QLineEdit* EdMahalleAra = nullptr;     // search by neighbourhood name
    QListWidget* YilListe = nullptr;       // the years, latest first
    QLabel* LbMahalle = nullptr;           // the chosen neighbourhood's name
    QTableWidget* DegerGrid = nullptr;     // "Kod", "CADDE / SOKAK ADI", "M2 Birim D."
    QLineEdit* EdCaddeAra = nullptr;       // search by street name
    QPushButton* BtnKayit = nullptr;       // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;      // "F6-Vazgeç"
    QAction* YilOlustur = nullptr;         // pop-up of the year list: "Yıl Oluştur"
    QAction* CaddeSil = nullptr;           // pop-up of the value grid: "Cadde Sil"

    // The year dialog: shown with the preset year, gives the year entered or nothing when the
    // user gave up. Tests replace it.
    std::function<std::optional<QString>(const QString& preset)> askYear;

    void workInside(PendingWork* work) { outer_ = work; }
    void HAKVER();

    void selectNeighbourhood(int row);
    void selectYear(int row);
    void selectValue(int row);
    const QList<YearValueRow>& values() const { return values_; }
    QString currentYear() const;
    int currentNeighbourhoodCode() const;

    // The pop-up commands.
    void createYear();
    void deleteValue();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void activate();
    void readValues();
    bool postValue(int row);
    void valueEdited(int row);
    void save();
    void cancel();
    void guarded(const std::function<void()>& work);
    void dropOwnWork();
    PendingWork& work();
    void searchNeighbourhood(const QString& text);
    void searchStreet(const QString& text);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    PendingWork* outer_ = nullptr;
    std::unique_ptr<PendingWork> own_;
    QList<NeighbourhoodRow> neighbourhoods_;
    QList<YearValueRow> values_;
    QList<RowState> states_;
    bool filling_ = false;
    bool finished_ = false;   // the save, the cancel or a year creation ended this opening
};

inline const QString kYearValuesSavepoint = QStringLiteral("CDEGTAN");

} // namespace definitions
