/*
 * Shows a single voucher, its header fields and its lines, without any way to edit them. Each
 * showing runs FormActivate, which reads the taxpayer panel, the header and the lines for the key
 * last given to open(). The only command is the exit.
 */
#include "accruals/tfrmthkdet1.h"

#include "accruals/line_state.h"
#include "accruals/tfrmtahak.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKDET1::TFRMTHKDET1(shell::TDM& dm, shell::GlobalSettings&, QWidget* parent)
    : ZForm(parent), dm_(dm)
{
    setObjectName(QStringLiteral("TFRMTHKDET1"));
    setWindowTitle(QStringLiteral("TAHAKKUK FİŞ DETAYI"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kAccrualRight);
    resize(900, 600);
    auto* layout = new QVBoxLayout(this);

    layout->addWidget(taxpayerBox(this));

    auto* voucher = new QGroupBox(QStringLiteral(" TAHAKKUK FİŞ BİLGİLERİ"), this);
    auto* vg = new QGridLayout(voucher);
    // Here c counts pairs of caption and field, each taking two layout columns: field(0, 2, ...)
    // puts the caption in column 4 and the edit in column 5. The edit comes in by reference, so
    // the call fills the class member itself.
    const auto field = [&](int r, int c, const QString& caption, QLineEdit*& edit) {
        vg->addWidget(new QLabel(caption, voucher), r, c * 2);
        edit = new QLineEdit(voucher);
        edit->setReadOnly(true);
        vg->addWidget(edit, r, c * 2 + 1);
    };
    field(0, 0, QStringLiteral(" Fiş Numarası"), EDFISNO);
    field(0, 1, QStringLiteral(" Fiş Tarihi"), EDTARIH);
    field(0, 2, QStringLiteral(" Tahs. Türü"), EDTHSDUR);
    field(1, 0, QStringLiteral(" Açıklama"), EDACIK);
    field(1, 1, QStringLiteral(" Düzenleyen"), EDDUZ);
    layout->addWidget(voucher);

    auto* linesBox = new QGroupBox(QStringLiteral("HAREKET LİSTESİ"), this);
    auto* lv = new QVBoxLayout(linesBox);
    // The eight columns, their titles and the cells built in FormActivate must agree in number and
    // order.
    DBGrid1 = new QTableWidget(0, 8, linesBox);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Har. No"), QStringLiteral("Dönem"), QStringLiteral("Son.Öd.T."),
                                        QStringLiteral("Hesap Adı"), QStringLiteral("Tutar"), QStringLiteral("K.D.V"),
                                        QStringLiteral("Toplam"), QStringLiteral("Durum")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(3, 240);
    lv->addWidget(DBGrid1, 1);
    layout->addWidget(linesBox, 1);

    // buttonRow receives the address of BTCIK, which is null until then, so the command can be
    // bound only after this call.
    layout->addLayout(shell::buttonRow(this, {{&BTCIK, QStringLiteral("ESC-Çıkış")}}, shell::RowAlign::Right));
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });
}

void TFRMTHKDET1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

// Fills every field and the grid anew, as the window may still hold the voucher of an earlier
// showing.
void TFRMTHKDET1::FormActivate()
{
    db::Connection& c = dm_.main();
    const VoucherKey key = voucher_;
    const TaxpayerPanel p = readTaxpayerPanel(c, key.MUKNO, key.TEKSICNO);
    showTaxpayer(p, key.MUKNO);

    // Empty when the voucher is not found. The fields are then blanked rather than left with old
    // text, and the lines are not read, which leaves the grid without rows.
    const auto header = loadVoucher(c, key);
    EDFISNO->setText(header ? QString::number(header->THKFISNO) : QString());
    EDTARIH->setText(header ? header->TARIH.toString("dd.MM.yyyy") : QString());
    EDACIK->setText(header ? header->ACIK : QString());
    EDDUZ->setText(header ? issuerText(header->DUZ) : QString());
    EDTHSDUR->setText(header ? header->THSDUR : QString());
    lines_ = header ? voucherDetailLines(c, key) : QList<DetailLine>{};
    DBGrid1->setRowCount(int(lines_.size()));
    // One moment for all lines, so that two lines alike in their data cannot get different states
    // within one fill.
    const QDateTime at = now();
    for (int i = 0; i < lines_.size(); ++i) {
        const DetailLine& d = lines_[i];
        // The account code stands in for an account without a name.
        const QStringList cells = {QString::number(d.line.HARNO), d.DON(), d.line.VTAR.toString("dd.MM.yyyy"),
                                   d.YHADI.isEmpty() ? d.line.YHKOD : d.YHADI, d.line.TUTAR.toDisplay(),
                                   d.line.KDV.toDisplay(), d.line.TOPLAM().toDisplay(),
                                   lineState(d.line, StateVariant::DetailView, at)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            // Columns 4 to 6 are the amount, the VAT and their total.
            if (col >= 4 && col <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, col, item);
        }
    }
}

void TFRMTHKDET1::BTCIKClick()
{
    closeFromButton(false);
}

} // namespace accruals
