/*
 * Lists, as texts for the user, the records a journal voucher needs but that are not defined yet.
 * journalGaps is the way in: journalNeeds gathers the work rows, the account table and the
 * screen's choices through the main connection, then the request's kind picks the collection or
 * the accrual check, which looks up units and banks in the accounting database. The checks call
 * the voucher code's own functions, such as collectionLayout, lookUpHeader and accrualVoucher, so
 * a change there changes what is reported here. An empty list means that no gap was found.
 */
#include "accounting/journal_needs.h"

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "platform/db/connection.h"

#include <QSet>

namespace accounting {

namespace {

const QString kRevenueAccountsPlace = QStringLiteral("Tanımlar > Hesap Tanımları, \"Muh.Kodu\"");
const QString kAccountingProgram = QStringLiteral("muhasebe programı");

// Gives "2/15 SU" for TUR "2", YHKOD "15" and the name "SU", or just "2/15" when the table has no
// name for the account.
QString revenueAccountName(const AccountTable& accounts, const QString& TUR, const QString& YHKOD)
{
    const QString name = accounts.of(TUR, YHKOD).YHADI;
    return QStringLiteral("%1/%2%3").arg(TUR, YHKOD, name.isEmpty() ? QString() : QLatin1Char(' ') + name);
}

QString revenueAccountGap(const AccountTable& accounts, const QString& TUR, const QString& YHKOD)
{
    return QStringLiteral("Gelir hesabı %1 için muhasebe kodu (%2)")
        .arg(revenueAccountName(accounts, TUR, YHKOD), kRevenueAccountsPlace);
}

// The spending unit as the voucher's header looks it up: a row of the working year by its name.
void unitGap(db::Connection& accountingDb, const JournalNeeds& needs, const QString& caption, QStringList& gaps)
{
    // An empty choice is a gap of its own and ends the check, so the same unit is not also
    // reported as lacking a record.
    const QString unit = needs.unitText.trimmed();
    if (unit.isEmpty()) {
        gaps << QStringLiteral("%1 seçilmemiş (bu ekranda \"%1\")").arg(caption);
        return;
    }
    // An empty BRMKOD is the sign that the unit has no row in the working year; the current
    // account is passed empty because its result is not used here.
    if (lookUpHeader(accountingDb, needs.workingYear, needs.unitText, QString()).BRMKOD.isEmpty())
        gaps << QStringLiteral("%1 \"%2\" için %3 yılı birim kaydı (%4, birimler)")
                    .arg(caption, unit, needs.workingYear, kAccountingProgram);
}

} // namespace

QStringList collectionJournalGaps(db::Connection& accountingDb, const JournalNeeds& needs)
{
    QStringList gaps;
    QSet<QString> named;
    const CollectionLayout layout = collectionLayout(needs.grouped, needs.merged);
    for (const WorkRow& r : needs.rows) {
        // An account can stand on several work rows. Its key is remembered only once a gap is
        // reported, so a later row without a code is still caught after an earlier row that had
        // one.
        const QString key = r.TUR + QLatin1Char('/') + r.YHKOD;
        if (named.contains(key)) continue;
        // Every line is booked on the row's code; the grouped layout books the budget mirror of
        // principal and charge on the revenue account's own code.
        const bool rowCode = r.GECSTR.trimmed().isEmpty();
        // Example: in the grouped layout a row with YIL "N" and GECSTR "600.01" is a gap when the
        // account's HKOD is blank, although the row has a code. With GECSTR "360.01", or in
        // another layout, the same row is none.
        const bool ownCode = layout == CollectionLayout::Grouped && (r.YIL == QLatin1String("N") || r.YIL == QLatin1String("G")) &&
                             !r.GECSTR.startsWith(QLatin1Char('3')) &&
                             needs.accounts.of(r.TUR, r.YHKOD).HKOD.trimmed().isEmpty();
        if (rowCode || ownCode) {
            named.insert(key);
            gaps << revenueAccountGap(needs.accounts, r.TUR, r.YHKOD);
        }
    }
    unitGap(accountingDb, needs, QStringLiteral("Harcama Birim"), gaps);
    const QString bank = bankCodeOf(needs.bankText).trimmed();
    if (bank.isEmpty()) {
        gaps << QStringLiteral("Banka hesabı seçilmemiş (bu ekranda \"Banka Hesabı\")");
    } else {
        // Matches on year and HESKOD as writeDeliveryNote does, so a bank that passes here has the
        // row the note takes its texts from.
        const int rows = accountingDb
                             .scalar(QStringLiteral("SELECT COUNT(*) FROM BANKA WHERE YIL=:YL AND HESKOD=:H"),
                                     {{"YL", needs.workingYear}, {"H", bank}})
                             .toInt();
        if (rows == 0)
            gaps << QStringLiteral("Banka hesabı %1 için %2 yılı banka kaydı (%3, bankalar)")
                        .arg(bank, needs.workingYear, kAccountingProgram);
    }
    // Compared as the layout takes it: a total such as 0.004 counts per row, but rounds to 0.00 in
    // the other two layouts and then needs no card account.
    const Money card = layout == CollectionLayout::PerRow ? needs.cardTotal : needs.cardTotal.roundedToCents();
    if (card > Money() && needs.cardAccount.trimmed().isEmpty())
        gaps << QStringLiteral("Kredi kartı ile ödenen %1 TL için kart hesabının kodu (bu ekranda \"Kredi Kartı Hes:\")")
                    .arg(card.toDisplay());
    return gaps;
}

QStringList accrualJournalGaps(db::Connection& accountingDb, const JournalNeeds& needs)
{
    QStringList gaps;
    QSet<QString> named;
    for (const WorkRow& r : needs.rows) {
        // accrualAccount goes by YHKOD alone, so the same code under two revenue types is reported
        // once.
        if (named.contains(r.YHKOD)) continue;
        if (!accrualAccount(needs.accounts, r.YHKOD).trimmed().isEmpty()) continue;
        named.insert(r.YHKOD);
        // The accrual side takes the account's first row in any revenue type.
        const AccountTable::Entry first = needs.accounts.firstOf(r.YHKOD);
        // When the table has no entry to take a revenue type from, the text shows "2", as in
        // "2/15".
        gaps << revenueAccountGap(needs.accounts, first.TUR.isEmpty() ? QStringLiteral("2") : first.TUR, r.YHKOD);
    }
    // Only a receivable ("120…") code is booked (accrualVoucher): rows of value whose codes are
    // all of other kinds would post a voucher of no line while the accruals are marked as sent.
    // Beside a receivable row, a row of another code stays without a line, as ruled.
    bool value = false;
    // Each row is tested by itself, so 10.00 and -10.00 still count as value although they add up
    // to zero.
    for (const WorkRow& r : needs.rows) value = value || !r.TUTAR.isZero();
    // Asks accrualVoucher itself whether a line would result, so the test follows its booking rule
    // instead of repeating it.
    if (value && accrualVoucher(needs.rows, needs.accounts).lines.isEmpty()) {
        QSet<QString> unbookable;
        for (const WorkRow& r : needs.rows) {
            const QString code = accrualAccount(needs.accounts, r.YHKOD).trimmed();
            // Accounts without a code were already reported by the first loop; the second set
            // keeps the others from being named twice.
            if (code.isEmpty() || named.contains(r.YHKOD) || unbookable.contains(r.YHKOD)) continue;
            unbookable.insert(r.YHKOD);
            const AccountTable::Entry first = needs.accounts.firstOf(r.YHKOD);
            gaps << QStringLiteral("Gelir hesabı %1 için alacak (120…) muhasebe kodu; tanımlı kod %2 (%3)")
                        .arg(revenueAccountName(needs.accounts, first.TUR.isEmpty() ? QStringLiteral("2") : first.TUR,
                                                r.YHKOD),
                             code, kRevenueAccountsPlace);
        }
    }
    unitGap(accountingDb, needs, QStringLiteral("İlgili Birim"), gaps);
    return gaps;
}

JournalNeeds journalNeeds(db::Connection& main, const VoucherRequest& request, const QString& workingYear)
{
    JournalNeeds needs;
    needs.rows = readWorkRows(main, request.scratchNo);
    // The account table the request brings is preferred, so the check judges the codes its sender
    // holds; it is loaded afresh only when the request has none.
    needs.accounts = request.accounts ? *request.accounts : AccountTable::load(main);
    needs.workingYear = workingYear;
    needs.unitText = request.unitText;
    needs.collection = request.kind == DispatchKind::Collection;
    needs.grouped = request.grouped;
    needs.merged = request.merged;
    needs.bankText = request.bankText;
    needs.cardAccount = request.cardAccount;
    // Without a summary the total keeps its default, which is not above Money(), so no card
    // account is asked for.
    if (request.summary) needs.cardTotal = request.summary->posted.CollectionCardTotal();
    return needs;
}

QStringList journalGaps(db::Connection& main, db::Connection& accountingDb, const VoucherRequest& request,
                        const QString& workingYear)
{
    const JournalNeeds needs = journalNeeds(main, request, workingYear);
    return needs.collection ? collectionJournalGaps(accountingDb, needs) : accrualJournalGaps(accountingDb, needs);
}

// Gives only the number of gaps, for example 3 for a list of three; the texts themselves are left
// to the caller to show.
QString journalGapsMessage(const QStringList& gaps)
{
    return kJournalGapsMessage + QStringLiteral(" Önce tanımlanması gereken %1 kayıt listelenecektir.").arg(gaps.size());
}

} // namespace accounting
