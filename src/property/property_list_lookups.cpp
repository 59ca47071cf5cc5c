/*
 * Lists the names held in a code table and turns a name back into its code. textOf() keeps the two
 * SQL texts of each table side by side; codeTableNames() runs the first and codeOfName() the
 * second. Streets are looked up within one neighbourhood, so both functions bind its code for that
 * table alone.
 */
#include "property/property_list_lookups.h"
#include "common/codes.h"

#include "platform/db/connection.h"

namespace property {

namespace {

struct TableText {
    const char* names;
    const char* code;
};

TableText textOf(CodeTable table)
{
    switch (table) {
    case CodeTable::Neighbourhood:
        return {"SELECT MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " ORDER BY MAHALLE",
                "SELECT MKOD FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MAHALLE=:M ORDER BY MKOD"};
    case CodeTable::Street:
        return {"SELECT CADDE FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK ORDER BY CADDE",
                "SELECT CKOD FROM CADDE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD=:MK AND CADDE=:M ORDER BY CKOD"};
    case CodeTable::ConstructionType:
        return {"SELECT ITUR FROM ITUR ORDER BY ITUR", "SELECT ITURKOD FROM ITUR WHERE ITUR=:M ORDER BY ITURKOD"};
    case CodeTable::ConstructionClass:
        return {"SELECT ISINIF FROM ISINIF ORDER BY ISINIF",
                "SELECT ISINKOD FROM ISINIF WHERE ISINIF=:M ORDER BY ISINKOD"};
    case CodeTable::Usage:
        return {"SELECT KULSEK FROM KULSEK ORDER BY KULSEK", "SELECT KSKOD FROM KULSEK WHERE KULSEK=:M ORDER BY KSKOD"};
    // A value without a case of its own is treated as a field kind.
    case CodeTable::FieldKind:
    default: return {"SELECT ACINS FROM ACINS", "SELECT ACKOD FROM ACINS WHERE ACINS=:M ORDER BY ACKOD"};
    }
}

} // namespace

QStringList codeTableNames(db::Connection& connection, CodeTable table, int MKOD)
{
    db::Query q(connection, QString::fromUtf8(textOf(table).names));
    // The other texts have no :MK, so MKOD is ignored for them.
    if (table == CodeTable::Street) q.bind({{QStringLiteral("MK"), MKOD}});
    q.exec();
    QStringList names;
    while (q.next()) names << q.value(0).toString();
    return names;
}

int codeOfName(db::Connection& connection, CodeTable table, const QString& name, int MKOD)
{
    db::Params params{{QStringLiteral("M"), name}};
    if (table == CodeTable::Street) params.prepend({QStringLiteral("MK"), MKOD});
    db::Query q(connection, QString::fromUtf8(textOf(table).code));
    q.bind(params).exec();
    // The lowest code wins when a name occurs more than once: codes 4 and 9 give 4. A name that is
    // not found gives 0.
    return q.next() ? q.value(0).toInt() : 0;
}

} // namespace property

