/*
 * Lets the user pick one of the persons belonging to a taxpayer number. The number must be set
 * before the window is shown, because showing it reads the persons into a row list and copies them
 * to the grid. Button, double click and Enter all lead to the same choice, which stores the
 * person's number and closes the window. The result is empty after any other way out.
 */
#include "registry/tfrmmuksec.h"

#include "registry/search_dialog.h"
#include "shell/handler_boundary.h"
#include "shell/list_grids.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace registry {

TFRMMUKSEC::TFRMMUKSEC(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent) : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMMUKSEC"));
    setWindowTitle(QStringLiteral("MÜKELLEF SEÇ"));
    setScreenRight(kTaxpayerRightCode);
    resize(760, 360);
    auto* layout = new QVBoxLayout(this);
    LBaslik = new QLabel(QStringLiteral("MÜKELLEF SİCİL  LİSTESİ"), this);
    LBaslik->setAlignment(Qt::AlignCenter);
    layout->addWidget(LBaslik);
    // The captions must stand in the order of the cell list in activate().
    Grid = new QTableWidget(0, 6, this);
    Grid->setHorizontalHeaderLabels({QStringLiteral("Mükellef No"), QStringLiteral("Ortak Sicil"),
                                     QStringLiteral("Türü"), QStringLiteral("Sicil Açıklama Bilgisi"),
                                     QStringLiteral("Baba Adı"), QStringLiteral("T.C.Kimlik No")});
    shell::setUpListGrid(Grid);
    Grid->setColumnWidth(3, 230);
    layout->addWidget(Grid, 1);
    BtnSec = new QPushButton(QStringLiteral("F5-Seç"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {BtnSec, BtnCikis}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindCommand(shell::Command::Save, BtnSec, [this] { choose(); });
    // Cleared before closing, so the caller finds no choice after leaving.
    bindCommand(shell::Command::Exit, BtnCikis, [this] {
        chosen_.reset();
        closeFromButton(false);
    });
    // Goes through the command and not straight to choose(), so a double click takes the same path
    // as the button and Enter.
    connect(Grid, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Save); });
    shell::runCommandOnEnter(Grid, *this, shell::Command::Save);
}

void TFRMMUKSEC::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

// Each opening starts afresh: an earlier choice is dropped first. Grid row i shows rows_[i], and
// choose() relies on that, so the grid must not be sorted on its own.
void TFRMMUKSEC::activate()
{
    chosen_.reset();
    // Emptied before the read, so a failing query leaves no persons of the previous taxpayer on
    // screen.
    Grid->setRowCount(0);
    rows_ = voucherPersons(dm_.main(), taxpayerNo_);
    Grid->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const VoucherPersonRow& r = rows_[i];
        const QStringList cells = {
            QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.PRGText(), r.BILGI(), r.BABA, r.TCKNO};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            // The first two columns are numbers and are right-aligned.
            if (c < 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(i, c, item);
        }
    }
    // With the first row current, Enter or F5 can take it at once.
    if (!rows_.isEmpty()) Grid->selectRow(0);
    Grid->setFocus();
}

void TFRMMUKSEC::choose()
{
    const int row = Grid->currentRow();
    // currentRow() is -1 in an empty grid; the user is then warned and the window stays open.
    if (row < 0 || row >= rows_.size()) {
        shell::showWarning(kNoPersonChosenMessage);
        return;
    }
    // Stored before closing, so the choice is in place when the caller goes on.
    chosen_ = rows_[row].TEKSICNO;
    closeFromButton(true);
}

} // namespace registry
