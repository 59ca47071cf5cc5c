/*
 * Finds a login user, decides what a typed password comes to and stores new password hashes. The
 * result of findLoginUser goes to decideLogin as it is, an empty optional meaning an unknown name.
 */
#include "shell/login.h"

#include "platform/db/db_error.h"
#include "platform/security/password_hash.h"

namespace shell {

std::optional<LoginUser> findLoginUser(db::Connection& connection, const QString& loginName)
{
    if (loginName.isEmpty()) return std::nullopt;
    auto q = connection.prepare("SELECT HNO, USR, PSHASH, ACIK, ACIK1, AKTIF FROM USERS WHERE USR=:U");
    q.bind("U", loginName).exec();
    while (q.next()) {
        // The database compares without trailing blanks; the login name must match exactly.
        if (q.value(1).toString() != loginName) continue;
        LoginUser user;
        user.HNO = q.value(0).toInt();
        user.USR = q.value(1).toString();
        user.PSHASH = q.value(2).toString();
        user.ACIK = q.value(3).toString();
        user.ACIK1 = q.value(4).toString();
        user.AKTIF = q.value(5).toString();
        return user;
    }
    return std::nullopt;
}

LoginDecision decideLogin(const std::optional<LoginUser>& user, const QString& password)
{
    if (!user) return LoginDecision::UnknownName;
    // All four conditions must hold: once a hash is stored, an empty password typed for the
    // built-in user goes to verifyPassword like any other.
    const bool firstLogin = user->HNO == kBuiltInUserNo && user->USR == kBuiltInLogin &&
                            user->PSHASH.trimmed().isEmpty() && password.isEmpty();
    if (!firstLogin && !security::verifyPassword(user->PSHASH, password)) return LoginDecision::WrongPassword;
    // Only someone who knows the password learns that the user is passive.
    if (user->AKTIF == QLatin1String("P")) return LoginDecision::Passive;
    return firstLogin ? LoginDecision::FirstLogin : LoginDecision::Accepted;
}

void setUserPassword(db::Connection& connection, int userNo, const QString& password)
{
    // Hashed before the unit of work is made, so the slow step is not spent inside it.
    const QString hash = security::hashPassword(password);
    db::Transaction unit(connection);
    const int changed =
        connection.exec("UPDATE USERS SET PSHASH=:H WHERE HNO=:N", {{"H", hash}, {"N", userNo}});
    // A number without a row changes 0 rows; the throw keeps that from passing as a saved
    // password, and commit is not reached.
    if (changed != 1) throw db::DbError("Kullanıcı bulunamadı; şifre kaydedilmedi.");
    unit.commit();
}

} // namespace shell
