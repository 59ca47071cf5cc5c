#pragma once

#include "property/land_registry_file.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace db { class Connection; }

namespace property {

// TBMAH, the land-registry neighbourhoods of the district fetched last, and how the
// neighbourhoods of this program are tied to them through MAHALLE.TBISID.

// Every row of TBMAH by name (and id, so two rows of one name keep a fixed order).
QList<LandRegistryNeighbourhood> registryNeighbourhoods(db::Connection& connection);

// The refresh from a mode 5 result: TBMAH emptied and filled with the file's neighbourhoods, as
// one unit of work; when any row fails the old list stays whole and the error is raised.
// Returns the number of rows written. MAHALLE.TBISID is never touched.
int replaceRegistryNeighbourhoods(db::Connection& connection, const QByteArray& resultFile);

// One row of the mapping list: a neighbourhood of this program (revenue type "2") and the name
// of the land-registry neighbourhood its TBISID names (empty when TBMAH has none of that id).
struct NeighbourhoodMapping {
    qint64 MKOD = 0;
    QString MAHALLE;
    QVariant TBISID;
    QString TBISMAH;
};
QList<NeighbourhoodMapping> neighbourhoodMappings(db::Connection& connection);

// Ties a neighbourhood of this program (revenue type "2") to a land-registry neighbourhood of
// TBMAH, or unties it (no id), as a short unit of its own (a step inside an open unit). The
// import then finds the neighbourhood by the id instead of by the first word of its name.
enum class MappingOutcome {
    Set,
    UnknownRegistryId,   // no TBMAH row of that id: "DİKKAT! TakBis Mahallesi Bulunamadı."
    TakenByAnother,      // another neighbourhood holds the id: "DİKKAT! Bu TakBis Mahallesi <name>
                         // Mahallesine Eşitlenmiş."
    NeighbourhoodMissing,   // the neighbourhood was deleted meanwhile: "DİKKAT! Mahalle Kaydı Bulunamadı."
};
struct MappingResult {
    MappingOutcome outcome = MappingOutcome::Set;
    QString message;   // empty when set
};
MappingResult setNeighbourhoodMapping(db::Connection& connection, qint64 MKOD, std::optional<qint64> MHID);

} // namespace property
