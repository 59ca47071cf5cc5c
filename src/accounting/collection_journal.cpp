#include "accounting/collection_journal.h"
#include "accounting/posted_accounts.h"

#include "accounting/delivery_note.h"
#include "collections/collection_dispatch.h"

#include <QHash>
#include <map>
#include <algorithm>
#include <tuple>

namespace accounting {

namespace {

const QString kCashAccount = QStringLiteral("100");
const QString kTransitAccount = QStringLiteral("108.01");
const QString kOffsetAccount = QStringLiteral("330.01.01");
const QString kBudgetDebitAccount = QStringLiteral("805");

JournalLine debit(const QString& HKOD, Money amount)
{
    return {HKOD, amount, Money()};
}

JournalLine credit(const QString& HKOD, Money amount)
{
    return {HKOD, Money(), amount};
}

// An amount credited to an account: a credit above zero, as the layouts write it; below zero (a
// credit line the desk took back, a day whose credit lines on an account outweigh its debts) a
// debit of its amount on the same account, so that the account, the bank and the budget lines all
// carry what the desk took; nothing at zero.
void addCredit(QList<JournalLine>& lines, const QString& HKOD, Money amount)
{
    if (amount > Money()) lines << credit(HKOD, amount);
    if (amount < Money()) lines << debit(HKOD, -amount);
}

// An amount debited to an account, the other way round.
void addDebit(QList<JournalLine>& lines, const QString& HKOD, Money amount)
{
    addCredit(lines, HKOD, -amount);
}

bool isPrincipal(const WorkRow& r)
{
    return r.YIL == QLatin1String("N");
}

bool isVat(const WorkRow& r)
{
    return r.YIL == QLatin1String("K");
}

bool isCharge(const WorkRow& r)
{
    return r.YIL == QLatin1String("G");
}

// Principal and charge rows are mirrored on the budget accounts unless their account is a "3…"
// (liability) account.
bool mirrored(const WorkRow& r)
{
    return (isPrincipal(r) || isCharge(r)) && !r.GECSTR.startsWith(QLatin1Char('3'));
}

// A card or offset total on its account: a debit above zero, as the layouts write it; below zero
// (credit lines taken by card or offset, a restructuring's instalment of its cash option) a credit
// of its amount, so that the bank amount made from the total still balances the voucher; nothing
// at zero.
void addTotalLine(CollectionVoucher& v, const QString& account, Money total)
{
    addDebit(v.lines, account, total);
}

// The bank, card, cash and transit lines every layout writes between the revenue credits and the
// budget lines. `card` and `offset` are the amounts as the layout writes them (cut to cents in the
// grouped and merged layouts), so the bank amount made from them keeps the voucher balanced.
void addMoneyLines(CollectionVoucher& v, const CollectionVoucherInput& in, Money bank, Money card, Money offset,
                   bool offsetLine)
{
    v.bankAmount = bank;
    v.lines << debit(in.bankAccount, bank);
    addTotalLine(v, in.cardAccount, card);
    if (offsetLine) addTotalLine(v, kOffsetAccount, offset);
    v.lines << debit(kCashAccount, bank) << credit(kCashAccount, bank) << debit(kTransitAccount, bank)
            << credit(kTransitAccount, bank);
}

// The budget's debit that mirrors its credits, written as the layouts write it (a debit even of
// nothing, as every layout writes it) unless the mirrored rows add up below zero.
void budgetDebit(CollectionVoucher& v, Money budget)
{
    if (budget < Money()) v.lines << credit(kBudgetDebitAccount, -budget);
    else v.lines << debit(kBudgetDebitAccount, budget);
}

// The VAT and charge accounts of a revenue account: its first HESKOD row in any revenue type.
QString vatAccount(const AccountTable& accounts, const QString& YHKOD)
{
    const QString a = accounts.firstOf(YHKOD).KDVHES;
    return a.isEmpty() ? kDefaultVatAccount : a;
}

QString chargeAccount(const AccountTable& accounts, const QString& YHKOD)
{
    const QString a = accounts.firstOf(YHKOD).GECHES;
    return a.isEmpty() ? kDefaultChargeAccount : a;
}

struct Sums {
    Money TUTAR;
    Money KDV;
    Money GEC;
};

} // namespace

Money JournalVoucher::debitTotal() const
{
    Money t;
    for (const JournalLine& l : lines) t += l.BORC;
    return t;
}

Money JournalVoucher::creditTotal() const
{
    Money t;
    for (const JournalLine& l : lines) t += l.ALACAK;
    return t;
}

CollectionLayout collectionLayout(bool grouped, bool merged)
{
    if (!grouped) return CollectionLayout::PerRow;
    return merged ? CollectionLayout::Merged : CollectionLayout::Grouped;
}

QString budgetAccount(const QString& code)
{
    return QStringLiteral("800.") + code.mid(4, 15);
}

bool drawsJournalNumber(CollectionLayout layout, bool journal)
{
    return layout == CollectionLayout::Merged || journal;
}

CollectionVoucher AKTARYMUH(const CollectionVoucherInput& in)
{
    CollectionVoucher v;
    Money T;
    for (const WorkRow& r : in.rows) {
        addCredit(v.lines, r.GECSTR, r.TUTAR);
        T += r.TUTAR;
    }
    v.revenueCredits = T;
    addMoneyLines(v, in, T - in.cardTotal, in.cardTotal, in.offsetTotal, false);
    Money budget;
    for (const WorkRow& r : in.rows) {
        if (!mirrored(r)) continue;
        addCredit(v.lines, budgetAccount(r.GECSTR), r.TUTAR);
        budget += r.TUTAR;
    }
    budgetDebit(v, budget);
    v.TAH = T;
    v.deliveryAmount = T;
    return v;
}

CollectionVoucher GRUPAKTARYMUH(const CollectionVoucherInput& in)
{
    CollectionVoucher v;
    // First grouping: the principal rows by period, account, accounting code and the revenue
    // account's code, ordered by that code and the period, latest first.
    using GroupKey = std::tuple<QString, int, QString, QString>;   // HKOD, -DONEM, YHKOD, GECSTR
    std::map<GroupKey, Sums> groups;
    // The VAT and charge each revenue account carries on its principal rows, and what its VAT
    // and charge rows hold: a summary row without principal has nothing to carry them.
    QHash<QString, Money> carriedVat;
    QHash<QString, Money> carriedCharge;
    const auto typeKey = [](const WorkRow& r) { return r.TUR + QLatin1Char('\x1f') + r.YHKOD; };
    for (const WorkRow& r : in.rows) {
        if (!isPrincipal(r)) continue;
        const QString HKOD = in.accounts.of(r.TUR, r.YHKOD).HKOD;
        Sums& g = groups[{HKOD, -r.DONEM, r.YHKOD, r.GECSTR}];
        g.TUTAR += r.TUTAR;
        g.KDV += r.KDV;
        g.GEC += r.GEC;
        carriedVat[typeKey(r)] += r.KDV;
        carriedCharge[typeKey(r)] += r.GEC;
    }
    Money T;
    for (const auto& [key, g] : groups) {
        const QString& YHKOD = std::get<2>(key);
        const Money amount = g.TUTAR.roundedToCents();
        addCredit(v.lines, std::get<3>(key), amount);
        T += amount;
        const Money vat = g.KDV.roundedToCents();
        addCredit(v.lines, vatAccount(in.accounts, YHKOD), vat);
        T += vat;
        const Money charge = g.GEC.roundedToCents();
        addCredit(v.lines, chargeAccount(in.accounts, YHKOD), charge);
        T += charge;
    }
    // VAT and charge no principal row carried, on lines of their own, in the order of their rows.
    struct Uncarried {
        QString kind;
        QString key;
        QString GECSTR;
        Money amount;
    };
    QList<Uncarried> extra;
    for (const WorkRow& r : in.rows) {
        if (!isVat(r) && !isCharge(r)) continue;
        const QString key = typeKey(r);
        auto it = std::find_if(extra.begin(), extra.end(),
                               [&](const Uncarried& u) { return u.kind == r.YIL && u.key == key; });
        if (it == extra.end()) {
            extra.append({r.YIL, key, r.GECSTR, Money()});
            it = extra.end() - 1;
        }
        it->amount += r.TUTAR;
    }
    for (const Uncarried& u : extra) {
        const Money carried = u.kind == QLatin1String("K") ? carriedVat.value(u.key) : carriedCharge.value(u.key);
        const Money amount = (u.amount - carried).roundedToCents();
        addCredit(v.lines, u.GECSTR, amount);
        T += amount;
    }
    v.revenueCredits = T;
    // The card total is an amount written too: cut to cents like every other one.
    const Money card = in.cardTotal.roundedToCents();
    addMoneyLines(v, in, T - card, card, in.offsetTotal.roundedToCents(), false);

    // Second grouping: principal and charge rows off the "3…" accounts by period, account and the
    // revenue account's code, so a charge is mirrored on the budget account of its revenue.
    using BudgetKey = std::tuple<QString, int, QString>;   // HKOD, -DONEM, YHKOD
    std::map<BudgetKey, Money> budgetGroups;
    for (const WorkRow& r : in.rows) {
        if (!mirrored(r)) continue;
        budgetGroups[{in.accounts.of(r.TUR, r.YHKOD).HKOD, -r.DONEM, r.YHKOD}] += r.TUTAR;
    }
    Money budget;
    for (const auto& [key, sum] : budgetGroups) {
        const Money amount = sum.roundedToCents();
        addCredit(v.lines, budgetAccount(std::get<0>(key)), amount);
        budget += amount;
    }
    budgetDebit(v, budget);
    v.TAH = T;
    v.deliveryAmount = T;
    return v;
}

CollectionVoucher GRUPAKTARYMUH1(const CollectionVoucherInput& in)
{
    CollectionVoucher v;
    // The rows of one kind summed by accounting code, in code order; each sum cut to cents.
    const auto byAccount = [&in](const QString& kind) {
        std::map<QString, Money> sums;
        for (const WorkRow& r : in.rows)
            if (r.YIL == kind) sums[r.GECSTR] += r.TUTAR;
        QList<JournalLine> lines;
        for (const auto& [GECSTR, sum] : sums) addCredit(lines, GECSTR, sum.roundedToCents());
        return lines;
    };
    const auto total = [](const QList<JournalLine>& lines) {
        Money t;
        for (const JournalLine& l : lines) t += l.ALACAK - l.BORC;
        return t;
    };
    const QList<JournalLine> principal = byAccount(QStringLiteral("N"));
    const QList<JournalLine> vat = byAccount(QStringLiteral("K"));
    const QList<JournalLine> charge = byAccount(QStringLiteral("G"));
    const Money P = total(principal);
    // V and D are what the VAT and charge lines credit, so every collected amount is credited
    // once and the bank debit matches them.
    const Money V = total(vat);
    const Money D = total(charge);
    v.lines << principal << vat << charge;
    const Money collected = P + V + D;
    v.revenueCredits = collected;
    // The card and offset totals are amounts written too: cut to cents like every other one.
    const Money card = in.cardTotal.roundedToCents();
    const Money offset = in.offsetTotal.roundedToCents();
    addMoneyLines(v, in, collected - card - offset, card, offset, true);

    std::map<std::pair<QString, QString>, Money> budgetGroups;   // GECSTR, kind
    for (const WorkRow& r : in.rows)
        if (mirrored(r)) budgetGroups[{r.GECSTR, r.YIL}] += r.TUTAR;
    Money budget;
    for (const auto& [key, sum] : budgetGroups) {
        const Money amount = sum.roundedToCents();
        addCredit(v.lines, budgetAccount(key.first), amount);
        budget += amount;
    }
    budgetDebit(v, budget);
    v.TAH = collected - card;
    v.deliveryAmount = v.TAH;
    return v;
}

QString reversalDescription(qint64 THSFISNO, qint64 MAKNO, qint64 BELGENO)
{
    QString text = QStringLiteral("İPTAL TERS KAYDI Tahsilat Fiş No:") + QString::number(THSFISNO);
    if (MAKNO > 0) text += QStringLiteral(" Makbuz No:") + QString::number(MAKNO);
    else if (BELGENO > 0) text += QStringLiteral(" Belge No:") + QString::number(BELGENO);
    return text.left(100);
}

CollectionVoucher reversalVoucher(const QList<ledger::CancelledPosting>& posting, CollectionLayout layout,
                                  const AccountTable& accounts, const QString& bankAccount, const QString& cardAccount)
{
    // What the voucher alone gave the summary: the same rows its dispatch list shows.
    const collections::ReversalRow given = collections::reversalRowOf(posting);
    CollectionVoucherInput input;
    input.rows = collectionWorkRows(given.rows, given.instalment, accounts);
    input.accounts = accounts;
    input.bankAccount = bankAccount;
    input.cardAccount = cardAccount;
    // The list's card and offset totals hold the vouchers of those payment types.
    if (given.ODTUR == QLatin1String("K")) input.cardTotal = given.TOPTHS;
    if (given.ODTUR == QLatin1String("M")) input.offsetTotal = given.TOPTHS;
    CollectionVoucher v = collectionVoucher(layout, input);
    for (JournalLine& l : v.lines) std::swap(l.BORC, l.ALACAK);
    return v;
}

QString waitingReversalsNote(const collections::CollectionDispatch& d)
{
    if (d.reversals.isEmpty()) return QString();
    QString text = QStringLiteral("DİKKAT! İptal edilmiş %1 tahsilat fişinin ters kaydı (%2 TL) bu aktarma ile "
                                  "muhasebeye gönderilecektir.")
                       .arg(d.reversals.size())
                       .arg(d.ThsReversalTotal.toDisplay());
    if (d.rows.isEmpty() && d.ThsInstalmentTotal.isZero())
        text += QStringLiteral(" Yeni tahsilat yoktur; yalnızca ters kayıtlar aktarılacaktır.");
    return text;
}

CollectionVoucher collectionVoucher(CollectionLayout layout, const CollectionVoucherInput& input)
{
    switch (layout) {
    case CollectionLayout::PerRow: return AKTARYMUH(input);
    case CollectionLayout::Grouped: return GRUPAKTARYMUH(input);
    case CollectionLayout::Merged: return GRUPAKTARYMUH1(input);
    }
    return GRUPAKTARYMUH1(input);
}

QList<WorkRow> readWorkRows(db::Connection& main, qint64 scratchNo)
{
    auto q = main.prepare(QStringLiteral(
        "SELECT TUR,KAYNO,HARNO,DONEM,YHKOD,TUTAR,KDV,GEC,YIL,GECSTR FROM GECTHS WHERE USRNO=:U ORDER BY HARNO"));
    q.bind(QStringLiteral("U"), scratchNo);
    q.exec();
    QList<WorkRow> rows;
    while (q.next()) {
        WorkRow r;
        r.TUR = q.value(0).toString().trimmed();
        r.KAYNO = q.value(1).toInt();
        r.HARNO = q.value(2).toInt();
        r.DONEM = q.value(3).toInt();
        r.YHKOD = q.value(4).toString().trimmed();
        r.TUTAR = Money::fromVariant(q.value(5));
        r.KDV = Money::fromVariant(q.value(6));
        r.GEC = Money::fromVariant(q.value(7));
        r.YIL = q.value(8).toString().trimmed();
        r.GECSTR = q.value(9).toString().trimmed();
        rows.append(r);
    }
    return rows;
}

HeaderLookups lookUpHeader(db::Connection& accountingDb, const QString& year, const QString& unitText,
                           const QString& currentAccountText)
{
    HeaderLookups h;
    const QVariant ckod =
        accountingDb.scalar(QStringLiteral("SELECT CKOD FROM CARI WHERE CARI=:C"), {{"C", currentAccountText}});
    h.CKOD = ckod.isNull() ? 0 : ckod.toLongLong();
    {
        auto q = accountingDb.prepare(QStringLiteral("SELECT SAY,SUNV FROM TANIM"));
        q.exec();
        if (q.next()) {
            h.MYET = q.value(0).toString().trimmed();
            h.MYETUNV = q.value(1).toString().trimmed();
        }
    }
    auto q = accountingDb.prepare(
        QStringLiteral("SELECT BKOD,TADSOY,TGOR,HADSOY,HGOR FROM BIRIM WHERE YIL=:YL AND BIRIM=:M"));
    q.bind({{"YL", year}, {"M", unitText}});
    q.exec();
    if (q.next()) {
        h.BRMKOD = q.value(0).toString().trimmed();
        h.TADSOY = q.value(1).toString().trimmed();
        h.TGOR = q.value(2).toString().trimmed();
        h.HADSOY = q.value(3).toString().trimmed();
        h.HGOR = q.value(4).toString().trimmed();
    }
    return h;
}

void writeJournalVoucher(db::Connection& accountingDb, const VoucherKey& key, const VoucherHeader& header,
                         const QList<JournalLine>& lines, const WriteHook& hook)
{
    JournalVoucherStatements statements(accountingDb);
    writeJournalVoucher(statements, key, header, lines, hook);
}

void writeJournalVoucher(JournalVoucherStatements& statements, const VoucherKey& key, const VoucherHeader& header,
                         const QList<JournalLine>& lines, const WriteHook& hook)
{
    Money debits;
    Money credits;
    for (const JournalLine& l : lines) {
        debits += l.BORC;
        credits += l.ALACAK;
    }
    if (debits != credits) throw UnbalancedVoucher();

    db::Query& q = statements.line("INSERT INTO " + key.lineTable() +
                                   " (KAYNO,HARNO,HKOD,BORC,ALACAK,YIL) VALUES (:KN,:HN,:HK,:BR,:AL,:YL)");
    int HARNO = 0;
    for (const JournalLine& l : lines) {
        ++HARNO;
        if (hook) hook(WriteStep::Line, HARNO);
        q.bind({{"KN", key.KAYNO},
                {"HN", HARNO},
                {"HK", l.HKOD},
                {"BR", l.BORC.toVariant()},
                {"AL", l.ALACAK.toVariant()},
                {"YL", header.YIL}});
        q.exec();
    }
    if (hook) hook(WriteStep::Header, 0);
    const HeaderLookups& h = header.lookups;
    db::Params params{{"KN", key.KAYNO},
                      {"YN", header.YEVNO},
                      {"YT", header.YEVTAR.isValid() ? QVariant(header.YEVTAR) : QVariant()},
                      {"FT", QStringLiteral("M")},
                      {"AC", header.ACIK},
                      {"MT", QStringLiteral("T")},
                      {"CKOD", h.CKOD},
                      {"BKOD", h.BRMKOD},
                      {"TAH", header.TAH.toVariant()},
                      {"MYET", h.MYET},
                      {"MUNV", h.MYETUNV},
                      {"YL", header.YIL}};
    QString columns = QStringLiteral("KAYNO,YEVNO,YEVTAR,FISTUR,ACIK,MTUR,CKOD,BRMKOD,TAH,MYET,MYETUNV,YIL");
    QString values = QStringLiteral(":KN,:YN,:YT,:FT,:AC,:MT,:CKOD,:BKOD,:TAH,:MYET,:MUNV,:YL");
    if (header.signatories) {
        columns += QStringLiteral(",TADSOY,TGOR,HADSOY,HGOR");
        values += QStringLiteral(",:TAD,:TGOR,:HAD,:HGOR");
        params << QPair<QString, QVariant>{"TAD", h.TADSOY} << QPair<QString, QVariant>{"TGOR", h.TGOR}
               << QPair<QString, QVariant>{"HAD", h.HADSOY} << QPair<QString, QVariant>{"HGOR", h.HGOR};
    }
    statements.header("INSERT INTO " + key.headerTable() + " (" + columns + ") VALUES (" + values + ")")
        .bind(params)
        .exec();
}

CollectionVoucherRequest collectionVoucherRequest(const collections::CollectionDispatch& summary,
                                                  const QList<WorkRow>& rows, const AccountTable& accounts,
                                                  const VoucherRequest& boxes)
{
    CollectionVoucherRequest r;
    r.input.rows = rows;
    r.input.accounts = accounts;
    r.input.bankAccount = bankCodeOf(boxes.bankText);
    r.input.cardAccount = boxes.cardAccount;
    // What the card and offset vouchers post: their shares, as the rows hold them.
    r.input.cardTotal = summary.posted.CollectionCardTotal();
    r.input.offsetTotal = summary.posted.CollectionOffsetTotal();
    r.layout = collectionLayout(boxes.grouped, boxes.merged);
    r.YEVTAR = boxes.YEVTAR;
    r.ACIK = boxes.ACIK;
    r.unitText = boxes.unitText;
    r.currentAccountText = boxes.currentAccountText;
    r.bankAccount = r.input.bankAccount;
    r.year = boxes.year;
    r.deliveryNote = boxes.deliveryNote;
    return r;
}

CollectionVoucherRequest collectionVoucherRequest(const collections::CollectionDispatch& summary,
                                                  const AccountTable& accounts, const VoucherRequest& boxes)
{
    return collectionVoucherRequest(
        summary, collectionWorkRows(summary.rows, summary.CollectionInstalmentTotal(), accounts), accounts, boxes);
}

CollectionVoucherWriter::CollectionVoucherWriter(CollectionVoucherRequest request, WriteHook hook)
    : request_(std::move(request)), hook_(std::move(hook))
{
    voucher_ = collectionVoucher(request_.layout, request_.input);
}

void CollectionVoucherWriter::holdAccounts(db::Connection& main)
{
    // A revenue account moved to another code after the window read the table would be posted
    // where the office no longer books it, and kept so for its reversal.
    const AccountTable now = AccountTable::load(main);
    const AccountTable& read = request_.input.accounts;
    for (const WorkRow& r : request_.input.rows)
        if (!(now.of(r.TUR, r.YHKOD) == read.of(r.TUR, r.YHKOD)) || !(now.firstOf(r.YHKOD) == read.firstOf(r.YHKOD)))
            throw TransferRefused(kAccountsChangedMessage);
}

int CollectionVoucherWriter::stampReversals(db::Connection& main, const DispatchListRow& row)
{
    reversals_.clear();
    // What this transfer posts to, kept for the reversals of its vouchers.
    keepPostedAccounts(main, row.IRSNO, {request_.input.bankAccount, request_.input.cardAccount, request_.input.accounts});
    const int stamped = ledger::stampReversals(main, row.TUR, row.IRSNO);
    if (stamped == 0) return 0;
    // Each reversal takes back what its own transfer posted, on the accounts it posted to.
    QHash<qint64, std::optional<PostedAccounts>> postedBy;
    QList<ledger::CancelledPosting> one;
    const auto close = [&] {
        if (one.isEmpty()) return;
        const qint64 IRSNO = one.first().IRSNO;
        if (!postedBy.contains(IRSNO)) postedBy.insert(IRSNO, postedAccounts(main, IRSNO));
        const std::optional<PostedAccounts>& posted = postedBy[IRSNO];
        Reversal r;
        r.THSFISNO = one.first().THSFISNO;
        r.ACIK = reversalDescription(one.first().THSFISNO, one.first().MAKNO, one.first().BELGENO);
        r.voucher = posted ? reversalVoucher(one, request_.layout, posted->accounts, posted->bankAccount,
                                             posted->cardAccount)
                           : reversalVoucher(one, request_.layout, request_.input.accounts, request_.input.bankAccount,
                                             request_.input.cardAccount);
        reversals_.append(r);
        one.clear();
    };
    for (const ledger::CancelledPosting& p : ledger::stampedReversals(main, row.IRSNO)) {
        if (!one.isEmpty() && (one.first().TUR != p.TUR || one.first().THSFISNO != p.THSFISNO)) close();
        one.append(p);
    }
    close();
    return stamped;
}

bool CollectionVoucherWriter::carriesValue() const
{
    for (const JournalLine& l : voucher_.lines)
        if (!l.BORC.isZero() || !l.ALACAK.isZero()) return true;
    return false;
}

bool CollectionVoucherWriter::reversalsOnly() const
{
    return request_.input.rows.isEmpty() && !reversals_.isEmpty();
}

void CollectionVoucherWriter::writeVoucher(db::Connection& accountingDb, const VoucherKey& key)
{
    YEVNO_ = 0;
    TESNO_ = 0;
    if (!voucher_.balanced()) throw UnbalancedVoucher();
    for (const Reversal& r : reversals_)
        if (!r.voucher.balanced()) throw UnbalancedVoucher();
    VoucherHeader header;
    header.YEVTAR = request_.YEVTAR;
    header.ACIK = request_.ACIK;
    header.lookups = lookUpHeader(accountingDb, request_.year, request_.unitText, request_.currentAccountText);
    header.YIL = request_.year;
    header.signatories = true;
    // The reversals below go to the same tables with the same columns: one statement of each.
    JournalVoucherStatements statements(accountingDb);
    // A transfer of reversals alone has no voucher of its own (nor money to hand to the bank):
    // its first reversal takes the transfer's key, by which a recovery finds it posted.
    const bool ownVoucher = !reversalsOnly();
    if (ownVoucher) {
        header.YEVNO = drawsJournalNumber(request_.layout, key.journal)
                           ? accountingDb.nextGeneratorValue(QStringLiteral("YEVNO"))
                           : 0;
        header.TAH = voucher_.TAH;
        writeJournalVoucher(statements, key, header, voucher_.lines, hook_);
        if (request_.deliveryNote) {
            if (hook_) hook_(WriteStep::DeliveryNote, 0);
            DeliveryNoteInput note;
            note.KAYNO = key.KAYNO;
            note.TUTAR = voucher_.deliveryAmount;
            note.bankAccount = request_.bankAccount;
            note.KIMYAT = request_.currentAccountText;
            note.TESNED = request_.ACIK;
            note.TARIH = request_.YEVTAR;
            note.YIL = request_.year;
            note.yearlySequence = request_.layout != CollectionLayout::PerRow;
            note.KIMYATLength = request_.layout == CollectionLayout::Merged ? 30 : -1;
            TESNO_ = writeDeliveryNote(accountingDb, note).TESNO;
        }
        YEVNO_ = header.YEVNO;
    }
    // Each cancelled voucher's reversal: a voucher of its own, dated with this transfer, naming
    // the cancelled voucher; it stands or falls with this transfer's voucher.
    bool first = true;
    for (Reversal& r : reversals_) {
        VoucherKey reversalKey = key;
        if (ownVoucher || !first)
            reversalKey.KAYNO = accountingDb.nextGeneratorValue(key.journal ? QStringLiteral("YEVKAYNO")
                                                                             : QStringLiteral("HYEVKAYNO"));
        first = false;
        VoucherHeader h = header;
        h.YEVNO = drawsJournalNumber(request_.layout, key.journal)
                      ? accountingDb.nextGeneratorValue(QStringLiteral("YEVNO"))
                      : 0;
        h.ACIK = r.ACIK;
        h.TAH = r.voucher.TAH;
        writeJournalVoucher(statements, reversalKey, h, r.voucher.lines, hook_);
        r.KAYNO = reversalKey.KAYNO;
    }
}

} // namespace accounting
