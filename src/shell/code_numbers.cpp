/*
 * Hands out code numbers that no row of a table holds yet, using the database's generators. A code
 * is drawn first and then compared with the highest one stored; a generator found to be behind is
 * raised and drawn from again. Creating a missing generator is a separate call, which
 * nextUnusedCode does not make itself.
 */
#include "shell/code_numbers.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

namespace shell {

bool generatorExists(db::Connection& connection, const QString& generator)
{
    // ensureGenerator relies on this test too: the name it joins into CREATE SEQUENCE has passed
    // here first.
    if (!db::isValidGeneratorName(generator)) throw db::DbError("Geçersiz sayaç adı: \"" + generator + "\"");
    return connection
               .scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS WHERE RDB$GENERATOR_NAME=:G"),
                       {{"G", "GEN_" + generator}})
               .toInt() > 0;
}

void ensureGenerator(db::Connection& connection, const QString& generator)
{
    if (connection.type() != db::DbType::Firebird || generatorExists(connection, generator)) return;
    db::Transaction unit(connection);
    connection.exec("CREATE SEQUENCE GEN_" + generator);
    unit.commit();
}

void raiseGeneratorTo(db::Connection& connection, const QString& generator, qint64 value)
{
    if (!db::isValidGeneratorName(generator)) throw db::DbError("Geçersiz sayaç adı: \"" + generator + "\"");
    const db::Dialect& dialect = connection.dialect();
    const qint64 current = connection.scalar(dialect.currentGeneratorValueQuery(generator)).toLongLong();
    if (current >= value) return;
    if (dialect.type() == db::DbType::Firebird) {
        // With 40 read and 100 wanted this adds 60; three numbers drawn elsewhere meanwhile give
        // 103.
        connection.scalar("SELECT GEN_ID(GEN_" + generator + ", CAST(:D AS BIGINT)) FROM RDB$DATABASE",
                          {{"D", value - current}});
    } else {
        connection.exec(dialect.setGeneratorStatement(generator, value + 1));
    }
}

qint64 nextUnusedCode(db::Connection& connection, const QString& generator, const QString& table,
                      const QString& column)
{
    const qint64 drawn = connection.nextGeneratorValue(generator);
    // MAX over an empty table is null, which reads as 0.
    const qint64 highest = connection.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong();
    if (drawn > highest) return drawn;
    raiseGeneratorTo(connection, generator, highest);
    return connection.nextGeneratorValue(generator);
}

} // namespace shell
