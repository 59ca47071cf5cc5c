/*
 * Shows archived reductions in a grid, filtered by month, kind and registry number, and undoes the
 * one under the cursor. Showing the window runs FormActivate, which sets the debt type and makes
 * the first query; after that, a change of filter or sort order runs SORGULA again. SORGULA keeps
 * the query's result in rows_ in the same order as the grid, so a grid row number is also an index
 * into rows_. F3Click and GeriAlClick rely on this, so the grid must not be sorted apart from
 * rows_.
 */
#include "accruals/tfrmartazlst.h"
#include "shell/right_codes.h"

#include "platform/db/connection.h"
#include "registry/pick.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/undm.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace accruals {

namespace {
const QString& kRight = shell::right_code::kReductions;
} // namespace

TFRMARTAZLST::TFRMARTAZLST(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName(QStringLiteral("TFRMARTAZLST"));
    setWindowTitle(QStringLiteral("ARTAN/AZALTAN LİSTESİ"));
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setScreenRight(kRight);
    resize(980, 600);
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    auto* sort = new QGroupBox(QStringLiteral("Sıralama"), this);
    auto* sl = new QVBoxLayout(sort);
    SortRegistry = new QRadioButton(QStringLiteral("Sicil  No"), sort);
    SortVoucher = new QRadioButton(QStringLiteral("Fiş No"), sort);
    SortRegistry->setChecked(true);
    sl->addWidget(SortRegistry);
    sl->addWidget(SortVoucher);
    filters->addWidget(sort);
    auto* boxes = new QGridLayout;
    ComboBox1 = new QComboBox(this);
    // The position in the box is the month that filter() passes on: "Tümü" is 0, "Ocak" 1, "Mart"
    // 3. The order of the entries is therefore part of the query.
    ComboBox1->addItems({"Tümü", "Ocak", "Şubat", "Mart", "Nisan", "Mayıs", "Haziran", "Temmuz", "Ağustos", "Eylül",
                         "Ekim", "Kasım", "Aralık"});
    ComboBox2 = new QComboBox(this);
    ComboBox2->addItems({"TÜMÜ", "Su", "Zerpa", "Kira Programı", "İlan & Reklam", "Ç.T.Vergisi", "Genel Tahakkuk",
                         "Sulama Suyu"});
    ComboBox2->setEnabled(false);
    ComboBox3 = new QComboBox(this);
    ComboBox3->addItems({"TÜMÜ", "Azaltan", "Artan"});
    // Set before the signals are connected further down, so the start value "Azaltan" causes no
    // query while the window is being built.
    ComboBox3->setCurrentIndex(1);
    Edit1 = new QLineEdit(this);
    Edit1->installEventFilter(this);
    boxes->addWidget(new QLabel(QStringLiteral(" İlgili Ay"), this), 0, 0);
    boxes->addWidget(ComboBox1, 0, 1);
    boxes->addWidget(new QLabel(QStringLiteral(" Borç Türü"), this), 0, 2);
    boxes->addWidget(ComboBox2, 0, 3);
    boxes->addWidget(new QLabel(QStringLiteral(" Türü"), this), 1, 0);
    boxes->addWidget(ComboBox3, 1, 1);
    boxes->addWidget(new QLabel(QStringLiteral("Sicil No"), this), 1, 2);
    boxes->addWidget(Edit1, 1, 3);
    filters->addLayout(boxes, 1);
    layout->addLayout(filters);

    layout->addWidget(new QLabel(QStringLiteral("AZALTAN  LİSTESİ"), this));
    DBGrid1 = new QTableWidget(0, 8, this);
    DBGrid1->setHorizontalHeaderLabels({"Sicil No", "Mük.No", "Türü", "Tahak.No", "İşlem Tarihi", "Adı Ve Soyadı", "Tutar",
                                        "Durum"});
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setColumnWidth(5, 240);
    // With this policy Qt builds the pop-up menu from the grid's own actions, so adding GeriAl to
    // the grid is enough to show it.
    DBGrid1->setContextMenuPolicy(Qt::ActionsContextMenu);
    GeriAl = new QAction(QStringLiteral("Geri Al"), DBGrid1);
    DBGrid1->addAction(GeriAl);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    BTYENI = new QPushButton(QStringLiteral("F2-İcra Ekle"), this);
    BTARA = new QPushButton(QStringLiteral("F3-Ara"), this);
    BitBtn6 = new QPushButton(QStringLiteral("ESC-Çıkış"), this);
    BTYENI->hide();
    BTARA->hide();
    // Enter in Edit1 starts a query through returnPressed; an auto-default button in a dialog
    // would take the same key as a press.
    for (QPushButton* b : {BTYENI, BTARA, BitBtn6}) b->setAutoDefault(false);
    buttons->addStretch();
    buttons->addWidget(BitBtn6);
    layout->addLayout(buttons);

    // The hidden buttons answer their keys; their commands need no visible button.
    setCommand(shell::Command::New, [this] { F2Click(); }, {kRight, shell::Right::Add});
    setCommand(shell::Command::Search, [this] { F3Click(); });
    bindCommand(shell::Command::Exit, BitBtn6, [this] { BitBtn6Click(); });
    connect(GeriAl, &QAction::triggered, this, [this] { shell::runGuarded([this] { GeriAlClick(); }); });
    // Shared by the sort buttons, the month, the kind and Enter in the registry box. An exception
    // from the query must not leave a Qt slot, so it runs inside runGuarded.
    const auto requery = [this] {
        if (!activating_) shell::runGuarded([this] { SORGULA(); });
    };
    // clicked comes from the user's press; toggled would fire for both buttons of the pair and
    // query twice.
    connect(SortRegistry, &QRadioButton::clicked, this, requery);
    connect(SortVoucher, &QRadioButton::clicked, this, requery);
    connect(ComboBox1, &QComboBox::currentIndexChanged, this, requery);
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, requery);
    connect(Edit1, &QLineEdit::returnPressed, this, requery);
    // No pick becomes an empty value, which F2Click and F3Click take as a search given up and
    // leave without a message.
    searchPerson = [this]() -> std::optional<qint64> {
        const auto pick = registry::pickPerson(settings_);
        if (!pick) return std::nullopt;
        return pick->registryNo;
    };
}

bool TFRMARTAZLST::eventFilter(QObject* watched, QEvent* event)
{
    // "Sicil No" takes digits and backspace only.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Enter must pass, or returnPressed would not come and the query would not run. Keys that
        // carry no text, such as the arrows, pass as well; returning true below swallows the rest,
        // for example a letter or a space.
        const bool control = key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Return ||
                             key->key() == Qt::Key_Enter || text.isEmpty();
        const bool digit = text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
        if (!control && !digit) return true;
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMARTAZLST::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    shell::runGuarded([this] { FormActivate(); });
}

// The debt type is set before SORGULA because filter() reads it from the box. Index 2 is "Zerpa",
// and since the box is disabled the user cannot move the list to another type.
void TFRMARTAZLST::FormActivate()
{
    activating_ = true;
    ComboBox2->setCurrentIndex(2);
    activating_ = false;
    SORGULA();
    HAKVER();
}

// The boxes' positions go out as they stand. With the start values the filter is type 2, month 0
// and kind 1: "Zerpa", every month, "Azaltan".
ReductionListFilter TFRMARTAZLST::filter() const
{
    ReductionListFilter f;
    f.revenueType = ComboBox2->currentIndex();
    f.month = ComboBox1->currentIndex();
    f.kind = ComboBox3->currentIndex();
    f.registryText = Edit1->text();
    f.byVoucher = SortVoucher->isChecked();
    return f;
}

void TFRMARTAZLST::SORGULA()
{
    // Read before the refill, so the cursor can return to the same place after a query or an undo.
    const int current = DBGrid1->currentRow();
    rows_ = reductionList(dm_.main(), filter());
    DBGrid1->setRowCount(int(rows_.size()));
    for (int i = 0; i < rows_.size(); ++i) {
        const ReductionListRow& r = rows_[i];
        // In the order of the header labels; the amount has to stay at position 6, which the loop
        // below aligns to the right.
        const QStringList cells = {QString::number(r.TEKSICNO), QString::number(r.MUKNO), revenueTypeText(r.TUR),
                                   QString::number(r.THKFISNO), r.ISLTAR.toString(QStringLiteral("dd.MM.yyyy")), r.BILGI,
                                   r.TOPLAM().toDisplay(), operationKindText(r.ISLTUR)};
        for (int col = 0; col < cells.size(); ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == 6) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            DBGrid1->setItem(i, col, item);
        }
    }
    // The old row is fitted into the new list: row 7 of a list now 5 long becomes 4, and -1, no
    // current row, becomes 0. An empty list is left out because clamp needs an upper bound not
    // below the lower one.
    if (!rows_.isEmpty()) DBGrid1->setCurrentCell(std::clamp(current, 0, int(rows_.size()) - 1), 0);
}

void TFRMARTAZLST::HAKVER()
{
    shell::applyRights(settings_, kRight, {{BTYENI, shell::Right::Add}});
}

void TFRMARTAZLST::F2Click()
{
    const std::optional<qint64> person = searchPerson ? searchPerson() : std::nullopt;
    if (!person) return;
    if (openDebtOfPerson(dm_.main(), *person) <= Money()) shell::showWarning(kPersonNoDebtMessage);
}

// Looks through the rows already loaded and makes no query, so a person outside the current filter
// is not found and the cursor stays where it is. With several rows for one person it stops at the
// first in the current sort order.
void TFRMARTAZLST::F3Click()
{
    const std::optional<qint64> person = searchPerson ? searchPerson() : std::nullopt;
    if (!person) return;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].TEKSICNO == *person) {
            DBGrid1->setCurrentCell(i, 0);
            return;
        }
}

void TFRMARTAZLST::GeriAlClick()
{
    const int current = DBGrid1->currentRow();
    // An empty grid has current row -1; the check keeps the index into rows_ in range.
    if (current < 0 || current >= rows_.size()) return;
    // The undo writes the ledger: without the add letter of 127 nothing happens.
    if (!shell::isAllowed(settings_, kRight, shell::Right::Add)) return;
    // A copy, so that the row the user was asked about is the one undone even if rows_ is filled
    // again while the question is open.
    const ReductionListRow row = rows_[current];
    if (!shell::askYesNo(kUndoQuestion)) {
        SORGULA();
        return;
    }
    // NotFound returns at once and leaves the grid as it is; the other outcomes go on to SORGULA,
    // so the list is read again after the attempt. Restored and NotAllowed give no message.
    const UndoResult r = undoReduction(dm_.main(), settings_, row, now(), undoHook);
    switch (r.outcome) {
    case UndoOutcome::NotFound: shell::showWarning(kUndoNotFoundMessage); return;
    case UndoOutcome::AlreadyInLedger: shell::showWarning(kUndoInLedgerMessage); break;
    case UndoOutcome::Transferred:
    case UndoOutcome::YearCarried: shell::showWarning(r.message); break;
    case UndoOutcome::Failed: shell::showWarning(kReductionFailedMessage + QLatin1Char('\r') + r.error); break;
    case UndoOutcome::NotAllowed:
    case UndoOutcome::Restored: break;
    }
    SORGULA();
}

void TFRMARTAZLST::BitBtn6Click()
{
    closeFromButton(false);
}

} // namespace accruals
