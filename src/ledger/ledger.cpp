/*
 * Loads vouchers and their lines from TAHAK and THKTHS, adds up their amounts, and holds the rules
 * on when a line may still be changed. These rules exist twice: as C++ tests on a loaded line, and
 * as SQL conditions that a statement carries in its WHERE clause. Both forms have to change
 * together, or a line that a screen shows as free would be refused by the write, or the reverse.
 * The loaders fix the revenue type in the statement and take the rest of the key from VoucherKey.
 */
#include "ledger/ledger.h"

#include "platform/db/connection.h"

namespace ledger {

namespace {

// loadLines and loadLine select exactly this list, and readLine reads it as positions 0 to 20. A
// column put in the middle shifts all the positions after it.
const QString kLineColumns = QStringLiteral(
    "HARNO,TUR,THKFISNO,TEKSICNO,MUKNO,YHKOD,YIL,DONEM,VTAR,TUTAR,KDV,GEC,THSFISNO,MAKNO,BELGENO,ILGNO,TAKFISNO,"
    "TAKNO,YFISNO,YTAKNO,ICRANO");

// By position in the order of kLineColumns: a lookup by name costs a record per value.
LedgerLine readLine(db::Query& q)
{
    LedgerLine l;
    // A null number reads as 0, so the C++ rules need no test for null, while the SQL rules must
    // handle it themselves.
    l.HARNO = q.value(0).toLongLong();
    l.TUR = q.value(1).toString();
    l.THKFISNO = q.value(2).toLongLong();
    l.TEKSICNO = q.value(3).toLongLong();
    l.MUKNO = q.value(4).toLongLong();
    l.YHKOD = q.value(5).toString();
    l.YIL = q.value(6).toString();
    l.DONEM = q.value(7).toInt();
    l.VTAR = q.value(8).toDate();
    l.TUTAR = Money::fromVariant(q.value(9));
    l.KDV = Money::fromVariant(q.value(10));
    l.GEC = Money::fromVariant(q.value(11));
    l.THSFISNO = q.value(12).toLongLong();
    l.MAKNO = q.value(13).toLongLong();
    l.BELGENO = q.value(14).toLongLong();
    l.ILGNO = q.value(15).toLongLong();
    l.TAKFISNO = q.value(16).toLongLong();
    l.TAKNO = q.value(17).toInt();
    l.YFISNO = q.value(18).toLongLong();
    l.YTAKNO = q.value(19).toLongLong();
    l.ICRANO = q.value(20).toLongLong();
    return l;
}

db::Params keyParams(const VoucherKey& key)
{
    // Statements bound with these must name their placeholders :TSN, :MUK and :TFN. The revenue
    // type is not included.
    return {{"TSN", key.TEKSICNO}, {"MUK", key.MUKNO}, {"TFN", key.THKFISNO}};
}

} // namespace

QString issuerText(const QString& name)
{
    // The cut counts UTF-16 units and not bytes, so a letter such as Ş counts as one. Shorter text
    // comes back whole.
    return name.left(kIssuerWidth);
}

QString descriptionText(const QString& text)
{
    return text.left(kDescriptionWidth);
}

const QStringList& ledgerTables()
{
    // Built once at the first call, so the returned reference stays valid for later callers.
    static const QStringList tables = {QStringLiteral("THKTHS"), QStringLiteral("TAHAK"), QStringLiteral("TAHSIL"),
                                       QStringLiteral("ESTHK")};
    return tables;
}

bool isLedgerTable(const QString& table)
{
    // Blanks and case do not matter: " thkths " is a ledger table too.
    return ledgerTables().contains(table.trimmed(), Qt::CaseInsensitive);
}

QString zeroOrEmptySql(const QString& column, const QString& alias)
{
    const QString c = alias.isEmpty() ? column : alias + QLatin1Char('.') + column;
    // Column IRSNO with alias T gives (T.IRSNO=0 OR T.IRSNO IS NULL). The brackets keep the OR
    // together when the caller joins it with AND. Unlike in openLineSql, a negative value does not
    // match.
    return QStringLiteral("(%1=0 OR %1 IS NULL)").arg(c);
}

bool isOpen(const LedgerLine& line)
{
    // A negative number counts as open, just like 0.
    return line.THSFISNO <= 0;
}

QString openLineSql(const QString& alias)
{
    const QString a = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    // The same test as isOpen, with null added because SQL does not read it as 0.
    // removeDeclarationVoucher appends it after an AND, which would bind only the first half
    // without the brackets.
    return QStringLiteral("(%1THSFISNO<=0 OR %1THSFISNO IS NULL)").arg(a);
}

LineGuard lineGuard(const LedgerLine& line, qint64 voucherIRSNO)
{
    // A line without a number is not stored yet, so nothing freezes it, not even a transferred
    // voucher.
    if (line.HARNO == 0) return LineGuard::None;
    // The order decides which reason the user sees when several hold: a line with THSFISNO 9 and
    // TAKFISNO 4 is reported as Collected, not as Instalment.
    if (line.THSFISNO > 0) return LineGuard::Collected;
    if (line.YFISNO > 0) return LineGuard::Restructured;
    // The transfer is recorded on the header, so it freezes every stored line of the voucher at
    // once; the caller has to bring the header's IRSNO.
    if (voucherIRSNO > 0) return LineGuard::Transferred;
    if (line.TAKFISNO > 0) return LineGuard::Instalment;
    if (line.ICRANO > 0) return LineGuard::Enforcement;
    if (line.ILGNO > 0) return LineGuard::Declaration;
    return LineGuard::None;
}

bool lineFrozen(const LedgerLine& line, qint64 voucherIRSNO)
{
    return lineGuard(line, voucherIRSNO) != LineGuard::None;
}

QString lineGuardMessage(LineGuard guard, LineAction action)
{
    // Any action other than Edit gets the wording for a deletion.
    const bool edit = action == LineAction::Edit;
    switch (guard) {
    case LineGuard::None: return {};
    case LineGuard::Collected:
        return edit ? QStringLiteral("DİKKAT! Bu Kayıt için tahsilat yapılmıştır. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Bu Kayıt için tahsilat yapılmıştır. silemezsiniz");
    case LineGuard::Restructured:
        return edit ? QStringLiteral("DİKKAT! Bu Kayıt için Yapılandırma Uygulanmıştır. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Bu Kayıt için Yapılandırma Uygulanmıştır. Silemezsiniz.");
    case LineGuard::Transferred:
        return edit ? QStringLiteral("DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Muhasebe kaydı yapılmış Tahakkuk Kaydını Silemezsiniz.");
    case LineGuard::Instalment:
        return edit ? QStringLiteral("DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Bu Kayıt için Taksitlendirme yapılmıştır. Silemezsiniz");
    case LineGuard::Enforcement:
        return edit ? QStringLiteral("DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Bu Kayıt için İcra Takibi Yapılmıştır. Silemezsiniz.");
    case LineGuard::Declaration:
        return edit ? QStringLiteral("DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur. Değişiklik Yapamazsınız.")
                    : QStringLiteral("DİKKAT! Bu Fiş Beyan İşlemiyle Oluşturulmuştur Silemezsiniz");
    }
    // Reached only for a value outside the enumerators; the message is then empty, as for None.
    return {};
}

QString unfrozenLineSql(const QString& alias, bool declarationGuard)
{
    const QString a = alias.isEmpty() ? QString() : alias + ".";
    // The subquery has to name the outer table even without an alias. TAHAK has columns of the
    // same names, so a bare TUR in there would mean FZ.TUR and compare the header with itself.
    const QString t = alias.isEmpty() ? QStringLiteral("THKTHS") : alias;
    // The SQL form of "not lineFrozen". The parts are joined by AND with no outer brackets, so a
    // caller that puts the text beside an OR or after a NOT must add them.
    QString c = QStringLiteral("COALESCE(%1THSFISNO,0)<=0 AND COALESCE(%1YFISNO,0)<=0 AND COALESCE(%1TAKFISNO,0)<=0 "
                               "AND COALESCE(%1ICRANO,0)<=0")
                    .arg(a);
    // Without declarationGuard a line made by a declaration passes, while all the other reasons
    // still freeze it.
    if (declarationGuard) c += QStringLiteral(" AND COALESCE(%1ILGNO,0)<=0").arg(a);
    // A line whose voucher has no header passes this part, as it does in lineGuard with an IRSNO
    // of 0.
    c += QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM TAHAK FZ WHERE FZ.TUR=%1TUR AND FZ.TEKSICNO=%1TEKSICNO"
                        " AND FZ.MUKNO=%1MUKNO AND FZ.THKFISNO=%1THKFISNO AND COALESCE(FZ.IRSNO,0)>0)")
             .arg(t + ".");
    return c;
}

std::optional<VoucherHeader> loadVoucher(db::Connection& connection, const VoucherKey& key)
{
    auto q = connection.prepare(
        "SELECT TUR,THKFISNO,TEKSICNO,MUKNO,TARIH,THSDUR,DUZ,ACIK,TUTAR,THKTUR,USRNO,IRSNO,TAKFISNO,YFISNO FROM TAHAK"
        " WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN");
    q.bind(keyParams(key)).exec();
    if (!q.next()) return std::nullopt;
    VoucherHeader h;
    // Reading by name is affordable here, as just one row is read; readLine, which runs for each
    // line, goes by position.
    h.TUR = q.value("TUR").toString();
    h.THKFISNO = q.value("THKFISNO").toLongLong();
    h.TEKSICNO = q.value("TEKSICNO").toLongLong();
    h.MUKNO = q.value("MUKNO").toLongLong();
    h.TARIH = q.value("TARIH").toDate();
    h.THSDUR = q.value("THSDUR").toString();
    h.DUZ = q.value("DUZ").toString();
    h.ACIK = q.value("ACIK").toString();
    h.TUTAR = Money::fromVariant(q.value("TUTAR"));
    h.THKTUR = q.value("THKTUR").toString();
    h.USRNO = q.value("USRNO").toInt();
    h.IRSNO = q.value("IRSNO").toLongLong();
    h.TAKFISNO = q.value("TAKFISNO").toLongLong();
    h.YFISNO = q.value("YFISNO").toLongLong();
    return h;
}

QList<LedgerLine> loadLines(db::Connection& connection, const VoucherKey& key)
{
    auto q = connection.prepare("SELECT " + kLineColumns +
                                " FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN"
                                " ORDER BY HARNO");
    q.bind(keyParams(key)).exec();
    QList<LedgerLine> lines;
    while (q.next()) lines.append(readLine(q));
    return lines;
}

std::optional<LedgerLine> loadLine(db::Connection& connection, const VoucherKey& key, qint64 HARNO)
{
    // The line number is looked up together with the voucher's key, so the number of another
    // voucher's line gives nullopt and not that line.
    auto q = connection.prepare("SELECT " + kLineColumns +
                                " FROM THKTHS WHERE TUR=" ZERPA_OWN_TUR " AND TEKSICNO=:TSN AND MUKNO=:MUK AND THKFISNO=:TFN"
                                " AND HARNO=:H");
    q.bind(keyParams(key)).bind("H", HARNO).exec();
    if (!q.next()) return std::nullopt;
    return readLine(q);
}

Money linesTotal(const QList<LedgerLine>& lines)
{
    // Lines of 100.00 with KDV 20.00 and 50.00 with KDV 10.00 give 150.00 and 30.00, so 180.00 in
    // all. An empty list gives a zero amount.
    return linesAmount(lines) + linesVat(lines);
}

Money linesAmount(const QList<LedgerLine>& lines)
{
    Money m;
    for (const LedgerLine& l : lines) m += l.TUTAR;
    return m;
}

Money linesVat(const QList<LedgerLine>& lines)
{
    Money m;
    for (const LedgerLine& l : lines) m += l.KDV;
    return m;
}

Money storedLinesTotal(db::Connection& connection, const QString& TUR, const VoucherKey& key, int* count)
{
    // The amounts are added up here in Money and not by SUM in the database, so the result follows
    // the same arithmetic as linesTotal. The revenue type is a parameter, unlike in the loaders.
    auto q = connection.prepare("SELECT TUTAR, KDV FROM THKTHS WHERE TUR=:TUR AND TEKSICNO=:TSN AND MUKNO=:MUK"
                                " AND THKFISNO=:TFN");
    q.bind(keyParams(key)).bind("TUR", TUR).exec();
    Money total;
    int n = 0;
    while (q.next()) {
        total += Money::fromVariant(q.value(0)) + Money::fromVariant(q.value(1));
        ++n;
    }
    // The count tells a voucher without lines from one whose lines add up to zero; callers that do
    // not need it pass null.
    if (count) *count = n;
    return total;
}

int declarationCount(db::Connection& connection, qint64 MUKNO, qint64 THKFISNO)
{
    // Declarations of every tax year count. Number 0 would count those saved without a voucher, so
    // the answer means something only for a real voucher number.
    return connection.scalar("SELECT COUNT(*) FROM BEYAN WHERE MUKNO=:MUK AND THKFISNO=:TFN",
                             {{"MUK", MUKNO}, {"TFN", THKFISNO}})
        .toInt();
}

} // namespace ledger
