#pragma once

#include <QString>
#include <optional>

namespace db { class Connection; }

namespace shell {

// A login user as the login reads it.
struct LoginUser {
    int HNO = 0;
    QString USR;
    QString PSHASH;    // empty: no hash stored yet
    QString PSSWD;     // the earlier scrambled password, or the filler once a hash is stored
    QString ACIK;      // full name
    QString ACIK1;     // title
    QString AKTIF;     // "P" passive; anything else (NULL, or no such column) active
};

// A database shared with the sibling programs may hold USERS in an earlier layout: without
// PSHASH and, in older ones, without AKTIF. Adds PSHASH when it is missing, in a unit of work
// of its own, so that a login can store its hash: the shell's upgrade step that the start runs
// before the login (office/upgrade_steps.h).
void ensurePasswordHashColumn(db::Connection& connection);
// Whether USERS has the column (asked, not assumed, for the layouts above).
bool usersHaveColumn(db::Connection& connection, const QString& column);

// The user whose login name is exactly the text: letter case, blanks and all. None when there
// is no such user. AKTIF is read only where the column exists.
std::optional<LoginUser> findLoginUser(db::Connection& connection, const QString& loginName);

// What one press of "Tamam" comes to for a name and a password.
enum class LoginDecision {
    UnknownName,       // no user of that name
    WrongPassword,     // the password does not verify
    Passive,           // the password is right but the user is passive
    Accepted,          // logged in
    LegacyAccepted,    // logged in by the earlier scrambled password: its hash is to be stored now
    FirstLogin,        // the built-in "ZEMO" with no password of any form, empty password typed:
                       // accepted once, on condition that a new password is set at once
};

// `scrambleShift` is the constant of the earlier scrambling (a setting).
LoginDecision decideLogin(const std::optional<LoginUser>& user, const QString& password, int scrambleShift);

// Stores a new password of the user as a salted slow hash, and the filler in PSSWD, in a unit
// of work of its own. The clear text is not kept anywhere.
void setUserPassword(db::Connection& connection, int userNo, const QString& password);

// The first password of a user who has none: stored only while the row still has no hash (and
// still the scrambled text `previousPsswd`, when given), so two desks cannot both claim the same
// user. False when another desk got there first; nothing is written then.
bool claimUserPassword(db::Connection& connection, int userNo, const QString& password,
                       const std::optional<QString>& previousPsswd = std::nullopt);

// The earlier program's reversible scrambling of passwords ("1" scramble, "2" unscramble):
// each character's code in the Turkish ANSI code page is shifted by its position (from 1) plus
// the constant; the result keeps at most ten characters; any other mode gives an empty text.
// Used only to recognise a password stored in that form once, never to store one.
QString SIFRELE(const QString& mode, const QString& text, int shift);

// The text PSSWD holds for the sibling programs once the password lives in PSHASH (or before a
// first password is set). It must be no password at all for a program that reads PSSWD through
// the earlier scrambling: five U+001F, which unscramble, with any constant from 0 to 25, to
// control characters only, which no keyboard types. The earlier filler "-----" unscrambled to
// one fixed typeable password; it is still recognised, and the schema step below replaces it.
inline const QString kPasswordFiller = QString(5, QChar(0x1F));
inline const QString kEarlierPasswordFiller = QStringLiteral("-----");
// Schema step: every PSSWD that still holds the earlier filler gets the new one.
void replaceEarlierPasswordFiller(db::Connection& connection);
// The scrambling constant's default; an installation whose sibling programs use another one
// sets it in the settings store.
inline constexpr int kDefaultScrambleShift = 5;

// The built-in administrator's login name and number.
inline const QString kBuiltInLogin = QStringLiteral("ZEMO");
inline constexpr int kBuiltInUserNo = 1;

// Our own text: another desk set the built-in user's first password a moment earlier.
inline const QString kPasswordClaimedMessage =
    QStringLiteral("DİKKAT! Bu kullanıcının şifresi başka bir bilgisayarda belirlendi. Yeniden giriş yapınız.");

} // namespace shell
