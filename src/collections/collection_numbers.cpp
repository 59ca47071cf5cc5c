/*
 * Reads typed receipt and document numbers, tests whether a TAHSIL voucher already carries them,
 * and finds the next document number. The lookup in nextDocumentNumber and the unique index made
 * by ensureDocumentNumberKey share one key expression, so the lookup can walk the index and the
 * index refuses a number that two desks take at once. isDocumentKeyViolation recognises that
 * refusal by the index name in the error text. Receipt numbers come from GEN_MAKNO;
 * receiptNumberGaps compares them with TAHSIL and MAKBOS, so MAKBOS must exist before it runs.
 */
#include "collections/collection_numbers.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"

#include "office/schema_upgrade.h"

#include <QSet>
#include <limits>

namespace collections {

namespace {

// The key's expression: the payment type and the document number, zero-padded so that the
// numbers of one type sort by value; NULL for vouchers without a document number, which a
// unique index lets repeat. Statements that want the index repeat the expression exactly.
const QString kDocumentKeyExpression =
    QStringLiteral("CASE WHEN BELGENO>0 THEN ODTUR||LPAD(CAST(BELGENO AS VARCHAR(10)),10,'0') END");

// Builds the same text as kDocumentKeyExpression does in SQL: "B" and 17 give "B0000000017". The
// two must stay in step, or the bounds in nextDocumentNumber miss the stored keys.
QString documentKey(const QString& ODTUR, qint64 BELGENO)
{
    return ODTUR + QString::number(BELGENO).rightJustified(10, QLatin1Char('0'));
}

} // namespace

std::optional<qint64> readNumberBox(const QString& text)
{
    const QString t = text.trimmed();
    if (t.isEmpty()) return std::nullopt;
    // Digits are checked one by one because toLongLong alone would accept a sign, as in "+5".
    for (QChar ch : t)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return 0;
    bool ok = false;
    const qint64 n = t.toLongLong(&ok);
    if (!ok || n <= 0 || n > std::numeric_limits<qint32>::max()) return 0;
    return n;
}

bool receiptNumberInUse(db::Connection& c, qint64 MAKNO, qint64 ownTHSFISNO)
{
    // Another voucher: of another revenue type, or of ours under another number.
    return c.scalar("SELECT COUNT(*) FROM TAHSIL WHERE MAKNO=:MK AND NOT (TUR=" ZERPA_OWN_TUR " AND THSFISNO=:OWN)",
                    {{"MK", MAKNO}, {"OWN", ownTHSFISNO}})
               .toLongLong() > 0;
}

bool documentNumberInUse(db::Connection& c, const QString& ODTUR, qint64 BELGENO, qint64 ownTHSFISNO)
{
    return c.scalar("SELECT COUNT(*) FROM TAHSIL WHERE BELGENO=:BN AND ODTUR=:OT AND NOT (TUR=" ZERPA_OWN_TUR " AND THSFISNO=:OWN)",
                    {{"BN", BELGENO}, {"OT", ODTUR}, {"OWN", ownTHSFISNO}})
               .toLongLong() > 0;
}

qint64 nextDocumentNumber(db::Connection& c, const QString& ODTUR)
{
    // The highest key of the type, read backwards along the key's descending index: one index
    // step instead of a pass over every voucher of the year.
    auto q = c.prepare("SELECT FIRST 1 " + kDocumentKeyExpression + " FROM TAHSIL WHERE " + kDocumentKeyExpression +
                       " BETWEEN :LO AND :HI ORDER BY 1 DESC");
    // The bounds keep the search within one payment type and leave out the NULL keys of vouchers
    // without a document number.
    q.bind("LO", documentKey(ODTUR, 1)).bind("HI", documentKey(ODTUR, 9999999999LL)).exec();
    if (!q.next()) return 1;
    // Cutting off the type leaves the padded number: "B0000000017" gives 17, so 18 is returned.
    return q.value(0).toString().mid(ODTUR.size()).toLongLong() + 1;
}

bool documentNumberKeyExists(db::Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME=:N", {{"N", kDocumentKeyName}}).toInt() > 0;
}

QStringList duplicateDocumentNumbers(db::Connection& c, int limit)
{
    QStringList pairs;
    auto q = c.prepare("SELECT ODTUR, BELGENO FROM TAHSIL WHERE BELGENO>0 GROUP BY ODTUR, BELGENO HAVING COUNT(*)>1"
                       " ORDER BY ODTUR, BELGENO");
    q.exec();
    while (q.next() && pairs.size() < limit)
        pairs << q.value(0).toString() + QLatin1Char('/') + QString::number(q.value(1).toLongLong());
    return pairs;
}

DocumentKeyResult ensureDocumentNumberKey(db::Connection& c)
{
    DocumentKeyResult r;
    if (documentNumberKeyExists(c)) {
        r.exists = true;
        return r;
    }
    r.duplicates = duplicateDocumentNumbers(c);
    // A unique index cannot be created over repeated keys, so the statement is not tried while
    // duplicates remain.
    if (!r.duplicates.isEmpty()) return r;
    c.exec("CREATE UNIQUE DESCENDING INDEX " + kDocumentKeyName + " ON TAHSIL COMPUTED BY (" + kDocumentKeyExpression +
           ")");
    // Asked again from the system table, so the result reports what the database holds.
    r.exists = documentNumberKeyExists(c);
    return r;
}

bool isDocumentKeyViolation(const QString& errorText)
{
    return errorText.contains(kDocumentKeyName, Qt::CaseInsensitive);
}

ReceiptGaps receiptNumberGaps(db::Connection& c, qint64 base)
{
    // An increment of 0 reads the generator without drawing a number. The value is taken once and
    // bounds both queries and the loop.
    const qint64 drawn = c.scalar("SELECT GEN_ID(GEN_MAKNO,0) FROM RDB$DATABASE").toLongLong();
    const auto read = [&c, base, drawn](const char* sql) {
        QSet<qint64> numbers;
        auto q = c.prepare(QString::fromLatin1(sql));
        q.bind("B", base).bind("D", drawn).exec();
        while (q.next()) numbers.insert(q.value(0).toLongLong());
        return numbers;
    };
    const QSet<qint64> onVouchers = read("SELECT MAKNO FROM TAHSIL WHERE MAKNO>:B AND MAKNO<=:D");
    const QSet<qint64> recorded = read("SELECT MAKNO FROM MAKBOS WHERE MAKNO>:B AND MAKNO<=:D");
    ReceiptGaps gaps;
    // With base 100 and the generator at 103, numbers 101 to 103 are checked. A base at or above
    // the generator's value leaves both lists empty.
    for (qint64 n = base + 1; n <= drawn; ++n) {
        if (!onVouchers.contains(n) && !recorded.contains(n)) gaps.unexplained << n;
        if (onVouchers.contains(n) && recorded.contains(n)) gaps.recordedButUsed << n;
    }
    return gaps;
}

bool unusedReceiptTableExists(db::Connection& c)
{
    return shell::tableExists(c, QStringLiteral("MAKBOS"));
}

void ensureUnusedReceiptTable(db::Connection& c)
{
    if (unusedReceiptTableExists(c)) return;
    db::Transaction unit(c);
    c.exec(QStringLiteral("CREATE TABLE MAKBOS (MAKNO INTEGER NOT NULL, MUKNO INTEGER, VEZNO INTEGER, USRNO INTEGER,"
                          " KAYTAR TIMESTAMP, NEDEN VARCHAR(40), CONSTRAINT PK_MAKBOS PRIMARY KEY (MAKNO))"));
    unit.commit();
}

} // namespace collections
