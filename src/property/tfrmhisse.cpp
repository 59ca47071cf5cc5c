/*
 * Shows who shares one title-deed entry. The caller sets the entry first, and SORGULA reads the
 * co-owners for it and makes the first row current. The buttons and a double click all end in
 * closing the window with a false result, so a caller gets no choice from it.
 */
#include "property/tfrmhisse.h"

#include "property/listed_grid.h"
#include "property/listed_rows_model.h"
#include "property/property_record.h"
#include "property/property_views.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace property {

TFRMHISSE::TFRMHISSE(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent)
    : ListedGridForm(dm, QStringLiteral("TFRMHISSE"), QStringLiteral("MÜŞTEREK ZERPA HİSSE LİSTESİ"), {1000, 450}, parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("ZERPA MÜŞTEREK HİSSE LİSTESİ"), this));
    addGrid(layout, listedOwnerColumns() + ListedColumns{
        {QStringLiteral("Hisse"), [](const ListedRow& r) { return pairText(r.value("HISNIS1"), "/", r.value("HISNIS2")); }},
    } + listedPlaceColumns());
    layout->addLayout(shell::buttonRow(
        this, {{&BtnSec, QStringLiteral("F5-Seç")}, {&BtnCikis, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Save, BtnSec, [this] { closeFromButton(false); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // Runs the Save command instead of closing directly, so a double click takes the same way as
    // F5.
    connect(Grid, &QTableView::doubleClicked, this, [this] { runCommand(shell::Command::Save); });
}

void TFRMHISSE::SORGULA()
{
    model_->setRows(coOwners(dm_.main(), entry_));
    // An empty result has no index 0, 0 to select, hence the test.
    if (model_->rowCount() > 0) Grid->setCurrentIndex(model_->index(0, 0));
}

} // namespace property
