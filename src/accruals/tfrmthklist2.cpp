/*
 * Lists accrual vouchers and their total for one DispatchFilter, prints them and hands the filter
 * on to a summary. FormActivate() fills the boxes and lets applyReportType() shape the two edits
 * for a day, a date range or a voucher range. SORGULA() turns the controls into a filter through
 * readFilter() and has the rows and the total read aside. The result lives in rows_ and listed_,
 * which the total and the print use instead of the controls. While filling_ is set the combo box
 * handlers do nothing, so boxes can be filled without starting a query.
 */
#include "accruals/tfrmthklist2.h"
#include "shell/right_codes.h"

#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_list_api.h"
#include "accruals/tqrthklist2.h"
#include "platform/db/connection.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/print_dialogs.h"
#include "shell/date_field.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace accruals {

namespace {

// The cells follow the order of the seven headings given in the constructor, with TOPTHK at index
// 6, the index passed there too. A column moved in one place has to move in the others.
QStringList dispatchCells(const DispatchRow& r)
{
    return QStringList{QString::number(r.MUKNO), QString::number(r.TEKSICNO), QString::number(r.THKFISNO),
                       r.TARIH.toString(u"dd.MM.yyyy"), r.BILGI(), r.ACIK, r.TOPTHK.toDisplay()};
}

} // namespace

TFRMTHKLIST2::TFRMTHKLIST2(shell::TDM& dm, AccrualListSettingsSource settings, QWidget* parent)
    : AccrualListForm(dm, settings,
                      {QStringLiteral("TFRMTHKLIST2"),
                       QStringLiteral("TAHAKKUK İRSALİYESİ"),
                       {1000, 650},
                       QStringLiteral("TAHAKKUK LİSTESİ"),
                       {QStringLiteral("Mükellef No"), QStringLiteral("Ortak Sic."), QStringLiteral("Fiş No"),
                        QStringLiteral("Tarihi"), QStringLiteral("Adı Soyadı"), QStringLiteral("Açıklama"),
                        QStringLiteral("Tahakkuk Top.")},
                       {6}},
                      parent)
{
    auto* top = new QHBoxLayout;
    QWidget* frame = nullptr;
    Siralama = radioGroup(&frame, QStringLiteral("Sıralama"),
                          {QStringLiteral("Mükellef No"), QStringLiteral("Sicil No"), QStringLiteral("Fiş Numarası")}, 2,
                          Qt::Vertical);
    top->addWidget(frame);
    RG2 = radioGroup(&frame, QStringLiteral("Rapor Türü"),
                     {QStringLiteral("Günlük"), QStringLiteral("Tarih Arası"), QStringLiteral("Fiş Arası")}, 0,
                     Qt::Vertical);
    top->addWidget(frame);
    auto* edits = new QGridLayout;
    Label1 = new QLabel(QStringLiteral("Tahakkuk Tarihi"), this);
    MaskEdit1 = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("Bitiş Tarihi"), this);
    MaskEdit2 = new QLineEdit(this);
    edits->addWidget(Label1, 0, 0);
    edits->addWidget(MaskEdit1, 0, 1);
    edits->addWidget(Label2, 1, 0);
    edits->addWidget(MaskEdit2, 1, 1);
    CheckBox1 = new QCheckBox(QStringLiteral("Sonrakiler Dahil"), this);
    CheckBox2 = new QCheckBox(QStringLiteral("Tüm Yıllar"), this);
    CheckBox3 = new QCheckBox(QStringLiteral("Açık İrsaliye"), this);
    // Ticked before its toggled signal is connected below, so the starting value sets off no
    // query.
    CheckBox3->setChecked(true);
    edits->addWidget(CheckBox1, 2, 0);
    edits->addWidget(CheckBox2, 2, 1);
    edits->addWidget(CheckBox3, 3, 0);
    SBISLEM = new QPushButton(QStringLiteral("Listele"), this);
    edits->addWidget(SBISLEM, 3, 1);
    top->addLayout(edits);
    auto* boxes = new QGridLayout;
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    // The position of an item is its code: the index is stored as text in ThkDispatchRevenueType
    // and passed on as revenueIndex. "Zerpa" at index 2 gives "2", so a new item can only go at
    // the end without shifting the others.
    ComboBox4->addItems({QStringLiteral("Tümü"), QStringLiteral("Su"), QStringLiteral("Zerpa"), QStringLiteral("Kira"),
                         QStringLiteral("İlan&Reklam"), QStringLiteral("Ç.T.Vergisi"), QStringLiteral("Genel Tahakkuk"),
                         QStringLiteral("Sulama Suyu")});
    boxes->addWidget(new QLabel(QStringLiteral(" Kullanıcı"), this), 0, 0);
    boxes->addWidget(ComboBox3, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral(" Program Türü"), this), 1, 0);
    boxes->addWidget(ComboBox4, 1, 1);
    top->addLayout(boxes);
    layout_->addLayout(top);
    addGrid();
    BTICMAL = new QPushButton(QStringLiteral("F8-İcmal"), this);
    addButtons({}, {BTICMAL});

    bindCommand(shell::Command::Summary, BTICMAL, [this] { BTICMALClick(); });
    connect(SBISLEM, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { SORGULA(); }); });

    // idClicked answers to a click on a button, not to a button checked by code, so
    // applyReportType() runs here only when the user changes the type.
    connect(RG2, &QButtonGroup::idClicked, this, [this](int) { shell::runGuarded([this] { applyReportType(); }); });
    connect(Siralama, &QButtonGroup::idClicked, this, [this](int) { autoQuery(); });
    for (QCheckBox* box : {CheckBox1, CheckBox2, CheckBox3})
        connect(box, &QCheckBox::toggled, this, [this](bool) { autoQuery(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (filling_) return;
        ThkDispatchRevenueType = QString::number(i);
        autoQuery();
    });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this](int i) {
        if (!filling_) shell::runGuarded([this, i] { userChanged(i); });
    });
    // Enter is watched on the keys themselves: a masked edit that is not filled in (an empty end
    // date) sends no returnPressed, yet Enter there queries.
    MaskEdit1->installEventFilter(this);
    MaskEdit2->installEventFilter(this);
}

// Enter queries from the last edit in view: MaskEdit2 for the two ranges, MaskEdit1 for the daily
// type (id 0), where MaskEdit2 is hidden. In a range, Enter in MaskEdit1 starts nothing, as the
// end value is still to come. The event is passed on to the base in every case, so the key keeps
// its usual effect.
bool TFRMTHKLIST2::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == MaskEdit1 || watched == MaskEdit2) && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == MaskEdit2 || RG2->checkedId() == 0))
            autoQuery();
    }
    return AccrualListForm::eventFilter(watched, event);
}

void TFRMTHKLIST2::FormActivate()
{
    // Activation during a print would empty and reread the list, so it is left out until the flag
    // is down.
    if (*settings().PrintingInProgress) return;
    filling_ = true;
    ComboBox4->setCurrentIndex(2);
    // Set by hand because filling_ keeps the handler of ComboBox4 from doing it.
    ThkDispatchRevenueType = QStringLiteral("2");
    ComboBox4->setEnabled(false);
    fillUsers();
    filling_ = false;
    SBISLEM->setVisible(!listsAtOnce());
    // Called after filling_ is down: with the daily type it ends in autoQuery(), which it skips
    // while filling_ is set.
    applyReportType();
}

// Expects filling_ to be set by the caller, since clear(), the first addItem() and
// setCurrentIndex() can each change the index and would otherwise reach userChanged(). The sort by
// HNO after ACIK gives users of one name a fixed order.
void TFRMTHKLIST2::fillUsers()
{
    ComboBox3->clear();
    ComboBox3->addItem(QStringLiteral("TÜMÜ"), -1);
    auto q = dm_.main().prepare(QStringLiteral("SELECT ACIK, HNO FROM USERS ORDER BY ACIK, HNO"));
    q.exec();
    while (q.next()) ComboBox3->addItem(q.value(0).toString(), q.value(1).toInt());
    ComboBox3->setCurrentIndex(0);
}

void TFRMTHKLIST2::userChanged(int index)
{
    // Each item carries its user's number, so two users with one name stay apart.
    ThkDispatchUserNo = index <= 0 ? -1 : ComboBox3->itemData(index).toInt();
    autoQuery();
}

// Prepares the edits, labels and boxes for the chosen report type. The daily type starts with
// today's date and can query at once; the two ranges start empty, drop the old list and wait for
// input.
void TFRMTHKLIST2::applyReportType()
{
    // The earlier state is put back at the end instead of a plain false, so a caller that is
    // itself filling stays muted.
    const bool wasFilling = filling_;
    filling_ = true;
    // The unticking in the date range would send toggled and so start a query on half-prepared
    // edits. The blockers hold until the method returns.
    const QSignalBlocker b1(CheckBox1), b2(CheckBox2);
    // The digits validator of the voucher range must go before a date is written, or the dotted
    // text would not fit its pattern.
    MaskEdit1->setValidator(nullptr);
    MaskEdit2->setValidator(nullptr);
    switch (RG2->checkedId()) {
    case 0:
        Label2->hide();
        MaskEdit2->hide();
        shell::makeDateField(MaskEdit1, QStringLiteral("Tahakkuk Tarihi"));
        MaskEdit1->setText(shell::dateText(today()));
        Label1->setText(QStringLiteral("Tahakkuk Tarihi"));
        CheckBox1->show();
        CheckBox2->hide();
        break;
    case 1:
        Label2->show();
        MaskEdit2->show();
        shell::makeDateField(MaskEdit1, QStringLiteral("Başlangıç Tarihi"));
        shell::makeDateField(MaskEdit2, QStringLiteral("Bitiş Tarihi"));
        MaskEdit1->clear();
        MaskEdit2->clear();
        Label1->setText(QStringLiteral("Başlangıç Tarihi"));
        Label2->setText(QStringLiteral("Bitiş Tarihi"));
        // readFilter() reads the boxes whether they are visible or not, so both are unticked
        // before they disappear.
        CheckBox1->setChecked(false);
        CheckBox2->setChecked(false);
        CheckBox1->hide();
        CheckBox2->hide();
        break;
    default: {
        Label2->show();
        MaskEdit2->show();
        // The date mask is taken off first, as it would shape the voucher number typed into the
        // same edit.
        MaskEdit1->setInputMask(QString());
        MaskEdit2->setInputMask(QString());
        MaskEdit1->clear();
        MaskEdit2->clear();
        // At most nine digits: the largest entry, 999999999, still fits a 32-bit int (2147483647).
        // An empty edit passes too. The edits do not own the validator, which is why the form is
        // its parent and both can share it.
        auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,9}")), this);
        MaskEdit1->setValidator(digits);
        MaskEdit2->setValidator(digits);
        Label1->setText(QStringLiteral("İlk Fiş No"));
        Label2->setText(QStringLiteral("Son Fiş No"));
        CheckBox1->hide();
        CheckBox2->show();
        break;
    }
    }
    filling_ = wasFilling;
    if (RG2->checkedId() != 0) {
        // The edits were emptied: what was listed for them is gone too.
        clearList();
    }
    MaskEdit1->setFocus();
    if (RG2->checkedId() == 0 && !filling_) autoQuery();
}

// Gathers the controls into DispatchInputs and leaves their reading to dispatchFilterFrom(). When
// no filter comes back the warning has already been shown here, so callers just return.
std::optional<DispatchFilter> TFRMTHKLIST2::readFilter()
{
    DispatchInputs in;
    in.revenueIndex = ComboBox4->currentIndex();
    in.reportType = RG2->checkedId();
    in.text1 = MaskEdit1->text();
    // The hidden edit may still hold text from a range chosen earlier; the daily type passes it as
    // empty.
    in.text2 = RG2->checkedId() == 0 ? QString() : MaskEdit2->text();
    in.includeLater = CheckBox1->isChecked();
    in.allYears = CheckBox2->isChecked();
    in.userIndex = ComboBox3->currentIndex();
    in.userNo = ThkDispatchUserNo;
    in.openOnly = CheckBox3->isChecked();
    in.workingYear = settings().YIL;
    const DispatchParse parsed = dispatchFilterFrom(in);
    if (!parsed.filter) shell::showWarning(parsed.error);
    return parsed.filter;
}

// listed_ is set only when listAside() reports success, so a reading that was stopped leaves no
// filter behind and nothing to print.
void TFRMTHKLIST2::SORGULA()
{
    // The list is emptied first: a filter that cannot be read leaves it empty.
    clearList();
    const auto filter = readFilter();
    if (!filter) return;
    // checkedId() is -1 when no button is checked; qMax turns that into 0, the first order. The
    // cast relies on DispatchSort following the button ids.
    const DispatchSort sort = static_cast<DispatchSort>(qMax(0, Siralama->checkedId()));
    const DispatchFilter f = *filter;
    // A day's or a year's vouchers, read aside as every long list: the one statement's rows in
    // its order with the total from the same snapshot; what was listed is what prints.
    if (listAside<DispatchRow>(
            [f, sort](db::Connection& c, const std::function<bool(const DispatchRow&)>& take) {
                return forEachDispatchRow(c, f, sort, take);
            },
            [f](db::Connection& c) { return dispatchTotal(c, f); }, rows_, &dispatchCells))
        listed_ = f;
}

void TFRMTHKLIST2::computeTotal()
{
    if (!listed_) return;
    // The total of the rows shown, as they were read (the list holds its whole selection).
    STTOPTHK->setText(totalOf(rows_, [](const DispatchRow& r) { return r.TOPTHK; }).toDisplay());
}

// The filter is read anew from the controls and not taken from listed_, so the summary follows
// what is set on the screen even if it was never listed. When openDispatchSummary() returns false
// the list stays as it is.
void TFRMTHKLIST2::BTICMALClick()
{
    const auto filter = readFilter();
    if (!filter) return;
    *settings().NestedPrintingInProgress = false;
    if (!openDispatchSummary({*filter, ComboBox3->currentText()})) return;
    // Back from the summary the list is set up again, as at every activation.
    FormActivate();
}

void TFRMTHKLIST2::BTYAZClick()
{
    // Without a completed query there is no filter to describe the rows, so nothing is printed.
    if (!listed_) return;
    const TQRTHKLIST2 layout(shell::reportHeader(settings().header, today()));
    // The vouchers the list shows, read with its total: the print says what the window said.
    printRows(layout.layout(*listed_, settings().YIL), rows_, &TQRTHKLIST2::values);
}

} // namespace accruals
