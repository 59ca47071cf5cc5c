/*
 * Rebuilds a saved instalment plan for display from three sources. The plan's voucher gives the
 * date and preparer, the ledger lines carrying the plan number are folded into instalment rows,
 * and the archived lines it replaced become gathered lines again. Charges are computed on those
 * lines before the account rows are built from them, at the rate read at the start.
 */
#include "rescheduling/instalment_view.h"

#include "platform/db/connection.h"
#include "rescheduling/archive.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <QVariant>

namespace rescheduling {

Money viewDeferralRate(db::Connection& connection)
{
    const Money tecfaiz = Money::fromVariant(connection.scalar("SELECT TECFAIZ FROM TANIM"));
    // Takes TECFAIZ per thousand of one lira: a TECFAIZ of 15 gives 0.0150.
    return tecfaiz.perMilleHalfEven(Money::fromUnits(Money::kUnitsPerLira));
}

PlanView loadPlanView(db::Connection& connection, const QString& TUR, qint64 TEKSICNO, qint64 MUKNO,
                      qint64 TAKFISNO, const ChargeContext& context)
{
    PlanView view;
    view.deferralRate = viewDeferralRate(connection);
    const db::Params key = {{"PT", TUR}, {"TSN", TEKSICNO}, {"MN", MUKNO}, {"TK", TAKFISNO}};

    db::Query voucher(connection, "SELECT T.TARIH,T.DUZ FROM TAHAK T WHERE T.TUR=:PT AND T.TEKSICNO=:TSN AND "
                                  "T.MUKNO=:MN AND T.TAKFISNO=:TK ORDER BY T.THKFISNO");
    voucher.bind(key).exec();
    // Only the voucher with the lowest number is used. With none, found stays false but the rest
    // of the view is still loaded.
    if (voucher.next()) {
        view.found = true;
        view.TARIH = voucher.value(0).toDate();
        view.DUZ = voucher.value(1).toString();
    }

    db::Query lines(connection, "SELECT TAKNO,VTAR,TUTAR,KDV,TEFE,KATS,THSFISNO FROM THKTHS WHERE TUR=:PT AND "
                                "MUKNO=:MN AND TEKSICNO=:TSN AND TAKFISNO=:TK ORDER BY TAKNO,VTAR,HARNO");
    lines.bind(key).exec();
    while (lines.next()) {
        const int TAKNO = lines.value(0).toInt();
        const QDate VTAR = lines.value(1).toDate();
        // Comparing with the last row is enough only because the query sorts by TAKNO and VTAR.
        // Lines of several accounts that share both fall into one row.
        if (view.rows.isEmpty() || view.rows.last().HARNO != TAKNO || view.rows.last().VTAR != VTAR) {
            PlanRow r;
            r.HARNO = TAKNO;
            r.VTAR = VTAR;
            r.YIL = VTAR.isValid() ? QString::number(VTAR.year()) : QString();
            r.DONEM = VTAR.isValid() ? VTAR.month() : 0;
            // Starts true and is cleared by the first line without a positive THSFISNO, so a
            // partly collected instalment shows as unpaid.
            r.paid = true;
            view.rows.append(r);
        }
        PlanRow& r = view.rows.last();
        const Money tefe = Money::fromVariant(lines.value(4));
        const Money kats = Money::fromVariant(lines.value(5));
        // The line's amounts include TEFE and KATS, so both come off here: 110 with TEFE 6 and
        // KATS 4 adds 100 to TUTAR, 6 to GEC and 4 to KDV.
        r.TUTAR += Money::fromVariant(lines.value(2)) + Money::fromVariant(lines.value(3)) - tefe - kats;
        r.GEC += tefe;
        r.KDV += kats;
        if (lines.value(6).isNull() || lines.value(6).toLongLong() <= 0) r.paid = false;
        view.count = qMax(view.count, TAKNO);
        if (VTAR.isValid() && (!view.firstDate.isValid() || VTAR < view.firstDate)) view.firstDate = VTAR;
    }

    QHash<QString, QString> names;
    db::Query accounts(connection, "SELECT YHKOD,YHADI FROM HESKOD WHERE TUR=:PT");
    accounts.bind("PT", TUR).exec();
    while (accounts.next()) names.insert(accounts.value(0).toString(), accounts.value(1).toString());

    QList<ArchiveRow> archived = planArchiveRows(connection, TUR, TEKSICNO, MUKNO, TAKFISNO);
    // The stable sort keeps the order planArchiveRows returned among lines of the same year and
    // period.
    std::stable_sort(archived.begin(), archived.end(), [](const ArchiveRow& a, const ArchiveRow& b) {
        return std::make_pair(a.YIL, a.DONEM) < std::make_pair(b.YIL, b.DONEM);
    });
    for (const ArchiveRow& a : archived) {
        GatheredLine g;
        g.TUR = a.TUR;
        g.TEKSICNO = a.TEKSICNO;
        g.MUKNO = a.MUKNO;
        g.THKFISNO = a.THKFISNO;
        g.HARNO = a.HARNO;
        g.TARIH = a.THKTAR;
        // A code without an entry in HESKOD leaves the description empty.
        g.ACIK = names.value(a.YHKOD);
        g.VTAR = a.VTAR;
        g.YIL = a.YIL;
        g.DONEM = a.DONEM;
        g.YHKOD = a.YHKOD;
        g.TUTAR = a.TUTAR;
        g.KDV = a.KDV;
        g.ILGNO = a.ILGNO;
        g.TAKFISNO = a.TAKFISNO;
        g.THSDUR = a.THSDUR;
        view.lines.append(g);
    }
    computeCharges(view.lines, context);
    view.accounts = accountRows(view.lines, view.deferralRate, false);
    return view;
}

} // namespace rescheduling
