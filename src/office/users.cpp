/*
 * Reads and changes the users, their rights and their passwords. The reading functions return
 * plain rows that an editor keeps; a save can hand such a row back as asRead, and it is then
 * compared with the stored row, held inside the save's unit, before anything is written. Expected
 * refusals come back as enum values, which the message functions turn into text, while other
 * database errors are thrown. A refusal found inside a unit returns without a commit.
 */
#include "office/users.h"

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "platform/db/held_rows.h"
#include "platform/security/password_hash.h"
#include "office/login.h"
#include "shell/rights.h"

#include <functional>

namespace shell {

// User 1 is listed just for himself, whatever allUsers says. Without allUsers a NULL status counts
// as active, as statusText() shows it.
QString usersListStatement(bool allUsers, int loggedInUserNo)
{
    QString sql = "SELECT HNO, USR, ACIK, ACIK1, AKTIF FROM USERS";
    if (!allUsers) {
        sql += " WHERE (AKTIF='A' OR AKTIF IS NULL)";
        if (loggedInUserNo != 1) sql += " AND HNO<>1";
    } else if (loggedInUserNo != 1) {
        sql += " WHERE HNO<>1";
    }
    // The list keeps one order from one opening to the next.
    return sql + " ORDER BY HNO";
}

// The columns are taken by position, so the SELECT in usersListStatement() and the values here
// must keep one order.
QList<UserRow> listUsers(db::Connection& connection, bool allUsers, int loggedInUserNo)
{
    QList<UserRow> rows;
    auto q = connection.prepare(usersListStatement(allUsers, loggedInUserNo));
    q.exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
    return rows;
}

// Gives the same columns in the same order as listUsers(). changeUser() compares the two kinds of
// row as wholes, so a column read in one place only would make an unchanged user look changed.
std::optional<UserRow> readUser(db::Connection& connection, int userNo)
{
    auto q = connection.prepare("SELECT HNO, USR, ACIK, ACIK1, AKTIF FROM USERS WHERE HNO=:H");
    q.bind("H", userNo).exec();
    if (!q.next()) return std::nullopt;
    return UserRow{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                   q.value(4).toString()};
}

// Gives the codes 100 to 200, both ends included. A user may have rows outside that range, as
// insertNewUser() writes them, and they do not appear here.
QList<RightsRow> rightsOf(db::Connection& connection, int userNo)
{
    QList<RightsRow> rows;
    auto q = connection.prepare(
        "SELECT KOD, G, K, D, S FROM RIGHTS WHERE HNO=:HN AND KOD BETWEEN 100 AND 200 ORDER BY KOD");
    q.bind("HN", userNo).exec();
    while (q.next())
        rows.append({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
    return rows;
}

// Everything except exactly "P" reads as active, an empty or NULL status included.
QString statusText(const QString& AKTIF)
{
    return AKTIF == QLatin1String("P") ? QStringLiteral("Pasif") : QStringLiteral("Aktif");
}

// Any letter other than E and H, an empty one too, gives an empty text.
QString letterText(const QString& letter)
{
    if (letter == QLatin1String("E")) return QStringLiteral("Evet");
    if (letter == QLatin1String("H")) return QStringLiteral("Hayır");
    return {};
}

QString userSaveMessage(UserSave result)
{
    switch (result) {
    case UserSave::Saved: return {};
    case UserSave::EmptyName: return QStringLiteral("KULLANICI ADI HATALI..");
    case UserSave::PasswordMismatch: return QStringLiteral("ŞİFRENİZİ KONTROL EDİNİZ..");
    case UserSave::EmptyPassword: return QStringLiteral("DİKKAT! Şifre Boş Olamaz.");
    case UserSave::DuplicateName: return QStringLiteral("BU KULLANICI ADI KAYITLIDIR..");
    case UserSave::NumberTaken: return db::failureText(db::Failure::UniqueKey);
    case UserSave::Missing: return QStringLiteral("DİKKAT! Kullanıcı Kaydı Bulunamadı..");
    case UserSave::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    }
    return {};
}

namespace {

// Saved means here that nothing speaks against the save; nothing has been written yet. The checks
// run from the cheapest to the one that asks the database, and the first that fails decides the
// message. An empty password is refused for a new user only: for an existing one, both fields
// empty mean that the password stays.
UserSave checkInput(db::Connection& connection, const UserInput& input, int userNo, bool isNew)
{
    if (input.USR.trimmed().isEmpty()) return UserSave::EmptyName;
    if (input.password != input.repeat) return UserSave::PasswordMismatch;
    if (isNew && input.password.isEmpty()) return UserSave::EmptyPassword;
    // An existing user's own row is left out of the count, or saving him without a new name would
    // be refused as a duplicate.
    const int taken = isNew ? connection.scalar("SELECT COUNT(*) SAY FROM USERS WHERE USR=:U", {{"U", input.USR}}).toInt()
                            : connection
                                  .scalar("SELECT COUNT(*) SAY FROM USERS WHERE USR=:U AND HNO<>:H",
                                          {{"U", input.USR}, {"H", userNo}})
                                  .toInt();
    return taken > 0 ? UserSave::DuplicateName : UserSave::Saved;
}

// A user is stored "A" active or "P" passive, never without a status.
QString statusValue(const QString& AKTIF)
{
    // The first letter decides, so "P" and the shown word "Pasif" both store "P"; anything else,
    // an empty text too, stores "A".
    return AKTIF.startsWith(QLatin1Char('P')) ? QStringLiteral("P") : QStringLiteral("A");
}

} // namespace

namespace {

// The new user's rows, inside the caller's unit.
UserSave insertNewUser(db::Connection& connection, const UserInput& input, const QString& hash, int* newUserNo)
{
    // The checks come before the first write, so a refusal leaves nothing behind even inside a
    // caller's unit. The number 0 is not used for a new user.
    const UserSave check = checkInput(connection, input, 0, true);
    if (check != UserSave::Saved) return check;
    // With 7 as the highest number the new user gets 8. On an empty table MAX is NULL, which reads
    // as 0 and gives 1. Two desks can arrive at the same number; the key refusal that follows is
    // sorted out in addUser().
    const int hno = connection.scalar("SELECT MAX(HNO) SAY FROM USERS").toInt() + 1;
    connection.exec("INSERT INTO USERS (USR, HNO, PSSWD, PSHASH, ACIK, ACIK1, AKTIF)"
                    " VALUES (:U, :H, :P, :PH, :A, :A1, :AK)",
                    {{"U", input.USR},
                     {"H", hno},
                     {"P", kPasswordFiller},
                     {"PH", hash},
                     {"A", input.ACIK},
                     {"A1", input.ACIK1},
                     {"AK", statusValue(input.AKTIF)}});
    // Rows at a number no user held are nobody's: the new user takes only his own. The user row
    // inserted above keeps another desk from adding rows under the number meanwhile.
    connection.exec("DELETE FROM RIGHTS WHERE HNO=:HN", {{"HN", hno}});
    // Every code of user 1 (those outside 100..200 too) and every code the program checks, with
    // the letters a new user starts with. The first user of an empty table has no administrator
    // to take after and gets no rows here.
    QList<int> codes;
    // If the new number is 1, the delete above has just emptied these rows, so the query finds no
    // codes.
    auto q = connection.prepare("SELECT KOD FROM RIGHTS WHERE HNO=1 ORDER BY KOD");
    q.exec();
    while (q.next()) codes << q.value(0).toInt();
    if (hno > kBuiltInUserNo) {
        // Adds only codes that user 1 lacks, so no code is inserted twice for the new user.
        for (const RightCodeInfo& info : rightCodes())
            if (!codes.contains(info.code)) codes << info.code;
    }
    // Only the codes are taken from user 1. The letters come from startingLetters(), so his own
    // rights are not handed on.
    for (int code : codes) {
        const RightLetterSet letters = startingLetters(code, hno == kBuiltInUserNo);
        connection.exec("INSERT INTO RIGHTS (HNO,KOD,G,K,D,S) VALUES(:HNO,:KOD,:G,:K,:D,:S)",
                        {{"HNO", hno}, {"KOD", code}, {"G", letters.G}, {"K", letters.K}, {"D", letters.D},
                         {"S", letters.S}});
    }
    // Must follow the inserts: it sets G of code 22 to "H" whatever startingLetters() gave, and
    // does nothing when that row is absent.
    connection.exec("UPDATE RIGHTS SET G='H' WHERE KOD=22 AND HNO=:HN", {{"HN", hno}});
    // Set before the caller commits, so the number is good only once addUser() has returned Saved.
    if (newUserNo) *newUserNo = hno;
    return UserSave::Saved;
}

// A unique key refused a save: another administrator's user took the name a moment earlier, or
// only the number. Read after the refused unit, outside it.
UserSave keyTaken(db::Connection& connection, const QString& name, int userNo)
{
    // For a new user userNo is 0, so the condition on HNO is there to spare an existing user's own
    // row.
    const int taken = connection
                          .scalar("SELECT COUNT(*) SAY FROM USERS WHERE USR=:U AND HNO<>:H", {{"U", name}, {"H", userNo}})
                          .toInt();
    return taken > 0 ? UserSave::DuplicateName : UserSave::NumberTaken;
}

} // namespace

UserSave addUser(db::Connection& connection, const UserInput& input, int* newUserNo)
{
    // Hashed before the unit opens, so the time this takes does not lengthen the unit. An empty
    // password stays unhashed and is refused by checkInput().
    const QString hash = input.password.isEmpty() ? QString() : security::hashPassword(input.password);
    // The unit lives inside the try block and is gone when the handler runs. A transaction still
    // open there therefore belongs to the caller, and keyTaken() reads outside the refused unit.
    try {
        db::Transaction unit(connection);
        const UserSave result = insertNewUser(connection, input, hash, newUserNo);
        if (result == UserSave::Saved) unit.commit();
        return result;
    } catch (const db::DbError& e) {
        // Inside a caller's unit the refusal is the caller's to handle.
        if (e.failure() != db::Failure::UniqueKey || connection.inTransaction()) throw;
        return keyTaken(connection, input.USR, 0);
    }
}

// Saves an existing user's names, his status and, if one was typed, a new password. With asRead
// the save goes through only if the stored row still equals it; without asRead the last save wins.
// The row is held before checkInput() runs, so what was compared cannot change before the update.
UserSave changeUser(db::Connection& connection, int userNo, const UserInput& input,
                    const std::optional<UserRow>& asRead)
{
    // An empty hash is the sign further down that the password columns are left out of the update.
    const QString hash = input.password.isEmpty() ? QString() : security::hashPassword(input.password);
    db::Transaction unit(connection);
    if (asRead) {
        // The user as he is now, held until the unit ends, against the user as the editor read
        // him: another administrator's change meanwhile is never written over.
        const db::SinceRead since =
            db::heldRowSinceRead(connection, QStringLiteral("USERS"), {{"HNO", userNo}}, *asRead,
                                 [&] { return readUser(connection, userNo); }, std::equal_to<UserRow>());
        if (since == db::SinceRead::Gone) return UserSave::Missing;
        if (since == db::SinceRead::Changed) return UserSave::ChangedMeanwhile;
    }
    const UserSave check = checkInput(connection, input, userNo, false);
    if (check != UserSave::Saved) return check;
    QString sql = "UPDATE USERS SET USR=:U, ACIK=:A, ACIK1=:A1";
    db::Params params{{"U", input.USR}, {"A", input.ACIK}, {"A1", input.ACIK1}, {"H", userNo}};
    // The built-in administrator cannot be made passive here.
    if (userNo != kBuiltInUserNo) {
        // Each piece added to the statement brings its own parameter, so the bound names match the
        // ones in the text.
        sql += ", AKTIF=:AK";
        params.append({"AK", statusValue(input.AKTIF)});
    }
    if (!hash.isEmpty()) {
        sql += ", PSHASH=:PH, PSSWD=:P";
        params.append({"PH", hash});
        params.append({"P", kPasswordFiller});
    }
    try {
        // Without asRead nothing has looked for the user so far, so a number that has no row is
        // noticed here by the count.
        if (connection.exec(sql + " WHERE HNO=:H", params) != 1) throw db::DbError("Kullanıcı bulunamadı.");
    } catch (const db::DbError& e) {
        // The name another administrator saved a moment earlier.
        if (e.failure() != db::Failure::UniqueKey) throw;
        // The update does not touch HNO, so the refused key is put down to the name and keyTaken()
        // is not needed.
        return UserSave::DuplicateName;
    }
    unit.commit();
    return UserSave::Saved;
}

bool verifyOwnPassword(db::Connection& connection, const QString& loginName, const QString& typed, int scrambleShift)
{
    const std::optional<LoginUser> user = findLoginUser(connection, loginName);
    if (!user) return typed.isEmpty();
    // The login's own decision is used, so this check and the login cannot drift apart.
    switch (decideLogin(user, typed, scrambleShift)) {
    case LoginDecision::Accepted:
    case LoginDecision::LegacyAccepted:
    case LoginDecision::FirstLogin:
    case LoginDecision::Passive: return true;
    case LoginDecision::UnknownName:
    case LoginDecision::WrongPassword: return false;
    }
    return false;
}

// Call it inside an open unit, which keeps the row held until its end. The number alone does not
// identify a user: if 7 is the highest and is deleted, the next new user gets 7 again, and only
// the login name tells them apart.
bool holdUserAsShown(db::Connection& connection, int userNo, const QString& login)
{
    // Held first, read second: in the other order the name could change between the reading and
    // the hold.
    if (!db::holdRow(connection, QStringLiteral("USERS"), {{"HNO", userNo}})) return false;
    // The login name exactly as shown: letter case, blanks and all.
    return connection.scalar("SELECT USR FROM USERS WHERE HNO=:H", {{"H", userNo}}).toString() == login;
}

QString userDeleteMessage(UserDelete result)
{
    return result == UserDelete::Deleted ? QString() : db::kChangedSinceReadMessage;
}

// Removes the user and all his rights in one unit, so neither is left without the other. A user
// already gone and one renamed meanwhile give the same answer, ChangedMeanwhile.
UserDelete deleteUser(db::Connection& connection, int userNo, const QString& shownLogin)
{
    db::Transaction unit(connection);
    if (!holdUserAsShown(connection, userNo, shownLogin)) return UserDelete::ChangedMeanwhile;
    connection.exec("DELETE FROM RIGHTS WHERE HNO=:HN", {{"HN", userNo}});
    connection.exec("DELETE FROM USERS WHERE HNO=:HN", {{"HN", userNo}});
    unit.commit();
    return UserDelete::Deleted;
}

// The code is not selected but taken from the argument, so the letters start at position 0, one
// place earlier than in rightsOf().
std::optional<RightsRow> readRightsRow(db::Connection& connection, int userNo, int code)
{
    auto q = connection.prepare("SELECT G, K, D, S FROM RIGHTS WHERE HNO=:HN AND KOD=:KOD");
    q.bind("HN", userNo).bind("KOD", code).exec();
    if (!q.next()) return std::nullopt;
    return RightsRow{code, q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString()};
}

QString rightsSaveMessage(RightsSave result)
{
    switch (result) {
    case RightsSave::Saved: return {};
    case RightsSave::Missing: return QStringLiteral("DİKKAT! Yetki Kaydı Bulunamadı..");
    case RightsSave::ChangedMeanwhile: return db::kChangedSinceReadMessage;
    }
    return {};
}

// Updates one existing rights row and never inserts one. The two optional checks are independent:
// shownLogin guards against a reused user number, asRead against letters changed since they were
// read. The user is held before the rights row, and both stay held until the unit ends.
RightsSave saveRightsRow(db::Connection& connection, int userNo, const RightsRow& row,
                         const std::optional<RightsRow>& asRead, const std::optional<QString>& shownLogin)
{
    db::Transaction unit(connection);
    // The user the screen named, held: never another who was given his number meanwhile.
    if (shownLogin && !holdUserAsShown(connection, userNo, *shownLogin)) return RightsSave::ChangedMeanwhile;
    if (asRead) {
        // The row as it is now, held until the unit ends, against the row as the editor read it:
        // another administrator's letters saved meanwhile are never written over.
        const db::SinceRead since = db::heldRowSinceRead(
            connection, QStringLiteral("RIGHTS"), {{"HNO", userNo}, {"KOD", row.KOD}}, *asRead,
            [&] { return readRightsRow(connection, userNo, row.KOD); }, std::equal_to<RightsRow>());
        if (since == db::SinceRead::Gone) return RightsSave::Missing;
        if (since == db::SinceRead::Changed) return RightsSave::ChangedMeanwhile;
    }
    const int changed = connection.exec("UPDATE RIGHTS SET G=:G, K=:K, D=:D, S=:S WHERE HNO=:HN AND KOD=:KOD",
                                        {{"G", row.G}, {"K", row.K}, {"D", row.D}, {"S", row.S}, {"HN", userNo},
                                         {"KOD", row.KOD}});
    // Without asRead this count is what reveals an absent row; the return leaves the unit
    // uncommitted.
    if (changed != 1) return RightsSave::Missing;
    unit.commit();
    return RightsSave::Saved;
}

QString passwordChangeMessage(PasswordChange result)
{
    switch (result) {
    case PasswordChange::Saved: return {};
    case PasswordChange::OldPasswordWrong: return QStringLiteral("ESKİ ŞİFRE HATALI..");
    case PasswordChange::Mismatch: return QStringLiteral("ŞİFRENİZİ KONTROL EDİNİZ..");
    case PasswordChange::EmptyPassword: return QStringLiteral("DİKKAT! Şifre Boş Olamaz.");
    case PasswordChange::NoSuchUser: return QStringLiteral(" KULLANICI ADI HATALI");
    }
    return {};
}

// The answers come in a fixed order: unknown name, wrong old password, differing new texts, empty
// new password. The new texts are thus not judged until the old password is accepted, and nothing
// is stored before all four checks pass.
PasswordChange changeOwnPassword(db::Connection& connection, const QString& loginName, const QString& oldPassword,
                                 const QString& newPassword, const QString& repeat, int scrambleShift)
{
    const std::optional<LoginUser> user = findLoginUser(connection, loginName);
    // Must come before verifyOwnPassword(), which answers true for an unknown name when the typed
    // text is empty.
    if (!user) return PasswordChange::NoSuchUser;
    if (!verifyOwnPassword(connection, loginName, oldPassword, scrambleShift)) return PasswordChange::OldPasswordWrong;
    if (newPassword != repeat) return PasswordChange::Mismatch;
    if (newPassword.isEmpty()) return PasswordChange::EmptyPassword;
    setUserPassword(connection, user->HNO, newPassword);
    return PasswordChange::Saved;
}

} // namespace shell
