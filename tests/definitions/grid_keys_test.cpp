// The definition grids say how rows are added and deleted: while a grid (or the cell editor in
// it) has the focus, the main window's status bar shows the keys that act for this grid and this
// user, and the hint goes when the focus leaves the grid.

#include "definitions/tfrmturtan.h"
#include "reference_fixture.h"
#include "shell/status_hint.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>

using namespace definitions_test;

namespace {

class GridKeys : public ReferenceTest {
protected:
    std::unique_ptr<definitions::TFRMTURTAN> screen()
    {
        auto s = std::make_unique<definitions::TFRMTURTAN>(dm, shell::globalSettings());
        s->show();
        s->activateWindow();
        QApplication::setActiveWindow(s.get());
        return s;
    }
    static QString hint() { return shell::StatusHint::instance().text(); }
};

} // namespace

TEST_F(GridKeys, TheStatusBarShowsTheGridsKeysOnlyWhileTheGridHasTheFocus)
{
    c().exec("INSERT INTO ITUR (ITURKOD, ITUR) VALUES (1, 'A')");
    const struct {
        const char* letters;   // G K D S of 146; empty: logins off
        const char* hint;
    } cases[] = {
        {"", "Ins: Yeni Satır   Ctrl+Del: Satırı Sil   Enter: Hücreyi Onayla   Esc: Satırdaki Değişiklikten Vazgeç"},
        {"EEHH", "Ins: Yeni Satır   Enter: Hücreyi Onayla   Esc: Satırdaki Değişiklikten Vazgeç"},
        {"EHEE", "Ctrl+Del: Satırı Sil   Enter: Hücreyi Onayla   Esc: Satırdaki Değişiklikten Vazgeç"},
        {"EHHH", ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.letters);
        if (*k.letters) {
            c().exec("DELETE FROM RIGHTS");
            c().exec("DELETE FROM USERS WHERE HNO=7");
            logInWith("146", k.letters);
        }
        auto s = screen();
        ASSERT_TRUE(QApplication::activeWindow() == s.get());
        QWidget* grid = s->TypeGrid;
        // Somewhere else on the screen first: no hint of the grid.
        s->BtnKayit->setFocusPolicy(Qt::StrongFocus);
        s->BtnKayit->setFocus();
        EXPECT_EQ(hint(), QString());
        grid->setFocus();
        ASSERT_TRUE(grid->hasFocus());
        EXPECT_EQ(s->TypeGrid->keysHint(), QString::fromUtf8(k.hint));
        EXPECT_EQ(hint(), QString::fromUtf8(k.hint));
        // A cell editor inside the grid keeps the hint.
        auto* cell = new QLineEdit(s->TypeGrid->viewport());
        cell->setFocus();
        EXPECT_EQ(hint(), QString::fromUtf8(k.hint));
        delete cell;
        s->BtnKayit->setFocus();
        EXPECT_EQ(hint(), QString());
        grid->setFocus();
        s->runCommand(shell::Command::Cancel);
        s.reset();
        // The grid gone, its hint went with it.
        EXPECT_EQ(hint(), QString());
    }
}
