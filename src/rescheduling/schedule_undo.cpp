#include "rescheduling/schedule_undo.h"

#include "rescheduling/restructuring_lists.h"

#include "ledger/ledger.h"
#include "platform/db/connection.h"
#include "rescheduling/archive.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/messages.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <stdexcept>

namespace rescheduling {

namespace {

// What differs between the three screens.
struct Member {
    bool plan;                    // a plan (TAKFISNO), else a restructuring (YFISNO)
    bool archiveByRegistry;       // the archive filter names the registry number too
    bool lawFromDate;             // the law in use comes from the restructuring's date
    bool paidMustBeCovered;       // the choice also wants the archive to reach the paid total
    QString deleteQuestion;
    QString conversionQuestion;
    QString cancelQuestion;
    QString auditPrefix;          // of the delete's audit text
    QString cancelText;           // description of a converted or restored voucher
};

const Member& memberOf(ScheduleMember m)
{
    static const Member plan{true, true, false, false, kPlanDeleteQuestion, kPlanConversionQuestion,
                             kPlanCancelQuestion, QStringLiteral("Abone No:"), QStringLiteral("Taksit İptali")};
    static const Member byLaw{false, false, false, false, kRestructuringDeleteQuestion,
                              kRestructuringConversionQuestion, kRestructuringCancelQuestion,
                              QStringLiteral("Abone No:"), QStringLiteral("Yapılandırma İptali")};
    static const Member taxpayer{false, true, true, true, kRestructuringDeleteQuestion,
                                 kRestructuringConversionQuestion, kRestructuringCancelQuestion,
                                 QStringLiteral("Mükellef No:"), QStringLiteral("Yapılandırma İptali")};
    switch (m) {
    case ScheduleMember::PlanList: return plan;
    case ScheduleMember::RestructuringByLaw: return byLaw;
    case ScheduleMember::RestructuringTaxpayer: return taxpayer;
    }
    return plan;
}

qint64 number(const QVariant& v)
{
    return v.isNull() ? 0 : v.toLongLong();
}

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

QVariant dateValue(const QDate& d)
{
    return d.isValid() ? QVariant(d) : QVariant(QMetaType(QMetaType::QDate));
}

// The statements' filters for one schedule. The column name is one of two fixed names.
struct Filters {
    QString column;          // TAKFISNO or YFISNO
    QString lines;           // THKTHS and TAHAK rows of the schedule
    db::Params lineParams;
    QString archive;         // its ESTHK rows
    db::Params archiveParams;
};

Filters filtersOf(const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    Filters f;
    f.column = m.plan ? QStringLiteral("TAKFISNO") : QStringLiteral("YFISNO");
    // TUR||'' keeps the engine off the indexes that lead with the revenue type alone, which
    // would read every property-tax row of the table; the taxpayer and schedule indexes do.
    f.lines = "TUR||''=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND " + f.column + "=:NO";
    f.lineParams = {{"TT", row.TUR}, {"TSN", row.TEKSICNO}, {"MN", row.MUKNO}, {"NO", row.scheduleNo}};
    f.archive = "TUR||''=:TT AND MUKNO=:MN AND " + f.column + "=:NO";
    f.archiveParams = {{"TT", row.TUR}, {"MN", row.MUKNO}, {"NO", row.scheduleNo}};
    if (m.archiveByRegistry) {
        f.archive += " AND TEKSICNO=:TSN";
        f.archiveParams.append({"TSN", row.TEKSICNO});
    }
    return f;
}

QString lawNoOf(const UndoContext& ctx, const UndoRow& row)
{
    const Member& m = memberOf(row.member);
    if (m.plan) return {};
    if (m.lawFromDate) {
        const QString fromDate = lawOfRestructuringDate(row.TARIH);
        if (!fromDate.isEmpty()) return fromDate;
    }
    // No window holds the date: the law in use keeps what it held.
    return row.CurrentLawNo.isEmpty() ? ctx.settings.CurrentLawNo : row.CurrentLawNo;
}

QString sectionOf(const UndoRow& row, const QString& lawNo)
{
    return memberOf(row.member).plan ? QStringLiteral("TAKSİT") : QStringLiteral("YP:") + lawNo;
}

QString auditText(const QString& prefix, const UndoRow& row)
{
    return prefix + QString::number(row.MUKNO) + QStringLiteral("Abone Adı:") + row.name +
           QStringLiteral(" Fiş No:") + QString::number(row.scheduleNo) + QStringLiteral(" Tarih:") +
           row.TARIH.toString("dd.MM.yyyy") + QStringLiteral(" Tutar:") + row.amount.toPlain();
}

void writeAudit(const UndoContext& ctx, const UndoRow& row, const QString& prefix, const QString& lawNo)
{
    shell::IZLKAYIT(ctx.connection, ctx.now, ctx.settings,
                    shell::AuditRecord{auditText(prefix, row), sectionOf(row, lawNo), QStringLiteral("S"), row.MUKNO,
                                       row.scheduleNo});
}

void step(const UndoContext& ctx, UndoStep s)
{
    if (ctx.hook) ctx.hook(s);
}

// The schedule's lines, locked for the rest of the unit, and its voucher.
struct ScheduleLine {
    qint64 HARNO = 0;
    bool paid = false;
    Money total;
};

QList<ScheduleLine> lockSchedule(db::Connection& c, const Filters& f)
{
    QList<ScheduleLine> lines;
    db::Query q(c, "SELECT HARNO,THSFISNO,TUTAR,KDV FROM THKTHS WHERE " + f.lines + c.dialect().lockSuffix());
    q.bind(f.lineParams).exec();
    while (q.next())
        lines.append({number(q.value(0)), number(q.value(1)) > 0,
                      Money::fromVariant(q.value(2)) + Money::fromVariant(q.value(3))});
    db::Query v(c, "SELECT THKFISNO FROM TAHAK WHERE " + f.lines + c.dialect().lockSuffix());
    v.bind(f.lineParams).exec();
    while (v.next()) {
    }
    return lines;
}

ScheduleTotals totalsOf(const QList<ScheduleLine>& lines)
{
    ScheduleTotals t;
    for (const ScheduleLine& l : lines) {
        if (l.paid) {
            ++t.paidCount;
            t.paid += l.total;
        } else {
            ++t.unpaidCount;
            t.unpaid += l.total;
        }
    }
    return t;
}

const QString kArchiveColumns = QStringLiteral(
    "TUR,TEKSICNO,MUKNO,HARNO,THKFISNO,THKTAR,THKTUR,THSDUR,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,ILGNO,YFISNO,"
    "TAKFISNO,ACIK,IRSNO,ISLTUR,ISLTAR,SD,TAKNO,ICRANO,EICRNO,ETUTAR");

// The schedule's archive rows in the order the cancellation sets payments against them: voucher
// date, then voucher number, then line number, so equal dates always come out the same way.
QList<ArchiveRow> readArchive(db::Connection& c, const Filters& f)
{
    db::Query q(c, "SELECT " + kArchiveColumns + " FROM ESTHK WHERE " + f.archive +
                       " ORDER BY THKTAR, THKFISNO, HARNO");
    q.bind(f.archiveParams).exec();
    QList<ArchiveRow> rows;
    while (q.next()) {
        ArchiveRow r;
        r.TUR = text(q.value(0));
        r.TEKSICNO = number(q.value(1));
        r.MUKNO = number(q.value(2));
        r.HARNO = number(q.value(3));
        r.THKFISNO = number(q.value(4));
        r.THKTAR = q.value(5).toDate();
        r.THKTUR = text(q.value(6));
        r.THSDUR = text(q.value(7));
        r.VTAR = q.value(8).toDate();
        r.YIL = text(q.value(9));
        r.DONEM = int(number(q.value(10)));
        r.YHKOD = text(q.value(11));
        r.TUTAR = Money::fromVariant(q.value(12));
        r.KDV = Money::fromVariant(q.value(13));
        r.ILGNO = number(q.value(14));
        r.YFISNO = number(q.value(15));
        r.TAKFISNO = number(q.value(16));
        r.ACIK = text(q.value(17));
        r.IRSNO = number(q.value(18));
        r.ISLTUR = text(q.value(19));
        r.ISLTAR = q.value(20).toDate();
        r.SD = int(number(q.value(21)));
        r.TAKNO = int(number(q.value(22)));
        r.ICRANO = number(q.value(23));
        r.EICRNO = number(q.value(24));
        r.ETUTAR = Money::fromVariant(q.value(25));
        rows.append(r);
    }
    return rows;
}

Money archiveTotal(const QList<ArchiveRow>& rows)
{
    Money sum;
    for (const ArchiveRow& r : rows) sum += r.TUTAR + r.KDV;
    return sum;
}

// The schedule's archive count and total T, read with the base columns only.
void readArchiveTotals(db::Connection& c, const Filters& f, ScheduleTotals& t)
{
    t.archiveCount = 0;
    t.archived = Money();
    db::Query a(c, "SELECT TUTAR,KDV FROM ESTHK WHERE " + f.archive);
    a.bind(f.archiveParams).exec();
    while (a.next()) {
        ++t.archiveCount;
        t.archived += Money::fromVariant(a.value(0)) + Money::fromVariant(a.value(1));
    }
}

// Whether the schedule is still as the cancel command saw it when it chose its method.
bool sameTotals(const ScheduleTotals& a, const ScheduleTotals& b)
{
    return a.paidCount == b.paidCount && a.unpaidCount == b.unpaidCount && a.paid == b.paid &&
           a.unpaid == b.unpaid && a.archiveCount == b.archiveCount && a.archived == b.archived;
}

// Puts archived lines back into the ledger, voucher by voucher. A voucher of the taxpayer that
// still exists takes its lines back (whatever its THSDUR) and its TUTAR becomes the sum of its
// lines; any other gets its header again, under its own number or, for a restructuring whose
// number another voucher holds now, under a new one (likewise for a line number). Every
// restored line is unpaid with GEC 0 and keeps its due date, period, account, amounts, link,
// instalment number and enforcement columns.
void restoreArchive(const UndoContext& ctx, const UndoRow& row, const QList<ArchiveRow>& rows,
                    const std::function<QString(const ArchivedVoucher&)>& description)
{
    db::Connection& c = ctx.connection;
    const bool drawNew = !memberOf(row.member).plan;
    db::Query findVoucher(c, "SELECT TUR,TEKSICNO,MUKNO FROM TAHAK WHERE THKFISNO=:F");
    db::Query insertHeader(c, "INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,THSDUR,TARIH,MUKNO,DUZ,ACIK,TUTAR,THKTUR,"
                              "USRNO,TAKFISNO,YFISNO,IRSNO) VALUES(:TUR,:TFN,:TSN,:THSD,:TAR,:ABNO,:DUZ,:ACK,:TUT,"
                              ":TT,:USR,0,0,:IRS)");
    db::Query insertLine(c, "INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,HARNO,MUKNO,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,GEC,"
                            "ILGNO,THSFISNO,MAKNO,BELGENO,TAKFISNO,YFISNO,YTAKNO,TAKNO,ICRANO,EICRNO,ETUTAR) "
                            "VALUES(:TUR,:TFN,:TSN,:THN,:ABNO,:VTR,:YL,:DN,:YH,:TUT,:KD,0,:ILG,0,0,0,0,0,0,:TAKNO,"
                            ":ICR,:EICR,:ETUT)");
    // The line numbers other rows hold now, asked in runs rather than line by line.
    QSet<qint64> takenLines;
    if (drawNew) {
        constexpr int kRun = 100;
        for (qsizetype from = 0; from < rows.size(); from += kRun) {
            const qsizetype n = std::min<qsizetype>(kRun, rows.size() - from);
            QStringList marks;
            db::Params p;
            for (qsizetype i = 0; i < n; ++i) {
                marks << QStringLiteral(":H%1").arg(i);
                p.append({QStringLiteral("H%1").arg(i), rows[from + i].HARNO});
            }
            db::Query taken(c, "SELECT HARNO FROM THKTHS WHERE HARNO IN (" + marks.join(',') + ")");
            taken.bind(p).exec();
            while (taken.next()) takenLines.insert(number(taken.value(0)));
        }
    }
    QList<qint64> touched;
    for (const ArchivedVoucher& g : archivedVouchers(rows)) {
        qint64 N = g.THKFISNO;
        bool join = false;
        findVoucher.bind("F", N).exec();
        if (findVoucher.next()) {
            if (text(findVoucher.value(0)) == row.TUR && number(findVoucher.value(1)) == row.TEKSICNO &&
                number(findVoucher.value(2)) == row.MUKNO)
                join = true;
            else if (drawNew)
                N = c.nextGeneratorValue("THKFISNO");
            else
                throw std::runtime_error("voucher number " + std::to_string(N) + " belongs to another voucher");
        }
        if (!join) {
            const QString THSDUR = g.THSDUR == QLatin1String("A") ? QStringLiteral("A") : QStringLiteral("T");
            insertHeader.bind({{"TUR", row.TUR},
                               {"TFN", N},
                               {"TSN", row.TEKSICNO},
                               {"THSD", THSDUR},
                               {"TAR", dateValue(g.THKTAR)},
                               {"ABNO", row.MUKNO},
                               {"DUZ", ledger::issuerText(ctx.settings.LoggedInUserName)},
                               {"ACK", description(g).left(100)},
                               {"TUT", g.total().toVariant()},
                               {"TT", g.THKTUR},
                               {"USR", ctx.settings.LoggedInUserNo},
                               {"IRS", g.IRSNO}});
            insertHeader.exec();
        }
        for (const ArchiveRow& r : g.rows) {
            qint64 H = r.HARNO;
            if (drawNew && takenLines.contains(H)) H = c.nextGeneratorValue("HARNO");
            insertLine.bind({{"TUR", row.TUR},
                             {"TFN", N},
                             {"TSN", row.TEKSICNO},
                             {"THN", H},
                             {"ABNO", row.MUKNO},
                             {"VTR", dateValue(r.VTAR)},
                             {"YL", r.YIL},
                             {"DN", r.DONEM},
                             {"YH", r.YHKOD},
                             {"TUT", r.TUTAR.toVariant()},
                             {"KD", r.KDV.toVariant()},
                             {"ILG", r.ILGNO},
                             {"TAKNO", r.TAKNO},
                             {"ICR", r.ICRANO},
                             {"EICR", r.EICRNO},
                             {"ETUT", r.ETUTAR.toVariant()}});
            insertLine.exec();
        }
        if (join && !touched.contains(N)) touched.append(N);
    }
    // A header that took lines back carries exactly the sum of all its lines.
    db::Query lines(c, "SELECT TUTAR,KDV FROM THKTHS WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO=:F");
    db::Query setTotal(c, "UPDATE TAHAK SET TUTAR=:TUT WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO=:F");
    for (qint64 N : touched) {
        const db::Params key = {{"TT", row.TUR}, {"TSN", row.TEKSICNO}, {"MN", row.MUKNO}, {"F", N}};
        lines.bind(key).exec();
        Money sum;
        while (lines.next()) sum += Money::fromVariant(lines.value(0)) + Money::fromVariant(lines.value(1));
        setTotal.bind(key).bind("TUT", sum.toVariant());
        if (setTotal.exec().rowsAffected() != 1) throw std::runtime_error("a restored voucher's total was not set");
    }
}

// The unpaid lines of the schedule go; every one must be one that was locked as unpaid.
void deleteUnpaidLines(db::Connection& c, const Filters& f, int expected)
{
    const int deleted =
        c.exec("DELETE FROM THKTHS WHERE " + f.lines + " AND (THSFISNO=0 OR THSFISNO IS NULL)", f.lineParams);
    if (deleted != expected) throw std::runtime_error("the schedule's unpaid lines changed meanwhile");
}

bool validRow(const UndoRow& row)
{
    return row.scheduleNo > 0 && row.MUKNO > 0;
}

// The guard every command shares: only this system's revenue type is ever changed, and a row
// that names no schedule does nothing.
std::optional<UndoResult> refused(const UndoRow& row)
{
    if (row.TUR != QLatin1String("2")) {
        shell::showWarning(kOtherRevenueType);
        return UndoResult{UndoOutcome::Refused, UndoMethod::None, {}, false};
    }
    if (!validRow(row)) return UndoResult{UndoOutcome::Refused, UndoMethod::None, {}, false};
    return std::nullopt;
}

QString withError(const QString& message, const QString& error)
{
    return error.isEmpty() ? message : message + "\n" + error;
}

UndoResult cancelAgainstPayments(const UndoContext& ctx, const UndoRow& row, const ScheduleTotals& seen,
                                 const QString& lawNo)
{
    db::Connection& c = ctx.connection;
    const Member& m = memberOf(row.member);
    const Filters f = filtersOf(row);
    UndoResult result{UndoOutcome::Done, UndoMethod::AgainstPayments, {}, true};
    try {
        // The archive's marking column (and what a restore needs) is added in units of its own,
        // before the unit of work.
        ensureArchiveColumns(c);
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        const QList<ScheduleLine> lines = lockSchedule(c, f);
        ScheduleTotals now = totalsOf(lines);
        const QList<ArchiveRow> archive = readArchive(c, f);
        now.archiveCount = int(archive.size());
        now.archived = archiveTotal(archive);
        if (!sameTotals(now, seen) || now.unpaidCount == 0 || now.archiveCount == 0)
            throw std::runtime_error("the schedule changed after its checks");
        step(ctx, UndoStep::Guarded);

        // The payments cover the archived vouchers (plan) or lines (restructuring) in order, as
        // long as they reach the running total; the first one they do not reach stops it.
        const Money P = now.paid;
        Money C;
        QSet<qint64> coveredLines;
        if (m.plan) {
            db::Query mark(c, "UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN");
            QList<qint64> order;
            QHash<qint64, Money> byVoucher;
            for (const ArchiveRow& r : archive) {
                if (!byVoucher.contains(r.THKFISNO)) order.append(r.THKFISNO);
                byVoucher[r.THKFISNO] += r.TUTAR + r.KDV;
            }
            for (qint64 voucher : order) {
                const Money total = byVoucher.value(voucher);
                if (P < C + total) break;
                C += total;
                mark.bind(f.archiveParams).bind("TFN", voucher).exec();
                for (const ArchiveRow& r : archive)
                    if (r.THKFISNO == voucher) coveredLines.insert(r.HARNO);
            }
        } else {
            db::Query mark(c, "UPDATE ESTHK SET SD=1 WHERE " + f.archive + " AND THKFISNO=:TFN AND HARNO=:HN");
            for (const ArchiveRow& r : archive) {
                const Money total = r.TUTAR + r.KDV;
                if (P < C + total) break;
                C += total;
                mark.bind(f.archiveParams).bind("TFN", r.THKFISNO).bind("HN", r.HARNO);
                if (mark.exec().rowsAffected() != 1) throw std::runtime_error("an archive row was marked twice");
                coveredLines.insert(r.HARNO);
            }
        }
        step(ctx, UndoStep::Marked);

        QList<ArchiveRow> uncovered;
        for (const ArchiveRow& r : archive)
            if (!coveredLines.contains(r.HARNO)) uncovered.append(r);
        restoreArchive(ctx, row, uncovered, [&m](const ArchivedVoucher&) { return m.cancelText; });
        step(ctx, UndoStep::Restored);

        deleteUnpaidLines(c, f, now.unpaidCount);
        // The schedule's voucher keeps its paid instalments and carries exactly their sum.
        if (c.exec("UPDATE TAHAK SET TUTAR=:TUT WHERE " + f.lines, f.lineParams + db::Params{{"TUT", P.toVariant()}}) <
            1)
            throw std::runtime_error("the schedule's voucher is missing");
        step(ctx, UndoStep::ScheduleRemoved);

        const int removed =
            c.exec("DELETE FROM ESTHK WHERE " + f.archive + " AND (SD<>1 OR SD IS NULL)", f.archiveParams);
        if (removed != uncovered.size()) throw std::runtime_error("the archive changed meanwhile");
        step(ctx, UndoStep::ArchiveRemoved);

        writeAudit(ctx, row, QStringLiteral("Mük No:"), lawNo);
        step(ctx, UndoStep::Audited);
        unit.commit();
    } catch (const std::exception& e) {
        result.outcome = UndoOutcome::Failed;
        result.error = QString::fromStdString(e.what());
        shell::showWarning(withError(kCancelFailed, result.error));
        return result;
    }
    shell::showInformation(kCancelDone);
    return result;
}

} // namespace

QString lawOfRestructuringDate(const QDate& date)
{
    // The law windows of the taxpayer-centred screen; outside every window no law.
    return KANUNBIL(date, LawInUse{}).CurrentLawNo;
}

ScheduleTotals scheduleTotals(db::Connection& connection, const UndoRow& row)
{
    const Filters f = filtersOf(row);
    ScheduleTotals t;
    db::Query q(connection, "SELECT THSFISNO,TUTAR,KDV FROM THKTHS WHERE " + f.lines);
    q.bind(f.lineParams).exec();
    while (q.next()) {
        const Money total = Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
        if (number(q.value(0)) > 0) {
            ++t.paidCount;
            t.paid += total;
        } else {
            ++t.unpaidCount;
            t.unpaid += total;
        }
    }
    readArchiveTotals(connection, f, t);
    return t;
}

bool cancelsAgainstPayments(const UndoRow& row, const ScheduleTotals& t)
{
    // The remaining amount is what the lines still owe; the list by law without "Hesap" and the
    // taxpayer-centred screen also want the archive to reach what was paid.
    const bool paidToo = memberOf(row.member).paidMustBeCovered ||
                         (row.member == ScheduleMember::RestructuringByLaw && !row.accountTicked);
    if (t.archiveCount == 0) return false;
    if (t.archived < t.unpaid) return false;
    return !paidToo || t.archived >= t.paid;
}

UndoResult deleteSchedule(const UndoContext& ctx, const UndoRow& row)
{
    UndoResult result{UndoOutcome::Done, UndoMethod::Deletion, {}, true};
    if (const auto stop = refused(row)) return *stop;
    const Member& m = memberOf(row.member);
    if (!shell::askYesNo(m.deleteQuestion)) return {UndoOutcome::Declined, UndoMethod::None, {}, true};
    const QString lawNo = lawNoOf(ctx, row);
    const Filters f = filtersOf(row);
    db::Connection& c = ctx.connection;
    bool noArchive = false;
    try {
        ensureArchiveColumns(c);
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        const QList<ScheduleLine> lines = lockSchedule(c, f);
        const ScheduleTotals totals = totalsOf(lines);
        if (totals.paidCount > 0) {
            unit.rollback();
            shell::showWarning(kSchedulePaid);
            return {UndoOutcome::Refused, UndoMethod::None, {}, false};
        }
        const QList<ArchiveRow> archive = readArchive(c, f);
        step(ctx, UndoStep::Guarded);
        if (archive.isEmpty()) {
            unit.rollback();
            noArchive = true;
        } else {
            const QString blankText = m.plan ? QString() : lawNo + QStringLiteral(" Yapılandırma İptali");
            restoreArchive(ctx, row, archive, [&blankText](const ArchivedVoucher& g) {
                return g.ACIK.trimmed().isEmpty() ? blankText : g.ACIK;
            });
            step(ctx, UndoStep::Restored);
            deleteUnpaidLines(c, f, totals.unpaidCount);
            c.exec("DELETE FROM TAHAK WHERE " + f.lines, f.lineParams);
            step(ctx, UndoStep::ScheduleRemoved);
            if (c.exec("DELETE FROM ESTHK WHERE " + f.archive, f.archiveParams) != archive.size())
                throw std::runtime_error("the archive changed meanwhile");
            step(ctx, UndoStep::ArchiveRemoved);
            writeAudit(ctx, row, m.auditPrefix, lawNo);
            step(ctx, UndoStep::Audited);
            unit.commit();
        }
    } catch (const std::exception& e) {
        result.outcome = UndoOutcome::Failed;
        result.error = QString::fromStdString(e.what());
        shell::showWarning(withError(kDeleteFailed, result.error));
        return result;
    }
    if (noArchive) {
        shell::showWarning(kNoArchive);
        if (!shell::askYesNo(m.conversionQuestion)) return {UndoOutcome::Declined, UndoMethod::None, {}, false};
        UndoResult converted = convertSchedule(ctx, row);
        converted.requery = false;
        return converted;
    }
    return result;
}

UndoResult convertSchedule(const UndoContext& ctx, const UndoRow& row)
{
    return convertScheduleAsSeen(ctx, row, nullptr);
}

UndoResult convertScheduleAsSeen(const UndoContext& ctx, const UndoRow& row, const ScheduleTotals* seen)
{
    UndoResult result{UndoOutcome::Done, UndoMethod::Conversion, {}, true};
    if (const auto stop = refused(row)) return *stop;
    const Member& m = memberOf(row.member);
    const QString lawNo = lawNoOf(ctx, row);
    const Filters f = filtersOf(row);
    db::Connection& c = ctx.connection;
    try {
        db::Transaction unit(c);
        step(ctx, UndoStep::UnitStarted);
        const QList<ScheduleLine> lines = lockSchedule(c, f);
        ScheduleTotals totals = totalsOf(lines);
        if (seen) readArchiveTotals(c, f, totals);
        step(ctx, UndoStep::Guarded);
        if (totals.unpaidCount == 0) {
            unit.rollback();
            shell::showWarning(kAllPaid);
            return {UndoOutcome::Refused, UndoMethod::None, {}, false};
        }
        // The cancel command chose this method on what it read before its question; a payment
        // or an archive change since then could make the other method the right one.
        if (seen && !sameTotals(totals, *seen)) throw std::runtime_error("the schedule changed after its checks");
        // D: the date of the schedule's voucher (the row's date when the voucher is gone).
        QDate D = c.scalar("SELECT TARIH FROM TAHAK WHERE " + f.lines, f.lineParams).toDate();
        if (!D.isValid()) D = row.TARIH;
        const qint64 V = c.nextGeneratorValue("THKFISNO");

        if (totals.paidCount > 0)
            c.exec("UPDATE TAHAK SET YFISNO=0,TUTAR=:TUT WHERE " + f.lines,
                   f.lineParams + db::Params{{"TUT", totals.paid.toVariant()}});
        else
            // Nothing paid stays on it: an empty schedule voucher would stay listed for ever.
            c.exec("DELETE FROM TAHAK WHERE " + f.lines, f.lineParams);
        const int moved = c.exec("UPDATE THKTHS SET THKFISNO=:V,VTAR=:VT," + f.column + "=0 WHERE " + f.lines +
                                     " AND (THSFISNO=0 OR THSFISNO IS NULL)",
                                 f.lineParams + db::Params{{"V", V}, {"VT", dateValue(D)}});
        if (moved != totals.unpaidCount) throw std::runtime_error("the schedule's unpaid lines changed meanwhile");
        c.exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,THSDUR,TARIH,MUKNO,DUZ,ACIK,TUTAR,THKTUR,USRNO," + f.column +
                   ") VALUES(:TUR,:TFN,:TSN,'A',:TAR,:ABNO,:DUZ,:ACK,:TUT,'',:USR,0)",
               {{"TUR", row.TUR},
                {"TFN", V},
                {"TSN", row.TEKSICNO},
                {"TAR", dateValue(D)},
                {"ABNO", row.MUKNO},
                {"DUZ", ledger::issuerText(ctx.settings.LoggedInUserName)},
                {"ACK", m.cancelText},
                {"TUT", totals.unpaid.toVariant()},
                {"USR", ctx.settings.LoggedInUserNo}});
        step(ctx, UndoStep::ScheduleRemoved);
        writeAudit(ctx, row, QStringLiteral("Mük No:"), lawNo);
        step(ctx, UndoStep::Audited);
        unit.commit();
    } catch (const std::exception& e) {
        result.outcome = UndoOutcome::Failed;
        result.error = QString::fromStdString(e.what());
        shell::showWarning(withError(kCancelFailed, result.error));
        return result;
    }
    shell::showInformation(kCancelDone);
    return result;
}

UndoResult cancelSchedule(const UndoContext& ctx, const UndoRow& row)
{
    if (const auto stop = refused(row)) return *stop;
    const Member& m = memberOf(row.member);
    ScheduleTotals totals;
    try {
        totals = scheduleTotals(ctx.connection, row);
    } catch (const std::exception& e) {
        shell::showUnexpectedError(QString::fromStdString(e.what()));
        return {UndoOutcome::Failed, UndoMethod::None, QString::fromStdString(e.what()), false};
    }
    if (totals.paidCount == 0) {
        shell::showWarning(kNothingPaid);
        return {UndoOutcome::Refused, UndoMethod::None, {}, false};
    }
    const QString lawNo = lawNoOf(ctx, row);
    if (totals.unpaidCount == 0) {
        shell::showWarning(kAllPaid);
        return {UndoOutcome::Refused, UndoMethod::None, {}, false};
    }
    if (totals.archiveCount == 0) shell::showWarning(kNoArchive);
    if (cancelsAgainstPayments(row, totals)) {
        if (!shell::askYesNo(m.cancelQuestion)) return {UndoOutcome::Declined, UndoMethod::AgainstPayments, {}, true};
        return cancelAgainstPayments(ctx, row, totals, lawNo);
    }
    if (!shell::askYesNo(m.conversionQuestion)) return {UndoOutcome::Declined, UndoMethod::Conversion, {}, false};
    return convertScheduleAsSeen(ctx, row, &totals);
}

} // namespace rescheduling
