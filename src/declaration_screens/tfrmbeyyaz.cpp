/*
 * Builds the declaration printing screen and turns its filters and marks into printed sheets.
 * Showing the screen runs FormActivate, which marks the taxpayer's rows, reads the period of the
 * tax year and lists that year. The filter, mark and tick handlers change marks in the database
 * and then run SORGULA, which reads the list again. The print handlers check the right and the tax
 * year, gather the screen's values and pass them on for printing. PrintingInProgress links the two
 * halves: while it is up, a new activation changes nothing.
 */
#include "declaration_screens/tfrmbeyyaz.h"

#include "declaration_screens/calculation_sheet_layout.h"
#include "declaration_screens/calculation_sheets.h"
#include "declaration_screens/declaration_forms.h"
#include "declaration_screens/form_rows.h"
#include "declaration_screens/mark_list_panels.h"
#include "declaration_screens/tqrhesyaz.h"
#include "declaration_screens/tqrhesyaz1.h"
#include "declaration_screens/tqrhesyaz2.h"
#include "platform/db/connection.h"
#include "property/listed_rows_model.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/printing_flag.h"
#include "shell/report_header.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>

namespace declaration_screens {

namespace {

// A calculation sheet: the flag is up while it prints and stays up after it; a cancelled printer
// set-up leaves it as it was.
report::PrintOutcome printSheet(shell::GlobalSettings& settings, const std::function<report::PageModel()>& makeDocument)
{
    shell::PrintingFlag flag(settings.PrintingInProgress, shell::PrintingFlag::After::KeptIfPrinted);
    const report::PrintOutcome outcome = printCalculationSheet(makeDocument, settings.ETANIM.ONIZ);
    // Every outcome except Cancelled counts as printed. An exception from makeDocument skips this
    // line, so the flag is then not told of a print.
    flag.printed(outcome != report::PrintOutcome::Cancelled);
    return outcome;
}

const QString kWrongYear = QStringLiteral("DİKKAT! Vergi yılı dört rakamlı bir yıl olmalıdır.");
const QString kWrongRange = QStringLiteral("DİKKAT! Liste Yazdır(2) yılları hatalı.");

using Column = property::ListedRowsModel::Column;

// The order of the columns matters outside this function: connectCommands treats column 0 as the
// tick column, and FormActivate puts the current cell in column 1 so that a fresh list does not
// stand on the tick.
QList<Column> listColumns()
{
    // The inner lambda takes the name by value because it is kept in the column list long after
    // this call has ended; a reference would dangle.
    auto text = [](const char* column) {
        const QString name = QString::fromLatin1(column);
        return [name](const property::ListedRow& r) { return r.text(name); };
    };
    return {{QStringLiteral("Yaz"), markText},
            {QStringLiteral("Türü"),
             [](const property::ListedRow& r) { return property::kindWord(r.text("EMTUR")); }},
            {QStringLiteral("Zerpa No"), [](const property::ListedRow& r) { return r.text("EMHARNO"); }, true},
            {QStringLiteral("Mahalle"), text("MAHALLE")},
            {QStringLiteral("Cadde"), text("CADDE")},
            {QStringLiteral("Yüzölçümü"),
             [](const property::ListedRow& r) { return plain(r.value("YUZOLC")); },
             true},
            {QStringLiteral("Apartman"), text("APT")},
            {QStringLiteral("Pafta/Ada/Parsel"), placeText},
            {QStringLiteral("Sayfa/Cilt"), volumeText},
            {QStringLiteral("Kapalı"), closedText}};
}

// A maxLength of 0 sets no limit of its own and leaves Qt's default in place, as for the free
// texts of the covering letter.
QLineEdit* edit(QWidget* parent, int maxLength, const QString& text = {})
{
    auto* e = new QLineEdit(text, parent);
    if (maxLength > 0) e->setMaxLength(maxLength);
    return e;
}

} // namespace

// connectCommands comes last because it connects widgets and actions that the build functions and
// buildMarkList have to create first; before that the members are null.
TFRMBEYYAZ::TFRMBEYYAZ(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMBEYYAZ"));
    setWindowTitle(QStringLiteral("BEYAN YAZDIRMA"));
    setScreenRight(kDeclarationFormRightCode);
    resize(900, kShortHeight);
    // Only the width can be resized by the user. The height switches between two fixed values, and
    // CheckBox2Click sets the other one when the letter box appears.
    setFixedHeight(kShortHeight);

    auto* body = new QVBoxLayout(this);
    body->addLayout(buildFilterRow());

    model_ = new property::ListedRowsModel(this);
    model_->setColumns(listColumns());
    buildMarkList(this, model_, DBGrid1, YAZ, mnSe1, mnKaldr1);
    body->addWidget(DBGrid1, 1);

    body->addLayout(buildOptionsRow());
    body->addWidget(buildLetterBox());
    body->addLayout(buildButtonRow());

    const shell::CommandRight view{kDeclarationFormRightCode, shell::Right::View};
    bindCommand(
        shell::Command::Print, BitBtn1, [this] { BitBtn1Click(); }, view);
    bindCommand(shell::Command::Exit, BitBtn2, [this] { closeFromButton(false); });
    connectCommands();
}

// The tax year, the kind and the deed prefixes the list is filtered by.
QHBoxLayout* TFRMBEYYAZ::buildFilterRow()
{
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral(" Vergi Yılı"), this));
    EDYIL = edit(this, 4);
    EDYIL->setMaximumWidth(60);
    filters->addWidget(EDYIL);
    filters->addWidget(new QLabel(QStringLiteral(" Zerpa Türü"), this));
    ComboBox1 = new QComboBox(this);
    // The position of an entry is its kind number: printFilters passes the index on, and
    // BitBtn3Click casts it to PropertyKind. With this order 0 is "Tümü" and 1 is "Bina", so
    // moving an entry would filter and print another kind.
    ComboBox1->addItems(
        {QStringLiteral("Tümü"), QStringLiteral("Bina"), QStringLiteral("Arsa"), QStringLiteral("Arazi")});
    filters->addWidget(ComboBox1);
    EADA = edit(this, 15);
    EPARSEL = edit(this, 15);
    ESAYFA = edit(this, 15);
    ECILT = edit(this, 15);
    // The pairs copy the pointers, so the four boxes must exist before this list is made.
    const QList<QPair<QString, QLineEdit*>> prefixes = {
        {QStringLiteral("Ada"), EADA}, {QStringLiteral("Parsel"), EPARSEL}, {QStringLiteral("Sayfa"), ESAYFA},
        {QStringLiteral("Cilt"), ECILT}};
    for (const auto& p : prefixes) {
        filters->addWidget(new QLabel(p.first, this));
        filters->addWidget(p.second);
    }
    return filters;
}

// The heading and recalculation boxes and the two years of the second list.
QHBoxLayout* TFRMBEYYAZ::buildOptionsRow()
{
    auto* options = new QHBoxLayout;
    CheckBox2 = new QCheckBox(QStringLiteral("Başlık Yazdır"), this);
    CheckBox1 = new QCheckBox(QStringLiteral("Yılları Yeniden hesapla"), this);
    options->addWidget(CheckBox2);
    options->addWidget(CheckBox1);
    options->addWidget(new QLabel(QStringLiteral("Liste Yazdır(2) Yılı"), this));
    // The limit of four holds back length only, not letters; BitBtn5Click checks that both texts
    // are numbers.
    EDYL1 = edit(this, 4);
    EDYL2 = edit(this, 4);
    EDYL1->setMaximumWidth(60);
    EDYL2->setMaximumWidth(60);
    options->addWidget(EDYL1);
    options->addWidget(EDYL2);
    options->addStretch(1);
    return options;
}

// "Yazdırma Bilgileri": the covering letter's subject, number, authority and signatory, hidden
// until the heading is asked for.
QGroupBox* TFRMBEYYAZ::buildLetterBox()
{
    GroupBox1 = new QGroupBox(QStringLiteral("Yazdırma Bilgileri"), this);
    auto* letter = new QFormLayout(GroupBox1);
    EDKONU = edit(GroupBox1, 0, QStringLiteral("Mükellefin Gayrimenkulleri"));
    // This box and the two signatory boxes start with one space, and the print handlers pass their
    // texts on untrimmed, so an untouched box hands over that space and not an empty text.
    EDSAYI = edit(GroupBox1, 0, QStringLiteral(" "));
    MEMAKAM = new QPlainTextEdit(GroupBox1);
    MEMAKAM->setMaximumHeight(42);
    EDADI = edit(GroupBox1, 0, QStringLiteral(" "));
    EDUNV = edit(GroupBox1, 0, QStringLiteral(" "));
    letter->addRow(QStringLiteral("Konu"), EDKONU);
    letter->addRow(QStringLiteral("Sayı"), EDSAYI);
    letter->addRow(QStringLiteral("Makam"), MEMAKAM);
    letter->addRow(QStringLiteral("Adı Soyadı"), EDADI);
    letter->addRow(QStringLiteral("Yetkili Ünv."), EDUNV);
    // Hidden to match the short height set in the constructor. The signatory boxes are read by all
    // three list prints even while the group is hidden.
    GroupBox1->setVisible(false);
    return GroupBox1;
}

// The three lists, the declaration forms and the way out.
QHBoxLayout* TFRMBEYYAZ::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("Liste Yazdır(1)"), this);
    BitBtn5 = new QPushButton(QStringLiteral("Liste Yazdır(2)"), this);
    BitBtn4 = new QPushButton(QStringLiteral("Dönem Liste Yazdır"), this);
    BitBtn3 = new QPushButton(QStringLiteral("Beyan Yazdır"), this);
    BitBtn2 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    for (QPushButton* b : {BitBtn1, BitBtn5, BitBtn4, BitBtn3}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn2);
    // In a Qt dialog, Enter presses an auto-default button. Here Enter in the year and prefix
    // boxes has its own handlers, so no button may take it.
    for (QPushButton* b : {BitBtn1, BitBtn5, BitBtn4, BitBtn3, BitBtn2}) b->setAutoDefault(false);
    return buttons;
}

// The other buttons, the mark list's menu, the filters and the years, the heading box and the
// tick column.
void TFRMBEYYAZ::connectCommands()
{
    // The menu item runs the Print command that the constructor bound to BitBtn1, so the key and
    // the button take the same path.
    connect(YAZ, &QAction::triggered, this, [this] { runCommand(shell::Command::Print); });
    // Wraps a handler so that it runs inside runGuarded with the main connection. The result takes
    // no arguments, which lets one wrapper serve signals that carry a flag or an index as well as
    // those that carry nothing.
    auto guarded = [this](void (TFRMBEYYAZ::*handler)()) {
        return [this, handler] { shell::runGuarded([this, handler] { (this->*handler)(); }, &dm_.main()); };
    };
    connect(BitBtn5, &QPushButton::clicked, this, guarded(&TFRMBEYYAZ::BitBtn5Click));
    connect(BitBtn4, &QPushButton::clicked, this, guarded(&TFRMBEYYAZ::BitBtn4Click));
    connect(BitBtn3, &QPushButton::clicked, this, guarded(&TFRMBEYYAZ::BitBtn3Click));
    connect(mnSe1, &QAction::triggered, this, guarded(&TFRMBEYYAZ::mnSe1Click));
    connect(mnKaldr1, &QAction::triggered, this, guarded(&TFRMBEYYAZ::mnKaldr1Click));
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, guarded(&TFRMBEYYAZ::ComboBox1Change));
    for (QLineEdit* e : {EADA, EPARSEL, ESAYFA, ECILT})
        connect(e, &QLineEdit::returnPressed, this, guarded(&TFRMBEYYAZ::ComboBox1Change));
    // The three year boxes share one handler, which reads only EDYIL. Enter in a range box
    // therefore lists the tax year again and leaves the typed range alone.
    for (QLineEdit* e : {EDYIL, EDYL1, EDYL2})
        connect(e, &QLineEdit::returnPressed, this, guarded(&TFRMBEYYAZ::EDYILKeyPress));
    connect(CheckBox2, &QCheckBox::toggled, this, guarded(&TFRMBEYYAZ::CheckBox2Click));
    // DBCMouseDown works on the grid's current row and not on the index passed here; the index
    // only tells whether the click was in the tick column.
    connect(DBGrid1, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == 0) shell::runGuarded([this] { DBCMouseDown(); }, &dm_.main());
    });
}

PrintFilters TFRMBEYYAZ::printFilters() const
{
    PrintFilters f;
    // A combo box without a selection reports -1, which becomes 0 here and so means all kinds.
    f.kind = std::max(0, ComboBox1->currentIndex());
    f.ada = EADA->text();
    f.parsel = EPARSEL->text();
    f.sayfa = ESAYFA->text();
    f.cilt = ECILT->text();
    return f;
}

void TFRMBEYYAZ::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // The opener's year: its selected declaration row's, or the working year for none.
    if (yearAsked_) {
        // The year has to be in the box before FormActivate reads it below. With showFor(n, 2020)
        // the box gets "2020", with showFor(n, 0) the working year.
        EDYIL->setText(*yearAsked_ != 0 ? QString::number(*yearAsked_) : settings_.registry.YIL.trimmed());
        // Taken once: a later showing without a new showFor keeps whatever year stands in the box.
        yearAsked_.reset();
    }
    shell::runGuarded([this] { FormActivate(); }, &dm_.main());
}

bool TFRMBEYYAZ::eventFilter(QObject* watched, QEvent* event)
{
    if (isMarkKey(watched, event, DBGrid1)) {
        shell::runGuarded([this] { DBCMouseDown(); }, &dm_.main());
        // Returning true ends the handling of the key, so the grid does not also act on it.
        return true;
    }
    return ZForm::eventFilter(watched, event);
}

// Each print handler asks this again for itself and returns without a message when the right is
// missing, so it does not depend on the state HAKVER gave the buttons.
bool TFRMBEYYAZ::mayPrint() const
{
    return shell::isAllowed(settings_, kDeclarationFormRightCode, shell::Right::View);
}

// The exit button is left out on purpose of the list: leaving the screen needs no right.
void TFRMBEYYAZ::HAKVER()
{
    shell::applyRights(settings_, kDeclarationFormRightCode,
                       {{BitBtn1, shell::Right::View},
                        {BitBtn5, shell::Right::View},
                        {BitBtn4, shell::Right::View},
                        {BitBtn3, shell::Right::View}});
}

// The warning is shown here, so callers only have to stop when they get nothing back.
std::optional<int> TFRMBEYYAZ::taxYearOrWarn() const
{
    const std::optional<int> year = typedTaxYear(EDYIL->text());
    if (!year) shell::showWarning(kWrongYear);
    return year;
}

// Keeps the period in members for later use: the one-year sheet takes the rate sum, the period
// sheet the start year, and FormActivate fills the range boxes from both years.
void TFRMBEYYAZ::readPeriod(int year)
{
    const DeclarationPeriod period = declarationPeriodOf(dm_.main(), year);
    PeriodStartYear = period.PeriodStartYear;
    PeriodEndYear = period.PeriodEndYear;
    RevaluationRateSum = period.RevaluationRateSum;
}

void TFRMBEYYAZ::FormActivate()
{
    if (settings_.PrintingInProgress) return;
    HAKVER();
    {
        // Without the blocker, going back to "Tümü" would run ComboBox1Change, which clears every
        // mark and lists again in the middle of the activation.
        const QSignalBlocker kinds(ComboBox1);
        ComboBox1->setCurrentIndex(0);
    }
    // Opened without a taxpayer: nothing to mark or list.
    if (taxpayerNo() <= 0) {
        model_->clear();
        return;
    }
    // Asked before the unit begins, so a wrong year leaves the marks in the database untouched.
    const std::optional<int> year = taxYearOrWarn();
    if (!year) return;
    {
        // The marks and the first reading of the list in one short unit: the list then reads the
        // rows the unit has just marked instead of cleaning up their replaced versions on the
        // way (tens of thousands after a "Tümünü Kaldır"), and the marks are committed as soon
        // as the list stands.
        db::Transaction unit(dm_.main());
        markTaxpayerDeclarations(dm_.main(), taxpayerNo(), true);
        readPeriod(*year);
        // SORGULA lists by this member and not by the text in EDYIL, so it must be set first.
        // Later filter changes and ticks then stay with the year last accepted, even while another
        // one is being typed.
        listedYear_ = *year;
        SORGULA();
        unit.commit();
    }
    EDYL1->setText(QString::number(PeriodStartYear));
    EDYL2->setText(QString::number(PeriodEndYear));
    // The grid stands on the "Türü" column, so a tick needs a move to "Yaz" first.
    if (model_->rowCount() > 0) DBGrid1->setCurrentIndex(model_->index(std::max(0, DBGrid1->currentIndex().row()), 1));
}

void TFRMBEYYAZ::EDYILKeyPress()
{
    // A shorter text is ignored without a message: "202" does nothing, while four characters that
    // are no year bring the warning.
    if (EDYIL->text().size() != 4) return;
    const std::optional<int> year = taxYearOrWarn();
    if (!year || taxpayerNo() <= 0) return;
    db::Transaction unit(dm_.main());
    // Marks all rows again as an activation does, but the kind and the prefixes stay as chosen and
    // go on filtering the new year's list.
    markTaxpayerDeclarations(dm_.main(), taxpayerNo(), true);
    readPeriod(*year); // the range boxes keep what they hold
    listedYear_ = *year;
    SORGULA();
    unit.commit();
}

// Reads the list again and puts the cursor back on the same property and column. If property 12
// stood in row 5 and is now in row 2, the cursor goes to row 2; if the filters have dropped it, to
// row 0; in an empty list it is not set.
void TFRMBEYYAZ::SORGULA()
{
    const int column = std::max(0, DBGrid1->currentIndex().column());
    const property::ListedRow* before = model_->row(DBGrid1->currentIndex().row());
    // The number is copied out before setRows replaces the rows that the pointer refers to. 0
    // stands for no current row.
    const qint64 was = before ? before->integer("EMHARNO") : 0;
    if (taxpayerNo() <= 0) {
        model_->clear();
        return;
    }
    model_->setRows(declarationList(dm_.main(), taxpayerNo(), listedYear_, printFilters()));
    int index = was ? model_->find(QStringLiteral("EMHARNO"), was) : -1;
    if (index < 0 && model_->rowCount() > 0) index = 0;
    if (index >= 0) DBGrid1->setCurrentIndex(model_->index(index, column));
}

void TFRMBEYYAZ::mnSe1Click()
{
    markAllAndList(true);
}

void TFRMBEYYAZ::mnKaldr1Click()
{
    markAllAndList(false);
}

void TFRMBEYYAZ::markAllAndList(bool marked)
{
    // As on activation: the list reads what the unit has just marked, and the unit commits as
    // soon as the list stands.
    db::Transaction unit(dm_.main());
    // Without a taxpayer nothing is marked, and SORGULA then just empties the list.
    if (taxpayerNo() > 0) markTaxpayerDeclarations(dm_.main(), taxpayerNo(), marked);
    SORGULA();
    unit.commit();
}

void TFRMBEYYAZ::ComboBox1Change()
{
    // Clears the marks of the whole taxpayer, not just of the rows that the new filter shows,
    // because the marking call takes no filter.
    mnKaldr1Click();
}

void TFRMBEYYAZ::DBCMouseDown()
{
    const property::ListedRow* row = model_->row(DBGrid1->currentIndex().row());
    if (!row) return;
    // Only "1" counts as marked; an empty or other value is taken as unmarked, so the tick turns
    // it on.
    const bool marked = row->text("YZDUR") == QLatin1String("1");
    markPropertyDeclarations(dm_.main(), taxpayerNo(), row->integer("EMHARNO"), !marked);
    SORGULA();
}

void TFRMBEYYAZ::CheckBox2Click()
{
    if (CheckBox2->isChecked()) {
        // The authority text is written anew each time the box is ticked, so changes made to it
        // are lost after unticking and ticking again. The other letter fields keep theirs.
        MEMAKAM->setPlainText(QStringLiteral("SOSYAL YARDIMLAŞMA ve DAYANIŞMA VAKFI BAŞKANLIĞI'na\n") +
                              QString(32, QLatin1Char(' ')) + settings_.ILCE + QStringLiteral(" / ") + settings_.ILADI);
        GroupBox1->setVisible(true);
        // The height grows from 369 to 474 pixels, which gives the letter box 105 more; unticking
        // takes them back.
        setFixedHeight(kTallHeight);
    } else {
        GroupBox1->setVisible(false);
        setFixedHeight(kShortHeight);
    }
}

void TFRMBEYYAZ::BitBtn1Click()
{
    if (!mayPrint()) return;
    const std::optional<int> year = taxYearOrWarn();
    if (!year) return;
    const QDate today = QDate::currentDate();
    // The taxpayer, letter, signature and filters are gathered before printing starts. The builder
    // below captures them by reference, which holds because printSheet returns only after the
    // print has ended or been cancelled.
    const SheetTaxpayer taxpayer = readSheetTaxpayer(dm_.main(), taxpayerNo());
    CoveringLetter letter;
    letter.on = CheckBox2->isChecked();
    letter.EDKONU = EDKONU->text();
    letter.SAYI = settings_.registry.SAYI;
    letter.EDSAYI = EDSAYI->text();
    // One list entry for each typed line; the default text gives two, the second indented by 32
    // spaces.
    letter.MEMAKAM = MEMAKAM->toPlainText().split(QLatin1Char('\n'));
    const SheetSignature signature{EDUNV->text(), EDADI->text()};
    const PrintFilters filters = printFilters();
    lastOutcome = printSheet(settings_,
        [&] {
            // The rows are read inside the builder, so the query runs only when the printing
            // helper asks for the document.
            const QList<CalculationRow> rows = oneYearSheetRows(dm_.main(), taxpayerNo(), *year, filters,
                                                                RevaluationRateSum, settings_.ETANIM.VERYUV);
            const TQRHESYAZ layout(shell::reportHeader(settings_, today), taxpayer, *year, today, letter, signature);
            return layout.render(rows);
        });
}

void TFRMBEYYAZ::BitBtn5Click()
{
    if (!mayPrint()) return;
    // The tax year is still required although the rows come from the range: the layout receives it
    // along with them.
    const std::optional<int> year = taxYearOrWarn();
    if (!year) return;
    bool firstOk = false, lastOk = false;
    const int first = EDYL1->text().trimmed().toInt(&firstOk);
    const int last = EDYL2->text().trimmed().toInt(&lastOk);
    // toInt fails on an empty or non-numeric text, so both boxes must hold a whole number; spaces
    // around it are trimmed first.
    if (!firstOk || !lastOk) {
        shell::showWarning(kWrongRange);
        return;
    }
    const QDate today = QDate::currentDate();
    const SheetTaxpayer taxpayer = readSheetTaxpayer(dm_.main(), taxpayerNo());
    const SheetSignature signature{EDUNV->text(), EDADI->text()};
    const PrintFilters filters = printFilters();
    lastOutcome = printSheet(settings_,
        [&] {
            const YearRangeList list = yearRangeRows(dm_.main(), taxpayerNo(), first, last, filters);
            const TQRHESYAZ2 layout(shell::reportHeader(settings_, today), taxpayer, *year, today, signature);
            return layout.render(list.rows);
        });
}

void TFRMBEYYAZ::BitBtn4Click()
{
    if (!mayPrint()) return;
    const std::optional<int> year = taxYearOrWarn();
    if (!year) return;
    const QDate today = QDate::currentDate();
    const SheetTaxpayer taxpayer = readSheetTaxpayer(dm_.main(), taxpayerNo());
    const SheetSignature signature{EDUNV->text(), EDADI->text()};
    const PrintFilters filters = printFilters();
    // Read once and given to both the row query and the layout, so the figures and the sheet built
    // around them agree on whether the years were recomputed.
    const bool recompute = CheckBox1->isChecked();
    lastOutcome = printSheet(settings_,
        [&] {
            const PeriodSheet sheet = periodSheetRows(dm_.main(), taxpayerNo(), *year, PeriodStartYear, filters,
                                                      recompute, settings_.ETANIM.VERYUV);
            const TQRHESYAZ1 layout(shell::reportHeader(settings_, today), taxpayer, *year, PeriodStartYear, recompute,
                                    today, signature);
            return layout.render(sheet);
        });
}

void TFRMBEYYAZ::BitBtn3Click()
{
    if (!mayPrint()) return;
    // The forms are printed for one kind at a time, so "Tümü" (0) and no selection (-1) are both
    // turned away before the year is checked.
    if (ComboBox1->currentIndex() <= 0) {
        shell::showInformation(QStringLiteral("Beyan Yazdırmak İçin Zerpa Türü Seçmelisiniz."));
        return;
    }
    const std::optional<int> year = taxYearOrWarn();
    if (!year) return;
    // The object must live until the function ends. Unlike in printSheet, the flag is kept here
    // whatever the outcome, a cancelled print included.
    const shell::PrintingFlag flag(settings_.PrintingInProgress, shell::PrintingFlag::After::Kept);
    // The index is 1 to 3 here, so the cast cannot meet "Tümü". Only the Ada and Parsel prefixes
    // go along; Sayfa and Cilt do not narrow the forms.
    lastOutcome = printDeclarationForms(dm_.main(), settings_, taxpayerNo(), *year,
                                        static_cast<PropertyKind>(ComboBox1->currentIndex()), EADA->text(),
                                        EPARSEL->text());
}

} // namespace declaration_screens
