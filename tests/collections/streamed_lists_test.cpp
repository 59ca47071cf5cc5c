// The dispatch list and the detailed list print page by page: the printer is set up before
// anything is read, the pages printed directly are the pages of the whole document, and a
// cancel while the rows are read stops the run with nothing printed and no success reported.

#include "detailed_fixture.h"

#include "collections/detailed_list_screens.h"
#include "collections/tfrmthslist2.h"
#include "collections/tfrmthslist3.h"
#include "collections/tqrthslist2.h"
#include "collections/tqrthslist3.h"
#include "declaration_screens/pdf_text.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/report_header.h"
#include "shell/screen_registry.h"
#include "support/open_transactions.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QUuid>

#include <functional>

using namespace collections;

namespace {

// Runs the dispatch and the detailed list through one table of callbacks, so that a test loops
// over both windows with the same checks. SetUp adds the vouchers of one busy day; lists() then
// supplies, for each window, how to open it, read its last print outcome, render the document
// whole and render it as a stream. Scripted dialogs and progress stand in for the user: a progress
// callback that returns false is a cancel. A completed print leaves PrintingInProgress set, so
// openOn clears it first.
const QDate kToday(2024, 4, 10);
const QDate kBusyDay(2024, 4, 15);
constexpr int kBusyVouchers = 130;   // about three pages of either list

// The text of a PDF file as pdftotext reads it; empty when there is no file.
QString fileText(const QString& path)
{
    QProcess p;
    // The last argument makes pdftotext write to standard output, which is read below. Runs of
    // white space are folded to single blanks there, so texts are compared by their words and not
    // by their layout.
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).simplified() : QString();
}

// Pages as the renderer hands them to a printer, one at a time.
struct Collected {
    report::PageModel frame;
    QList<report::Page> pages;
    // The returned sink points back at this object, so the object must stay in place and outlive
    // the renderer's last page.
    report::PageSink sink()
    {
        return [this](const report::PageModel& page, int) {
            frame.sources = page.sources;
            frame.title = page.title;
            pages << page.pages.at(0);
        };
    }
};

// Compares the items field by field, row and source included, so a stream that restarted its row
// numbers on a new page would fail even if the pages looked alike. An ASSERT here leaves this
// helper, not the test that called it.
void expectSamePages(const QList<report::Page>& got, const report::PageModel& whole)
{
    ASSERT_EQ(got.size(), whole.pages.size());
    for (int p = 0; p < got.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const report::Page& a = got[p];
        const report::Page& b = whole.pages[p];
        ASSERT_EQ(a.items.size(), b.items.size());
        for (int i = 0; i < a.items.size(); ++i) {
            EXPECT_EQ(a.items[i].rect, b.items[i].rect);
            EXPECT_EQ(a.items[i].text, b.items[i].text);
            EXPECT_EQ(a.items[i].units, b.items[i].units);
            EXPECT_EQ(a.items[i].row, b.items[i].row);
            EXPECT_EQ(a.items[i].source, b.items[i].source);
        }
    }
}

class StreamedLists : public detailed_fixture::DetailedData {
protected:
    void SetUp() override
    {
        DetailedData::SetUp();
        // A busy day: one voucher a line, with a receipt each, every tenth by bank.
        db::Transaction unit(c());
        for (int k = 0; k < kBusyVouchers; ++k) {
            // k = 0 gives voucher 5000, by bank, amount 10; k = 129 gives 5129, in cash, amount
            // 139. Thirteen of the 130 are by bank. A voucher and its line carry the same amount,
            // 10 + k.
            const qint64 fis = 5000 + k;
            detailed_fixture::addVoucher(c(), "2", fis, kBusyDay, k % 10 == 0 ? "B" : "N", 3, 7, 800 + k, 0, 1, 101,
                                         10 + k);
            detailed_fixture::addLine(c(), {"2", fis, 101, 1, "2024", 1, "01", 10.0 + k});
        }
        // The lines are added without a receipt number, so it is copied from the voucher that
        // matches on type, voucher, taxpayer and registry number. The lower bound of 5000 confines
        // the update to the number range used above.
        c().exec("UPDATE THKTHS H SET MAKNO=(SELECT T.MAKNO FROM TAHSIL T WHERE T.TUR=H.TUR AND T.THSFISNO=H.THSFISNO "
                 "AND T.MUKNO=H.MUKNO AND T.TEKSICNO=H.TEKSICNO) WHERE H.THSFISNO>=5000");
        unit.commit();
        auto& gs = shell::globalSettings();
        saved = gs.registry;
        gs.registry.YIL = dispatch_fixture::kWorkYear;
        gs.registry.RSOR = "A";
        gs.ETANIM.VEZNE = "E";
        gs.ETANIM.ONIZ = "E";
        gs.ETANIM.KURUM = "ÖRNEK BELEDİYESİ";
        // The same text is passed by hand in lists(); the pages a window prints can match the
        // rendered ones only if the two agree.
        gs.ETANIM.THS = "VEZNEDAR";
        gs.PrintingInProgress = false;
        auto& r = shell::ScreenRegistry::instance();
        // Both windows get a fixed date instead of the real clock, so the pages do not change from
        // day to day.
        r.registerScreen("TFRMTHSLIST2", [this] { return new TFRMTHSLIST2(dm, dispatchListSettingsSource(shell::globalSettings()), [] { return kToday; }); });
        r.registerScreen("TFRMTHSLIST3", [this] { return new TFRMTHSLIST3(dm, dispatchListSettingsSource(shell::globalSettings()), [] { return kToday; }); });
    }
    void TearDown() override
    {
        auto& r = shell::ScreenRegistry::instance();
        // The windows were made by factories that capture this fixture, so they go before it does,
        // and before their names are removed.
        r.destroyAll();
        r.unregisterScreen("TFRMTHSLIST2");
        r.unregisterScreen("TFRMTHSLIST3");
        auto& gs = shell::globalSettings();
        gs.ETANIM = {};
        gs.registry = saved;
        gs.PrintingInProgress = false;
    }

    // One list window as the cases see it.
    struct List {
        const char* name;
        // Opens the window on the busy day, every payment type.
        std::function<shell::ZForm&(StreamedLists&)> open;
        // Tells apart Previewed, Printed, Stopped for a cancel while rows are read, and Cancelled
        // for a refused set-up.
        std::function<report::ListPrintOutcome(shell::ZForm&)> lastPrint;
        // The whole document as it was built before streaming: every row read, then rendered.
        std::function<report::PageModel(StreamedLists&, shell::ZForm&)> whole;
        // The pages handed over one at a time, the rows fed as they are read.
        std::function<QList<report::Page>(StreamedLists&, shell::ZForm&)> streamed;
    };

    // Fetches the window from the registry and puts fixed criteria into it, so that the window's
    // own print, the whole render and the streamed one work on the same selection.
    template <class W>
    static W& openOn(const char* name)
    {
        auto& w = *dynamic_cast<W*>(shell::ScreenRegistry::instance().screen(name));
        shell::globalSettings().PrintingInProgress = false;
        w.show();
        w.RG2->button(0)->click();
        w.MaskEdit1->setText(kBusyDay.toString("dd/MM/yyyy"));
        w.ComboBox1->setCurrentIndex(0);
        return w;
    }

    static QList<List> lists()
    {
        // Built once for kToday and captured by value, because the callbacks run after this
        // function has returned.
        const report::HeaderInfo header = shell::reportHeader(shell::globalSettings(), kToday);
        return {
            {"dispatch list",
             [](StreamedLists&) -> shell::ZForm& { return openOn<TFRMTHSLIST2>("TFRMTHSLIST2"); },
             [](shell::ZForm& w) { return dynamic_cast<TFRMTHSLIST2&>(w).lastPrint(); },
             [header](StreamedLists& t, shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHSLIST2&>(f);
                 return TQRTHSLIST2(header).render(
                     dispatchListPrint(t.c(), w.selection(), w.order(), "", "", "VEZNEDAR"));
             },
             [header](StreamedLists& t, shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHSLIST2&>(f);
                 Collected pages;
                 report::Renderer r(TQRTHSLIST2(header).layout(dispatchListHeads(t.c(), w.selection(), "", "", "VEZNEDAR")));
                 // Streaming is switched on before the first row is added, so that finished pages
                 // leave through the sink instead of gathering in the renderer.
                 EXPECT_TRUE(r.streamPagesTo(pages.sink()));
                 forEachDispatchRow(t.c(), w.selection(), w.order(), [&r](const DispatchListRow& row) {
                     TQRTHSLIST2::addRow(r, row);
                     return true;
                 });
                 // finish() sends the last page to the sink too and has none left to return. If
                 // that page were lost, the page count would differ from the whole document's.
                 EXPECT_TRUE(r.finish().pages.isEmpty());
                 return pages.pages;
             }},
            {"detailed list",
             [](StreamedLists&) -> shell::ZForm& { return openOn<TFRMTHSLIST3>("TFRMTHSLIST3"); },
             [](shell::ZForm& w) { return dynamic_cast<TFRMTHSLIST3&>(w).lastPrint(); },
             [header](StreamedLists& t, shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHSLIST3&>(f);
                 return TQRTHSLIST3(header).render(
                     detailedListPrint(w.selection(), detailedList(t.c(), w.selection(), w.order()), "VEZNEDAR"));
             },
             [header](StreamedLists& t, shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHSLIST3&>(f);
                 Collected pages;
                 report::Renderer r(TQRTHSLIST3(header).layout(detailedListHeads(w.selection(), "VEZNEDAR")));
                 EXPECT_TRUE(r.streamPagesTo(pages.sink()));
                 forEachDetailedRow(t.c(), w.selection(), w.order(), [&r](const DetailedListRow& row) {
                     TQRTHSLIST3::addRow(r, row);
                     return true;
                 });
                 EXPECT_TRUE(r.finish().pages.isEmpty());
                 return pages.pages;
             }},
        };
    }

    shell::ScriptedMessages messages;
    shell::RegistryValues saved;
};

TEST_F(StreamedLists, StreamedPagesAreThePagesOfTheWholeDocument)
{
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        shell::ZForm& w = list.open(*this);
        const report::PageModel whole = list.whole(*this, w);
        // At least three pages, so that a first, a middle and a last page are compared and the
        // breaks between them are covered.
        ASSERT_GE(whole.pages.size(), 3);
        expectSamePages(list.streamed(*this, w), whole);
        w.hide();
    }
}

TEST_F(StreamedLists, DirectPrintSetsUpFirstStreamsThePreviewedDocumentAndStopsOnCancel)
{
    auto& gs = shell::globalSettings();
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        report::ScriptedPrintDialogs dialogs;
        shell::ZForm& w = list.open(*this);
        const report::PageModel whole = list.whole(*this, w);

        // The preview shows every page, read with the progress window after the set-up.
        QList<int> setUpsAtStep;
        // Each progress step notes how many set-ups have happened by then. If reading began before
        // the set-up, the list would start with 0.
        progress::ScriptedProgress steps([&](const QString& text, qint64, qint64) {
            EXPECT_FALSE(text.isEmpty());
            setUpsAtStep << dialogs.setUpCalls;
            return true;
        });
        // Set again in each pass, since the direct print below leaves "H" behind.
        gs.ETANIM.ONIZ = "E";
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Previewed);
        // Previewed from a spool on disk, a page at a time, not from a document held whole.
        EXPECT_EQ(dialogs.sourcePreviews, 1);
        ASSERT_EQ(dialogs.previewed.size(), 1);
        expectSamePages(dialogs.previewed[0].pages, whole);
        // At least one step per voucher; without this the next check would also hold for an empty
        // list.
        EXPECT_GE(setUpsAtStep.size(), kBusyVouchers);
        EXPECT_EQ(setUpsAtStep, QList<int>(setUpsAtStep.size(), 1));
        EXPECT_TRUE(gs.PrintingInProgress);
        const QString want = pdf_text::of(whole);

        // Printed directly: the same document, page by page into the printer set up first.
        gs.ETANIM.ONIZ = "H";
        // Cleared so that the check after the direct print proves that this run sets it.
        gs.PrintingInProgress = false;
        dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
        setUpsAtStep.clear();
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Printed);
        EXPECT_EQ(dialogs.previewed.size(), 1);
        // Both prints share one dialogs object, so the second set-up makes the count 2 at every
        // step.
        EXPECT_EQ(setUpsAtStep, QList<int>(setUpsAtStep.size(), 2));
        EXPECT_GE(setUpsAtStep.size(), kBusyVouchers);
        EXPECT_EQ(fileText(dialogs.printToFile), want);
        EXPECT_TRUE(gs.PrintingInProgress);
        QFile::remove(dialogs.printToFile);
        EXPECT_TRUE(messages.shown().isEmpty());
        w.hide();
    }
}

TEST_F(StreamedLists, ACancelStopsTheRunAndReportsNoSuccess)
{
    auto& gs = shell::globalSettings();
    for (const List& list : lists()) {
        for (const char* oniz : {"H", "E"}) {
            SCOPED_TRACE(std::string(list.name) + " ONIZ " + oniz);
            report::ScriptedPrintDialogs dialogs;
            dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
            gs.ETANIM.ONIZ = oniz;
            shell::ZForm& w = list.open(*this);

            // "Vazgeç" while the rows are read: no more rows, nothing printed or shown.
            qint64 steps = 0;
            {
                // Steps 1 to 59 return true and the 60th false, hence the count of 60 below. With
                // 130 vouchers on about three pages, row 60 lies past the first page, so the run
                // is stopped when there is already something to print, and still nothing may come
                // out.
                progress::ScriptedProgress cancelAt([&](const QString&, qint64 done, qint64) {
                    ++steps;
                    return done < 60;
                });
                w.runCommand(shell::Command::Print);
            }
            EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Stopped);
            EXPECT_EQ(steps, 60);
            EXPECT_TRUE(dialogs.previewed.isEmpty());
            EXPECT_FALSE(QFile::exists(dialogs.printToFile));
            EXPECT_FALSE(gs.PrintingInProgress);

            // A cancelled set-up reads no row at all.
            dialogs.acceptSetUp = false;
            steps = 0;
            {
                // The comma expression counts the step and returns true, so a row read by mistake
                // would show up in steps without ending the run.
                progress::ScriptedProgress count([&](const QString&, qint64, qint64) { return ++steps, true; });
                w.runCommand(shell::Command::Print);
            }
            EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Cancelled);
            EXPECT_EQ(steps, 0);
            EXPECT_FALSE(QFile::exists(dialogs.printToFile));
            EXPECT_FALSE(gs.PrintingInProgress);
            EXPECT_TRUE(messages.shown().isEmpty());
            w.hide();
        }
    }
}

// Counts open transactions after showing, after a full print, after a stopped one and after
// hiding. A window can stay open for long, and a transaction left behind would last with it.
TEST_F(StreamedLists, AListShownPrintedOrHiddenHoldsNoTransaction)
{
    auto& gs = shell::globalSettings();
    for (const List& list : lists()) {
        for (const char* oniz : {"E", "H"}) {
            SCOPED_TRACE(std::string(list.name) + " ONIZ " + oniz);
            report::ScriptedPrintDialogs dialogs;
            dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
            gs.ETANIM.ONIZ = oniz;
            shell::ZForm& w = list.open(*this);
            EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
            w.runCommand(shell::Command::Print);
            // No cancelling script is installed here, so the run is not cut short, and the count
            // that follows stands for a read that was not stopped.
            EXPECT_NE(list.lastPrint(w), report::ListPrintOutcome::Stopped);
            EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
            // Stopped half way: the cursor of the read is let go as well.
            {
                progress::ScriptedProgress cancelAt([](const QString&, qint64 done, qint64) { return done < 20; });
                w.runCommand(shell::Command::Print);
            }
            EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Stopped);
            EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
            w.hide();
            EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
            EXPECT_FALSE(c().inTransaction());
            QFile::remove(dialogs.printToFile);
        }
    }
}

} // namespace
