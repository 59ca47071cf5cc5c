/*
 * Sells open properties on by copying their rows: each link writes a trace, copies the seller's
 * row for the buyer, closes the seller's row and makes the copy the next seller. The column list
 * and the starting rows are read first, then the chains are written in one transaction. The new
 * numbers count up from MAX(EMHARNO), so the generator is set to the last of them after the
 * commit.
 */
#include "city/onward_sales.h"

#include "platform/db/connection.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>

namespace city {

qint64 addOnwardSaleChains(db::Connection& c, const OnwardSalesShape& shape)
{
    // Every column of the register's row but those a sale by copy sets anew.
    QStringList columns;
    {
        // Taking the columns from the system tables lets the copy follow the schema. TRIM is
        // needed because system names come padded with blanks.
        db::Query q(c, "SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME='ZERPA'"
                       " ORDER BY RDB$FIELD_POSITION");
        q.exec();
        while (q.next()) {
            const QString name = q.value(0).toString();
            if (name != "EMHARNO" && name != "MUKNO" && name != "IKTAR") columns << name;
        }
    }
    QList<qint64> starts;
    {
        db::Query q(c, "SELECT FIRST " + QString::number(shape.chains) +
                           " E.EMHARNO FROM ZERPA E WHERE E.KAPALI<>'E' AND MOD(E.EMHARNO, " +
                           QString::number(shape.spacing) +
                           ")=0 AND EXISTS (SELECT 1 FROM BEYAN B WHERE B.EMHARNO=E.EMHARNO AND B.MUKNO=E.MUKNO"
                           " AND B.YIL=" + QString::number(shape.year) + ") ORDER BY E.EMHARNO");
        q.exec();
        while (q.next()) starts << q.value(0).toLongLong();
    }
    const QDate deed(shape.year - 1, 12, 28);
    const QDateTime firstMoment(QDate(shape.year, 6, 1), QTime(9, 0));
    db::Transaction unit(c);
    db::Query copy(c, "INSERT INTO ZERPA (EMHARNO, MUKNO, IKTAR, " + columns.join(',') + ") SELECT :N, :M, :I, " +
                          columns.join(',') + " FROM ZERPA WHERE EMHARNO=:P");
    db::Query close(c, "UPDATE ZERPA SET KAPALI='E', KAPTAR=:D WHERE EMHARNO=:P");
    db::Query trace(c, "INSERT INTO SATISIZ (SATFISNO, EMHARNO, ISLEM, EMTUR, SMUKNO, SEMHARNO, AEMHARNO, KAYZAMAN,"
                       " KAYSIRA) SELECT :S, EMHARNO, 'K', EMTUR, MUKNO, EMHARNO, :N, :Z, :O FROM ZERPA WHERE EMHARNO=:P");
    qint64 next = c.scalar("SELECT MAX(EMHARNO) FROM ZERPA").toLongLong();
    qint64 sales = 0;
    for (int chain = 0; chain < starts.size(); ++chain) {
        qint64 seller = starts[chain];
        for (int k = 1; k <= shape.length; ++k) {
            const qint64 buyerRow = ++next;
            // With 25000 taxpayers, chain 0 starts with buyer 4730 (104729 mod 25000 + 1) and
            // chain 1 with buyer 12649.
            const qint64 buyer = (qint64(chain) * 7919 + qint64(k) * 104729) % shape.taxpayers + 1;
            ++sales;
            trace.bind({{"S", sales}, {"N", buyerRow}, {"Z", firstMoment.addSecs(60 * sales)}, {"O", sales}, {"P", seller}})
                .exec();
            // The copy must come before the close: it takes KAPALI and KAPTAR from the seller's
            // row, so the other order would make the buyer's row closed too.
            copy.bind({{"N", buyerRow}, {"M", buyer}, {"I", deed}, {"P", seller}}).exec();
            close.bind({{"D", deed}, {"P", seller}}).exec();
            seller = buyerRow;
        }
    }
    unit.commit();
    c.exec(c.dialect().setGeneratorStatement("EMHARNO", next));
    c.exec("SET STATISTICS INDEX XSATIZA");
    return sales;
}

} // namespace city
