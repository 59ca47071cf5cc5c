#pragma once

#include <functional>
#include <map>

#include "platform/db/connection_params.h"
#include "platform/db/dialect.h"

#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

namespace db {

// Named parameters of a statement: {{"MUKNO", 12}, {"TUR", "2"}}. Values are always bound,
// never pasted into the SQL text.
using Params = QList<QPair<QString, QVariant>>;



class Connection;

// A prepared statement on a connection. Errors are raised as DbError carrying the driver's text.
class Query {
public:
    Query(Connection& connection, const QString& sql);
    // Ends the statement (and the transaction of its own outside a unit) as a clean-up call of a
    // reading (read_stop.h).
    ~Query();
    Query(const Query&) = default;

    Query& bind(const QString& name, const QVariant& value);
    Query& bind(const Params& params);
    // Runs the statement; returns *this so that `q.exec().next()` reads.
    Query& exec();
    bool next();
    QVariant value(const QString& column) const;
    QVariant value(int index) const;
    int rowsAffected() const;
    QSqlQuery& raw() { return query_; }

private:
    Connection& connection_;
    QString sql_;
    QSqlQuery query_;
};

// One database connection of the program. Units of work are Transaction scopes on it; outside a
// unit every statement runs in a short transaction of its own.
class Connection {
public:
    explicit Connection(ConnectionParams params);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    // Opens the database; a failure raises DbError naming the database.
    void open();
    void close();
    bool isOpen() const;

    const ConnectionParams& params() const { return params_; }
    DbType type() const { return params_.type; }
    const Dialect& dialect() const { return dialect_; }
    QSqlDatabase database() const;
    // What this connection points at, for messages.
    QString describe() const;

    Query prepare(const QString& sql) { return Query(*this, sql); }
    // Runs one statement and returns the number of rows it changed.
    int exec(const QString& sql, const Params& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const Params& params = {});
    // Next value of the generator "GEN_" + name; the name is checked before any SQL runs.
    qint64 nextGeneratorValue(const QString& name);

    bool inTransaction() const { return depth_ > 0; }
    // Work to end before the database closes (the fast reader's snapshots on its attachment);
    // each hook runs once, at the next close. Returns the hook's number for removeCloseHook.
    int addCloseHook(std::function<void()> hook);
    void removeCloseHook(int id);
    // Rolls back whatever unit is open (the error boundary calls it after a failed command).
    void rollbackOpenUnit();

private:
    friend class Transaction;
    quint64 begin();
    void finish(quint64 unit, bool commit);

    ConnectionParams params_;
    Dialect dialect_;
    QString name_;
    int depth_ = 0;
    bool rollbackOnly_ = false;
    quint64 unit_ = 0;      // number of the open unit; a scope of an older unit is stale
    std::map<int, std::function<void()>> closeHooks_;
    int nextCloseHook_ = 0;
};

// Draws the values of the generator "GEN_" + name over one prepared statement, for work that
// draws one per row (a save writing many rows); nextGeneratorValue draws one. The name is
// checked before any SQL runs. Lives within the caller's unit.
class GeneratorDraw {
public:
    GeneratorDraw(Connection& connection, const QString& name);
    qint64 next();

private:
    QString name_;
    Query query_;
};

// One unit of work. The outermost scope on a connection starts the database transaction and
// commits it in commit(); a scope left without commit() (an exception, an early return) rolls
// the whole unit back. A scope opened inside another joins it: its commit() leaves the decision
// to the outer scope, and its rollback marks the unit so the outer commit fails instead of
// writing half of the work.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();
    void rollback();

private:
    Connection& connection_;
    quint64 unit_ = 0;
    bool done_ = false;
};

} // namespace db
