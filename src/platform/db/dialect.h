#pragma once

#include <QString>
#include <QStringList>

namespace db {

// The database types of the registry value VT. The settings screen also offers "MySQL" ("4"),
// for which the program has no connection: it is refused as an unknown type.
enum class DbType { Firebird = 1, Oracle = 2, SqlServer = 3 };

// "1".."3" → type; anything else is refused with std::invalid_argument.
DbType dbTypeFromCode(const QString& code);
QString dbTypeCode(DbType type);

// A generator's number name ("GECNO", "THKFISNO") may only hold upper-case letters, digits and
// "_": it is pasted into SQL text, so anything else is refused before a statement is built.
bool isValidGeneratorName(const QString& name);

// The SQL forms that differ between the database types. Every screen builds those parts of its
// SQL text through here, so the three dialects stay in one place. Generator arguments are the
// number's name without the "GEN_" prefix; invalid names throw std::invalid_argument.
class Dialect {
public:
    explicit Dialect(DbType type) : type_(type) {}
    DbType type() const { return type_; }

    // Whole statements returning one column YENINO.
    QString nextGeneratorValueQuery(const QString& name) const;
    QString currentGeneratorValueQuery(const QString& name) const;
    QString setGeneratorStatement(const QString& name, qint64 value) const;

    // Restricts a complete SELECT to its first row.
    QString firstRowOnly(const QString& select) const;
    QString yearOf(const QString& expression) const;
    // Concatenation of SQL expressions; numbers must be wrapped with numberAsText first.
    QString concat(const QStringList& expressions) const;
    QString numberAsText(const QString& expression) const;
    // Plan hint for ledger queries on THKTHS aliased TH; empty where the engine takes none.
    QString indexHint(const QString& indexName) const;
    // Appended to a SELECT whose rows stay locked until the unit of work ends: " WITH LOCK" on
    // Firebird, " FOR UPDATE" on Oracle; empty on SQL Server, whose locks are table hints.
    QString lockSuffix() const;

private:
    static QString generator(const QString& name);
    DbType type_;
};

} // namespace db
