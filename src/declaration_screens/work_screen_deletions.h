#pragma once

// The four guarded deletes of the declaration work screen, without widgets or messages: a
// property, one declaration row, a declaration year group with its accrual voucher, and a
// taxpayer. Each delete is one unit of work: its guards are read inside the unit, its row counts
// are checked, and its audit row is written in the same unit, so a refusal or a failure leaves
// every table as it was. A refusal comes back with the text the screen shows.

#include <QString>
#include <functional>
#include "registry/taxpayer.h"
#include "shell/right_codes.h"
#include <QtGlobal>

class QDateTime;
namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace declaration_screens {

// The outcome of a delete. A refused delete carries the message to show and changed nothing.
struct DeletionOutcome {
    bool deleted = false;
    QString refusal;
};

// The right of a delete (code "103" for properties, "112" for declaration rows and year groups,
// "101" for taxpayers, letter S): an explicit "H" refuses always; with logins on only "E" allows.
bool deletionAllowed(const shell::GlobalSettings& settings, const QString& code);

inline const QString& kPropertyRightCode = shell::right_code::kProperties;
inline const QString& kDeclarationRightCode = shell::right_code::kDeclarations;
inline const QString& kTaxpayerRightCode = shell::right_code::kTaxpayers;

// --- property ---

inline const QString kPropertyDeleteRefused = QStringLiteral("DİKKAT! Zerpa Silme Yetkiniz Yoktur.");
inline const QString kPropertyDeleteQuestion = QStringLiteral("DİKKAT! Bu Zerpa Bilgileri Silinecektir.Onaylıyormusunuz");
inline const QString kPropertyDeclaredQuestion =
    QStringLiteral("DİKKAT! Bu Zerpa İçin Beyanname Yapılmıştır. Silme İşlemini Onaylıyormusunuz");
inline const QString kRecordMissing = QStringLiteral("DİKKAT! Silinecek Kayıt Bulunamadı..");

// How many declaration rows of the working year the property has: above 0 the screen asks a
// second question.
int workingYearDeclarations(db::Connection& c, qint64 MUKNO, int workingYear, qint64 EMHARNO);

// Deletes the property row; its declaration rows and ledger lines stay. Audit "BEYAN LST".
DeletionOutcome deleteProperty(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                               qint64 MUKNO, const QString& BILGI, const QString& EMTUR, qint64 EMHARNO);

// --- declaration row ---

inline const QString kDeclarationDeleteRefused = QStringLiteral("DİKKAT! Beyan Silme Yetkiniz Yoktur.");
inline const QString kRowDeleteQuestion = QStringLiteral("DİKKAT! Bu Beyan Bilgileri Silinecektir.Onaylıyormusunuz");
inline const QString kRowAccruedRefusal = QStringLiteral("DİKKAT! Bu Beyan İçin Tahakkuk Yapılmıştır. Silemezsiniz..");

struct RowToDelete {
    qint64 MUKNO = 0;
    QString BILGI;
    QString EMTUR;
    qint64 EMHARNO = 0;
    qint64 BHARNO = 0;
    qint64 THKFISNO = 0;
    int YIL = 0;   // the year group's year
};

// The revenue account of a property kind from the settings: BN for "1", A1 for "2", A2 for "3".
QString accountOfKind(const shell::GlobalSettings& settings, const QString& EMTUR);

// Refused while the row's voucher (voucher 0 for a row saved without one) holds a ledger line of
// the kind's account and the row's year, paid or not, whichever row it charges. Audit "ABONE LST".
DeletionOutcome deleteDeclarationRow(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                                     const RowToDelete& row);

// --- year group ---

inline const QString kYearDeleteQuestion =
    QStringLiteral("DİKKAT! Bu Yıla Ait Beyan Bilgileri ve Tahakkuk Fişleri Silinecektir.Onaylıyormusunuz.");
inline const QString kYearCollectedRefusal = QStringLiteral("DİKKAT! Bu Beyan İçin Tahsilat Yapılmıştır. Silemezsiniz..");
inline const QString kYearTransferredRefusal =
    QStringLiteral("DİKKAT! Bu fiş Muhasebeye Aktarılmıştır. Silemezsiniz..");
// A "Tüm Yıllar" voucher: the other years' tax would go while their declarations name it.
inline const QString kYearOtherYearsRefusal =
    QStringLiteral("DİKKAT! Bu fiş başka yılların tahakkukunu da içerir. Silinemez..");
// Our own: the year's lines are in a plan, a restructuring or a reduction ("%1": where, as
// ledger::carrierText says it).
inline const QString kYearArchivedRefusal = QStringLiteral("DİKKAT! Bu yılın vergisi %1 bulunmaktadır. Silemezsiniz..");

struct YearGroupToDelete {
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString BILGI;
    int YIL = 0;
    qint64 THKFISNO = 0;
    qint64 EMHARNO = 0;   // the current declaration row's property, the audit's second number
};

// All or nothing. A group with a voucher: the voucher's header and lines are locked first, so a
// payment made meanwhile by another connection either waits for this unit or makes it fail; then
// the guards of the accrual voucher deletion run (collected and transferred with the year
// delete's own texts; in a plan, restructured, under enforcement with the deletion's), a voucher
// carrying lines or declarations of another tax year is refused (kYearOtherYearsRefusal), and so
// is a year whose lines a plan, a restructuring or a reduction holds (kYearArchivedRefusal); then
// the header, the lines and every declaration row of the year with that voucher go. A group without a voucher (THKFISNO 0) deletes only its
// declaration rows: voucher number 0 also marks the taxpayer's voucher-less lines of every year,
// which belong to no declaration year (a row with a NULL voucher counts as voucher 0). A group
// gone meanwhile refuses with kRecordMissing. Audit "ABONE LST".
// `afterLock` (tests only) runs inside the unit once the voucher's rows are locked.
DeletionOutcome deleteYearGroup(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                                const YearGroupToDelete& group, const std::function<void()>& afterLock = {});

// --- taxpayer ---

inline const QString kTaxpayerDeleteQuestion = QStringLiteral("DİKKAT! Bu Mükellef Bilgileri Silinecektir.Onaylıyormusunuz");
// The refusals are the registry's (registry::historyRefusalMessage): one delete, one set of texts.
inline const QString kOpenPropertyRefusal = registry::historyRefusalMessage(registry::TaxpayerHistory::Property);
inline const QString kDeclarationRefusal = registry::historyRefusalMessage(registry::TaxpayerHistory::Declaration);
inline const QString kAccrualRefusal = registry::historyRefusalMessage(registry::TaxpayerHistory::Accrual);
inline const QString kCollectionRefusal = registry::historyRefusalMessage(registry::TaxpayerHistory::Collection);
inline const QString& kTaxpayerMissing = registry::kTaxpayerMissingMessage;

// "Mükellef Sil": the registry's one delete of a taxpayer (registry::deleteTaxpayer), which the
// taxpayer list's delete calls too. The taxpayer is held before his history is counted; any row
// of it, in every column the number catalogue says keeps a taxpayer's history (properties open or
// closed and sales; declarations, archived ones too; the property-tax vouchers, lines, archive,
// older instalments, enforcement and write-offs; the property-tax collections, cancellations and
// deposits), refuses, naming the first kind found in that order; rows of other revenue types
// never refuse. Only the MUKELLEF row goes. Audit "MÜKELLEF L", naming him as the screen does.
DeletionOutcome deleteTaxpayer(db::Connection& c, const shell::GlobalSettings& settings, const QDateTime& at,
                               qint64 MUKNO, qint64 TEKSICNO, const QString& BILGI);

} // namespace declaration_screens

// The commands that ask, run these deletes and show their outcome (runPropertyDelete ...) live in
// work_screen_deletion_commands.h; it is included here so that the callers that name them with
// the deletes keep finding them.
#include "declaration_screens/work_screen_deletion_commands.h"
