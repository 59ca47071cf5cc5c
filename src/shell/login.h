#pragma once

#include "platform/db/connection.h"

#include <QString>
#include <optional>

namespace shell {

// A login user as the login reads it.
struct LoginUser {
    int HNO = 0;
    QString USR;
    QString PSHASH;    // empty: no password set yet
    QString ACIK;      // full name
    QString ACIK1;     // title
    QString AKTIF;     // "P" passive; anything else (NULL too) active
};

// The user whose login name is exactly the text: letter case, blanks and all. None when there
// is no such user.
std::optional<LoginUser> findLoginUser(db::Connection& connection, const QString& loginName);

// What one press of "Tamam" comes to for a name and a password.
enum class LoginDecision {
    UnknownName,       // no user of that name
    WrongPassword,     // the password does not verify
    Passive,           // the password is right but the user is passive
    Accepted,          // logged in
    FirstLogin,        // the built-in "ZEMO" without a password, empty password typed: accepted
                       // once, on condition that a new password is set at once
};

LoginDecision decideLogin(const std::optional<LoginUser>& user, const QString& password);

// Stores a new password of the user as a salted slow hash, in a unit of work of its own.
// The clear text is not kept anywhere.
void setUserPassword(db::Connection& connection, int userNo, const QString& password);

// The built-in administrator's login name and number.
inline const QString kBuiltInLogin = QStringLiteral("ZEMO");
inline constexpr int kBuiltInUserNo = 1;

} // namespace shell
