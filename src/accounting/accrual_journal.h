#pragma once

#include "accounting/collection_journal.h"
#include "accruals/accrual_dispatch.h"

namespace accounting {

// MUHKOD of an accrual work row: the HKOD of the first HESKOD row of its account.
QString accrualAccount(const AccountTable& accounts, const QString& YHKOD);

// The accrual voucher: per work row on a receivable account ("120…") a debit on it, then in the
// same order a credit on "600." + the code from its 5th character; amounts as stored; TAH the
// sum of the debits. Rows on other accounts get no line.
JournalVoucher accrualVoucher(const QList<WorkRow>& rows, const AccountTable& accounts);

// Everything "F5-Aktar" of the accrual screen hands the voucher.
struct AccrualVoucherRequest {
    QList<WorkRow> rows;
    AccountTable accounts;
    QDate YEVTAR;
    QString ACIK;
    QString unitText;             // "İlgili Birim :"
    QString currentAccountText;   // "Cari Hesap:"
    QString year;                 // "İşlem Yılı:"
    QString workingYear;          // the year of the unit looked up
};

// The request "F5-Aktar" of the accrual screen makes from its boxes: the screen's work rows, the
// account table it read when it opened (read now when the boxes carry none), the day, the texts
// and the year; `workingYear` is the year the voucher header looks its unit up in.
AccrualVoucherRequest accrualVoucherRequest(db::Connection& main, const VoucherRequest& boxes, const QString& workingYear);

// What "F5-Aktar" of the accrual screen posts for its hand-over: the dispatch-list row of the
// filter, its total and the screen's year, and TAHAKYAZ bound to the filter and what was handed.
TransferPlan accrualTransferPlan(const accruals::DispatchFilter& filter, const AccrualHandOver& handed,
                                 const QString& year, int userNo, const QString& userName);

// The accrual voucher's writer for the frame: journal number (journal only), lines and header
// without the signatories, in the frame's accounting transaction.
class AccrualVoucherWriter : public VoucherWriter {
public:
    explicit AccrualVoucherWriter(AccrualVoucherRequest request, WriteHook hook = {});
    void writeVoucher(db::Connection& accountingDb, const VoucherKey& key) override;
    // A voucher of no line (rows whose accounts have no receivable code) posts nothing: the
    // transfer is refused before it stamps the accruals as sent, whoever runs it. The window
    // names those accounts before F5 (accrualJournalGaps).
    bool carriesValue() const override;
    // Refuses (TransferRefused, kAccountsChangedMessage) when the voucher made from the account
    // table as the unit reads it differs from the one made from the table the window read.
    void holdAccounts(db::Connection& main) override;
    const JournalVoucher& voucher() const { return voucher_; }
    qint64 YEVNO() const { return YEVNO_; }

private:
    AccrualVoucherRequest request_;
    JournalVoucher voucher_;
    WriteHook hook_;
    qint64 YEVNO_ = 0;
};

} // namespace accounting
