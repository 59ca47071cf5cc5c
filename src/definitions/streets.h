#pragma once

#include "common/money.h"
#include "shell/right_codes.h"

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

namespace db { class Connection; }

namespace definitions {

// The right of the neighbourhood and street screens and of the dialogs they open.
inline const QString& kStreetsRightCode = shell::right_code::kNeighbourhoods;

// A neighbourhood of this program (MAHALLE, TUR "2").
struct NeighbourhoodRow {
    int MKOD = 0;
    QString MAHALLE;
    QString YTUR;   // "K" village, anything else a neighbourhood

    bool operator==(const NeighbourhoodRow&) const = default;
};

// A street of this program (CADDE, TUR "2") with its current value per square metre.
struct StreetRow {
    int MKOD = 0;
    int CKOD = 0;
    QString CADDE;
    Money DEGER;

    bool operator==(const StreetRow&) const = default;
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
// Every street of this program, in the same order within each neighbourhood.
QList<StreetRow> allStreets(db::Connection& connection);

// Properties (ZERPA rows) per neighbourhood code, and per street code of one neighbourhood, each
// from one grouped query. Codes without properties are absent.
QHash<int, int> propertyCountsByNeighbourhood(db::Connection& connection);
QHash<int, int> propertyCountsByStreet(db::Connection& connection, int MKOD);

// Saving a row of the grids. An empty (or blank) name refuses the save and writes nothing; a name
// longer than its column is cut to it. A new row takes its code from its generator
// (GEN_MAHKOD, GEN_CADKOD, above every code in use, see newNeighbourhoodCode) and TUR "2"; the
// code is written back into the row.
enum class RowSave { Saved, EmptyName };
RowSave insertNeighbourhood(db::Connection& connection, NeighbourhoodRow& row);
RowSave updateNeighbourhood(db::Connection& connection, const NeighbourhoodRow& row);
RowSave insertStreet(db::Connection& connection, StreetRow& row);
RowSave updateStreet(db::Connection& connection, const StreetRow& row);

// The codes of new rows: never one that was ever handed out (shell::nextUnusedCode).
int newNeighbourhoodCode(db::Connection& connection);
int newStreetCode(db::Connection& connection);

// Deleting under the guards. Nothing is deleted unless the result is Deleted.
enum class RowDelete {
    Deleted,
    HasStreets,   // a neighbourhood that still has streets
    InUse,        // named by declarations (BEYAN, the archived EBEYAN) or properties
};
// Whether declarations (kept or archived) or properties name the neighbourhood.
bool neighbourhoodInUse(db::Connection& connection, int MKOD);
// The guards alone, as they stand in the database now: Deleted when the row may go.
RowDelete neighbourhoodDeleteRefusal(db::Connection& connection, int MKOD);
RowDelete streetDeleteRefusal(db::Connection& connection, int MKOD, int CKOD);
// A neighbourhood without streets, declarations and properties.
RowDelete deleteNeighbourhood(db::Connection& connection, int MKOD);
// A street named by no declaration and no property, with its values per year.
RowDelete deleteStreet(db::Connection& connection, int MKOD, int CKOD);
QString rowDeleteMessage(RowDelete result);

// The neighbourhoods and streets "MAHALLE TANIMLARI" holds while the administrator edits them:
// each row as it stands on the screen and as it was read (none for a new row), and the rows
// deleted since they were read. Nothing of it is in the database until saveStreetEdits.
struct HeldNeighbourhood {
    NeighbourhoodRow row;
    std::optional<NeighbourhoodRow> origin;
};
struct HeldStreet {
    StreetRow row;
    std::optional<StreetRow> origin;
};
struct StreetEdits {
    QList<HeldNeighbourhood> neighbourhoods;
    QList<HeldStreet> streets;
    QList<NeighbourhoodRow> deletedNeighbourhoods;   // as read
    QList<StreetRow> deletedStreets;                 // as read
};
enum class StreetSave {
    Saved,
    ChangedMeanwhile,   // a row was changed, added or deleted by another desk since it was read
    Refused,            // a delete the guards refuse now; `refused` names the row
};
struct StreetSaveResult {
    StreetSave status = StreetSave::Saved;
    QString message;
    int MKOD = 0;   // Refused: the row whose delete was refused (CKOD 0 for a neighbourhood)
    int CKOD = 0;
};
// Writes the edits inside the caller's unit: the streets' deletes (with their values per year)
// and the neighbourhoods' deletes, each under its guards asked again; the changes, each after
// reading the row with a lock and finding it as it was read; the new rows. A row changed
// meanwhile or a refused delete ends it; the caller then rolls its unit back.
StreetSaveResult saveStreetEdits(db::Connection& connection, const StreetEdits& edits);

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
// The same file of the rows given (those a screen holds).
QString exportStreetRows(const QList<StreetExportRow>& rows);

// The messages of this screen family.
inline const QString kStreetDeleteQuestion = QStringLiteral("DİKKAT! Bu Kayıt Silinecektir. Onaylıyormusunuz.?");
inline const QString kHasStreetsMessage = QStringLiteral("Dikkat! Cadde Tanımı Yapılmış Mahalleyi Silmelisiniz..");
inline const QString kInUseMessage = QStringLiteral("Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
inline const QString kSameStreetMessage = QStringLiteral("Cadde Aynı olamaz.");
inline const QString kNoTargetMessage = QStringLiteral("DİKKAT! Yeni Cadde Bulunamadı.");
inline const QString kMoveFailedMessage = QStringLiteral("Hata Oluştuğundan İşlem Yapılamadı.");

} // namespace definitions
