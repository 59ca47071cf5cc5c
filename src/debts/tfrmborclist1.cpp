#include "debts/tfrmborclist1.h"
#include "shell/right_codes.h"
#include "common/codes.h"

#include "debts/tfrmborcicm1.h"
#include "debts/tqrbrclist1.h"
#include "debts/tqrihbaryaz.h"
#include "platform/db/connection.h"
#include "platform/report/page_stream.h"
#include "platform/report/print_dialogs.h"
#include "platform/report/report_layout.h"
#include "shell/background_read_window.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/printing_flag.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace debts {

namespace {

const QString kBadAmountRangeMessage = QStringLiteral("DİKKAT! Borç tutarı hatalı.");

// The grid's page, also the first page read, so the first rows show soon.
constexpr int kPageRows = 200;
// The pages read after the first: fewer statements for the whole list.
constexpr int kReadPageRows = 5000;

// The grid's columns: a row of the table each.
QList<ListColumn<RemainingDebtRow>> columns()
{
    using R = RemainingDebtRow;
    return {
        {QStringLiteral("Sicil No"), [](const R& r) { return QVariant(r.TEKSICNO); }},
        {QStringLiteral("Mük.No"), [](const R& r) { return QVariant(r.MUKNO); }},
        {QStringLiteral("Adı Ve Soyadı"), [](const R& r) { return QVariant(r.BILGI()); }},
        {QStringLiteral("Baba Adı"), [](const R& r) { return QVariant(r.BABA); }},
        {QStringLiteral("Mesleği"), [](const R& r) { return QVariant(r.MESLEK); }},
        {QStringLiteral("Borç Tutarı"), [](const R& r) { return QVariant(listAmount(r.BAKIYE)); }, true},
        {QStringLiteral("Gec.Bed."), [](const R& r) { return QVariant(r.charged ? listAmount(r.GEC) : QString()); }, true},
        {QStringLiteral("Toplam Borç"), [](const R& r) { return QVariant(listAmount(r.TOPLAM())); }, true},
    };
}

// Enter in a box runs `onEnter` instead of the dialog's default button.
class EnterFilter : public QObject {
public:
    EnterFilter(QObject* parent, std::function<void()> onEnter) : QObject(parent), onEnter_(std::move(onEnter)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                onEnter_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> onEnter_;
};

void onEnter(QLineEdit* box, std::function<void()> handler)
{
    box->installEventFilter(new EnterFilter(box, [handler] { shell::runGuarded(handler); }));
}

} // namespace

TFRMBORCLIST1::TFRMBORCLIST1(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), clock_(shell::systemClock())
{
    setObjectName("TFRMBORCLIST1");
    setWindowTitle(QStringLiteral("BORÇ LİSTESİ"));
    // A report of the "Raporlar" branch: its view right guards the window and its commands.
    setScreenRight(shell::right_code::kReports);
    resize(1000, 640);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(buildFilterRow());
    layout->addWidget(buildListPanel(), 1);
    layout->addLayout(buildButtonRow());
    bindCommands();
    connectFilters();
}

// The order, the person type, the years, the period and the amounts asked for, and the query
// button.
QHBoxLayout* TFRMBORCLIST1::buildFilterRow()
{
    auto* filters = new QHBoxLayout;
    Siralama = addOrderBox(this, filters);

    auto* form = new QFormLayout;
    CbKisilik = personTypeBox(this);
    form->addRow(QStringLiteral(" Kişilik"), CbKisilik);
    const auto digits = [this] { return new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this); };
    auto* years = new QHBoxLayout;
    EdYil1 = new QLineEdit(this);
    EdYil2 = new QLineEdit(this);
    for (QLineEdit* e : {EdYil1, EdYil2}) {
        e->setValidator(digits());
        e->setMaxLength(4);
        years->addWidget(e);
    }
    form->addRow(QStringLiteral("Tahakkuk Yılı"), years);
    CbDonem = new QComboBox(this);
    form->addRow(QStringLiteral(" Thk.Dönemi"), CbDonem);
    auto* amounts = new QHBoxLayout;
    EdTutar1 = new QLineEdit(QStringLiteral("0"), this);
    EdTutar2 = new QLineEdit(QStringLiteral("0"), this);
    for (QLineEdit* e : {EdTutar1, EdTutar2}) {
        // Digits, the thousands dot and kuruş after the comma: read by amountValue.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]*(,[0-9]{0,2})?")), e));
        amounts->addWidget(e);
    }
    form->addRow(QStringLiteral("Borç Tutarı 1 / Borç Tutarı 2"), amounts);
    filters->addLayout(form, 1);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    SBISLEM->setAutoDefault(false);
    filters->addWidget(SBISLEM);
    return filters;
}

// The grid of debtors with the switches under it and the total of the main debt.
QGroupBox* TFRMBORCLIST1::buildListPanel()
{
    auto* gridBox = new QGroupBox(QStringLiteral("MÜKELLEF BORÇ LİSTESİ"), this);
    auto* gridLayout = new QVBoxLayout(gridBox);
    Grid = new QTableView(gridBox);
    shell::setUpListGrid(Grid);
    model_ = new PagedRowsModel<RemainingDebtRow>(this, columns());
    Grid->setModel(model_);
    gridLayout->addWidget(Grid);
    auto* boxes = new QHBoxLayout;
    ChkGecikme = new QCheckBox(QStringLiteral("Gecikme Hesapla"), this);
    ChkYapilandirma = new QCheckBox(QStringLiteral("Yapılandırma Hariç"), this);
    ChkTaksit = new QCheckBox(QStringLiteral("Taksit Hariç"), this);
    ChkVade = new QCheckBox(QStringLiteral("Vadesi Gelen Borçlar"), this);
    LblVade = new QLabel(QStringLiteral("Vade"), this);
    EdVade = new QLineEdit(this);
    shell::makeDateField(EdVade, QStringLiteral("Vade"));
    LblVade->hide();
    EdVade->hide();
    STTOPLAM = new QLineEdit(QStringLiteral("0"), this);
    STTOPLAM->setReadOnly(true);
    for (QWidget* w : std::initializer_list<QWidget*>{ChkGecikme, ChkYapilandirma, ChkTaksit, ChkVade, LblVade, EdVade})
        boxes->addWidget(w);
    boxes->addStretch();
    boxes->addWidget(new QLabel(QStringLiteral("Ana Borç Toplamı"), this));
    boxes->addWidget(STTOPLAM);
    gridLayout->addLayout(boxes);
    return gridBox;
}

// The summary, print and exit buttons.
QHBoxLayout* TFRMBORCLIST1::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    BtnIcmal = new QPushButton(QStringLiteral("İcmal"), this);
    BtnYazdir = new QPushButton(QStringLiteral("F7- Yazdır"), this);
    BtnCikis = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtnIcmal, BtnYazdir, BtnCikis}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// The commands, the print one through its menu of the list or the debt sheets.
void TFRMBORCLIST1::bindCommands()
{
    auto* printMenu = new QMenu(this);
    auto* listAction = printMenu->addAction(QStringLiteral("Liste Yazdır"));
    auto* sheetAction = printMenu->addAction(QStringLiteral("Borç Fişi Yazdır"));
    connect(listAction, &QAction::triggered, this, [this] { shell::runGuarded([this] { printList(); }); });
    connect(sheetAction, &QAction::triggered, this, [this] { shell::runGuarded([this] { printSheets(); }); });

    bindCommand(shell::Command::Search, SBISLEM, [this] { SORGULA(); });
    bindCommand(shell::Command::Print, BtnYazdir, [this, printMenu] {
        printMenu->popup(mapToGlobal(QPoint(BtnYazdir->x(), 480)));
    });
    bindCommand(shell::Command::Summary, BtnIcmal, [this] { openSummary(); });
    bindCommand(shell::Command::Exit, BtnCikis, [this] { closeFromButton(false); });
}

// A changed choice queries again when the list queries by itself; Enter walks the year and amount
// boxes and queries from the last one.
void TFRMBORCLIST1::connectFilters()
{
    const auto requery = [this] {
        if (!filling_) shell::runGuarded([this] { queryIfAuto(); });
    };
    connect(Siralama, &QButtonGroup::idClicked, this, requery);
    connect(CbKisilik, &QComboBox::currentIndexChanged, this, requery);
    connect(CbDonem, &QComboBox::currentIndexChanged, this, requery);
    for (QCheckBox* b : {ChkGecikme, ChkYapilandirma, ChkTaksit}) connect(b, &QCheckBox::clicked, this, requery);
    connect(ChkVade, &QCheckBox::clicked, this, [this, requery](bool on) {
        LblVade->setVisible(on);
        EdVade->setVisible(on);
        if (on) EdVade->setText(clock_().date().toString("dd.MM.yyyy"));
        requery();
    });
    onEnter(EdYil1, [this] { EdYil2->setFocus(); });
    onEnter(EdYil2, [this] { queryIfAuto(); });
    onEnter(EdTutar1, [this] { EdTutar2->setFocus(); });
    onEnter(EdTutar2, [this] {
        if (EdTutar1->text() != QLatin1String("0")) SORGULA();
        else EdTutar1->setFocus();
    });
}

void TFRMBORCLIST1::keyPressEvent(QKeyEvent* event)
{
    // Only the keys this screen names run commands; the query and the summary have none.
    if (!swallowKey(event, {Qt::Key_F3, Qt::Key_F5, Qt::Key_F8})) ZForm::keyPressEvent(event);
}

void TFRMBORCLIST1::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { activate(); });
}

bool TFRMBORCLIST1::autoQuery() const { return settings_.registry.RSOR == QLatin1String("A"); }

void TFRMBORCLIST1::queryIfAuto()
{
    if (autoQuery()) SORGULA();
}

void TFRMBORCLIST1::activate()
{
    if (settings_.PrintingInProgress) return;
    filling_ = true;
    CbKisilik->setCurrentIndex(0);
    CbDonem->clear();
    CbDonem->addItem(QStringLiteral("TÜMÜ"), 0);
    db::Query q = dm_.main().prepare(QStringLiteral("SELECT DONEM, DON FROM DONEM WHERE TUR=" ZERPA_OWN_TUR " ORDER BY DON"));
    q.exec();
    while (q.next()) CbDonem->addItem(q.value(0).toString(), q.value(1).toInt());
    CbDonem->setCurrentIndex(0);
    filling_ = false;
    SBISLEM->setVisible(!autoQuery());
    queryIfAuto();
}

QString TFRMBORCLIST1::periodText() const { return CbDonem->currentText(); }

DebtListFilter TFRMBORCLIST1::filterFromBoxes(QString& problem) const
{
    problem.clear();
    DebtListFilter f;
    f.order = orderOf(Siralama);
    f.personType = personTypeOf(CbKisilik);
    f.yearFrom = yearValue(EdYil1->text());
    f.yearTo = yearValue(EdYil2->text());
    f.periodNo = CbDonem->currentIndex() > 0 ? CbDonem->currentData().toInt() : 0;
    f.periodText = CbDonem->currentIndex() >= 0 ? periodText() : QStringLiteral("TÜMÜ");
    for (auto [box, target] : {std::pair{EdTutar1, &f.amountFrom}, std::pair{EdTutar2, &f.amountTo}}) {
        const TypedAmount amount = amountValue(box->text());
        if (!amount && problem.isEmpty()) problem = amount.message(kBadAmountRangeMessage);
        *target = amount.value.value_or(Money());
    }
    f.withCharges = ChkGecikme->isChecked();
    f.excludeRestructuring = ChkYapilandirma->isChecked();
    f.excludePlans = ChkTaksit->isChecked();
    f.dueOnly = ChkVade->isChecked();
    if (f.dueOnly) {
        const std::optional<QDate> due = dueDateValue(EdVade->text());
        if (!due && problem.isEmpty()) problem = QStringLiteral("DİKKAT! Vade tarihi geçerli bir tarih değil: ") + EdVade->text();
        else if (due) f.dueBy = *due;
    }
    return f;
}

bool TFRMBORCLIST1::SORGULA()
{
    QString problem;
    const DebtListFilter f = filterFromBoxes(problem);
    if (!problem.isEmpty()) {
        shell::showWarning(problem);
        return false;
    }
    filter_ = f;
    ++queries_;
    clearList();
    // The charges come from the rates, settings and moment of the query; the reading owns its
    // copy of the rates.
    const std::shared_ptr<const shell::RateCache> rates =
        f.withCharges ? std::make_shared<const shell::RateCache>(shell::programRates(dm_.main())) : nullptr;
    const shell::CalculationSettings calculation = settings_.calculationSettings();
    const QDateTime now = clock_();
    const bool withTotal = autoQuery();
    // Every taxpayer number's debt, read aside as every long list: each page goes on from the
    // last row read, in either order; the first page comes into the grid while the rest is read,
    // and the total is read after the rows from the same snapshot.
    bool read = false;
    try {
        read = shell::readListAside<RemainingDebtRow, std::optional<Money>>(
            this, dm_.main().params(),
            {[f, rates, calculation, now](db::Connection& c, const RemainingDebtVisitor& take) {
                 const ChargeBasis basis{rates.get(), calculation, now};
                 forEachRemainingDebt(c, f, basis, take, kReadPageRows, kPageRows);
             },
             [f, withTotal](db::Connection& c) { return withTotal ? principalTotal(c, f) : std::nullopt; },
             [this](const QList<RemainingDebtRow>& soFar) {
                 if (model_->rowCount() < kPageRows) model_->show(soFar, kPageRows);
             },
             [this](const std::optional<Money>& total) {
                 STTOPLAM->setText(total ? listAmount(*total) : QStringLiteral("0"));
             },
             {BtnYazdir}},
            rows_);
    } catch (...) {
        clearList();
        throw;
    }
    if (!read) {
        clearList();
        return true;
    }
    model_->show(rows_, kPageRows);
    return true;
}

void TFRMBORCLIST1::clearList()
{
    model_->clear();
    rows_.clear();
    STTOPLAM->setText(QStringLiteral("0"));
}

void TFRMBORCLIST1::ALTTOPLAM()
{
    // The total sums every open line of the selection: read aside, as every long read.
    const DebtListFilter filter = filter_;
    shell::readAside<std::optional<Money>>(
        this, dm_.main().params(),
        {[filter](db::Connection& c) { return principalTotal(c, filter); },
         [this](const std::optional<Money>& total) {
             STTOPLAM->setText(total ? listAmount(*total) : QStringLiteral("0"));
         }});
}

QList<RemainingDebtRow> TFRMBORCLIST1::listedRows()
{
    return rows_;
}

int TFRMBORCLIST1::loadedRows() const { return model_->rowCount(); }

bool TFRMBORCLIST1::walkList(const QString& text, const RemainingDebtVisitor& take)
{
    // About as many rows as taxpayer numbers: enough for the bar, not worth a read of the lines.
    db::Query count = dm_.main().prepare(QStringLiteral("SELECT COUNT(*) FROM MUKELLEF"));
    count.exec();
    const int total = count.next() ? count.value(0).toInt() : 0;
    std::unique_ptr<QProgressDialog> dialog;
    PrintProgress report = progressHook;
    if (!report) {
        dialog = std::make_unique<QProgressDialog>(text, QStringLiteral("Vazgeç"), 0, total, this);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->setMinimumDuration(500);
        QProgressDialog* p = dialog.get();
        report = [p](int done, int all) {
            // The bar and the cancel button are looked at every few hundred rows.
            if (done % 250 != 0) return true;
            p->setValue(std::min(done, all));
            QCoreApplication::processEvents();
            return !p->wasCanceled();
        };
    }
    const shell::RateCache& rates = shell::programRates(dm_.main());
    const ChargeBasis basis{&rates, settings_.calculationSettings(), clock_()};
    bool cancelled = false;
    int done = 0;
    forEachRemainingDebtInOneSnapshot(dm_.main().params(), filter_, basis, [&](const RemainingDebtRow& r) {
        if (!take(r)) return false;
        if (!report(++done, total)) {
            cancelled = true;
            return false;
        }
        return true;
    });
    return !cancelled;
}

void TFRMBORCLIST1::output(const report::PageModel& model)
{
    // Anything but "E" prints directly. The flag holds off the list's query on the way back from
    // the preview; a cancelled printer set-up leaves it down.
    shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::LoweredUnlessPrinted);
    flag.printed(report::previewOrPrint(model, settings_.ETANIM.ONIZ == QLatin1String("E") ? "E" : "H") !=
                 report::PrintOutcome::Cancelled);
}

bool TFRMBORCLIST1::printsDirectly() const { return settings_.ETANIM.ONIZ != QLatin1String("E"); }

template <class Report, class Feed>
void TFRMBORCLIST1::printStreamed(Report& layout, Feed feed)
{
    // Straight to the printer, a page at a time: the whole city's list or sheets are never held
    // at once. So the printer is set up before the first row is read, and a cancel while the
    // rows are read stops the print run.
    // The flag stays up only once the whole list went to the printer.
    shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    report::DirectPrint print(layout.layout());
    if (!print.setUp()) return;   // nothing read, nothing printed, the flag as it was
    const bool streamed = layout.begin(print.sink());
    if (!feed()) {
        print.abort();
        lastPrintCancelled_ = true;
        return;
    }
    const report::PageModel model = layout.finish();
    if (!streamed) print.printWhole(model);
    print.end();
    flag.printed();
}

template <class Report, class Feed>
void TFRMBORCLIST1::printOrPreview(Report& report, Feed feed)
{
    if (printsDirectly()) {
        printStreamed(report, feed);
        return;
    }
    // The preview pages back and forth: it keeps the whole document.
    report.begin();
    if (!feed()) {
        // Cancelled: nothing is printed and nothing changes.
        lastPrintCancelled_ = true;
        return;
    }
    output(report.finish());
}

void TFRMBORCLIST1::printList()
{
    lastPrintCancelled_ = false;
    TQRBRCLIST1 report({settings_.ETANIM.KURUM, filter_.periodText, filter_.yearsText(),
                        personTypeText(filter_.personType), settings_.LoggedInUserName});
    const auto feed = [&] {
        return walkList(QStringLiteral("Liste yazdırılıyor..."), [&report](const RemainingDebtRow& r) {
            report.addRow(r);
            return true;
        });
    };
    printOrPreview(report, feed);
}

void TFRMBORCLIST1::printSheets()
{
    lastPrintCancelled_ = false;
    TQRIHBARYAZ report(settings_.ETANIM.KURUM);
    // The sheets of a run of rows at a time: one read of the run's open debts.
    QList<RemainingDebtRow> run;
    constexpr int kRun = 2000;
    const auto flush = [&] {
        forEachDebtSheet(dm_.main(), run, [&report](const RemainingDebtRow& r, const QList<DebtSheetLine>& lines) {
            report.addSheet(r, lines);
            return true;
        });
        run.clear();
    };
    const auto feed = [&] {
        if (!walkList(QStringLiteral("Borç fişleri yazdırılıyor..."), [&](const RemainingDebtRow& r) {
                run << r;
                if (run.size() >= kRun) flush();
                return true;
            }))
            return false;
        flush();
        return true;
    };
    printOrPreview(report, feed);
}

void TFRMBORCLIST1::openSummary()
{
    settings_.NestedPrintingInProgress = false;
    // Window-modal without a nested loop: the list stays as it is under the summary.
    auto* summary = new TFRMBORCICM1(dm_, settings_, filter_, this);
    summary->setAttribute(Qt::WA_DeleteOnClose);
    summary->setToday(clock_().date());
    summary_ = summary;
    summary->open();
}

} // namespace debts
