/*
 * Shows one taxpayer's unpaid accruals above the collections already made, with a total under
 * each, and starts new, changed or deleted collections from there. SORGUDET reads everything from
 * the database and fills both grids; the commands then use what it left in collections_ and
 * openTotal_. A row number in the lower grid is an index into collections_, so the two must only
 * be filled together. After a command that may have changed something, the lists are read again
 * instead of being patched.
 */
#include "collections/tfrmtahs.h"
#include "shell/right_codes.h"

#include "collections/collection_deletion_commands.h"
#include "collections/collection_list_panels.h"
#include "collections/tfrmtahsil.h"
#include "collections/tfrmthsdet.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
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

namespace {

const QString& kRight = shell::right_code::kCollections;

} // namespace

TFRMTAHS::TFRMTAHS(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTAHS"));
    setWindowTitle(QStringLiteral("TAHSİLAT İŞLEMLERİ"));
    setScreenRight(kRight);
    resize(900, 600);
    auto* root = new QVBoxLayout(this);
    root->addWidget(new QLabel(QStringLiteral("ÖDENMEMİŞ TAHAKKUK LİSTESİ"), this));
    // SORGUDET fills the cells of both grids by position, so the headings here and the cell lists
    // there have to keep the same order.
    DBGrid1 = collectionGrid(this, {QStringLiteral("T.D."), QStringLiteral("T.Fiş.No"), QStringLiteral("Thk.Tarihi"),
                          QStringLiteral("Açıklama"), QStringLiteral("Tutar"), QStringLiteral("Vade Dur.")});
    root->addWidget(DBGrid1, 1);
    auto* thk = new QHBoxLayout;
    thk->addStretch(1);
    thk->addWidget(new QLabel(QStringLiteral(" Tahakkuk Toplamı"), this));
    STTHK = new QLabel(this);
    thk->addWidget(STTHK);
    root->addLayout(thk);
    root->addWidget(new QLabel(QStringLiteral("TAHSİLAT LİSTESİ"), this));
    DBGrid2 = collectionGrid(this, {QStringLiteral("Fiş No"), QStringLiteral("Türü"), QStringLiteral("Mak.No"), QStringLiteral("Tarihi"),
                          QStringLiteral("Açıklama"), QStringLiteral("Tutar")});
    root->addWidget(DBGrid2, 1);
    auto* ths = new QHBoxLayout;
    ths->addStretch(1);
    ths->addWidget(new QLabel(QStringLiteral(" Tahsilat Toplamı"), this));
    STTHS = new QLabel(this);
    ths->addWidget(STTHS);
    root->addLayout(ths);
    for (QLabel* l : {STTHK, STTHS}) {
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setMinimumWidth(140);
        l->setFrameShape(QFrame::Panel);
    }
    root->addLayout(shell::buttonRow(this, {{&BitBtn1, QStringLiteral("F2-Yeni Tahsilat")},
                                            {&BitBtn2, QStringLiteral("F4-Değiştir")},
                                            {&BitBtn3, QStringLiteral("F10-Sil")},
                                            {&BitBtn4, QStringLiteral("ESC-Çıkış")}}));

    bindCommand(shell::Command::New, BitBtn1, [this] { YeniClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BitBtn2, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BitBtn3, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    bindCommand(shell::Command::Exit, BitBtn4, [this] { closeFromButton(false); });
    // A double click goes through the Change command and not straight to DegistirClick, so it
    // takes the same route as "F4-Değiştir".
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
}

void TFRMTAHS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Only shows made by the program refresh the screen; a window restored by the system keeps its
    // lists and the selected row.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}


// Also called after a collection screen closes, so buttons and lists are brought up to date
// together.
void TFRMTAHS::FormActivate()
{
    HAKVER();
    SORGUDET();
}

void TFRMTAHS::HAKVER()
{
    // The buttons start enabled each time and the rights then decide, so a state left by an
    // earlier call does not carry over.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) b->setEnabled(true);
    shell::applyRights(settings_, kRight,
                       {{BitBtn1, shell::Right::Add}, {BitBtn2, shell::Right::Change}, {BitBtn3, shell::Right::Delete}});
}

// Gives -1 when the grid has no current cell, for example when the taxpayer has no collections.
int TFRMTAHS::currentCollectionRow() const
{
    return DBGrid2->currentRow();
}

void TFRMTAHS::setCurrentCollectionRow(int index)
{
    // An index outside the grid is ignored and the selection stays where it was.
    if (index >= 0 && index < DBGrid2->rowCount()) DBGrid2->setCurrentCell(index, 0);
}

void TFRMTAHS::SORGUDET()
{
    db::Connection& c = dm_.main();
    const qint64 TSN = registryNo(), AB = taxpayerNo();
    // The state column stays empty on this screen.
    unpaid_ = unpaidVouchers(c, TSN, AB, false, now());
    collections_ = taxpayerCollections(c, TSN, AB, 0, false);
    // Kept in a member because YeniClick passes it to mayStartCollection; it is the total as of
    // the last refresh, not one read at the click.
    openTotal_ = openAccrualTotal(c, TSN, AB);
    // Shrinking the row count drops surplus rows, and setItem deletes the item it replaces, so the
    // grid needs no clearing first. The grid owns the new items.
    DBGrid1->setRowCount(int(unpaid_.size()));
    for (int i = 0; i < unpaid_.size(); ++i) {
        const UnpaidVoucherRow& r = unpaid_[i];
        const QList<QTableWidgetItem*> cells{collectionCell(r.THSDUR), collectionCell(QString::number(r.THKFISNO)), collectionCell(gridDateText(r.TARIH)),
                                             collectionCell(r.ACIK), collectionCell(r.TUT.toDisplay(), true), collectionCell(QString())};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, cells[col]);
    }
    DBGrid2->setRowCount(int(collections_.size()));
    for (int i = 0; i < collections_.size(); ++i) {
        const CollectionRow& r = collections_[i];
        const QList<QTableWidgetItem*> cells{collectionCell(QString::number(r.THSFISNO)), collectionCell(r.ODTUR), collectionCell(QString::number(r.MAKNO)),
                                             collectionCell(gridDateText(r.TARIH)), collectionCell(r.ACIK), collectionCell(r.TUTAR.toDisplay(), true)};
        for (int col = 0; col < cells.size(); ++col) DBGrid2->setItem(i, col, cells[col]);
    }
    // The cursor stands on the last voucher.
    if (!collections_.isEmpty()) DBGrid2->setCurrentCell(int(collections_.size()) - 1, 0);
    STTHK->setText(openTotal_.toDisplay());
    // This total comes from a query of its own and is not the sum of the rows shown above it.
    STTHS->setText(receiptLinesTotal(c, TSN, AB).toDisplay());
}

void TFRMTAHS::YeniClick()
{
    // A refusal ends the command before any screen opens, and the lists stay as they are.
    if (!mayStartCollection(registryNo(), openTotal_)) return;
    openCollectionScreen(CollectionMode::New, registryNo(), taxpayerNo(), 0);
    // Refreshes whether or not a collection was saved, since the screen's result is not looked at.
    FormActivate();
}

void TFRMTAHS::DegistirClick()
{
    const int row = currentCollectionRow();
    // Covers both no selection (-1) and a row beyond the list; either way the command does
    // nothing.
    if (row < 0 || row >= collections_.size()) return;
    // Refers into collections_, which the refresh below replaces, so r must not be used after that
    // call.
    const CollectionRow& r = collections_[row];
    const ChangeResult done =
        openForChange(CollectionView::SmallScreen, registryNo(), taxpayerNo(), r.THSFISNO, r.THSTUR, r.VEZ);
    // Only these two routes lead to a refresh; with any other result the lists and the selected
    // row stay untouched.
    if (done.route == ChangeRoute::CollectionScreen || done.route == ChangeRoute::Detail) FormActivate();
}

void TFRMTAHS::SilClick()
{
    const int row = currentCollectionRow();
    if (row < 0 || row >= collections_.size()) return;
    const CollectionRow& r = collections_[row];
    const UndoRequest u = undoRequestOf(r, registryNo(), taxpayerNo(), UndoPlace::SmallScreen);
    // The request is built from the selected row and carries the taxpayer's numbers along;
    // deleteCollection receives the settings and the screen's present time with it.
    const UndoOutcome done = deleteCollection(dm_.main(), settings_, u, now()).outcome;
    // A failed deletion also reads the lists again, so the grid shows what the database holds
    // afterwards. Other outcomes leave the selection in place. Rights are not applied anew here,
    // unlike after a new or changed collection.
    if (done == UndoOutcome::Done || done == UndoOutcome::Failed) SORGUDET();
}

} // namespace collections
