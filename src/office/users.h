#pragma once

#include <QList>
#include "shell/right_codes.h"
#include <QString>

#include <optional>

namespace db { class Connection; }

namespace shell {

// A login user as the users screen lists it.
struct UserRow {
    int HNO = 0;
    QString USR;
    QString ACIK;     // full name
    QString ACIK1;    // title
    QString AKTIF;    // "P" passive; anything else active

    bool operator==(const UserRow&) const = default;
};

// One rights row: the code and its four letters.
struct RightsRow {
    int KOD = 0;
    QString G;
    QString K;
    QString D;
    QString S;

    bool operator==(const RightsRow&) const = default;
};

// The users list: active users (AKTIF "A" or empty) unless `allUsers`; user 1 only for user 1.
QString usersListStatement(bool allUsers, int loggedInUserNo);
QList<UserRow> listUsers(db::Connection& connection, bool allUsers, int loggedInUserNo);
// The user as the user editor shows him; nothing when there is no such user.
std::optional<UserRow> readUser(db::Connection& connection, int userNo);
// The user's rights rows of codes 100 to 200, in code order.
QList<RightsRow> rightsOf(db::Connection& connection, int userNo);

// The grids' display of a status and of a letter.
QString statusText(const QString& AKTIF);   // "Pasif" / "Aktif"
QString letterText(const QString& letter);  // "Evet" / "Hayır" / ""

// What the user editor typed.
struct UserInput {
    QString USR;
    QString password;
    QString repeat;
    QString ACIK;
    QString ACIK1;
    QString AKTIF;    // "P" passive; "A" or empty active, stored "A"
};

enum class UserSave {
    Saved,
    EmptyName,          // "KULLANICI ADI HATALI.."
    PasswordMismatch,   // "ŞİFRENİZİ KONTROL EDİNİZ.."
    EmptyPassword,      // a new user needs a password
    DuplicateName,      // "BU KULLANICI ADI KAYITLIDIR.." (also when another administrator saved the
                        // name a moment earlier)
    NumberTaken,        // another administrator's new user took the number a moment earlier: the
                        // database layer's sentence for a number taken (db::failureText UniqueKey);
                        // the next "F5-Kayıt" takes the next number
    Missing,            // the user was deleted meanwhile
    ChangedMeanwhile,   // another administrator changed the user since the editor read him
                        // (db::kChangedSinceReadMessage)
};
// The message of a refused save, empty for Saved.
QString userSaveMessage(UserSave result);

// A new user, in one unit of work: the number is the highest plus one (taken inside the unit),
// the password is stored as a hash, and the user gets a rights row for every code user 1 holds and
// every code the program checks, with the letters of startingLetters (rights.h): "E" to view and
// change and "H" to add and delete, except the users administration (148), which a new user gets
// as "H" on all four letters until the administrator allows it. Rights rows left at the new number
// by no user (a sibling program's, an earlier delete's) are nobody's: they go, and the new user
// gets only his own. Two administrators saving at once: the loser is told the name is taken
// (DuplicateName) or, with another name, that the number was (NumberTaken), and nothing is written.
UserSave addUser(db::Connection& connection, const UserInput& input, int* newUserNo = nullptr);
// Changes a user in one unit of work. Both password fields empty keep the password; a typed
// one (twice) replaces it. The built-in administrator's status is not changed here. With `asRead`
// (the user as the editor read him) the row is first held and compared: gone is Missing, changed
// is ChangedMeanwhile, and nothing is written. A name another administrator saved a moment
// earlier is DuplicateName.
UserSave changeUser(db::Connection& connection, int userNo, const UserInput& input,
                    const std::optional<UserRow>& asRead = std::nullopt);

// The own-password check before a change or a delete: the password of the login name (the one
// the main window shows) must verify. A name without a row passes with an empty password.
bool verifyOwnPassword(db::Connection& connection, const QString& loginName, const QString& typed, int scrambleShift);

// "F10-Kullanıcı Sil" on the row of user `userNo` that showed the login name `shownLogin`: in one
// unit of work the user is read under lock and, only while he still is that login, his rights and
// then he are deleted. A user deleted meanwhile, or whose number now holds another login (he was
// deleted and his number given to a new user, or renamed), is ChangedMeanwhile
// (db::kChangedSinceReadMessage) and nothing is deleted.
enum class UserDelete { Deleted, ChangedMeanwhile };
UserDelete deleteUser(db::Connection& connection, int userNo, const QString& shownLogin);
QString userDeleteMessage(UserDelete result);
// Whether user `userNo` is there and still the login `login`, his row held until the unit ends
// (inside a unit only).
bool holdUserAsShown(db::Connection& connection, int userNo, const QString& login);

// The user's rights row of `code`, as the rights editor reads it; nothing when there is none.
std::optional<RightsRow> readRightsRow(db::Connection& connection, int userNo, int code);

enum class RightsSave {
    Saved,
    Missing,            // the row (or its user) was deleted meanwhile
    ChangedMeanwhile,   // another administrator changed the row since the editor read it
                        // (db::kChangedSinceReadMessage)
};
// The message of a refused save, empty for Saved.
QString rightsSaveMessage(RightsSave result);
// Stores the four letters of one rights row, in one unit of work. With `shownLogin` (the login
// name the users screen showed for the user) the user is first held and must still be that login,
// else ChangedMeanwhile: rights picked for one user are never written onto another who got his
// number. With `asRead` (the row as the rights editor read it) the row is then held and compared:
// gone is Missing, changed is ChangedMeanwhile, and nothing is written. A row that is not there
// is Missing.
RightsSave saveRightsRow(db::Connection& connection, int userNo, const RightsRow& row,
                         const std::optional<RightsRow>& asRead = std::nullopt,
                         const std::optional<QString>& shownLogin = std::nullopt);

enum class PasswordChange { Saved, OldPasswordWrong, Mismatch, EmptyPassword, NoSuchUser };
QString passwordChangeMessage(PasswordChange result);
// The logged-in user's own password change, in one unit of work.
PasswordChange changeOwnPassword(db::Connection& connection, const QString& loginName, const QString& oldPassword,
                                 const QString& newPassword, const QString& repeat, int scrambleShift);

// The code of the users administration.
inline const QString& kUsersRightCode = shell::right_code::kUsers;
inline const QString& kOwnPasswordRightCode = shell::right_code::kOwnPassword;

} // namespace shell
