#include "declaration_screens/single_work_screen_registration.h"
#include "declaration_screens/tfrmbeylst1.h"
#include "single_work_screen_fixture.h"

#include "platform/report/scripted_print_dialogs.h"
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
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTableWidget>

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
    // Nothing is shown and no event loop starts, so a command that opens this window carries on at
    // once.
    int exec() override
    {
        // A window handed nothing: only its opening is recorded.
        log_.append(Opened{name_, 0, {}});
        // The callback is optional, and calling an empty std::function would throw.
        if (result_) result_(*this);
        return 0;
    }

private:
    QString name_;
    QList<Opened>& log_;
    std::function<void(StandIn&)> result_;
};

// Owns everything a window under test refers to: the data module with its connection, the
// settings, the answers to messages, the log of opened windows and the registrations to restore.
class SingleWorkScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        // The data module takes over the connection first, because the town and the settings below
        // are reached through it.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        single_fixture::addTown(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        // Logins are off by default, so commands are not held back by missing rights; the rights
        // helper switches them on.
        settings.ETANIM.UDUR = "0";
        settings.ETANIM.ONIZ = "E";
    }
    void TearDown() override
    {
        stand_ins::closeLaterDoors();
        // The runners capture the fixture or locals of the test. Replacing them with empty ones
        // keeps a later test from calling into objects that are gone.
        property::setEditorRunner({});
        property::setWindowRunner({});
        property::setLandRegistryDialogRunner({});
        registry::setDialogRunner({});
        auto& r = shell::ScreenRegistry::instance();
        for (auto it = replaced.begin(); it != replaced.end(); ++it) {
            r.unregisterScreen(it.key());
            if (it.value()) r.registerScreen(it.key(), it.value());
        }
    }
    // The property windows are opened typed: the real window is registered and a runner records
    // what it was opened on instead of showing it; a pick is made with the window's own typed pick.
    std::optional<qint64> parcelPick;                          // TFRMTAKBIS1's owner
    // When left empty, the search window is opened and recorded but nothing is chosen in it.
    std::optional<property::PropertyOfTaxpayer> placePick;     // TFRMPAFARA's property
    bool propertyStandIn(const QString& name)
    {
        // The table is built once and outlives the fixture that built it. Its functions therefore
        // receive the data module and settings as arguments instead of capturing those of the
        // first test.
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
        // An unknown name yields an empty function, which is the signal tested on the next line.
        const auto make = windows.value(name);
        if (!make) return false;
        auto& r = shell::ScreenRegistry::instance();
        auto previous = r.unregisterScreen(name);
        if (!replaced.contains(name)) replaced.insert(name, previous);
        r.registerScreen(name, [this, make] { return make(dm, settings); });
        // Catches the three editors for buildings, plots and field land. A new property has no
        // number yet, so just the taxpayer and "New" are recorded; a change also records the
        // property.
        property::setEditorRunner([this](property::PropertyEditor& e) {
            const property::PropertyEditorRequest& q = e.request();
            QStringList vars{"MUKNO=" + QString::number(q.MUKNO)};
            if (q.mode == property::EditorMode::New) vars << "New";
            else vars << "Change" << "EMHARNO=" + QString::number(q.EMHARNO);
            record(e.objectName(), vars);
        });
        // One runner serves all these windows, so the type decides which inputs are read. The copy
        // and the transfer windows are caught through their base classes, which covers both
        // variants of each with one branch.
        property::setWindowRunner([this](shell::ZForm& w) {
            if (auto* h = dynamic_cast<property::TFRMHISSE*>(&w)) {
                const property::DeedEntry& k = h->entry();
                record(w.objectName(), {"PAFTA=" + k.PAFTA, "ADA=" + k.ADA, "PARSEL=" + k.PARSEL, "CILT=" + k.CILT,
                                        "SAYFA=" + k.SAYFA});
            } else if (auto* p = dynamic_cast<property::TFRMPAFARA*>(&w)) {
                record(w.objectName(), {});
                // The pick goes through the window's own method after the opening is recorded, so
                // the work screen receives it as it would from a user.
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
        // The land registry dialogs have a runner of their own, so the one above does not see
        // them.
        property::setLandRegistryDialogRunner([this](shell::ZForm& w) {
            if (auto* t = dynamic_cast<property::TFRMTAKBIS*>(&w)) {
                const property::LandRegistryPerson& p = t->person();
                record(w.objectName(), {"MUKNO=" + QString::number(t->requestedTaxpayerNo()), "nationalNo=" + p.nationalNo,
                                        "name=" + p.name, "fatherName=" + p.fatherName, "birthPlace=" + p.birthPlace});
            } else if (auto* q = dynamic_cast<property::TFRMTAKBIS1*>(&w)) {
                record(w.objectName(), {});
                // As with the parcel search, an empty value leaves the dialog without a choice.
                if (parcelPick) q->pickTaxpayer(*parcelPick);
            }
        });
        return true;
    }
    void record(const QString& name, QStringList vars)
    {
        // Sorting frees the expected lists from the order in which inputs are gathered, but they
        // have to be written in sorted order themselves, such as "Change", "EMHARNO=21",
        // "MUKNO=1".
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
        // Name and result are captured by copy, since the factory runs long after this call has
        // returned.
        r.registerScreen(name, [this, name, result] { return new StandIn(name, log, result); });
    }
    // The declaration windows (the run, the valuations, the row lists and editors, the forms, the
    // printing screen and the declaration list) as their own types.
    void standInDeclarationWindows()
    {
        // The second argument picks which inputs are written to the log, so windows of one family
        // share a describing function.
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
        // The data module, settings and log are reached through the fixture when the window is
        // created, not when it is registered.
        r.registerScreen(name, [this, name, describe] {
            return new stand_ins::TypedStandIn<Window>(dm, settings, name, log, describe);
        });
    }
    void rights(const QList<QStringList>& rows)
    {
        // Codes left out of the rows end up without any entry, and with logins on that means
        // refused.
        dm.main().exec("DELETE FROM RIGHTS WHERE HNO=1");
        for (const QStringList& r : rows)
            dm.main().exec("INSERT INTO RIGHTS (HNO, KOD, G, K, D, S) VALUES (1, :K, :G, :A, :D, :S)",
                           {{"K", r[0].toInt()}, {"G", r[1]}, {"A", r[2]}, {"D", r[3]}, {"S", r[4]}});
        // Unlike the helper of the logic tests, this one always switches logins on. A test that
        // wants them off has to reset the switch after the call.
        settings.ETANIM.UDUR = "1";
        // An open window sees the new letters only after this load and its next activation.
        settings.rights.RIGHTSAKTAR(dm.main(), 1);
    }
    static void key(QWidget& w, Qt::Key k)
    {
        QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier);
        QApplication::sendEvent(&w, &press);
    }
    static void enter(QLineEdit* box, const QString& text)
    {
        // Setting the text emits no returnPressed, so the signal is raised by hand to stand for
        // the Enter key.
        box->setText(text);
        emit box->returnPressed();
    }
    static QStringList texts(std::initializer_list<QLabel*> labels)
    {
        QStringList out;
        for (QLabel* l : labels) out << l->text();
        return out;
    }
    // The labels are read in the order residential, business, plot, field land and total. The
    // strip below uses the same order for declarations, so the two can be compared position by
    // position.
    static QStringList propertyCounts(const TFRMBEYLST1& w) { return texts({w.STEBN1, w.STEBN2, w.STA1, w.STA2, w.STETOP}); }
    static QStringList strip(const TFRMBEYLST1& w) { return texts({w.STBBN1, w.STBBN2, w.STBA1, w.STBA2, w.STBTOP}); }
    static QString panel(const TFRMBEYLST1& w)
    {
        QString out;
        // isVisibleTo asks whether the panel would show if the window did, so a window that is not
        // on the screen does not turn the answer into "none".
        if (w.PNLBINA->isVisibleTo(&w)) out += "B";
        if (w.PNLARSA->isVisibleTo(&w)) out += "A";
        if (w.PNLARAZI->isVisibleTo(&w)) out += "R";
        return out;
    }
    // The property numbers in row order, which the tests use to tell which grid row holds which
    // property.
    static QList<qint64> listed(const TFRMBEYLST1& w)
    {
        QList<qint64> out;
        for (const auto& p : w.properties()) out << p.EMHARNO;
        return out;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
    QList<Opened> log;
    // The value may be an empty factory, meaning that the name was not registered before the test.
    QHash<QString, shell::ScreenRegistry::Factory> replaced;
};

TEST_F(SingleWorkScreenWindow, NavigatorFirstOpeningReopeningAndButtons)
{
    TFRMBEYLST1 w(dm, settings);
    w.show();
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    EXPECT_EQ(w.STMUKNO->text(), "1");
    EXPECT_EQ(w.windowTitle(), "ZERPA ve BEYAN İŞLEMLERİ");
    struct Step {
        QPushButton* button;
        qint64 shown;
    };
    // The town has taxpayers 1 to 4. Next on 4 and Prior on 1 have to stay where they are instead
    // of wrapping round or emptying the screen.
    for (const Step& s : {Step{w.NavNext, 2}, Step{w.NavLast, 4}, Step{w.NavNext, 4}, Step{w.NavPrior, 3},
                          Step{w.NavFirst, 1}, Step{w.NavPrior, 1}, Step{w.NavLast, 4}}) {
        // Raising the signal directly calls the handler without a mouse or a focused window.
        emit s.button->clicked();
        EXPECT_EQ(w.currentTaxpayerNo(), s.shown);
        EXPECT_EQ(w.STMUKNO->text(), QString::number(s.shown));
    }
    // Closed and opened again: the taxpayer shown last.
    emit w.SB8->clicked();
    // The exit hides the window but keeps the object, which is how the shown taxpayer is
    // remembered for the next opening.
    EXPECT_FALSE(w.isVisible());
    w.show();
    EXPECT_EQ(w.currentTaxpayerNo(), 4);
    // A taxpayer deleted meanwhile: the activation shows the first one.
    dm.main().exec("DELETE FROM MUKELLEF WHERE MUKNO=4");
    // Activation reads the taxpayer again, so a number that has vanished is replaced by the first
    // one without a message.
    w.activate();
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(SingleWorkScreenWindow, NumberBoxAndSearchDialog)
{
    TFRMBEYLST1 w(dm, settings);
    w.show();
    enter(w.Edit1, "3");
    EXPECT_EQ(w.currentTaxpayerNo(), 3);
    enter(w.Edit1, "99");   // unknown: the first taxpayer
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    enter(w.Edit1, "2");
    // Text that is not a number must be turned down before it gets near a query: the screen stays
    // on 2 and says why.
    enter(w.Edit1, "2'; DELETE");
    EXPECT_EQ(w.currentTaxpayerNo(), 2);
    EXPECT_EQ(messages.texts(), QStringList{kBadTaxpayerNumberMessage});
    // Leaving the box empties it.
    w.Edit1->setText("12");
    // Raised by hand because the focus does not really move in this test.
    emit w.Edit1->editingFinished();
    EXPECT_EQ(w.Edit1->text(), "");

    messages.clear();
    // Both variables are captured by reference in the runner below, so a case can change the pick
    // without installing a new runner.
    qint64 pick = 4;
    int tag = 1;
    for (const char* name : {"TFRMMUKARA", "TFRMMUKARA1", "TFRMMUKARA2"}) standIn(name);
    registry::setDialogRunner([&](shell::ZForm& dialog) -> std::optional<registry::TaxpayerPick> {
        dialog.exec();
        if (tag != 1) return std::nullopt;
        return registry::TaxpayerPick{pick, 0};
    });
    struct Case {
        QString ARATUR;
        qint64 pick;
        int tag;
        QString dialog;
        qint64 shown;
        QStringList messages;
    };
    // ARATUR selects the search dialog, and an empty value opens the same one as "T". Taxpayer 77
    // does not exist, so the screen stays on 2 with a message; the last case is cancelled and
    // stays there silently.
    for (const Case& k : {Case{"T", 4, 1, "TFRMMUKARA", 4, {}}, Case{"K", 2, 1, "TFRMMUKARA1", 2, {}},
                          Case{"S", 77, 1, "TFRMMUKARA2", 2, {kNotInNavigatorMessage}},
                          Case{"", 4, 0, "TFRMMUKARA", 2, {}}}) {
        settings.registry.ARATUR = k.ARATUR;
        pick = k.pick;
        tag = k.tag;
        log.clear();
        messages.clear();
        key(w, Qt::Key_F3);
        ASSERT_EQ(log.size(), 1);
        EXPECT_EQ(log[0].name, k.dialog);
        EXPECT_EQ(w.currentTaxpayerNo(), k.shown) << k.dialog.toStdString();
        EXPECT_EQ(messages.texts(), k.messages);
    }
}

TEST_F(SingleWorkScreenWindow, ParcelSearchShowsTheChosenOwnerAndProperty)
{
    qint64 owner = 1;
    standIn("TFRMPAFARA");
    placePick = property::PropertyOfTaxpayer{owner, 21};
    TFRMBEYLST1 w(dm, settings);
    w.show();
    // Moves away to taxpayer 4 first, so that ending on 1 can only come from the pick.
    emit w.NavLast->clicked();
    key(w, Qt::Key_F1);
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(w.currentTaxpayerNo(), 1);
    // The pick carries a property as well, and plot 21 is not the first row, so the selection must
    // have followed it.
    EXPECT_EQ(w.currentProperty()->EMHARNO, 21);
    EXPECT_EQ(w.LEMHARNO->text(), "21");
    // An owner that is gone: the screen stays on the taxpayer it shows.
    owner = 88;
    // The optional holds a copy, so changing the variable alone would not reach the runner.
    placePick = property::PropertyOfTaxpayer{owner, 21};
    emit w.NavNext->clicked();
    emit w.SB12->clicked();
    // The second search did open its window; it was the missing owner that kept the screen on
    // taxpayer 2.
    EXPECT_EQ(log.size(), 2);
    EXPECT_EQ(w.currentTaxpayerNo(), 2);
}

TEST_F(SingleWorkScreenWindow, HeaderListsCountsAndPanels)
{
    // A building without a usage counts as business, which raises that count to 2 and gives the
    // grid a property without a declaration.
    form_fixture::addProperty(dm.main(), "1", 14, {{"KULSEK", QVariant()}});
    TFRMBEYLST1 w(dm, settings);
    w.show();
    EXPECT_EQ(texts({w.STTCK, w.STBILGI, w.STBABA, w.STCINS, w.STDUR, w.STADR}),
              (QStringList{"12345678901", "AHMET YILMAZ", "ALİ", "Erkek", "Şehit A.",
                           "KIZILAY GAZİ BULVARI Kapı No:12 Daire No:3"}));
    EXPECT_EQ(listed(w), (QList<qint64>{11, 12, 14, 21, 32}));
    EXPECT_EQ(w.DBGrid1->item(3, 3)->text(), "P1/30");
    EXPECT_EQ(propertyCounts(w), (QStringList{"1", "2", "1", "1", "5"}));
    // The last declared year and its count, then the sums for the working year: 1000 + 500, and 3
    // + 7 + 3.
    EXPECT_EQ(texts({w.STBYIL, w.STESAY, w.STTMAT, w.STTTHK}), (QStringList{"2024", "4", "1.500,00", "13,00"}));
    ASSERT_EQ(w.DBGrid2->rowCount(), 4);
    EXPECT_EQ(w.DBGrid2->item(0, 2)->text(), "Bina");
    EXPECT_EQ(w.DBGrid2->item(0, 4)->text(), "3,00");
    // The strip counts the selected group's year, whichever kind the group is.
    EXPECT_EQ(strip(w), (QStringList{"1", "1", "1", "1", "4"}));
    // Row 3 is the 2023 group, which holds one residential building. The strip therefore drops
    // from four declarations to one, while the property counts do not depend on this selection.
    w.selectYearGroupRow(3);
    EXPECT_EQ(strip(w), (QStringList{"1", "0", "0", "0", "1"}));

    // The panel follows the selected property's kind.
    EXPECT_EQ(panel(w), "B");
    // The land share is 1250 / 4 = 312.5, shown as the even 312. The text after "Satınalma /" is
    // empty, but the separator stays.
    EXPECT_EQ(texts({w.LEMHARNO, w.LKAPI, w.LEDNED, w.BARM2, w.BHIS, w.BKAL, w.BASAN, w.LASGARI, w.LVERMAT, w.LORAN,
                     w.LTHKTUT}),
              (QStringList{"11", "5 / 3", "Satınalma / ", "312", "1/2", "Var", "Yok", "1.234,50", "1.000,00", "2",
                           "2,00"}));
    w.selectPropertyRow(3);
    EXPECT_EQ(panel(w), "A");
    // Half of 1251 is 625.5, and the half goes to the even 626.
    EXPECT_EQ(w.AHISSE->text(), "626");
    w.selectPropertyRow(4);
    EXPECT_EQ(panel(w), "R");
    EXPECT_EQ(w.RHISSE->text(), "");   // 0.5 m2 rounds to nothing
    // Row 2 is building 14, added above without a declaration.
    w.selectPropertyRow(2);
    EXPECT_EQ(panel(w), "B");
    EXPECT_EQ(w.LASGARI->text(), "");   // not declared in the working year

    // An organisation without declarations or properties; the panels stay as they were.
    w.selectPropertyRow(3);
    emit w.NavNext->clicked();
    EXPECT_EQ(w.STBILGI->text(), "ÇINAR LTD");
    EXPECT_EQ(texts({w.STBYIL, w.STESAY, w.STTMAT, w.STTTHK}), (QStringList{"", "0", "0,00", "0,00"}));
    // Counts are cleared to "0" and not left blank, so nothing of the previous taxpayer remains.
    EXPECT_EQ(propertyCounts(w), QStringList(5, "0"));
    EXPECT_EQ(strip(w), QStringList(5, "0"));
    EXPECT_EQ(w.DBGrid1->rowCount(), 0);
    EXPECT_EQ(w.DBGrid2->rowCount(), 0);
    // Without a selected property there is no kind to follow, so the plot panel stays while its
    // texts are emptied.
    EXPECT_EQ(panel(w), "A");
    EXPECT_EQ(w.LEMHARNO->text(), "");
}

TEST_F(SingleWorkScreenWindow, CommandsOpenTheirScreensWithTheShownRows)
{
    for (const char* name : {"TFRMBINABIL", "TFRMARSABIL", "TFRMARAZIBIL", "TFRMHISSE", "TFRMEKOPYA", "TFRMEKOPYA1",
                             "TFRMZERPAT", "TFRMZERPAT1", "TFRMZRPLIST", "TFRMTHKDET", "TFRMTAHS"})
        standIn(name);
    standInDeclarationWindows();
    TFRMBEYLST1 w(dm, settings);
    w.show();
    // The rows are selected before the command runs, and the log must then hold exactly the
    // expected opening.
    struct Case {
        const char* what;
        int propertyRow;
        int groupRow;
        std::function<void()> run;
        Opened opened;
    };
    // The rows are chosen so that the inputs tell them apart. Copying opens one window for a
    // building and another for a plot, the multiple transfer passes the kind with property number
    // 0, and "Beyan Hesabı" on row 3 passes the group's year 2023 instead of the working year.
    const QList<Case> cases = {
        {"Bina", 0, 0, [&] { w.mnEkleBina->trigger(); }, {"TFRMBINABIL", 0, {"MUKNO=1", "New"}}},
        {"Arsa", 0, 0, [&] { w.mnEkleArsa->trigger(); }, {"TFRMARSABIL", 0, {"MUKNO=1", "New"}}},
        {"Arazi", 0, 0, [&] { w.mnEkleArazi->trigger(); }, {"TFRMARAZIBIL", 0, {"MUKNO=1", "New"}}},
        {"F4", 2, 0, [&] { key(w, Qt::Key_F4); },
         {"TFRMARSABIL", 0, {"Change", "EMHARNO=21", "MUKNO=1"}}},
        {"double click", 3, 0, [&] { emit w.DBGrid1->cellDoubleClicked(3, 0); },
         {"TFRMARAZIBIL", 0, {"Change", "EMHARNO=32", "MUKNO=1"}}},
        {"Vergi Hesapla", 1, 0, [&] { w.mnVergiHesapla->trigger(); },
         {"TFRMBINAHES", 0, {"InputPropertyNo=12", "InputTaxpayerNo=1", "InputYear=2024"}}},
        {"Hisse", 2, 0, [&] { w.mnHisse->trigger(); },
         {"TFRMHISSE", 0, {"ADA=30", "CILT=", "PAFTA=P1", "PARSEL=5", "SAYFA="}}},
        {"Kopyala bina", 0, 0, [&] { w.mnKopyala->trigger(); },
         {"TFRMEKOPYA", 0, {"EMHARNO=11", "MUKNO=1"}}},
        {"Kopyala arsa", 2, 0, [&] { w.mnKopyala->trigger(); },
         {"TFRMEKOPYA1", 0, {"EMHARNO=21", "MUKNO=1"}}},
        {"Tek Aktar", 3, 0, [&] { w.mnTekAktar->trigger(); },
         {"TFRMZERPAT", 0, {"EMHARNO=32", "EMTUR=3", "MUKNO=1"}}},
        {"Çoklu Aktar", 2, 0, [&] { w.mnCokluAktar->trigger(); },
         {"TFRMZERPAT1", 0, {"EMHARNO=0", "EMTUR=2", "MUKNO=1"}}},
        {"Zerpa Listesi", 0, 0, [&] { emit w.SpeedButton2->clicked(); }, {"TFRMZRPLIST", 0, {"MUKNO=1"}}},
        {"year group Bina", 0, 0, [&] { emit w.DBGrid2->cellDoubleClicked(0, 0); },
         {"TFRMBNBEYLST", 0, {"InputTaxpayerNo=1", "InputYear=2024"}}},
        {"year group Arsa", 0, 1, [&] { emit w.DBGrid2->cellDoubleClicked(1, 0); },
         {"TFRMA1BEYLST", 0, {"InputTaxpayerNo=1", "InputYear=2024"}}},
        {"year group Arazi", 0, 2, [&] { emit w.DBGrid2->cellDoubleClicked(2, 0); },
         {"TFRMA2BEYLST", 0, {"InputTaxpayerNo=1", "InputYear=2024"}}},
        {"F8", 0, 0, [&] { key(w, Qt::Key_F8); }, {"TFRMTHKDET", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}}},
        {"SB11", 0, 0, [&] { emit w.SB11->clicked(); }, {"TFRMTHKDET", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}}},
        {"F9", 0, 0, [&] { key(w, Qt::Key_F9); },
         {"TFRMBEYANHES1", 0, {"InputTaxpayerNo=1", "PreviousYearWarning=false"}}},
        {"SB7", 0, 0, [&] { emit w.SB7->clicked(); },
         {"TFRMBEYANHES1", 0, {"InputTaxpayerNo=1", "PreviousYearWarning=false"}}},
        {"F10", 0, 0, [&] { key(w, Qt::Key_F10); }, {"TFRMTAHS", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}}},
        {"SB13", 0, 0, [&] { emit w.SB13->clicked(); }, {"TFRMTAHS", 0, {"InputRegistryNo=101", "InputTaxpayerNo=1"}}},
        {"Bina Bildirimi", 0, 0, [&] { w.mnBinaBildirimi->trigger(); },
         {"TFRMBEYBINA", 0, {"InputTaxpayerNo=1", "ScreenPrintingInProgress=0"}}},
        {"Arsa Bildirimi", 0, 0, [&] { w.mnArsaBildirimi->trigger(); },
         {"TFRMBEYARSA", 0, {"InputTaxpayerNo=1", "ScreenPrintingInProgress=0"}}},
        {"Arazi Bildirimi", 0, 0, [&] { w.mnAraziBildirimi->trigger(); },
         {"TFRMBEYARAZI", 0, {"InputTaxpayerNo=1", "ScreenPrintingInProgress=0"}}},
        {"Beyan Hesabı", 0, 3, [&] { w.mnBeyanHesabi->trigger(); },
         {"TFRMBEYYAZ", 0, {"InputTaxpayerNo=1", "InputYear=2023"}}},
    };
    for (const Case& k : cases) {
        // The selection is made anew for every case, because the reload after the previous command
        // may have moved it to the first row.
        w.selectPropertyRow(k.propertyRow);
        w.selectYearGroupRow(k.groupRow);
        log.clear();
        // Taken after the selections, so the difference counts the reloads caused by the command
        // alone.
        const int loads = w.listLoads();
        k.run();
        // Stops the test here if nothing was opened, since the next line reads the first entry.
        ASSERT_EQ(log.size(), 1) << k.what;
        EXPECT_EQ(log[0], k.opened) << k.what;
        EXPECT_EQ(w.listLoads(), loads + 1) << k.what;   // the lists run again afterwards
        EXPECT_TRUE(w.isVisible()) << k.what;
    }
    EXPECT_TRUE(messages.texts().isEmpty());

    // F4 selects the changed property again; the other commands start again at the first row.
    w.selectPropertyRow(3);
    key(w, Qt::Key_F4);
    EXPECT_EQ(w.currentProperty()->EMHARNO, 32);
    w.selectPropertyRow(3);
    emit w.SpeedButton2->clicked();
    // The listing command does not say which property was touched, so the selection returns to
    // building 11 in the first row.
    EXPECT_EQ(w.currentProperty()->EMHARNO, 11);

    // F2 offers the kinds; "Beyan Hesabı" without a year group passes the working year.
    key(w, Qt::Key_F2);
    EXPECT_TRUE(w.addMenu->isVisible());
    w.addMenu->hide();
    // Taxpayer 2 has no declarations, which leaves the year grid without a selectable group.
    emit w.NavNext->clicked();
    log.clear();
    // The flag is set beforehand to see who clears it: the building form leaves it alone, whereas
    // "Beyan Hesabı" resets it before opening the printing screen.
    settings.PrintingInProgress = true;
    w.mnBinaBildirimi->trigger();   // the forms keep their own flag
    EXPECT_TRUE(settings.PrintingInProgress);
    w.mnBeyanHesabi->trigger();
    EXPECT_FALSE(settings.PrintingInProgress);
    ASSERT_EQ(log.size(), 2);
    EXPECT_EQ(log[1].vars, (QStringList{"InputTaxpayerNo=2", "InputYear=2024"}));
}

TEST_F(SingleWorkScreenWindow, RunWarnsWhenThePreviousYearIsMissing)
{
    standInDeclarationWindows();
    // The town's last declarations are from 2024, so with the working year 2026 the year 2025 is
    // missing. In the town's own working year 2024 the year before is declared, and no warning
    // appears.
    settings.registry.YIL = "2026";
    TFRMBEYLST1 w(dm, settings);
    w.show();
    key(w, Qt::Key_F9);
    ASSERT_EQ(log.size(), 1);
    // The warning is shown by this screen and also passed on to the run as a flag.
    EXPECT_EQ(log[0].vars, (QStringList{"InputTaxpayerNo=1", "PreviousYearWarning=true"}));
    EXPECT_EQ(messages.texts(), QStringList{"DİKKAT! Önceki Yıl beyanı Yapılmamıştır."});
    // A taxpayer without declarations: no warning.
    emit w.NavNext->clicked();
    messages.clear();
    key(w, Qt::Key_F9);
    ASSERT_EQ(log.size(), 2);
    // A missing previous year counts only for someone who has declared before; taxpayer 2 never
    // has.
    EXPECT_EQ(log[1].vars, (QStringList{"InputTaxpayerNo=2", "PreviousYearWarning=false"}));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(SingleWorkScreenWindow, EachCommandNeedsItsRightWithLoginsOn)
{
    for (const char* name : {"TFRMBINABIL", "TFRMEKOPYA", "TFRMZERPAT", "TFRMZERPAT1", "TFRMTHKDET", "TFRMTAHS"})
        standIn(name);
    standInDeclarationWindows();
    const QStringList all = {"E", "E", "E", "E"};
    auto full = [&](const QString& code, const QStringList& letters) {
        QList<QStringList> rows;
        for (const char* k : {"103", "111", "112", "113", "114", "115", "121"})
            rows << QStringList{QString::fromUtf8(k)} + (code == QLatin1String(k) ? letters : all);
        return rows;
    };
    // One window serves all cases, which also proves that it picks up changed rights without being
    // built again.
    TFRMBEYLST1 w(dm, settings);
    struct Case {
        const char* what;
        QString code;
        QStringList letters;
        std::function<void()> run;
        QString opens;
        QString refusal;   // the message shown instead, if any
    };
    // Keys and buttons without their right do nothing and stay silent, whereas the menu commands
    // answer with a message. The two deletes have no window to open, so just their refusal is
    // checked.
    const QList<Case> cases = {
        {"F2 + Bina", "103", {"E", "H", "E", "E"}, [&] { key(w, Qt::Key_F2); w.mnEkleBina->trigger(); },
         "TFRMBINABIL", ""},
        {"SB1 + Bina", "103", {"H", "E", "E", "E"}, [&] { emit w.SB1->clicked(); w.mnEkleBina->trigger(); },
         "TFRMBINABIL", ""},
        {"F9", "113", {"H", "H", "H", "E"}, [&] { key(w, Qt::Key_F9); }, "TFRMBEYANHES1", ""},
        {"SB7", "113", {"H", "H", "H", "E"}, [&] { emit w.SB7->clicked(); }, "TFRMBEYANHES1", ""},
        {"F8", "111", {"H", "E", "E", "E"}, [&] { key(w, Qt::Key_F8); }, "TFRMTHKDET", ""},
        {"SB11", "111", {"H", "E", "E", "E"}, [&] { emit w.SB11->clicked(); }, "TFRMTHKDET", ""},
        {"F10", "121", {"H", "E", "E", "E"}, [&] { key(w, Qt::Key_F10); }, "TFRMTAHS", ""},
        {"SB13", "121", {"H", "E", "E", "E"}, [&] { emit w.SB13->clicked(); }, "TFRMTAHS", ""},
        {"Kopyala", "114", {"E", "E", "H", "E"}, [&] { w.mnKopyala->trigger(); }, "TFRMEKOPYA",
         kAddRefusedMessage},
        {"Tek Aktar", "115", {"E", "H", "E", "E"}, [&] { w.mnTekAktar->trigger(); }, "TFRMZERPAT",
         kTransferRefusedMessage},
        {"Çoklu Aktar", "115", {"H", "E", "E", "E"}, [&] { w.mnCokluAktar->trigger(); }, "TFRMZERPAT1",
         kTransferRefusedMessage},
        {"Zerpa Sil", "103", {"E", "E", "E", "H"}, [&] { w.mnZerpaSil->trigger(); }, "", kPropertyDeleteRefused},
        {"Toplu Beyan Sil", "112", {"E", "E", "E", "H"}, [&] { w.mnTopluBeyanSil->trigger(); }, "",
         kDeclarationDeleteRefused},
    };
    for (const Case& k : cases) {
        // Refused without the letter...
        rights(full(k.code, k.letters));
        w.show();
        // The letters changed in the settings while the window may already have been open; the
        // activation makes it work out its rights again.
        w.activate();
        log.clear();
        messages.clear();
        k.run();
        // F2 and SB1 can leave the menu open when the right is there, and it must not linger into
        // the next step.
        w.addMenu->hide();
        EXPECT_TRUE(log.isEmpty()) << k.what;
        EXPECT_EQ(messages.texts(), k.refusal.isEmpty() ? QStringList() : QStringList{k.refusal}) << k.what;
        // ... and allowed with it.
        if (k.opens.isEmpty()) continue;
        // An empty code matches none, so all seven codes are fully granted.
        rights(full(QString(), {}));
        w.activate();
        k.run();
        w.addMenu->hide();
        // The refused attempt above left the log empty, so one entry belongs to the allowed
        // attempt.
        ASSERT_EQ(log.size(), 1) << k.what;
        EXPECT_EQ(log[0].name, k.opens) << k.what;
    }
    // Logins off: no right is asked but the transfers' explicit "H".
    rights(full("113", {"H", "H", "H", "H"}));
    // Has to come after the rights helper, which switches logins on. The refused letters of 113
    // then no longer stop the run.
    settings.ETANIM.UDUR = "0";
    w.activate();
    log.clear();
    key(w, Qt::Key_F9);
    EXPECT_EQ(log.size(), 1);
}

TEST_F(SingleWorkScreenWindow, DeletesTakeTheSelectedRowsAndReloadTheLists)
{
    TFRMBEYLST1 w(dm, settings);
    w.show();
    // The property delete asked on the second property deletes that one.
    w.selectPropertyRow(1);
    // Building 12 is declared in 2024, so the delete asks twice.
    messages.answer(true);
    messages.answer(true);
    w.mnZerpaSil->trigger();
    EXPECT_EQ(listed(w), (QList<qint64>{11, 21, 32}));
    // The only business building is gone: that count falls from 1 to 0 and the total from 4 to 3.
    EXPECT_EQ(propertyCounts(w), (QStringList{"1", "0", "1", "1", "3"}));
    EXPECT_EQ(w.yearGroups().size(), 4);   // its declaration stays
    EXPECT_EQ(dm.main().scalar("SELECT ACIK FROM IZLEM").toString(), "Zerpa:1/12 Mük.No:1 Ad.Soy:AHMET YILMAZ");

    // The year delete of the 2023 group.
    w.selectYearGroupRow(3);
    messages.answer(true);
    // The delete takes year and voucher from the selected group, here 2023 under voucher 69.
    w.mnTopluBeyanSil->trigger();
    ASSERT_EQ(w.yearGroups().size(), 3);
    EXPECT_EQ(w.yearGroups().last().YIL, 2024);
    // The count belongs to the last declared year, which is still 2024, so removing 2023 does not
    // change it.
    EXPECT_EQ(w.STESAY->text(), "4");
    EXPECT_EQ(messages.pendingAnswers(), 0);
    // Three questions and no refusal, in the order they were asked.
    EXPECT_EQ(messages.texts(), (QStringList{kPropertyDeleteQuestion, kPropertyDeclaredQuestion, kYearDeleteQuestion}));
}

TEST_F(SingleWorkScreenWindow, PapersPrintTheSelectedRows)
{
    TFRMBEYLST1 w(dm, settings);
    w.show();
    // Created before the menu commands, because it takes the place of the real print dialogs just
    // by existing.
    report::ScriptedPrintDialogs dialogs;
    w.selectPropertyRow(0);
    w.mnZerpaYaz->trigger();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRDEGER").value(0).text,
              "Bu Zerpaın 2024 yılı zerpa vergi değeri  1.234,50 TL dir.");
    // Row 3 is the 2023 group. The deeds follow the year grid, while the extract above follows the
    // property grid and the working year.
    w.selectYearGroupRow(3);
    w.mnTapuYaz->trigger();
    ASSERT_EQ(dialogs.previewed.size(), 2);
    EXPECT_EQ(dialogs.previewed[1].named(0, "QRYIL").value(0).text, "Vergi Yılı : 2023");
    EXPECT_EQ(dialogs.previewed[1].named(0, "QRMUKNO").value(0).text, "Mükellef No : 1");
    // The print button offers the menu.
    emit w.SB6->clicked();
    EXPECT_TRUE(w.printMenu->isVisible());
    w.printMenu->hide();
}

TEST_F(SingleWorkScreenWindow, SwitchExitAndRefusedClose)
{
    TFRMBEYLST1 w(dm, settings);
    w.show();
    // The title-bar close leaves as the exit does.
    settings.SwitchFamilyLayout = true;
    // The flag is set first to show that closing clears it; it would otherwise ask for the other
    // layout of the screen.
    w.close();
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.SwitchFamilyLayout);
    w.show();
    // Set again, because the close before this has just cleared it and Escape has to do the same
    // on its own.
    settings.SwitchFamilyLayout = true;
    key(w, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(settings.SwitchFamilyLayout);
    w.show();
    settings.registry.BEYFRM = "1";
    // The switch is the one way out here that leaves the flag set, and it also turns BEYFRM from
    // "1" to "0".
    emit w.SpeedButton1->clicked();
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(settings.SwitchFamilyLayout);
    EXPECT_EQ(settings.registry.BEYFRM, "0");
    EXPECT_TRUE(w.accepted());
    EXPECT_EQ(w.screenRight(), "112");
}

TEST_F(SingleWorkScreenWindow, RegistersUnderItsName)
{
    QSettings store(QSettings::IniFormat, QSettings::UserScope, "zerpa-test", "single-work-screen");
    // Any earlier registration is taken out first, so the lookup below can only find the one made
    // here.
    auto previous = shell::ScreenRegistry::instance().unregisterScreen("TFRMBEYLST1");
    registerSingleWorkScreen(settings, dm, store);
    EXPECT_NE(dynamic_cast<TFRMBEYLST1*>(shell::ScreenRegistry::instance().screen("TFRMBEYLST1")), nullptr);
    // The registration was handed a settings store that ends with this test, so it has to leave
    // the shared registry before the earlier factory, if there was one, goes back in.
    shell::ScreenRegistry::instance().unregisterScreen("TFRMBEYLST1");
    if (previous) shell::ScreenRegistry::instance().registerScreen("TFRMBEYLST1", previous);
}

} // namespace
