/*
 * Edits neighbourhoods and their streets in two linked grids, working on copies held in memory.
 * reread() loads everything; streets_ holds the streets of the neighbourhood on show, whose code
 * is shownMKOD_, and heldStreets_ holds the others by neighbourhood code. Cell edits go into these
 * lists, leaving a row posts it (checks it and gives it a code), and saveHeld() writes the
 * differences in one transaction. filling_ is set while the code itself changes a grid, so that
 * the grid's signals are not taken for the user's actions. Commands that depend on stored data
 * post and save first, then read again.
 */
#include "definitions/tfrmmahcad.h"

#include "common/turkish_text.h"
#include "definitions/pending_work.h"
#include "definitions/reference_table.h"
#include "definitions/tfrmcaddeg.h"
#include "definitions/tfrmcdegtan.h"
#include "definitions/tfrmdeghes.h"
#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>

namespace definitions {

namespace {

// Neighbourhood grid.
constexpr int kNameColumn = 0;
constexpr int kKindColumn = 1;
// The count is the third column of both grids; the edit handlers take nothing from it.
constexpr int kCountColumn = 2;
// Street grid (name and count as above).
constexpr int kValueColumn = 1;

// The settlement kind is picked from its two words.
class SettlementKindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Offers just the words for "M" and "K", so the cell text can be turned back into its letter
    // by neighbourhoodEdited().
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems({settlementKindText(QStringLiteral("M")), settlementKindText(QStringLiteral("K"))});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // The cast relies on createEditor() making a QComboBox. A text that matches neither word
        // selects nothing new, so the box stays on its first item, the word for "M".
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        // Writing to the model makes the grid emit itemChanged, and that is how the choice reaches
        // neighbourhoodEdited().
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

} // namespace

TFRMMAHCAD::TFRMMAHCAD(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMMAHCAD");
    setWindowTitle(QStringLiteral("MAHALLE TANIMLARI"));
    setScreenRight(kStreetsRightCode);
    resize(1000, 600);
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;

    // The panes are built before any connection is made, because they create the grids, search
    // boxes and actions connected below.
    panes->addLayout(buildNeighbourhoodPane(), 4);

    panes->addLayout(buildStreetPane(), 5);
    layout->addLayout(panes, 1);

    auto* buttons = new QHBoxLayout;
    ZerpaSayilari = new QCheckBox(QStringLiteral("Zerpa Sayıları"), this);
    buttons->addWidget(ZerpaSayilari);
    buttons->addStretch();
    BtnGecmis = new QPushButton(QStringLiteral("Geçmiş Yıl Değerleri"), this);
    BtnExcel = new QPushButton(QStringLiteral("Excel Aktar"), this);
    BtnKayit = new QPushButton(QStringLiteral("F5-Kayıt"), this);
    BtnVazgec = new QPushButton(QStringLiteral("F6-Vazgeç"), this);
    for (QPushButton* b : {BtnGecmis, BtnExcel, BtnKayit, BtnVazgec}) {
        // Qt makes push buttons in a dialog auto-default, so without this Enter pressed in a grid
        // or search box could set one off.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    bindCommand(shell::Command::Save, BtnKayit, [this] { guarded([this] { save(); }); },
                {kStreetsRightCode, shell::Right::Change});
    bindCommand(shell::Command::Cancel, BtnVazgec, [this] { guarded([this] { cancel(); }); });
    connect(BtnGecmis, &QPushButton::clicked, this, [this] { guarded([this] { yearValues(); }); });
    connect(BtnExcel, &QPushButton::clicked, this, [this] { guarded([this] { exportAll(); }); });
    connect(MahalleSil, &QAction::triggered, this, [this] { guarded([this] { deleteNeighbourhoodRow(); }); });
    connect(CaddeSil, &QAction::triggered, this, [this] { guarded([this] { deleteStreetRow(); }); });
    connect(ZerpaDegistir, &QAction::triggered, this, [this] { guarded([this] { moveStreet(); }); });
    connect(YenidenHesapla, &QAction::triggered, this, [this] { guarded([this] { recalculate(); }); });
    connect(ZerpaSayilari, &QCheckBox::toggled, this, [this] { guarded([this] { showCounts(); }); });
    connect(CaddeGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) { streetMenu(at); });

    // The signal also comes when just the column changes: going from column 0 to column 1 in row 3
    // gives current 3 and previous 3, and nothing is posted. Changes of row made by the code are
    // kept out by filling_.
    connect(MahalleGrid, &QTableWidget::currentCellChanged, this,
            [this](int current, int, int previous, int previousColumn) {
                if (filling_ || current == previous) return;
                guarded([=, this] { neighbourhoodLeft(previous, previousColumn); });
            });
    connect(CaddeGrid, &QTableWidget::currentCellChanged, this,
            [this](int current, int, int previous, int previousColumn) {
                if (filling_ || current == previous) return;
                guarded([=, this] { streetLeft(previous, previousColumn); });
            });
    // itemChanged is emitted for cells written by the code as well; without the filling_ test,
    // refilling a row would count as an edit and call the handler again from within itself.
    connect(MahalleGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) neighbourhoodEdited(item->row(), item->column());
    });
    connect(CaddeGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) streetEdited(item->row(), item->column());
    });
    // Selects the first name that starts with the typed text, both sides put in Turkish upper
    // case. An empty text has to return early, since every name starts with it and clearing the
    // box would jump to the first row. The selection goes through the normal change of row, so the
    // row left is posted.
    connect(EdMahalleAra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        for (int r = 0; r < neighbourhoods_.size(); ++r)
            if (turkishUpper(neighbourhoods_[r].row.MAHALLE).startsWith(turkishUpper(text))) return selectNeighbourhood(r);
    });
    connect(EdCaddeAra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        for (int r = 0; r < streets_.size(); ++r)
            if (turkishUpper(streets_[r].row.CADDE).startsWith(turkishUpper(text))) return selectStreet(r);
    });
    // The grids' key presses and focus changes pass through eventFilter(), which appends rows and
    // posts the current neighbourhood.
    MahalleGrid->installEventFilter(this);
    CaddeGrid->installEventFilter(this);

    // These three openers are replaceable functions; the defaults look the screen up in the
    // registry and do nothing when it is not there.
    openYearValues = [] {
        if (auto* w = shell::ScreenRegistry::instance().screenAs<TFRMCDEGTAN>(QStringLiteral("TFRMCDEGTAN"))) w->exec();
    };
    openRecalculation = [](const std::function<void(const StreetRecalculation&)>& apply) {
        auto* w = shell::ScreenRegistry::instance().screenAs<TFRMDEGHES>(QStringLiteral("TFRMDEGHES"));
        if (!w) return;
        // The callback is handed over for this one run and taken back after exec(), because it
        // refers to this screen and its held rows.
        w->applyInstead(apply);
        w->exec();
        w->applyInstead({});
    };
    openStreetMove = [](int MKOD, int CKOD, const QString& name) {
        auto* w = shell::ScreenRegistry::instance().screenAs<TFRMCADDEG>(QStringLiteral("TFRMCADDEG"));
        if (!w) return;
        w->setSource(MKOD, CKOD, name);
        w->exec();
    };
}

// The neighbourhoods: their search box, their list and the code of the current one.
QVBoxLayout* TFRMMAHCAD::buildNeighbourhoodPane()
{
    auto* left = new QVBoxLayout;
    EdMahalleAra = new QLineEdit(this);
    EdMahalleAra->setPlaceholderText(QStringLiteral("Mahalle Adı"));
    MahalleGrid =
        makeStreetGrid(this, {QStringLiteral("MAHALLE ADI"), QStringLiteral("Yerleşim"), QStringLiteral("Em.Say")});
    MahalleGrid->setItemDelegateForColumn(kKindColumn, new SettlementKindDelegate(MahalleGrid));
    // Here the grid's own actions form the menu; the street grid asks for a custom one because its
    // menu depends on the column clicked.
    MahalleGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    MahalleSil = new QAction(QStringLiteral("Mahalle Sil"), this);
    MahalleGrid->addAction(MahalleSil);
    LbMahalleKod = new QLabel(this);
    left->addWidget(EdMahalleAra);
    left->addWidget(MahalleGrid, 1);
    left->addWidget(LbMahalleKod);
    return left;
}

// The streets of the current neighbourhood: its name, their search box, their list and the code of the current one.
QVBoxLayout* TFRMMAHCAD::buildStreetPane()
{
    auto* right = new QVBoxLayout;
    LbMahalleAdi = new QLabel(this);
    EdCaddeAra = new QLineEdit(this);
    EdCaddeAra->setPlaceholderText(QStringLiteral("Cadde / Sokak Adı"));
    CaddeGrid = makeStreetGrid(this, {QStringLiteral("CADDE / SOKAK ADI"), QStringLiteral("M2 Değeri"),
                                      QStringLiteral("Em.Say.")});
    CaddeGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    CaddeSil = new QAction(QStringLiteral("Cadde Sil"), this);
    ZerpaDegistir = new QAction(QStringLiteral("Zerpa Kayıtlarıyla Değiştir"), this);
    YenidenHesapla = new QAction(QStringLiteral("Yeniden Hesapla"), this);
    LbCaddeKod = new QLabel(this);
    right->addWidget(LbMahalleAdi);
    right->addWidget(EdCaddeAra);
    right->addWidget(CaddeGrid, 1);
    right->addWidget(LbCaddeKod);
    return right;
}

TFRMMAHCAD::~TFRMMAHCAD() = default;

db::Connection& TFRMMAHCAD::connection()
{
    return dm_.main();
}

// Runs a step inside the shell's handler boundary and passes it the main connection. Handlers that
// touch the database go through here.
void TFRMMAHCAD::guarded(const std::function<void()>& step)
{
    // A failure leaves what is held on the screen as it was: nothing of it was written.
    shell::runGuarded(step, mainConnectionOrNull(dm_));
}

// --- opening and closing ----------------------------------------------------------------------

void TFRMMAHCAD::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    guarded([this] { activate(); });
}

void TFRMMAHCAD::hideEvent(QHideEvent* event)
{
    // Closed other than by F5 or F6: what is held is given up.
    neighbourhoods_.clear();
    streets_.clear();
    heldStreets_.clear();
    deletedNeighbourhoods_.clear();
    deletedStreets_.clear();
    // The grids keep their rows while the lists are empty; the current-row methods check against
    // the lists, so they answer -1 until the next showing has read again.
    shownMKOD_ = 0;
    ZForm::hideEvent(event);
}

// Called on each showing. After hideEvent() the lists are empty, so reread() finds no row to keep
// and the screen starts on its first neighbourhood.
void TFRMMAHCAD::activate()
{
    filling_ = true;
    EdMahalleAra->clear();
    EdCaddeAra->clear();
    filling_ = false;
    reread();
    HAKVER();
}

// Replaces everything held, including unsaved edits and pending deletes, by what the database has,
// and returns to the same neighbourhood and street by code where they still exist.
void TFRMMAHCAD::reread()
{
    // The codes have to be taken before the lists are cleared, since the rows are indexes into
    // them.
    const int m = currentNeighbourhoodRow();
    const int s = currentStreetRow();
    const int keepMKOD = m >= 0 ? neighbourhoods_[m].row.MKOD : 0;
    const int keepCKOD = s >= 0 ? streets_[s].row.CKOD : 0;
    neighbourhoods_.clear();
    // Each entry keeps the row twice: the copy being edited and, as its origin, the row as it was
    // read. Rows added on the screen have no origin until they are saved.
    for (const NeighbourhoodRow& n : neighbourhoods(connection())) neighbourhoods_.append({n, RowState::Clean, n});
    streets_.clear();
    // Must be 0 before SORGULA() runs: readStreets() first puts streets_ back under shownMKOD_,
    // and an old code here would replace the list just read by the empty one.
    shownMKOD_ = 0;
    heldStreets_.clear();
    for (const StreetRow& st : allStreets(connection())) heldStreets_[st.MKOD].append({st, RowState::Clean, st});
    deletedNeighbourhoods_.clear();
    deletedStreets_.clear();
    SORGULA(keepMKOD, keepCKOD);
}

void TFRMMAHCAD::HAKVER()
{
    // F5 follows the add letter first; the change letter decides.
    shell::applyRights(settings_, kStreetsRightCode,
                       {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
    // Without logins the delete actions stay enabled as they were created. Both delete methods
    // test the enabled state again themselves.
    if (settings_.loginsOn()) {
        const bool mayDelete = shell::isAllowed(settings_, kStreetsRightCode, shell::Right::Delete);
        MahalleSil->setEnabled(mayDelete);
        CaddeSil->setEnabled(mayDelete);
    }
}

// Looks at the contents as well as the state, because a posted row is Clean although not yet
// saved, and a recalculation alters values without touching the state. A row without an origin is
// new and counts as a change.
bool TFRMMAHCAD::hasChanges() const
{
    if (!deletedNeighbourhoods_.isEmpty() || !deletedStreets_.isEmpty()) return true;
    for (const NeighbourhoodEntry& n : neighbourhoods_)
        if (n.state != RowState::Clean || !n.origin || !(*n.origin == n.row)) return true;
    const auto changed = [](const QList<StreetEntry>& list) {
        for (const StreetEntry& st : list)
            if (st.state != RowState::Clean || !st.origin || !(*st.origin == st.row)) return true;
        return false;
    };
    if (changed(streets_)) return true;
    for (auto it = heldStreets_.cbegin(); it != heldStreets_.cend(); ++it)
        if (it.key() != shownMKOD_ && changed(it.value())) return true;
    return false;
}

// --- showing ------------------------------------------------------------------------------------

void TFRMMAHCAD::SORGULA(int keepMKOD, int keepCKOD)
{
    filling_ = true;
    MahalleGrid->setRowCount(int(neighbourhoods_.size()));
    // The first row is the fallback when no code is to be kept (0) or the code is no longer in the
    // list; -1 stands for an empty list.
    int current = neighbourhoods_.isEmpty() ? -1 : 0;
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        fillNeighbourhoodRow(r);
        if (keepMKOD > 0 && neighbourhoods_[r].row.MKOD == keepMKOD) current = r;
    }
    if (current >= 0) MahalleGrid->setCurrentCell(current, kNameColumn);
    filling_ = false;
    showNeighbourhoodCounts();
    // filling_ held back the signal for the change of row, so the streets have to be fetched here.
    readStreets(keepCKOD);
}

// Puts the streets on show back among the held ones, edits included. With shownMKOD_ at 0 there is
// no neighbourhood to put them under, and the list is just emptied.
void TFRMMAHCAD::keepShownStreets()
{
    if (shownMKOD_ > 0) heldStreets_.insert(shownMKOD_, streets_);
    streets_.clear();
    shownMKOD_ = 0;
}

// Swaps the street list to the current neighbourhood without asking the database. keepCKOD is the
// street to stay on; 0 means the first one.
void TFRMMAHCAD::readStreets(int keepCKOD)
{
    keepShownStreets();
    const int m = currentNeighbourhoodRow();
    // A neighbourhood shows its streets once it has its code.
    if (m >= 0 && neighbourhoods_[m].row.MKOD > 0) {
        shownMKOD_ = neighbourhoods_[m].row.MKOD;
        // take() removes the entry from heldStreets_, so a street is in one place at a time. A
        // code without an entry gives an empty list.
        streets_ = heldStreets_.take(shownMKOD_);
    }
    filling_ = true;
    CaddeGrid->setRowCount(int(streets_.size()));
    int current = streets_.isEmpty() ? -1 : 0;
    for (int r = 0; r < streets_.size(); ++r) {
        fillStreetRow(r);
        if (keepCKOD > 0 && streets_[r].row.CKOD == keepCKOD) current = r;
    }
    if (current >= 0) CaddeGrid->setCurrentCell(current, kNameColumn);
    filling_ = false;
    LbMahalleAdi->setText(m >= 0 ? neighbourhoods_[m].row.MAHALLE : QString());
    showStreetCounts();
    showCodes();
}

// Writes the held row into the grid. The earlier value of filling_ is restored rather than set to
// false, because SORGULA() calls this in the middle of its own filling and still needs the signals
// held back.
void TFRMMAHCAD::fillNeighbourhoodRow(int row)
{
    const bool was = filling_;
    filling_ = true;
    const NeighbourhoodRow& n = neighbourhoods_[row].row;
    setGridCell(MahalleGrid, row, kNameColumn, n.MAHALLE, true);
    setGridCell(MahalleGrid, row, kKindColumn, settlementKindText(n.YTUR), true);
    // The count cell is created when missing but otherwise left alone, so editing a name does not
    // wipe the count shown.
    if (!MahalleGrid->item(row, kCountColumn)) setGridCell(MahalleGrid, row, kCountColumn, QString(), false);
    filling_ = was;
}

void TFRMMAHCAD::fillStreetRow(int row)
{
    const bool was = filling_;
    filling_ = true;
    const StreetRow& st = streets_[row].row;
    setGridCell(CaddeGrid, row, kNameColumn, st.CADDE, true);
    setGridCell(CaddeGrid, row, kValueColumn, st.DEGER.toDisplay(), true);
    // As in the neighbourhood grid, an existing count survives a refill of the row.
    if (!CaddeGrid->item(row, kCountColumn)) setGridCell(CaddeGrid, row, kCountColumn, QString(), false);
    filling_ = was;
}

void TFRMMAHCAD::showCounts()
{
    showNeighbourhoodCounts();
    showStreetCounts();
}

// One grouped count per grid, not one query per row; unticked, the columns stay empty. Only rows
// the database holds have properties.
void TFRMMAHCAD::showNeighbourhoodCounts()
{
    // When the box is unticked no count is queried, and the loop still runs to clear the column.
    const bool shown = ZerpaSayilari->isChecked();
    const QHash<int, int> counts = shown ? propertyCountsByNeighbourhood(connection()) : QHash<int, int>();
    const bool was = filling_;
    filling_ = true;
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        const bool counted = shown && neighbourhoods_[r].origin.has_value();
        // A stored neighbourhood missing from the result shows "0", as value() returns 0 for an
        // unknown key; a row not yet saved shows an empty cell instead.
        setGridCell(MahalleGrid, r, kCountColumn,
                    counted ? QString::number(counts.value(neighbourhoods_[r].row.MKOD)) : QString(), false);
    }
    filling_ = was;
}

void TFRMMAHCAD::showStreetCounts()
{
    const int m = currentNeighbourhoodRow();
    // The query is for one neighbourhood and needs its code, so it is skipped when no row is
    // current or the neighbourhood has not been saved.
    const bool shown = ZerpaSayilari->isChecked() && m >= 0 && neighbourhoods_[m].origin.has_value();
    const QHash<int, int> counts = shown ? propertyCountsByStreet(connection(), neighbourhoods_[m].row.MKOD)
                                         : QHash<int, int>();
    const bool was = filling_;
    filling_ = true;
    for (int r = 0; r < streets_.size(); ++r) {
        const bool counted = shown && streets_[r].origin.has_value();
        setGridCell(CaddeGrid, r, kCountColumn, counted ? QString::number(counts.value(streets_[r].row.CKOD)) : QString(),
                    false);
    }
    filling_ = was;
}

// A code of 0 belongs to a row that has not been posted yet; its label is left blank.
void TFRMMAHCAD::showCodes()
{
    const int m = currentNeighbourhoodRow();
    const int s = currentStreetRow();
    LbMahalleKod->setText(m >= 0 && neighbourhoods_[m].row.MKOD > 0
                              ? QStringLiteral("Mahalle Kodu: %1").arg(neighbourhoods_[m].row.MKOD)
                              : QString());
    LbCaddeKod->setText(s >= 0 && streets_[s].row.CKOD > 0 ? QStringLiteral("Cadde Kodu: %1").arg(streets_[s].row.CKOD)
                                                           : QString());
}

// Gives -1 unless the grid's row also exists in the list, so callers may index neighbourhoods_
// with a result of 0 or more. Grid and list can differ in length, for example while a row is being
// added or removed.
int TFRMMAHCAD::currentNeighbourhoodRow() const
{
    const int row = MahalleGrid->currentRow();
    return row >= 0 && row < neighbourhoods_.size() ? row : -1;
}

int TFRMMAHCAD::currentStreetRow() const
{
    const int row = CaddeGrid->currentRow();
    return row >= 0 && row < streets_.size() ? row : -1;
}

// filling_ is not set here, so a change of row runs neighbourhoodLeft(): the row left is posted
// and the streets follow.
void TFRMMAHCAD::selectNeighbourhood(int row)
{
    if (row >= 0 && row < MahalleGrid->rowCount()) MahalleGrid->setCurrentCell(row, kNameColumn);
}

void TFRMMAHCAD::selectStreet(int row)
{
    if (row >= 0 && row < CaddeGrid->rowCount()) CaddeGrid->setCurrentCell(row, kNameColumn);
}

// --- editing and posting ----------------------------------------------------------------------

void TFRMMAHCAD::neighbourhoodEdited(int row, int column)
{
    if (row < 0 || row >= neighbourhoods_.size()) return;
    NeighbourhoodEntry& e = neighbourhoods_[row];
    const QString text = MahalleGrid->item(row, column)->text();
    if (column == kNameColumn) {
        // The name is cut to its permitted width, and the refill at the end shows the shortened
        // text at once.
        e.row.MAHALLE = text.left(kNeighbourhoodNameWidth);
    } else if (column == kKindColumn) {
        // A text other than the two words leaves YTUR as it was, and the refill puts the old word
        // back in the cell.
        if (text == settlementKindText(QStringLiteral("K")) || text == settlementKindText(QStringLiteral("M")))
            e.row.YTUR = settlementKindLetter(text);
    } else {
        return;
    }
    // A New row stays New while it is edited; postNeighbourhood() needs that to recognise a row
    // appended and left empty.
    if (e.state == RowState::Clean) e.state = RowState::Modified;
    fillNeighbourhoodRow(row);
}

void TFRMMAHCAD::streetEdited(int row, int column)
{
    if (row < 0 || row >= streets_.size()) return;
    StreetEntry& e = streets_[row];
    const QString text = CaddeGrid->item(row, column)->text();
    bool changed = false;
    if (column == kNameColumn) {
        e.row.CADDE = text.left(kStreetNameWidth);
        changed = true;
    } else if (column == kValueColumn) {
        // A text that cannot be read as a value changes neither DEGER nor the state; the refill
        // below replaces it with the value still held.
        if (const std::optional<Money> value = typedSquareMetreValue(text)) {
            e.row.DEGER = *value;
            changed = true;
        }
    }
    if (changed && e.state == RowState::Clean) e.state = RowState::Modified;
    fillStreetRow(row);
}

// Posting keeps the row on the screen, checked: an empty name refuses it; a new row takes its
// code now. Nothing is written before F5.
bool TFRMMAHCAD::postNeighbourhood(int row)
{
    // A row outside the list, such as -1 with nothing selected, counts as posted, so callers need
    // no check of their own.
    if (row < 0 || row >= neighbourhoods_.size()) return true;
    NeighbourhoodEntry& e = neighbourhoods_[row];
    if (e.state == RowState::Clean) return true;
    // A row appended and left untouched goes away, as the grids always did.
    if (e.state == RowState::New && e.row.MAHALLE.trimmed().isEmpty() && e.row.YTUR.isEmpty()) {
        // This removes the entry that e refers to, so e must not be used afterwards; the method
        // returns straight away.
        removeNeighbourhoodRow(row);
        return true;
    }
    if (e.row.MAHALLE.trimmed().isEmpty()) return false;
    // A code is taken once, at the first post. Posting a later edit of the same row finds MKOD
    // above 0 and keeps it.
    if (e.row.MKOD <= 0) e.row.MKOD = newNeighbourhoodCode(connection());
    // Clean means checked and coded here, not saved: a new row still has no origin and is found by
    // hasChanges().
    e.state = RowState::Clean;
    fillNeighbourhoodRow(row);
    showCodes();
    return true;
}

// Follows the rules of postNeighbourhood(): true means nothing stands in the way, false that the
// name is empty. An appended street counts as untouched when it has no name and its value is zero;
// with a value but no name it is refused.
bool TFRMMAHCAD::postStreet(int row)
{
    if (row < 0 || row >= streets_.size()) return true;
    StreetEntry& e = streets_[row];
    if (e.state == RowState::Clean) return true;
    if (e.state == RowState::New && e.row.CADDE.trimmed().isEmpty() && e.row.DEGER.isZero()) {
        removeStreetRow(row);
        return true;
    }
    if (e.row.CADDE.trimmed().isEmpty()) return false;
    if (e.row.CKOD <= 0) e.row.CKOD = newStreetCode(connection());
    e.state = RowState::Clean;
    fillStreetRow(row);
    showCodes();
    return true;
}

bool TFRMMAHCAD::postStreets()
{
    // From the end, so that an untouched appended row that goes away moves no row still to come.
    for (int row = int(streets_.size()) - 1; row >= 0; --row) {
        if (!postStreet(row)) {
            // Puts the cursor on the refused row so that the user sees which name is wanting.
            selectStreet(row);
            return false;
        }
    }
    return true;
}

bool TFRMMAHCAD::postNeighbourhoods()
{
    // Runs from the end for the same reason as postStreets(): posting can remove a row.
    for (int row = int(neighbourhoods_.size()) - 1; row >= 0; --row) {
        if (!postNeighbourhood(row)) {
            selectNeighbourhood(row);
            return false;
        }
    }
    return true;
}

// The streets go first, and if one is refused the neighbourhoods are not posted at all.
bool TFRMMAHCAD::postBoth()
{
    return postStreets() && postNeighbourhoods();
}

// Runs after the grid has moved on, while streets_ still holds the streets of the neighbourhood
// left. They must be posted before readStreets() swaps the list.
void TFRMMAHCAD::neighbourhoodLeft(int previous, int previousColumn)
{
    // The streets being edited belong to the neighbourhood left; then that neighbourhood.
    const bool posted = postStreets() && postNeighbourhood(previous);
    if (!posted) {
        // Refused (an empty name): the cursor stays on the row being edited.
        filling_ = true;
        // With filling_ set, going back does not count as leaving another row, which would start
        // the posting again. The street list was not swapped yet, so it still fits this row.
        MahalleGrid->setCurrentCell(previous, previousColumn);
        filling_ = false;
        return;
    }
    // Posting may have removed the row left and shifted the others; readStreets() asks the grid
    // for the current row afresh, so that does no harm.
    readStreets(0);
}

void TFRMMAHCAD::streetLeft(int previous, int previousColumn)
{
    // A refused street gets the cursor back in the same cell, with the signal held back as for
    // neighbourhoods.
    if (!postStreet(previous)) {
        filling_ = true;
        CaddeGrid->setCurrentCell(previous, previousColumn);
        filling_ = false;
        return;
    }
    showCodes();
}

void TFRMMAHCAD::removeNeighbourhoodRow(int row)
{
    // Has to be asked before the removal, after which the grid picks a current row of its own.
    const bool wasCurrent = row == MahalleGrid->currentRow();
    const bool was = filling_;
    filling_ = true;
    // The list and the grid lose the row together, under filling_, so that their indexes still
    // match when signals are heard again.
    neighbourhoods_.removeAt(row);
    MahalleGrid->removeRow(row);
    if (wasCurrent && !neighbourhoods_.isEmpty())
        MahalleGrid->setCurrentCell(std::min(row, int(neighbourhoods_.size()) - 1), kNameColumn);
    // The cursor goes to the row that moved up, or to the new last one: removing row 4 of five
    // leaves four rows, and min(4, 3) gives 3.
    filling_ = was;
    // The street list changes just when the current neighbourhood went. readStreets() first puts
    // streets_ back under shownMKOD_, so a caller deleting a coded neighbourhood has to clear both
    // beforehand.
    if (wasCurrent) readStreets(0);
}

void TFRMMAHCAD::removeStreetRow(int row)
{
    // Same order as for a neighbourhood: remember whether the row was current, remove it from list
    // and grid, then set the cursor.
    const bool wasCurrent = row == CaddeGrid->currentRow();
    const bool was = filling_;
    filling_ = true;
    streets_.removeAt(row);
    CaddeGrid->removeRow(row);
    if (wasCurrent && !streets_.isEmpty())
        CaddeGrid->setCurrentCell(std::min(row, int(streets_.size()) - 1), kNameColumn);
    filling_ = was;
    showCodes();
}

void TFRMMAHCAD::appendNeighbourhood()
{
    // Nothing is appended while a held row is refused, so unfinished rows cannot pile up.
    if (!postBoth()) return;
    neighbourhoods_.append({NeighbourhoodRow{}, RowState::New, std::nullopt});
    const int row = int(neighbourhoods_.size()) - 1;
    filling_ = true;
    MahalleGrid->insertRow(row);
    fillNeighbourhoodRow(row);
    MahalleGrid->setCurrentCell(row, kNameColumn);
    filling_ = false;
    // The new row has no code yet, so this puts the former streets away and leaves the street grid
    // empty.
    readStreets(0);
}

void TFRMMAHCAD::appendStreet()
{
    // A street needs its neighbourhood posted first (it gives the street its code).
    if (!postNeighbourhood(currentNeighbourhoodRow())) return;
    // Asked again because posting may have removed an untouched neighbourhood row, which makes the
    // earlier index stale.
    const int m = currentNeighbourhoodRow();
    if (m < 0 || neighbourhoods_[m].state != RowState::Clean || neighbourhoods_[m].row.MKOD <= 0) return;
    // A neighbourhood that got its code just now has no street list on show yet; this makes
    // shownMKOD_ and streets_ belong to it before a street is added.
    if (shownMKOD_ != neighbourhoods_[m].row.MKOD) readStreets(0);
    if (!postStreets()) return;
    StreetRow fresh;
    // CKOD stays 0 until postStreet() gives the street its own code.
    fresh.MKOD = neighbourhoods_[m].row.MKOD;
    streets_.append({fresh, RowState::New, std::nullopt});
    const int row = int(streets_.size()) - 1;
    filling_ = true;
    CaddeGrid->insertRow(row);
    fillStreetRow(row);
    setGridCell(CaddeGrid, row, kCountColumn, QString(), false);
    CaddeGrid->setCurrentCell(row, kNameColumn);
    filling_ = false;
    showCodes();
}

bool TFRMMAHCAD::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == MahalleGrid || watched == CaddeGrid) && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        auto* grid = static_cast<QTableWidget*>(watched);
        const bool atEnd = grid->currentRow() == grid->rowCount() - 1;
        // Insert appends from anywhere, Down just from the last row. In an empty grid the current
        // row is -1 and so is rowCount() - 1, so Down starts the first row.
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && (atEnd || grid->rowCount() == 0))) {
            guarded([this, watched] {
                if (watched == MahalleGrid) appendNeighbourhood();
                else appendStreet();
            });
            // The key is used up here; passed on, it would also be handled by the grid after the
            // append.
            return true;
        }
    }
    if (watched == CaddeGrid && event->type() == QEvent::FocusIn) {
        // Leaving the neighbourhood grid posts the neighbourhood being edited.
        bool posted = true;
        // Needed because moving to the street grid does not change the neighbourhood grid's row,
        // so neighbourhoodLeft() is not called. If the step fails before it assigns, posted stays
        // true and the focus is not moved back.
        guarded([this, &posted] { posted = postNeighbourhood(currentNeighbourhoodRow()); });
        if (!posted) MahalleGrid->setFocus();
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMMAHCAD::streetMenu(const QPoint& at)
{
    QMenu menu(this);
    // The value column offers the recalculation, the rest of the grid the delete and the move. A
    // click beside the columns gives -1 and so the second menu.
    if (CaddeGrid->columnAt(at.x()) == kValueColumn) {
        menu.addAction(YenidenHesapla);
    } else {
        menu.addAction(CaddeSil);
        menu.addAction(ZerpaDegistir);
    }
    // The position of the signal is relative to the viewport of a scroll area, not to the grid's
    // frame and header.
    menu.exec(CaddeGrid->viewport()->mapToGlobal(at));
}

// --- commands -----------------------------------------------------------------------------------

StreetEdits TFRMMAHCAD::heldEdits()
{
    // Gathers the whole screen, unchanged rows included. Each row travels with its origin, which
    // tells the save whether it is new and what was read.
    StreetEdits edits;
    for (const NeighbourhoodEntry& n : neighbourhoods_) edits.neighbourhoods.append({n.row, n.origin});
    const auto add = [&edits](const QList<StreetEntry>& list) {
        for (const StreetEntry& st : list) edits.streets.append({st.row, st.origin});
    };
    add(streets_);
    for (auto it = heldStreets_.cbegin(); it != heldStreets_.cend(); ++it)
        if (it.key() != shownMKOD_) add(it.value());
    edits.deletedNeighbourhoods = deletedNeighbourhoods_;
    edits.deletedStreets = deletedStreets_;
    return edits;
}

bool TFRMMAHCAD::saveHeld()
{
    // Returning true without a write lets callers go on as if saved, since the database already
    // has what the screen holds.
    if (!hasChanges()) return true;
    StreetSaveResult result;
    {
        // The block ends the transaction before a warning is shown or the rows are read again. The
        // commit is reached for the status Saved alone.
        db::Transaction unit(connection());
        result = saveStreetEdits(connection(), heldEdits());
        if (result.status == StreetSave::Saved) unit.commit();
    }
    switch (result.status) {
    case StreetSave::Saved:
        // What was written is now what was read.
        for (NeighbourhoodEntry& n : neighbourhoods_) n.origin = n.row;
        // With origin equal to row, hasChanges() is false again and new streets count as stored,
        // so they can be moved and get a count.
        for (StreetEntry& st : streets_) st.origin = st.row;
        for (auto it = heldStreets_.begin(); it != heldStreets_.end(); ++it)
            for (StreetEntry& st : it.value()) st.origin = st.row;
        deletedNeighbourhoods_.clear();
        deletedStreets_.clear();
        showCounts();
        return true;
    case StreetSave::ChangedMeanwhile:
        shell::showWarning(kChangedMeanwhileMessage);
        // The rows read before are out of date, so the edits on the screen are dropped and the
        // stored rows take their place.
        reread();
        return false;
    case StreetSave::Refused:
        // The row whose delete the guards now refuse comes back, as it was read.
        if (result.CKOD > 0) {
            // A result with a street code names a street, one without it a neighbourhood. Taking
            // the row off the delete list keeps the next save from asking for the same delete
            // again.
            for (int i = 0; i < deletedStreets_.size(); ++i) {
                if (deletedStreets_[i].MKOD != result.MKOD || deletedStreets_[i].CKOD != result.CKOD) continue;
                const StreetRow back = deletedStreets_.takeAt(i);
                // The street goes back to the list that holds its neighbourhood now: streets_ when
                // it is on show, otherwise heldStreets_.
                if (back.MKOD == shownMKOD_) streets_.append({back, RowState::Clean, back});
                else heldStreets_[back.MKOD].append({back, RowState::Clean, back});
                break;
            }
        } else {
            for (int i = 0; i < deletedNeighbourhoods_.size(); ++i) {
                if (deletedNeighbourhoods_[i].MKOD != result.MKOD) continue;
                const NeighbourhoodRow back = deletedNeighbourhoods_.takeAt(i);
                neighbourhoods_.append({back, RowState::Clean, back});
                break;
            }
        }
        {
            const int m = currentNeighbourhoodRow();
            const int s = currentStreetRow();
            // Both grids are rebuilt because the returned row is in a list but not in its grid.
            // The codes are read first, so the cursor stays where it was.
            SORGULA(m >= 0 ? neighbourhoods_[m].row.MKOD : 0, s >= 0 ? streets_[s].row.CKOD : 0);
        }
        shell::showWarning(result.message);
        return false;
    }
    return false;
}

void TFRMMAHCAD::save()
{
    // A row that cannot be taken (an empty name) keeps the screen open on it.
    if (!postBoth()) return;
    // After a refusal or a change made elsewhere the screen stays open, showing what saveHeld()
    // left there.
    if (!saveHeld()) return;
    closeFromButton(true);
}

void TFRMMAHCAD::cancel()
{
    closeFromButton(false);
}

void TFRMMAHCAD::deleteNeighbourhoodRow()
{
    if (!MahalleSil->isEnabled()) return;
    const int row = currentNeighbourhoodRow();
    if (row < 0) return;
    if (!shell::askYesNo(kStreetDeleteQuestion)) return;
    // A New row has no code and no origin, so it has no streets and the database knows nothing of
    // it; no check or delete entry is needed.
    if (neighbourhoods_[row].state == RowState::New) {
        removeNeighbourhoodRow(row);
        return;
    }
    // Posting drops an untouched appended street, which would otherwise count as a street and
    // block the delete.
    if (!postStreets()) return;
    // A copy, because the entry is removed from the list further down while its code is still in
    // use.
    const NeighbourhoodEntry e = neighbourhoods_[row];
    // Its streets as the screen holds them (deleted ones gone, new ones there), then what the
    // database says of its declarations and properties.
    const bool hasStreets = e.row.MKOD == shownMKOD_ ? !streets_.isEmpty() : !heldStreets_.value(e.row.MKOD).isEmpty();
    RowDelete refusal = RowDelete::Deleted;
    if (hasStreets) refusal = RowDelete::HasStreets;
    else if (e.origin && neighbourhoodInUse(connection(), e.row.MKOD)) refusal = RowDelete::InUse;
    if (refusal != RowDelete::Deleted) {
        shell::showWarning(rowDeleteMessage(refusal));
        return;
    }
    // The delete list gets the row as it was read, not as edited. A neighbourhood that was never
    // saved just disappears.
    if (e.origin) deletedNeighbourhoods_ << *e.origin;
    heldStreets_.remove(e.row.MKOD);
    // Without this, removeNeighbourhoodRow() would lead to keepShownStreets(), which would store
    // an empty list again under the deleted code.
    if (shownMKOD_ == e.row.MKOD) {
        streets_.clear();
        shownMKOD_ = 0;
    }
    removeNeighbourhoodRow(row);
}

void TFRMMAHCAD::deleteStreetRow()
{
    if (!CaddeSil->isEnabled()) return;
    const int row = currentStreetRow();
    if (row < 0) return;
    if (!shell::askYesNo(kStreetDeleteQuestion)) return;
    const StreetEntry e = streets_[row];
    // A street posted but never saved is no longer New yet has no origin; it too is dropped
    // without asking the database.
    if (e.state == RowState::New || !e.origin) {
        removeStreetRow(row);
        return;
    }
    // The check uses the codes as read. The delete itself waits for the save, which may still
    // refuse it and bring the row back.
    const RowDelete refusal = streetDeleteRefusal(connection(), e.origin->MKOD, e.origin->CKOD);
    if (refusal != RowDelete::Deleted) {
        shell::showWarning(rowDeleteMessage(refusal));
        return;
    }
    deletedStreets_ << *e.origin;
    removeStreetRow(row);
}

void TFRMMAHCAD::moveStreet()
{
    // Posting can remove rows, so the current row is asked for afterwards.
    if (!postStreets()) return;
    const int row = currentStreetRow();
    // Only a street the database holds can have properties to move.
    if (row < 0 || !streets_[row].origin) return;
    // Copied because saveHeld() may read everything again and replace the entry.
    const StreetRow source = streets_[row].row;
    // The move works on what the database holds: what is held here goes there first.
    if (!postNeighbourhoods() || !saveHeld()) return;
    if (openStreetMove) openStreetMove(source.MKOD, source.CKOD, source.CADDE);
    reread();
}

// Changes the held values in memory and leaves the row states alone; hasChanges() later finds the
// difference from the origin. The save is left to F5 or to a command that saves first.
void TFRMMAHCAD::applyRecalculation(const StreetRecalculation& choice)
{
    const auto raise = [&choice](QList<StreetEntry>& list) {
        for (StreetEntry& st : list) {
            // Without a neighbourhood in the choice, the streets of all neighbourhoods are
            // recalculated.
            if (choice.MKOD && st.row.MKOD != *choice.MKOD) continue;
            // A street with no value above zero is passed over, so the rounding step cannot give
            // it one.
            if (st.row.DEGER <= Money()) continue;
            st.row.DEGER = recalculatedStreetValue(st.row.DEGER, choice.percent, choice.step);
        }
    };
    raise(streets_);
    for (auto it = heldStreets_.begin(); it != heldStreets_.end(); ++it)
        if (it.key() != shownMKOD_) raise(it.value());
}

void TFRMMAHCAD::recalculate()
{
    // A value still being edited is posted first, so that the calculation starts from rows that
    // have been checked.
    if (!postBoth()) return;
    if (openRecalculation)
        openRecalculation([this](const StreetRecalculation& choice) { applyRecalculation(choice); });
    // applyRecalculation() changes the lists alone, so the rows on show are refilled here. The
    // other neighbourhoods are filled when they are next selected.
    for (int r = 0; r < streets_.size(); ++r) fillStreetRow(r);
}

void TFRMMAHCAD::yearValues()
{
    // The values per year are made from the current values the database holds.
    if (!postBoth() || !saveHeld()) return;
    if (openYearValues) openYearValues();
    // Brings the screen in line with whatever the database holds once the window is closed.
    reread();
}

void TFRMMAHCAD::exportAll()
{
    // What is being typed goes into the file when it can be taken; the export is not held up by
    // a row that cannot. The rows are those the screen holds, in its order.
    postBoth();
    QList<StreetExportRow> rows;
    for (const NeighbourhoodEntry& n : neighbourhoods_) {
        // The streets on show are in streets_ and not in heldStreets_. A neighbourhood without
        // streets adds no line to the export.
        const QList<StreetEntry> list = n.row.MKOD == shownMKOD_ ? streets_ : heldStreets_.value(n.row.MKOD);
        // The value is rounded to cents for the export; the held value keeps its precision.
        for (const StreetEntry& st : list) rows.append({n.row.MAHALLE, st.row.CADDE, st.row.DEGER.roundedToCents()});
    }
    exportStreetRows(rows);
}

} // namespace definitions
