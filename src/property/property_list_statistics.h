#pragma once

#include <QList>
#include <QString>

namespace db {
class Connection;
struct ConnectionParams;
} // namespace db

namespace property {

// The figures of "ZERPA İSTATİSTİK BİLGİLERİ" over the whole property register. An open
// property is one whose KAPALI is not "E" (empty or null included).
struct PropertyStatistics {
    qint64 taxpayers = 0;          // "Mükellef Sayısı"
    qint64 properties = 0;         // "Zerpa Sayısı", open ones
    qint64 buildings = 0;          // "Bina Sayısı"
    qint64 plots = 0;              // "Arsa Sayısı"
    qint64 fields = 0;             // "Arazi Sayısı"
    qint64 heatedBuildings = 0;    // "Kaloriferli Bina Sayısı"
    qint64 liftBuildings = 0;      // "Asansörlü Bina Sayısı"
    double buildingLandArea = 0;   // "Toplam Bina Arsa M2": the land shares ARM2 of open buildings
    double plotArea = 0;           // "Toplam Arsa Yüzölçümü": the owned shares of the plots' areas
    double fieldArea = 0;          // "Toplam Arazi Yüzölçümü"
    qint64 declaredTaxpayers = 0;  // "Beyan Edilen Mükellef" of the work year
    qint64 declaredProperties = 0; // "Beyan Yapılan Zerpa"
    qint64 exemptTaxpayers = 0;    // "Muaf Mükellef Sayısı"
    qint64 exemptProperties = 0;   // "Muaf ZerpaSayısı"

    // "MAHALLELERE GÖRE ZERPA BİLGİLERİ": every neighbourhood of this program but code 0, with
    // its open properties by kind.
    struct Neighbourhood {
        int MKOD = 0;
        QString MAHALLE;
        qint64 properties = 0;
        qint64 buildings = 0;
        qint64 plots = 0;
        qint64 fields = 0;
    };
    QList<Neighbourhood> neighbourhoods;

    // Buildings per usage, construction type and class, field land per kind: only names with at
    // least one property, one line per name; rows whose KAPALI holds no value are not counted
    // here, as they are in the figures above.
    struct Group {
        QString name;
        qint64 count = 0;
    };
    QList<Group> usages;
    QList<Group> constructionTypes;
    QList<Group> constructionClasses;
    QList<Group> fieldKinds;
};

// Reads every figure; everything of the property table (figures, neighbourhoods, groups) comes
// from one grouped statement per kind of property. Raises db::DbError.
PropertyStatistics readPropertyStatistics(db::Connection& connection, int workYear);
// The same figures read on a connection of their own, for the window: whatever unit the window's
// connection holds open is neither seen nor disturbed.
PropertyStatistics readPropertyStatistics(const db::ConnectionParams& params, int workYear);

} // namespace property
