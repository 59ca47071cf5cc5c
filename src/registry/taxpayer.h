#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace db { class Connection; }

namespace shell { class GlobalSettings; }

namespace registry {

// A taxpayer: a property-tax account MUKNO of a person TEKSICNO (table MUKELLEF). One person may
// hold several taxpayer numbers; properties, declarations and the ledger carry the taxpayer
// number. Taxpayer numbers come from no generator: they are typed in, proposed as the highest
// plus one, picked from the free numbers, or taken equal to the person's registry number.

struct TaxpayerRecord {
    qint64 MUKNO = 0;      // 0: not numbered yet
    qint64 TEKSICNO = 0;   // the person; 0: none chosen yet
    QString DURKOD = QStringLiteral("N");
    int SIRNO = 0;
    QString VERNO;
    QString ACIK;
    QString DOSYANO;

    bool operator==(const TaxpayerRecord&) const = default;
};

// The status drop-down: "Normal", "Emekli", "Şehit A.", "Özürlü"; the column keeps the first
// character of the item ("N", "E", "Ş", "Ö").
QStringList taxpayerStatusItems();
// The item of a stored status; empty for a letter without an item.
QString taxpayerStatusText(const QString& DURKOD);

// The taxpayer row; nothing when there is none.
std::optional<TaxpayerRecord> loadTaxpayer(db::Connection& connection, qint64 MUKNO);

// The person as the taxpayer screens show it: the person, identity and address rows with the
// profession and the names of the districts.
struct PersonPanel {
    qint64 TEKSICNO = 0;
    QString TUR;
    QString ADI;
    QString SOYADI;
    QString KURUM;
    QString TCKNO;
    QString BABA;
    QString CINS;
    QString DYER;
    QDate DTAR;
    QString MESLEK;
    QString EMAH;
    QString ECAD;
    QString EILCE;   // name of the home district
    QString IMAH;
    QString ICAD;
    QString IILCE;   // name of the work district

    // First name, a blank and surname, whatever the kind.
    QString ADSOY() const;
    // What the screens show as the name: ADSOY for a natural person ("G"), KURUM otherwise.
    QString BILGI() const;
    // "Erkek" / "Kadın"; empty for another letter.
    QString CINSText() const;
    // "Gerçek Kişilik", "Tüzel Kişilik", "Kamu Kurumu"; empty for another letter.
    QString TURText() const;
    // Place of birth, " - " and the date of birth (dd.MM.yyyy).
    QString DYTAR() const;
    // Quarter, a blank and street, "/" and the district name: the home and the work address.
    QString EVADR() const;
    QString ISADR() const;
};

// The person's panel; nothing when the person row does not exist.
std::optional<PersonPanel> readPersonPanel(db::Connection& connection, qint64 TEKSICNO);

// --- numbers ---

// The kinds of rows that keep a taxpayer's history under his number, in the order the delete
// asks them: properties (open or closed) and sales, declarations (archived ones included), the
// property-tax accruals (vouchers, lines, the archive, older instalments, enforcement,
// write-offs), the property-tax collections (vouchers, deposits, cancellations). Which columns
// these are is the catalogue's (registry/number_columns.h).
enum class TaxpayerHistory { None, Property, Declaration, Accrual, Collection };

// What of the history, in that order, carries the number; None when nothing does.
TaxpayerHistory historyOf(db::Connection& connection, qint64 MUKNO);

// The numbers inside the ranges (both ends included) that carry history, ascending.
QList<qint64> numbersWithHistory(db::Connection& connection, const QList<QPair<qint64, qint64>>& ranges);

// "Mükellef Numarası" double click: the highest taxpayer number plus one (1 on an empty table),
// passing over numbers that a deleted taxpayer's history still carries.
qint64 proposedTaxpayerNo(db::Connection& connection);

// "Arşiv Dosya No" double click: the highest file number plus one as text; "0" when a file
// number is no whole number.
QString proposedArchiveFileNo(db::Connection& connection);

// The free taxpayer numbers as the window "KULLANILMAYAN MÜKELLEF NO" lists them: the numbers that no
// taxpayer holds below the highest taxpayer number, ascending, read until more than 100 have
// been found (a gap that crosses 100 is listed whole). A number that history still carries is
// never listed. The gaps are read `gapsPerRead` at a time, each read one statement that also
// says of each gap whether any history column has a row inside it.
class FreeTaxpayerNumbers {
public:
    // Ranges of free numbers, ascending and apart.
    void append(qint64 from, qint64 to);
    qint64 count() const { return count_; }
    // The i-th free number (0-based), i < count().
    qint64 at(qint64 i) const;
    // Every number (tests and short lists).
    QList<qint64> numbers() const;
    const QList<QPair<qint64, qint64>>& ranges() const { return ranges_; }

private:
    QList<QPair<qint64, qint64>> ranges_;
    QList<qint64> firstIndex_;   // index of each range's first number
    qint64 count_ = 0;
};

// The number of free numbers after which the list stops reading.
inline constexpr int kFreeNumberLimit = 100;
// Gaps read per statement by the free-number list (fewer to compare its reads with the whole).
inline constexpr int kFreeNumberGapsPerRead = 128;

FreeTaxpayerNumbers freeTaxpayerNumbers(db::Connection& connection, int gapsPerRead = kFreeNumberGapsPerRead);

// --- saving ---

// Why a save was refused.
enum class TaxpayerProblem {
    None,
    NoPerson,         // "DİKKAT! Mükellef Sicili Seçili Değil.."
    NumberTaken,      // "DİKKAT! Bu Mükellef Numarası Kullanılmıştır.."
    PersonMissing,    // the person was deleted meanwhile
    TaxpayerMissing,  // the taxpayer being changed was deleted (or renumbered) meanwhile
    ChangedMeanwhile, // another desk changed the taxpayer since the editor read him, or moved him
                      // to another person (db::kChangedSinceReadMessage)
};
QString taxpayerProblemMessage(TaxpayerProblem problem);

struct TaxpayerSaved {
    TaxpayerProblem problem = TaxpayerProblem::None;
    qint64 MUKNO = 0;
};

// Saves a new taxpayer (isNew) or the changes of one as one unit of work with its audit record
// "MÜKELLEF K" ("Y" new, "D" change). A new taxpayer without a number takes the person's
// registry number; a number already held by a taxpayer or that history still carries (the
// numbers the free-number list leaves out) is refused. A change writes the editable
// columns only: the taxpayer's person moves only through the registry-number change. A refused
// save writes nothing. `ADSOY` is the person panel's name for the audit description. A change
// with `asRead` (the row as the editor read it) first holds the row and compares it: gone is
// TaxpayerMissing, changed is ChangedMeanwhile, and nothing is written.
TaxpayerSaved saveTaxpayer(db::Connection& connection, TaxpayerRecord& record, bool isNew, const QString& ADSOY,
                           const shell::GlobalSettings& settings, const QDateTime& at,
                           const std::optional<TaxpayerRecord>& asRead = std::nullopt);

// --- deleting ---

struct TaxpayerDeleted {
    bool deleted = false;
    QString refusal;   // the message of a refused delete
};

// Deletes the taxpayer (MUKELLEF row of that number and person) with its audit record
// "MÜKELLEF L", in one unit, unless any history carries the number: then nothing is written and
// the refusal names the first kind of history found. The one delete of a taxpayer: the taxpayer
// list's delete and the declaration work screen's "Mükellef Sil" both call it, so both refuse
// by every column the number catalogue says keeps his history. The audit record names him by
// `shownName` when the window shows one, else by his person's name.
TaxpayerDeleted deleteTaxpayer(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO,
                               const shell::GlobalSettings& settings, const QDateTime& at,
                               const QString& shownName = {});

QString historyRefusalMessage(TaxpayerHistory history);

inline const QString kDeleteTaxpayerQuestion = QStringLiteral("DİKKAT! Bu Mükellef Bilgileri Silinecektir.Onaylıyormusunuz");
inline const QString kTaxpayerMissingMessage = QStringLiteral("DİKKAT! Mükellef Kaydı Bulunamadı..");
// What the taxpayer list's delete and the taxpayer editor's F5 say when the database refused them
// (another desk held or changed the taxpayer meanwhile): this, then why on lines of their own
// (db::withReason).
inline const QString kTaxpayerDeleteFailedMessage = QStringLiteral("DİKKAT! Mükellef Bilgileri Silinemedi..");
inline const QString kTaxpayerSaveFailedMessage = QStringLiteral("DİKKAT! Mükellef Bilgileri Kaydedilemedi..");

} // namespace registry
