// Users and rights administration: the rules of the users, their rights and passwords, and the
// users screen driven through its commands.

#include "platform/db/connection.h"
#include "platform/security/password_hash.h"
#include "shell/global_settings.h"
#include "office/login.h"
#include "shell/rights.h"
#include "shell/scripted_messages.h"
#include "office/tfrmhaklar.h"
#include "office/tfrmpasdeg.h"
#include "office/tfrmuser.h"
#include "office/tfrmuserstan.h"
#include "shell/undm.h"
#include "office/users.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {

using shell::UserInput;
using shell::UserSave;

std::string str(const QString& s)
{
    return s.toStdString();
}

UserInput input(const QString& usr, const QString& password, const QString& repeat = QString("\x01"))
{
    UserInput in;
    in.USR = usr;
    in.password = password;
    in.repeat = repeat == QString("\x01") ? password : repeat;
    in.ACIK = "Ad " + usr;
    in.ACIK1 = "Memur";
    return in;
}

QString letters(db::Connection& c, int user, int code)
{
    auto q = c.prepare("SELECT G || K || D || S FROM RIGHTS WHERE HNO=:H AND KOD=:K");
    q.bind("H", user).bind("K", code).exec();
    return q.next() ? q.value(0).toString() : QString("-");
}

int count(db::Connection& c, const QString& sql, const db::Params& p = {})
{
    return c.scalar(sql, p).toInt();
}

} // namespace

TEST(Users, ANewUserGetsTheNextNumberAHashAndTheStartingRights)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD) VALUES ('veli', 5, '-----')");
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 22, 'E', 'E', 'E', 'E')");
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 250, 'E', 'E', 'E', 'E')");
    int hno = 0;
    EXPECT_EQ(shell::addUser(*c, input("ayse", "Gizli.1"), &hno), UserSave::Saved);
    EXPECT_EQ(hno, 6);
    EXPECT_FALSE(c->inTransaction());
    // Seen from another desk: committed.
    auto other = testing_support::openDatabase(c->params().database);
    const auto user = shell::findLoginUser(*other, "ayse");
    ASSERT_TRUE(user.has_value());
    EXPECT_TRUE(security::verifyPassword(user->PSHASH, "Gizli.1"));
    EXPECT_EQ(str(user->PSSWD), str(shell::kPasswordFiller));
    // One row per code of user 1 (outside 100..200 too): view and change, no add or delete; no
    // users administration at all; code 22 without its view.
    EXPECT_EQ(count(*other, "SELECT COUNT(*) FROM RIGHTS WHERE HNO=6"), count(*other, "SELECT COUNT(*) FROM RIGHTS WHERE HNO=1"));
    EXPECT_EQ(str(letters(*other, 6, 101)), "EHEH");
    EXPECT_EQ(str(letters(*other, 6, 152)), "EHEH");
    EXPECT_EQ(str(letters(*other, 6, 250)), "EHEH");
    EXPECT_EQ(str(letters(*other, 6, 148)), "HHHH");
    EXPECT_EQ(str(letters(*other, 6, 22)), "HHEH");

    // An empty users table: the first user is number 1 and gets no rights (user 1 has none).
    auto empty = testing_support::openFreshDatabase();
    empty->exec("DELETE FROM RIGHTS");
    empty->exec("DELETE FROM USERS");
    EXPECT_EQ(shell::addUser(*empty, input("ilk", "x"), &hno), UserSave::Saved);
    EXPECT_EQ(hno, 1);
    EXPECT_EQ(count(*empty, "SELECT COUNT(*) FROM RIGHTS"), 0);
}

// A database whose administrator lacks codes the program checks (an earlier version's): a new
// user still gets every code of the table, with its starting letters.
TEST(Users, ANewUserGetsEveryCodeTheProgramChecksEvenWhenTheAdministratorLacksIt)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("DELETE FROM RIGHTS WHERE HNO=1 AND KOD IN (125, 126, 127, 148)");
    int hno = 0;
    ASSERT_EQ(shell::addUser(*c, input("ayse", "a"), &hno), UserSave::Saved);
    for (const auto& info : shell::rightCodes()) {
        const shell::RightLetterSet l = info.others;
        EXPECT_EQ(str(letters(*c, hno, info.code)), str(l.G + l.K + l.D + l.S)) << info.code;
    }
    EXPECT_EQ(str(letters(*c, hno, 148)), "HHHH");
    EXPECT_EQ(str(letters(*c, hno, 127)), "EHEH");
}

TEST(Users, ASaveIsRefusedWithItsMessageAndChangesNothing)
{
    auto c = testing_support::openFreshDatabase();
    ASSERT_EQ(shell::addUser(*c, input("ayse", "a")), UserSave::Saved);
    ASSERT_EQ(shell::addUser(*c, input("Ayse", "b")), UserSave::Saved);   // letter case makes another name
    const int users = count(*c, "SELECT COUNT(*) FROM USERS");
    const struct {
        const char* name;
        UserInput in;
        UserSave result;
        const char* message;
    } cases[] = {
        {"empty name", input("", "x"), UserSave::EmptyName, "KULLANICI ADI HATALI.."},
        {"blank name", input("   ", "x"), UserSave::EmptyName, "KULLANICI ADI HATALI.."},
        {"repeat differs", input("yeni", "abc", "abd"), UserSave::PasswordMismatch, "ŞİFRENİZİ KONTROL EDİNİZ.."},
        {"no password", input("yeni", ""), UserSave::EmptyPassword, "DİKKAT! Şifre Boş Olamaz."},
        {"name taken", input("ayse", "x"), UserSave::DuplicateName, "BU KULLANICI ADI KAYITLIDIR.."},
        {"name of the administrator", input("ZEMO", "x"), UserSave::DuplicateName, "BU KULLANICI ADI KAYITLIDIR.."},
    };
    for (const auto& k : cases) {
        EXPECT_EQ(shell::addUser(*c, k.in), k.result) << k.name;
        EXPECT_EQ(str(shell::userSaveMessage(k.result)), k.message) << k.name;
    }
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM USERS"), users);
    // A change may keep its own name but not take another's.
    const int ayse = count(*c, "SELECT HNO FROM USERS WHERE USR='ayse'");
    EXPECT_EQ(shell::changeUser(*c, ayse, input("Ayse", "")), UserSave::DuplicateName);
    EXPECT_EQ(shell::changeUser(*c, ayse, input("ayse", "")), UserSave::Saved);
    EXPECT_FALSE(c->inTransaction());
}

TEST(Users, AChangeKeepsThePasswordUnlessANewOneIsTypedTwice)
{
    auto c = testing_support::openFreshDatabase();
    int hno = 0;
    ASSERT_EQ(shell::addUser(*c, input("ayse", "eski"), &hno), UserSave::Saved);
    UserInput in = input("ayse", "");
    in.ACIK = "Ayşe Yılmaz";
    in.AKTIF = "P";
    EXPECT_EQ(shell::changeUser(*c, hno, in), UserSave::Saved);
    auto user = shell::findLoginUser(*c, "ayse");
    EXPECT_TRUE(security::verifyPassword(user->PSHASH, "eski"));
    EXPECT_EQ(str(user->ACIK), "Ayşe Yılmaz");
    EXPECT_EQ(str(user->AKTIF), "P");
    EXPECT_EQ(shell::changeUser(*c, hno, input("ayse", "yeni", "yenı")), UserSave::PasswordMismatch);
    EXPECT_EQ(shell::changeUser(*c, hno, input("ayse", "yeni")), UserSave::Saved);
    user = shell::findLoginUser(*c, "ayse");
    EXPECT_TRUE(security::verifyPassword(user->PSHASH, "yeni"));
    EXPECT_FALSE(security::verifyPassword(user->PSHASH, "eski"));
    // The built-in administrator stays active whatever the editor says.
    UserInput admin = input("ZEMO", "");
    admin.AKTIF = "P";
    EXPECT_EQ(shell::changeUser(*c, 1, admin), UserSave::Saved);
    EXPECT_EQ(str(c->scalar("SELECT AKTIF FROM USERS WHERE HNO=1").toString()), "A");
}

TEST(Users, DeletingRemovesTheRightsAndTheUserInOneUnit)
{
    auto c = testing_support::openFreshDatabase();
    int hno = 0;
    ASSERT_EQ(shell::addUser(*c, input("silinir", "x"), &hno), UserSave::Saved);
    int kept = 0;
    ASSERT_EQ(shell::addUser(*c, input("kalir", "x"), &kept), UserSave::Saved);
    // A users row that cannot be deleted: its rights stay as well.
    c->exec("CREATE EXCEPTION E_KORUMA 'korunuyor'");
    c->exec(QString("CREATE TRIGGER T_KORUMA FOR USERS BEFORE DELETE AS BEGIN IF (OLD.HNO = %1) THEN"
                    " EXCEPTION E_KORUMA; END").arg(kept));
    EXPECT_THROW(shell::deleteUser(*c, kept, "kalir"), std::exception);
    EXPECT_GT(count(*c, "SELECT COUNT(*) FROM RIGHTS WHERE HNO=:H", {{"H", kept}}), 0);
    EXPECT_FALSE(c->inTransaction());

    EXPECT_EQ(shell::deleteUser(*c, hno, "silinir"), shell::UserDelete::Deleted);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM RIGHTS WHERE HNO=:H", {{"H", hno}}), 0);
    EXPECT_EQ(count(*c, "SELECT COUNT(*) FROM USERS WHERE HNO=:H", {{"H", hno}}), 0);
}

TEST(Users, TheListHidesTheAdministratorAndPassiveUsers)
{
    auto c = testing_support::openFreshDatabase();
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD, AKTIF) VALUES ('aktif', 2, '-', 'A')");
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD, AKTIF) VALUES ('bos', 3, '-', NULL)");
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD, AKTIF) VALUES ('pasif', 4, '-', 'P')");
    const auto names = [&](bool all, int loggedIn) {
        QStringList out;
        for (const auto& u : shell::listUsers(*c, all, loggedIn)) out << u.USR;
        return out;
    };
    EXPECT_EQ(names(false, 2), (QStringList{"aktif", "bos"}));
    EXPECT_EQ(names(true, 2), (QStringList{"aktif", "bos", "pasif"}));
    EXPECT_EQ(names(false, 1), (QStringList{"ZEMO", "aktif", "bos"}));
    EXPECT_EQ(names(true, 1), (QStringList{"ZEMO", "aktif", "bos", "pasif"}));
    EXPECT_EQ(str(shell::statusText("P")), "Pasif");
    EXPECT_EQ(str(shell::statusText("")), "Aktif");
    EXPECT_EQ(str(shell::letterText("E")), "Evet");
    EXPECT_EQ(str(shell::letterText("H")), "Hayır");
    EXPECT_EQ(str(shell::letterText("x")), "");
}

TEST(Users, TheOwnPasswordChangeChecksTheOldOneAndTheRepeat)
{
    auto c = testing_support::openFreshDatabase();
    ASSERT_EQ(shell::addUser(*c, input("ayse", "eski")), UserSave::Saved);
    using shell::PasswordChange;
    const int shift = shell::kDefaultScrambleShift;
    EXPECT_EQ(shell::changeOwnPassword(*c, "ayse", "yanlis", "yeni", "yeni", shift), PasswordChange::OldPasswordWrong);
    EXPECT_EQ(shell::changeOwnPassword(*c, "ayse", "eski", "yeni", "yen", shift), PasswordChange::Mismatch);
    EXPECT_EQ(shell::changeOwnPassword(*c, "ayse", "eski", "", "", shift), PasswordChange::EmptyPassword);
    EXPECT_EQ(str(shell::passwordChangeMessage(PasswordChange::OldPasswordWrong)), "ESKİ ŞİFRE HATALI..");
    EXPECT_EQ(str(shell::passwordChangeMessage(PasswordChange::Mismatch)), "ŞİFRENİZİ KONTROL EDİNİZ..");
    EXPECT_EQ(shell::changeOwnPassword(*c, "ayse", "eski", "yeni", "yeni", shift), PasswordChange::Saved);
    auto other = testing_support::openDatabase(c->params().database);
    EXPECT_TRUE(security::verifyPassword(shell::findLoginUser(*other, "ayse")->PSHASH, "yeni"));
    // A password still in the earlier scrambled form counts as the old one.
    c->exec("UPDATE USERS SET PSHASH='', PSSWD=:P WHERE USR='ayse'",
            {{"P", shell::SIFRELE("1", "eski2", shift)}});
    EXPECT_EQ(shell::changeOwnPassword(*c, "ayse", "eski2", "son", "son", shift), PasswordChange::Saved);
    EXPECT_TRUE(security::verifyPassword(shell::findLoginUser(*c, "ayse")->PSHASH, "son"));
}

// --- the screens ---

namespace {

// The users screen on a database with a few users, the program's settings with logins on and
// the logged-in user holding the given letters of 148; prompts scripted.
class UsersScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        auto& c = dm.main();
        ASSERT_EQ(shell::addUser(c, input("ayse", "a1")), UserSave::Saved);   // 2
        ASSERT_EQ(shell::addUser(c, input("veli", "v1")), UserSave::Saved);   // 3
        c.exec("UPDATE RIGHTS SET G='E', K='E', D='E', S='E' WHERE HNO=2 AND KOD=148");
    }
    void TearDown() override
    {
        auto& gs = shell::globalSettings();
        gs.clearLogin();
        gs.ETANIM = {};
    }
    void logIn(int userNo, const QString& name)
    {
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = "1";
        gs.completeLogin(dm.main(), userNo, name);
    }
    std::unique_ptr<shell::TFRMUSERSTAN> screen()
    {
        auto s = std::make_unique<shell::TFRMUSERSTAN>(dm, shell::globalSettings());
        s->askOwnPassword = [this]() -> std::optional<QString> {
            ++asked;
            return ownPassword;
        };
        s->openUserEditor = [this](const shell::UserEdit& e) {
            opened << QString("user %1 %2").arg(e.mode == shell::OpenMode::New ? 1 : 2).arg(e.userNo);
        };
        s->openRightsEditor = [this](const shell::RightsEdit& e) { opened << QString("rights %1 %2").arg(e.userNo).arg(e.code); };
        s->show();
        return s;
    }
    int rowOf(shell::TFRMUSERSTAN& s, const QString& usr)
    {
        for (int r = 0; r < s.users().size(); ++r)
            if (s.users()[r].USR == usr) return r;
        return -1;
    }

    shell::TDM dm;
    shell::ScriptedMessages messages;
    std::optional<QString> ownPassword;
    int asked = 0;
    QStringList opened;
};

} // namespace

TEST_F(UsersScreen, ChangeAndDeleteAskTheOwnPasswordAndProtectTheAdministratorAndTheUserHimself)
{
    logIn(2, "ayse");
    auto s = screen();
    EXPECT_EQ(rowOf(*s, "ZEMO"), -1);   // user 1 is listed for user 1 only
    ASSERT_GE(rowOf(*s, "veli"), 0);

    // A wrong own password stops before anything else; giving up says nothing.
    s->selectUser(rowOf(*s, "veli"));
    ownPassword = "yanlis";
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.texts(), QStringList{shell::kWrongOwnPasswordMessage});
    ownPassword.reset();
    messages.clear();
    s->runCommand(shell::Command::Change);
    EXPECT_TRUE(messages.texts().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // The right own password opens the editor for the chosen user.
    ownPassword = "a1";
    s->runCommand(shell::Command::Change);
    EXPECT_EQ(opened, QStringList{"user 2 3"});

    // The user himself cannot be deleted; after the question another one can.
    s->selectUser(rowOf(*s, "ayse"));
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.last(), "DİKKAT! Aktif Kullanıcı Silinemez....");
    s->selectUser(rowOf(*s, "veli"));
    messages.answer(false);
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.last(), "BU KULLANICI SİLİNECEKTİR ONAYLIYORMUSUNUZ");
    EXPECT_GE(rowOf(*s, "veli"), 0);
    messages.answer(true);
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(rowOf(*s, "veli"), -1);
    EXPECT_EQ(count(dm.main(), "SELECT COUNT(*) FROM USERS WHERE USR='veli'"), 0);

    // The rights of a user: the add letter of 148 opens the rights editor.
    s->selectUser(rowOf(*s, "ayse"));
    ASSERT_FALSE(s->rights().isEmpty());
    s->selectRight(0);
    s->editRights();
    EXPECT_EQ(opened.last(), QString("rights 2 %1").arg(s->rights()[0].KOD));
    s->closeFromButton(false);
}

TEST_F(UsersScreen, ZemoIsNeitherDeletedNorGivenOtherRightsHere)
{
    dm.main().exec("UPDATE USERS SET PSHASH=:P WHERE HNO=1", {{"P", security::hashPassword("z1")}});
    logIn(1, "ZEMO");
    auto s = screen();
    ASSERT_GE(rowOf(*s, "ZEMO"), 0);
    s->selectUser(rowOf(*s, "ZEMO"));
    ASSERT_FALSE(s->rights().isEmpty());
    s->editRights();
    EXPECT_EQ(messages.last(), "ZEMO Kullanıcısının Yetkilerini Değiştiremezsiniz....");
    ownPassword = "z1";
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(messages.last(), "ZEMO Kullanıcısını Silemezsiniz....");
    s->runCommand(shell::Command::Change);
    EXPECT_EQ(opened, QStringList{"user 2 1"});
    s->closeFromButton(false);
}

TEST_F(UsersScreen, TheButtonsAndTheRightsEditorFollowTheLettersOf148)
{
    dm.main().exec("UPDATE RIGHTS SET G='E', K='H', D='E', S='H' WHERE HNO=2 AND KOD=148");
    logIn(2, "ayse");
    auto s = screen();
    EXPECT_FALSE(s->BtnYeni->isEnabled());
    EXPECT_TRUE(s->BtnDegistir->isEnabled());
    EXPECT_FALSE(s->BtnSil->isEnabled());
    s->runCommand(shell::Command::New);
    s->runCommand(shell::Command::Delete);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(opened.isEmpty());
    s->selectRight(0);
    s->editRights();
    EXPECT_EQ(messages.last(), shell::kNoRightMessage);
    EXPECT_TRUE(opened.isEmpty());
    s->closeFromButton(false);

    // F5 on the user editor, whose save button this user may not use for a new user, adds
    // nobody.
    const int users = count(dm.main(), "SELECT COUNT(*) FROM USERS");
    shell::TFRMUSER editor(dm, shell::globalSettings());
    editor.setEdit({shell::OpenMode::New, 0});
    editor.show();
    EXPECT_FALSE(editor.BtnKayit->isEnabled());
    editor.EdUSR->setText("yeni");
    editor.EdPSSWD->setText("p1");
    editor.EdTekrar->setText("p1");
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(&editor, &f5);
    EXPECT_TRUE(editor.isVisible());
    EXPECT_EQ(count(dm.main(), "SELECT COUNT(*) FROM USERS"), users);
    editor.closeFromButton(false);
}

TEST_F(UsersScreen, TheEditorsStoreWhatTheyShow)
{
    logIn(2, "ayse");
    // A new user through the editor.
    shell::TFRMUSER editor(dm, shell::globalSettings());
    editor.setEdit({shell::OpenMode::New, 0});
    editor.show();
    editor.EdUSR->setText("yeni");
    editor.EdPSSWD->setText("p1");
    editor.EdTekrar->setText("p2");
    editor.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "ŞİFRENİZİ KONTROL EDİNİZ..");
    EXPECT_TRUE(editor.isVisible());
    editor.EdTekrar->setText("p1");
    editor.EdACIK->setText("Yeni Kişi");
    editor.runCommand(shell::Command::Save);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_TRUE(editor.accepted());
    const auto user = shell::findLoginUser(dm.main(), "yeni");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(str(user->ACIK), "Yeni Kişi");

    // A change shows no password, and the administrator's status box is closed.
    editor.setEdit({shell::OpenMode::Change, 1});
    editor.show();
    EXPECT_TRUE(editor.EdPSSWD->text().isEmpty());
    EXPECT_FALSE(editor.CbAKTIF->isEnabled());
    EXPECT_FALSE(editor.EdUSR->isEnabled());
    editor.closeFromButton(false);

    // One rights row, of the user the screen named.
    shell::TFRMHAKLAR rights(dm, shell::globalSettings());
    rights.setEdit({user->HNO, 101, user->USR});
    rights.show();
    EXPECT_EQ(rights.LblKullanici->text(), QStringLiteral("Kullanıcı: %1\nBölüm: %2").arg(user->USR, shell::rightCodeName(101)));
    EXPECT_EQ(rights.G->checkedId(), 0);
    EXPECT_EQ(rights.K->checkedId(), 1);
    rights.K->button(0)->setChecked(true);
    rights.S->button(0)->setChecked(true);
    rights.runCommand(shell::Command::Save);
    EXPECT_FALSE(rights.isVisible());
    EXPECT_EQ(str(letters(dm.main(), user->HNO, 101)), "EEEE");

    // The own password.
    shell::TFRMPASDEG change(dm, shell::globalSettings());
    change.setUserName("ayse");
    change.show();
    EXPECT_EQ(change.EdUSR->text(), "ayse");
    change.EdEski->setText("yanlis");
    change.EdYeni->setText("n1");
    change.EdTekrar->setText("n1");
    change.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "ESKİ ŞİFRE HATALI..");
    change.EdEski->setText("a1");
    change.runCommand(shell::Command::Save);
    EXPECT_FALSE(change.isVisible());
    EXPECT_TRUE(security::verifyPassword(shell::findLoginUser(dm.main(), "ayse")->PSHASH, "n1"));
}

TEST_F(UsersScreen, ANewUserStartsActiveAndNoUserIsStoredWithoutAStatus)
{
    logIn(2, "ayse");
    shell::TFRMUSER editor(dm, shell::globalSettings());
    // A user stored without a status by an earlier program shows as the active user he is.
    dm.main().exec("UPDATE USERS SET AKTIF=NULL WHERE USR='veli'");
    editor.setEdit({shell::OpenMode::Change, 3});
    editor.show();
    EXPECT_EQ(str(editor.CbAKTIF->currentText()), "Aktif");
    editor.runCommand(shell::Command::Save);
    EXPECT_EQ(str(dm.main().scalar("SELECT AKTIF FROM USERS WHERE HNO=3").toString()), "A");
    if (editor.isVisible()) editor.closeFromButton(false);

    editor.setEdit({shell::OpenMode::New, 0});
    editor.show();
    EXPECT_EQ(str(editor.CbAKTIF->currentText()), "Aktif");
    for (int i = 0; i < editor.CbAKTIF->count(); ++i) EXPECT_FALSE(editor.CbAKTIF->itemText(i).isEmpty());
    editor.EdUSR->setText("yeni");
    editor.EdPSSWD->setText("p1");
    editor.EdTekrar->setText("p1");
    editor.runCommand(shell::Command::Save);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(str(dm.main().scalar("SELECT AKTIF FROM USERS WHERE USR='yeni'").toString()), "A");
    // Nor does a caller that names no status store an empty one.
    ASSERT_EQ(shell::addUser(dm.main(), input("bos", "b1")), UserSave::Saved);
    EXPECT_EQ(str(dm.main().scalar("SELECT AKTIF FROM USERS WHERE USR='bos'").toString()), "A");
}

TEST_F(UsersScreen, AfterARightIsChangedTheGridStaysOnThatRowWhereItWas)
{
    logIn(2, "ayse");
    auto s = screen();
    s->resize(900, 400);
    s->selectUser(rowOf(*s, "veli"));
    QTableWidget* grid = s->DBGrid2;
    ASSERT_GT(s->rights().size(), 20);
    // A right in the lower part of the list, brought into the middle of the grid.
    const int row = s->rights().size() - 8;
    grid->scrollTo(grid->model()->index(row, 0), QAbstractItemView::PositionAtCenter);
    const QRect place = grid->visualRect(grid->model()->index(row, 1));
    ASSERT_TRUE(grid->viewport()->rect().contains(place));
    ASSERT_GT(grid->verticalScrollBar()->value(), 0);
    const auto doubleClick = [grid](const QPoint& at) {
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, QPointF(at), grid->viewport()->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(grid->viewport(), &e);
        }
    };
    const QString edited = QString("rights 3 %1").arg(s->rights()[row].KOD);
    doubleClick(place.center());
    EXPECT_EQ(opened, QStringList{edited});
    EXPECT_EQ(grid->currentRow(), row);
    EXPECT_EQ(grid->visualRect(grid->model()->index(row, 1)), place);
    // The next double click at the same place reaches the same right.
    doubleClick(place.center());
    EXPECT_EQ(opened, QStringList({edited, edited}));
    s->closeFromButton(false);
}

// Rights rows left at the number the next user gets (a sibling program's, an earlier delete's)
// are nobody's: the new user is saved and holds only the letters a new user gets. A row left there
// used to refuse every new user under "BİR HATA OLUŞTU:", or, had the save skipped it, would have
// given him letters nobody gave him.
TEST(Users, ANewUserIsNotBlockedByRightsLeftAtHisNumberAndHoldsOnlyHisOwn)
{
    auto c = testing_support::openFreshDatabase();
    const int next = count(*c, "SELECT MAX(HNO) FROM USERS") + 1;
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (:H, 101, 'E', 'E', 'E', 'E')", {{"H", next}});
    c->exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (:H, 9999, 'E', 'E', 'E', 'E')", {{"H", next}});
    int hno = 0;
    ASSERT_EQ(shell::addUser(*c, input("yeni", "y1"), &hno), UserSave::Saved);
    EXPECT_EQ(hno, next);
    const std::optional<shell::RightsRow> row = shell::readRightsRow(*c, hno, 101);
    ASSERT_TRUE(row);
    const shell::RightLetterSet given = shell::startingLetters(101, false);
    EXPECT_EQ(row->G + row->K + row->D + row->S, given.G + given.K + given.D + given.S);
    EXPECT_FALSE(shell::readRightsRow(*c, hno, 9999).has_value());
}

// Login names are the names as typed: every Turkish case of one name (i/İ, ı/I) is a user of its
// own, found only by itself, and a name at the column's width of ten characters, Turkish letters
// among them, is stored and found whole.
TEST(Users, EveryTurkishCaseOfANameIsALoginOfItsOwnUpToTheColumnsWidth)
{
    auto c = testing_support::openFreshDatabase();
    const QStringList names = {"ali", "ALİ", "ALI", "alı", "Ali", "ŞÜKRÜGÖZÇİ", "ığüşöçİIĞÜ"};
    QHash<QString, int> numbers;
    for (const QString& name : names) {
        int no = 0;
        ASSERT_EQ(shell::addUser(*c, input(name, "p" + QString::number(names.indexOf(name))), &no), UserSave::Saved)
            << name.toStdString();
        numbers.insert(name, no);
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const std::optional<shell::LoginUser> found = shell::findLoginUser(*c, name);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->HNO, numbers.value(name));
        EXPECT_EQ(found->USR, name);
        EXPECT_EQ(shell::decideLogin(found, "p" + QString::number(names.indexOf(name)), shell::kDefaultScrambleShift),
                  shell::LoginDecision::Accepted);
        EXPECT_EQ(shell::addUser(*c, input(name, "x")), UserSave::DuplicateName);
    }
    EXPECT_FALSE(shell::findLoginUser(*c, "alİ").has_value());
}
