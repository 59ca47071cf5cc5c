/*
 * Builds a plan of randomly drawn steps in which two desks work on the same users, rights and
 * audit log of a test database. Steps call the shell functions and record in AdminWorld what the
 * tables should now hold: the kept users with their numbers, passwords and rights, the rights rows
 * left without a user, and the count of audit entries. The model changes only once the database
 * call has succeeded, and the invariants then compare it with the tables. A step ends as done,
 * refused or idle, or throws StepFailed when the answer contradicts the model. makeWorld has to
 * run first, because it opens the desks and fills the model with the administrator.
 */
#include "plans/admin_chains.h"

#include "office/audit_log.h"
#include "office/database_check.h"
#include "office/login.h"
#include "office/users.h"
#include "platform/db/db_error.h"
#include "platform/db/failures.h"
#include "shell/audit.h"
#include "shell/global_settings.h"
#include "shell/rights.h"
#include "support/desk_race.h"
#include "support/table_state.h"

#include <QDateTime>

namespace chain_plans {

using namespace testing_support::chains;

namespace {

// Attached to the operations that the helper in adminChainsPlan builds. The plan's tablesState
// callback reads whatever tables such a list names through desk A.
const QStringList kUserTables = {QStringLiteral("USERS"), QStringLiteral("RIGHTS")};

// Login names as offices type them: one name in every Turkish case (i/İ, ı/I) and some at the
// column's width of ten characters, Turkish letters among them.
const QStringList kNames = {
    QStringLiteral("ali"),        QStringLiteral("ALİ"),        QStringLiteral("ALI"),
    QStringLiteral("alı"),        QStringLiteral("Ali"),        QStringLiteral("veli"),
    QStringLiteral("VELİ"),       QStringLiteral("ışık"),       QStringLiteral("IŞIK"),
    QStringLiteral("İŞIK"),       QStringLiteral("ŞÜKRÜGÖZÇİ"), QStringLiteral("ığüşöçİIĞÜ"),
    QStringLiteral("abcdefghij"), QStringLiteral("ayşe"),       QStringLiteral("AYŞE"),
};
// Full names at their column's width too.
const QStringList kFullNames = {
    QStringLiteral("Ali Işık"),
    QStringLiteral("ŞÜKRÜ GÖZÇİ İĞNEADA ÖZTÜRKOĞLU"),
    QStringLiteral("ığüşöç İIĞÜ ığüşöç İIĞÜ ığüşöç"),
    QString(),
};

// The same name as another case of it, the Turkish way and the other way round.
QString caseVariant(const QString& name, Draw& draw)
{
    // A letter stays as typed on half of the draws, so the result can equal the name given. logIn
    // compares the two before it treats the name as another login.
    QString out;
    for (QChar c : name) {
        if (!draw.chance(50)) {
            out += c;
            continue;
        }
        if (c == QChar(u'i')) out += QChar(u'İ');
        else if (c == QChar(u'İ')) out += QChar(u'i');
        else if (c == QChar(u'ı')) out += QChar(u'I');
        else if (c == QChar(u'I')) out += QChar(u'ı');
        else out += c.isUpper() ? c.toLower() : c.toUpper();
    }
    return out;
}

// Reads the rows straight from the table, keyed by KOD, so that callers can look up a code and
// compare what the database holds with what the model says was given. A number without rows gives
// an empty map.
QMap<int, shell::RightsRow> rightsRows(db::Connection& c, int HNO)
{
    QMap<int, shell::RightsRow> out;
    auto q = c.prepare(QStringLiteral("SELECT KOD, G, K, D, S FROM RIGHTS WHERE HNO=:H ORDER BY KOD"));
    q.bind("H", HNO).exec();
    while (q.next())
        out.insert(q.value(0).toInt(), {q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(),
                                        q.value(3).toString(), q.value(4).toString()});
    return out;
}

// Joins the letters in the fixed order G, K, D, S, so that two rows can be compared as one string:
// E, H, E, H gives "EHEH". The code itself is not part of it.
QString lettersOf(const shell::RightsRow& r)
{
    return r.G + r.K + r.D + r.S;
}

// A name no kept user has (nor the database), drawn from the pool; empty when all are taken.
QString freeName(AdminWorld& w, Draw& draw, const QString& besides = {})
{
    // Only the model is asked, which is enough as long as each step that adds a user, the sibling
    // program's included, also records him in kept. The comparison is exact, so "ALİ" is still
    // free while "ali" is kept. Callers must test for the empty result before saving.
    QStringList free;
    for (const QString& n : kNames)
        if (!w.kept.contains(n) && n != besides) free << n;
    return free.isEmpty() ? QString() : draw.pick(free);
}

QString newPassword(AdminWorld& w)
{
    // The counter goes up with each call and siblingAddsUser shares it, so a password made here is
    // not handed out twice by this function. With the counter at 7 it returns "s7" and leaves 8.
    return QStringLiteral("s%1").arg(w.nextPassword++);
}

shell::UserInput inputFor(const QString& name, const QString& password, Draw& draw)
{
    // The password and its repeat are always equal here, so a save is not refused over a mistyped
    // repeat. changeUserAt passes an empty password when it means to leave the present one, and
    // sets AKTIF again afterwards.
    shell::UserInput in;
    in.USR = name;
    in.password = in.repeat = password;
    in.ACIK = draw.pick(kFullNames);
    in.ACIK1 = draw.chance(30) ? QStringLiteral("Tahsildar") : QString();
    in.AKTIF = QStringLiteral("A");
    return in;
}

// The user as the database now holds him, after a save the administrator saw go through: what he
// was given.
void keepAsSaved(AdminWorld& w, const QString& name, int HNO, const QString& password)
{
    // Call this only after the save is committed, since the rights are read back through desk A
    // and become what rightsAsGiven expects from then on. Leftover rows at this number are struck
    // off the list of ownerless rows, because the number has a user again; if he is deleted later,
    // rows remaining there count as a finding.
    KeptUser k;
    k.HNO = HNO;
    k.password = password;
    k.rights = rightsRows(w.desks.a(), HNO);
    for (auto it = w.leftovers.begin(); it != w.leftovers.end();)
        it = it->first == HNO ? w.leftovers.erase(it) : std::next(it);
    w.kept.insert(name, k);
}

// What the window shows for a failure its save did not expect.
QString unexpected(const std::exception& e)
{
    // A DbError carries its own message, which is preferred; what() of other exceptions is taken
    // as UTF-8 text.
    const auto* dbError = dynamic_cast<const db::DbError*>(&e);
    return QStringLiteral("BİR HATA OLUŞTU:") + (dbError ? dbError->message() : QString::fromUtf8(e.what()));
}

Outcome addAt(AdminWorld& w, Draw& draw, db::Connection& desk, const QString& deskName)
{
    // Now and then a name already taken, to be refused.
    QString name = draw.chance(20) && !w.kept.isEmpty() ? w.kept.keys().at(draw.below(int(w.kept.size())))
                                                        : freeName(w, draw);
    // Only the branch that asks for a free name can come back empty; a taken name is drawn from
    // kept, and that branch is skipped while kept is empty.
    if (name.isEmpty()) return idle(QStringLiteral("every name of the pool is taken"));
    const QString password = newPassword(w);
    // Decided before the save, because keepAsSaved puts the name into kept. It separates the two
    // meanings of a refusal below: expected for a taken name, a failed step for a free one.
    const bool free = !w.kept.contains(name);
    int no = 0;
    shell::UserSave r = shell::UserSave::Saved;
    try {
        r = shell::addUser(desk, inputFor(name, password, draw), &no);
    } catch (const std::exception& e) {
        // Nobody else adds at this moment: a free name is never refused.
        if (free) throw StepFailed(QStringLiteral("desk %1 adding \"%2\" read: %3").arg(deskName, name, unexpected(e)));
        return refused(QStringLiteral("desk %1 adds \"%2\": %3").arg(deskName, name, unexpected(e)), unexpected(e));
    }
    if (r != shell::UserSave::Saved) {
        if (free) throw StepFailed(QStringLiteral("desk %1 adding the free name \"%2\" was refused: %3")
                                       .arg(deskName, name, shell::userSaveMessage(r)));
        return refused(QStringLiteral("desk %1 adds \"%2\": %3").arg(deskName, name, shell::userSaveMessage(r)),
                       shell::userSaveMessage(r));
    }
    // Reached only after a successful save, with the number addUser wrote into no. A refused or
    // failed add leaves the model as it was.
    keepAsSaved(w, name, no, password);
    // The screen reads its list again after its own "F2-Yeni Kullanıcı".
    if (&desk == &w.desks.a()) w.shownAtA = shell::listUsers(desk, true, shell::kBuiltInUserNo);
    return QStringLiteral("desk %1 adds \"%2\" as user %3").arg(deskName).arg(name).arg(no);
}

Outcome readScreen(AdminWorld& w, Draw&)
{
    // The list stays in the world as desk A's screen. Desk B's later changes do not reach it, so
    // desk A's steps can act on a row that has since been renamed, deleted or had its number given
    // to someone else.
    w.shownAtA = shell::listUsers(w.desks.a(), true, shell::kBuiltInUserNo);
    QStringList names;
    for (const shell::UserRow& u : w.shownAtA) names << QStringLiteral("%1=%2").arg(u.HNO).arg(u.USR);
    return QStringLiteral("desk A lists ") + names.join(QLatin1Char(' '));
}

// A row of desk A's screen other than the built-in administrator; nothing when it lists none.
const shell::UserRow* shownUser(AdminWorld& w, Draw& draw)
{
    // The pointer leads into shownAtA and dangles once that list is read again, so a caller must
    // finish with it or copy the row before refreshing. Until desk A has read its screen the list
    // is empty and the result is null.
    QList<const shell::UserRow*> rows;
    for (const shell::UserRow& u : w.shownAtA)
        if (u.USR != shell::kBuiltInLogin) rows << &u;
    return rows.isEmpty() ? nullptr : draw.pick(rows);
}

// "F4-Değiştir" on a row of `desk`'s screen: the editor reads the user by the row's number as it
// opens; the screen reads its list again afterwards.
Outcome changeUserAt(AdminWorld& w, Draw& draw, db::Connection& desk, const shell::UserRow* shown, const QString& deskName)
{
    if (!shown) return idle(QStringLiteral("desk %1's screen lists no user to change").arg(deskName));
    // The row on the screen may be old, so the user is read again by number and the rest of the
    // step follows this reading. If number 5 was "veli" on the screen and now belongs to "ali", it
    // is "ali" who is changed, in the database and in the model.
    const std::optional<shell::UserRow> read = shell::readUser(desk, shown->HNO);
    if (!read) return idle(QStringLiteral("user %1 is gone before the editor opens").arg(shown->HNO));
    // The input starts with the name just read and an empty password, which the model below treats
    // as no change of password. A new one is set on some draws only.
    shell::UserInput in = inputFor(read->USR, QString(), draw);
    if (draw.chance(30)) in.password = in.repeat = newPassword(w);
    const bool rename = draw.chance(25);
    if (rename) {
        // When no name of the pool is free the present name stays, and the step becomes a change
        // without a rename.
        const QString other = freeName(w, draw);
        if (!other.isEmpty()) in.USR = other;
    }
    // The built-in user is kept active, and for him the chance is not even drawn because the
    // condition stops at the number.
    const bool passive = read->HNO != shell::kBuiltInUserNo && draw.chance(20);
    in.AKTIF = passive ? QStringLiteral("P") : QStringLiteral("A");
    // The user as read when the editor opened goes along with the new values, so the save has both
    // the earlier and the wanted state before it.
    const shell::UserSave r = shell::changeUser(desk, read->HNO, in, read);
    // This replaces the list that shown may point into, so nothing after this line may use shown.
    if (&desk == &w.desks.a()) w.shownAtA = shell::listUsers(desk, true, shell::kBuiltInUserNo);
    if (r != shell::UserSave::Saved)
        return refused(QStringLiteral("desk %1 changes %2: %3").arg(deskName, read->USR, shell::userSaveMessage(r)),
                       shell::userSaveMessage(r));
    // What the editor showed is what the administrator changed.
    if (w.kept.contains(read->USR)) {
        // The model is keyed by name, so the entry is taken out and put back under the name that
        // was saved. Number and rights move along unchanged: "veli" with number 5 renamed to
        // "ayşe" is still number 5 with the same rows.
        KeptUser k = w.kept.take(read->USR);
        if (!in.password.isEmpty()) k.password = in.password;
        k.passive = passive;
        w.kept.insert(in.USR, k);
    }
    return QStringLiteral("desk %1 changes %2 (user %3) into %4%5")
        .arg(deskName, read->USR)
        .arg(read->HNO)
        .arg(in.USR, passive ? QStringLiteral(", passive") : QString());
}

Outcome changeAtA(AdminWorld& w, Draw& draw)
{
    return changeUserAt(w, draw, w.desks.a(), shownUser(w, draw), QStringLiteral("A"));
}

// Desk B on what it reads at once.
QList<shell::UserRow> listedAtB(AdminWorld& w)
{
    // Returns copies from a fresh reading and stores nothing, so desk B acts on current rows where
    // desk A may act on old ones.
    QList<shell::UserRow> users;
    for (const shell::UserRow& u : shell::listUsers(w.desks.b(), true, shell::kBuiltInUserNo))
        if (u.USR != shell::kBuiltInLogin) users << u;
    return users;
}

Outcome changeAtB(AdminWorld& w, Draw& draw)
{
    // The list needs a name of its own here: the address of the picked row is passed on, and the
    // row has to live until changeUserAt returns.
    const QList<shell::UserRow> users = listedAtB(w);
    return changeUserAt(w, draw, w.desks.b(), users.isEmpty() ? nullptr : &draw.pick(users), QStringLiteral("B"));
}

// "F10-Kullanıcı Sil" on a row of desk A's screen as it stood.
Outcome deleteAtA(AdminWorld& w, Draw& draw)
{
    const shell::UserRow* shown = shownUser(w, draw);
    if (!shown) return idle(QStringLiteral("desk A's screen lists no user to delete"));
    // Copied because the refresh two lines down replaces the list the pointer leads into, while
    // the messages and the model still need the row.
    const shell::UserRow row = *shown;
    // Number and name go together because the row may be old. Suppose it shows "veli" as user 5
    // while 5 is now "ali": if the delete went through and removed "ali", the model would drop
    // only "veli", and usersAsKept would report "ali" as gone.
    const shell::UserDelete r = shell::deleteUser(w.desks.a(), row.HNO, row.USR);
    w.shownAtA = shell::listUsers(w.desks.a(), true, shell::kBuiltInUserNo);
    if (r != shell::UserDelete::Deleted)
        return refused(QStringLiteral("desk A deletes the row of \"%1\" (user %2): %3")
                           .arg(row.USR)
                           .arg(row.HNO)
                           .arg(shell::userDeleteMessage(r)),
                       shell::userDeleteMessage(r));
    w.kept.remove(row.USR);
    return QStringLiteral("desk A deletes the row of \"%1\" (user %2)").arg(row.USR).arg(row.HNO);
}

Outcome deleteAndAddAtB(AdminWorld& w, Draw& draw)
{
    // The list is read within this step and nothing runs between it and the delete, so a refusal
    // of the delete fails the step instead of counting as a legitimate answer.
    const QList<shell::UserRow> users = listedAtB(w);
    if (users.isEmpty()) return idle(QStringLiteral("desk B lists no user to delete"));
    // The newest user most often: his number is the one a new user gets.
    const shell::UserRow row = draw.chance(60) ? users.last() : draw.pick(users);
    if (shell::deleteUser(w.desks.b(), row.HNO, row.USR) != shell::UserDelete::Deleted)
        throw StepFailed(QStringLiteral("desk B's delete of \"%1\", read a moment ago, was refused").arg(row.USR));
    // Removed before the add, so the freed name is back in the pool and may be drawn again at once
    // for the new user.
    w.kept.remove(row.USR);
    // The add can itself be refused or idle. Only its text is used, because the delete has already
    // changed the tables and the step as a whole must count as done.
    const Outcome added = addAt(w, draw, w.desks.b(), QStringLiteral("B"));
    return QStringLiteral("desk B deletes \"%1\" (user %2); ").arg(row.USR).arg(row.HNO) + added.text();
}

QString drawLetter(Draw& draw)
{
    return draw.chance(50) ? QStringLiteral("E") : QStringLiteral("H");
}

// The rights editor on a row of the rights grid of `shown` (read when the user was selected):
// it reads the row as it opens and saves the letters picked.
Outcome editRight(AdminWorld& w, Draw& draw, db::Connection& desk, const shell::UserRow& shown, const QString& deskName)
{
    // The grid is read by number from the desk's own connection, but shown may be an old row of
    // desk A's screen, so these can be the rights of whoever holds the number now.
    const QList<shell::RightsRow> grid = shell::rightsOf(desk, shown.HNO);
    if (grid.isEmpty()) return idle(QStringLiteral("user %1 lists no right").arg(shown.USR));
    const int code = draw.pick(grid).KOD;
    // Read again just before saving, as an editor does on opening, and handed to the save as the
    // state the new letters replace.
    const std::optional<shell::RightsRow> read = shell::readRightsRow(desk, shown.HNO, code);
    if (!read) return idle(QStringLiteral("no row %1 of user %2 as the editor opens").arg(code).arg(shown.HNO));
    // The braces fill KOD, G, K, D and S in that order, and C++ evaluates a braced list from left
    // to right, so the same draws give the same letters.
    shell::RightsRow row{code, drawLetter(draw), drawLetter(draw), drawLetter(draw), drawLetter(draw)};
    // The name goes with the number so that an old row can be told from a current one. If letters
    // meant for "veli" were saved on number 5 after it passed to "ali", the model would not record
    // them for "ali", and rightsAsGiven would report any letters that differ from his.
    const shell::RightsSave r = shell::saveRightsRow(desk, shown.HNO, row, read, shown.USR);
    if (r != shell::RightsSave::Saved)
        return refused(QStringLiteral("desk %1 edits %2 of \"%3\": %4")
                           .arg(deskName)
                           .arg(code)
                           .arg(shown.USR, shell::rightsSaveMessage(r)),
                       shell::rightsSaveMessage(r));
    // The administrator gave the letters to the user his screen named.
    if (w.kept.contains(shown.USR)) w.kept[shown.USR].rights[code] = row;
    return QStringLiteral("desk %1 gives \"%2\" %3 on %4").arg(deskName, shown.USR, lettersOf(row)).arg(code);
}

Outcome editRightAtA(AdminWorld& w, Draw& draw)
{
    const shell::UserRow* shown = shownUser(w, draw);
    if (!shown) return idle(QStringLiteral("desk A's screen lists no user"));
    return editRight(w, draw, w.desks.a(), *shown, QStringLiteral("A"));
}

Outcome editRightAtB(AdminWorld& w, Draw& draw)
{
    const QList<shell::UserRow> users = listedAtB(w);
    if (users.isEmpty()) return idle(QStringLiteral("desk B lists no user"));
    return editRight(w, draw, w.desks.b(), draw.pick(users), QStringLiteral("B"));
}

Outcome changePassword(AdminWorld& w, Draw& draw)
{
    if (w.kept.isEmpty()) return idle(QStringLiteral("no user"));
    const QString name = w.kept.keys().at(draw.below(int(w.kept.size())));
    KeptUser& k = w.kept[name];
    const bool wrongOld = draw.chance(20);
    // One character more than the present password, so the wrong one cannot happen to match it.
    const QString old = wrongOld ? k.password + QStringLiteral("x") : k.password;
    const QString fresh = newPassword(w);
    const shell::PasswordChange r =
        shell::changeOwnPassword(w.desks.a(), name, old, fresh, fresh, shell::kDefaultScrambleShift);
    // Both directions are checked: the right old password must be accepted, and a wrong one must
    // be refused. The model takes the new password only after both tests.
    if (r != shell::PasswordChange::Saved) {
        if (!wrongOld) throw StepFailed(QStringLiteral("\"%1\" typed his own password and was refused: %2")
                                            .arg(name, shell::passwordChangeMessage(r)));
        return refused(QStringLiteral("\"%1\" changes his password: %2").arg(name, shell::passwordChangeMessage(r)),
                       shell::passwordChangeMessage(r));
    }
    if (wrongOld) throw StepFailed(QStringLiteral("\"%1\" changed his password with a wrong old one").arg(name));
    k.password = fresh;
    return QStringLiteral("\"%1\" changes his password").arg(name);
}

// The login window's "Tamam" for a name typed in some case of a kept user's name.
Outcome logIn(AdminWorld& w, Draw& draw)
{
    if (w.kept.isEmpty()) return idle(QStringLiteral("no user"));
    const QString name = w.kept.keys().at(draw.below(int(w.kept.size())));
    // A variant can come out equal to the name itself, and the step then goes on as an ordinary
    // login.
    const QString typed = draw.chance(40) ? caseVariant(name, draw) : name;
    KeptUser& k = w.kept[name];
    db::Connection& desk = w.desks.a();
    const std::optional<shell::LoginUser> user = shell::findLoginUser(desk, typed);
    // Only the lookup is tested here; no password is tried. With "ali" kept and "ALİ" typed,
    // finding the user "ali" fails the step. If "ALİ" is kept as well, the lookup must return the
    // number of that user, and finding nobody fails the step.
    if (typed != name) {
        // Another case of the name is another login: his own, or nobody's.
        if (user && (!w.kept.contains(typed) || user->HNO != w.kept.value(typed).HNO))
            throw StepFailed(QStringLiteral("\"%1\" typed finds user %2 \"%3\"").arg(typed).arg(user->HNO).arg(user->USR));
        if (!user && w.kept.contains(typed))
            throw StepFailed(QStringLiteral("\"%1\" typed finds nobody").arg(typed));
        if (!user) return refused(QStringLiteral("\"%1\" is no user").arg(typed), QStringLiteral("Kullanıcı Adı Hatalı"));
        return QStringLiteral("\"%1\" is a user of his own").arg(typed);
    }
    if (!user) throw StepFailed(QStringLiteral("\"%1\" finds nobody").arg(name));
    // The password comes from the model, so what earlier steps saved is tested together with what
    // the database holds.
    const shell::LoginDecision d = shell::decideLogin(user, k.password, shell::kDefaultScrambleShift);
    switch (d) {
    // The model has to learn the password set here, otherwise the next login of this user would be
    // tried with the old value. Nobody else claims it in this step, so a failed claim is a
    // failure.
    case shell::LoginDecision::FirstLogin: {
        const QString fresh = newPassword(w);
        if (!shell::claimUserPassword(desk, user->HNO, fresh)) throw StepFailed(QStringLiteral("the first password was taken"));
        k.password = fresh;
        return QStringLiteral("\"%1\" logs in for the first time and sets his password").arg(name);
    }
    // The branch for users like those siblingAddsUser writes, with a scrambled password and no
    // hash. The same password is claimed again, with PSSWD as it was read, so the model's password
    // does not change.
    case shell::LoginDecision::LegacyAccepted:
        if (!shell::claimUserPassword(desk, user->HNO, k.password, user->PSSWD))
            throw StepFailed(QStringLiteral("the earlier password of \"%1\" was taken").arg(name));
        return QStringLiteral("\"%1\" logs in with his earlier password, now hashed").arg(name);
    case shell::LoginDecision::Accepted: return QStringLiteral("\"%1\" logs in").arg(name);
    // A refusal is right only for a user whom an earlier change made passive in the model.
    case shell::LoginDecision::Passive:
        if (!k.passive) throw StepFailed(QStringLiteral("\"%1\" is passive though nobody made him so").arg(name));
        return refused(QStringLiteral("\"%1\" is passive").arg(name), QStringLiteral("Pasif kullanıcı"));
    // Both cases leave the switch and reach the throw below it: the name was found exactly as kept
    // and the password is the kept one, so neither answer can be right.
    case shell::LoginDecision::UnknownName:
    case shell::LoginDecision::WrongPassword: break;
    }
    throw StepFailed(QStringLiteral("\"%1\" with his own password is refused (%2)").arg(name).arg(int(d)));
}

// Two administrators press "F5-Kayıt" on a new user at the same moment: the first holds his unit
// while the other's save runs; the same name or another, each on the number his screen took.
Outcome addAtOnce(AdminWorld& w, Draw& draw)
{
    const QString first = freeName(w, draw);
    if (first.isEmpty()) return idle(QStringLiteral("every name of the pool is taken"));
    const bool sameName = draw.chance(50);
    // The first name is excluded by hand because it is not in kept until its save has gone
    // through.
    const QString second = sameName ? first : freeName(w, draw, first);
    if (second.isEmpty()) return idle(QStringLiteral("no second free name"));
    const bool aFirst = draw.chance(50);
    db::Connection& holding = aFirst ? w.desks.a() : w.desks.b();
    const QString firstPassword = newPassword(w), secondPassword = newPassword(w);
    const shell::UserInput firstInput = inputFor(first, firstPassword, draw);
    const shell::UserInput secondInput = inputFor(second, secondPassword, draw);
    testing_support::DeskRace race(w.desks.params(), w.desks.watcher());
    int firstNo = 0, secondNo = 0;
    shell::UserSave firstSave = shell::UserSave::Saved, secondSave = shell::UserSave::Saved;
    QString secondThrew;
    {
        // The first save stays uncommitted while the other administrator's save is started, which
        // makes the two overlap. The braces matter: they end the unit before the race is finished.
        db::Transaction unit(holding);
        firstSave = shell::addUser(holding, firstInput, &firstNo);
        race.start([&](db::Connection& other) {
            // Caught inside the race because a database error is one of the answers the second
            // administrator may legitimately get. Its text is compared further down.
            try {
                secondSave = shell::addUser(other, secondInput, &secondNo);
            } catch (const std::exception& e) {
                secondThrew = unexpected(e);
            }
        });
        // If the first save was refused, the unit closes without a commit and the step fails
        // below.
        if (firstSave == shell::UserSave::Saved) unit.commit();
    }
    // Finished only after the unit is closed. A second save that waits for the first one's
    // uncommitted rows could not end before that, and the step would wait for itself.
    const QString threw = race.finish();
    if (!threw.isEmpty()) throw StepFailed(QStringLiteral("the second administrator's save threw: ") + threw);
    if (firstSave != shell::UserSave::Saved)
        throw StepFailed(QStringLiteral("the first administrator's free name \"%1\" was refused: %2")
                             .arg(first, shell::userSaveMessage(firstSave)));
    // This comes after the commit because the rights are read through desk A, which cannot see
    // desk B's rows while desk B is still holding them in its unit.
    keepAsSaved(w, first, firstNo, firstPassword);
    const QString said = !secondThrew.isEmpty() ? secondThrew : shell::userSaveMessage(secondSave);
    const QString log = QStringLiteral("desk %1 adds \"%2\" (user %3) while the other desk adds \"%4\": ")
                            .arg(aFirst ? "A" : "B", first)
                            .arg(firstNo)
                            .arg(second) +
                        (said.isEmpty() ? QStringLiteral("saved as user %1").arg(secondNo) : said);
    // With two different names both may be saved, each under its own number. With the same name a
    // second success is a failure, because one login would then belong to two users.
    if (secondThrew.isEmpty() && secondSave == shell::UserSave::Saved) {
        if (sameName) throw StepFailed(log + QStringLiteral(": the name is held twice"));
        keepAsSaved(w, second, secondNo, secondPassword);
        return log;
    }
    // The loser reads why: the name is taken, or only the number was.
    const QString expected = sameName ? shell::userSaveMessage(shell::UserSave::DuplicateName)
                                      : db::failureText(db::Failure::UniqueKey);
    if (said != expected) throw StepFailed(log + QStringLiteral(" (the user read this, not \"%1\")").arg(expected));
    return log;
}

// Users that lack a rights row of a code the administrator holds within 1..160.
QList<QString> lackingUsers(AdminWorld& w)
{
    QList<QString> out;
    QList<int> codes;
    // The codes come from the administrator's rows in the database, the users' rows from the
    // model. If he holds 1, 2, 3 and 170, a user with 1 and 3 is listed because of 2, and 170
    // plays no part.
    for (int code : rightsRows(w.desks.a(), shell::kBuiltInUserNo).keys())
        if (code >= 1 && code <= 160) codes << code;
    for (auto it = w.kept.constBegin(); it != w.kept.constEnd(); ++it) {
        if (it->HNO == shell::kBuiltInUserNo) continue;
        for (int code : codes)
            if (!it->rights.contains(code)) {
                // One missing code is enough, and leaving the loop here keeps the name from being
                // listed twice.
                out << it.key();
                break;
            }
    }
    return out;
}

// The rows the completion added are what it gave: the letters of a new user (the administrator's
// own for user 1), to every user it found lacking them.
void keepCompletion(AdminWorld& w)
{
    // Call this after each run of the completion, or rightsAsGiven reports the added rows as given
    // by nobody. Rows the model already knows are left alone, so a letter the completion overwrote
    // still shows up as a finding.
    for (auto it = w.kept.begin(); it != w.kept.end(); ++it) {
        const QMap<int, shell::RightsRow> now = rightsRows(w.desks.a(), it->HNO);
        for (auto r = now.constBegin(); r != now.constEnd(); ++r) {
            if (it->rights.contains(r.key())) continue;
            // A new row enters the model only with exactly the starting letters for its code. One
            // with other letters is left out on purpose, and rightsAsGiven then reports it.
            const shell::RightLetterSet l = shell::startingLetters(r.key(), it->HNO == shell::kBuiltInUserNo);
            if (lettersOf(*r) == l.G + l.K + l.D + l.S) it->rights.insert(r.key(), *r);
        }
    }
}

Outcome completeRights(AdminWorld& w, Draw&)
{
    shell::DatabaseCheck check(w.desks.a());
    const shell::RepairCount count = check.completeRights();
    keepCompletion(w);
    return QStringLiteral("the check adds %1 rights rows").arg(count.changed);
}

// Declared ahead because completeWhileDeleting uses it to create a user who lacks rights.
Outcome siblingAddsUser(AdminWorld& w, Draw& draw);

// "Kullanıcı Haklarını Düzenle" at one desk while the other deletes a user who lacks some of the
// administrator's codes (one a sibling program adds first when nobody lacks any), either held in
// its unit while the other runs.
Outcome completeWhileDeleting(AdminWorld& w, Draw& draw)
{
    QString before;
    if (lackingUsers(w).isEmpty()) before = siblingAddsUser(w, draw).text() + QStringLiteral("; ");
    // Asked again after the sibling's add, which may have found no free name, or may by chance
    // have given its user each code that counts.
    const QList<QString> lacking = lackingUsers(w);
    if (lacking.isEmpty()) return idle(before + QStringLiteral("no user lacks a right of the administrator"));
    const QString name = draw.pick(lacking);
    // Copied out of the model before the race, because the entry is removed once the deletion is
    // known to have gone through.
    const int HNO = w.kept.value(name).HNO;
    const bool checkFirst = draw.chance(50);
    testing_support::DeskRace race(w.desks.params(), w.desks.watcher());
    QString deleteSaid, checkSaid;
    bool deleted = false;
    // Both lambdas write to this function's locals by reference, so those variables must outlive
    // the race and are to be read only after finish. They catch database errors as a desk's
    // answer; a text returned by finish fails the step.
    const auto deleteAt = [&](db::Connection& desk) {
        try {
            const shell::UserDelete r = shell::deleteUser(desk, HNO, name);
            deleted = r == shell::UserDelete::Deleted;
            if (!deleted) deleteSaid = shell::userDeleteMessage(r);
        } catch (const db::DbError& e) {
            deleteSaid = e.message();
        }
    };
    const auto completeAt = [&](db::Connection& desk) {
        try {
            shell::DatabaseCheck(desk).completeRights();
        } catch (const db::DbError& e) {
            checkSaid = e.message();
        }
    };
    {
        db::Connection& holding = checkFirst ? w.desks.a() : w.desks.b();
        db::Transaction unit(holding);
        if (checkFirst) {
            shell::DatabaseCheck(holding).completeRights();
            race.start(deleteAt);
        } else {
            // Nothing competes yet at this point, so the delete of a kept user has to succeed. The
            // flag is set by hand because this side does not go through deleteAt.
            if (shell::deleteUser(holding, HNO, name) != shell::UserDelete::Deleted)
                throw StepFailed(QStringLiteral("the delete of \"%1\", kept, was refused").arg(name));
            deleted = true;
            race.start(completeAt);
        }
        // Whichever side went first is committed only after the other has been started, so the
        // second one meets its uncommitted work.
        unit.commit();
    }
    const QString threw = race.finish();
    if (!threw.isEmpty()) throw StepFailed(QStringLiteral("the other desk threw: ") + threw);
    // The user leaves the model before the completion is recorded. Rows the check added for him
    // are then not taken as given, and any still in the table are reported by
    // everyRightHasItsUser.
    if (deleted) w.kept.remove(name);
    keepCompletion(w);
    const QString log = before + QStringLiteral("%1 while \"%2\" (user %3) is deleted: the deletion %4, the check %5")
                            .arg(checkFirst ? "the check first" : "the deletion first", name)
                            .arg(HNO)
                            .arg(deleted ? QStringLiteral("done") : deleteSaid,
                                 checkSaid.isEmpty() ? QStringLiteral("done") : checkSaid);
    // A refused deletion is a permitted result of the race, but its text is what a user would
    // read, so its wording is checked. The message of the check only goes into the log.
    if (!deleteSaid.isEmpty()) {
        const QStringList wording = refusalWordingFindings(deleteSaid);
        if (!wording.isEmpty()) throw StepFailed(log + QStringLiteral(": ") + wording.join(QLatin1Char(' ')));
    }
    return log;
}

// A sibling program of the earlier layout adds a user: a scrambled password, no hash, and rights
// rows for a few codes only.
Outcome siblingAddsUser(AdminWorld& w, Draw& draw)
{
    const QString name = freeName(w, draw);
    if (name.isEmpty()) return idle(QStringLiteral("every name of the pool is taken"));
    db::Connection& c = w.desks.b();
    // The draw adds 0 or 1, so with 7 as the highest number the user gets 8 or 9, and a gap in the
    // numbers can arise.
    const int HNO = c.scalar(QStringLiteral("SELECT MAX(HNO) FROM USERS")).toInt() + 1 + draw.below(2);
    // A number that already carries rows is passed over; otherwise those rows would be read back
    // below as rights the sibling program gave.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM RIGHTS WHERE HNO=:H"), {{"H", HNO}}).toInt() > 0)
        return idle(QStringLiteral("number %1 carries rights rows").arg(HNO));
    // The remainder keeps the password to four characters at most: a counter of 1234 gives "e234".
    const QString password = QStringLiteral("e%1").arg(w.nextPassword++ % 1000);
    // The user and his rights rows are committed together, and the model is filled only
    // afterwards.
    db::Transaction unit(c);
    c.exec(QStringLiteral("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, AKTIF) VALUES (:U, :H, :P, :A, 'A')"),
           {{"U", name}, {"H", HNO}, {"P", shell::SIFRELE(QStringLiteral("1"), password, shell::kDefaultScrambleShift)},
            {"A", QStringLiteral("Eski Program")}});
    const QList<int> codes = rightsRows(c, shell::kBuiltInUserNo).keys();
    // Each code is written on some draws only, so the user usually lacks a few of the
    // administrator's codes, which gives the rights completion something to add.
    for (int code : codes)
        if (draw.chance(40))
            c.exec(QStringLiteral("INSERT INTO RIGHTS (HNO,KOD,G,K,D,S) VALUES (:H,:K,'E','H','E','H')"),
                   {{"H", HNO}, {"K", code}});
    unit.commit();
    KeptUser k;
    k.HNO = HNO;
    k.password = password;
    k.rights = rightsRows(c, HNO);
    w.kept.insert(name, k);
    return QStringLiteral("a sibling program adds \"%1\" as user %2 with %3 rights rows").arg(name).arg(HNO).arg(k.rights.size());
}

// A sibling program left rights rows at the number the next user gets.
Outcome siblingLeavesRights(AdminWorld& w, Draw& draw)
{
    db::Connection& c = w.desks.b();
    // One above the highest number in use. The row stays without a user until someone is added at
    // that number, and keepAsSaved then takes it off the list.
    const int HNO = c.scalar(QStringLiteral("SELECT MAX(HNO) FROM USERS")).toInt() + 1;
    const QList<int> codes = rightsRows(c, shell::kBuiltInUserNo).keys();
    if (codes.isEmpty()) return idle(QStringLiteral("the administrator has no rights row"));
    const int code = draw.pick(codes);
    // Keeps a second row of the same number and code from being written when the step runs twice
    // before a user is added.
    if (c.scalar(QStringLiteral("SELECT COUNT(*) FROM RIGHTS WHERE HNO=:H AND KOD=:K"), {{"H", HNO}, {"K", code}}).toInt() > 0)
        return idle(QStringLiteral("row %1 of number %2 is there").arg(code).arg(HNO));
    c.exec(QStringLiteral("INSERT INTO RIGHTS (HNO,KOD,G,K,D,S) VALUES (:H,:K,'E','E','E','E')"), {{"H", HNO}, {"K", code}});
    // The pair is number first, then code, the order in which everyRightHasItsUser looks it up.
    // Without this entry that invariant would report the row.
    w.leftovers.insert({HNO, code});
    return QStringLiteral("a sibling program leaves row %1 at number %2").arg(code).arg(HNO);
}

// "Arşive Aktar" of the audit viewer at desk A while desk B writes an entry between its copy and
// its delete.
Outcome archiveAudit(AdminWorld& w, Draw& draw)
{
    shell::GlobalSettings settings;
    settings.ETANIM.IZL = QStringLiteral("E");
    const QDateTime at(QDate(2024, 4, 1 + draw.below(20)), QTime(10, 0));
    // Counts down to 0 inclusive, so a draw of 0, 1 or 2 writes one, two or three entries.
    for (int i = draw.below(3); i >= 0; --i) {
        shell::IZLKAYIT(w.desks.a(), at, settings, {QStringLiteral("Kayıt %1").arg(w.auditEntries), QStringLiteral("KULLANICI"), QStringLiteral("Y"), w.auditEntries, 0});
        ++w.auditEntries;
    }
    shell::AuditFilter filter;
    // Drawn from the same twenty days as the entries, so a run may archive several entries, a few
    // or none of those just written.
    filter.date = QDate(2024, 4, 1 + draw.below(20));
    filter.onward = draw.chance(50);
    // The callback writes through desk B on the filter's own date, which puts the new entry among
    // those a delete by date would reach. It counts the entry itself: if that entry were deleted
    // without having been copied, log and archive together would be one short and auditKept would
    // say so.
    const int moved = shell::archiveAuditEntries(w.desks.a(), filter, [&] {
        shell::IZLKAYIT(w.desks.b(), QDateTime(filter.date, QTime(12, 0)), settings,
                        {QStringLiteral("Arada"), QStringLiteral("KULLANICI"), QStringLiteral("D"), 0, 0});
        ++w.auditEntries;
    });
    return QStringLiteral("desk A archives %1 audit entries from %2").arg(moved).arg(filter.date.toString(Qt::ISODate));
}

// --- invariants ---

QStringList usersAsKept(AdminWorld& w)
{
    // Compares in both directions: a kept user must exist under his number, and an existing user
    // must be kept. Names are matched exactly, so "ali" and "ALİ" count as two users.
    QStringList out;
    QMap<QString, int> inDatabase;
    auto q = w.desks.a().prepare(QStringLiteral("SELECT USR, HNO FROM USERS"));
    q.exec();
    while (q.next()) inDatabase.insert(q.value(0).toString(), q.value(1).toInt());
    for (auto it = w.kept.constBegin(); it != w.kept.constEnd(); ++it) {
        if (!inDatabase.contains(it.key()))
            out << QStringLiteral("user \"%1\" (number %2) is gone though no administrator deleted him").arg(it.key()).arg(it->HNO);
        else if (inDatabase.value(it.key()) != it->HNO)
            out << QStringLiteral("user \"%1\" has number %2, not %3").arg(it.key()).arg(inDatabase.value(it.key())).arg(it->HNO);
    }
    for (auto it = inDatabase.constBegin(); it != inDatabase.constEnd(); ++it)
        if (!w.kept.contains(it.key()))
            out << QStringLiteral("user \"%1\" (number %2) is there though the administrators deleted or never made him")
                       .arg(it.key())
                       .arg(it.value());
    return out;
}

QStringList rightsAsGiven(AdminWorld& w)
{
    QStringList out;
    for (auto it = w.kept.constBegin(); it != w.kept.constEnd(); ++it) {
        // Read anew for each kept user and compared both ways. Letters that differ from those
        // given are reported, as are a code nobody gave and a given code that has vanished. Given
        // "EHEH" and now "EEEH" is one finding.
        const QMap<int, shell::RightsRow> now = rightsRows(w.desks.a(), it->HNO);
        for (auto r = now.constBegin(); r != now.constEnd(); ++r) {
            const auto given = it->rights.constFind(r.key());
            if (given == it->rights.constEnd())
                out << QStringLiteral("\"%1\" holds %2 on %3, which nobody gave him").arg(it.key(), lettersOf(*r)).arg(r.key());
            else if (lettersOf(*given) != lettersOf(*r))
                out << QStringLiteral("\"%1\" holds %2 on %3, given %4").arg(it.key(), lettersOf(*r)).arg(r.key()).arg(lettersOf(*given));
        }
        for (auto g = it->rights.constBegin(); g != it->rights.constEnd(); ++g)
            if (!now.contains(g.key())) out << QStringLiteral("\"%1\" lost his row %2").arg(it.key()).arg(g.key());
    }
    return out;
}

QStringList everyRightHasItsUser(AdminWorld& w)
{
    QStringList out;
    // Looks for rows whose number has no user, as a deletion or a completion that ran beside it
    // could leave. The rows siblingLeavesRights planted are exempt for as long as their number
    // stays without a user.
    auto q = w.desks.a().prepare(QStringLiteral(
        "SELECT R.HNO, R.KOD FROM RIGHTS R WHERE NOT EXISTS (SELECT 1 FROM USERS U WHERE U.HNO=R.HNO) ORDER BY 1, 2"));
    q.exec();
    while (q.next()) {
        const QPair<int, int> row{q.value(0).toInt(), q.value(1).toInt()};
        if (!w.leftovers.contains(row))
            out << QStringLiteral("rights row %1 of number %2 has no user").arg(row.second).arg(row.first);
    }
    return out;
}

QStringList auditKept(AdminWorld& w)
{
    db::Connection& c = w.desks.a();
    const int active = c.scalar(QStringLiteral("SELECT COUNT(*) FROM IZLEM")).toInt();
    const int archived = c.scalar(QStringLiteral("SELECT COUNT(*) FROM EIZLEM")).toInt();
    // Archiving moves entries from one table to the other, so the sum must stay equal to the
    // number written. With 12 written, 9 and 3 pass, while 9 and 2 mean a lost entry and 9 and 4 a
    // doubled one.
    if (active + archived == w.auditEntries) return {};
    return {QStringLiteral("%1 audit entries written, %2 in the log and %3 in the archive")
                .arg(w.auditEntries)
                .arg(active)
                .arg(archived)};
}

std::unique_ptr<AdminWorld> makeWorld()
{
    auto w = std::make_unique<AdminWorld>();
    // The result is kept in the world and tested before the first use of a connection; without a
    // server the world is not built.
    w->open = w->desks.open(QStringLiteral("adminchains"));
    if (!w->open) throw StepFailed(QStringLiteral("no test server (run through ./dev test)"));
    db::Connection& a = w->desks.a();
    // The administrator as a new database holds him, less one code of the program the rights
    // completion then gives back; no password yet.
    KeptUser zemo;
    zemo.HNO = shell::kBuiltInUserNo;
    // Takes away the highest code up to 160: of 1, 2, 158 and 171 it is 158 that goes.
    a.exec(QStringLiteral("DELETE FROM RIGHTS WHERE HNO=1 AND KOD=(SELECT MAX(KOD) FROM RIGHTS WHERE HNO=1 AND KOD<=160)"));
    // Read after the delete, so the model does not expect the missing row. Read before it,
    // rightsAsGiven would report the row as lost from the start.
    zemo.rights = rightsRows(a, shell::kBuiltInUserNo);
    w->kept.insert(shell::kBuiltInLogin, zemo);
    // The count starts from what both tables already hold, so auditKept also works on a database
    // that comes with entries.
    w->auditEntries = a.scalar(QStringLiteral("SELECT COUNT(*) FROM IZLEM")).toInt() +
                      a.scalar(QStringLiteral("SELECT COUNT(*) FROM EIZLEM")).toInt();
    return w;
}

} // namespace

Plan<AdminWorld> adminChainsPlan()
{
    Plan<AdminWorld> plan;
    plan.name = QStringLiteral("the administration at two desks");
    plan.world = makeWorld;
    // Adds the two user tables to an operation. The operations written out in plain braces below
    // carry no table list, among them those that make several changes in one step.
    const auto users = [](const QString& name, std::function<Outcome(AdminWorld&, Draw&)> run, int weight) {
        return Operation<AdminWorld>{name, std::move(run), weight, kUserTables};
    };
    // The number in each entry is its weight. The weights add up to 29, so an entry with weight 3
    // stands for about a tenth of the whole.
    plan.operations = {
        {QStringLiteral("A reads the users screen"), readScreen, 3},
        users(QStringLiteral("A adds a user"),
              [](AdminWorld& w, Draw& d) { return addAt(w, d, w.desks.a(), QStringLiteral("A")); }, 3),
        users(QStringLiteral("B adds a user"),
              [](AdminWorld& w, Draw& d) { return addAt(w, d, w.desks.b(), QStringLiteral("B")); }, 1),
        users(QStringLiteral("A changes a user"), changeAtA, 2),
        users(QStringLiteral("B changes a user"), changeAtB, 1),
        users(QStringLiteral("A deletes a user"), deleteAtA, 2),
        {QStringLiteral("B deletes a user and adds another"), deleteAndAddAtB, 2},
        users(QStringLiteral("A edits a right"), editRightAtA, 3),
        users(QStringLiteral("B edits a right"), editRightAtB, 1),
        users(QStringLiteral("a user changes his password"), changePassword, 1),
        users(QStringLiteral("a user logs in"), logIn, 2),
        {QStringLiteral("two administrators add at once"), addAtOnce, 2},
        {QStringLiteral("the rights completion while a user is deleted"), completeWhileDeleting, 2},
        {QStringLiteral("the rights completion"), completeRights, 1},
        {QStringLiteral("a sibling program adds a user"), siblingAddsUser, 1},
        {QStringLiteral("a sibling program leaves rights at the next number"), siblingLeavesRights, 1},
        {QStringLiteral("archive the audit record while the other desk writes"), archiveAudit, 1},
    };
    // Each check returns its findings as text, and an empty list means that it holds. They rely on
    // the model, so a new operation that writes users, rights or audit entries must also update
    // AdminWorld.
    plan.invariants = {
        {QStringLiteral("the users are those the administrators kept"), usersAsKept},
        {QStringLiteral("no user gains a right nobody gave him"), rightsAsGiven},
        {QStringLiteral("every rights row has its user"), everyRightHasItsUser},
        {QStringLiteral("every audit entry is in the log or the archive once"), auditKept},
    };
    // Reads through desk A, so work that desk B has not committed is not part of the state.
    plan.tablesState = [](AdminWorld& w, const QStringList& tables) {
        return testing_support::tablesState(w.desks.a(), tables);
    };
    plan.length = 10;
    plan.chains = 4;
    plan.shrinkRuns = 80;
    return plan;
}

} // namespace chain_plans
