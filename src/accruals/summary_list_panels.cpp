/*
 * Builds the window body shared by the accrual and collection summaries and carries it from
 * showing to printing. Showing it fills the year box and fixes the revenue type, then either lists
 * at once or waits for the button; both paths end in the derived window's SORGULA. Printing takes
 * its pages from the derived window's render. Two flags steer this: filling_ silences the year box
 * while it is being filled, and stopped_ keeps printing closed after a reading that did not
 * finish.
 */
#include "accruals/summary_list_panels.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tqrttlist.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/handler_boundary.h"
#include "shell/right_codes.h"
#include "shell/undm.h"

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

SummaryListForm::SummaryListForm(shell::TDM& dm, shell::ListSettingsSource settings, const SummaryListLook& look,
                                 QWidget* parent)
    : ReportListWindow(dm, std::move(settings), parent)
{
    setObjectName(look.name);
    setWindowTitle(look.title);
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    resize(1000, 560);
    auto* layout = new QVBoxLayout(this);
    filters_ = new QGridLayout;
    ComboBox2 = new QComboBox(this);
    ComboBox1 = new QComboBox(this);
    // The position of an item is its code: revenueType() returns the index as text, so "Zerpa" is
    // "2", and FormActivate selects it by that index. A new item belongs at the end, or both
    // shift.
    ComboBox1->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk"),
                         QStringLiteral("Sulama Suyu")});
    filters_->addWidget(new QLabel(QStringLiteral("Tahakkuk Yılı"), this), 0, 0);
    filters_->addWidget(ComboBox2, 1, 0);
    filters_->addWidget(new QLabel(QStringLiteral("Program Türü"), this), 0, 1);
    filters_->addWidget(ComboBox1, 1, 1);
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    // Columns 2 and 3 of this row stay free for the choices a derived window adds through
    // filters_.
    filters_->addWidget(SBISLEM, 1, 4);
    layout->addLayout(filters_);
    auto* gridBox = new QGroupBox(QStringLiteral("AYLIK TAHAKKUK VE TAHSİLAT İCMALİ"), this);
    auto* gl = new QVBoxLayout(gridBox);
    model = new ListRowsModel(look.columns, look.amountColumns, this);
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

    bindPrintAndExit(BitBtn3, [this] { BitBtn3Click(); }, BitBtn1, [this] { BitBtn1Click(); });
    // SORGULA is pure virtual here, so the constructor only stores calls to it; they run on later
    // signals, when the derived window is complete.
    connect(SBISLEM, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });
    // The signal also fires when code changes the index, so without filling_ the refill in
    // COMBODOLDUR would start readings of its own.
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int) {
        if (!filling_ && listsAtOnce()) shell::runGuarded([this] { SORGULA(); });
    });
}

// Index 0 is "TÜMÜ" and later items are read from their text: with "TÜMÜ", "2024", "2023", index 2
// gives 2023. Index -1 means the box has no item for the current year, and that year then goes
// into YearChoice::none. A CurrentYear of 0 or less falls back to the year of today().
YearChoice SummaryListForm::yearChoice() const
{
    const int index = ComboBox2->currentIndex();
    const int current = listSettings().CurrentYear;
    if (index < 0) return YearChoice::none(current > 0 ? current : today().year());
    if (index == 0) return YearChoice::all();
    return YearChoice::of(ComboBox2->itemText(index).toInt());
}

QString SummaryListForm::revenueType() const
{
    // No selection (-1) becomes "0", the same as "Tümü".
    return QString::number(qMax(0, ComboBox1->currentIndex()));
}

void SummaryListForm::COMBODOLDUR()
{
    filling_ = true;
    const int year = listSettings().CurrentYear;
    const int current = year > 0 ? year : today().year();
    ComboBox2->clear();
    // Must be added first, because yearChoice() takes index 0 for all years.
    ComboBox2->addItem(QStringLiteral("TÜMÜ"));
    QList<int> years = voucherYears(dm_.main());
    std::reverse(years.begin(), years.end());
    for (int y : years) ComboBox2->addItem(QString::number(y));
    // findText gives -1 when no voucher year matches, which leaves the box without a selection;
    // yearChoice() handles that case.
    ComboBox2->setCurrentIndex(ComboBox2->findText(QString::number(current)));
    filling_ = false;
}

void SummaryListForm::FormActivate()
{
    // A showing during printing must not refill the boxes or drop the rows.
    if (*listSettings().PrintingInProgress) return;
    COMBODOLDUR();
    ComboBox1->setCurrentIndex(2);
    ComboBox1->setEnabled(false);
    // The button and listing at once exclude each other: where the office lists at once, a change
    // of year reads again by itself.
    SBISLEM->setVisible(!listsAtOnce());
    model->clear();
    clearRows();
    stopped_ = false;
    if (listsAtOnce()) SORGULA();
}

const db::ConnectionParams& SummaryListForm::readingParams() const
{
    return dm_.main().params();
}

void SummaryListForm::BitBtn3Click()
{
    // A reading cancelled leaves nothing to print.
    if (stopped_) return;
    CollectionReportHeading heading;
    heading.year = ComboBox2->currentText();
    heading.date = today();
    if (ComboBox1->currentIndex() > 0) heading.revenueType = ComboBox1->currentText();
    const report::PageModel pages = render(heading);
    // Held in a named variable so that it lives until the preview returns; a temporary would be
    // destroyed before the preview starts.
    const auto flag = printing(shell::PrintingFlag::After::Kept);
    report::previewOrPrint(pages, previewLetter());
}

void SummaryListForm::BitBtn1Click()
{
    model->clear();
    closeFromButton(false);
}

// An absent amount gives an empty text, while a zero that is present still goes through
// toDisplay().
QString summaryCellText(const std::optional<Money>& cell)
{
    return cell ? cell->toDisplay() : QString();
}

} // namespace accruals
