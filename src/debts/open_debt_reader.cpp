/*
 * Reads unpaid ledger lines with one ordered statement and groups the rows into holders as they
 * arrive. The SQL is put together from fixed parts, with the letter columns, number range and
 * neighbourhood prefix added on request and the filter values bound as parameters. Columns are
 * read by position, so the select list and the indexes must change together. A holder goes to the
 * visitor when a row with another MUKNO or TEKSICNO arrives or the rows run out, since only then
 * are its lines complete.
 */
#include "debts/open_debt_reader.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "platform/db/starts_with.h"

namespace debts {

namespace {

// Expects five adjacent columns in the order EMAH, ECAD, EAPT, EKAPI, EDAIRE, as both address
// groups of the select list have them.
HomeAddress addressAt(const db::Query& q, int first)
{
    HomeAddress a;
    a.EMAH = q.value(first).toString();
    a.ECAD = q.value(first + 1).toString();
    a.EAPT = q.value(first + 2).toString();
    a.EKAPI = q.value(first + 3).toString();
    a.EDAIRE = q.value(first + 4).toString();
    return a;
}

} // namespace


QString HomeAddress::printed() const
{
    QString text = EMAH + " " + ECAD + EAPT;
    if (!EKAPI.isEmpty()) text += " K:" + EKAPI;
    if (!EDAIRE.isEmpty()) text += " D:" + EDAIRE;
    return text;
}

QString OpenDebtHolder::BILGI() const
{
    // Anything but exactly "G" gives KURUM, an empty personTUR included.
    if (personTUR != QLatin1String("G")) return KURUM;
    return ADI + " " + SOYADI;
}

ledger::OwedLine OpenDebtLine::owed(qint64 MUKNO, qint64 TEKSICNO) const
{
    ledger::OwedLine o = owedLineOf(*this);
    o.TEKSICNO = TEKSICNO;
    o.MUKNO = MUKNO;
    o.TAKFISNO = TAKFISNO;
    o.YFISNO = YFISNO;
    o.hasVoucher = hasVoucher;
    return o;
}

Money OpenDebtHolder::openTotal() const
{
    Money total;
    // The sum is not rounded here; runNotices rounds it before testing the amount limits.
    for (const OpenDebtLine& l : lines) total += l.open();
    return total;
}

int readOpenDebts(db::Connection& connection, const OpenDebtFilter& filter, const OpenDebtVisitor& visit)
{
    QString sql = QStringLiteral(
        "SELECT TH.MUKNO, TH.TEKSICNO, T.TARIH, TH.THKFISNO, TH.HARNO, TH.YHKOD, H.YHADI, H.GEC, TH.YIL, TH.DONEM,"
        " TH.VTAR, TH.TUTAR, TH.KDV, S.TUR, S.ADI, S.SOYADI, S.KURUM, S.BABA, MS.MESLEK,"
        " A.EMAH, A.ECAD, A.EAPT, A.EKAPI, A.EDAIRE, A2.EMAH, A2.ECAD, A2.EAPT, A2.EKAPI, A2.EDAIRE");
    // The 29 common columns are 0 to 28. These five take 29 to 33, so the owed-today columns start
    // at 34 with them and at 29 without.
    if (filter.letterColumns) sql += QStringLiteral(", S.TCKNO, A2.EIL, A2.EILCE, IL2.ILADI, ILCE2.ILCE");
    // What the owed-today rule asks of each line and its voucher.
    const int owedAt = filter.letterColumns ? 34 : 29;
    sql += QStringLiteral(", T.THKFISNO, T.THSDUR, TH.ICRANO, TH.TAKFISNO, TH.YFISNO");
    // Left joins keep a debt whose voucher, person or address row is missing. Each join must match
    // at most one row, since a second match would repeat the ledger line and its amount.
    sql += QStringLiteral(
        " FROM THKTHS TH"
        " LEFT JOIN TAHAK T ON (T.THKFISNO=TH.THKFISNO AND T.TUR=TH.TUR AND T.TEKSICNO=TH.TEKSICNO"
        " AND T.MUKNO=TH.MUKNO)"
        " LEFT JOIN HESKOD H ON (H.TUR=" ZERPA_OWN_TUR " AND H.YHKOD=TH.YHKOD)"
        " LEFT JOIN SICIL S ON (S.TEKSICNO=TH.TEKSICNO)"
        " LEFT JOIN MESLEK MS ON (MS.MESKOD=S.MESKOD)"
        " LEFT JOIN ADRES A ON (A.TEKSICNO=TH.TEKSICNO)"
        " LEFT JOIN MUKELLEF MK ON (MK.MUKNO=TH.MUKNO)"
        " LEFT JOIN ADRES A2 ON (A2.TEKSICNO=MK.TEKSICNO)");
    if (filter.letterColumns)
        sql += QStringLiteral(" LEFT JOIN IL IL2 ON (IL2.ILKOD=A2.EIL)"
                              " LEFT JOIN ILCE ILCE2 ON (ILCE2.ILKOD=A2.EIL AND ILCE2.ILCEKOD=A2.EILCE)");
    sql += QStringLiteral(
        " WHERE TH.TUR=" ZERPA_OWN_TUR " AND (TH.THSFISNO IS NULL OR TH.THSFISNO=0)");
    db::Params params;
    // The upper limit counts only together with a lower one: 100 and 0 reads from 100 on, 0 and
    // 200 reads all numbers.
    if (filter.firstMUKNO > 0) {
        sql += " AND TH.MUKNO>=:FIRST";
        params.append({"FIRST", filter.firstMUKNO});
        if (filter.lastMUKNO > 0) {
            sql += " AND TH.MUKNO<=:LAST";
            params.append({"LAST", filter.lastMUKNO});
        }
    }
    if (!filter.neighbourhoodPrefix.isEmpty()) {
        sql += " AND " + db::startsWithCondition(connection.type(), "A.EMAH", "MAH");
        params.append({"MAH", db::startsWithValue(connection.type(), filter.neighbourhoodPrefix)});
    }
    // The grouping below depends on the first two keys: rows of one holder must be adjacent, or it
    // would be visited in pieces.
    sql += " ORDER BY TH.MUKNO, TH.TEKSICNO, T.TARIH NULLS FIRST, TH.THKFISNO, TH.HARNO";

    auto q = connection.prepare(sql);
    q.bind(params).exec();
    int visited = 0;
    OpenDebtHolder holder;
    bool have = false;
    while (q.next()) {
        const qint64 mukno = q.value(0).toLongLong();
        const qint64 teksicno = q.value(1).toLongLong();
        if (!have || mukno != holder.MUKNO || teksicno != holder.TEKSICNO) {
            if (have) {
                ++visited;
                // The holder that stops the read is already counted in the result.
                if (!visit(holder)) return visited;
            }
            // Starting from a fresh holder drops the previous one's lines. The person and
            // addresses are taken from the group's first row only.
            holder = OpenDebtHolder();
            have = true;
            holder.MUKNO = mukno;
            holder.TEKSICNO = teksicno;
            holder.personTUR = q.value(13).toString();
            holder.ADI = q.value(14).toString();
            holder.SOYADI = q.value(15).toString();
            holder.KURUM = q.value(16).toString();
            holder.BABA = q.value(17).toString();
            holder.MESLEK = q.value(18).toString();
            holder.registryAddress = addressAt(q, 19);
            holder.taxpayerAddress = addressAt(q, 24);
            if (filter.letterColumns) {
                holder.TCKNO = q.value(29).toString();
                holder.taxpayerAddress.EIL = q.value(30).toString();
                holder.taxpayerAddress.EILCE = q.value(31).toInt();
                holder.taxpayerAddress.ILADI = q.value(32).toString();
                holder.taxpayerAddress.ILCE = q.value(33).toString();
            }
        }
        OpenDebtLine l;
        l.TARIH = q.value(2).toDate();
        l.THKFISNO = q.value(3).toLongLong();
        l.HARNO = q.value(4).toLongLong();
        l.YHKOD = q.value(5).toString();
        l.YHADI = q.value(6).toString();
        l.GEC = q.value(7).toString() == QLatin1String("E");
        l.YIL = q.value(8).toString();
        l.DONEM = q.value(9).toInt();
        l.VTAR = q.value(10).toDate();
        l.TUTAR = Money::fromVariant(q.value(11));
        l.KDV = Money::fromVariant(q.value(12));
        // The voucher's own key is NULL only when the left join found no voucher.
        l.hasVoucher = !q.value(owedAt).isNull();
        l.THSDUR = q.value(owedAt + 1).toString().trimmed();
        l.ICRANO = q.value(owedAt + 2).toLongLong();
        l.TAKFISNO = q.value(owedAt + 3).toLongLong();
        l.YFISNO = q.value(owedAt + 4).toLongLong();
        holder.lines.append(l);
    }
    // The last holder has no following row to hand it over. Its answer is ignored because nothing
    // is left to stop; with no rows at all, nothing is visited and 0 is returned.
    if (have) {
        ++visited;
        visit(holder);
    }
    return visited;
}

} // namespace debts
