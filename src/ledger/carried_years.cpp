/*
 * Finds out who still carries the tax of a voucher's year by asking three places in turn: the
 * ledger lines, the ESTHK archive and the voucher header. The archive part is one shared query
 * that also answers for all years together. yearCarriedElsewhere starts from archived lines
 * instead: it groups them, finds the taxpayer's declarations of the year, and puts the carriedYear
 * question to the other vouchers those declarations name. The code only reads, so an answer holds
 * for a writer only when both share one unit of work.
 */
#include "ledger/carried_years.h"

#include "ledger/ledger.h"
#include "platform/db/connection.h"

#include <QSet>

#include <map>
#include <optional>
#include <tuple>

namespace ledger {

CarriedYear carriedYear(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO, int YIL)
{
    if (THKFISNO == 0) return {};
    // The year is bound as text here and for ESTHK, while the BEYAN queries bind it as a number.
    const db::Params key{{"MN", MUKNO}, {"TFN", THKFISNO}, {"YL", QString::number(YIL)}};
    if (connection
            .scalar("SELECT COUNT(*) FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR
                    " AND MUKNO=:MN AND THKFISNO=:TFN AND YIL=:YL",
                    key)
            .toInt() > 0)
        return {YearCarrier::Voucher, THKFISNO};

    // The archive comes before the header because a header can outlast its lines: when a plan took
    // them, the answer must name the plan and not the voucher.
    if (const CarriedYear archived = archivedYear(connection, MUKNO, THKFISNO, YIL); archived.carried())
        return archived;
    // No year is tested here, so a header alone carries whatever year was asked.
    if (connection
            .scalar("SELECT COUNT(*) FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND THKFISNO=:TFN",
                    {{"MN", MUKNO}, {"TFN", THKFISNO}})
            .toInt() > 0)
        return {YearCarrier::Voucher, THKFISNO};
    return {};
}

namespace {

// The archive rows of a voucher (of one year when `YIL` is given): a plan or a restructuring
// names itself first, then a reduction.
CarriedYear archivedLines(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO, std::optional<int> YIL)
{
    if (THKFISNO == 0) return {};
    CarriedYear found;
    // The rows come in no set order, so the loop ranks them itself: a plan ends the search, a
    // restructuring replaces a reduction, and a reduction fills only an empty result. Rows "1",
    // "3" with YFISNO 7, "1" give Restructuring 7.
    auto archive = connection.prepare(QStringLiteral("SELECT ISLTUR, TAKFISNO, YFISNO FROM ESTHK WHERE TUR=" ZERPA_OWN_TUR
                                                     " AND MUKNO=:MN AND THKFISNO=:TFN")
                                      + (YIL ? QStringLiteral(" AND YIL=:YL") : QString()));
    archive.bind({{"MN", MUKNO}, {"TFN", THKFISNO}});
    // The :YL placeholder is in the statement only when a year was given, so it is bound under the
    // same condition.
    if (YIL) archive.bind("YL", QString::number(*YIL));
    archive.exec();
    while (archive.next()) {
        const QString ISLTUR = archive.value(0).toString().trimmed();
        if (ISLTUR == kInstalmentOperation) return {YearCarrier::Plan, archive.value(1).toLongLong()};
        if (ISLTUR == kRestructuringOperation) {
            found = {YearCarrier::Restructuring, archive.value(2).toLongLong()};
        } else if (ISLTUR == kReductionOperation && found.by == YearCarrier::None) {
            // A reduction is reported under the voucher's own number, which is what carrierText
            // prints for it.
            found = {YearCarrier::Reduction, THKFISNO};
        }
    }
    return found;
}

} // namespace

CarriedYear archivedYear(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO, int YIL)
{
    return archivedLines(connection, MUKNO, THKFISNO, YIL);
}

CarriedYear archivedVoucher(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO)
{
    return archivedLines(connection, MUKNO, THKFISNO, std::nullopt);
}

QString carrierText(const CarriedYear& carried)
{
    switch (carried.by) {
    case YearCarrier::None: return {};
    case YearCarrier::Voucher: return QStringLiteral("%1 Nolu Tahakkuk Fişinde").arg(carried.number);
    case YearCarrier::Plan: return QStringLiteral("%1 Nolu Taksitlendirmede").arg(carried.number);
    case YearCarrier::Restructuring: return QStringLiteral("%1 Nolu Yapılandırmada").arg(carried.number);
    case YearCarrier::Reduction:
        return QStringLiteral("%1 Nolu Tahakkuk Fişinin Azaltan Kayıtlarında").arg(carried.number);
    }
    // Reached only when `by` holds a value outside the enumerators.
    return {};
}

CarriedYear yearCarriedElsewhere(db::Connection& connection, const QList<ArchiveRow>& rows)
{
    // One question per taxpayer, voucher and year of the lines.
    struct Group {
        bool declarationMade = false;
        QSet<qint64> links;
    };
    // The map is ordered by its key, so the groups are asked from the lowest taxpayer, voucher and
    // year upwards, whatever the order of the rows.
    std::map<std::tuple<qint64, qint64, int>, Group> groups;
    for (const ArchiveRow& r : rows) {
        if (r.TUR != kRevenueType) continue;
        bool ok = false;
        const int year = r.YIL.trimmed().toInt(&ok);
        // A year that is no number cannot be matched with a declaration's year, so the row takes
        // no part in the answer.
        if (!ok) continue;
        Group& g = groups[{r.MUKNO, r.THKFISNO, year}];
        if (r.THKTUR.trimmed() == QLatin1String("1")) g.declarationMade = true;
        // A 0 in the set would match declarations whose BHARNO or BFISNO is 0 or null, which also
        // reads as 0.
        if (r.ILGNO > 0) g.links.insert(r.ILGNO);
    }
    auto declarations = connection.prepare("SELECT BHARNO, BFISNO, THKFISNO FROM BEYAN WHERE MUKNO=:MN AND YIL=:YL");
    for (const auto& [key, group] : groups) {
        const auto& [MUKNO, THKFISNO, year] = key;
        struct Declaration {
            qint64 BHARNO, BFISNO, THKFISNO;
        };
        // The declarations are gathered before they are judged, because ownStill is known only
        // after the last one was read.
        QList<Declaration> found;
        bool ownStill = false;
        declarations.bind("MN", MUKNO).bind("YL", year).exec();
        while (declarations.next()) {
            const Declaration d{declarations.value(0).toLongLong(), declarations.value(1).toLongLong(),
                                declarations.value(2).toLongLong()};
            if (d.THKFISNO == THKFISNO) ownStill = true;
            found.append(d);
        }
        // A voucher made by declarations none of which names it any more: its declarations were
        // moved to another voucher or deleted and declared again, so every declaration of the
        // year may be carrying its tax now.
        const bool allOfTheYear = group.declarationMade && !ownStill && THKFISNO != 0;
        // Suppose the lines of voucher 100 link to 55, and the declarations are 55 on voucher 120
        // and 56 on voucher 130. Only 120 is asked; if voucher 100 was made by declarations and
        // none names it now, 130 is asked as well.
        QList<qint64> others;
        for (const Declaration& d : found) {
            if (d.THKFISNO == THKFISNO || d.THKFISNO == 0 || others.contains(d.THKFISNO)) continue;
            if (allOfTheYear || group.links.contains(d.BHARNO) || group.links.contains(d.BFISNO))
                others.append(d.THKFISNO);
        }
        for (qint64 other : others) {
            const CarriedYear carried = carriedYear(connection, MUKNO, other, year);
            // A declaration may name a voucher that is itself gone; that one carries nothing, and
            // the search goes on.
            if (carried.carried()) return carried;
        }
    }
    return {};
}

} // namespace ledger
