#pragma once

#include "definitions/reference_table.h"
#include "shell/zform.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <memory>

namespace definitions {

class ReferenceGrid;

// The grid's view of the rows: the fields with a title, in order.
class ReferenceModel : public QAbstractTableModel {
public:
    explicit ReferenceModel(ReferenceGrid& grid);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Takes a field value (the delegate has parsed the typed text); goes through the rows'
    // rules, shows their refusals and returns whether the value was taken.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    // The field of a grid column.
    int fieldOf(int column) const { return columns_.value(column, -1); }
    int columnOf(const QString& column) const;
    void reset();
    void rowChanged(int row);

private:
    ReferenceGrid& grid_;
    QList<int> columns_;
};

// Editors by field kind: a list for choices, a line with a mask or a validator for the rest.
// A text that is no value of the field is refused with a message and changes nothing.
class ReferenceDelegate : public QStyledItemDelegate {
public:
    explicit ReferenceDelegate(ReferenceGrid& grid);
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    ReferenceGrid& grid_;
};

// The message of a typed text that is no value of its column.
inline const QString kInvalidValueMessage = QStringLiteral("DİKKAT! Girilen Değer Geçersiz.");
// The question before every delete of a reference row.
inline const QString kDeleteQuestion = QStringLiteral("DİKKAT! Bu Kayıt Silinecektir. Onaylıyormusunuz.?");
// An editable grid over a reference table: rows are edited in place, a row is posted (kept in
// memory) when the user leaves it (or on the screen's save), Insert or Down on the last row appends one, Esc
// drops the pending edit, Ctrl+Del deletes when the screen allows deleting by key. Adding,
// changing and deleting follow the letters of the screen's right code when logins are on.
class ReferenceGrid : public QTableView {
public:
    explicit ReferenceGrid(ReferenceTable table, QWidget* parent = nullptr);
    ~ReferenceGrid() override;

    ReferenceRows& rows() { return *rows_; }
    const ReferenceRows& rows() const { return *rows_; }
    ReferenceModel& model() { return *model_; }

    // The letters of the right code that govern adding, changing and deleting.
    void setRights(bool insert, bool change, bool remove);
    bool canInsert() const { return canInsert_; }
    bool canChange() const { return canChange_; }
    bool canDelete() const { return canDelete_; }
    // Whether Ctrl+Del deletes (with the question); otherwise the key is refused silently and
    // deleting goes through the screen's own command.
    void setKeyDelete(bool on);

    // The grid's keys as the status bar shows them while the grid (or its cell editor) has the
    // focus: only the keys that act for this grid and this user.
    QString keysHint() const;

    // Reads the rows again and shows them.
    void reload();
    // Shows the rows as they are held (after a change made through rows()).
    // Shows the rows again with the cursor on the current row, in `column` (the column it stood
    // in when -1).
    void refresh(int column = -1);

    // The user's actions, with their messages. Each returns whether it was done.
    bool selectRow(int row);
    bool appendRow();
    // Types a text into a column of the current row, as the cell editor would.
    bool typeText(const QString& column, const QString& text);
    bool postPending();
    void cancelPending();
    // Deletes the current row: the refusal first, then the question, then the delete.
    bool deleteCurrent();

    // The cell editor the delegate opened, to commit or drop it with the row.
    void noteEditor(QWidget* editor);

    // Runs after the current row changed (a master grid reads its details).
    std::function<void()> currentRowChanged;
    // Asked before the current row changes (a master grid posts its details first); false
    // keeps the row.
    std::function<bool()> leavingRow;
    // Asked before anything is typed or appended (a detail grid has its master posted first);
    // false refuses.
    std::function<bool()> beforeEdit;

    // Shows the outcome of a row operation; returns whether it was done.
    static bool report(const RowResult& result);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followCurrent();
    void closeOpenEditor(bool commit);
    // Shows the keys in the status bar while the focus is in the grid, takes them away after.
    void followFocus(QWidget* now);

    std::unique_ptr<ReferenceRows> rows_;
    std::unique_ptr<ReferenceModel> model_;
    std::unique_ptr<ReferenceDelegate> delegate_;
    bool canInsert_ = true;
    bool canChange_ = true;
    bool canDelete_ = true;
    bool keyDelete_ = false;
    bool moving_ = false;
    QPointer<QWidget> openEditor_;
};

// The base of the editing screens over reference grids. Each opening reads the grids; the
// administrator edits in memory, and no transaction or lock is held while the screen is shown.
// F5 writes every change of every grid in one short unit of work that first checks that each row
// it overwrites or deletes is still as it was read: a row another desk changed meanwhile leaves
// everything unwritten, says so and reads the screen again. F6 drops the changes. The window
// closes only through F5 and F6; a screen closed any other way (the program ending) drops them.
class ReferenceScreen : public shell::ZForm {
public:
    const QString& rightCode() const { return rightCode_; }

    // The opening's work, for callers that show the screen themselves.
    void activate();
    // "F5-Kayıt": false when a row was refused or nothing could be saved; the screen then stays.
    bool KAYITISLEMI();
    // "F6-İptal" / "F6-Vazgeç".
    void IPTAL();
    virtual void HAKVER();
    // Writes the changes held without closing (before a screen that needs them is opened from
    // this one); false when they could not be written (the user was told why).
    bool saveChanges();
    bool hasChanges() const;

protected:
    ReferenceScreen(shell::TDM& dm, shell::GlobalSettings& settings, const QString& rightCode,
                    QWidget* parent = nullptr);

    ReferenceGrid* addGrid(ReferenceTable table, QWidget* parent);
    // Binds F5 (the change letter, the add letter applied first) and F6 to their buttons.
    void bindSaveAndCancel(QPushButton* save, QPushButton* cancel);
    // A pop-up item on a grid that deletes its current row (the delete letter).
    QAction* addDeleteItem(ReferenceGrid* grid, const QString& caption);
    // Makes `detail` show the rows whose `detailColumn` holds the master row's `masterColumn`:
    // leaving a master row posts the detail row first, and typing into the details posts a new
    // master row first (its key is made then).
    void linkDetail(ReferenceGrid* master, const QString& masterColumn, ReferenceGrid* detail,
                    const QString& detailColumn);

    // Each opening, before the grids are read: lookups, scopes, captions.
    virtual void prepare() {}
    // After each reading of the grids.
    virtual void afterReload() {}
    // After a successful F5 (caches of what was saved).
    virtual void afterSave() {}

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

    shell::TDM& dm_;
    shell::GlobalSettings& settings_;
    QList<ReferenceGrid*> grids_;
    QPushButton* saveButton_ = nullptr;
    QList<QPair<QAction*, ReferenceGrid*>> deleteItems_;

private:
    void discardChanges();

    QString rightCode_;
};

} // namespace definitions
