/*
 * Runs editable grids whose rows are held in memory, and the screens that write those rows to the
 * database. A typed text goes from the cell editor through the delegate's parsing to the model's
 * setData, which hands the value to the current row; leaving the row posts it, and saveChanges
 * writes all grids in one transaction. The model keeps no copy of the rows, so whatever changes
 * them calls refresh() afterwards. That resets the view and puts its cursor back, with moving_ set
 * so the cursor's own move is not taken for the user's. Rows need the connection activate() gives
 * them before they are read.
 */
#include "definitions/reference_grid.h"

#include "platform/db/db_error.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/status_hint.h"
#include "shell/undm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QHideEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTimer>

namespace definitions {

namespace {

bool numeric(FieldKind kind)
{
    return kind == FieldKind::Integer || kind == FieldKind::Amount || kind == FieldKind::Rate;
}

} // namespace

// --- model ----------------------------------------------------------------------------------

ReferenceModel::ReferenceModel(ReferenceGrid& grid) : grid_(grid)
{
    // Maps grid columns to field numbers, leaving out fields without a title: titles "A", "", "C"
    // give {0, 2}, so grid column 1 is field 2. The map is built once, so the table's fields must
    // not change afterwards.
    const auto& fields = grid_.rows().table().fields;
    for (int i = 0; i < fields.size(); ++i)
        if (!fields[i].title.isEmpty()) columns_ << i;
}

int ReferenceModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : grid_.rows().size();
}

int ReferenceModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_.size();
}

// Finds the grid column by the field's column name. A ChoiceText field carries the name of the
// field it describes, so stored() is asked too; -1 means the field is unknown, untitled or not
// stored.
int ReferenceModel::columnOf(const QString& column) const
{
    const auto& fields = grid_.rows().table().fields;
    for (int c = 0; c < columns_.size(); ++c)
        if (fields[columns_[c]].column == column && fields[columns_[c]].stored()) return c;
    return -1;
}

QVariant ReferenceModel::data(const QModelIndex& index, int role) const
{
    const ReferenceRows& rows = grid_.rows();
    // The rows change before the model is reset, and after a cursor move the reset is even queued,
    // so the view can still ask for a row that is gone.
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= columns_.size()) return {};
    const ReferenceField& field = rows.table().fields[columns_[index.column()]];
    if (role == Qt::TextAlignmentRole)
        return numeric(field.kind) ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    if (field.kind == FieldKind::ChoiceText) {
        // The name beside a code: the choice text of the field it names.
        const int source = rows.table().indexOf(field.column);
        if (source < 0) return {};
        // Works on a copy of the source field, turned into a ChoiceText so that displayText gives
        // the name for the code. Choices set on the describing field replace the source's own.
        ReferenceField shown = rows.table().fields[source];
        shown.kind = FieldKind::ChoiceText;
        if (!field.choices.isEmpty()) shown.choices = field.choices;
        return displayText(shown, rows.row(index.row())[source]);
    }
    const QVariant& value = rows.row(index.row())[columns_[index.column()]];
    return role == Qt::EditRole ? editText(field, value) : displayText(field, value);
}

QVariant ReferenceModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= columns_.size()) return {};
    return grid_.rows().table().fields[columns_[section]].title;
}

Qt::ItemFlags ReferenceModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    const ReferenceRows& rows = grid_.rows();
    if (!index.isValid() || index.row() >= rows.size() || index.column() >= columns_.size()) return flags;
    const ReferenceField& field = rows.table().fields[columns_[index.column()]];
    if (!field.stored() || !field.editable) return flags;
    const bool newRow = index.row() == rows.current() && rows.state() == ReferenceRows::State::Insert;
    // A new row needs only the right to insert, and all its stored, editable fields can be typed.
    // In an existing row the right to change is needed, and a field marked editableWhenNew is
    // locked, so such a field can be typed only until its row is posted.
    if (newRow ? grid_.canInsert() : (grid_.canChange() && !field.editableWhenNew)) flags |= Qt::ItemIsEditable;
    return flags;
}

// The order matters: beforeEdit may post a master row first, then the edited row is made current,
// because setValue writes to the current row only. A refusal at either step leaves the value
// untaken.
bool ReferenceModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable)) return false;
    if (grid_.beforeEdit && !grid_.beforeEdit()) return false;
    if (index.row() != grid_.rows().current() && !grid_.selectRow(index.row())) return false;
    if (!ReferenceGrid::report(grid_.rows().setValue(columns_[index.column()], value))) return false;
    // The whole row is announced, not just the cell, since a ChoiceText column beside it may show
    // a name derived from the value just set.
    rowChanged(index.row());
    return true;
}

// Nothing happens between begin and end because the rows have already changed. The reset makes the
// view drop its current index, so callers go through the grid's refresh(), which sets it again.
void ReferenceModel::reset()
{
    beginResetModel();
    endResetModel();
}

void ReferenceModel::rowChanged(int row)
{
    if (row < 0 || row >= rowCount() || columns_.isEmpty()) return;
    emit dataChanged(index(row, 0), index(row, columns_.size() - 1));
}

// --- delegate -------------------------------------------------------------------------------

ReferenceDelegate::ReferenceDelegate(ReferenceGrid& grid) : QStyledItemDelegate(&grid), grid_(grid)
{
}

QWidget* ReferenceDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    // fieldOf gives -1 for a column outside the map, and such a cell gets no editor.
    const int f = grid_.model().fieldOf(index.column());
    if (f < 0) return nullptr;
    const ReferenceField& field = grid_.rows().table().fields[f];
    if (field.kind == FieldKind::Choice) {
        auto* box = new QComboBox(parent);
        for (const Choice& c : field.choices) box->addItem(c.text, c.value);
        grid_.noteEditor(box);
        return box;
    }
    auto* line = new QLineEdit(parent);
    // The validators only limit which characters can be typed; parseFieldText decides later
    // whether the text is a value. An Integer of width 3 takes at most three digits, and one
    // without a width five. Only an Amount accepts a leading minus.
    switch (field.kind) {
    case FieldKind::Integer:
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("\\d{0,%1}").arg(field.width > 0 ? field.width : 5)), line));
        break;
    case FieldKind::Amount:
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9.,]*")), line));
        break;
    case FieldKind::Rate:
        line->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), line));
        break;
    case FieldKind::Date:
        shell::makeDateField(line, field.title);
        break;
    default:
        if (field.width > 0) line->setMaxLength(field.width);
        break;
    }
    grid_.noteEditor(line);
    return line;
}

void ReferenceDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const int f = grid_.model().fieldOf(index.column());
    if (f < 0 || index.row() >= grid_.rows().size()) return;
    const ReferenceField& field = grid_.rows().table().fields[f];
    const QVariant value = grid_.rows().row(index.row())[f];
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // Starts with nothing chosen, so a null value or one not among the choices shows an empty
        // box. Values are compared as text, so a number 1 matches a choice holding "1".
        box->setCurrentIndex(-1);
        for (int i = 0; i < field.choices.size(); ++i)
            if (!value.isNull() && field.choices[i].value.toString() == value.toString()) box->setCurrentIndex(i);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        line->setText(editText(field, value));
    }
}

// Each early return leaves the model untouched, so the row keeps its old value. The value reaches
// the rows only through the model's setData, which applies the rights and the hooks.
void ReferenceDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const int f = grid_.model().fieldOf(index.column());
    if (f < 0) return;
    const ReferenceField& field = grid_.rows().table().fields[f];
    QVariant value;
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
        // A box still without a choice must not overwrite a value that was not in the list.
        if (box->currentIndex() < 0) return;
        value = box->currentData();
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) {
        QString text = line->text();
        // An empty date field still shows its separators.
        if (field.kind == FieldKind::Date && QString(text).remove(u'.').trimmed().isEmpty()) text.clear();
        // The text is compared with what the editor was filled with, so opening a cell and leaving
        // it unchanged does not start an edit or have a master row posted.
        const QVariant before = grid_.rows().row(index.row())[f];
        if (text.trimmed() == editText(field, before).trimmed()) return;   // nothing typed
        if (const shell::DateField* date = shell::dateFieldOf(line); date && !text.isEmpty()) {
            // A date typed in part or no day at all is named, and changes nothing.
            if (const QString problem = date->problem(); !problem.isEmpty()) {
                shell::showWarning(problem);
                return;
            }
        }
        QString why;
        const auto parsed = parseFieldText(field, text, &why);
        if (!parsed) {
            shell::showWarning(why.isEmpty() ? kInvalidValueMessage : kInvalidValueMessage + "\n" + why);
            return;
        }
        value = *parsed;
    } else {
        return;
    }
    model->setData(index, value, Qt::EditRole);
}

// --- grid -----------------------------------------------------------------------------------

ReferenceGrid::ReferenceGrid(ReferenceTable table, QWidget* parent)
    : QTableView(parent), rows_(std::make_unique<ReferenceRows>(std::move(table)))
{
    // The model reads the table's fields in its constructor, so rows_ has to exist already; the
    // initialiser list makes it.
    model_ = std::make_unique<ReferenceModel>(*this);
    // The delegate is also a QObject child of the grid. Its unique_ptr frees it while the grid's
    // members are destroyed, which takes it off the child list before the base destructor deletes
    // the children.
    delegate_ = std::make_unique<ReferenceDelegate>(*this);
    setModel(model_.get());
    setItemDelegate(delegate_.get());
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    // Rows are added only by a key: the status bar says which while the grid has the focus.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { followFocus(now); });
}

ReferenceGrid::~ReferenceGrid()
{
    shell::StatusHint::instance().clear(this);
    // The view lets go of the model and the delegate before they are freed.
    setItemDelegate(nullptr);
    setModel(nullptr);
}

void ReferenceGrid::setRights(bool insert, bool change, bool remove)
{
    canInsert_ = insert;
    canChange_ = change;
    canDelete_ = remove;
    // The hint lists only keys the user may use, so it is worked out again at once if the focus is
    // already in the grid.
    followFocus(QApplication::focusWidget());
}

void ReferenceGrid::setKeyDelete(bool on)
{
    keyDelete_ = on;
    followFocus(QApplication::focusWidget());
}

QString ReferenceGrid::keysHint() const
{
    QStringList keys;
    if (canInsert_) keys << QStringLiteral("Ins: Yeni Satır");
    // Names one way of deleting at most: the key where it is switched on, otherwise the right
    // click, and that only if the grid has a pop-up item. With insert and delete allowed but
    // neither way set up, the hint shows Ins, Enter and Esc.
    if (canDelete_ && keyDelete_) keys << QStringLiteral("Ctrl+Del: Satırı Sil");
    else if (canDelete_ && contextMenuPolicy() == Qt::ActionsContextMenu && !actions().isEmpty())
        keys << QStringLiteral("Sağ Tık: Satırı Sil");
    if (canInsert_ || canChange_) keys << QStringLiteral("Enter: Hücreyi Onayla");
    if (canInsert_ || canChange_) keys << QStringLiteral("Esc: Satırdaki Değişiklikten Vazgeç");
    return keys.join(QStringLiteral("   "));
}

void ReferenceGrid::followFocus(QWidget* now)
{
    auto& hint = shell::StatusHint::instance();
    // A cell editor is a descendant of the grid, so the hint stays while a cell is being typed
    // into.
    if (now && (now == this || isAncestorOf(now))) hint.show(this, keysHint());
    else hint.clear(this);
}

// Turns a row outcome into a yes or no for the caller. Refused is the silent case; Warned and
// Failed show their message first, so callers must not show it again.
bool ReferenceGrid::report(const RowResult& result)
{
    switch (result.kind) {
    case RowResult::Done: return true;
    case RowResult::Refused: return false;
    case RowResult::Warned: shell::showWarning(result.message); return false;
    case RowResult::Failed: shell::showUnexpectedError(result.message); return false;
    }
    return false;
}

void ReferenceGrid::reload()
{
    rows_->reload();
    refresh();
}

void ReferenceGrid::refresh(int column)
{
    // The reset and setCurrentIndex both reach currentChanged, which would otherwise treat them as
    // the user leaving a row. The former flag is restored instead of cleared, so a refresh inside
    // another leaves the announcement to the outer one.
    const bool was = moving_;
    moving_ = true;
    // Read before the reset, which clears the current index. Without a current index the column is
    // -1 and becomes 0; a column 5 in a grid of three columns ends up as 2 below.
    if (column < 0) column = std::max(currentIndex().column(), 0);
    model_->reset();
    if (rows_->current() >= 0 && model_->columnCount() > 0)
        setCurrentIndex(model_->index(rows_->current(), std::min(column, model_->columnCount() - 1)));
    moving_ = was;
    followCurrent();
}

void ReferenceGrid::followCurrent()
{
    if (!moving_ && currentRowChanged) currentRowChanged();
}

void ReferenceGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // By now the view's cursor has moved but the rows still hold the old current row. Equal rows
    // mean a move along the same row, which posts nothing.
    if (moving_ || !current.isValid() || current.row() == rows_->current()) return;
    if (leavingRow && !leavingRow()) {
        // The view has already moved, so the queued refresh brings its cursor back to the row the
        // rows still hold as current.
        QTimer::singleShot(0, this, [this] { refresh(); });
        return;
    }
    const int before = rows_->size();
    const RowResult result = rows_->setCurrent(current.row());
    // The view is told after this handler: changing the model inside it would pull the
    // selection from under the view.
    QTimer::singleShot(0, this, [this] { refresh(); });
    // Details follow at once when the move succeeded and the number of rows stayed the same. If it
    // changed, the view's row numbers are out of date, and the queued refresh announces the row
    // once they agree again.
    if (result.ok() && before == rows_->size()) followCurrent();
    report(result);
}

// Moves the current row from code, with the same question to leavingRow as a move by the user. The
// refresh comes whatever the result, so the cursor shows the row that is really current before a
// message appears.
bool ReferenceGrid::selectRow(int row)
{
    if (row == rows_->current()) return true;
    if (leavingRow && !leavingRow()) return false;
    const RowResult result = rows_->setCurrent(row);
    refresh();
    return report(result);
}

bool ReferenceGrid::appendRow()
{
    if (!canInsert_) return false;
    if (beforeEdit && !beforeEdit()) return false;
    // An untouched new row is exempt: leavingRow is not asked about a row in which nothing has
    // been typed.
    if (leavingRow && !rows_->untouchedInsert() && !leavingRow()) return false;
    const RowResult result = rows_->append();
    // A new row is typed from its first column on, wherever the cursor stood.
    int first = 0;
    while (first < model_->columnCount() - 1 && isColumnHidden(first)) ++first;
    // With columns 0 and 1 of four hidden, the cursor starts in column 2. If the append failed, -1
    // keeps it in the column where it stood.
    refresh(result.ok() ? first : -1);
    return report(result);
}

bool ReferenceGrid::typeText(const QString& column, const QString& text)
{
    const int f = rows_->table().indexOf(column);
    if (f < 0 || rows_->current() < 0) return false;
    QString why;
    const auto parsed = parseFieldText(rows_->table().fields[f], text, &why);
    if (!parsed) {
        shell::showWarning(why.isEmpty() ? kInvalidValueMessage : kInvalidValueMessage + "\n" + why);
        return false;
    }
    // A field the grid does not show as a stored column cannot be typed into. The value then takes
    // the same way as one from the cell editor, with rights and beforeEdit applied.
    const int gridColumn = model_->columnOf(column);
    if (gridColumn < 0) return false;
    return model_->setData(model_->index(rows_->current(), gridColumn), *parsed, Qt::EditRole);
}

void ReferenceGrid::noteEditor(QWidget* editor)
{
    openEditor_ = editor;
}

void ReferenceGrid::closeOpenEditor(bool commit)
{
    // The member is cleared before anything is committed, so a call that comes back here during
    // the commit finds no editor. Qt deletes a closed editor later, so the pointer may outlive the
    // editing; the state check covers that.
    QWidget* editor = openEditor_.data();
    openEditor_.clear();
    if (!editor || state() != QAbstractItemView::EditingState) return;
    if (commit) commitData(editor);
    closeEditor(editor, commit ? QAbstractItemDelegate::NoHint : QAbstractItemDelegate::RevertModelCache);
}

bool ReferenceGrid::postPending()
{
    // What is typed into an open cell editor belongs to the row.
    closeOpenEditor(true);
    // The refresh follows even a refused post, so the cells show what the row holds, and it comes
    // before the message.
    const RowResult result = rows_->post();
    refresh();
    return report(result);
}

void ReferenceGrid::cancelPending()
{
    closeOpenEditor(false);
    rows_->cancel();
    refresh();
}

bool ReferenceGrid::deleteCurrent()
{
    if (!canDelete_ || rows_->current() < 0) return false;
    closeOpenEditor(false);
    // A new row was never stored, so it is dropped without a refusal check or a question, even if
    // values were typed into it.
    if (rows_->state() == ReferenceRows::State::Insert) {
        cancelPending();
        return true;
    }
    const QString refusal = rows_->deleteRefusal();
    if (!refusal.isEmpty()) {
        shell::showWarning(refusal);
        return false;
    }
    if (!shell::askYesNo(kDeleteQuestion)) return false;
    const RowResult result = rows_->removeCurrent();
    refresh();
    return report(result);
}

void ReferenceGrid::keyPressEvent(QKeyEvent* event)
{
    // The keypad flag is masked out, so Insert, Down and Delete on the numeric pad work like the
    // main keys.
    const auto mods = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Insert && mods == Qt::NoModifier) {
        appendRow();
        event->accept();
        return;
    }
    // On the last row Down adds a row, but not below a new row still untouched, or holding the key
    // would pile up empty ones. In an empty grid with no current row, -1 equals 0 - 1, so Down
    // adds the first row.
    if (event->key() == Qt::Key_Down && mods == Qt::NoModifier && rows_->current() == rows_->size() - 1 &&
        canInsert_ && !rows_->untouchedInsert()) {
        appendRow();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && mods == Qt::ControlModifier) {
        // Deleting by key only where the screen allows it; elsewhere it is refused silently.
        if (keyDelete_) shell::runGuarded([this] { deleteCurrent(); });
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Esc acts in two steps: the first drops the row's pending edit, and the next one, with
        // nothing being edited, passes on to the screen.
        if (rows_->editing()) {
            cancelPending();
            event->accept();
        } else {
            event->ignore();   // the screen's own Esc
        }
        return;
    }
    QTableView::keyPressEvent(event);
}

// --- screen ---------------------------------------------------------------------------------

ReferenceScreen::ReferenceScreen(shell::TDM& dm, shell::GlobalSettings& settings, const QString& rightCode,
                                 QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings), rightCode_(rightCode)
{
    setScreenRight(rightCode);
}

// The order of the calls counts: saving walks the list backwards, so a master has to be added
// before its details. The list does not own the grids; their Qt parent does.
ReferenceGrid* ReferenceScreen::addGrid(ReferenceTable table, QWidget* parent)
{
    auto* grid = new ReferenceGrid(std::move(table), parent);
    grids_ << grid;
    return grid;
}

void ReferenceScreen::bindSaveAndCancel(QPushButton* save, QPushButton* cancel)
{
    saveButton_ = save;
    bindCommand(shell::Command::Save, save, [this] { KAYITISLEMI(); }, {rightCode_, shell::Right::Change});
    bindCommand(shell::Command::Cancel, cancel, [this] { IPTAL(); });
}

QAction* ReferenceScreen::addDeleteItem(ReferenceGrid* grid, const QString& caption)
{
    auto* item = new QAction(caption, grid);
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(item);
    connect(item, &QAction::triggered, this, [this, item, grid] {
        if (!item->isEnabled() || !mayOpen()) return;
        shell::runGuarded([grid] { grid->deleteCurrent(); });
    });
    deleteItems_.append({item, grid});
    return item;
}

// Ties two grids together through their hooks. Each hook holds one function, so linking a second
// detail to the same master replaces the first one's currentRowChanged and leavingRow. A detail
// may itself be the master of a third grid, since that uses its other two hooks.
void ReferenceScreen::linkDetail(ReferenceGrid* master, const QString& masterColumn, ReferenceGrid* detail,
                                 const QString& detailColumn)
{
    // The master row's key, null while it is new: a null key shows no details.
    const auto masterKey = [master, masterColumn]() -> QVariant {
        const ReferenceRows& rows = master->rows();
        if (rows.current() < 0 || rows.state() == ReferenceRows::State::Insert) return {};
        return rows.value(rows.current(), masterColumn);
    };
    const auto follow = [detail, detailColumn, masterKey] {
        const QVariant key = masterKey();
        const db::Params scope = {{detailColumn, key}};
        // The master announces its row after every refresh, also after a post or a cancel, so the
        // details are read again only when the key differs.
        if (detail->rows().scope() == scope) return;
        detail->rows().setScope(scope);
        detail->reload();
    };
    master->currentRowChanged = [follow] { follow(); };
    master->leavingRow = [detail] { return detail->postPending(); };
    detail->beforeEdit = [master, follow, masterKey] {
        // For a first detail under a new master, the master is posted, which ends its Insert state
        // and gives it a key; follow() then scopes the details to that key before the edit goes
        // on. Without a key the edit is refused.
        if (master->rows().editing() && !master->postPending()) return false;
        if (masterKey().isNull()) return false;
        follow();
        return true;
    };
}

// All grids get the connection and lose their old changes before any is read, because reading a
// master can make its detail read as well. prepare() comes before the reading since it may set
// scopes.
void ReferenceScreen::activate()
{
    db::Connection& connection = dm_.main();
    for (ReferenceGrid* g : grids_) {
        g->rows().setConnection(connection);
        g->rows().discardChanges();
    }
    prepare();
    for (ReferenceGrid* g : grids_) g->reload();
    afterReload();
    HAKVER();
}

void ReferenceScreen::discardChanges()
{
    for (ReferenceGrid* g : grids_) {
        // The open editor and the row being edited go first, then the posted changes the rows
        // hold.
        g->cancelPending();
        g->rows().discardChanges();
    }
}

bool ReferenceScreen::hasChanges() const
{
    for (const ReferenceGrid* g : grids_)
        if (g->rows().editing() || g->rows().hasChanges()) return true;
    return false;
}

// Rows are posted before the transaction opens, so the warnings a post may show never keep it
// open. The messages about the result come after the try block for the same reason, when the
// transaction has ended.
bool ReferenceScreen::saveChanges()
{
    // Details before their masters, as the rows were entered.
    for (auto it = grids_.crbegin(); it != grids_.crend(); ++it)
        if (!(*it)->postPending()) return false;
    if (!hasChanges()) return true;
    SaveResult result;
    try {
        db::Transaction unit(dm_.main());
        // Stops at the first grid that does not succeed. With grids 0, 1 and 2 the order is 2, 1,
        // 0; if 1 is refused, 0 is not tried, commit is skipped, and the transaction's destructor
        // rolls back what 2 wrote.
        for (auto it = grids_.crbegin(); it != grids_.crend() && result.ok(); ++it)
            result = (*it)->rows().saveChanges();
        if (result.ok()) unit.commit();
    } catch (const db::DbError& e) {
        // Nothing was written; what was typed stays on the screen to be saved again.
        shell::showDatabaseError(e);
        return false;
    }
    switch (result.kind) {
    case SaveResult::Saved:
        for (ReferenceGrid* g : grids_) {
            // The rows are told only after the commit; told earlier, they would count changes as
            // stored that a failed commit had undone.
            g->rows().changesSaved();
            g->refresh();
        }
        return true;
    case SaveResult::ChangedMeanwhile:
        shell::showWarning(kChangedMeanwhileMessage);
        // Drops what was typed in all grids and reads them again, whereas the refusal below keeps
        // the changes for correction.
        activate();
        return false;
    case SaveResult::Refused:
        for (ReferenceGrid* g : grids_) g->refresh();
        shell::showWarning(result.message);
        return false;
    }
    return false;
}

// Runs at the end of each activation, so the letters of the right code are looked up anew each
// time. All grids and their pop-up items get the same answers.
void ReferenceScreen::HAKVER()
{
    if (saveButton_)
        shell::applyRights(settings_, rightCode_, {{saveButton_, shell::Right::Add}, {saveButton_, shell::Right::Change}});
    const bool insert = shell::isAllowed(settings_, rightCode_, shell::Right::Add);
    const bool change = shell::isAllowed(settings_, rightCode_, shell::Right::Change);
    const bool remove = shell::isAllowed(settings_, rightCode_, shell::Right::Delete);
    for (ReferenceGrid* g : grids_) g->setRights(insert, change, remove);
    for (const auto& [item, grid] : deleteItems_) item->setEnabled(remove);
}

bool ReferenceScreen::KAYITISLEMI()
{
    if (!saveChanges()) return false;
    // Also reached when there was nothing to write, since saveChanges() counts that as success. A
    // failed save returns before it and leaves the screen open.
    afterSave();
    closeFromButton(true);
    return true;
}

void ReferenceScreen::IPTAL()
{
    // Drops everything without a question, before the window closes.
    discardChanges();
    closeFromButton(false);
}

void ReferenceScreen::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    // Shown again by the window system (restored from the task bar): the screen goes on as it was.
    if (!event->spontaneous()) shell::runGuarded([this] { activate(); });
}

void ReferenceScreen::hideEvent(QHideEvent* event)
{
    // Closed without F5 or F6 (the program ending): nothing of what was typed is kept. A window
    // the window system hides (minimised) keeps it.
    if (!event->spontaneous()) discardChanges();
    ZForm::hideEvent(event);
}

} // namespace definitions
