/*
 * Shows the taxpayer numbers that belong to one registry number, with the debt of the selected one
 * as of now. Lookup and AraClick turn their input into registryNo_ and, where known, taxpayerNo_;
 * SORGULA then reads the whole list and picks the row. From there currentChanged sets the taxpayer
 * and SORGUDET computes the totals, which mayAdd and mayOpenStatement also consult.
 * refreshOnScroll_ holds back grid signals while the list is being filled.
 */
#include "accruals/tfrmthklst2.h"

#include "platform/db/connection.h"
#include "shell/calculations.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKLST2::TFRMTHKLST2(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : TaxpayerLayoutWindow(dm, settings, DeletionPlace::List2, VoucherAmounts::LinesOrEmpty, parent)
{
    setObjectName(QStringLiteral("TFRMTHKLST2"));
    auto* boxes = lookupBoxes(&Edit1, &Edit3, &Edit2, [this](LookupKind kind, const QString& typed) { Lookup(kind, typed); });
    SpeedButton2 = new QPushButton(this);
    SpeedButton3 = new QPushButton(this);
    boxes->addWidget(SpeedButton2);
    boxes->addWidget(SpeedButton3);
    leftColumn()->addLayout(boxes);
    leftColumn()->addWidget(new QLabel(QStringLiteral("MÜKELLEF  LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 4, this);
    DBGrid1->setHorizontalHeaderLabels({"Mükellef No", "Sicil N.", "Adı ve Soyadı", "TC.Kimlik No"});
    shell::setUpListGrid(DBGrid1);
    leftColumn()->addWidget(DBGrid1, 1);
    STGEC = new QLabel(this);
    STTOPLAM = new QLabel(this);
    addTotalRows({{" Kalan Borç Gec", STGEC}, {" Toplam Borç", STTOPLAM}});

    bindCommand(shell::Command::Search, BTARA, [this] { AraClick(); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(0); }); });
    connect(SpeedButton3, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { LayoutClick(1); }); });
    // refreshOnScroll_ is still false here, so currentChanged does nothing until the first search
    // or lookup turns it on.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { shell::runGuarded([this] { currentChanged(); }); });
}

void TFRMTHKLST2::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKLST2::FormActivate()
{
    // Nothing is queried: an opening shows the previous lists until a lookup.
    HAKVER();
    fillYearBox();
    Edit1->setFocus();
}

// A rejected number leaves the list and both remembered numbers as they were. A valid one whose
// taxpayer is not found sets the registry number to 0 and the list is read again with that.
void TFRMTHKLST2::Lookup(LookupKind kind, const QString& typed)
{
    const bool valid = kind == LookupKind::NationalNo ? validNationalNumber(typed) : typedNumber(typed).has_value();
    if (!valid) {
        shell::showWarning(kind == LookupKind::NationalNo ? kBadNationalNumberMessage : kBadNumberMessage);
        return;
    }
    if (kind == LookupKind::RegistryNo) {
        // Dereferencing is allowed because the check above used typedNumber for every kind except
        // the national number. A registry number is used as typed, without looking up a taxpayer.
        registryNo_ = *typedNumber(typed);
    } else {
        const LookupResult found = lookupTaxpayer(dm_.main(), kind, typed);
        registryNo_ = found.taxpayer ? found.taxpayer->TEKSICNO : 0;
        // After the other kinds of lookup the earlier taxpayer number stays; SORGULA selects its
        // row if it is in the new list, otherwise the first row.
        if (kind == LookupKind::TaxpayerNo) taxpayerNo_ = *typedNumber(typed);
    }
    SORGULA();
}

void TFRMTHKLST2::AraClick()
{
    refreshOnScroll_ = false;
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    refreshOnScroll_ = true;
    // After a cancelled search the list and its selection stay, and nothing is read.
    if (!pick) return;
    taxpayerNo_ = pick->first;
    const LookupResult found = lookupTaxpayer(dm_.main(), LookupKind::TaxpayerNo, QString::number(pick->first));
    registryNo_ = found.taxpayer ? found.taxpayer->TEKSICNO : 0;
    SORGULA();
}

void TFRMTHKLST2::SORGULA()
{
    refreshOnScroll_ = false;
    rows_ = taxpayersOfRegistry(dm_.main(), registryNo_);
    DBGrid1->setRowCount(int(rows_.size()));
    // The first row is the fallback. With taxpayers 12, 15 and 20 in the list and taxpayerNo_ 15,
    // row 1 becomes current; an empty list has no row to select.
    int current = rows_.isEmpty() ? -1 : 0;
    for (int i = 0; i < rows_.size(); ++i) {
        const TaxpayerListRow& r = rows_[i];
        const QStringList cells{QString::number(r.MUKNO), QString::number(r.TEKSICNO), r.BILGI(), r.TCKNO};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
        if (r.MUKNO == taxpayerNo_) current = i;
    }
    if (current >= 0) DBGrid1->setCurrentCell(current, 0);
    refreshOnScroll_ = true;
    // Called directly because Qt sends no signal when the current cell keeps its position, as when
    // a new list replaces the old one and row 0 stays current.
    currentChanged();
}

void TFRMTHKLST2::currentChanged()
{
    // Unlike layout 1, the taxpayer is not changed either while the flag is off, so a half-filled
    // grid never sets one.
    if (!refreshOnScroll_) return;
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= rows_.size()) setTaxpayer(0, 0);
    else setTaxpayer(rows_[row].TEKSICNO, rows_[row].MUKNO);
    SORGUDET();
}

void TFRMTHKLST2::SORGUDET()
{
    TaxpayerLayoutWindow::SORGUDET();
    // Reset first, so that without a taxpayer nothing of the previous one's charges is left for
    // the labels or for mayAdd and mayOpenStatement.
    totals2_ = {};
    totals2_.base = totals_;
    if (MUKNO_ > 0) {
        // The charges depend on the moment given by now(), so the same debt can show a different
        // total when it is read again later.
        totals2_.owed = owedTodayTotal(dm_.main(), shell::programRates(dm_.main()), settings_.calculationSettings(),
                                       TEKSICNO_, MUKNO_, now());
        totals2_.charges = totals2_.owed.charge;
    }
    STGEC->setText(totals2_.charges.toDisplay());
    STTOPLAM->setText(totals2_.totalDebt().toDisplay());
}

void TFRMTHKLST2::LayoutClick(int target)
{
    switchToLayout(settings_, target);
    closeFromButton(false);
}

} // namespace accruals
