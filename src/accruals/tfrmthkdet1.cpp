#include "accruals/tfrmthkdet1.h"

#include "accruals/line_state.h"
#include "accruals/tfrmtahak.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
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

    auto* taxpayer = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* tg = new QGridLayout(taxpayer);
    const auto row = [&](int r, int c, const QString& caption, QLabel*& label) {
        tg->addWidget(new QLabel(caption, taxpayer), r, c * 2);
        label = new QLabel(taxpayer);
        label->setFrameShape(QFrame::StyledPanel);
        label->setMinimumWidth(120);
        tg->addWidget(label, r, c * 2 + 1);
    };
    row(0, 0, QStringLiteral(" Mükellef No"), LMUKNO);
    row(0, 1, QString(), LTCKNO);
    row(1, 0, QStringLiteral(" Adı Soyadı"), LADSOY);
    row(1, 1, QStringLiteral(" Baba Adı"), LBABA);
    row(2, 0, QStringLiteral(" Mesleği"), LMESLEK);
    row(2, 1, QStringLiteral(" Cinsiyeti"), LCINS);
    row(3, 0, QStringLiteral(" Durumu"), LDURUM);
    row(3, 1, QStringLiteral(" Adresi"), LADRES);
    layout->addWidget(taxpayer);

    auto* voucher = new QGroupBox(QStringLiteral(" TAHAKKUK FİŞ BİLGİLERİ"), this);
    auto* vg = new QGridLayout(voucher);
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

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BTCIK->setAutoDefault(false);
    buttons->addWidget(BTCIK);
    layout->addLayout(buttons);
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });
}

void TFRMTHKDET1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKDET1::FormActivate()
{
    db::Connection& c = dm_.main();
    const qint64 MUKNO = var(QStringLiteral("InputTaxpayerNo")).toLongLong();
    const qint64 TEKSICNO = var(QStringLiteral("InputRegistryNo")).toLongLong();
    const qint64 THKFISNO = var(QStringLiteral("InputSlipNo")).toLongLong();
    const TaxpayerPanel p = readTaxpayerPanel(c, MUKNO, TEKSICNO);
    LMUKNO->setText(p.found ? QString::number(MUKNO) : QString());
    LTCKNO->setText(p.TCKNO);
    LADSOY->setText(p.name);
    LBABA->setText(p.BABA);
    LMESLEK->setText(p.MESLEK);
    LCINS->setText(p.sex);
    LDURUM->setText(p.status);
    LADRES->setText(p.address);

    const VoucherKey key{TEKSICNO, MUKNO, THKFISNO};
    const auto header = loadVoucher(c, key);
    EDFISNO->setText(header ? QString::number(header->THKFISNO) : QString());
    EDTARIH->setText(header ? header->TARIH.toString("dd.MM.yyyy") : QString());
    EDACIK->setText(header ? header->ACIK : QString());
    EDDUZ->setText(header ? issuerText(header->DUZ) : QString());
    EDTHSDUR->setText(header ? header->THSDUR : QString());
    lines_ = header ? voucherDetailLines(c, key) : QList<DetailLine>{};
    DBGrid1->setRowCount(int(lines_.size()));
    const QDateTime at = now();
    for (int i = 0; i < lines_.size(); ++i) {
        const DetailLine& d = lines_[i];
        const QStringList cells = {QString::number(d.line.HARNO), d.DON(), d.line.VTAR.toString("dd.MM.yyyy"),
                                   d.YHADI.isEmpty() ? d.line.YHKOD : d.YHADI, d.line.TUTAR.toDisplay(),
                                   d.line.KDV.toDisplay(), d.line.TOPLAM().toDisplay(),
                                   lineState(d.line, StateVariant::DetailView, at)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col >= 4 && col <= 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, col, item);
        }
    }
}

void TFRMTHKDET1::BTCIKClick()
{
    closeFromButton(Tag);
}

} // namespace accruals
