/*
 * Lists one taxpayer's accrual vouchers in an upper grid and the lines of the chosen voucher in a
 * lower one, with keys to add, change, delete and print. Each showing runs FormActivate, which
 * takes over the opening, reads the taxpayer panel and calls SORGULA. SORGULA refills vouchers_
 * with the upper grid and ends in showLines, which does the same for lines_ and the lower grid.
 * Row i of a grid stands for element i of its list, so the cursor row gives the voucher number.
 * Adding, changing and deleting end in SORGULA, so the screen shows what the database holds
 * afterwards.
 */
#include "accruals/tfrmthkdet.h"

#include "accruals/accrual_api.h"
#include "accruals/line_state.h"
#include "accruals/tfrmtahak.h"
#include "accruals/tqrthktopyaz.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {

QLabel* valueLabel(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setFrameShape(QFrame::StyledPanel);
    label->setMinimumWidth(120);
    return label;
}

// The titles fix the column count; the cells given to setCells and the column numbers used with
// them must keep the same order.
QTableWidget* readOnlyGrid(QWidget* parent, const QStringList& titles)
{
    auto* grid = new QTableWidget(0, int(titles.size()), parent);
    grid->setHorizontalHeaderLabels(titles);
    shell::setUpListGrid(grid);
    return grid;
}

// The row must exist already, so callers set the row count first. The grid owns the new items and
// deletes those they replace, which lets a refill run over filled rows.
void setCells(QTableWidget* grid, int row, const QStringList& cells, const QList<int>& right = {})
{
    for (int c = 0; c < cells.size(); ++c) {
        auto* item = new QTableWidgetItem(cells[c]);
        if (right.contains(c)) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setItem(row, c, item);
    }
}

} // namespace

TFRMTHKDET::TFRMTHKDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKDET"));
    setWindowTitle(QStringLiteral("MÜKELLEF TAHAKKUK DETAYI"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kAccrualRight);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(taxpayerBox(this));

    auto* vouchersBox = new QGroupBox(QStringLiteral(" TAHAKKUK FİŞ LİSTESİ"), this);
    auto* vv = new QVBoxLayout(vouchersBox);
    DBGrid1 = readOnlyGrid(vouchersBox, {QStringLiteral("Fiş No"), QStringLiteral("Tarihi"), QStringLiteral("Açıklama"),
                                         QStringLiteral("Tutarı")});
    DBGrid1->setColumnWidth(2, 320);
    vv->addWidget(DBGrid1, 1);
    auto* total = new QHBoxLayout;
    total->addStretch();
    total->addWidget(new QLabel(QStringLiteral("Toplam Tahakkuk"), vouchersBox));
    LTOPLAM = valueLabel(vouchersBox);
    LTOPLAM->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(LTOPLAM);
    vv->addLayout(total);
    layout->addWidget(vouchersBox, 1);

    auto* linesBox = new QGroupBox(QStringLiteral(" TAHAKKUK HAREKET LİSTESİ"), this);
    auto* lv = new QVBoxLayout(linesBox);
    DBGrid2 = readOnlyGrid(linesBox, {QStringLiteral("Son.Öd.T."), QStringLiteral("Hesap Adı"), QStringLiteral("Dönem"),
                                      QStringLiteral("Tutar"), QStringLiteral("K.D.V"), QStringLiteral("Toplam"),
                                      QStringLiteral("Öd.")});
    DBGrid2->setColumnWidth(1, 260);
    lv->addWidget(DBGrid2, 1);
    layout->addWidget(linesBox, 1);

    auto* buttons = new QHBoxLayout;
    BTEKLE = new QPushButton(QStringLiteral("F2-Ekle"), this);
    BTDEGIS = new QPushButton(QStringLiteral("F4-Değiştir"), this);
    BTSIL = new QPushButton(QStringLiteral("F10-Sil"), this);
    BTYAZ = new QPushButton(QStringLiteral("F7-Yazdır"), this);
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    // With autoDefault on, Enter pressed in a dialog could set off one of these buttons.
    for (QPushButton* b : {BTEKLE, BTDEGIS, BTSIL, BTYAZ, BTCIK}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindCommand(shell::Command::New, BTEKLE, [this] { BTEKLEClick(); },
                shell::CommandRight{kAccrualRight, shell::Right::Add});
    bindCommand(shell::Command::Change, BTDEGIS, [this] { BTDEGISClick(); },
                shell::CommandRight{kAccrualRight, shell::Right::Change});
    bindCommand(shell::Command::Delete, BTSIL, [this] { BTSILClick(); },
                shell::CommandRight{kAccrualRight, shell::Right::Delete});
    // Print and exit are bound without a right; for printing, only a view-only opening turns the
    // button off.
    bindCommand(shell::Command::Print, BTYAZ, [this] { BTYAZClick(); });
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });

    // Moving between columns of one row reads nothing again. While SORGULA fills the grid,
    // filling_ holds this back, because SORGULA calls showLines itself once the cursor is placed.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int current, int, int previous, int) {
        if (!filling_ && current != previous) shell::runGuarded([this] { showLines(); });
    });
}

void TFRMTHKDET::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

// The opening is copied into members first, since SORGULA and the key handlers work from MUKNO_
// and TEKSICNO_. A later open() therefore changes nothing until the next showing.
void TFRMTHKDET::FormActivate()
{
    MUKNO_ = opening_.MUKNO;
    TEKSICNO_ = opening_.TEKSICNO;
    viewOnly_ = opening_.viewOnly;
    panel_ = readTaxpayerPanel(dm_.main(), MUKNO_, TEKSICNO_);
    showTaxpayer(panel_, MUKNO_);
    SORGULA();
    // Set both ways because the window can be shown again after a view-only opening. HAKVER comes
    // after it and is left out for viewing, so the rights have no say over keys that must stay
    // off.
    for (QPushButton* b : {BTEKLE, BTDEGIS, BTSIL, BTYAZ}) b->setEnabled(!viewOnly_);
    if (!viewOnly_) HAKVER();
}

void TFRMTHKDET::HAKVER()
{
    shell::applyRights(settings_, kAccrualRight,
                       {{BTEKLE, shell::Right::Add}, {BTDEGIS, shell::Right::Change}, {BTSIL, shell::Right::Delete}});
}

// Puts the cursor on keepTHKFISNO, or on the first row when that number is 0 or no longer listed.
// With vouchers 41, 42 and 43, keeping 42 gives row 1; once 42 is deleted, the cursor goes to row
// 0.
void TFRMTHKDET::SORGULA(qint64 keepTHKFISNO)
{
    db::Connection& c = dm_.main();
    // Raised before the row count changes, as that can already move the current cell.
    filling_ = true;
    vouchers_ = taxpayerVouchers(c, MUKNO_, TEKSICNO_);
    // A holder may have thousands of vouchers: the grid is painted once, when it is full.
    DBGrid1->setUpdatesEnabled(false);
    DBGrid1->setRowCount(int(vouchers_.size()));
    int current = vouchers_.isEmpty() ? -1 : 0;
    for (int i = 0; i < vouchers_.size(); ++i) {
        const VoucherRow& v = vouchers_[i];
        setCells(DBGrid1, i, {QString::number(v.THKFISNO), v.TARIH.toString("dd.MM.yyyy"), v.ACIK, v.TUTAR.toDisplay()},
                 {3});
        if (v.THKFISNO == keepTHKFISNO) current = i;
    }
    DBGrid1->setUpdatesEnabled(true);
    if (current >= 0) DBGrid1->setCurrentCell(current, 0);
    filling_ = false;
    LTOPLAM->setText(taxpayerAccrualTotal(c, MUKNO_, TEKSICNO_).toDisplay());
    // Needed even when the cursor row has not moved, since another voucher may now stand in that
    // row.
    showLines();
}

// Returns 0 when no row is current or the list is empty; callers take only numbers above 0 as a
// voucher.
qint64 TFRMTHKDET::currentVoucher() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < vouchers_.size() ? vouchers_[row].THKFISNO : 0;
}

void TFRMTHKDET::showLines()
{
    const qint64 number = currentVoucher();
    lines_ = number > 0 ? voucherDetailLines(dm_.main(), {TEKSICNO_, MUKNO_, number}) : QList<DetailLine>{};
    DBGrid2->setRowCount(int(lines_.size()));
    // Taken once, so that the states of all lines are judged at the same moment.
    const QDateTime at = now();
    for (int i = 0; i < lines_.size(); ++i) {
        const DetailLine& d = lines_[i];
        setCells(DBGrid2, i,
                 {d.line.VTAR.toString("dd.MM.yyyy"), d.YHADI.isEmpty() ? d.line.YHKOD : d.YHADI, d.DON(),
                  d.line.TUTAR.toDisplay(), d.line.KDV.toDisplay(), d.line.TOPLAM().toDisplay(),
                  lineState(d.line, StateVariant::Detail, at)},
                 {3, 4, 5});
        // Relies on setCells having just created the item of column 6, the state.
        QTableWidgetItem* state = DBGrid2->item(i, 6);
        state->setForeground(Qt::red);
        QFont f = state->font();
        f.setBold(true);
        state->setFont(f);
    }
}

void TFRMTHKDET::BTEKLEClick()
{
    const auto saved = newVoucher(MUKNO_, TEKSICNO_);
    // Without a save the cursor stays on the voucher it was on.
    SORGULA(saved.value_or(currentVoucher()));
}

void TFRMTHKDET::BTDEGISClick()
{
    const qint64 number = currentVoucher();
    if (number <= 0) return;
    changeVoucher(MUKNO_, TEKSICNO_, number);
    SORGULA(number);
}

void TFRMTHKDET::BTSILClick()
{
    const qint64 number = currentVoucher();
    if (number <= 0) return;
    DeletionRequest request;
    // The key starts with TEKSICNO, while readTaxpayerPanel and taxpayerVouchers take MUKNO first.
    // Both are qint64, so a swap would compile unnoticed.
    request.key = {TEKSICNO_, MUKNO_, number};
    request.place = DeletionPlace::Detail;
    request.panel = panel_;
    deleteVoucherAsked(dm_.main(), settings_, request, now(), afterDeletionStart);
    // If the voucher is still there the cursor returns to it, otherwise it goes to the first row.
    SORGULA(number);
}

// Covers the whole taxpayer, whichever voucher is chosen. The lines are read at the click, but the
// panel is the one read at the showing.
void TFRMTHKDET::BTYAZClick()
{
    const TQRTHKTOPYAZ layout(shell::reportHeader(settings_, now().date()));
    report::previewOrPrint(layout.render(panel_, unpaidLines(dm_.main(), TEKSICNO_, MUKNO_)), settings_.ETANIM.ONIZ);
}

void TFRMTHKDET::BTCIKClick()
{
    closeFromButton(false);
}

} // namespace accruals
