/*
 * Gathers what is needed to accrue a taxpayer's tax year again and hands it to saveReaccrual.
 * FormActivate presets the fields, reads the instalment periods into periods_, empties the extra
 * lines and computes the tax grid into grid_. Changing the instalment count refreshes periods_,
 * clicking the contribution box recomputes grid_, and the buttons beside the account list edit
 * extras_. F5 checks the dates, runs the precheck, asks and then saves what input() collected. A
 * successful save closes the window; F6 closes it without one.
 */
#include "accruals/tfrmthkgunc.h"

#include "common/typed_amount.h"
#include "shell/right_codes.h"

#include "accruals/ledger.h"
#include "platform/db/connection.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QComboBox>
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

namespace {
const QString& kRight = shell::right_code::kDeclarationRun;

QTableWidget* makeGrid(QWidget* parent, const QStringList& headings)
{
    auto* g = new QTableWidget(0, int(headings.size()), parent);
    g->setHorizontalHeaderLabels(headings);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    return g;
}

// A rate as typed: "10", "2.5".
QString rateText(Money rate)
{
    // Trailing zeros go only while a point is left. "2.5000" becomes "2.5"; "10.0000" loses its
    // four zeros and then the point, and the loop stops there, so the zero of "10" stays.
    QString t = rate.toPlain(4);
    while (t.contains(QLatin1Char('.')) && (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.')))) t.chop(1);
    return t;
}

// Column 0 holds a name and stays left-aligned; the others hold figures. The row must exist before
// the call.
void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    for (int col = 0; col < cells.size(); ++col) {
        auto* item = new QTableWidgetItem(cells[col]);
        if (col > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        g->setItem(row, col, item);
    }
}
} // namespace

TFRMTHKGUNC::TFRMTHKGUNC(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTHKGUNC"));
    setWindowTitle(QStringLiteral(" TAHAKKUK GÜNCELLEME İŞLEMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    auto* layout = new QHBoxLayout(this);

    auto* left = new QGroupBox(QStringLiteral("BEYAN TAHAKKUK FİŞ BİLGİLERİ"), this);
    auto* lg = new QGridLayout(left);
    // One counter runs through the whole left side, so the order of the statements is the order on
    // the screen: the five captioned fields take rows 0 to 4, the check boxes 5 to 7 and the grid
    // box 8.
    int r = 0;
    const auto caption = [&](const QString& text, QWidget* w) {
        lg->addWidget(new QLabel(text, left), r, 0);
        lg->addWidget(w, r++, 1);
    };
    STYIL = new QLabel(left);
    caption(QStringLiteral(" Vergi Yılı"), STYIL);
    METAR = new QLineEdit(left);
    shell::makeDateField(METAR, QStringLiteral("Tahakkuk Tarihi"));
    caption(QStringLiteral(" Tahakkuk Tarihi"), METAR);
    EDACIK = new QLineEdit(left);
    EDACIK->setMaxLength(kDescriptionWidth);
    caption(QStringLiteral(" Açıklama"), EDACIK);
    EDDUZ = new QLineEdit(left);
    EDDUZ->setMaxLength(kIssuerWidth);
    caption(QStringLiteral(" Düzenleyen"), EDDUZ);
    ComboBox1 = new QComboBox(left);
    ComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2")});
    caption(QStringLiteral(" Taksit Sayısı"), ComboBox1);
    CheckBox2 = new QCheckBox(QStringLiteral("Kültür Varlıklarını Koruma Payı"), left);
    CheckBox3 = new QCheckBox(QStringLiteral("Toplu Tahakkuk Fişi"), left);
    CheckBox4 = new QCheckBox(QStringLiteral("Toplu Kültür V.K.P"), left);
    lg->addWidget(CheckBox2, r++, 0, 1, 2);
    lg->addWidget(CheckBox3, r++, 0, 1, 2);
    lg->addWidget(CheckBox4, r++, 0, 1, 2);
    auto* gridBox = new QGroupBox(QStringLiteral("TAHAKKUK HESABI"), left);
    auto* gb = new QVBoxLayout(gridBox);
    GRIDFIS = makeGrid(gridBox, {QStringLiteral("Türü"), QStringLiteral("Sayı"), QStringLiteral("Beyan Tut."),
                                 QStringLiteral("Or."), QStringLiteral("Vergi Tut.")});
    gb->addWidget(GRIDFIS);
    auto* total = new QHBoxLayout;
    total->addWidget(new QLabel(QStringLiteral("TOPLAM"), gridBox));
    STTOP = new QLabel(gridBox);
    STTOP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    total->addWidget(STTOP);
    gb->addLayout(total);
    lg->addWidget(gridBox, r++, 0, 1, 2);
    layout->addWidget(left);

    auto* right = new QGroupBox(QStringLiteral("MEVCUT TAHAKKUK BİLGİLERİ"), this);
    auto* rg = new QVBoxLayout(right);
    DBGrid1 = makeGrid(right, {QStringLiteral("Hesap Adı"), QStringLiteral("Tutarı"), QStringLiteral("K.D.V")});
    rg->addWidget(DBGrid1, 1);
    auto* add = new QHBoxLayout;
    CBHESAP = new QComboBox(right);
    EDTUTAR = new QLineEdit(right);
    BTEKLE = new QPushButton(QStringLiteral("Ekle"), right);
    BTSIL = new QPushButton(QStringLiteral("Sil"), right);
    add->addWidget(CBHESAP, 1);
    add->addWidget(EDTUTAR);
    add->addWidget(BTEKLE);
    add->addWidget(BTSIL);
    rg->addLayout(add);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F5-Tahakkuk Kayıt"), right);
    BitBtn5 = new QPushButton(QStringLiteral("F6-Vazgeç"), right);
    for (QPushButton* b : {BTEKLE, BTSIL, BitBtn1, BitBtn5}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn5);
    rg->addLayout(buttons);
    layout->addWidget(right);

    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); });
    bindCommand(shell::Command::Cancel, BitBtn5, [this] { BitBtn5Click(); });
    connect(BTEKLE, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { addExtraRow(); }); });
    connect(BTSIL, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { removeExtraRow(); }); });
    // Held back while FormActivate presets the count, since FormActivate calls DONEMKONT itself
    // afterwards.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!activating_) shell::runGuarded([this] { DONEMKONT(); });
    });
    // clicked comes from the user's click and not from setChecked, so presetting the box in
    // FormActivate does not compute the grid too early.
    connect(CheckBox2, &QCheckBox::clicked, this, [this] { shell::runGuarded([this] { THKGRIDDOLDUR(); }); });
}

void TFRMTHKGUNC::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

void TFRMTHKGUNC::FormActivate()
{
    activating_ = true;
    // Otherwise the voucher saved at an earlier showing would still be reported after this one is
    // cancelled.
    saved_.reset();
    const int year = opening_.YIL;
    CheckBox3->setChecked(settings_.ETANIM.TTHK == QLatin1String("E"));
    CheckBox4->setChecked(settings_.ETANIM.TKV == QLatin1String("E"));
    STYIL->setText(QString::number(year));
    CheckBox2->setChecked(contributionPreset(year));
    METAR->setText(shell::dateText(now().date()));
    EDACIK->setText(QString::number(year) + QStringLiteral(" TAHAKKUK FİŞİ"));
    EDDUZ->setText(issuerText(settings_.ETANIM.THK));
    // Index 1 is the entry "2". At a second showing the index may already be 1 and no signal would
    // come, which is why DONEMKONT is called directly below: it runs once either way.
    ComboBox1->setCurrentIndex(1);
    activating_ = false;
    DONEMKONT();
    // Each opening starts without extra rows.
    extras_.load(dm_.main(), settings_);
    extras_.clear();
    CBHESAP->clear();
    // The name is shown and the code travels as the entry's data, which is what addExtraRow passes
    // on.
    for (const auto& a : extras_.accounts()) CBHESAP->addItem(a.YHADI, a.YHKOD);
    EDTUTAR->clear();
    showExtras();
    THKGRIDDOLDUR();
    HAKVER();
}

void TFRMTHKGUNC::DONEMKONT()
{
    // The namespace is needed because the member of the same name hides the free function. The
    // count is taken from the entry's text, not its index.
    periods_ = accruals::DONEMKONT(dm_.main(), opening_.YIL, ComboBox1->currentText().toInt());
    // Only warns: the window stays open and the user can pick another instalment count, which
    // reads the periods again.
    if (periods_.instalments == 0) shell::showWarning(kReaccrualPeriodErrorMessage);
}

// Computes the tax anew from the database and the contribution box as it stands now. The result is
// kept in grid_ because F5 tests its total.
void TFRMTHKGUNC::THKGRIDDOLDUR()
{
    grid_ = reaccrualGrid(dm_.main(), settings_, opening_.MUKNO, opening_.THKFISNO, opening_.YIL, CheckBox2->isChecked());
    // With nothing computed one blank row remains. clearContents is what empties it, as shrinking
    // to one row would leave the old first row's text; the headings are kept.
    GRIDFIS->setRowCount(std::max<int>(1, int(grid_.rows.size())));
    GRIDFIS->clearContents();
    for (int i = 0; i < grid_.rows.size(); ++i) {
        const ReaccrualGridRow& row = grid_.rows[i];
        // A count of 0 is shown as an empty cell.
        setRow(GRIDFIS, i,
               {row.label, row.count > 0 ? QString::number(row.count) : QString(), row.base.toDisplay(),
                rateText(row.rate), row.tax.toDisplay()});
    }
    STTOP->setText(grid_.screenTotal().toDisplay());
}

// Either right is enough, as is running with logins turned off.
void TFRMTHKGUNC::HAKVER()
{
    BitBtn1->setEnabled(!settings_.loginsOn() || shell::isAllowed(settings_, kRight, shell::Right::Add) ||
                        shell::isAllowed(settings_, kRight, shell::Right::Change));
}

// Any refusal returns before the amount field is cleared, so the typed text stays there to be
// corrected. The amount is read first, so a bad amount is reported before a bad account.
void TFRMTHKGUNC::addExtraRow()
{
    // An extra line's amount may be a credit, as the declaration run's lines may.
    const TypedAmount amount = readTypedAmount(EDTUTAR->text(), TypedAmountRule{2, true, kLargestTypedAmount});
    if (!amount) {
        shell::showWarning(amount.message());
        return;
    }
    // With no account chosen currentData() is empty, and add() gets an empty code.
    const declarations::ExtraLineCheck check = extras_.add(CBHESAP->currentData().toString(), *amount.value, now());
    switch (check) {
    case declarations::ExtraLineCheck::EmptyAccount: shell::showWarning(declarations::kEmptyAccountMessage); return;
    case declarations::ExtraLineCheck::UnknownAccount: shell::showWarning(declarations::kUnknownAccountMessage); return;
    case declarations::ExtraLineCheck::ZeroAmount: shell::showWarning(declarations::kZeroAmountMessage); return;
    default: break;
    }
    EDTUTAR->clear();
    showExtras();
}

// Does nothing without a current row. The row only finds the line; the removal itself goes by its
// KAYNO.
void TFRMTHKGUNC::removeExtraRow()
{
    const int row = DBGrid1->currentRow();
    if (row < 0 || row >= extras_.rows().size()) return;
    extras_.remove(extras_.rows()[row].KAYNO);
    showExtras();
}

// Has to follow every change of extras_: removeExtraRow takes grid row i for extras_.rows()[i] and
// would remove another line if the two were out of step.
void TFRMTHKGUNC::showExtras()
{
    DBGrid1->setRowCount(int(extras_.rows().size()));
    for (int i = 0; i < extras_.rows().size(); ++i) {
        const auto& e = extras_.rows()[i];
        setRow(DBGrid1, i, {e.HESADI.isEmpty() ? e.YHKOD : e.HESADI, e.TUTAR.toDisplay(), e.KDV.toDisplay()});
    }
}

// Takes the instalments and due dates from periods_, as the last DONEMKONT read them, and the rest
// from the opening, the widgets and extras_. The date field is read without a check here, so
// checkDateFields has to run before.
ReaccrualInput TFRMTHKGUNC::input() const
{
    ReaccrualInput in;
    in.MUKNO = opening_.MUKNO;
    in.slipNo = opening_.THKFISNO;
    in.taxYear = opening_.YIL;
    in.instalments = periods_.instalments;
    in.firstDueDate = periods_.firstDueDate;
    in.secondDueDate = periods_.secondDueDate;
    in.voucherDate = shell::readDateField(METAR).date;
    in.ACIK = EDACIK->text();
    in.DUZ = EDDUZ->text();
    in.contribution = CheckBox2->isChecked();
    in.consolidated = CheckBox3->isChecked();
    in.bulkContribution = CheckBox4->isChecked();
    in.extraLines = extras_.rows();
    return in;
}

void TFRMTHKGUNC::BitBtn1Click()
{
    if (!shell::checkDateFields(this)) return;
    // Collected once, so the precheck and the save work with the same values, whatever happens
    // while the question is open.
    const ReaccrualInput in = input();
    // Refuses before the question is asked, judging by the total on the screen. These refusals
    // return at once and leave the grid as it is.
    switch (reaccrualPrecheck(grid_.screenTotal(), in)) {
    case ReaccrualOutcome::NothingToAccrue: shell::showWarning(kReaccrualNothingMessage); return;
    case ReaccrualOutcome::BadPeriods: shell::showWarning(kReaccrualPeriodsMessage); return;
    case ReaccrualOutcome::BadDate:
        shell::showWarning(kReaccrualDateMessage);
        METAR->setFocus();
        return;
    default: break;
    }
    if (!shell::askYesNo(kReaccrualQuestion)) return;
    const ReaccrualResult r = saveReaccrual(dm_.main(), settings_, in, now(), hooks);
    // The three outcomes of the precheck are handled again, because the save can report them too.
    switch (r.outcome) {
    case ReaccrualOutcome::Saved:
        // Set before closing, so that the result is in place once the window is gone.
        saved_ = r.THKFISNO;
        closeFromButton(true);
        return;
    case ReaccrualOutcome::NothingToAccrue: shell::showWarning(kReaccrualNothingMessage); break;
    case ReaccrualOutcome::BadPeriods: shell::showWarning(kReaccrualPeriodsMessage); break;
    case ReaccrualOutcome::BadDate: shell::showWarning(kReaccrualDateMessage); break;
    case ReaccrualOutcome::BadRegistryNo: shell::showWarning(declarations::kRegistryNoMessage); break;
    case ReaccrualOutcome::VoucherExists: shell::showWarning(kReaccrualVoucherExistsMessage.arg(in.slipNo)); break;
    case ReaccrualOutcome::MovedMeanwhile: shell::showWarning(kReaccrualMovedMessage); break;
    case ReaccrualOutcome::YearCarried: shell::showWarning(r.message); break;
    case ReaccrualOutcome::Failed: shell::showWarning(kReaccrualFailedMessage + QLatin1Char('\r') + r.error); break;
    }
    // Reached after every outcome except Saved. The stored data may have changed since the grid
    // was filled, so the tax is computed again, while the typed fields and the extra lines stay
    // for another try.
    THKGRIDDOLDUR();
}

// Drops the extra lines along with their grid rows, so that the two stay in step, and closes
// without a saved voucher.
void TFRMTHKGUNC::BitBtn5Click()
{
    extras_.clear();
    showExtras();
    closeFromButton(false);
}

} // namespace accruals
