#pragma once

#include "definitions/reference_grid.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace definitions {

// "ÇTV VERGİ TUTARI": the environment-cleaning-tax amounts of the year typed above the grid.
// The grid follows the year once it has four characters; a new row belongs to the year shown.
// Rows are deleted only through "Kayıt Sil", after the question.
class TFRMVERTAN : public ReferenceScreen {
public:
    TFRMVERTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    QLineEdit* YearEdit = nullptr;     // " Vergi Yılı"
    ReferenceGrid* TaxGrid = nullptr;
    QAction* KayitSil = nullptr;       // "Kayıt Sil"
    QPushButton* BtnKayit = nullptr;   // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;  // "F6-Vazgeç"

    // The year of the rows shown.
    QString shownYear() const { return shownYear_; }
    // Typing into the year field: the grid is read again once the text has four characters.
    void yearTyped(const QString& text);

protected:
    void prepare() override;

private:
    QString shownYear_;
};

} // namespace definitions
