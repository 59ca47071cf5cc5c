// The screen kit every window is built on: function keys, the guarded way out of a window, the
// error boundary with its rollback, the message sink and the screen registry.

#include "platform/db/connection.h"
#include "platform/db/db_error.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/rights.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/status_hint.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "shell/zform.h"
#include "platform/ui/window_fit.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using shell::Command;
using shell::ScriptedMessages;


const char* commandName(Command c)
{
    switch (c) {
    case Command::New: return "New";
    case Command::Search: return "Search";
    case Command::Change: return "Change";
    case Command::Save: return "Save";
    case Command::Cancel: return "Cancel";
    case Command::Print: return "Print";
    case Command::Summary: return "Summary";
    case Command::Delete: return "Delete";
    case Command::Exit: return "Exit";
    }
    return "?";
}

std::string names(const std::vector<Command>& commands)
{
    std::string s;
    for (Command c : commands) s += std::string(s.empty() ? "" : ",") + commandName(c);
    return s;
}

const std::initializer_list<Command> allCommands = {Command::New,   Command::Search,  Command::Change,
                                                    Command::Save,  Command::Cancel,  Command::Print,
                                                    Command::Summary, Command::Delete, Command::Exit};

// A window whose handlers record which command ran.
class RecordingForm : public shell::ZForm {
public:
    explicit RecordingForm(std::initializer_list<Command> commands = {})
    {
        for (Command c : commands) setCommand(c, [this, c] { ran.push_back(c); });
    }
    void on(Command c, std::function<void()> handler) { setCommand(c, std::move(handler)); }

    std::vector<Command> ran;
};

bool sendKey(QWidget& w, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(&w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(&w, &release);
    return press.isAccepted();
}

// Returns whether the window let the close event through.
bool sendClose(QWidget& w)
{
    QCloseEvent close;
    QApplication::sendEvent(&w, &close);
    return close.isAccepted();
}

int meslekRows(db::Connection& c)
{
    return c.scalar("SELECT COUNT(*) FROM MESLEK").toInt();
}

void insertMeslek(db::Connection& c, int code)
{
    c.exec("INSERT INTO MESLEK (MESKOD, MESLEK) VALUES (:K, 'X')", {{"K", code}});
}

class ScreenKit : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureQApplication(); }

    // No test may ever reach a real message box.
    ScriptedMessages messages;
};

// --- Keys ---------------------------------------------------------------------------------------

TEST_F(ScreenKit, EachFunctionKeyRunsExactlyItsCommand)
{
    const struct {
        int key;
        Command command;
    } cases[] = {
        {Qt::Key_F2, Command::New},       {Qt::Key_F3, Command::Search}, {Qt::Key_F4, Command::Change},
        {Qt::Key_F5, Command::Save},      {Qt::Key_F6, Command::Cancel}, {Qt::Key_F7, Command::Print},
        {Qt::Key_F8, Command::Summary},   {Qt::Key_F10, Command::Delete}, {Qt::Key_Escape, Command::Exit},
    };
    RecordingForm form(allCommands);
    form.show();
    for (const auto& c : cases) {
        SCOPED_TRACE(commandName(c.command));
        form.ran.clear();
        EXPECT_EQ(shell::ZForm::keyOf(c.command), c.key);
        EXPECT_TRUE(sendKey(form, c.key));
        EXPECT_EQ(names(form.ran), commandName(c.command));
    }
    // The exit handler did not close the window; nothing else did either.
    EXPECT_TRUE(form.isVisible());
    form.closeFromButton(false);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ScreenKit, KeysWithoutHandlerOrWithModifiersRunNothing)
{
    // Keys no command is bound to, on a window that has every command.
    RecordingForm all(allCommands);
    all.show();
    for (int key : {int(Qt::Key_F1), int(Qt::Key_F9), int(Qt::Key_F11), int(Qt::Key_F12), int(Qt::Key_A),
                    int(Qt::Key_Return)}) {
        SCOPED_TRACE(key);
        sendKey(all, key);
        EXPECT_EQ(names(all.ran), "");
    }
    // Bound keys pressed together with a modifier are other shortcuts, not the commands.
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
    } modified[] = {
        {Qt::Key_F5, Qt::ControlModifier}, {Qt::Key_F5, Qt::ShiftModifier}, {Qt::Key_F5, Qt::AltModifier},
        {Qt::Key_F2, Qt::ControlModifier}, {Qt::Key_F10, Qt::AltModifier},
    };
    for (const auto& m : modified) {
        SCOPED_TRACE(std::to_string(m.key) + " mod " + std::to_string(int(m.modifiers)));
        sendKey(all, m.key, m.modifiers);
        EXPECT_EQ(names(all.ran), "");
    }
    EXPECT_TRUE(all.isVisible());
    all.closeFromButton(false);

    // A window with only Save: every other command key runs nothing, Save still runs once.
    RecordingForm onlySave({Command::Save});
    onlySave.show();
    for (Command c : allCommands) {
        if (c == Command::Save) continue;
        SCOPED_TRACE(commandName(c));
        sendKey(onlySave, shell::ZForm::keyOf(c));
        EXPECT_EQ(names(onlySave.ran), "");
        EXPECT_FALSE(onlySave.hasCommand(c));
        EXPECT_FALSE(onlySave.runCommand(c));
    }
    EXPECT_TRUE(onlySave.isVisible());
    sendKey(onlySave, Qt::Key_F5);
    EXPECT_EQ(names(onlySave.ran), "Save");
    onlySave.closeFromButton(false);
    EXPECT_TRUE(messages.shown().isEmpty());
}

// --- Close --------------------------------------------------------------------------------------

TEST_F(ScreenKit, WindowClosesOnlyFromItsOwnButtons)
{
    RecordingForm form({Command::Save});
    form.show();
    ASSERT_TRUE(form.isVisible());

    // Every way out that is not the window's own button is refused.
    EXPECT_FALSE(sendClose(form));
    EXPECT_TRUE(form.isVisible());
    sendKey(form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.close());
    static_cast<QDialog&>(form).reject();  // the path QDialog itself takes on Esc and close
    EXPECT_TRUE(form.isVisible());
    EXPECT_FALSE(form.accepted());
    EXPECT_FALSE(form.closeAllowed());

    form.closeFromButton(true);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.accepted());

    // A new showing starts closed again, and not accepted: a window the registry keeps is
    // opened again and again.
    form.show();
    ASSERT_TRUE(form.isVisible());
    EXPECT_FALSE(form.closeAllowed());
    EXPECT_FALSE(form.accepted());
    EXPECT_FALSE(sendClose(form));
    sendKey(form, Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible());

    form.closeFromButton(false);
    EXPECT_FALSE(form.isVisible());
    EXPECT_FALSE(form.accepted());
    EXPECT_TRUE(form.ran.empty());
}

TEST_F(ScreenKit, ExitHandlerClosesThroughItsButton)
{
    RecordingForm form;
    form.on(Command::Exit, [&form] { form.closeFromButton(true); });
    form.show();
    sendKey(form, Qt::Key_Escape);
    EXPECT_FALSE(form.isVisible());
    EXPECT_TRUE(form.accepted());
}

TEST_F(ScreenKit, TheTitleBarCloseLeavesThroughTheWayOutWithItsChecks)
{
    // A table of windows: which command is the way out, and whether the close reaches it.
    const struct Case {
        const char* name;
        std::initializer_list<Command> commands;
        std::vector<Command> ranOnClose;
    } cases[] = {
        {"exit", {Command::Save, Command::Cancel, Command::Exit}, {Command::Exit}},
        {"cancel without exit", {Command::Save, Command::Cancel}, {Command::Cancel}},
        {"neither", {Command::Save, Command::Delete}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingForm form(c.commands);
        bool mayLeave = false;
        for (Command way : {Command::Exit, Command::Cancel})
            if (std::find(c.commands.begin(), c.commands.end(), way) != c.commands.end())
                form.on(way, [&form, &mayLeave, way] {
                    form.ran.push_back(way);
                    // The exit leaves accepted and the cancel leaves without: which way closed
                    // the window shows in accepted().
                    if (mayLeave) form.closeFromButton(way == Command::Exit);
                });
        form.show();
        ASSERT_TRUE(form.isVisible());
        // The way out refuses (its checks say no): the window stays.
        EXPECT_FALSE(form.close());
        EXPECT_TRUE(form.isVisible());
        EXPECT_EQ(names(form.ran), names(c.ranOnClose));
        // It agrees: the close the title bar started is the one that ends the window.
        form.ran.clear();
        mayLeave = true;
        const bool closed = form.close();
        EXPECT_EQ(names(form.ran), names(c.ranOnClose));
        EXPECT_EQ(closed, !c.ranOnClose.empty());
        EXPECT_EQ(form.isVisible(), c.ranOnClose.empty());
        if (!c.ranOnClose.empty()) {
            EXPECT_EQ(form.accepted(), c.ranOnClose.front() == Command::Exit);
        }
        if (form.isVisible()) form.closeFromButton(false);
        // Esc is the exit only: a window without one stays.
        form.show();
        form.ran.clear();
        sendKey(form, Qt::Key_Escape);
        const bool hasExit = std::find(c.commands.begin(), c.commands.end(), Command::Exit) != c.commands.end();
        EXPECT_EQ(form.isVisible(), !hasExit);
        if (form.isVisible()) form.closeFromButton(false);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ScreenKit, AKeyBoundToAButtonSharesItsDoorAndIsNamedByIt)
{
    struct KeyForm : shell::ZForm {
        QPushButton* run = new QPushButton(QStringLiteral("Beyan Hesapla(F9)"), this);
        QPushButton* accruals = new QPushButton(QStringLiteral("Tahakkuklar(F8)"), this);
        QPushButton* plain = new QPushButton(QStringLiteral("Yazdır"), this);
        QPushButton* exit = new QPushButton(QStringLiteral("Çıkış"), this);
        std::vector<std::string> ran;
        KeyForm()
        {
            bindKey(Qt::Key_F9, run, [this] { ran.push_back("F9"); });
            bindCommand(Command::Summary, accruals, [this] { ran.push_back("F8"); });
            bindCommand(Command::Exit, exit, [this] { closeFromButton(false); });
        }
    } form;
    form.show();
    EXPECT_EQ(form.keyOfButton(form.run), int(Qt::Key_F9));
    EXPECT_EQ(form.keyOfButton(form.accruals), int(Qt::Key_F8));
    EXPECT_EQ(form.keyOfButton(form.exit), int(Qt::Key_Escape));
    EXPECT_EQ(form.keyOfButton(form.plain), 0);
    EXPECT_EQ(form.keyOfButton(nullptr), 0);
    EXPECT_EQ(form.boundKeys(), QList<int>{Qt::Key_F9});
    const struct {
        int key;
        const char* name;
    } names[] = {{Qt::Key_F1, "F1"}, {Qt::Key_F9, "F9"}, {Qt::Key_F12, "F12"}, {Qt::Key_Escape, "Esc"}, {Qt::Key_A, ""}};
    for (const auto& n : names) EXPECT_EQ(shell::ZForm::keyName(n.key).toStdString(), n.name);

    // The key and the button run the same work, only while the button may.
    EXPECT_TRUE(sendKey(form, Qt::Key_F9));
    form.run->click();
    EXPECT_EQ(form.ran, (std::vector<std::string>{"F9", "F9"}));
    form.run->setEnabled(false);
    sendKey(form, Qt::Key_F9);
    EXPECT_FALSE(form.runKey(Qt::Key_F9));
    form.run->setEnabled(true);
    form.run->hide();
    sendKey(form, Qt::Key_F9);
    EXPECT_EQ(form.ran.size(), 2u);
    form.run->show();
    EXPECT_TRUE(form.runKey(Qt::Key_F9));
    EXPECT_EQ(form.ran.size(), 3u);
    // With a modifier the key is another key.
    sendKey(form, Qt::Key_F9, Qt::ControlModifier);
    EXPECT_EQ(form.ran.size(), 3u);
    form.closeFromButton(false);
}

TEST_F(ScreenKit, AWindowOpensCentredOnceItHasFilledItselfIn)
{
    // A window that grows while it shows (its grid is filled in its showEvent), like the lists.
    struct GrowingForm : shell::ZForm {
        QWidget* body = new QWidget(this);
        int grownHeight = 0;
        GrowingForm()
        {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(body);
            body->setMinimumSize(200, 100);
        }
        void showEvent(QShowEvent* event) override
        {
            shell::ZForm::showEvent(event);
            body->setMinimumSize(400, grownHeight);
        }
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const struct {
        const char* name;
        int grownHeight;
    } cases[] = {{"small", 300}, {"taller than the screen", area.height() + 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GrowingForm form;
        form.grownHeight = c.grownHeight;
        form.show();
        QApplication::processEvents();
        // The window with its title bar and borders, as the window manager will show it.
        const QRect frame = ui::outerGeometry(&form);
        EXPECT_GE(form.height(), std::min(c.grownHeight, area.height() - (frame.height() - form.height())));
        if (c.grownHeight < area.height()) {
            EXPECT_LE(std::abs(frame.center().x() - area.center().x()), 1);
            EXPECT_LE(std::abs(frame.center().y() - area.center().y()), 1);
            EXPECT_TRUE(area.contains(frame));
        } else {
            // A window that cannot fit starts at the top of the screen, not above it.
            EXPECT_EQ(frame.top(), area.top());
        }
        form.closeFromButton(false);
    }

    // A window a smaller display cannot hold is made as small as its layout allows.
    struct LargeForm : shell::ZForm {
        LargeForm()
        {
            auto* layout = new QVBoxLayout(this);
            auto* body = new QWidget(this);
            body->setMinimumSize(100, 100);
            layout->addWidget(body);
        }
    };
    LargeForm large;
    large.resize(area.width() + 300, area.height() + 300);
    large.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(ui::outerGeometry(&large)));
    large.closeFromButton(false);
}

// The column heads of a grid are as wide as their texts when the window shows and after the grid
// is filled anew (a model reset gives every head its default width again).
TEST_F(ScreenKit, ColumnHeadsAreWidenedToTheirTexts)
{
    struct ListForm : shell::ZForm {
        QStandardItemModel model;
        QTableView* grid = new QTableView(this);
        ListForm()
        {
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(grid);
            grid->setModel(&model);
            grid->horizontalHeader()->setDefaultSectionSize(40);
            refill();
        }
        void refill()
        {
            model.clear();
            model.setHorizontalHeaderLabels({QStringLiteral("No"), QStringLiteral("Vezne Açıklaması"),
                                             QStringLiteral("Makbuz Seri No")});
            model.appendRow({new QStandardItem("1"), new QStandardItem("Merkez"), new QStandardItem("A")});
        }
    } form;
    const auto cut = [&form] {
        QStringList heads;
        const QHeaderView* header = form.grid->horizontalHeader();
        for (int i = 0; i < header->count(); ++i)
            if (header->sectionSize(i) < ui::headWidth(header, i))
                heads << header->model()->headerData(i, Qt::Horizontal).toString();
        return heads;
    };
    ASSERT_EQ(cut(), QStringList({"Vezne Açıklaması", "Makbuz Seri No"}));
    form.show();
    QApplication::processEvents();
    EXPECT_EQ(cut(), QStringList());
    // A narrow head stays as it is: only what is cut is widened.
    EXPECT_EQ(form.grid->horizontalHeader()->sectionSize(0), 40);
    form.refill();
    EXPECT_EQ(cut(), QStringList());
    // Another model with as many columns, given to the grid once shown: its heads at once, and
    // its own resets after.
    QStandardItemModel other;
    other.setHorizontalHeaderLabels({QStringLiteral("Sıra"), QStringLiteral("Tahakkuk Fişi Açıklaması"),
                                     QStringLiteral("Dağıtım Listesi Numarası")});
    form.grid->setModel(&other);
    EXPECT_EQ(cut(), QStringList());
    form.grid->horizontalHeader()->resizeSection(2, 40);
    other.setHorizontalHeaderLabels({QStringLiteral("Sıra"), QStringLiteral("Tahakkuk Fişi Açıklaması"),
                                     QStringLiteral("Dağıtım Listesi Numarası ve Tarihi")});
    EXPECT_EQ(cut(), QStringList());
    form.closeFromButton(false);
}

// A body taller than the screen scrolls inside the window; the window's own minimum is small.
TEST_F(ScreenKit, AScrollingBodyKeepsTheWindowWithinTheScreen)
{
    struct TallForm : shell::ZForm {
        QPushButton* exit = new QPushButton(QStringLiteral("Çıkış"), this);
        TallForm()
        {
            auto* layout = new QVBoxLayout(this);
            auto* content = new QWidget;
            content->setMinimumSize(500, 2000);
            layout->addWidget(scrollingBody(content, this), 1);
            layout->addWidget(exit);
            bindCommand(Command::Exit, exit, [this] { closeFromButton(false); });
        }
    } form;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_LT(form.minimumSizeHint().height(), area.height());
    // As wide as the content: it scrolls up and down only.
    EXPECT_GE(form.minimumSizeHint().width(), 500);
    form.show();
    QApplication::processEvents();
    EXPECT_TRUE(area.contains(ui::outerGeometry(&form)));
    EXPECT_EQ(form.exit->visibleRegion().boundingRect(), form.exit->rect());
    form.closeFromButton(false);
}

// --- Messages -----------------------------------------------------------------------------------

TEST_F(ScreenKit, MessagesGoToTheScriptedSink)
{
    const struct {
        QString given;
        QString shown;
    } errors[] = {
        {"x", "BİR HATA OLUŞTU:x"},
        {"", "BİR HATA OLUŞTU:"},
        {"Kayıt bulunamadı", "BİR HATA OLUŞTU:Kayıt bulunamadı"},
    };
    for (const auto& e : errors) {
        messages.clear();
        shell::showUnexpectedError(e.given);
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_EQ(messages.shown().first().kind, ScriptedMessages::Shown::Error);
        EXPECT_EQ(messages.last(), e.shown);
        EXPECT_EQ(shell::unexpectedErrorText(e.given), e.shown);
    }

    messages.clear();
    shell::showWarning("DİKKAT! uyarı");
    shell::showInformation("bilgi");
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].kind, ScriptedMessages::Shown::Warning);
    EXPECT_EQ(messages.shown()[0].text, "DİKKAT! uyarı");
    EXPECT_EQ(messages.shown()[1].kind, ScriptedMessages::Shown::Information);
    EXPECT_EQ(messages.shown()[1].text, "bilgi");

    // A sink installed inside another takes the messages while it lives and hands back after.
    {
        ScriptedMessages inner;
        shell::showWarning("iç");
        EXPECT_EQ(inner.texts(), QStringList{"iç"});
    }
    shell::showWarning("dış");
    EXPECT_EQ(messages.texts(), (QStringList{"DİKKAT! uyarı", "bilgi", "dış"}));
}

TEST_F(ScreenKit, QuestionsAreAnsweredInOrderAndUnscriptedOnesFail)
{
    const std::vector<bool> script = {true, false, false, true};
    for (bool a : script) messages.answer(a);
    for (size_t i = 0; i < script.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(shell::askYesNo(QString("soru %1").arg(i)), script[i]);
    }
    EXPECT_EQ(messages.pendingAnswers(), 0);
    EXPECT_EQ(messages.last(), "soru 3");
    EXPECT_EQ(messages.shown().last().kind, ScriptedMessages::Shown::Question);

    EXPECT_THROW(shell::askYesNo("cevapsız"), ScriptedMessages::Unanswered);

    // The boundary must not hide a missing answer behind an error message.
    messages.clear();
    bool after = false;
    EXPECT_THROW(shell::runGuarded([&] {
                     shell::askYesNo("cevapsız");
                     after = true;
                 }),
                 ScriptedMessages::Unanswered);
    EXPECT_FALSE(after);
    EXPECT_EQ(messages.texts(), QStringList{"cevapsız"});

    // Nor when the question is asked through a window's command.
    RecordingForm form;
    form.on(Command::Delete, [] { shell::askYesNo("silinsin mi?"); });
    EXPECT_THROW(form.runCommand(Command::Delete), ScriptedMessages::Unanswered);
    messages.answer(true);
    EXPECT_TRUE(form.runCommand(Command::Delete));
}

// --- Error boundary -----------------------------------------------------------------------------

TEST_F(ScreenKit, CommandErrorsEndAtTheBoundary)
{
    const struct {
        const char* name;
        std::function<void()> handler;
        bool result;
        QStringList shown;
    } cases[] = {
        {"runs through", [] {}, true, {}},
        {"runtime_error", [] { throw std::runtime_error("boom"); }, false, {"BİR HATA OLUŞTU:boom"}},
        {"utf-8 text", [] { throw std::runtime_error("Çöğüş İı"); }, false, {"BİR HATA OLUŞTU:Çöğüş İı"}},
        {"DbError", [] { throw db::DbError("bağlantı koptu"); }, false, {"BİR HATA OLUŞTU:bağlantı koptu"}},
        {"not an exception class", [] { throw 42; }, false, {"BİR HATA OLUŞTU:Bilinmeyen hata"}},
        {"Abort", [] { throw shell::Abort{}; }, false, {}},
        {"Abort after own message",
         [] {
             shell::showWarning("DİKKAT! eksik bilgi");
             throw shell::Abort{};
         },
         false,
         {"DİKKAT! eksik bilgi"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingForm form;
        form.on(Command::Save, c.handler);

        messages.clear();
        EXPECT_EQ(form.runCommand(Command::Save), c.result);
        EXPECT_EQ(messages.texts(), c.shown);

        messages.clear();
        EXPECT_EQ(shell::runGuarded(c.handler), c.result);
        EXPECT_EQ(messages.texts(), c.shown);

        // Through the key: the error must not leave the event handler.
        messages.clear();
        form.show();
        EXPECT_NO_THROW(sendKey(form, Qt::Key_F5));
        EXPECT_EQ(messages.texts(), c.shown);
        EXPECT_TRUE(form.isVisible());
        form.closeFromButton(false);
    }
}

TEST_F(ScreenKit, BoundaryRollsBackTheUnitOfWork)
{
    auto conn = testing_support::openFreshDatabase();
    ASSERT_EQ(meslekRows(*conn), 0);

    // A unit opened inside the command.
    messages.clear();
    EXPECT_FALSE(shell::runGuarded(
        [&] {
            db::Transaction t(*conn);
            insertMeslek(*conn, 1);
            ASSERT_EQ(meslekRows(*conn), 1);
            throw std::runtime_error("boom");
        },
        conn.get()));
    EXPECT_EQ(messages.texts(), QStringList{"BİR HATA OLUŞTU:boom"});
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(meslekRows(*conn), 0);

    // A unit the screen holds across commands: whatever ends the command, the unit is gone, and
    // the screen's later commit must fail rather than report the work as saved.
    const struct {
        const char* name;
        std::function<void()> fail;
        QStringList shown;
    } failures[] = {
        {"runtime_error", [] { throw std::runtime_error("boom"); }, {"BİR HATA OLUŞTU:boom"}},
        {"DbError", [] { throw db::DbError("kilitli"); }, {"BİR HATA OLUŞTU:kilitli"}},
        {"Abort", [] { throw shell::Abort{}; }, {}},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        messages.clear();
        {
            db::Transaction unit(*conn);
            EXPECT_FALSE(shell::runGuarded(
                [&] {
                    insertMeslek(*conn, 2);
                    f.fail();
                },
                conn.get()));
            EXPECT_EQ(messages.texts(), f.shown);
            EXPECT_FALSE(conn->inTransaction());
            EXPECT_THROW(unit.commit(), db::DbError);
        }
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_EQ(meslekRows(*conn), 0);
    }

    // A missing scripted answer still rolls the unit back on its way out.
    {
        db::Transaction unit(*conn);
        EXPECT_THROW(shell::runGuarded(
                         [&] {
                             insertMeslek(*conn, 3);
                             shell::askYesNo("kaydedilsin mi?");
                         },
                         conn.get()),
                     ScriptedMessages::Unanswered);
        EXPECT_FALSE(conn->inTransaction());
        EXPECT_THROW(unit.commit(), db::DbError);
    }
    EXPECT_EQ(meslekRows(*conn), 0);

    // The connection is usable afterwards and a successful command's unit is kept.
    {
        db::Transaction unit(*conn);
        EXPECT_TRUE(shell::runGuarded([&] { insertMeslek(*conn, 4); }, conn.get()));
        EXPECT_TRUE(conn->inTransaction());
        EXPECT_NO_THROW(unit.commit());
    }
    EXPECT_FALSE(conn->inTransaction());
    EXPECT_EQ(meslekRows(*conn), 1);
}

TEST_F(ScreenKit, WindowCommandRollsBackTheMainConnectionsUnit)
{
    struct MainConnection {
        MainConnection() { shell::DM().adoptMainConnection(testing_support::openFreshDatabase()); }
        ~MainConnection() { shell::DM().closeMainDatabase(); }
    } mainConnection;
    db::Connection& conn = shell::DM().main();

    RecordingForm form;
    form.on(Command::Save, [&conn] {
        insertMeslek(conn, 5);
        throw std::runtime_error("boom");
    });
    {
        db::Transaction unit(conn);
        EXPECT_FALSE(form.runCommand(Command::Save));
        EXPECT_EQ(messages.texts(), QStringList{"BİR HATA OLUŞTU:boom"});
        EXPECT_FALSE(conn.inTransaction());
        EXPECT_THROW(unit.commit(), db::DbError);
    }
    EXPECT_EQ(meslekRows(conn), 0);
}

// --- Rights at the door -------------------------------------------------------------------------

namespace {

// A screen of the kit as the subsystems build them: "Meslek" rows kept under right 151, its save
// button and F5 one command that writes a row, its delete a command without a button.
class MeslekForm : public shell::ZForm {
public:
    explicit MeslekForm(db::Connection& c) : connection(c)
    {
        setScreenRight("151");
        saveButton = new QPushButton("F5-Kayıt", this);
        bindCommand(Command::Save, saveButton, [this] { insertMeslek(connection, ++lastCode); },
                    {"151", shell::Right::Add});
        setCommand(Command::Delete, [this] { connection.exec("DELETE FROM MESLEK"); }, {"151", shell::Right::Delete});
        bindCommand(Command::Exit, new QPushButton("ESC-Çıkış", this), [this] { closeFromButton(false); });
    }
    // HAKVER: the buttons follow the user's letters.
    void HAKVER() { shell::applyRights("151", {{saveButton, shell::Right::Add}}); }

    db::Connection& connection;
    QPushButton* saveButton = nullptr;
    int lastCode = 0;
};

// The program's settings with logins on and the user's rights as the letters say, restored
// afterwards (every screen asks the program's one set of settings).
struct LoginsOn {
    explicit LoginsOn(db::Connection& c, const char* letters)
    {
        c.exec("DELETE FROM RIGHTS WHERE HNO = 7");
        if (letters) {
            c.exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (7, 151, :G, :K, :D, :S)",
                   {{"G", QString(letters[0])}, {"K", QString(letters[1])}, {"D", QString(letters[2])},
                    {"S", QString(letters[3])}});
        }
        auto& gs = shell::globalSettings();
        saved = gs.ETANIM.UDUR;
        gs.ETANIM.UDUR = "1";
        gs.rights.RIGHTSAKTAR(c, 7);
    }
    ~LoginsOn()
    {
        auto& gs = shell::globalSettings();
        gs.ETANIM.UDUR = saved;
        gs.rights.clear();
    }
    QString saved;
};

} // namespace

TEST_F(ScreenKit, AKeyNeverDoesWhatItsButtonMayNot)
{
    auto conn = testing_support::openFreshDatabase();
    struct Case {
        const char* name;
        const char* letters;   // nullptr: no rights row at all
        bool loginsOn;
        bool opens;
        bool saves;
        bool deletes;
    };
    const Case cases[] = {
        {"logins off: as designed", nullptr, false, true, true, true},
        {"every letter E", "EEEE", true, true, true, true},
        {"may view, not add", "EHEE", true, true, false, true},
        {"may view, not delete", "EEEH", true, true, true, false},
        {"may not view", "HEEE", true, false, false, false},
        {"no rights row", nullptr, true, false, false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        conn->exec("DELETE FROM RIGHTS WHERE HNO = 7");
        conn->exec("DELETE FROM MESLEK");
        std::unique_ptr<LoginsOn> logins = k.loginsOn ? std::make_unique<LoginsOn>(*conn, k.letters) : nullptr;
        MeslekForm form(*conn);
        std::vector<Command> started;
        QObject::connect(&form, &shell::ZForm::commandStarted, [&](Command c) { started.push_back(c); });
        messages.clear();

        form.show();
        EXPECT_EQ(form.isVisible(), k.opens);
        EXPECT_EQ(form.mayOpen(), k.opens);
        if (!k.opens) {
            EXPECT_EQ(form.exec(), int(QDialog::Rejected));
            EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
            EXPECT_FALSE(form.isVisible());
        }
        form.HAKVER();
        // The button follows the add letter; the view right closes the screen's commands besides.
        EXPECT_EQ(form.saveButton->isEnabled(), !k.loginsOn || (k.letters && k.letters[1] == 'E'));

        // F5, the button and a call: one door, one answer.
        sendKey(form, Qt::Key_F5);
        form.saveButton->click();
        form.runCommand(Command::Save);
        EXPECT_EQ(meslekRows(*conn), k.saves ? 3 : 0);
        EXPECT_EQ(form.commandAvailable(Command::Save), k.saves);

        sendKey(form, Qt::Key_F10);
        EXPECT_EQ(meslekRows(*conn), k.deletes ? 0 : (k.saves ? 3 : 0));
        EXPECT_EQ(form.commandAvailable(Command::Delete), k.deletes);
        const auto saveRuns = std::count(started.begin(), started.end(), Command::Save);
        EXPECT_EQ(saveRuns, k.saves ? 3 : 0);
        if (form.isVisible()) form.closeFromButton(false);
    }
}

TEST_F(ScreenKit, AnAdministratorsScreenOpensOnlyForUserOne)
{
    auto conn = testing_support::openFreshDatabase();
    struct Case {
        bool loginsOn;
        int user;
        bool opens;
    };
    for (const Case& k : {Case{false, 0, true}, Case{true, 1, true}, Case{true, 2, false}, Case{true, 0, false}}) {
        std::unique_ptr<LoginsOn> logins = k.loginsOn ? std::make_unique<LoginsOn>(*conn, "EEEE") : nullptr;
        shell::globalSettings().LoggedInUserNo = k.user;
        RecordingForm form({Command::Save});
        form.setAdministratorOnly(true);
        EXPECT_FALSE(form.openToEveryone());
        EXPECT_EQ(form.mayOpen(), k.opens) << k.user;
        EXPECT_EQ(form.runCommand(Command::Save), k.opens) << k.user;
        shell::globalSettings().LoggedInUserNo = 0;
    }
}

TEST_F(ScreenKit, ACommandWhoseButtonIsDisabledOrHiddenDoesNothing)
{
    auto conn = testing_support::openFreshDatabase();
    MeslekForm form(*conn);
    form.show();
    form.saveButton->setEnabled(false);
    sendKey(form, Qt::Key_F5);
    EXPECT_FALSE(form.runCommand(Command::Save));
    EXPECT_EQ(meslekRows(*conn), 0);

    form.saveButton->setEnabled(true);
    form.saveButton->hide();
    sendKey(form, Qt::Key_F5);
    EXPECT_FALSE(form.runCommand(Command::Save));
    EXPECT_EQ(meslekRows(*conn), 0);

    form.saveButton->show();
    sendKey(form, Qt::Key_F5);
    EXPECT_EQ(meslekRows(*conn), 1);

    // A button that is gone takes its command with it.
    delete form.saveButton;
    form.saveButton = nullptr;
    EXPECT_FALSE(form.runCommand(Command::Save));
    EXPECT_EQ(meslekRows(*conn), 1);
    form.closeFromButton(false);
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(ScreenKit, AClosedCommandSaysWhyOnItsButtonItsKeyAndAClick)
{
    auto conn = testing_support::openFreshDatabase();
    auto& hint = shell::StatusHint::instance();
    const QString why = QStringLiteral("Yeni kayıt bu tarihte yapılamaz.");
    {
        MeslekForm form(*conn);
        form.saveButton->setToolTip("Kaydeder");
        form.show();
        shell::explainDisabled(form.saveButton, why);
        EXPECT_FALSE(form.saveButton->isEnabled());
        EXPECT_EQ(form.saveButton->toolTip(), why);
        EXPECT_EQ(shell::disabledReason(form.saveButton), why);

        // The key is refused and says why in the hint line; so does a click on the button.
        sendKey(form, Qt::Key_F5);
        EXPECT_EQ(meslekRows(*conn), 0);
        EXPECT_EQ(hint.text(), why);
        hint.clear(&form);
        const QPoint at = form.saveButton->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, form.saveButton->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.saveButton, &press);
        EXPECT_EQ(hint.text(), why);
        EXPECT_EQ(meslekRows(*conn), 0);

        // Opened again by the window, the button gives its own tooltip back and no reason.
        form.saveButton->setEnabled(true);
        EXPECT_EQ(form.saveButton->toolTip(), "Kaydeder");
        EXPECT_TRUE(shell::disabledReason(form.saveButton).isEmpty());
        form.saveButton->setEnabled(false);
        EXPECT_TRUE(shell::disabledReason(form.saveButton).isEmpty());
        form.saveButton->setEnabled(true);

        // A reason shown goes with its window.
        sendKey(form, Qt::Key_F5);
        EXPECT_EQ(meslekRows(*conn), 1);
        shell::explainDisabled(form.saveButton, why);
        sendKey(form, Qt::Key_F5);
        EXPECT_EQ(hint.text(), why);
        form.closeFromButton(false);
        EXPECT_TRUE(hint.text().isEmpty());
    }
    {
        // A button the rights close says that the user has no right.
        LoginsOn logins(*conn, "EHEE");
        MeslekForm form(*conn);
        form.show();
        form.HAKVER();
        EXPECT_FALSE(form.saveButton->isEnabled());
        EXPECT_EQ(form.saveButton->toolTip(), shell::kNoRightMessage);
        sendKey(form, Qt::Key_F5);
        EXPECT_EQ(hint.text(), shell::kNoRightMessage);
        form.closeFromButton(false);
    }
    EXPECT_TRUE(messages.shown().isEmpty());
}

// --- Screen registry ----------------------------------------------------------------------------

TEST_F(ScreenKit, RegistryCreatesEachScreenOnceAndKeepsIt)
{
    auto& registry = shell::ScreenRegistry::instance();
    auto madeA = std::make_shared<int>(0);
    auto madeB = std::make_shared<int>(0);
    registry.registerScreen("SCREENKIT_A", [madeA] {
        ++*madeA;
        return new RecordingForm;
    });
    registry.registerScreen("SCREENKIT_B", [madeB] {
        ++*madeB;
        return new RecordingForm;
    });

    EXPECT_TRUE(registry.has("SCREENKIT_A"));
    EXPECT_FALSE(registry.isCreated("SCREENKIT_A"));
    EXPECT_EQ(*madeA, 0);

    shell::ZForm* a = registry.screen("SCREENKIT_A");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->objectName(), "SCREENKIT_A");
    // The same window each time, handed back as its own class to a caller that knows it (and
    // as nothing to one that asks for another class).
    struct OtherForm : shell::ZForm {};
    EXPECT_EQ(registry.screen("SCREENKIT_A"), a);
    RecordingForm* typed = registry.screenAs<RecordingForm>("SCREENKIT_A");
    ASSERT_EQ(typed, a);
    EXPECT_EQ(registry.screenAs<OtherForm>("SCREENKIT_A"), nullptr);
    typed->ran.push_back(Command::Save);
    EXPECT_EQ(registry.screenAs<RecordingForm>("SCREENKIT_A")->ran.size(), 1u);
    EXPECT_EQ(*madeA, 1);
    EXPECT_TRUE(registry.isCreated("SCREENKIT_A"));
    EXPECT_FALSE(registry.isCreated("SCREENKIT_B"));
    EXPECT_EQ(*madeB, 0);

    shell::ZForm* b = registry.screen("SCREENKIT_B");
    ASSERT_NE(b, nullptr);
    EXPECT_NE(b, a);
    EXPECT_EQ(*madeB, 1);

    EXPECT_FALSE(registry.has("SCREENKIT_NONE"));
    EXPECT_EQ(registry.screen("SCREENKIT_NONE"), nullptr);
    EXPECT_FALSE(registry.isCreated("SCREENKIT_NONE"));

    // A screen freed behind the registry's back is made anew on its next use.
    delete b;
    EXPECT_FALSE(registry.isCreated("SCREENKIT_B"));
    shell::ZForm* b2 = registry.screen("SCREENKIT_B");
    ASSERT_NE(b2, nullptr);
    EXPECT_EQ(*madeB, 2);

    QPointer<shell::ZForm> watchA(a), watchB(b2);
    registry.destroyAll();
    EXPECT_TRUE(watchA.isNull());
    EXPECT_TRUE(watchB.isNull());
    EXPECT_FALSE(registry.isCreated("SCREENKIT_A"));
    EXPECT_TRUE(registry.has("SCREENKIT_A"));

    shell::ZForm* a2 = registry.screen("SCREENKIT_A");
    ASSERT_NE(a2, nullptr);
    EXPECT_EQ(*madeA, 2);
    EXPECT_TRUE(registry.screenAs<RecordingForm>("SCREENKIT_A")->ran.empty());
    registry.destroyAll();
}

} // namespace
