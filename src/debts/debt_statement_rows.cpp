#include "debts/debt_statement_rows.h"

#include "debts/open_debt_reader.h"
#include "ledger/owed_today.h"
#include "platform/db/connection.h"
#include "shell/owed_today_charge.h"
#include "platform/db/db_error.h"

#include <QHash>
#include <algorithm>
#include <stdexcept>
#include <tuple>

namespace debts {

namespace {

const QString kFillFailed = QStringLiteral("DİKKAT! Bilinmeyen Hata Oluştu");

// The columns every pass reads: the pass, the voucher's, the line's, the account name (line rows
// only), and the pass's own order within a voucher.
struct PassParts {
    const char* name;      // the text of the account name column
    const char* orderText; // S1: the line year (voucher rows)
    const char* orderInt;  // S2: the period (voucher rows) or the instalment (plan rows)
    const char* orderDate; // S3: the due date (voucher and plan rows)
};

const PassParts kParts[] = {
    {},
    {"CAST(NULL AS VARCHAR(42))", "TH.YIL", "CAST(TH.DONEM AS INTEGER)", "TH.VTAR"},
    {"H.YHADI", "CAST('' AS VARCHAR(4))", "CAST(0 AS INTEGER)", "CAST(NULL AS DATE)"},
    {"CAST(NULL AS VARCHAR(42))", "CAST('' AS VARCHAR(4))", "CAST(TH.TAKNO AS INTEGER)", "TH.VTAR"},
};

struct LineRead {
    int pass = 0;
    qint64 THKFISNO = 0;
    QString voucherTUR;
    qint64 voucherMUKNO = 0;
    qint64 TEKSICNO = 0;
    QDate TARIH;
    QString ACIK;
    qint64 voucherTAKFISNO = 0;
    qint64 voucherYFISNO = 0;
    qint64 HARNO = 0;
    QString lineTUR;
    qint64 lineMUKNO = 0;
    QString YHKOD;
    QString YIL;
    int DONEM = 0;
    QDate VTAR;
    Money TUTAR;
    Money KDV;
    bool paid = false;
    int TAKNO = 0;
    QString YHADI;   // pass 2 only
    QString THSDUR;  // the voucher's collection mode
    qint64 ICRANO = 0;
    qint64 lineTAKFISNO = 0;
    qint64 lineYFISNO = 0;

    // The line as the ledger's owed-today rule reads it.
    ledger::OwedLine owed() const
    {
        ledger::OwedLine o = owedLineOf(*this);
        o.TEKSICNO = TEKSICNO;
        o.MUKNO = lineMUKNO;
        o.THSFISNO = paid ? 1 : 0;
        o.TAKFISNO = lineTAKFISNO;
        o.YFISNO = lineYFISNO;
        o.hasVoucher = true;
        return o;
    }
};

LineRead readLine(const db::Query& q)
{
    LineRead l;
    l.pass = q.value(0).toInt();
    l.THKFISNO = q.value(1).toLongLong();
    l.voucherTUR = q.value(2).toString();
    l.voucherMUKNO = q.value(3).toLongLong();
    l.TEKSICNO = q.value(4).toLongLong();
    l.TARIH = q.value(5).toDate();
    l.ACIK = q.value(6).toString();
    l.voucherTAKFISNO = q.value(7).toLongLong();
    l.voucherYFISNO = q.value(8).toLongLong();
    l.HARNO = q.value(9).toLongLong();
    l.lineTUR = q.value(10).toString();
    l.lineMUKNO = q.value(11).toLongLong();
    l.YHKOD = q.value(12).toString();
    l.YIL = q.value(13).toString();
    l.DONEM = q.value(14).toInt();
    l.VTAR = q.value(15).toDate();
    l.TUTAR = Money::fromVariant(q.value(16));
    l.KDV = Money::fromVariant(q.value(17));
    // An empty collection number is no collection.
    l.paid = q.value(18).toLongLong() != 0;
    l.TAKNO = q.value(19).toInt();
    if (l.pass == 2) l.YHADI = q.value(20).toString();
    l.THSDUR = q.value(24).toString().trimmed();
    l.ICRANO = q.value(25).toLongLong();
    l.lineTAKFISNO = q.value(26).toLongLong();
    l.lineYFISNO = q.value(27).toLongLong();
    return l;
}

bool allTypes(const QString& revenueType)
{
    return revenueType.isEmpty() || revenueType == QLatin1String("0");
}

// The lines of one pass. Passes 1 and 3 take the key and the revenue type from the voucher,
// pass 2 from the line; lines belong to their voucher by voucher number and registry number.
// The line's registry number is compared in a form no index serves: else the engine joined
// each voucher's lines through the voucher-number index and the registry-number index at once,
// and for a public body of 20,000 lines under one registry number it walked all of them for
// every voucher.
// Parameter names carry the pass, since each branch binds its own.
QString passSelect(int pass, const StatementRequest& r)
{
    const bool taxpayer = r.kind == StatementKind::Taxpayer;
    const QString side = pass == 2 ? QStringLiteral("TH") : QStringLiteral("T");
    const QString p = QString::number(pass);
    const PassParts& parts = kParts[pass];
    QString sql = QStringLiteral("SELECT ") + p +
        QStringLiteral(",T.THKFISNO,T.TUR,T.MUKNO,T.TEKSICNO,T.TARIH,T.ACIK,T.TAKFISNO,T.YFISNO,"
                       "TH.HARNO,TH.TUR,TH.MUKNO,TH.YHKOD,TH.YIL,TH.DONEM,TH.VTAR,TH.TUTAR,TH.KDV,TH.THSFISNO,TH.TAKNO,") +
        parts.name + "," + parts.orderText + "," + parts.orderInt + "," + parts.orderDate +
        QStringLiteral(",T.THSDUR,TH.ICRANO,TH.TAKFISNO,TH.YFISNO FROM TAHAK T JOIN THKTHS TH ON(TH.THKFISNO=T.THKFISNO AND TH.TEKSICNO+0=T.TEKSICNO)");
    if (pass == 2) sql += QStringLiteral(" LEFT JOIN HESKOD H ON(H.TUR=TH.TUR AND H.YHKOD=TH.YHKOD)");
    sql += " WHERE " + side + (taxpayer ? ".MUKNO=:KEY" : ".TEKSICNO=:KEY") + p;
    if (!allTypes(r.revenueType)) sql += " AND " + side + ".TUR=:TUR" + p;
    // A voucher with an empty THSDUR is neither paid whole nor line by line: only its plan lines
    // are listed.
    if (pass == 1)
        sql += QStringLiteral(" AND T.THSDUR<>'A' AND T.THSDUR<>'' AND COALESCE(TH.TAKFISNO,0)=0 AND COALESCE(TH.YFISNO,0)=0");
    else if (pass == 2)
        sql += QStringLiteral(" AND T.THSDUR='A' AND COALESCE(TH.TAKFISNO,0)=0 AND COALESCE(TH.YFISNO,0)=0");
    else
        sql += QStringLiteral(" AND (TH.TAKFISNO>0 OR TH.YFISNO>0)");
    if (r.status != ListStatus::Accruals) sql += QStringLiteral(" AND COALESCE(TH.THSFISNO,0)=0");
    if (r.status == ListStatus::DueDebts) sql += " AND TH.VTAR<=:TODAY" + p;
    if (r.otherNumber != 0) sql += (taxpayer ? " AND TH.TEKSICNO=:OTHER" : " AND TH.MUKNO=:OTHER") + p;
    if (!r.year.isEmpty()) sql += " AND TH.YIL=:YIL" + p;
    return sql;
}

// Every pass in one statement, read in pass order, then by voucher date and voucher, then in the
// pass's own order.
db::Query statementQuery(db::Connection& connection, const StatementRequest& r, const QDate& today, int passes)
{
    QStringList branches;
    for (int pass = 1; pass <= passes; ++pass) branches << passSelect(pass, r);
    db::Query q = connection.prepare(branches.join(QStringLiteral(" UNION ALL ")) +
                                     QStringLiteral(" ORDER BY 1,6,2,22,23,24,10"));
    const bool taxpayer = r.kind == StatementKind::Taxpayer;
    for (int pass = 1; pass <= passes; ++pass) {
        const QString p = QString::number(pass);
        q.bind("KEY" + p, taxpayer ? r.StatementTaxpayerNo : r.StatementRegistryNo);
        if (!allTypes(r.revenueType)) q.bind("TUR" + p, r.revenueType);
        if (r.status == ListStatus::DueDebts) q.bind("TODAY" + p, today);
        if (r.otherNumber != 0) q.bind("OTHER" + p, r.otherNumber);
        if (!r.year.isEmpty()) q.bind("YIL" + p, r.year);
    }
    return q;
}

// The key of a voucher row (voucher, year, period, due date) or of a plan row (voucher, plan
// numbers, instalment, due date).
struct GroupKey {
    qint64 THKFISNO = 0;
    QString YIL;
    qint64 a = 0;
    qint64 b = 0;
    qint64 c = 0;
    qint64 due = 0;
    bool operator==(const GroupKey&) const = default;
};

size_t qHash(const GroupKey& k, size_t seed = 0)
{
    return qHashMulti(seed, k.THKFISNO, k.YIL, k.a, k.b, k.c, k.due);
}

class Filler {
public:
    Filler(const StatementRequest& request, const shell::RateCache& rates, const shell::CalculationSettings& settings,
           const QDateTime& now)
        : request_(request), rates_(rates), settings_(settings), now_(now),
          rule_(shell::owedChargeRule(rates_, settings_, [now] { return now; }))
    {
    }

    // A line of a voucher paid whole, or of a plan: added to the row of its group.
    void group(const LineRead& l, QList<StatementRow>& rows)
    {
        const bool plan = l.pass == 3;
        const GroupKey key = plan ? GroupKey{l.THKFISNO, {}, l.voucherYFISNO, l.voucherTAKFISNO, l.TAKNO, l.VTAR.toJulianDay()}
                                  : GroupKey{l.THKFISNO, l.YIL, l.DONEM, 0, 0, l.VTAR.toJulianDay()};
        QHash<GroupKey, int>& at = plan ? plans_ : vouchers_;
        auto it = at.constFind(key);
        int index;
        if (it == at.constEnd()) {
            StatementRow row;
            row.kind = plan ? StatementRow::Kind::Plan : StatementRow::Kind::Voucher;
            row.KAYNO = ++kayno_;
            row.TARIH = l.TARIH;
            row.ACIK = l.ACIK;
            row.THKFISNO = l.THKFISNO;
            row.THSDUR = QStringLiteral("T");
            row.TUR = l.voucherTUR;
            row.MUKNO = request_.kind == StatementKind::Taxpayer ? l.TEKSICNO : l.voucherMUKNO;
            row.VTAR = l.VTAR;
            if (plan) {
                row.TAKNO = l.TAKNO;
                row.YIL = QStringLiteral("0");
                row.DONEM = 0;
                row.TAKFISNO = l.voucherTAKFISNO;
                row.YFISNO = l.voucherYFISNO;
            } else {
                row.YIL = l.YIL;
                row.DONEM = l.DONEM;
            }
            index = int(rows.size());
            at.insert(key, index);
            rows.append(row);
        } else {
            index = it.value();
        }
        StatementRow& row = rows[index];
        row.TUTAR += l.TUTAR + l.KDV;
        add(row, l);
    }

    // A line of a voucher paid line by line: a row of its own.
    void line(const LineRead& l, QList<StatementRow>& rows)
    {
        StatementRow row;
        row.kind = StatementRow::Kind::Line;
        row.KAYNO = ++kayno_;
        row.TARIH = l.TARIH;
        row.ACIK = l.YHADI;
        row.HARNO = l.HARNO;
        row.THKFISNO = l.THKFISNO;
        row.THSDUR = QStringLiteral("A");
        row.TUTAR = l.TUTAR;
        row.KDV = l.KDV;
        add(row, l);
        row.TUR = l.lineTUR;
        row.MUKNO = request_.kind == StatementKind::Taxpayer ? l.TEKSICNO : l.lineMUKNO;
        row.VTAR = l.VTAR;
        row.TAKNO = l.TAKNO;
        row.YIL = l.YIL;
        row.DONEM = l.DONEM;
        row.YHKOD = l.YHKOD;
        rows.append(row);
    }

private:
    // What the line adds to the row's figures of today: only a line the desk would take is owed
    // and charged, on the ledger's base, at the moment of the fill.
    void add(StatementRow& row, const LineRead& l) const
    {
        const ledger::OwedLine owed = l.owed();
        if (!ledger::owedToday(owed)) return;
        row.OWED += owed.amount();
        row.GEC += ledger::chargeToday(owed, now_, rule_);
    }

    const StatementRequest& request_;
    const shell::RateCache& rates_;
    const shell::CalculationSettings& settings_;
    const QDateTime now_;
    const ledger::ChargeRule rule_;
    QHash<GroupKey, int> vouchers_;
    QHash<GroupKey, int> plans_;
    int kayno_ = 0;
};

} // namespace

QString StatementRow::DUR(const QDateTime& now) const
{
    if (THSDUR == QLatin1String("A") && VTAR.isValid() && QDateTime(VTAR, QTime(0, 0)) < now)
        return QStringLiteral("V.G.");
    return {};
}

QString revenueTypeName(const QString& TUR)
{
    static const QHash<QString, QString> names = {
        {"1", QStringLiteral("Su")},  {"2", QStringLiteral("Zerpa")}, {"3", QStringLiteral("Kira")},
        {"4", QStringLiteral("Rek")}, {"5", QStringLiteral("Çtv")},   {"6", QStringLiteral("Gtt")},
        {"7", QStringLiteral("S.S")},
    };
    return names.value(TUR);
}

QString otherNumberCaption(StatementKind kind)
{
    switch (kind) {
    case StatementKind::Taxpayer: return QStringLiteral("Sicil No");
    case StatementKind::Registry: return QStringLiteral("Abone No");
    case StatementKind::None: break;
    }
    return {};
}

Money lineCharge(const shell::RateCache& rates, const shell::CalculationSettings& settings, const QString& YHKOD,
                 const Money& amount, const QDate& VTAR, const QDate& voucherDate, const QDateTime& now)
{
    return ledger::lateCharge(YHKOD, amount, Money(), ledger::chargeDueDate(VTAR, voucherDate), now, now.date(),
                              shell::owedChargeRule(rates, settings, [now] { return now; }));
}

StatementFill fillStatement(db::Connection& connection, const StatementRequest& request,
                            const shell::RateCache& rates, const shell::CalculationSettings& settings,
                            const QDateTime& now, const PassHook& beforePass)
{
    StatementFill fill;
    if (request.kind == StatementKind::None) return fill;
    Filler filler(request, rates, settings, now);
    const int passes = request.excludePlans ? 2 : 3;
    int pass = 0;
    // Runs the hook of every pass up to `upTo`, in order, as the reading reaches it.
    const auto reach = [&](int upTo) {
        while (pass < upTo) {
            ++pass;
            if (beforePass) beforePass(pass);
        }
    };
    try {
        db::Query q = statementQuery(connection, request, now.date(), passes);
        q.exec();
        while (q.next()) {
            const LineRead l = readLine(q);
            reach(l.pass);
            if (l.pass == 2) filler.line(l, fill.rows);
            else filler.group(l, fill.rows);
        }
        reach(passes);
    } catch (const db::DbError& e) {
        fill.failed = true;
        fill.message = e.message();
    } catch (const std::exception& e) {
        fill.failed = true;
        fill.message = QString::fromUtf8(e.what());
    }
    if (fill.failed) {
        // The taxpayer statement names the error after its warning; the registry statement does not.
        fill.message = request.kind == StatementKind::Taxpayer ? kFillFailed + fill.message : kFillFailed;
    }
    return fill;
}

StatementTotals statementTotals(const QList<StatementRow>& rows)
{
    StatementTotals t;
    for (const StatementRow& r : rows) {
        t.accrued += r.TUTAR + r.KDV;
        t.owed += r.OWED;
        t.charge += r.GEC;
    }
    t.grand = t.owed + t.charge;
    return t;
}

QList<StatementRow> orderedRows(QList<StatementRow> rows, StatementOrder order)
{
    const auto byKayno = [](const StatementRow& a, const StatementRow& b) { return a.KAYNO < b.KAYNO; };
    std::sort(rows.begin(), rows.end(), byKayno);
    switch (order) {
    case StatementOrder::Date:
        std::stable_sort(rows.begin(), rows.end(), [](const StatementRow& a, const StatementRow& b) { return a.TARIH < b.TARIH; });
        break;
    case StatementOrder::Due:
        std::stable_sort(rows.begin(), rows.end(), [](const StatementRow& a, const StatementRow& b) { return a.VTAR < b.VTAR; });
        break;
    case StatementOrder::YearPeriod:
        std::stable_sort(rows.begin(), rows.end(), [](const StatementRow& a, const StatementRow& b) {
            return std::tie(a.YIL, a.DONEM) < std::tie(b.YIL, b.DONEM);
        });
        break;
    }
    return rows;
}

} // namespace debts
