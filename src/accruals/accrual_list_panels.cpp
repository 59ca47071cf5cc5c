/*
 * Supplies the common parts of the accrual list windows: grid with total, button row, radio
 * groups, period and year boxes, and printing. The build methods append to one vertical layout, so
 * their call order is the order on screen. A changed choice is stored in periodNo or yearNo and
 * goes through autoQuery, which runs SORGULA only when the window lists at once; otherwise the
 * list button does. On activation, fillPeriodAndYear restores the choices and finishActivation
 * then clears the list and may query.
 */
#include "accruals/accrual_list_panels.h"

#include "accruals/accrual_lists.h"
#include "platform/db/connection.h"
#include "platform/report/list_print.h"
#include "shell/handler_boundary.h"
#include "shell/right_codes.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

namespace accruals {

// The base class is initialised first, so its lambda copies the settings source before settings_
// takes it by move. The lambda calls the source anew whenever it runs, so later settings are seen.
AccrualListForm::AccrualListForm(shell::TDM& dm, AccrualListSettingsSource settings, const AccrualListLook& look,
                                 QWidget* parent)
    : ReportListWindow(dm, [settings] { return shell::ListSettings(settings()); }, parent),
      settings_(std::move(settings)), look_(look)
{
    setObjectName(look.name);
    setWindowTitle(look.title);
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(look.size);
    layout_ = new QVBoxLayout(this);
}

void AccrualListForm::addGrid()
{
    auto* gridBox = new QGroupBox(look_.gridTitle, this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel(look_.columns, look_.amountColumns, this);
    DBGrid1 = listGrid(gridBox, model);
    gl->addWidget(DBGrid1);
    totals_ = new QHBoxLayout;
    totals_->addStretch();
    totals_->addWidget(new QLabel(look_.totalCaption, gridBox));
    STTOPTHK = valueBox(gridBox, look_.totalStart);
    // When the look asks for it, the total keeps its starting text until the user double-clicks
    // it, which puts off the computation.
    if (look_.totalOnDoubleClick) sumOnDoubleClick(STTOPTHK, [this] { shell::runGuarded([this] { computeTotal(); }); });
    totals_->addWidget(STTOPTHK);
    gl->addLayout(totals_);
    layout_->addWidget(gridBox);
}

// Leading buttons stand at the left; the stretch pushes the trailing ones, print and exit to the
// right.
void AccrualListForm::addButtons(const QList<QPushButton*>& leading, const QList<QPushButton*>& trailing)
{
    auto* buttons = new QHBoxLayout;
    BTYAZ = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BTCIK = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : leading) buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton* b : trailing) buttons->addWidget(b);
    buttons->addWidget(BTYAZ);
    buttons->addWidget(BTCIK);
    layout_->addLayout(buttons);
    bindPrintAndExit(BTYAZ, [this] { BTYAZClick(); }, BTCIK, [this] { BTCIKClick(); });
}

// A button's id is its position in items, so the group's checkedId can serve as an index. The
// group belongs to the box, and the box goes back through frame for the caller to place.
QButtonGroup* AccrualListForm::radioGroup(QWidget** frame, const QString& caption, const QStringList& items, int checked,
                                          Qt::Orientation orientation)
{
    auto* box = new QGroupBox(caption, this);
    QBoxLayout* layout = orientation == Qt::Horizontal ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                                       : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    auto* group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], box);
        group->addButton(b, i);
        layout->addWidget(b);
        b->setChecked(i == checked);
    }
    *frame = box;
    return group;
}

void AccrualListForm::autoQuery()
{
    // The boxes also change while being filled, which must not start a query.
    if (filling_ || !listsAtOnce()) return;
    shell::runGuarded([this] { SORGULA(); });
}

void AccrualListForm::print(const report::Layout& layout, const RowFeed& rows)
{
    // The flag needs a name so that it lives until printing has ended; as a temporary it would be
    // gone before the print began.
    const auto flag = printing(shell::PrintingFlag::After::Kept);
    lastPrint_ = printWithProgress(this, layout, previewLetter(), rows);
}

void AccrualListForm::BTCIKClick()
{
    model->clear();
    clearRows();
    closeFromButton(false);
}

void PeriodListForm::addPeriodAndYear(QGridLayout* top, int column)
{
    CBDON = new QComboBox(this);
    CBYIL = new QComboBox(this);
    top->addWidget(new QLabel(QStringLiteral(" Thk.Dönemi"), this), 0, column);
    top->addWidget(CBDON, 1, column);
    top->addWidget(new QLabel(QStringLiteral(" Thk. Yılı"), this), 0, column + 1);
    top->addWidget(CBYIL, 1, column + 1);
    connect(CBDON, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        // Index 0 is "TÜMÜ" and -1 an empty box; both store 0, meaning no restriction. The number
        // comes from the item's data, whereas the year below is parsed from its text.
        periodNo = i <= 0 ? 0 : CBDON->itemData(i).toInt();
        autoQuery();
    });
    connect(CBYIL, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        yearNo = i <= 0 ? 0 : CBYIL->itemText(i).toInt();
        autoQuery();
    });
}

void PeriodListForm::addSortAndQuery(QGridLayout* top, int column, const QStringList& sorts)
{
    QWidget* sortBox = nullptr;
    Siralama = radioGroup(&sortBox, QStringLiteral("Sıralama"), sorts, 0, Qt::Horizontal);
    top->addWidget(sortBox, 0, column, 2, 1);
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    top->addWidget(SBISLEM, 1, column + 1);
    layout_->addLayout(top);
    connect(SBISLEM, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    connect(Siralama, &QButtonGroup::idClicked, this, [this](int) { autoQuery(); });
}

// The caller must keep filling_ set throughout. Otherwise clearing and refilling the boxes would
// fire their handlers, which set periodNo and yearNo to 0 before the stored choice is restored.
void PeriodListForm::fillPeriodAndYear(const std::function<void()>& start)
{
    // start runs on the first activation only, so later ones keep the user's choice. If it throws,
    // started_ stays false and the next activation tries again.
    if (!started_) start();
    started_ = true;
    CBDON->clear();
    CBDON->addItem(QStringLiteral("TÜMÜ"), 0);
    for (const PeriodItem& p : propertyTaxPeriods(dm_.main())) CBDON->addItem(p.DONEM, p.DON);
    // findData gives -1 for a period no longer listed, which leaves the box blank; the year box
    // behaves likewise.
    CBDON->setCurrentIndex(periodNo == 0 ? 0 : CBDON->findData(periodNo));
    CBYIL->clear();
    CBYIL->addItem(QStringLiteral("TÜMÜ"));
    for (int y : voucherYears(dm_.main())) CBYIL->addItem(QString::number(y));
    CBYIL->setCurrentIndex(yearNo == 0 ? 0 : CBYIL->findText(QString::number(yearNo)));
}

void AccrualListForm::clearList()
{
    model->clear();
    clearRows();
    // The total returns to zero here, not to the starting text given by the look.
    STTOPTHK->setText(QStringLiteral("0"));
}

QList<QAbstractButton*> AccrualListForm::commandsNeedingTheList() const
{
    return {BTYAZ};
}

const db::ConnectionParams& AccrualListForm::readingParams() const
{
    return dm_.main().params();
}

void PeriodListForm::finishActivation()
{
    SBISLEM->setVisible(!listsAtOnce());
    clearList();
    // Calls SORGULA directly, so filling_ does not hold it back. Without listing at once, the
    // window stays empty until the list button is pressed.
    if (listsAtOnce()) SORGULA();
}

} // namespace accruals
