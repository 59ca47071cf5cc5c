#include "property/property_list_statistics.h"
#include "common/codes.h"

#include "platform/db/connection.h"

#include <QHash>
#include <QMap>
#include <QVariant>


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

// What the passes over the property table gather: the register figures, the counts per
// neighbourhood code and the counts per usage, type, class and field kind code.
struct RegisterCounts {
    struct Counts {
        qint64 all = 0, buildings = 0, plots = 0, fields = 0;
    };
    PropertyStatistics figures;   // properties, kinds, heated, lift and the three areas
    QHash<int, Counts> byNeighbourhood;
    QHash<int, qint64> byUsage, byType, byClass, byFieldKind;

    void add(const RegisterCounts& o)
    {
        figures.properties += o.figures.properties;
        figures.buildings += o.figures.buildings;
        figures.plots += o.figures.plots;
        figures.fields += o.figures.fields;
        figures.heatedBuildings += o.figures.heatedBuildings;
        figures.liftBuildings += o.figures.liftBuildings;
        figures.buildingLandArea += o.figures.buildingLandArea;
        figures.plotArea += o.figures.plotArea;
        figures.fieldArea += o.figures.fieldArea;
        for (auto it = o.byNeighbourhood.cbegin(); it != o.byNeighbourhood.cend(); ++it) {
            Counts& k = byNeighbourhood[it.key()];
            k.all += it->all;
            k.buildings += it->buildings;
            k.plots += it->plots;
            k.fields += it->fields;
        }
        const auto merge = [](QHash<int, qint64>& to, const QHash<int, qint64>& from) {
            for (auto it = from.cbegin(); it != from.cend(); ++it) to[it.key()] += it.value();
        };
        merge(byUsage, o.byUsage);
        merge(byType, o.byType);
        merge(byClass, o.byClass);
        merge(byFieldKind, o.byFieldKind);
    }
};

void addCode(QHash<int, qint64>& to, const QVariant& code, qint64 n)
{
    if (!code.isNull()) to[code.toInt()] += n;
}

// The passes over the property table, one per kind of property, each grouped only by what its
// kind is counted by: one pass grouped by every key for all kinds sorts the whole table on seven
// keys, which costs more than the smaller sorts together. Every pass takes the open rows (KAPALI other than "E", a missing value included);
// its groups count only the rows whose KAPALI holds a value. "MKOD+0" makes the engine read by
// the kind's index and sort, rather than walk the rows in the order of the neighbourhood index.
// The keys are grouped by their expressions, not their places, so each statement reads the same
// under every database type.
enum class RegisterPass { Buildings, Plots, FieldLand, OtherKinds };
const RegisterPass kRegisterPasses[] = {RegisterPass::Buildings, RegisterPass::Plots, RegisterPass::FieldLand,
                                        RegisterPass::OtherKinds};

const QString kOpen = QStringLiteral(" AND (KAPALI<>'E' OR KAPALI IS NULL)");
const QString kGrouped = QStringLiteral("CASE WHEN KAPALI IS NULL THEN 0 ELSE 1 END");
// The owned share of a plot's or a field's area.
const QString kOwnedArea = QStringLiteral("SUM(CASE WHEN HISNIS2>0 THEN (YUZOLC/HISNIS2)*HISNIS1 END)");

RegisterCounts readRegisterPass(db::Connection& c, RegisterPass pass)
{
    RegisterCounts r;
    PropertyStatistics& s = r.figures;
    switch (pass) {
    case RegisterPass::Buildings: {
        const QString keys = QStringLiteral("MKOD+0,") + kGrouped + QStringLiteral(",KULSEK,ITUR,ISINIF");
        db::Query q(c, QStringLiteral("SELECT ") + keys +
                           QStringLiteral(",COUNT(*),SUM(CASE WHEN KAL='V' THEN 1 ELSE 0 END),"
                                          "SUM(CASE WHEN ASAN='V' THEN 1 ELSE 0 END),SUM(ARM2)"
                                          " FROM ZERPA WHERE EMTUR='1'") +
                           kOpen + QStringLiteral(" GROUP BY ") + keys);
        q.exec();
        while (q.next()) {
            const qint64 n = q.value(5).toLongLong();
            auto& k = r.byNeighbourhood[q.value(0).toInt()];
            k.all += n;
            k.buildings += n;
            s.properties += n;
            s.buildings += n;
            s.heatedBuildings += q.value(6).toLongLong();
            s.liftBuildings += q.value(7).toLongLong();
            // The land of the buildings is the sum of their land shares, ARM2 as the editor
            // worked it out.
            s.buildingLandArea += areaOf(q.value(8));
            if (q.value(1).toInt() == 1) {
                addCode(r.byUsage, q.value(2), n);
                addCode(r.byType, q.value(3), n);
                addCode(r.byClass, q.value(4), n);
            }
        }
        break;
    }
    case RegisterPass::Plots: {
        db::Query q(c, QStringLiteral("SELECT MKOD+0,COUNT(*),") + kOwnedArea +
                           QStringLiteral(" FROM ZERPA WHERE EMTUR='2'") + kOpen + QStringLiteral(" GROUP BY MKOD+0"));
        q.exec();
        while (q.next()) {
            const qint64 n = q.value(1).toLongLong();
            auto& k = r.byNeighbourhood[q.value(0).toInt()];
            k.all += n;
            k.plots += n;
            s.properties += n;
            s.plots += n;
            s.plotArea += areaOf(q.value(2));
        }
        break;
    }
    case RegisterPass::FieldLand: {
        const QString keys = QStringLiteral("MKOD+0,") + kGrouped + QStringLiteral(",ACKOD");
        db::Query q(c, QStringLiteral("SELECT ") + keys + QStringLiteral(",COUNT(*),") + kOwnedArea +
                           QStringLiteral(" FROM ZERPA WHERE EMTUR='3'") + kOpen + QStringLiteral(" GROUP BY ") + keys);
        q.exec();
        while (q.next()) {
            const qint64 n = q.value(3).toLongLong();
            auto& k = r.byNeighbourhood[q.value(0).toInt()];
            k.all += n;
            k.fields += n;
            s.properties += n;
            s.fields += n;
            s.fieldArea += areaOf(q.value(4));
            if (q.value(1).toInt() == 1) addCode(r.byFieldKind, q.value(2), n);
        }
        break;
    }
    case RegisterPass::OtherKinds: {
        // A kind code of one character other than "1", "2" and "3" lies below "1" or above "3":
        // such rows count as properties of their neighbourhood only.
        db::Query q(c, QStringLiteral("SELECT MKOD+0,COUNT(*) FROM ZERPA WHERE (EMTUR<'1' OR EMTUR>'3')") + kOpen +
                           QStringLiteral(" GROUP BY MKOD+0"));
        q.exec();
        while (q.next()) {
            const qint64 n = q.value(1).toLongLong();
            r.byNeighbourhood[q.value(0).toInt()].all += n;
            s.properties += n;
        }
        break;
    }
    }
    return r;
}

// The statistics from what the passes gathered: the register figures are the sums over the
// neighbourhoods (code 0 and codes without a neighbourhood row included); the groups are named
// from the code tables (codes without a row there are not listed, codes of one name make one
// line).
void finishRegister(db::Connection& c, const RegisterCounts& r, PropertyStatistics& s)
{
    s.properties = r.figures.properties;
    s.buildings = r.figures.buildings;
    s.plots = r.figures.plots;
    s.fields = r.figures.fields;
    s.heatedBuildings = r.figures.heatedBuildings;
    s.liftBuildings = r.figures.liftBuildings;
    s.buildingLandArea = r.figures.buildingLandArea;
    s.plotArea = r.figures.plotArea;
    s.fieldArea = r.figures.fieldArea;
    {
        db::Query q(c, QStringLiteral("SELECT MKOD,MAHALLE FROM MAHALLE WHERE TUR=" ZERPA_OWN_TUR " AND MKOD>0 ORDER BY MKOD"));
        q.exec();
        while (q.next()) {
            PropertyStatistics::Neighbourhood n;
            n.MKOD = q.value(0).toInt();
            n.MAHALLE = q.value(1).toString();
            const RegisterCounts::Counts k = r.byNeighbourhood.value(n.MKOD);
            n.properties = k.all;
            n.buildings = k.buildings;
            n.plots = k.plots;
            n.fields = k.fields;
            s.neighbourhoods.append(n);
        }
    }
    s.usages = groups(c, QStringLiteral("SELECT KSKOD,KULSEK FROM KULSEK"), r.byUsage);
    s.constructionTypes = groups(c, QStringLiteral("SELECT ITURKOD,ITUR FROM ITUR"), r.byType);
    s.constructionClasses = groups(c, QStringLiteral("SELECT ISINKOD,ISINIF FROM ISINIF"), r.byClass);
    s.fieldKinds = groups(c, QStringLiteral("SELECT ACKOD,ACINS FROM ACINS"), r.byFieldKind);
}

// Everything that comes from the property table and the taxpayers.
void readRegister(db::Connection& c, PropertyStatistics& s)
{
    s.taxpayers = c.scalar(QStringLiteral("SELECT COUNT(MUKNO) SAYI FROM MUKELLEF")).toLongLong();
    RegisterCounts all;
    for (const RegisterPass pass : kRegisterPasses) all.add(readRegisterPass(c, pass));
    finishRegister(c, all, s);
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
    // The figures are read on a connection of their own, one pass after the other. (The passes
    // over the property table and the declarations' pass were measured slower side by side on
    // two connections than one after another: the engine's shared page cache and sorts make
    // them wait for each other.)
    db::Connection c(params);
    c.open();
    PropertyStatistics s = readPropertyStatistics(c, workYear);
    c.close();
    return s;
}

} // namespace property
