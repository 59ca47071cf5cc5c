/*
 * Keeps a paged list of plans in step with its filter: an opening or a changed filter runs
 * SORGULA, which empties the grid, fixes the filter in listed_ and reads the first page through
 * the held snapshot. Scrolling to the end, or a lookup for a row not read yet, adds pages through
 * readPage. rows_ and the grid grow together in addRows, so a grid row number is also the index
 * into rows_. Adding, viewing, deleting or cancelling a plan ends in a new query, after which the
 * plan is looked up again by its number, since its old row number no longer counts.
 */
#include "rescheduling/tfrmtaklst.h"

#include "debts/debt_api.h"
#include "platform/report/print_dialogs.h"
#include "registry/pick.h"
#include "rescheduling/list_paging.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/tfrmtakode.h"
#include "rescheduling/tqrtaklst.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableWidget>
#include <QHideEvent>
#include <QShowEvent>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

// The flags leave out ItemIsEditable, so the clerk can select a cell but not type into it.
QTableWidgetItem* cell(const QString& text, bool amount = false)
{
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

} // namespace

// Shared by all windows of this class and alive as long as the program runs: the first call sets
// it to the current month, later calls return what the month box last stored. A first call in May
// gives 5; once the clerk has picked "Tümü", the next opening starts at 0.
int& TFRMTAKLST::rememberedMonth()
{
    static int month = QDate::currentDate().month();
    return month;
}

TFRMTAKLST::TFRMTAKLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(kPlanListScreen);
    setWindowTitle(QStringLiteral("BORÇ TAKSİTLENDİRME LİSTESİ"));
    setScreenRight(kPlanRight);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);

    auto* filters = new QHBoxLayout;
    auto* orderBox = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* orderLayout = new QVBoxLayout(orderBox);
    Siralama = new QButtonGroup(this);
    // The ids follow the captions' order, 0 and 1; filter() takes id 1 as the order by taxpayer
    // number, so a caption put in between would change the meaning.
    int id = 0;
    for (const QString& caption : {QStringLiteral("Taksit Fiş No"), QStringLiteral("Mükellef No")}) {
        auto* b = new QRadioButton(caption, orderBox);
        Siralama->addButton(b, id++);
        orderLayout->addWidget(b);
    }
    Siralama->button(0)->setChecked(true);
    filters->addWidget(orderBox);
    auto* filterBox = new QGroupBox(QStringLiteral("Filtre Özellikleri"), this);
    auto* form = new QFormLayout(filterBox);
    CbAy = new QComboBox(filterBox);
    // "Tümü" takes index 0, so that each month's index is its number, "Mart" being 3. filter() and
    // rememberedMonth() use the index as it is; the items must be neither sorted nor shifted.
    CbAy->addItems({QStringLiteral("Tümü"), QStringLiteral("Ocak"), QStringLiteral("Şubat"), QStringLiteral("Mart"),
                    QStringLiteral("Nisan"), QStringLiteral("Mayıs"), QStringLiteral("Haziran"),
                    QStringLiteral("Temmuz"), QStringLiteral("Ağustos"), QStringLiteral("Eylül"),
                    QStringLiteral("Ekim"), QStringLiteral("Kasım"), QStringLiteral("Aralık")});
    form->addRow(QStringLiteral(" İlgili Ay"), CbAy);
    CbPrg = new QComboBox(filterBox);
    CbPrg->addItems({QStringLiteral("Tümü"), QStringLiteral("Zerpa Vergisi")});
    // Fixed on the second entry and disabled, so filter() gets TUR "2"; index 0 would give it an
    // empty TUR.
    CbPrg->setCurrentIndex(1);
    CbPrg->setEnabled(false);
    form->addRow(QStringLiteral(" Prgram Bölümü"), CbPrg);
    EDYIL = new QLineEdit(filterBox);
    // Lets through digits and commas only, and also an empty text. Whether the text makes a year
    // filter is decided by parseListYear when the list is queried.
    EDYIL->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9,]*")), EDYIL));
    form->addRow(QStringLiteral(" Yıl"), EDYIL);
    filters->addWidget(filterBox, 1);
    layout->addLayout(filters);

    auto* gridBox = new QGroupBox(QStringLiteral("TAKSİT  LİSTESİ"), this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    // addRows fills these ten columns by number, so the headers and its setItem calls must change
    // together.
    DBGrid1 = new QTableWidget(0, 10, gridBox);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Prg.Türü"), QStringLiteral("Fiş No"),
                                        QStringLiteral("Fiş Tarihi"), QStringLiteral("Mükellef No"),
                                        QStringLiteral("Adı Ve Soyadı"), QStringLiteral("T.Say"),
                                        QStringLiteral("Toplam"), QStringLiteral("Ödenen"), QStringLiteral("Kalan"),
                                        QStringLiteral("E")});
    shell::setUpListGrid(DBGrid1);
    gridLayout->addWidget(DBGrid1);
    LKURUM = new QLabel(gridBox);
    gridLayout->addWidget(LKURUM);
    layout->addWidget(gridBox, 1);

    layout->addLayout(shell::buttonRow(this, {{&BtnEkle, QStringLiteral("F2-Taksit Ekle")},
                                              {&BtnAra, QStringLiteral("F3-Ara")},
                                              {&BtnDeg, QStringLiteral("F4-Değiştir")},
                                              {&BtnSil, QStringLiteral("F10-Sil")},
                                              {&BtnIptal, QStringLiteral("Taksil İptali")},
                                              {&BtnBorc, QStringLiteral("Borç Sorgula")},
                                              {&BtnOdeme, QStringLiteral("Ödeme Listesi")},
                                              {&BtnYaz, QStringLiteral("F7-Yazdır")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));

    using shell::Command;
    using shell::Right;
    bindCommand(Command::New, BtnEkle, [this] { newPlan(); }, {kPlanRight, Right::Add});
    bindCommand(Command::Search, BtnAra, [this] { search(); });
    // The hidden "DEG" (F4) and "SIL" (F10) items run the buttons they name.
    bindCommand(Command::Change, BtnDeg, [this] { viewPlan(); }, {kPlanRight, Right::Change});
    bindCommand(Command::Delete, BtnSil, [this] { undo(false); }, {kPlanRight, Right::Delete});
    bindCommand(Command::Print, BtnYaz, [this] { print(); });
    bindCommand(Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // This button is bound to no shell command, so it checks the delete right itself; with logins
    // switched off the check does not hold it back.
    connect(BtnIptal, &QPushButton::clicked, this, [this] {
        if (shell::isAllowed(settings_, kPlanRight, shell::Right::Delete) || !settings_.loginsOn())
            shell::runGuarded([this] { undo(true); });
    });
    connect(BtnBorc, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { debtStatement(); }); });
    connect(BtnOdeme, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { paymentStateOfRow(); }); });
    // Runs the command instead of calling viewPlan, so a double click takes the same path as the
    // button.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(shell::Command::Change); });

    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { SORGULA(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    // activate also sets this box by code. Without the early return that would start a query while
    // the year field still holds the text of the last opening.
    connect(CbAy, &QComboBox::currentIndexChanged, this, [this, requery](int index) {
        if (filling_) return;
        rememberedMonth() = index;
        requery();
    });
    // Typing a year queries nothing; the list follows only when Enter is pressed.
    connect(EDYIL, &QLineEdit::returnPressed, this, requery);
    // Reaching the bottom reads one more page. The added rows raise the bar's maximum, so the page
    // after that waits for another scroll to the end.
    connect(DBGrid1->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (!complete_ && value == DBGrid1->verticalScrollBar()->maximum())
            shell::runGuarded([this] { readPage(); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 when no cell is current, and SORGULA clears rows_ before the grid, so a
        // signal may name a row that rows_ no longer has.
        LKURUM->setText(row >= 0 && row < rows_.size() ? rows_[row].KURUM : QString());
    });
}

void TFRMTAKLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // A window restored from the task bar keeps its rows; only an opening sets it up.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void TFRMTAKLST::hideEvent(QHideEvent* event)
{
    ZForm::hideEvent(event);
    // Minimising hides the window too, but spontaneously; the snapshot must then stay, because the
    // restored window goes on reading pages from it.
    if (!event->spontaneous()) {
        snapshot_.release();
        // Without a snapshot there is nothing left to page through; this stops the scroll handler
        // and readAll from asking for more.
        complete_ = true;
    }
}

void TFRMTAKLST::activate()
{
    // Holds back the filter handlers until month and year are both set, so that one opening makes
    // one query.
    filling_ = true;
    CbAy->setCurrentIndex(qBound(0, rememberedMonth(), 12));
    CbPrg->setCurrentIndex(1);
    EDYIL->setText(settings_.registry.YIL);
    filling_ = false;
    SORGULA();
    HAKVER();
}

void TFRMTAKLST::HAKVER()
{
    using shell::Right;
    // Must run before the two checks below: they only disable, so a button whose command is not
    // installed stays off even for a clerk who has the right.
    shell::applyRights(settings_, kPlanRight,
                       {{BtnEkle, Right::Add}, {BtnDeg, Right::Change}, {BtnSil, Right::Delete},
                        {BtnIptal, Right::Delete}});
    // Deleting and cancelling a plan come with their own work; until it is installed the two
    // buttons do nothing and stay disabled.
    if (!planDeleteCommand()) BtnSil->setEnabled(false);
    if (!planCancelCommand()) BtnIptal->setEnabled(false);
}

// Turns the fields into a filter and throws when the year text cannot be parsed, which is why
// SORGULA tests the text first. With "Mart" chosen and the second order button checked, month is 3
// and the order is by taxpayer number.
PlanListFilter TFRMTAKLST::filter() const
{
    PlanListFilter f;
    f.TUR = CbPrg->currentIndex() == 0 ? QString() : QStringLiteral("2");
    f.month = CbAy->currentIndex();
    const auto year = parseListYear(EDYIL->text());
    if (!year) throw std::invalid_argument("year");
    f.year = *year;
    f.order = Siralama->checkedId() == 1 ? PlanListOrder::TaxpayerNumber : PlanListOrder::PlanNumber;
    return f;
}

void TFRMTAKLST::SORGULA()
{
    rows_.clear();
    DBGrid1->setRowCount(0);
    // Set before the year is tested: after a wrong year the empty list counts as complete, and
    // scrolling reads nothing under the old filter.
    complete_ = true;
    if (!parseListYear(EDYIL->text())) {
        shell::showWarning(kWrongYear);
        return;
    }
    // Later pages use this copy and not the fields, since the clerk may retype the year without
    // pressing Enter while the grid still shows the old query.
    listed_ = filter();
    try {
        queryInSnapshot(snapshot_, dm_.main(), complete_, [this] { readPage(); });
    } catch (...) {
        // A failure may come after some rows were added; they are dropped, so a partial list is
        // not taken for the whole, and the error goes on to the caller.
        rows_.clear();
        DBGrid1->setRowCount(0);
        throw;
    }
    // This makes the first row current as well, which fills LKURUM through the grid's signal.
    if (!rows_.isEmpty()) DBGrid1->selectRow(0);
}

void TFRMTAKLST::readPage()
{
    readFromSnapshot(snapshot_, complete_, [this](db::Connection& snapshot) {
        // The last row read tells the query where to go on; the first page has none and passes
        // null.
        const QList<PlanListRow> page =
            planListPage(snapshot, listed_, pageRows, rows_.isEmpty() ? nullptr : &rows_.last());
        // A short page is the last one. With 200 rows a page, 430 plans come as 200, 200 and 30;
        // 400 plans take a third, empty page before the list counts as complete.
        complete_ = page.size() < pageRows;
        addRows(page);
    });
}

void TFRMTAKLST::readAll()
{
    while (!complete_) readPage();
}

void TFRMTAKLST::addRows(const QList<PlanListRow>& rows)
{
    for (const PlanListRow& r : rows) {
        // rows_ grows before the grid, so a signal sent while the grid changes already finds its
        // row here.
        rows_.append(r);
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, cell(revenueTypeText(r.TUR)));
        DBGrid1->setItem(row, 1, cell(QString::number(r.TAKFISNO)));
        DBGrid1->setItem(row, 2, cell(r.TARIH.toString("dd.MM.yyyy")));
        DBGrid1->setItem(row, 3, cell(QString::number(r.MUKNO)));
        DBGrid1->setItem(row, 4, cell(r.BILGI()));
        DBGrid1->setItem(row, 5, cell(QString::number(r.TAKSAY)));
        DBGrid1->setItem(row, 6, cell(r.BORC.toDisplay(), true));
        DBGrid1->setItem(row, 7, cell(r.ODENEN.toDisplay(), true));
        DBGrid1->setItem(row, 8, cell(r.KALAN().toDisplay(), true));
        DBGrid1->setItem(row, 9, cell(r.EHDUR));
    }
}

// Gives -1 when no row is current or the grid's row has no counterpart in rows_; callers must test
// for it before indexing.
int TFRMTAKLST::currentRow() const
{
    const int row = DBGrid1->currentRow();
    return row >= 0 && row < rows_.size() ? row : -1;
}

// May read further pages to find the plan. When the filter leaves it out, the selection stays
// where SORGULA put it, on the first row.
void TFRMTAKLST::locatePlan(qint64 TAKFISNO)
{
    const int row =
        findRowReading(rows_, complete_, [&](const auto& r) { return r.TAKFISNO == TAKFISNO; }, [this] { readPage(); });
    if (row >= 0) DBGrid1->selectRow(row);
}

void TFRMTAKLST::newPlan()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    // An empty message means the plan may be started; any other text is shown and the plan screen
    // does not open.
    const QString message = newPlanGuardMessage(dm_.main(), QStringLiteral("2"), pick->registryNo, pick->taxpayerNo);
    if (!message.isEmpty()) {
        shell::showWarning(message);
        return;
    }
    const qint64 saved = openPlanScreen({PlanMode::New, pick->registryNo, pick->taxpayerNo, 0, QStringLiteral("2")});
    // Queried again whether or not a plan was saved; only a number above zero is then looked up.
    SORGULA();
    if (saved > 0) locatePlan(saved);
}

void TFRMTAKLST::viewPlan()
{
    const int row = currentRow();
    // A copy, not a reference: SORGULA clears rows_ below, and the plan's number is still needed
    // after it.
    const PlanListRow r = row >= 0 ? rows_[row] : PlanListRow{};
    openPlanScreen({PlanMode::View, r.TEKSICNO, r.MUKNO, r.TAKFISNO, r.TUR.isEmpty() ? QStringLiteral("2") : r.TUR});
    SORGULA();
    locatePlan(r.TAKFISNO);
}

void TFRMTAKLST::search()
{
    const auto pick = registry::pickTaxpayer(settings_);
    if (!pick) return;
    // Looks only among the plans of the current query, reading further pages if need be. A
    // taxpayer with several plans is found at the first one in the grid's order.
    const int row =
        findRowReading(rows_, complete_, [&](const auto& r) { return r.MUKNO == pick->taxpayerNo; },
                       [this] { readPage(); });
    if (row >= 0) {
        DBGrid1->selectRow(row);
        return;
    }
    shell::showInformation(kNotInFilter);
}

void TFRMTAKLST::debtStatement()
{
    // Asks for the person instead of taking the selected row's, so the statement can be opened
    // from an empty list too.
    const auto pick = registry::pickPerson(settings_);
    if (!pick) return;
    debts::openRegistryStatement(pick->registryNo, 0);
}

void TFRMTAKLST::paymentStateOfRow()
{
    const int row = currentRow();
    if (row < 0) return;
    const PlanListRow& r = rows_[row];
    auto* screen = shell::ScreenRegistry::instance().screenAs<TFRMTAKODE>(kPaymentStateScreen);
    if (!screen) return;
    // Must come before the dialog runs, because that screen reads its plan while it opens.
    screen->setPlan(r);
    runPlanDialog(*screen);
}

void TFRMTAKLST::print()
{
    // Reads the plans anew with the fields as they stand now; rows_ would not do, as it may hold
    // only the first pages.
    const TQRTAKLST layout(shell::reportHeader(settings_, QDate::currentDate()), QStringLiteral("2"));
    report::previewOrPrint(layout.render(planList(dm_.main(), filter())), settings_.ETANIM.ONIZ);
}

void TFRMTAKLST::undo(bool cancel)
{
    const PlanCommand& command = cancel ? planCancelCommand() : planDeleteCommand();
    const int row = currentRow();
    if (!command || row < 0) return;
    const PlanListRow& r = rows_[row];
    // r points into rows_, which SORGULA clears below; after that call only this key may be used.
    const PlanKey key{r.TUR, r.TEKSICNO, r.MUKNO, r.TAKFISNO, r.BILGI(), r.TARIH, r.BORC};
    command(key);
    SORGULA();
    // The list stands on the same plan again (when it is still there): after a refusal or a No
    // the next command must not fall on another plan than the one the clerk chose.
    locatePlan(key.TAKFISNO);
}

} // namespace rescheduling
