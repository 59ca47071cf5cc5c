#include "accruals/tfrmthklist1.h"
#include "shell/right_codes.h"

#include "accruals/accrual_api.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/tfrmthkicmal.h"
#include "accruals/tqrthklist1.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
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

TFRMTHKLIST1::TFRMTHKLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKLIST1"));
    setWindowTitle(QStringLiteral("TAHAKKUK LİSTESİ (Mükellef Bazında)"));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(950, 620);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    CBAY = new QComboBox(this);
    CBAY->addItems({QStringLiteral("Tümü"), QStringLiteral("OCAK"), QStringLiteral("ŞUBAT"), QStringLiteral("MART"),
                    QStringLiteral("NİSAN"), QStringLiteral("MAYIS"), QStringLiteral("HAZİRAN"), QStringLiteral("TEMMUZ"),
                    QStringLiteral("AĞUSTOS"), QStringLiteral("EYLÜL"), QStringLiteral("EKİM"), QStringLiteral("KASIM"),
                    QStringLiteral("ARALIK")});
    CBDON = new QComboBox(this);
    CBYIL = new QComboBox(this);
    CBAKT = new QComboBox(this);
    CBAKT->addItems({QStringLiteral("Tümü"), QStringLiteral("Evet"), QStringLiteral("Hayır")});
    top->addWidget(new QLabel(QStringLiteral("İlgili Ay"), this), 0, 0);
    top->addWidget(CBAY, 1, 0);
    top->addWidget(new QLabel(QStringLiteral(" Thk.Dönemi"), this), 0, 1);
    top->addWidget(CBDON, 1, 1);
    top->addWidget(new QLabel(QStringLiteral(" Thk. Yılı"), this), 0, 2);
    top->addWidget(CBYIL, 1, 2);
    top->addWidget(new QLabel(QStringLiteral(" Muhasebe Aktarımı"), this), 0, 3);
    top->addWidget(CBAKT, 1, 3);
    auto* sortBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QHBoxLayout(sortBox);
    Siralama = new QButtonGroup(sortBox);
    const QStringList sorts{QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"), QStringLiteral("Adı,Soyadı")};
    for (int i = 0; i < sorts.size(); ++i) {
        auto* b = new QRadioButton(sorts[i], sortBox);
        b->setChecked(i == 0);
        Siralama->addButton(b, i);
        sl->addWidget(b);
    }
    top->addWidget(sortBox, 0, 4, 2, 1);
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    top->addWidget(SBISLEM, 1, 5);
    layout->addLayout(top);

    auto* gridBox = new QGroupBox(QStringLiteral("TAHAKKUK LİSTESİ"), this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel({QStringLiteral("Akt"), QStringLiteral("Mükellef No"), QStringLiteral("Tek Sicil No"),
                               QStringLiteral("Adı Ve Soyadı"), QStringLiteral("Baba Adı"), QStringLiteral("Durumu"),
                               QStringLiteral("Toplam Tahakkuk")},
                              {6}, this);
    DBGrid1 = listGrid(gridBox, model);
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
    BTICMAL = new QPushButton(QStringLiteral("F8-Tahakkuk İcmali"), this);
    BTYAZ = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    buttons->addWidget(BTICMAL);
    buttons->addWidget(BTYAZ);
    buttons->addWidget(BTCIK);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Summary, BTICMAL, [this] { BTICMALClick(); });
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
    for (QComboBox* box : {CBAY, CBAKT})
        connect(box, &QComboBox::currentIndexChanged, this, [this](int) { autoQuery(); });
    connect(Siralama, &QButtonGroup::idClicked, this, [this](int) { autoQuery(); });
    connect(DBGrid1, &QTableView::doubleClicked, this,
            [this](const QModelIndex& index) { shell::runGuarded([this, index] { openDetail(index.row()); }); });
}

bool TFRMTHKLIST1::queryAtOnce() const
{
    return settings_.registry.RSOR == QLatin1String("A");
}

void TFRMTHKLIST1::autoQuery()
{
    if (filling_ || !queryAtOnce()) return;
    shell::runGuarded([this] { SORGULA(); });
}

void TFRMTHKLIST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

bool TFRMTHKLIST1::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == STTOPTHK && event->type() == QEvent::MouseButtonDblClick) {
        shell::runGuarded([this] { computeTotal(); });
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMTHKLIST1::FormActivate()
{
    if (settings_.PrintingInProgress) return;
    if (!started_) {
        yearNo = settings_.registry.YIL.toInt();
        started_ = true;
    }
    filling_ = true;
    CBAY->setCurrentIndex(today().month());
    CBDON->clear();
    CBDON->addItem(QStringLiteral("TÜMÜ"), 0);
    for (const PeriodItem& p : propertyTaxPeriods(dm_.main())) CBDON->addItem(p.DONEM, p.DON);
    CBDON->setCurrentIndex(0);
    periodNo = 0;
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

TaxpayerListFilter TFRMTHKLIST1::filter() const
{
    TaxpayerListFilter f;
    f.month = qMax(0, CBAY->currentIndex());
    f.DON = periodNo;
    // A year missing from the box still filters with the year kept.
    f.year = yearNo;
    f.transfer = static_cast<TransferChoice>(qMax(0, CBAKT->currentIndex()));
    return f;
}

void TFRMTHKLIST1::SORGULA()
{
    model->clear();
    rows_.clear();
    STTOPTHK->setText(QStringLiteral("0"));
    // A year's list is read with the progress window; "Vazgeç" leaves the list empty.
    {
        progress::ProgressWindow progress(QStringLiteral("Tahakkuk listesi okunuyor..."), this);
        QList<TaxpayerAccrualRow> rows;
        qint64 done = 0;
        if (!forEachTaxpayerRow(dm_.main(), filter(), static_cast<TaxpayerSort>(qMax(0, Siralama->checkedId())),
                                [&](const TaxpayerAccrualRow& r) {
                                    rows << r;
                                    return progress.step(++done);
                                }))
            return;
        rows_ = std::move(rows);
    }
    model->reset(pagesOf<TaxpayerAccrualRow>(rows_, [](const TaxpayerAccrualRow& r) {
        return QStringList{r.Akt(),        QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.BILGI(), r.BABA,
                           statusText(r.DURKOD), r.TOPTHK.toDisplay()};
    }));
    STTOPTHK->setText(QStringLiteral("0"));
    if (queryAtOnce()) computeTotal();
}

void TFRMTHKLIST1::computeTotal()
{
    STTOPTHK->setText(taxpayerListTotal(dm_.main(), filter()).toDisplay());
}

void TFRMTHKLIST1::openDetail(int row)
{
    if (row < 0 || row >= rows_.size()) return;
    // Viewing only, for this opening alone: the detail's next opening from elsewhere has its keys.
    openAccrualDetail(rows_[row].MUKNO, rows_[row].TEKSICNO, true);
}

void TFRMTHKLIST1::BTICMALClick()
{
    auto* summary = dynamic_cast<TFRMTHKICMAL*>(shell::ScreenRegistry::instance().screen("TFRMTHKICMAL"));
    if (!summary) return;
    summary->takeFilter(filter(), CBDON->currentText(), CBYIL->currentText(), CBAY->currentText());
    settings_.NestedPrintingInProgress = false;
    runAccrualDialog(*summary);
}

void TFRMTHKLIST1::BTYAZClick()
{
    const TQRTHKLIST1 layout(shell::reportHeader(settings_, today()));
    settings_.PrintingInProgress = true;
    lastPrint_ = printWithProgress(this, layout.layout(CBDON->currentText(), CBYIL->currentText()), settings_.ETANIM.ONIZ,
                                   [this](const std::function<bool(const QVariantList&)>& add) {
                                       for (const TaxpayerAccrualRow& r : rows_)
                                           if (!add(TQRTHKLIST1::values(r))) return false;
                                       return true;
                                   });
}

void TFRMTHKLIST1::BTCIKClick()
{
    model->clear();
    closeFromButton(0);
}

} // namespace accruals
