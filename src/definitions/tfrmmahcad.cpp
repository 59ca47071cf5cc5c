#include "definitions/tfrmmahcad.h"

#include "definitions/pending_work.h"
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
constexpr int kCountColumn = 2;
// Street grid (name and count as above).
constexpr int kValueColumn = 1;

// The settlement kind is picked from its two words.
class SettlementKindDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(parent);
        box->addItems({settlementKindText(QStringLiteral("M")), settlementKindText(QStringLiteral("K"))});
        return box;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QComboBox*>(editor)->currentText());
    }
};

template <typename Screen>
Screen* registeredScreen(const QString& name)
{
    return dynamic_cast<Screen*>(shell::ScreenRegistry::instance().screen(name));
}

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

    auto* left = new QVBoxLayout;
    EdMahalleAra = new QLineEdit(this);
    EdMahalleAra->setPlaceholderText(QStringLiteral("Mahalle Adı"));
    MahalleGrid =
        makeStreetGrid(this, {QStringLiteral("MAHALLE ADI"), QStringLiteral("Yerleşim"), QStringLiteral("Em.Say")});
    MahalleGrid->setItemDelegateForColumn(kKindColumn, new SettlementKindDelegate(MahalleGrid));
    MahalleGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    MahalleSil = new QAction(QStringLiteral("Mahalle Sil"), this);
    MahalleGrid->addAction(MahalleSil);
    LbMahalleKod = new QLabel(this);
    left->addWidget(EdMahalleAra);
    left->addWidget(MahalleGrid, 1);
    left->addWidget(LbMahalleKod);
    panes->addLayout(left, 4);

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
    panes->addLayout(right, 5);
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
    connect(MahalleGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) neighbourhoodEdited(item->row(), item->column());
    });
    connect(CaddeGrid, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (!filling_) streetEdited(item->row(), item->column());
    });
    connect(EdMahalleAra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        for (int r = 0; r < neighbourhoods_.size(); ++r)
            if (neighbourhoods_[r].row.MAHALLE.startsWith(text)) return selectNeighbourhood(r);
    });
    connect(EdCaddeAra, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty()) return;
        for (int r = 0; r < streets_.size(); ++r)
            if (streets_[r].row.CADDE.startsWith(text)) return selectStreet(r);
    });
    MahalleGrid->installEventFilter(this);
    CaddeGrid->installEventFilter(this);

    openYearValues = [](PendingWork& work) {
        auto* w = registeredScreen<TFRMCDEGTAN>(QStringLiteral("TFRMCDEGTAN"));
        if (!w) return;
        w->workInside(&work);
        w->exec();
        w->workInside(nullptr);
    };
    openRecalculation = [](PendingWork& work) {
        auto* w = registeredScreen<TFRMDEGHES>(QStringLiteral("TFRMDEGHES"));
        if (!w) return;
        w->workInside(&work);
        w->exec();
        w->workInside(nullptr);
    };
    openStreetMove = [](PendingWork& work, int MKOD, int CKOD, const QString& name) {
        auto* w = registeredScreen<TFRMCADDEG>(QStringLiteral("TFRMCADDEG"));
        if (!w) return;
        w->setSource(MKOD, CKOD, name);
        w->workInside(&work);
        w->exec();
        w->workInside(nullptr);
    };
}

TFRMMAHCAD::~TFRMMAHCAD()
{
    dropWork();
}

db::Connection& TFRMMAHCAD::connection()
{
    return dm_.main();
}

void TFRMMAHCAD::guarded(const std::function<void()>& step)
{
    if (shell::runGuarded(step, mainConnectionOrNull(dm_))) return;
    // The failure rolled the unit back: what the grids show is read again from the database,
    // and the screen goes on in a new unit.
    const int m = currentNeighbourhoodRow();
    const int keepMKOD = m >= 0 ? neighbourhoods_[m].row.MKOD : 0;
    const int s = currentStreetRow();
    const int keepCKOD = s >= 0 ? streets_[s].row.CKOD : 0;
    shell::runGuarded([=, this] {
        if (!work_ || !isVisible()) return;
        work_->ensureOpen();
        SORGULA(keepMKOD, keepCKOD);
    }, mainConnectionOrNull(dm_));
}

// --- opening and closing ----------------------------------------------------------------------

void TFRMMAHCAD::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    guarded([this] { activate(); });
}

void TFRMMAHCAD::hideEvent(QHideEvent* event)
{
    // Closed other than by F5 or F6: what is pending is given up.
    dropWork();
    ZForm::hideEvent(event);
}

void TFRMMAHCAD::dropWork()
{
    if (!work_) return;
    // When the program ended while the screen was open, the connection went and the unit with it.
    if (onMainConnection(dm_, *work_)) shell::runGuarded([this] { work_->rollback(); }, mainConnectionOrNull(dm_));
    else work_->abandon();
    work_.reset();
}

void TFRMMAHCAD::activate()
{
    Tag = 0;
    work_ = std::make_unique<PendingWork>(connection());
    work_->ensureOpen();
    filling_ = true;
    EdMahalleAra->clear();
    EdCaddeAra->clear();
    filling_ = false;
    SORGULA(0, 0);
    HAKVER();
}

void TFRMMAHCAD::HAKVER()
{
    // F5 follows the add letter first; the change letter decides.
    shell::applyRights(settings_, kStreetsRightCode,
                       {{BtnKayit, shell::Right::Add}, {BtnKayit, shell::Right::Change}});
    if (settings_.loginsOn()) {
        const bool mayDelete = shell::isAllowed(settings_, kStreetsRightCode, shell::Right::Delete);
        MahalleSil->setEnabled(mayDelete);
        CaddeSil->setEnabled(mayDelete);
    }
}

// --- reading ------------------------------------------------------------------------------------

void TFRMMAHCAD::SORGULA(int keepMKOD, int keepCKOD)
{
    neighbourhoods_.clear();
    for (const NeighbourhoodRow& n : neighbourhoods(connection())) neighbourhoods_.append({n, RowState::Clean});
    filling_ = true;
    MahalleGrid->setRowCount(int(neighbourhoods_.size()));
    int current = neighbourhoods_.isEmpty() ? -1 : 0;
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        fillNeighbourhoodRow(r);
        if (neighbourhoods_[r].row.MKOD == keepMKOD) current = r;
    }
    if (current >= 0) MahalleGrid->setCurrentCell(current, kNameColumn);
    filling_ = false;
    showNeighbourhoodCounts();
    readStreets(keepCKOD);
}

void TFRMMAHCAD::readStreets(int keepCKOD)
{
    const int m = currentNeighbourhoodRow();
    const bool saved = m >= 0 && neighbourhoods_[m].state == RowState::Clean;
    streets_.clear();
    if (saved)
        for (const StreetRow& s : streetsOf(connection(), neighbourhoods_[m].row.MKOD))
            streets_.append({s, RowState::Clean});
    filling_ = true;
    CaddeGrid->setRowCount(int(streets_.size()));
    int current = streets_.isEmpty() ? -1 : 0;
    for (int r = 0; r < streets_.size(); ++r) {
        fillStreetRow(r);
        if (streets_[r].row.CKOD == keepCKOD) current = r;
    }
    if (current >= 0) CaddeGrid->setCurrentCell(current, kNameColumn);
    filling_ = false;
    LbMahalleAdi->setText(m >= 0 ? neighbourhoods_[m].row.MAHALLE : QString());
    showStreetCounts();
    showCodes();
}

void TFRMMAHCAD::fillNeighbourhoodRow(int row)
{
    const bool was = filling_;
    filling_ = true;
    const NeighbourhoodRow& n = neighbourhoods_[row].row;
    setGridCell(MahalleGrid, row, kNameColumn, n.MAHALLE, true);
    setGridCell(MahalleGrid, row, kKindColumn, settlementKindText(n.YTUR), true);
    if (!MahalleGrid->item(row, kCountColumn)) setGridCell(MahalleGrid, row, kCountColumn, QString(), false);
    filling_ = was;
}

void TFRMMAHCAD::fillStreetRow(int row)
{
    const bool was = filling_;
    filling_ = true;
    const StreetRow& s = streets_[row].row;
    setGridCell(CaddeGrid, row, kNameColumn, s.CADDE, true);
    setGridCell(CaddeGrid, row, kValueColumn, s.DEGER.toDisplay(), true);
    if (!CaddeGrid->item(row, kCountColumn)) setGridCell(CaddeGrid, row, kCountColumn, QString(), false);
    filling_ = was;
}

void TFRMMAHCAD::showCounts()
{
    showNeighbourhoodCounts();
    showStreetCounts();
}

// One grouped count per grid, not one query per row; unticked, the columns stay empty.
void TFRMMAHCAD::showNeighbourhoodCounts()
{
    const bool shown = ZerpaSayilari->isChecked();
    const QHash<int, int> counts = shown ? propertyCountsByNeighbourhood(connection()) : QHash<int, int>();
    const bool was = filling_;
    filling_ = true;
    for (int r = 0; r < neighbourhoods_.size(); ++r) {
        const bool counted = shown && neighbourhoods_[r].state != RowState::New;
        setGridCell(MahalleGrid, r, kCountColumn,
                    counted ? QString::number(counts.value(neighbourhoods_[r].row.MKOD)) : QString(), false);
    }
    filling_ = was;
}

void TFRMMAHCAD::showStreetCounts()
{
    const int m = currentNeighbourhoodRow();
    const bool shown = ZerpaSayilari->isChecked() && m >= 0 && neighbourhoods_[m].state != RowState::New;
    const QHash<int, int> counts = shown ? propertyCountsByStreet(connection(), neighbourhoods_[m].row.MKOD)
                                         : QHash<int, int>();
    const bool was = filling_;
    filling_ = true;
    for (int r = 0; r < streets_.size(); ++r) {
        const bool counted = shown && streets_[r].state != RowState::New;
        setGridCell(CaddeGrid, r, kCountColumn, counted ? QString::number(counts.value(streets_[r].row.CKOD)) : QString(),
                    false);
    }
    filling_ = was;
}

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
        e.row.MAHALLE = text.left(kNeighbourhoodNameWidth);
    } else if (column == kKindColumn) {
        if (text == settlementKindText(QStringLiteral("K")) || text == settlementKindText(QStringLiteral("M")))
            e.row.YTUR = settlementKindLetter(text);
    } else {
        return;
    }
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
        if (const std::optional<Money> value = typedSquareMetreValue(text)) {
            e.row.DEGER = *value;
            changed = true;
        }
    }
    if (changed && e.state == RowState::Clean) e.state = RowState::Modified;
    fillStreetRow(row);
}

bool TFRMMAHCAD::postNeighbourhood(int row)
{
    if (row < 0 || row >= neighbourhoods_.size()) return true;
    NeighbourhoodEntry& e = neighbourhoods_[row];
    if (e.state == RowState::Clean) return true;
    // A row appended and left untouched goes away, as the grids always did.
    if (e.state == RowState::New && e.row.MAHALLE.trimmed().isEmpty() && e.row.YTUR.isEmpty()) {
        removeNeighbourhoodRow(row);
        return true;
    }
    work_->ensureOpen();
    const RowSave saved = e.state == RowState::New ? insertNeighbourhood(connection(), e.row)
                                                   : updateNeighbourhood(connection(), e.row);
    if (saved == RowSave::EmptyName) return false;
    e.state = RowState::Clean;
    fillNeighbourhoodRow(row);
    showCodes();
    return true;
}

bool TFRMMAHCAD::postStreet(int row)
{
    if (row < 0 || row >= streets_.size()) return true;
    StreetEntry& e = streets_[row];
    if (e.state == RowState::Clean) return true;
    if (e.state == RowState::New && e.row.CADDE.trimmed().isEmpty() && e.row.DEGER.isZero()) {
        removeStreetRow(row);
        return true;
    }
    work_->ensureOpen();
    const RowSave saved =
        e.state == RowState::New ? insertStreet(connection(), e.row) : updateStreet(connection(), e.row);
    if (saved == RowSave::EmptyName) return false;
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
            selectStreet(row);
            return false;
        }
    }
    return true;
}

bool TFRMMAHCAD::postNeighbourhoods()
{
    for (int row = int(neighbourhoods_.size()) - 1; row >= 0; --row) {
        if (!postNeighbourhood(row)) {
            selectNeighbourhood(row);
            return false;
        }
    }
    return true;
}

bool TFRMMAHCAD::postBoth()
{
    return postStreets() && postNeighbourhoods();
}

void TFRMMAHCAD::neighbourhoodLeft(int previous, int previousColumn)
{
    // The streets being edited belong to the neighbourhood left; then that neighbourhood.
    const bool posted = postStreets() && postNeighbourhood(previous);
    if (!posted) {
        // Refused (an empty name): the cursor stays on the row being edited.
        filling_ = true;
        MahalleGrid->setCurrentCell(previous, previousColumn);
        filling_ = false;
        return;
    }
    readStreets(0);
}

void TFRMMAHCAD::streetLeft(int previous, int previousColumn)
{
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
    const bool wasCurrent = row == MahalleGrid->currentRow();
    const bool was = filling_;
    filling_ = true;
    neighbourhoods_.removeAt(row);
    MahalleGrid->removeRow(row);
    if (wasCurrent && !neighbourhoods_.isEmpty())
        MahalleGrid->setCurrentCell(std::min(row, int(neighbourhoods_.size()) - 1), kNameColumn);
    filling_ = was;
    if (wasCurrent) readStreets(0);
}

void TFRMMAHCAD::removeStreetRow(int row)
{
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
    if (!postBoth()) return;
    neighbourhoods_.append({NeighbourhoodRow{}, RowState::New});
    const int row = int(neighbourhoods_.size()) - 1;
    filling_ = true;
    MahalleGrid->insertRow(row);
    fillNeighbourhoodRow(row);
    MahalleGrid->setCurrentCell(row, kNameColumn);
    filling_ = false;
    readStreets(0);
}

void TFRMMAHCAD::appendStreet()
{
    // A street needs its neighbourhood saved first.
    if (!postNeighbourhood(currentNeighbourhoodRow())) return;
    const int m = currentNeighbourhoodRow();
    if (m < 0 || neighbourhoods_[m].state != RowState::Clean || neighbourhoods_[m].row.MKOD <= 0) return;
    if (!postStreets()) return;
    StreetRow fresh;
    fresh.MKOD = neighbourhoods_[m].row.MKOD;
    streets_.append({fresh, RowState::New});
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
        if (key->key() == Qt::Key_Insert || (key->key() == Qt::Key_Down && (atEnd || grid->rowCount() == 0))) {
            guarded([this, watched] {
                if (watched == MahalleGrid) appendNeighbourhood();
                else appendStreet();
            });
            return true;
        }
    }
    if (watched == CaddeGrid && event->type() == QEvent::FocusIn) {
        // Leaving the neighbourhood grid saves the neighbourhood being edited.
        bool posted = true;
        guarded([this, &posted] { posted = postNeighbourhood(currentNeighbourhoodRow()); });
        if (!posted) MahalleGrid->setFocus();
    }
    return ZForm::eventFilter(watched, event);
}

void TFRMMAHCAD::streetMenu(const QPoint& at)
{
    QMenu menu(this);
    if (CaddeGrid->columnAt(at.x()) == kValueColumn) {
        menu.addAction(YenidenHesapla);
    } else {
        menu.addAction(CaddeSil);
        menu.addAction(ZerpaDegistir);
    }
    menu.exec(CaddeGrid->viewport()->mapToGlobal(at));
}

// --- commands -----------------------------------------------------------------------------------

void TFRMMAHCAD::save()
{
    // A row that cannot be saved (an empty name) keeps the screen open on it.
    if (!postBoth()) return;
    work_->commit();
    closeFromButton(1);
}

void TFRMMAHCAD::cancel()
{
    work_->rollback();
    closeFromButton(0);
}

void TFRMMAHCAD::deleteNeighbourhoodRow()
{
    if (!MahalleSil->isEnabled()) return;
    const int row = currentNeighbourhoodRow();
    if (row < 0) return;
    if (!shell::askYesNo(kStreetDeleteQuestion)) return;
    if (neighbourhoods_[row].state == RowState::New) {
        removeNeighbourhoodRow(row);
        return;
    }
    if (!postStreets()) return;
    work_->ensureOpen();
    const RowDelete result = deleteNeighbourhood(connection(), neighbourhoods_[row].row.MKOD);
    if (result != RowDelete::Deleted) {
        shell::showWarning(rowDeleteMessage(result));
        return;
    }
    removeNeighbourhoodRow(row);
}

void TFRMMAHCAD::deleteStreetRow()
{
    if (!CaddeSil->isEnabled()) return;
    const int row = currentStreetRow();
    if (row < 0) return;
    if (!shell::askYesNo(kStreetDeleteQuestion)) return;
    if (streets_[row].state == RowState::New) {
        removeStreetRow(row);
        return;
    }
    work_->ensureOpen();
    const StreetRow& s = streets_[row].row;
    const RowDelete result = deleteStreet(connection(), s.MKOD, s.CKOD);
    if (result != RowDelete::Deleted) {
        shell::showWarning(rowDeleteMessage(result));
        return;
    }
    removeStreetRow(row);
}

void TFRMMAHCAD::moveStreet()
{
    if (!postStreets()) return;
    const int row = currentStreetRow();
    if (row < 0 || streets_[row].state != RowState::Clean) return;
    const StreetRow source = streets_[row].row;
    work_->ensureOpen();
    if (openStreetMove) openStreetMove(*work_, source.MKOD, source.CKOD, source.CADDE);
    reread();
}

void TFRMMAHCAD::recalculate()
{
    if (!postBoth()) return;
    work_->ensureOpen();
    if (openRecalculation) openRecalculation(*work_);
    reread();
}

void TFRMMAHCAD::yearValues()
{
    if (!postBoth()) return;
    work_->ensureOpen();
    if (openYearValues) openYearValues(*work_);
    reread();
}

void TFRMMAHCAD::exportAll()
{
    // What is being typed goes into the file when it can be saved; the export is not held up
    // by a row that cannot.
    postBoth();
    exportStreets(connection());
}

void TFRMMAHCAD::reread()
{
    const int m = currentNeighbourhoodRow();
    const int s = currentStreetRow();
    const int keepMKOD = m >= 0 ? neighbourhoods_[m].row.MKOD : 0;
    const int keepCKOD = s >= 0 ? streets_[s].row.CKOD : 0;
    if (!isVisible()) return;
    work_->ensureOpen();
    SORGULA(keepMKOD, keepCKOD);
}

} // namespace definitions
