/*
 * Runs the screen on which one taxpayer's open lines are ticked and saved as a reduction. The
 * caller names the taxpayer with open() before showing; the show event then reads the offers into
 * offers_. That list holds the state, and the grid and the total are redrawn from it after each
 * reading or tick. Saving hands the whole list to saveReduction, whose outcome decides whether the
 * window closes, stays as it is or reads the offers again.
 */
#include "accruals/tfrmartazbil.h"
#include "platform/db/db_error.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {
// Reductions take lines out of the ledger: the right of the lists that open this screen.
const QString& kRight = shell::right_code::kReductions;
} // namespace

TFRMARTAZBIL::TFRMARTAZBIL(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMARTAZBIL"));
    setWindowTitle(QStringLiteral("ARTAN / AZALTAN İŞLEMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(820, 560);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QGridLayout;
    top->addWidget(new QLabel(QStringLiteral("Açıklama"), this), 0, 0);
    EDACIK = new QLineEdit(this);
    // The same limit as ReductionInput::ACIK.
    EDACIK->setMaxLength(100);
    top->addWidget(EDACIK, 0, 1, 1, 3);
    top->addWidget(new QLabel(QStringLiteral("İşlem Tarihi"), this), 1, 0);
    METARIH = new QLineEdit(this);
    shell::makeDateField(METARIH, QStringLiteral("İşlem Tarihi"));
    top->addWidget(METARIH, 1, 1);
    top->addWidget(new QLabel(QStringLiteral("İşlem Türü"), this), 1, 2);
    // Shows the kind of operation only: the box has one item, is disabled, and the save does not
    // read it.
    ComboBox1 = new QComboBox(this);
    ComboBox1->addItem(QStringLiteral("Azalan"));
    ComboBox1->setEnabled(false);
    top->addWidget(ComboBox1, 1, 3);
    layout->addLayout(top);

    DBGrid1 = new QTableWidget(0, 7, this);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Yaz"), QStringLiteral("Kodu"), QStringLiteral("Hesap Adı"),
                                        QStringLiteral("Thk.Tarihi"), QStringLiteral("Dönemi"), QStringLiteral("Vadesi"),
                                        QStringLiteral("Tutarı")});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(2, 240);
    // With this policy Qt builds the right-click menu from the grid's own actions, so the two
    // addAction calls below are what fills it.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    SelectAll = new QAction(QStringLiteral("Tümünü Seç"), DBGrid1);
    ClearAll = new QAction(QStringLiteral("Tümünü Kaldır"), DBGrid1);
    DBGrid1->addAction(SelectAll);
    DBGrid1->addAction(ClearAll);
    layout->addWidget(DBGrid1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("Toplam"), this));
    LTUT = new QLabel(QStringLiteral("0"), this);
    bottom->addWidget(LTUT);
    bottom->addStretch();
    BitBtn2 = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BitBtn5 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    // An auto-default button of a dialog can be pressed by Enter in a text field, which here would
    // save or cancel while the user is still typing.
    BitBtn2->setAutoDefault(false);
    BitBtn5->setAutoDefault(false);
    bottom->addWidget(BitBtn2);
    bottom->addWidget(BitBtn5);
    layout->addLayout(bottom);

    // Saving asks for the Add right of the reductions on top of the screen right; cancelling names
    // no right.
    bindCommand(shell::Command::Save, BitBtn2, [this] { BitBtn2Click(); }, {kRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BitBtn5, [this] { BitBtn5Click(); });
    // Only the "Yaz" column ticks, so a click elsewhere just selects the row. The grid row is used
    // directly as the index into offers_.
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) shell::runGuarded([this, row] { tickRow(row); });
    });
    connect(SelectAll, &QAction::triggered, this, [this] { shell::runGuarded([this] { tickAllRows(true); }); });
    connect(ClearAll, &QAction::triggered, this, [this] { shell::runGuarded([this] { tickAllRows(false); }); });
}

// Each show event reads the offers anew, so ticks from an earlier showing are not carried over.
void TFRMARTAZBIL::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMARTAZBIL::FormActivate()
{
    THKDOLDUR();
    METARIH->setText(shell::dateText(now().date()));
    DBGrid1->setFocus();
}

void TFRMARTAZBIL::THKDOLDUR()
{
    // Emptied before reading, so that after a failure the grid shows no rows and a zero total
    // instead of the former taxpayer's offers.
    offers_.clear();
    try {
        // The namespace is needed: inside the class the plain name finds this member, which takes
        // no arguments.
        offers_ = accruals::THKDOLDUR(dm_.main(), opening_.MUKNO, opening_.TEKSICNO);
    } catch (const std::exception& e) {
        shell::showWarning(db::withReason(kReductionFillFailedMessage, e));
    }
    showOffers();
}

// Redraws the whole grid, because one tick on a "T" row can change several rows. Row i must stay
// offers_[i], since tickRow relies on it; sorting the grid itself would break that.
void TFRMARTAZBIL::showOffers()
{
    DBGrid1->setRowCount(int(offers_.size()));
    for (int i = 0; i < offers_.size(); ++i) {
        const ReductionOffer& o = offers_[i];
        // The order must match the header labels set in the constructor. The period reads like
        // "2024/1", and the last cell is the amount with KDV: 100 and 20 show as 120.
        const QStringList cells = {o.ticked ? QStringLiteral("X") : QString(), o.YHKOD, o.ACIK,
                                   o.TARIH.toString(QStringLiteral("dd.MM.yyyy")), o.YED1(),
                                   o.VTAR.toString(QStringLiteral("dd.MM.yyyy")), o.TOPLAM().toDisplay()};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (o.ticked) {
                item->setForeground(QColor(Qt::darkBlue));
                item->setBackground(QColor(Qt::yellow));
            }
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // redraws do not pile up items.
            DBGrid1->setItem(i, col, item);
        }
    }
    // Summed from offers_, not from the cell texts, so the total comes from the same ticks that
    // the save receives.
    LTUT->setText(tickedTotal(offers_).toDisplay());
}

void TFRMARTAZBIL::tickRow(int row)
{
    toggleTick(offers_, row);
    showOffers();
}

void TFRMARTAZBIL::tickAllRows(bool ticked)
{
    tickAll(offers_, ticked);
    showOffers();
}

void TFRMARTAZBIL::BitBtn2Click()
{
    // Ends the save before anything is collected when a date field does not pass.
    if (!shell::checkDateFields(this)) return;
    ReductionInput in;
    in.MUKNO = opening_.MUKNO;
    in.TEKSICNO = opening_.TEKSICNO;
    in.ACIK = EDACIK->text();
    in.ISLTAR = shell::readDateField(METARIH).date;
    // Goes over with ticked and unticked rows alike; saveReduction picks out the ticked ones and
    // locks and checks them again.
    in.offers = offers_;
    const ReductionResult r = saveReduction(dm_.main(), settings_, in, now(), hooks);
    // Only Saved closes the window. The other outcomes leave the description and the date as
    // typed, and all but Changed keep the ticks too, so the user can correct and press F5 again.
    switch (r.outcome) {
    case ReductionOutcome::Saved:
        offers_.clear();
        closeFromButton(true);
        return;
    case ReductionOutcome::NoDescription:
        shell::showWarning(kReductionNoDescriptionMessage);
        EDACIK->setFocus();
        return;
    case ReductionOutcome::NothingTicked: shell::showWarning(kReductionNoDebtMessage); return;
    case ReductionOutcome::BadDate: shell::showWarning(kReductionDateMessage); return;
    case ReductionOutcome::Changed:
        shell::showWarning(kReductionChangedMessage);
        // The offers on screen are out of date, so they are read again. The new list replaces the
        // old one with its ticks, and the user has to choose anew.
        THKDOLDUR();
        return;
    case ReductionOutcome::Failed:
        shell::showWarning(kReductionFailedMessage + QLatin1Char('\r') + r.error);
        return;
    }
}

// Ticks live only in offers_ until F5, so dropping the list is all that cancelling has to undo.
void TFRMARTAZBIL::BitBtn5Click()
{
    offers_.clear();
    closeFromButton(false);
}

} // namespace accruals
