/*
 * Checks the collection vouchers its opener hands in and lists what is wrong with them, one row
 * for each error. Every showing by the program throws the last result away and runs the check
 * again over openerRows, so the opener must fill that list before the window is shown. errors_ and
 * the grid are filled in the same order, and the double click relies on this to get from a row to
 * its voucher. The correction itself happens on the collection screen, which is reached through
 * the screen registry once the change right has been confirmed.
 */
#include "collections/tfrmthskont.h"

#include "collections/collection_api.h"
#include "collections/collection_codes.h"
#include "collections/collection_deletion.h"
#include "collections/tfrmtahsil.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "shell/screen_panels.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace collections {

TFRMTHSKONT::TFRMTHSKONT(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHSKONT"));
    setWindowTitle(QStringLiteral("TAHSİLAT KONTROLÜ"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Reached from the collection lists, whose right it belongs to.
    setScreenRight(kCollectionRightCode);
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Düzeltmek İçin Çift Tıklayınız"), this);
    layout->addWidget(Label1);
    auto* caption = new QLabel(QStringLiteral("TAHSİLAT HATA LİSTESİ"), this);
    caption->setAlignment(Qt::AlignCenter);
    layout->addWidget(caption);
    DBGrid1 = new QTableWidget(0, cCount, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Sicil No"), QStringLiteral("Mükellef No"),
                                        QStringLiteral("Ths No"), QStringLiteral("Tarih"), QStringLiteral("Ths Dur."),
                                        QStringLiteral("Makbuz No"), QStringLiteral("Tutar"),
                                        QStringLiteral("Açıklama")});
    shell::setUpListGrid(DBGrid1);
    layout->addWidget(DBGrid1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    // With auto-default off, Enter pressed elsewhere in the window does not count as this button.
    BitBtn1->setAutoDefault(false);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Exit, BitBtn1, [this] { BitBtn1Click(); });
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this,
            [this] { shell::runGuarded([this] { DBGrid1DblClick(); }); });
}

void TFRMTHSKONT::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; skipping them keeps the check from running again under the user's hands.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// The old errors and rows go before the check starts, so a check that throws leaves an empty list
// and not the errors of an earlier showing.
void TFRMTHSKONT::FormActivate()
{
    errors_.clear();
    DBGrid1->setRowCount(0);
    errors_ = checkCollections(dm_.main(), openerRows);
    fillGrid();
    HAKVER();
}

void TFRMTHSKONT::HAKVER()
{
    // The correction changes a voucher: its hint is shown as usable only with the change letter;
    // the double click asks the same right again.
    Label1->setEnabled(true);
    shell::applyRights(settings_, kCollectionRightCode, {{Label1, shell::Right::Change}});
}

void TFRMTHSKONT::fillGrid()
{
    DBGrid1->setRowCount(int(errors_.size()));
    for (int r = 0; r < errors_.size(); ++r) {
        const CheckError& e = errors_[r];
        const QStringList cells{QString::number(e.HARNO),       QString::number(e.MUKNO),
                                QString::number(e.THKFISNO),    e.TARIH.toString(QStringLiteral("dd.MM.yyyy")),
                                voucherKindText(e.THSDUR),      QString::number(e.GEC),
                                e.TUTAR.toDisplay(),            e.ACIK};
        // The cells above stand in the order of the Column enum, as do the header captions; a new
        // column has to be added in all three places or cells[col] goes past the end.
        for (int col = 0; col < cCount; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == cTutar || col == cMakbuz) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(r, col, item);
        }
    }
    if (!errors_.isEmpty()) DBGrid1->selectRow(0);
}

// The current row is -1 when no cell is current, hence the range test before errors_ is indexed.
// The check is not run again after the dialog, so the rows stay as the last showing found them.
void TFRMTHSKONT::DBGrid1DblClick()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= errors_.size()) return;
    const CheckError& e = errors_[row];
    // Only this system's normal vouchers are corrected on the collection screen.
    if (e.THKFISNO == 0 || e.THSDUR != kNormalVoucher) return;
    if (!shell::isAllowed(settings_, kCollectionRightCode, shell::Right::Change)) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMTAHSIL>(QStringLiteral("TFRMTAHSIL"));
    if (!screen) return;
    // open() sets mode and voucher first and mayOpen() is asked before the dialog runs, so a
    // refusal shows only the message.
    screen->open({CollectionMode::Change, e.MUKNO, e.HARNO, e.THKFISNO, std::nullopt});
    if (!screen->mayOpen()) {
        shell::showWarning(shell::kNoRightMessage);
        return;
    }
    runCollectionDialog(*screen);
}

void TFRMTHSKONT::BitBtn1Click()
{
    errors_.clear();
    DBGrid1->setRowCount(0);
    closeFromButton(false);
}

} // namespace collections
