#pragma once

#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "collections/collection_dispatch.h"
#include "common/money.h"
#include "ledger/transfer_stamps.h"
#include "platform/db/connection.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <stdexcept>

namespace accounting {

inline const QString kTransferCompletedMessage = QStringLiteral("AKTARMA İŞLEMİ TAMAMLANDI");
// Our own text: the accounts a voucher is posted to changed after the window read them.
inline const QString kAccountsChangedMessage = QStringLiteral(
    "DİKKAT! Gelir hesaplarının muhasebe kodları bu ekran açıldıktan sonra başka bir kullanıcı tarafından "
    "değiştirildi; aktarma yapılmadı. Ekranı kapatıp yeniden açınız.");
// Our own text: a voucher whose debits and credits differ is never posted.
inline const QString kUnbalancedVoucherMessage =
    QStringLiteral("DİKKAT! Fişin borç ve alacak toplamları birbirini tutmuyor, aktarma yapılamadı.");

// One line of a journal voucher (MUHHAR/HMUHHAR): one of BORC and ALACAK is 0.
struct JournalLine {
    QString HKOD;
    Money BORC;
    Money ALACAK;
    friend bool operator==(const JournalLine&, const JournalLine&) = default;
};

// The lines of a voucher in the order they are written (HARNO 1, 2, 3 …) and its amount TAH.
struct JournalVoucher {
    QList<JournalLine> lines;
    Money TAH;
    Money debitTotal() const;
    Money creditTotal() const;
    bool balanced() const { return debitTotal() == creditTotal(); }
};

// The three layouts of the collection voucher, chosen by "Hesapları Gurpla" and "Kdv,Gecikme
// Birleştir".
enum class CollectionLayout {
    PerRow,    // AKTARYMUH: one credit per work row, amounts as stored
    Grouped,   // GRUPAKTARYMUH: principal grouped by period, account and revenue account
    Merged,    // GRUPAKTARYMUH1: grouped by account, VAT and charge on lines of their own
};
CollectionLayout collectionLayout(bool grouped, bool merged);

// What a collection voucher is built from: the screen's work rows (HARNO order), the revenue
// accounts, the bank and card accounts and the summary's card and offset totals.
struct CollectionVoucherInput {
    QList<WorkRow> rows;
    AccountTable accounts;
    QString bankAccount;   // "Banka Hesabı :" up to its first ":"
    QString cardAccount;   // "Kredi Kartı Hes:"
    Money cardTotal;       // the listed vouchers of payment type "K"
    Money offsetTotal;     // ... and of "M"
};

struct CollectionVoucher : JournalVoucher {
    Money deliveryAmount;   // TUTAR of the bank delivery note
    Money revenueCredits;   // the credits of the collected amounts (principal, VAT, charge)
    Money bankAmount;       // the bank debit
};

// The layouts as pure functions of their input.
CollectionVoucher AKTARYMUH(const CollectionVoucherInput& input);
CollectionVoucher GRUPAKTARYMUH(const CollectionVoucherInput& input);
CollectionVoucher GRUPAKTARYMUH1(const CollectionVoucherInput& input);
CollectionVoucher collectionVoucher(CollectionLayout layout, const CollectionVoucherInput& input);

// --- the reversal of a cancelled voucher ---

// The header text of a reversal, naming the cancelled voucher (our own text).
QString reversalDescription(qint64 THSFISNO, qint64 MAKNO, qint64 BELGENO);

// What one cancelled voucher posted, made again from the postings its cancellation kept (one
// voucher's rows): its lines summed per revenue type and account as the summary sums them (the
// principal of years before the posting's working year apart), its instalment total, its card
// or offset amount by its payment type; then the layout's voucher with every debit and credit
// swapped, so that posting it takes back exactly what the voucher posted on each account.
CollectionVoucher reversalVoucher(const QList<ledger::CancelledPosting>& posting, CollectionLayout layout,
                                  const AccountTable& accounts, const QString& bankAccount,
                                  const QString& cardAccount);

// What the collection transfer screen says of the reversals the hand-over carries (our own
// text): how many cancelled vouchers are taken back and their amount, and that the transfer is of
// reversals alone when it carries no voucher; empty when none waits.
QString waitingReversalsNote(const collections::CollectionDispatch& dispatch);

// Whether the layout draws a journal number: the merged one always, the others for the journal.
bool drawsJournalNumber(CollectionLayout layout, bool journal);
// The budget mirror account of a revenue account: "800." + the code from its 5th character.
QString budgetAccount(const QString& code);

// The work rows of a transfer screen's opening, in HARNO order.
QList<WorkRow> readWorkRows(db::Connection& main, qint64 scratchNo);

// The lookups of the voucher header in the accounting database; rows that are not there give
// empty texts and 0.
struct HeaderLookups {
    qint64 CKOD = 0;
    QString BRMKOD;
    QString TADSOY;
    QString TGOR;
    QString HADSOY;
    QString HGOR;
    QString MYET;
    QString MYETUNV;
};
HeaderLookups lookUpHeader(db::Connection& accountingDb, const QString& year, const QString& unitText,
                           const QString& currentAccountText);

// The header row of YEVMIYE/HYEVMIYE.
struct VoucherHeader {
    qint64 YEVNO = 0;
    QDate YEVTAR;
    QString ACIK;
    HeaderLookups lookups;
    Money TAH;
    QString YIL;
    bool signatories = true;   // TADSOY, TGOR, HADSOY, HGOR written (collections only)
};

// A voucher whose debits and credits differ; thrown before anything is written.
class UnbalancedVoucher : public std::runtime_error {
public:
    UnbalancedVoucher() : std::runtime_error(kUnbalancedVoucherMessage.toStdString()) {}
};

// Where a test can make the writing fail: before the line of that HARNO, before the header,
// before the delivery note.
enum class WriteStep { Line, Header, DeliveryNote };
using WriteHook = std::function<void(WriteStep, int HARNO)>;

// Writes the lines then the header under the key, inside the caller's transaction; checks the
// balance first and writes nothing when it fails.
void writeJournalVoucher(db::Connection& accountingDb, const VoucherKey& key, const VoucherHeader& header,
                         const QList<JournalLine>& lines, const WriteHook& hook = {});

// The line and header statements of journal vouchers written one after another in one unit (a
// transfer's voucher and the reversals that follow it), each prepared at its first use and
// bound for every voucher after it; prepared again only when a voucher goes to other tables.
class JournalVoucherStatements {
public:
    explicit JournalVoucherStatements(db::Connection& accountingDb) : db_(accountingDb) {}
    db::Query& line(const QString& sql) { return prepared(line_, lineSql_, sql); }
    db::Query& header(const QString& sql) { return prepared(header_, headerSql_, sql); }

private:
    db::Query& prepared(std::optional<db::Query>& statement, QString& preparedSql, const QString& sql)
    {
        if (!statement || preparedSql != sql) {
            statement.reset();
            statement.emplace(db_, sql);
            preparedSql = sql;
        }
        return *statement;
    }
    db::Connection& db_;
    std::optional<db::Query> line_;
    std::optional<db::Query> header_;
    QString lineSql_;
    QString headerSql_;
};

// writeJournalVoucher over the given statements: the same rows in the same order.
void writeJournalVoucher(JournalVoucherStatements& statements, const VoucherKey& key, const VoucherHeader& header,
                         const QList<JournalLine>& lines, const WriteHook& hook = {});

// Everything "F5-Aktar" of the collection screen hands the voucher, besides the rows.
struct CollectionVoucherRequest {
    CollectionVoucherInput input;
    CollectionLayout layout = CollectionLayout::Merged;
    QDate YEVTAR;
    QString ACIK;
    QString unitText;
    QString currentAccountText;
    QString bankAccount;
    QString year;            // the working year
    bool deliveryNote = false;   // "Teslimat Yazdır /Aktar"
};

// The request of the collection voucher from what the transfer screen has when "F5-Aktar" is
// pressed: the summary handed over (its selection, rows and totals), the work rows of the
// screen's opening, the account table as the screen read it, and its boxes. Every place that
// posts a collection transfer builds it here, so that they all post what the screen posts:
// - the layout from "Hesapları Gurpla" and "Kdv,Gecikme Birleştir" (collectionLayout);
// - the bank account from the bank box's entry ("102.01:HALK BANKASI": the text up to its ":",
//   bankCodeOf), the card account as the box holds it;
// - the card and offset lines from what the summary's vouchers of those types post (each
//   voucher's share rounded on its own), never from the list's totals as stored;
// - the date, description, unit, current account, year and the delivery note as the boxes say.
CollectionVoucherRequest collectionVoucherRequest(const collections::CollectionDispatch& summary,
                                                  const QList<WorkRow>& rows, const AccountTable& accounts,
                                                  const VoucherRequest& boxes);
// The same with the work rows the screen writes at its opening from the summary and the accounts
// (collectionWorkRows: the rows per account, then the instalment row).
CollectionVoucherRequest collectionVoucherRequest(const collections::CollectionDispatch& summary,
                                                  const AccountTable& accounts, const VoucherRequest& boxes);

// The collection voucher's writer for the frame: lines, journal number, header and, when asked
// for, the delivery note row, all in the frame's accounting transaction.
class CollectionVoucherWriter : public VoucherWriter {
public:
    explicit CollectionVoucherWriter(CollectionVoucherRequest request, WriteHook hook = {});
    void writeVoucher(db::Connection& accountingDb, const VoucherKey& key) override;
    // Refuses (TransferRefused, kAccountsChangedMessage) when an account the voucher's rows are
    // posted to is no longer mapped as the window read it.
    void holdAccounts(db::Connection& main) override;
    // Stamps the kept postings of cancelled vouchers of the dispatch list's revenue type that are
    // not reversed yet, and makes their reversals; writeVoucher posts each as a voucher of its
    // own after this transfer's voucher, dated with it, in the same accounting transaction.
    int stampReversals(db::Connection& main, const DispatchListRow& row) override;
    // The voucher has a line above 0.00.
    bool carriesValue() const override;
    // The reversals made by the last stamp, and after a write their keys.
    struct Reversal {
        qint64 THSFISNO = 0;
        QString ACIK;
        CollectionVoucher voucher;
        qint64 KAYNO = 0;
    };
    const QList<Reversal>& reversals() const { return reversals_; }

    const CollectionVoucher& voucher() const { return voucher_; }
    // The transfer carries no voucher of the desk, only reversals: it posts the reversals alone,
    // without a voucher or a delivery note of its own.
    bool reversalsOnly() const;
    // After a write: the journal number drawn (0 without) and the delivery note's TESNO (0
    // without a note).
    qint64 YEVNO() const { return YEVNO_; }
    qint64 TESNO() const { return TESNO_; }

private:
    CollectionVoucherRequest request_;
    CollectionVoucher voucher_;
    WriteHook hook_;
    qint64 YEVNO_ = 0;
    qint64 TESNO_ = 0;
    QList<Reversal> reversals_;
};

} // namespace accounting
