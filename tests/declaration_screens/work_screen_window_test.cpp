#include "declaration_screens/tfrmbeylst.h"
#include "declaration_screens/work_screen_operations.h"
#include "declaration_screens/work_screen_registration.h"
#include "work_screen_fixture.h"

#include "property/land_registry_screens.h"
#include "property/property_api.h"
#include "property/tfrmarazibil.h"
#include "property/tfrmarsabil.h"
#include "property/tfrmbinabil.h"
#include "property/tfrmekopya.h"
#include "property/tfrmekopya1.h"
#include "property/tfrmemdeglst.h"
#include "property/tfrmhisse.h"
#include "property/tfrmpafara.h"
#include "property/tfrmtakbis.h"
#include "property/tfrmtakbis1.h"
#include "property/tfrmzerpat.h"
#include "property/tfrmzerpat1.h"
#include "property/tfrmzrplist.h"
#include "registry/pick.h"
#include "shell/screen_registry.h"
#include "stand_ins.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QMouseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>
#include <QApplication>

using namespace declaration_screens;

namespace {

using stand_ins::Opened;

// A registered screen that records its opening and returns at once with a scripted result.
class StandIn : public shell::ZForm {
public:
    StandIn(QString name, QList<Opened>& log, std::function<void(StandIn&)> result)
        : name_(std::move(name)), log_(log), result_(std::move(result))
    {
    }
    int exec() override
    {
        // A window handed nothing: only its opening is recorded.
        log_.append(Opened{name_, 0, {}});
        // Runs after the opening is logged, so whatever the callback does to the window cannot
        // hide that it was opened.
        if (result_) result_(*this);
        return 0;
    }

private:
    QString name_;
    QList<Opened>& log_;
    std::function<void(StandIn&)> result_;
};

// Shared ground for the tests: one database, one settings object and one log per test. Tests
// change the settings after the window is built and expect the window to follow, because it works
// on this same object and not on a snapshot.
class WorkScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Qt widgets need a QApplication, so this comes before anything that could create a
        // window. The database is opened anew for each test, which lets a test delete or insert
        // rows without touching the next one.
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        work_fixture::addTown(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        // The tests start in list mode, "U", where the window shows all the taxpayers; "K" is
        // record mode, where the list stays empty until a search. UYRDUR "H" keeps the debt notice
        // quiet, and the debt test turns it on with "E".
        settings.registry.SORDRM = "U";
        settings.registry.UYRDUR = "H";
    }
    void TearDown() override
    {
        stand_ins::closeLaterDoors();
        // The runners installed below capture this fixture, so they are replaced by empty ones
        // before it is destroyed; a later call would otherwise reach a dead object.
        property::setEditorRunner({});
        property::setWindowRunner({});
        property::setLandRegistryDialogRunner({});
        registry::setDialogRunner({});
        auto& r = shell::ScreenRegistry::instance();
        // Registered factories capture the fixture as well. Each stood-in name is taken out and
        // its earlier factory put back; a null entry means that the name was not registered
        // before, so it is left unregistered.
        for (auto it = replaced.begin(); it != replaced.end(); ++it) {
            r.unregisterScreen(it.key());
            if (it.value()) r.registerScreen(it.key(), it.value());
        }
    }
    // The property windows are opened typed: the real window is registered and a runner records
    // what it was opened on instead of showing it; a pick is made with the window's own typed pick.
    std::optional<qint64> parcelPick;                          // TFRMTAKBIS1's owner
    std::optional<property::PropertyOfTaxpayer> placePick;     // TFRMPAFARA's property
    // Registers the real property window under its name and sets the runners that record it.
    // Returns false for a name outside the table, which tells standIn to fall back to the plain
    // StandIn.
    bool propertyStandIn(const QString& name)
    {
        // The table is static and so shared by later fixtures. Its lambdas therefore take the
        // database and settings as arguments instead of capturing those of the first test that got
        // here.
        static const QHash<QString, std::function<shell::ZForm*(shell::TDM&, shell::GlobalSettings&)>> windows = {
            {"TFRMBINABIL", [](auto& d, auto& s) { return new property::TFRMBINABIL(d, s); }},
            {"TFRMARSABIL", [](auto& d, auto& s) { return new property::TFRMARSABIL(d, s); }},
            {"TFRMARAZIBIL", [](auto& d, auto& s) { return new property::TFRMARAZIBIL(d, s); }},
            {"TFRMHISSE", [](auto& d, auto& s) { return new property::TFRMHISSE(d, s); }},
            {"TFRMPAFARA", [](auto& d, auto& s) { return new property::TFRMPAFARA(d, s); }},
            {"TFRMTAKBIS", [](auto& d, auto& s) { return new property::TFRMTAKBIS(d, s); }},
            {"TFRMTAKBIS1", [](auto& d, auto& s) { return new property::TFRMTAKBIS1(d, s); }},
            {"TFRMEKOPYA", [](auto& d, auto& s) { return new property::TFRMEKOPYA(d, s); }},
            {"TFRMEKOPYA1", [](auto& d, auto& s) { return new property::TFRMEKOPYA1(d, s); }},
            {"TFRMZERPAT", [](auto& d, auto& s) { return new property::TFRMZERPAT(d, s); }},
            {"TFRMZERPAT1", [](auto& d, auto& s) { return new property::TFRMZERPAT1(d, s); }},
            {"TFRMZRPLIST", [](auto& d, auto& s) { return new property::TFRMZRPLIST(d, property::propertyListSettingsSource(s)); }},
            {"TFRMEMDEGLST", [](auto& d, auto& s) { return new property::TFRMEMDEGLST(d, s); }},
        };
        // QHash::value gives an empty function for an unknown name, which the next line tests.
        const auto make = windows.value(name);
        if (!make) return false;
        auto& r = shell::ScreenRegistry::instance();
        auto previous = r.unregisterScreen(name);
        if (!replaced.contains(name)) replaced.insert(name, previous);
        r.registerScreen(name, [this, make] { return make(dm, settings); });
        // An editor on a new property has no EMHARNO to report, so "New" is logged with the
        // taxpayer alone, while "Change" also carries the property. The menu test relies on this:
        // {"MUKNO=1", "New"} against {"Change", "EMHARNO=11", "MUKNO=1"}.
        property::setEditorRunner([this](property::PropertyEditor& e) {
            const property::PropertyEditorRequest& q = e.request();
            QStringList vars{"MUKNO=" + QString::number(q.MUKNO)};
            if (q.mode == property::EditorMode::New) vars << "New";
            else vars << "Change" << "EMHARNO=" + QString::number(q.EMHARNO);
            record(e.objectName(), vars);
        });
        // One runner serves several window types, so the type is found by dynamic_cast and its own
        // typed inputs are read. A window that matches no branch is not logged, and a test waiting
        // for one entry then fails on the log size. A new property window needs both a table row
        // above and a branch here.
        property::setWindowRunner([this](shell::ZForm& w) {
            if (auto* h = dynamic_cast<property::TFRMHISSE*>(&w)) {
                const property::DeedEntry& k = h->entry();
                record(w.objectName(), {"PAFTA=" + k.PAFTA, "ADA=" + k.ADA, "PARSEL=" + k.PARSEL, "CILT=" + k.CILT,
                                        "SAYFA=" + k.SAYFA});
            } else if (auto* p = dynamic_cast<property::TFRMPAFARA*>(&w)) {
                record(w.objectName(), {});
                // The choice is made after the opening is logged, as a user would do it; without a
                // placePick the search ends with nothing chosen.
                if (placePick) p->choose(*placePick);
            } else if (auto* c = dynamic_cast<property::PropertyCopyWindow*>(&w)) {
                record(w.objectName(),
                       {"MUKNO=" + QString::number(c->source().MUKNO), "EMHARNO=" + QString::number(c->source().EMHARNO)});
            } else if (auto* t = dynamic_cast<property::PropertyTransferWindow*>(&w)) {
                const property::PropertySubject& q = t->subject();
                record(w.objectName(), {"MUKNO=" + QString::number(q.MUKNO), "EMTUR=" + q.EMTUR,
                                        "EMHARNO=" + QString::number(q.EMHARNO)});
            } else if (auto* l = dynamic_cast<property::TFRMZRPLIST*>(&w)) {
                record(w.objectName(), {"MUKNO=" + QString::number(l->taxpayer())});
            } else if (auto* e = dynamic_cast<property::TFRMEMDEGLST*>(&w)) {
                record(w.objectName(), {"MUKNO=" + QString::number(e->taxpayer())});
            }
        });
        // Land registry windows come through a runner of their own, so they need this second set
        // of branches.
        property::setLandRegistryDialogRunner([this](shell::ZForm& w) {
            if (auto* t = dynamic_cast<property::TFRMTAKBIS*>(&w)) {
                const property::LandRegistryPerson& p = t->person();
                record(w.objectName(), {"MUKNO=" + QString::number(t->requestedTaxpayerNo()), "nationalNo=" + p.nationalNo,
                                        "name=" + p.name, "fatherName=" + p.fatherName, "birthPlace=" + p.birthPlace});
            } else if (auto* q = dynamic_cast<property::TFRMTAKBIS1*>(&w)) {
                record(w.objectName(), {});
                if (parcelPick) q->pickTaxpayer(*parcelPick);
            }
        });
        return true;
    }
    void record(const QString& name, QStringList vars)
    {
        // Sorting makes the comparison independent of the order in which inputs were collected.
        // Expected lists must be written in the same order, with capitals before small letters:
        // "MUKNO=1" stands before "birthPlace=...".
        vars.sort();
        log.append(Opened{name, 0, vars});
    }
    void standIn(const QString& name, std::function<void(StandIn&)> result = {})
    {
        if (stand_ins::laterWindowStandIn(name, log)) return;
        if (propertyStandIn(name)) return;
        auto& r = shell::ScreenRegistry::instance();
        auto previous = r.unregisterScreen(name);
        if (!replaced.contains(name)) replaced.insert(name, previous);
        r.registerScreen(name, [this, name, result] { return new StandIn(name, log, result); });
    }
    // The declaration windows (the run, the valuations, the row lists and editors, the forms, the
    // printing screen and the declaration list) as their own types.
    void standInDeclarationWindows()
    {
        typedStandIn<declarations::TFRMBEYANHES1>("TFRMBEYANHES1", stand_ins::runInputs);
        typedStandIn<declarations::TFRMBINAHES>("TFRMBINAHES", stand_ins::valuationInputs);
        typedStandIn<declarations::TFRMARSAHES>("TFRMARSAHES", stand_ins::valuationInputs);
        typedStandIn<declarations::TFRMARAZIHES>("TFRMARAZIHES", stand_ins::valuationInputs);
        typedStandIn<declarations::TFRMBNBEYLST>("TFRMBNBEYLST", stand_ins::rowListInputs);
        typedStandIn<declarations::TFRMA1BEYLST>("TFRMA1BEYLST", stand_ins::rowListInputs);
        typedStandIn<declarations::TFRMA2BEYLST>("TFRMA2BEYLST", stand_ins::rowListInputs);
        typedStandIn<declarations::TFRMBNBEYBIL>("TFRMBNBEYBIL", stand_ins::rowEditorInputs);
        typedStandIn<declarations::TFRMA1BEYBIL>("TFRMA1BEYBIL", stand_ins::rowEditorInputs);
        typedStandIn<declarations::TFRMA2BEYBIL>("TFRMA2BEYBIL", stand_ins::rowEditorInputs);
        typedStandIn<TFRMBEYBINA>("TFRMBEYBINA", stand_ins::formInputs);
        typedStandIn<TFRMBEYARSA>("TFRMBEYARSA", stand_ins::formInputs);
        typedStandIn<TFRMBEYARAZI>("TFRMBEYARAZI", stand_ins::formInputs);
        typedStandIn<TFRMBEYYAZ>("TFRMBEYYAZ", stand_ins::printingInputs);
        typedStandIn<TFRMBEYLIST>("TFRMBEYLIST", stand_ins::listInputs);
    }
    // The window's own type, recording the inputs it was handed.
    template <typename Window>
    void typedStandIn(const QString& name, typename stand_ins::TypedStandIn<Window>::Describe describe)
    {
        auto& r = shell::ScreenRegistry::instance();
        auto previous = r.unregisterScreen(name);
        if (!replaced.contains(name)) replaced.insert(name, previous);
        r.registerScreen(name, [this, name, describe] {
            return new stand_ins::TypedStandIn<Window>(dm, settings, name, log, describe);
        });
    }
    // Gives -1 when no taxpayer is current, so a failed expectation prints a number instead of
    // reading an empty value.
    static qint64 current(const TFRMBEYLST& w) { return w.currentTaxpayer() ? w.currentTaxpayer()->MUKNO : -1; }
    static QList<qint64> listed(const TFRMBEYLST& w)
    {
        QList<qint64> out;
        for (const auto& t : w.taxpayers()) out << t.MUKNO;
        return out;
    }
    // QLineEdit::setText does not emit returnPressed, so the signal that starts the search is sent
    // by hand.
    static void enter(QLineEdit* box, const QString& text)
    {
        box->setText(text);
        emit box->returnPressed();
    }
    // Ten labels in a fixed order, the five STE ones and then the five STB ones, each group ending
    // with its total. Expected lists depend on this order; QStringList(10, "0") stands for a
    // taxpayer with nothing to count.
    static QStringList counters(const TFRMBEYLST& w)
    {
        QStringList out;
        for (QLabel* l : {w.STEBN1, w.STEBN2, w.STEA1, w.STEA2, w.STETOP, w.STBBN1, w.STBBN2, w.STBA1, w.STBA2, w.STBTOP})
            out << l->text();
        return out;
    }

    // The windows and factories refer to these members, so a window must be a local of the test
    // body and be gone before the fixture is.
    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
    QList<Opened> log;
    QHash<QString, shell::ScreenRegistry::Factory> replaced;
};

// In list mode an activation reloads the list and lands on the first taxpayer. PrintingInProgress
// holds that back, so the same call has to be tried with the flag on and off from another row.
TEST_F(WorkScreenWindow, ListModeActivationTakesTheFirstTaxpayerUnlessPrinting)
{
    TFRMBEYLST w(dm, settings);
    w.show();
    EXPECT_EQ(listed(w), (QList<qint64>{1, 2, 3, 4}));
    EXPECT_EQ(current(w), 1);
    EXPECT_EQ(w.LEVADR->text(), "KIZILAY GAZİ BULVARI  No:12 D:3 ÇANKAYA");
    EXPECT_EQ(w.LDURUM->text(), "Şehit A.");
    // Year groups newest first; the 2024 counters count both saves.
    EXPECT_EQ(counters(w), (QStringList{"1", "1", "1", "1", "4", "1", "1", "1", "1", "4"}));
    EXPECT_EQ(w.DBGrid3->rowCount(), 3);
    EXPECT_EQ(w.DBGrid2->item(0, 0)->text(), "Arsa");

    // Moving to taxpayer 2, who has no declarations, must clear the counters of taxpayer 1, not
    // leave them standing.
    w.selectTaxpayerRow(1);
    EXPECT_EQ(current(w), 2);
    EXPECT_EQ(counters(w), QStringList(10, "0"));
    // The load count shows that the skipped activation did not even re-read the details; an
    // unchanged row alone could also come from a reload that found its place again.
    const int loads = w.detailLoads();

    settings.PrintingInProgress = true;
    w.activate();
    EXPECT_EQ(current(w), 2);
    EXPECT_EQ(w.detailLoads(), loads);

    settings.PrintingInProgress = false;
    w.activate();
    EXPECT_EQ(current(w), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(WorkScreenWindow, ThePropertyAndDeclarationGridsShowSeveralRowsOnAnOfficeDisplay)
{
    TFRMBEYLST w(dm, settings);
    // Showing the window gives the grids a laid-out size, without which the viewport heights below
    // would mean little.
    w.show();
    // The whole window within an office display of 1366x768, its title bar and the task bar aside.
    const int available = 768 - 60;
    // An assertion and not an expectation: if the smallest layout is higher than 708 pixels, the
    // resize cannot be honoured and the row counts would be measured at another height.
    ASSERT_LE(w.minimumSizeHint().height(), available);
    w.resize(std::min(w.width(), 1366), available);
    // The layout reacts to the resize through events, so they are handled before the heights are
    // read.
    QCoreApplication::processEvents();
    // The properties and the declarations with their years four rows at least; the taxpayer
    // list above gives way down to three.
    for (const auto& [grid, rows] : {std::pair{w.DBGrid5, 4}, {w.DBGrid2, 4}, {w.DBGrid3, 4}, {w.DBGrid1, 3}}) {
        SCOPED_TRACE(std::to_string(grid->columnCount()) + " columns");
        const int row = grid->verticalHeader()->defaultSectionSize();
        // Integer division counts whole rows: 99 pixels with rows of 25 give 3, so a partly
        // visible fourth row does not pass.
        EXPECT_GE(grid->viewport()->height() / row, rows) << grid->viewport()->height() << " / " << row;
    }
}

TEST_F(WorkScreenWindow, RecordModeSearchesKeepTheirRowsOverActivation)
{
    settings.registry.SORDRM = "K";
    TFRMBEYLST w(dm, settings);
    w.show();
    EXPECT_TRUE(w.taxpayers().isEmpty());   // nothing until the first search
    EXPECT_EQ(w.ComboBox2->currentIndex(), 1);

    // Taxpayers 1 and 4 share registry number 101, so one search gives two rows and the second can
    // be selected. Taxpayer 4 has no properties, which shows that the details follow the row.
    enter(w.Edit2, "101");
    EXPECT_EQ(listed(w), (QList<qint64>{1, 4}));
    EXPECT_EQ(w.properties().size(), 4);
    w.selectTaxpayerRow(1);
    EXPECT_EQ(current(w), 4);
    EXPECT_TRUE(w.properties().isEmpty());
    // Where list mode would go back to the first taxpayer, record mode must keep both the found
    // rows and the selected second one.
    w.activate();
    EXPECT_EQ(listed(w), (QList<qint64>{1, 4}));
    EXPECT_EQ(current(w), 4);

    // The property list is already empty on taxpayer 4, so its emptiness proves nothing about this
    // search; the unchanged load count does.
    const int loads = w.detailLoads();
    enter(w.Edit1, "3");   // registry number 0: no details loaded
    EXPECT_EQ(listed(w), (QList<qint64>{3}));
    EXPECT_EQ(w.detailLoads(), loads);
    EXPECT_TRUE(w.properties().isEmpty());
    EXPECT_EQ(w.LEVADR->text(), "");

    enter(w.Edit3, "12345678901");
    EXPECT_EQ(listed(w), (QList<qint64>{1, 4}));
    EXPECT_FALSE(w.properties().isEmpty());
    enter(w.Edit1, "99");   // a miss empties every list
    EXPECT_TRUE(w.taxpayers().isEmpty());
    EXPECT_TRUE(w.properties().isEmpty());
    EXPECT_TRUE(w.yearGroups().isEmpty());
    EXPECT_TRUE(w.declarationRows().isEmpty());
    EXPECT_EQ(counters(w), QStringList(10, "0"));

    // The mode box writes SORDRM only.
    w.ComboBox2->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
    // test sends it.
    emit w.ComboBox2->activated(0);
    EXPECT_EQ(settings.registry.SORDRM, "U");
}

TEST_F(WorkScreenWindow, ListModeSearchesLocateAndOnlyTheNumberSearchWarnsOfDebt)
{
    // Taxpayer 1 gets a debt of 1234.5 and taxpayer 2 one of 10. The amounts differ so that the
    // text of a notice tells whose debt was read: "1.234,50" or "10,00".
    work_fixture::addVoucher(dm.main(), 70, 101, 1, QDate(2024, 3, 1));
    work_fixture::addVoucher(dm.main(), 80, 102, 2, QDate(2024, 3, 1));
    work_fixture::addLine(dm.main(), 101, 1, {.VTAR = QDate(2099, 11, 30), .TUTAR = 1234.5});
    work_fixture::addLine(dm.main(), 102, 2, {.THKFISNO = 80, .VTAR = QDate(2099, 11, 30), .TUTAR = 10});
    settings.registry.UYRDUR = "E";
    TFRMBEYLST w(dm, settings);
    w.show();
    EXPECT_TRUE(messages.texts().isEmpty());   // activation never warns

    enter(w.Edit1, "2");
    EXPECT_EQ(current(w), 2);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT!  10,00 TL BORC BULUNDUĞUNDAN İŞLEM YAPAMAZSINIZ."});
    messages.clear();

    // Taxpayer 1 owes money as well, so the silence here comes from the kind of search and not
    // from a missing debt.
    enter(w.Edit2, "101");   // registry search: the first taxpayer of the person, no notice
    EXPECT_EQ(current(w), 1);
    EXPECT_TRUE(messages.texts().isEmpty());

    enter(w.Edit3, "00000000000");   // a miss keeps the row
    EXPECT_EQ(current(w), 1);
    // Text that is not a number is answered with a message of its own and leaves the current row
    // alone.
    enter(w.Edit1, "abc");
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Numara Hatalı.."});
    EXPECT_EQ(current(w), 1);
    messages.clear();

    // The dialog search: the chosen taxpayer stays current after the notice.
    standIn("TFRMMUKARA");
    registry::setDialogRunner([](shell::ZForm& dialog) {
        dialog.exec();
        return registry::TaxpayerPick{1, 101};
    });
    emit w.SB4->clicked();
    EXPECT_EQ(current(w), 1);
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT!  1.234,50 TL BORC BULUNDUĞUNDAN İŞLEM YAPAMAZSINIZ."});

    // Record mode never warns.
    messages.clear();
    // The open window reads the mode anew at the search. The same "2" that gave a notice in list
    // mode now narrows the list to one row without a word.
    settings.registry.SORDRM = "K";
    enter(w.Edit1, "2");
    EXPECT_EQ(listed(w), QList<qint64>{2});
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(WorkScreenWindow, RunWarningByLatestYearAndTheTaxpayerIsCurrentAgain)
{
    struct Case {
        int M;
        int Y;
        bool warned;
    };
    // The table fixes the rule for a latest declared year M and a working year Y: a warning is due
    // when M is not 0 and lies before Y - 1. With Y = 2024, 2023 passes and 2022 warns, while 0,
    // no declaration at all, stays silent.
    for (const Case& k : {Case{0, 2024, false}, Case{2023, 2024, false}, Case{2024, 2024, false},
                          Case{2022, 2024, true}, Case{1, 2024, true}}) {
        SCOPED_TRACE(QString("M=%1 Y=%2").arg(k.M).arg(k.Y).toStdString());
        EXPECT_EQ(previousYearMissing(k.M, k.Y), k.warned);
    }

    standInDeclarationWindows();
    dm.main().exec("DELETE FROM BEYAN WHERE MUKNO=2");
    // Makes 2022 the latest year of taxpayer 2, so against the working year 2024 the declaration
    // for 2023 is missing.
    form_fixture::addDeclaration(dm.main(), "1", 41, 2022, {{"MUKNO", 2}});
    TFRMBEYLST w(dm, settings);
    w.show();
    w.selectTaxpayerRow(1);
    emit w.SB7->clicked();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].vars, (QStringList{"InputTaxpayerNo=2", "PreviousYearWarning=true"}));
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Önceki Yıl beyanı Yapılmamıştır."});
    // List mode would take the first taxpayer when the run closes, so finding 2 here shows that
    // the screen goes back to the one it ran for.
    EXPECT_EQ(current(w), 2);

    messages.clear();
    w.selectTaxpayerRow(0);   // declared in 2024: the label hides silently
    // F9 is sent to the window itself and must lead to the same run as SB7, now for taxpayer 1.
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    QApplication::sendEvent(&w, &f9);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].vars, (QStringList{"InputTaxpayerNo=1", "PreviousYearWarning=false"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(WorkScreenWindow, VergiHesaplaAsksBeforeAndNeverMovesTheTaxpayer)
{
    standInDeclarationWindows();
    // Leaves taxpayer 2 with one building, 41, last declared in 2021, and a single VERDON row for
    // 2022 to 2025. The gap before the working year 2024 is what brings up the question.
    form_fixture::addProperty(dm.main(), "1", 41, {{"MUKNO", 2}});
    dm.main().exec("DELETE FROM BEYAN WHERE MUKNO=2");
    form_fixture::addDeclaration(dm.main(), "1", 41, 2021, {{"MUKNO", 2}});
    dm.main().exec("DELETE FROM VERDON");
    dm.main().exec("INSERT INTO VERDON (BASYIL, BITYIL) VALUES (2022, 2025)");
    TFRMBEYLST w(dm, settings);
    w.show();

    struct Case {
        bool yes;
        QString year;
        bool general;
    };
    // A yes opens the valuation for 2022 and sets GeneralDeclarationYear; a no opens it for the
    // working year 2024 and clears the flag. Taking yes first means that the second pass also
    // shows the flag being reset.
    for (const Case& k : {Case{true, "2022", true}, Case{false, "2024", false}}) {
        log.clear();
        w.selectTaxpayerRow(1);   // list mode: the activation after each screen takes the first again
        messages.answer(k.yes);
        w.valueProperty();
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].name, "TFRMBINAHES");
        EXPECT_EQ(log[0].vars, (QStringList{"InputPropertyNo=41", "InputTaxpayerNo=2", "InputYear=" + k.year}));
        EXPECT_EQ(settings.GeneralDeclarationYear, k.general);
        // The scripted answer must have been used up, which proves that the question was really
        // asked.
        EXPECT_EQ(messages.pendingAnswers(), 0);
    }
    // Declared last year: no question, the working year.
    log.clear();
    messages.clear();
    w.selectTaxpayerRow(0);
    // The third property of taxpayer 1 is a plot, so the valuation must open TFRMARSAHES and not
    // the building window.
    w.selectPropertyRow(2);
    w.valueProperty();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].name, "TFRMARSAHES");
    EXPECT_TRUE(messages.texts().isEmpty());
    // No property: nothing opens.
    log.clear();
    w.selectTaxpayerRow(2);
    w.valueProperty();
    EXPECT_TRUE(log.isEmpty());
}

// Goes through the commands that open another window and compares name and inputs with a table,
// then checks where the list stands after searches, edits and the land registry.
TEST_F(WorkScreenWindow, OpenersSetTheirInputsAndRelocate)
{
    const QStringList names = {"TFRMTHKDET", "TFRMTAHSIL", "TFRMBORCDOK", "TFRMTHKGUNC", "TFRMTAKBIS", "TFRMZRPLIST",
                               "TFRMARSABIL", "TFRMBINABIL", "TFRMEKOPYA", "TFRMZERPAT1", "TFRMHISSE", "TFRMEMDEGLST"};
    for (const QString& n : names) standIn(n);
    standInDeclarationWindows();
    standIn("TFRMTAKBIS1");
    parcelPick = 4;
    standIn("TFRMPAFARA");
    placePick = property::PropertyOfTaxpayer{1, 21};
    TFRMBEYLST w(dm, settings);
    w.show();
    // The table emits clicked() directly, which runs the handlers even on a disabled button, so
    // the enabled state has to be asserted apart from it.
    ASSERT_TRUE(w.SB11->isEnabled());
    ASSERT_TRUE(w.SB12->isEnabled());

    struct Case {
        const char* what;
        std::function<void()> run;
        QString name;
        int tag;
        QStringList vars;
    };
    const QList<Case> cases = {
        {"accruals", [&] { emit w.SB11->clicked(); }, "TFRMTHKDET", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}},
        {"collections", [&] { emit w.SB12->clicked(); }, "TFRMTAHSIL", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}},
        {"debt statement", [&] { emit w.SpeedButton3->clicked(); }, "TFRMBORCDOK", 0,
         {"StatementRegistryNo=101", "StatementTaxpayerNo=1"}},
        {"re-accrual of the selected group", [&] { w.mnYenidenTahakkuk->trigger(); }, "TFRMTHKGUNC", 0,
         {"InputSlipNo=71", "InputTaxpayerNo=1", "InputYear=2024"}},
        {"building form", [&] { w.mnBinaBildirimi->trigger(); }, "TFRMBEYBINA", 0,
         {"InputTaxpayerNo=1", "ScreenPrintingInProgress=0"}},
        {"field form", [&] { w.mnAraziBildirimi->trigger(); }, "TFRMBEYARAZI", 0,
         {"InputTaxpayerNo=1", "ScreenPrintingInProgress=0"}},
        {"printing screen", [&] { w.mnBeyanHesabi->trigger(); }, "TFRMBEYYAZ", 0,
         {"InputTaxpayerNo=1", "InputYear=2024"}},
        {"land registry", [&] { emit w.SpeedButton5->clicked(); }, "TFRMTAKBIS", 0,
         {"MUKNO=1", "birthPlace=SİVAS/04.03.1970", "fatherName=ALİ", "name=AHMET YILMAZ", "nationalNo=12345678901"}},
        {"declaration list", [&] { emit w.SpeedButton4->clicked(); }, "TFRMBEYLIST", 0,
         {"InputTaxpayerNo=1", "InputYear=2024"}},
        {"property list", [&] { emit w.SpeedButton2->clicked(); }, "TFRMZRPLIST", 0, {"MUKNO=1"}},
        {"row editor", [&] { emit w.DBGrid2->cellDoubleClicked(0, 0); }, "TFRMA1BEYBIL", 0,
         {"InputDeclarationNo=" + QString::number(w.declarationRows().value(0).BHARNO), "InputTaxpayerNo=1"}},
        {"property editor", [&] { emit w.DBGrid5->cellDoubleClicked(0, 0); }, "TFRMBINABIL", 0,
         {"Change", "EMHARNO=11", "MUKNO=1"}},
        {"new plot", [&] { w.mnZerpaEkleArsa->trigger(); }, "TFRMARSABIL", 0, {"MUKNO=1", "New"}},
        {"copy", [&] { w.mnKopyala->trigger(); }, "TFRMEKOPYA", 0, {"EMHARNO=11", "MUKNO=1"}},
        {"several to another taxpayer", [&] { w.mnCokluAktar->trigger(); }, "TFRMZERPAT1", 0,
         {"EMHARNO=11", "EMTUR=1", "MUKNO=1"}},
        {"sales", [&] { w.mnSatis->trigger(); }, "TFRMEMDEGLST", 0, {"MUKNO=1"}},
        {"co-owners of the parcel", [&] {
             w.selectPropertyRow(2);
             w.mnHisse->trigger();
         },
         "TFRMHISSE", 0, {"ADA=30", "CILT=", "PAFTA=P1", "PARSEL=5", "SAYFA="}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        log.clear();
        // The land registry command leaves this flag on, and the form windows log its value.
        // Resetting it before each case keeps the cases from depending on their order.
        settings.PrintingInProgress = false;
        k.run();
        // Exactly one entry: a command that opened nothing, or opened a second window, stops the
        // test before log[0] is read.
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].name, k.name);
        EXPECT_EQ(log[0].tag, k.tag);
        EXPECT_EQ(log[0].vars, k.vars);
    }
    // The land registry keeps the list from reloading: the taxpayer stays current after it.
    settings.PrintingInProgress = false;
    // Row 3 is taxpayer 4, so a reload would be noticed by a jump back to taxpayer 1.
    w.selectTaxpayerRow(3);
    emit w.SpeedButton5->clicked();
    EXPECT_TRUE(settings.PrintingInProgress);
    EXPECT_EQ(current(w), 4);

    settings.PrintingInProgress = false;
    emit w.SpeedButton6->clicked();   // the land-registry search chose taxpayer 4
    EXPECT_EQ(current(w), 4);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&w, &f1);   // the parcel search chose plot 21 of taxpayer 1
    EXPECT_EQ(current(w), 1);
    ASSERT_TRUE(w.currentProperty());
    EXPECT_EQ(w.currentProperty()->EMHARNO, 21);

    // The taxpayer editor: a saved new taxpayer becomes current; a cancelled change keeps the first.
    standIn("TFRMMUKBIL");
    QList<registry::TaxpayerEdit> edits;
    // Takes the place of the real editor dialog and keeps each request. A returned number means
    // saved and names the taxpayer to show; nullopt means cancelled.
    w.taxpayerEditor = [&](const registry::TaxpayerEdit& edit) -> std::optional<qint64> {
        edits << edit;
        if (edit.mode == registry::TaxpayerEditMode::New) return 3;
        return std::nullopt;
    };
    w.mnMukEkle->trigger();
    EXPECT_EQ(current(w), 3);
    // The request must carry the taxpayer current at that moment, 3, just added. After the cancel
    // the list mode rule holds again and the first taxpayer is taken.
    w.mnMukDegis->trigger();
    ASSERT_EQ(edits.size(), 2);
    EXPECT_EQ(edits[0].mode, registry::TaxpayerEditMode::New);
    EXPECT_EQ(edits[1].mode, registry::TaxpayerEditMode::Change);
    EXPECT_EQ(edits[1].taxpayerNo, 3);
    EXPECT_EQ(current(w), 1);

    // A double click on the identity number copies it.
    QApplication::clipboard()->clear();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w.LSICIL, &click);
    EXPECT_EQ(QApplication::clipboard()->text(), "12345678901");

    // A taxpayer without declarations prints the working year.
    log.clear();
    w.selectTaxpayerRow(2);
    w.mnBeyanHesabi->trigger();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].vars, (QStringList{"InputTaxpayerNo=3", "InputYear=2024"}));
}

// Covers the same rights at two levels, the enabled state of controls and the checks inside the
// handlers, and then the ways of leaving the screen.
TEST_F(WorkScreenWindow, RightsKeysAndClosing)
{
    dm.main().exec("DELETE FROM RIGHTS WHERE HNO=1");
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 113, 'H', 'H', 'H', 'H')");
    // K allows adding and D changing: with 101 set to 'E' and 'H' in these two, the menu must
    // offer the new taxpayer but not the change.
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 101, 'E', 'E', 'H', 'H')");
    settings.ETANIM.UDUR = "1";
    // Rights are read from the table into the settings by this call, so inserted rows have no
    // effect on the window until it has run. It has to be repeated after later inserts.
    settings.rights.RIGHTSAKTAR(dm.main(), 1);
    standInDeclarationWindows();
    TFRMBEYLST w(dm, settings);
    w.show();
    EXPECT_FALSE(w.SB7->isEnabled());
    EXPECT_FALSE(w.SB11->isEnabled());
    EXPECT_FALSE(w.SB12->isEnabled());
    EXPECT_TRUE(w.mnMukEkle->isEnabled());
    EXPECT_FALSE(w.mnMukDegis->isEnabled());
    EXPECT_FALSE(w.mnYenidenTahakkuk->isEnabled());
    QKeyEvent f9(QEvent::KeyPress, Qt::Key_F9, Qt::NoModifier);
    // The key goes to the window and not to the button, so a disabled SB7 alone does not prove
    // that F9 is refused.
    QApplication::sendEvent(&w, &f9);
    EXPECT_TRUE(log.isEmpty());

    // The handlers' own checks fail closed: no row for 103, 114 or 115 refuses.
    for (const char* name : {"TFRMBINABIL", "TFRMEKOPYA", "TFRMZERPAT"}) standIn(name);
    w.mnZerpaEkleBina->trigger();
    w.mnKopyala->trigger();
    w.mnTekAktar->trigger();
    EXPECT_TRUE(log.isEmpty());
    EXPECT_EQ(messages.texts(), (QStringList{"DİKKAT! Zerpa Kayıt Yetkiniz Yoktur.", "DİKKAT! Zerpa Kayıt Yetkiniz Yoktur.",
                                             "DİKKAT! Mükellef Kopyalama Yetkiniz Yoktur."}));
    // With logins off only an explicit "H" refuses; "H" on 115's delete letter alone still transfers.
    settings.ETANIM.UDUR = "0";
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 115, 'E', 'E', 'E', 'H')");
    // 114 has 'H' in its change letter D, so copying is refused, while the building editor opens
    // although 103 still has no row. That gives two openings and one message.
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 114, 'E', 'E', 'H', 'E')");
    settings.rights.RIGHTSAKTAR(dm.main(), 1);
    messages.clear();
    w.mnTekAktar->trigger();
    w.mnKopyala->trigger();
    w.mnZerpaEkleBina->trigger();
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[0].name, "TFRMZERPAT");
    EXPECT_EQ(log[1].name, "TFRMBINABIL");
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Zerpa Kayıt Yetkiniz Yoktur."});

    // A close request leaves as Çıkış does; Çıkış ends the menu loop, the switch hands over.
    settings.SwitchFamilyLayout = true;
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.SwitchFamilyLayout);
    w.show();
    settings.SwitchFamilyLayout = true;
    emit w.SB8->clicked();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.SwitchFamilyLayout);
    w.show();
    // The flag is false from the step before, so the true comes from this button, which also
    // stores the layout in BEYFRM.
    emit w.SpeedButton1->clicked();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(settings.SwitchFamilyLayout);
    EXPECT_EQ(settings.registry.BEYFRM, "1");
    EXPECT_TRUE(w.accepted());
}

TEST_F(WorkScreenWindow, LaterSubsystemsStayDisabledUntilTheyRegister)
{
    // Makes sure that no later window is registered when the screen is first shown.
    stand_ins::closeLaterDoors();
    TFRMBEYLST w(dm, settings);
    w.show();
    EXPECT_FALSE(w.SB11->isEnabled());
    EXPECT_FALSE(w.SB12->isEnabled());
    EXPECT_FALSE(w.SpeedButton3->isEnabled());
    EXPECT_FALSE(w.mnYenidenTahakkuk->isEnabled());
    EXPECT_TRUE(w.mnYenidenTahakkuk->isVisible());
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    // The command is tried with no window to open. The last check of this test accepts a single
    // message, so this key press must not add one.
    QApplication::sendEvent(&w, &f8);

    // Collections go by either of two names: here TFRMTAHS alone is registered and SB12 opens it,
    // while other tests register TFRMTAHSIL.
    for (const char* name : {"TFRMTHKDET", "TFRMTAHS", "TFRMBORCDOK", "TFRMTHKGUNC"}) standIn(name);
    // The open window looks at the registry again on activation, so subsystems that register later
    // become usable without building the screen anew.
    w.activate();
    EXPECT_TRUE(w.SB11->isEnabled());
    EXPECT_TRUE(w.SB12->isEnabled());
    EXPECT_TRUE(w.SpeedButton3->isEnabled());
    EXPECT_TRUE(w.mnYenidenTahakkuk->isEnabled());
    emit w.SB12->clicked();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].name, "TFRMTAHS");

    // "Yeniden Tahakkuk Oluştur" needs the change letter of 113 with logins on.
    dm.main().exec("DELETE FROM RIGHTS WHERE HNO=1");
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 113, 'E', 'E', 'H', 'E')");
    dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, 111, 'E', 'E', 'E', 'E')");
    settings.ETANIM.UDUR = "1";
    settings.rights.RIGHTSAKTAR(dm.main(), 1);
    w.activate();
    EXPECT_FALSE(w.mnYenidenTahakkuk->isEnabled());
    EXPECT_TRUE(w.SB11->isEnabled());
    // Called directly to reach the check inside the handler. It must refuse with a message, and
    // the log must keep its single entry from the collections window.
    w.reaccrue();
    EXPECT_EQ(log.size(), 1);
    EXPECT_EQ(messages.texts(), QStringList{shell::kNoRightMessage});
}

// Checks the function keys one by one; a key that opens two windows or closes the screen fails.
// The searches return without a pick, so they do not move the list.
TEST_F(WorkScreenWindow, KeysReachTheirCommands)
{
    for (const char* name : {"TFRMTHKDET", "TFRMTAHSIL", "TFRMMUKARA", "TFRMPAFARA"}) standIn(name);
    standInDeclarationWindows();
    // The search dialog's stand-in is no search dialog: it is shown through the dialog runner.
    registry::setDialogRunner([](shell::ZForm& dialog) -> std::optional<registry::TaxpayerPick> {
        dialog.exec();
        return std::nullopt;
    });
    TFRMBEYLST w(dm, settings);
    w.show();
    struct Case {
        Qt::Key key;
        QString opened;
    };
    for (const Case& k : {Case{Qt::Key_F1, "TFRMPAFARA"}, Case{Qt::Key_F3, "TFRMMUKARA"}, Case{Qt::Key_F8, "TFRMTHKDET"},
                          Case{Qt::Key_F9, "TFRMBEYANHES1"}, Case{Qt::Key_F10, "TFRMTAHSIL"}}) {
        log.clear();
        QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
        ASSERT_EQ(log.size(), 1) << k.opened.toStdString();
        EXPECT_EQ(log[0].name, k.opened);
        EXPECT_TRUE(w.isVisible());
    }
    // Escape must leave as the exit button does, which includes clearing this flag.
    settings.SwitchFamilyLayout = true;
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&w, &esc);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.SwitchFamilyLayout);
}

TEST_F(WorkScreenWindow, RegistersUnderItsName)
{
    // A store under a test name in its own ini file keeps the registration away from other saved
    // settings.
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "zerpa-test", "work-screen");
    // Taken out first, so that the window found afterwards can only come from registerWorkScreens.
    // The earlier factory is put back by hand at the end, because this test does not use the
    // fixture's replaced table.
    auto previous = shell::ScreenRegistry::instance().unregisterScreen("TFRMBEYLST");
    registerWorkScreens(settings, dm, store);
    EXPECT_NE(dynamic_cast<TFRMBEYLST*>(shell::ScreenRegistry::instance().screen("TFRMBEYLST")), nullptr);
    shell::ScreenRegistry::instance().unregisterScreen("TFRMBEYLST");
    if (previous) shell::ScreenRegistry::instance().registerScreen("TFRMBEYLST", previous);
}

} // namespace
