#pragma once

#include "accruals/ledger.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace db { class Connection; }
namespace shell { class GlobalSettings; }

namespace accruals {

// The taxpayer as the accrual and collection screens show him.
struct TaxpayerPanel {
    bool found = false;
    qint64 MUKNO = 0;
    qint64 TEKSICNO = 0;
    QString TCKNO;
    QString name;        // ADI + " " + SOYADI for a natural person, KURUM otherwise
    QString BABA;
    QString MESLEK;
    QString sex;         // "Erkek", "Kadın", empty for another letter
    QString status;      // "Emekli", "Normal", "Şehit A.", "Özürlü", empty for another letter
    QString address;     // quarter, street, building, " Kapı No:", " Daire No:"
};

// The home address text of a person: EMAH, then " " + ECAD and " " + EAPT, " Kapı No:" + EKAPI
// and " Daire No:" + EDAIRE, each only when not empty.
QString homeAddressText(const QString& EMAH, const QString& ECAD, const QString& EAPT, const QString& EKAPI,
                        const QString& EDAIRE);
// The panel of a taxpayer; the address comes from the registry number given. Every field is
// filled from this reading alone, so nothing of an earlier taxpayer is ever left on a screen.
TaxpayerPanel readTaxpayerPanel(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO);

// The period and the default due date of a voucher date.
struct VoucherPeriod {
    int DON = 0;        // the latest property-tax period whose first month has begun; 0: none
    QString DONYIL;     // the voucher date's year, four digits
    QDate VTAR;         // the default due date of new lines
};
// In the working year the due date is that of period DON (the voucher date when the period has
// none); in another year it is the voucher date itself.
VoucherPeriod voucherPeriod(db::Connection& connection, const QDate& voucherDate, const QString& workingYear);
// The description a new voucher starts with: DONYIL + "/" + DON + " " + text.
QString newVoucherDescription(const VoucherPeriod& period, const QString& text);

// One revenue account of the screen's list (TUR "2" and "0"); a code held under both types is
// listed once, with the property-tax row.
struct AccountChoice {
    QString YHKOD;
    QString YHADI;
};
QList<AccountChoice> voucherAccounts(db::Connection& connection);
QHash<QString, QString> accountNames(const QList<AccountChoice>& accounts);

// What F5 writes: the header as typed and the lines as they stand on the screen. `original`
// holds the stored lines as read when the voucher was opened (or last reloaded); lines with a
// HARNO are changes of those, lines without one are new; `deleted` are stored lines taken off.
struct VoucherDraft {
    bool isNew = true;
    VoucherHeader header;            // TUR, numbers, TARIH, THSDUR, DUZ, ACIK (and USRNO for a new one)
    QList<LedgerLine> lines;
    QList<LedgerLine> original;
    QList<qint64> deleted;
    // The change of a stored voucher as the window read it: its header (with `original`, its
    // lines). Given, the save holds the voucher and its lines and writes only while they are as
    // read (SaveOutcome::ChangedMeanwhile otherwise).
    std::optional<VoucherHeader> headerAsRead;
};

// The line checks before a line is kept.
enum class LineProblem { None, NoAccount, NoAmount };
QString lineProblemMessage(LineProblem problem);
// Fills an empty year, period and due date from the voucher's period, then checks the line.
LineProblem completeLine(LedgerLine& line, const VoucherPeriod& period);

enum class SaveOutcome {
    Saved,
    NoLines,      // "DİKKAT! Tahakkuk Hareketi Girmelisiniz"
    LineFrozen,   // a line was frozen meanwhile (guard and HARNO say which)
    Transferred,  // the voucher was transferred meanwhile
    Missing,      // the voucher of a change is gone (deleted, or its numbers changed, meanwhile)
    OtherPerson,  // a new voucher under a registry number the taxpayer is not under (any more)
    ChangedMeanwhile,   // another desk changed the voucher or its lines since the window read them
                        // (db::kChangedSinceReadMessage)
    UnknownAccount,     // a line's account was given a new code or deleted since the window offered
                        // it (declarations::kUnknownAccountMessage)
    Failed,       // a database error; nothing was written
};
struct SaveResult {
    SaveResult() = default;
    SaveResult(SaveOutcome o, LineGuard g = LineGuard::None) : outcome(o), guard(g) {}
    SaveOutcome outcome = SaveOutcome::Failed;
    LineGuard guard = LineGuard::None;
    LineAction action = LineAction::Edit;
    qint64 HARNO = 0;
    Money total;
    QString reason;   // Failed: why the database refused, a line of its own under the message
    VoucherKey key;          // the voucher the save was for
    qint64 TEKSICNO = 0;     // OtherPerson: the registry number the taxpayer is under now
};
QString saveMessage(const SaveResult& result);

inline const QString kNoLinesMessage = QStringLiteral("DİKKAT! Tahakkuk Hareketi Girmelisiniz");
inline const QString kSaveFailedMessage = QStringLiteral("DİKKAT! Bilinmeyen bir hata oluştuğundan kayıt yapılamadı.");
inline const QString kVoucherGoneMessage = QStringLiteral(
    "DİKKAT! Tahakkuk Fişi başka bir masada silinmiş ya da numaraları değiştirilmiş; kayıt yapılamadı. "
    "Fişi yeniden açıp tekrar deneyiniz.");
// "%1": the registry number the screen was opened with, "%2": the one the taxpayer is under.
inline const QString kOtherPersonMessage = QStringLiteral(
    "DİKKAT! Mükellef %1 Nolu sicile kayıtlı değil, %2 Nolu sicile kayıtlıdır; yeni tahakkuk fişi mükellefin "
    "kendi siciline yazılır. Mükellefi yeniden seçip tekrar deneyiniz.");
inline const QString kDeclarationVoucherWarning =
    QStringLiteral("DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur Değiştiremezsiniz");

// The audit description of a save: "Ad:" + name + " Mesleği" + occupation + " Adresi:" +
// address + " Fiş No:" + number + " Tar:" + date + " Açık:" + description + " Tut:" + total.
QString saveAuditText(const TaxpayerPanel& panel, const VoucherHeader& header, const Money& total);

// F5 of the voucher screen, one unit of work. The taxpayer is held first by his number (gone:
// registry::kTaxpayerGoneMessage); a new voucher must be under his person as the held row names
// it (OtherPerson otherwise), a stored one is held by its own numbers, whatever registry number it
// carries (Missing when it is gone). The change of a stored voucher read by the window
// (`headerAsRead`) first holds the voucher and its lines and compares them with them as read
// (db::rowSinceRead): any difference refuses the save, as Transferred, as LineFrozen for a line
// the clerk changed or took off that is frozen now, and as ChangedMeanwhile otherwise (a line
// changed, paid, deleted or added by another desk, the header changed). Then deleted lines go, changed lines are written, new
// lines get their numbers; every change and delete of a stored line carries the change rule in
// its WHERE and must hit its one row, so a line another desk froze meanwhile is never touched.
// The header total is then the exact sum of the lines read inside the unit; a zero total is
// refused. A new header is inserted, a changed one only while the voucher is not transferred.
// The audit record is written in the same unit. On any refusal or error the unit is rolled back
// and nothing is written. `beforeCommit` lets tests fail the unit at its end.
SaveResult saveVoucher(db::Connection& connection, const VoucherDraft& draft, const TaxpayerPanel& panel,
                       const shell::GlobalSettings& settings, const QDateTime& now,
                       const std::function<void()>& beforeCommit = {});

} // namespace accruals
