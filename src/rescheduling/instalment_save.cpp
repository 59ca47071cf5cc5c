#include "rescheduling/instalment_save.h"

#include "ledger/ledger.h"
#include "ledger/postings.h"
#include "ledger/schedules.h"
#include "platform/db/connection.h"
#include "registry/held_taxpayer.h"
#include "rescheduling/archive.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QVariant>
#include <stdexcept>

namespace rescheduling {

namespace {

struct LinesChanged {};

// What the save must leave alone, as text: the taxpayer's lines of other revenue types and the
// lines of the plan's type that are not open (paid, planned, restructured, under enforcement).
QStringList untouchedLedger(db::Connection& c, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO, qint64 newVoucher)
{
    QStringList rows;
    db::Query q(c, "SELECT TUR,THKFISNO,HARNO,TUTAR,KDV,GEC,THSFISNO,TAKFISNO,TAKNO,YFISNO,ICRANO,VTAR FROM THKTHS "
                   "WHERE TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO<>:NEW AND (TUR<>:PT OR "
                   "(NOT " + ledger::openLineSql() + " OR ICRANO<>0 OR YFISNO<>0 OR TAKFISNO<>0)) ORDER BY HARNO, TUR");
    q.bind({{"TSN", TEKSICNO}, {"MN", MUKNO}, {"NEW", newVoucher}, {"PT", TUR}}).exec();
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < 12; ++i) cells << q.value(i).toString();
        rows << cells.join('|');
    }
    db::Query v(c, "SELECT TUR,THKFISNO,TUTAR,IRSNO FROM TAHAK WHERE TEKSICNO=:TSN AND MUKNO=:MN AND TUR<>:PT "
                   "ORDER BY THKFISNO, TUR");
    v.bind({{"TSN", TEKSICNO}, {"MN", MUKNO}, {"PT", TUR}}).exec();
    while (v.next()) rows << "V" + v.value(0).toString() + '|' + v.value(1).toString() + '|' + v.value(2).toString();
    return rows;
}

struct VoucherLines {
    int count = 0;
    Money sum;
};

// The lines of every voucher of the taxpayer in the revenue type, summed exactly.
QHash<qint64, VoucherLines> taxpayerVoucherLines(db::Connection& c, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    db::Query q(c, "SELECT THKFISNO,TUTAR,KDV FROM THKTHS WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN");
    q.bind({{"TT", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
    QHash<qint64, VoucherLines> vouchers;
    while (q.next()) {
        VoucherLines& v = vouchers[q.value(0).toLongLong()];
        ++v.count;
        v.sum += Money::fromVariant(q.value(1)) + Money::fromVariant(q.value(2));
    }
    return vouchers;
}

// Every voucher given that still exists must carry the sum of its lines.
void checkVoucherTotals(db::Connection& c, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                        const QList<qint64>& vouchers)
{
    const QHash<qint64, VoucherLines> lines = taxpayerVoucherLines(c, TUR, TEKSICNO, MUKNO);
    db::Query q(c, "SELECT THKFISNO,TUTAR FROM TAHAK WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN");
    q.bind({{"TT", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}}).exec();
    while (q.next()) {
        const qint64 number = q.value(0).toLongLong();
        if (!vouchers.contains(number)) continue;
        if (Money::fromVariant(q.value(1)) != lines.value(number).sum)
            throw std::runtime_error("voucher total differs from its lines: " + std::to_string(number));
    }
}

bool sameLines(const QList<GatheredLine>& shown, const QList<GatheredLine>& locked)
{
    if (shown.size() != locked.size()) return false;
    QHash<qint64, const GatheredLine*> byNumber;
    for (const GatheredLine& l : locked) byNumber.insert(l.HARNO, &l);
    for (const GatheredLine& l : shown) {
        const GatheredLine* other = byNumber.value(l.HARNO);
        if (!other || !l.sameLedgerState(*other)) return false;
    }
    return true;
}

ArchiveRow archiveRowOf(const GatheredLine& l, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO)
{
    ArchiveRow r;
    r.TUR = TUR;
    r.TEKSICNO = TEKSICNO;
    r.MUKNO = MUKNO;
    r.HARNO = l.HARNO;
    r.THKFISNO = l.THKFISNO;
    r.THKTAR = l.TARIH;
    r.THKTUR = l.THKTUR;
    r.THSDUR = l.THSDUR;
    r.VTAR = l.VTAR;
    r.YIL = l.YIL;
    r.DONEM = l.DONEM;
    r.YHKOD = l.YHKOD;
    r.TUTAR = l.TUTAR;
    r.KDV = l.KDV;
    r.ILGNO = l.ILGNO;
    r.YFISNO = l.YFISNO;
    r.ACIK = l.voucherACIK;
    r.IRSNO = l.IRSNO;
    r.TAKNO = l.TAKNO;
    r.ICRANO = l.ICRANO;
    r.EICRNO = l.EICRNO;
    r.ETUTAR = l.ETUTAR;
    r.YTAKNO = l.YTAKNO;
    r.TEFE = l.TEFE;
    r.KATS = l.KATS;
    return r;
}

} // namespace

QString saveGuardMessage(const DebtTotals& debt, const PlanTotals& plan, const QDate& voucherDate)
{
    if (plan.PlanTotal().isZero()) return kNoPlanRows;
    if (plan.PlanPrincipal != debt.DebtPrincipal) return kPrincipalMismatch;
    if (!voucherDate.isValid()) return kWrongVoucherDate;
    return {};
}

SaveResult KAYITISLEMI(db::Connection& connection, const PlanSaveInput& in)
{
    if (in.N < 1 || in.N > kMaxInstalments) throw std::invalid_argument("instalment count out of range");
    if (in.lines.isEmpty()) throw std::invalid_argument("a plan without lines");

    db::Transaction unit(connection);
    // The taxpayer and his person held first (registry/held_taxpayer.h): the plan's voucher goes
    // under numbers no delete or renumbering on another desk can change meanwhile.
    registry::holdTaxpayer(connection, in.MUKNO, in.TEKSICNO);
    const QList<GatheredLine> locked = selectOpenLines(connection, in.TUR, in.TEKSICNO, in.MUKNO, in.today, true);
    if (!sameLines(in.lines, locked)) {
        unit.rollback();
        return {SaveOutcome::LinesChanged, 0};
    }
    const QStringList before = untouchedLedger(connection, in.TUR, in.TEKSICNO, in.MUKNO, -1);

    // The archive: exactly the locked lines the plan removes.
    QList<ArchiveRow> archive;
    for (const GatheredLine& l : locked) archive.append(archiveRowOf(l, in.TUR, in.TEKSICNO, in.MUKNO));
    writeInstalmentArchive(connection, archive, in.TAKFISNO, in.today);
    if (in.afterArchive) in.afterArchive();

    // The plan's voucher and its lines; the voucher carries their sum.
    const QList<LinePart> parts = planParts(in.accounts, in.options, in.N, in.firstDate);
    ledger::VoucherHeader header;
    header.TUR = in.TUR;
    header.TEKSICNO = in.TEKSICNO;
    header.MUKNO = in.MUKNO;
    header.TARIH = in.TARIH;
    header.THSDUR = QStringLiteral("A");
    header.DUZ = in.DUZ;
    header.ACIK = kPlanVoucherText;
    header.USRNO = in.USRNO;
    header.TAKFISNO = in.TAKFISNO;
    QList<ledger::LedgerLine> lines;
    QList<ledger::LineExtras> extras;
    for (const LinePart& p : parts) {
        ledger::LedgerLine l;
        l.VTAR = p.VTAR;
        l.YIL = p.YIL;
        l.DONEM = p.DONEM;
        l.YHKOD = p.YHKOD;
        l.TUTAR = p.lineTUTAR();
        l.KDV = p.vat;
        l.TAKFISNO = in.TAKFISNO;
        l.TAKNO = p.TAKNO;
        lines.append(l);
        extras.append({p.charge, p.deferral, {}, {}});
    }
    const qint64 THKFISNO = ledger::addVoucher(connection, header, lines, extras).THKFISNO;

    // The replaced lines go, each still open, each exactly once; only the vouchers the plan
    // touched change: emptied ones go, the others carry their remaining lines.
    QList<ledger::ReplacedLine> replaced;
    for (const GatheredLine& l : locked) replaced.append({l.THKFISNO, l.HARNO});
    const ledger::LinesReplaced removed =
        ledger::removeLinesReplacedByPlan(connection, in.TUR, in.TEKSICNO, in.MUKNO, replaced);
    if (!removed.done()) throw std::runtime_error("a replaced line was not removed");
    const QList<qint64>& touched = removed.vouchers;

    // The ledger check: the plan's voucher carries its lines, nothing frozen and nothing of
    // another revenue type changed.
    QList<qint64> checked = touched;
    checked.append(THKFISNO);
    checkVoucherTotals(connection, in.TUR, in.TEKSICNO, in.MUKNO, checked);
    if (untouchedLedger(connection, in.TUR, in.TEKSICNO, in.MUKNO, THKFISNO) != before)
        throw std::runtime_error("the save changed a line it must leave alone");
    unit.commit();
    return {SaveOutcome::Saved, THKFISNO};
}

} // namespace rescheduling
