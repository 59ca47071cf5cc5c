#include "property/tfrmemdeglst.h"

#include "property/listed_columns.h"
#include "property/listed_rows_model.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

TFRMEMDEGLST::TFRMEMDEGLST(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMEMDEGLST"));
    setWindowTitle(QStringLiteral("El Değişmiş Zerpa Listesi"));
    setScreenRight(kPropertyRightCode);
    resize(1000, 500);
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("EL DEĞİŞMİŞ ESKİ ZERPA LİSTESİ"), this), 1);
    LEMHARNO = new QLabel(this);
    LEMHARNO->setFrameShape(QFrame::StyledPanel);
    LEMHARNO->setMinimumWidth(90);
    head->addWidget(LEMHARNO);
    layout->addLayout(head);

    model_ = new ListedRowsModel(this);
    model_->setColumns(ListedColumns{
        {QStringLiteral("Mük.No"), [](const ListedRow& r) { return plainText(r.value("MUKNO")); }, true},
        {QStringLiteral("Adı Soyadı"), [](const ListedRow& r) { return personName(r); }},
        listedKindColumn(),
        {QStringLiteral("Yılı"), [](const ListedRow& r) { return plainText(r.value("YIL")); }},
        {QStringLiteral("Hisse"), [](const ListedRow& r) { return pairText(r.value("HISNIS1"), "/", r.value("HISNIS2")); }},
    } + listedPlaceColumns() + ListedColumns{
        {QStringLiteral("Beyan"), [](const ListedRow& r) { return amountText(r.value("BEYAN")); }, true},
    });
    Grid = listedGrid(this, model_);
    layout->addWidget(Grid, 1);
    auto* bottom = new QHBoxLayout;
    CbYil = new QCheckBox(QStringLiteral("Beyan Yıllarına Göre Listele"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    bottom->addWidget(CbYil);
    bottom->addStretch();
    bottom->addWidget(BtnCikis);
    layout->addLayout(bottom);

    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(0); });
    connect(CbYil, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
}

void TFRMEMDEGLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { SORGULA(); });
}

void TFRMEMDEGLST::SORGULA()
{
    const bool byYear = CbYil->isChecked();
    model_->setRows(changedOwnerRows(dm_.main(), var(QStringLiteral("InputTaxpayerNo")).toLongLong(), byYear));
    // The declared value belongs to the list by declaration year only.
    Grid->setColumnHidden(14, !byYear);
    if (model_->rowCount() > 0) Grid->setCurrentIndex(model_->index(0, 0));
    showCurrent();
}

void TFRMEMDEGLST::showCurrent()
{
    const ListedRow* r = model_->row(Grid->currentIndex().row());
    LEMHARNO->setText(r ? plainText(r->value("EMHARNO")) : QString());
}

} // namespace property
