#pragma once

// The rows of some tables as they stand, for comparing a database before and after a step that
// should have changed nothing: every column of every row, rows sorted, one text for all tables.

#include <QString>
#include <QStringList>

namespace db {
class Connection;
}

namespace testing_support {

QString tablesState(db::Connection& c, const QStringList& tables);

// The tables' rows that differ between two states made by tablesState, a line each (at most
// `limit`): what a refused step changed.
QStringList tablesStateDifferences(const QString& before, const QString& after, int limit = 10);

} // namespace testing_support
