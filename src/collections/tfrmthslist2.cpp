/*
 * Lists collection vouchers by the filters on the screen, with their total and the reversals of
 * cancelled ones, and leads on to print, summary and consistency check. selection() turns the
 * controls into one value, and the listing, the total, the print and the summary each take a new
 * one when they start. SORGULA() reads into rows_ and reversals_, fillGrid() draws the grid from
 * these two, and openCheck() passes rows_ on. Long screen reads go through readAside(), whose
 * first function works on the connection it is given and whose second puts the result on the
 * screen; the print reads on the main connection.
 */
#include "collections/tfrmthslist2.h"

#include "collections/collection_list_api.h"
#include "collections/tqrthslist2.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/background_read_window.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace collections {

namespace {

// Both names are looked up in the screen registry before use: without the check screen the check
// does not open, and without the summary screen openSummary() returns at once.
const QString kCheckScreen = QStringLiteral("TFRMTHSKONT");
const QString kSummaryScreen = QStringLiteral("TFRMTHSICM2");

const DispatchListLook kLook{"TFRMTHSLIST2", QStringLiteral("TAHSİLAT İRSALİYESİ"), 4, 2, false};

} // namespace

TFRMTHSLIST2::TFRMTHSLIST2(shell::TDM& dm, DispatchListSettingsSource settings, std::function<QDate()> today,
                           QWidget* parent)
    : DispatchListForm(kLook, dm, settings, std::move(today), parent)
{
    QGridLayout* filters = nullptr;
    QVBoxLayout* layout = makeBody(filters);
    CheckBox2 = new QCheckBox(QStringLiteral("Tüm Yıllar"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Açık İrsaliye"), this);
    // Ticked before the toggled signal is connected further down, so building the screen starts no
    // query.
    CheckBox3->setChecked(true);
    filters->addWidget(CheckBox2, 1, 2);
    filters->addWidget(CheckBox3, 2, 2);
    ComboBox1 = new QComboBox(this);
    // selection() takes the first letter of the chosen text as the payment type, so each item
    // after the first must begin with its code.
    ComboBox1->addItems(dispatchPaymentTypeItems());
    ComboBox2 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    // The positions matter: activate() picks index 2, "Zerpa", and selection() treats index 0,
    // "Tümü", as no particular type.
    ComboBox4->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk"),
                         QStringLiteral("Sulama Suyu")});
    ComboBox3 = new QComboBox(this);
    DeskCaption = new QLabel(QStringLiteral("Vezne"), this);
    filters->addWidget(new QLabel(QStringLiteral("Türü"), this), 0, 3);
    filters->addWidget(ComboBox1, 0, 4);
    filters->addWidget(DeskCaption, 1, 3);
    filters->addWidget(ComboBox2, 1, 4);
    filters->addWidget(new QLabel(QStringLiteral("Program Türü"), this), 0, 5);
    filters->addWidget(ComboBox4, 0, 6);
    filters->addWidget(new QLabel(QStringLiteral("Kullanıcı"), this), 1, 5);
    filters->addWidget(ComboBox3, 1, 6);
    SBISLEM = new QPushButton(QStringLiteral("Sorgula"), this);
    filters->addWidget(SBISLEM, 2, 6);
    layout->addLayout(filters);

    QVBoxLayout* listLayout = nullptr;
    QGroupBox* listBox = makeListBox(listLayout);
    auto* titleRow = new QHBoxLayout;
    titleRow->addStretch();
    SpeedButton1 = new QToolButton(listBox);
    SpeedButton1->setFixedSize(16, 16);
    titleRow->addWidget(SpeedButton1);
    listLayout->addLayout(titleRow);
    // Ten columns, matched by the ten captions and by the ten items that fillGrid() builds for a
    // voucher as well as for a reversal; a change to one needs the same change in the others.
    model_ = new QStandardItemModel(0, 10, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Mükellef No"), QStringLiteral("Ortak Sic."), QStringLiteral("Fiş No"),
                                       QStringLiteral("Tarihi"), QStringLiteral("Vez.No"), QStringLiteral("Makbuz No"),
                                       QStringLiteral("Tahsil Türü"), QStringLiteral(" "), QStringLiteral("Adı Soyadı"),
                                       QStringLiteral("Tahsilat Top.")});
    addGrid(listBox, listLayout, model_);
    addTotal(listBox, listLayout, QString(), true);
    auto* reversalRow = new QHBoxLayout;
    reversalRow->addStretch();
    STTERSCAP = new QLabel(QStringLiteral("İptal Ters Kayıtları"), listBox);
    STTERS = new QLabel(listBox);
    STTERS->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    STTERS->setStyleSheet(QStringLiteral("color: #b00000;"));
    reversalRow->addWidget(STTERSCAP);
    reversalRow->addWidget(STTERS);
    listLayout->addLayout(reversalRow);
    STTERSCAP->hide();
    STTERS->hide();
    layout->addWidget(listBox, 1);

    auto* bottom = new QHBoxLayout;
    Edit2 = new QLineEdit(this);
    Edit1 = new QLineEdit(this);
    bottom->addWidget(new QLabel(QStringLiteral("Tahsildar"), this));
    bottom->addWidget(Edit2);
    bottom->addWidget(new QLabel(QStringLiteral("Tahsilat Şefi"), this));
    bottom->addWidget(Edit1);
    bottom->addLayout(shell::buttonRow(this,
                                       {{&BitBtn2, QStringLiteral("F8-İcmal")},
                                        {&BitBtn3, QStringLiteral("F7- Yazdır")},
                                        {&BitBtn1, QStringLiteral("ESC-Çıkış")}},
                                       shell::RowAlign::Right));
    layout->addLayout(bottom);

    // Comes after the grid, the boxes and the buttons have been made, since it binds controls that
    // must exist by then.
    bindCommonControls();
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { shell::runGuarded([this] { openCheck(); }); });
    for (QCheckBox* b : {CheckBox2, CheckBox3})
        connect(b, &QCheckBox::toggled, this, [this] { requeryIfAutomatic(); });
    // The number is looked up from the name shown in the box. A lookup without a result stores -1,
    // and selection() passes the number together with deskChosen, which comes from the box
    // position and tells whether a desk was picked at all. The user box below works the same way.
    connectLookUp(ComboBox2, QStringLiteral("SELECT VEZNO FROM VEZNE\nWHERE VEZNE=:M"),
                  [this](const QVariant& v) { ThsDispatchDeskNo = v.isNull() ? -1 : v.toInt(); });
    connectLookUp(ComboBox3, QStringLiteral("SELECT HNO FROM USERS\nWHERE ACIK=:M"),
                  [this](const QVariant& v) { ThsDispatchUserNo = v.isNull() ? -1 : v.toInt(); });
}

void TFRMTHSLIST2::activate()
{
    // After a print of this opening the screen keeps what it shows until the menu opens it again.
    if (*settings().PrintingInProgress) return;
    // Raised before the boxes are touched, to mark the changes that follow as made by the program
    // and not by the user. COMBODOLDUR() puts back the value it found, so the flag is still up
    // when it returns here.
    filling_ = true;
    // The box position and ThsDispatchRevenueType are set side by side and must agree: index 2
    // goes with "2". With the box disabled the user cannot move them apart, and selection() then
    // carries "2".
    ComboBox4->setCurrentIndex(2);
    ThsDispatchRevenueType = QStringLiteral("2");
    ComboBox4->setEnabled(false);
    setDispatchSummaryTransfer(true);
    COMBODOLDUR();
    // The check works on the rows listed: a list stopped by "Vazgeç" keeps it closed, saying why,
    // until a reading completes.
    if (shell::disabledReason(SpeedButton1) != shell::kReadStoppedReason)
        SpeedButton1->setEnabled(shell::ScreenRegistry::instance().has(kCheckScreen));
    finishActivate();
}

void TFRMTHSLIST2::COMBODOLDUR()
{
    // The earlier value is kept and put back, not simply lowered: called from activate() the flag
    // must stay raised, called on its own it must end as it was.
    const bool wasFilling = filling_;
    filling_ = true;
    fillChoiceBox(dm_.main(), ComboBox2, QStringLiteral("SELECT VEZNE FROM VEZNE ORDER BY VEZNE"));
    fillChoiceBox(dm_.main(), ComboBox3, QStringLiteral("SELECT ACIK FROM USERS ORDER BY ACIK"));
    filling_ = wasFilling;
}

// "Tüm Yıllar" is offered in mode 2 alone. Hiding the box does not untick it, and selection()
// still passes its state on.
void TFRMTHSLIST2::modeShown(int mode)
{
    CheckBox2->setVisible(mode == 2);
}

DispatchSelection TFRMTHSLIST2::selection() const
{
    DispatchSelection s;
    // checkedId() is -1 while no button of the group is checked; max() turns that into 0, the
    // first mode, so the cast never gets a negative number.
    s.mode = static_cast<DispatchMode>(std::max(0, RG2->checkedId()));
    s.startText = MaskEdit1->text();
    // A daily list has one date, so whatever is left in the second edit from another mode is
    // dropped here.
    s.endText = s.mode == DispatchMode::Daily ? QString() : MaskEdit2->text();
    s.laterDaysIncluded = CheckBox1->isChecked();
    s.allYears = CheckBox2->isChecked();
    s.openOnly = CheckBox3->isChecked();
    // Index 0 and an empty box (-1) both give "0"; from index 1 on the stored type is used, not
    // one worked out from the position.
    s.ThsDispatchRevenueType = ComboBox4->currentIndex() >= 1 ? ThsDispatchRevenueType : QStringLiteral("0");
    // Empty text means no payment type filter. Otherwise only the first letter of the item goes
    // into the selection, while paymentTypeText keeps the whole caption.
    s.paymentType = ComboBox1->currentIndex() > 0 ? ComboBox1->currentText().left(1) : QString();
    s.paymentTypeText = ComboBox1->currentText();
    // Position 0 is the entry for all desks and -1 an empty box, so only a position above 0 counts
    // as a choice. The user box follows the same rule.
    s.deskChosen = ComboBox2->currentIndex() > 0;
    s.ThsDispatchDeskNo = ThsDispatchDeskNo;
    s.deskText = ComboBox2->currentText();
    s.userChosen = ComboBox3->currentIndex() > 0;
    s.ThsDispatchUserNo = ThsDispatchUserNo;
    s.userText = ComboBox3->currentText();
    s.desksInUse = settings().VEZNE == QLatin1String("E");
    s.workYear = settings().YIL;
    return s;
}

DispatchOrder TFRMTHSLIST2::order() const
{
    // As in selection(), no checked button gives 0 and with it the first order.
    return static_cast<DispatchOrder>(std::max(0, RadioGroup1->checkedId()));
}

void TFRMTHSLIST2::SORGULA()
{
    // The selection's vouchers (a year's at most), their reversals and, where the office lists at
    // once, their total: one reading aside, as every long read; a cancel leaves the list empty.
    struct Read {
        QList<DispatchListRow> rows;
        QList<ReversalRow> reversals;
        std::optional<Money> total;
    };
    // Asked before the reading starts and captured by value, so the reading function need not
    // touch the form.
    const bool withTotal = listsAtOnce();
    // The first function empties both lists, the second reads them anew. Because the old rows go
    // first, a stopped reading cannot leave them beside a new selection.
    requery([this] { rows_.clear(); reversals_.clear(); },
            [this, withTotal] {
                const DispatchSelection sel = selection();
                const DispatchOrder ord = order();
                // sel and ord are copied into the reading function, which uses nothing of the
                // screen. Rows, reversals and total come back together in one Read, so they are
                // stored in one go and describe the same selection.
                const bool read = shell::readAside<Read>(this, dm_.main().params(),
                                       {[sel, ord, withTotal](db::Connection& c) {
                                            Read r{dispatchList(c, sel, ord), dispatchReversals(c, sel), std::nullopt};
                                            if (withTotal) r.total = dispatchTotal(c, sel);
                                            return r;
                                        },
                                        [this](const Read& r) {
                                            rows_ = r.rows;
                                            reversals_ = r.reversals;
                                            // Without a total in the result the label is left
                                            // alone; ALTTOPLAM() can fill it separately.
                                            if (r.total) STTOPTHS->setText(r.total->toDisplay());
                                        },
                                        {},
                                        // The check goes over the rows listed; the print and
                                        // the summary read the selection themselves.
                                        {SpeedButton1}});
                noteListReading(read);
            });
}

void TFRMTHSLIST2::fillGrid()
{
    // Only the rows are removed; clear() would take the column captions with them.
    model_->removeRows(0, model_->rowCount());
    for (const DispatchListRow& r : rows_) {
        QList<QStandardItem*> items;
        const auto number = [](qint64 n) {
            auto* item = new QStandardItem(QString::number(n));
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        items << number(r.MUKNO) << number(r.TEKSICNO) << number(r.THSFISNO)
              << new QStandardItem(r.TARIH.toString(QStringLiteral("dd.MM.yyyy"))) << number(r.VEZNO)
              << number(r.MAKNO) << new QStandardItem(dispatchPaymentTypeName(r.ODTUR)) << new QStandardItem(r.THSTUR)
              << new QStandardItem(r.BILGI());
        auto* amount = new QStandardItem(r.taken().toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << amount;
        // The colours go by position: item 0 is the taxpayer number and item 1 the common registry
        // number, so they must be moved along if the columns are reordered.
        items[0]->setForeground(Qt::red);
        items[1]->setBackground(Qt::yellow);
        model_->appendRow(items);
    }
    // After the vouchers, the reversals the transfer carries: each cancelled voucher's number and
    // what it takes back, as a negative row.
    Money reversed;
    for (const ReversalRow& r : reversals_) {
        QList<QStandardItem*> items;
        // Unlike the voucher rows above, a number that is zero or less gives an empty cell here.
        // The desk cell uses this: number(0) leaves it blank.
        const auto number = [](qint64 n) {
            auto* item = new QStandardItem(n > 0 ? QString::number(n) : QString());
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            return item;
        };
        items << number(r.MUKNO) << number(r.TEKSICNO) << number(r.THSFISNO) << new QStandardItem() << number(0)
              << number(r.MAKNO) << new QStandardItem(dispatchPaymentTypeName(r.ODTUR))
              << new QStandardItem(QStringLiteral("İ")) << new QStandardItem(r.caption());
        auto* amount = new QStandardItem(r.shown().toDisplay());
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items << amount;
        for (QStandardItem* item : items) item->setForeground(QColor(0xb0, 0, 0));
        model_->appendRow(items);
        // The reversals are summed apart from the voucher total: two of -50 and -20 bring this to
        // -70, while STTOPTHS stays as it was.
        reversed += r.shown();
    }
    // Written on each fill, even with no reversals; the text is then zero and both labels are
    // hidden, so no sum of an earlier list stays in view.
    STTERS->setText(reversed.toDisplay());
    STTERSCAP->setVisible(!reversals_.isEmpty());
    STTERS->setVisible(!reversals_.isEmpty());
}

// Reads the total alone, by a statement over the current selection and not by adding up rows_, so
// it does not depend on the list having been read.
void TFRMTHSLIST2::ALTTOPLAM()
{
    const DispatchSelection sel = selection();
    shell::readAside<Money>(this, dm_.main().params(),
                            {[sel](db::Connection& c) { return dispatchTotal(c, sel); },
                             [this](const Money& total) { STTOPTHS->setText(total.toDisplay()); }});
}

void TFRMTHSLIST2::openSummary()
{
    if (!shell::ScreenRegistry::instance().has(kSummaryScreen)) return;
    const DispatchSelection sel = selection();
    // The payment types' totals and the receipt range sum the whole selection: read aside; a
    // cancel opens no summary.
    using Read = std::pair<QList<PaymentTypeTotal>, ReceiptRange>;
    // Stays empty unless the reading completes, which is how a cancel is told from a selection
    // that merely has no vouchers. The callback fills it by reference, so readAside() has to be
    // over before it is tested.
    std::optional<Read> read;
    try {
        shell::readAside<Read>(this, dm_.main().params(),
                               {[sel](db::Connection& c) { return Read{dispatchTypeTotals(c, sel), MAKNOBUL(c, sel)}; },
                                [&read](const Read& r) { read = r; }});
    } catch (const DispatchInputError& e) {
        // Input the statements reject, such as an unusable range, comes out of the reading as this
        // exception and is shown as a warning; no summary is opened.
        shell::showWarning(e.message());
        return;
    }
    if (!read) return;
    // The dates of the receipt range are kept in the form's own members; print() sets the same two
    // from its heads.
    ThsDispatchFirstDate = read->second.ThsDispatchFirstDate;
    ThsDispatchLastDate = read->second.ThsDispatchLastDate;
    *settings().NestedPrintingInProgress = false;
    // Only a summary that did open leads to activate(), which then refreshes the screen unless a
    // print is in progress.
    if (!openDispatchSummary({sel, read->first, read->second})) return;
    activate();
}

void TFRMTHSLIST2::print()
{
    // Taken once at the start: the input test, the heads and the rows below share these two
    // values, so they cannot describe different selections.
    const DispatchSelection sel = selection();
    const DispatchOrder ord = order();
    // The statement is built only to see whether the input is acceptable; its result is not used.
    // A refusal ends the print before any job is set up.
    if (!rangeAccepted([&] { listStatement(sel, ord); })) return;
    // The printer is set up first; then the heads and the rows are read with the progress window,
    // and printed directly each page goes to the printer as soon as it is laid out: a year's
    // list is never held whole and a cancel stops the run with nothing printed.
    const TQRTHSLIST2 report(shell::reportHeader(settings().header, today_()));
    progress::ProgressWindow progress(QStringLiteral("Tahsilat irsaliyesi hazırlanıyor..."), this);
    report::ListPrintJob job;
    job.frame = TQRTHSLIST2::frame();
    // Filled by job.layout and read by job.feed, so layout has to run first. Both functions hold
    // references to locals of this method, and the job must therefore be finished before print()
    // returns.
    QList<ReversalRow> reversals;
    job.layout = [&] {
        const DispatchListPrint heads =
            dispatchListHeads(dm_.main(), sel, Edit2->text(), Edit1->text(), settings().THS);
        ThsDispatchFirstDate = heads.range.ThsDispatchFirstDate;
        ThsDispatchLastDate = heads.range.ThsDispatchLastDate;
        reversals = heads.reversals;
        return report.layout(heads);
    };
    job.feed = [&](report::Renderer& renderer) {
        qint64 done = 0;
        const bool whole = forEachDispatchRow(dm_.main(), sel, ord, [&](const DispatchListRow& r) {
            TQRTHSLIST2::addRow(renderer, r);
            // step() returns false once the user cancels, which ends the walk. If that happens at
            // row 500, forEachDispatchRow() returns false, the reversals are skipped and feed
            // reports false to the print run.
            return progress.step(++done);
        });
        if (!whole) return false;
        // The reversals the transfer carries follow the vouchers (a few rows, read with the heads).
        for (const ReversalRow& r : reversals) TQRTHSLIST2::addReversalRow(renderer, r);
        return true;
    };
    runPrint(job);
}

void TFRMTHSLIST2::openCheck()
{
    auto& registry = shell::ScreenRegistry::instance();
    if (!registry.has(kCheckScreen)) return;
    QList<CheckedVoucher> shown;
    // The values are given by position and must follow the fields of CheckedVoucher: the common
    // registry number comes first here, although the grid shows the taxpayer number first.
    // Reversals are not passed on.
    for (const DispatchListRow& r : rows_) shown.append({r.TEKSICNO, r.MUKNO, r.THSFISNO, r.TARIH, r.TOPTHS, r.MAKNO, r.THSTUR});
    // Nothing is refreshed when the check did not open; after it has, activate() runs because
    // vouchers may have been corrected from there.
    if (!openCollectionCheck(shown)) return;
    activate();
}

} // namespace collections
