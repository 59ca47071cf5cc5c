/*
 * Exercises the TFRMBEYYAZ window itself: which rows are marked, which are listed, and whether a
 * command ends in a preview, at the printer or nowhere. A test opens the window through open(),
 * drives its boxes, menu actions and buttons, then reads the list model, the controls and the
 * marks in the database. A mark covers a property in all its years and is stored at once, so
 * several tests read the marks over a second connection. The PrintingInProgress flag in the shared
 * settings makes an activation do nothing, which is why open() clears it first.
 */
#include "declaration_screens/printing_screen_registration.h"
#include "declaration_screens/tfrmbeyyaz.h"
#include "printing_screen_fixture.h"
#include "platform/report/scripted_print_dialogs.h"
#include "property/listed_rows_model.h"
#include "shell/screen_registry.h"
#include "shell/scripted_messages.h"
#include "shell/undm.h"
#include "support/qt_app.h"
#include "support/test_database.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTableView>

using namespace declaration_screens;
using printing_fixture::allMarks;
using printing_fixture::declarationMarks;

namespace {

class PrintingScreenWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureQApplication();
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        form_fixture::addTown(dm.main());
        printing_fixture::addListedDeclarations(dm.main());
        settings = form_fixture::settingsOf(dm.main());
        settings.ILADI = QStringLiteral("ANKARA");
        settings.ILCE = QStringLiteral("ÇANKAYA");
    }

    void open(TFRMBEYYAZ& w, int year = 2024, qint64 MUKNO = 1)
    {
        settings.PrintingInProgress = false;
        w.showFor(MUKNO, year);
        w.show();
    }

    // Reads through the list model, so rows hidden by a filter are missing here while their marks
    // still show in declarationMarks().
    static QStringList listed(TFRMBEYYAZ& w, int column)
    {
        QStringList out;
        for (int row = 0; row < w.list().rowCount(); ++row)
            out << w.list().data(w.list().index(row, column), Qt::DisplayRole).toString();
        return out;
    }

    // Only moves the current cell, by default to the mark column. The tick itself needs the
    // clicked signal or DBCMouseDown() afterwards.
    static void select(TFRMBEYYAZ& w, qint64 EMHARNO, int column = 0)
    {
        w.DBGrid1->setCurrentIndex(w.list().index(w.list().find("EMHARNO", EMHARNO), column));
    }

    static QString at(const report::PageModel& m, int page, const QString& name)
    {
        const QList<report::PageItem> items = m.named(page, name);
        return items.isEmpty() ? QStringLiteral("<none>") : items.first().text;
    }

    shell::TDM dm;
    shell::GlobalSettings settings;
    shell::ScriptedMessages messages;
};

// The list shows 2024 only, but the marking reaches the earlier years of these properties too and
// leaves taxpayer 2 alone. The rate sum 0.3 is 0.1 for 2022 plus 0.2 for 2023; the opened year
// itself does not count.
TEST_F(PrintingScreenWindow, ActivationMarksEveryYearAndReadsThePeriod)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    EXPECT_EQ(declarationMarks(dm.main()), allMarks(dm.main(), "1"));
    EXPECT_EQ(declarationMarks(dm.main(), 2), QStringList({"41/2024:0"}));
    // The marks and the list's reading share one unit, committed before the window stands.
    EXPECT_FALSE(dm.main().inTransaction());
    // A second connection sees committed data only, so the comparison would fail if the marks were
    // still held in an open transaction.
    auto other = testing_support::openDatabase(dm.main().params().database);
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "1"));
    EXPECT_EQ(w.EDYIL->text(), "2024");
    EXPECT_EQ(w.EDYL1->text(), "2022");
    EXPECT_EQ(w.EDYL2->text(), "2025");
    EXPECT_EQ(w.PeriodStartYear, 2022);
    EXPECT_EQ(w.RevaluationRateSum, *Money::parse("0.3"));
    EXPECT_EQ(w.ComboBox1->currentText(), "Tümü");
    EXPECT_EQ(listed(w, 2), QStringList({"11", "12", "21", "31"}));
    EXPECT_EQ(listed(w, 0), QStringList({"X", "X", "X", "X"}));
    EXPECT_EQ(listed(w, 1), QStringList({"Bina", "Bina", "Arsa", "Arazi"}));
    EXPECT_EQ(listed(w, 7).first(), " / 12'A / 5");
    EXPECT_EQ(listed(w, 9), QStringList({"", "", "", "Kapalı"}));
    EXPECT_EQ(w.DBGrid1->currentIndex().column(), 1);

    // While a print runs an activation changes nothing.
    w.mnKaldr1Click();
    // The marks stand at 0 now, so an activation that did its work in spite of the flag would show
    // by setting them to 1.
    settings.PrintingInProgress = true;
    w.FormActivate();
    EXPECT_EQ(declarationMarks(dm.main()), allMarks(dm.main(), "0"));
    EXPECT_TRUE(messages.texts().isEmpty());
}

TEST_F(PrintingScreenWindow, OpeningYearsAndTheFirstYearOfAPeriod)
{
    {
        TFRMBEYYAZ w(dm, settings);
        open(w, 0); // no declaration row selected: the working year
        EXPECT_EQ(w.EDYIL->text(), "2024");
    }
    TFRMBEYYAZ w(dm, settings);
    open(w, 2022);
    EXPECT_EQ(w.EDYIL->text(), "2022");
    EXPECT_EQ(w.RevaluationRateSum, Money());
    EXPECT_EQ(listed(w, 2), QStringList({"11"}));
}

TEST_F(PrintingScreenWindow, TheYearBoxOnEnter)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    w.mnKaldr1Click();

    // With three characters Enter does nothing and gives no message. The four characters 20a4 are
    // refused with a message, and marks, period and list stay as they were.
    w.EDYIL->setText("202");
    emit w.EDYIL->returnPressed();
    EXPECT_EQ(declarationMarks(dm.main()), allMarks(dm.main(), "0"));
    EXPECT_TRUE(messages.texts().isEmpty());

    w.EDYIL->setText("20a4");
    emit w.EDYIL->returnPressed();
    ASSERT_EQ(messages.texts().size(), 1);
    EXPECT_TRUE(messages.texts().first().startsWith("DİKKAT!"));
    EXPECT_EQ(declarationMarks(dm.main()), allMarks(dm.main(), "0"));
    EXPECT_EQ(w.PeriodStartYear, 2022);
    EXPECT_EQ(w.list().rowCount(), 4);

    // Enter in a range box reads EDYIL: the period moves, the range boxes stay.
    w.EDYIL->setText("2020");
    emit w.EDYL1->returnPressed();
    // The marks were 0 before, so finding them at 1 shows that a valid year runs the marking
    // again, even though the list for 2020 is empty.
    EXPECT_EQ(declarationMarks(dm.main()), allMarks(dm.main(), "1"));
    EXPECT_EQ(w.PeriodStartYear, 2018);
    EXPECT_EQ(w.PeriodEndYear, 2021);
    EXPECT_EQ(w.RevaluationRateSum, Money());
    EXPECT_EQ(w.EDYL1->text(), "2022");
    EXPECT_EQ(w.EDYL2->text(), "2025");
    EXPECT_EQ(w.list().rowCount(), 0);

    w.EDYIL->setText("2023");
    emit w.EDYIL->returnPressed();
    EXPECT_EQ(listed(w, 2), QStringList({"11", "21"}));
    EXPECT_EQ(w.RevaluationRateSum, *Money::parse("0.1"));
}

TEST_F(PrintingScreenWindow, ATickChangesEveryYearOfItsPropertyAndIsSeenAtOnce)
{
    auto other = testing_support::openDatabase(dm.main().params().database);
    TFRMBEYYAZ w(dm, settings);
    open(w);
    select(w, 11);
    emit w.DBGrid1->clicked(w.DBGrid1->currentIndex());
    // One click on the 2024 row clears property 11 in 2022, 2023 and 2024; the other properties
    // keep their marks.
    EXPECT_EQ(declarationMarks(*other), QStringList({"11/2022:0", "11/2023:0", "11/2024:0", "12/2024:1", "21/2023:1",
                                                     "21/2024:1", "31/2024:1"}));
    EXPECT_EQ(listed(w, 0), QStringList({"", "X", "X", "X"}));
    // The current row must still be property 11 after the tick, otherwise a second tick would
    // change another property.
    EXPECT_EQ(w.list().row(w.DBGrid1->currentIndex().row())->integer("EMHARNO"), 11);
    // A click on another column is no tick.
    select(w, 12, 2);
    emit w.DBGrid1->clicked(w.DBGrid1->currentIndex());
    EXPECT_EQ(listed(w, 0), QStringList({"", "X", "X", "X"}));
    select(w, 11);
    w.DBCMouseDown();
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "1"));
}

// Narrowing the list by kind or prefix clears the marks, so no row out of sight is left marked.
// Select all does not follow the list: it marks the taxpayer's other properties too, here 21 and
// 31 while only buildings are shown.
TEST_F(PrintingScreenWindow, AKindOrAPrefixUnmarksAllAndSelectAllMarksHiddenRows)
{
    auto other = testing_support::openDatabase(dm.main().params().database);
    TFRMBEYYAZ w(dm, settings);
    open(w);
    w.ComboBox1->setCurrentIndex(1);
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "0"));
    EXPECT_EQ(listed(w, 2), QStringList({"11", "12"}));
    w.mnSe1->trigger();
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "1")); // the plot and the field land too

    // The apostrophe belongs to the value, as property 11 holds 12'A. Placed unescaped in an SQL
    // statement it would end the string literal.
    w.EADA->setText("12'");
    emit w.EADA->returnPressed();
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "0"));
    EXPECT_EQ(listed(w, 2), QStringList({"11"}));
    w.mnSe1->trigger();
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "1"));

    // Kind and EADA are reset first, so that the prefix S2 alone picks property 12.
    w.ComboBox1->setCurrentIndex(0);
    w.EADA->clear();
    w.ESAYFA->setText("S2");
    emit w.ESAYFA->returnPressed();
    EXPECT_EQ(declarationMarks(*other), allMarks(*other, "0"));
    EXPECT_EQ(listed(w, 2), QStringList({"12"}));
    EXPECT_EQ(declarationMarks(*other, 2), QStringList({"41/2024:0"}));
}

// With all kinds selected BitBtn3 ends in a message before the printer set-up is asked for. With a
// kind chosen it takes the marked rows of that kind and narrows them by EADA; ESAYFA has no effect
// on it.
TEST_F(PrintingScreenWindow, DeclarationFormsNeedAKindAndTakeItsMarkedRowsAndPrefixes)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    report::ScriptedPrintDialogs dialogs;
    w.BitBtn3->click();
    EXPECT_EQ(messages.texts(), QStringList({"Beyan Yazdırmak İçin Zerpa Türü Seçmelisiniz."}));
    EXPECT_EQ(dialogs.setUpCalls, 0);
    EXPECT_FALSE(settings.PrintingInProgress);

    settings.ETANIM.ONIZ = "H"; // the forms are previewed whatever ONIZ says
    w.ComboBox1->setCurrentIndex(1); // unmarks everything
    w.BitBtn3->click();
    EXPECT_TRUE(dialogs.previewed.isEmpty());
    w.mnSe1->trigger();
    w.EADA->setText("12'");
    // Property 11 matches 12' and property 12 matches S2. If both prefixes applied to the print,
    // no row would remain.
    w.ESAYFA->setText("S2"); // narrows the list, not the print
    w.BitBtn3->click();
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_TRUE(settings.PrintingInProgress);
    const report::PageModel& m = dialogs.previewed.first();
    ASSERT_EQ(m.pages.size(), 1);
    EXPECT_EQ(at(m, 0, "E1_H"), "11");
    const QString second = at(m, 0, "E2_H");
    EXPECT_TRUE(second.isEmpty() || second == "<none>") << second.toStdString();
}

// The switch makes the window 105 pixels higher for the letter's boxes, 369 to 474, and takes the
// height back when cleared. Text typed into the boxes has to outlive this.
TEST_F(PrintingScreenWindow, TheLetterSwitch)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    EXPECT_EQ(w.height(), 369);
    EXPECT_TRUE(w.GroupBox1->isHidden());
    w.CheckBox2->setChecked(true);
    EXPECT_EQ(w.height(), 474);
    EXPECT_FALSE(w.GroupBox1->isHidden());
    EXPECT_EQ(w.MEMAKAM->toPlainText(), "SOSYAL YARDIMLAŞMA ve DAYANIŞMA VAKFI BAŞKANLIĞI'na\n" + QString(32, ' ') +
                                            "ÇANKAYA / ANKARA");
    w.EDKONU->setText("Taşınmazlar");
    w.CheckBox2->setChecked(false);
    EXPECT_EQ(w.height(), 369);
    EXPECT_TRUE(w.GroupBox1->isHidden());
    EXPECT_EQ(w.EDKONU->text(), "Taşınmazlar");
}

TEST_F(PrintingScreenWindow, PreviewOrPrinterByOnizAndACancelChangesNothing)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    report::ScriptedPrintDialogs dialogs;
    dialogs.acceptSetUp = false;
    // A refused set-up must leave the flag false, or later activations of the window would be
    // skipped.
    for (QPushButton* b : {w.BitBtn1, w.BitBtn5, w.BitBtn4}) {
        b->click();
        EXPECT_EQ(w.lastOutcome, report::PrintOutcome::Cancelled) << b->text().toStdString();
    }
    EXPECT_EQ(dialogs.setUpCalls, 3);
    EXPECT_FALSE(settings.PrintingInProgress);
    EXPECT_TRUE(dialogs.previewed.isEmpty());

    dialogs.acceptSetUp = true;
    const struct {
        const char* oniz;
        report::PrintOutcome outcome;
    } cases[] = {{"E", report::PrintOutcome::Previewed},
                 {"H", report::PrintOutcome::Printed},
                 {"", report::PrintOutcome::Printed}};
    int file = 0;
    for (const auto& c : cases) {
        for (QPushButton* b : {w.BitBtn1, w.BitBtn5, w.BitBtn4}) {
            SCOPED_TRACE(QString("%1 %2").arg(c.oniz, b->text()).toStdString());
            settings.ETANIM.ONIZ = c.oniz;
            settings.PrintingInProgress = false;
            // Each of the nine runs has its own file, removed beforehand, so a size above 0 can
            // only come from this run; QFile gives size 0 for a missing file.
            dialogs.printToFile = testing_support::scratchFolder() + QString("/printing_screen_%1.pdf").arg(++file);
            QFile::remove(dialogs.printToFile);
            const qsizetype previews = dialogs.previewed.size();
            b->click();
            EXPECT_EQ(w.lastOutcome, c.outcome);
            EXPECT_TRUE(settings.PrintingInProgress);
            const bool printed = c.outcome == report::PrintOutcome::Printed;
            EXPECT_EQ(dialogs.previewed.size(), previews + (printed ? 0 : 1));
            EXPECT_EQ(QFile(dialogs.printToFile).size() > 0, printed);
        }
    }
}

// The window can become active again while the preview is open. The flag set for the print makes
// that activation do nothing; otherwise it would mark all properties and undo the choice of
// property 11 alone.
TEST_F(PrintingScreenWindow, AfterThePreviewMarksKindAndFiltersAreAsBefore)
{
    TFRMBEYYAZ w(dm, settings);
    open(w);
    // Choosing buildings clears the marks, so the tick that follows leaves property 11 as the only
    // marked one.
    w.ComboBox1->setCurrentIndex(1);
    select(w, 11);
    w.DBCMouseDown();
    w.EADA->setText("1");
    const QStringList before = declarationMarks(dm.main());
    report::ScriptedPrintDialogs dialogs;
    dialogs.onPreview = [&](const report::PageModel&) { w.FormActivate(); }; // active again over the preview
    w.runCommand(shell::Command::Print);
    ASSERT_EQ(dialogs.previewed.size(), 1);
    EXPECT_EQ(declarationMarks(dm.main()), before);
    EXPECT_EQ(before.filter(":1"), QStringList({"11/2022:1", "11/2023:1", "11/2024:1"}));
    EXPECT_EQ(w.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(w.EADA->text(), "1");
    EXPECT_EQ(listed(w, 2), QStringList({"11", "12"}));
    // The sheet took the marked building only.
    const report::PageModel& m = dialogs.previewed.first();
    EXPECT_EQ(m.named(0, "EMTUR").size(), 1);
}

TEST_F(PrintingScreenWindow, RegisteredByNameAndBehindTheDeclarationRight)
{
    QSettings store(testing_support::scratchFolder() + "/printing_screen.ini", QSettings::IniFormat);
    registerPrintingScreens(settings, dm, store);
    auto& registry = shell::ScreenRegistry::instance();
    shell::ZForm* screen = registry.screen("TFRMBEYYAZ");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->objectName(), "TFRMBEYYAZ");
    EXPECT_EQ(screen->screenRight(), "112");
    EXPECT_NE(dynamic_cast<TFRMBEYYAZ*>(screen), nullptr);
    // The registry is one shared instance that outlives this test, while the screen works with the
    // test's own dm and settings. Left registered, it would refer to destroyed objects.
    registry.destroyAll();
    registry.unregisterScreen("TFRMBEYYAZ");

    // With logins on and no row for 112, nothing prints.
    settings.ETANIM.UDUR = "1";
    TFRMBEYYAZ w(dm, settings);
    report::ScriptedPrintDialogs dialogs;
    open(w);
    // Without a kind BitBtn3 would stop at its own message, and the test could not tell whether
    // the right was checked.
    w.ComboBox1->setCurrentIndex(1);
    for (QPushButton* b : {w.BitBtn1, w.BitBtn5, w.BitBtn4, w.BitBtn3}) {
        EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        // QPushButton::click() does nothing on a disabled button, so the handlers are also called
        // directly below to reach their own check.
        b->click();
    }
    EXPECT_FALSE(w.runCommand(shell::Command::Print));
    w.BitBtn1Click(); // the handlers ask again
    w.BitBtn5Click();
    w.BitBtn4Click();
    w.BitBtn3Click();
    EXPECT_EQ(dialogs.setUpCalls, 0);
    EXPECT_TRUE(dialogs.previewed.isEmpty());
}

} // namespace
