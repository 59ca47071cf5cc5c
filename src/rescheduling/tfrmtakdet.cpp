/*
 * Runs the screen that splits a taxpayer's open debt into instalments, or shows a stored plan.
 * Opening it reads request_, which must be set beforehand, and fills the lines, accounts and plan
 * rows, either by gathering the open debt or by loading the plan; the grids and totals are drawn
 * from these lists. BitBtn4Click builds plan rows from the accounts, which then stay locked until
 * KaytSil1Click empties the plan. BitBtn2Click checks the totals and saves, and gathers the debt
 * again if it has changed meanwhile.
 */
#include "rescheduling/tfrmtakdet.h"

#include "common/typed_amount.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "rescheduling/instalment_view.h"
#include "rescheduling/rescheduling_api.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableWidget>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

const QString kDateFormat = QStringLiteral("dd.MM.yyyy");
const QString kWrongAmount = QStringLiteral("DİKKAT! Tutar Hatalı..");

QTableWidget* grid(QWidget* parent, const QStringList& titles)
{
    auto* g = new QTableWidget(0, titles.size(), parent);
    g->setHorizontalHeaderLabels(titles);
    shell::setUpListGrid(g);
    return g;
}

// The flags are set in full because a new QTableWidgetItem is editable by default; a cell that
// doesn't ask for editing must lose that flag.
QTableWidgetItem* cell(const QString& text, bool amount = false, bool editable = false)
{
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

QString amountText(Money m)
{
    return m.toDisplay();
}

QLabel* footer(QWidget* parent)
{
    auto* l = new QLabel(QStringLiteral("0,00"), parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(90);
    return l;
}

} // namespace

// Only builds the widgets; the data is loaded when the window is shown. connectCommands comes last
// because it uses the buttons, the action and the accounts' grid that the panels create.
TFRMTAKDET::TFRMTAKDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), clock_(shell::systemClock())
{
    setObjectName(kPlanScreen);
    setWindowTitle(QStringLiteral("TAKSİTLENDİRME İŞLEMLERİ"));
    setScreenRight(kPlanRight);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(buildPersonPanel(), 1);
    top->addWidget(buildVoucherPanel(), 1);
    layout->addLayout(top);
    layout->addWidget(buildPlanPanel(), 1);
    layout->addWidget(buildDebtPanel(), 1);
    layout->addLayout(buildBottomRow());
    connectCommands();
}

// The person's panel: subscriber and registry numbers, name and father's name.
QGroupBox* TFRMTAKDET::buildPersonPanel()
{
    auto* person = new QGroupBox(this);
    auto* personForm = new QFormLayout(person);
    STABNO = new QLabel(person);
    STSICIL = new QLabel(person);
    STBILGI = new QLabel(person);
    STBABA = new QLabel(person);
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(STABNO);
    numbers->addWidget(STSICIL);
    personForm->addRow(QStringLiteral(" Abone / Sicil No"), numbers);
    personForm->addRow(QStringLiteral(" Adı ve Soyadı"), STBILGI);
    personForm->addRow(QStringLiteral(" Baba Adı"), STBABA);
    return person;
}

// The voucher's panel: number, date and issuer.
QGroupBox* TFRMTAKDET::buildVoucherPanel()
{
    auto* voucher = new QGroupBox(QStringLiteral("TAKSİT FİŞİ BİLGİLERİ"), this);
    auto* voucherForm = new QFormLayout(voucher);
    EFISNO = new QLineEdit(voucher);
    EFISNO->setReadOnly(true);
    ETAR = new QLineEdit(voucher);
    shell::makeDateField(ETAR, QStringLiteral("Fiş Tarihi"));
    EDUZ = new QLineEdit(voucher);
    EDUZ->setEnabled(false);
    voucherForm->addRow(QStringLiteral(" Fiş Numarası"), EFISNO);
    voucherForm->addRow(QStringLiteral(" Fiş Tarihi"), ETAR);
    voucherForm->addRow(QStringLiteral(" Düzenleyen"), EDUZ);
    return voucher;
}

// The instalments: their grid with its pop-up item and the voucher's totals.
QGroupBox* TFRMTAKDET::buildPlanPanel()
{
    auto* planBox = new QGroupBox(QStringLiteral("TAKSİT HAREKETLER"), this);
    auto* planLayout = new QVBoxLayout(planBox);
    DBGrid1 = grid(planBox, {QStringLiteral("Tak.No"), QStringLiteral("Vade Tarihi"), QStringLiteral("Taksit Tutarı"),
                             QStringLiteral("Gec."), QStringLiteral("Tecil"), QStringLiteral("Toplam"),
                             QStringLiteral("Öd.")});
    // With this policy Qt makes the pop-up menu from the grid's own actions, so adding the action
    // to the grid is all the menu needs.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    KaytSil1 = new QAction(QStringLiteral("Taksit Boşalt"), DBGrid1);
    DBGrid1->addAction(KaytSil1);
    planLayout->addWidget(DBGrid1);
    auto* planFooter = new QHBoxLayout;
    planFooter->addWidget(new QLabel(QStringLiteral(" Fiş Toplamı"), planBox));
    // These four footers show the totals of the plan rows, while those under the accounts show the
    // debt; showTotals fills both sets.
    STTAK = footer(planBox);
    STGECTOP1 = footer(planBox);
    STTECTOP1 = footer(planBox);
    STTAKTOP = footer(planBox);
    for (QLabel* l : {STTAK, STGECTOP1, STTECTOP1, STTAKTOP}) planFooter->addWidget(l);
    planLayout->addLayout(planFooter);
    return planBox;
}

// The debt: its lines beside the accounts' grid and their subtotals.
QGroupBox* TFRMTAKDET::buildDebtPanel()
{
    auto* debtBox = new QGroupBox(QStringLiteral("BORÇ LİSTESİ"), this);
    auto* debtLayout = new QHBoxLayout(debtBox);
    DBGrid2 = grid(debtBox, {QStringLiteral("Yılı"), QStringLiteral("Dön."), QStringLiteral("Açıklama"),
                             QStringLiteral("Ana Borç"), QStringLiteral("Geç.Bed"), QStringLiteral("Toplam")});
    debtLayout->addWidget(DBGrid2, 1);
    auto* accountSide = new QVBoxLayout;
    DBGrid3 = grid(debtBox, {QStringLiteral("Hesap Adı"), QStringLiteral("Ana Borç"), QStringLiteral("Gecikme"),
                             QStringLiteral("Tecil"), QStringLiteral("Toplam")});
    accountSide->addWidget(DBGrid3, 1);
    auto* accountFooter = new QHBoxLayout;
    accountFooter->addWidget(new QLabel(QStringLiteral(" Alt Toplam"), debtBox));
    STANATOP = footer(debtBox);
    STGECTOP = footer(debtBox);
    STTECTOP = footer(debtBox);
    STTHKTOP = footer(debtBox);
    for (QLabel* l : {STANATOP, STGECTOP, STTECTOP, STTHKTOP}) accountFooter->addWidget(l);
    accountSide->addLayout(accountFooter);
    debtLayout->addLayout(accountSide, 1);
    return debtBox;
}

// The planning choices with "Taksitlendir", then the save and cancel buttons.
QHBoxLayout* TFRMTAKDET::buildBottomRow()
{
    auto* bottom = new QHBoxLayout;
    GroupBox1 = new QGroupBox(QStringLiteral("Taksit Bilgileri"), this);
    auto* planning = new QHBoxLayout(GroupBox1);
    CheckBox1 = new QCheckBox(QStringLiteral("Tecil Faizi Hesapla"), GroupBox1);
    CheckBox2 = new QCheckBox(QStringLiteral("Gecikme Bedeli Hesapla"), GroupBox1);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    // The validator limits the characters, not the value: an empty box or a lone comma gets past
    // it. The text goes to buildPlan as typed, and a refusal comes back as a message.
    EDTAK = new QLineEdit(QStringLiteral("10"), GroupBox1);
    // Digits, backspace and "," pass, as the users know the box.
    EDTAK->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), EDTAK));
    EILKTAR = new QLineEdit(GroupBox1);
    shell::makeDateField(EILKTAR, QStringLiteral("İlk Taksit Tarihi"));
    BitBtn4 = new QPushButton(QStringLiteral("Taksitlendir"), GroupBox1);
    BitBtn4->setAutoDefault(false);
    planning->addWidget(CheckBox1);
    planning->addWidget(CheckBox2);
    planning->addWidget(new QLabel(QStringLiteral("Taksit Sayısı"), GroupBox1));
    planning->addWidget(EDTAK);
    planning->addWidget(new QLabel(QStringLiteral("İlk Taksit Tarihi"), GroupBox1));
    planning->addWidget(EILKTAR);
    planning->addWidget(BitBtn4);
    bottom->addWidget(GroupBox1, 1);
    BitBtn2 = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BitBtn1 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    // In a dialog Qt lets an auto-default button answer the Enter key, so this is turned off to
    // keep Enter in a field from saving or closing.
    for (QPushButton* b : {BitBtn2, BitBtn1}) {
        b->setAutoDefault(false);
        bottom->addWidget(b);
    }
    return bottom;
}

// The commands, "Taksitlendir", the pop-up item and the accounts' edits.
void TFRMTAKDET::connectCommands()
{
    bindCommand(shell::Command::Save, BitBtn2, [this] { BitBtn2Click(); }, {kPlanRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BitBtn1, [this] { BitBtn1Click(); });
    connect(BitBtn4, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { BitBtn4Click(); }); });
    connect(KaytSil1, &QAction::triggered, this, [this] { shell::runGuarded([this] { KaytSil1Click(); }); });
    // Filling the grid also raises cellChanged. Without the filling_ test each cell written by
    // showAccounts would come back as an edit and start another redraw.
    connect(DBGrid3, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_) shell::runGuarded([this, row, column] { accountEdited(row, column); });
    });
}

void TFRMTAKDET::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored from the task bar keeps its rows; only an opening sets it up.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

// Made anew for each calculation, so settings and time are current. The rates are passed as a
// pointer to what programRates returns, not as a copy.
ChargeContext TFRMTAKDET::chargeContext() const
{
    ChargeContext context;
    context.rates = &shell::programRates(dm_.main());
    context.settings = settings_.calculationSettings();
    context.now = clock_();
    return context;
}

// Resets the screen for each opening, since the same window may be shown again with another
// request. The lists are emptied before anything is drawn, because showAccounts decides from
// planRows_ whether the accounts can be edited.
void TFRMTAKDET::FormActivate()
{
    viewMode_ = request_.mode == PlanMode::View;
    planNo_ = request_.planNo;
    lines_.clear();
    accounts_.clear();
    planRows_.clear();
    planCount_ = 0;
    db::Connection& c = dm_.main();
    // The scratch numbers are drawn as the office's other screens draw theirs, though the rows
    // stay in the screen.
    lineScratchNo_ = c.nextGeneratorValue("GECNO");
    accountScratchNo_ = c.nextGeneratorValue("GECNO");
    SICOKUYAZ();
    const QDate today = clock_().date();
    if (!viewMode_) {
        // The voucher number is drawn at opening, not at saving, so a plan that is cancelled still
        // uses up its number.
        const qint64 planNo = c.nextGeneratorValue("TAKFISNO");
        planNo_ = planNo;
        EFISNO->setText(QString::number(planNo));
        ETAR->setText(today.toString(kDateFormat));
        EDUZ->setText(settings_.LoggedInUserName);
        EILKTAR->setText(today.addDays(30).toString(kDateFormat));
        THKDOLDUR();
        BitBtn2->setEnabled(true);
        setPlanning(true);
        // Comes after the button is enabled, so that the user's rights have the last word on it.
        shell::applyRights(settings_, kPlanRight, {{BitBtn2, shell::Right::Add}});
    } else {
        // A stored plan brings its own lines, accounts and rows, so the open debt isn't gathered.
        // The save button and the planning box stay closed in this mode.
        const PlanView view = loadPlanView(c, TUR(), request_.TEKSICNO, request_.MUKNO, planNo_, chargeContext());
        EFISNO->setText(QString::number(planNo_));
        ETAR->setText(view.TARIH.toString(kDateFormat));
        EDUZ->setText(view.DUZ);
        EILKTAR->setText(view.firstDate.toString(kDateFormat));
        EDTAK->setText(QString::number(view.count));
        lines_ = view.lines;
        accounts_ = view.accounts;
        planRows_ = view.rows;
        BitBtn2->setEnabled(false);
        setPlanning(false);
    }
    showLines();
    showAccounts();
    showPlan();
}

// The labels are cleared before the query, so a registry number that isn't found leaves them blank
// instead of showing the previous person. Type "G" shows name and surname joined by a space; any
// other type shows KURUM.
void TFRMTAKDET::SICOKUYAZ()
{
    const qint64 registryNo = request_.TEKSICNO;
    STABNO->clear();
    STSICIL->clear();
    STBILGI->clear();
    STBABA->clear();
    auto q = dm_.main().prepare("SELECT S.TEKSICNO,S.ADI,S.SOYADI,S.BABA,S.TUR,S.KURUM FROM SICIL S WHERE S.TEKSICNO=:ABN");
    q.bind("ABN", registryNo).exec();
    if (!q.next()) return;
    STABNO->setText(q.value(0).toString());
    STSICIL->setText(q.value(0).toString());
    STBILGI->setText(q.value(4).toString() == QLatin1String("G") ? q.value(1).toString() + ' ' + q.value(2).toString()
                                                                 : q.value(5).toString());
    STBABA->setText(q.value(3).toString());
}

// The accounts are derived from the gathered lines, so calling this again replaces charges and
// deferral amounts that the clerk typed in.
void TFRMTAKDET::THKDOLDUR()
{
    lines_ = gatherOpenLines(dm_.main(), TUR(), request_.TEKSICNO, request_.MUKNO,
                             chargeContext());
    accounts_ = accountRows(lines_, kDeferralRate);
}

// Opens or closes the planning box; view mode keeps it closed even when open is true. It also
// redraws the accounts, whose editing depends on planRows_, so callers must change the rows before
// calling it.
void TFRMTAKDET::setPlanning(bool open)
{
    // While a plan stands its rows are the accounts' parts, so the accounts are fixed until
    // "Taksit Boşalt".
    GroupBox1->setEnabled(open && !viewMode_);
    KaytSil1->setEnabled(true);
    showAccounts();
}

void TFRMTAKDET::showLines()
{
    DBGrid2->setRowCount(0);
    QList<const GatheredLine*> ordered;
    for (const GatheredLine& l : lines_) ordered << &l;
    // Pointers are sorted instead of the lines, so lines_ keeps the order in which it was gathered
    // and is handed to the save. Lines with the same date also keep that order. The pointers hold
    // only while lines_ is left unchanged.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const GatheredLine* a, const GatheredLine* b) { return a->TARIH < b->TARIH; });
    for (const GatheredLine* l : ordered) {
        const int row = DBGrid2->rowCount();
        DBGrid2->insertRow(row);
        DBGrid2->setItem(row, 0, cell(l->YIL));
        DBGrid2->setItem(row, 1, cell(QString::number(l->DONEM)));
        DBGrid2->setItem(row, 2, cell(l->ACIK));
        DBGrid2->setItem(row, 3, cell(amountText(l->TUTAR), true));
        DBGrid2->setItem(row, 4, cell(amountText(l->GEC), true));
        DBGrid2->setItem(row, 5, cell(amountText(l->TOPLAM()), true));
    }
}

// Rebuilds the grid in the order of accounts_, so a grid row number is also the index of its
// account; accountEdited relies on this. Only the charge and the deferral can be edited, and only
// in a new plan without rows.
void TFRMTAKDET::showAccounts()
{
    filling_ = true;
    const bool editable = !viewMode_ && planRows_.isEmpty();
    DBGrid3->setRowCount(0);
    for (const AccountRow& a : accounts_) {
        const int row = DBGrid3->rowCount();
        DBGrid3->insertRow(row);
        DBGrid3->setItem(row, 0, cell(a.ACIK));
        DBGrid3->setItem(row, 1, cell(amountText(a.ANABORC()), true));
        DBGrid3->setItem(row, 2, cell(amountText(a.GEC), true, editable));
        DBGrid3->setItem(row, 3, cell(amountText(a.TUT1), true, editable));
        DBGrid3->setItem(row, 4, cell(amountText(a.TOPLAM()), true));
    }
    DBGrid3->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                            QAbstractItemView::AnyKeyPressed
                                      : QAbstractItemView::NoEditTriggers);
    // Lowered only after the last cell is written; from here on a change in the grid counts as the
    // clerk's edit.
    filling_ = false;
    showTotals();
}

// Takes a typed amount into the account behind the row: column 2 sets GEC and column 3 sets TUT1.
// For example, an edit in row 1, column 3 replaces accounts_[1].TUT1. Other columns and rows
// outside the list are ignored.
void TFRMTAKDET::accountEdited(int row, int column)
{
    if (row < 0 || row >= accounts_.size() || (column != 2 && column != 3)) return;
    // Plan rows were computed from the accounts as they stood, so a late edit is dropped and the
    // redraw brings back the stored amount.
    if (viewMode_ || !planRows_.isEmpty()) {
        showAccounts();
        return;
    }
    // An account's charge and amount: kuruş, never below zero.
    const TypedAmount value = readTypedAmount(DBGrid3->item(row, column)->text());
    if (!value) {
        // The redraw comes before the warning, so the grid already shows the old amount again
        // while the message is open.
        showAccounts();
        shell::showWarning(value.message(kWrongAmount));
        return;
    }
    (column == 2 ? accounts_[row].GEC : accounts_[row].TUT1) = *value.value;
    // Redraws from the stored value, which puts the typed text into the display format and brings
    // the account's total and the footers up to date.
    showAccounts();
}

void TFRMTAKDET::showPlan()
{
    DBGrid1->setRowCount(0);
    // Read once for the whole grid, so the state of all rows is judged at the same moment.
    const QDateTime now = clock_();
    for (const PlanRow& r : planRows_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, cell(QString::number(r.HARNO)));
        DBGrid1->setItem(row, 1, cell(r.VTAR.toString(kDateFormat)));
        DBGrid1->setItem(row, 2, cell(amountText(r.TUTAR), true));
        DBGrid1->setItem(row, 3, cell(amountText(r.GEC), true));
        DBGrid1->setItem(row, 4, cell(amountText(r.KDV), true));
        DBGrid1->setItem(row, 5, cell(amountText(r.TOPTUT()), true));
        auto* state = cell(r.DRM(now));
        QFont bold = state->font();
        bold.setBold(true);
        state->setFont(bold);
        state->setForeground(Qt::red);
        DBGrid1->setItem(row, 6, state);
    }
    showTotals();
}

// The sums come from debt() and plan(), not from the text of the cells, so the accounts and plan
// rows must be up to date before this is called.
void TFRMTAKDET::showTotals()
{
    const DebtTotals d = debt();
    STANATOP->setText(amountText(d.DebtPrincipal));
    STGECTOP->setText(amountText(d.DebtCharge));
    STTECTOP->setText(amountText(d.DebtDeferral));
    STTHKTOP->setText(amountText(d.DebtTotal()));
    const PlanTotals p = plan();
    STTAK->setText(amountText(p.PlanPrincipal));
    STGECTOP1->setText(amountText(p.PlanCharge));
    STTECTOP1->setText(amountText(p.PlanDeferral));
    STTAKTOP->setText(amountText(p.PlanTotal()));
}

// Builds the instalments from the accounts, the two choices, the count and the first date. A
// refusal shows its message and leaves the lists and the planning box as they were, so the clerk
// can correct the input and try again.
void TFRMTAKDET::BitBtn4Click()
{
    // The box is closed while a plan stands and in view mode, so no second plan is built over an
    // existing one.
    if (!GroupBox1->isEnabled()) return;
    const PlanOptions options{CheckBox1->isChecked(), CheckBox2->isChecked()};
    // Text that doesn't match the format gives an invalid QDate, which is passed on as it is to
    // buildPlan.
    const QDate first = QDate::fromString(EILKTAR->text(), kDateFormat);
    const PlanResult result = buildPlan(accounts_, plan(), options, EDTAK->text(), first);
    if (!result.built()) {
        shell::showWarning(result.message);
        DBGrid1->setFocus();
        return;
    }
    planRows_ = result.rows;
    // The choices, count and first date are kept as they were used for these rows. The save takes
    // them from here and not from the boxes, so they match the plan being saved.
    planOptions_ = options;
    planCount_ = instalmentCount(EDTAK->text());
    planFirstDate_ = first;
    showPlan();
    setPlanning(false);
}

// Empties the plan on the screen without touching the database. The rows go first, because
// setPlanning(true) makes the accounts editable again only when none are left. Amounts typed into
// the accounts before planning are kept.
void TFRMTAKDET::KaytSil1Click()
{
    planRows_.clear();
    planCount_ = 0;
    showPlan();
    setPlanning(true);
}

// Saves in steps that can each stop it: the date fields, the mode and button state, the check of
// debt against plan, then the write itself. The window closes only when the save neither throws
// nor reports changed lines.
void TFRMTAKDET::BitBtn2Click()
{
    if (!shell::checkDateFields(this)) return;
    if (viewMode_ || !BitBtn2->isEnabled()) return;
    const QDate voucherDate = QDate::fromString(ETAR->text(), kDateFormat);
    // An empty message means the totals and the voucher date are accepted; any other text is shown
    // and nothing is saved.
    if (const QString message = saveGuardMessage(debt(), plan(), voucherDate); !message.isEmpty()) {
        shell::showWarning(message);
        DBGrid1->setFocus();
        return;
    }
    PlanSaveInput in;
    in.TUR = TUR();
    in.TEKSICNO = request_.TEKSICNO;
    in.MUKNO = request_.MUKNO;
    in.TAKFISNO = planNo_;
    // The lines go along as they were gathered at planning time; a result of LinesChanged means
    // they no longer match the debt.
    in.lines = lines_;
    in.accounts = accounts_;
    in.options = planOptions_;
    in.N = planCount_;
    in.firstDate = planFirstDate_;
    in.TARIH = voucherDate;
    in.DUZ = EDUZ->text();
    in.USRNO = settings_.LoggedInUserNo;
    in.today = clock_().date();
    in.afterArchive = afterArchive_;
    SaveResult result;
    try {
        result = KAYITISLEMI(dm_.main(), in);
    } catch (const std::exception& e) {
        // The window stays open with its plan and accounts intact, so the clerk can try again
        // after a failure.
        shell::showWarning(db::withReason(kSaveFailed, e));
        return;
    }
    if (result.outcome == SaveOutcome::LinesChanged) {
        // What the clerk planned is no longer the debt: gather again, with an empty plan.
        planRows_.clear();
        // The rows are already gone at this point, so the redraws below open the accounts for
        // editing again. Gathering replaces the clerk's typed charges with newly calculated ones,
        // while the voucher number drawn at opening stays in use. The warning comes last, when the
        // grids already show the new debt.
        planCount_ = 0;
        THKDOLDUR();
        showLines();
        showPlan();
        setPlanning(true);
        shell::showWarning(kDebtChanged);
        return;
    }
    closeFromButton(true);
}

// Drops the lists and closes with false, where a save closes with true. Nothing is written here,
// as the plan exists only in the screen until it is saved.
void TFRMTAKDET::BitBtn1Click()
{
    lines_.clear();
    accounts_.clear();
    planRows_.clear();
    closeFromButton(false);
}

} // namespace rescheduling
