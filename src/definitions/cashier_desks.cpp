/*
 * Describes the cashier desks and the users assigned to them as editable reference tables, and
 * reads the lists of users and desks. The checks before saving compare the row with the others
 * loaded in the grid, not with the database. Row values are addressed by position, in the order
 * the fields are added.
 */
#include "definitions/cashier_desks.h"

#include "platform/db/connection.h"

namespace definitions {

ReferenceTable desksTable()
{
    ReferenceTable t;
    t.table = "VEZNE";
    ReferenceField number = makeField("VEZNO", QStringLiteral("Vezne No"), FieldKind::Integer, 4);
    number.editableWhenNew = true;
    t.fields << number;
    t.fields << makeField("VEZNE", QStringLiteral("Açıklama"), FieldKind::Text, 25);
    t.fields << makeField("SERI", QStringLiteral("Seri No"), FieldKind::Text, 4);
    t.fields << makeField("MAKNO", QStringLiteral("Makbuz No"), FieldKind::Integer, 9);
    t.keyColumns = {"VEZNO"};
    t.orderBy = "VEZNO";
    // A missing number and 0 are both refused, so 0 can never be saved as a desk number through
    // this table.
    t.beforePost = [](db::Connection&, const ReferenceRows& rows, const RowValues& row, bool) {
        if (row[0].isNull() || row[0].toLongLong() == 0) return PostCheck::warn(kDeskNumberMessage);
        // The row being saved is itself among the rows, so it is skipped; otherwise every desk
        // would clash with itself. With desks 1 and 2 present, a new desk numbered 2 is refused.
        for (int r = 0; r < rows.size(); ++r)
            if (r != rows.current() && rows.row(r)[0].toLongLong() == row[0].toLongLong())
                return PostCheck::warn(kDeskNumberTakenMessage);
        return PostCheck::pass();
    };
    // The assignments are found by the desk's number and go first, so none remain for a desk that
    // is gone.
    t.beforeDelete = [](db::Connection& connection, const RowValues& row) {
        connection.exec("DELETE FROM VEZUSR WHERE VEZNO=:VN", {{"VN", row[0].toLongLong()}});
    };
    return t;
}

ReferenceTable deskUsersTable(const QList<Choice>& users)
{
    ReferenceTable t;
    t.table = "VEZUSR";
    t.fields << hiddenField("VEZNO", FieldKind::Integer);
    t.fields << choiceField("USRNO", QStringLiteral("Kullanıcı"), users);
    t.fields << hiddenField("SERI", FieldKind::Text);
    t.fields << hiddenField("MAKNO", FieldKind::Integer);
    t.orderBy = "USRNO";
    // The rows are those of one desk, so the duplicate test does not stop a user from being given
    // to another desk.
    t.beforePost = [](db::Connection&, const ReferenceRows& rows, const RowValues& row, bool) {
        if (row[1].isNull()) return PostCheck::warn(kDeskUserMessage);
        for (int r = 0; r < rows.size(); ++r)
            if (r != rows.current() && rows.row(r)[1].toLongLong() == row[1].toLongLong())
                return PostCheck::warn(kDeskUserTwiceMessage);
        return PostCheck::pass();
    };
    return t;
}

QList<Choice> deskUserChoices(db::Connection& connection)
{
    QList<Choice> users;
    // The user's number is what gets stored; the name is the text shown and sets the order.
    auto q = connection.prepare("SELECT HNO, ACIK FROM USERS ORDER BY ACIK");
    q.exec();
    while (q.next()) users.append({q.value(0).toLongLong(), q.value(1).toString()});
    return users;
}

QList<DeskRow> listDesks(db::Connection& connection)
{
    QList<DeskRow> desks;
    auto q = connection.prepare("SELECT VEZNO,VEZNE,SERI,MAKNO FROM VEZNE V ORDER BY VEZNO");
    q.exec();
    // A desk without a receipt number gets an empty text rather than 0.
    while (q.next())
        desks.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                      q.value(3).isNull() ? QString() : q.value(3).toString()});
    return desks;
}

} // namespace definitions
