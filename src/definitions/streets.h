#pragma once

#include "common/money.h"
#include "shell/right_codes.h"

#include <QHash>
#include <QList>
#include <QString>

namespace db { class Connection; }

namespace definitions {

// The right of the neighbourhood and street screens and of the dialogs they open.
inline const QString& kStreetsRightCode = shell::right_code::kNeighbourhoods;

// A neighbourhood of this program (MAHALLE, TUR "2").
struct NeighbourhoodRow {
    int MKOD = 0;
    QString MAHALLE;
    QString YTUR;   // "K" village, anything else a neighbourhood
};

// A street of this program (CADDE, TUR "2") with its current value per square metre.
struct StreetRow {
    int MKOD = 0;
    int CKOD = 0;
    QString CADDE;
    Money DEGER;
};

// Widths of the names, in characters.
inline constexpr int kNeighbourhoodNameWidth = 30;
inline constexpr int kStreetNameWidth = 50;

// "Köy" for "K", "Mahalle" for anything else; and the letter a picked word stores.
QString settlementKindText(const QString& YTUR);
QString settlementKindLetter(const QString& word);

// The neighbourhoods by name, and the streets of one by name (code after the name, so equal
// names keep one order everywhere).
QList<NeighbourhoodRow> neighbourhoods(db::Connection& connection);
QList<StreetRow> streetsOf(db::Connection& connection, int MKOD);

// Properties (ZERPA rows) per neighbourhood code, and per street code of one neighbourhood, each
// from one grouped query. Codes without properties are absent.
QHash<int, int> propertyCountsByNeighbourhood(db::Connection& connection);
QHash<int, int> propertyCountsByStreet(db::Connection& connection, int MKOD);

// Saving a row of the grids. An empty (or blank) name refuses the save and writes nothing; a name
// longer than its column is cut to it. A new row takes its code from its generator
// (GEN_MAHKOD, GEN_CADKOD) and TUR "2"; the code is written back into the row.
enum class RowSave { Saved, EmptyName };
RowSave insertNeighbourhood(db::Connection& connection, NeighbourhoodRow& row);
RowSave updateNeighbourhood(db::Connection& connection, const NeighbourhoodRow& row);
RowSave insertStreet(db::Connection& connection, StreetRow& row);
RowSave updateStreet(db::Connection& connection, const StreetRow& row);

// Deleting under the guards. Nothing is deleted unless the result is Deleted.
enum class RowDelete {
    Deleted,
    HasStreets,   // a neighbourhood that still has streets
    InUse,        // named by declarations or properties
};
// A neighbourhood without streets, declarations and properties.
RowDelete deleteNeighbourhood(db::Connection& connection, int MKOD);
// A street named by no declaration and no property, with its values per year.
RowDelete deleteStreet(db::Connection& connection, int MKOD, int CKOD);
QString rowDeleteMessage(RowDelete result);

// Moving every property and declaration of a street onto another street of the same
// neighbourhood; the street row and its values per year stay.
enum class StreetMove {
    Moved,
    SameStreet,      // the target is the source
    NoSuchTarget,    // the target is no street of this program in that neighbourhood
};
struct StreetMoveResult {
    StreetMove status = StreetMove::Moved;
    int properties = 0;
    int declarations = 0;
};
StreetMoveResult moveStreetProperties(db::Connection& connection, int MKOD, int fromCKOD, int toCKOD);

// The spreadsheet of every street: "Mahalle Adı", "Cadde Sokak Adı", "M2 Değeri" in row 1, then
// one row per street, neighbourhoods by name and their streets by name, the value rounded to two
// decimals. Written as a new file in the export folder and opened; returns its path.
struct StreetExportRow {
    QString MAHALLE;
    QString CADDE;
    Money DEGER;
};
QList<StreetExportRow> streetExportRows(db::Connection& connection);
QString exportStreets(db::Connection& connection);

// The messages of this screen family.
inline const QString kStreetDeleteQuestion = QStringLiteral("DİKKAT! Bu Kayıt Silinecektir. Onaylıyormusunuz.?");
inline const QString kHasStreetsMessage = QStringLiteral("Dikkat! Cadde Tanımı Yapılmış Mahalleyi Silmelisiniz..");
inline const QString kInUseMessage = QStringLiteral("Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
inline const QString kSameStreetMessage = QStringLiteral("Cadde Aynı olamaz.");
inline const QString kNoTargetMessage = QStringLiteral("DİKKAT! Yeni Cadde Bulunamadı.");
inline const QString kMoveFailedMessage = QStringLiteral("Hata Oluştuğundan İşlem Yapılamadı.");

} // namespace definitions
