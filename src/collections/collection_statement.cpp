/*
 * Builds and runs the read-only queries of the collection statement: the receipts with their
 * periods, their total, and the person's header panel. The list and the total share one FROM text
 * and one set of conditions, so for the same filter both cover the same paid lines. The list is
 * read to its end first; a second query then fills in the periods of each receipt.
 */
#include "collections/collection_statement.h"
#include "ledger/sql_money.h"
#include "common/codes.h"

#include "accruals/voucher_entry.h"

namespace collections {

namespace {

// The left join keeps a paid line that has no matching TAHSIL row, with the T columns null. A year
// filter still drops such a line, since a null date equals no year.
const QString kFrom = QStringLiteral(
    "FROM THKTHS H\n"
    "LEFT JOIN TAHSIL T ON H.THSFISNO=T.THSFISNO AND H.TEKSICNO=T.TEKSICNO AND T.TUR=H.TUR AND H.MUKNO=T.MUKNO\n");

// The text and its values travel together: each placeholder added to the text needs its parameter
// appended too.
struct Conditions {
    QString text;
    db::Params params;
};

// The paid lines of this system, then the person, the year and the taxpayer number.
Conditions conditionsOf(const StatementFilter& f)
{
    Conditions c;
    // This part is always present, so each optional condition can begin with AND. With a registry
    // number, year 2024 and all taxpayers, the text gains :TSN and :YY, and params holds just
    // those two.
    c.text = QStringLiteral("WHERE H.THSFISNO>0 AND H.TUR=" ZERPA_OWN_TUR);
    if (!f.allRegistries) {
        c.text += QStringLiteral(" AND H.TEKSICNO=:TSN");
        c.params.append({QStringLiteral("TSN"), f.InputRegistryNo});
    }
    if (f.year != 0) {
        c.text += QStringLiteral(" AND EXTRACT(YEAR FROM T.TARIH)=:YY");
        c.params.append({QStringLiteral("YY"), f.year});
    }
    if (!f.allTaxpayers) {
        c.text += QStringLiteral(" AND H.MUKNO=:MK");
        c.params.append({QStringLiteral("MK"), f.InputTaxpayerNo});
    }
    return c;
}

const char* const kPaymentTypes[][2] = {
    {"N", "Nakit"}, {"B", "Banka"}, {"M", "Mahsup"}, {"K", "Kredi Kartı"},
    {"T", "Tahsildar"}, {"D", "Diğer"}, {"P", "Posta"},
};

} // namespace

QString statementPaymentTypeName(const QString& ODTUR)
{
    // The match is exact and case-sensitive, so "n" finds nothing and gives an empty text.
    for (const auto& p : kPaymentTypes)
        if (ODTUR == QLatin1String(p[0])) return QString::fromUtf8(p[1]);
    return QString();
}

StatementHeader readStatementHeader(db::Connection& connection, qint64 TEKSICNO)
{
    StatementHeader h;
    auto q = connection.prepare(
        "SELECT S.TEKSICNO,S.ADI||' '||S.SOYADI ADSOY,S.TUR,S.KURUM,S.BABA,M.MESLEK FROM SICIL S\n"
        "LEFT JOIN MESLEK M ON(M.MESKOD=S.MESKOD)\nWHERE S.TEKSICNO=:ABN");
    q.bind(QStringLiteral("ABN"), TEKSICNO).exec();
    // Without a SICIL row the address is not looked up either, and every text stays empty.
    if (!q.next()) return h;
    h.TEKSICNO = QString::number(q.value("TEKSICNO").toLongLong());
    // Only "G" takes the first name and surname; any other TUR, null included, takes KURUM.
    h.name = q.value("TUR").toString() == QLatin1String("G") ? q.value("ADSOY").toString() : q.value("KURUM").toString();
    h.BABA = q.value("BABA").toString();
    h.MESLEK = q.value("MESLEK").toString();
    // Read apart from the person, so a missing address leaves the rest of the header filled. Only
    // the first row counts.
    auto a = connection.prepare("SELECT EMAH,ECAD,EAPT,EKAPI,EDAIRE FROM ADRES WHERE TEKSICNO=:TSN");
    a.bind(QStringLiteral("TSN"), TEKSICNO).exec();
    if (a.next())
        h.address = accruals::homeAddressText(a.value("EMAH").toString(), a.value("ECAD").toString(),
                                              a.value("EAPT").toString(), a.value("EKAPI").toString(),
                                              a.value("EDAIRE").toString());
    return h;
}

// What a receipt's lines took (amount, VAT and charge), summed exactly (ledger::sql::moneySum).
const QString kPaidSum = ledger::sql::moneySum(ledger::sql::moneyOrZero("H.TUTAR") + "+" + ledger::sql::moneyOrZero("H.KDV") +
                                               "+" + ledger::sql::moneyOrZero("H.GEC"));

StatementSql statementListStatement(const StatementFilter& filter)
{
    const Conditions c = conditionsOf(filter);
    // Grouping folds the paid lines into one row per receipt: lines of 100+20+5 and 50+10+0 give a
    // TUTAR of 185. A plain column added to the SELECT must be added to the GROUP BY as well.
    // Lines of one voucher with different MAKNO or BELGENO come out as separate rows.
    return {QStringLiteral("SELECT H.TEKSICNO,H.MUKNO,H.THSFISNO,H.MAKNO,H.BELGENO,T.ODTUR,T.TARIH,T.ACIK,T.THSTUR,"
                           "T.VEZNO,V.VEZNE,") +
                kPaidSum + QStringLiteral(" TUTAR ") +
                kFrom + QStringLiteral("LEFT JOIN VEZNE V ON V.VEZNO=T.VEZNO\n") + c.text +
                QStringLiteral("\nGROUP BY H.TEKSICNO,H.MUKNO,H.THSFISNO,H.MAKNO,H.BELGENO,T.ODTUR,T.TARIH,T.ACIK,"
                               "T.THSTUR,T.VEZNO,V.VEZNE\nORDER BY T.TARIH DESC"),
            c.params};
}

StatementSql statementTotalStatement(const StatementFilter& filter)
{
    const Conditions c = conditionsOf(filter);
    // With no GROUP BY the sum runs over the whole filter and comes back as a single row.
    return {"SELECT " + kPaidSum + QStringLiteral(" TUTAR ") + kFrom + c.text, c.params};
}

QList<StatementRow> collectionStatement(db::Connection& connection, const StatementFilter& filter)
{
    const StatementSql s = statementListStatement(filter);
    auto q = connection.prepare(s.sql);
    q.bind(s.params).exec();
    QList<StatementRow> rows;
    while (q.next()) {
        StatementRow r;
        r.TEKSICNO = q.value("TEKSICNO").toLongLong();
        r.MUKNO = q.value("MUKNO").toLongLong();
        r.THSFISNO = q.value("THSFISNO").toLongLong();
        r.MAKNO = q.value("MAKNO").toLongLong();
        r.BELGENO = q.value("BELGENO").toLongLong();
        r.ODTUR = q.value("ODTUR").toString();
        r.TARIH = q.value("TARIH").toDate();
        r.ACIK = q.value("ACIK").toString();
        r.THSTUR = q.value("THSTUR").toString();
        r.VEZNO = q.value("VEZNO").toInt();
        r.VEZNE = q.value("VEZNE").toString().left(25);
        r.TUTAR = Money::fromVariant(q.value("TUTAR"));
        rows.append(r);
    }
    // Prepared once and bound again for each receipt. It does not look at MAKNO or BELGENO, so
    // rows that share voucher, person and taxpayer number show the same periods.
    auto periods = connection.prepare(
        "SELECT YIL,DONEM FROM THKTHS H\n"
        "WHERE H.THSFISNO=:TFN AND H.TEKSICNO=:TSC AND H.MUKNO=:MN AND H.TUR=" ZERPA_OWN_TUR "\n"
        "GROUP BY YIL,DONEM\nORDER BY YIL,DONEM");
    for (StatementRow& r : rows) {
        periods.bind(QStringLiteral("TFN"), r.THSFISNO)
            .bind(QStringLiteral("TSC"), r.TEKSICNO)
            .bind(QStringLiteral("MN"), r.MUKNO)
            .exec();
        QString text;
        while (periods.next())
            text += periods.value(0).toString().trimmed() + QLatin1Char('/') +
                    QString::number(periods.value(1).toInt()) + QLatin1Char(' ');
        // A four-digit year with a one-digit period takes 7 characters with its blank, so seven
        // pairs fill 49 and an eighth is cut after its first digit.
        r.THKACIK = text.left(50);
    }
    return rows;
}

Money statementTotal(db::Connection& connection, const StatementFilter& filter)
{
    const StatementSql s = statementTotalStatement(filter);
    return Money::fromVariant(connection.scalar(s.sql, s.params));
}

} // namespace collections
