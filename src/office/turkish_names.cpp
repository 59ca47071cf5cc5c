#include "office/turkish_names.h"

#include "platform/db/bound_value.h"
#include "platform/db/connection.h"
#include "platform/db/keyset.h"

#include <QSet>
#include <QStringList>

namespace shell {

const QList<TurkishNameColumn>& turkishNameColumns()
{
    static const QList<TurkishNameColumn> columns = {
        {QStringLiteral("SICIL"), QStringLiteral("ADI"), 25},
        {QStringLiteral("SICIL"), QStringLiteral("SOYADI"), 25},
        {QStringLiteral("SICIL"), QStringLiteral("KURUM"), 50},
        {QStringLiteral("MAHALLE"), QStringLiteral("MAHALLE"), 30},
        {QStringLiteral("CADDE"), QStringLiteral("CADDE"), 50},
        {QStringLiteral("ADRES"), QStringLiteral("EMAH"), 25},
        {QStringLiteral("ADRES"), QStringLiteral("ECAD"), 25},
    };
    return columns;
}

namespace {

bool collationExists(db::Connection& c, const QString& name = kTurkishCollation)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$COLLATIONS WHERE RDB$COLLATION_NAME=:N"), {{"N", name}})
               .toInt() > 0;
}

// The collation a column has now; empty when it has none of its own.
QString collationOf(db::Connection& c, const TurkishNameColumn& n)
{
    return c
        .scalar(QStringLiteral("SELECT TRIM(C.RDB$COLLATION_NAME) FROM RDB$RELATION_FIELDS RF"
                               " JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME=RF.RDB$FIELD_SOURCE"
                               " JOIN RDB$COLLATIONS C ON C.RDB$CHARACTER_SET_ID=F.RDB$CHARACTER_SET_ID"
                               " AND C.RDB$COLLATION_ID=COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID)"
                               " WHERE RF.RDB$RELATION_NAME=:T AND RF.RDB$FIELD_NAME=:C"),
                {{"T", n.table}, {"C", n.column}})
        .toString();
}

bool domainExists(db::Connection& c, const QString& name)
{
    return c.scalar(QStringLiteral("SELECT COUNT(*) FROM RDB$FIELDS WHERE RDB$FIELD_NAME=:N"), {{"N", name}}).toInt() > 0;
}

void run(db::Connection& c, const QString& ddl)
{
    db::Transaction unit(c);
    c.exec(ddl);
    unit.commit();
}

} // namespace

void ensureTurkishNameColumns(db::Connection& c)
{
    if (c.type() != db::DbType::Firebird) return;
    if (!collationExists(c))
        run(c, "CREATE COLLATION " + kTurkishCollation +
                   " FOR UTF8 FROM UNICODE CASE INSENSITIVE 'LOCALE=tr_TR'");
    for (const TurkishNameColumn& n : turkishNameColumns()) {
        if (collationOf(c, n) == kTurkishCollation) continue;
        const QString domain = QStringLiteral("D_ZERPA_TR%1").arg(n.width);
        if (!domainExists(c, domain))
            run(c, QStringLiteral("CREATE DOMAIN %1 AS VARCHAR(%2) CHARACTER SET UTF8 COLLATE %3")
                       .arg(domain)
                       .arg(n.width)
                       .arg(kTurkishCollation));
        run(c, QStringLiteral("ALTER TABLE %1 ALTER COLUMN %2 TYPE %3").arg(n.table, n.column, domain));
    }
}

void ensureNameOrderCollation(db::Connection& c)
{
    if (c.type() != db::DbType::Firebird || collationExists(c, db::kNameOrderCollation)) return;
    run(c, "CREATE COLLATION " + db::kNameOrderCollation + " FOR UTF8 FROM UNICODE 'LOCALE=tr_TR'");
}

void stripLeadingByteOrderMarks(db::Connection& c)
{
    if (c.type() != db::DbType::Firebird) return;
    for (const TurkishNameColumn& n : turkishNameColumns()) {
        // The mark looked for by its code point (the names' collation ignores it); each text read
        // with a letter before it, so that the driver gives it whole.
        const QString marked = QStringLiteral("LEFT(%1,1) COLLATE UTF8=_UTF8 x'EFBBBF'").arg(n.column);
        db::Transaction unit(c);
        auto q = c.prepare(QStringLiteral("SELECT '.'||%1 FROM %2 WHERE %3").arg(n.column, n.table, marked));
        q.exec();
        QSet<QString> stored;
        while (q.next()) stored << q.value(0).toString().mid(1);
        // Each text found is given what the one rule of a stored text makes of it, in every row
        // that holds exactly it: the same code points (the rest compared with a letter before it,
        // so that no mark of it is lost in the binding) and the same length, trailing blanks
        // included.
        if (!stored.isEmpty()) {
            auto update = c.prepare(QStringLiteral("UPDATE %1 SET %2=:V WHERE %3 AND ('.'||SUBSTRING(%2 FROM 2)) COLLATE UTF8=:R"
                                                   " AND OCTET_LENGTH(%2)=:L")
                                        .arg(n.table, n.column, marked));
            for (const QString& text : stored)
                update.bind({{QStringLiteral("V"), db::boundValue(text)},
                             {QStringLiteral("R"), QStringLiteral(".") + text.mid(1)},
                             {QStringLiteral("L"), text.toUtf8().size()}})
                    .exec();
        }
        unit.commit();
    }
}

QString turkishPrefixCondition(const QString& expression, const QString& parameter, int width)
{
    // The upper bound is made in the statement: U+FFFF as UTF-8 bytes, whatever character set the
    // connection speaks (a WIN1254 connection could not carry it as a parameter).
    return QStringLiteral("(%1>=:%2 AND %1<CAST(:%2H AS VARCHAR(%3) CHARACTER SET UTF8)||_UTF8 x'EFBFBF')")
        .arg(expression, parameter)
        .arg(width);
}

} // namespace shell
