#include "office/tfrmhaklar.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "office/users.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

namespace {

QButtonGroup* letterGroup(QWidget* parent, QVBoxLayout* layout, const QString& caption)
{
    auto* box = new QGroupBox(caption, parent);
    auto* row = new QHBoxLayout(box);
    auto* group = new QButtonGroup(box);
    auto* yes = new QRadioButton(QStringLiteral("Evet"), box);
    auto* no = new QRadioButton(QStringLiteral("Hayır"), box);
    group->addButton(yes, 0);
    group->addButton(no, 1);
    row->addWidget(yes);
    row->addWidget(no);
    layout->addWidget(box);
    return group;
}

void showLetter(QButtonGroup* group, const QString& letter)
{
    // A letter that is neither "E" nor "H" leaves both unchecked until the administrator picks.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons()) b->setChecked(false);
    group->setExclusive(true);
    if (letter == QLatin1String("E")) group->button(0)->setChecked(true);
    else if (letter == QLatin1String("H")) group->button(1)->setChecked(true);
}

QString letterOf(QButtonGroup* group, const QString& previous)
{
    if (group->checkedId() == 0) return QStringLiteral("E");
    if (group->checkedId() == 1) return QStringLiteral("H");
    return previous;
}

} // namespace

TFRMHAKLAR::TFRMHAKLAR(TDM& dm, GlobalSettings& settings, QWidget* parent)
    : ZForm(parent), dm_(dm), settings_(settings)
{
    setObjectName("TFRMHAKLAR");
    setWindowTitle(QStringLiteral("KULLANICI YETKİLERİ"));
    setScreenRight(kUsersRightCode);
    auto* layout = new QVBoxLayout(this);
    G = letterGroup(this, layout, QStringLiteral("Giriş Yetkisi"));
    K = letterGroup(this, layout, QStringLiteral("Kayıt Yetkisi"));
    D = letterGroup(this, layout, QStringLiteral("Değişiklik Yetkisi"));
    S = letterGroup(this, layout, QStringLiteral("Silme Yetkisi"));
    layout->addLayout(shell::buttonRow(this, {{&BtnKayit, QStringLiteral("F5-Kayıt")},
                                              {&BtnIptal, QStringLiteral("F6-İptal")}}, shell::RowAlign::Right));
    bindCommand(Command::Save, BtnKayit, [this] { save(); }, {kUsersRightCode, Right::Add});
    bindCommand(Command::Cancel, BtnIptal, [this] { closeFromButton(false); });
}

void TFRMHAKLAR::showEvent(QShowEvent* event)
{
    ZForm::showEvent(event);
    activate();
}

void TFRMHAKLAR::activate()
{
    auto q = dm_.main().prepare("SELECT G, K, D, S FROM RIGHTS WHERE HNO=:HN AND KOD=:KOD");
    q.bind("HN", edit_.userNo).bind("KOD", edit_.code).exec();
    const bool found = q.next();
    showLetter(G, found ? q.value(0).toString() : QString());
    showLetter(K, found ? q.value(1).toString() : QString());
    showLetter(D, found ? q.value(2).toString() : QString());
    showLetter(S, found ? q.value(3).toString() : QString());
    applyRights(settings_, kUsersRightCode, {{BtnKayit, Right::Add}});
}

void TFRMHAKLAR::save()
{
    const int userNo = edit_.userNo;
    const int code = edit_.code;
    auto q = dm_.main().prepare("SELECT G, K, D, S FROM RIGHTS WHERE HNO=:HN AND KOD=:KOD");
    q.bind("HN", userNo).bind("KOD", code).exec();
    const bool found = q.next();
    RightsRow row;
    row.KOD = code;
    row.G = letterOf(G, found ? q.value(0).toString() : QString());
    row.K = letterOf(K, found ? q.value(1).toString() : QString());
    row.D = letterOf(D, found ? q.value(2).toString() : QString());
    row.S = letterOf(S, found ? q.value(3).toString() : QString());
    saveRightsRow(dm_.main(), userNo, row);
    closeFromButton(true);
}

bool openRightsEditor(const RightsEdit& edit)
{
    auto* w = ScreenRegistry::instance().screenAs<TFRMHAKLAR>(QStringLiteral("TFRMHAKLAR"));
    if (!w) return false;
    w->setEdit(edit);
    w->exec();
    return w->accepted();
}

} // namespace shell
