/*
 * Lets the user pick a cashier desk from a list and keeps the result in desk_ for the caller to
 * read. Each showing by the program reads the list again and starts desk_ at the workstation's
 * present desk; only choose() then changes it. The registry setting is read here but not written,
 * so putting the choice into effect is left to the caller.
 */
#include "definitions/tfrmvez.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace definitions {

TFRMVEZ::TFRMVEZ(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMVEZ");
    setWindowTitle(QStringLiteral("VEZNE SEÇİMİ"));
    // Every user may choose this workstation's desk: the start-up cannot go on without one.
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("TANIMLI VEZNE LİSTESİ"), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    DeskGrid = new QTableWidget(0, 4, this);
    DeskGrid->setHorizontalHeaderLabels({QStringLiteral("Vezne No"), QStringLiteral("Vezne Açıklaması"),
                                         QStringLiteral("Makbuz Seri"), QStringLiteral("Makbuz No")});
    shell::setUpListGrid(DeskGrid);
    DeskGrid->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(DeskGrid);
    layout->addLayout(shell::buttonRow(this, {{&BtnSec, QStringLiteral("F5-Seç")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));
    bindCommand(shell::Command::Save, BtnSec, [this] { choose(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // The double click runs the same command as the button, so both end in choose() with the
    // grid's current row.
    connect(DeskGrid, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Save); });
}

void TFRMVEZ::showEvent(QShowEvent* event)
{
    // A showing by the program is not spontaneous and starts afresh, which drops the result of an
    // earlier showing.
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMVEZ::activate()
{
    // Leaving without a choice gives back the desk the workstation has.
    desk_ = settings_.registry.VEZNO;
    desks_ = listDesks(dm_.main());
    DeskGrid->setRowCount(desks_.size());
    // The cursor starts on the first row and moves to the workstation's desk if it is listed. With
    // desks 1, 3 and 7, a setting of 3 gives row 1 and a setting of 9 leaves row 0; an empty list
    // gives -1, which selectDesk() ignores.
    int current = desks_.isEmpty() ? -1 : 0;
    for (int r = 0; r < desks_.size(); ++r) {
        const DeskRow& d = desks_[r];
        const QStringList cells = {QString::number(d.VEZNO), d.VEZNE, d.SERI, d.MAKNO};
        // The table owns its items and deletes the one it replaces, so filling it again on a later
        // showing leaks nothing.
        for (int c = 0; c < cells.size(); ++c) DeskGrid->setItem(r, c, new QTableWidgetItem(cells[c]));
        if (d.VEZNO == settings_.registry.VEZNO) current = r;
    }
    selectDesk(current);
}

void TFRMVEZ::selectDesk(int row)
{
    if (row >= 0 && row < desks_.size()) DeskGrid->setCurrentCell(row, 0);
}

void TFRMVEZ::choose()
{
    // Grid rows and desks_ are filled in the same order, so the row number serves as the index;
    // sorting the grid alone would pick the wrong desk. With no current row the screen stays open.
    const int row = DeskGrid->currentRow();
    if (row < 0 || row >= desks_.size()) return;
    desk_ = desks_[row].VEZNO;
    closeFromButton(true);
}

} // namespace definitions
