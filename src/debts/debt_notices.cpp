/*
 * Lists the taxpayers with uncollected lines and builds the content of their notices. The pager
 * walks taxpayer numbers in ascending ranges, sums the lines in SQL and tests the rounded sums
 * against the amount filter. noticeContent works separately, from a holder already loaded, and
 * keeps only the lines that pass the ledger's owed-today rule; the list does not apply that rule,
 * so its sum may differ from a notice's open total. The text functions word the finished lines for
 * the two layouts.
 */
#include "debts/debt_notices.h"

#include "ledger/sql_money.h"
#include "common/codes.h"

#include "debts/debt_statement_rows.h"
#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/starts_with.h"
#include "shell/owed_today_charge.h"

#include <QHash>

#include <algorithm>
#include <stdexcept>

namespace debts {

namespace {

QString yearOf(const OpenDebtLine& l)
{
    // A line whose voucher carries no date shows its own accrual year.
    return l.TARIH.isValid() ? QString::number(l.TARIH.year()) : l.YIL;
}

} // namespace

// The amount limits are not handed on: they apply to a taxpayer's total, which exists only after
// summing, so amountPasses tests them.
OpenDebtFilter NoticeSelection::readerFilter() const
{
    OpenDebtFilter f;
    f.firstMUKNO = firstMUKNO;
    f.lastMUKNO = lastMUKNO;
    f.neighbourhoodPrefix = neighbourhood;
    return f;
}

bool NoticeSelection::amountPasses(const Money& total) const
{
    // An upper limit decides alone, even with lower at 0: upper 500 passes 0 to 500 and rejects a
    // negative total. Lower 600 with upper 500 passes nothing.
    if (upperAmount > Money()) return lowerAmount <= total && total <= upperAmount;
    if (lowerAmount > Money()) return total >= lowerAmount;
    return true;
}

qint64 numberFieldValue(const QString& text, qint64 previous)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return previous;
    bool ok = false;
    const qint64 value = t.toLongLong(&ok);
    // Signs, letters and values beyond qint64 all end here: "-1" and "12a" throw, while " 42 "
    // gives 42. Callers must expect the exception.
    if (!ok || value < 0) throw std::invalid_argument(("Geçersiz sayı: " + text).toStdString());
    return value;
}

HolderListPager::HolderListPager(db::Connection& connection, NoticeSelection filters, std::optional<QDate> dueBy,
                                 int taxpayersPerPage)
    : connection_(connection), filters_(std::move(filters)), dueBy_(dueBy), perPage_(std::max(1, taxpayersPerPage))
{
    // The page queries read numbers strictly above after_, so a first number of 100 starts from
    // 99. Unset, after_ stays -1 and number 0 is still included.
    if (filters_.firstMUKNO > 0) after_ = filters_.firstMUKNO - 1;
    if (dueBy_ && !dueBy_->isValid()) atEnd_ = true;
}

QList<NoticeListRow> HolderListPager::next()
{
    if (atEnd_) return {};
    // The last number limits the list only when a first number is set too; -1 stands for no limit.
    const qint64 last = filters_.firstMUKNO > 0 && filters_.lastMUKNO > 0 ? filters_.lastMUKNO : -1;
    // The page's range: up to the perPage_-th taxpayer number after the last one read. When
    // fewer numbers are left, the range is open-ended, so lines of numbers without a taxpayer
    // row are still found.
    auto q = connection_.prepare("SELECT FIRST " + QString::number(perPage_) +
                                 " MUKNO FROM MUKELLEF WHERE MUKNO>:AFTER ORDER BY MUKNO");
    q.bind("AFTER", after_).exec();
    qint64 upTo = -1;
    int count = 0;
    while (q.next()) {
        upTo = q.value(0).toLongLong();
        ++count;
    }
    const bool openEnded = count < perPage_;
    // With pages of 1000, a full page ending at 5400 is cut to 5000 if that is the last number
    // wanted; with 9000 wanted it stays 5400. A short page runs to the last number, or without
    // limit (-1) if there is none.
    if (last >= 0 && (openEnded || upTo >= last)) upTo = last;
    else if (openEnded) upTo = -1;

    QString where = QStringLiteral("TH.TUR=" ZERPA_OWN_TUR " AND (TH.THSFISNO IS NULL OR TH.THSFISNO=0) AND TH.MUKNO>:AFTER");
    db::Params params{{"AFTER", after_}};
    QString join;
    // The left join keeps a line without a voucher row as long as it has its own VTAR. With
    // neither date the comparison is null and the line drops out.
    if (dueBy_) {
        // A line without a due date falls due with its voucher, as its charge does.
        join = " LEFT JOIN TAHAK T ON (T.THKFISNO=TH.THKFISNO AND T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO"
               " AND T.MUKNO=TH.MUKNO)";
        where += " AND COALESCE(TH.VTAR, T.TARIH)<=:CUT";
        params.append({"CUT", *dueBy_});
    }
    if (upTo >= 0) {
        where += " AND TH.MUKNO<=:UPTO";
        params.append({"UPTO", upTo});
    }
    if (!filters_.neighbourhood.isEmpty()) {
        // An inner join: under a neighbourhood filter, lines whose registry number has no address
        // row are left out.
        join += " JOIN ADRES A ON (A.TEKSICNO=TH.TEKSICNO)";
        where += " AND " + db::startsWithCondition(connection_.type(), "A.EMAH", "MAH");
        params.append({"MAH", db::startsWithValue(connection_.type(), filters_.neighbourhood)});
    }
    // Each taxpayer's sum is exact money (ledger::sql::moneySum); the amount filter compares the
    // rounded sums as Money.
    const QString sql =
        "SELECT G.MUKNO, G.TEKSICNO, G.TUT, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, M.MESLEK FROM ("
        "SELECT TH.MUKNO, TH.TEKSICNO, " +
        ledger::sql::moneySum(ledger::sql::moneyOrZero("TH.TUTAR") + "+" + ledger::sql::moneyOrZero("TH.KDV")) +
        " TUT FROM THKTHS TH" +
        join + " WHERE " + where +
        " GROUP BY TH.MUKNO, TH.TEKSICNO) G"
        " LEFT JOIN SICIL S ON (S.TEKSICNO=G.TEKSICNO)"
        " LEFT JOIN MESLEK M ON (M.MESKOD=S.MESKOD)"
        " ORDER BY G.MUKNO, G.TEKSICNO";
    auto rowsQuery = connection_.prepare(sql);
    // Every optional condition above adds its text and its parameter in the same branch; keep the
    // two together, so that the statement and the bound names match.
    rowsQuery.bind(params).exec();
    QList<NoticeListRow> rows;
    while (rowsQuery.next()) {
        NoticeListRow r;
        r.MUKNO = rowsQuery.value(0).toLongLong();
        r.TEKSICNO = rowsQuery.value(1).toLongLong();
        // Rounding comes before the filter, so a sum of 99.996 counts as 100.00 and passes a lower
        // limit of 100.
        r.TUT = Money::fromVariant(rowsQuery.value(2)).roundedToCents();
        if (!filters_.amountPasses(r.TUT)) continue;
        // A temporary holder, so the list composes the name with the same BILGI() that the notice
        // uses.
        OpenDebtHolder person;
        person.personTUR = rowsQuery.value(3).toString();
        person.ADI = rowsQuery.value(4).toString();
        person.SOYADI = rowsQuery.value(5).toString();
        person.KURUM = rowsQuery.value(6).toString();
        r.BILGI = person.BILGI();
        r.BABA = rowsQuery.value(7).toString();
        r.MESLEK = rowsQuery.value(8).toString();
        rows.append(r);
    }
    // The position moves to the end of the range, not to the last row kept, so a page emptied by
    // the amount filter still advances. An unlimited range, or one reaching the last number, was
    // the final page.
    if (upTo < 0 || upTo == last) atEnd_ = true;
    else after_ = upTo;
    return rows;
}

QList<NoticeListRow> selectNoticeRows(db::Connection& connection, const NoticeSelection& selection)
{
    // The loop must run on atEnd(), since an empty page does not mean the list is done.
    NoticeListPager pager(connection, selection);
    QList<NoticeListRow> rows;
    while (!pager.atEnd()) rows += pager.next();
    return rows;
}

NoticeContent noticeContent(const OpenDebtHolder& holder, const NoticeOptions& options,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings)
{
    NoticeContent n;
    n.MUKNO = holder.MUKNO;
    n.TEKSICNO = holder.TEKSICNO;
    n.BILGI = holder.BILGI();
    n.taxpayerAddress = holder.taxpayerAddress.printed();
    n.registryAddress = holder.registryAddress.printed();
    n.detailed = options.detailed;
    n.lastPaymentDate = options.lastPaymentDate;

    // Summary lines, one per voucher and period, in the order the first line of each came. A
    // notice tells what is owed today, as the desk takes it: only the lines the ledger's rule
    // owes (not those under enforcement, of a voucher that cannot be collected, or held by a
    // plan of a voucher paid whole), each charged on the ledger's base.
    const ledger::ChargeRule rule = shell::owedChargeRule(rates, settings, [now = options.now] { return now; });
    // Holds positions in n.lines, not references: the list grows while lines are read, but entries
    // are only appended, so a position stays valid.
    QHash<QPair<qint64, int>, int> summaryIndex;
    for (const OpenDebtLine& l : holder.lines) {
        const ledger::OwedLine owed = l.owed(holder.MUKNO, holder.TEKSICNO);
        if (!ledger::owedToday(owed)) continue;
        // Counted before the split below, so both parts add up to it: a past line of 100 and
        // current ones of 40 and 60 in one voucher and period give an open total of 200, pastYears
        // 100 and one summary line of 100.
        n.openTotal += l.open();
        // Tested before `detailed`, so past lines are totalled even on a detailed notice.
        const bool past = options.pastYearsTotalled && (!l.TARIH.isValid() || l.TARIH.year() < options.CurrentYear);
        if (past) {
            n.pastYears += l.open();
        } else if (options.detailed) {
            n.lines.append({yearOf(l), l.DONEM, l.YHKOD, l.YHADI, l.open()});
        } else {
            // The year is not part of the key; a merged line shows the year of its first line.
            const QPair<qint64, int> key(l.THKFISNO, l.DONEM);
            const auto found = summaryIndex.constFind(key);
            if (found == summaryIndex.constEnd()) {
                summaryIndex.insert(key, int(n.lines.size()));
                n.lines.append({yearOf(l), l.DONEM, QString(), QString(), l.open()});
            } else {
                n.lines[*found].amount += l.open();
            }
        }
        if (options.computeCharge) n.charge += ledger::chargeToday(owed, options.now, rule);
    }
    // Charges gathered line by line are dropped when the owed lines net to zero or less.
    if (!options.computeCharge || !(n.openTotal > Money())) n.charge = Money();
    if (!options.note.isEmpty()) {
        // An unticked note goes to the foot in either form; a ticked one is printed under a
        // summary list, and on a detailed notice it appears in neither field.
        if (!options.noteTicked) n.noteInFoot = options.note;
        else if (!options.detailed) n.noteUnderLines = options.note;
    }
    return n;
}

// Pass the same `detailed` the content was built with: summary lines have an empty code and name.
// Year 2024, period 1 gives "2024/1 Dönem Zerpa Vergisi" in summary form.
QString fixedLineText(const NoticeLine& line, bool detailed)
{
    const QString head = line.year + "/" + QString::number(line.DONEM);
    if (detailed) return head + " Dönem " + line.YHKOD + ":" + line.YHADI;
    return head + " Dönem Zerpa Vergisi";
}

// Unlike the fixed layout, a detailed line here shows the account name without its code.
QString stationeryLineText(const NoticeLine& line, bool detailed)
{
    const QString head = line.year + "/" + QString::number(line.DONEM);
    if (detailed) return head + " Dönem -" + line.YHADI;
    return head + " Dönem Zerpa Borcu";
}

} // namespace debts
