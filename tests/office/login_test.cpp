// Login: password hashes, the login dialog with its four-press rule, passive users, the first
// login of the built-in administrator, and the new-password dialog.

#include "platform/db/connection.h"
#include "platform/security/password_hash.h"
#include "shell/global_settings.h"
#include "office/login.h"
#include "office/new_password_dialog.h"
#include "shell/scripted_messages.h"
#include "office/tfrmpsswd.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using shell::GlobalSettings;
using shell::ScriptedMessages;
using shell::TFRMPSSWD;

std::string str(const QString& s)
{
    return s.toStdString();
}

// One hash per password for the whole executable: each costs a deliberate fraction of a second.
QString hashOf(const QString& password)
{
    static QHash<QString, QString> cache;
    auto it = cache.find(password);
    if (it == cache.end()) it = cache.insert(password, security::hashPassword(password));
    return it.value();
}

void addUser(db::Connection& c, int hno, const QString& usr, const QString& password, const QString& name,
             const QString& title, const QVariant& aktif = QVariant())
{
    c.exec("INSERT INTO USERS (USR, HNO, PSSWD, PSHASH, ACIK, ACIK1, AKTIF)"
           " VALUES (:U, :H, '-----', :P, :A, :A1, :AK)",
           {{"U", usr}, {"H", hno}, {"P", hashOf(password)}, {"A", name}, {"A1", title}, {"AK", aktif}});
}

// A login dialog on a fresh database with a few users, shown without blocking.
struct LoginFixture {
    shell::TDM dm;
    GlobalSettings settings;
    std::unique_ptr<TFRMPSSWD> dialog;

    LoginFixture()
    {
        testing_support::ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        auto& c = dm.main();
        addUser(c, 2, "ayse", "gizli", "Ayşe Kaya", "Veznedar");
        addUser(c, 3, "Ayse", "başka", "Ayşe Büyük", "Şef", "A");
        addUser(c, 4, "eski", "emekli", "Eski Memur", "Memur", "P");
        addUser(c, 5, "uzun", "Uzun.Şifre12", "Uzun Şifreli", "Memur");
        settings.ETANIM.UDUR = "1";
        dialog = std::make_unique<TFRMPSSWD>(dm, settings);
    }

    void press(const QString& name, const QString& password)
    {
        dialog->Edit1->setText(name);
        dialog->Edit2->setText(password);
        dialog->pressOk();
    }
};

} // namespace

TEST(PasswordHash, AHashVerifiesItsPasswordAndNothingElse)
{
    const QString hash = hashOf("gizli");
    EXPECT_TRUE(hash.startsWith("$argon2id$")) << str(hash);
    EXPECT_LE(hash.size(), 128);
    EXPECT_FALSE(hash.contains("gizli"));
    // A fresh salt every time: the same password never gives the same text twice.
    const QString again = security::hashPassword("gizli");
    EXPECT_NE(hash, again);

    struct Case {
        QString hash;
        QString password;
        bool verifies;
    };
    const Case cases[] = {
        {hash, "gizli", true},
        {again, "gizli", true},
        {hash, "Gizli", false},
        {hash, "gizli ", false},
        {hash, "", false},
        {hashOf("Uzun.Şifre12"), "Uzun.Şifre12", true},
        {hashOf("Uzun.Şifre12"), "Uzun.Şifre1", false},
        {"", "", false},                          // no password set: nothing verifies
        {"-----", "-----", false},                // the filler of the old column
        {hash.left(hash.size() - 4) + "AAAA", "gizli", false},   // damaged
    };
    for (const Case& k : cases)
        EXPECT_EQ(security::verifyPassword(k.hash, k.password), k.verifies)
            << str(k.hash.left(20)) << " / '" << str(k.password) << "'";
}

// The filler left in PSSWD is no password for a program that reads it through the earlier
// scrambling: with any constant a sibling may use, it unscrambles to control characters only,
// so nothing typed scrambles to it; the earlier filler did (to one fixed typeable text).
TEST(Login, ThePasswordFillerIsNoPasswordAnyoneCanType)
{
    const auto typeable = [](const QString& text) {
        for (QChar ch : text)
            if (ch.isPrint()) return true;
        return false;
    };
    for (int shift = 0; shift <= 25; ++shift) {
        const QString unscrambled = shell::SIFRELE("2", shell::kPasswordFiller, shift);
        EXPECT_EQ(unscrambled.size(), shell::kPasswordFiller.size()) << shift;
        EXPECT_FALSE(typeable(unscrambled)) << shift;
    }
    EXPECT_TRUE(typeable(shell::SIFRELE("2", shell::kEarlierPasswordFiller, 5)));
    EXPECT_LE(shell::kPasswordFiller.size(), 5);   // PSSWD is VARCHAR(5)

    // A database that still holds the earlier filler gets the new one from the schema step; a
    // real scrambled password is left as it is.
    auto c = testing_support::openFreshDatabase();
    c->exec("UPDATE USERS SET PSSWD='-----' WHERE HNO=1");
    c->exec("INSERT INTO USERS (USR, HNO, PSSWD) VALUES ('eski', 2, :P)", {{"P", shell::SIFRELE("1", "abc", 5)}});
    shell::replaceEarlierPasswordFiller(*c);
    EXPECT_EQ(str(c->scalar("SELECT PSSWD FROM USERS WHERE HNO=1").toString()), str(shell::kPasswordFiller));
    EXPECT_EQ(str(c->scalar("SELECT PSSWD FROM USERS WHERE HNO=2").toString()), str(shell::SIFRELE("1", "abc", 5)));
    // Read back from the database, the filler still means "no earlier password".
    const auto admin = shell::findLoginUser(*c, "ZEMO");
    ASSERT_TRUE(admin.has_value());
    EXPECT_EQ(shell::decideLogin(admin, "", 5), shell::LoginDecision::FirstLogin);
}

TEST(Login, TheDialogOffersTheLastLoginNameWithTheCursorInThePassword)
{
    LoginFixture f;
    f.settings.registry.USR = "ayse";
    f.dialog->show();
    EXPECT_EQ(str(TFRMPSSWD::caption()), "        KULLANICI GİRİŞİ");
    EXPECT_EQ(str(f.dialog->windowTitle()), "        KULLANICI GİRİŞİ");
    EXPECT_EQ(f.dialog->Edit2->echoMode(), QLineEdit::Password);
    EXPECT_EQ(str(f.dialog->Edit1->text()), "ayse");
    EXPECT_TRUE(f.dialog->Edit2->text().isEmpty());
    EXPECT_EQ(f.dialog->focusWidget(), f.dialog->Edit2);
    EXPECT_EQ(f.dialog->LoginResult, 0);
    EXPECT_EQ(f.dialog->attempts(), 1);

    // Enter in the password field presses "Tamam".
    ScriptedMessages messages;
    f.dialog->Edit2->setText("gizli");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(f.dialog->Edit2, &press);
    EXPECT_EQ(f.dialog->LoginResult, 1);
    EXPECT_EQ(f.dialog->LoginUserNo, 2);
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_TRUE(messages.texts().isEmpty());
    // The password does not stay in the window, which lives for the whole run.
    EXPECT_TRUE(f.dialog->Edit2->text().isEmpty());

    // Without a last login name the cursor starts in the name.
    LoginFixture g;
    g.settings.registry.USR.clear();
    g.dialog->show();
    EXPECT_TRUE(g.dialog->Edit1->text().isEmpty());
    EXPECT_EQ(g.dialog->focusWidget(), g.dialog->Edit1);
}

TEST(Login, ThreeWrongPressesAreAnsweredAndTheFourthEndsTheDialog)
{
    struct Press {
        QString name;
        QString password;
    };
    struct Case {
        const char* name;
        std::vector<Press> presses;
        QStringList messages;
        int result;          // LoginResult after the last press
        int userNo;
        bool stillOpen;
        QLineEdit* (*focus)(TFRMPSSWD&);   // where the cursor is after the last press; null: closed
    };
    auto edit1 = [](TFRMPSSWD& d) { return d.Edit1; };
    auto edit2 = [](TFRMPSSWD& d) { return d.Edit2; };
    const QString badName = " KULLANICI ADI HATALI";
    const QString badPassword = " YANLIŞ ŞİFRE ";
    const Case cases[] = {
        {"wrong name", {{"ahmet", "gizli"}}, {badName}, 0, 0, true, edit1},
        {"name differs in case only", {{"AYSE", "gizli"}}, {badName}, 0, 0, true, edit1},
        {"name with a trailing blank", {{"ayse ", "gizli"}}, {badName}, 0, 0, true, edit1},
        {"wrong password", {{"ayse", "yanlis"}}, {badPassword}, 0, 0, true, edit2},
        {"right at once", {{"ayse", "gizli"}}, {}, 1, 2, false, nullptr},
        {"case picks the other user", {{"Ayse", "başka"}}, {}, 1, 3, false, nullptr},
        {"another user's password", {{"Ayse", "gizli"}}, {badPassword}, 0, 0, true, edit2},
        {"three wrong, right at the fourth",
         {{"ayse", "1"}, {"ayse", "2"}, {"ayse", "3"}, {"ayse", "gizli"}},
         {badPassword, badPassword, badPassword}, 1, 2, false, nullptr},
        {"mixed wrongs, right at the fourth",
         {{"x", "1"}, {"ayse", "2"}, {"y", "3"}, {"Ayse", "başka"}},
         {badName, badPassword, badName}, 1, 3, false, nullptr},
        {"four wrong: exit", {{"ayse", "1"}, {"ayse", "2"}, {"ayse", "3"}, {"ayse", "4"}},
         {badPassword, badPassword, badPassword, badPassword}, 2, 0, false, nullptr},
        {"four wrong names: exit", {{"a", ""}, {"b", ""}, {"c", ""}, {"d", ""}},
         {badName, badName, badName, badName}, 2, 0, false, nullptr},
        {"a twelve-character password", {{"uzun", "Uzun.Şifre12"}}, {}, 1, 5, false, nullptr},
        {"its first five characters are not enough", {{"uzun", "Uzun."}}, {badPassword}, 0, 0, true, edit2},
    };
    for (const Case& k : cases) {
        LoginFixture f;
        f.dialog->show();
        ScriptedMessages messages;
        for (const Press& p : k.presses) f.press(p.name, p.password);
        EXPECT_EQ(messages.texts(), k.messages) << k.name;
        EXPECT_EQ(f.dialog->LoginResult, k.result) << k.name;
        EXPECT_EQ(f.dialog->LoginUserNo, k.userNo) << k.name;
        EXPECT_EQ(f.dialog->isVisible(), k.stillOpen) << k.name;
        if (k.focus) {
            EXPECT_EQ(f.dialog->focusWidget(), k.focus(*f.dialog)) << k.name;
        }
        if (k.result == 1) {
            EXPECT_FALSE(f.settings.LoggedInUserName.isEmpty()) << k.name;
        } else {
            EXPECT_TRUE(f.settings.LoggedInUserName.isEmpty()) << k.name;
        }
    }
}

TEST(Login, AnAcceptedLoginNamesTheUserAndTheStartUpLoadsTheRights)
{
    LoginFixture f;
    auto& c = f.dm.main();
    c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (3, 121, 'E', 'H', 'E', 'H')");
    f.dialog->show();
    ScriptedMessages messages;
    f.press("Ayse", "başka");
    ASSERT_EQ(f.dialog->LoginResult, 1);
    EXPECT_EQ(str(f.settings.LoggedInUserName), "Ayşe Büyük");
    EXPECT_EQ(str(f.settings.LoggedInUserTitle), "Şef");

    f.settings.completeLogin(c, f.dialog->LoginUserNo, f.dialog->Edit1->text());
    EXPECT_EQ(f.settings.LoggedInUserNo, 3);
    EXPECT_EQ(str(f.settings.LoggedInLoginName), "Ayse");
    EXPECT_EQ(str(f.settings.registry.USR), "Ayse");
    EXPECT_TRUE(shell::isAllowed(f.settings, "121", shell::Right::View));
    EXPECT_FALSE(shell::isAllowed(f.settings, "121", shell::Right::Add));
}

TEST(Login, APassiveUserIsRefused)
{
    LoginFixture f;
    f.dialog->show();
    ScriptedMessages messages;
    f.press("eski", "emekli");
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Kullanıcı Pasif Durumda."});
    EXPECT_EQ(f.dialog->LoginResult, 0);
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->attempts(), 2);
    // Without the right password nobody learns that the user is passive.
    messages.clear();
    f.press("eski", "yanlis");
    EXPECT_EQ(messages.texts(), QStringList{" YANLIŞ ŞİFRE "});

    // Active ("A") and unset (NULL) both count as active.
    struct Case {
        QVariant aktif;
        shell::LoginDecision decision;
    };
    for (const Case& k : {Case{QVariant(), shell::LoginDecision::Accepted}, Case{"A", shell::LoginDecision::Accepted},
                          Case{"P", shell::LoginDecision::Passive}}) {
        shell::LoginUser user;
        user.HNO = 7;
        user.USR = "x";
        user.PSHASH = hashOf("gizli");
        user.AKTIF = k.aktif.toString();
        EXPECT_EQ(shell::decideLogin(user, "gizli", shell::kDefaultScrambleShift), k.decision) << str(user.AKTIF);
    }
}

TEST(Login, TheBuiltInUserWithoutAPasswordSetsOneAtItsFirstLogin)
{
    LoginFixture f;
    auto& c = f.dm.main();
    f.dialog->show();
    ScriptedMessages messages;

    // Giving up the new password keeps the door shut.
    int asked = 0;
    f.dialog->setNewPasswordPrompt([&]() -> std::optional<QString> {
        ++asked;
        return std::nullopt;
    });
    f.press("ZEMO", "");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(f.dialog->LoginResult, 0);
    EXPECT_TRUE(f.dialog->isVisible());
    EXPECT_TRUE(c.scalar("SELECT PSHASH FROM USERS WHERE HNO=1").toString().isEmpty());

    // Any other password is simply wrong while none is set.
    f.press("ZEMO", "ZEMO");
    EXPECT_EQ(messages.texts(), QStringList{" YANLIŞ ŞİFRE "});
    EXPECT_EQ(asked, 1);

    // The new password is stored as a hash and the login goes on.
    f.dialog->setNewPasswordPrompt([&]() -> std::optional<QString> {
        ++asked;
        return QString("Yeni.Yonetici1");
    });
    f.press("ZEMO", "");
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(f.dialog->LoginResult, 1);
    EXPECT_EQ(f.dialog->LoginUserNo, 1);
    const QString stored = c.scalar("SELECT PSHASH FROM USERS WHERE HNO=1").toString();
    EXPECT_TRUE(stored.startsWith("$argon2id$"));
    EXPECT_TRUE(security::verifyPassword(stored, "Yeni.Yonetici1"));
    EXPECT_EQ(str(c.scalar("SELECT PSSWD FROM USERS WHERE HNO=1").toString()), str(shell::kPasswordFiller));

    // From now on the empty password is wrong and the new one opens.
    LoginFixture g;
    g.dm.main().exec("UPDATE USERS SET PSHASH=:P WHERE HNO=1", {{"P", stored}});
    g.dialog->setNewPasswordPrompt([&]() -> std::optional<QString> {
        ADD_FAILURE() << "asked for a new password again";
        return std::nullopt;
    });
    g.dialog->show();
    ScriptedMessages again;
    g.press("ZEMO", "");
    EXPECT_EQ(again.texts(), QStringList{" YANLIŞ ŞİFRE "});
    g.press("ZEMO", "Yeni.Yonetici1");
    EXPECT_EQ(g.dialog->LoginResult, 1);
}

TEST(Login, OnlyTheBuiltInUserWithNoPasswordOfAnyFormGetsTheFirstLogin)
{
    const QString scrambledGizli = shell::SIFRELE("1", "gizli", shell::kDefaultScrambleShift);
    struct Case {
        int HNO;
        QString USR;
        QString PSHASH;
        QString PSSWD;
        QString typed;
        shell::LoginDecision decision;
    };
    const Case cases[] = {
        {1, "ZEMO", "", "-----", "", shell::LoginDecision::FirstLogin},
        {1, "ZEMO", "  ", "", "", shell::LoginDecision::FirstLogin},
        {1, "ZEMO", "", "-----", "x", shell::LoginDecision::WrongPassword},
        {1, "ZEMO", hashOf("gizli"), "-----", "", shell::LoginDecision::WrongPassword},
        {2, "ZEMO", "", "-----", "", shell::LoginDecision::WrongPassword},     // not user 1
        {1, "zemo", "", "-----", "", shell::LoginDecision::WrongPassword},     // not the built-in name
        {5, "ali", "", "-----", "", shell::LoginDecision::WrongPassword},      // other users without a password
        // A scrambled password of the earlier form: the built-in user too must give it.
        {1, "ZEMO", "", scrambledGizli, "", shell::LoginDecision::WrongPassword},
        {1, "ZEMO", "", scrambledGizli, "gizli", shell::LoginDecision::LegacyAccepted},
        {5, "ali", "", scrambledGizli, "gizli", shell::LoginDecision::LegacyAccepted},
        {5, "ali", "", scrambledGizli, "gizlı", shell::LoginDecision::WrongPassword},
        // Once a hash is stored, the scrambled text no longer opens anything.
        {5, "ali", hashOf("başka"), scrambledGizli, "gizli", shell::LoginDecision::WrongPassword},
    };
    for (const Case& k : cases) {
        shell::LoginUser user;
        user.HNO = k.HNO;
        user.USR = k.USR;
        user.PSHASH = k.PSHASH;
        user.PSSWD = k.PSSWD;
        EXPECT_EQ(shell::decideLogin(user, k.typed, shell::kDefaultScrambleShift), k.decision)
            << k.HNO << " " << str(k.USR) << " " << str(k.typed);
    }
    EXPECT_EQ(shell::decideLogin(std::nullopt, "", shell::kDefaultScrambleShift), shell::LoginDecision::UnknownName);
}

TEST(Login, TheEarlierScramblingComesBackForTextsInTheCodePage)
{
    struct Case {
        QString text;
        int shift;
    };
    for (const Case& k : {Case{"gizli", 5}, Case{"ABC12", 0}, Case{"şğİıÖ", 5}, Case{"~~~~~", 9}}) {
        const QString scrambled = shell::SIFRELE("1", k.text, k.shift);
        EXPECT_EQ(scrambled.size(), k.text.size());
        EXPECT_NE(scrambled, k.text);
        EXPECT_EQ(str(shell::SIFRELE("2", scrambled, k.shift)), str(k.text));
    }
    // Each character moves by its position plus the constant.
    EXPECT_EQ(str(shell::SIFRELE("1", "aaa", 1)), "cde");
    EXPECT_EQ(str(shell::SIFRELE("2", "cde", 1)), "aaa");
    // At most ten characters; any other mode gives nothing.
    EXPECT_EQ(shell::SIFRELE("1", "abcdefghijkl", 0).size(), 10);
    EXPECT_TRUE(shell::SIFRELE("3", "abc", 1).isEmpty());
}

TEST(Login, ADatabaseWithTheEarlierUsersLayoutLogsInAndStoresAHash)
{
    testing_support::ensureQApplication();
    shell::TDM dm;
    dm.adoptMainConnection(testing_support::openFreshDatabase());
    auto& c = dm.main();
    // The layout of the sibling programs before 22.002: no PSHASH, no AKTIF.
    c.exec("ALTER TABLE USERS DROP PSHASH");
    c.exec("ALTER TABLE USERS DROP AKTIF");
    c.exec("INSERT INTO USERS (USR, HNO, PSSWD, ACIK, ACIK1) VALUES ('ali', 2, :P, 'Ali Veli', 'Memur')",
           {{"P", shell::SIFRELE("1", "gizli", shell::kDefaultScrambleShift)}});
    EXPECT_FALSE(shell::usersHaveColumn(c, "PSHASH"));

    // Before the login the column is added; AKTIF is read only where it exists.
    shell::ensurePasswordHashColumn(c);
    EXPECT_TRUE(shell::usersHaveColumn(c, "PSHASH"));
    EXPECT_FALSE(shell::usersHaveColumn(c, "AKTIF"));
    shell::ensurePasswordHashColumn(c);   // a second time changes nothing

    GlobalSettings settings;
    settings.ETANIM.UDUR = "1";
    TFRMPSSWD dialog(dm, settings);
    dialog.show();
    ScriptedMessages messages;
    dialog.Edit1->setText("ali");
    dialog.Edit2->setText("gizlı");
    dialog.pressOk();
    EXPECT_EQ(messages.texts(), QStringList{" YANLIŞ ŞİFRE "});
    EXPECT_EQ(dialog.LoginResult, 0);
    EXPECT_TRUE(c.scalar("SELECT PSHASH FROM USERS WHERE HNO=2").toString().isEmpty());

    dialog.Edit2->setText("gizli");
    dialog.pressOk();
    EXPECT_EQ(dialog.LoginResult, 1);
    EXPECT_EQ(dialog.LoginUserNo, 2);
    EXPECT_EQ(str(settings.LoggedInUserName), "Ali Veli");
    const QString stored = c.scalar("SELECT PSHASH FROM USERS WHERE HNO=2").toString();
    EXPECT_TRUE(security::verifyPassword(stored, "gizli"));
    EXPECT_EQ(str(c.scalar("SELECT PSSWD FROM USERS WHERE HNO=2").toString()), str(shell::kPasswordFiller));

    // The next login goes by the hash; the scrambled form is gone.
    const auto user = shell::findLoginUser(c, "ali");
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(shell::decideLogin(user, "gizli", shell::kDefaultScrambleShift), shell::LoginDecision::Accepted);
}

TEST(Login, TwoDesksCannotBothClaimTheFirstPassword)
{
    const QString file = testing_support::freshDatabaseFile();
    auto first = testing_support::openDatabase(file);
    auto second = testing_support::openDatabase(file);
    EXPECT_TRUE(shell::claimUserPassword(*first, 1, "birinci"));
    EXPECT_FALSE(shell::claimUserPassword(*second, 1, "ikinci"));
    EXPECT_FALSE(second->inTransaction());
    const QString stored = second->scalar("SELECT PSHASH FROM USERS WHERE HNO=1").toString();
    EXPECT_TRUE(security::verifyPassword(stored, "birinci"));
    EXPECT_FALSE(security::verifyPassword(stored, "ikinci"));
}

TEST(Login, ExitEndsTheDialogWithTheExitResult)
{
    LoginFixture f;
    f.dialog->show();
    // A close request leaves the way "Çıkış" does.
    f.dialog->close();
    EXPECT_FALSE(f.dialog->isVisible());
    EXPECT_EQ(f.dialog->LoginResult, 2);
    f.dialog->show();
    f.dialog->BitBtn1->click();
    EXPECT_EQ(f.dialog->LoginResult, 2);
    EXPECT_FALSE(f.dialog->isVisible());
    // Shown again, it starts over.
    f.dialog->show();
    EXPECT_EQ(f.dialog->LoginResult, 0);
    EXPECT_EQ(f.dialog->attempts(), 1);
}

TEST(NewPassword, TheNewPasswordMustBeGivenTwiceAndNotEmpty)
{
    testing_support::ensureQApplication();
    struct Case {
        QString first;
        QString second;
        QStringList messages;
        std::optional<QString> accepted;
    };
    const Case cases[] = {
        {"Yeni.Sifre12", "Yeni.Sifre12", {}, QString("Yeni.Sifre12")},
        {"Yeni.Sifre12", "Yeni.Sifre1", {"ŞİFRENİZİ KONTROL EDİNİZ.."}, std::nullopt},
        {"abc", "", {"ŞİFRENİZİ KONTROL EDİNİZ.."}, std::nullopt},
        {"", "", {"DİKKAT! Şifre Boş Olamaz."}, std::nullopt},
    };
    for (const Case& k : cases) {
        shell::NewPasswordDialog dialog;
        dialog.show();
        ScriptedMessages messages;
        dialog.newPassword->setText(k.first);
        dialog.repeatPassword->setText(k.second);
        dialog.runCommand(shell::Command::Save);
        EXPECT_EQ(messages.texts(), k.messages) << str(k.first) << "/" << str(k.second);
        EXPECT_EQ(dialog.isVisible(), !k.accepted.has_value());
        EXPECT_EQ(dialog.accepted(), k.accepted.has_value());
        EXPECT_EQ(dialog.takePassword(), k.accepted);
        EXPECT_FALSE(dialog.takePassword().has_value());   // handed over once
        if (k.accepted) {
            EXPECT_TRUE(dialog.newPassword->text().isEmpty());
            EXPECT_TRUE(dialog.repeatPassword->text().isEmpty());
        }
    }

    // F6 gives up.
    shell::NewPasswordDialog dialog;
    dialog.show();
    dialog.newPassword->setText("abc");
    dialog.repeatPassword->setText("abc");
    dialog.runCommand(shell::Command::Cancel);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_FALSE(dialog.accepted());
    EXPECT_FALSE(dialog.takePassword().has_value());
    EXPECT_TRUE(dialog.newPassword->text().isEmpty());
}

TEST(Login, SettingAPasswordForAMissingUserFails)
{
    auto c = testing_support::openFreshDatabase();
    EXPECT_THROW(shell::setUserPassword(*c, 99, "abc"), std::exception);
    EXPECT_FALSE(c->inTransaction());
}
