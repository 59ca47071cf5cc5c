/*
 * Replaces a taxpayer's open debt lines with one new voucher of instalment lines, as a single
 * transaction. The rows computed by the screen are first compared with the lines now in the
 * database, and a difference ends the save with freshly gathered rows instead. Otherwise the old
 * lines are archived, the row amounts are summed per account and split into instalments, the new
 * voucher is written and the old lines are removed. Voucher totals and a before-and-after snapshot
 * of the remaining ledger are compared before the commit, and a mismatch throws.
 */
#include "rescheduling/restructuring_save.h"

#include "ledger/ledger.h"
#include "ledger/schedules.h"
#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "registry/held_taxpayer.h"
#include "rescheduling/archive.h"
#include "rescheduling/instalment_plan.h"
#include "shell/audit.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rescheduling {

namespace {

using db::number;
using db::text;

// The lines the restructuring replaces, locked, with what the archive keeps of them.
QList<ArchiveRow> lockedOldLines(db::Connection& c, const RestructuringSaveInput& in)
{
    // The locking query has no cut-off or open-line condition, so it covers more lines than the
    // second query returns: a line that is now outside the selection is covered too.
    db::Query l(c, "SELECT TH.HARNO FROM THKTHS TH WHERE TH.TUR=:TT AND TH.TEKSICNO=:TSN AND TH.MUKNO=:MN" +
                       c.dialect().lockSuffix());
    l.bind({{"TT", in.TUR}, {"TSN", in.TEKSICNO}, {"MN", in.MUKNO}}).exec();
    // The loop only fetches. Where a database locks rows as they are fetched, stopping early would
    // leave the rest unlocked.
    while (l.next()) {
    }
    // The same lines the screen gathered, read the same way (a line without its voucher header
    // included), so that nothing but a change made meanwhile tells them apart.
    db::Query q(
        c, "SELECT TH.HARNO,TH.THKFISNO,T.TARIH,T.THKTUR,T.THSDUR,TH.VTAR,TH.YIL,TH.DONEM,TH.YHKOD,TH.TUTAR,"
           "TH.KDV,TH.ILGNO,T.IRSNO,T.ACIK,TH.TAKNO,TH.ICRANO,TH.EICRNO,TH.ETUTAR,TH.YTAKNO,TH.TEFE,TH.KATS FROM " +
               restructurableLinesFrom() + " WHERE " + restructurableLinesWhere() + " ORDER BY TH.VTAR,TH.HARNO");
    q.bind(restructurableLinesParams(in.TUR, in.TEKSICNO, in.MUKNO, in.cutOffDate)).exec();
    QList<ArchiveRow> rows;
    while (q.next()) {
        ArchiveRow r;
        r.TUR = in.TUR;
        r.TEKSICNO = in.TEKSICNO;
        r.MUKNO = in.MUKNO;
        r.HARNO = number(q.value(0));
        r.THKFISNO = number(q.value(1));
        r.THKTAR = q.value(2).toDate();
        r.THKTUR = text(q.value(3));
        r.THSDUR = text(q.value(4));
        r.VTAR = q.value(5).toDate();
        r.YIL = text(q.value(6)).trimmed();
        r.DONEM = int(number(q.value(7)));
        r.YHKOD = text(q.value(8));
        r.TUTAR = Money::fromVariant(q.value(9));
        r.KDV = Money::fromVariant(q.value(10));
        r.ILGNO = number(q.value(11));
        r.IRSNO = number(q.value(12));
        r.TAKNO = int(number(q.value(14)));
        r.ICRANO = number(q.value(15));
        r.EICRNO = number(q.value(16));
        r.ETUTAR = Money::fromVariant(q.value(17));
        // What the line carries of an earlier schedule, which a restore gives back.
        r.YTAKNO = number(q.value(18));
        // A null TEFE or KATS is not turned into a zero amount; the archive row keeps its default,
        // so a restore can tell the two apart.
        if (!q.value(19).isNull()) r.TEFE = Money::fromVariant(q.value(19));
        if (!q.value(20).isNull()) r.KATS = Money::fromVariant(q.value(20));
        rows.append(r);
    }
    return rows;
}

// HARNO is not compared here because changedLines has already paired the two rows by it.
bool sameLine(const WorkingRow& r, const ArchiveRow& l)
{
    return l.THKFISNO == r.THKFISNO && l.VTAR == r.VTAR && l.YHKOD == r.YHKOD && l.TUTAR == r.TUTAR && l.KDV == r.KDV;
}

// The lines that tell the locked lines from the rows the screen computed: a row whose line was
// paid, scheduled, removed or changed, and a line the screen did not show. Empty when they are
// exactly the same lines with the same amounts.
QList<qint64> changedLines(const QList<WorkingRow>& shown, const QList<ArchiveRow>& locked)
{
    // The hash points into the caller's list, which must not change while it is in use. A line
    // number that is not there yields a null pointer, which the loop below counts as a change.
    QHash<qint64, const ArchiveRow*> byNumber;
    for (const ArchiveRow& l : locked) byNumber.insert(l.HARNO, &l);
    QList<qint64> changed;
    QSet<qint64> seen;
    for (const WorkingRow& r : shown) {
        seen.insert(r.HARNO);
        const ArchiveRow* l = byNumber.value(r.HARNO);
        if (!l || !sameLine(r, *l)) changed.append(r.HARNO);
    }
    // The second pass finds lines that appeared after the screen was filled. With 5 and 6 shown, 6
    // and 7 locked and 6 unchanged, the result is 5, 7.
    for (const ArchiveRow& l : locked)
        if (!seen.contains(l.HARNO)) changed.append(l.HARNO);
    return changed;
}

// A line as the clerk finds it on the screen: voucher and line number, and the row's text.
QString lineName(qint64 HARNO, const QList<WorkingRow>& shown, const QList<WorkingRow>& rebuilt)
{
    // A removed line can be found only among the shown rows and a new one only among the rebuilt
    // rows. The shown rows come first, so a changed line is named with the text the clerk had on
    // the screen.
    for (const QList<WorkingRow>* rows : {&shown, &rebuilt})
        for (const WorkingRow& r : *rows)
            if (r.HARNO == HARNO)
                return QStringLiteral("Fiş No:%1 Satır No:%2 %3").arg(r.THKFISNO).arg(r.HARNO).arg(r.ACIK);
    return QStringLiteral("Satır No:%1").arg(HARNO);
}

// What the save must leave alone: the taxpayer's lines of other revenue types, and the lines of
// its type that are not taken (paid, planned, restructured, or due after the cut-off).
QStringList untouchedLedger(db::Connection& c, const RestructuringSaveInput& in, qint64 newVoucher)
{
    // The result is a list of texts compared as a whole, so both queries need a fixed order. The
    // first call passes -1, as the new voucher has no number yet; the second passes its number,
    // because its lines carry a YFISNO and would otherwise show up as a difference.
    QStringList rows;
    db::Query q(c, "SELECT TUR,THKFISNO,HARNO,TUTAR,KDV,GEC,THSFISNO,TAKFISNO,TAKNO,YFISNO,ICRANO,VTAR FROM THKTHS "
                   "WHERE TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO<>:NEW AND (TUR<>:TT OR NOT " +
                       ledger::openLineSql() + " OR TAKFISNO<>0 OR YFISNO<>0 OR VTAR>:YST) ORDER BY HARNO, TUR");
    q.bind({{"TSN", in.TEKSICNO}, {"MN", in.MUKNO}, {"NEW", newVoucher}, {"TT", in.TUR}, {"YST", in.cutOffDate}})
        .exec();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 12; ++i) cells << q.value(i).toString();
        rows << cells.join('|');
    }
    // Only headers of other revenue types are listed: those of the same type may rightly get a new
    // total or disappear when their lines are taken. The "V" keeps header texts apart from line
    // texts.
    db::Query v(c, "SELECT TUR,THKFISNO,TUTAR FROM TAHAK WHERE TEKSICNO=:TSN AND MUKNO=:MN AND TUR<>:TT "
                   "ORDER BY THKFISNO, TUR");
    v.bind({{"TSN", in.TEKSICNO}, {"MN", in.MUKNO}, {"TT", in.TUR}}).exec();
    while (v.next()) rows << "V" + v.value(0).toString() + '|' + v.value(1).toString() + '|' + v.value(2).toString();
    return rows;
}

struct VoucherLines {
    int count = 0;
    Money sum;
};

// Adds up TUTAR and KDV per voucher from the lines themselves, to be held against the header
// totals. A voucher without lines gets no entry.
QHash<qint64, VoucherLines> voucherLines(db::Connection& c, const RestructuringSaveInput& in)
{
    db::Query q(c, "SELECT THKFISNO,TUTAR,KDV FROM THKTHS WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN");
    q.bind({{"TT", in.TUR}, {"TSN", in.TEKSICNO}, {"MN", in.MUKNO}}).exec();
    QHash<qint64, VoucherLines> vouchers;
    while (q.next()) {
        VoucherLines& v = vouchers[q.value(0).toLongLong()];
        ++v.count;
        v.sum += Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
    }
    return vouchers;
}

// amount split into n cents shares, the remainder on the last.
QList<Money> split(Money amount, int n)
{
    // The last part is whatever the others leave, so the parts add up to the amount exactly. With
    // a share of 33.33, 100.00 in three parts gives 33.33, 33.33 and 33.34; with n = 1 the loop is
    // skipped and the whole amount is the only part.
    QList<Money> parts;
    const Money share = instalmentShare(amount, n);
    Money given;
    for (int i = 1; i < n; ++i) {
        parts.append(share);
        given += share;
    }
    parts.append(amount - given);
    return parts;
}

} // namespace

// Sums the rows per account code: A from TUT3, C from TUT2 and X from TEFETUT, which depends on
// whether the option is cash. An option with an instalment count of 0 is the cash one. The map
// returns the accounts sorted by code, which also fixes the line order within an instalment.
QList<RestructuringAccount> restructuringAccounts(const QList<WorkingRow>& rows, int option)
{
    const bool cash = paymentOptions().value(option).instalmentCount == 0;
    QMap<QString, RestructuringAccount> byCode;
    QMap<QString, Money> index;
    for (const WorkingRow& r : rows) {
        RestructuringAccount& a = byCode[r.YHKOD];
        a.YHKOD = r.YHKOD;
        a.A += r.TUT3;
        a.C += r.TUT2;
        index[r.YHKOD] += r.TEFETUT(cash);
    }
    QList<RestructuringAccount> out;
    for (RestructuringAccount a : byCode) {
        a.X = index.value(a.YHKOD);
        out.append(a);
    }
    return out;
}

QList<RestructuringLine> restructuringLines(const QList<RestructuringAccount>& accounts, int instalmentCount,
                                            const QDate& firstDate)
{
    // Cash has a count of 0 but still needs one line per account, so it is split into a single
    // part.
    const int n = instalmentCount > 0 ? instalmentCount : 1;
    QList<RestructuringLine> lines;
    QList<QList<Money>> A, X, C;
    for (const RestructuringAccount& a : accounts) {
        A.append(split(a.A, n));
        X.append(split(a.X, n));
        C.append(split(a.C, n));
    }
    // Each date is reached from the one before, not from the first: a start on 31.01.2025
    // continues with 28.02.2025 and 28.03.2025.
    QDate due = firstDate;
    for (int i = 1; i <= n; ++i) {
        for (int k = 0; k < accounts.size(); ++k) {
            // An account whose A is zero gets no lines at all, even when its X or C is not zero.
            if (accounts[k].A.isZero()) continue;
            RestructuringLine l;
            l.YTAKNO = i;
            l.VTAR = due;
            l.YHKOD = accounts[k].YHKOD;
            l.TUTAR = A[k][i - 1];
            l.TEFE = X[k][i - 1];
            l.KATS = instalmentCount > 0 ? C[k][i - 1] : Money();
            lines.append(l);
        }
        due = due.addMonths(1);   // a day the month lacks becomes its last, later ones keep it
    }
    return lines;
}

// Returns the message that refuses the save, or an empty text when it may go on. An empty list is
// refused as well, since its total is zero. saveRestructuring does not run this check itself.
QString restructuringSaveGuard(const QList<WorkingRow>& rows)
{
    Money total;
    for (const WorkingRow& r : rows) total += r.TUT3;
    if (total.isZero()) return kNoDebtCalculated;
    return {};
}

QString restructuringChangedMessage(const RestructuringSaveResult& result)
{
    // With 13 changed lines the message names ten and ends with "... ve 3 satır daha".
    constexpr int kNamed = 10;
    QStringList text{kRestructuringDebtChanged};
    text << result.changedLines.mid(0, kNamed);
    if (result.changedLines.size() > kNamed)
        text << QStringLiteral("... ve %1 satır daha").arg(result.changedLines.size() - kNamed);
    return text.join(QLatin1Char('\n'));
}

RestructuringSaveResult saveRestructuring(db::Connection& connection, const RestructuringSaveInput& in)
{
    // Bad arguments are refused before the transaction starts. The range check also covers the
    // later at(in.option), which must not be given an index outside the list.
    if (!in.firstDate.isValid() || !in.TARIH.isValid()) throw std::invalid_argument("restructuring date invalid");
    if (in.option < 0 || in.option >= paymentOptions().size()) throw std::invalid_argument("unknown option");

    db::Transaction unit(connection);
    // The taxpayer and his person held first (registry/held_taxpayer.h): the restructuring's
    // voucher goes under numbers no delete or renumbering on another desk can change meanwhile.
    registry::holdTaxpayer(connection, in.MUKNO, in.TEKSICNO);
    const QList<ArchiveRow> locked = lockedOldLines(connection, in);
    if (const QList<qint64> differ = changedLines(in.rows, locked); !differ.isEmpty()) {
        // The rollback comes before the rows are gathered again, so the locks are not held during
        // that work.
        unit.rollback();
        RestructuringSaveResult changed;
        changed.outcome = RestructuringOutcome::LinesChanged;
        changed.rebuilt = gatherRestructuringRows(connection, in.TUR, in.TEKSICNO, in.MUKNO, in.cutOffDate,
                                                  in.lawYear, in.context);
        // The rebuilt rows get the option the clerk had chosen, so they can take the place of the
        // old ones on the same terms.
        applyOption(changed.rebuilt, in.option);
        for (qint64 HARNO : differ) changed.changedLines.append(lineName(HARNO, in.rows, changed.rebuilt));
        return changed;
    }
    // The snapshot must be taken before the first write, or a change made by this save would be in
    // both lists and go unnoticed.
    const QStringList before = untouchedLedger(connection, in, -1);

    RestructuringSaveResult result;
    // The number is drawn first because the archive, the voucher header and its lines all carry
    // it; it is what ties the new debt to the archived lines.
    result.YFISNO = connection.nextGeneratorValue("YFISNO");
    writeRestructuringArchive(connection, locked, result.YFISNO, in.lawNo, in.now.date());
    if (in.afterArchive) in.afterArchive();

    const int N = paymentOptions().at(in.option).instalmentCount;
    // The computed amounts come from the screen's rows, which can be used here only because the
    // comparison above found them to match the locked lines.
    const QList<RestructuringLine> lines = restructuringLines(restructuringAccounts(in.rows, in.option), N, in.firstDate);
    // The total adds TUTAR alone; TEFE and KATS are stored beside it and not counted.
    for (const RestructuringLine& l : lines) result.total += l.TUTAR;

    ledger::VoucherHeader header;
    header.TUR = in.TUR;
    header.TEKSICNO = in.TEKSICNO;
    header.MUKNO = in.MUKNO;
    header.TARIH = in.TARIH;
    header.THSDUR = QStringLiteral("A");
    header.DUZ = in.DUZ;
    header.ACIK = in.lawNo + kRestructuringVoucherText;
    header.THKTUR = kRestructuringVoucherType;
    header.USRNO = in.USRNO;
    header.YFISNO = result.YFISNO;
    QList<ledger::LedgerLine> ledgerLines;
    QList<ledger::LineExtras> extras;
    for (const RestructuringLine& l : lines) {
        ledger::LedgerLine line;
        line.VTAR = l.VTAR;
        // Year and period follow the instalment's due date, not the old debt: 31.01.2024 gives
        // "2024" and 1.
        line.YIL = QString::number(l.VTAR.year());
        line.DONEM = l.VTAR.month();
        line.YHKOD = l.YHKOD;
        line.TUTAR = l.TUTAR;
        line.YFISNO = result.YFISNO;
        line.YTAKNO = l.YTAKNO;
        line.TAKNO = l.YTAKNO;
        ledgerLines.append(line);
        // Cash lines leave KATS empty.
        extras.append({l.TEFE, N > 0 ? std::optional<Money>(l.KATS) : std::nullopt, {}, {}});
    }
    result.THKFISNO = ledger::addVoucher(connection, header, ledgerLines, extras).THKFISNO;

    // The old lines go, each still open, each exactly once; emptied vouchers go and the others
    // carry their remaining lines.
    QList<ledger::ReplacedLine> replaced;
    // The removal gets the exact voucher and line pairs that were archived, so a line cannot leave
    // the ledger without its archive copy.
    for (const ArchiveRow& l : locked) replaced.append({l.THKFISNO, l.HARNO});
    const ledger::LinesReplaced removed = ledger::removeLinesReplacedByRestructuring(
        connection, in.TUR, in.TEKSICNO, in.MUKNO, in.cutOffDate, replaced);
    if (!removed.done()) throw std::runtime_error("an old line was not removed");
    const QList<qint64>& touched = removed.vouchers;

    // The ledger check: every touched voucher and the new one carry their lines' sum, and
    // nothing the save must leave alone changed.
    QList<qint64> checked = touched;
    checked.append(result.THKFISNO);
    const QHash<qint64, VoucherLines> after = voucherLines(connection, in);
    db::Query totals(connection, "SELECT THKFISNO,TUTAR FROM TAHAK WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN");
    totals.bind({{"TT", in.TUR}, {"TSN", in.TEKSICNO}, {"MN", in.MUKNO}}).exec();
    while (totals.next()) {
        const qint64 v = totals.value(0).toLongLong();
        // Only touched vouchers and the new one are compared, so an older difference elsewhere
        // does not block the save. An emptied voucher whose header is gone is not met in this
        // loop; a header left without lines is compared with zero.
        if (checked.contains(v) && Money::fromVariant(totals.value(1)) != after.value(v).sum)
            throw std::runtime_error("voucher total differs from its lines");
    }
    if (untouchedLedger(connection, in, result.THKFISNO) != before)
        throw std::runtime_error("the save changed a line it must leave alone");

    // The audit record is written before the commit, on the same connection, and only when
    // settings were given. It sets the old debt, the sum of ANABORC, beside the new total.
    if (in.settings) {
        Money STANA;
        for (const WorkingRow& r : in.rows) STANA += r.ANABORC();
        shell::IZLKAYIT(connection, in.now, *in.settings,
                        shell::AuditRecord{QStringLiteral("Ad:") + in.STBILGI + QStringLiteral(" Mük No") + in.STABNO +
                                               QStringLiteral(" Fiş No:") + QString::number(result.YFISNO) +
                                               QStringLiteral(" Tar:") + in.ETAR + QStringLiteral(" Es.Tut:") +
                                               STANA.toDisplay() + QStringLiteral(" Y.Tut:") + result.total.toDisplay(),
                                           in.lawNo, QStringLiteral("Y"), in.MUKNO, in.TEKSICNO});
    }
    unit.commit();
    result.outcome = RestructuringOutcome::Saved;
    return result;
}

} // namespace rescheduling
