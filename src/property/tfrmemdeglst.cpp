/*
 * Shows the properties a taxpayer once declared that now belong to someone else. The caller sets
 * the taxpayer first; SORGULA then reads the rows for it, and the check box runs SORGULA again in
 * the other form of the list. The label at the top follows the current row through showCurrent.
 */
#include "property/tfrmemdeglst.h"

#include "property/listed_grid.h"
#include "property/listed_rows_model.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

TFRMEMDEGLST::TFRMEMDEGLST(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent)
    : ListedGridForm(dm, QStringLiteral("TFRMEMDEGLST"), QStringLiteral("El Değişmiş Zerpa Listesi"), {1000, 500}, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* head = new QHBoxLayout;
    head->addWidget(new QLabel(QStringLiteral("EL DEĞİŞMİŞ ESKİ ZERPA LİSTESİ"), this), 1);
    LEMHARNO = new QLabel(this);
    LEMHARNO->setFrameShape(QFrame::StyledPanel);
    LEMHARNO->setMinimumWidth(90);
    head->addWidget(LEMHARNO);
    layout->addLayout(head);

    addGrid(layout, listedOwnerColumns() + ListedColumns{
        {QStringLiteral("Yılı"), [](const ListedRow& r) { return plainText(r.value("YIL")); }},
        {QStringLiteral("Hisse"), [](const ListedRow& r) { return pairText(r.value("HISNIS1"), "/", r.value("HISNIS2")); }},
    } + listedPlaceColumns() + ListedColumns{
        {QStringLiteral("Beyan"), [](const ListedRow& r) { return amountText(r.value("BEYAN")); }, true},
    });
    auto* bottom = new QHBoxLayout;
    CbYil = new QCheckBox(QStringLiteral("Beyan Yıllarına Göre Listele"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BtnCikis->setAutoDefault(false);
    bottom->addWidget(CbYil);
    bottom->addStretch();
    bottom->addWidget(BtnCikis);
    layout->addLayout(bottom);

    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // Bound to clicked, which Qt sends for the user's clicks and not for setChecked, so setting
    // the box from code does not read the list.
    connect(CbYil, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    // Made after addGrid because a view gets its selection model together with its model; setting
    // another model on Grid later would leave this connection on the old one.
    connect(Grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] { showCurrent(); });
}

void TFRMEMDEGLST::SORGULA()
{
    const bool byYear = CbYil->isChecked();
    model_->setRows(changedOwnerRows(dm_.main(), taxpayer_, byYear));
    // The declared value belongs to the list by declaration year only.
    Grid->setColumnHidden(14, !byYear);
    if (model_->rowCount() > 0) Grid->setCurrentIndex(model_->index(0, 0));
    // With no rows no current row is set above, so this call is what clears the number left from
    // an earlier list.
    showCurrent();
}

void TFRMEMDEGLST::showCurrent()
{
    const ListedRow* r = model_->row(Grid->currentIndex().row());
    LEMHARNO->setText(r ? plainText(r->value("EMHARNO")) : QString());
}

} // namespace property
