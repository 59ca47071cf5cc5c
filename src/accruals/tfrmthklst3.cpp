/*
 * Shows one taxpayer at a time, with vouchers and a list of write-offs and broken restructurings.
 * Lookup and AraClick both end in showTaxpayer, which sets the taxpayer and his heading and then
 * calls SORGUDET to read the lists and totals. There is no taxpayer grid to scroll, so no refresh
 * flag is needed. Hiding the window empties it, and FormActivate reads no taxpayer, so the lists
 * stay empty until a search or lookup.
 */
#include "accruals/tfrmthklst3.h"

#include "accruals/accrual_list_api.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/screen_panels.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

TFRMTHKLST3::TFRMTHKLST3(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : TaxpayerLayoutWindow(dm, settings, DeletionPlace::List3, VoucherAmounts::VoucherTotal, parent)
{
    setObjectName(QStringLiteral("TFRMTHKLST3"));
    parcels_ = true;
    auto* boxes = lookupBoxes(&Edit1, &Edit3, &Edit2, [this](LookupKind kind, const QString& typed) { Lookup(kind, typed); });
    SpeedButton2 = new QPushButton(this);
    SpeedButton1 = new QPushButton(this);
    boxes->addWidget(SpeedButton2);
    boxes->addWidget(SpeedButton1);
    leftColumn()->addLayout(boxes);
    Shown = new QLabel(this);
    leftColumn()->addWidget(Shown);
    leftColumn()->addWidget(new QLabel(QStringLiteral("TERKİN VE BOZULMUŞ YAPILANDIRMA  LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 5, this);
    DBGrid1->setHorizontalHeaderLabels({"Fiş No", "Tarihi", "Açıklama", "Tutar", "İşlem Türü"});
    shell::setUpListGrid(DBGrid1);
    leftColumn()->addWidget(DBGrid1, 1);
    STTER = new QLabel(this);
    STYAP = new QLabel(this);
    addTotalRows({{"Terkin Toplamı", STTER}, {"Yapılandırma Toplamı", STYAP}});
    STKAL->setStyleSheet(QStringLiteral("background-color: darkred; color: white;"));
    Reductions = new QAction(QStringLiteral("Artan / Azaltan İşlemleri"), DBGrid2);
    DBGrid2->addAction(Reductions);

    bindCommand(shell::Command::Search, BTARA, [this] { AraClick(); });
    connect(Reductions, &QAction::triggered, this, [this] { shell::runGuarded([this] { ReductionsClick(); }); });
    // The numbers cross over: SpeedButton1 opens layout 2 and SpeedButton2 opens layout 1.
    connect(SpeedButton1, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { OpenLayout(2); }); });
    connect(SpeedButton2, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { OpenLayout(1); }); });
    // A double click on a write-off row runs the Change command through runCommand instead of
    // having a handler of its own.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });
}

void TFRMTHKLST3::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKLST3::hideEvent(QHideEvent* event)
{
    // Every opening starts empty.
    shown_.reset();
    // Both numbers go to zero together with the rows, so no taxpayer stays selected behind an
    // empty screen. The row lists are cleared along with their grids to keep grid rows and list
    // indexes in step.
    setTaxpayer(0, 0);
    vouchers_.clear();
    writeOffs_.clear();
    DBGrid1->setRowCount(0);
    DBGrid2->setRowCount(0);
    Shown->clear();
    ZForm::hideEvent(event);
}

void TFRMTHKLST3::FormActivate()
{
    // While a preview is in progress the year box, the rights and the typed text are left as they
    // are.
    if (settings_.PrintingInProgress) return;
    fillYearBox();
    HAKVER();
    for (QLineEdit* box : {Edit1, Edit2, Edit3}) box->clear();
    Edit1->setFocus();
}

// The number is not checked beforehand as in layouts 1 and 2; lookupTaxpayer reports a problem in
// its message. With a message the taxpayer shown stays; with neither message nor taxpayer,
// showTaxpayer empties the screen.
void TFRMTHKLST3::Lookup(LookupKind kind, const QString& typed)
{
    const LookupResult found = lookupTaxpayer(dm_.main(), kind, typed);
    if (!found.message.isEmpty()) {
        shell::showWarning(found.message);
        return;
    }
    showTaxpayer(found.taxpayer);
}

void TFRMTHKLST3::AraClick()
{
    const auto pick = searchTaxpayer ? searchTaxpayer() : std::nullopt;
    // A cancelled search reads the current taxpayer's lists again. A picked number that finds
    // nobody clears the screen without a warning, since the message is not looked at here.
    if (pick) showTaxpayer(lookupTaxpayer(dm_.main(), LookupKind::TaxpayerNo, QString::number(pick->first)).taxpayer);
    else SORGUDET();
}

// The taxpayer has to be set before SORGUDET, which takes its numbers from the base class and not
// from shown_. Without a taxpayer both become 0 and the heading is blank.
void TFRMTHKLST3::showTaxpayer(const std::optional<ShownTaxpayer>& taxpayer)
{
    shown_ = taxpayer;
    if (taxpayer) setTaxpayer(taxpayer->TEKSICNO, taxpayer->MUKNO);
    else setTaxpayer(0, 0);
    Shown->setText(taxpayer ? QStringLiteral("Adı Soyadı: %1\nMükellef No: %2  Sicil No: %3  T.C.Kimlik No: %4\n"
                                             "Baba Adı: %5  Eski Sicil No: %6\nAdresi: %7")
                                  .arg(taxpayer->BILGI())
                                  .arg(taxpayer->MUKNO)
                                  .arg(taxpayer->TEKSICNO)
                                  .arg(taxpayer->TCKNO, taxpayer->BABA, taxpayer->ESICNO, taxpayer->ADRES)
                            : QString());
    SORGUDET();
}

void TFRMTHKLST3::SORGUDET()
{
    TaxpayerLayoutWindow::SORGUDET();
    // The rows are read for the year in year(), but the totals below are not given a year, so they
    // need not equal the sum of the rows shown. Without a registry number nothing is read and both
    // are reset, which clears the previous taxpayer's figures.
    writeOffs_ = TEKSICNO_ > 0 ? writeOffs(dm_.main(), TEKSICNO_, MUKNO_, year()) : QList<WriteOffRow>{};
    writeOffTotals_ = TEKSICNO_ > 0 ? writeOffTotals(dm_.main(), TEKSICNO_, MUKNO_) : WriteOffTotals{};
    // The row count is set before the cells because QTableWidget has no place for an item outside
    // its rows.
    DBGrid1->setRowCount(int(writeOffs_.size()));
    for (int i = 0; i < writeOffs_.size(); ++i) {
        const WriteOffRow& w = writeOffs_[i];
        const QStringList cells{w.THK_NO, w.TARIH.toString(QStringLiteral("dd.MM.yyyy")), w.ACIK, w.TUTAR.toDisplay(),
                                w.kindText()};
        for (int col = 0; col < cells.size(); ++col) DBGrid1->setItem(i, col, new QTableWidgetItem(cells[col]));
    }
    STTER->setText(writeOffTotals_.writeOffs.toDisplay());
    STYAP->setText(writeOffTotals_.restructuringReturns.toDisplay());
}

// Unlike LayoutClick in layouts 1 and 2, this calls neither switchToLayout nor closeFromButton.
void TFRMTHKLST3::OpenLayout(int layout)
{
    // On top of this one; THKFRM stays as it is.
    openLayoutOnTop(layout);
}

} // namespace accruals
