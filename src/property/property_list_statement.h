#pragma once

#include "platform/db/connection.h"
#include "platform/db/keyset.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace property {

// The statement of a property list screen, assembled the way every list of the property
// register assembles it: a fixed select head and its joins, one WHERE line that starts with the
// list's base condition and gets one clause per active filter in the list's fixed order, and one
// ORDER BY line from the sort choice. The count that the screens show beside their grids is the
// twin of the same statement: the same joins, the same WHERE line, the same values.
//
// Every value is bound, never written into the text; the text of the clauses is fixed by the
// list (column and parameter names).
class ListStatement {
public:
    // What the list reads and from where: "SELECT <columns> FROM <from>".
    QString columns;
    QString from;
    QStringList joins;
    // The count's joins when the count writes them in its own words (the same meaning); empty:
    // the list's.
    QStringList countJoins;

    // The sort as the keys that order the rows, first key first; the last key is unique over the
    // list (the property or declaration number), so the order is total and the list can be read
    // on from any row. A nullable text key is compared with the empty text in its place; a key
    // marked `nullsFirst` is a nullable column compared as the engine orders it, null before every
    // value (so an index of the plain column can serve its order). A key marked `name` is a name
    // of the Turkish collation, compared after a row as the sort orders it (platform/db/keyset.h).
    struct SortKey {
        QString expression;
        bool nullableText = false;
        bool nullsFirst = false;
        bool name = false;
    };
    QList<SortKey> sort;

    // A sort led by columns of the owner's tables (the registry number, the name): the engine
    // would sort the whole list before its first row. A page is then read within a window of
    // owners: `probe` reads the owners' values of the list's first `keys.size()` sort keys, in
    // that order, through an index of their own table (with " WHERE " and a lower bound added,
    // the owners' order after it and the row count), and the page keeps to the owners from the
    // page's first one up to the window's last one, joined from the owner inward (the property's
    // columns without "+0", so its own index finds each owner's rows).
    struct OwnerWindow {
        QString probe;      // "SELECT TEKSICNO W0 FROM SICIL"
        QStringList keys;   // "TEKSICNO", as the probe's table names the list's leading sort keys
    };
    std::optional<OwnerWindow> window;

    // Starts the WHERE line anew with the base condition (without "WHERE") and its values, or
    // leaves it empty.
    void setBase(const QString& condition, const db::Params& values = {});
    // One filter: " AND <column>=:<param>", or "WHERE <column>=:<param>" when the line is still
    // empty; the value is bound under the name, in the order the clauses were added.
    void addClause(const QString& column, const QString& param, const QVariant& value);
    // A condition without values (" AND (YTUR<>'K' OR YTUR IS NULL)").
    void addCondition(const QString& condition);
    // A condition with values of its own.
    void addCondition(const QString& condition, const db::Params& values);

    const QString& where() const { return where_; }
    const db::Params& params() const { return params_; }
    // "ORDER BY " and the sort keys.
    QString orderBy(db::DbType type = db::DbType::Firebird) const;

    // The whole list statement.
    QString listSql(db::DbType type = db::DbType::Firebird) const;
    // "SELECT COUNT(*) SAY FROM" with the same joins and WHERE line.
    QString countSql() const;

    // The statement of the rows after a row of the list (nothing: from the first row), at most
    // `rows` of them, for the database type: the sort keys follow the listed columns as K0, K1
    // ... so the reader knows where the page ended. `after` holds the sort key values of that
    // row; the returned parameters are the list's followed by those of the page.
    struct Page {
        QString sql;
        db::Params params;
    };
    Page pageAfter(const QVariantList& after, int rows, db::DbType type) const;
    // The same page kept to the owners of the window, from the page's first owner up to the one
    // whose leading sort key values are `windowEnd` (see window); an empty `windowEnd`: no upper
    // bound.
    Page pageAfter(const QVariantList& after, int rows, db::DbType type, const QVariantList& windowEnd) const;
    // The probes of the window: the leading key values of `owners` owners from `from` on
    // (inclusive; empty: from the first), read by these statements one after the other until
    // `owners` values are read. Each statement holds the owners' index to an equal prefix and a
    // bound on the next key (the rest of `from`'s key, then after its last key but one, ...,
    // then after its first key), so the engine starts each in the index where it begins.
    QList<Page> windowProbes(const QVariantList& from, int owners, db::DbType type) const;

    // The number of rows of the list, by the count statement.
    qint64 count(db::Connection& connection) const;

private:
    QString sortExpression(const SortKey& key, db::DbType type) const;
    db::OrderKey orderKey(const SortKey& key, db::DbType type) const;
    QString body(const QStringList& joins) const;

    QString where_;
    db::Params params_;
};

// Whole counts as the list screens show them ("#,0"): "1.234.567".
QString countText(qint64 value);
// Areas and amounts as the screens show them ("#,0.00"): "1.234,50"; empty for null.
QString areaText(const QVariant& value);

} // namespace property
