#include "registry/rows_without_parent.h"

#include "registry/number_columns.h"

#include "common/codes.h"
#include "platform/db/connection.h"
#include "office/schema_upgrade.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace registry {

namespace {

// Numbers bound in one statement's list. Preparing the statement of every branch costs more the
// longer its lists: on the bench city the scoped check of 300 taxpayers took 0.41 s with a
// hundred, 0.22 s with fifty, about as much with fewer.
constexpr int kNumbersPerStatement = 50;

// What a property names beyond its taxpayer: its street and neighbourhood, and the type codes of
// its kind (0: none chosen).
struct PropertyParent {
    const char* what;
    const char* gone;   // true of a property row (Z) whose parent is gone
};
const PropertyParent kPropertyParents[] = {
    {"street", "NOT EXISTS (SELECT 1 FROM CADDE C WHERE C.TUR=" ZERPA_OWN_TUR " AND C.MKOD=Z.MKOD AND C.CKOD=Z.CKOD)"},
    {"neighbourhood", "NOT EXISTS (SELECT 1 FROM MAHALLE N WHERE N.TUR=" ZERPA_OWN_TUR " AND N.MKOD=Z.MKOD)"},
    {"construction type", "Z.EMTUR='1' AND Z.ITUR>0 AND NOT EXISTS (SELECT 1 FROM ITUR T WHERE T.ITURKOD=Z.ITUR)"},
    {"construction class",
     "Z.EMTUR='1' AND Z.ISINIF>0 AND NOT EXISTS (SELECT 1 FROM ISINIF T WHERE T.ISINKOD=Z.ISINIF)"},
    {"usage", "Z.EMTUR='1' AND Z.KULSEK>0 AND NOT EXISTS (SELECT 1 FROM KULSEK T WHERE T.KSKOD=Z.KULSEK)"},
    {"field-land kind", "Z.EMTUR='3' AND Z.ACKOD>0 AND NOT EXISTS (SELECT 1 FROM ACINS T WHERE T.ACKOD=Z.ACKOD)"},
};

// One kind of row whose parent may be gone: the rows of `table` (as T or Z) that `gone` holds
// for, by the number `key` they are read by; `label` names them in a finding.
struct Rows {
    QString label;
    QString table;
    QString key;
    QString gone;
};

// Reads every kind of `rows` in one statement over every row (no `numbers`), or over the rows
// whose key is one of `numbers`, grouped by kind and key: `found` hears the kind, the key and
// the rows.
void grouped(db::Connection& c, const QList<Rows>& rows, const std::optional<QList<qint64>>& numbers,
             const std::function<void(const QString&, qint64, qint64)>& found)
{
    if (rows.isEmpty()) return;
    // Over a few numbers the list must lead the reading: Firebird's optimizer otherwise takes an
    // index of the row's own condition (the range KEY>0, EMTUR='1', TUR=...) or walks the key's
    // index in order for the GROUP BY, and so reads the whole table once a branch and a chunk.
    // Inside "(...) IS TRUE" no index matches the condition, and grouping by the select list's
    // cast leaves only the listed numbers' rows to sort. The condition itself is the same text.
    const bool firebird = c.type() == db::DbType::Firebird;
    const auto statement = [&](const QString& in) {
        QStringList branches;
        for (const Rows& r : rows) {
            const QString head = QStringLiteral("SELECT CAST('%1' AS VARCHAR(60)), CAST(%2 AS BIGINT), COUNT(*) FROM %3")
                                     .arg(r.label, r.key, r.table);
            if (in.isEmpty())
                branches << QStringLiteral("%1 WHERE %2 GROUP BY %3").arg(head, r.gone, r.key);
            else if (firebird)
                branches << QStringLiteral("%1 WHERE %2 IN (%3) AND (%4) IS TRUE GROUP BY 2").arg(head, r.key, in, r.gone);
            else
                branches << QStringLiteral("%1 WHERE %2 IN (%3) AND %4 GROUP BY %2").arg(head, r.key, in, r.gone);
        }
        return branches.join(QStringLiteral(" UNION ALL "));
    };
    const auto read = [&](db::Query& q) {
        while (q.next()) found(q.value(0).toString(), q.value(1).toLongLong(), q.value(2).toLongLong());
    };
    if (!numbers) {
        auto q = c.prepare(statement(QString()));
        q.exec();
        read(q);
        return;
    }
    QList<qint64> sorted = *numbers;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (sorted.isEmpty()) return;
    // One statement of as many names as a chunk holds, prepared once (its preparing costs more
    // than its reading): a short last chunk repeats its last number, which the list then holds
    // twice and reads once. The same names in every branch: each is bound wherever it stands.
    const qsizetype width = std::min<qsizetype>(sorted.size(), kNumbersPerStatement);
    QStringList names;
    for (qsizetype i = 0; i < width; ++i) names << QStringLiteral(":N%1").arg(i);
    auto q = c.prepare(statement(names.join(',')));
    for (qsizetype first = 0; first < sorted.size(); first += width) {
        const qsizetype last = std::min<qsizetype>(sorted.size(), first + width);
        db::Params params;
        for (qsizetype i = 0; i < width; ++i)
            params.append({QStringLiteral("N%1").arg(i), sorted[std::min(first + i, last - 1)]});
        q.bind(params).exec();
        read(q);
    }
}

} // namespace

QList<RowsWithoutParent> rowsWithoutParent(db::Connection& connection, const std::optional<ParentScope>& scope)
{
    QList<Rows> underTaxpayers, underPersons, properties;
    // A table of several columns is looked for once.
    QHash<QString, bool> tables;
    const auto there = [&](const QString& table) {
        const auto it = tables.constFind(table);
        return it != tables.cend() ? *it : *tables.insert(table, shell::tableExists(connection, table));
    };
    for (const NumberColumn& n : numberColumns()) {
        const bool person = n.kind == NumberKind::Registry;
        // The rows that follow a number when it changes are the number's own: they need its
        // person or taxpayer. The parent's own table, the records kept as they were written and
        // a screen's scratch rows follow nobody.
        if ((person ? n.registryNo : n.taxpayerNo) != Fate::Moves) continue;
        if (n.table == (person ? QLatin1String("SICIL") : QLatin1String("MUKELLEF"))) continue;
        // A sibling program's table is there only in a database shared with it.
        if (!there(n.table)) continue;
        const QString key = "T." + n.column;
        QString gone = key + ">0";
        // Another revenue's rows name taxpayers of another program.
        if (!person && n.typed) gone += " AND T.TUR=" ZERPA_OWN_TUR;
        gone += person ? " AND NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=" + key + ")"
                       : " AND NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=" + key + ")";
        (person ? underPersons : underTaxpayers) << Rows{n.table + "." + n.column, n.table + " T", key, gone};
    }
    for (const PropertyParent& parent : kPropertyParents)
        properties << Rows{QLatin1String(parent.what), QStringLiteral("ZERPA Z"), QStringLiteral("Z.MUKNO"),
                           QLatin1String(parent.gone)};

    QList<RowsWithoutParent> found;
    const auto into = [&](MissingParent parent) {
        return [&found, parent](const QString& rows, qint64 number, qint64 n) {
            found << RowsWithoutParent{parent, rows, number, n};
        };
    };
    std::optional<QList<qint64>> taxpayers, persons;
    if (scope) {
        taxpayers = scope->taxpayers;
        persons = scope->persons;
    }
    grouped(connection, underTaxpayers, taxpayers, into(MissingParent::Taxpayer));
    grouped(connection, underPersons, persons, into(MissingParent::Person));
    grouped(connection, properties, taxpayers, into(MissingParent::Property));
    return found;
}

QString describe(const RowsWithoutParent& f)
{
    switch (f.parent) {
    case MissingParent::Taxpayer: return QStringLiteral("%1 under taxpayer %2, gone: %3").arg(f.rows).arg(f.number).arg(f.count);
    case MissingParent::Person: return QStringLiteral("%1 under person %2, gone: %3").arg(f.rows).arg(f.number).arg(f.count);
    case MissingParent::Property:
        return QStringLiteral("properties of taxpayer %1 whose %2 is gone: %3").arg(f.number).arg(f.rows).arg(f.count);
    }
    return {};
}

} // namespace registry
