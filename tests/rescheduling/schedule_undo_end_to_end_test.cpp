// A clerk's year with one restructuring: on 01.06.2023 taxpayer 1's 2022 debt is restructured
// under 7440 in 12 instalments, the desk collects the first instalments, the payments stop, on
// 01.03.2024 the restructuring is due for cancellation, the clerk cancels it by the method the
// choice picks, and the debt statement shows exactly the unpaid debt again.

#include "schedule_undo_fixture.h"

#include "debts/debt_statement_rows.h"
#include "rescheduling/restructuring_list_api.h"
#include "rescheduling/schedule_undo_registration.h"
#include "shell/undm.h"

#include <QSettings>
#include <QTemporaryDir>

using namespace rescheduling;
using namespace undo_fixture;
using plan_fixture::addVoucher;

namespace {

const QDateTime kRestructured(QDate(2023, 6, 1), QTime(10, 0));
const QDateTime kLater(QDate(2024, 3, 1), QTime(9, 0));

class ScheduleUndoEndToEnd : public UndoTest {
protected:
    qint64 restructure()
    {
        RestructuringSaveInput in;
        in.TEKSICNO = 101;
        in.MUKNO = 1;
        in.lawNo = law.CurrentLawNo;
        in.cutOffDate = law.CurrentLawCutOffDate;
        in.lawYear = law.CurrentLawYear;
        rcontext.now = kRestructured;
        in.rows = gatherRestructuringRows(c(), "2", 101, 1, in.cutOffDate, in.lawYear, rcontext);
        applyOption(in.rows, 1);   // "12 Eşit Taksit"
        in.option = 1;
        in.firstDate = QDate(2023, 7, 31);
        in.TARIH = kRestructured.date();
        in.DUZ = "MEMUR";
        in.now = kRestructured;
        in.context = rcontext;
        in.settings = &settings;
        const RestructuringSaveResult saved = rescheduling::saveRestructuring(c(), in);
        EXPECT_EQ(saved.outcome, RestructuringOutcome::Saved);
        return saved.YFISNO;
    }

    // The open debt of taxpayer 1 as the debt statement shows it at the later date.
    QList<debts::StatementRow> statement()
    {
        debts::StatementRequest request;
        request.kind = debts::StatementKind::Taxpayer;
        request.StatementRegistryNo = 101;
        request.StatementTaxpayerNo = 1;
        const debts::StatementFill fill = debts::fillStatement(c(), request, rates, {}, kLater);
        EXPECT_FALSE(fill.failed) << fill.message.toStdString();
        return fill.rows;
    }
};

} // namespace

TEST_F(ScheduleUndoEndToEnd, RestructurePayStopCancelAndFindTheDebtAgain)
{
    struct Case {
        int paid;
        UndoMethod expected;
    };
    for (const Case& k : {Case{2, UndoMethod::Conversion}, Case{4, UndoMethod::AgainstPayments}}) {
        SCOPED_TRACE(k.paid);
        SetUp();
        addVoucher(c(), 10, {Line{101, 700, 0, QDate(2022, 1, 31)}, Line{102, 250, 50, QDate(2022, 2, 28), "05"}}, 1,
                   101, QDate(2022, 1, 10));
        addVoucher(c(), 11, {Line{111, 300, 0, QDate(2023, 11, 30)}}, 1, 101, QDate(2023, 1, 10));
        const qint64 no = restructure();
        ASSERT_EQ(count("SELECT MAX(YTAKNO) FROM THKTHS WHERE YFISNO=:Y", {{"Y", no}}), 12);

        // The desk collects the first instalments; then the payments stop.
        ASSERT_TRUE(pay(instalmentLines(false, no, k.paid)).saved());
        // After two payments, on 01.03.2024 the earliest unpaid instalment is more than four
        // months overdue: the list marks the restructuring "İPTAL".
        const QDate earliest =
            c().scalar("SELECT MIN(VTAR) FROM THKTHS WHERE YFISNO=:Y AND THSFISNO=0", {{"Y", no}}).toDate();
        if (k.paid == 2) {
            EXPECT_GT(earliest.daysTo(kLater.date()), 4 * 30.4375);
        }

        // The taxpayer-centred screen hands its row to the registered command; the law comes
        // from the restructuring's date.
        const UndoRow row = rowOf(ScheduleMember::RestructuringTaxpayer, no);
        const ScheduleTotals totals = scheduleTotals(c(), row);
        const Money unpaid = totals.unpaid;
        EXPECT_EQ(cancelsAgainstPayments(row, totals), k.expected == UndoMethod::AgainstPayments);
        shell::TDM dm;
        dm.adoptMainConnection(testing_support::openDatabase(file));
        QTemporaryDir dir;
        QSettings store(dir.path() + "/ZERPA.ini", QSettings::IniFormat);
        settings.CurrentLawNo.clear();
        registerScheduleUndo(settings, dm, store);
        RestructuringRow shown;
        shown.screen = RestructuringScreenKind::TaxpayerCentred;
        shown.TUR = "2";
        shown.TEKSICNO = 101;
        shown.MUKNO = 1;
        shown.YFISNO = no;
        shown.TARIH = row.TARIH;
        shown.name = "AHMET";
        shown.TUTAR = totals.paid + totals.unpaid;
        shown.TAHSIL = totals.paid;
        shown.KALAN = totals.unpaid;
        shown.accountTicked = true;
        messages.answer(true);
        ASSERT_TRUE(restructuringCancelCommand());
        restructuringCancelCommand()(shown);
        setRestructuringUndoCommands({}, {});
        dm.closeMainDatabase();
        EXPECT_EQ(settings.CurrentLawNo, "7440");
        EXPECT_EQ(messages.texts(), QStringList({k.expected == UndoMethod::AgainstPayments ? kRestructuringCancelQuestion
                                                                                          : kRestructuringConversionQuestion,
                                                 kCancelDone}));
        EXPECT_EQ(count("SELECT COUNT(*) FROM TAHAK WHERE ACIK='Yapılandırma İptali'"), 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM IZLEM WHERE BOLUM='YP:7440' AND TUR='S' AND KAYNO2=:Y", {{"Y", no}}), 1);

        // The statement: no restructuring row is left open, the later voucher is untouched, and
        // the open debt is what was unpaid: the instalments as an ordinary voucher, or the old
        // lines the payments did not cover.
        Money open;
        for (const debts::StatementRow& r : statement()) {
            EXPECT_EQ(r.YFISNO, 0);
            if (r.THKFISNO != 11) open += r.TOPLAM();
        }
        if (k.expected == UndoMethod::Conversion) {
            EXPECT_EQ(open, unpaid);
        } else {
            Money archivedStill;
            for (const QString& v : rowsOf(c(), "SELECT TUTAR, KDV FROM ESTHK WHERE YFISNO=:Y AND SD=1", {{"Y", no}}))
                archivedStill += money(v.section('|', 0, 0)) + money(v.section('|', 1, 1));
            EXPECT_EQ(open + archivedStill, money("1000"));
            EXPECT_LE(archivedStill, totals.paid);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM THKTHS WHERE HARNO=111 AND THKFISNO=11 AND THSFISNO=0"), 1);
        EXPECT_EQ(unbalancedVouchers(), QStringList());
        messages.clear();
    }
}
