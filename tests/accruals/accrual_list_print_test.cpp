// The accrual lists by taxpayer and by voucher read a year aside, on a connection of their own
// with the progress window, and print
// page by page: the printer is set up before anything is laid out, the pages printed directly
// are the pages of the whole document, and a cancel stops the read or the print with nothing
// printed and no success reported.

#include "accrual_list_fixture.h"
#include "accruals/accrual_list_screens.h"
#include "accruals/accrual_lists.h"
#include "accruals/tfrmthklist1.h"
#include "accruals/tfrmthklist3.h"
#include "accruals/tqrthklist1.h"
#include "accruals/tqrthklist3.h"
#include "declaration_screens/pdf_text.h"
#include "platform/progress/progress_window.h"
#include "platform/report/list_print.h"
#include "platform/report/renderer.h"
#include "platform/report/scripted_print_dialogs.h"
#include "screen_fixture.h"
#include "shell/report_header.h"
#include "support/open_transactions.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QTableView>
#include <QUuid>

#include <functional>

namespace {

using namespace accruals;
using list_fixture::Voucher;

// Lowering this breaks more than the page counts: the streaming test needs at least three pages,
// and the cancel test stops at the 40th progress step, so there must be well over 40 rows. The
// checks use it as a lower bound, not as an exact count.
constexpr int kRows = 150;   // about three pages of either list
// One fixed day goes both into the report header built in lists() and into each window's today, so
// expected and printed pages do not depend on the day the tests run. It lies in the vouchers'
// year, 2024, but not in their month, March.
const QDate kToday(2024, 12, 10);

// The last "-" makes pdftotext write to standard output. simplified() reduces every run of white
// space, line and page breaks included, to one space, so words and their order are compared, not
// the layout. A non-zero exit gives an empty string, which then fails the caller's comparison.
QString fileText(const QString& path)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    p.waitForFinished(60000);
    return p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()).simplified() : QString();
}

// Compares item by item, in order: position, text, units and the row and source an item came from.
// The two size checks are ASSERTs because the loops index both sides by the same number. A failed
// ASSERT leaves this helper but not the calling test, which goes on.
void expectSamePages(const QList<report::Page>& got, const report::PageModel& whole)
{
    ASSERT_EQ(got.size(), whole.pages.size());
    for (int p = 0; p < got.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        ASSERT_EQ(got[p].items.size(), whole.pages[p].items.size());
        for (int i = 0; i < got[p].items.size(); ++i) {
            const report::PageItem& a = got[p].items[i];
            const report::PageItem& b = whole.pages[p].items[i];
            EXPECT_EQ(a.rect, b.rect);
            EXPECT_EQ(a.text, b.text);
            EXPECT_EQ(a.units, b.units);
            EXPECT_EQ(a.row, b.row);
            EXPECT_EQ(a.source, b.source);
        }
    }
}

class AccrualListPrint : public screen_fixture::AccrualScreens {
protected:
    void SetUp() override
    {
        // The base fixture comes first: the connection, dm and store used below belong to it.
        AccrualScreens::SetUp();
        accruals::registerAccrualListScreens(shell::globalSettings(), dm, *store);
        shell::globalSettings().registry.RSOR = "A";
        // One taxpayer's vouchers on as many dispatch lists: a row each in both lists.
        db::Transaction unit(c());
        // Voucher numbers run from 6000 to 6149 and amounts from 10 to 159. The day wraps after
        // 28, so k = 27 gives 28 March and k = 28 gives 1 March again, which keeps all the
        // vouchers in one month. The last value, 1 to 150, differs for each voucher.
        for (int k = 0; k < kRows; ++k)
            list_fixture::addVoucher(c(), Voucher{6000 + k, QDate(2024, 3, 1 + k % 28), {{"01", 10.0 + k, 0, "2024", 1}}, 1, k + 1});
        // The lists read on another connection, which does not see rows of an uncommitted
        // transaction; without the commit the lists would lack these vouchers.
        unit.commit();
    }
    void TearDown() override
    {
        // The flag lives in the global settings, which outlast the fixture, so a print started
        // here must not leave it set for the next test.
        shell::globalSettings().PrintingInProgress = false;
        AccrualScreens::TearDown();
    }

    // Lets each test run the same steps over both windows. The functions take the common base
    // ZForm and cast to the concrete window by reference, so an entry paired with the wrong window
    // throws std::bad_cast instead of reading a wrong type.
    struct List {
        const char* name;
        std::function<shell::ZForm&(AccrualListPrint&)> open;   // shown, listed, nothing read after
        std::function<int(shell::ZForm&)> listed;
        // Runs the reading again on a window that is already open, which the tests use to cancel
        // it, repeat it or run it with the main connection closed.
        std::function<void(shell::ZForm&)> query;
        std::function<report::ListPrintOutcome(shell::ZForm&)> lastPrint;
        // The whole document as the list printed it before: every row, then the pages.
        std::function<report::PageModel(shell::ZForm&)> whole;
        // The pages handed over one at a time.
        std::function<QList<report::Page>(shell::ZForm&)> streamed;
    };

    // The pages a renderer hands to a printer.
    static QList<report::Page> streamedPages(const report::Layout& layout,
                                             const std::function<void(report::Renderer&)>& feed)
    {
        // The callback gets a model holding a single page, hence at(0). It has to be installed
        // before the rows are fed. finish() must return no pages, as they have all been handed
        // over, and it runs before the list is returned, so a page that is delivered at the finish
        // is still collected.
        QList<report::Page> pages;
        report::Renderer r(layout);
        EXPECT_TRUE(r.streamPagesTo([&pages](const report::PageModel& page, int) { pages << page.pages.at(0); }));
        feed(r);
        EXPECT_TRUE(r.finish().pages.isEmpty());
        return pages;
    }

    QList<List> lists()
    {
        // The closures below copy the header: they are called after this function has returned,
        // when a reference to this local would dangle.
        const report::HeaderInfo header = shell::reportHeader(shell::globalSettings(), kToday);
        return {
            {"by taxpayer",
             [](AccrualListPrint& t) -> shell::ZForm& {
                 auto& w = t.screen<TFRMTHKLIST1>("TFRMTHKLIST1");
                 shell::globalSettings().PrintingInProgress = false;
                 // Replaced before show() and the query, so that both already work with the fixed
                 // day.
                 w.today = [] { return kToday; };
                 w.show();
                 // Chosen before SORGULA runs. The added vouchers are all of March while today is
                 // in December, and the tests require at least kRows rows from this choice.
                 w.CBAY->setCurrentIndex(0);
                 w.SORGULA();
                 return w;
             },
             [](shell::ZForm& w) { return int(dynamic_cast<TFRMTHKLIST1&>(w).rows().size()); },
             [](shell::ZForm& w) { dynamic_cast<TFRMTHKLIST1&>(w).SORGULA(); },
             [](shell::ZForm& w) { return dynamic_cast<TFRMTHKLIST1&>(w).lastPrint(); },
             [header](shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHKLIST1&>(f);
                 return TQRTHKLIST1(header).render(w.rows(), w.CBDON->currentText(), w.CBYIL->currentText());
             },
             [header](shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHKLIST1&>(f);
                 // The heading takes the same two combo texts as the render above, so a difference
                 // between the two results can only come from how the pages are produced.
                 return streamedPages(TQRTHKLIST1(header).layout(w.CBDON->currentText(), w.CBYIL->currentText()),
                                      [&](report::Renderer& r) {
                                          for (const TaxpayerAccrualRow& row : w.rows()) r.addRow(TQRTHKLIST1::values(row));
                                      });
             }},
            {"by voucher",
             [](AccrualListPrint& t) -> shell::ZForm& {
                 // Unlike the list by taxpayer, no combo is touched before the query, so the
                 // window's own starting choices must bring the rows.
                 auto& w = t.screen<TFRMTHKLIST3>("TFRMTHKLIST3");
                 shell::globalSettings().PrintingInProgress = false;
                 w.today = [] { return kToday; };
                 w.show();
                 w.SORGULA();
                 return w;
             },
             [](shell::ZForm& w) { return int(dynamic_cast<TFRMTHKLIST3&>(w).rows().size()); },
             [](shell::ZForm& w) { dynamic_cast<TFRMTHKLIST3&>(w).SORGULA(); },
             [](shell::ZForm& w) { return dynamic_cast<TFRMTHKLIST3&>(w).lastPrint(); },
             [header](shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHKLIST3&>(f);
                 return TQRTHKLIST3(header).render(w.rows(), w.CBDON->currentText(), w.CBYIL->currentText());
             },
             [header](shell::ZForm& f) {
                 auto& w = dynamic_cast<TFRMTHKLIST3&>(f);
                 return streamedPages(TQRTHKLIST3(header).layout(w.CBDON->currentText(), w.CBYIL->currentText()),
                                      [&](report::Renderer& r) {
                                          for (const VoucherAccrualRow& row : w.rows()) r.addRow(TQRTHKLIST3::values(row));
                                      });
             }},
        };
    }
};

TEST_F(AccrualListPrint, StreamedPagesAreThePagesOfTheWholeDocument)
{
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        shell::ZForm& w = list.open(*this);
        ASSERT_GE(list.listed(w), kRows);
        const report::PageModel whole = list.whole(w);
        // Three pages give a first, a middle and a last one, so page breaks are compared as well
        // as the ends.
        ASSERT_GE(whole.pages.size(), 3);
        expectSamePages(list.streamed(w), whole);
        w.hide();
    }
}

TEST_F(AccrualListPrint, ThePrinterIsSetUpFirstAndADirectPrintIsThePreviewedDocument)
{
    auto& gs = shell::globalSettings();
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        // Made anew for each list, so its counts start again and the 1 and 2 expected below hold
        // for both.
        report::ScriptedPrintDialogs dialogs;
        shell::ZForm& w = list.open(*this);
        const report::PageModel whole = list.whole(w);
        QList<int> setUpsAtStep;
        // Notes at each progress step how often the printer had been set up by then; returning
        // true lets the print go on.
        progress::ScriptedProgress steps([&](const QString&, qint64, qint64) {
            setUpsAtStep << dialogs.setUpCalls;
            return true;
        });
        gs.ETANIM.ONIZ = "E";
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Previewed);
        // Previewed from a spool on disk, a page at a time, not from a document held whole.
        EXPECT_EQ(dialogs.sourcePreviews, 1);
        ASSERT_EQ(dialogs.previewed.size(), 1);
        expectSamePages(dialogs.previewed[0].pages, whole);
        EXPECT_GE(setUpsAtStep.size(), kRows);
        // With 150 steps this expects 150 ones. A 0 would mean a step was reported before the
        // printer was set up, and a 2 that it was set up again midway.
        EXPECT_EQ(setUpsAtStep, QList<int>(setUpsAtStep.size(), 1));

        gs.ETANIM.ONIZ = "H";
        // A fresh name for each run, so the text read back cannot come from a file left by an
        // earlier print.
        dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
        // Without this the ones from the preview would stay in front of the twos expected from the
        // direct print.
        setUpsAtStep.clear();
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Printed);
        EXPECT_GE(setUpsAtStep.size(), kRows);
        // The count carries on from the preview, so the second print shows 2 throughout, from its
        // first step.
        EXPECT_EQ(setUpsAtStep, QList<int>(setUpsAtStep.size(), 2));
        EXPECT_EQ(fileText(dialogs.printToFile), pdf_text::of(whole));
        QFile::remove(dialogs.printToFile);
        EXPECT_TRUE(messages.shown().isEmpty());
        w.hide();
    }
}

TEST_F(AccrualListPrint, ACancelStopsTheReadOrThePrintAndReportsNoSuccess)
{
    auto& gs = shell::globalSettings();
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        report::ScriptedPrintDialogs dialogs;
        dialogs.printToFile = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
        shell::ZForm& w = list.open(*this);
        ASSERT_GE(list.listed(w), kRows);

        // "Vazgeç" while the print lays the rows out: nothing printed.
        gs.ETANIM.ONIZ = "H";
        qint64 steps = 0;
        {
            progress::ScriptedProgress cancelAt([&](const QString&, qint64 done, qint64) {
                ++steps;
                // Steps 1 to 39 are let through and the 40th is refused. The count of exactly 40
                // below shows that no further step followed the refusal.
                return done < 40;
            });
            w.runCommand(shell::Command::Print);
        }
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Stopped);
        EXPECT_EQ(steps, 40);
        EXPECT_FALSE(QFile::exists(dialogs.printToFile));
        EXPECT_TRUE(dialogs.previewed.isEmpty());

        // "Vazgeç" while the list is read: the list and its total stay empty rather than half read.
        steps = 0;
        {
            progress::ScriptedProgress cancelAt([&](const QString& text, qint64, qint64) {
                EXPECT_TRUE(text.contains(QStringLiteral("okunuyor"))) << text.toStdString();
                ++steps;
                return false;
            });
            list.query(w);
        }
        EXPECT_EQ(steps, 1);
        // The window listed at least kRows rows before this query, so 0 shows that the stopped
        // reading also cleared the earlier rows.
        EXPECT_EQ(list.listed(w), 0);
        EXPECT_EQ(w.findChild<QTableView*>()->model()->rowCount(), 0);
        EXPECT_EQ(dynamic_cast<AccrualListForm&>(w).STTOPTHK->text(), "0");
        // Read again in full.
        list.query(w);
        EXPECT_GE(list.listed(w), kRows);
        EXPECT_TRUE(messages.shown().isEmpty());
        w.hide();
    }
}

TEST_F(AccrualListPrint, AYearIsReadAsideOnAConnectionOfItsOwn)
{
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        shell::ZForm& w = list.open(*this);
        auto& form = dynamic_cast<AccrualListForm&>(w);
        const int listed = list.listed(w);
        const QString total = form.STTOPTHK->text();
        ASSERT_GE(listed, kRows);
        // The label is set to "0" further down to prove that the double-click fills it again,
        // which would prove nothing if the real total were "0".
        ASSERT_NE(total, "0");
        // The window's own connection is closed: the rows and the total can only come from a
        // reading's own connection, and the read goes through the window's progress window.
        QStringList texts;
        c().close();
        {
            progress::ScriptedProgress watch([&](const QString& text, qint64, qint64) {
                texts << text;
                return true;
            });
            list.query(w);
            EXPECT_EQ(list.listed(w), listed);
            EXPECT_EQ(form.STTOPTHK->text(), total);
            // The total on a double-click is read aside too.
            form.STTOPTHK->setText("0");
            QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton,
                              Qt::LeftButton, Qt::NoModifier);
            // sendEvent delivers the click before it returns, so the label can be checked on the
            // next line.
            QCoreApplication::sendEvent(form.STTOPTHK, &click);
            EXPECT_EQ(form.STTOPTHK->text(), total);
        }
        // Reopened ahead of the ASSERT, which may leave the test early; the next list also needs
        // it open.
        c().open();
        ASSERT_FALSE(texts.isEmpty());
        EXPECT_EQ(texts.first(), w.windowTitle() + " okunuyor...");
        EXPECT_TRUE(messages.shown().isEmpty());
        w.hide();
    }
}

TEST_F(AccrualListPrint, AListShownScrolledPrintedOrHiddenHoldsNoTransaction)
{
    auto& gs = shell::globalSettings();
    gs.ETANIM.ONIZ = "E";
    {
        // The probe sees a cursor left open half read, as a model keeping one would.
        auto held = c().prepare("SELECT THKFISNO FROM TAHAK");
        held.exec();
        // One row is fetched and the rest left pending, which keeps the cursor and its transaction
        // open. This shows that the probe can count above zero, so the zeros expected later mean
        // something. The statement ends with the block.
        ASSERT_TRUE(held.next());
        ASSERT_GE(testing_support::openTransactionsOf(c()), 1);
    }
    ASSERT_EQ(testing_support::openTransactionsOf(c()), 0);
    for (const List& list : lists()) {
        SCOPED_TRACE(list.name);
        report::ScriptedPrintDialogs dialogs;
        shell::ZForm& w = list.open(*this);
        ASSERT_GE(list.listed(w), kRows);
        EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
        // Every page the grid can fetch, as a clerk scrolling to the end.
        auto* grid = dynamic_cast<ListRowsModel*>(w.findChild<QTableView*>()->model());
        ASSERT_NE(grid, nullptr);
        while (grid->canFetchMore()) grid->fetchMore();
        EXPECT_GE(grid->rowCount(), kRows);
        EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
        w.runCommand(shell::Command::Print);
        EXPECT_EQ(list.lastPrint(w), report::ListPrintOutcome::Previewed);
        EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
        w.hide();
        EXPECT_EQ(testing_support::openTransactionsOf(c()), 0);
        // Asks the connection itself, beside the count taken by the probe.
        EXPECT_FALSE(c().inTransaction());
    }
}

} // namespace
