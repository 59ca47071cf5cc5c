#include "property/tfrmhisse.h"

#include "property/listed_columns.h"
#include "property/listed_rows_model.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

TFRMHISSE::TFRMHISSE(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMHISSE"));
    setWindowTitle(QStringLiteral("MÜŞTEREK ZERPA HİSSE LİSTESİ"));
    setScreenRight(kPropertyRightCode);
    resize(1000, 450);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ZERPA MÜŞTEREK HİSSE LİSTESİ"), this));
    model_ = new ListedRowsModel(this);
    model_->setColumns(ListedColumns{
        {QStringLiteral("Mük.No"), [](const ListedRow& r) { return plainText(r.value("MUKNO")); }, true},
        {QStringLiteral("Adı Soyadı"), [](const ListedRow& r) { return personName(r); }},
        listedKindColumn(),
        {QStringLiteral("Hisse"), [](const ListedRow& r) { return pairText(r.value("HISNIS1"), "/", r.value("HISNIS2")); }},
    } + listedPlaceColumns());
    Grid = listedGrid(this, model_);
    layout->addWidget(Grid, 1);
    auto* buttons = new QHBoxLayout;
    BtnSec = new QPushButton(QStringLiteral("F5-Seç"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtnSec, BtnCikis}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);
    bindCommand(shell::Command::Save, BtnSec, [this] { closeFromButton(0); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(0); });
    connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Save); });
}

void TFRMHISSE::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { SORGULA(); });
}

void TFRMHISSE::SORGULA()
{
    DeedEntry entry;
    entry.PAFTA = var(QStringLiteral("InputPafta")).toString();
    entry.ADA = var(QStringLiteral("InputAda")).toString();
    entry.PARSEL = var(QStringLiteral("InputParsel")).toString();
    entry.CILT = var(QStringLiteral("InputCilt")).toString();
    entry.SAYFA = var(QStringLiteral("InputSayfa")).toString();
    model_->setRows(coOwners(dm_.main(), entry));
    if (model_->rowCount() > 0) Grid->setCurrentIndex(model_->index(0, 0));
}

} // namespace property
