/*
 * Takes unpaid ledger lines (THKTHS) off a taxpayer's vouchers into the archive table ESTHK, lists
 * those reductions and puts them back. THKDOLDUR builds the offers, the tick functions mark them,
 * and saveReduction turns the ticked offers into line numbers, which it reads again under lock
 * before it archives anything. reductionList groups the archive for the list screen, and a row of
 * it is the input of undoReduction. Saving and undoing each run as one transaction with the audit
 * row inside, and an early return or an exception leaves before the commit.
 */
#include "accruals/reductions.h"
#include "shell/right_codes.h"
#include "common/codes.h"

#include "accruals/ledger.h"
#include "ledger/accrual_postings.h"
#include "ledger/carried_years.h"
#include "ledger/sql_money.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/rights.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <map>
#include <optional>

namespace accruals {

namespace {

// Unpaid and free of instalment plan, restructuring and enforcement: what a reduction offers and
// takes.
QString freeLine(const QString& alias = {})
{
    // The offers, the lock taken at saving and openDebtOfPerson share this one rule, so a line is
    // offered and taken on the same terms. The alias is needed where THKTHS is joined or named H;
    // the lock query reads the table alone and passes none.
    return ledger::lineRuleSql(ledger::LineRule::Schedulable, alias);
}

} // namespace

// A voucher whose THSDUR is "A" offers each line by itself; with another value, or none, it offers
// one row per instalment. Both kinds end in one list, and each offer carries in `lines` the HARNO
// values that saveReduction will take.
QList<ReductionOffer> THKDOLDUR(db::Connection& c, qint64 MUKNO, qint64 TEKSICNO)
{
    QList<ReductionOffer> offers;
    const db::Params key{{"MN", MUKNO}, {"TSN", TEKSICNO}};

    // Pass 1: vouchers paid whole, one row per voucher, year, period and due date.
    {
        // COALESCE is needed because NULL<>'A' is not true in SQL: without it a voucher with no
        // THSDUR would fall out of both passes.
        auto q = c.prepare(QStringLiteral("SELECT T.THKFISNO, T.TARIH, T.ACIK, H.YIL, H.DONEM, H.VTAR, H.HARNO, H.TUTAR, "
                                          "H.KDV FROM TAHAK T JOIN THKTHS H ON H.THKFISNO=T.THKFISNO AND "
                                          "H.TEKSICNO=T.TEKSICNO AND H.MUKNO=T.MUKNO AND H.TUR=T.TUR WHERE T.TUR=" ZERPA_OWN_TUR " AND "
                                          "T.MUKNO=:MN AND T.TEKSICNO=:TSN AND COALESCE(T.THSDUR,'')<>'A' AND ") +
                           freeLine("H"));
        q.bind(key).exec();
        using GroupKey = std::tuple<QDate, qint64, QString, int, QDate>;
        // The map both groups and sorts: offers come out by voucher date, then number, year,
        // period and due date. Three lines of 100, 10 and 5 of one voucher with the same period
        // and due date become one offer with TUTAR 115 and three line numbers.
        std::map<GroupKey, ReductionOffer> groups;
        while (q.next()) {
            const QDate TARIH = q.value(1).toDate();
            const GroupKey k{TARIH, q.value(0).toLongLong(), q.value(3).toString(), q.value(4).toInt(), q.value(5).toDate()};
            ReductionOffer& o = groups[k];
            o.THKFISNO = std::get<1>(k);
            o.TARIH = TARIH;
            o.ACIK = q.value(2).toString();
            o.THSDUR = QStringLiteral("T");
            o.YIL = std::get<2>(k);
            o.DONEM = std::get<3>(k);
            o.VTAR = std::get<4>(k);
            o.TUTAR += Money::fromVariant(q.value(7));
            o.KDV += Money::fromVariant(q.value(8));
            o.lines.append(q.value(6).toLongLong());
        }
        for (auto& [k, o] : groups) offers.append(o);
    }
    // Pass 2: the lines of vouchers paid line by line.
    {
        // The account name is joined with LEFT JOIN, so a line whose YHKOD has no HESKOD row is
        // still offered, with an empty ACIK.
        auto q = c.prepare(QStringLiteral("SELECT T.THKFISNO, T.TARIH, K.YHADI, H.YIL, H.DONEM, H.VTAR, H.HARNO, H.TUTAR, "
                                          "H.KDV, H.YHKOD FROM THKTHS H JOIN TAHAK T ON T.THKFISNO=H.THKFISNO AND "
                                          "T.TEKSICNO=H.TEKSICNO AND T.MUKNO=H.MUKNO AND T.TUR=H.TUR LEFT JOIN HESKOD K "
                                          "ON K.YHKOD=H.YHKOD AND K.TUR=H.TUR WHERE H.TUR=" ZERPA_OWN_TUR " AND H.MUKNO=:MN AND "
                                          "T.TEKSICNO=:TSN AND T.THSDUR='A' AND ") +
                           freeLine("H"));
        q.bind(key).exec();
        QList<ReductionOffer> lines;
        while (q.next()) {
            ReductionOffer o;
            o.THKFISNO = q.value(0).toLongLong();
            o.TARIH = q.value(1).toDate();
            o.ACIK = q.value(2).toString();
            o.THSDUR = QStringLiteral("A");
            o.YIL = q.value(3).toString();
            o.DONEM = q.value(4).toInt();
            o.VTAR = q.value(5).toDate();
            o.HARNO = q.value(6).toLongLong();
            o.TUTAR = Money::fromVariant(q.value(7));
            o.KDV = Money::fromVariant(q.value(8));
            o.YHKOD = q.value(9).toString();
            o.lines = {o.HARNO};
            lines.append(o);
        }
        // The query has no ORDER BY, so the order is made here: voucher date and number as in pass
        // 1, then the line number.
        std::stable_sort(lines.begin(), lines.end(), [](const ReductionOffer& a, const ReductionOffer& b) {
            return std::tie(a.TARIH, a.THKFISNO, a.HARNO) < std::tie(b.TARIH, b.THKFISNO, b.HARNO);
        });
        offers.append(lines);
    }
    // Numbered after both passes are joined, so KAYNO is the list index plus 1: two grouped offers
    // and three single lines get 1 to 5. It identifies a row of this list only and is no key of
    // the database.
    for (int i = 0; i < offers.size(); ++i) offers[i].KAYNO = i + 1;
    return offers;
}

// Offers of a "T" voucher are ticked together, since such a voucher is reduced whole: with two
// instalments of voucher 12 in the list, a click on either changes both. An "A" offer changes
// alone. An index outside the list does nothing.
void toggleTick(QList<ReductionOffer>& offers, int index)
{
    if (index < 0 || index >= offers.size()) return;
    ReductionOffer& o = offers[index];
    // The new state is taken before the loop, because the loop also writes the clicked row;
    // reading it inside would flip the value halfway.
    const bool ticked = !o.ticked;
    if (o.THSDUR == QLatin1String("T")) {
        for (ReductionOffer& other : offers)
            if (other.THSDUR == QLatin1String("T") && other.THKFISNO == o.THKFISNO) other.ticked = ticked;
    } else {
        o.ticked = ticked;
    }
}

void tickAll(QList<ReductionOffer>& offers, bool ticked)
{
    for (ReductionOffer& o : offers) o.ticked = ticked;
}

// This is the sum of the amounts as listed. saveReduction uses it to refuse an empty choice and
// later replaces it with the sum of the amounts read under lock.
Money tickedTotal(const QList<ReductionOffer>& offers)
{
    Money total;
    for (const ReductionOffer& o : offers)
        if (o.ticked) total += o.TOPLAM();
    return total;
}

namespace {

// A ticked line as read under lock, and its voucher's header.
struct TickedLine {
    qint64 HARNO, THKFISNO, ILGNO;
    QDate VTAR;
    QString YIL, YHKOD;
    int DONEM;
    Money TUTAR, KDV;
};
struct TickedHeader {
    QDate TARIH;
    QString THKTUR, THSDUR;
    qint64 IRSNO = 0;
};
struct TickedVouchers {
    // The lines stand voucher by voucher in ascending number, and `headers` holds an entry for
    // each voucher that has lines here.
    QList<TickedLine> lines;
    QHash<qint64, TickedHeader> headers;
};

// The ticked lines, read under lock voucher by voucher in voucher order (every desk locks in the
// same order), each only while it is still free; nullopt when a voucher is gone or a line was
// paid, planned or removed since the list was filled.
std::optional<TickedVouchers> lockTickedLines(db::Connection& c, const ReductionInput& in,
                                              const std::map<qint64, QSet<qint64>>& ticked)
{
    TickedVouchers out;
    auto head = c.prepare(QStringLiteral("SELECT TARIH, THKTUR, THSDUR, IRSNO FROM TAHAK WHERE TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND "
                                         "TEKSICNO=:TSN AND THKFISNO=:F"));
    // The statement locks every free line of the voucher, ticked or not, as HARNO is not in its
    // condition; the loop below picks the ticked ones.
    auto lock = c.prepare(QStringLiteral("SELECT HARNO, VTAR, YIL, DONEM, YHKOD, TUTAR, KDV, ILGNO FROM THKTHS WHERE "
                                         "TUR=" ZERPA_OWN_TUR " AND MUKNO=:MN AND TEKSICNO=:TSN AND THKFISNO=:F AND ") +
                          freeLine() + c.dialect().lockSuffix());
    for (const auto& [THKFISNO, harnos] : ticked) {
        head.bind("MN", in.MUKNO).bind("TSN", in.TEKSICNO).bind("F", THKFISNO).exec();
        // A header that is gone ends the whole attempt, not just this voucher: the user confirmed
        // one total for all the ticked rows.
        if (!head.next()) return std::nullopt;
        out.headers.insert(THKFISNO, TickedHeader{head.value(0).toDate(), head.value(1).toString(),
                                                  head.value(2).toString(), head.value(3).toLongLong()});
        lock.bind("MN", in.MUKNO).bind("TSN", in.TEKSICNO).bind("F", THKFISNO).exec();
        QSet<qint64> found;
        while (lock.next()) {
            const qint64 HARNO = lock.value(0).toLongLong();
            if (!harnos.contains(HARNO)) continue;
            found.insert(HARNO);
            // The values follow the field order of TickedLine, not that of the SELECT: ILGNO is
            // column 7 but the third field, and YHKOD (4) comes before DONEM (3). A change to
            // either list must be matched here.
            out.lines.append(TickedLine{HARNO, THKFISNO, lock.value(7).toLongLong(), lock.value(1).toDate(),
                                        lock.value(2).toString(), lock.value(4).toString(), lock.value(3).toInt(),
                                        Money::fromVariant(lock.value(5)), Money::fromVariant(lock.value(6))});
        }
        // The sets must be equal. With 7 and 8 ticked and 8 paid meanwhile, the rule no longer
        // returns 8, `found` is {7}, and the save is refused instead of taking a part.
        if (found != harnos) return std::nullopt;
    }
    return out;
}

// The archive rows the reduction writes for the ticked lines.
QList<ledger::ArchiveRow> reductionArchive(const ReductionInput& in, const TickedVouchers& ticked)
{
    // The description is cut once to 100 characters and repeated on each archive row;
    // reductionList groups by it.
    const QString description = in.ACIK.left(100);
    QList<ledger::ArchiveRow> archive;
    for (const TickedLine& l : ticked.lines) {
        // `ticked` is const, so [] returns a copy and inserts nothing; the reference keeps that
        // copy alive. The key is present because lockTickedLines stores the header before the
        // voucher's lines.
        const TickedHeader& h = ticked.headers[l.THKFISNO];
        ledger::ArchiveRow a;
        a.TUR = kRevenueType;
        a.TEKSICNO = in.TEKSICNO;
        a.MUKNO = in.MUKNO;
        a.HARNO = l.HARNO;
        a.THKFISNO = l.THKFISNO;
        // The header's date, kind, THSDUR and IRSNO are copied onto each line because the voucher
        // itself may be deleted below. restoredHeader rebuilds it from these four values.
        a.THKTAR = h.TARIH;
        a.THKTUR = h.THKTUR;
        a.THSDUR = h.THSDUR;
        a.VTAR = l.VTAR;
        a.YIL = l.YIL;
        a.DONEM = l.DONEM;
        a.YHKOD = l.YHKOD;
        a.TUTAR = l.TUTAR;
        a.KDV = l.KDV;
        a.ILGNO = l.ILGNO;
        a.ACIK = description;
        a.IRSNO = h.IRSNO;
        a.ISLTUR = ledger::kReductionOperation;
        a.ISLTAR = in.ISLTAR;
        archive.append(a);
    }
    return archive;
}

} // namespace

// The input is tested before the transaction opens, in the order description, ticks, date, so a
// refusal here touches no table. Database errors do not leave the function: they come back as
// Failed with the reason in `error`.
ReductionResult saveReduction(db::Connection& c, const shell::GlobalSettings& settings, const ReductionInput& in,
                              const QDateTime& now, const ReductionHooks& hooks)
{
    ReductionResult r;
    if (in.ACIK.trimmed().isEmpty()) {
        r.outcome = ReductionOutcome::NoDescription;
        return r;
    }
    r.total = tickedTotal(in.offers);
    // Ticked lines grouped by voucher, in voucher order (every desk locks in the same order).
    std::map<qint64, QSet<qint64>> ticked;
    // Turns offers into line numbers per voucher: ticked offers {5, 6} and {9} of voucher 12 give
    // 12 → {5, 6, 9}. The set drops a line number that occurs twice.
    for (const ReductionOffer& o : in.offers)
        if (o.ticked)
            for (qint64 h : o.lines) ticked[o.THKFISNO].insert(h);
    // Ticked offers whose amounts add up to zero are refused like an empty choice.
    if (r.total.isZero() || ticked.empty()) {
        r.outcome = ReductionOutcome::NothingTicked;
        return r;
    }
    if (!in.ISLTAR.isValid()) {
        r.outcome = ReductionOutcome::BadDate;
        return r;
    }
    try {
        db::Transaction unit(c);
        if (hooks.afterUnitBegan) hooks.afterUnitBegan();
        const std::optional<TickedVouchers> locked = lockTickedLines(c, in, ticked);
        // Something changed since the list was filled. Nothing has been written yet, so the unit
        // ends without a commit and the caller gets Changed.
        if (!locked) {
            r.outcome = ReductionOutcome::Changed;
            return r;
        }
        if (hooks.afterLock) hooks.afterLock();

        const QList<ledger::ArchiveRow> archive = reductionArchive(in, *locked);
        Money removed;
        // Summed from the locked rows, not from the offers, so the result and the audit text state
        // what was really taken, VAT included.
        for (const TickedLine& l : locked->lines) removed += l.TUTAR + l.KDV;
        // The call returns the line numbers it could not take out of the ledger. A single one
        // fails the whole unit, as the line would otherwise stand both in the ledger and in the
        // archive.
        const QList<qint64> kept = ledger::archiveReducedLines(c, archive);
        if (!kept.isEmpty()) throw db::DbError(QStringLiteral("Tahakkuk satırı silinemedi: %1").arg(kept.first()));
        r.archived = int(archive.size());
        // Only the vouchers this reduction touched: deleted when it emptied them, otherwise
        // totalled again over all their remaining lines.
        for (const auto& [THKFISNO, harnos] : ticked) {
            r.vouchersTouched.append(THKFISNO);
            // This must follow the archiving of all lines, because the voucher is totalled from
            // what is left. A removed voucher is listed in vouchersDeleted as well as in
            // vouchersTouched.
            const ledger::VoucherTotal settled = ledger::settleReducedVoucher(c, {in.TEKSICNO, in.MUKNO, THKFISNO});
            if (settled.missing) throw db::DbError(QStringLiteral("Tahakkuk fişi güncellenemedi: %1").arg(THKFISNO));
            if (settled.removed) r.vouchersDeleted.append(THKFISNO);
        }
        QStringList numbers;
        for (qint64 n : r.vouchersTouched) numbers << QString::number(n);
        r.total = removed;
        // Written before the commit on the same connection, so the audit row stands or falls with
        // the reduction. The text names all the vouchers, up to 150 characters; the key field
        // takes the first, which is the lowest number.
        shell::IZLKAYIT(c, now, settings,
                        shell::AuditRecord{QStringLiteral("Mük No:%1 Fiş No:%2 Tutar:%3")
                                               .arg(in.MUKNO)
                                               .arg(numbers.join(QLatin1Char(',')), removed.toPlain())
                                               .left(150),
                                           QStringLiteral("AZALTAN"), QStringLiteral("Y"), in.MUKNO,
                                           r.vouchersTouched.value(0)});
        unit.commit();
        r.outcome = ReductionOutcome::Saved;
    } catch (const std::exception& e) {
        // The counts and lists were filled while the unit ran. They are cleared because nothing
        // they name was committed.
        r.outcome = ReductionOutcome::Failed;
        r.archived = 0;
        r.vouchersDeleted.clear();
        r.vouchersTouched.clear();
        r.error = db::withReason({}, e);
    }
    return r;
}

// An unknown code gives an empty text: "3" gives "Kira", "9" gives nothing.
QString revenueTypeText(const QString& TUR)
{
    static const QHash<QString, QString> texts{{"1", "Su"},    {"2", "Zerpa"}, {"3", "Kira"},  {"4", "İlan"},
                                               {"5", "Ç.T.V"}, {"6", "Genel"}, {"7", "Sulama"}};
    return texts.value(TUR);
}

QString operationKindText(const QString& ISLTUR)
{
    if (ISLTUR == QLatin1String("1")) return QStringLiteral("Azaltan");
    if (ISLTUR == QLatin1String("2")) return QStringLiteral("Artan");
    return {};
}

// Each filter applies only when its value is in range; otherwise it is left out of the SQL and
// does not narrow the list. The values are bound as parameters, and only fixed text is joined to
// the statement.
QList<ReductionListRow> reductionList(db::Connection& c, const ReductionListFilter& f)
{
    // The offer's sums are exact money, as its lines print them.
    QString sql = "SELECT TUR, THKFISNO, TEKSICNO, MUKNO, ISLTAR, ISLTUR, ACIK, " + ledger::sql::moneySumOf({"TUTAR"}) +
                  " TUT, " + ledger::sql::moneySumOf({"KDV"}) + " KDV FROM ESTHK WHERE ISLTUR='1'";
    db::Params p;
    if (f.revenueType > 0) {
        sql += QStringLiteral(" AND TUR=:TT");
        p.append({"TT", QString::number(f.revenueType)});
    }
    // Only the month is compared, so 3 brings the March reductions of all years; 0 or 13 means no
    // month filter.
    if (f.month >= 1 && f.month <= 12) {
        sql += QStringLiteral(" AND EXTRACT(MONTH FROM ISLTAR)=:AA");
        p.append({"AA", f.month});
    }
    if (f.kind == 1 || f.kind == 2) {
        sql += QStringLiteral(" AND ISLTUR=:DR");
        p.append({"DR", QString::number(f.kind)});
    }
    const QString registry = f.registryText.trimmed();
    bool digits = !registry.isEmpty();
    // isDigit also accepts digits of other scripts, hence the limit to codes below 128. Text such
    // as "12a" is not an error: the registry filter is simply not applied.
    for (QChar ch : registry) digits = digits && ch.isDigit() && ch.unicode() < 128;
    if (digits) {
        sql += QStringLiteral(" AND TEKSICNO=:MN");
        p.append({"MN", registry.toLongLong()});
    }
    // A row stands for the lines of one voucher with the same date and description. Two reductions
    // of a voucher on one day show as two rows if their descriptions differ, and as one row with
    // the amounts added if they are equal.
    sql += QStringLiteral(" GROUP BY TUR, THKFISNO, TEKSICNO, MUKNO, ISLTAR, ISLTUR, ACIK");
    sql += f.byVoucher ? QStringLiteral(" ORDER BY THKFISNO") : QStringLiteral(" ORDER BY TEKSICNO");
    auto q = c.prepare(sql);
    q.bind(p).exec();
    QList<ReductionListRow> rows;
    // Names are kept per TEKSICNO, so a person with many reductions is looked up once. A person
    // not found is kept too, with an empty name, and is not asked for again.
    QHash<qint64, QString> names;
    auto person = c.prepare(QStringLiteral("SELECT TUR, ADI||' '||SOYADI ADSOY, KURUM FROM SICIL WHERE TEKSICNO=:SC"));
    while (q.next()) {
        ReductionListRow r;
        r.TUR = q.value(0).toString();
        r.THKFISNO = q.value(1).toLongLong();
        r.TEKSICNO = q.value(2).toLongLong();
        r.MUKNO = q.value(3).toLongLong();
        r.ISLTAR = q.value(4).toDate();
        r.ISLTUR = q.value(5).toString();
        r.ACIK = q.value(6).toString();
        r.TUT = Money::fromVariant(q.value(7)).roundedTo(4);
        r.KDV = Money::fromVariant(q.value(8)).roundedTo(4);
        if (!names.contains(r.TEKSICNO)) {
            person.bind("SC", r.TEKSICNO).exec();
            QString name;
            // A SICIL row of TUR "G" shows first name and surname; the others show KURUM.
            if (person.next())
                name = person.value(0).toString() == QLatin1String("G") ? person.value(1).toString() : person.value(2).toString();
            names.insert(r.TEKSICNO, name.left(50));
        }
        r.BILGI = names.value(r.TEKSICNO);
        rows.append(r);
    }
    return rows;
}

namespace {

// A line of the reduction's archive, as the undo puts it back.
struct ArchivedLine {
    // The fields stand in the column order of the SELECT in lockArchivedLines, which fills them by
    // position. A new field has to be added at the same place in both.
    qint64 HARNO;
    QDate THKTAR;
    QString THKTUR, THSDUR;
    qint64 IRSNO;
    QDate VTAR;
    QString YIL;
    int DONEM;
    QString YHKOD;
    Money TUTAR, KDV;
    qint64 ILGNO;
};

// The reduction's archive rows, read under lock.
QList<ArchivedLine> lockArchivedLines(db::Connection& c, const ReductionListRow& row)
{
    const db::Params key{{"TT", row.TUR}, {"TSN", row.TEKSICNO}, {"MK", row.MUKNO}, {"YF", row.ISLTUR}, {"TFN", row.THKFISNO}};
    auto q = c.prepare(QStringLiteral("SELECT HARNO, THKTAR, THKTUR, THSDUR, IRSNO, VTAR, YIL, DONEM, YHKOD, TUTAR, "
                                      "KDV, ILGNO FROM ESTHK WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MK AND "
                                      "ISLTUR=:YF AND THKFISNO=:TFN") +
                       c.dialect().lockSuffix());
    q.bind(key).exec();
    QList<ArchivedLine> rows;
    while (q.next())
        rows.append(ArchivedLine{q.value(0).toLongLong(), q.value(1).toDate(), q.value(2).toString(),
                                 q.value(3).toString(), q.value(4).toLongLong(), q.value(5).toDate(),
                                 q.value(6).toString(), q.value(7).toInt(), q.value(8).toString(),
                                 Money::fromVariant(q.value(9)), Money::fromVariant(q.value(10)),
                                 q.value(11).toLongLong()});
    return rows;
}

// Whether a line number of the archive is in the ledger already (or twice in the archive).
bool anyLineInLedger(db::Connection& c, const QList<ArchivedLine>& rows)
{
    // The test is by HARNO alone, so a number used by another voucher or revenue type counts as
    // well.
    auto inLedger = c.prepare(QStringLiteral("SELECT COUNT(*) FROM THKTHS WHERE HARNO=:H"));
    QSet<qint64> seen;
    for (const ArchivedLine& a : rows) {
        inLedger.bind("H", a.HARNO).exec();
        // For archive numbers 7, 8, 7 the third row is caught by `seen` even if the ledger holds
        // neither number.
        if (seen.contains(a.HARNO) || (inLedger.next() && inLedger.value(0).toInt() > 0)) return true;
        seen.insert(a.HARNO);
    }
    return false;
}

// None means the header has to be written again, Held that the lines go back under the one that
// exists, and Transferred that the undo is refused.
enum class HeldHeader { None, Held, Transferred };

// The header that takes the lines back, locked: a transfer stamped on it meanwhile waits for
// this unit or fails it.
HeldHeader lockRestoringHeader(db::Connection& c, const ReductionListRow& row)
{
    auto lockHeader = c.prepare(QStringLiteral("SELECT IRSNO FROM TAHAK WHERE TUR=:TT AND MUKNO=:MK AND THKFISNO=:TFN") +
                                c.dialect().lockSuffix());
    lockHeader.bind({{"TT", row.TUR}, {"MK", row.MUKNO}, {"TFN", row.THKFISNO}}).exec();
    bool hasHeader = false;
    // One matching header with IRSNO above 0 is enough to refuse. A NULL IRSNO reads as 0 and
    // counts as not transferred.
    while (lockHeader.next()) {
        hasHeader = true;
        if (lockHeader.value(0).toLongLong() > 0) return HeldHeader::Transferred;
    }
    return hasHeader ? HeldHeader::Held : HeldHeader::None;
}

// The header written again when the reduction left the voucher without one, from the first
// archived line.
VoucherHeader restoredHeader(const shell::GlobalSettings& settings, const ReductionListRow& row, const ArchivedLine& g)
{
    // The voucher gets back its old number, date and kind from the archive, while DUZ and USRNO
    // name the user who runs the undo. The old description is not among the archived values, so a
    // fixed text takes its place.
    VoucherHeader h;
    h.TUR = row.TUR;
    h.THKFISNO = row.THKFISNO;
    h.TEKSICNO = row.TEKSICNO;
    h.MUKNO = row.MUKNO;
    // Whatever is not "A" becomes "T", an empty value included; THKDOLDUR makes the same division
    // when it offers lines.
    h.THSDUR = g.THSDUR == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("T");
    h.TARIH = g.THKTAR;
    h.DUZ = settings.LoggedInUserName;
    h.ACIK = QStringLiteral("AZALTAN GERİ ALMA");
    h.THKTUR = g.THKTUR;
    h.IRSNO = g.IRSNO;
    h.USRNO = settings.LoggedInUserNo;
    return h;
}

// Carries what identifies a line and its amounts. The archived THKTAR, THSDUR and IRSNO are not
// passed on here: they belong to the header and travel through restoredHeader when one is needed.
QList<ledger::ArchiveRow> archiveRowsOf(const ReductionListRow& row, const QList<ArchivedLine>& rows)
{
    QList<ledger::ArchiveRow> archive;
    for (const ArchivedLine& a : rows) {
        ledger::ArchiveRow x;
        x.TUR = row.TUR;
        x.TEKSICNO = row.TEKSICNO;
        x.MUKNO = row.MUKNO;
        x.THKFISNO = row.THKFISNO;
        x.THKTUR = a.THKTUR;
        x.ISLTUR = row.ISLTUR;
        x.HARNO = a.HARNO;
        x.VTAR = a.VTAR;
        x.YIL = a.YIL;
        x.DONEM = a.DONEM;
        x.YHKOD = a.YHKOD;
        x.TUTAR = a.TUTAR;
        x.KDV = a.KDV;
        x.ILGNO = a.ILGNO;
        archive.append(x);
    }
    return archive;
}

shell::AuditRecord undoAuditRecord(const ReductionListRow& row, Money archived)
{
    return shell::AuditRecord{QStringLiteral("Abone No:%1Mük Adı:%2 Fiş No:%3 Tarih:%4 Tutar:%5")
                                  .arg(row.MUKNO)
                                  .arg(row.BILGI)
                                  .arg(row.THKFISNO)
                                  .arg(row.ISLTAR.toString(QStringLiteral("dd.MM.yyyy")), archived.toPlain())
                                  .left(150),
                              QStringLiteral("AZALTAN"), QStringLiteral("S"), row.MUKNO, row.THKFISNO};
}

} // namespace

// The right and the revenue type are tested first, without a transaction. Inside it all refusals
// of this function's own come before restoreReducedLines, the first call that writes, and each
// returns without a commit.
UndoResult undoReduction(db::Connection& c, const shell::GlobalSettings& settings, const ReductionListRow& row,
                         const QDateTime& now, const std::function<void()>& afterUnitBegan)
{
    UndoResult r;
    // The undo writes the ledger: it needs the add letter of the screen's right.
    if (!shell::isAllowed(settings, shell::right_code::kReductions, shell::Right::Add)) {
        r.outcome = UndoOutcome::NotAllowed;
        return r;
    }
    if (row.TUR != kRevenueType) {   // other revenue types are never written here
        r.outcome = UndoOutcome::NotFound;
        return r;
    }
    // Used at two places: when the locked header is already transferred, and when
    // restoreReducedLines reports it. Both return before the commit.
    const auto transferred = [&r] {
        // A voucher transferred to accounting keeps the total the accounting took over.
        r.outcome = UndoOutcome::Transferred;
        r.message = ledger::lineGuardMessage(ledger::LineGuard::Transferred, ledger::LineAction::Edit);
        return r;
    };
    try {
        db::Transaction unit(c);
        if (afterUnitBegan) afterUnitBegan();
        const QList<ArchivedLine> rows = lockArchivedLines(c, row);
        // A completed undo removes its archive rows, so running it again for the same list row
        // ends here as NotFound.
        if (rows.isEmpty()) {
            r.outcome = UndoOutcome::NotFound;
            return r;
        }
        // Putting back a number that the ledger already holds would charge the line twice.
        if (anyLineInLedger(c, rows)) {
            r.outcome = UndoOutcome::AlreadyInLedger;
            return r;
        }
        const HeldHeader held = lockRestoringHeader(c, row);
        if (held == HeldHeader::Transferred) return transferred();
        std::optional<VoucherHeader> header;
        // The header stays empty when one is held, and restoreReducedLines then receives none to
        // write.
        if (held == HeldHeader::None) header = restoredHeader(settings, row, rows.first());
        const QList<ledger::ArchiveRow> archive = archiveRowsOf(row, rows);
        Money archived;
        for (const ArchivedLine& a : rows) archived += a.TUTAR + a.KDV;
        // A year whose declarations another voucher carries now (a re-accrual or a new run made
        // after the reduction) would be charged twice.
        if (const ledger::CarriedYear carried = ledger::yearCarriedElsewhere(c, archive); carried.carried()) {
            r.outcome = UndoOutcome::YearCarried;
            r.message = kUndoYearCarriedMessage.arg(ledger::carrierText(carried));
            return r;
        }
        const ledger::RestoredReduction restored = ledger::restoreReducedLines(c, archive, header);
        if (restored.voucherTransferred) return transferred();
        // All the locked archive rows must be gone. If 3 were read and 2 removed, the exception
        // undoes the restored lines too; otherwise a line would be open in the ledger and still
        // archived as reduced.
        if (restored.archiveRemoved != rows.size())
            throw db::DbError(QStringLiteral("Arşiv satırları silinemedi: %1").arg(row.THKFISNO));
        if (restored.voucherMissing)
            throw db::DbError(QStringLiteral("Tahakkuk fişi güncellenemedi: %1").arg(row.THKFISNO));
        // The audit row belongs to the same unit, so an undo that fails leaves no trace of
        // success.
        shell::IZLKAYIT(c, now, settings, undoAuditRecord(row, archived));
        unit.commit();
        r.outcome = UndoOutcome::Restored;
        r.restored = rows.size();
    } catch (const std::exception& e) {
        r.outcome = UndoOutcome::Failed;
        r.restored = 0;
        r.error = db::withReason({}, e);
    }
    return r;
}

// The query narrows by TEKSICNO but by no MUKNO or voucher, so it adds up lines over all of the
// person's registrations. Lines under a plan, restructuring or enforcement are left out, so the
// sum can be below the full debt; with no free line it is zero.
Money openDebtOfPerson(db::Connection& c, qint64 TEKSICNO)
{
    auto q = c.prepare(QStringLiteral("SELECT TUTAR, KDV FROM THKTHS H WHERE H.TEKSICNO=:TK AND ") + freeLine("H"));
    q.bind("TK", TEKSICNO).exec();
    Money total;
    while (q.next()) total += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
    return total;
}

} // namespace accruals
