#pragma once

#include "property/land_registry_file.h"

#include <QByteArray>

#include <functional>
#include <QList>
#include <QSet>
#include <QString>

namespace db { class Connection; }

namespace property {

// The land-registry screens' working rows: one GECBEY row per record of a result file, keyed by
// KAYNO = the screen's scratch number. They are the screen's own (no other screen reads its
// KAYNO), are written in short units of work of their own and deleted when the screen closes.

// The status filter of both land-registry screens: "Hepsi", "Taslak", "Aktif", "Pasif" and an
// empty fifth entry, which lists everything like "Hepsi".
enum class StatusFilter { All, Draft, Active, Passive };
StatusFilter statusFilterAt(int comboIndex);
const QStringList& statusFilterItems();

// What reading a result file into the scratch rows did.
struct ScratchRead {
    enum class Outcome {
        Stored,      // every line was read and every record that passed the checks stored; with
                     // StoreTheGood the faulty ones (faults) were left out
        Mismatch,    // mode 1: line 1 was another national number; nothing stored
        Unreadable,  // mode 1: the answer was empty or no answer at all; nothing stored
        Stopped,     // a kind code or id was no whole number: the records before it are stored,
                     // the areas were not propagated; errorText says why
        Faulty,      // records failed the checks (faults) and the caller refused them: nothing
                     // stored, the screen's earlier rows stay
        Cancelled,   // the clerk cancelled while the records were stored: nothing stored
        Failed,      // the database refused the store: nothing stored; message says so with the
                     // database layer's reason, errorText is the engine's text, for the log only
    };
    Outcome outcome = Outcome::Stored;
    int stored = 0;
    int notStored = 0;   // records left out: the faulty ones stored without (StoreTheGood)
    QString errorText;
    QList<RecordFault> faults;   // the records that failed the checks, in file order
    int records = 0;             // the records the file held
    QString message = {};        // with Failed: kStoreFailedMessage and the database layer's reason
};
// What the screen tells the clerk after a store: the refusal's or the failure's words, the
// stopped reading's; empty for a store that went through (or was refused for its faults, which
// the screen asks about).
QString scratchReadMessage(const ScratchRead& read);

// What a store does with records that fail the checks (land_registry_file.h, checkRecords).
enum class FaultyRecords {
    Refuse,         // none is stored, the faults are returned for the clerk to read
    StoreTheGood,   // the clerk chose to store the others
};

struct StoreOptions {
    FaultyRecords faulty = FaultyRecords::Refuse;
    // Told the records stored so far and their total while the store runs; returning false
    // cancels the store, which then leaves nothing behind.
    std::function<bool(int done, int total)> progress;
};

// "Tapu Getir": the screen's rows replaced by the mode 1 result (one unit of work). Every record
// is checked before anything is stored; after a full read each main immovable's area is copied
// onto its sections before the checks.
ScratchRead storePersonImmovables(db::Connection& connection, qint64 KAYNO, const QByteArray& resultFile,
                                  const QString& askedNationalNo, const StoreOptions& options = {});
// "Taşınmaz Getir": the same for the mode 2 result (immovables and their share owners).
ScratchRead storeParcel(db::Connection& connection, qint64 KAYNO, const QByteArray& resultFile,
                        const StoreOptions& options = {});

// The rows of the records, one prepared insert run for each, in the caller's unit of work; the
// progress is told every few hundred records and may cancel (ScratchCancelled is raised, the
// caller's unit undoes what was stored). A record the database refuses raises db::DbError.
struct ScratchCancelled {};
int insertScratchRecords(db::Connection& connection, qint64 KAYNO, const QList<LandRegistryRecord>& records,
                         const std::function<bool(int done, int total)>& progress = {});

// Copies the area of every main immovable (OVMAT 0, with a land-registry id) onto the rows of
// its sections; mode 2 looks only at immovables ("T"). Every main immovable of the file counts,
// whatever the screen's filter shows.
void propagateAreas(db::Connection& connection, qint64 KAYNO, bool parcelRows);

// Deletes every row of the scratch number.
void deleteScratchRows(db::Connection& connection, qint64 KAYNO);

// The mode 1 list of the import screen, filtered by HESDUR, in file order.
QList<LandRegistryRecord> personImmovableRows(db::Connection& connection, qint64 KAYNO, StatusFilter filter);
// The mode 2 immovables ("T"), filtered by the first letter of their status word (GEC5).
QList<LandRegistryRecord> parcelImmovableRows(db::Connection& connection, qint64 KAYNO, StatusFilter filter);
// The share owners ("H") of one immovable, filtered by the first letter of the deed status (GEC2).
QList<LandRegistryRecord> parcelOwnerRows(db::Connection& connection, qint64 KAYNO, qint64 OR2, StatusFilter filter);

// How the import list colours its rows (by EMHARNO): a main immovable that has sections in the
// list (yellow) and a section whose main immovable is in the list (aqua). The whole list counts,
// whatever the filter shows.
struct RowMarks {
    QSet<qint64> mainWithSections;
    QSet<qint64> sectionWithMain;
};
RowMarks rowMarks(db::Connection& connection, qint64 KAYNO);

// The transfer choice of a mode 1 row: 0 "Aktarma", 1 "Bina", 2 "Arsa", 3 "Arazi".
enum class ChoiceResult {
    Set,
    HasSections,   // a main immovable with sections in the list is not transferred itself
    Missing,       // no such row
};
ChoiceResult setTransferChoice(db::Connection& connection, qint64 KAYNO, qint64 EMHARNO, int choice);

// The words of the columns as the import list shows them.
QString transferChoiceWord(const QString& EMTUR);   // "Aktarma", "Bina", "Arsa", "Arazi"
QString statusWord(const QString& HESDUR);          // "Taslak", "Aktif", "Pasif"
const QStringList& transferChoiceItems();

inline const QString kHasSectionsMessage = QStringLiteral("Bu Taşınmaza ait Bina olduğundan Aktarılamaz.");
inline const QString kMismatchMessage = QStringLiteral("DİKKAT! TC.Kimlik numarası uyuşmuyor. Kontrol ediniz.");
inline const QString kUnreadableAnswerMessage =
    QStringLiteral("DİKKAT! Tapu Sisteminden Gelen Cevap Okunamadı (boş veya tanınmayan bir cevap). Tekrar Deneyiniz.");
inline const QString kCancelledStoreMessage = QStringLiteral("İptal edildi. Hiçbir tapu kaydı kaydedilmedi.");
// Records of the result file that were not stored (our own message: nothing read is lost
// without a word).
QString notStoredMessage(int notStored);
// The clerk's question when records failed the checks: the faulty records with their parcel and
// reason, then whether to store the others.
QString faultyRecordsQuestion(const QList<RecordFault>& faults, int good);
// Its parts: the line above the records and the question below them.
QString faultyRecordsHead(int faulty);
QString faultyRecordsAsk(int good);
inline const QString kStoreFailedMessage =
    QStringLiteral("DİKKAT! Tapu Kayıtları Kaydedilemedi. Hiçbir Kayıt Kaydedilmedi.");

} // namespace property
