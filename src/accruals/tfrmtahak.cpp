/*
 * Edits one accrual voucher: header boxes, a grid of lines, totals, and the save and print
 * commands. FormActivate fills the state from opening_, either with a new number or from the
 * database. Typing marks a row in dirtyRows_ and previews it; postRow checks the row and moves it
 * into lines_, which draft() hands to saveVoucher. Grid row i shows lines_[i], and one more row
 * after them waits for a new line, so an index of lines_.size() means "new". filling_ is set while
 * code writes to the widgets, so that their signals are not taken for typing.
 */
#include "accruals/tfrmtahak.h"

#include "common/typed_amount.h"

#include "accruals/line_state.h"
#include "accruals/tqrthkyaz.h"
#include "platform/db/connection.h"
#include "platform/report/print_dialogs.h"
#include "shell/calculations.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/report_header.h"
#include "shell/rights.h"
#include "shell/status_hint.h"
#include "shell/undm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace accruals {

namespace {

QLineEdit* readOnlyEdit(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    return e;
}

using shell::dateText;
// A typed date in either form; an empty box is no date (a null date), a text that is no date is
// nullopt.
std::optional<QDate> typedDate(const QString& text)
{
    return shell::dateOfBox(text);
}

const QString kBadAmount = QStringLiteral("DİKKAT! Tahakkuk tutarı boş olamaz..");
// A line's amount and VAT: kuruş, and a credit line may be negative.
const TypedAmountRule kLineAmountRule{2, true, kLargestTypedAmount};
const QString kBadYear = QStringLiteral("DİKKAT! Yıl Hatalı..");
const QString kBadPeriod = QStringLiteral("DİKKAT! Dönem Hatalı..");
const QString kBadDate = QStringLiteral("DİKKAT! Tarih Hatalı..");
const QString kMissingVoucher = QStringLiteral("DİKKAT! Tahakkuk Fişi Bulunamadı..");

// The lines grid: Insert, and Down or Enter on its last row, start a new line (what is typed on
// the row in hand is kept first). A cell being typed into is committed before.
class LinesGrid : public QTableWidget {
public:
    LinesGrid(int rows, int columns, QWidget* parent) : QTableWidget(rows, columns, parent)
    {
        // The keys nothing on the screen names are in the status bar while the grid has the focus.
        connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            auto& hint = shell::StatusHint::instance();
            if (now && (now == this || isAncestorOf(now)))
                hint.show(this, QStringLiteral("Ins: Yeni Satır   Enter: Satırı Onayla"));
            else
                hint.clear(this);
        });
    }
    // The status hint is a shared object and was given this grid's pointer, so the hint is
    // withdrawn before the pointer dies.
    ~LinesGrid() override { shell::StatusHint::instance().clear(this); }
    std::function<void()> newLine;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Keys of the numeric pad carry KeypadModifier; without masking it, Enter on the pad would
        // not compare equal to NoModifier and would start no line.
        const auto mods = event->modifiers() & ~Qt::KeypadModifier;
        const bool onLastRow = currentRow() == rowCount() - 1;
        const int key = event->key();
        const bool starts = mods == Qt::NoModifier &&
                            (key == Qt::Key_Insert ||
                             (onLastRow && (key == Qt::Key_Down || key == Qt::Key_Return || key == Qt::Key_Enter)));
        if (!starts || !newLine) {
            QTableWidget::keyPressEvent(event);
            return;
        }
        // Down can arrive while a cell is still open for typing. The commit writes the text into
        // the cell, which raises cellChanged and marks the row as typed; it must come before
        // newLine, which posts that row. NoHint keeps the close from moving on to another cell.
        if (state() == QAbstractItemView::EditingState) {
            if (QWidget* editor = indexWidget(currentIndex())) {
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
            }
        }
        event->accept();
        newLine();
    }
};

} // namespace

TFRMTAHAK::TFRMTAHAK(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMTAHAK"));
    setWindowTitle(QStringLiteral("TAHAKKUK İŞLEMLERİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kAccrualRight);
    resize(1000, 700);
    auto* layout = new QVBoxLayout(this);

    // The panel builders create the widgets, so they run before bindCommand and connectEdits,
    // which use those pointers.
    layout->addWidget(taxpayerBox(this));
    layout->addWidget(buildVoucherPanel());
    layout->addWidget(buildLinesPanel(), 1);
    layout->addLayout(buildButtonRow());

    bindCommand(shell::Command::Save, BitBtn1, [this] { BitBtn1Click(); },
                shell::CommandRight{kAccrualRight, shell::Right::Add});
    bindCommand(shell::Command::Cancel, BitBtn2, [this] { BitBtn2Click(); });
    bindCommand(shell::Command::Print, BitBtn3, [this] { BitBtn3Click(); });
    connectEdits();
}

// The voucher's header: number, date, payment kind, description and issuer.
QGroupBox* TFRMTAHAK::buildVoucherPanel()
{
    auto* voucher = new QGroupBox(QStringLiteral("TAHAKKUK FİŞİ BİLGİLERİ"), this);
    auto* vg = new QGridLayout(voucher);
    EDFISNO = readOnlyEdit(voucher);
    METAR = new QLineEdit(voucher);
    shell::makeDateField(METAR, QStringLiteral("Fiş Tarihi"));
    EDACIK = new QLineEdit(voucher);
    EDACIK->setMaxLength(kDescriptionWidth);
    EDDUZ = readOnlyEdit(voucher);
    EDDUZ->setMaxLength(kIssuerWidth);
    CBTHSDUR = new QComboBox(voucher);
    // The positions stand for stored codes: 0 is "T" and 1 is "A". reloadVoucher, CBTHSDURChange
    // and draft() all depend on this order.
    CBTHSDUR->addItems({QStringLiteral("Toplam"), QStringLiteral("Ayrı Ayrı")});
    vg->addWidget(new QLabel(QStringLiteral(" Fiş Numarası"), voucher), 0, 0);
    vg->addWidget(EDFISNO, 0, 1);
    vg->addWidget(new QLabel(QStringLiteral(" Fiş Tarihi"), voucher), 0, 2);
    vg->addWidget(METAR, 0, 3);
    vg->addWidget(new QLabel(QStringLiteral("Tahsilat Türü"), voucher), 0, 4);
    vg->addWidget(CBTHSDUR, 0, 5);
    vg->addWidget(new QLabel(QStringLiteral(" Açıklama"), voucher), 1, 0);
    vg->addWidget(EDACIK, 1, 1, 1, 3);
    vg->addWidget(new QLabel(QStringLiteral(" Düzenleyen"), voucher), 1, 4);
    vg->addWidget(EDDUZ, 1, 5);
    return voucher;
}

// The voucher's lines with their pop-up menu, and the voucher's totals under them.
QGroupBox* TFRMTAHAK::buildLinesPanel()
{
    auto* linesBox = new QGroupBox(QStringLiteral("TAHAKKUK FİŞ HAREKETLERİ"), this);
    auto* lv = new QVBoxLayout(linesBox);
    auto* grid = new LinesGrid(0, cCount, linesBox);
    grid->newLine = [this] { shell::runGuarded([this] { startNewLine(); }); };
    DBGrid1 = grid;
    DBGrid1->setHorizontalHeaderLabels({QStringLiteral("H.Kodu"), QStringLiteral("Hesap Adı"), QStringLiteral("Tutar"),
                                        QStringLiteral("K.D.V."), QStringLiteral("Toplam"), QStringLiteral("Tk.N"),
                                        QStringLiteral("Yıl"), QStringLiteral("Dön"), QStringLiteral("Son.Öd.Tar"),
                                        QStringLiteral("Öd.Dur.")});
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(cAdi, 200);
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnSil = new QAction(QStringLiteral("Kayıt Sil"), DBGrid1);
    DBGrid1->addAction(mnSil);
    lv->addWidget(DBGrid1, 1);
    auto* totals = new QHBoxLayout;
    totals->addStretch();
    totals->addWidget(new QLabel(QStringLiteral(" Fiş Toplamı"), linesBox));
    EDTUTAR = readOnlyEdit(linesBox);
    EDKDV = readOnlyEdit(linesBox);
    EDTOPLAM = readOnlyEdit(linesBox);
    for (QLineEdit* e : {EDTUTAR, EDKDV, EDTOPLAM}) {
        e->setAlignment(Qt::AlignRight);
        totals->addWidget(e);
    }
    lv->addLayout(totals);
    return linesBox;
}

// The mark of a voucher already transferred to the accounts, and the command buttons.
QHBoxLayout* TFRMTAHAK::buildButtonRow()
{
    auto* buttons = new QHBoxLayout;
    LMUH = new QLabel(QStringLiteral("Muhasebe Entegrasyonu Yapılmıştır."), this);
    LMUH->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    LMUH->hide();
    buttons->addWidget(LMUH);
    buttons->addStretch();
    BitBtn1 = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BitBtn2 = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    BitBtn3 = new QPushButton(QStringLiteral("F7-Fiş Yazdır"), this);
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    return buttons;
}

// The line menu, the typing in the grid (a row left is kept as a line or holds the cursor), the
// voucher date and the payment kind.
void TFRMTAHAK::connectEdits()
{
    connect(mnSil, &QAction::triggered, this, [this] { shell::runGuarded([this] { mnSilClick(); }); });
    connect(DBGrid1, &QTableWidget::cellChanged, this, [this](int r, int c) {
        if (!filling_) shell::runGuarded([this, r, c] { cellEdited(r, c); });
    });
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int current, int, int previous, int) {
        // A move within one row posts nothing, and previous is -1 when there was no current cell
        // before.
        if (filling_ || current == previous || previous < 0) return;
        shell::runGuarded([this, previous] {
            if (!dirtyRows_.contains(previous) || postRow(previous)) return;
            // A refused row keeps the focus until it is put right.
            filling_ = true;
            // The jump back would raise currentCellChanged again, so filling_ is set around it.
            DBGrid1->setCurrentCell(previous, 0);
            filling_ = false;
        });
    });
    connect(METAR, &QLineEdit::editingFinished, this, [this] {
        // Only a new voucher's date can change; a stored voucher's box is read-only, so leaving it
        // must not recompute the period or the description.
        if (!filling_ && mode_ == 0) shell::runGuarded([this] { METARChange(); });
    });
    connect(CBTHSDUR, &QComboBox::currentIndexChanged, this, [this] {
        if (!filling_) CBTHSDURChange();
    });
}

void TFRMTAHAK::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

// Runs at each showing of the window, so state left from the voucher before is cleared first.
// filling_ stays set until the header boxes are filled; THKDOLDUR then sets it for itself.
void TFRMTAHAK::FormActivate()
{
    filling_ = true;
    mode_ = opening_.mode == VoucherMode::Change ? 1 : 0;
    missing_ = false;
    deleted_.clear();
    dirtyRows_.clear();
    lines_.clear();
    original_.clear();
    headerRead_.reset();
    saved_.reset();
    BitBtn1->setEnabled(true);
    LMUH->hide();
    db::Connection& c = dm_.main();
    const qint64 MUKNO = opening_.MUKNO;
    const qint64 TEKSICNO = opening_.TEKSICNO;
    panel_ = readTaxpayerPanel(c, MUKNO, TEKSICNO);
    showTaxpayer(panel_, MUKNO);
    accountNames_ = accountNames(voucherAccounts(c));

    if (mode_ == 0) {
        METAR->setReadOnly(false);
        // The number is drawn at the opening, not at the save, so the one on the screen and on a
        // print is the one that draft() carries.
        const qint64 number = dm_.GENURET(QStringLiteral("THKFISNO"));
        header_ = VoucherHeader{};
        header_.THKFISNO = number;
        header_.TEKSICNO = TEKSICNO;
        header_.MUKNO = MUKNO;
        header_.THSDUR = QStringLiteral("A");
        header_.TARIH = now().date();
        header_.DUZ = issuerText(settings_.ETANIM.THK);
        header_.THKTUR = QStringLiteral("2");
        header_.USRNO = settings_.LoggedInUserNo;
        // The period follows from the voucher date and comes before the description, which is made
        // from it. THKDOLDUR later takes the defaults of the new-line row from the same period_.
        period_ = voucherPeriod(c, header_.TARIH, settings_.registry.YIL);
        header_.ACIK = newVoucherDescription(period_, settings_.ETANIM.THKACK);
        CBTHSDUR->setCurrentIndex(0);
    } else {
        METAR->setReadOnly(true);
        header_ = VoucherHeader{};
        header_.THKFISNO = opening_.THKFISNO;
        header_.TEKSICNO = TEKSICNO;
        header_.MUKNO = MUKNO;
        // The voucher is read by header_.key(), so the identifying fields are set just before. If
        // nothing is found, missing_ is set and these few fields are what the screen shows.
        reloadVoucher();
    }
    EDFISNO->setText(QString::number(header_.THKFISNO));
    METAR->setText(dateText(header_.TARIH));
    EDACIK->setText(header_.ACIK);
    EDDUZ->setText(header_.DUZ);
    filling_ = false;
    THKDOLDUR();
    TOPLAMHESAPLA();
    HAKVER();
    // Comes after HAKVER, which sets the save button by the user's right; a transferred or missing
    // voucher must end with the button disabled whatever that right is.
    if (header_.transferred() || missing_) BitBtn1->setEnabled(false);
    LMUH->setVisible(header_.transferred());
    DBGrid1->setFocus();
    if (mode_ == 1 && !missing_ && declarationCount(c, header_.MUKNO, header_.THKFISNO) > 0)
        shell::showWarning(kDeclarationVoucherWarning);
    if (missing_) shell::showWarning(kMissingVoucher);
}

void TFRMTAHAK::reloadVoucher()
{
    db::Connection& c = dm_.main();
    const VoucherKey key = header_.key();
    const auto stored = loadVoucher(c, key);
    deleted_.clear();
    dirtyRows_.clear();
    if (!stored) {
        missing_ = true;
        lines_.clear();
        original_.clear();
        return;
    }
    header_ = *stored;
    // The header and lines are kept a second time as they were read. draft() passes these copies
    // along with the edited ones, so the save can tell what was on the screen at the opening.
    headerRead_ = *stored;
    lines_ = loadLines(c, key);
    original_ = lines_;
    period_ = voucherPeriod(c, header_.TARIH, settings_.registry.YIL);
    // FormActivate calls this with filling_ already set. The former value is put back instead of
    // false, so the caller's silence lasts until it ends it itself.
    const bool filling = filling_;
    filling_ = true;
    CBTHSDUR->setCurrentIndex(header_.THSDUR == QLatin1String("A") ? 1 : 0);
    EDACIK->setText(header_.ACIK);
    filling_ = filling;
}

void TFRMTAHAK::HAKVER()
{
    shell::applyRights(settings_, kAccrualRight, {{BitBtn1, shell::Right::Add}});
    // mnSilClick looks at this enabled state again before it deletes, so the menu entry itself
    // carries the right.
    mnSil->setEnabled(shell::isAllowed(settings_, kAccrualRight, shell::Right::Delete));
}

// Each setItem raises cellChanged, so the caller must have filling_ set; otherwise filling the
// grid would be taken for typing and would mark rows as changed.
void TFRMTAHAK::setRow(int row, const LedgerLine& l)
{
    // Built once and shared by the rows, since a long voucher would otherwise make the same font
    // thousands of times.
    static const QFont stateFont = [] {
        QFont f;
        f.setBold(true);
        return f;
    }();
    const QStringList cells = {l.YHKOD,
                               accountNames_.value(l.YHKOD),
                               l.TUTAR.toDisplay(),
                               l.KDV.toDisplay(),
                               l.TOPLAM().toDisplay(),
                               QString::number(l.TAKNO),
                               l.YIL,
                               QString::number(l.DONEM),
                               dateText(l.VTAR),
                               lineState(l, StateVariant::VoucherScreen, now())};
    for (int col = 0; col < cCount; ++col) {
        auto* item = new QTableWidgetItem(cells[col]);
        // Name, total and state are worked out from the other cells and the line, so they cannot
        // be typed into. THKDOLDUR sets the same three columns for the new-line row.
        if (col == cAdi || col == cToplam || col == cOdur) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        if (col == cTutar || col == cKdv || col == cToplam) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        if (col == cOdur) {
            item->setForeground(Qt::red);
            item->setFont(stateFont);
        }
        DBGrid1->setItem(row, col, item);
    }
}

// Rewrites the whole grid from lines_, so text typed but not yet posted is not kept. postRow
// therefore stores the line first and calls this afterwards.
void TFRMTAHAK::THKDOLDUR()
{
    const bool filling = filling_;
    filling_ = true;
    // A voucher may have thousands of lines: the grid is painted once, when it is full.
    DBGrid1->setUpdatesEnabled(false);
    // One row more than there are lines: 3 lines give 4 rows with the new-line row at index 3, and
    // a voucher without lines still has row 0 to type in.
    DBGrid1->setRowCount(int(lines_.size()) + 1);
    for (int i = 0; i < lines_.size(); ++i) setRow(i, lines_[i]);
    // The row for a new line starts with the working year, the voucher's period, its default due
    // date and instalment 1; it becomes a line once an account or an amount is typed.
    const int blank = int(lines_.size());
    for (int col = 0; col < cCount; ++col) {
        QString text;
        if (col == cYil) text = settings_.registry.YIL;
        if (col == cDon) text = QString::number(period_.DON);
        if (col == cVtar) text = dateText(period_.VTAR);
        if (col == cTakno) text = QStringLiteral("1");
        auto* item = new QTableWidgetItem(text);
        if (col == cAdi || col == cToplam || col == cOdur) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
        DBGrid1->setItem(blank, col, item);
    }
    DBGrid1->setUpdatesEnabled(true);
    filling_ = filling;
}

// Sums the posted lines only. While a row is being typed, previewTyping writes the same three
// boxes with the typed values included.
void TFRMTAHAK::TOPLAMHESAPLA()
{
    EDTUTAR->setText(linesAmount(lines_).toDisplay());
    EDKDV->setText(linesVat(lines_).toDisplay());
    EDTOPLAM->setText(linesTotal(lines_).toDisplay());
}

// Year, period, due date and instalment are filled in beforehand on the new-line row, so they
// cannot show that the user typed something; the account and the amount can.
bool TFRMTAHAK::rowTyped(int row) const
{
    for (int col : {int(cKod), int(cTutar)}) {
        const QTableWidgetItem* item = DBGrid1->item(row, col);
        if (item && !item->text().trimmed().isEmpty()) return true;
    }
    return false;
}

// Takes one line over from the database after a refusal. A line still stored replaces the copy in
// lines_ and original_; a line gone there is removed from both. Of the header only IRSNO is taken,
// so the date, description and payment kind on the screen stay as they are.
void TFRMTAHAK::refreshLine(qint64 HARNO)
{
    db::Connection& c = dm_.main();
    const auto fresh = loadLine(c, header_.key(), HARNO);
    const auto replace = [&](QList<LedgerLine>& list) {
        for (int i = 0; i < list.size(); ++i) {
            if (list[i].HARNO != HARNO) continue;
            if (fresh) list[i] = *fresh;
            else list.removeAt(i);
            return;
        }
    };
    // Looked up before replace runs, because replace may remove the line and the answer would then
    // be wrong.
    const bool onScreen = std::any_of(lines_.cbegin(), lines_.cend(), [HARNO](const LedgerLine& l) { return l.HARNO == HARNO; });
    replace(lines_);
    replace(original_);
    // A line deleted on the screen but refused by the database comes back: its mark leaves
    // deleted_ and the fresh line goes to the end of lines_. If it is gone from the database too,
    // the mark is dropped and nothing is added.
    if (!onScreen && deleted_.removeAll(HARNO) > 0 && fresh) lines_.append(*fresh);
    if (const auto stored = loadVoucher(c, header_.key())) {
        header_.IRSNO = stored->IRSNO;
        if (header_.transferred()) {
            BitBtn1->setEnabled(false);
            LMUH->show();
        }
    }
}

void TFRMTAHAK::cellEdited(int row, int column)
{
    Q_UNUSED(column);
    // Asked at the first edit of a stored line; once the row is in dirtyRows_, further cells skip
    // the two reads. HARNO 0 is a line not yet stored, which has nothing in the database to check.
    if (row < lines_.size() && lines_[row].HARNO != 0 && !dirtyRows_.contains(row)) {
        // The change rule on what the database holds now, not on what was read at the opening.
        const qint64 HARNO = lines_[row].HARNO;
        db::Connection& c = dm_.main();
        const auto fresh = loadLine(c, header_.key(), HARNO);
        const auto stored = loadVoucher(c, header_.key());
        // Where the line or the header can no longer be read, the values in hand go to the guard
        // instead. A line that is gone is refused even if the guard has no objection.
        const LineGuard guard = lineGuard(fresh ? *fresh : lines_[row], stored ? stored->IRSNO : header_.IRSNO);
        if (guard != LineGuard::None || !fresh) {
            shell::showWarning(guard != LineGuard::None ? lineGuardMessage(guard, LineAction::Edit) : kMissingVoucher);
            refreshLine(HARNO);
            THKDOLDUR();
            TOPLAMHESAPLA();
            return;
        }
    }
    // The row for a new line emptied again is no line.
    if (row == lines_.size() && !rowTyped(row)) {
        // Taken off the list, so that leaving the row does not try to post it and ask for an
        // account.
        dirtyRows_.removeAll(row);
        previewTyping(row);
        return;
    }
    if (!dirtyRows_.contains(row)) dirtyRows_.append(row);
    previewTyping(row);
}

QString TFRMTAHAK::cellText(int row, int col) const
{
    const QTableWidgetItem* item = DBGrid1->item(row, col);
    return item ? item->text().trimmed() : QString();
}

// Reads the account, amount and VAT of a row into l and returns false at the first text that is no
// amount. l may then be half filled, so callers pass a copy and drop it. The reason goes to
// refusal when one is given: postRow shows it, the preview stays silent.
bool TFRMTAHAK::typedAmounts(int row, LedgerLine& l, QString* refusal) const
{
    // The account code is the first two characters, so "05 Su" is read as "05".
    l.YHKOD = cellText(row, cKod).left(2);
    const TypedAmount amount = readTypedAmount(cellText(row, cTutar), kLineAmountRule);
    if (!amount) {
        if (refusal) *refusal = amount.refusal;
        return false;
    }
    l.TUTAR = *amount.value;
    // A new line's VAT is the account's; a stored line keeps its own unless one is typed.
    const QString vat = cellText(row, cKdv);
    if (row < lines_.size() && !vat.isEmpty()) {
        const TypedAmount typed = readTypedAmount(vat, kLineAmountRule);
        if (!typed) {
            if (refusal) *refusal = typed.refusal;
            return false;
        }
        l.KDV = *typed.value;
    }
    return true;
}

// The line as it would be posted, for the preview: no message is shown and lines_ is not touched.
// An unreadable amount gives an empty result.
std::optional<LedgerLine> TFRMTAHAK::typedLine(int row)
{
    const bool isNewRow = row >= lines_.size();
    LedgerLine l = isNewRow ? LedgerLine{} : lines_[row];
    if (!typedAmounts(row, l)) return std::nullopt;
    // The VAT is worked out once both account and amount are there; until then it is zero, and no
    // calculation is asked for while the row is half typed.
    if (isNewRow)
        l.KDV = l.YHKOD.isEmpty() || l.TUTAR.isZero()
                    ? Money()
                    : shell::KDVHESAPLA(dm_.main(), settings_.calculationSettings(), l.YHKOD, l.TUTAR);
    return l;
}

void TFRMTAHAK::previewTyping(int row)
{
    const bool filling = filling_;
    filling_ = true;
    const auto typed = typedLine(row);
    // The name follows the account code even when the amount cannot be read yet, whereas the total
    // keeps its old text until the amount is readable.
    if (QTableWidgetItem* name = DBGrid1->item(row, cAdi)) {
        const QTableWidgetItem* code = DBGrid1->item(row, cKod);
        name->setText(accountNames_.value(code ? code->text().trimmed().left(2) : QString()));
    }
    if (QTableWidgetItem* total = DBGrid1->item(row, cToplam); total && typed) total->setText(typed->TOPLAM().toDisplay());
    filling_ = filling;
    // The voucher's totals as they will be saved: the stored lines with every typed row in place.
    QList<LedgerLine> shown = lines_;
    // A typed row replaces its stored line or, as the new-line row, is added. With lines of 100
    // and 50 and 70 typed over the second, the amount shows 170. A row with an unreadable amount
    // counts with its stored values, or not at all if new. The row in hand was read above and is
    // not worked out twice.
    for (int r : dirtyRows_) {
        const auto line = r == row ? typed : typedLine(r);
        if (!line) continue;
        if (r < shown.size()) shown[r] = *line;
        else shown.append(*line);
    }
    EDTUTAR->setText(linesAmount(shown).toDisplay());
    EDKDV->setText(linesVat(shown).toDisplay());
    EDTOPLAM->setText(linesTotal(shown).toDisplay());
}

// Checks a typed row and moves it into lines_. The work is done on the copy l, so a refusal at any
// step leaves lines_ and the row's mark as they were. A row without typing counts as posted, which
// lets callers ask without checking first.
bool TFRMTAHAK::postRow(int row)
{
    if (!dirtyRows_.contains(row)) return true;
    const bool isNewRow = row >= lines_.size();
    LedgerLine l = isNewRow ? LedgerLine{} : lines_[row];
    const auto text = [&](int col) { return cellText(row, col); };
    QString refusal;
    if (!typedAmounts(row, l, &refusal)) {
        shell::showWarning(kBadAmount + "\n" + refusal);
        return false;
    }
    const QString year = text(cYil);
    static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
    // An empty year passes this check and goes to completeLine empty; a typed one needs exactly
    // four digits, so "24" is refused.
    if (!year.isEmpty() && !fourDigits.match(year).hasMatch()) {
        shell::showWarning(kBadYear);
        return false;
    }
    l.YIL = year;
    bool ok = true;
    // An empty period is 0. For other text toInt clears ok when it is no number, and the range
    // check then also refuses a value such as 100 or -1.
    l.DONEM = text(cDon).isEmpty() ? 0 : text(cDon).toInt(&ok);
    if (!ok || l.DONEM < 0 || l.DONEM > 99) {
        shell::showWarning(kBadPeriod);
        return false;
    }
    l.TAKNO = text(cTakno).isEmpty() ? 0 : text(cTakno).toInt(&ok);
    if (!ok || l.TAKNO < 0 || l.TAKNO > 999) {
        shell::showWarning(kBadPeriod);
        return false;
    }
    // Instalments count from 1, so an empty cell or a typed 0 becomes the first.
    if (l.TAKNO == 0) l.TAKNO = 1;
    // An empty box gives a null date and passes; a text that is no date gives no value and is
    // refused.
    const auto due = typedDate(text(cVtar));
    if (!due) {
        shell::showWarning(kBadDate);
        return false;
    }
    l.VTAR = *due;
    // Checked against the voucher's period before the line is stored. On a problem the cursor goes
    // to the account cell if that is missing, and to the amount cell otherwise.
    const LineProblem problem = completeLine(l, period_);
    if (problem != LineProblem::None) {
        shell::showWarning(lineProblemMessage(problem));
        DBGrid1->setCurrentCell(row, problem == LineProblem::NoAccount ? int(cKod) : int(cTutar));
        return false;
    }
    l.TUR = kRevenueType;
    l.THKFISNO = header_.THKFISNO;
    l.TEKSICNO = header_.TEKSICNO;
    l.MUKNO = header_.MUKNO;
    if (isNewRow) {
        // A new line's VAT comes from its account and amount, and whatever was typed in the VAT
        // cell is not read. It is worked out after completeLine has accepted the line.
        l.KDV = shell::KDVHESAPLA(dm_.main(), settings_.calculationSettings(), l.YHKOD, l.TUTAR);
        lines_.append(l);
    } else {
        lines_[row] = l;
    }
    // The mark goes before the refill. A new line keeps its row number: with 3 lines the typed row
    // is 3, after the append it shows lines_[3], and the empty row moves to 4.
    dirtyRows_.removeAll(row);
    THKDOLDUR();
    TOPLAMHESAPLA();
    return true;
}

// Deletes on the screen; the database line goes with the save, through deleted_. A stored line is
// first checked against what the database holds now, as in cellEdited, and a refusal brings the
// fresh line back onto the screen.
void TFRMTAHAK::mnSilClick()
{
    if (!mnSil->isEnabled()) return;
    const int row = DBGrid1->currentRow();
    if (row < 0) return;
    if (row < lines_.size() && lines_[row].HARNO != 0) {
        const qint64 HARNO = lines_[row].HARNO;
        db::Connection& c = dm_.main();
        const auto fresh = loadLine(c, header_.key(), HARNO);
        const auto stored = loadVoucher(c, header_.key());
        const LineGuard guard = lineGuard(fresh ? *fresh : lines_[row], stored ? stored->IRSNO : header_.IRSNO);
        if (guard != LineGuard::None) {
            shell::showWarning(lineGuardMessage(guard, LineAction::Delete));
            refreshLine(HARNO);
            THKDOLDUR();
            TOPLAMHESAPLA();
            return;
        }
        // Only lines with a HARNO are listed, since a line not yet saved has nothing to delete in
        // the database.
        deleted_.append(HARNO);
    }
    // On the new-line row nothing is removed from lines_; its typing is forgotten below and
    // THKDOLDUR puts the defaults back.
    if (row < lines_.size()) lines_.removeAt(row);
    // The rows below move up by one, so their marks must follow: with rows 1 and 4 marked,
    // deleting row 1 leaves row 3 marked.
    QList<int> shifted;
    for (int r : dirtyRows_)
        if (r != row) shifted.append(r > row ? r - 1 : r);
    dirtyRows_ = shifted;
    THKDOLDUR();
    TOPLAMHESAPLA();
}

void TFRMTAHAK::METARChange()
{
    const auto date = typedDate(METAR->text());
    // Unlike a line's due date, the voucher date may not be empty: a null date is refused too, and
    // the box returns to the last good date.
    if (!date || !date->isValid()) {
        shell::showWarning(kBadDate);
        METAR->setText(dateText(header_.TARIH));
        return;
    }
    header_.TARIH = *date;
    // period_ must follow the date at once, because postRow checks lines against it and the
    // new-line row takes its defaults from it.
    period_ = voucherPeriod(dm_.main(), header_.TARIH, settings_.registry.YIL);
    EDACIK->setText(newVoucherDescription(period_, QStringLiteral("Tahakkuk Fişi")));
    // The row for a new line takes the new defaults, unless something is being typed there.
    if (dirtyRows_.isEmpty()) THKDOLDUR();
}

void TFRMTAHAK::CBTHSDURChange()
{
    header_.THSDUR = CBTHSDUR->currentIndex() == 1 ? QStringLiteral("A") : QStringLiteral("T");
}

// Gathers what the save needs by value: the header with the boxes' current text, the lines, the
// lines as read and the deletions. Rows typed but not posted are not in it, so BitBtn1Click posts
// them before calling this.
VoucherDraft TFRMTAHAK::draft() const
{
    VoucherDraft d;
    d.isNew = mode_ == 0;
    d.header = header_;
    // Read from the box and not from header_, because a position set under filling_ does not run
    // CBTHSDURChange. A new voucher starts with "A" in header_ while the box shows "Toplam", and
    // it is saved as "T".
    d.header.THSDUR = CBTHSDUR->currentIndex() == 1 ? QStringLiteral("A") : QStringLiteral("T");
    d.header.ACIK = descriptionText(EDACIK->text());
    d.header.DUZ = issuerText(EDDUZ->text());
    d.lines = lines_;
    d.original = original_;
    d.deleted = deleted_;
    // A new voucher was never read, so it has no earlier header to compare with.
    if (mode_ == 1) d.headerAsRead = headerRead_;
    return d;
}

void TFRMTAHAK::BitBtn1Click()
{
    if (!shell::checkDateFields(this)) return;
    if (missing_ || header_.transferred()) return;
    // A copy, because postRow takes rows out of dirtyRows_ while this loop runs. The first refused
    // row stops the save with its message already shown.
    QList<int> pending = dirtyRows_;
    std::sort(pending.begin(), pending.end(), std::greater<int>());
    for (int row : pending)
        if (!postRow(row)) return;
    // The test is on the total, so a voucher without lines is refused, and so is one whose lines
    // cancel out, such as 100 and -100.
    if (linesTotal(lines_).isZero()) {
        shell::showWarning(kNoLinesMessage);
        DBGrid1->setFocus();
        return;
    }
    const SaveResult result = saveVoucher(dm_.main(), draft(), panel_, settings_, now(), beforeCommit);
    if (result.outcome == SaveOutcome::Saved) {
        closeSaved(header_.THKFISNO);
        return;
    }
    shell::showWarning(saveMessage(result));
    keepAfterRefusedSave(result);
    DBGrid1->setFocus();
}

void TFRMTAHAK::keepAfterRefusedSave(const SaveResult& result)
{
    // Nothing was written, and the clerk's lines stay on the screen to be saved again or left
    // with F6.
    // Changed meanwhile, everything typed stays as it is: the clerk leaves with F6 and opens the
    // voucher again to see what the other desk did; a line's account gone meanwhile, the clerk
    // picks another for it.
    if (result.outcome == SaveOutcome::NoLines || result.outcome == SaveOutcome::Failed ||
        result.outcome == SaveOutcome::ChangedMeanwhile || result.outcome == SaveOutcome::UnknownAccount ||
        result.outcome == SaveOutcome::OtherPerson)
        return;
    // HARNO is 0 when the refusal is not about a particular line; otherwise that line is read
    // again so the screen shows its present state.
    if (result.HARNO != 0) refreshLine(result.HARNO);
    // A new voucher is not in the database yet, so only a stored one is looked up again. If it has
    // gone or was transferred meanwhile, saving is switched off.
    if (mode_ == 1) {
        const auto stored = loadVoucher(dm_.main(), header_.key());
        if (stored) header_.IRSNO = stored->IRSNO;
        else missing_ = true;
        if (missing_ || header_.transferred()) BitBtn1->setEnabled(false);
        LMUH->setVisible(header_.transferred());
    }
    // The refreshed line may have been removed, so the remembered row is used only if the refilled
    // grid still has it.
    const int row = DBGrid1->currentRow();
    THKDOLDUR();
    TOPLAMHESAPLA();
    if (row >= 0 && row < DBGrid1->rowCount()) DBGrid1->setCurrentCell(row, std::max(DBGrid1->currentColumn(), 0));
}

// Posts the row in hand and moves to the empty row; a refused row keeps the cursor where it is.
void TFRMTAHAK::startNewLine()
{
    const int row = DBGrid1->currentRow();
    if (row >= 0 && dirtyRows_.contains(row) && !postRow(row)) return;
    // Counted after the posting, which may have added a line: posting row 3 as a new line makes
    // the next empty row 4.
    const int blank = int(lines_.size());
    if (blank >= DBGrid1->rowCount()) return;
    DBGrid1->setCurrentCell(blank, cKod);
}

// saved_ is set before the window closes, so the number is in place for whoever acts on the
// closing. BitBtn2Click empties it before it closes.
void TFRMTAHAK::closeSaved(qint64 THKFISNO)
{
    saved_ = THKFISNO;
    closeFromButton(true);
}

void TFRMTAHAK::BitBtn2Click()
{
    saved_.reset();
    closeFromButton(false);
}

// Prints the voucher as it stands on the screen and does not save it, so changes not yet stored
// are on the paper too. Typed rows are posted first, since the print is made from lines_, and a
// refused row stops it.
void TFRMTAHAK::BitBtn3Click()
{
    QList<int> pending = dirtyRows_;
    std::sort(pending.begin(), pending.end(), std::greater<int>());
    for (int row : pending)
        if (!postRow(row)) return;
    TOPLAMHESAPLA();
    VoucherPrint print;
    print.panel = panel_;
    print.THKFISNO = header_.THKFISNO;
    print.TARIH = header_.TARIH;
    print.lines = lines_;
    print.accountNames = accountNames_;
    print.total = linesTotal(lines_);
    const TQRTHKYAZ layout(shell::reportHeader(settings_, now().date()));
    report::previewOrPrint(layout.render(print), settings_.ETANIM.ONIZ);
}

} // namespace accruals
