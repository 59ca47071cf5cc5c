#include "collections/tfrmtahs.h"
#include "shell/right_codes.h"

#include "collections/collection_deletion_commands.h"
#include "collections/tfrmthsdet.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/undm.h"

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

QTableWidget* grid(QWidget* parent, const QStringList& heads)
{
    auto* g = new QTableWidget(0, int(heads.size()), parent);
    g->setHorizontalHeaderLabels(heads);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->verticalHeader()->hide();
    return g;
}

QTableWidgetItem* cell(const QString& text, bool right = false)
{
    auto* item = new QTableWidgetItem(text);
    if (right) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

QString dateText(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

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
    DBGrid1 = grid(this, {QStringLiteral("T.D."), QStringLiteral("T.Fiş.No"), QStringLiteral("Thk.Tarihi"),
                          QStringLiteral("Açıklama"), QStringLiteral("Tutar"), QStringLiteral("Vade Dur.")});
    root->addWidget(DBGrid1, 1);
    auto* thk = new QHBoxLayout;
    thk->addStretch(1);
    thk->addWidget(new QLabel(QStringLiteral(" Tahakkuk Toplamı"), this));
    STTHK = new QLabel(this);
    thk->addWidget(STTHK);
    root->addLayout(thk);
    root->addWidget(new QLabel(QStringLiteral("TAHSİLAT LİSTESİ"), this));
    DBGrid2 = grid(this, {QStringLiteral("Fiş No"), QStringLiteral("Türü"), QStringLiteral("Mak.No"), QStringLiteral("Tarihi"),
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
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F2-Yeni Tahsilat"), this);
    BitBtn2 = new QPushButton(QStringLiteral("F4-Değiştir"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F10-Sil"), this);
    BitBtn4 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, BitBtn4}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    root->addLayout(buttons);

    bindCommand(shell::Command::New, BitBtn1, [this] { YeniClick(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BitBtn2, [this] { DegistirClick(); }, {kRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BitBtn3, [this] { SilClick(); }, {kRight, shell::Right::Delete});
    bindCommand(shell::Command::Exit, BitBtn4, [this] { closeFromButton(0); });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
}

void TFRMTAHS::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

qint64 TFRMTAHS::registryNo() const
{
    return var(QStringLiteral("InputRegistryNo")).toLongLong();
}

qint64 TFRMTAHS::taxpayerNo() const
{
    return var(QStringLiteral("InputTaxpayerNo")).toLongLong();
}

void TFRMTAHS::FormActivate()
{
    HAKVER();
    SORGUDET();
}

void TFRMTAHS::HAKVER()
{
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) b->setEnabled(true);
    shell::applyRights(settings_, kRight,
                       {{BitBtn1, shell::Right::Add}, {BitBtn2, shell::Right::Change}, {BitBtn3, shell::Right::Delete}});
}

int TFRMTAHS::currentCollectionRow() const
{
    return DBGrid2->currentRow();
}

void TFRMTAHS::setCurrentCollectionRow(int index)
{
    if (index >= 0 && index < DBGrid2->rowCount()) DBGrid2->setCurrentCell(index, 0);
}

void TFRMTAHS::SORGUDET()
{
    db::Connection& c = dm_.main();
    const qint64 TSN = registryNo(), AB = taxpayerNo();
    // The state column stays empty on this screen.
    unpaid_ = unpaidVouchers(c, TSN, AB, false, now());
    collections_ = taxpayerCollections(c, TSN, AB, 0, false);
    openTotal_ = openAccrualTotal(c, TSN, AB);
    DBGrid1->setRowCount(int(unpaid_.size()));
    for (int i = 0; i < unpaid_.size(); ++i) {
        const UnpaidVoucherRow& r = unpaid_[i];
        const QList<QTableWidgetItem*> cells{cell(r.THSDUR), cell(QString::number(r.THKFISNO)), cell(dateText(r.TARIH)),
                                             cell(r.ACIK), cell(r.TUT.toDisplay(), true), cell(QString())};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, cells[col]);
    }
    DBGrid2->setRowCount(int(collections_.size()));
    for (int i = 0; i < collections_.size(); ++i) {
        const CollectionRow& r = collections_[i];
        const QList<QTableWidgetItem*> cells{cell(QString::number(r.THSFISNO)), cell(r.ODTUR), cell(QString::number(r.MAKNO)),
                                             cell(dateText(r.TARIH)), cell(r.ACIK), cell(r.TUTAR.toDisplay(), true)};
        for (int col = 0; col < cells.size(); ++col) DBGrid2->setItem(i, col, cells[col]);
    }
    // The cursor stands on the last voucher.
    if (!collections_.isEmpty()) DBGrid2->setCurrentCell(int(collections_.size()) - 1, 0);
    STTHK->setText(openTotal_.toDisplay());
    STTHS->setText(receiptLinesTotal(c, TSN, AB).toDisplay());
}

void TFRMTAHS::YeniClick()
{
    if (!mayStartCollection(registryNo(), openTotal_)) return;
    openCollectionScreen(0, registryNo(), taxpayerNo(), 0);
    FormActivate();
}

void TFRMTAHS::DegistirClick()
{
    const int row = currentCollectionRow();
    if (row < 0 || row >= collections_.size()) return;
    const CollectionRow& r = collections_[row];
    const ChangeResult done =
        openForChange(CollectionView::SmallScreen, registryNo(), taxpayerNo(), r.THSFISNO, r.THSTUR, r.VEZ);
    if (done.route == ChangeRoute::CollectionScreen || done.route == ChangeRoute::Detail) FormActivate();
}

void TFRMTAHS::SilClick()
{
    const int row = currentCollectionRow();
    if (row < 0 || row >= collections_.size()) return;
    const CollectionRow& r = collections_[row];
    UndoRequest u;
    u.TEKSICNO = registryNo();
    u.MUKNO = taxpayerNo();
    u.THSFISNO = r.THSFISNO;
    u.MAKNO = r.MAKNO;
    u.TARIH = r.TARIH;
    u.TUTAR = r.TUTAR;
    u.VEZ = r.VEZ;
    u.THSTUR = r.THSTUR;
    u.place = UndoPlace::SmallScreen;
    const UndoOutcome done = deleteCollection(dm_.main(), settings_, u, now()).outcome;
    if (done == UndoOutcome::Done || done == UndoOutcome::Failed) SORGUDET();
}

} // namespace collections
