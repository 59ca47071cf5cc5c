/*
 * Describes the four code tables and the yearly field-land values as ReferenceTable data, with the
 * checks that run when a row is posted or deleted. namesOf() and usesOf() map a TypeTable to its
 * columns and to the columns elsewhere that store its codes; the table description, the in-use
 * check and the highest-code search are built from those two maps. The check callbacks read a row
 * by field position, so the order in which fields are appended is part of their contract.
 */
#include "definitions/type_tables.h"

#include "definitions/street_grids.h"
#include "platform/db/connection.h"

#include <QRegularExpression>

#include <algorithm>

namespace definitions {

namespace {

struct TypeTableNames {
    QString table;
    QString code;
    QString name;
    QString title;
};

// In these tables the name column has the same name as the table itself, so ITUR is both. A value
// outside the enum gives empty names.
TypeTableNames namesOf(TypeTable which)
{
    switch (which) {
    case TypeTable::ConstructionType:
        return {"ITUR", "ITURKOD", "ITUR", QStringLiteral("Bina İnşaat Türü Adı")};
    case TypeTable::ConstructionClass:
        return {"ISINIF", "ISINKOD", "ISINIF", QStringLiteral("Bina İnşaat Sınıf Adı")};
    case TypeTable::Usage:
        return {"KULSEK", "KSKOD", "KULSEK", QStringLiteral("Bina Kullanım Şekli")};
    case TypeTable::FieldLandKind:
        return {"ACINS", "ACKOD", "ACINS", QStringLiteral("Arazi Cinsi Adı")};
    }
    return {};
}

// Every table and column that holds a code of each kind.
QList<QPair<QString, QString>> usesOf(TypeTable which)
{
    // The column is listed per table because it varies: ITUR in BEYAN but ITURKOD in IMALBED. A
    // further table that stores a code must be added here, or its codes could be deleted while in
    // use and be missed by highestTypeCode().
    switch (which) {
    case TypeTable::ConstructionType:
        return {{"ZERPA", "ITUR"},      {"BEYAN", "ITUR"},      {"EBEYAN", "ITUR"},
                {"IMALBED", "ITURKOD"}, {"ASPAYI", "ITURKOD"}};
    case TypeTable::ConstructionClass:
        return {{"ZERPA", "ISINIF"}, {"BEYAN", "ISINIF"}, {"EBEYAN", "ISINIF"}, {"IMALBED", "ISINKOD"}};
    case TypeTable::Usage:
        return {{"ZERPA", "KULSEK"}, {"BEYAN", "KULSEK"}, {"EBEYAN", "KULSEK"}, {"IMALBED", "KSKOD"}};
    case TypeTable::FieldLandKind:
        return {{"ZERPA", "ACKOD"}, {"BEYAN", "ACKOD"}, {"EBEYAN", "ACKOD"}, {"ACDEGER", "ACKOD"}};
    }
    return {};
}

// Null, empty and spaces alone count as blank.
bool blank(const QVariant& v)
{
    return v.isNull() || v.toString().trimmed().isEmpty();
}

// A value per square metre below zero: the valuation would make a land value below zero of it.
// The street screens refuse it with the same words.
bool negativeSquareMetreValue(const QVariant& v)
{
    // Null passes, so a value left empty is accepted, as is zero; -0.01 is refused.
    return !v.isNull() && v.value<Money>() < Money();
}

} // namespace

QList<Choice> taxFlagChoices()
{
    return {{QStringLiteral("V"), QStringLiteral("Var")}, {QStringLiteral("Y"), QStringLiteral("Yok")}};
}

bool typeCodeInUse(db::Connection& connection, TypeTable which, qint64 code)
{
    for (const auto& [table, column] : usesOf(which)) {
        // One row settles the question, hence firstRowOnly. The selected column equals :K in a
        // matching row, so a non-null result means that a row was found.
        const QString sql = connection.dialect().firstRowOnly(
            QStringLiteral("SELECT %1 FROM %2 WHERE %1=:K").arg(column, table));
        if (!connection.scalar(sql, {{"K", code}}).isNull()) return true;
    }
    return false;
}

qint64 highestTypeCode(db::Connection& connection, TypeTable which)
{
    // MAX over an empty table is NULL, which toLongLong() turns into 0. With 7 as the highest code
    // in the table and a BEYAN row still naming 12, the result is 12.
    const TypeTableNames n = namesOf(which);
    qint64 highest = connection.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(n.code, n.table)).toLongLong();
    for (const auto& [table, column] : usesOf(which))
        highest = std::max(highest, connection.scalar(QStringLiteral("SELECT MAX(%1) FROM %2").arg(column, table)).toLongLong());
    return highest;
}

ReferenceTable typeTable(TypeTable which)
{
    const TypeTableNames n = namesOf(which);
    ReferenceTable t;
    t.table = n.table;
    // The code must stay at position 0 and the name at position 1: deleteRefusal reads row[0] and
    // beforePost reads row[1].
    t.fields << hiddenField(n.code, FieldKind::Integer);
    t.fields << makeField(n.name, n.title, FieldKind::Text, 30);
    if (which == TypeTable::Usage) t.fields << choiceField("VERGI", QStringLiteral("Vergi"), taxFlagChoices());
    if (which == TypeTable::FieldLandKind) {
        t.fields << makeField("DEGER", QStringLiteral("M2 Değeri"), FieldKind::Amount);
        t.fields.last().unitValue = true;
    }
    t.keyColumns = {n.code};
    t.generatedKey = n.code;
    t.orderBy = n.code;
    const int name = 1;
    // -1 marks a table without a square-metre value, and beforePost then skips that check.
    const int value = which == TypeTable::FieldLandKind ? t.indexOf("DEGER") : -1;
    // The blank name is tested first, so a row with no name and a value of -5 is refused silently,
    // without the warning about the value.
    t.beforePost = [name, value](db::Connection&, const ReferenceRows&, const RowValues& row, bool) {
        if (blank(row[name])) return PostCheck::silent();
        if (value >= 0 && negativeSquareMetreValue(row[value])) return PostCheck::warn(kNegativeSquareMetreValueMessage);
        return PostCheck::pass();
    };
    // An empty string lets the delete go on; a text refuses it and gives the reason.
    t.deleteRefusal = [which](db::Connection& connection, const RowValues& row) {
        return typeCodeInUse(connection, which, row[0].toLongLong()) ? kCodeInUseMessage : QString();
    };
    return t;
}

QList<Choice> fieldLandKinds(db::Connection& connection)
{
    QList<Choice> kinds;
    // Sorted by name, so the pick list reads alphabetically while each choice still carries its
    // code.
    auto q = connection.prepare("SELECT ACKOD, ACINS FROM ACINS ORDER BY ACINS");
    q.exec();
    while (q.next()) kinds.append({q.value(0).toLongLong(), q.value(1).toString()});
    return kinds;
}

ReferenceTable fieldLandValuesTable(const QList<Choice>& kinds)
{
    ReferenceTable t;
    t.table = "ACDEGER";
    t.fields << makeField("YIL", QStringLiteral("Yılı"), FieldKind::Integer, 4);
    t.fields << choiceField("ACKOD", QStringLiteral("Arazi Cinsi"), kinds);
    t.fields << makeField("DEGER", QStringLiteral("M2 Birim D."), FieldKind::Amount);
    t.fields.last().unitValue = true;
    t.keyColumns = {"YIL", "ACKOD"};
    t.orderBy = "YIL, ACKOD";
    t.beforePost = [](db::Connection& connection, const ReferenceRows& rows, const RowValues& row, bool inserting) {
        // Exactly four digits: "2024" passes, "24" and an empty year do not. The pattern is
        // static, so it is built once and shared by later posts.
        static const QRegularExpression year(QStringLiteral("^\\d{4}$"));
        if (blank(row[1]) || !year.match(row[0].toString()).hasMatch()) return PostCheck::warn(kFieldLandValueIncompleteMessage);
        if (negativeSquareMetreValue(row[2])) return PostCheck::warn(kNegativeSquareMetreValueMessage);
        // The year and the kind find the value: a second one for them would be refused by the
        // database without a word of why.
        for (int r = 0; r < rows.size(); ++r) {
            // The row being posted may itself be in the list and would otherwise count as its own
            // duplicate. Year and kind are compared as text, so an integer 2024 and a string
            // "2024" are equal.
            if (r == rows.current()) continue;
            if (rows.row(r)[0].toString() == row[0].toString() && rows.row(r)[1].toString() == row[1].toString())
                return PostCheck::warn(kFieldLandValueDuplicateMessage);
        }
        // A new row whose year and kind another desk stored meanwhile: said now, while the row
        // can still be corrected, rather than at the save.
        if (inserting &&
            connection.scalar(QStringLiteral("SELECT COUNT(*) FROM ACDEGER WHERE YIL=:YL AND ACKOD=:AK"),
                              {{"YL", row[0].toString()}, {"AK", row[1]}})
                    .toInt() > 0)
            return PostCheck::warn(kFieldLandValueDuplicateMessage);
        return PostCheck::pass();
    };
    return t;
}

} // namespace definitions
