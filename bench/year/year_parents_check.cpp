// The check "no row whose parent is gone" (year_checks.h).

#include "year/year_checks.h"

#include "year/year_book.h"

#include "platform/db/connection.h"
#include "registry/rows_without_parent.h"

#include <QSet>

#include <algorithm>
#include <optional>
#include <utility>

namespace year_sim {

namespace {

// A QSet iterates in no fixed order, so sorting gives the same scope lists for the same numbers.
QList<qint64> sorted(const QSet<qint64>& numbers)
{
    QList<qint64> out(numbers.begin(), numbers.end());
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Works in two passes: first each raced parent is looked up and compared with what the race's
// winner left, then the database is searched for rows naming a parent that is gone. The raced list
// is emptied as it is read, so a race is judged by one call only.
void Checks::parentsKept(db::Connection& main, const QDate& day, bool all, const QList<qint64>& taxpayers)
{
    const Run run = ran(kParentsCheck);
    // The day's scope: the taxpayers it touched and their persons, and every row raced for.
    const QList<RacedParent> raced = std::exchange(raced_, {});
    QSet<qint64> taxpayerScope, personScope;
    for (qint64 M : taxpayers) {
        taxpayerScope.insert(M);
        personScope.insert(book_.registryOf(M));
    }
    // A raced number joins the scope even when its row was deleted, because rows left under a
    // deleted parent are what the second pass looks for.
    for (const RacedParent& p : raced) (p.person ? personScope : taxpayerScope).insert(p.number);
    const QList<qint64> someTaxpayers = sorted(taxpayerScope), somePersons = sorted(personScope);

    for (const RacedParent& p : raced) {
        const bool there =
            main.scalar(p.person ? QStringLiteral("SELECT COUNT(*) FROM SICIL WHERE TEKSICNO=:N")
                                 : QStringLiteral("SELECT COUNT(*) FROM MUKELLEF WHERE MUKNO=:N"),
                        {{"N", p.number}})
                .toInt() > 0;
        // Both directions fail: a row the delete should have removed but is still there, and a row
        // that should have survived but is missing. For a person the finding's taxpayer is 0, as
        // p.number is then a registry number.
        if (there != p.there)
            fail(kParentsCheck, day, p.person ? 0 : p.number, 0,
                 QStringLiteral("%1 %2 %3").arg(p.person ? "person" : "taxpayer").arg(p.number).arg(p.there ? "there" : "gone"),
                 there ? QStringLiteral("there") : QStringLiteral("gone"),
                 QStringLiteral("after %1 the row is not as the race's winner left it").arg(p.race));
    }

    std::optional<registry::ParentScope> scope;
    // With `all` set the scope stays empty as an optional, which is different from a scope holding
    // two empty lists.
    if (!all) scope = registry::ParentScope{someTaxpayers, somePersons};
    for (const registry::RowsWithoutParent& f : registry::rowsWithoutParent(main, scope)) {
        switch (f.parent) {
        case registry::MissingParent::Taxpayer:
            fail(kParentsCheck, day, f.number, 0, QStringLiteral("taxpayer %1").arg(f.number),
                 QStringLiteral("gone, %1 rows of %2 under it").arg(f.count).arg(f.rows),
                 QStringLiteral("rows under a taxpayer number no taxpayer has"));
            break;
        case registry::MissingParent::Person:
            fail(kParentsCheck, day, 0, 0, QStringLiteral("person %1").arg(f.number),
                 QStringLiteral("gone, %1 rows of %2 under him").arg(f.count).arg(f.rows),
                 QStringLiteral("rows under a registry number no person has"));
            break;
        case registry::MissingParent::Property:
            // Here f.number is the holder of the properties, while f.rows names the kind of record
            // they point to.
            fail(kParentsCheck, day, f.number, 0, QStringLiteral("the %1 of his properties there").arg(f.rows),
                 QStringLiteral("gone, named by %1 of them").arg(f.count),
                 QStringLiteral("properties whose %1 is gone").arg(f.rows));
            break;
        }
    }
}

} // namespace year_sim
