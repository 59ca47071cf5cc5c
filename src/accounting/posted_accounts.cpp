/*
 * Stores a transfer's accounts as one header row and a numbered list of account rows under the
 * same IRSNO, and reads them back in the same order. Two schema steps make the tables and then add
 * PAYYUV; both must have run before the write and read functions, since these name that column.
 * Neither of those two functions opens a transaction, so the caller's unit decides whether header
 * and list are kept together.
 */
#include "accounting/posted_accounts.h"

#include "office/schema_upgrade.h"
#include "platform/db/connection.h"

namespace accounting {

void keepPostedAccounts(db::Connection& main, qint64 IRSNO, const PostedAccounts& posted)
{
    // The bank and card texts are cut to 25 characters, the width of their columns. IRSNO is the
    // primary key, so keeping the same dispatch list twice fails here.
    main.exec(QStringLiteral("INSERT INTO IRSHES (IRSNO, BANKHES, KARTHES, PAYYUV) VALUES (:I, :B, :K, :P)"),
              {{"I", IRSNO},
               {"B", posted.bankAccount.left(25)},
               {"K", posted.cardAccount.left(25)},
               {"P", posted.sharesPosted ? QVariant(QStringLiteral("E")) : QVariant()}});
    auto q = main.prepare(QStringLiteral("INSERT INTO IRSHESKOD (IRSNO, SIRA, TUR, YHKOD, YHADI, HKOD, KDVHES, GECHES)"
                                         " VALUES (:I, :S, :T, :Y, :A, :H, :K, :G)"));
    // Numbering restarts at 1 for each dispatch list, so three accounts get 1, 2 and 3; with IRSNO
    // it forms the key, and the read sorts by it.
    int SIRA = 0;
    for (const AccountTable::Entry& e : posted.accounts.entries()) {
        q.bind({{"I", IRSNO}, {"S", ++SIRA}, {"T", e.TUR}, {"Y", e.YHKOD}, {"A", e.YHADI}, {"H", e.HKOD},
                {"K", e.KDVHES}, {"G", e.GECHES}});
        q.exec();
    }
}

std::optional<PostedAccounts> postedAccounts(db::Connection& main, qint64 IRSNO)
{
    auto h = main.prepare(QStringLiteral("SELECT BANKHES, KARTHES, PAYYUV FROM IRSHES WHERE IRSNO=:I"));
    h.bind("I", IRSNO).exec();
    // The header row alone decides whether anything was kept: a header without account rows still
    // gives a result, with an empty account table.
    if (!h.next()) return std::nullopt;
    PostedAccounts p;
    p.bankAccount = h.value(0).toString().trimmed();
    p.cardAccount = h.value(1).toString().trimmed();
    // A null PAYYUV reads as an empty text and so becomes false, replacing the structure's default
    // of true.
    p.sharesPosted = h.value(2).toString().trimmed() == QLatin1String("E");
    QList<AccountTable::Entry> entries;
    auto q = main.prepare(QStringLiteral("SELECT TUR, YHKOD, YHADI, HKOD, KDVHES, GECHES FROM IRSHESKOD WHERE IRSNO=:I"
                                         " ORDER BY SIRA"));
    q.bind("I", IRSNO).exec();
    while (q.next())
        entries.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                        q.value(3).toString().trimmed(), q.value(4).toString().trimmed(),
                        q.value(5).toString().trimmed()});
    p.accounts = AccountTable(std::move(entries));
    return p;
}

void ensurePostedAccountTables(db::Connection& main)
{
    // Each table is checked and committed by itself, so a run that stopped after IRSHES makes only
    // IRSHESKOD the next time.
    if (!shell::tableExists(main, QStringLiteral("IRSHES"))) {
        db::Transaction unit(main);
        // PAYYUV is step 911's: a table made here is made as the tables were at this step.
        main.exec(QStringLiteral("CREATE TABLE IRSHES (IRSNO INTEGER NOT NULL, BANKHES VARCHAR(25), KARTHES VARCHAR(25),"
                                 " CONSTRAINT PK_IRSHES PRIMARY KEY (IRSNO))"));
        unit.commit();
    }
    if (!shell::tableExists(main, QStringLiteral("IRSHESKOD"))) {
        db::Transaction unit(main);
        main.exec(QStringLiteral("CREATE TABLE IRSHESKOD (IRSNO INTEGER NOT NULL, SIRA INTEGER NOT NULL, TUR VARCHAR(1),"
                                 " YHKOD VARCHAR(2), YHADI VARCHAR(42), HKOD VARCHAR(18), KDVHES VARCHAR(18),"
                                 " GECHES VARCHAR(18), CONSTRAINT PK_IRSHESKOD PRIMARY KEY (IRSNO, SIRA))"));
        unit.commit();
    }
}

void ensurePostedRoundingColumn(db::Connection& main)
{
    if (!shell::columnExists(main, QStringLiteral("IRSHES"), QStringLiteral("PAYYUV")))
        main.exec(QStringLiteral("ALTER TABLE IRSHES ADD PAYYUV VARCHAR(1)"));
}

} // namespace accounting
