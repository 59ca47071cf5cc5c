/*
 * Describes the grid of ASPAYI rates for one construction type and finds the rate for a building's
 * type and age. The lookup takes the first row of a descending list, so it relies on the grid's
 * check that an age occurs once per type.
 */
#include "definitions/depreciation.h"

#include "platform/db/connection.h"

namespace definitions {

namespace {

bool zero(const QVariant& v)
{
    return v.isNull() || v.toDouble() == 0;
}

} // namespace

ReferenceTable depreciationTable()
{
    ReferenceTable t;
    t.table = "ASPAYI";
    t.fields << hiddenField("ITURKOD", FieldKind::Integer);
    t.fields << makeField("AYASI", QStringLiteral("İnşaat Yaşı"), FieldKind::Integer, 4);
    t.fields << makeField("AORAN", QStringLiteral("Aşınma Oranı"), FieldKind::Rate);
    t.orderBy = "AYASI";
    t.beforePost = [](db::Connection&, const ReferenceRows& rows, const RowValues& row, bool) {
        // Row indexes follow the order the fields were added: 1 is AYASI, 2 is AORAN.
        if (zero(row[1]) || zero(row[2])) return PostCheck::silent();
        for (int r = 0; r < rows.size(); ++r)
            if (r != rows.current() && rows.row(r)[1].toLongLong() == row[1].toLongLong())
                return PostCheck::warn(kDuplicateAgeMessage);
        return PostCheck::pass();
    };
    return t;
}

QString depreciationRateQuery()
{
    // With ages 5, 10 and 20 entered, a building of 12 years gets the rows 10 and 5 in that order,
    // and the caller takes the first. A building of 3 years gets none.
    return QStringLiteral("SELECT AORAN FROM ASPAYI WHERE ITURKOD=:IK AND AYASI<=:AK ORDER BY AYASI DESC");
}

std::optional<double> depreciationRate(db::Connection& connection, qint64 typeCode, int age)
{
    auto q = connection.prepare(depreciationRateQuery());
    q.bind("IK", typeCode).bind("AK", age).exec();
    if (!q.next()) return std::nullopt;
    return q.value(0).toDouble();
}

QList<Choice> constructionTypes(db::Connection& connection)
{
    QList<Choice> types;
    auto q = connection.prepare("SELECT ITURKOD, ITUR FROM ITUR ORDER BY ITUR");
    q.exec();
    while (q.next()) types.append({q.value(0).toLongLong(), q.value(1).toString()});
    return types;
}

} // namespace definitions
