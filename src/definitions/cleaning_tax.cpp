/*
 * Describes the grid that edits one year's CTVVERGI amounts and reads the seven amounts of one
 * group back for a calculation. The reader takes the first row it finds, so it relies on the
 * grid's check that a group occurs once in a year.
 */
#include "definitions/cleaning_tax.h"

#include "platform/db/connection.h"

namespace definitions {

ReferenceTable cleaningTaxTable()
{
    ReferenceTable t;
    t.table = "CTVVERGI";
    t.fields << hiddenField("DONEM", FieldKind::Text);
    t.fields << makeField("GRP", QStringLiteral("Grubu"), FieldKind::Integer, 4);
    for (int d = 1; d <= 7; ++d)
        t.fields << makeField(QStringLiteral("D%1").arg(d), QStringLiteral("%1.Derece").arg(d), FieldKind::Amount);
    t.orderBy = "GRP";
    // Row indexes follow the order the fields were added: 0 is DONEM, 1 is GRP. The row being
    // edited is skipped by its position, as it would otherwise count as its own duplicate.
    t.beforePost = [](db::Connection&, const ReferenceRows& rows, const RowValues& row, bool) {
        if (row[1].isNull() || row[1].toLongLong() == 0) return PostCheck::silent();
        for (int r = 0; r < rows.size(); ++r)
            if (r != rows.current() && rows.row(r)[1].toLongLong() == row[1].toLongLong())
                return PostCheck::warn(kDuplicateGroupMessage);
        return PostCheck::pass();
    };
    return t;
}

bool cleaningTaxYearComplete(const QString& text)
{
    return text.size() == 4;
}

std::optional<std::array<Money, 7>> cleaningTaxAmounts(db::Connection& connection, const QString& year, int group)
{
    auto q = connection.prepare("SELECT D1,D2,D3,D4,D5,D6,D7 FROM CTVVERGI WHERE DONEM=:DN AND GRP=:G");
    q.bind("DN", year).bind("G", group).exec();
    if (!q.next()) return std::nullopt;
    std::array<Money, 7> amounts;
    for (int d = 0; d < 7; ++d) amounts[d] = Money::fromVariant(q.value(d));
    return amounts;
}

} // namespace definitions
