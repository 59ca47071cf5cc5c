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

// Numbers bound in one statement's list.
constexpr int kNumbersPerStatement = 100;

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
    const auto statement = [&](const QString& in) {
        QStringList branches;
        for (const Rows& r : rows)
            branches << QStringLiteral("SELECT CAST('%1' AS VARCHAR(60)), CAST(%2 AS BIGINT), COUNT(*) FROM %3 WHERE %4%5"
                                       " GROUP BY %2")
                            .arg(r.label, r.key, r.table, r.gone,
                                 in.isEmpty() ? QString() : " AND " + r.key + " IN (" + in + ")");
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
    // The same names in every branch: each is bound wherever it stands.
    for (qsizetype first = 0; first < sorted.size(); first += kNumbersPerStatement) {
        const qsizetype last = std::min<qsizetype>(sorted.size(), first + kNumbersPerStatement);
        QStringList names;
        db::Params params;
        for (qsizetype i = first; i < last; ++i) {
            names << QStringLiteral(":N%1").arg(i - first);
            params.append({QStringLiteral("N%1").arg(i - first), sorted[i]});
        }
        auto q = c.prepare(statement(names.join(',')));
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
