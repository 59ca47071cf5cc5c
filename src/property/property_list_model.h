#pragma once

#include "platform/db/held_snapshot.h"

#include "property/property_list_statement.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace db { class Connection; }

namespace property {

// One row of a property list, its values by column name as the statement names them.
class ListRow {
public:
    ListRow() = default;
    ListRow(std::shared_ptr<const QHash<QString, int>> fields, QVariantList values)
        : fields_(std::move(fields)), values_(std::move(values))
    {
    }

    QVariant value(const QString& field) const;
    QString text(const QString& field) const;   // empty for null
    qint64 integer(const QString& field) const; // 0 for null
    bool isNull(const QString& field) const { return value(field).isNull(); }
    // A value the screen works out once per row (the error text of the error list).
    void set(const QString& field, const QVariant& value);

private:
    std::shared_ptr<const QHash<QString, int>> fields_;
    QVariantList values_;
    QHash<QString, QVariant> extra_;
};

// Reads every row of the list statement, in its order, one after the other and without keeping
// them (prints and exports of lists of any length). Raises db::DbError.
void forEachListRow(db::Connection& connection, const ListStatement& statement,
                    const std::function<void(const ListRow&)>& row);

// The rows of a list behind its grid, read a page at a time: the first page when the list is
// started, the next one when the grid scrolls to the end of what it has. Each page is a short
// statement of its own that reads on after the last row of the page before (by the list's sort
// keys), so the first rows show at once however long the list is. Every page comes from the
// snapshot taken when the list was started (db::HeldSnapshot), held until it is started anew or
// emptied: an owner renumbered or renamed at another desk meanwhile is neither read twice nor
// passed over, and shows as he is once the list is started anew.
class PropertyListModel : public QAbstractTableModel {
public:
    struct Column {
        QString title;
        std::function<QString(const ListRow&)> text;
        bool number = false;   // right-aligned
        QColor background;     // invalid: the grid's own
    };
    // A column showing a value as it stands.
    static Column plain(const QString& title, const QString& field, bool number = false);
    // A column showing an area or amount "#,0.00".
    static Column area(const QString& title, const QString& field);

    explicit PropertyListModel(QObject* parent = nullptr);

    void setColumns(QList<Column> columns);
    void setPageRows(int rows) { pageRows_ = std::max(1, rows); }
    int pageRows() const { return pageRows_; }
    // Runs once for every row read, before the grid sees it.
    void setRowCompleter(std::function<void(ListRow&)> completer) { completer_ = std::move(completer); }
    const QList<Column>& columns() const { return columns_; }
    const std::function<void(ListRow&)>& rowCompleter() const { return completer_; }

    // Starts the list anew and reads its first page. A failure leaves the list empty and is
    // raised (db::DbError).
    void run(db::Connection& connection, ListStatement statement);
    // Empties the list (the query is closed).
    void clear();
    bool isOpen() const { return open_; }
    const ListStatement& statement() const { return statement_; }

    const ListRow* row(int index) const;
    // Reads the pages still unread; the number of rows of the list.
    int fetchAll();
    // The first row whose field holds the value, reading on while it is not found; nothing when
    // the list does not hold it.
    std::optional<int> locate(const QString& field, const QVariant& value);
    // How many page statements ran since the list was started (tests, benchmarks).
    int pagesRead() const { return pagesRead_; }
    bool atEnd() const { return atEnd_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    // Reads the next page and moves the list's place on; raises on failure, the place kept.
    QList<ListRow> readPage();
    // One page read after the last row, kept to the owners up to `windowEnd` (null: no bound);
    // with `mayEnd` a short page ends the list.
    QList<ListRow> readPageWithin(const QVariantList& windowEnd, bool mayEnd);
    void append(QList<ListRow> read);
    // The connection of the list's snapshot; raises when the list holds none.
    db::Connection& reader();

    QList<Column> columns_;
    db::HeldSnapshot snapshot_;
    ListStatement statement_;
    std::function<void(ListRow&)> completer_;
    QList<ListRow> rows_;
    QVariantList lastKeys_;
    int pageRows_ = 200;
    int pagesRead_ = 0;
    bool open_ = false;
    bool atEnd_ = true;
};

} // namespace property
