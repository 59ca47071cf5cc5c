/*
 * Edits the four letters G, K, D and S of one user's row for one right code. openRightsEditor
 * hands over the RightsEdit and shows the window; showing it makes activate() read the row into
 * read_ and set the radio buttons. save() builds a new row from the buttons and passes read_ along
 * as the state it started from. The window closes as accepted only after a successful save.
 */
#include "office/tfrmhaklar.h"

#include "platform/db/connection.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/rights.h"
#include "shell/screen_panels.h"
#include "shell/screen_registry.h"
#include "shell/undm.h"
#include "office/users.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace shell {

namespace {

// The button ids are a contract with showLetter and letterOf: 0 stands for "E", 1 for "H".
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
    // An exclusive group does not let its checked button be unchecked, so without lifting
    // exclusivity the letter shown before would stay visible.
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
    // This code guards the window itself; the code being edited is edit_.code.
    setScreenRight(kUsersRightCode);
    auto* layout = new QVBoxLayout(this);
    LblKullanici = new QLabel(this);
    LblKullanici->setObjectName("LblKullanici");
    LblKullanici->setStyleSheet("font-weight: bold;");
    layout->addWidget(LblKullanici);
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
    const QString right = rightCodeName(edit_.code);
    // Both values go into one arg() call, so a login containing "%2" is not expanded again. A code
    // without a name is shown as its number.
    LblKullanici->setText(QStringLiteral("Kullanıcı: %1\nBölüm: %2").arg(edit_.login, right.isEmpty() ? QString::number(edit_.code) : right));
    // Read again at each showing; without a row the four groups stay unchecked and save() will
    // answer Missing.
    read_ = readRightsRow(dm_.main(), edit_.userNo, edit_.code);
    showLetter(G, read_ ? read_->G : QString());
    showLetter(K, read_ ? read_->K : QString());
    showLetter(D, read_ ? read_->D : QString());
    showLetter(S, read_ ? read_->S : QString());
    applyRights(settings_, kUsersRightCode, {{BtnKayit, Right::Add}});
}

void TFRMHAKLAR::save()
{
    // The letters on the screen over the row as it was read (a letter left unpicked keeps its
    // value); the save writes them only while the row is as read.
    const RightsRow shown = read_.value_or(RightsRow{edit_.code, {}, {}, {}, {}});
    RightsRow row;
    row.KOD = edit_.code;
    // With a stored G of "E" and an untouched K that was empty, picking "Hayır" for G alone gives
    // G "H" and K still empty.
    row.G = letterOf(G, shown.G);
    row.K = letterOf(K, shown.K);
    row.D = letterOf(D, shown.D);
    row.S = letterOf(S, shown.S);
    const RightsSave result =
        read_ ? saveRightsRow(dm_.main(), edit_.userNo, row, read_, edit_.login) : RightsSave::Missing;
    if (result != RightsSave::Saved) {
        showWarning(rightsSaveMessage(result));
        return;
    }
    closeFromButton(true);
}

bool openRightsEditor(const RightsEdit& edit)
{
    auto* w = ScreenRegistry::instance().screenAs<TFRMHAKLAR>(QStringLiteral("TFRMHAKLAR"));
    if (!w) return false;
    // Must precede exec(): the show event reads the row of whatever edit_ holds then.
    w->setEdit(edit);
    w->exec();
    return w->accepted();
}

} // namespace shell
