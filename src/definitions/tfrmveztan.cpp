/*
 * Puts two editable grids side by side, cashier desks on the left and the users of a desk on the
 * right, above a save and a cancel button. The constructor gives the desk grid its delete item,
 * the user grid another, and joins the two through VEZNO, so the right pane follows the row chosen
 * on the left. prepare() then fills in the user choices from the database.
 */
#include "definitions/tfrmveztan.h"

#include "definitions/cashier_desks.h"
#include "shell/screen_panels.h"
#include "shell/undm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace definitions {

TFRMVEZTAN::TFRMVEZTAN(shell::TDM& dm, shell::GlobalSettings& settings, QWidget* parent)
    : ReferenceScreen(dm, settings, kDesksRight, parent)
{
    setObjectName("TFRMVEZTAN");
    setWindowTitle(QStringLiteral("VEZNE TANIMLARI"));
    resize(720, 480);
    auto* layout = new QVBoxLayout(this);
    auto* panes = new QHBoxLayout;
    auto* desks = new QVBoxLayout;
    auto* deskTitle = new QLabel(QStringLiteral("VEZNE TANIMLARI"), this);
    deskTitle->setAlignment(Qt::AlignCenter);
    desks->addWidget(deskTitle);
    DeskGrid = addGrid(desksTable(), this);
    desks->addWidget(DeskGrid);
    auto* users = new QVBoxLayout;
    auto* userTitle = new QLabel(QStringLiteral("YETKİLİ KULLANICILAR"), this);
    userTitle->setAlignment(Qt::AlignCenter);
    users->addWidget(userTitle);
    UserGrid = addGrid(deskUsersTable({}), this);
    users->addWidget(UserGrid);
    panes->addLayout(desks, 3);
    panes->addLayout(users, 2);
    layout->addLayout(panes);
    DeskSil = addDeleteItem(DeskGrid, QStringLiteral("Tanım Sil"));
    UserSil = addDeleteItem(UserGrid, QStringLiteral("Tanım Sil"));
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")}, {&BtnVazgec, QStringLiteral("F6-Vazgeç")}}));
    bindSaveAndCancel(BtnKayit, BtnVazgec);
    linkDetail(DeskGrid, "VEZNO", UserGrid, "VEZNO");
}

void TFRMVEZTAN::prepare()
{
    // The constructor built this grid with an empty choice list. Index 1 is a position in
    // deskUsersTable's field list and must follow it.
    UserGrid->rows().table().fields[1].choices = deskUserChoices(dm_.main());
}

} // namespace definitions
