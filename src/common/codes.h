#pragma once

#include <QString>

#include <optional>

// The one-character codes stored in the database. Rows are shared with the other revenue
// programs of the municipality, so the codes are fixed and an unknown code read back is
// reported as nullopt rather than guessed. Each enumerator's value is its digit code.

// TUR: which revenue a row belongs to.
enum class RevenueType {
    Water = 1,
    PropertyTax = 2,
    Rent = 3,
    Advertising = 4,
    EnvironmentCleaningTax = 5,
    GeneralAccrual = 6,
    IrrigationWater = 7,
};

QString code(RevenueType type);
// Surrounding blanks are ignored.
std::optional<RevenueType> revenueTypeFromCode(const QString& code);

// The revenue this program writes; rows of other revenue types are only read.
inline constexpr RevenueType kOwnRevenue = RevenueType::PropertyTax;
#define ZERPA_OWN_TUR_CODE "2"
inline const QString kOwnRevenueType = QStringLiteral(ZERPA_OWN_TUR_CODE);

// The own revenue type as an SQL literal, joined to statement text at compile time:
// "SELECT ... WHERE TUR=" ZERPA_OWN_TUR " AND ...". A literal rather than a bound value, so a
// statement keeps the plan its indexes were chosen for; one name, so the code is written once.
#define ZERPA_OWN_TUR "'" ZERPA_OWN_TUR_CODE "'"

// EMTUR: the kind of real estate a property row describes.
enum class PropertyKind {
    Building = 1, // Bina
    Plot = 2,     // Arsa
    Land = 3,     // Arazi
};

QString code(PropertyKind kind);
std::optional<PropertyKind> propertyKindFromCode(const QString& code);
// The Turkish name shown to users: "Bina", "Arsa", "Arazi".
QString displayName(PropertyKind kind);

// E/H (evet/hayır) flag columns. Only an upper-case "E" is yes: anything else, including an
// empty or null column, is no, which is the safe reading of a flag nobody set.
bool isYes(const QString& flag);
QString yesNo(bool value);
