/*
 * Restructures the debt of one taxpayer or shows a saved restructuring again. FormActivate tells
 * the two apart by target_.YFISNO and gathers the debt lines into rows_; optionChanged then prices
 * them for the chosen payment option and refills the grid and the totals. The grid, the save and
 * the printouts all work from rows_, so whatever replaces its lines must call optionChanged
 * afterwards. The three fields of the first due date are repaired as they are left and fall back
 * to their last accepted text, while filling_ keeps the code's own writes from setting off the
 * handlers. SBKAYClick checks the input, hands it to saveRestructuring as one piece and closes
 * only when that succeeded with unchanged lines.
 */
#include "rescheduling/tfrmyapdet.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/report/print_dialogs.h"
#include "rescheduling/instalment_save.h"
#include "rescheduling/rescheduling_api.h"
#include "rescheduling/restructuring_screens.h"
#include "rescheduling/tfrmyaptbl.h"
#include "rescheduling/tqryapdil.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace rescheduling {

namespace {

// Other code relies on this exact form: FormActivate cuts day and month out of the text by
// position, and SBKAYClick parses the voucher date with it.
const QString kDateFormat = QStringLiteral("dd.MM.yyyy");

// Leaves out the editable flag: the figures change through the payment option, not by typing into
// the grid.
QTableWidgetItem* cell(const QString& text, bool amount = false)
{
    auto* item = new QTableWidgetItem(text);
    if (amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

// The default text is a zero amount; STKAT starts with a plain "0" instead because it shows a
// coefficient's text.
QLabel* panel(QWidget* parent, const QString& text = QStringLiteral("0,00"))
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    l->setMinimumWidth(80);
    return l;
}

// The index rate as the grid shows it: a percentage with two decimals.
QString rateText(int hundredths)
{
    // The factor 100 takes hundredths to Money's units: a rate of 12,34 is held as 1234 and
    // becomes 123400 units. Widening to qint64 first keeps the product from overflowing an int.
    return Money::fromUnits(qint64(hundredths) * 100).toDisplay();
}

} // namespace

TFRMYAPDET::TFRMYAPDET(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), clock_(shell::systemClock())
{
    setObjectName(kRestructuringScreen);
    setWindowTitle(QStringLiteral("YAPILANDIRMA  İŞLEMLERİ"));
    // Part of the restructuring work: the right of "Yapılandırma İşlemleri" guards it.
    setScreenRight(shell::right_code::kRestructuring);
    // No close box: the screen closes by F6 or a successful save.
    setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
    resize(1100, 720);
    auto* layout = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    top->addWidget(buildVoucherPanel(), 1);
    top->addWidget(buildPersonPanel(), 2);
    layout->addLayout(top);
    layout->addWidget(buildDebtPanel(), 1);
    layout->addLayout(buildPaymentRow());
    // Comes last because the connections need the widgets built above. The payment box is also
    // filled by then, so its first item becoming current does not yet call optionChanged.
    connectCommands();
}

// The voucher's panel: number, date and issuer.
QGroupBox* TFRMYAPDET::buildVoucherPanel()
{
    auto* voucher = new QGroupBox(QStringLiteral("TAHAKKUK FİŞİ BİLGİLERİ"), this);
    auto* voucherForm = new QFormLayout(voucher);
    EFISNO = new QLineEdit(voucher);
    EFISNO->setReadOnly(true);
    ETAR = new QLineEdit(voucher);
    shell::makeDateField(ETAR, QStringLiteral("İşlem Tarihi"));
    EDUZ = new QLineEdit(voucher);
    EDUZ->setReadOnly(true);
    voucherForm->addRow(QStringLiteral(" İşlem No"), EFISNO);
    voucherForm->addRow(QStringLiteral(" İşlem Tarihi"), ETAR);
    voucherForm->addRow(QStringLiteral(" Düzenleyen"), EDUZ);
    return voucher;
}

// The taxpayer's panel: numbers, name, father's name, address and institution; the national
// number and the address's building and flat are kept but not shown.
QGroupBox* TFRMYAPDET::buildPersonPanel()
{
    auto* person = new QGroupBox(QStringLiteral("MÜKELLEF  BİLGİLERİ"), this);
    auto* personForm = new QFormLayout(person);
    STABNO = new QLabel(person);
    STSICIL = new QLabel(person);
    STBILGI = new QLabel(person);
    STBABA = new QLabel(person);
    STMAH = new QLabel(person);
    STCAD = new QLabel(person);
    STKURUM = new QLabel(person);
    STTCK = new QLabel(person);
    STAPT = new QLabel(person);
    STKD = new QLabel(person);
    // Hidden and not left out, because printHead takes the texts of these labels for the
    // printouts.
    for (QLabel* hidden : {STTCK, STAPT, STKD}) hidden->hide();
    auto* numbers = new QHBoxLayout;
    numbers->addWidget(STABNO);
    numbers->addWidget(STSICIL);
    personForm->addRow(QStringLiteral(" Mükellef No"), numbers);
    personForm->addRow(QStringLiteral(" Adı ve Soyadı"), STBILGI);
    personForm->addRow(QStringLiteral(" Baba Adı"), STBABA);
    auto* address = new QHBoxLayout;
    address->addWidget(STMAH);
    address->addWidget(STCAD);
    personForm->addRow(QStringLiteral(" Mahallesi"), address);
    personForm->addRow(QStringLiteral(" Kurumu"), STKURUM);
    return person;
}

// The debt: the current line's amount, the lines' grid and their totals.
QGroupBox* TFRMYAPDET::buildDebtPanel()
{
    auto* debt = new QGroupBox(QStringLiteral("BORÇ LİSTESİ"), this);
    auto* debtLayout = new QVBoxLayout(debt);
    auto* current = new QHBoxLayout;
    current->addStretch();
    current->addWidget(new QLabel(QStringLiteral("Hesap Tutarı:"), debt));
    // Follows the grid's current row through the handler in connectCommands and shows 0,00 when
    // there is none.
    ISLTUT = panel(debt);
    current->addWidget(ISLTUT);
    debtLayout->addLayout(current);
    // showRows fills these ten columns by number; headers and cells must change together.
    DBGrid1 = new QTableWidget(0, 10, debt);
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("Thk. No"), QStringLiteral("Vade Tarihi"),
                                        QStringLiteral("Açıklama"), QStringLiteral("Ana Borç "),
                                        QStringLiteral("Gec.Tut"), QStringLiteral("Toplam Borç"),
                                        QStringLiteral("Oran"), QStringLiteral("Tefe/Tüfe"),
                                        QStringLiteral("Katsayı"), QStringLiteral("Yeni Tutar")});
    shell::setUpListGrid(DBGrid1);
    debtLayout->addWidget(DBGrid1, 1);
    auto* sums = new QHBoxLayout;
    sums->addWidget(new QLabel(QStringLiteral(" Toplam"), debt));
    STANA = panel(debt);
    STGEC = panel(debt);
    STTOPLAM = panel(debt);
    STTEFE = panel(debt);
    STKATSAYI = panel(debt);
    STYENI = panel(debt);
    for (QLabel* l : {STANA, STGEC, STTOPLAM, STTEFE, STKATSAYI, STYENI}) sums->addWidget(l);
    debtLayout->addLayout(sums);
    return debt;
}

// The payment choices, the instalments' first date and the command buttons.
QHBoxLayout* TFRMYAPDET::buildPaymentRow()
{
    auto* pay = new QHBoxLayout;
    auto* payForm = new QFormLayout;
    ComboBox1 = new QComboBox(this);
    // An item's index is the option's index in paymentOptions(), which option() relies on, so the
    // items must stay in this order.
    for (const PaymentOption& o : paymentOptions()) ComboBox1->addItem(o.item);
    STKAT = panel(this, QStringLiteral("0"));
    STYAPTUT = panel(this);
    STTAKTUT = panel(this);
    STARTIS = panel(this);
    payForm->addRow(QStringLiteral(" Taksit Sayısı"), ComboBox1);
    payForm->addRow(QStringLiteral("Katsayı"), STKAT);
    payForm->addRow(QStringLiteral("Yapılandırma Tutarı"), STYAPTUT);
    payForm->addRow(QStringLiteral("Taksit Tutarı"), STTAKTUT);
    payForm->addRow(QStringLiteral("Artış Tutarı"), STARTIS);
    pay->addLayout(payForm);
    auto* dateForm = new QFormLayout;
    EDGUN = new QLineEdit(this);
    EDAY = new QLineEdit(this);
    EDYIL = new QLineEdit(this);
    for (QLineEdit* e : {EDGUN, EDAY}) e->setMaxLength(2);
    EDYIL->setMaxLength(4);
    dateForm->addRow(QStringLiteral("Ödeme Günü"), EDGUN);
    dateForm->addRow(QStringLiteral("İlk Ay"), EDAY);
    dateForm->addRow(QStringLiteral("Yıl"), EDYIL);
    pay->addLayout(dateForm);
    pay->addStretch();
    SBKAY = new QPushButton(QStringLiteral("F5 - Kayıt"), this);
    SBCIK = new QPushButton(QStringLiteral("F6 - Vazgeç"), this);
    BtnFis = new QPushButton(QStringLiteral("F7-Fiş Yazdır"), this);
    BtnTablo = new QPushButton(QStringLiteral("Ödeme Tablosu"), this);
    BtnDilekce = new QPushButton(QStringLiteral("Dilekçe Yazdır"), this);
    for (QPushButton* b : {BtnTablo, BtnDilekce, BtnFis, SBKAY, SBCIK}) {
        // Keeps Enter in one of the date fields from pressing a button, as an auto-default button
        // in a dialog would let it.
        b->setAutoDefault(false);
        pay->addWidget(b);
    }
    return pay;
}

// The commands, the printouts and the payment fields' events.
void TFRMYAPDET::connectCommands()
{
    bindCommand(shell::Command::Save, SBKAY, [this] { SBKAYClick(); });
    bindCommand(shell::Command::Cancel, SBCIK, [this] { SBCIKClick(); });
    bindCommand(shell::Command::Print, BtnFis, [this] { BtnFisClick(); });
    connect(BtnTablo, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { BtnTabloClick(); }); });
    connect(BtnDilekce, &QPushButton::clicked, this, [this] { shell::runGuarded([this] { BtnDilekceClick(); }); });
    // FormActivate sets the box while rows_ may still hold the lines of the last opening; the flag
    // defers pricing until it calls optionChanged itself.
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) shell::runGuarded([this] { optionChanged(); });
    });
    // Sent on Enter and on losing the focus, even when the text did not change, so dayLeft and its
    // two siblings must do no harm when run twice on the same text.
    connect(EDGUN, &QLineEdit::editingFinished, this, [this] { shell::runGuarded([this] { dayLeft(); }); });
    connect(EDAY, &QLineEdit::editingFinished, this, [this] { shell::runGuarded([this] { monthLeft(); }); });
    connect(EDYIL, &QLineEdit::editingFinished, this, [this] { shell::runGuarded([this] { yearLeft(); }); });
    // An emptied field gets its default at once.
    connect(EDGUN, &QLineEdit::textChanged, this, [this](const QString& t) {
        // setText sends this signal again, but with the default in the field the second call finds
        // a text and does nothing. Writes made under filling_ are left as they are.
        if (!filling_ && t.isEmpty()) EDGUN->setText(dayFieldEmptied());
    });
    connect(EDAY, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!filling_ && t.isEmpty()) EDAY->setText(monthFieldEmptied(law_.CurrentLawFirstMonth));
    });
    connect(EDYIL, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!filling_ && t.isEmpty()) EDYIL->setText(yearFieldEmptied(law_.CurrentLawYear));
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        // The row is -1 while the grid is being refilled or is empty, so the index is tested
        // before rows_ is read.
        ISLTUT->setText(row >= 0 && row < rows_.size() ? rows_[row].ISLTUT().toDisplay() : QStringLiteral("0,00"));
    });
}

// A target without a TUR counts as "2"; queries, save and printouts take it from here so that they
// agree.
QString TFRMYAPDET::TUR() const
{
    return target_.TUR.isEmpty() ? QStringLiteral("2") : target_.TUR;
}

// Holds one reading of the clock, so that all lines worked out with the same context are charged
// to the same moment. rates only points at the object programRates returns and is not owned here.
RestructuringContext TFRMYAPDET::context() const
{
    RestructuringContext c;
    c.rates = &shell::programRates(dm_.main());
    c.settings = settings_.calculationSettings();
    c.now = clock_();
    return c;
}

int TFRMYAPDET::option() const
{
    const int i = ComboBox1->currentIndex();
    // The box gives -1 when nothing is selected; that would be out of range for paymentOptions(),
    // so it counts as cash.
    return i < 0 ? kCashOption : i;
}

// Zero means cash: showRows, printHead and BtnTabloClick all test for it.
int TFRMYAPDET::InstalmentCount() const
{
    return paymentOptions().at(option()).instalmentCount;
}

// The count is passed on even when it is zero for cash, so instalmentAmount has to accept zero.
Money TFRMYAPDET::InstalmentAmount() const
{
    return instalmentAmount(totals().STYENI, InstalmentCount());
}

void TFRMYAPDET::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // The screen sets itself up once per opening; a window restored from the task bar keeps it.
    if (!event->spontaneous()) shell::runGuarded([this] { FormActivate(); });
}

void TFRMYAPDET::FormActivate()
{
    // A voucher number above zero asks for a saved restructuring; zero starts a new one. The mode
    // is settled anew at each opening.
    viewMode_ = target_.YFISNO > 0;
    db::Connection& c = dm_.main();
    scratchNo_ = c.nextGeneratorValue("GECNO");
    // From here the fields are written by code; without the flag the box and the emptied-field
    // handlers would run on half-set values.
    filling_ = true;
    ComboBox1->setCurrentIndex(kCashOption);
    STKAT->setText(QStringLiteral("0"));
    // An earlier opening may have left the button disabled, through view mode or a failed save, so
    // it is enabled again here, as the payment fields are below.
    SBKAY->setEnabled(true);
    SICOKUYAZ();
    ComboBox1->setEnabled(true);
    EDGUN->setEnabled(true);
    EDAY->setEnabled(true);
    EDYIL->setEnabled(true);
    const int lawYear = law_.CurrentLawYear;
    EDYIL->setText(QString::number(lawYear));
    EDGUN->setText(QStringLiteral("31"));
    EDAY->setText(QString::number(law_.CurrentLawFirstMonth));
    filling_ = false;
    // One context serves the whole opening, so the charges and the date shown for a new voucher
    // come from the same moment.
    const RestructuringContext ctx = context();
    if (!viewMode_) {
        // A new restructuring takes its lines from the taxpayer's debt, limited by the law's
        // cut-off date; the other branch asks by voucher number and passes the saved date instead.
        rows_ = gatherRestructuringRows(c, TUR(), target_.TEKSICNO, target_.MUKNO, law_.CurrentLawCutOffDate, lawYear,
                                        ctx);
        EFISNO->setText(QStringLiteral("0"));
        ETAR->setText(ctx.now.date().toString(kDateFormat));
        EDUZ->setText(settings_.ETANIM.THK);
    } else {
        const qint64 number = target_.YFISNO;
        const SavedRestructuring saved = loadSavedRestructuring(c, TUR(), target_.TEKSICNO, number);
        EFISNO->setText(QString::number(number));
        ETAR->setText(saved.TARIH.toString(kDateFormat));
        EDUZ->setText(saved.DUZ);
        rows_ = gatherRestructuringViewRows(c, TUR(), target_.TEKSICNO, target_.MUKNO, number, lawYear, saved.TARIH,
                                            ctx);
        // Set again because choosing the saved option would otherwise call optionChanged before
        // the lines are sorted and the date fields are filled.
        filling_ = true;
        // The option is worked out from saved.maxYTAKNO, not read as such.
        ComboBox1->setCurrentIndex(optionForCount(saved.maxYTAKNO));
        if (saved.firstVTAR.isValid()) {
            // In the fixed format the day stands at characters 0 and 1 and the month at 3 and 4,
            // so the fifth of March gives "05" and "03". Without a valid date the defaults set
            // above remain.
            const QString first = saved.firstVTAR.toString(kDateFormat);
            EDGUN->setText(first.mid(0, 2));
            EDAY->setText(first.mid(3, 2));
        }
        filling_ = false;
    }
    sortForList(rows_);
    // These are the texts fieldLeft falls back to, so they must be taken after the fields have
    // their final values and before the clerk can leave one.
    lastDay_ = EDGUN->text();
    lastMonth_ = EDAY->text();
    lastYear_ = EDYIL->text();
    // Called directly because the box's own signal was held back; this first call fills the grid
    // and the totals.
    optionChanged();
    // Must follow the enabling above, which runs in both modes; a saved restructuring can be
    // looked at and printed but not changed or saved.
    if (viewMode_) {
        for (QWidget* w : std::initializer_list<QWidget*>{ComboBox1, EDGUN, EDAY, EDYIL, SBKAY}) w->setEnabled(false);
    }
    DBGrid1->setFocus();
}

void TFRMYAPDET::SICOKUYAZ()
{
    // Emptied first, so that a person who is not found leaves blank labels and not the details of
    // the one shown before.
    for (QLabel* l : {STABNO, STSICIL, STBILGI, STBABA, STMAH, STCAD, STKURUM, STTCK, STAPT, STKD}) l->clear();
    // Comes from the target and not from the query, so the number is shown even when no record is
    // found.
    STABNO->setText(QString::number(target_.MUKNO));
    // The left joins keep a person who has no identity or address record: the name still appears
    // and the absent columns read as empty texts. Only the first row is used.
    auto q = dm_.main().prepare("SELECT S.TEKSICNO,S.ADI,S.SOYADI,S.TCKNO,S.BABA,S.TUR,S.KURUM,ECAD,EMAH,EKAPI,EDAIRE,"
                                "EAPT FROM SICIL S LEFT JOIN KIMLIK K ON(K.TEKSICNO=S.TEKSICNO) LEFT JOIN ADRES M "
                                "ON(M.TEKSICNO=S.TEKSICNO) WHERE S.TEKSICNO=:ABN");
    q.bind("ABN", target_.TEKSICNO).exec();
    if (!q.next()) return;
    // The numbers below are positions in the select list, so a column added or moved there shifts
    // them: 7 is ECAD, 8 EMAH, 9 EKAPI, 10 EDAIRE and 11 EAPT.
    STBILGI->setText(q.value(1).toString() + QLatin1Char(' ') + q.value(2).toString());
    STKURUM->setText(q.value(6).toString());
    STTCK->setText(q.value(3).toString());
    STBABA->setText(q.value(4).toString());
    STSICIL->setText(q.value(0).toString());
    STMAH->setText(q.value(8).toString());
    STCAD->setText(q.value(7).toString());
    STAPT->setText(q.value(11).toString());
    const QString flat = q.value(10).toString();
    // Door 12 with flat 3 gives "12/3"; without a flat it is just "12", with no slash left over.
    STKD->setText(q.value(9).toString() + (flat.isEmpty() ? QString() : QLatin1Char('/') + flat));
}

// Runs after every change of option or lines. The pricing must come before the grid and the
// totals, which only show its result.
void TFRMYAPDET::optionChanged()
{
    STKAT->setText(paymentOptions().at(option()).coefficientText);
    applyOption(rows_, option());
    showRows();
    ALTTOPLAM();
}

void TFRMYAPDET::showRows()
{
    // Cash changes the "Tefe/Tüfe" column: the same line gives another amount through TEFETUT when
    // there are no instalments.
    const bool cash = InstalmentCount() == 0;
    // Built anew each time, which drops the current cell; ISLTUT goes back to 0,00 until a row is
    // current again.
    DBGrid1->setRowCount(0);
    for (const WorkingRow& r : rows_) {
        const int row = DBGrid1->rowCount();
        DBGrid1->insertRow(row);
        DBGrid1->setItem(row, 0, cell(QString::number(r.THKFISNO)));
        DBGrid1->setItem(row, 1, cell(r.VTAR.toString(kDateFormat)));
        DBGrid1->setItem(row, 2, cell(r.ACIK));
        DBGrid1->setItem(row, 3, cell(r.ANABORC().toDisplay(), true));
        DBGrid1->setItem(row, 4, cell(r.GEC.toDisplay(), true));
        DBGrid1->setItem(row, 5, cell(r.TOPLAM().toDisplay(), true));
        DBGrid1->setItem(row, 6, cell(rateText(r.TUT1), true));
        DBGrid1->setItem(row, 7, cell(r.TEFETUT(cash).toDisplay(), true));
        DBGrid1->setItem(row, 8, cell(r.TUT2.toDisplay(), true));
        DBGrid1->setItem(row, 9, cell(r.TUT3.toDisplay(), true));
    }
}

// Printouts take some of these texts as they stand, through printHead, so the labels must be
// brought up to date whenever the lines or the option change.
void TFRMYAPDET::ALTTOPLAM()
{
    const WorkingTotals t = totals();
    STANA->setText(t.STANA.toDisplay());
    STGEC->setText(t.STGEC.toDisplay());
    STTOPLAM->setText(t.STTOPLAM.toDisplay());
    STTEFE->setText(t.STTEFE.toDisplay());
    STKATSAYI->setText(t.STKATSAYI.toDisplay());
    STYENI->setText(t.STYENI.toDisplay());
    STYAPTUT->setText(t.STYAPTUT().toDisplay());
    STARTIS->setText(t.STARTIS().toDisplay());
    STTAKTUT->setText(InstalmentAmount().toDisplay());
}

// Common end of leaving a date field: writes the repaired text, tests the three fields together as
// a date, and then either keeps the text as the new lastGood or puts the former one back. lastGood
// refers to the member that belongs to the field.
void TFRMYAPDET::fieldLeft(QLineEdit* field, const QString& repaired, QString& lastGood)
{
    filling_ = true;
    field->setText(repaired);
    filling_ = false;
    QString refused;
    if (!firstDueDate(EDGUN->text(), EDAY->text(), EDYIL->text(), &refused)) {
        // A bad date is blamed on one field only. When the day is left while firstDueDate refuses
        // "Yıl", mine is false, the day is accepted and no warning appears; the year is dealt with
        // when its own field is left. The names compared here must match those firstDueDate gives.
        const bool mine = (field == EDGUN && refused == QStringLiteral("Ödeme Günü")) ||
                          (field == EDAY && refused == QStringLiteral("İlk Ay")) ||
                          (field == EDYIL && refused == QStringLiteral("Yıl"));
        if (mine) {
            // A first date must be a date: the field keeps what it had.
            filling_ = true;
            // Put back before the warning is shown, so another editingFinished from this field
            // would work on an accepted text.
            field->setText(lastGood);
            filling_ = false;
            shell::showWarning(kWrongFirstDateRestructuring + QLatin1Char('\n') + refused);
            field->setFocus();
            return;
        }
    }
    lastGood = field->text();
}

// The day needs nothing from the law for its repair, while month and year get the law's first
// month and year as well.
void TFRMYAPDET::dayLeft()
{
    fieldLeft(EDGUN, dayFieldLeft(EDGUN->text()), lastDay_);
}

void TFRMYAPDET::monthLeft()
{
    fieldLeft(EDAY, monthFieldLeft(EDAY->text(), law_.CurrentLawFirstMonth), lastMonth_);
}

void TFRMYAPDET::yearLeft()
{
    fieldLeft(EDYIL, yearFieldLeft(EDYIL->text(), law_.CurrentLawYear), lastYear_);
}

void TFRMYAPDET::SBKAYClick()
{
    // The checks run from here down to the voucher date, and each one ends the save with the
    // screen open and the lines as they were, before the database is written.
    if (!shell::checkDateFields(this)) return;
    // Tested here as well as on the button, so a direct call cannot save a restructuring that is
    // only being viewed or one whose save was closed after a failure.
    if (viewMode_ || !SBKAY->isEnabled()) return;
    if (const QString message = restructuringSaveGuard(rows_); !message.isEmpty()) {
        shell::showWarning(message);
        DBGrid1->setFocus();
        return;
    }
    QString field;
    // Tested again although fieldLeft has done so: leaving one field does not report a fault in
    // another, so the three may still make no date together.
    const std::optional<QDate> first = firstDueDate(EDGUN->text(), EDAY->text(), EDYIL->text(), &field);
    if (!first) {
        shell::showWarning(kWrongFirstDateRestructuring + QLatin1Char('\n') + field);
        return;
    }
    // The text must match the whole format and name a real day, or the date is invalid and the
    // clerk is sent back to the field.
    const QDate voucherDate = QDate::fromString(ETAR->text(), kDateFormat);
    if (!voucherDate.isValid()) {
        shell::showWarning(kWrongVoucherDate);
        ETAR->setFocus();
        return;
    }
    RestructuringSaveInput in;
    in.TUR = TUR();
    in.TEKSICNO = target_.TEKSICNO;
    in.MUKNO = target_.MUKNO;
    in.lawNo = law_.CurrentLawNo;
    in.cutOffDate = law_.CurrentLawCutOffDate;
    in.lawYear = law_.CurrentLawYear;
    in.rows = rows_;
    // Goes along with the lines because the rows alone do not tell how many instalments were
    // chosen.
    in.option = option();
    in.firstDate = *first;
    in.TARIH = voucherDate;
    in.DUZ = EDUZ->text();
    in.USRNO = settings_.LoggedInUserNo;
    // Made afresh at the save and not kept from the opening, so time that passed on the screen
    // counts in the charges.
    in.context = context();
    // Taken from the context and not from a second reading of the clock, so the save's time and
    // its charges cannot fall on different sides of midnight.
    in.now = in.context.now;
    in.STBILGI = STBILGI->text();
    in.STABNO = STABNO->text();
    in.ETAR = ETAR->text();
    in.settings = &settings_;
    in.afterArchive = afterArchive_;
    RestructuringSaveResult result;
    try {
        result = saveRestructuring(dm_.main(), in);
    } catch (const std::exception& e) {
        // The unit was rolled back whole. A refusal of the database (another desk held the
        // lines) may be tried again; after any other failure the save stays closed.
        if (!dynamic_cast<const db::DbError*>(&e)) SBKAY->setEnabled(false);
        shell::showWarning(db::withReason(kRestructuringSaveFailed, e));
        return;
    }
    // The lines no longer match those shown, so the screen stays open with the rebuilt ones. They
    // are sorted and priced just as at the opening, before the warning, so the clerk sees the new
    // figures behind it and has to press save again to accept them.
    if (result.outcome == RestructuringOutcome::LinesChanged) {
        rows_ = result.rebuilt;
        sortForList(rows_);
        optionChanged();
        shell::showWarning(restructuringChangedMessage(result));
        return;
    }
    // Reached only when the save neither threw nor found changed lines, so closing with true tells
    // the caller that it was done.
    closeFromButton(true);
}

void TFRMYAPDET::SBCIKClick()
{
    // Only the lines held in memory are dropped; nothing is written to the database here.
    rows_.clear();
    closeFromButton(false);
}

// Collects what the printouts have in common. Most of it is the text of the labels and fields as
// they stand, so the paper repeats the screen; the totals are worked out again and the date comes
// from clock_, which may be a fixed one.
RestructuringPrintHead TFRMYAPDET::printHead() const
{
    RestructuringPrintHead h;
    h.TUR = TUR();
    h.lawNo = law_.CurrentLawNo;
    h.cutOffDate = law_.CurrentLawCutOffDate;
    h.STABNO = STABNO->text();
    h.STBILGI = STBILGI->text();
    h.STMAH = STMAH->text();
    h.STCAD = STCAD->text();
    h.STAPT = STAPT->text();
    h.STKD = STKD->text();
    h.STTCK = STTCK->text();
    h.ETAR = ETAR->text();
    h.EDUZ = EDUZ->text();
    h.option = option();
    h.optionItem = ComboBox1->currentText();
    h.cash = InstalmentCount() == 0;
    h.STKAT = STKAT->text();
    h.STYAPTUT = STYAPTUT->text();
    h.STTAKTUT = STTAKTUT->text();
    h.totals = totals();
    h.userFullName = settings_.LoggedInUserName;
    h.institution = settings_.ETANIM.KURUM;
    h.today = clock_().date();
    return h;
}

void TFRMYAPDET::BtnFisClick()
{
    // The head is built at each click, so an option chosen since the last print is taken up.
    const TQRYAPLST layout(shell::reportHeader(settings_, clock_().date()), printHead());
    // This list previews with "E" and prints otherwise.
    report::previewOrPrint(layout.render(rows_), settings_.ETANIM.ONIZ == QLatin1String("E") ? QStringLiteral("E")
                                                                                             : QStringLiteral("H"));
}

void TFRMYAPDET::BtnDilekceClick()
{
    const TQRYAPDIL layout(shell::reportHeader(settings_, clock_().date()), printHead());
    // The petition does not print rows_ as they are: petitionDebtRows first turns them into its
    // own lines, while the head is the same as on the voucher list.
    report::previewOrPrint(layout.render(petitionDebtRows(rows_)),
                           settings_.ETANIM.ONIZ == QLatin1String("E") ? QStringLiteral("E") : QStringLiteral("H"));
}

void TFRMYAPDET::BtnTabloClick()
{
    // Cash has no instalments and so no schedule to show; the clerk is told to choose a number of
    // them first.
    if (InstalmentCount() == 0) {
        shell::showWarning(QStringLiteral("Ödeme Tablosu için Taksit Belirtilmelidir."));
        return;
    }
    auto* schedule = shell::ScreenRegistry::instance().screenAs<TFRMYAPTBL>(kScheduleScreen);
    if (!schedule) return;
    // Schedule and head must both be set before the dialog runs. The date goes over as the texts
    // of the three fields, not as a checked date.
    schedule->setSchedule({InstalmentCount(), InstalmentAmount(), EDGUN->text().left(2), EDAY->text().left(2), EDYIL->text()});
    schedule->setPrintHead(printHead());
    runRestructuringDialog(*schedule);
}

} // namespace rescheduling
