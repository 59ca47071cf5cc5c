#include "office/login.h"

#include "common/cp1254.h"
#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "platform/security/password_hash.h"

#include <QByteArray>

namespace shell {

namespace {

bool isEmptyPsswd(const QString& psswd)
{
    const QString t = psswd.trimmed();
    return t.isEmpty() || t == kPasswordFiller || t == kEarlierPasswordFiller;
}

} // namespace

QString SIFRELE(const QString& mode, const QString& text, int shift)
{
    int sign = 0;
    if (mode == QLatin1String("1")) sign = 1;
    else if (mode == QLatin1String("2")) sign = -1;
    else return {};
    QString out;
    for (int i = 0; i < text.size() && out.size() < 10; ++i) {
        const int code = unicodeToCp1254(text.at(i).unicode());
        // A character outside the code page has no scrambled form; it cannot match anything.
        if (code < 0) return {};
        // Shifted codes wrap inside the byte, as a one-byte character type does.
        const int shifted = (code + sign * (i + 1 + shift)) & 0xFF;
        out += QChar(cp1254ToUnicode(static_cast<unsigned char>(shifted)));
    }
    return out;
}

bool usersHaveColumn(db::Connection& connection, const QString& column)
{
    // The column name comes from this program only; it is checked all the same, since it
    // becomes part of the statement.
    for (QChar c : column)
        if (!(c.isUpper() || c.isDigit() || c == '_') || c.unicode() > 0x7F) return false;
    try {
        connection.exec("SELECT " + column + " FROM USERS WHERE 1=0");
        return true;
    } catch (const db::DbError&) {
        return false;
    }
}

void ensurePasswordHashColumn(db::Connection& connection)
{
    if (usersHaveColumn(connection, "PSHASH")) return;
    const QString type = connection.type() == db::DbType::Oracle ? "VARCHAR2(128)" : "VARCHAR(128)";
    db::Transaction unit(connection);
    connection.exec("ALTER TABLE USERS ADD PSHASH " + type);
    unit.commit();
}

void replaceEarlierPasswordFiller(db::Connection& connection)
{
    db::Transaction unit(connection);
    connection.exec("UPDATE USERS SET PSSWD=:F WHERE PSSWD=:OLD",
                    {{"F", kPasswordFiller}, {"OLD", kEarlierPasswordFiller}});
    unit.commit();
}

std::optional<LoginUser> findLoginUser(db::Connection& connection, const QString& loginName)
{
    if (loginName.isEmpty()) return std::nullopt;
    const bool hasHash = usersHaveColumn(connection, "PSHASH");
    const bool hasAktif = usersHaveColumn(connection, "AKTIF");
    auto q = connection.prepare(QString("SELECT HNO, USR, PSSWD, ACIK, ACIK1%1%2 FROM USERS WHERE USR=:U")
                                    .arg(hasHash ? ", PSHASH" : "", hasAktif ? ", AKTIF" : ""));
    q.bind("U", loginName).exec();
    while (q.next()) {
        // The database compares without trailing blanks; the login name must match exactly.
        if (q.value(1).toString() != loginName) continue;
        LoginUser user;
        user.HNO = q.value(0).toInt();
        user.USR = q.value(1).toString();
        user.PSSWD = q.value(2).toString();
        user.ACIK = q.value(3).toString();
        user.ACIK1 = q.value(4).toString();
        if (hasHash) user.PSHASH = q.value("PSHASH").toString();
        if (hasAktif) user.AKTIF = q.value("AKTIF").toString();
        return user;
    }
    return std::nullopt;
}

LoginDecision decideLogin(const std::optional<LoginUser>& user, const QString& password, int scrambleShift)
{
    if (!user) return LoginDecision::UnknownName;
    LoginDecision accepted = LoginDecision::Accepted;
    if (!user->PSHASH.trimmed().isEmpty()) {
        if (!security::verifyPassword(user->PSHASH, password)) return LoginDecision::WrongPassword;
    } else if (!isEmptyPsswd(user->PSSWD)) {
        // A password of the earlier scrambled form, recognised once and then replaced by a hash.
        if (password.isEmpty() || SIFRELE("2", user->PSSWD, scrambleShift) != password)
            return LoginDecision::WrongPassword;
        accepted = LoginDecision::LegacyAccepted;
    } else {
        // No password of any form: only the built-in administrator, and only with an empty one.
        if (user->HNO != kBuiltInUserNo || user->USR != kBuiltInLogin || !password.isEmpty())
            return LoginDecision::WrongPassword;
        accepted = LoginDecision::FirstLogin;
    }
    // Only someone who knows the password learns that the user is passive.
    if (user->AKTIF == QLatin1String("P")) return LoginDecision::Passive;
    return accepted;
}

void setUserPassword(db::Connection& connection, int userNo, const QString& password)
{
    const QString hash = security::hashPassword(password);
    db::Transaction unit(connection);
    const int changed = connection.exec("UPDATE USERS SET PSHASH=:H, PSSWD=:F WHERE HNO=:N",
                                        {{"H", hash}, {"F", kPasswordFiller}, {"N", userNo}});
    if (changed != 1) throw db::DbError("Kullanıcı bulunamadı; şifre kaydedilmedi.");
    unit.commit();
}

bool claimUserPassword(db::Connection& connection, int userNo, const QString& password,
                       const std::optional<QString>& previousPsswd)
{
    const QString hash = security::hashPassword(password);
    db::Transaction unit(connection);
    QString sql = "UPDATE USERS SET PSHASH=:H, PSSWD=:F WHERE HNO=:N AND (PSHASH IS NULL OR PSHASH = '')";
    db::Params params{{"H", hash}, {"F", kPasswordFiller}, {"N", userNo}};
    if (previousPsswd) {
        sql += " AND PSSWD=:OLD";
        params.append({"OLD", *previousPsswd});
    }
    const int changed = connection.exec(sql, params);
    if (changed != 1) return false;   // the unit rolls back
    unit.commit();
    return true;
}

} // namespace shell
