#include "declarations/tfrmbeyanhes1.h"

#include "common/typed_amount.h"

#include "declarations/declaration_record.h"
#include "declarations/valuation_window.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "office/tfrmylgir.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace declarations {

namespace {

const QString kDateText = QStringLiteral("dd.MM.yyyy");

QTableWidgetItem* cell(const QString& text, bool editable = false, Qt::Alignment align = Qt::AlignLeft)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(align | Qt::AlignVCenter);
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (editable) flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

QString kindWord(const QString& EMTUR)
{
    if (EMTUR == QLatin1String("1")) return QStringLiteral("Bina");
    if (EMTUR == QLatin1String("2")) return QStringLiteral("Arsa");
    if (EMTUR == QLatin1String("3")) return QStringLiteral("Arazi");
    return {};
}

// The declared value and the extra lines' amounts: kuruş; a value below zero is taken (the
// minimum's rule answers it) and so is a credit line.
TypedAmount typedAmount(const QString& text)
{
    return readTypedAmount(text, TypedAmountRule{2, true, kLargestTypedAmount});
}

} // namespace

TFRMBEYANHES1::TFRMBEYANHES1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMBEYANHES1"));
    setWindowTitle(kRunCaption);
    setScreenRight(kDeclarationRightCode);
    // No close box: the screen is left through F5 or F6 only.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint);

    auto* top = new QHBoxLayout(this);
    // The left half: the voucher; the right half: the properties.
    top->addWidget(buildVoucherPanel());
    top->addLayout(buildPropertyPanel(), 1);

    PopupMenu3 = new QMenu(this);
    mnVergiHesapla = PopupMenu3->addAction(QStringLiteral("Vergi Hesapla"));
    mnSec = PopupMenu3->addAction(QStringLiteral("Tümünü Seç"));
    mnKaldir = PopupMenu3->addAction(QStringLiteral("Tümünü Kaldır"));

    // F5 is the run's right 113 (add or change), applied to its button by HAKVER; the door of
    // the screen kit refuses the key while the button is disabled.
    bindCommand(shell::Command::Save, BitBtn1, [this] { save(); });
    bindCommand(shell::Command::Cancel, BitBtn5, [this] { cancel(); });

    connectPropertyGrid();
    connectVoucherChoices();
    connectExtraLines();

    askYear = [this]() -> std::optional<QString> {
        shell::TFRMYLGIR dialog(this);
        dialog.setWorkYear(settings_.registry.YIL);
        return dialog.askYear();
    };
}

// "BEYAN TAHAKKUK FİŞ BİLGİLERİ": the voucher's fields and boxes, the accrual it comes to and the
// extra accrual lines.
QGroupBox* TFRMBEYANHES1::buildVoucherPanel()
{
    auto* voucher = new QGroupBox(QStringLiteral("BEYAN TAHAKKUK FİŞ BİLGİLERİ"), this);
    auto* form = new QGridLayout(voucher);
    int r = 0;
    addVoucherFields(voucher, form, r);
    addAccrualTotals(voucher, form, r);
    addExtraLines(voucher, form, r);
    return voucher;
}

// The tax year with its button, the date, description, issuer, instalments, the years choice, the
// five boxes and the warning of an undeclared previous year, from row `r` on.
void TFRMBEYANHES1::addVoucherFields(QGroupBox* voucher, QGridLayout* form, int& r)
{
    form->addWidget(new QLabel(QStringLiteral(" Vergi Yılı"), voucher), r, 0);
    STYIL = new QLineEdit(voucher);
    STYIL->setObjectName(QStringLiteral("STYIL"));
    STYIL->setReadOnly(true);
    STYIL->installEventFilter(this);
    form->addWidget(STYIL, r, 1);
    SpeedButton2 = new QToolButton(voucher);
    SpeedButton2->setObjectName(QStringLiteral("SpeedButton2"));
    SpeedButton2->setText(QStringLiteral("..."));
    form->addWidget(SpeedButton2, r, 2);
    STGB = new QLabel(QStringLiteral("Genel Beyan"), voucher);
    STGB->setObjectName(QStringLiteral("STGB"));
    STGB->installEventFilter(this);
    form->addWidget(STGB, r, 3);
    ++r;
    form->addWidget(new QLabel(QStringLiteral(" Tahakkuk Tarihi"), voucher), r, 0);
    METAR = new QLineEdit(voucher);
    METAR->setObjectName(QStringLiteral("METAR"));
    shell::makeDateField(METAR, QStringLiteral("Tahakkuk Tarihi"));
    form->addWidget(METAR, r, 1, 1, 3);
    ++r;
    form->addWidget(new QLabel(QStringLiteral(" Açıklama"), voucher), r, 0);
    EDACIK = new QLineEdit(voucher);
    EDACIK->setObjectName(QStringLiteral("EDACIK"));
    form->addWidget(EDACIK, r, 1, 1, 3);
    ++r;
    form->addWidget(new QLabel(QStringLiteral(" Düzenleyen"), voucher), r, 0);
    EDDUZ = new QLineEdit(voucher);
    EDDUZ->setObjectName(QStringLiteral("EDDUZ"));
    EDDUZ->setReadOnly(true);
    form->addWidget(EDDUZ, r, 1, 1, 3);
    ++r;
    form->addWidget(new QLabel(QStringLiteral(" Taksit Sayısı"), voucher), r, 0);
    ComboBox1 = new QComboBox(voucher);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("1"), QStringLiteral("2")});
    form->addWidget(ComboBox1, r, 1);
    ComboBox2 = new QComboBox(voucher);
    ComboBox2->setObjectName(QStringLiteral("ComboBox2"));
    ComboBox2->addItems({QStringLiteral("Tüm Yıllar"), QStringLiteral("Vergi Yılı")});
    form->addWidget(ComboBox2, r, 2, 1, 2);
    ++r;
    CheckBox1 = new QCheckBox(QStringLiteral("Tahakkuk Yap"), voucher);
    CheckBox2 = new QCheckBox(QStringLiteral("Kültür Varlıklarını Koruma Payı"), voucher);
    CheckBox3 = new QCheckBox(QStringLiteral("Toplu Tahakkuk Fişi"), voucher);
    CheckBox4 = new QCheckBox(QStringLiteral("Toplu Kültür V.K.P"), voucher);
    CheckBox5 = new QCheckBox(QStringLiteral("Arazi İstisna"), voucher);
    int i = 1;
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3, CheckBox4, CheckBox5}) {
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i++));
        form->addWidget(box, r++, 0, 1, 3);
    }
    LISTISNA = new QLabel(voucher);
    LISTISNA->setObjectName(QStringLiteral("LISTISNA"));
    form->addWidget(LISTISNA, r - 1, 3);
    LBL1 = new QLabel(QStringLiteral("D İ K K A T! ÖNCEKİ YIL BEYANI YAPILMAMIŞ"), voucher);
    LBL1->setObjectName(QStringLiteral("LBL1"));
    LBL1->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LBL1->setVisible(false);
    form->addWidget(LBL1, r++, 0, 1, 4);
}

// "TAHAKKUK HESABI": the accrual by kind and its total, from row `r` on.
void TFRMBEYANHES1::addAccrualTotals(QGroupBox* voucher, QGridLayout* form, int& r)
{
    form->addWidget(new QLabel(QStringLiteral("TAHAKKUK HESABI"), voucher), r++, 0, 1, 4);
    GRIDFIS = new QTableWidget(0, 5, voucher);
    GRIDFIS->setObjectName(QStringLiteral("GRIDFIS"));
    GRIDFIS->setHorizontalHeaderLabels({QStringLiteral("Türü"), QStringLiteral("Sayı"), QStringLiteral("Beyan Tut."),
                                        QStringLiteral("Or."), QStringLiteral("Vergi Tut.")});
    GRIDFIS->setEditTriggers(QAbstractItemView::NoEditTriggers);
    GRIDFIS->verticalHeader()->hide();
    // Room for the kinds a run accrues (buildings of two uses, plots, field land, the
    // contribution, the cleaning tax) without a scroll bar beside one row.
    shell::keepRowsInView(GRIDFIS, 4);
    form->addWidget(GRIDFIS, r++, 0, 1, 4);
    form->addWidget(new QLabel(QStringLiteral("TOPLAM"), voucher), r, 0);
    STTOP = new QLabel(voucher);
    STTOP->setObjectName(QStringLiteral("STTOP"));
    STTOP->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->addWidget(STTOP, r++, 1, 1, 3);
}

// The extra accrual lines, with the account, amount and buttons that add, change and delete one,
// from row `r` on.
void TFRMBEYANHES1::addExtraLines(QGroupBox* voucher, QGridLayout* form, int& r)
{
    DBGrid2 = new QTableWidget(0, 3, voucher);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setHorizontalHeaderLabels({QStringLiteral("Hesap Adı"), QStringLiteral("Tutarı"), QStringLiteral("K.D.V")});
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->hide();
    shell::keepRowsInView(DBGrid2, 3);
    form->addWidget(DBGrid2, r++, 0, 1, 4);
    CBHESAP = new QComboBox(voucher);
    CBHESAP->setObjectName(QStringLiteral("CBHESAP"));
    EDTUTAR = new QLineEdit(voucher);
    EDTUTAR->setObjectName(QStringLiteral("EDTUTAR"));
    BTNEKLE = new QPushButton(QStringLiteral("Ekle"), voucher);
    BTNEKLE->setObjectName(QStringLiteral("BTNEKLE"));
    BTNDEG = new QPushButton(QStringLiteral("Değiştir"), voucher);
    BTNDEG->setObjectName(QStringLiteral("BTNDEG"));
    BTNSIL = new QPushButton(QStringLiteral("Sil"), voucher);
    BTNSIL->setObjectName(QStringLiteral("BTNSIL"));
    form->addWidget(CBHESAP, r, 0);
    form->addWidget(EDTUTAR, r, 1);
    auto* lineButtons = new QHBoxLayout;
    lineButtons->addWidget(BTNEKLE);
    lineButtons->addWidget(BTNDEG);
    lineButtons->addWidget(BTNSIL);
    form->addLayout(lineButtons, r, 2, 1, 2);
}

// "BEYAN YAPILACAK ZERPA LİSTESİ": the properties to declare, the current row's number and base,
// and the save and cancel buttons.
QVBoxLayout* TFRMBEYANHES1::buildPropertyPanel()
{
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("BEYAN YAPILACAK ZERPA LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 11, this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Hes"), QStringLiteral("Türü"), QStringLiteral("Ada/Parsel"),
                                        QStringLiteral("Cilt/Sayfa"), QStringLiteral("Asgari B."),
                                        QStringLiteral("Beyan Ed."), QStringLiteral("Önc.Mat."),
                                        QStringLiteral("Vergi Mat."), QStringLiteral("V.Or."),
                                        QStringLiteral("Thk.Tutarı"), QStringLiteral("Drm.")});
    DBGrid1->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    right->addWidget(DBGrid1);
    auto* current = new QHBoxLayout;
    DBText1 = new QLabel(this);
    DBText1->setObjectName(QStringLiteral("DBText1"));
    DBText2 = new QLabel(this);
    DBText2->setObjectName(QStringLiteral("DBText2"));
    current->addWidget(DBText1);
    current->addWidget(DBText2);
    right->addLayout(current);
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("F5-Beyan ve Tahakkuk Kayıt"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn5 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn5);
    right->addLayout(buttons);
    return right;
}

// The year button, and the property grid with its pop-up menu: ticks, declared values and the
// current row.
void TFRMBEYANHES1::connectPropertyGrid()
{
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { guarded([this] { yearButton(); }); });
    connect(DBGrid1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu3->popup(DBGrid1->viewport()->mapToGlobal(at)); });
    connect(mnVergiHesapla, &QAction::triggered, this, [this] { guarded([this] { valueCurrentRow(); }); });
    connect(mnSec, &QAction::triggered, this, [this] {
        onRun([this] {
            selectAllRows(*run_, true);
            fillAll();
        });
    });
    connect(mnKaldir, &QAction::triggered, this, [this] {
        onRun([this] {
            selectAllRows(*run_, false);
            fillAll();
        });
    });
    connect(DBGrid1, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == kTickColumn) toggleGridRow(row);
    });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int row, int column) {
        if (!filling_ && column == kDeclaredColumn) onRun([this, row, column] { declaredValueEdited(row, column); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this] { showCurrentRow(); });
}

// The instalments, the years choice and the five boxes, each handed to the run.
void TFRMBEYANHES1::connectVoucherChoices()
{
    connect(ComboBox1, &QComboBox::currentTextChanged, this, [this](const QString& text) {
        if (!filling_ && run_) guarded([this, text] {
            showDueDateCheck(run_->readDueDates(text.toInt()));
        });
    });
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!filling_ && run_)
            run_->setAllYearsChoice(index == 0 ? AllYearsChoice::AllYears : AllYearsChoice::TaxYear);
    });
    connect(CheckBox1, &QCheckBox::toggled, this, [this](bool on) {
        for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4}) box->setVisible(on);
        if (!filling_ && run_) run_->setAccrue(on);
    });
    connect(CheckBox2, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_ && run_) onRun([this, on] {
            run_->setContribution(on);
            fillAccrualGrid();
            fillLines();
        });
    });
    connect(CheckBox3, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_ && run_) run_->setBulkVoucher(on);
    });
    connect(CheckBox4, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_ && run_) run_->setBulkContribution(on);
    });
    connect(CheckBox5, &QCheckBox::toggled, this, [this](bool on) {
        if (!filling_ && run_) onRun([this, on] {
            run_->setFieldRelief(on);
            fillAccrualGrid();
            fillLines();
        });
    });
}

// The extra lines: the account proposes its amount; add, change and delete.
void TFRMBEYANHES1::connectExtraLines()
{
    connect(CBHESAP, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (filling_ || !run_ || index < 0) return;
        guarded([this] {
            if (const auto amount = run_->prefillAmount(CBHESAP->currentData().toString()))
                EDTUTAR->setText(typedAmountText(*amount));
        });
    });
    connect(BTNEKLE, &QPushButton::clicked, this, [this] { onRun([this] { addLine(); }); });
    connect(BTNDEG, &QPushButton::clicked, this, [this] { onRun([this] { changeLine(); }); });
    connect(BTNSIL, &QPushButton::clicked, this, [this] { onRun([this] { deleteLine(); }); });
}

TFRMBEYANHES1::~TFRMBEYANHES1() = default;

void TFRMBEYANHES1::guarded(const std::function<void()>& handler)
{
    if (workingAside_) {
        // As afterWorkAside: never under a pass or a save aside.
        QTimer::singleShot(0, this, [this, handler] { guarded(handler); });
        return;
    }
    shell::runGuarded(handler, dm_.hasMainConnection() ? &dm_.main() : nullptr);
}

bool TFRMBEYANHES1::stoppedWorkEnded(const QString& refusal)
{
    bool ended = false;
    {
        // The wait keeps the window's events going: a command reaching it meanwhile acts after it.
        workingAside_ = true;
        const auto waited = qScopeGuard([this] { workingAside_ = false; });
        ended = !run_ || waitForStoppedWork(this, run_->stoppedWork());
    }
    if (!ended) shell::showWarning(refusal);
    return ended;
}

void TFRMBEYANHES1::onRun(const std::function<void()>& handler)
{
    guarded([this, handler] {
        if (stoppedWorkEnded(kRunPreviousUndoingMessage)) {
            handler();
            return;
        }
        // Not run: the boxes and the grid show the run as it stands again.
        if (run_) fillAll();
    });
}

void TFRMBEYANHES1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Once per showing; a return from a dialog or message box of its own does not open the run
    // again.
    if (event->spontaneous() || run_) return;
    guarded([this] { FormActivate(); });
}

bool TFRMBEYANHES1::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == STYIL || watched == STGB) && event->type() == QEvent::MouseButtonDblClick) {
        guarded([this] { yearDoubleClicked(); });
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMBEYANHES1::FormActivate()
{
    LBL1->setVisible(PreviousYearWarning);
    run_ = std::make_unique<DeclarationRun>(dm_.main(), settings_, InputTaxpayerNo, clock);
    // The opening's short reads and the working year's set-up here, so that a run whose pass is
    // stopped stands at its year without rows; what DONEMKONT found is said before the pass.
    run_->start();
    showDueDateCheck(run_->setUpYear(run_->workingYear()));
    passYear(run_->workingYear(), false);
    {
        const QSignalBlocker blockAccounts(CBHESAP);
        CBHESAP->clear();
        for (const ExtraLineAccount& a : run_->accounts()) CBHESAP->addItem(a.YHADI, a.YHKOD);
        CBHESAP->setCurrentIndex(-1);
    }
    EDTUTAR->clear();
    EDDUZ->setText(run_->issuedBy());
    METAR->setText(run_->voucherDate().toString(kDateText));
    LISTISNA->setText(run_->fieldReliefAmount().toDisplay());
    HAKVER();
}

bool TFRMBEYANHES1::passYear(int year, bool sayDueDates)
{
    PassAsideResult aside;
    try {
        workingAside_ = true;
        const auto passed = qScopeGuard([this] { workingAside_ = false; });
        aside = passAside(this, dm_.main().params(), *run_, year, passAfterRow, run_->stoppedWork());
    } catch (const std::exception& e) {
        // The pass's unit rolled back on its own connection: the run and the screen are as they
        // were.
        shell::showWarning(db::withReason(kPassFailedMessage, e));
        fillYearControls();
        fillAccrualGrid();
        return false;
    }
    if (aside.outcome == PassOutcome::PreviousUndoing) {
        // Not begun: the run and the screen are as they were.
        shell::showWarning(kPassPreviousUndoingMessage);
        return false;
    }
    const std::optional<PassResult>& pass = aside.pass;
    if (!pass) {
        // Stopped: nothing was written and the run is as it was, so is the screen; only what it
        // holds in memory is shown again (the pass may still be rolling back on its own
        // connection: the run keeps it for the next command and for its close).
        shell::showInformation(kPassCancelledMessage);
        fillYearControls();
        fillAccrualGrid();
        return false;
    }
    if (sayDueDates) showDueDateCheck(pass->dueDates);
    fillYearControls();
    fillPropertyGrid(pass->rows);
    fillAccrualGrid();
    fillLines();
    if (const SkippedNote notValued = run_->notValuedNote(); !notValued.text.isEmpty())
        shell::showWarningWithRows(notValued.text, kNotValuedTitle, notValued.rows);
    return true;
}

void TFRMBEYANHES1::HAKVER()
{
    // Right 113: F5 with its add or change letter; with logins off the button keeps its state.
    if (settings_.loginsOn()) BitBtn1->setEnabled(run_ && run_->saveAllowed());
    else BitBtn1->setEnabled(true);
}

void TFRMBEYANHES1::fillAll()
{
    fillYearControls();
    fillPropertyGrid();
    fillAccrualGrid();
    fillLines();
}

void TFRMBEYANHES1::fillYearControls()
{
    filling_ = true;
    STYIL->setText(QString::number(run_->taxYear()));
    EDACIK->setText(run_->voucherDescription());
    STGB->setVisible(run_->generalDeclarationYear());
    ComboBox2->setVisible(run_->allYearsChoice() != AllYearsChoice::Hidden);
    ComboBox2->setCurrentIndex(run_->allYearsChoice() == AllYearsChoice::AllYears  ? 0
                               : run_->allYearsChoice() == AllYearsChoice::TaxYear ? 1
                                                                                   : -1);
    ComboBox1->setCurrentText(QString::number(run_->instalmentsAsked()));
    CheckBox1->setChecked(run_->accrue());
    for (QCheckBox* box : {CheckBox2, CheckBox3, CheckBox4}) box->setVisible(run_->accrue());
    CheckBox2->setChecked(run_->contribution());
    CheckBox3->setChecked(run_->bulkVoucher());
    CheckBox4->setChecked(run_->bulkContribution());
    CheckBox5->setChecked(run_->fieldRelief());
    filling_ = false;
}

void TFRMBEYANHES1::fillPropertyGrid()
{
    fillPropertyGrid(run_->rows());
}

void TFRMBEYANHES1::fillPropertyGrid(const QList<RunPropertyRow>& rows)
{
    filling_ = true;
    const int keep = DBGrid1->currentRow();
    DBGrid1->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const RunPropertyRow& p = rows[r];
        auto* tick = cell(p.selected() ? QStringLiteral("X") : QString(), false, Qt::AlignCenter);
        tick->setData(Qt::UserRole, p.EMHARNO);
        tick->setData(Qt::UserRole + 1, p.KVMAT.toDisplay());
        DBGrid1->setItem(r, 0, tick);
        DBGrid1->setItem(r, 1, cell(kindWord(p.EMTUR)));
        DBGrid1->setItem(r, 2, cell(p.ADA + "/" + p.PARSEL));
        DBGrid1->setItem(r, 3, cell(p.CILT + "/" + p.SAYFA));
        DBGrid1->setItem(r, 4, cell(p.ASGARI.toDisplay(), false, Qt::AlignRight));
        DBGrid1->setItem(r, kDeclaredColumn, cell(p.BEYAN.toDisplay(), true, Qt::AlignRight));
        DBGrid1->setItem(r, 6, cell(p.OVMAT.toDisplay(), false, Qt::AlignRight));
        DBGrid1->setItem(r, 7, cell(p.VERMAT.toDisplay(), false, Qt::AlignRight));
        DBGrid1->setItem(r, 8, cell(shownPlainNumber(p.ORAN), false, Qt::AlignRight));
        DBGrid1->setItem(r, 9, cell(p.THKTUT.toDisplay(), false, Qt::AlignRight));
        DBGrid1->setItem(r, 10, cell(calculationKindRunText(p.HESDUR)));
    }
    if (keep >= 0 && keep < rows.size()) DBGrid1->setCurrentCell(keep, DBGrid1->currentColumn());
    filling_ = false;
    showCurrentRow();
}

void TFRMBEYANHES1::showCurrentRow()
{
    const int r = DBGrid1->currentRow();
    QTableWidgetItem* tick = r >= 0 ? DBGrid1->item(r, 0) : nullptr;
    DBText1->setText(tick ? QString::number(tick->data(Qt::UserRole).toLongLong()) : QString());
    DBText2->setText(tick ? tick->data(Qt::UserRole + 1).toString() : QString());
}

void TFRMBEYANHES1::fillAccrualGrid()
{
    const AccrualGrid& grid = run_->grid();
    GRIDFIS->setRowCount(int(grid.rows.size()));
    for (int r = 0; r < grid.rows.size(); ++r) {
        const AccrualGridRow& row = grid.rows[r];
        GRIDFIS->setItem(r, 0, cell(row.label));
        GRIDFIS->setItem(r, 1, cell(row.countText(), false, Qt::AlignRight));
        GRIDFIS->setItem(r, 2, cell(row.baseText(), false, Qt::AlignRight));
        GRIDFIS->setItem(r, 3, cell(row.rateText(), false, Qt::AlignRight));
        GRIDFIS->setItem(r, 4, cell(row.taxText(), false, Qt::AlignRight));
    }
    STTOP->setText(grid.shownTotalText());
}

void TFRMBEYANHES1::fillLines()
{
    const QList<ExtraAccrualLine> lines = run_->lines();
    DBGrid2->setRowCount(int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        const ExtraAccrualLine& l = lines[r];
        auto* name = cell(l.HESADI.isEmpty() ? l.YHKOD : l.HESADI);
        name->setData(Qt::UserRole, l.KAYNO);
        DBGrid2->setItem(r, 0, name);
        DBGrid2->setItem(r, 1, cell(l.TUTAR.toDisplay(), false, Qt::AlignRight));
        DBGrid2->setItem(r, 2, cell(l.KDV.toDisplay(), false, Qt::AlignRight));
    }
}

void TFRMBEYANHES1::toggleGridRow(int row)
{
    if (!run_ || row < 0 || row >= DBGrid1->rowCount()) return;
    const qint64 EMHARNO = DBGrid1->item(row, 0)->data(Qt::UserRole).toLongLong();
    onRun([this, EMHARNO] {
        if (toggleRow(*run_, EMHARNO) == ToggleOutcome::Refused) return;
        fillPropertyGrid();
        fillAccrualGrid();
        fillLines();
    });
}

void TFRMBEYANHES1::declaredValueEdited(int row, int column)
{
    QTableWidgetItem* item = DBGrid1->item(row, column);
    QTableWidgetItem* tick = DBGrid1->item(row, 0);
    if (!item || !tick || !run_) return;
    const qint64 EMHARNO = tick->data(Qt::UserRole).toLongLong();
    const TypedAmount value = typedAmount(item->text());
    if (!value) {
        shell::showWarning(value.message(kBadAmountMessage));
    } else {
        changeDeclaredValue(*run_, EMHARNO, *value.value);
    }
    fillPropertyGrid();
    fillAccrualGrid();
    fillLines();
}

void TFRMBEYANHES1::prepareYear(int year)
{
    if (!run_) return;
    guarded([this, year] { passYear(year, true); });
}

void TFRMBEYANHES1::yearDoubleClicked()
{
    if (!run_ || !askYear) return;
    const std::optional<QString> answer = askYear();
    if (!answer) return;
    bool ok = false;
    const int year = answer->trimmed().toInt(&ok);
    if (!ok || answer->trimmed().size() != 4 || year > run_->workingYear()) return;
    prepareYear(year);
}

void TFRMBEYANHES1::yearButton()
{
    if (!run_) return;
    if (const auto year = firstYearToDeclare(dm_.main(), run_->taxpayerNo(), run_->workingYear())) prepareYear(*year);
}

void TFRMBEYANHES1::valueCurrentRow()
{
    const int r = DBGrid1->currentRow();
    if (!run_ || r < 0) return;
    const QList<RunPropertyRow> rows = run_->rows();
    if (r >= rows.size()) return;
    const RunPropertyRow& p = rows[r];
    const PropertyKind kind = p.EMTUR == QLatin1String("1")   ? PropertyKind::Building
                              : p.EMTUR == QLatin1String("2") ? PropertyKind::Plot
                                                              : PropertyKind::Land;
    ValuationInput input;
    input.MUKNO = run_->taxpayerNo();
    input.EMHARNO = p.EMHARNO;
    input.year = run_->taxYear();
    input.previousYearValue = p.BEYAN.roundedToWholeHalfEven();
    input.generalDeclarationYear = run_->generalDeclarationYear();
    input.messagesOn = true;
    showValuation(kind, input);
}

void TFRMBEYANHES1::addLine()
{
    if (!run_) return;
    const TypedAmount amount = typedAmount(EDTUTAR->text());
    if (!amount) {
        shell::showWarning(amount.message(kBadAmountMessage));
        return;
    }
    const ExtraLineCheck check = run_->addLine(CBHESAP->currentData().toString(), *amount.value);
    showExtraLineCheck(check);
    if (check == ExtraLineCheck::Stored) {
        EDTUTAR->clear();
        fillLines();
    }
}

void TFRMBEYANHES1::changeLine()
{
    const int r = DBGrid2->currentRow();
    if (!run_ || r < 0 || !DBGrid2->item(r, 0)) return;
    const TypedAmount amount = typedAmount(EDTUTAR->text());
    if (!amount) {
        shell::showWarning(amount.message(kBadAmountMessage));
        return;
    }
    const qint64 KAYNO = DBGrid2->item(r, 0)->data(Qt::UserRole).toLongLong();
    QString account = CBHESAP->currentData().toString();
    if (account.isEmpty()) {
        // No account chosen: the line keeps its own.
        for (const ExtraAccrualLine& l : run_->lines())
            if (l.KAYNO == KAYNO) account = l.YHKOD;
    }
    const ExtraLineCheck check = run_->changeLine(KAYNO, account, *amount.value);
    showExtraLineCheck(check);
    if (check == ExtraLineCheck::Stored) fillLines();
}

void TFRMBEYANHES1::deleteLine()
{
    const int r = DBGrid2->currentRow();
    if (!run_ || r < 0 || !DBGrid2->item(r, 0)) return;
    if (!shell::askYesNo(kDeleteLineQuestion)) return;
    run_->deleteLine(DBGrid2->item(r, 0)->data(Qt::UserRole).toLongLong());
    fillLines();
}

bool TFRMBEYANHES1::afterWorkAside(void (TFRMBEYANHES1::*command)())
{
    // The window's input is held back while its pass or its save runs aside; a command that
    // reaches it all the same (a click made by the program) acts once the work has ended, never
    // under it: F6 under the save would close the run the save is writing.
    if (!workingAside_) return false;
    QTimer::singleShot(0, this, [this, command] { (this->*command)(); });
    return true;
}

void TFRMBEYANHES1::save()
{
    if (afterWorkAside(&TFRMBEYANHES1::save)) return;
    if (!shell::checkDateFields(this)) return;
    if (!run_) return;
    // The save runs aside, with the progress window and its "Vazgeç".
    const SaveRunner aside = [this](const RunSaveInput& input, const RunSaveHooks& hooks) {
        workingAside_ = true;
        const auto saved = qScopeGuard([this] { workingAside_ = false; });
        return saveAside(this, dm_.main().params(), settings_, input, run_->now(), hooks, run_->stoppedWork());
    };
    const F5Result result = runF5(*run_, METAR->text(), saveHooks, aside);
    if (result.outcome == F5Outcome::Saved) {
        endRun();
        closeFromButton(true);
        return;
    }
    // Refused, failed or cancelled: the rows stay as they were for another try or F6.
    if (result.outcome == F5Outcome::NotSaved || result.outcome == F5Outcome::Cancelled) fillAll();
}

void TFRMBEYANHES1::cancel()
{
    if (afterWorkAside(&TFRMBEYANHES1::cancel)) return;
    // The close deletes the run's scratch rows, which a stopped pass or save may still hold.
    if (run_ && !stoppedWorkEnded(kRunPreviousUndoingMessage)) return;
    endRun();
    closeFromButton(false);
}

void TFRMBEYANHES1::endRun()
{
    if (!run_) return;
    // Deleting the scratch rows is the run's own unit; a failure there is shown and the screen
    // still closes (the database check empties the scratch tables).
    guarded([this] { run_->close(); });
    run_.reset();
    filling_ = true;
    DBGrid1->setRowCount(0);
    GRIDFIS->setRowCount(0);
    DBGrid2->setRowCount(0);
    filling_ = false;
}

} // namespace declarations
