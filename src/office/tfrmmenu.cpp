/*
 * Builds the main window with its menu and status bar, and runs what the user picks there. The
 * menu comes from tables: each entry becomes an action stored by name, and a click, a shortcut or
 * trigger() all end in runEntry(), which checks start-up, visibility, right and condition before
 * acting. refresh() copies the state of the controller and the settings to the labels and actions,
 * and is needed after anything that changes them. Steps that may reopen the data report whether to
 * go on; if not, the window closes. Closing works only once CloseAllowed is set.
 */
#include "office/tfrmmenu.h"

#include "shell/label_views.h"
#include "shell/global_settings.h"
#include "shell/handler_boundary.h"
#include "shell/messages.h"
#include "office/program_update.h"
#include "shell/rights.h"
#include "shell/screen_registry.h"
#include "office/startup.h"
#include "office/tfrmpasdeg.h"
#include "office/tfrmverbilgi.h"
#include "shell/status_hint.h"
#include "shell/zform.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QStyle>
#include <QStyleFactory>
#include <QTimer>
#include <QVBoxLayout>

namespace shell {

TFRMMENU::TFRMMENU(StartupController& controller, GlobalSettings& globals, QWidget* parent)
    : QMainWindow(parent), controller_(controller), globals_(globals)
{
    setObjectName("TFRMMENU");
    setWindowTitle(caption());
    resize(1024, 670);

    auto* panel = new QWidget(this);
    panel->setObjectName("Panel2");
    auto* layout = new QVBoxLayout(panel);
    KURUM = new QLabel(panel);
    KURUM->setAlignment(Qt::AlignCenter);
    KURUM->setStyleSheet("font-size: 20pt; font-weight: bold;");
    auto* title = new QLabel("Zerpa Tahakkuk ve Tahsilat Programı", panel);
    title->setAlignment(Qt::AlignCenter);
    title->setStyleSheet("font-size: 14pt;");
    LYDUR = new QLabel("DİKKAT! TARİH ÇALIŞMA YILINIZLA UYUMLU DEĞİL", panel);
    LYDUR->setAlignment(Qt::AlignCenter);
    LYDUR->setStyleSheet("color: #b00000; font-weight: bold;");
    LYDUR->hide();
    auto* period = new QHBoxLayout;
    LVDON = new QLabel(panel);
    LBEYYIL = new QLabel("(Genel Beyan Yılı)", panel);
    LBEYYIL->hide();
    period->addStretch();
    period->addWidget(LVDON);
    period->addWidget(LBEYYIL);
    period->addStretch();
    layout->addStretch();
    layout->addWidget(KURUM);
    layout->addWidget(title);
    layout->addLayout(period);
    layout->addWidget(LYDUR);
    layout->addStretch();
    // Has to come before buildStatus(), which adds the hint line to the layout of this central
    // widget.
    setCentralWidget(panel);

    buildMenu();
    buildStatus();
    // An update that started its updater ends the program through its own window.
    ProgramUpdater::instance().endProgram = [this] { endProgram(); };

    // The clock shows hours and minutes only, so one tick a minute is enough; refresh() sets it in
    // between.
    Timer1 = new QTimer(this);
    Timer1->setInterval(60000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

QString TFRMMENU::caption()
{
    return QStringLiteral("Zemo Yazılım - Zerpa Tahakkuk ve Tahsilat Programı");
}

void TFRMMENU::buildMenu()
{
    for (const MenuEntry& entry : mainMenu()) {
        // The parent is found by the path without its last part: an entry at A, B, C looks for the
        // menu stored as "A/B". A submenu must therefore stand in the table before its entries;
        // one whose parent is not found goes to the menu bar.
        QMenu* parentMenu = entry.path.size() > 1 ? menus_.value(entry.path.mid(0, entry.path.size() - 1).join('/'))
                                                  : nullptr;
        if (entry.action == MenuEntry::Action::Submenu) {
            QMenu* menu = parentMenu ? parentMenu->addMenu(entry.path.last()) : menuBar()->addMenu(entry.path.last());
            menu->setObjectName(entry.name);
            menus_.insert(entry.path.join('/'), menu);
            // The submenu's own action is stored too, so refresh() can hide a whole menu like a
            // single item.
            actions_.insert(entry.name, menu->menuAction());
            continue;
        }
        auto* act = new QAction(entry.path.last(), this);
        act->setObjectName(entry.name);
        // Qt's key codes for letters are those of the capitals, so 'k' has to become 'K' to give
        // Ctrl+K.
        if (!entry.key.isNull()) act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(entry.key.toUpper().unicode())));
        if (parentMenu) parentMenu->addAction(act);
        else menuBar()->addAction(act);
        // The entry is captured by value, so the action does not depend on the loop's reference
        // staying valid.
        connect(act, &QAction::triggered, this, [this, entry] { runGuarded([&] { runEntry(entry); }); });
        actions_.insert(entry.name, act);
    }
    // The hidden commands: keys only, on this window alone, so edit fields elsewhere keep
    // their paste and undo.
    for (const HiddenCommand& h : hiddenCommands()) {
        auto* act = new QAction(h.caption, this);
        act->setObjectName(h.name);
        act->setShortcutContext(Qt::WindowShortcut);
        if (!h.key.isNull()) act->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(h.key.unicode())));
        // Adding the action to the window makes its shortcut work although no menu shows it.
        addAction(act);
        actions_.insert(h.name, act);
        connect(act, &QAction::triggered, this, [this, name = h.name] {
            // Actions are created enabled and refresh() disables them only later, so the start-up
            // state is checked here as well.
            if (!controller_.ready()) return;
            runGuarded([&] {
                const QDate today = now().date();
                if (name == "SYSTEM1") afterReopening(controller_.systemCommand(today));
                else if (name == "VEZNE1") {
                    // The refresh follows in both cases, since the desk label shown in the bar
                    // comes from the controller.
                    if (!controller_.deskCommand()) showWarning(kDesksNotInUseMessage);
                    refresh();
                } else if (name == "Gncelleme1") openScreen("TFRMUPDATE");
                else if (name == "DosyaKontrol1") openScreen("TFRMDKONT");
            });
        });
    }
}

void TFRMMENU::buildStatus()
{
    auto* image = new ClickableLabel("ZEMO", this);
    image->setObjectName("Image1");
    image->setStyleSheet("font-weight: bold; padding: 0 6px;");
    image->clicked = [this] {
        if (controller_.ready()) runGuarded([&] { openScreen("TFRMABOUT"); });
    };
    auto* versionLabel = new ClickableLabel(version(), this);
    // LVER is assigned only further down, but the function reads it at the click, when it is set.
    versionLabel->clicked = [this] {
        if (!controller_.ready()) return;
        runGuarded([&] {
            // The version window shows the version text it is handed.
            if (auto* w = ScreenRegistry::instance().screenAs<TFRMVERBILGI>("TFRMVERBILGI")) {
                w->setVersionText(LVER->text());
                w->exec();
            }
        });
    };
    LVER = versionLabel;
    LBLYIL = new QLabel(this);
    LSRV = new QLabel("Localhost", this);
    LSCHEMA = new QLabel(this);
    LUSR = new QLabel(this);
    LUSRACK = new QLabel(this);
    LVEZNE = new QLabel(this);
    LVEZNE->hide();
    LBLTARIH = new QLabel(this);
    LBLGUN = new QLabel(this);
    STSAAT = new QLabel(this);
    CBStil = new QComboBox(this);
    CBStil->setObjectName("CBStil");
    CBStil->addItems(QStyleFactory::keys());
    auto* mail = new QPushButton("Bize Ulaşın", this);
    mail->setObjectName("SpeedButton1");
    // Decided once, while the window is built: the mail screen must be registered before that, or
    // the button stays disabled.
    mail->setEnabled(ScreenRegistry::instance().has("TFRMMAIL"));
    connect(mail, &QPushButton::clicked, this, [this] {
        if (controller_.ready()) runGuarded([&] { openScreen("TFRMMAIL"); });
    });
    // Each value in a sunken field of its own, so the bar reads as fields in every style (some
    // styles draw no separators between the items of a status bar).
    for (QLabel* field : {static_cast<QLabel*>(image), LVER, LBLYIL, LSRV, LSCHEMA, LUSR, LUSRACK, LVEZNE, LBLTARIH,
                          LBLGUN, STSAAT}) {
        field->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        field->setLineWidth(1);
        field->setContentsMargins(4, 0, 4, 0);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{image, LVER, LBLYIL, LSRV, LSCHEMA, LUSR, LUSRACK, LVEZNE})
        statusBar()->addWidget(w);
    // The keys of the place in focus have a line of their own at the foot of the window, above
    // the bar: a long hint beside the fields squeezed them (and itself) out of their texts.
    LHINT = new QLabel(centralWidget());
    LHINT->setObjectName("LHINT");
    LHINT->setContentsMargins(8, 0, 4, 2);
    centralWidget()->layout()->addWidget(LHINT);
    // With the label as receiver, Qt drops the connection when the label is deleted, though the
    // hint source lives on.
    connect(&StatusHint::instance(), &StatusHint::changed, LHINT, &QLabel::setText);
    statusBar()->addPermanentWidget(mail);
    statusBar()->addPermanentWidget(CBStil);
    statusBar()->addPermanentWidget(LBLTARIH);
    statusBar()->addPermanentWidget(LBLGUN);
    statusBar()->addPermanentWidget(STSAAT);
    // textActivated fires only for a choice by the user, so the setCurrentIndex() in applyStyle()
    // does not call it again.
    connect(CBStil, &QComboBox::textActivated, this, [this](const QString& name) { applyStyle(name); });
}

void TFRMMENU::showInStoredState()
{
    // The window state kept at the last close: "1" maximised, "2" normal.
    if (globals_.registry.BFORM == "1") showMaximized();
    else show();
}

void TFRMMENU::applyStyle(const QString& name)
{
    if (name.isEmpty()) return;
    // A stored style this machine does not offer is passed over; the start goes on.
    if (!QStyleFactory::keys().contains(name, Qt::CaseInsensitive)) return;
    QApplication::setStyle(name);
    // Reached only by a name this machine offers, so an unknown one leaves the stored setting
    // alone.
    globals_.registry.ASitil = name;
    // Compared without regard to case: a stored "fusion" selects the item "Fusion".
    const int index = CBStil->findText(name, Qt::MatchFixedString);
    if (index >= 0) CBStil->setCurrentIndex(index);
}

void TFRMMENU::Timer1Timer()
{
    STSAAT->setText(now().time().toString("HH:mm"));
}

// Reads everything anew instead of tracking changes, so it can be called at any time and more than
// once.
void TFRMMENU::refresh()
{
    const OpenOutcome& o = controller_.lastOpening();
    LBLYIL->setText(globals_.registry.YIL);
    LSRV->setText(globals_.registry.SRV.isEmpty() ? QString("Localhost") : globals_.registry.SRV);
    LSCHEMA->setText(controller_.schemaLabel());
    LSCHEMA->setToolTip(o.database);
    KURUM->setText(globals_.ETANIM.KURUM);
    LVDON->setText(globals_.DeclarationPeriodName);
    LBEYYIL->setVisible(globals_.workYearStartsPeriod());
    // Without a login the last login name of the settings stands there.
    LUSR->setText(globals_.loggedIn() ? globals_.LoggedInLoginName : globals_.registry.USR);
    LUSRACK->setText(globals_.LoggedInUserName);
    LVEZNE->setText(controller_.deskLabel());
    LVEZNE->setVisible(!controller_.deskLabel().isEmpty());
    // While the year is still 0 the date fields and the year warning are left as they are. Day 5
    // of month 3 in 2024 shows as "5-Mart(3)-2024" when the month name is "Mart".
    if (globals_.CurrentYear > 0) {
        LBLTARIH->setText(QString("%1-%2(%3)-%4").arg(globals_.CurrentDay).arg(globals_.CurrentMonthName)
                              .arg(globals_.CurrentMonth).arg(globals_.CurrentYear));
        LBLGUN->setText(globals_.CurrentDayName);
        LYDUR->setVisible(controller_.yearDiffersFromToday());
    }
    Timer1Timer();
    // Until the start-up steps have run to their end (the login above all) nothing of the
    // menu may be used.
    const bool ready = controller_.ready();
    menuBar()->setEnabled(ready);
    for (const MenuEntry& entry : mainMenu()) {
        QAction* act = actions_.value(entry.name);
        if (!act) continue;
        // Hidden for either of two reasons: the table says so, or the controller does not show the
        // item to this user.
        act->setVisible(!entry.hiddenAtDesign && controller_.itemVisible(entry.name));
        // Submenus are left out: they run nothing themselves, and the disabled menu bar already
        // blocks them before start-up is done.
        if (entry.action != MenuEntry::Action::Submenu) act->setEnabled(ready && entryAvailable(entry));
    }
    for (const HiddenCommand& h : hiddenCommands())
        if (QAction* a = actions_.value(h.name)) a->setEnabled(ready);
}

// The stored style is applied before the start-up steps, so windows those steps open already have
// it. A stored name not in the box is passed over.
void TFRMMENU::firstActivation(const QDate& today)
{
    const int index = CBStil->findText(globals_.registry.ASitil, Qt::MatchFixedString);
    if (index >= 0) applyStyle(CBStil->itemText(index));
    afterReopening(controller_.startupSteps(today));
}

// Takes the answer of a step that may have reopened the data: true goes on with the labels brought
// up to date, false ends the program.
void TFRMMENU::afterReopening(bool goOn)
{
    refresh();
    if (!goOn) {
        // Has to be set before close(), because closeEvent() ignores the request otherwise.
        globals_.CloseAllowed = true;
        close();
    }
}

// Tells whether an entry could open anything, from which screens are registered; rights and
// conditions are left to runEntry(). For a family one registered screen is enough.
bool TFRMMENU::entryAvailable(const MenuEntry& entry) const
{
    const auto& registry = ScreenRegistry::instance();
    switch (entry.action) {
    case MenuEntry::Action::Submenu:
    case MenuEntry::Action::EndProgram: return true;
    case MenuEntry::Action::Nothing: return false;
    case MenuEntry::Action::WorkYearSwitch:
    // Only the first screen counts. An entry without screens gives an empty name here instead of
    // an access outside the list.
    case MenuEntry::Action::OpenScreen: return registry.has(entry.screens.value(0));
    case MenuEntry::Action::FamilyLoop:
        for (const QString& s : entry.screens)
            if (registry.has(s)) return true;
        return false;
    }
    return false;
}

bool TFRMMENU::conditionHolds(const MenuEntry& entry) const
{
    switch (entry.condition) {
    case MenuEntry::Condition::Always: return true;
    case MenuEntry::Condition::LoginsOn: return globals_.loginsOn();
    case MenuEntry::Condition::DesksInUse: return globals_.ETANIM.VEZNE == "E";
    // This is the BFORM of ETANIM, not the one in registry that holds the window state.
    case MenuEntry::Condition::FormLayouts: return globals_.ETANIM.BFORM == "F";
    }
    return false;
}

// Goes through the action, so a disabled item does nothing and an unknown name is passed over.
void TFRMMENU::trigger(const QString& itemName)
{
    if (QAction* a = actions_.value(itemName)) a->trigger();
}

void TFRMMENU::runEntry(const MenuEntry& entry)
{
    // The same door for a click, a key and a call: the start-up must be done, the item (and the
    // menus above it) visible to this user, and its right allow the view.
    if (!controller_.ready() || !controller_.itemVisible(entry.name)) return;
    // Right number 0 means the entry needs no right; other numbers are looked up as text.
    if (entry.right != 0 && !isAllowed(globals_, QString::number(entry.right), Right::View)) return;
    if (!conditionHolds(entry)) {
        // The desk items are there whether desks are used or not: say why nothing opens.
        if (entry.condition == MenuEntry::Condition::DesksInUse) showWarning(kDesksNotInUseMessage);
        return;
    }
    switch (entry.action) {
    case MenuEntry::Action::Submenu:
    case MenuEntry::Action::Nothing: return;
    case MenuEntry::Action::EndProgram: endProgram(); return;
    case MenuEntry::Action::WorkYearSwitch: afterReopening(controller_.workYearSwitch(now().date())); return;
    case MenuEntry::Action::OpenScreen:
        // Cleared before the screen opens, since openScreen() returns only after the screen has
        // closed.
        if (entry.clearPrinting) globals_.PrintingInProgress = false;
        openScreen(entry.screens.value(0), &entry);
        return;
    case MenuEntry::Action::FamilyLoop:
        // Each screen of the loop is opened by name alone, without the entry, so the stationery
        // and user name steps of openScreen() do not apply.
        runFamilyLoop(entry, globals_, [this](const QString& name) { openScreen(name); });
        return;
    }
}

void TFRMMENU::openScreen(const QString& name, const MenuEntry* entry)
{
    // Such an entry opens through its own door, and the screen name is not used.
    if (entry && entry->stationery) {
        stationeryLayoutsDoor().open(this, *entry->stationery);
        return;
    }
    ZForm* screen = ScreenRegistry::instance().screen(name);
    // A name the registry cannot supply opens nothing and gives no message.
    if (!screen) return;
    if (entry && entry->passUserName) {
        // Only the first ten characters are handed over: "ABCDEFGHIJKL" arrives as "ABCDEFGHIJ".
        if (auto* change = ScreenRegistry::instance().screenAs<TFRMPASDEG>(name))
            change->setUserName(globals_.LoggedInLoginName.left(10));
    }
    screen->exec();
}

void TFRMMENU::endProgram()
{
    globals_.CloseAllowed = true;
    close();
}

// An ordinary close, such as the title bar's button, is ignored until endProgram() or
// afterReopening() has set the flag. The controller's close steps run before the event is
// accepted, while the window still has the maximised or minimised state they are given.
void TFRMMENU::closeEvent(QCloseEvent* event)
{
    if (!globals_.CloseAllowed) {
        event->ignore();
        return;
    }
    // After a cancelled connection dialog at start, or a termination signal, the program ends
    // without the close steps.
    if (!controller_.endsWithoutCloseSteps()) controller_.close(isMaximized(), isMinimized());
    event->accept();
}

} // namespace shell
