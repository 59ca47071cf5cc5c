#include "rescheduling/instalment_save.h"

#include "ledger/ledger.h"
#include "platform/db/connection.h"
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
                   "(THSFISNO<>0 OR ICRANO<>0 OR YFISNO<>0 OR TAKFISNO<>0)) ORDER BY HARNO, TUR");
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

// A block of line numbers drawn at once (Firebird); 0 where each number is drawn by itself.
qint64 reserveLineNumbers(db::Connection& c, qsizetype count)
{
    if (c.type() != db::DbType::Firebird || count <= 0) return 0;
    const qint64 last =
        c.scalar("SELECT GEN_ID(GEN_HARNO, " + QString::number(count) + ") FROM RDB$DATABASE").toLongLong();
    return last - count + 1;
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
    ensureArchiveColumns(connection);

    db::Transaction unit(connection);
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

    // The plan's lines, and its voucher carrying their sum.
    const QList<LinePart> parts = planParts(in.accounts, in.options, in.N, in.firstDate);
    Money total;
    for (const LinePart& p : parts) total += p.lineTUTAR() + p.vat;
    const qint64 THKFISNO = connection.nextGeneratorValue("THKFISNO");
    connection.exec("INSERT INTO TAHAK(TUR,THKFISNO,TEKSICNO,THSDUR,TARIH,MUKNO,DUZ,ACIK,TUTAR,THKTUR,USRNO,YFISNO,"
                    "TAKFISNO,IRSNO) VALUES(:TUR,:TFN,:TSN,:THSD,:TAR,:ABNO,:DUZ,:ACK,:TUT,:TT,:USR,:YF,:TF,:IRS)",
                    {{"TUR", in.TUR},
                     {"TFN", THKFISNO},
                     {"TSN", in.TEKSICNO},
                     {"THSD", QStringLiteral("A")},
                     {"TAR", in.TARIH},
                     {"ABNO", in.MUKNO},
                     {"DUZ", ledger::issuerText(in.DUZ)},
                     {"ACK", kPlanVoucherText},
                     {"TUT", total.toVariant()},
                     {"TT", QString()},
                     {"USR", in.USRNO},
                     {"YF", 0},
                     {"TF", in.TAKFISNO},
                     {"IRS", 0}});
    db::Query insert(connection,
                     "INSERT INTO THKTHS(TUR,THKFISNO,TEKSICNO,HARNO,MUKNO,VTAR,YIL,DONEM,YHKOD,TUTAR,KDV,GEC,ILGNO,"
                     "THSFISNO,MAKNO,BELGENO,TAKFISNO,YFISNO,YTAKNO,TAKNO,TEFE,KATS,ICRANO) VALUES(:TUR,:TFN,:TSN,:THN,"
                     ":ABNO,:VTR,:YL,:DN,:YH,:TUT,:KD,:GC,:ILG,:THSF,:MK,:BLG,:TAK,:YF,:YTAK,:TAKNO,:TEFE,:KATS,:ICR)");
    qint64 nextHARNO = reserveLineNumbers(connection, parts.size());
    for (const LinePart& p : parts) {
        insert.bind({{"TUR", in.TUR},
                     {"TFN", THKFISNO},
                     {"TSN", in.TEKSICNO},
                     {"THN", nextHARNO > 0 ? nextHARNO++ : connection.nextGeneratorValue("HARNO")},
                     {"ABNO", in.MUKNO},
                     {"VTR", p.VTAR},
                     {"YL", p.YIL},
                     {"DN", p.DONEM},
                     {"YH", p.YHKOD},
                     {"TUT", p.lineTUTAR().toVariant()},
                     {"KD", p.vat.toVariant()},
                     {"GC", 0.0},
                     {"ILG", 0},
                     {"THSF", 0},
                     {"MK", 0},
                     {"BLG", 0},
                     {"TAK", in.TAKFISNO},
                     {"YF", 0},
                     {"YTAK", 0},
                     {"TAKNO", p.TAKNO},
                     {"TEFE", p.charge.toVariant()},
                     {"KATS", p.deferral.toVariant()},
                     {"ICR", 0}});
        insert.exec();
    }

    // The replaced lines go, each still open, each exactly once.
    db::Query remove(connection,
                     "DELETE FROM THKTHS WHERE TUR=:TT AND MUKNO=:MN AND TEKSICNO=:TSN AND THKFISNO=:TFN AND HARNO=:HN "
                     "AND (THSFISNO=0 OR THSFISNO IS NULL) AND (YFISNO=0 OR YFISNO IS NULL) AND (ICRANO=0 OR ICRANO IS "
                     "NULL) AND (TAKFISNO=0 OR TAKFISNO IS NULL)");
    QList<qint64> touched;
    for (const GatheredLine& l : locked) {
        remove.bind({{"TT", in.TUR}, {"MN", in.MUKNO}, {"TSN", in.TEKSICNO}, {"TFN", l.THKFISNO}, {"HN", l.HARNO}});
        if (remove.exec().rowsAffected() != 1) throw std::runtime_error("a replaced line was not removed");
        if (!touched.contains(l.THKFISNO)) touched.append(l.THKFISNO);
    }
    // Only the vouchers the plan touched change: emptied ones go, the others carry their
    // remaining lines.
    const QHash<qint64, VoucherLines> remaining = taxpayerVoucherLines(connection, in.TUR, in.TEKSICNO, in.MUKNO);
    db::Query dropVoucher(connection, "DELETE FROM TAHAK WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO=:TFN");
    db::Query setTotal(connection,
                       "UPDATE TAHAK SET TUTAR=:TUT WHERE TUR=:TT AND TEKSICNO=:TSN AND MUKNO=:MN AND THKFISNO=:TFN");
    for (qint64 voucher : touched) {
        const db::Params key = {{"TT", in.TUR}, {"TSN", in.TEKSICNO}, {"MN", in.MUKNO}, {"TFN", voucher}};
        const auto it = remaining.find(voucher);
        if (it == remaining.end()) {
            dropVoucher.bind(key).exec();
        } else {
            setTotal.bind(key).bind("TUT", it->sum.toVariant()).exec();
        }
    }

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
