#pragma once

#include "definitions/street_grids.h"
#include "definitions/street_values.h"
#include "definitions/streets.h"
#include "shell/zform.h"

#include <QList>
#include <QMap>
#include <functional>
#include <memory>
#include <optional>

namespace definitions {

// "CADDE/SOKAK M2 DEĞERLERİ": the values per square metre of the streets year by year, corrected
// by hand, a row deleted, and the values of a new year created ("Yıl Oluştur").
//
// Corrections and deletes are held on the screen, whichever year and neighbourhood they were
// made in, and no transaction is held while it is shown. The save writes them in one short unit
// that finds each row as it was read (else nothing is written, the screen says so and reads the
// values again); the cancel drops them; the year creation writes them together with the new
// year's rows.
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

    void HAKVER();

    void selectNeighbourhood(int row);
    void selectYear(int row);
    void selectValue(int row);
    const QList<YearValueRow>& values() const { return values_; }
    // Corrections and deletes not yet saved.
    int pendingEdits() const { return int(edits_.size()); }
    QString currentYear() const;
    int currentNeighbourhoodCode() const;

    // The pop-up commands.
    void createYear();
    void deleteValue();
    // "F5-Kayıt": the corrections and deletes held, written in one short unit (see above).
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void activate();
    void readValues();
    void valueEdited(int row);
    void cancel();
    // Writes the held edits inside the caller's unit; false (told, read again) when a row was
    // changed meanwhile.
    bool writeEdits();
    void changedMeanwhile();
    void guarded(const std::function<void()>& work);
    void searchNeighbourhood(const QString& text);
    void searchStreet(const QString& text);
    static QString editKey(const QString& year, int MKOD, int CKOD);

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<NeighbourhoodRow> neighbourhoods_;
    QList<YearValueRow> values_;
    QList<Money> read_;                    // each shown row's value as read
    QMap<QString, YearValueEdit> edits_;   // by year, neighbourhood and street
    bool filling_ = false;
};

} // namespace definitions
