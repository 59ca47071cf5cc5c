#include "accruals/tfrmthklist3.h"
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/tqrthklist3.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKLIST3::TFRMTHKLIST3(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKLIST3"));
    setWindowTitle(QStringLiteral("TAHAKKUK LİSTESİ (Tahakkuk Fişleri Bazında)"));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(1000, 620);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    CBDON = new QComboBox(this);
    CBYIL = new QComboBox(this);
    top->addWidget(new QLabel(QStringLiteral(" Thk.Dönemi"), this), 0, 0);
    top->addWidget(CBDON, 1, 0);
    top->addWidget(new QLabel(QStringLiteral(" Thk. Yılı"), this), 0, 1);
    top->addWidget(CBYIL, 1, 1);
    auto* sortBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QHBoxLayout(sortBox);
    Siralama = new QButtonGroup(sortBox);
    const QStringList sorts{QStringLiteral("Mükellef No"), QStringLiteral("Adı,Soyadı"), QStringLiteral("Sicil No"),
                            QStringLiteral("Fiş Numarası")};
    for (int i = 0; i < sorts.size(); ++i) {
        auto* b = new QRadioButton(sorts[i], sortBox);
        b->setChecked(i == 0);
        Siralama->addButton(b, i);
        sl->addWidget(b);
    }
    top->addWidget(sortBox, 0, 2, 2, 1);
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    top->addWidget(SBISLEM, 1, 3);
    layout->addLayout(top);

    auto* gridBox = new QGroupBox(QStringLiteral("TAHAKKUK LİSTESİ"), this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel({QStringLiteral("Fiş No"), QStringLiteral("Thk.Tarihi"), QStringLiteral("Tek Sicil No"),
                               QStringLiteral("Mük.No"), QStringLiteral("Durumu"), QStringLiteral("Adı Ve Soyadı"),
                               QStringLiteral("Fiş Açıklaması"), QStringLiteral("Fiş Toplamı")},
                              {7}, this);
    DBGrid1 = listGrid(gridBox, model);
    DBGrid1->setToolTip(QStringLiteral("Fiş Detayı İçin Çift Tıklayınız..."));
    gl->addWidget(DBGrid1);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral(" TOPLAM"), gridBox));
    STTOPTHK = valueBox(gridBox, QStringLiteral("0"));
    STTOPTHK->installEventFilter(this);
    totals->addWidget(STTOPTHK);
    gl->addLayout(totals);
    layout->addWidget(gridBox);
    auto* buttons = new QHBoxLayout;
    BTYAZ = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    buttons->addWidget(BTYAZ);
    buttons->addWidget(BTCIK);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Print, BTYAZ, [this] { BTYAZClick(); });
    bindCommand(shell::Command::Exit, BTCIK, [this] { BTCIKClick(); });
    connect(SBISLEM, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(CBDON, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        periodNo = i <= 0 ? 0 : CBDON->itemData(i).toInt();
        autoQuery();
    });
    connect(CBYIL, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        yearNo = i <= 0 ? 0 : CBYIL->itemText(i).toInt();
        autoQuery();
    });
    connect(Siralama, &QButtonGroup::idClicked, this, [this](int) { autoQuery(); });
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { shell::runGuarded([this, index] { openVoucher(index.row()); }); });
}

bool TFRMTHKLIST3::queryAtOnce() const
{
    return settings_.registry.RSOR == QLatin1String("A");
}

void TFRMTHKLIST3::autoQuery()
{
    if (filling_ || !queryAtOnce()) return;
    shell::runGuarded([this] { SORGULA(); });
}

void TFRMTHKLIST3::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

bool TFRMTHKLIST3::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == STTOPTHK && event->type() == QEvent::MouseButtonDblClick) {
        shell::runGuarded([this] { computeTotal(); });
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMTHKLIST3::FormActivate()
{
    if (settings_.PrintingInProgress) return;
    if (!started_ && !settings_.ConnectFailed) {
        periodNo = firstOpenPeriod(dm_.main(), today());
        yearNo = settings_.registry.YIL.toInt();
    }
    started_ = true;
    filling_ = true;
    CBDON->clear();
    CBDON->addItem(QStringLiteral("TÜMÜ"), 0);
    for (const PeriodItem& p : propertyTaxPeriods(dm_.main())) CBDON->addItem(p.DONEM, p.DON);
    CBDON->setCurrentIndex(periodNo == 0 ? 0 : CBDON->findData(periodNo));
    CBYIL->clear();
    CBYIL->addItem(QStringLiteral("TÜMÜ"));
    for (int y : voucherYears(dm_.main())) CBYIL->addItem(QString::number(y));
    CBYIL->setCurrentIndex(yearNo == 0 ? 0 : CBYIL->findText(QString::number(yearNo)));
    filling_ = false;
    SBISLEM->setVisible(!queryAtOnce());
    model->clear();
    rows_.clear();
    STTOPTHK->setText(QStringLiteral("0"));
    if (queryAtOnce()) SORGULA();
}

void TFRMTHKLIST3::SORGULA()
{
    model->clear();
    rows_.clear();
    STTOPTHK->setText(QStringLiteral("0"));
    // A year's list is read with the progress window; "Vazgeç" leaves the list empty.
    {
        progress::ProgressWindow progress(QStringLiteral("Tahakkuk fiş listesi okunuyor..."), this);
        QList<VoucherAccrualRow> rows;
        qint64 done = 0;
        if (!forEachVoucherRow(dm_.main(), filter(), static_cast<VoucherSort>(qMax(0, Siralama->checkedId())),
                               [&](const VoucherAccrualRow& r) {
                                   rows << r;
                                   return progress.step(++done);
                               }))
            return;
        rows_ = std::move(rows);
    }
    model->reset(pagesOf<VoucherAccrualRow>(rows_, [](const VoucherAccrualRow& r) {
        return QStringList{QString::number(r.THKFISNO), r.TARIH.toString(u"dd.MM.yyyy"), QString::number(r.TEKSICNO),
                           QString::number(r.MUKNO),    statusText(r.DURKOD),            r.BILGI(),
                           r.ACIK,                      r.TOPTHK.toDisplay()};
    }));
    STTOPTHK->setText(QStringLiteral("0"));
    if (queryAtOnce()) computeTotal();
}

void TFRMTHKLIST3::computeTotal()
{
    STTOPTHK->setText(voucherListTotal(dm_.main(), filter()).toDisplay());
}

void TFRMTHKLIST3::openVoucher(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    openVoucherView(rows_[row].MUKNO, rows_[row].TEKSICNO, rows_[row].THKFISNO);
}

void TFRMTHKLIST3::BTYAZClick()
{
    const TQRTHKLIST3 layout(shell::reportHeader(settings_, today()));
    settings_.PrintingInProgress = true;
    lastPrint_ = printWithProgress(this, layout.layout(CBDON->currentText(), CBYIL->currentText()), settings_.ETANIM.ONIZ,
                                   [this](const std::function<bool(const QVariantList&)>& add) {
                                       for (const VoucherAccrualRow& r : rows_)
                                           if (!add(TQRTHKLIST3::values(r))) return false;
                                       return true;
                                   });
}

void TFRMTHKLIST3::BTCIKClick()
{
    model->clear();
    closeFromButton(0);
}

} // namespace accruals
