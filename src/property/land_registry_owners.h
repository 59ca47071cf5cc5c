#pragma once

#include "property/land_registry_file.h"

#include <QString>

#include <optional>

namespace db { class Connection; }

namespace property {

// The share owners of the parcel query, matched by national identity number to the person
// registry (SICIL) and to a taxpayer (MUKELLEF).
struct OwnerMatch {
    QString TCKNO;                      // the owner's national number from the summary
    std::optional<qint64> TEKSICNO;     // the person with that number, the lowest registry number
    QString ADSOY;                      // the person's first name and surname, or "Sicil Kaydı Yok"
    QString MUKNO;                      // the person's lowest taxpayer number as text, or
                                        // "Mükellef Kaydı Yok"; empty without a person

    // The taxpayer a double click picks: MUKNO when it reads as a whole number.
    std::optional<qint64> taxpayer() const;
    bool needsPerson() const { return !TEKSICNO.has_value(); }
    bool needsTaxpayer() const { return TEKSICNO.has_value() && !taxpayer().has_value(); }
};

// The national number of an owner row: the one taken from its whole summary when it was read
// (GEC4), else the text after "KN:" in the summary as stored.
QString ownerNationalNoOf(const LandRegistryRecord& owner);

// The match of a national number. An empty number, or one that is not exactly 11 digits, finds
// nobody ("Sicil Kaydı Yok").
OwnerMatch matchOwner(db::Connection& connection, const QString& TCKNO);

inline const QString kNoPersonText = QStringLiteral("Sicil Kaydı Yok");
inline const QString kNoTaxpayerText = QStringLiteral("Mükellef Kaydı Yok");
// "Sicil / Mükellef Oluştur" for an owner whose summary names no usable national number: a person
// made without it could never be matched to the owner (our own message).
inline const QString kOwnerWithoutNationalNoMessage =
    QStringLiteral("DİKKAT! Hissedarın TC Kimlik Numarası Bulunamadı. Sicil Kaydı Oluşturulamaz.");

} // namespace property
