/*
 * Builds the screen of field land unit values, a single grid with save and cancel buttons, and
 * loads the grid's choices later, in prepare().
 */
#include "definitions/tfrmacdegtan.h"

#include "definitions/type_tables.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

TFRMACDEGTAN::TFRMACDEGTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kTypeTablesRight, parent)
{
    setObjectName("TFRMACDEGTAN");
    setWindowTitle(QStringLiteral("ARAZİ M2 DEĞERLERİ"));
    resize(520, 420);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("ARAZİ 2 BİRİM DEĞERLERİ"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    ValueGrid = addGrid(fieldLandValuesTable({}), this);
    ValueGrid->setKeyDelete(true);
    layout->addWidget(ValueGrid);
    // buttonRow fills in the two button pointers, so bindSaveAndCancel must come after it.
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindSaveAndCancel(BtnKayit, BtnVazgec);
}

void TFRMACDEGTAN::prepare()
{
    // Index 1 is tied to the field order of fieldLandValuesTable. The list is replaced, not
    // extended, so repeated calls add no duplicates.
    ValueGrid->rows().table().fields[1].choices = fieldLandKinds(dm_.main());
}

} // namespace definitions
