// The user editor ("KULLANICI TANIMI") left open while another administrator's desk changes or
// deletes the same user: desk A's "F5-Kayıt" refuses in Turkish, keeping what was typed and
// writing nothing over desk B's work; "F6-İptal" or the title-bar close then leave it so. With
// nothing done in between, A's F5 saves. Two desks on one database of the loopback server.

#include "office/tfrmhaklar.h"
#include "office/tfrmuser.h"
#include "office/users.h"
#include "platform/db/held_rows.h"
#include "shell/global_settings.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/editor_left_open.h"
#include "support/qt_app.h"
#include "support/two_desks.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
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
