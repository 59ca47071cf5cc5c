/*
 * Turns a stored type code into a DbType and pastes together the SQL pieces whose wording depends
 * on it. The methods only return text and touch no connection, so the caller runs the result. The
 * three generator statements pass their name through generator(), which refuses a bad one before
 * any text is built. Firebird is the default branch in most switches, so a new DbType would
 * silently get Firebird's wording there.
 */
#include "platform/db/dialect.h"

#include <QRegularExpression>
#include <stdexcept>

namespace db {

DbType dbTypeFromCode(const QString& code)
{
    const QString c = code.trimmed();
    if (c == "1") return DbType::Firebird;
    if (c == "2") return DbType::Oracle;
    if (c == "3") return DbType::SqlServer;
    throw std::invalid_argument(("unknown database type: " + code).toStdString());
}

QString dbTypeCode(DbType type)
{
    return QString::number(static_cast<int>(type));
}

bool isValidGeneratorName(const QString& name)
{
    // \A and \z pin the whole string; "$" would also match before a final line break and let
    // "GECNO\n" through.
    static const QRegularExpression pattern("\\A[A-Z0-9_]+\\z");
    return pattern.match(name).hasMatch();
}

QString Dialect::generator(const QString& name)
{
    if (!isValidGeneratorName(name))
        throw std::invalid_argument(("invalid generator name: " + name).toStdString());
    return "GEN_" + name;
}

QString Dialect::nextGeneratorValueQuery(const QString& name) const
{
    const QString g = generator(name);
    switch (type_) {
    case DbType::Oracle: return "SELECT " + g + ".NEXTVAL YENINO FROM DUAL";
    case DbType::SqlServer: return "SELECT NEXT VALUE FOR " + g + " YENINO";
    default: return "SELECT GEN_ID(" + g + ",1) YENINO FROM RDB$DATABASE";
    }
}

QString Dialect::currentGeneratorValueQuery(const QString& name) const
{
    const QString g = generator(name);
    switch (type_) {
    case DbType::Oracle:
        return "SELECT LAST_NUMBER YENINO FROM USER_SEQUENCES WHERE SEQUENCE_NAME = '" + g + "'";
    case DbType::SqlServer:
        return "SELECT current_value YENINO FROM sys.sequences WHERE NAME='" + g + "'";
    // A step of 0 reads the generator without advancing it, where nextGeneratorValueQuery steps by
    // 1.
    default: return "SELECT GEN_ID(" + g + ",0) YENINO FROM RDB$DATABASE";
    }
}

QString Dialect::setGeneratorStatement(const QString& name, qint64 value) const
{
    const QString g = generator(name);
    switch (type_) {
    case DbType::Oracle:
    case DbType::SqlServer: return "ALTER SEQUENCE " + g + " RESTART WITH " + QString::number(value);
    default: return "SET GENERATOR " + g + " TO " + QString::number(value);
    }
}

QString Dialect::firstRowOnly(const QString& select) const
{
    switch (type_) {
    case DbType::Oracle:
        // ROWNUM counts rows before ORDER BY is applied, and a condition added to the text could
        // land inside a subquery or after an ORDER BY: the whole statement is wrapped instead.
        return "SELECT * FROM (" + select + ") WHERE ROWNUM<=1";
    case DbType::SqlServer: {
        // Only the leading SELECT is replaced, so "select NO FROM T" becomes "SELECT TOP 1 NO FROM
        // T"; text that starts otherwise comes back unchanged.
        static const QRegularExpression head("^\\s*SELECT\\s+", QRegularExpression::CaseInsensitiveOption);
        QString s = select;
        const auto m = head.match(s);
        if (!m.hasMatch()) return s;
        return s.replace(0, m.capturedLength(), "SELECT TOP 1 ");
    }
    // ROWS follows ORDER BY in Firebird, so the row kept is the first of the sorted result.
    default: return select + " ROWS 1";
    }
}

QString Dialect::yearOf(const QString& expression) const
{
    if (type_ == DbType::SqlServer) return "YEAR(" + expression + ")";
    return "EXTRACT(YEAR FROM " + expression + ")";
}

QString Dialect::concat(const QStringList& expressions) const
{
    return expressions.join(type_ == DbType::SqlServer ? " + " : " || ");
}

QString Dialect::numberAsText(const QString& expression) const
{
    // SQL Server's "+" would try to add a number instead of joining it; "||" converts by itself.
    if (type_ == DbType::SqlServer) return "CAST(" + expression + " AS VARCHAR)";
    return expression;
}

QString Dialect::indexHint(const QString& indexName) const
{
    // The plan names the alias TH, so the query it is appended to must use that alias.
    if (type_ != DbType::Firebird || indexName.isEmpty()) return {};
    return "PLAN (TH INDEX (" + indexName + "))";
}

QString Dialect::lockSuffix() const
{
    switch (type_) {
    case DbType::Firebird: return QStringLiteral(" WITH LOCK");
    case DbType::Oracle: return QStringLiteral(" FOR UPDATE");
    default: return {};
    }
}

} // namespace db
