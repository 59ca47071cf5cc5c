#pragma once

#include "accruals/accrual_dispatch.h"
#include "common/money.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>

namespace collections { struct CollectionDispatch; }

namespace accounting {

inline const QString kTransferFailedMessage = QStringLiteral("DİKKAT! HATA OLUŞTUĞUNDAN AKTARMA İŞLEMİ YAPILAMADI");
inline const QString kTransferMismatchMessage = QStringLiteral("DİKKAT! İrsaliye ile İcmal Birbirini tutmamaktadır..");
// A transfer that finds no voucher to stamp and no reversal waiting.
inline const QString kNothingToTransferMessage = QStringLiteral("Aktarılacak kayıt bulunamadı.");
// Our own text: the accounting side did not answer after the voucher was sent; the next opening
// of a transfer screen settles it.
inline const QString kTransferUnresolvedMessage = QStringLiteral(
    "DİKKAT! Aktarma sonucu muhasebeden alınamadı. İşlem, aktarma ekranı bir sonraki açılışında tamamlanacak "
    "veya geri alınacaktır.");

// IRTUR of the dispatch-list row.
enum class DispatchKind { Accrual = 1, Collection = 2 };

// One IRSALIYE row. The selection it records: TAR1/TAR2 are null where the mode gives no date,
// NO1/NO2 are 0 in the date modes and NO2 is 0 ("upwards") for an open-ended number range.
struct DispatchListRow {
    qint64 IRSNO = 0;
    QString YIL;
    QString TUR;
    DispatchKind IRTUR = DispatchKind::Collection;
    QString AKPAR;
    QDate TAR1;
    QDate TAR2;
    qint64 NO1 = 0;
    qint64 NO2 = 0;
    Money TUTAR;
    qint64 YEVKAYNO = 0;
    int USRNO = 0;
    QString DUZ;
};

// The row of a collection transfer; throws collections::DispatchInputError for a range value
// that does not convert.
DispatchListRow collectionDispatchRow(const collections::CollectionDispatch& dispatch, int userNo,
                                      const QString& userName);
// The row of an accrual transfer; `year` is the screen's "İşlem Yılı:".
DispatchListRow accrualDispatchRow(const accruals::DispatchFilter& filter, Money total, const QString& year,
                                   int userNo, const QString& userName);

// The stamp does not match what the summary handed over (vouchers changed, were added or were
// stamped by another desk since): nothing may be written.
// Our own text: another desk has just sent the vouchers or reversals of this hand-over.
inline const QString kSentElsewhereMessage = QStringLiteral(
    "DİKKAT! Bu kayıtlar (tahsilatlar veya iptal ters kayıtları) başka bir kullanıcı tarafından az önce muhasebeye "
    "aktarıldı. Listeyi yenileyip tekrar bakınız.");

// Our own text: another desk holds or has just changed the records of this hand-over, and has not
// sent them: nothing was written, and the transfer may be tried again.
inline const QString kBusyElsewhereMessage = QStringLiteral(
    "DİKKAT! Bu kayıtlar üzerinde başka bir kullanıcı şu anda işlem yapıyor veya az önce değişiklik yaptı; aktarma "
    "yapılmadı. Listeyi yenileyip tekrar deneyiniz.");

class StampMismatch : public std::runtime_error {
public:
    // `sentElsewhere`: what the hand-over carried has meanwhile been sent by another transfer.
    explicit StampMismatch(bool sentElsewhere = false)
        : std::runtime_error((sentElsewhere ? kSentElsewhereMessage : kTransferMismatchMessage).toStdString()),
          sentElsewhere_(sentElsewhere)
    {
    }
    bool sentElsewhere() const { return sentElsewhere_; }

private:
    bool sentElsewhere_ = false;
};

// A writer's refusal inside the first unit, with the sentence the window shows: nothing is
// written, nothing stamped.
class TransferRefused : public std::runtime_error {
public:
    explicit TransferRefused(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromUtf8(what()); }
};

// Neither a voucher to stamp nor a reversal to post: nothing is written.
class NothingToTransfer : public std::runtime_error {
public:
    NothingToTransfer() : std::runtime_error(kNothingToTransferMessage.toStdString()) {}
};

// TAHSILYAZ, inside the caller's unit: stamps the open vouchers of the selection, of every kind,
// keyed here or at the desk, and checks that the stamped normal vouchers total the summary's
// rows, the stamped instalment vouchers its instalment total, and that the reversals waiting are
// the ones the summary showed. Returns the vouchers stamped: none when the summary held none (a
// transfer of reversals alone).
int TAHSILYAZ(db::Connection& main, const collections::CollectionDispatch& dispatch, qint64 IRSNO);
// What the accrual summary handed to its transfer: its rows (per revenue account, the amount and
// the VAT the journal voucher posts), its total, and how many of the filter's vouchers were
// already on a dispatch list (-1: not known; a refusal then says "sent" only when none of the
// filter's vouchers is open any more).
struct AccrualHandOver {
    QList<accruals::DispatchSummaryRow> rows;
    Money total;
    int stampedVouchers = -1;
    qint64 lastDispatchList = 0; // the highest dispatch list the filter's vouchers carried
};
AccrualHandOver handOverOf(const accruals::DispatchSummary& summary);
// TAHAKYAZ, inside the caller's unit: stamps the open vouchers of the filter (plan and
// restructuring vouchers stay open) and checks that their lines are what was handed over, per
// revenue account and kind (amount, VAT) as the voucher posts them, and in total: a change that
// leaves the total as it was still changes what the voucher would post. None stamped when the
// summary held none.
int TAHAKYAZ(db::Connection& main, const accruals::DispatchFilter& filter, const AccrualHandOver& handed, qint64 IRSNO);

// Where a voucher goes in the accounting database: its key and the journal (YEVMIYE/MUHHAR) or
// the draft pair (HYEVMIYE/HMUHHAR).
struct VoucherKey {
    qint64 KAYNO = 0;
    bool journal = true;
    QString headerTable() const { return journal ? QStringLiteral("YEVMIYE") : QStringLiteral("HYEVMIYE"); }
    QString lineTable() const { return journal ? QStringLiteral("MUHHAR") : QStringLiteral("HMUHHAR"); }
};

struct TransferOutcome;

// Writes the voucher (header under the key and its lines) on the accounting connection, inside
// the transaction the frame has opened there. Throws on any failure.
class VoucherWriter {
public:
    virtual ~VoucherWriter() = default;
    virtual void writeVoucher(db::Connection& accountingDb, const VoucherKey& key) = 0;
    // Inside the first unit, after the stamps: refuses (TransferRefused) when the voucher would
    // post other accounts under the account table as this unit reads it than under the one the
    // window read (another desk moved a revenue account to another code meanwhile). Read, not
    // locked: the unit's snapshot is one moment of the table, and a change committed after it
    // comes after this transfer, which writes nothing there; a lock would write the rows, so two
    // desks' transfers at once would refuse each other on the table. Nothing by default.
    virtual void holdAccounts(db::Connection& main) { (void)main; }
    // Inside the first unit, after the stamps: stamps with the dispatch list's number the kept
    // postings of cancelled vouchers that this transfer reverses (ledger::stampReversals) and
    // takes what writeVoucher will post for them. Returns how many it stamped; none by default.
    virtual int stampReversals(db::Connection& main, const DispatchListRow& row)
    {
        (void)main;
        (void)row;
        return 0;
    }
    // Whether the voucher moves any money: a hand-over whose vouchers all came to nothing (each
    // cancelled before any transfer) posts no voucher of 0.00 lines; with no reversal beside it,
    // nothing is sent. True by default.
    virtual bool carriesValue() const { return true; }
    // What follows a posted transfer on the screen (its message, the delivery note's print);
    // the screens call it once both sides are committed.
    virtual void afterPosted(db::Connection& accountingDb, const TransferOutcome& outcome)
    {
        (void)accountingDb;
        (void)outcome;
    }
};

// What one "F5-Aktar" posts.
struct TransferPlan {
    DispatchListRow row;
    bool journal = true;   // MUHFIS "Y"; the row's YEVKAYNO is the key only then
    // The screen's stamp (TAHSILYAZ or TAHAKYAZ bound to its hand-over).
    std::function<int(db::Connection& main, qint64 IRSNO)> stamp;
};

enum class TransferStatus {
    Posted,       // both sides written
    Refused,      // the stamp did not match the hand-over, or there was nothing to send; nothing written
    Failed,       // nothing written on either side
    Unresolved,   // the voucher's fate is unknown; the pending record stays for the recovery
};

struct TransferOutcome {
    TransferStatus status = TransferStatus::Failed;
    qint64 IRSNO = 0;
    qint64 KAYNO = 0;
    int stamped = 0;
    QString message;   // empty on success
    // The failure's own text (its first line, without the databases' places or a password),
    // for the screens that show it after the message, and the name of its class.
    QString detail;
    QString errorClass;
};

// The name of an error's class as the messages show it after the error's text ("db::DbError").
QString errorClassName(const std::exception& e);

// Points a test can stop or fail the transfer at.
// PendingWritten: (1) is committed, the record not yet locked; PendingCommitted: it is locked.
enum class TransferStep { NumbersDrawn, PendingWritten, PendingCommitted, VoucherWritten, AccountingCommitted };
using TransferHook = std::function<void(TransferStep)>;

// One outcome across the two databases: numbers first; (1) the stamps (the writer's reversal
// stamps among them), the IRSALIYE row and the pending record in one main unit; (2) with the
// record locked, the voucher (and the reversals) in one accounting transaction, then the record
// deleted; a failure in (2) undoes (1).
TransferOutcome runTransfer(db::Connection& main, db::Connection& accountingDb, const TransferPlan& plan,
                            VoucherWriter& writer, const TransferHook& hook = {});

// Settles the pending records whose transfer no longer runs: the voucher's key in its header
// table completes the record, its absence undoes the stamps (reversal stamps included) and the
// row. Nothing is deleted in the accounting database.
struct RecoveryResult {
    int completed = 0;
    int undone = 0;
    int running = 0;
};
RecoveryResult recoverTransfers(db::Connection& main, db::Connection& accountingDb);

// Databases made before the pending table get it here: the accounting library's upgrade step,
// run at start before the login (accounting/upgrade_steps.h).
void ensurePendingTable(db::Connection& main);

} // namespace accounting

namespace accounting {

class AccountTable;

// The journal voucher writers of the two screens: the seam the vouchers plug into. Until one is
// set, "F5-Aktar" refuses with kNoVoucherWriterMessage and writes nothing.
struct VoucherRequest {
    DispatchKind kind = DispatchKind::Collection;
    qint64 scratchNo = 0;        // the screen's work rows in GECTHS
    QDate YEVTAR;                // "Yevmiye Tarihi :"
    QString ACIK;                // "Fiş Açıklaması :"
    QString unitText;            // "Harcama Birim :" / "İlgili Birim :"
    QString bankText;            // "Banka Hesabı :" (collections)
    QString currentAccountText;  // "Cari Hesap:"
    QString cardAccount;         // "Kredi Kartı Hes:" (collections)
    QString year;                // "İşlem Yılı:" (accruals), the working year otherwise
    bool grouped = true;         // "Hesapları Gurpla"
    bool merged = true;          // "Kdv,Gecikme Birleştir"
    // The summary handed to the collection screen, which the voucher's card and offset lines
    // are taken from (collectionVoucherRequest); set only while the request is made.
    const collections::CollectionDispatch* summary = nullptr;
    // The account table the screen read when it opened, which its grid shows and its work rows
    // were made from: the voucher is made from it, so an account another desk moves after the
    // opening is refused in the transfer's first unit (VoucherWriter::holdAccounts) rather than
    // posted to a code the screen never showed. Set only while the request is made; read at F5
    // when not set.
    const AccountTable* accounts = nullptr;
    bool deliveryNote = false;   // "Teslimat Yazdır /Aktar"
    bool twoCopies = false;      // "İki Sayfa Yazdır"
};
using VoucherWriterFactory = std::function<std::unique_ptr<VoucherWriter>(const VoucherRequest&)>;
void setVoucherWriterFactory(DispatchKind kind, VoucherWriterFactory factory);
std::unique_ptr<VoucherWriter> makeVoucherWriter(const VoucherRequest& request);
inline const QString kNoVoucherWriterMessage = QStringLiteral("DİKKAT! Muhasebe fiş yazımı tanımlı değil, aktarma yapılamadı.");

} // namespace accounting
