/*
 * Builds the screen for the late-payment interest rates from one grid over interestRatesTable(),
 * with a delete item and the save and cancel buttons. Editing and saving are left to
 * ReferenceScreen; the one step added here is the refresh in afterSave().
 */
#include "definitions/tfrmfaiztan.h"

#include "definitions/interest_rates.h"
#include "shell/calculations.h"
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

TFRMFAIZTAN::TFRMFAIZTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kInterestRatesRight, parent)
{
    setObjectName("TFRMFAIZTAN");
    setWindowTitle(QStringLiteral("GECİKME FAİZİ TANIMLARI"));
    resize(420, 460);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("GECİKME FAİZİ TANIMLARI"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    RateGrid = addGrid(interestRatesTable(), this);
    layout->addWidget(RateGrid);
    KayitSil = addDeleteItem(RateGrid, QStringLiteral("Kayıt Sil"));
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    // buttonRow() sets both button pointers through their addresses, so the binding has to come
    // after it.
    bindSaveAndCancel(BtnKayit, BtnVazgec);
}

void TFRMFAIZTAN::afterSave()
{
    shell::refreshProgramRates();
}

} // namespace definitions
