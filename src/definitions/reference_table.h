#pragma once

#include "common/money.h"
#include "platform/db/connection.h"
#include "platform/db/held_rows.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

namespace definitions {

// How a column of a reference table is held, shown and typed.
enum class FieldKind {
    Text,      // VARCHAR; an empty text is stored as NULL
    Integer,   // SMALLINT / INTEGER; digits only
    Amount,    // an amount of money in a DOUBLE column: Money, shown "#,0.00", typed "0.00"
    Rate,      // a percentage or a rate in a DOUBLE column: double, typed with a decimal comma
    Date,      // DATE, shown and typed "dd.MM.yyyy"
    Choice,    // one of a list of stored values, each shown by its text (a pick list, a lookup)
    ChoiceText // read-only: the text of the choice held by another field (a name beside a code)
};

// One entry of a pick list or a lookup: the stored value and the text the grid shows for it.
struct Choice {
    QVariant value;
    QString text;
};

struct ReferenceField {
    QString column;            // the table's column; for ChoiceText the field whose text it shows
                               // (by the ChoiceText field's own choices when it has any)
    QString title;             // grid title; an empty title keeps the field out of the grid
    FieldKind kind = FieldKind::Text;
    int width = 0;             // longest text (Text); digits (Integer: up to 5 a SMALLINT, more an
                               // INTEGER column); 0: unlimited text, a SMALLINT
    bool editable = true;
    bool editableWhenNew = false;   // editable only while the row is new (a key typed by the user)
    QList<Choice> choices;     // Choice: filled by the screen (fixed lists, lookups read on opening)
    bool unitValue = false;    // Amount: a value per m² the valuation multiplies by an area
                               // (refused above unitValueRefusal's limit)

    bool stored() const { return kind != FieldKind::ChoiceText; }
};

// A field shown in the grid under its title.
ReferenceField makeField(const QString& column, const QString& title, FieldKind kind = FieldKind::Text, int width = 0);
// A field held in the rows but not shown (a code, a scope column, a column carried along).
ReferenceField hiddenField(const QString& column, FieldKind kind);
// A field picked from a list.
ReferenceField choiceField(const QString& column, const QString& title, const QList<Choice>& choices = {});

using RowValues = QVector<QVariant>;

// What the check before a post says.
struct PostCheck {
    enum Kind { Pass, Silent, Warn } kind = Pass;
    QString message;            // Warn: the "DİKKAT!" text to show

    static PostCheck pass() { return {}; }
    // The post is refused without a word and the row stays in edit (the original's abort).
    static PostCheck silent() { return {Silent, {}}; }
    static PostCheck warn(const QString& text) { return {Warn, text}; }
};

class ReferenceRows;

// An editable reference table: its columns, how its rows are found again, how new keys are
// made and what guards its posts and deletes.
struct ReferenceTable {
    QString table;
    QList<ReferenceField> fields;
    // The columns that find a row again for its update and delete. A table without a key (the
    // rows of a rate list, a desk's users) is written as a set: the save rewrites every row of
    // a changed scope from the rows held, once the scope is found as it was read.
    QStringList keyColumns;
    // A column whose value a new row takes when it is posted: the next value of the generator
    // GEN_<generatedKey> that is above every code the table holds (shell::nextUnusedCode), so a
    // code is never one that was ever handed out, even after its row was deleted. Codes made so
    // are never changed afterwards.
    QString generatedKey;
    QString orderBy;           // columns of the ORDER BY; empty: as the database gives them
    // Fills what a row takes by itself before its checks (an empty amount becomes 0).
    std::function<void(RowValues&)> completeRow;
    // Before every post (in memory; it may read the database). `inserting` is true for a new row.
    std::function<PostCheck(db::Connection&, const ReferenceRows&, const RowValues&, bool inserting)> beforePost;
    // Before an edit of a row that is in the table: a message refuses it (fixed rows).
    std::function<QString(const RowValues&)> editRefusal;
    // Before a delete, and again inside the save's unit before the row goes: a message refuses
    // it (a code in use, a fixed row).
    std::function<QString(db::Connection&, const RowValues&)> deleteRefusal;
    // Inside the save's unit, before the row goes: rows that belong to it (a desk's users, a
    // template's lines).
    std::function<void(db::Connection&, const RowValues&)> beforeDelete;
    // Inside the save's unit, before a new or changed row is written: a message refuses the save
    // (what the row names, read when the screen listed it, went meanwhile at another desk).
    std::function<QString(db::Connection&, const RowValues&)> writeRefusal;

    int indexOf(const QString& column) const;
};

// The outcome of a post, a delete or an edit.
struct RowResult {
    enum Kind {
        Done,       // posted, deleted, or nothing to do
        Refused,    // refused without a message; the row stays as it is
        Warned,     // refused with `message`
        Failed      // the database refused; `message` holds its text; nothing of the step stayed
    } kind = Done;
    QString message;

    bool ok() const { return kind == Done; }
};

// A definition screen's save found a row another desk changed, added or deleted since it was
// read: nothing was written and the screen shows the rows as they are now.
inline const QString kChangedMeanwhileMessage = db::kChangedSinceReadMessage + QStringLiteral(" Ekran yenilendi..");

// What came of writing the changes held in memory.
struct SaveResult {
    enum Kind {
        Saved,           // every change was written into the caller's unit
        ChangedMeanwhile,// a row was changed, added or deleted by another desk since it was read
        Refused,         // a delete the rules refuse now (a code that came into use meanwhile);
                         // the row is back among the rows, `message` says why
    } kind = Saved;
    QString message;

    bool ok() const { return kind == Saved; }
};

// The rows of a reference table (or of its scope: the rates of one construction type, the
// amounts of one year) as a screen edits them. They are read once and edited in memory: a post
// checks the row and keeps it, a delete takes it out, nothing is written and no transaction is
// held while the administrator looks. saveChanges() writes every change of every scope visited
// in the caller's one short unit of work, checking first that each row it overwrites or deletes
// is still as it was read. Like the original's datasets the rows have a current row and a state:
// browsing, editing the current row, or inserting a new current row.
class ReferenceRows {
public:
    enum class State { Browse, Edit, Insert };

    ReferenceRows(db::Connection& connection, ReferenceTable table);
    // Rows whose connection is set before their first reading (a screen made before the
    // working year is open).
    explicit ReferenceRows(ReferenceTable table);

    const ReferenceTable& table() const { return table_; }
    ReferenceTable& table() { return table_; }
    db::Connection& connection() const;
    // The connection of the working year now open (a screen kept between openings).
    void setConnection(db::Connection& connection) { connection_ = &connection; }

    // The fixed column values of the rows shown and of every new row ({"ITURKOD", 3}); reading
    // the rows again applies it. An empty scope is the whole table.
    void setScope(const db::Params& scope) { scope_ = scope; }
    const db::Params& scope() const { return scope_; }

    // Shows the rows of the scope: the changes held for it when there are any, else the rows as
    // the database holds them. A pending edit is dropped; changes held for other scopes stay.
    void reload();
    // Forgets every row without reading (a master row that is not in the table yet).
    void clear();
    // Drops every change held, in every scope (the screen's cancel, or a new opening).
    void discardChanges();
    // Whether any scope holds a change not yet written.
    bool hasChanges() const;

    int size() const { return rows_.size(); }
    const RowValues& row(int index) const { return rows_[index].values; }
    QVariant value(int index, const QString& column) const;
    int current() const { return current_; }
    State state() const { return state_; }
    bool editing() const { return state_ != State::Browse; }
    // The new row was appended and nothing was typed into it yet.
    bool untouchedInsert() const { return state_ == State::Insert && !touched_; }

    // Moves to another row, posting the pending edit first. A refused post keeps the current row.
    RowResult setCurrent(int index);
    // Posts the pending edit, then appends a new row (scope values set) and makes it current.
    RowResult append();
    // Changes a column of the current row; the row goes into edit. A fixed row refuses.
    RowResult setValue(const QString& column, const QVariant& value);
    RowResult setValue(int field, const QVariant& value);
    // Whether the field may be typed into on the current row.
    bool fieldEditable(int field) const;

    // Takes the pending edit: the check, then the row is kept in memory (a new row of a table
    // with a generated key takes its code now).
    RowResult post();
    // Drops the pending edit: a new row goes, a changed row gets its values back.
    void cancel();
    // Deletes the current row in memory (a new one is just dropped) after the refusal check. The
    // caller has asked the user.
    RowResult removeCurrent();
    // Whether the current row may be deleted; a message when it may not.
    QString deleteRefusal() const;

    // Writes every change held inside the caller's open unit: deletes, changes, new rows, each
    // after checking what it replaces (read with a lock), and each delete after its refusal
    // check again. On anything but Saved the caller rolls its unit back; the changes stay held
    // (a refused delete is undone in memory).
    SaveResult saveChanges();
    // After the caller committed: what was written becomes the rows as read.
    void changesSaved();

    // A value as it is bound into SQL, and as it is read back.
    static QVariant toDatabase(FieldKind kind, const QVariant& value);
    static QVariant fromDatabase(FieldKind kind, const QVariant& value);
    // Whether two values of a field are the same stored value.
    static bool sameValue(FieldKind kind, const QVariant& a, const QVariant& b);

private:
    // A row as the screen holds it, and as it was read (none for a row not in the table).
    struct Entry {
        RowValues values;
        std::optional<RowValues> origin;
    };
    // The rows of one scope with what changed in them.
    struct ScopeRows {
        db::Params scope;
        QList<Entry> rows;
        QList<RowValues> deleted;   // rows read and deleted since
        QList<RowValues> read;      // the rows as read (a table without key is compared as a set)
        bool changed = false;
    };

    RowValues newRow() const;
    QList<RowValues> readScope(const db::Params& scope, bool lock) const;
    QString scopeWhere(const db::Params& scope) const;
    void bindScope(db::Query& query, const db::Params& scope) const;
    std::optional<RowValues> storedRow(const RowValues& keyRow) const;
    bool sameRow(const RowValues& a, const RowValues& b) const;
    bool sameRows(QList<RowValues> a, QList<RowValues> b) const;
    void insertRow(const RowValues& values);
    void updateRow(const RowValues& original, const RowValues& values);
    SaveResult saveScope(ScopeRows& scope);
    ScopeRows currentScopeRows() const;
    void stashCurrent();
    qint64 nextKey();
    static QString scopeKey(const db::Params& scope);

    db::Connection* connection_ = nullptr;
    ReferenceTable table_;
    db::Params scope_;
    db::Params shownScope_;          // the scope the rows below belong to
    QList<Entry> rows_;
    QList<RowValues> deleted_;
    QList<RowValues> read_;
    bool changed_ = false;
    QHash<QString, ScopeRows> stash_;   // other scopes' changes, by scope
    int current_ = -1;
    State state_ = State::Browse;
    RowValues original_;
    bool touched_ = false;
};

// The texts of values as the grids show and take them.
QString displayText(const ReferenceField& field, const QVariant& value);
QString editText(const ReferenceField& field, const QVariant& value);
// A typed text as the field's value; nullopt when it is no value of the field (the text is then
// refused with the field's message, and *why says what is wrong with a number where it can). An
// empty text is a null value. Amounts and rates are read as every typed number is
// (readTypedAmount): "1.250" is one thousand two hundred fifty.
std::optional<QVariant> parseFieldText(const ReferenceField& field, const QString& text, QString* why = nullptr);

} // namespace definitions
