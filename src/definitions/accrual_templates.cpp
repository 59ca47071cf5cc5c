/*
 * Describes the accrual templates and their lines as editable reference tables and loads the
 * choice lists those tables offer. The descriptions carry rules as lambdas that receive the
 * database connection or the row when a row is edited, saved or deleted. Rows are addressed by
 * position, in the order in which the fields are added, so inserting or moving a field means
 * renumbering the indexes in the lambdas. The lookups are read first and passed in as lists.
 */
#include "definitions/accrual_templates.h"

#include "ledger/accounts_standing.h"
#include "platform/db/connection.h"

namespace definitions {

// A row without a number yet reads as 0 and therefore does not count as fixed; 3 is fixed, 4 is
// not.
bool fixedTemplate(qint64 sno)
{
    return sno >= 1 && sno <= 3;
}

ReferenceTable templatesTable(const QList<Choice>& states)
{
    ReferenceTable t;
    t.table = "THKSAB";
    t.fields << hiddenField("SNO", FieldKind::Integer);
    t.fields << makeField("ACIK", QStringLiteral("Açıklama"), FieldKind::Text, 20);
    t.fields << choiceField("SDKOD", QStringLiteral("Sayaç Durumu"), states);
    t.keyColumns = {"SNO"};
    t.generatedKey = "SNO";
    t.orderBy = "SNO";
    t.editRefusal = [](const RowValues& row) {
        return fixedTemplate(row[0].toLongLong()) ? kFixedTemplateEditMessage : QString();
    };
    t.deleteRefusal = [](db::Connection&, const RowValues& row) {
        return fixedTemplate(row[0].toLongLong()) ? kFixedTemplateDeleteMessage : QString();
    };
    // The lines are found by the template's number, so they are removed while the template's row
    // still supplies it.
    t.beforeDelete = [](db::Connection& connection, const RowValues& row) {
        connection.exec("DELETE FROM TSABHAR WHERE SNO=:SN", {{"SN", row[0].toLongLong()}});
    };
    // A name made up of blanks counts as empty, because the text is trimmed before the test.
    t.beforePost = [](db::Connection&, const ReferenceRows&, const RowValues& row, bool) {
        return row[1].isNull() || row[1].toString().trimmed().isEmpty() ? PostCheck::silent() : PostCheck::pass();
    };
    return t;
}

// YHKOD is added twice, once showing codes and once showing names, so the row holds SNO at 0, the
// code at 1, the name at 2 and the amount at 3.
ReferenceTable templateLinesTable(const QList<Choice>& codes, const QList<Choice>& names)
{
    ReferenceTable t;
    t.table = "TSABHAR";
    t.fields << hiddenField("SNO", FieldKind::Integer);
    t.fields << choiceField("YHKOD", QStringLiteral("H.Kodu"), codes);
    ReferenceField name = makeField("YHKOD", QStringLiteral("Açıklama"), FieldKind::ChoiceText);
    name.choices = names;
    t.fields << name;
    t.fields << makeField("TUTAR", QStringLiteral("Sabit Tutar"), FieldKind::Amount);
    t.completeRow = [](RowValues& row) {
        if (row[3].isNull()) row[3] = QVariant::fromValue(Money());
    };
    t.beforePost = [](db::Connection&, const ReferenceRows&, const RowValues& row, bool) {
        return row[1].isNull() || row[1].toString().trimmed().isEmpty() ? PostCheck::silent() : PostCheck::pass();
    };
    // The codes were listed when the screen opened; another desk may have deleted the account or
    // given it another code since, and no line names a template's code, so nothing stopped it.
    // Read under lock in the save's unit, the account then stands until the unit ends.
    t.writeRefusal = [](db::Connection& connection, const RowValues& row) {
        // The answer is the code of an account that is gone, which goes into the message, or
        // nothing when the account still stands.
        const std::optional<QString> gone = ledger::offeredAccountGone(
            connection, {row[1].toString()}, ledger::OfferedTypes::Any, true);
        return gone ? ledger::kAccountGoneMessage.arg(*gone) : QString();
    };
    return t;
}

QList<Choice> meterStates(db::Connection& connection)
{
    QList<Choice> states;
    auto q = connection.prepare("SELECT SDKOD, SAYDRM FROM SAYDRM ORDER BY SDKOD");
    q.exec();
    while (q.next()) states.append({q.value(0).toLongLong(), q.value(1).toString()});
    return states;
}

namespace {

// The stored value is the code in both lists and only the shown text differs, so code and name
// columns resolve the same YHKOD. If one code has the names "B" and "A", MIN offers "A".
QList<Choice> accounts(db::Connection& connection, bool byName)
{
    // A code may be defined for several revenue types; it is offered once.
    QList<Choice> list;
    auto q = connection.prepare("SELECT YHKOD, MIN(YHADI) FROM HESKOD GROUP BY YHKOD ORDER BY YHKOD");
    q.exec();
    while (q.next()) list.append({q.value(0).toString(), byName ? q.value(1).toString() : q.value(0).toString()});
    return list;
}

} // namespace

QList<Choice> templateAccountCodes(db::Connection& connection)
{
    return accounts(connection, false);
}

QList<Choice> templateAccountNames(db::Connection& connection)
{
    return accounts(connection, true);
}

} // namespace definitions
