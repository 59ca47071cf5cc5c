#include "registry/number_columns.h"

#include "platform/db/connection.h"
#include "office/database_check.h"
#include "office/schema_upgrade.h"
#include "office/upgrade_steps.h"

namespace registry {

namespace {

constexpr Fate M = Fate::Moves;
constexpr Fate S = Fate::Stays;

NumberColumn registryColumn(const char* table, Fate toPerson, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("TEKSICNO");
    c.kind = NumberKind::Registry;
    c.registryNo = M;
    c.taxpayerToPerson = toPerson;
    c.reason = QString::fromUtf8(reason);
    return c;
}

// A table of the taxpayer's rows of every revenue program that carries both numbers: the person's
// number moves in every revenue type, the taxpayer's rows of property tax move with him.
NumberColumn typedPersonColumn(const char* table, bool ledger, PersonHistory history, const char* reason)
{
    NumberColumn c = registryColumn(table, M, reason);
    c.typed = true;
    c.ledger = ledger;
    c.personHistory = history;
    // A merge takes the rows under the target's person, together with the taxpayer number.
    c.merge = M;
    return c;
}

NumberColumn typedTaxpayerColumn(const char* table, bool ledger, HistoryKind history, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("MUKNO");
    c.kind = NumberKind::Taxpayer;
    c.typed = true;
    c.ledger = ledger;
    c.underPerson = true;
    c.taxpayerNo = M;
    c.merge = M;
    c.history = history;
    c.reason = QString::fromUtf8(reason);
    return c;
}

NumberColumn propertyColumn(const char* table, const char* column, HistoryKind history, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QString::fromLatin1(column);
    c.kind = NumberKind::Taxpayer;
    c.taxpayerNo = M;
    c.merge = M;
    c.history = history;
    c.reason = QString::fromUtf8(reason);
    return c;
}

NumberColumn siblingColumn(const char* table, PersonHistory history)
{
    NumberColumn c = registryColumn(table, S, "a sibling program's table; the person is renumbered in every program "
                                              "that shares the registry, a taxpayer of property tax is not theirs");
    c.sibling = true;
    c.personHistory = history;
    return c;
}

NumberColumn scratchColumn(const char* table)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QStringLiteral("MUKNO");
    c.kind = NumberKind::Taxpayer;
    c.reason = QStringLiteral("a screen's scratch rows, emptied when the screen closes; a renumbering waits for "
                              "nobody's screen");
    return c;
}

// A column that records a number as it was when the row was written and is never read by the
// taxpayer's keys: no renumbering touches it.
NumberColumn keptColumn(const char* table, const char* column, const char* reason)
{
    NumberColumn c;
    c.table = QString::fromLatin1(table);
    c.column = QString::fromLatin1(column);
    c.kind = c.column == QLatin1String("TEKSICNO") ? NumberKind::Registry : NumberKind::Taxpayer;
    c.registryNo = S;
    c.reason = QString::fromUtf8(reason);
    return c;
}

QList<NumberColumn> makeCatalogue()
{
    QList<NumberColumn> list;
    list << registryColumn("SICIL", S, "the person itself; a taxpayer moving to another person leaves it");
    list << registryColumn("ADRES", S, "the person's address");
    list << registryColumn("KIMLIK", S, "the person's identity data");
    {
        NumberColumn c = registryColumn("MUKELLEF", M, "the taxpayer's person");
        c.personHistory = PersonHistory::Taxpayer;
        list << c;
        NumberColumn n;
        n.table = QStringLiteral("MUKELLEF");
        n.column = QStringLiteral("MUKNO");
        n.kind = NumberKind::Taxpayer;
        n.underPerson = true;
        n.taxpayerNo = M;
        n.merge = S;
        n.reason = QStringLiteral("the taxpayer itself; a merge leaves the source taxpayer, without properties");
        list << n;
    }
    const char* ledgerReason = "the ledger: read by revenue type, person and taxpayer together";
    for (const char* t : {"TAHAK", "TAHSIL", "THKTHS"}) {
        list << typedPersonColumn(t, true,
                                  QString::fromLatin1(t) == QLatin1String("TAHSIL") ? PersonHistory::Collection
                                                                                    : PersonHistory::Accrual,
                                  ledgerReason);
        list << typedTaxpayerColumn(t, true, QString::fromLatin1(t) == QLatin1String("TAHSIL") ? HistoryKind::Collection
                                                                                          : HistoryKind::Accrual,
                                    ledgerReason);
    }
    // The older instalments, the cancellation log and the write-offs are read by the taxpayer's
    // keys (type, person, taxpayer): left behind, a receipt cancellation would free nothing and
    // the write-offs of the taxpayer would read as 0.
    list << typedPersonColumn("TAKSIT", false, PersonHistory::Accrual, "older instalments, paid and freed by the taxpayer's keys");
    list << typedTaxpayerColumn("TAKSIT", false, HistoryKind::Accrual,
                                "older instalments, paid and freed by the taxpayer's keys");
    list << typedPersonColumn("IPTAL", false, PersonHistory::Collection, "the log of cancelled collections, read by the taxpayer's keys");
    list << typedTaxpayerColumn("IPTAL", false, HistoryKind::Collection,
                                "the log of cancelled collections, read by the taxpayer's keys");
    list << typedPersonColumn("EMANET", false, PersonHistory::Collection, "deposits, whose balance is read by the taxpayer's keys");
    list << typedTaxpayerColumn("EMANET", false, HistoryKind::Collection,
                                "deposits, whose balance is read by the taxpayer's keys");
    {
        NumberColumn c = registryColumn("ETHKTHS", S,
                                        "another program's ledger, which has no taxpayer number of property tax");
        c.personHistory = PersonHistory::Accrual;
        list << c;
    }
    list << typedPersonColumn("ESTHK", true, PersonHistory::Accrual, "the archive of replaced lines: undoing a plan or a reduction looks "
                                             "for them under the taxpayer's keys");
    list << typedTaxpayerColumn("ESTHK", true, HistoryKind::Accrual,
                                "the archive of replaced lines: undoing a plan or a reduction looks for them under "
                                "the taxpayer's keys");
    list << typedPersonColumn("ICRA", false, PersonHistory::Accrual, "enforcement records of the taxpayer");
    list << typedTaxpayerColumn("ICRA", false, HistoryKind::Accrual, "enforcement records of the taxpayer");
    list << typedPersonColumn("TERKIN", false, PersonHistory::Accrual, "write-offs, totalled by the taxpayer's keys in the accrual list");
    list << typedTaxpayerColumn("TERKIN", false, HistoryKind::Accrual,
                                "write-offs, totalled by the taxpayer's keys in the accrual list");
    // The water program's subscriptions and meter readings, then the other programs' taxpayers.
    for (const char* t : {"ABONE", "ENDEKS", "EENDEKS"}) list << siblingColumn(t, PersonHistory::Water);
    for (const char* t : {"KIRASOZ", "REKLAM", "CTVMUK", "SSUMUK"}) list << siblingColumn(t, PersonHistory::OtherProgram);
    list << propertyColumn("ZERPA", "MUKNO", HistoryKind::Property, "the taxpayer's properties, open or closed");
    list << propertyColumn("BEYAN", "MUKNO", HistoryKind::Declaration, "the taxpayer's declarations");
    list << propertyColumn("EBEYAN", "MUKNO", HistoryKind::Declaration, "the taxpayer's archived declarations");
    list << propertyColumn("SATIS", "SMUKNO", HistoryKind::Property, "the sales the taxpayer sold in");
    list << propertyColumn("SATIS", "AMUKNO", HistoryKind::Property, "the sales the taxpayer bought in");
    // The reversal reads these by the cancelled voucher's number and posts them as they were
    // posted; the taxpayer's numbers there say whom the posting was for at the time.
    list << keptColumn("TERSKAYIT", "TEKSICNO",
                       "what a cancelled voucher posted to accounting, kept for the next transfer's reversal");
    list << keptColumn("TERSKAYIT", "MUKNO",
                       "what a cancelled voucher posted to accounting, kept for the next transfer's reversal");
    // The reversal takes the seller from the sale row itself (SATIS.SMUKNO, which moves); the
    // trace keeps the seller the sale was made for.
    list << keptColumn("SATISIZ", "SMUKNO", "the trace of what a sale did, beside its sale row");
    // Why a drawn receipt number is on no voucher: the taxpayer at the desk then, as it was.
    list << keptColumn("MAKBOS", "MUKNO", "the taxpayer at the desk when a drawn receipt number was left unused");
    list << scratchColumn("GECTHK");
    list << scratchColumn("GECTHS");
    return list;
}

} // namespace

const QList<NumberColumn>& numberColumns()
{
    static const QList<NumberColumn> catalogue = makeCatalogue();
    return catalogue;
}

const NumberColumn* numberColumn(const QString& table, const QString& column)
{
    for (const NumberColumn& c : numberColumns())
        if (c.table == table && c.column == column) return &c;
    return nullptr;
}

namespace {

struct PersonSource {
    QString table;
    bool sibling;
    PersonHistory kind;
};

// The registry-number columns that keep a person, in the order of their kinds.
const QList<PersonSource>& personSources()
{
    static const QList<PersonSource> sources = [] {
        QList<PersonSource> list;
        for (PersonHistory kind : {PersonHistory::Accrual, PersonHistory::Collection, PersonHistory::Water,
                                   PersonHistory::OtherProgram, PersonHistory::Taxpayer})
            for (const NumberColumn& c : numberColumns())
                if (c.kind == NumberKind::Registry && c.personHistory == kind) list.append({c.table, c.sibling, kind});
        return list;
    }();
    return sources;
}

} // namespace

PersonHistory personHistoryOf(db::Connection& connection, qint64 TEKSICNO, bool withSiblings)
{
    // One statement asks the tables in the kinds' order, each by its index, and the first that
    // holds the number answers: a statement of its own for each table cost every new person's
    // save a prepare and a call per table.
    QList<PersonHistory> kinds;
    QStringList asked;
    for (const PersonSource& source : personSources()) {
        // A sibling program's table is there only in a database shared with it.
        if (source.sibling && (!withSiblings || !shell::tableExists(connection, source.table))) continue;
        asked << QStringLiteral("WHEN EXISTS (SELECT 1 FROM %1 WHERE TEKSICNO=:TSN) THEN %2").arg(source.table).arg(kinds.size());
        kinds << source.kind;
    }
    if (kinds.isEmpty()) return PersonHistory::None;
    QString sql = "SELECT CASE " + asked.join(QLatin1Char(' ')) + " ELSE -1 END";
    switch (connection.type()) {
    case db::DbType::Firebird: sql += QStringLiteral(" FROM RDB$DATABASE"); break;
    case db::DbType::Oracle: sql += QStringLiteral(" FROM DUAL"); break;
    default: break;
    }
    const int found = connection.scalar(sql, {{"TSN", TEKSICNO}}).toInt();
    return found >= 0 && found < kinds.size() ? kinds[found] : PersonHistory::None;
}

const QList<GuardIndex>& guardIndexes()
{
    // The columns of the guards that no index of the tables' own leads.
    static const QList<GuardIndex> indexes = {
        {QStringLiteral("XTAKSITMUK"), QStringLiteral("TAKSIT"), QStringLiteral("MUKNO")},
        {QStringLiteral("XIPTALMUK"), QStringLiteral("IPTAL"), QStringLiteral("MUKNO")},
        {QStringLiteral("XTERKINMUK"), QStringLiteral("TERKIN"), QStringLiteral("MUKNO")},
        {QStringLiteral("XICRAMUK"), QStringLiteral("ICRA"), QStringLiteral("MUKNO")},
        {QStringLiteral("XEBEYANMUK"), QStringLiteral("EBEYAN"), QStringLiteral("MUKNO")},
        {QStringLiteral("XEMANETMUK"), QStringLiteral("EMANET"), QStringLiteral("MUKNO")},
        {QStringLiteral("XESTHKMUK"), QStringLiteral("ESTHK"), QStringLiteral("MUKNO")},
        {QStringLiteral("XTHKTHSSIC"), QStringLiteral("THKTHS"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XTAKSITSIC"), QStringLiteral("TAKSIT"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XIPTALSIC"), QStringLiteral("IPTAL"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XEMANETSIC"), QStringLiteral("EMANET"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XETHKTHSSIC"), QStringLiteral("ETHKTHS"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XESTHKSIC"), QStringLiteral("ESTHK"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XICRASIC"), QStringLiteral("ICRA"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XTERKINSIC"), QStringLiteral("TERKIN"), QStringLiteral("TEKSICNO")},
        // The sibling programs' tables, as the program's own stand-ins have them.
        {QStringLiteral("XABONESIC"), QStringLiteral("ABONE"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XENDEKSSIC"), QStringLiteral("ENDEKS"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XEENDEKSSIC"), QStringLiteral("EENDEKS"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XKIRASOZSIC"), QStringLiteral("KIRASOZ"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XREKLAMSIC"), QStringLiteral("REKLAM"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XCTVMUKSIC"), QStringLiteral("CTVMUK"), QStringLiteral("TEKSICNO")},
        {QStringLiteral("XSSUMUKSIC"), QStringLiteral("SSUMUK"), QStringLiteral("TEKSICNO")},
    };
    return indexes;
}

namespace {

// Makes each index of the list an older file lacks (a table it does not have is passed over),
// each in a unit of its own.
void ensureIndexes(db::Connection& connection, const QList<GuardIndex>& indexes)
{
    for (const GuardIndex& index : indexes) {
        if (!shell::tableExists(connection, index.table)) continue;
        if (connection.scalar(shell::DatabaseCheck::indexExistsQuery(connection.type()), {{"N", index.name}})
                .toLongLong() > 0)
            continue;
        db::Transaction unit(connection);
        connection.exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(index.name, index.table, index.column));
        unit.commit();
    }
}

// The descending index on the taxpayer number (XMUKNOD) that gives the highest number at once.
void ensureHighestTaxpayerNumberIndex(db::Connection& connection)
{
    if (!shell::tableExists(connection, QStringLiteral("MUKELLEF"))) return;
    if (connection.scalar(shell::DatabaseCheck::indexExistsQuery(connection.type()), {{"N", QStringLiteral("XMUKNOD")}})
            .toLongLong() > 0)
        return;
    db::Transaction unit(connection);
    connection.exec(QStringLiteral("CREATE DESCENDING INDEX XMUKNOD ON MUKELLEF (MUKNO)"));
    unit.commit();
}

} // namespace

void ensureGuardIndexes(db::Connection& connection)
{
    ensureIndexes(connection, guardIndexes());
}

const QList<GuardIndex>& searchOrderIndexes()
{
    // The first name order has XSIC5 (ADI, SOYADI, TEKSICNO) already.
    static const QList<GuardIndex> indexes = {
        {QStringLiteral("XSIC6"), QStringLiteral("SICIL"), QStringLiteral("SOYADI, ADI, TEKSICNO")},
        {QStringLiteral("XSIC7"), QStringLiteral("SICIL"), QStringLiteral("KURUM, TEKSICNO")},
        {QStringLiteral("XSIC8"), QStringLiteral("SICIL"), QStringLiteral("TCKNO, TEKSICNO")},
    };
    return indexes;
}

void ensureSearchOrderIndexes(db::Connection& connection)
{
    ensureIndexes(connection, searchOrderIndexes());
}

void registerRegistryUpgradeSteps()
{
    shell::registerUpgradeStep(
        {280, QStringLiteral("Mükellef ve sicil numarası indeksleri (TAKSIT, IPTAL, TERKIN, ICRA, EBEYAN, EMANET, ESTHK, THKTHS, ETHKTHS)"),
         ensureGuardIndexes});
    // The same step again for the indexes added to the guards since: the stand-ins of the
    // sibling programs' tables.
    shell::registerUpgradeStep({281, QStringLiteral("Kardeş program tablolarında sicil numarası indeksleri (ABONE, ENDEKS, "
                                                    "EENDEKS, KIRASOZ, REKLAM, CTVMUK, SSUMUK)"),
                                ensureGuardIndexes});
    shell::registerUpgradeStep(
        {282, QStringLiteral("En büyük mükellef numarası indeksi (XMUKNOD)"), ensureHighestTaxpayerNumberIndex});
    shell::registerUpgradeStep({283, QStringLiteral("Sicil arama sırası indeksleri (XSIC6, XSIC7, XSIC8)"),
                                ensureSearchOrderIndexes});
}

} // namespace registry
