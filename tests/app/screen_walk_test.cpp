// Every screen the program registers, shown on an office display of 1366×768: it fits the display
// with its command buttons in view, it opens centred, every key a button's caption names is the
// key that runs that button, and the title-bar close and Esc both leave it through its own exit.
//
// This executable runs on such a display: when the offscreen platform is used (as the tests
// always do) its one screen is made 1366×768 before the application starts.

#include "accounting/journal_needs.h"
#include "app/program_screens.h"
#include "collections/collection_save.h"
#include "collections/tfrmthslist2.h"
#include "definitions/tfrmcdegtan.h"
#include "declarations/declaration_run.h"
#include "declarations/declaration_save.h"
#include "platform/progress/progress_window.h"
#include "platform/report/preview_window.h"
#include "platform/report/sample_list_report.h"
#include "platform/report/scripted_print_dialogs.h"
#include "platform/ui/window_fit.h"
#include "property/land_registry_import.h"
#include "property/sales_list.h"
#include "shell/background_read_window.h"
#include "shell/date_field.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "office/startup.h"
#include "shell/status_hint.h"
#include "office/tfrmmenu.h"
#include "office/tfrmsplash.h"
#include "shell/undm.h"
#include "shell/zform.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QTableWidget>
#include <QApplication>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPrinter>
#include <QStatusBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

const QSize kOfficeDisplay(1366, 768);

// Made at static initialisation, before any test makes the application.
const bool kOnOfficeDisplay = [] {
    if (QCoreApplication::instance()) return false;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (!platform.isEmpty() && platform != "offscreen") return false;
    static QTemporaryDir dir;
    const QString path = dir.path() + "/display.json";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QStringLiteral(R"({"screens": [{"name": "Ofis", "x": 0, "y": 0, "width": %1, "height": %2,
                                  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(kOfficeDisplay.width())
                   .arg(kOfficeDisplay.height())
                   .toUtf8());
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + path).toLocal8Bit());
    return true;
}();

std::string str(const QString& s)
{
    return s.toStdString();
}

// Closes, through its own buttons, any other screen that comes up modally while a screen opens
// or leaves, so the walk never waits.
class Watchdog {
public:
    explicit Watchdog(const QWidget*& walked) : walked_(walked)
    {
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
            if (w && w != walked_) w->closeFromButton(false);
        });
        timer_.start(5);
    }

private:
    const QWidget*& walked_;
    QTimer timer_;
};

void settle()
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 20) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

// The buttons a screen shows (also those on another page of a tab, which show when it is chosen).
QList<QAbstractButton*> shownButtons(shell::ZForm& screen)
{
    QList<QAbstractButton*> buttons;
    for (QAbstractButton* b : screen.findChildren<QAbstractButton*>())
        if (!b->isHidden() && b->window() == &screen) buttons << b;
    return buttons;
}

// A key a caption names: "Sil (F10)", "Pafta(F1)", "Çıkış(Esc)".
QString namedKey(const QString& caption)
{
    static const QRegularExpression key(QStringLiteral("\\((F[0-9]{1,2}|ESC|Esc)\\)"));
    const auto m = key.match(caption);
    return m.hasMatch() ? m.captured(1) : QString();
}

class ScreenWalk : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        store = std::make_unique<QSettings>(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        folder = dir.path() + "/DATA";
        QDir().mkpath(folder);
        QFile::rename(testing_support::freshDatabaseFile(), folder + "/ZUV2024.GDB");
        {
            auto c = testing_support::openDatabase(folder + "/ZUV2024.GDB");
            c->exec("INSERT INTO VERDON (DONAD, BASYIL, BITYIL) VALUES ('2022-2025', 2022, 2025)");
            c->exec("UPDATE ETANIM SET UDUR = '0'");
        }
        store->setValue("YOL", folder);
        store->setValue("YIL", "2024");
        static QSettings programStore(QDir::tempPath() + "/zerpa-screen-walk.ini", QSettings::IniFormat);
        app::registerProgramScreens(shell::globalSettings(), shell::DM(), programStore);
        dialogs.login = [] { return shell::LoginOutcome{1, 1, "ADMIN"}; };
        dialogs.connection = [](shell::ConnectionOpening) { return false; };
        dialogs.settingsEditor = [] { return QString("2024"); };
        controller = std::make_unique<shell::StartupController>(shell::globalSettings(), shell::DM(), *store, folder,
                                                                dialogs);
        controller->IBASEAC(QDate(2024, 3, 5));
        ASSERT_TRUE(controller->startupSteps(QDate(2024, 3, 5)));
    }
    void TearDown() override
    {
        shell::ScreenRegistry::instance().destroyAll();
        shell::globalSettings().clearLogin();
        shell::globalSettings().ETANIM = {};
        shell::DM().closeMainDatabase();
    }

    QTemporaryDir dir;
    QString folder;
    std::unique_ptr<QSettings> store;
    shell::StartupDialogs dialogs;
    std::unique_ptr<shell::StartupController> controller;
    shell::ScriptedMessages messages;
};

} // namespace

namespace {

// The screens that refuse to open without a database other than the working year's (the
// accounting transfers need the accounting database): only their size is walked.
const QStringList kNeedAnotherDatabase = {"TFRMTHKMUHAKT", "TFRMTHSMUHAKT"};

// The windows with no way out but their answer: the date dialog asks for the date its caller
// cannot go on without, and only its "Tamam" leaves.
const QStringList kOnlyTheAnswerLeaves = {"TFRMTARGIR"};

// The column heads of a window narrower than their texts: "Açıklama 60<75".
QStringList cutHeads(const QWidget& window)
{
    QStringList cut;
    for (const QHeaderView* header : window.findChildren<QHeaderView*>()) {
        if (header->orientation() != Qt::Horizontal || !header->isVisible() || !header->model()) continue;
        for (int i = 0; i < header->count(); ++i) {
            if (header->isSectionHidden(i) || header->sectionSize(i) == 0) continue;
            const int need = ui::headWidth(header, i);
            if (header->sectionSize(i) < need)
                cut << QStringLiteral("%1 %2<%3")
                           .arg(header->model()->headerData(i, Qt::Horizontal).toString())
                           .arg(header->sectionSize(i))
                           .arg(need);
        }
    }
    return cut;
}

// What a failure names: the commands and the captions of the buttons.
std::string describe(shell::ZForm& screen)
{
    QStringList commands;
    for (shell::Command c : screen.commands()) commands << QString::number(int(c));
    QStringList captions;
    for (QAbstractButton* b : shownButtons(screen))
        if (!b->text().isEmpty()) captions << b->text();
    return str(" commands " + commands.join(",") + " buttons " + captions.join("|"));
}

} // namespace

TEST_F(ScreenWalk, EveryScreenFitsOpensCentredNamesItsKeysAndLeavesThroughItsExit)
{
    ASSERT_TRUE(kOnOfficeDisplay) << "the walk needs the offscreen platform";
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(display.size(), kOfficeDisplay);

    auto& registry = shell::ScreenRegistry::instance();
    const QWidget* walked = nullptr;
    Watchdog watchdog(walked);
    int walkedScreens = 0;
    int namedKeys = 0;
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(str(name));
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        walked = screen;

        // The smallest the window can be fits the display with its title bar and borders.
        const QSize least =
            screen->minimumSizeHint().expandedTo(screen->minimumSize()).grownBy(ui::kAssumedWindowFrame);
        EXPECT_LE(least.width(), display.width());
        EXPECT_LE(least.height(), display.height());
        if (kNeedAnotherDatabase.contains(name)) continue;

        screen->show();
        settle();
        if (!screen->isVisible()) {
            ADD_FAILURE() << "does not open";
            continue;
        }
        ++walkedScreens;
        // The window as the window manager shows it: with the frame the platform has not told.
        EXPECT_EQ(ui::windowFrame(screen), ui::kAssumedWindowFrame);
        const QRect frame = ui::outerGeometry(screen);
        EXPECT_TRUE(display.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                             << frame.height();
        EXPECT_LE(std::abs(frame.center().x() - display.center().x()), 1) << "left " << frame.x();
        EXPECT_LE(std::abs(frame.center().y() - display.center().y()), 1) << "top " << frame.y();
        // A title, whole in the title bar; its column heads as wide as their texts.
        EXPECT_FALSE(screen->windowTitle().trimmed().isEmpty()) << "no title";
        EXPECT_LE(ui::titleWidth(screen), screen->width()) << str(screen->windowTitle());
        EXPECT_EQ(str(cutHeads(*screen).join(" | ")), "");
        EXPECT_FALSE(shownButtons(*screen).isEmpty()) << "no buttons";

        for (QAbstractButton* b : shownButtons(*screen)) {
            SCOPED_TRACE(str(b->text()));
            const QString named = namedKey(b->text());
            const int bound = screen->keyOfButton(b);
            if (!named.isEmpty()) {
                ++namedKeys;
                EXPECT_EQ(str(shell::ZForm::keyName(bound).toUpper()), str(named.toUpper()));
            }
            // A button a key runs, on the page in view, is wholly in view.
            if (bound != 0 && b->isVisible()) {
                const QRect inWindow(b->mapTo(screen, QPoint(0, 0)), b->size());
                EXPECT_TRUE(screen->rect().contains(inWindow));
                EXPECT_EQ(b->visibleRegion().boundingRect(), b->rect());
            }
        }

        // A screen that saves nothing (a list, a detail) leaves by its exit on Esc; one that saves
        // leaves by its exit or its cancel. The title-bar close runs that way out.
        const bool saves = screen->hasCommand(shell::Command::Save);
        const shell::Command wayOut = screen->hasCommand(shell::Command::Exit) ? shell::Command::Exit
                                                                                : shell::Command::Cancel;
        if (kOnlyTheAnswerLeaves.contains(name)) {
            EXPECT_FALSE(screen->hasCommand(wayOut));
            screen->close();
            EXPECT_TRUE(screen->isVisible());
            screen->closeFromButton(false);
            walked = nullptr;
            continue;
        }
        if (!saves) {
            EXPECT_TRUE(screen->hasCommand(shell::Command::Exit)) << "no exit;" << describe(*screen);
        } else {
            EXPECT_TRUE(screen->hasCommand(wayOut)) << "no way out;" << describe(*screen);
        }
        int leaves = 0;
        const auto counting = QObject::connect(screen, &shell::ZForm::commandStarted,
                                               [&leaves, wayOut](shell::Command c) {
                                                   if (c == wayOut) ++leaves;
                                               });
        screen->close();
        settle();
        EXPECT_FALSE(screen->isVisible()) << "the title-bar close left it open;" << describe(*screen);
        EXPECT_EQ(leaves, 1) << "the title-bar close";
        if (screen->isVisible()) screen->closeFromButton(false);

        if (screen->hasCommand(shell::Command::Exit)) {
            screen->show();
            settle();
            ASSERT_TRUE(screen->isVisible());
            QWidget* focus = screen->focusWidget() ? screen->focusWidget() : screen;
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(focus, &esc);
            settle();
            EXPECT_FALSE(screen->isVisible()) << "Esc left it open";
            EXPECT_EQ(leaves, 2) << "Esc";
            if (screen->isVisible()) screen->closeFromButton(false);
        }
        QObject::disconnect(counting);
        walked = nullptr;
    }
    EXPECT_GT(walkedScreens, 100);
    // The captions that name keys were seen (a walk that found none would check nothing).
    EXPECT_GT(namedKeys, 30);
}

TEST_F(ScreenWalk, AScreenOpensCentredOverTheWindowThatOpensIt)
{
    auto& registry = shell::ScreenRegistry::instance();
    // An opener away from the middle of the display, like a list the clerk moved aside.
    QWidget opener;
    opener.resize(900, 600);
    opener.move(20, 40);
    opener.show();
    opener.activateWindow();
    settle();
    ASSERT_TRUE(opener.isVisible());
    for (const char* name : {"TFRMSICBIL", "TFRMSYSTEM"}) {
        SCOPED_TRACE(name);
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        screen->setParent(&opener, screen->windowFlags());
        screen->show();
        settle();
        ASSERT_TRUE(screen->isVisible());
        const QPoint off = screen->frameGeometry().center() - opener.frameGeometry().center();
        EXPECT_LE(std::abs(off.x()), 1) << off.x();
        EXPECT_LE(std::abs(off.y()), 1) << off.y();
        screen->closeFromButton(false);
        screen->setParent(nullptr, screen->windowFlags());
    }
}

TEST_F(ScreenWalk, TheSplashOpensInTheMiddleOfTheDisplay)
{
    shell::TFRMSPLASH splash(QStringLiteral("1.0"));
    splash.show();
    settle();
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    const QPoint off = splash.frameGeometry().center() - display.center();
    EXPECT_LE(std::abs(off.x()), 1) << off.x();
    EXPECT_LE(std::abs(off.y()), 1) << off.y();
}

namespace {

// Where a screen shows or takes a date in another form than the Turkish "10.04.2024": a date box
// that is no date field of the kit, a date field with another mask, a date picker with another
// format, a date shown with slashes in a box, a label or the first rows of a grid.
QStringList dateFormFindings(QWidget& screen)
{
    static const QRegularExpression dateMask(QStringLiteral("^[09]{2}[./-][09]{2}[./-][09]{4}"));
    static const QRegularExpression slashDate(QStringLiteral("\\b\\d{1,2}/\\d{1,2}/\\d{4}\\b"));
    QStringList findings;
    const auto name = [](const QObject* o) {
        return o->objectName().isEmpty() ? QString(o->metaObject()->className()) : o->objectName();
    };
    for (QLineEdit* edit : screen.findChildren<QLineEdit*>()) {
        if (qobject_cast<QDateEdit*>(edit->parentWidget())) continue;
        const QString mask = edit->inputMask();
        if (shell::dateFieldOf(edit)) {
            if (!mask.isEmpty() && mask != shell::kDateMask) findings << "date field mask " + mask;
        } else if (dateMask.match(mask).hasMatch()) {
            findings << "a date box that is no date field: " + mask;
        }
        if (slashDate.match(edit->displayText()).hasMatch()) findings << "box shows " + edit->displayText();
    }
    for (QDateEdit* picker : screen.findChildren<QDateEdit*>())
        if (picker->displayFormat() != shell::kDateFormat) findings << "date picker " + picker->displayFormat();
    for (QLabel* label : screen.findChildren<QLabel*>())
        if (slashDate.match(label->text()).hasMatch()) findings << name(label) + " shows " + label->text();
    for (QAbstractItemView* view : screen.findChildren<QAbstractItemView*>()) {
        const QAbstractItemModel* model = view->model();
        if (!model) continue;
        for (int r = 0; r < std::min(model->rowCount(), 20); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QString text = model->index(r, c).data().toString();
                if (slashDate.match(text).hasMatch()) findings << "grid shows " + text;
            }
    }
    return findings;
}

} // namespace

TEST_F(ScreenWalk, EveryDateIsShownAndTypedInTheTurkishForm)
{
    ASSERT_TRUE(kOnOfficeDisplay) << "the walk needs the offscreen platform";
    auto& registry = shell::ScreenRegistry::instance();
    const QWidget* walked = nullptr;
    Watchdog watchdog(walked);
    int dateFields = 0;
    for (const QString& name : registry.names()) {
        SCOPED_TRACE(str(name));
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        walked = screen;
        const bool opens = !kNeedAnotherDatabase.contains(name);
        if (opens) {
            screen->show();
            settle();
        }
        for (QLineEdit* edit : screen->findChildren<QLineEdit*>())
            if (shell::dateFieldOf(edit)) ++dateFields;
        EXPECT_EQ(str(dateFormFindings(*screen).join(" | ")), "");
        if (opens && screen->isVisible()) screen->closeFromButton(false);
        settle();
        walked = nullptr;
    }
    // The walk saw the date fields (one that found none would check nothing).
    EXPECT_GT(dateFields, 20);
}

namespace {

// The commands a reading aside may leave with nothing to work on: search in the list, change,
// delete, print.
const QList<shell::Command> kCommandsOnTheRows = {shell::Command::Search, shell::Command::Change,
                                                  shell::Command::Delete, shell::Command::Print};

// Commands that read what they work on themselves, and so stay open after "Vazgeç": the
// collection lists print the selection anew with a progress window of their own, whatever the grid
// holds.
const QList<QPair<QString, shell::Command>> kReadOnTheirOwn = {{"TFRMTHSLIST2", shell::Command::Print},
                                                               {"TFRMTHSLIST3", shell::Command::Print}};

} // namespace

// Every screen that reads aside when it opens, opened twice: once read to the end, then with
// "Vazgeç" at its reading. After the stop it answers (it is up, and Esc leaves it), and each of
// its commands on the rows that was open after the completed reading is closed, saying why; the
// reading once completed opens them again.
TEST_F(ScreenWalk, AfterVazgecEveryReadingAsideClosesTheCommandsOnItsRowsSayingWhy)
{
    auto& registry = shell::ScreenRegistry::instance();
    const QWidget* walked = nullptr;
    Watchdog watchdog(walked);
    // The lists read as soon as they open.
    const QString listing = shell::globalSettings().registry.RSOR;
    shell::globalSettings().registry.RSOR = "A";
    QStringList readers;
    int closed = 0;
    for (const QString& name : registry.names()) {
        if (kNeedAnotherDatabase.contains(name) || kOnlyTheAnswerLeaves.contains(name)) continue;
        SCOPED_TRACE(str(name));
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        walked = screen;
        const QString reading = screen->windowTitle() + " okunuyor...";
        bool readAside = false;
        {
            progress::ScriptedProgress toTheEnd([&](const QString& text, qint64, qint64) {
                if (text == reading) readAside = true;
                return true;
            });
            screen->show();
            settle();
        }
        if (!readAside || !screen->isVisible()) {
            if (screen->isVisible()) screen->closeFromButton(false);
            settle();
            walked = nullptr;
            continue;
        }
        readers << name;
        QList<shell::Command> open;
        for (shell::Command c : kCommandsOnTheRows)
            if (screen->hasCommand(c) && screen->commandAvailable(c) && !kReadOnTheirOwn.contains(qMakePair(name, c)))
                open << c;
        screen->closeFromButton(false);
        settle();

        bool stopped = false;
        {
            progress::ScriptedProgress vazgec([&](const QString& text, qint64, qint64) {
                if (text != reading) return true;
                stopped = true;
                return false;
            });
            screen->show();
            settle();
        }
        ASSERT_TRUE(stopped);
        ASSERT_TRUE(screen->isVisible());
        for (shell::Command c : open) {
            SCOPED_TRACE(int(c));
            EXPECT_FALSE(screen->commandAvailable(c)) << "open after Vazgeç;" << describe(*screen);
            EXPECT_EQ(str(shell::disabledReason(screen->commandButton(c))), str(shell::kReadStoppedReason));
            ++closed;
        }
        if (screen->hasCommand(shell::Command::Exit)) {
            QWidget* focus = screen->focusWidget() ? screen->focusWidget() : screen;
            QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(focus, &esc);
            settle();
            EXPECT_FALSE(screen->isVisible()) << "Esc after Vazgeç left it open";
        }
        if (screen->isVisible()) screen->closeFromButton(false);
        settle();

        // Read to the end again: what the stop closed is open again.
        {
            progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
            screen->show();
            settle();
        }
        for (shell::Command c : open) {
            SCOPED_TRACE(int(c));
            EXPECT_TRUE(screen->commandAvailable(c)) << "closed after a completed reading";
        }
        if (screen->isVisible()) screen->closeFromButton(false);
        settle();
        walked = nullptr;
    }
    shell::globalSettings().registry.RSOR = listing;
    // The lists read aside were met, and commands of theirs were seen closed (a walk that met
    // none would check nothing).
    for (const char* list :
         {"TFRMTHKLST", "TFRMTHKLIST1", "TFRMTHKLIST2", "TFRMTHKLIST3", "TFRMTHSLIST2", "TFRMTHSLIST3", "TFRMBORCLIST1"})
        EXPECT_TRUE(readers.contains(list)) << list << " not read aside at opening; read: " << str(readers.join(' '));
    EXPECT_GE(closed, 7);
}

TEST_F(ScreenWalk, TheMainWindowsStatusFieldsShowTheirWholeTexts)
{
    shell::TFRMMENU window(*controller, shell::globalSettings());
    window.refresh();
    window.LUSRACK->setText(QStringLiteral("ABDURRAHMAN ÇAĞLAYANGİL"));
    window.showMaximized();
    // The longest hint a grid gives: the definition grids' with every key.
    shell::StatusHint::instance().show(
        &window, QStringLiteral("Ins: Yeni Satır   Ctrl+Del: Satırı Sil   Enter: Hücreyi Onayla   "
                                "Esc: Satırdaki Değişiklikten Vazgeç"));
    settle();
    EXPECT_GE(window.width(), kOfficeDisplay.width() - 4);
    QList<const QLabel*> shown = {window.LHINT};
    for (const QLabel* field : window.statusBar()->findChildren<QLabel*>()) shown << field;
    int fields = 0;
    for (const QLabel* field : shown) {
        if (!field->isVisible() || field->text().isEmpty()) continue;
        ++fields;
        SCOPED_TRACE(str(field->text()));
        EXPECT_GE(field->contentsRect().width(), field->fontMetrics().horizontalAdvance(field->text()));
    }
    EXPECT_GE(fields, 8);
    shell::StatusHint::instance().clear(&window);
}

TEST_F(ScreenWalk, ThePrintPreviewOpensWholeOnTheDisplay)
{
    const report::PageModel pages =
        report::SampleListReport(report::HeaderInfo{}).render(report::SampleListReport::demoRows(3));
    QPrinter printer;
    report::ScriptedPrintDialogs dialogs;
    report::PreviewWindow preview(pages, printer, dialogs);
    preview.show();
    settle();
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame = ui::outerGeometry(&preview);
    EXPECT_TRUE(display.contains(frame)) << frame.x() << "," << frame.y() << " " << frame.width() << "x"
                                         << frame.height();
    EXPECT_LE(std::abs(frame.center().y() - display.center().y()), 1) << "top " << frame.y();
    preview.close();
}

// Message boxes built from data open whole on the display too, each with its rows in a window of
// their own: the declaration run's F5 note on the properties a large holder's save skipped (2,503
// buildings over two years; the note once listed them all in its box, 30,082 characters and
// 8,834 px tall) says how many and which years in its box; the sale reversal's refusal for what
// happened since the sale (a plot sold on 2,000 times; its box once held a line per later sale)
// says how many. So do the title-deed transfer's faulty chosen rows (2,000 rows of a large
// estate), the accounting transfer's accounts to define first (every revenue code of a busy
// day), the declaration run's properties it could not value (a large holder's 3,000) and the
// collection save's lines another desk took (a large holder's receipt of 10,012 lines; its box
// once named every one). Every window fits, and the list holds every row.
TEST_F(ScreenWalk, MessageBoxesBuiltFromDataOpenWholeOnTheDisplay)
{
    const QRect display = QGuiApplication::primaryScreen()->availableGeometry();
    QList<QPair<qint64, int>> skipped;
    for (qint64 n = 1; n <= 2503; ++n) skipped << qMakePair(n, 2023) << qMakePair(n, 2024);
    const declarations::SkippedNote skippedNote = declarations::alreadyDeclaredNote(skipped);

    property::ReversalOutcome refused;
    refused.problem = property::ReversalProblem::MovedOn;
    for (int n = 1; n <= 2000; ++n)
        refused.rows << QStringLiteral("Satış Fiş No: %1 - Tarih: 05.03.2024 - Satıcı: %2 AHMET YILMAZ - Alıcı: %3 "
                                       "AYŞE KAYA")
                            .arg(n + 1)
                            .arg(n)
                            .arg(n + 1);
    refused.message = property::reversalProblemMessage(refused.problem) + "\n" + refused.rows.join('\n');
    const property::ReversalNote reversal = property::reversalNote(refused);

    QStringList faulty;
    for (int n = 1; n <= 2000; ++n)
        faulty << QStringLiteral("Ada %1 Parsel 7: Yüzölçümü sıfır veya eksi (-500,25), Hisse paydan büyük (3/2)").arg(n);
    QStringList gaps;
    for (int n = 1; n <= 500; ++n)
        gaps << QStringLiteral("Gelir hesabı 2/%1 EMLAK VERGİSİ GECİKME ZAMMI için muhasebe kodu").arg(n, 3, 10, QLatin1Char('0'));

    QStringList notValued;
    for (int n = 1; n <= 3000; ++n)
        notValued << QStringLiteral("Zerpa No: %1 - Alan veya oran hesaplanamayacak kadar büyük.").arg(n);
    collections::SaveResult linesTaken;
    linesTaken.outcome = collections::SaveOutcome::LinesNotOpen;
    for (int n = 0; n < 10012; ++n) linesTaken.lines << QStringLiteral("%1/%2 01").arg(2020 + n % 5).arg(1 + n % 2);
    linesTaken.reason = QStringLiteral("Kayıt başka bir masada kilitli.");
    const collections::SaveNote takenNote = collections::saveNote(linesTaken);

    struct Case {
        const char* name;
        QString text;
        QString title;
        QStringList rows;
        QString firstRow;
    };
    const Case cases[] = {
        {"declaration run's skipped rows", skippedNote.text, declarations::kAlreadyDeclaredTitle, skippedNote.rows,
         QStringLiteral("Zerpa No 1: 2023, 2024")},
        {"sale reversal's later sales", reversal.text, property::kLaterChangesTitle, reversal.rows, refused.rows.first()},
        {"title-deed transfer's faulty rows", property::faultyChosenMessage(faulty.size()), property::kFaultyChosenTitle,
         faulty, faulty.first()},
        {"accounting transfer's accounts to define", accounting::journalGapsMessage(gaps), accounting::kJournalGapsTitle,
         gaps, gaps.first()},
        {"declaration run's properties not valued", declarations::kNotValuedMessage.arg(notValued.size()),
         declarations::kNotValuedTitle, notValued, notValued.first()},
        {"collection save's lines taken elsewhere", takenNote.text, collections::kLinesNotOpenTitle, takenNote.rows,
         QStringLiteral("2020/1 01")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        std::unique_ptr<QMessageBox> box(shell::messageBox(nullptr, QMessageBox::Warning, k.text));
        box->show();
        settle();
        QRect frame = ui::outerGeometry(box.get());
        EXPECT_TRUE(display.contains(frame)) << frame.width() << "x" << frame.height();
        box->close();

        std::unique_ptr<QDialog> list(shell::rowsWindow(nullptr, k.title, k.rows));
        list->show();
        settle();
        frame = ui::outerGeometry(list.get());
        EXPECT_TRUE(display.contains(frame)) << frame.width() << "x" << frame.height();
        auto* rows = list->findChild<QListWidget*>(QStringLiteral("rows"));
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(rows->count(), k.rows.size());
        EXPECT_EQ(rows->item(0)->text(), k.firstRow);
        list->close();
    }
    // The reversal's box names the count, never the lines.
    EXPECT_TRUE(reversal.text.contains(QStringLiteral("2000"))) << reversal.text.toStdString();
    EXPECT_FALSE(reversal.text.contains(QStringLiteral("Satış Fiş No:")));
    EXPECT_EQ(reversal.rows.size(), 2000);
}

namespace {

// A few rows in the lists the screens read as they open: two desks, a neighbourhood with its
// street, a taxpayer and two of the day's collections.
void addRowsTheScreensShow(db::Connection& c)
{
    c.exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (1, 'MERKEZ VEZNE', 'A', 100)");
    c.exec("INSERT INTO VEZNE (VEZNO, VEZNE, SERI, MAKNO) VALUES (2, 'ŞUBE VEZNESİ', 'B', 200)");
    c.exec("INSERT INTO MAHALLE (TUR, MKOD, MAHALLE) VALUES ('2', 1, 'MERKEZ')");
    c.exec("INSERT INTO CADDE (TUR, CKOD, MKOD, CADDE, DEGER) VALUES ('2', 1, 1, 'ATATÜRK CADDESİ', 10)");
    c.exec("INSERT INTO SICIL (TEKSICNO, TUR, ADI, SOYADI) VALUES (101, 'G', 'AHMET', 'YILMAZ')");
    c.exec("INSERT INTO MUKELLEF (MUKNO, TEKSICNO, DURKOD) VALUES (1, 101, 'N')");
    for (const auto& [THSFISNO, TUTAR] : {std::pair{1, 10.5}, std::pair{2, 20.0}})
        c.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, THSTUR, VEZNO, USRNO, "
               "IRSNO) VALUES ('2', :F, 101, 1, CURRENT_DATE, 'N', :T, :M, 'N', 1, 1, 0)",
               {{"F", THSFISNO}, {"T", TUTAR}, {"M", 6 + THSFISNO}});
}

// The width the head of a column needs as the head row draws it now: in bold where it highlights
// the selection and the selection touches the column.
int drawnHeadWidth(const QTableView& grid, int column)
{
    const QHeaderView* header = grid.horizontalHeader();
    QStyleOptionHeader option;
    option.initFrom(header);
    option.orientation = Qt::Horizontal;
    option.section = column;
    option.text = header->model()->headerData(column, Qt::Horizontal).toString();
    QFont font = header->font();
    const QItemSelectionModel* selection = grid.selectionModel();
    bool touched = false;
    if (selection)
        for (const QModelIndex& i : selection->selectedIndexes()) touched = touched || i.column() == column;
    font.setBold(header->highlightSections() && touched);
    option.fontMetrics = QFontMetrics(font);
    return header->style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), header).width();
}

} // namespace

// Every grid of every screen holds three rows in view (a grid squeezed by the rest of its window
// showed one row and a scroll bar beside it: "TAHAKKUK HESABI" of the declaration run), and a grid
// with rows shows each column head whole once a row of it is chosen: a head row that highlights the
// selection draws the heads the chosen row touches in bold ("Vezne Açıklaması" of the desk choice,
// the street grid's "CADDE / SOKAK ADI" were cut then).
TEST_F(ScreenWalk, EveryGridHoldsThreeRowsAndItsHeadsWholeWithARowChosen)
{
    addRowsTheScreensShow(shell::DM().main());
    auto& registry = shell::ScreenRegistry::instance();
    const QWidget* walked = nullptr;
    Watchdog watchdog(walked);
    QStringList withRows;
    int grids = 0;
    for (const QString& name : registry.names()) {
        if (kNeedAnotherDatabase.contains(name) || kOnlyTheAnswerLeaves.contains(name)) continue;
        SCOPED_TRACE(str(name));
        shell::ZForm* screen = registry.screen(name);
        ASSERT_NE(screen, nullptr);
        walked = screen;
        {
            progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
            screen->show();
            settle();
        }
        for (QTableView* grid : screen->findChildren<QTableView*>()) {
            if (!grid->isVisible() || !grid->model() || grid->window() != screen) continue;
            SCOPED_TRACE(str(grid->objectName()));
            ++grids;
            const int row = grid->verticalHeader()->defaultSectionSize();
            EXPECT_GE(grid->viewport()->height(), 3 * row) << "a grid that holds fewer than three rows";
            if (grid->model()->rowCount() == 0) continue;
            withRows << name;
            grid->setCurrentIndex(grid->model()->index(0, 0));
            grid->selectRow(0);
            settle();
            const QHeaderView* header = grid->horizontalHeader();
            for (int c = 0; c < header->count(); ++c) {
                if (header->isSectionHidden(c) || header->sectionSize(c) == 0) continue;
                EXPECT_GE(header->sectionSize(c), drawnHeadWidth(*grid, c))
                    << str(header->model()->headerData(c, Qt::Horizontal).toString());
            }
        }
        if (screen->isVisible()) screen->closeFromButton(false);
        settle();
        walked = nullptr;
    }
    EXPECT_GT(grids, 100);
    // The grids of the named screens were met with rows (a walk that chose none would check nothing).
    for (const char* name : {"TFRMVEZ", "TFRMMAHCAD"})
        EXPECT_TRUE(withRows.contains(name)) << name << "; with rows: " << str(withRows.join(' '));
}

// The collection dispatch list ("TAHSİLAT İRSALİYESİ") listed with its "Sorgula", where the office
// does not list at once: the figure under the vouchers is their total, captioned so, not a bare "0"
// that read as the count of the two rows above it.
TEST_F(ScreenWalk, TheDispatchListsFigureUnderItsRowsIsTheirTotalCaptionedSo)
{
    addRowsTheScreensShow(shell::DM().main());
    ASSERT_NE(shell::globalSettings().registry.RSOR, QStringLiteral("A"));
    auto* list = shell::ScreenRegistry::instance().screenAs<collections::TFRMTHSLIST2>("TFRMTHSLIST2");
    ASSERT_NE(list, nullptr);
    const progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
    list->show();
    settle();
    list->SBISLEM->click();
    settle();
    ASSERT_EQ(list->DBGrid1->model()->rowCount(), 2);
    EXPECT_EQ(str(list->STTOPTHS->text()), "30,50");
    const QWidget* box = list->STTOPTHS->parentWidget();
    bool captioned = false;
    for (const QLabel* label : box->findChildren<QLabel*>())
        captioned = captioned || (label != list->STTOPTHS && label->text().trimmed() == QStringLiteral("TOPLAM") &&
                                  label->isVisible() && label->geometry().right() <= list->STTOPTHS->geometry().left());
    EXPECT_TRUE(captioned) << "no \"TOPLAM\" before the figure";
    list->closeFromButton(false);
}

// "Yıl Oluştur" of the streets' values ("CADDE/SOKAK M2 DEĞERLERİ"), the year typed into its prompt
// and taken with Enter: the values window stays open on the year it made, with its streets' values
// (it closed with the prompt).
TEST_F(ScreenWalk, YearCreationKeepsTheValuesWindowOpenOnTheYearItMade)
{
    addRowsTheScreensShow(shell::DM().main());
    auto* values = shell::ScreenRegistry::instance().screenAs<definitions::TFRMCDEGTAN>("TFRMCDEGTAN");
    ASSERT_NE(values, nullptr);
    values->show();
    settle();
    ASSERT_TRUE(values->isVisible());
    QString prompt;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* w = qobject_cast<shell::ZForm*>(QApplication::activeModalWidget());
        if (!w || w == values) return;
        prompt = w->objectName();
        auto* year = w->findChild<QLineEdit*>(QStringLiteral("MEYIL"));
        if (!year) return;
        year->setText(QStringLiteral("2022"));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(year, &enter);
    });
    answer.start(5);
    const progress::ScriptedProgress toTheEnd([](const QString&, qint64, qint64) { return true; });
    values->YilOlustur->trigger();
    settle();
    answer.stop();
    EXPECT_EQ(str(prompt), "TFRMYLGIR");
    EXPECT_TRUE(messages.texts().isEmpty()) << str(messages.texts().join('\n'));
    EXPECT_TRUE(values->isVisible()) << "the values window closed with the year prompt";
    ASSERT_NE(values->YilListe->currentItem(), nullptr);
    EXPECT_EQ(str(values->YilListe->currentItem()->text()), "2022");
    EXPECT_EQ(values->DegerGrid->rowCount(), 1);
    if (values->isVisible()) values->closeFromButton(false);
}
