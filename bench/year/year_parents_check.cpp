// The check "no row whose parent is gone" (year_checks.h).

#include "year/year_checks.h"

#include "year/year_book.h"

#include "platform/db/connection.h"
#include "registry/number_columns.h"
#include "shell/schema_upgrade.h"

#include <QSet>

#include <algorithm>
#include <functional>
#include <utility>

namespace year_sim {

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
    {"street", "NOT EXISTS (SELECT 1 FROM CADDE C WHERE C.TUR='2' AND C.MKOD=Z.MKOD AND C.CKOD=Z.CKOD)"},
    {"neighbourhood", "NOT EXISTS (SELECT 1 FROM MAHALLE N WHERE N.TUR='2' AND N.MKOD=Z.MKOD)"},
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

// Reads every kind of `rows` in one statement over every row (`all`), or over the rows whose key
// is one of `numbers`, grouped by kind and key: `found` hears the kind, the key and the rows.
void grouped(db::Connection& c, const QList<Rows>& rows, bool all, const QList<qint64>& numbers,
             const std::function<void(const QString&, qint64, qint64)>& found)
{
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
    if (all) {
        auto q = c.prepare(statement(QString()));
        q.exec();
        read(q);
        return;
    }
    // The same names in every branch: each is bound wherever it stands.
    for (qsizetype first = 0; first < numbers.size(); first += kNumbersPerStatement) {
        const qsizetype last = std::min<qsizetype>(numbers.size(), first + kNumbersPerStatement);
        QStringList names;
        db::Params params;
        for (qsizetype i = first; i < last; ++i) {
            names << QStringLiteral(":N%1").arg(i - first);
            params.append({QStringLiteral("N%1").arg(i - first), numbers[i]});
        }
        auto q = c.prepare(statement(names.join(',')));
        q.bind(params).exec();
        read(q);
    }
}

QList<qint64> sorted(const QSet<qint64>& numbers)
{
    QList<qint64> out(numbers.begin(), numbers.end());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

void Checks::parentsKept(db::Connection& main, const QDate& day, bool all, const QList<qint64>& taxpayers)
{
    const Run run = ran(kParentsCheck);
    if (parentColumns_.isEmpty()) {
        for (const registry::NumberColumn& n : registry::numberColumns()) {
            const bool person = n.kind == registry::NumberKind::Registry;
            // The rows that follow a number when it changes are the number's own: they need its
            // person or taxpayer. The parent's own table, the records kept as they were written
            // and a screen's scratch rows follow nobody.
            if ((person ? n.registryNo : n.taxpayerNo) != registry::Fate::Moves) continue;
            if (n.table == (person ? QLatin1String("SICIL") : QLatin1String("MUKELLEF"))) continue;
            // A sibling program's table is there only in a database shared with it.
            if (!shell::tableExists(main, n.table)) continue;
            parentColumns_ << ParentColumn{n.table, n.column, person, !person && n.typed};
        }
    }

    // The day's scope: the taxpayers it touched and their persons, and every row raced for.
    const QList<RacedParent> raced = std::exchange(raced_, {});
    QSet<qint64> taxpayerScope, personScope;
    for (qint64 M : taxpayers) {
        taxpayerScope.insert(M);
        personScope.insert(book_.registryOf(M));
    }
    for (const RacedParent& p : raced) (p.person ? personScope : taxpayerScope).insert(p.number);
    const QList<qint64> someTaxpayers = sorted(taxpayerScope), somePersons = sorted(personScope);

    for (const RacedParent& p : raced) {
        const bool there =
            main.scalar(p.person ? QStringLiteral("SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=:N")
                                 : QStringLiteral("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=:N"),
                        {{"N", p.number}})
                .toInt() > 0;
        if (there != p.there)
            fail(kParentsCheck, day, p.person ? 0 : p.number, 0,
                 QStringLiteral("%1 %2 %3").arg(p.person ? "person" : "taxpayer").arg(p.number).arg(p.there ? "there" : "gone"),
                 there ? QStringLiteral("there") : QStringLiteral("gone"),
                 QStringLiteral("after %1 the row is not as the race's winner left it").arg(p.race));
    }

    QList<Rows> underTaxpayers, underPersons, properties;
    for (const ParentColumn& column : parentColumns_) {
        const QString key = "T." + column.column;
        QString gone = key + ">0";
        if (column.ownRevenue) gone += " AND T.TUR='2'";
        gone += column.person ? " AND NOT EXISTS (SELECT 1 FROM SICIL S WHERE S.TEKSICNO=" + key + ")"
                              : " AND NOT EXISTS (SELECT 1 FROM MUKELLEF M WHERE M.MUKNO=" + key + ")";
        (column.person ? underPersons : underTaxpayers)
            << Rows{column.table + "." + column.column, column.table + " T", key, gone};
    }
    for (const PropertyParent& parent : kPropertyParents)
        properties << Rows{QLatin1String(parent.what), QStringLiteral("ZERPA Z"), QStringLiteral("Z.MUKNO"),
                           QLatin1String(parent.gone)};

    grouped(main, underTaxpayers, all, someTaxpayers, [&](const QString& rows, qint64 MUKNO, qint64 n) {
        fail(kParentsCheck, day, MUKNO, 0, QStringLiteral("taxpayer %1").arg(MUKNO),
             QStringLiteral("gone, %1 rows of %2 under it").arg(n).arg(rows),
             QStringLiteral("rows under a taxpayer number no taxpayer has"));
    });
    grouped(main, underPersons, all, somePersons, [&](const QString& rows, qint64 TEKSICNO, qint64 n) {
        fail(kParentsCheck, day, 0, 0, QStringLiteral("person %1").arg(TEKSICNO),
             QStringLiteral("gone, %1 rows of %2 under him").arg(n).arg(rows),
             QStringLiteral("rows under a registry number no person has"));
    });
    grouped(main, properties, all, someTaxpayers, [&](const QString& what, qint64 MUKNO, qint64 n) {
        fail(kParentsCheck, day, MUKNO, 0, QStringLiteral("the %1 of his properties there").arg(what),
             QStringLiteral("gone, named by %1 of them").arg(n),
             QStringLiteral("properties whose %1 is gone").arg(what));
    });
}

} // namespace year_sim
