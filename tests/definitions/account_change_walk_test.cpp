// The account's delete and its new code reserve the tables of lines. A source of the program that
// takes an account away (DELETE FROM HESKOD) or moves lines or references to another code (an
// UPDATE of THKTHS, ESTHK, TSABHAR or ETANIM that sets an account column) must begin its unit
// with the reservation of definitions::accountCodeTables, or be one of the few places listed below
// with why it needs none. And the reservation covers every table the delete counts: a count of a
// table left out of it would again see a line another desk is writing too late. Comments do not
// count; the writers of lines take nothing and are not walked.

#include "definitions/revenue_accounts.h"
#include "support/source_text.h"

#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

using testing_support::withoutComments;

// Sources that take an account away or move a code without the reservation, each with why.
const QMap<QString, QString> kWithoutReservation = {
    {"ledger/renumbering.cpp",
     "the code change's own move of the lines (recodeLines, recodeArchivedLines), run in the unit of "
     "definitions::renumberAccount, which reserves the tables"},
    {"ledger/accrual_postings.cpp",
     "a voucher line's edit, which may give the line another account: a writer of lines like an insert, so "
     "it waits for an account change's unit or the change waits for its unit"},
};

// What in a source takes an account away or moves an account code; empty when nothing does.
QStringList changesAnAccount(const QString& code)
{
    QStringList found;
    static const QRegularExpression drop(QStringLiteral("DELETE\\s+FROM\\s+HESKOD\\b"),
                                         QRegularExpression::CaseInsensitiveOption);
    if (drop.match(code).hasMatch()) found << "DELETE FROM HESKOD";
    // The settings row's account columns are set through a column name put in at run time.
    static const QRegularExpression recode(
        QStringLiteral("UPDATE\\s+(THKTHS|ESTHK|TSABHAR|ETANIM)\\s+SET\\b(?:(?!\\bWHERE\\b)[^;\"])*(\\bYHKOD|%1)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    for (auto m = recode.globalMatch(code); m.hasNext();) found << "UPDATE " + m.next().captured(1).toUpper();
    found.removeDuplicates();
    return found;
}

bool reserves(const QString& code)
{
    static const QRegularExpression unit(QStringLiteral("db::ReservedUnit\\s+\\w+\\s*\\([^;]*accountCodeTables\\s*\\("));
    return unit.match(code).hasMatch();
}

TEST(AccountChangesReserveTheLines, EverySourceThatDeletesAnAccountOrMovesItsCodeReservesTheTablesOrSaysWhyNot)
{
    QStringList unreserved;
    QSet<QString> changers;
    for (const auto& [path, text] : testing_support::programSources()) {
        const QString code = withoutComments(text, false);
        const QStringList changes = changesAnAccount(code);
        if (changes.isEmpty()) continue;
        changers.insert(path);
        if (kWithoutReservation.contains(path) || reserves(code)) continue;
        unreserved << path + " (" + changes.join(", ") + ")";
    }
    EXPECT_EQ(unreserved.join("\n").toStdString(), "") << "begin the unit with db::ReservedUnit of accountCodeTables";
    for (auto it = kWithoutReservation.begin(); it != kWithoutReservation.end(); ++it)
        EXPECT_TRUE(changers.contains(it.key())) << it.key().toStdString() << " no longer changes an account";
    EXPECT_TRUE(changers.contains(QStringLiteral("definitions/revenue_accounts.cpp"))) << "the walk reads nothing";
}

// The tables the delete's counts read (the bodies of accountCodeUsed and accountNamedInSettings)
// are all reserved, by the delete for reading and by the new code for writing.
TEST(AccountChangesReserveTheLines, TheReservationCoversEveryTableTheDeleteCounts)
{
    QString source;
    for (const auto& [path, text] : testing_support::programSources())
        if (path == QLatin1String("definitions/revenue_accounts.cpp")) source = withoutComments(text, false);
    ASSERT_FALSE(source.isEmpty());
    QSet<QString> counted;
    for (const char* name : {"bool accountCodeUsed(", "bool accountNamedInSettings(", "QString accountUsageQuery("}) {
        const qsizetype start = source.indexOf(QLatin1String(name));
        ASSERT_GE(start, 0) << name;
        const QString body = source.mid(start, source.indexOf(QLatin1String("\n}\n"), start) - start);
        static const QRegularExpression from(QStringLiteral("\\bFROM\\s+(\\w+)"));
        for (auto m = from.globalMatch(body); m.hasNext();) counted.insert(m.next().captured(1));
    }
    EXPECT_GE(counted.size(), 4);
    const db::Reservation read = definitions::accountCodeTables(false);
    const db::Reservation write = definitions::accountCodeTables(true);
    EXPECT_TRUE(read.protectedWrite.isEmpty());
    EXPECT_TRUE(write.protectedRead.isEmpty());
    for (const QString& table : counted) {
        EXPECT_TRUE(read.protectedRead.contains(table)) << table.toStdString() << " is counted by the delete, not reserved";
        EXPECT_TRUE(write.protectedWrite.contains(table)) << table.toStdString() << " is counted, not reserved by the new code";
    }
}

} // namespace
