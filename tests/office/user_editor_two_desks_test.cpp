// The user editor ("KULLANICI TANIMI") left open while another administrator's desk changes or
// deletes the same user: desk A's "F5-Kayıt" refuses in Turkish, keeping what was typed and
// writing nothing over desk B's work; "F6-İptal" or the title-bar close then leave it so. With
// nothing done in between, A's F5 saves. Two desks on one database of the loopback server.

#include "office/tfrmhaklar.h"
#include "office/database_check.h"
#include "office/tfrmuser.h"
#include "office/tfrmuserstan.h"
#include "office/users.h"
#include "platform/db/held_rows.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/editor_left_open.h"
#include "support/chain_runner.h"
#include "support/desk_race.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <functional>
#include <gtest/gtest.h>

namespace {

using shell::UserSave;

shell::UserInput typed(const QString& name, const QString& fullName)
{
    shell::UserInput in;
    in.USR = name;
    in.ACIK = fullName;
    in.AKTIF = QStringLiteral("A");
    return in;
}

class UserEditorTwoDesks : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        if (!desks.open(QStringLiteral("users"))) GTEST_SKIP() << "no test server (run through ./dev test)";
        dm.adoptMainConnection(desks.handOverA());
    }
    void TearDown() override { shell::globalSettings().ETANIM = {}; }
    db::Connection& a() { return dm.main(); }
    db::Connection& b() { return desks.b(); }

    // Declared before the data module, which closes desk A's connection first.
    testing_support::TwoDesks desks;
    shell::TDM dm;
    shell::ScriptedMessages messages;
};

} // namespace

TEST_F(UserEditorTwoDesks, AUserChangedOrDeletedMeanwhileIsNeverWrittenOverAndTheInputStays)
{
    const struct {
        const char* name;
        std::function<void(db::Connection&, int userNo)> otherDesk;   // nothing: no change between
        QString refusal;                                             // empty: A's F5 saves
        bool leaveByCancel;
    } cases[] = {
        {"B changes his full name",
         [](db::Connection& b, int no) {
             const std::optional<shell::UserRow> read = shell::readUser(b, no);
             ASSERT_TRUE(read);
             shell::UserInput in = typed(read->USR, QStringLiteral("Başka Ad"));
             ASSERT_EQ(shell::changeUser(b, no, in, read), UserSave::Saved);
         },
         db::kChangedSinceReadMessage, true},
        {"B makes him passive",
         [](db::Connection& b, int no) {
             const std::optional<shell::UserRow> read = shell::readUser(b, no);
             ASSERT_TRUE(read);
             shell::UserInput in = typed(read->USR, read->ACIK);
             in.AKTIF = QStringLiteral("P");
             ASSERT_EQ(shell::changeUser(b, no, in, read), UserSave::Saved);
         },
         db::kChangedSinceReadMessage, false},
        {"B deletes him",
         [](db::Connection& b, int no) {
             ASSERT_EQ(shell::deleteUser(b, no, shell::readUser(b, no)->USR), shell::UserDelete::Deleted);
         },
         QStringLiteral("DİKKAT! Kullanıcı Kaydı Bulunamadı.."), true},
        {"nothing in between", nullptr, {}, false},
    };
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        int no = 0;
        shell::UserInput first = typed(QStringLiteral("kullanici%1").arg(++round), QStringLiteral("İlk Ad"));
        first.password = first.repeat = QStringLiteral("s1");
        ASSERT_EQ(shell::addUser(a(), first, &no), UserSave::Saved);
        shell::TFRMUSER editor(dm, shell::globalSettings());
        editor.setEdit({shell::OpenMode::Change, no});
        editor.show();
        ASSERT_EQ(editor.EdACIK->text(), "İlk Ad");
        editor.EdACIK->setText(QStringLiteral("Masa A Adı"));
        editor.EdACIK1->setText(QStringLiteral("Şef"));
        if (k.otherDesk) k.otherDesk(b(), no);
        const std::optional<shell::UserRow> asBLeftIt = shell::readUser(b(), no);
        testing_support::expectF5AfterOtherDesk(
            editor, messages, a(), k.refusal.isEmpty() ? QStringList{} : QStringList{k.refusal},
            [&] { return editor.EdACIK->text() == "Masa A Adı" && editor.EdACIK1->text() == "Şef"; },
            [&] { return shell::readUser(b(), no) == asBLeftIt; },
            k.leaveByCancel ? testing_support::LeaveEditor::Cancel : testing_support::LeaveEditor::TitleBarClose);
        if (k.refusal.isEmpty()) {
            const std::optional<shell::UserRow> saved = shell::readUser(b(), no);
            ASSERT_TRUE(saved);
            EXPECT_EQ(saved->ACIK, "Masa A Adı");
            EXPECT_EQ(saved->ACIK1, "Şef");
        }
    }
    EXPECT_EQ(round, 4);
}

// The rights editor ("KULLANICI YETKİLERİ") left open on one rights row while another
// administrator's desk saves the same row's letters or deletes the user: desk A's "F5-Kayıt"
// refuses, keeping the letters picked and writing nothing over desk B's work. The editor used to
// write its four letters back over whatever had been saved meanwhile.
TEST_F(UserEditorTwoDesks, ARightsRowChangedOrDeletedMeanwhileIsNeverWrittenOverAndTheLettersStay)
{
    const int code = 101;
    const struct {
        const char* name;
        std::function<void(db::Connection&, int userNo)> otherDesk;   // nothing: no change between
        QString refusal;                                             // empty: A's F5 saves
        bool leaveByCancel;
    } cases[] = {
        {"B takes the delete letter away",
         [code](db::Connection& b, int no) {
             const std::optional<shell::RightsRow> read = shell::readRightsRow(b, no, code);
             ASSERT_TRUE(read);
             shell::RightsRow row = *read;
             row.S = QStringLiteral("H");
             ASSERT_EQ(shell::saveRightsRow(b, no, row, read), shell::RightsSave::Saved);
         },
         db::kChangedSinceReadMessage, true},
        {"B deletes the user",
         [](db::Connection& b, int no) {
             ASSERT_EQ(shell::deleteUser(b, no, shell::readUser(b, no)->USR), shell::UserDelete::Deleted);
         },
         db::kChangedSinceReadMessage, false},
        {"nothing in between", nullptr, {}, true},
    };
    int round = 0;
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        int no = 0;
        shell::UserInput first = typed(QStringLiteral("yetkili%1").arg(++round), QStringLiteral("Yetkili"));
        first.password = first.repeat = QStringLiteral("s1");
        ASSERT_EQ(shell::addUser(a(), first, &no), UserSave::Saved);
        ASSERT_EQ(shell::saveRightsRow(a(), no, shell::RightsRow{code, "E", "H", "H", "E"}), shell::RightsSave::Saved);
        shell::TFRMHAKLAR editor(dm, shell::globalSettings());
        editor.setEdit({no, code, first.USR});
        editor.show();
        ASSERT_EQ(editor.K->checkedId(), 1);
        editor.K->button(0)->setChecked(true);   // "Kayıt Yetkisi": "Evet"
        editor.D->button(0)->setChecked(true);   // "Değişiklik Yetkisi": "Evet"
        if (k.otherDesk) k.otherDesk(b(), no);
        const std::optional<shell::RightsRow> asBLeftIt = shell::readRightsRow(b(), no, code);
        testing_support::expectF5AfterOtherDesk(
            editor, messages, a(), k.refusal.isEmpty() ? QStringList{} : QStringList{k.refusal},
            [&] { return editor.K->checkedId() == 0 && editor.D->checkedId() == 0; },
            [&] { return shell::readRightsRow(b(), no, code) == asBLeftIt; },
            k.leaveByCancel ? testing_support::LeaveEditor::Cancel : testing_support::LeaveEditor::TitleBarClose);
        if (k.refusal.isEmpty()) {
            EXPECT_EQ(shell::readRightsRow(b(), no, code), (shell::RightsRow{code, "E", "E", "E", "E"}));
        }
    }
    EXPECT_EQ(round, 3);
}

// "KULLANICI VE YETKİ TANIMLARI" at one desk keeps the list it read while the other
// administrator deletes the user it shows and adds another, who is given his number (a new
// user's number is the highest plus one). The screen's "F10-Kullanıcı Sil" on that row and the
// rights editor's "F5-Kayıt" (which names the user the screen showed) refuse with "DİKKAT! Bu kayıt
// başka bir kullanıcı tarafından değiştirildi." and change nothing; the list read again shows the
// new user. Both orders: desk A's screen behind desk B's change, and desk B's behind desk A's. They
// used to delete the new user with his rights, or write the letters picked for the old one onto
// him, and say nothing.
TEST_F(UserEditorTwoDesks, TheUsersScreenDeletesAndGrantsOnlyTheLoginItShowed)
{
    // Desk B's windows on a data module of their own.
    shell::TDM dmB;
    {
        auto c = std::make_unique<db::Connection>(desks.params());
        c->open();
        dmB.adoptMainConnection(std::move(c));
    }
    const int code = 101;
    for (const bool screenAtA : {true, false}) {
        SCOPED_TRACE(screenAtA ? "desk A's screen, desk B's change" : "desk B's screen, desk A's change");
        shell::TDM& screenDesk = screenAtA ? dm : dmB;
        db::Connection& other = screenAtA ? b() : a();
        const QString old = screenAtA ? QStringLiteral("ali") : QStringLiteral("ALİ");
        const QString added = screenAtA ? QStringLiteral("veli") : QStringLiteral("VELİ");
        shell::UserInput in = typed(old, QStringLiteral("Ali Işık"));
        in.password = in.repeat = QStringLiteral("s1");
        int no = 0;
        ASSERT_EQ(shell::addUser(other, in, &no), UserSave::Saved);

        shell::TFRMUSERSTAN screen(screenDesk, shell::globalSettings());
        screen.askOwnPassword = [] { return std::optional<QString>(QString()); };
        std::optional<shell::RightsEdit> openedFor;
        screen.openRightsEditor = [&](const shell::RightsEdit& e) {
            openedFor = e;
            shell::TFRMHAKLAR editor(screenDesk, shell::globalSettings());
            editor.setEdit(e);
            editor.show();
            EXPECT_TRUE(editor.LblKullanici->text().contains(old)) << editor.LblKullanici->text().toStdString();
            editor.K->button(0)->setChecked(true);
            editor.S->button(0)->setChecked(true);
            messages.clear();
            editor.runCommand(shell::Command::Save);
            EXPECT_EQ(messages.last(), db::kChangedSinceReadMessage);
            EXPECT_TRUE(editor.isVisible()) << "the letters picked stay on the screen";
            editor.closeFromButton(false);
        };
        screen.show();
        int row = -1;
        for (int r = 0; r < screen.users().size(); ++r)
            if (screen.users()[r].USR == old) row = r;
        ASSERT_GE(row, 0);
        screen.selectUser(row);

        // The other administrator deletes him and adds another, on the same number.
        ASSERT_EQ(shell::deleteUser(other, no, old), shell::UserDelete::Deleted);
        int newNo = 0;
        shell::UserInput next = typed(added, QStringLiteral("Veli"));
        next.password = next.repeat = QStringLiteral("s2");
        ASSERT_EQ(shell::addUser(other, next, &newNo), UserSave::Saved);
        ASSERT_EQ(newNo, no);
        const QList<shell::RightsRow> rightsBefore = shell::rightsOf(other, newNo);

        // The rights editor on the grid as it stood.
        ASSERT_FALSE(screen.rights().isEmpty());
        for (int r = 0; r < screen.rights().size(); ++r)
            if (screen.rights()[r].KOD == code) screen.selectRight(r);
        screen.editRights();
        ASSERT_TRUE(openedFor);
        EXPECT_EQ(openedFor->login, old);
        EXPECT_EQ(shell::rightsOf(other, newNo), rightsBefore);

        // "F10-Kullanıcı Sil" on the row of the old login.
        for (int r = 0; r < screen.users().size(); ++r)
            if (screen.users()[r].USR == old) screen.selectUser(r);
        messages.clear();
        messages.answer(true);
        screen.runCommand(shell::Command::Delete);
        EXPECT_EQ(messages.last(), db::kChangedSinceReadMessage);
        const std::optional<shell::UserRow> kept = shell::readUser(other, newNo);
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->USR, added);
        EXPECT_EQ(shell::rightsOf(other, newNo), rightsBefore);
        // The list is read again: it shows the new user.
        QStringList listed;
        for (const shell::UserRow& u : screen.users()) listed << u.USR;
        EXPECT_TRUE(listed.contains(added) && !listed.contains(old)) << listed.join(',').toStdString();
        screen.closeFromButton(false);
        ASSERT_EQ(shell::deleteUser(other, newNo, added), shell::UserDelete::Deleted);
    }
}

// Two administrators press "F5-Kayıt" on a new user at the same moment, both orders: the one whose
// unit waits for the other's is told what it met: the name taken ("BU KULLANICI ADI KAYITLIDIR.."),
// or, with another name, only the number (the database layer's sentence), and nothing of its user
// is written; never "BİR HATA OLUŞTU:". Pressed again, a save with another name takes the next
// number.
TEST_F(UserEditorTwoDesks, TwoAdministratorsAddingAtOnceAreToldWhatTheOtherTook)
{
    int round = 0;
    for (const bool aFirst : {true, false})
        for (const bool sameName : {true, false}) {
            SCOPED_TRACE(QString("%1 first, %2").arg(aFirst ? "A" : "B", sameName ? "the same name" : "another name").toStdString());
            db::Connection& first = aFirst ? a() : b();
            db::Connection& second = aFirst ? b() : a();
            const QString name = QStringLiteral("eş%1").arg(++round);
            shell::UserInput one = typed(name, QStringLiteral("Birinci"));
            one.password = one.repeat = QStringLiteral("p1");
            shell::UserInput two = typed(sameName ? name : name + QStringLiteral("b"), QStringLiteral("İkinci"));
            two.password = two.repeat = QStringLiteral("p2");
            const int before = a().scalar("SELECT COUNT(*) FROM USERS").toInt();
            const int rightsBefore = a().scalar("SELECT COUNT(*) FROM RIGHTS").toInt();
            testing_support::DeskRace race(desks.params(), desks.watcher());
            UserSave otherSave = UserSave::Saved;
            {
                db::Transaction unit(first);
                int no = 0;
                ASSERT_EQ(shell::addUser(first, one, &no), UserSave::Saved);
                race.start([&](db::Connection& c) { otherSave = shell::addUser(c, two); });
                EXPECT_TRUE(race.foundWaiting()) << "the other desk met the first's user";
                unit.commit();
            }
            EXPECT_EQ(race.finish(), "");
            EXPECT_EQ(otherSave, sameName ? UserSave::DuplicateName : UserSave::NumberTaken);
            EXPECT_EQ(shell::userSaveMessage(otherSave),
                      sameName ? QStringLiteral("BU KULLANICI ADI KAYITLIDIR..") : db::failureText(db::Failure::UniqueKey));
            // The first's user alone, with his rights; every rights row has its user.
            EXPECT_EQ(a().scalar("SELECT COUNT(*) FROM USERS").toInt(), before + 1);
            EXPECT_GT(a().scalar("SELECT COUNT(*) FROM RIGHTS").toInt(), rightsBefore);
            EXPECT_EQ(a().scalar("SELECT COUNT(*) FROM RIGHTS R WHERE NOT EXISTS (SELECT 1 FROM USERS U WHERE U.HNO=R.HNO)")
                          .toInt(),
                      0);
            // Pressed again, another name is saved on the next number.
            if (!sameName) {
                EXPECT_EQ(shell::addUser(second, two), UserSave::Saved);
            }
        }
}

// The user editor's own path: a name another administrator saved between the editor's check and
// its insert is "BU KULLANICI ADI KAYITLIDIR.."; the number he took, with another name, is the
// number sentence; the editor stays open with what was typed. (A trigger of the database stands in
// for the other administrator: it commits his user on its own transaction just before the insert.)
TEST_F(UserEditorTwoDesks, TheUserEditorSaysWhatTheOtherAdministratorTook)
{
    // Once per case (the generator counts the trigger's calls, its own insert's among them).
    a().exec("CREATE TABLE ARADA (USR VARCHAR(10), AYNIAD CHAR(1))");
    a().exec("CREATE SEQUENCE GEN_ARADA");
    a().exec("CREATE TRIGGER T_ARADA FOR USERS BEFORE INSERT AS BEGIN IF (GEN_ID(GEN_ARADA, 1) = 1) THEN"
             " IN AUTONOMOUS TRANSACTION DO INSERT INTO USERS (USR, HNO, PSSWD, AKTIF)"
             " SELECT CASE WHEN AYNIAD='E' THEN NEW.USR ELSE USR END, NEW.HNO, 'x', 'A' FROM ARADA; END");
    for (const bool sameName : {true, false}) {
        SCOPED_TRACE(sameName ? "the same name" : "another name");
        a().exec("DELETE FROM ARADA");
        a().exec("SET GENERATOR GEN_ARADA TO 0");
        a().exec("INSERT INTO ARADA (USR, AYNIAD) VALUES (:U, :A)",
                 {{"U", sameName ? QStringLiteral("x") : QStringLiteral("öteki")}, {"A", sameName ? "E" : "H"}});
        shell::TFRMUSER editor(dm, shell::globalSettings());
        editor.setEdit({shell::OpenMode::New, 0});
        editor.show();
        const QString name = sameName ? QStringLiteral("yarış1") : QStringLiteral("yarış2");
        editor.EdUSR->setText(name);
        editor.EdPSSWD->setText("p");
        editor.EdTekrar->setText("p");
        messages.clear();
        editor.runCommand(shell::Command::Save);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.last(), sameName ? QStringLiteral("BU KULLANICI ADI KAYITLIDIR..")
                                            : db::failureText(db::Failure::UniqueKey));
        EXPECT_FALSE(messages.last().startsWith("BİR HATA OLUŞTU"));
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.EdUSR->text(), name);
        // Nothing of this editor's user: the other administrator's user alone, without rights.
        EXPECT_EQ(a().scalar("SELECT COUNT(*) FROM USERS WHERE USR=:U", {{"U", name}}).toInt(), sameName ? 1 : 0);
        editor.closeFromButton(false);
        a().exec("DELETE FROM RIGHTS R WHERE NOT EXISTS (SELECT 1 FROM USERS U WHERE U.HNO=R.HNO)");
        a().exec("DELETE FROM USERS WHERE HNO>1");
    }
}

// "Kullanıcı Haklarını Düzenle" at one desk while the other administrator deletes a user who lacks
// some of the administrator's rights rows, both orders: the completion either waits for the
// deletion and passes the user over, or holds him so that the deletion waits and is refused in
// Turkish; no rights row is left without its user. The completion used to add rows for the users
// its unit saw, a user deleted meanwhile among them.
TEST_F(UserEditorTwoDesks, TheRightsCompletionLeavesNoRowOfAUserDeletedMeanwhile)
{
    for (const bool checkFirst : {true, false}) {
        SCOPED_TRACE(checkFirst ? "the completion first" : "the deletion first");
        // A user of a sibling program's earlier layout, with one rights row only.
        const int no = a().scalar("SELECT MAX(HNO) FROM USERS").toInt() + 1;
        a().exec("INSERT INTO USERS (USR, HNO, PSSWD, AKTIF) VALUES ('eski', :H, 'x', 'A')", {{"H", no}});
        a().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (:H, 101, 'E', 'H', 'E', 'H')", {{"H", no}});
        db::Connection& first = checkFirst ? a() : b();
        testing_support::DeskRace race(desks.params(), desks.watcher());
        QString deletion;
        {
            db::Transaction unit(first);
            const auto deleteAt = [&](db::Connection& c) {
                try {
                    deletion = shell::userDeleteMessage(shell::deleteUser(c, no, "eski"));
                    if (deletion.isEmpty()) deletion = "deleted";
                } catch (const db::DbError& e) {
                    deletion = e.message();
                }
            };
            if (checkFirst) {
                EXPECT_GT(shell::DatabaseCheck(first).completeRights().changed, 0);
                race.start(deleteAt);
            } else {
                deleteAt(first);
                race.start([](db::Connection& c) { shell::DatabaseCheck(c).completeRights(); });
            }
            EXPECT_TRUE(race.foundWaiting());
            unit.commit();
        }
        EXPECT_EQ(race.finish(), "");
        EXPECT_EQ(a().scalar("SELECT COUNT(*) FROM RIGHTS R WHERE NOT EXISTS (SELECT 1 FROM USERS U WHERE U.HNO=R.HNO)")
                      .toInt(),
                  0);
        if (checkFirst) {
            // The deletion waited for the completion and was refused, saying why.
            EXPECT_TRUE(shell::readUser(a(), no).has_value());
            EXPECT_TRUE(testing_support::chains::refusalWordingFindings(deletion).isEmpty()) << deletion.toStdString();
            EXPECT_NE(deletion, "deleted");
            ASSERT_EQ(shell::deleteUser(a(), no, "eski"), shell::UserDelete::Deleted);
        } else {
            EXPECT_EQ(deletion, "deleted");
            EXPECT_FALSE(shell::readUser(a(), no).has_value());
        }
    }
}
