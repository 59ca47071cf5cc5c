/*
 * Turns accrual work rows into a balanced journal voucher and writes it to the accounting
 * database. The request gathers rows, accounts and header texts; the writer builds the voucher
 * from them once, when constructed, and holdAccounts and writeVoucher both work with that stored
 * voucher. The transfer plan separately carries the dispatch row and the stamping of the accruals.
 */
#include "accounting/accrual_journal.h"

namespace accounting {

QString accrualAccount(const AccountTable& accounts, const QString& YHKOD)
{
    return accounts.firstOf(YHKOD).HKOD;
}

JournalVoucher accrualVoucher(const QList<WorkRow>& rows, const AccountTable& accounts)
{
    JournalVoucher v;
    // Credits are kept apart so that all debits come first. A row of 100 on "120.01.05" gives a
    // debit of 100 there and a credit of 100 on "600.01.05": mid(4, 15) drops "120." and keeps at
    // most 15 characters.
    QList<JournalLine> credits;
    for (const WorkRow& r : rows) {
        const QString MUHKOD = accrualAccount(accounts, r.YHKOD);
        if (!MUHKOD.startsWith(QLatin1String("120"))) continue;
        v.lines << JournalLine{MUHKOD, r.TUTAR, Money()};
        credits << JournalLine{QStringLiteral("600.") + MUHKOD.mid(4, 15), Money(), r.TUTAR};
        v.TAH += r.TUTAR;
    }
    v.lines << credits;
    return v;
}

AccrualVoucherRequest accrualVoucherRequest(db::Connection& main, const VoucherRequest& boxes, const QString& workingYear)
{
    AccrualVoucherRequest a;
    a.rows = readWorkRows(main, boxes.scratchNo);
    a.accounts = boxes.accounts ? *boxes.accounts : AccountTable::load(main);
    a.YEVTAR = boxes.YEVTAR;
    a.ACIK = boxes.ACIK;
    a.unitText = boxes.unitText;
    a.currentAccountText = boxes.currentAccountText;
    a.year = boxes.year;
    a.workingYear = workingYear;
    return a;
}

TransferPlan accrualTransferPlan(const accruals::DispatchFilter& filter, const AccrualHandOver& handed,
                                 const QString& year, int userNo, const QString& userName)
{
    TransferPlan plan;
    plan.row = accrualDispatchRow(filter, handed.total, year, userNo, userName);
    // Captures copies, so the plan can be run after the caller's filter and hand-over are gone;
    // IRSNO is supplied only when the stamp is called.
    plan.stamp = [filter, handed](db::Connection& main, qint64 IRSNO) { return TAHAKYAZ(main, filter, handed, IRSNO); };
    return plan;
}

AccrualVoucherWriter::AccrualVoucherWriter(AccrualVoucherRequest request, WriteHook hook)
    : request_(std::move(request)), hook_(std::move(hook))
{
    // Reads request_, not the parameter, which has been moved from by now.
    voucher_ = accrualVoucher(request_.rows, request_.accounts);
}

bool AccrualVoucherWriter::carriesValue() const
{
    for (const JournalLine& l : voucher_.lines)
        if (!l.BORC.isZero() || !l.ALACAK.isZero()) return true;
    return false;
}

// The rows are the same on both sides, so only a changed account can make the lines differ; table
// changes that touch none of these lines pass.
void AccrualVoucherWriter::holdAccounts(db::Connection& main)
{
    // Each line's account is its work row's receivable code (or the revenue code made from it):
    // one moved by another desk after the window read the table would be posted where the office
    // no longer books it.
    if (!(accrualVoucher(request_.rows, AccountTable::load(main)).lines == voucher_.lines))
        throw TransferRefused(kAccountsChangedMessage);
}

void AccrualVoucherWriter::writeVoucher(db::Connection& accountingDb, const VoucherKey& key)
{
    YEVNO_ = 0;
    // Comes before the generator is asked: Firebird does not take back a drawn number on rollback,
    // so an unbalanced voucher uses none up.
    if (!voucher_.balanced()) throw UnbalancedVoucher();
    VoucherHeader header;
    header.YEVNO = key.journal ? accountingDb.nextGeneratorValue(QStringLiteral("YEVNO")) : 0;
    header.YEVTAR = request_.YEVTAR;
    header.ACIK = request_.ACIK;
    header.lookups = lookUpHeader(accountingDb, request_.workingYear, request_.unitText, request_.currentAccountText);
    header.TAH = voucher_.TAH;
    header.YIL = request_.year;
    header.signatories = false;
    writeJournalVoucher(accountingDb, key, header, voucher_.lines, hook_);
    // Set only after lines and header are written; when a step above throws, YEVNO() stays 0.
    YEVNO_ = header.YEVNO;
}

} // namespace accounting
