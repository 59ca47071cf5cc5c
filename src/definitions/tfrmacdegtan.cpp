#include "definitions/tfrmacdegtan.h"

#include "definitions/type_tables.h"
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
    auto* buttons = new QHBoxLayout;
    BtnKayit = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BtnVazgec = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    for (QPushButton* b : {BtnKayit, BtnVazgec}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    bindSaveAndCancel(BtnKayit, BtnVazgec);
}

void TFRMACDEGTAN::prepare()
{
    ValueGrid->rows().table().fields[1].choices = fieldLandKinds(dm_.main());
}

} // namespace definitions
