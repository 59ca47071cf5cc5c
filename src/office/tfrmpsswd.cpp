#include "office/tfrmpsswd.h"

#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "office/login.h"
#include "shell/messages.h"
#include "office/new_password_dialog.h"
#include "shell/undm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace shell {

namespace {
constexpr int kLastPress = 4;
}

TFRMPSSWD::TFRMPSSWD(QWidget* parent) : TFRMPSSWD(DM(), globalSettings(), parent) {}

TFRMPSSWD::TFRMPSSWD(TDM& dm, GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMPSSWD");
    setWindowTitle(caption());
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setEchoMode(QLineEdit::Password);
    BitBtn2 = new QPushButton(QStringLiteral("Tamam"), this);
    BitBtn2->setObjectName("BitBtn2");
    BitBtn1 = new QPushButton(QStringLiteral("Çıkış"), this);
    BitBtn1->setObjectName("BitBtn1");
    // Enter is handled by the fields themselves; no button may take it as its default.
    for (QPushButton* button : {BitBtn2, BitBtn1}) button->setAutoDefault(false);

    // Room for the caption with its leading blanks and for names and passwords of any length.
    setMinimumWidth(380);
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel(QStringLiteral("Adı"), this), 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Şifresi"), this), 1, 0);
    grid->addWidget(Edit2, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    grid->addLayout(buttons, 2, 0, 1, 2);

    connect(BitBtn2, &QPushButton::clicked, this, [this] { pressOk(); });
    // "Çıkış" is the window's exit: Esc and a close request leave the way it does.
    bindCommand(Command::Exit, BitBtn1, [this] { pressExit(); });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { Edit2->setFocus(); });
    connect(Edit2, &QLineEdit::returnPressed, this, [this] { pressOk(); });

    prompt_ = [this] { return NewPasswordDialog::ask(this); };
}

QString TFRMPSSWD::caption()
{
    return QStringLiteral("        KULLANICI GİRİŞİ");
}

void TFRMPSSWD::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void TFRMPSSWD::activate()
{
    LoginResult = 0;
    LoginUserNo = 0;
    attempts_ = 1;
    Edit2->clear();
    if (!settings_.registry.USR.isEmpty()) {
        Edit1->setText(settings_.registry.USR);
        Edit2->setFocus();
    } else {
        Edit1->setFocus();
    }
}

void TFRMPSSWD::pressOk()
{
    // The fourth press is the last: the exit is decided first, and only a right login in the
    // steps below turns it into a login.
    if (attempts_ >= kLastPress) LoginResult = 2;
    runGuarded([this] { checkLogin(); });
    if (LoginResult != 0) {
        Edit2->clear();
        closeFromButton(LoginResult == 1);
    }
}

void TFRMPSSWD::pressExit()
{
    LoginResult = 2;
    Edit2->clear();
    closeFromButton(false);
}

void TFRMPSSWD::checkLogin()
{
    db::Connection& connection = dm_.main();
    const std::optional<LoginUser> user = findLoginUser(connection, Edit1->text());
    switch (decideLogin(user, Edit2->text(), settings_.registry.ScrambleShift)) {
    case LoginDecision::UnknownName:
        showWarning(kUnknownUserMessage);
        ++attempts_;
        Edit1->setFocus();
        return;
    case LoginDecision::WrongPassword:
        showWarning(kWrongPasswordMessage);
        ++attempts_;
        Edit2->clear();
        Edit2->setFocus();
        return;
    case LoginDecision::Passive:
        showWarning(kPassiveUserMessage);
        ++attempts_;
        Edit2->clear();
        Edit1->setFocus();
        return;
    case LoginDecision::FirstLogin: {
        const std::optional<QString> password = prompt_ ? prompt_() : std::nullopt;
        // Without a new password the built-in user stays outside.
        if (!password || password->isEmpty()) {
            Edit2->setFocus();
            return;
        }
        acceptClaimed(*user, claimUserPassword(connection, user->HNO, *password));
        return;
    }
    case LoginDecision::LegacyAccepted:
        // The scrambled password is replaced by its hash at once; PSSWD keeps only the filler.
        acceptClaimed(*user, claimUserPassword(connection, user->HNO, Edit2->text(), user->PSSWD));
        return;
    case LoginDecision::Accepted:
        acceptUser(*user);
        return;
    }
}

void TFRMPSSWD::acceptClaimed(const LoginUser& user, bool claimed)
{
    if (!claimed) {
        showWarning(kPasswordClaimedMessage);
        Edit2->clear();
        Edit2->setFocus();
        return;
    }
    acceptUser(user);
}

void TFRMPSSWD::acceptUser(const LoginUser& user)
{
    LoginUserNo = user.HNO;
    LoginResult = 1;
    settings_.LoggedInUserName = user.ACIK;
    settings_.LoggedInUserTitle = user.ACIK1;
}

} // namespace shell
