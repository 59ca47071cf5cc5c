#pragma once

#include "platform/progress/progress.h"
#include "ledger/renumbering.h"
#include "shell/right_codes.h"
#include "platform/db/connection.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace shell {
class GlobalSettings;
}

namespace registry {

// The four operations that rewrite a registry number (TEKSICNO) or a taxpayer number (MUKNO)
// across the tables that carry it. Each runs its statements, its checks and its audit record in
// one unit of work: all of it is committed or nothing is.
enum class Renumbering {
    RegistryNo,       // a person gets a new registry number, in every revenue type (TFRMSDEG)
    TaxpayerToPerson, // a taxpayer moves to another person with its property-tax rows (TFRMSCDEGIS)
    TaxpayerNo,       // a taxpayer gets a new, unused taxpayer number (TFRMMNDEGIS)
    Merge,            // a taxpayer's properties, declarations, sales and property-tax rows go to
                      // another taxpayer (TFRMMUKBIR)
};

// One statement of a renumbering: the number in `column` of `table` is rewritten from the old to
// the new value, on the rows the flags pick. A step on a ledger table (THKTHS, TAHAK, TAHSIL,
// ESTHK) is the ledger's move (`ledgerMove`, ledger/renumbering.h), its flags saying the same;
// the registry writes only the other tables itself.
struct RenumberStep {
    QString table;
    QString column;               // TEKSICNO, MUKNO, SMUKNO or AMUKNO
    bool propertyTaxOnly = false; // only rows of revenue type "2"
    bool ofTaxpayer = false;      // only the rows of the taxpayer (MUKNO=:MUK)
    bool ofPerson = false;        // only the rows under the person's registry number (TEKSICNO=:TEK)
    // Only the rows that carry the old number (`column`=:OLD). A taxpayer's own-type rows moving
    // to another person go whatever registry number they carry: the taxpayer's row picks them.
    bool byOldNumber = true;
    bool movesPerson = false;     // TEKSICNO is rewritten to the target's registry number as well
    bool sibling = false;         // a sibling program's table: only in a database shared with them
    std::optional<ledger::NumberMove> ledgerMove;  // set exactly on the ledger's tables

    bool operator==(const RenumberStep&) const = default;
};

// The statements of an operation, in the order they run: every column of the catalogue
// (registry/number_columns.h) that moves in it.
const QList<RenumberStep>& renumberSteps(Renumbering kind);

// The statement of a step. Parameters: NEW and OLD (the number of `column`), MUK (the taxpayer),
// TEK (the person's registry number), NEWTEK (the target's registry number). A ledger step's is
// the ledger's own statement; a ledger table in a step without its ledger move is refused
// (std::logic_error).
QString renumberStatement(const RenumberStep& step);

// Why an operation was refused; nothing is written then.
enum class RenumberProblem {
    None,
    NothingChosen, // no new number or target (0 or empty)
    OutOfRange,    // a number the columns cannot hold
    SameNumber,    // moving or merging onto itself
    NumberTaken,   // the new number is in use
    SourceMissing, // the person or taxpayer being changed was deleted or moved meanwhile
    TargetMissing, // the chosen person or taxpayer was deleted meanwhile
    Cancelled,     // stopped by the user between two tables: the unit was rolled back whole
};
QString renumberProblemMessage(Renumbering kind, RenumberProblem problem);

// The checks of a choice that need no database: nothing chosen, out of range, onto itself (a
// person's or a taxpayer's own number is refused as taken, by the database check).
RenumberProblem choiceProblem(Renumbering kind, qint64 from, qint64 to);

// TFRMSDEG: SICIL and every table that carries the old registry number, whatever the revenue
// type, and the sibling programs' tables when the setting TSIC is "1" (a sibling table this
// database does not have is passed over). The new number must not be in SICIL. GEN_TEKSICNO is
// then set to the greater of its value and the highest registry number in use. Audit "SICIL DEĞ".
// `progress` hears of each table done; a stop rolls the whole unit back (Cancelled), since a
// number moved in some tables and not in others would split the person's records.
RenumberProblem changeRegistryNo(db::Connection& connection, qint64 oldNo, qint64 newNo,
                                 const shell::GlobalSettings& settings, const QDateTime& at,
                                 const progress::Report& progress = {});

// TFRMSCDEGIS: the taxpayer's MUKELLEF row and its property-tax rows of every table the catalogue
// (registry/number_columns.h) marks as moving (the ledger, older instalments, cancellations,
// deposits, enforcement, write-offs) move from the old to the new person; other revenue types and
// the person's other taxpayers stay. The taxpayer must still be with the old person and the new
// person must exist. Audit "MÜK.SİCİL".
RenumberProblem moveTaxpayerToPerson(db::Connection& connection, qint64 MUKNO, qint64 oldRegistryNo,
                                     qint64 newRegistryNo, const shell::GlobalSettings& settings, const QDateTime& at);

// TFRMMNDEGIS: the taxpayer, its properties, declarations (archived ones included), both sides of
// its sales and its property-tax rows (the ledger with its archive, older instalments,
// cancellations, deposits, enforcement, write-offs) take the new number. A number that a
// taxpayer holds or that history still carries is refused. Audit "MÜK.NO DEĞ".
RenumberProblem renumberTaxpayer(db::Connection& connection, qint64 oldMUKNO, qint64 registryNo, qint64 newMUKNO,
                                 const shell::GlobalSettings& settings, const QDateTime& at);

// TFRMMUKBIR: the source's properties, declarations, both sides of its sales and its
// property-tax rows go to the target, those read by person and taxpayer together under the
// target's registry number; the source's MUKELLEF row stays. Audit "MÜK.BİRLEŞ".
RenumberProblem mergeTaxpayer(db::Connection& connection, qint64 sourceMUKNO, qint64 sourceRegistryNo,
                              qint64 targetMUKNO, const shell::GlobalSettings& settings, const QDateTime& at);

// The kind of a person as the renumbering windows show the chosen person: "Gerçek Kişi",
// "Tüzel/Ticaret", "Kamu Kurumu"; empty for another letter.
QString personKindCaption(const QString& TUR);

// The texts of the four windows.
inline const QString kRegistryNoChangeQuestion = QStringLiteral(
    "DİKKAT! Bu SİCİL NUMARASI nı değiştirmek istediğinize eminmisiniz");
inline const QString kTaxpayerPersonChangeQuestion = QStringLiteral(
    "DİKKAT! Bu Abonenin SİCİL NUMARASI nı değiştirmek istediğinize eminmisiniz");
inline const QString kRegistryNoChangedMessage = QStringLiteral("SİCİL Değişiklik işlemi Tamamlandı..");
inline const QString kRegistryNoChangeFailedMessage = QStringLiteral(
    "DİKKAT! Hata oluşturuğundan SİCİL Değişiklik işlemi Tamamlanamadı..");
inline const QString kTaxpayerNoChangeQuestion = QStringLiteral(
    "DİKKAT! Bu Mükellefin MÜKELLEF NUMARASI nı değiştirmek istediğinize eminmisiniz");
inline const QString kTaxpayerNoChangedMessage = QStringLiteral("MÜKELLEF Değişiklik işlemi Tamamlandı..");
inline const QString kTaxpayerNoChangeFailedMessage = QStringLiteral(
    "DİKKAT! Hata oluşturuğundan Mükellef Değişiklik işlemi Tamamlanamadı..");
inline const QString kMergeQuestion = QStringLiteral(
    "DİKKAT! Bu Mükellefin bütün işlemleri seçilen Mükellefe aktarılacaktır. Onaylıyormusunuz");
inline const QString kMergedMessage = QStringLiteral("Mükellef Birleştirme işlemi Tamamlandı..");
inline const QString kMergeFailedMessage = QStringLiteral(
    "DİKKAT! Hata oluşturuğundan Mükellef Birleştirme işlemi Tamamlanamadı..");

// The rights: the registry-number change and the move of a taxpayer to another person need the
// change letter of 105, the taxpayer-number change and the merge that of 106.
inline const QString& kRegistryNoRightCode = shell::right_code::kRegistryNoChange;
inline const QString& kTaxpayerNoRightCode = shell::right_code::kTaxpayerNoChange;

} // namespace registry
