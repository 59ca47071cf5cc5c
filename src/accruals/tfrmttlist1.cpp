#include "accruals/tfrmttlist1.h"
#include "shell/right_codes.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tqrttlist1.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

namespace accruals {

namespace {

QString cellText(const std::optional<Money>& cell)
{
    return cell ? cell->toDisplay() : QString();
}

} // namespace

TFRMTTLIST1::TFRMTTLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTTLIST1"));
    setWindowTitle(QStringLiteral("TAHAKKUK VE TAHSİLAT İCMALİ (Hesap Bazında)"));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    ComboBox2 = new QComboBox(this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk"),
                         QStringLiteral("Sulama Suyu")});
    top->addWidget(new QLabel(QStringLiteral("Tahakkuk Yılı"), this), 0, 0);
    top->addWidget(ComboBox2, 1, 0);
    top->addWidget(new QLabel(QStringLiteral("Program Türü"), this), 0, 1);
    top->addWidget(ComboBox1, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Tahakuklu Hesaplar"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("GTT Hesapları"), this);
    CheckBox2->hide();
    top->addWidget(CheckBox1, 1, 2);
    top->addWidget(CheckBox2, 1, 3);
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool) {
        if (settings_.registry.RSOR == QLatin1String("A")) shell::runGuarded([this] { SORGULA(); });
    });
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    top->addWidget(SBISLEM, 1, 4);
    layout->addLayout(top);
    auto* gridBox = new QGroupBox(QStringLiteral("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ"), this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel({QStringLiteral("Prg"), QStringLiteral("Kod"), QStringLiteral("Hesap Adı"),
                               QStringLiteral("Toplam Tahakkuk"), QStringLiteral("Yılı Thk. Tahsilatı"),
                               QStringLiteral("Ö.Yıl Thk.Tahsilatı"), QStringLiteral("Tahakkuksuz Ths."),
                               QStringLiteral("Toplam Tahsilat"), QStringLiteral("Kalan Tahakkuk")},
                              {3, 4, 5, 6, 7, 8}, this);
    DBGrid1 = listGrid(gridBox, model);
    gl->addWidget(DBGrid1);
    layout->addWidget(gridBox);
    auto* buttons = new QHBoxLayout;
    BitBtn3 = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BitBtn1 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    buttons->addWidget(BitBtn3);
    buttons->addWidget(BitBtn1);
    layout->addLayout(buttons);

    bindCommand(shell::Command::Print, BitBtn3, [this] { BitBtn3Click(); });
    bindCommand(shell::Command::Exit, BitBtn1, [this] { BitBtn1Click(); });
    connect(SBISLEM, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_ && settings_.registry.RSOR == QLatin1String("A")) shell::runGuarded([this] { SORGULA(); });
    });
}

void TFRMTTLIST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

YearChoice TFRMTTLIST1::yearChoice() const
{
    const int index = ComboBox2->currentIndex();
    if (index < 0) return YearChoice::none(settings_.CurrentYear > 0 ? settings_.CurrentYear : today().year());
    if (index == 0) return YearChoice::all();
    return YearChoice::of(ComboBox2->itemText(index).toInt());
}

QString TFRMTTLIST1::revenueType() const
{
    return QString::number(qMax(0, ComboBox1->currentIndex()));
}

void TFRMTTLIST1::COMBODOLDUR()
{
    filling_ = true;
    const int current = settings_.CurrentYear > 0 ? settings_.CurrentYear : today().year();
    ComboBox2->clear();
    ComboBox2->addItem(QStringLiteral("TÜMÜ"));
    QList<int> years = voucherYears(dm_.main());
    std::reverse(years.begin(), years.end());
    for (int y : years) ComboBox2->addItem(QString::number(y));
    ComboBox2->setCurrentIndex(ComboBox2->findText(QString::number(current)));
    filling_ = false;
}

void TFRMTTLIST1::FormActivate()
{
    if (settings_.PrintingInProgress) return;
    COMBODOLDUR();
    ComboBox1->setCurrentIndex(2);
    ComboBox1->setEnabled(false);
    SBISLEM->setVisible(settings_.registry.RSOR != QLatin1String("A"));
    model->clear();
    rows_.clear();
    if (settings_.registry.RSOR == QLatin1String("A")) SORGULA();
}

void TFRMTTLIST1::SORGULA()
{
    rows_ = accountCollectionSummary(dm_.main(), revenueType(), yearChoice(), CheckBox1->isChecked());
    model->reset(pagesOf<AccountRow>(rows_, [](const AccountRow& r) {
        return QStringList{shortTypeText(r.TUR), r.YHKOD, r.YHADI, r.cells.THKTOP.toDisplay(),
                           cellText(r.cells.THSYIL), cellText(r.cells.THSONC), r.cells.THSTT.toDisplay(),
                           r.cells.THSTOP.toDisplay(), cellText(r.cells.KALAN)};
    }));
}

void TFRMTTLIST1::BitBtn3Click()
{
    CollectionReportHeading heading;
    heading.year = ComboBox2->currentText();
    heading.date = today();
    if (ComboBox1->currentIndex() > 0) heading.revenueType = ComboBox1->currentText();
    const TQRTTLIST1 layout(shell::reportHeader(settings_, today()));
    const report::PageModel pages = layout.render(rows_, heading);
    settings_.PrintingInProgress = true;
    report::previewOrPrint(pages, settings_.ETANIM.ONIZ);
}

void TFRMTTLIST1::BitBtn1Click()
{
    model->clear();
    closeFromButton(0);
}

} // namespace accruals
