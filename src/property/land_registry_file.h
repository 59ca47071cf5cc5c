#pragma once

#include "common/figure_limits.h"
#include "common/money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace property {

// The result file TAPU.DAT that the land-registry client leaves: text in Windows-1254 (or UTF-8), one
// record per line, every field followed by "|". Everything here is pure (no file, no database,
// no locale), so each rule of the format is tested on its own.

// The file's text: read as UTF-8 when the bytes are valid UTF-8 (a byte-order mark dropped),
// otherwise as Windows-1254, the client's own encoding. A UTF-8 file read as Windows-1254 gave
// "GÃœZELYALI" and broke the name matching.
QString landRegistryText(const QByteArray& bytes);
// The file's lines: its text (above), split at LF, a CR before the LF dropped.
QStringList landRegistryLines(const QByteArray& bytes);

// A line's fields: a "|" ends a field, a line that does not end with "|" has a last field up to
// its end, two "|" in a row give an empty field, an empty line has none. "12|MERKEZ|" and
// "12|MERKEZ" both give {"12", "MERKEZ"}.
QStringList landRegistryFields(const QString& line);

// A line that holds nothing but blanks stores nothing and takes no running number.
bool isBlankLandRegistryLine(const QString& line);

// A whole-number id: optional blanks around, an optional sign and decimal digits that fit a
// 32-bit integer (the width of the id columns); nothing for anything else, the empty text
// included.
std::optional<qint32> landRegistryId(const QString& text);

// A share (HISSE1, HISSE2, BNARPAY1, BNARPAY2): every "." read as the decimal comma, the value
// cut toward zero to a whole number (2.9 gives 2, -2.9 gives -2). Text that is no plain decimal
// (empty, letters, thousands grouping such as 1.234,5) gives 0.
qint64 landRegistryShare(const QString& text);

// An area (YUZOLCUM): read the same way and rounded to two decimals with halves away from zero,
// worked on the decimal digits themselves, never through a binary double (12.345 gives 12.35,
// 12.344 gives 12.34, -12.346 gives -12.35). Text that is no plain decimal gives 0.
Money landRegistryArea(const QString& text);

// The owner's national identity number in an owner's summary: the text after its first "KN:"
// up to the end, blanks around it dropped; empty when the summary holds no "KN:".
QString ownerNationalNo(const QString& summary);

// The name of a kind code of mode 1: 0 "Bilinmiyor", 1 "Ana Taşınmaz", 2 "Bağımsız Bölüm",
// 3 "Daimi M.Hak", 4 "KOM"; empty for any other code.
QString immovableKindName(qint64 code);

// One record of mode 1 or mode 2 as it is kept in a scratch row of GECBEY (KAYNO = the screen's
// scratch number). Texts are already cut to their columns' widths.
struct LandRegistryRecord {
    qint64 EMHARNO = 0;       // running number within one result file, from 1
    QString EMTUR;            // mode 1: the transfer choice "0".."3"; mode 2: "T" or "H"
    QString CILT, SAYFA, PAFTA, ADA, PARSEL;
    qint64 HISSE1 = 0, HISSE2 = 0;
    qint64 BNARPAY1 = 0, BNARPAY2 = 0;
    Money YUZOLCUM;
    QString GEC1, GEC2, GEC3, GEC4, GEC5;
    QString HESDUR;           // mode 1: "1" draft, "2" active, "3" passive; mode 2: empty
    QString BLOK, KAT, KAPI, DAIRE;
    qint64 OR1 = 0;           // mode 1: the land-registry neighbourhood id
    qint64 OR2 = 0;           // the immovable's land-registry id (of an owner: the immovable's)
    qint64 OVMAT = 0;         // the main immovable's id; 0 for a main immovable itself

    bool operator==(const LandRegistryRecord&) const = default;
};

// The widths of the scratch columns the records are cut to.
inline constexpr int kScratchTextWidth = 30;      // GEC1 .. GEC4
inline constexpr int kScratchSummaryWidth = 75;   // GEC5
inline constexpr int kScratchRegisterWidth = 15;  // CILT, SAYFA, ADA, PARSEL
inline constexpr int kScratchSheetWidth = 25;     // PAFTA
inline constexpr int kScratchBlockWidth = 5;      // BLOK
inline constexpr int kScratchFloorWidth = 25;     // KAT
inline constexpr int kScratchDoorWidth = 20;      // KAPI, DAIRE

// What reading a result file of mode 1 or 2 gave.
struct LandRegistryParse {
    enum class Problem {
        None,
        Mismatch,    // mode 1: line 1 is another national number than the one asked; nothing read
        Unreadable,  // mode 1: the answer is empty, or its line 1 is no national number (11
                     // digits) at all: not an answer that could be read; nothing read
        BadNumber,   // a kind code or an id field present but not a whole number: reading stopped
    };
    Problem problem = Problem::None;
    QList<LandRegistryRecord> records;   // with BadNumber: the records before the stop
    QString errorText;                   // with BadNumber: landRegistryStopText of the line
};

// What a read stopped by a bad line says: the line of the file (from 1), why, and that the rest
// of the answer was not read.
QString landRegistryStopText(int lineNo, const QString& why);

// Mode 1, the immovables of a person: line 1 must be the asked national number character for
// character; every further line is one immovable of 23 fields with EMTUR "0".
LandRegistryParse parsePersonImmovables(const QStringList& lines, const QString& askedNationalNo);

// Mode 2, one parcel with its share owners: "T" lines (20 fields) and "H" lines (8 fields); a
// line of any other type is skipped. An owner takes the register fields and the area of the
// last "T" before it; its GEC4 holds the owner's national number, taken from the whole summary
// before the summary is cut to its column.
LandRegistryParse parseParcel(const QStringList& lines);

// --- the checks before anything is stored ---

// The largest area a record may carry (m²): the largest figure the valuation can multiply, to the
// cent (922,337,203.68). An area beyond it (the registry has sent 11-digit ones) is no parcel of
// this world, and the valuation could not value it.
inline constexpr Money kMaxLandRegistryArea = Money::fromUnits(kLargestFigure.units() / 100 * 100);
// The largest share number: the width of the INTEGER share columns.
inline constexpr qint64 kMaxLandRegistryShare = 2147483647;

// A record that may not be stored, with its running number, its parcel as the clerk knows it and
// the reason, in Turkish.
struct RecordFault {
    qint64 EMHARNO = 0;
    QString parcel;   // "Ada 101 Parsel 7" (or the immovable's id when the record has no parcel)
    QString reason;
    bool operator==(const RecordFault&) const = default;
};

// The areas of a full read as they are stored: each section (OVMAT = a main immovable's id)
// takes the area of the last main immovable of that id (OVMAT 0, id not 0); mode 2 looks only at
// immovables ("T") as mains.
void propagateRecordAreas(QList<LandRegistryRecord>& records, bool parcelRows);

// The checks of every record, in file order: an immovable's kind must be known (mode 1); the area
// of an immovable (mode 1, "T") above 0 and within kMaxLandRegistryArea; an ownership share
// (mode 1, "H") with 0 < numerator <= denominator <= kMaxLandRegistryShare; a land share, when one
// is given, the same way. The areas are those after propagateRecordAreas.
QList<RecordFault> checkRecords(const QList<LandRegistryRecord>& records, bool parcelRows);

// The faults as the clerk reads them: one line per record ("Ada 101 Parsel 7: Yüzölçümü sıfır veya
// eksi (-500,25)").
QString recordFaultsText(const QList<RecordFault>& faults);

// Modes 3 and 4: one place per line, the id and the name cells as they stand.
struct LandRegistryPlace {
    QString id;
    QString name;
    bool operator==(const LandRegistryPlace&) const = default;
};
QList<LandRegistryPlace> parsePlaces(const QStringList& lines);

// Mode 5: one land-registry neighbourhood per line, MHID (0 when field 1 is no whole number) and
// its name cut to 30 characters.
struct LandRegistryNeighbourhood {
    qint64 MHID = 0;
    QString MAH;
    bool operator==(const LandRegistryNeighbourhood&) const = default;
};
QList<LandRegistryNeighbourhood> parseNeighbourhoods(const QStringList& lines);

} // namespace property
