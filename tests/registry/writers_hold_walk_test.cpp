// Every writer holds the taxpayer it writes under. A source of the program that adds rows under a
// taxpayer or his person (an INSERT into a table the number catalogue says keeps a taxpayer's or
// a person's history, an UPDATE that gives such rows a taxpayer number, or a call of a posting
// that adds vouchers, lines, archive rows, deposits, declarations or property rows) must hold the taxpayer's row in the same source (registry::holdTaxpayer,
// registry::holdTaxpayerPerson; the property library's lockNewOwner and its db::holdRow of
// MUKELLEF), or be one of the few places listed below with why it needs none. A writer that read
// the taxpayer plainly would let a delete or renumbering on another desk commit beside it and
// leave its rows under a number nobody has. Comments do not count.

#include "registry/number_columns.h"
#include "support/source_text.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using testing_support::withoutComments;

// Sources that add rows under a taxpayer without holding him, each with why.
const QMap<QString, QString> kWithoutHold = {
    {"collections/collection_deposits.cpp",
     "defines writeDeposits, which writes inside the collection save's unit; the save holds the taxpayer"},
    {"declarations/declaration_record.cpp",
     "defines the declaration inserter, which writes inside the declaration save's unit; the save holds the "
     "taxpayer"},
    {"collections/collection_deletion.cpp",
     "logs the lines a cancellation frees (IPTAL) under the collection voucher it holds first "
     "(ledger::lockCollectionVoucher): the voucher carries both numbers, a renumbering rewrites it and a "
     "delete is refused by it"},
    {"ledger/postings.cpp", "the ledger's own writes, run in the caller's unit"},
    {"ledger/payments.cpp", "the ledger's own writes, run in the caller's unit"},
    {"ledger/archive.cpp", "the ledger's own writes, run in the caller's unit"},
    {"ledger/schedules.cpp", "the ledger's own writes, run in the caller's unit"},
    {"ledger/repairs.cpp", "the database check's repairs of rows already under the taxpayer"},
    {"accruals/reductions.cpp",
     "a reduction archives and its undo restores lines of vouchers it reads under lock first (the voucher's "
     "lines, its archive rows and its header, each carrying both numbers): a renumbering, merge or move "
     "rewrites them, and a delete is refused by them"},
    {"rescheduling/schedule_undo.cpp",
     "restores and converts a schedule whose lines and voucher it reads under lock first and whose archive "
     "rows it deletes, each carrying both numbers: a renumbering, merge or move rewrites them, and a delete is "
     "refused by them"},
    {"declarations/declaration_repricing.cpp",
     "adds contribution lines to a voucher whose lines and header it reads under lock first, both carrying "
     "both numbers: a renumbering, merge or move rewrites them, and a delete is refused by them"},
    {"property/sales_list.cpp",
     "a sale's reversal gives rows back to the seller the sale row names now and deletes that row, which carries "
     "seller and buyer: a renumbering or merge of either rewrites it, and a delete is refused by it"},
    {"property/property_copy.cpp", "defines the copy writer, which writes inside its callers' units"},
    {"property/property_copy.h", "declares the copy writer"},
    {"property/property_record.h", "declares the property row writer"},
    {"declarations/declaration_record.h", "declares the declaration inserter"},
    {"collections/collection_deposits.h", "declares writeDeposits"},
    {"ledger/archive.h", "declares the archive writers"},
};

// The postings and helpers that add rows under a taxpayer.
const QStringList kAdders = {
    QStringLiteral("ledger::addVoucher("),
    QStringLiteral("ledger::insertLines("),
    QStringLiteral("ledger::insertVoucherHeader("),
    QStringLiteral("ledger::insertCollectionVoucher("),
    QStringLiteral("ledger::addDeclarationVoucher("),
    QStringLiteral("writeInstalmentArchive("),
    QStringLiteral("writeRestructuringArchive("),
    QStringLiteral("writeDeposits("),
    QStringLiteral("DeclarationInserter"),
    QStringLiteral("ledger::archiveReducedLines("),
    QStringLiteral("ledger::restoreReducedLines("),
    QStringLiteral("ledger::restoreArchivedLines("),
    QStringLiteral("ledger::convertScheduleToVoucher("),
    QStringLiteral("ledger::repriceDeclarationLines("),
    // A property row written whole: a copy, an owner's change by copy, an import, the editor.
    QStringLiteral("insertPropertyRow("),
    QStringLiteral("insertPropertyCopy("),
};

// The tables whose rows keep a taxpayer's or a person's history, from the catalogue: the rows a
// writer adds under them. The registry's own tables (the person and the taxpayer themselves) and
// the sibling programs' tables are not this program's writers' business.
QStringList historyTables()
{
    QSet<QString> tables;
    for (const registry::NumberColumn& c : registry::numberColumns()) {
        if (c.sibling) continue;
        if (c.table == QLatin1String("MUKELLEF") || c.table == QLatin1String("SICIL")) continue;
        if (c.history != registry::HistoryKind::None || c.personHistory != registry::PersonHistory::None)
            tables.insert(c.table);
    }
    QStringList list(tables.begin(), tables.end());
    list.sort();
    return list;
}

// What in a source adds rows under a taxpayer; empty when nothing does.
QStringList writesUnderATaxpayer(const QString& code, const QStringList& tables)
{
    QStringList found;
    static const QRegularExpression insert(QStringLiteral("INSERT\\s+INTO\\s+([A-Z_]+)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto m = insert.globalMatch(code); m.hasNext();) {
        const QString table = m.next().captured(1).toUpper();
        if (tables.contains(table)) found << "INSERT INTO " + table;
    }
    // Rows given to a taxpayer by a change of their number ("Taşı", a sale, its reversal).
    static const QRegularExpression update(QStringLiteral("UPDATE\\s+([A-Z_]+)\\s+SET\\b((?:(?!\\bWHERE\\b)[^;\"])*)"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression number(QStringLiteral("(^|[\\s,])([SA]?MUKNO)\\s*="),
                                           QRegularExpression::CaseInsensitiveOption);
    for (auto m = update.globalMatch(code); m.hasNext();) {
        const QRegularExpressionMatch match = m.next();
        const QString table = match.captured(1).toUpper();
        const QRegularExpressionMatch set = number.match(match.captured(2));
        if (tables.contains(table) && set.hasMatch()) found << "UPDATE " + table + " SET " + set.captured(2).toUpper();
    }
    for (const QString& adder : kAdders)
        if (code.contains(adder)) found << adder;
    found.removeDuplicates();
    return found;
}

bool holdsTheTaxpayer(const QString& code)
{
    static const QRegularExpression heldRow(QStringLiteral("holdRows?\\s*\\([^;]*\"MUKELLEF\""));
    return code.contains(QLatin1String("holdTaxpayer(")) || code.contains(QLatin1String("holdTaxpayerPerson(")) ||
           code.contains(QLatin1String("lockNewOwner(")) || heldRow.match(code).hasMatch();
}

TEST(WritersHoldTheTaxpayer, EverySourceThatAddsRowsUnderATaxpayerHoldsHimOrSaysWhyNot)
{
    const QStringList tables = historyTables();
    // The catalogue names the ledger and the property's tables; a walk over nothing proves nothing.
    for (const char* t : {"THKTHS", "TAHAK", "TAHSIL", "EMANET", "ZERPA", "BEYAN"})
        ASSERT_TRUE(tables.contains(QString::fromLatin1(t))) << t;

    QStringList unheld;
    QSet<QString> writers;
    int held = 0;
    for (const auto& [path, text] : testing_support::programSources()) {
        // String texts stay: the statements are in them.
        const QString code = withoutComments(text, false);
        const QStringList writes = writesUnderATaxpayer(code, tables);
        if (writes.isEmpty()) continue;
        writers.insert(path);
        if (kWithoutHold.contains(path)) continue;
        if (holdsTheTaxpayer(code)) {
            ++held;
            continue;
        }
        unheld << path + " (" + writes.join(", ") + ")";
    }
    EXPECT_EQ(unheld.join("\n").toStdString(), "") << "hold the taxpayer in the unit (registry/held_taxpayer.h)";
    // Each place listed still writes, so the list says nothing stale.
    for (auto it = kWithoutHold.begin(); it != kWithoutHold.end(); ++it)
        EXPECT_TRUE(writers.contains(it.key())) << it.key().toStdString() << " no longer writes under a taxpayer";
    // The writers the walk must find holding: the manual voucher, the re-accrual, the declaration save,
    // the collection save, the plan, the restructuring, the property save and the sales.
    EXPECT_GE(held, 8);
}

} // namespace
