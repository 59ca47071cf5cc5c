/*
 * Maintains the HESKOD accounts of revenue type "2" and keeps the tables that hold their codes in
 * step with them. Deleting and renumbering open a unit that reserves those tables, ask their
 * checks again inside it, write, pass the last stop and commit; saving reserves them only when the
 * code itself changes. One test of use serves them all, but in opposite senses: a used code cannot
 * be deleted or recoded in the dialog, while renumbering takes only used codes. Outcomes travel as
 * enum values that the message functions turn into text, and the program's rates are refreshed
 * only after a committed change.
 */
#include "definitions/revenue_accounts.h"
#include "common/codes.h"

#include "ledger/renumbering.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/held_rows.h"
#include "platform/db/read_stop.h"
#include "shell/calculations.h"

#include <functional>

namespace definitions {

namespace {

const QString kOwnType = QStringLiteral("2");

// NULL becomes a null QString, which compares equal to an empty one, so comparing two AccountInput
// values does not tell NULL from empty text.
QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Up to 15 significant digits without trailing zeros, with a decimal comma: 18.0 gives "18" and
// 0.5 gives "0,5".
QString rateText(double rate)
{
    return QString::number(rate, 'g', 15).replace(u'.', u',');
}

// There is no condition on TUR, so a code held by another revenue type counts as taken too.
bool exists(db::Connection& connection, const QString& code)
{
    return connection.scalar("SELECT COUNT(YHKOD) SAY FROM HESKOD WHERE YHKOD=:YK", {{"YK", code}}).toInt() > 0;
}

// Moves the references that name an account of this revenue type and are not ledger lines:
// the settings row's account columns and the accrual templates' lines.
void moveReferences(db::Connection& connection, const QString& oldCode, const QString& newCode,
                    const std::function<void(const QString&)>& afterStep)
{
    // One statement per column, so that only a column holding the old code changes and its
    // neighbours keep theirs. A column name cannot be bound as a parameter, so it is put into the
    // text from the fixed list; the codes are bound.
    for (const QString& column : settingsAccountColumns())
        connection.exec(QStringLiteral("UPDATE ETANIM SET %1=:YH WHERE %1=:YK").arg(column),
                        {{"YH", newCode}, {"YK", oldCode}});
    // The ten columns count as one step. The callback is tested first because saveAccount passes
    // an empty one, and calling an empty std::function throws. The one renumberAccount passes may
    // itself throw to stop the work between the two tables.
    if (afterStep) afterStep("ETANIM");
    connection.exec("UPDATE TSABHAR SET YHKOD=:YH WHERE YHKOD=:YK", {{"YH", newCode}, {"YK", oldCode}});
    if (afterStep) afterStep("TSABHAR");
}

} // namespace

QList<AccountListRow> listAccounts(db::Connection& connection, bool withUsage)
{
    QList<AccountListRow> rows;
    // The LEFT JOIN keeps an account whose HKOD has no row in HPLAN; its ACIK is then empty.
    auto q = connection.prepare("SELECT H.YHKOD,H.YHADI,H.HKOD,G.ACIK,H.GEC,H.KDV,H.KDVOR FROM HESKOD H"
                                " LEFT JOIN HPLAN G ON(H.HKOD=G.HKOD)"
                                " WHERE H.TUR=" ZERPA_OWN_TUR " ORDER BY H.YHKOD");
    q.exec();
    while (q.next()) {
        AccountListRow r;
        r.YHKOD = text(q.value(0));
        r.YHADI = text(q.value(1));
        r.HKOD = text(q.value(2));
        r.ACIK = text(q.value(3));
        r.GEC = text(q.value(4));
        r.KDV = text(q.value(5));
        if (r.KDV == "E" && !q.value(6).isNull()) r.KDVOR = rateText(q.value(6).toDouble());
        rows << r;
    }
    // Each account costs up to three more queries here, so the caller pays for the usage only when
    // it asks for it.
    if (withUsage)
        for (AccountListRow& r : rows) r.usage = accountCodeUsed(connection, r.YHKOD) ? "E" : "H";
    return rows;
}

QString accountUsageQuery(db::DbType type)
{
    return db::Dialect(type).firstRowOnly(QStringLiteral("SELECT YHKOD FROM THKTHS WHERE YHKOD=:YK"));
}

bool accountCodeUsed(db::Connection& connection, const QString& code)
{
    // The selected column equals the bound code and so cannot be NULL in a matching row; a null
    // result is read as "no such line". The ledger is asked first, and the other two tables only
    // when it has none.
    if (!connection.scalar(accountUsageQuery(connection.type()), {{"YK", code}}).isNull()) return true;
    // Archived lines come back into the ledger when a plan or a reduction is undone, and a
    // template's lines are written as ledger lines by the next tax run: a code they carry is in
    // use as much as one of the ledger.
    const db::Dialect dialect(connection.type());
    for (const char* sql : {"SELECT YHKOD FROM ESTHK WHERE YHKOD=:YK", "SELECT YHKOD FROM TSABHAR WHERE YHKOD=:YK"})
        if (!connection.scalar(dialect.firstRowOnly(QString::fromLatin1(sql)), {{"YK", code}}).isNull()) return true;
    return false;
}

const QStringList& settingsAccountColumns()
{
    // Both the move of references and the check of the settings are built from this list, so a
    // column added here is covered by both. The names go into SQL text as they are and must be
    // real columns of ETANIM.
    static const QStringList columns = {"BN", "A1", "A2", "KV", "CT", "US1", "US2", "ZY", "INUS", "DVER"};
    return columns;
}

bool accountNamedInSettings(db::Connection& connection, const QString& code)
{
    // Builds "BN=:YK OR A1=:YK OR ..." with one placeholder name repeated, so the code is bound
    // once for all columns.
    QStringList conditions;
    for (const QString& column : settingsAccountColumns()) conditions << column + "=:YK";
    return connection.scalar("SELECT COUNT(*) FROM ETANIM WHERE " + conditions.join(" OR "), {{"YK", code}}).toInt() > 0;
}

// The three lists differ on purpose of use: "00" is refused here but not by deleteProtected, while
// "24" and "30" are fixed only in the dialog's save.
bool renumberProtected(const QString& code)
{
    static const QStringList codes = {"00", "20", "21", "22", "23"};
    return codes.contains(code);
}

bool deleteProtected(const QString& code)
{
    static const QStringList codes = {"20", "21", "22", "23"};
    return codes.contains(code);
}

bool codeAndNameFixed(const QString& code)
{
    static const QStringList codes = {"20", "21", "22", "23", "24", "30"};
    return codes.contains(code);
}

// Deleted here means only that the code is not protected; nothing has been deleted, and use is not
// asked until deleteAccount.
AccountDelete accountDeleteGuard(db::Connection&, const QString& code)
{
    return deleteProtected(code) ? AccountDelete::Protected : AccountDelete::Deleted;
}

// The first list of the reservation is for reading, the second for writing. HESKOD is in neither:
// renumbering and changing an account hold its own row through the lock in storedAccount.
db::Reservation accountCodeTables(bool write)
{
    const QStringList tables = {"THKTHS", "ESTHK", "TSABHAR", "ETANIM"};
    return write ? db::Reservation{{}, tables} : db::Reservation{tables, {}};
}

AccountDelete deleteAccount(db::Connection& connection, const QString& code, QString* reason,
                            const std::function<void()>& beforeCommit)
{
    // Answered before the unit is opened, so a protected code never waits for another desk's lock.
    if (deleteProtected(code)) return AccountDelete::Protected;
    AccountDelete result = AccountDelete::Deleted;
    try {
        // Opened inside the try, so that a reservation the database refuses ends as Failed like
        // any other database error.
        db::ReservedUnit unit(connection, accountCodeTables(false));
        // The DELETE is itself the last condition of the chain, so it runs only when both checks
        // found nothing; zero rows deleted then means the account is not there. The refusals fall
        // through to the same commit with nothing written.
        if (accountCodeUsed(connection, code))
            result = AccountDelete::Used;
        else if (accountNamedInSettings(connection, code))
            result = AccountDelete::NamedInSettings;
        else if (connection.exec("DELETE FROM HESKOD WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD=:YK", {{"YK", code}}) == 0)
            result = AccountDelete::NotFound;
        if (beforeCommit) beforeCommit();
        db::passLastStop();
        unit.commit();
    } catch (const db::DbError& e) {
        if (reason) *reason = db::withReason(QString(), e);
        return AccountDelete::Failed;
    }
    // Outside the try, so an error while refreshing cannot report a committed delete as Failed.
    if (result == AccountDelete::Deleted) shell::refreshProgramRates();
    return result;
}

QString accountDeleteMessage(AccountDelete result, const QString& reason)
{
    switch (result) {
    case AccountDelete::Deleted: return {};
    case AccountDelete::Protected: return QStringLiteral("DİKKAT! Bu kodları Silemezsiniz.");
    // A code the settings name is as much in use as one in the ledger: the tax run writes on it.
    case AccountDelete::Used:
    case AccountDelete::NamedInSettings: return QStringLiteral("Dikkat! Bu Kayıt Kullanılmıştır Silemezsiniz..");
    case AccountDelete::NotFound: return QStringLiteral("DİKAT HATA OLUŞTU");
    case AccountDelete::Failed: return reason.isEmpty() ? kAccountNotDeletedMessage : kAccountNotDeletedMessage + '\n' + reason;
    }
    // Reached only by a value outside the enum. Without a default label, compilers can warn when a
    // new result has no text.
    return {};
}

// Done means the code may be renumbered, not that it was. An unused code is turned away because
// the dialog's save can change it directly.
Renumber renumberCheck(db::Connection& connection, const QString& oldCode)
{
    if (renumberProtected(oldCode)) return Renumber::Protected;
    if (!accountCodeUsed(connection, oldCode)) return Renumber::NotUsed;
    return Renumber::Done;
}

// Length is taken after trimming: "25 " passes as "25", while " 4" is one character and gives
// BadLength. Typing the old code again gives Exists, as its row is still there.
Renumber renumberTargetCheck(db::Connection& connection, const QString& newCode)
{
    const QString code = newCode.trimmed();
    if (code.size() != 2) return Renumber::BadLength;
    if (exists(connection, code)) return Renumber::Exists;
    return Renumber::Done;
}

namespace {

std::optional<AccountInput> storedAccount(db::Connection& connection, const QString& code, bool lock);

// The checks of both codes inside the renumbering's unit, the account's row held first: a code
// another desk renumbered or deleted meanwhile is gone, not "unused".
Renumber renumberCheckInUnit(db::Connection& connection, const QString& oldCode, const QString& newCode)
{
    if (renumberProtected(oldCode)) return Renumber::Protected;
    if (!storedAccount(connection, oldCode, true)) return Renumber::Gone;
    if (const Renumber old = renumberCheck(connection, oldCode); old != Renumber::Done) return old;
    return renumberTargetCheck(connection, newCode);
}

} // namespace

Renumber renumberAccount(db::Connection& connection, const QString& oldCode, const QString& typedCode,
                         const std::function<void(const QString& table)>& afterStep, const progress::Report& progress,
                         QString* reason)
{
    const QString newCode = typedCode.trimmed();
    // A stop asked for between two tables; the unit is then left unfinished and rolls back.
    struct Stopped {};
    // Must equal the number of step calls: three in this function and two made by moveReferences.
    constexpr int kSteps = 5;
    int done = 0;
    // The hook runs before the progress report, and the count is raised first, so reports go from
    // 1 of 5 to 5 of 5. Even a stop at 5 of 5 undoes everything, because the commit comes later.
    const auto step = [&](const QString& table) {
        if (afterStep) afterStep(table);
        if (!progress::goOn(progress, ++done, kSteps)) throw Stopped{};
    };
    try {
        db::ReservedUnit unit(connection, accountCodeTables(true));
        // Asked in the unit, which has waited for any other change of codes: the code checked
        // when the window asked for the new one may be another's by now, or the new one taken.
        if (const Renumber check = renumberCheckInUnit(connection, oldCode, newCode); check != Renumber::Done)
            return check;
        const db::Params p = {{"YH", newCode}, {"YK", oldCode}};
        // Only this revenue type's rows: the other types' lines and codes "15" stay theirs.
        ledger::recodeLines(connection, oldCode, newCode);
        step("THKTHS");
        ledger::recodeArchivedLines(connection, oldCode, newCode);
        step("ESTHK");
        connection.exec("UPDATE HESKOD SET YHKOD=:YH WHERE YHKOD=:YK AND TUR=" ZERPA_OWN_TUR, p);
        step("HESKOD");
        moveReferences(connection, oldCode, newCode, step);
        db::passLastStop();
        unit.commit();
    } catch (const Stopped&) {
        return Renumber::Cancelled;
    } catch (const std::exception& e) {
        // Catches more than the delete does: any std::exception, including one thrown by the
        // callbacks, becomes Failed. The unit has already been destroyed uncommitted when this
        // runs.
        if (reason) *reason = db::withReason(QString(), e);
        return Renumber::Failed;
    }
    shell::refreshProgramRates();
    return Renumber::Done;
}

QString renumberMessage(Renumber result)
{
    switch (result) {
    case Renumber::Done: return {};
    case Renumber::Protected: return QStringLiteral("DİKKAT! Bu kodları deiştiremezsiniz.");
    case Renumber::NotUsed: return QStringLiteral("DEĞİŞ Tuşu ile işlem yapabilirsiniz.");
    case Renumber::BadLength: return QStringLiteral("Kod iki haneli olmalıdır.");
    case Renumber::Exists: return QStringLiteral("Bu Kod zaten Tanımlıdır.");
    case Renumber::Failed: return QStringLiteral("DİKKAT! Hata oluştuğundan değişiklik işlemi yapılamadı.");
    case Renumber::Cancelled: return QStringLiteral("Kod değişikliği durduruldu; hiçbir kayıt değiştirilmedi.");
    case Renumber::Gone:
        return QStringLiteral("DİKKAT! Bu hesap kodu başka bir kullanıcı tarafından değiştirilmiş veya silinmiş. "
                              "Liste yenilenerek tekrar deneyiniz.");
    }
    return {};
}

namespace {

// With `lock` the dialect's suffix is added to the SELECT so the row stays held, which is of use
// only inside the caller's open transaction. No row of this revenue type under the code gives
// nullopt.
std::optional<AccountInput> storedAccount(db::Connection& connection, const QString& code, bool lock)
{
    auto q = connection.prepare("SELECT YHKOD,YHADI,HKOD,GEC,GECHES,KDV,KDVOR,KDVHES,YOR FROM HESKOD"
                                " WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD=:YK" +
                                (lock ? connection.dialect().lockSuffix() : QString()));
    q.bind("YK", code).exec();
    if (!q.next()) return std::nullopt;
    AccountInput a;
    a.YHKOD = text(q.value(0));
    a.YHADI = text(q.value(1));
    a.HKOD = text(q.value(2));
    a.GEC = text(q.value(3));
    a.GECHES = text(q.value(4));
    a.KDV = text(q.value(5));
    // The rate, like YOR below, stays unset when NULL, so "no value" remains distinct from 0 in
    // comparisons and when it is written back.
    if (!q.value(6).isNull()) a.KDVOR = q.value(6).toDouble();
    a.KDVHES = text(q.value(7));
    if (!q.value(8).isNull()) a.YOR = q.value(8).toInt();
    return a;
}

} // namespace

std::optional<AccountInput> findAccount(db::Connection& connection, const QString& code)
{
    return storedAccount(connection, code, false);
}

// There is no try here: unlike the delete and the renumbering, a database error goes to the caller
// as an exception, and the open transaction ends uncommitted.
AccountSave saveAccount(db::Connection& connection, const AccountInput& typed, const std::optional<AccountInput>& asRead)
{
    const std::optional<QString> original = asRead ? std::optional<QString>(asRead->YHKOD) : std::nullopt;
    AccountInput input = typed;
    // Trimmed before it is compared with the original, so "31 " typed over "31" is no change of
    // code.
    input.YHKOD = input.YHKOD.trimmed();
    input.YHADI = input.YHADI.left(30);
    // A code given another code is checked free of lines like the delete: with the tables of
    // lines reserved, so a line another desk is writing under it is seen or waits.
    std::optional<db::ReservedUnit> reserved;
    // Exactly one of the two is filled. A new account or an unchanged code needs only a plain
    // transaction and does not wait for desks writing ledger lines.
    std::optional<db::Transaction> plain;
    if (original && input.YHKOD != *original)
        reserved.emplace(connection, accountCodeTables(true));
    else
        plain.emplace(connection);
    db::Transaction& unit = reserved ? static_cast<db::Transaction&>(*reserved) : *plain;
    // Ends the transaction and so releases the row lock and any reservation. Valid only before the
    // INSERT or UPDATE below, since it would commit whatever had been written.
    const auto refuse = [&unit](AccountSave why) {
        db::passLastStop();
        unit.commit();   // nothing was written
        return why;
    };
    if (!original) {
        if (exists(connection, input.YHKOD)) return refuse(AccountSave::Duplicate);
        if (input.YHKOD.isEmpty()) return refuse(AccountSave::EmptyCode);
    } else {
        // Another administrator's change since the dialog read the row is not reverted silently.
        std::optional<AccountInput> stored;
        // The lambda reads the row under lock and also keeps it in `stored` for the fixed name
        // below. All fields are compared: if the dialog read a rate of 18 and another desk has
        // since saved 20, the save ends as ChangedMeanwhile.
        const db::SinceRead since = db::rowSinceRead(
            connection, *asRead, [&] { return stored = storedAccount(connection, *original, true); },
            std::equal_to<AccountInput>());
        if (since == db::SinceRead::Gone) return refuse(AccountSave::NotFound);
        if (since == db::SinceRead::Changed) return refuse(AccountSave::ChangedMeanwhile);
        if (input.YHKOD.isEmpty()) return refuse(AccountSave::EmptyCode);
        if (input.YHKOD != *original) {
            // A code with lines must go through renumberAccount, which moves them. One named only
            // in the settings may change here, as its references are moved after the UPDATE.
            if (codeAndNameFixed(*original) || accountCodeUsed(connection, *original)) return refuse(AccountSave::CodeFixed);
            if (exists(connection, input.YHKOD)) return refuse(AccountSave::Duplicate);
        }
        // A typed name is replaced without a refusal, and the other fields are still saved.
        // `stored` is filled here because a missing row has already returned.
        if (codeAndNameFixed(*original)) input.YHADI = stored->YHADI;
    }
    // Fields that depend on a flag are written as NULL unless it is "E": with KDV "H", a rate of
    // 18 and a KDVHES left in the dialog are both dropped, and GECHES follows GEC likewise.
    const db::Params values = {{"YK", input.YHKOD},
                               {"YA", input.YHADI},
                               {"HK", input.HKOD},
                               {"GC", input.GEC},
                               {"GH", input.GEC == "E" ? QVariant(input.GECHES) : QVariant()},
                               {"KD", input.KDV},
                               {"KO", input.KDV == "E" && input.KDVOR ? QVariant(*input.KDVOR) : QVariant()},
                               {"KH", input.KDV == "E" ? QVariant(input.KDVHES) : QVariant()},
                               {"YO", input.YOR ? QVariant(*input.YOR) : QVariant()}};
    if (!original) {
        connection.exec("INSERT INTO HESKOD (TUR,YHKOD,YHADI,HKOD,GEC,GECHES,KDV,KDVOR,KDVHES,YOR)"
                        " VALUES ('2',:YK,:YA,:HK,:GC,:GH,:KD,:KO,:KH,:YO)",
                        values);
    } else {
        db::Params p = values;
        // The row is found by its old code while :YK carries the new one. This goes into a copy
        // because the INSERT has no :OK placeholder.
        p.append({"OK", *original});
        connection.exec("UPDATE HESKOD SET YHKOD=:YK,YHADI=:YA,HKOD=:HK,GEC=:GC,GECHES=:GH,KDV=:KD,KDVOR=:KO,"
                        "KDVHES=:KH,YOR=:YO WHERE TUR=" ZERPA_OWN_TUR " AND YHKOD=:OK",
                        p);
        // The settings and the templates follow a code that was changed here, so that nothing
        // names a code that is gone.
        if (input.YHKOD != *original) moveReferences(connection, *original, input.YHKOD, {});
    }
    db::passLastStop();
    unit.commit();
    shell::refreshProgramRates();
    return AccountSave::Saved;
}

QString accountSaveMessage(AccountSave result)
{
    switch (result) {
    case AccountSave::Saved: return {};
    case AccountSave::Duplicate: return QStringLiteral("DİKKAT! Bu Yardımcı Hesap Kodu Tanımlıdır...");
    case AccountSave::EmptyCode: return QStringLiteral("DİKKAT! Yardımcı Hesap Kodunu Girmelisiniz...");
    case AccountSave::NotFound: return QStringLiteral("DİKAT HATA OLUŞTU");
    case AccountSave::CodeFixed: return QStringLiteral("DİKKAT! Bu kodları deiştiremezsiniz.");
    case AccountSave::ChangedMeanwhile: return kChangedMeanwhileMessage;
    }
    return {};
}

// Each underscore stands for one character, so "600.01.02.03.04" matches and "600.01" does not,
// while "320" comes in through the second pattern. A code matching both is listed once.
QList<Choice> chartAccounts(db::Connection& connection)
{
    QList<Choice> accounts;
    auto q = connection.prepare("SELECT HKOD,ACIK FROM HPLAN WHERE HKOD LIKE '___.__.__.__.__' OR HKOD LIKE '3%'"
                                " ORDER BY HKOD");
    q.exec();
    while (q.next()) accounts.append({text(q.value(0)), text(q.value(1))});
    return accounts;
}

} // namespace definitions
