#include "ledger/owed_today.h"

#include "common/codes.h"
#include "ledger/ledger.h"
#include "platform/db/connection.h"

namespace ledger {

namespace {

const QString kPaidLineByLine = QStringLiteral("A");

} // namespace

bool owedToday(const OwedLine& line)
{
    if (line.THSFISNO > 0 || line.ICRANO > 0 || !line.hasVoucher) return false;
    const QString mode = line.THSDUR.trimmed();
    if (mode.isEmpty()) return false;
    return !heldByPlan(mode, line.TAKFISNO);
}

bool heldByPlan(const QString& THSDUR, qint64 TAKFISNO)
{
    return TAKFISNO > 0 && THSDUR.trimmed() != kPaidLineByLine;
}

QString heldByPlanSql(const QString& line)
{
    const QString l = line + QLatin1Char('.');
    return "CASE WHEN COALESCE(" + l + "TAKFISNO,0)>0 AND NOT EXISTS (SELECT 1 FROM TAHAK PV WHERE PV.TUR=" + l +
           "TUR AND PV.TEKSICNO=" + l + "TEKSICNO AND PV.MUKNO=" + l + "MUKNO AND PV.THKFISNO=" + l +
           "THKFISNO AND PV.THSDUR='" + kPaidLineByLine + "') THEN 1 ELSE 0 END";
}

QString owedTodaySql(const QString& line, const QString& voucher)
{
    const QString l = line + QLatin1Char('.');
    const QString v = voucher + QLatin1Char('.');
    return openLineSql(line) + " AND COALESCE(" + l + "ICRANO,0)<=0 AND COALESCE(" + v + "THSDUR,'')<>'' AND (" + v +
           "THSDUR='" + kPaidLineByLine + "' OR COALESCE(" + l + "TAKFISNO,0)<=0)";
}

Money chargeBase(const Money& TUTAR, const Money& KDV)
{
    (void)KDV;   // VAT is not charged on: the charge is on the tax itself
    return TUTAR;
}

Money chargeBase(const OwedLine& line)
{
    return chargeBase(line.TUTAR, line.KDV);
}

QDate chargeDueDate(const QDate& VTAR, const QDate& voucherDate)
{
    return VTAR.isValid() ? VTAR : voucherDate;
}

QDate chargeDueDate(const OwedLine& line)
{
    return chargeDueDate(line.VTAR, line.hasVoucher ? line.voucherDate : QDate());
}

bool dueBefore(const QDate& due, const QDateTime& moment)
{
    if (!due.isValid() || !moment.isValid()) return false;
    // A moment of local time on another day decides by the date alone (no shift of the clocks
    // moves a midnight past a whole day); only a due date of the moment's own day needs its
    // midnight as a moment, whose making asks the system's time zone (a look at its file every
    // time): the lists charge thousands of lines a page.
    if (moment.timeSpec() == Qt::LocalTime && due != moment.date()) return due < moment.date();
    return QDateTime(due, QTime(0, 0)) < moment;
}

Money lateCharge(const QString& YHKOD, const Money& TUTAR, const Money& KDV, const QDate& due,
                 const QDateTime& dueBy, const QDate& calculation, const ChargeRule& charge)
{
    if (!charge || !calculation.isValid() || !dueBefore(due, dueBy)) return Money();
    // A credit, or a line with nothing on it, is not paid late.
    const Money base = chargeBase(TUTAR, KDV);
    if (base <= Money()) return Money();
    return charge(YHKOD, base, due, calculation);
}

Money chargeToday(const OwedLine& line, const QDateTime& now, const ChargeRule& charge)
{
    if (!owedToday(line)) return Money();
    return lateCharge(line.YHKOD, line.TUTAR, line.KDV, chargeDueDate(line), now, now.date(), charge);
}

OwedTotal owedTotal(const QList<OwedLine>& lines, const QDateTime& now, const ChargeRule& charge)
{
    OwedTotal t;
    for (const OwedLine& l : lines) {
        if (!owedToday(l)) continue;
        t.amount += l.amount();
        t.charge += chargeToday(l, now, charge);
        ++t.lines;
    }
    return t;
}

QList<OwedLine> readOwedLines(db::Connection& connection, qint64 TEKSICNO, qint64 MUKNO)
{
    // The taxpayer's key leads the ledger's primary key, so only his lines are read; the order
    // is sorted by the engine over those few lines.
    auto q = connection.prepare(
        "SELECT TH.HARNO, TH.THKFISNO, TH.YHKOD, TH.YIL, TH.DONEM, TH.VTAR, TH.TUTAR, TH.KDV, TH.THSFISNO, TH.ICRANO,"
        " TH.TAKFISNO, TH.YFISNO, T.TARIH, T.ACIK, T.THSDUR"
        " FROM THKTHS TH JOIN TAHAK T ON T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO AND T.MUKNO=TH.MUKNO"
        " AND T.THKFISNO=TH.THKFISNO"
        " WHERE TH.TUR=" ZERPA_OWN_TUR " AND TH.TEKSICNO=:TSN AND TH.MUKNO=:MUK AND " +
        owedTodaySql(QStringLiteral("TH"), QStringLiteral("T")) + " ORDER BY T.TARIH, TH.THKFISNO, TH.HARNO");
    q.bind("TSN", TEKSICNO).bind("MUK", MUKNO).exec();
    QList<OwedLine> lines;
    while (q.next()) {
        OwedLine l;
        l.TEKSICNO = TEKSICNO;
        l.MUKNO = MUKNO;
        l.HARNO = q.value(0).toLongLong();
        l.THKFISNO = q.value(1).toLongLong();
        l.YHKOD = q.value(2).toString();
        l.YIL = q.value(3).toString();
        l.DONEM = q.value(4).toInt();
        l.VTAR = q.value(5).toDate();
        l.TUTAR = Money::fromVariant(q.value(6));
        l.KDV = Money::fromVariant(q.value(7));
        l.THSFISNO = q.value(8).toLongLong();
        l.ICRANO = q.value(9).toLongLong();
        l.TAKFISNO = q.value(10).toLongLong();
        l.YFISNO = q.value(11).toLongLong();
        l.hasVoucher = true;
        l.voucherDate = q.value(12).toDate();
        l.voucherText = q.value(13).toString();
        l.THSDUR = q.value(14).toString().trimmed();
        lines.append(l);
    }
    return lines;
}

} // namespace ledger
