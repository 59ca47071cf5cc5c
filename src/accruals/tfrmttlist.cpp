#include "accruals/tfrmttlist.h"
#include "shell/right_codes.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tqrttlist.h"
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

TFRMTTLIST::TFRMTTLIST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTTLIST"));
    setWindowTitle(QStringLiteral("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ"));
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
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    top->addWidget(SBISLEM, 1, 4);
    layout->addLayout(top);
    auto* gridBox = new QGroupBox(QStringLiteral("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ"), this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel({QStringLiteral("Ay Adı"), QStringLiteral("Toplam Tahak."), QStringLiteral("Yılı Tahsilatı"),
                               QStringLiteral("Önc. Yıl Tahs."), QStringLiteral("Tahakkuksuz Ths."),
                               QStringLiteral("Toplam Tahsilat")},
                              {1, 2, 3, 4, 5}, this);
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

void TFRMTTLIST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

YearChoice TFRMTTLIST::yearChoice() const
{
    const int index = ComboBox2->currentIndex();
    if (index < 0) return YearChoice::none(settings_.CurrentYear > 0 ? settings_.CurrentYear : today().year());
    if (index == 0) return YearChoice::all();
    return YearChoice::of(ComboBox2->itemText(index).toInt());
}

QString TFRMTTLIST::revenueType() const
{
    return QString::number(qMax(0, ComboBox1->currentIndex()));
}

void TFRMTTLIST::COMBODOLDUR()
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

void TFRMTTLIST::FormActivate()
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

void TFRMTTLIST::SORGULA()
{
    rows_ = monthlySummary(dm_.main(), revenueType(), yearChoice());
    model->reset(pagesOf<MonthRow>(rows_, [](const MonthRow& r) {
        return QStringList{monthName(r.KAYNO), r.cells.THKTOP.toDisplay(), cellText(r.cells.THSYIL),
                           cellText(r.cells.THSONC), r.cells.THSTT.toDisplay(), r.cells.THSTOP.toDisplay()};
    }));
}

void TFRMTTLIST::BitBtn3Click()
{
    CollectionReportHeading heading;
    heading.year = ComboBox2->currentText();
    heading.date = today();
    if (ComboBox1->currentIndex() > 0) heading.revenueType = ComboBox1->currentText();
    const TQRTTLIST layout(shell::reportHeader(settings_, today()));
    const report::PageModel pages = layout.render(rows_, heading);
    settings_.PrintingInProgress = true;
    report::previewOrPrint(pages, settings_.ETANIM.ONIZ);
}

void TFRMTTLIST::BitBtn1Click()
{
    model->clear();
    closeFromButton(0);
}

} // namespace accruals
