/*
 * Lists the users beside the rights of the selected one and starts the work on both. SORGULA()
 * reads the users and picks a row, and a change of row makes readRights() read that user's rights.
 * users_ and rights_ are the lists behind the two grids, and a grid's row number is the index into
 * its list, so the two must be refilled together and in the same order. The commands open other
 * windows through replaceable functions and afterwards read the data again, whatever the window's
 * outcome.
 */
#include "office/tfrmuserstan.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "office/login.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace shell {

namespace {

QTableWidget* grid(QWidget* parent, const QStringList& titles)
{
    auto* g = new QTableWidget(0, titles.size(), parent);
    g->setHorizontalHeaderLabels(titles);
    shell::setUpListGrid(g);
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

void setRow(QTableWidget* g, int row, const QStringList& cells)
{
    // The row must exist already, so callers set the row count first. The grid owns its items and
    // deletes the one it replaces, which lets the same rows be filled again and again.
    for (int c = 0; c < cells.size(); ++c) g->setItem(row, c, new QTableWidgetItem(cells[c]));
}

} // namespace

TFRMUSERSTAN::TFRMUSERSTAN(TDM& dm, GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMUSERSTAN");
    setWindowTitle(QStringLiteral("KULLANICI VE YETKİ TANIMLARI"));
    setScreenRight(kUsersRightCode);
    resize(900, 520);
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    auto* usersBox = new QGroupBox(QStringLiteral("KULLANICI LİSTESİ"), this);
    auto* usersLayout = new QVBoxLayout(usersBox);
    DBGrid1 = grid(usersBox, {QStringLiteral("Kullanıcı Adı"), QStringLiteral("Açıklama"), QStringLiteral("Durum")});
    TumListe = new QCheckBox(QStringLiteral("Tüm Liste"), usersBox);
    usersLayout->addWidget(DBGrid1);
    usersLayout->addWidget(TumListe);
    auto* rightsBox = new QGroupBox(QStringLiteral("YETKİLER"), this);
    auto* rightsLayout = new QVBoxLayout(rightsBox);
    DBGrid2 = grid(rightsBox, {QStringLiteral("Bölümler"), QStringLiteral("Giriş"), QStringLiteral("Kayıt"),
                               QStringLiteral("Değiş"), QStringLiteral("Silme")});
    rightsLayout->addWidget(DBGrid2);
    panes->addWidget(usersBox, 2);
    panes->addWidget(rightsBox, 3);
    layout->addLayout(panes);
    layout->addLayout(shell::buttonRow(this, {{&BtnYeni, QStringLiteral("F2-Yeni Kullanıcı")},
                                              {&BtnDegistir, QStringLiteral("F4-Değiştir")},
                                              {&BtnSil, QStringLiteral("F10-Kullanıcı Sil")},
                                              {&BtnCikis, QStringLiteral("ESC-Çıkış")}}));

    bindCommand(Command::New, BtnYeni, [this] { newUser(); }, {kUsersRightCode, Right::Add});
    bindCommand(Command::Change, BtnDegistir, [this] { changeUser(); }, {kUsersRightCode, Right::Change});
    bindCommand(Command::Delete, BtnSil, [this] { deleteSelectedUser(); }, {kUsersRightCode, Right::Delete});
    bindCommand(Command::Exit, BtnCikis, [this] { closeFromButton(false); });
    // The double click goes through the command bound to BtnDegistir instead of calling
    // changeUser() directly, so both ways stay one.
    connect(DBGrid1, &QTableWidget::cellDoubleClicked, this, [this] { runCommand(Command::Change); });
    // The first argument of the signal is the new row, which is -1 when the grid has no current
    // cell. That case is left to selectUser(), which empties the rights itself.
    connect(DBGrid1, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (row >= 0) readRights();
    });
    connect(DBGrid2, &QTableWidget::cellDoubleClicked, this, [this] { editRights(); });
    // clicked fires only for the user's own action, so setting the box from code does not start a
    // query.
    connect(TumListe, &QCheckBox::clicked, this, [this] { SORGULA(); });

    // The defaults open the real windows. The shell:: prefix is needed because the members of the
    // same names hide the free functions inside this class.
    askOwnPassword = [] { return shell::askOwnPassword(); };
    openUserEditor = [](const UserEdit& edit) { shell::openUserEditor(edit); };
    openRightsEditor = [](const RightsEdit& edit) { shell::openRightsEditor(edit); };
}

void TFRMUSERSTAN::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void TFRMUSERSTAN::activate()
{
    SORGULA();
    applyRights(settings_, kUsersRightCode,
                {{BtnYeni, Right::Add}, {BtnDegistir, Right::Change}, {BtnSil, Right::Delete}});
}

void TFRMUSERSTAN::SORGULA()
{
    // The selected number must be taken before users_ is replaced, since selected() looks the
    // grid's row up in that list. The cursor follows the user and not the row: if number 5 moves
    // from row 2 to row 3, row 3 is selected. If he is gone, or nobody was selected, it is the
    // first row.
    const int keep = selected() ? selected()->HNO : -1;
    users_ = listUsers(dm_.main(), TumListe->isChecked(), settings_.LoggedInUserNo);
    DBGrid1->setRowCount(users_.size());
    int current = users_.isEmpty() ? -1 : 0;
    for (int r = 0; r < users_.size(); ++r) {
        setRow(DBGrid1, r, {users_[r].USR, users_[r].ACIK, statusText(users_[r].AKTIF)});
        if (users_[r].HNO == keep) current = r;
    }
    selectUser(current);
}

void TFRMUSERSTAN::selectUser(int row)
{
    // Setting the current cell reads the rights through the signal only when the cell really
    // changes. After a reload the cursor often stands on the same row with another user behind it,
    // or the list is empty, so the rights are read explicitly as well.
    if (row >= 0 && row < users_.size()) DBGrid1->setCurrentCell(row, 0);
    readRights();
}

void TFRMUSERSTAN::selectRight(int row)
{
    if (row >= 0 && row < rights_.size()) DBGrid2->setCurrentCell(row, 0);
}

void TFRMUSERSTAN::readRights()
{
    const UserRow* user = selected();
    // Without a selected user the list becomes empty and the grid loses its rows, so no rights of
    // an earlier user remain on screen.
    rights_ = user ? rightsOf(dm_.main(), user->HNO) : QList<RightsRow>();
    DBGrid2->setRowCount(rights_.size());
    for (int r = 0; r < rights_.size(); ++r) {
        const RightsRow& row = rights_[r];
        setRow(DBGrid2, r, {rightCodeName(row.KOD), letterText(row.G), letterText(row.K), letterText(row.D),
                            letterText(row.S)});
    }
    // Each reading puts the cursor on the first right; editRights() has to move it back
    // afterwards.
    if (!rights_.isEmpty()) DBGrid2->setCurrentCell(0, 0);
}

const UserRow* TFRMUSERSTAN::selected() const
{
    const int row = DBGrid1->currentRow();
    // The pointer leads into users_ and is valid only until SORGULA() fills that list again.
    // Callers copy what they need beyond that point.
    return row >= 0 && row < users_.size() ? &users_[row] : nullptr;
}

QString TFRMUSERSTAN::shownLoginName() const
{
    // The name the main window shows: the logged-in user's, or the last login name without one.
    return settings_.loggedIn() ? settings_.LoggedInLoginName : settings_.registry.USR;
}

bool TFRMUSERSTAN::ownPasswordAccepted()
{
    // A missing prompt function counts as giving up. Giving up refuses without a message; only a
    // wrong password brings the warning.
    const std::optional<QString> typed = askOwnPassword ? askOwnPassword() : std::nullopt;
    if (!typed) return false;
    // The password is checked against the name from shownLoginName(), the person at the desk, and
    // not against the user selected in the grid.
    if (!verifyOwnPassword(dm_.main(), shownLoginName(), *typed, settings_.registry.ScrambleShift)) {
        showWarning(kWrongOwnPasswordMessage);
        return false;
    }
    return true;
}

void TFRMUSERSTAN::newUser()
{
    // Nothing reports whether the editor saved, so the list is read again after a cancel too.
    if (openUserEditor) openUserEditor(UserEdit{OpenMode::New, 0});
    SORGULA();
}

void TFRMUSERSTAN::changeUser()
{
    const UserRow* user = selected();
    if (!user) return;
    // The built-in login can be changed only by itself, and this refusal comes before the password
    // is asked.
    if (user->USR == kBuiltInLogin && shownLoginName() != kBuiltInLogin) {
        showWarning(QStringLiteral("DİKKAT! Bu Kullanıcı üzerinde değişiklik yapamazsınız."));
        return;
    }
    const int userNo = user->HNO;
    if (!ownPasswordAccepted()) return;
    if (openUserEditor) openUserEditor(UserEdit{OpenMode::Change, userNo});
    SORGULA();
}

void TFRMUSERSTAN::deleteSelectedUser()
{
    const UserRow* user = selected();
    if (!user) return;
    // A copy of the whole row, because number and name are still needed after two prompts and must
    // be those the user chose, whatever happens to users_ meanwhile.
    const UserRow chosen = *user;
    // Unlike in changeUser(), the password comes first, so the refusals below appear only after it
    // was given correctly.
    if (!ownPasswordAccepted()) return;
    if (chosen.USR == kBuiltInLogin) {
        showWarning(QStringLiteral("ZEMO Kullanıcısını Silemezsiniz...."));
        return;
    }
    if (chosen.USR == shownLoginName()) {
        showWarning(QStringLiteral("DİKKAT! Aktif Kullanıcı Silinemez...."));
        return;
    }
    if (!askYesNo(QStringLiteral("BU KULLANICI SİLİNECEKTİR ONAYLIYORMUSUNUZ"))) return;
    // Only the user the row showed: another administrator may have deleted him and given his
    // number to a new user meanwhile.
    const UserDelete result = deleteUser(dm_.main(), chosen.HNO, chosen.USR);
    // The list is read again after a refusal as well, since the refusal may mean that the shown
    // row is out of date.
    if (result != UserDelete::Deleted) showWarning(userDeleteMessage(result));
    SORGULA();
}

void TFRMUSERSTAN::editRights()
{
    const UserRow* user = selected();
    const int row = DBGrid2->currentRow();
    if (!user || row < 0 || row >= rights_.size()) return;
    // Changing rights needs the add letter of the users administration; with logins on a
    // missing letter refuses.
    if (!isAllowed(settings_, kUsersRightCode, Right::Add)) {
        showWarning(kNoRightMessage);
        return;
    }
    if (user->USR == kBuiltInLogin) {
        showWarning(QStringLiteral("ZEMO Kullanıcısının Yetkilerini Değiştiremezsiniz...."));
        return;
    }
    // The code is kept instead of the row number because readRights() replaces rights_ and may
    // return the rights at other positions.
    const int code = rights_[row].KOD;
    // The grid comes back as it stood: the row edited under the cursor where it was, so the
    // next double click at the same place reaches the same right.
    const int scrolled = DBGrid2->verticalScrollBar()->value();
    if (openRightsEditor) openRightsEditor(RightsEdit{user->HNO, code, user->USR});
    // readRights() leaves the cursor on row 0, and the loop moves it to the row with the kept
    // code; if that code is gone, it stays on row 0. The scroll position is restored last, because
    // setting the current cell can scroll the grid.
    readRights();
    for (int r = 0; r < rights_.size(); ++r)
        if (rights_[r].KOD == code) selectRight(r);
    DBGrid2->verticalScrollBar()->setValue(scrolled);
}

} // namespace shell
