/*
 * Asks for a password in a one-field modal window and returns it to the caller without checking
 * it. askOwnPassword() is the way in: it gets the window from the screen registry, runs it and
 * collects the text through takeText() once the window was accepted.
 */
#include "office/tfrmsifre.h"

#include "office/users_api.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

TFRMSIFRE::TFRMSIFRE(QWidget* parent) : ZForm(parent)
{
    setObjectName("TFRMSIFRE");
    setWindowTitle(QStringLiteral("ŞİFRE"));
    auto* layout = new QVBoxLayout(this);
    Edit1 = new QLineEdit(this);
    Edit1->setEchoMode(QLineEdit::Password);
    layout->addWidget(Edit1);
    layout->addLayout(shell::buttonRow(this, {{&Kabul, QStringLiteral("Kabul")},
                                              {&Vazgec, QStringLiteral("ESC-Vazgeç")}}));
    setMinimumWidth(300);
    connect(Kabul, &QPushButton::clicked, this, [this] { closeFromButton(true); });
    bindCommand(Command::Exit, Vazgec, [this] {
        Edit1->clear();
        closeFromButton(false);
    });
    connect(Edit1, &QLineEdit::returnPressed, this, [this] { closeFromButton(true); });
}

void TFRMSIFRE::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    Edit1->clear();
    Edit1->setFocus();
}

// The text is copied before the field is cleared, so a second call returns an empty string.
QString TFRMSIFRE::takeText()
{
    const QString text = Edit1->text();
    Edit1->clear();
    return text;
}

// nullopt means there is no answer: the registry gave no such window, or it was left without being
// accepted. Accepting an empty field gives an empty string instead, so callers must keep the two
// cases apart.
std::optional<QString> askOwnPassword()
{
    auto* w = ScreenRegistry::instance().screenAs<TFRMSIFRE>(QStringLiteral("TFRMSIFRE"));
    if (!w) return std::nullopt;
    w->exec();
    if (!w->accepted()) return std::nullopt;
    return w->takeText();
}

} // namespace shell
