#pragma once

#include "definitions/reference_grid.h"

class QAction;
class QLineEdit;
class QPushButton;

namespace definitions {

// "TAHAKKUK ŞABLON TANIMLARI": accrual templates and the lines of the template under the cursor.
// Templates 1 to 3 are fixed (their lines are not); deleting a template deletes its lines.
class TFRMSABTAN : public ReferenceScreen {
public:
    TFRMSABTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent = nullptr);

    ReferenceGrid* TemplateGrid = nullptr;   // "TAHAKKUK TANIMLARI"
    QLineEdit* NameEdit = nullptr;           // the template's name below the grid
    ReferenceGrid* LineGrid = nullptr;       // "TAHAKKUK HAREKET DETAYI"
    QAction* TemplateSil = nullptr;          // "Tanım Sil" on the templates
    QAction* LineSil = nullptr;              // "Tanım Sil" on the lines
    QPushButton* BtnKayit = nullptr;         // "F5-Kayıt"
    QPushButton* BtnVazgec = nullptr;        // "F6-Vazgeç"

protected:
    void prepare() override;
    void afterReload() override;

private:
    void showName();
};

} // namespace definitions
