#include "property/property_list_statistics.h"

#include "platform/db/connection.h"

#include <QHash>
#include <QMap>
#include <QVariant>

#include <exception>
#include <functional>
#include <thread>

namespace property {

namespace {

// The lines of a code table that have properties, one per name, by name.
QList<PropertyStatistics::Group> groups(db::Connection& c, const QString& codesAndNames,
                                        const QHash<int, qint64>& countByCode)
{
    QMap<QString, qint64> byName;
    db::Query q(c, codesAndNames);
    q.exec();
    while (q.next()) {
        const auto it = countByCode.constFind(q.value(0).toInt());
        if (it != countByCode.constEnd()) byName[q.value(1).toString()] += it.value();
    }
    QList<PropertyStatistics::Group> list;
    for (auto it = byName.cbegin(); it != byName.cend(); ++it) list.append({it.key(), it.value()});
    return list;
}

} // namespace

namespace {

// The four declaration figures of the work year, in one pass over its rows.
void readDeclarationFigures(db::Connection& c, int workYear, PropertyStatistics& s)
{
    db::Query q(c, QStringLiteral("SELECT COUNT(DISTINCT MUKNO),COUNT(*),"
                                  "COUNT(DISTINCT CASE WHEN MUAFTUT>0 OR KISTUT>0 THEN MUKNO END),"
                                  "SUM(CASE WHEN MUAFTUT>0 OR KISTUT>0 THEN 1 ELSE 0 END)"
                                  " FROM BEYAN WHERE YIL=:YL"));
    q.bind({{QStringLiteral("YL"), workYear}}).exec();
    if (q.next()) {
        s.declaredTaxpayers = q.value(0).toLongLong();
        s.declaredProperties = q.value(1).toLongLong();
        s.exemptTaxpayers = q.value(2).toLongLong();
        s.exemptProperties = q.value(3).toLongLong();
    }
}

double areaOf(const QVariant& v)
{
    // An empty sum is no area.
    return v.isNull() ? 0.0 : v.toDouble();
}

// Everything that comes from the property table, in one grouped pass over it: the register
// figures are the sums over the neighbourhoods (code 0 and codes without a neighbourhood row
// included); the groups take only the rows whose KAPALI holds a value other than "E" (a row
// without one counts in the figures but in no group), by code, named from the code tables
// afterwards (codes without a row there are not listed, codes of one name make one line).
// "MKOD+0" makes the engine read the table straight through and sort, rather than walk it in the
// order of the neighbourhood index.
void readRegister(db::Connection& c, PropertyStatistics& s)
{
    s.taxpayers = c.scalar(QStringLiteral("SELECT COUNT(MUKNO) SAYI FROM MUKELLEF")).toLongLong();
    struct Counts {
        qint64 all = 0, buildings = 0, plots = 0, fields = 0;
    };
    QHash<int, Counts> counts;
    QHash<int, qint64> byUsage, byType, byClass, byFieldKind;
    {
        // The keys are grouped by their expressions, not their places, so the statement reads
        // the same under every database type.
        const QString keys = QStringLiteral("MKOD+0,EMTUR,CASE WHEN KAPALI IS NULL THEN 0 ELSE 1 END,"
                                            "CASE WHEN EMTUR='1' THEN KULSEK END,"
                                            "CASE WHEN EMTUR='1' THEN ITUR END,"
                                            "CASE WHEN EMTUR='1' THEN ISINIF END,"
                                            "CASE WHEN EMTUR='3' THEN ACKOD END");
        db::Query q(c, QStringLiteral("SELECT ") + keys +
                           QStringLiteral(",COUNT(*),"
                                          "SUM(CASE WHEN KAL='V' THEN 1 ELSE 0 END),"
                                          "SUM(CASE WHEN ASAN='V' THEN 1 ELSE 0 END),"
                                          "SUM(ARM2),"
                                          "SUM(CASE WHEN HISNIS2>0 THEN (YUZOLC/HISNIS2)*HISNIS1 END)"
                                          " FROM ZERPA WHERE (KAPALI<>'E' OR KAPALI IS NULL) GROUP BY ") +
                           keys);
        q.exec();
        const auto add = [](QHash<int, qint64>& to, const QVariant& code, qint64 n) {
            if (!code.isNull()) to[code.toInt()] += n;
        };
        while (q.next()) {
            const QString kind = q.value(1).toString();
            const bool grouped = q.value(2).toInt() == 1;
            const qint64 n = q.value(7).toLongLong();
            Counts& k = counts[q.value(0).toInt()];
            k.all += n;
            s.properties += n;
            if (kind == QLatin1String("1")) {
                k.buildings += n;
                s.buildings += n;
                s.heatedBuildings += q.value(8).toLongLong();
                s.liftBuildings += q.value(9).toLongLong();
                // The land of the buildings is the sum of their land shares, ARM2 as the editor
                // worked it out.
                s.buildingLandArea += areaOf(q.value(10));
                if (grouped) {
                    add(byUsage, q.value(3), n);
                    add(byType, q.value(4), n);
                    add(byClass, q.value(5), n);
                }
            } else if (kind == QLatin1String("2")) {
                k.plots += n;
                s.plots += n;
                s.plotArea += areaOf(q.value(11));
            } else if (kind == QLatin1String("3")) {
                k.fields += n;
                s.fields += n;
                s.fieldArea += areaOf(q.value(11));
                if (grouped) add(byFieldKind, q.value(6), n);
            }
        }
    }
    {
        db::Query q(c, QStringLiteral("SELECT MKOD,MAHALLE FROM MAHALLE WHERE TUR='2' AND MKOD>0 ORDER BY MKOD"));
        q.exec();
        while (q.next()) {
            PropertyStatistics::Neighbourhood n;
            n.MKOD = q.value(0).toInt();
            n.MAHALLE = q.value(1).toString();
            const Counts k = counts.value(n.MKOD);
            n.properties = k.all;
            n.buildings = k.buildings;
            n.plots = k.plots;
            n.fields = k.fields;
            s.neighbourhoods.append(n);
        }
    }
    s.usages = groups(c, QStringLiteral("SELECT KSKOD,KULSEK FROM KULSEK"), byUsage);
    s.constructionTypes = groups(c, QStringLiteral("SELECT ITURKOD,ITUR FROM ITUR"), byType);
    s.constructionClasses = groups(c, QStringLiteral("SELECT ISINKOD,ISINIF FROM ISINIF"), byClass);
    s.fieldKinds = groups(c, QStringLiteral("SELECT ACKOD,ACINS FROM ACINS"), byFieldKind);
}

} // namespace

PropertyStatistics readPropertyStatistics(db::Connection& c, int workYear)
{
    PropertyStatistics s;
    readRegister(c, s);
    readDeclarationFigures(c, workYear, s);
    return s;
}

PropertyStatistics readPropertyStatistics(const db::ConnectionParams& params, int workYear)
{
    // The two passes (the property table, the declarations) are independent reads of committed
    // rows: each on a connection of its own, at the same time, and the window waits for the
    // slower.
    PropertyStatistics s, declarations;
    std::exception_ptr failures[2];
    const auto part = [&params](const std::function<void(db::Connection&)>& read, std::exception_ptr& failure) {
        try {
            db::Connection c(params);
            c.open();
            read(c);
            c.close();
        } catch (...) {
            failure = std::current_exception();
        }
    };
    std::thread d(part, [&](db::Connection& c) { readDeclarationFigures(c, workYear, declarations); },
                  std::ref(failures[1]));
    part([&](db::Connection& c) { readRegister(c, s); }, failures[0]);
    d.join();
    for (const std::exception_ptr& f : failures)
        if (f) std::rethrow_exception(f);
    s.declaredTaxpayers = declarations.declaredTaxpayers;
    s.declaredProperties = declarations.declaredProperties;
    s.exemptTaxpayers = declarations.exemptTaxpayers;
    s.exemptProperties = declarations.exemptProperties;
    return s;
}

} // namespace property
