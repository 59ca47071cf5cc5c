#pragma once

// Reading many rows quickly: a read-only snapshot on a Firebird connection's own attachment and
// forward-only statements whose columns are read straight from the client library's buffers,
// without a QVariant per value. Meant for lists and figures that fetch tens of thousands of
// rows; everything else goes through Query.
//
// The snapshot is a transaction of its own: it sees what was committed when it began, not the
// uncommitted work of a unit open on the same connection.

#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <QVariant>

#include <memory>

namespace db {

class FastQuery;

class FastSnapshot {
public:
    // Throws DbError when the connection is not an open Firebird connection.
    explicit FastSnapshot(Connection& connection);
    ~FastSnapshot();
    FastSnapshot(const FastSnapshot&) = delete;
    FastSnapshot& operator=(const FastSnapshot&) = delete;

    // Whether the connection can give a snapshot (an open Firebird connection).
    static bool available(Connection& connection);

private:
    friend class FastQuery;
    struct Handles;
    std::unique_ptr<Handles> handles_;
};

class FastQuery {
public:
    // Prepares and runs the statement; parameters are named as in Query (":NAME").
    FastQuery(FastSnapshot& snapshot, const QString& sql, const Params& params = {});
    ~FastQuery();
    FastQuery(const FastQuery&) = delete;
    FastQuery& operator=(const FastQuery&) = delete;

    bool next();
    int columns() const;

    bool isNull(int column) const;
    // Whole numbers (a scaled column is divided by its scale, dropping the fraction).
    qint64 integer(int column) const;
    // An exact amount in Money's units (ten-thousandths) of a numeric, integer or float column.
    qint64 moneyUnits(int column) const;
    double number(int column) const;
    // Text with trailing blanks of fixed-length columns kept, as the engine gives them.
    QString text(int column) const;
    QDate date(int column) const;
    QVariant value(int column) const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace db
