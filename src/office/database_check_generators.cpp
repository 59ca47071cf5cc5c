// Generator resynchronisation and the index check.

#include "office/database_check.h"
#include "common/codes.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "office/database_check_internal.h"
#include "ledger/unused_receipts.h"

#include <QDateTime>

#include <QHash>
#include <algorithm>

namespace shell {

namespace {

// A place where numbers of a generator are in use: a column of a table, optionally only on the
// rows a condition picks (a taxpayer number means one only on property-tax rows; persons and
// voucher numbers are shared by every revenue type).
struct NumberSource {
    QString table;
    QString column;
    QString condition;

    QString expression() const
    {
        return condition.isEmpty() ? column : "CASE WHEN " + condition + " THEN " + column + " END";
    }
};

// A generator of the resynchronisation, by its number's name, with every table that holds its
// numbers: the table the number belongs to, the tables that copy it (lines, archives), and the
// tables that refer to it, so a number left behind by a deletion is never handed out again.
struct GeneratorRule {
    QString number;
    QList<NumberSource> sources;
    bool firebirdOnly = false;
};

const QString kPropertyTax = QStringLiteral("TUR=" ZERPA_OWN_TUR);

// In the order the generators are handled. GECNO and MAKNO have rules of their own.
const QList<GeneratorRule>& generatorRules()
{
    static const QList<GeneratorRule> rules = {
        {"MUKNO",
         {{"MUKELLEF", "MUKNO", {}},
          {"ZERPA", "MUKNO", {}},
          {"BEYAN", "MUKNO", {}},
          {"TAHAK", "MUKNO", kPropertyTax},
          {"THKTHS", "MUKNO", kPropertyTax},
          {"TAHSIL", "MUKNO", kPropertyTax}}},
        {"TEKSICNO",
         {{"SICIL", "TEKSICNO", {}},
          {"MUKELLEF", "TEKSICNO", {}},
          {"TAHAK", "TEKSICNO", {}},
          {"THKTHS", "TEKSICNO", {}},
          {"TAHSIL", "TEKSICNO", {}}}},
        {"CADKOD", {{"CADDE", "CKOD", {}}, {"CDEGER", "CKOD", {}}, {"ZERPA", "CKOD", {}}, {"BEYAN", "CKOD", {}}}},
        {"MAHKOD",
         {{"MAHALLE", "MKOD", {}},
          {"CADDE", "MKOD", {}},
          {"CDEGER", "MKOD", {}},
          {"ZERPA", "MKOD", {}},
          {"BEYAN", "MKOD", {}}}},
        {"BHARNO", {{"BEYAN", "BHARNO", {}}}},
        {"BFISNO", {{"BEYAN", "BFISNO", {}}, {"EBEYAN", "BFISNO", {}}}},
        {"EBHARNO", {{"EBEYAN", "BHARNO", {}}}, true},
        {"EMHARNO",
         {{"ZERPA", "EMHARNO", {}}, {"BEYAN", "EMHARNO", {}}, {"EBEYAN", "EMHARNO", {}}, {"SATIS", "EMHARNO", {}}}},
        {"THKFISNO", {{"THKTHS", "THKFISNO", {}}, {"TAHAK", "THKFISNO", {}}, {"ESTHK", "THKFISNO", {}}}},
        {"THSFISNO", {{"THKTHS", "THSFISNO", {}}, {"TAHSIL", "THSFISNO", {}}}},
        {"HARNO", {{"THKTHS", "HARNO", {}}, {"ESTHK", "HARNO", {}}}},
        {"MESKOD", {{"MESLEK", "MESKOD", {}}, {"SICIL", "MESKOD", {}}}},
        {"GECNO", {{"GECTHK", "USRNO", {}}, {"GECTHS", "USRNO", {}}, {"GECBEY", "KAYNO", {}}}},
        {"MAKNO", {}},
        {"TAKFISNO", {{"TAHAK", "TAKFISNO", {}}, {"THKTHS", "TAKFISNO", {}}, {"ESTHK", "TAKFISNO", {}}}},
        {"SATFISNO", {{"SATIS", "SATFISNO", {}}}},
        {"IRSNO", {{"IRSALIYE", "IRSNO", {}}, {"TAHAK", "IRSNO", {}}, {"TAHSIL", "IRSNO", {}}}},
    };
    return rules;
}

const GeneratorRule* ruleOf(const QString& number)
{
    for (const GeneratorRule& r : generatorRules())
        if (r.number == number) return &r;
    return nullptr;
}

QString sourceKey(const NumberSource& s)
{
    return s.table + '|' + s.column + '|' + s.condition;
}

// The highest value of every source, reading each table once however many of its columns are
// asked (the ledger is read in one pass instead of six). An empty table gives 0.
QHash<QString, qint64> highestValues(db::Connection& c, const QList<NumberSource>& sources)
{
    QHash<QString, QList<NumberSource>> byTable;
    QStringList order;
    for (const NumberSource& s : sources) {
        if (!byTable.contains(s.table)) order << s.table;
        QList<NumberSource>& list = byTable[s.table];
        if (std::none_of(list.begin(), list.end(), [&](const NumberSource& o) { return sourceKey(o) == sourceKey(s); }))
            list << s;
    }
    QHash<QString, qint64> values;
    for (const QString& table : order) {
        const QList<NumberSource>& list = byTable.value(table);
        QStringList columns;
        for (const NumberSource& s : list) columns << "MAX(" + s.expression() + ")";
        db::Query q(c, "SELECT " + columns.join(", ") + " FROM " + table);
        q.exec();
        const bool row = q.next();
        for (int i = 0; i < list.size(); ++i)
            values.insert(sourceKey(list[i]), row ? q.value(i).toLongLong() : 0);
    }
    return values;
}

qint64 highestOf(const GeneratorRule& rule, const QHash<QString, qint64>& values)
{
    qint64 highest = 0;
    for (const NumberSource& s : rule.sources) highest = std::max(highest, values.value(sourceKey(s)));
    return highest;
}

// The receipt numbers restart from 1 at times: the generator follows the receipts issued since
// the newest day a receipt numbered 1 to 4 was issued (any revenue type); without a restart,
// every receipt number in use.
qint64 highestReceipt(db::Connection& c)
{
    const QVariant restart = c.scalar("SELECT MAX(TARIH) FROM TAHSIL WHERE MAKNO>0 AND MAKNO<5");
    if (!restart.isNull())
        return c.scalar("SELECT MAX(MAKNO) FROM TAHSIL WHERE TARIH>=:TR", {{"TR", restart}}).toLongLong();
    return std::max(c.scalar("SELECT MAX(MAKNO) FROM THKTHS").toLongLong(),
                    c.scalar("SELECT MAX(MAKNO) FROM TAHSIL").toLongLong());
}

} // namespace

QString DatabaseCheck::setGeneratorStatement(db::DbType type, const QString& name, qint64 value)
{
    const db::Dialect dialect(type);
    switch (type) {
    case db::DbType::Firebird: return dialect.setGeneratorStatement(name, value);
    // A restarted sequence hands out the restart value itself next.
    case db::DbType::SqlServer: return dialect.setGeneratorStatement(name, value + 1);
    default: return {};
    }
}

qint64 DatabaseCheck::currentGenerator(const QString& name)
{
    return connection_.scalar(connection_.dialect().currentGeneratorValueQuery(name)).toLongLong();
}

void DatabaseCheck::setGeneratorForward(const QString& name, qint64 inUse, QList<GeneratorChange>* changes)
{
    const qint64 current = currentGenerator(name);
    if (inUse <= current) return;
    const QString statement = setGeneratorStatement(connection_.type(), name, inUse);
    if (statement.isEmpty()) return;
    connection_.exec(statement);
    if (changes) changes->append({"GEN_" + name, current, inUse});
}

qint64 DatabaseCheck::highestInUse(const QString& name)
{
    if (name == QLatin1String("MAKNO")) return highestReceipt(connection_);
    const GeneratorRule* rule = ruleOf(name);
    if (!rule) throw db::DbError("Bilinmeyen sayaç: GEN_" + name);
    return highestOf(*rule, highestValues(connection_, rule->sources));
}

qint64 DatabaseCheck::freshNumber(const QString& name, const QStringList& sources)
{
    for (;;) {
        const qint64 number = connection_.nextGeneratorValue(name);
        bool used = false;
        for (const QString& source : sources) {
            const QString table = source.section('.', 0, 0);
            const QString column = source.section('.', 1, 1);
            if (connection_.scalar("SELECT COUNT(*) FROM " + table + " WHERE " + column + "=:N", {{"N", number}}).toLongLong() >
                0) {
                used = true;
                break;
            }
        }
        if (!used) return number;
    }
}

QList<GeneratorChange> DatabaseCheck::resyncGenerators()
{
    QList<GeneratorChange> changes;
    // Oracle sequences are not set back or forth by the program.
    if (connection_.type() == db::DbType::Oracle) return changes;

    QList<NumberSource> all;
    for (const GeneratorRule& r : generatorRules()) all += r.sources;
    const QHash<QString, qint64> values = highestValues(connection_, all);

    db::Transaction unit(connection_);
    int passed = 0;
    qint64 passedReceipts = 0;
    const int total = int(generatorRules().size());
    for (const GeneratorRule& rule : generatorRules()) {
        progress(passed++, total);
        if (rule.firebirdOnly && connection_.type() != db::DbType::Firebird) continue;
        if (rule.number == QLatin1String("MAKNO")) {
            // A receipt number typed ahead of the generator: the numbers the generator passes
            // over to reach it were drawn by nobody and are on no voucher. Each is recorded as
            // unused, with the check's own reason, so every number drawn stays explained.
            const qint64 highest = highestReceipt(connection_);
            const qint64 current = currentGenerator(rule.number);
            if (highest > current && !setGeneratorStatement(connection_.type(), rule.number, highest).isEmpty())
                passedReceipts = ledger::recordPassedReceipts(connection_, current, highest, ledger::kUnusedPassedByCheck,
                                                              QDateTime::currentDateTime());
            setGeneratorForward(rule.number, highest, &changes);
        } else if (rule.number == QLatin1String("GECNO")) {
            // The scratch number keys the rows of the screens open on the desks. It starts again
            // from 0 only when nothing can hold one: no scratch rows and no other desk.
            const qint64 scratchRows = connection_.scalar("SELECT COUNT(*) FROM GECTHK").toLongLong() +
                                       connection_.scalar("SELECT COUNT(*) FROM GECTHS").toLongLong() +
                                       connection_.scalar("SELECT COUNT(*) FROM GECBEY").toLongLong();
            if (scratchRows > 0) {
                setGeneratorForward(rule.number, highestOf(rule, values), &changes);
            } else if (otherAttachments() == 0) {
                const qint64 current = currentGenerator(rule.number);
                const QString statement = setGeneratorStatement(connection_.type(), rule.number, 0);
                if (current != 0 && !statement.isEmpty()) {
                    connection_.exec(statement);
                    changes.append({"GEN_" + rule.number, current, 0});
                }
            }
        } else {
            setGeneratorForward(rule.number, highestOf(rule, values), &changes);
        }
    }
    unit.commit();
    progress(total, total);
    for (const GeneratorChange& c : changes)
        log(QStringLiteral("       %1: %2 -> %3").arg(c.generator).arg(c.before).arg(c.after));
    if (passedReceipts > 0)
        log(QStringLiteral("       %1 makbuz numarası kullanılmadan atlandı; kullanılmayan makbuz numaralarına "
                           "kaydedildi.")
                .arg(passedReceipts));
    log(QStringLiteral("Generatör Kontrol&Düzeltme İşlemi Sona Erdi.."));
    return changes;
}

// --- indexes ------------------------------------------------------------------------------------

const QList<IndexSpec>& DatabaseCheck::indexList()
{
    static const QList<IndexSpec> list = {
        {"XBEY1", "BEYAN", {"EMHARNO"}},
        {"XBEY2", "BEYAN", {"THKFISNO"}},
        {"XBEY3", "BEYAN", {"MUKNO", "BHARNO", "YIL", "EMHARNO"}},
        {"XBEY4", "BEYAN", {"YIL"}},
        {"XBEY5", "BEYAN", {"MKOD"}},
        {"XBEY6", "BEYAN", {"MUKNO"}},
        {"XZRP1", "ZERPA", {"EMTUR"}},
        {"XZRP2", "ZERPA", {"MKOD"}},
        {"XZRP3", "ZERPA", {"EMHARNO"}},
        {"XZRP4", "ZERPA", {"KULSEK"}},
        {"XMUK1", "MUKELLEF", {"TEKSICNO"}},
        {"XMUK2", "MUKELLEF", {"MUKNO"}},
        {"XHKOD1", "HESKOD", {"YHKOD"}},
        {"XHKOD2", "HESKOD", {"YHADI"}},
        {"XSIC1", "SICIL", {"ADI", "SOYADI"}},
        {"XSIC2", "SICIL", {"SOYADI", "ADI"}},
        {"XSIC3", "SICIL", {"KURUM"}},
        {"XSIC4", "SICIL", {"TCKNO"}},
        {"XTHK1", "TAHAK", {"THKFISNO"}, true},
        {"XTHK2", "TAHAK", {"MUKNO", "THKFISNO"}},
        {"XTHK3", "TAHAK", {"BKAYNO"}},
        {"XTHK4", "TAHAK", {"TEKSICNO", "THKFISNO"}},
        {"XTHK5", "TAHAK", {"TARIH"}},
        {"XTHK6", "TAHAK", {"TAKFISNO"}},
        {"XTHK7", "TAHAK", {"YFISNO"}},
        {"XTHS1", "TAHSIL", {"TUR", "THSFISNO"}},
        {"XTHS2", "TAHSIL", {"MAKNO"}},
        {"XTHS3", "TAHSIL", {"MUKNO"}},
        {"XTHS4", "TAHSIL", {"THSFISNO", "TUR", "MUKNO"}},
        {"XTHS5", "TAHSIL", {"TARIH"}},
        {"XTHS6", "TAHSIL", {"TEKSICNO"}},
        {"XTHS7", "TAHSIL", {"THSFISNO"}},
        {"XTHS8", "TAHSIL", {"BELGENO"}},
        {"XTHKTHS1", "THKTHS", {"HARNO"}, true},
        {"XTHKTHS2", "THKTHS", {"THKFISNO"}},
        {"XTHKTHS3", "THKTHS", {"MUKNO"}},
        {"XTHKTHS4", "THKTHS", {"THSFISNO"}},
        {"XTHKTHS5", "THKTHS", {"TUTAR", "KDV"}},
        {"XTHKTHS6", "THKTHS", {"TAKFISNO"}},
        {"XTHKTHS7", "THKTHS", {"TUR", "TEKSICNO", "MUKNO"}},
        {"XTHKTHS8", "THKTHS", {"TUR", "TEKSICNO", "MUKNO", "THSFISNO"}},
        {"XTHKTHS9", "THKTHS", {"TUR", "THKFISNO"}},
        {"XTHKTHS10", "THKTHS", {"YHKOD"}},
        {"XTHKTHS11", "THKTHS", {"YFISNO"}},
        {"XTHKTHS12", "THKTHS", {"TUR", "MUKNO", "TEKSICNO", "THKFISNO"}},
        {"XTHKTHS13", "THKTHS", {"TAKNO"}},
        {"XTHKTHS14", "THKTHS", {"TUR"}},
        {"XTHKTHS15", "THKTHS", {"ILGNO"}},
        {"XTHKTHS16", "THKTHS", {"VTAR"}},
        {"XTHKTHS17", "THKTHS", {"YIL", "DONEM"}},
        {"XTHKTHS18", "THKTHS", {"BELGENO"}},
        {"XTHKTHSX1", "THKTHS", {"MUKNO", "YIL", "ILGNO", "YHKOD"}},
    };
    return list;
}

QString DatabaseCheck::indexExistsQuery(db::DbType type)
{
    switch (type) {
    case db::DbType::SqlServer: return QStringLiteral("SELECT COUNT(*) FROM sys.indexes WHERE name = :N");
    case db::DbType::Oracle: return QStringLiteral("SELECT COUNT(*) FROM USER_INDEXES WHERE INDEX_NAME = :N");
    default: return QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = :N");
    }
}

QString DatabaseCheck::indexStatisticsStatement(db::DbType type, const IndexSpec& index)
{
    switch (type) {
    case db::DbType::Firebird: return "SET STATISTICS INDEX \"" + index.name + "\"";
    case db::DbType::SqlServer: return "UPDATE STATISTICS \"" + index.table + "\" \"" + index.name + "\"";
    default: return {};   // Oracle gathers its statistics itself
    }
}

QString DatabaseCheck::indexCreateStatement(const IndexSpec& index)
{
    QStringList columns;
    for (const QString& c : index.columns) columns << '"' + c + '"';
    return QStringLiteral("CREATE %1INDEX \"%2\" ON \"%3\" (%4)")
        .arg(index.unique ? QStringLiteral("UNIQUE ") : QString(), index.name, index.table, columns.join(", "));
}

IndexCheckResult DatabaseCheck::checkIndexes()
{
    IndexCheckResult result;
    const db::DbType type = connection_.type();
    const QList<IndexSpec>& list = indexList();
    // One unit: the engine builds the new indexes when the unit commits, so a unique index that
    // meets duplicate values fails the commit and leaves every index as it was.
    db::Transaction unit(connection_);
    for (int i = 0; i < list.size(); ++i) {
        progress(i, list.size());
        const IndexSpec& index = list[i];
        if (connection_.scalar(indexExistsQuery(type), {{"N", index.name}}).toLongLong() > 0) {
            const QString statistics = indexStatisticsStatement(type, index);
            if (!statistics.isEmpty()) connection_.exec(statistics);
            result.refreshed << index.name;
        } else {
            connection_.exec(indexCreateStatement(index));
            result.created << index.name;
        }
    }
    unit.commit();
    progress(list.size(), list.size());
    for (const QString& name : result.created) log(QStringLiteral("       %1 indeksi oluşturuldu.").arg(name));
    log(QStringLiteral("Indeks Kontrol İşlemi Sona Erdi.."));
    return result;
}

} // namespace shell
