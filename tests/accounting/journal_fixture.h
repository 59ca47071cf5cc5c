/*
 * Gives each test a fresh main database and an accounting database beside it, and carries one
 * day's collection summary from one to the other. The summary from dispatch() is written by
 * writeWorkRows() under a scratch number, and request() reads the rows back by that number, so the
 * write must come first and both calls should get the same summary. plan() wraps that summary as
 * the dispatch row and the stamping step of a transfer. The remaining helpers turn table counts
 * and voucher lines into text, so a test can compare states as string lists.
 */
#pragma once

// The journal-voucher tests' fixture: a fresh main database with two revenue accounts and desk
// vouchers of one day, a stand-in accounting database with its units, banks, current accounts
// and settings row, the summary's hand-over of those vouchers and its work rows.

#include "accounting/collection_journal.h"
#include "accounting/transfer_frame.h"
#include "accounting/transfer_rows.h"
#include "accounting_fixture.h"
#include "city/accounting_inputs.h"
#include "collections/collection_dispatch.h"
#include "shell/undm.h"
#include "support/test_database.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <memory>

namespace journal_fixture {

using accounting_fixture::lira;

class JournalDatabases : public ::testing::Test {
protected:
    void SetUp() override
    {
        // main() hands out the connection held by dm, so it has to be adopted before the inserts
        // below.
        dm.adoptMainConnection(testing_support::openFreshDatabase());
        folder = accounting_fixture::makeAccountingFolder();
        acc = accounting_fixture::openAccounting(folder);
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM,TADSOY,TGOR,HADSOY,HGOR) VALUES "
                  "('2024','46.01','Mali Hizmetler','Ayşe Tahakkuk','Tahakkuk Şefi','Mehmet Hesap','Müdür')");
        // A unit of another year than the vouchers' 2024: a lookup that ignored YIL could return
        // it.
        acc->exec("INSERT INTO BIRIM(YIL,BKOD,BIRIM) VALUES ('2023','46.09','Eski Birim')");
        acc->exec("INSERT INTO BANKA(YIL,HESKOD,BANKOD,BANKA,BANSUB,BANHES) VALUES "
                  "('2024','102.01',7,'TÜRKİYE HALK BANKASI ANONİM ŞİRKETİ','MERKEZ ÇARŞI ŞUBESİ MÜDÜRLÜĞÜ',"
                  "'TR120001234')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (3,'Belediye Veznesi')");
        acc->exec("INSERT INTO TANIM(TMDUR,SAY,SUNV) VALUES ('E','Ali Saymaz','Muhasebe Müdürü')");
        // Emptied first, so that exactly the two accounts below exist whatever the fresh database
        // came with.
        main().exec("DELETE FROM HESKOD");
        main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD) VALUES ('2','01','Bina Vergisi','600.05.01')");
        // Only 02 has a VAT account, which the VAT-only row of dispatch() needs.
        main().exec("INSERT INTO HESKOD(TUR,YHKOD,YHADI,HKOD,KDVHES) VALUES ('2','02','Arsa Vergisi','600.05.02',"
                    "'391.02')");
        // Two desk vouchers (cash and card) of 1 March and one of another day.
        accounting_fixture::addVoucher(main(), {"2", 1, QDate(2024, 3, 1), "N", 1, 5, "100.0049", 10, "N", "E"});
        accounting_fixture::addVoucher(main(), {"2", 2, QDate(2024, 3, 1), "K", 1, 5, "18", 11, "N", "E"});
        // Outside the summary's day: its 9 is in no total of dispatch(), and a stamping that
        // ignored the date would show in the stamped count of footprint().
        accounting_fixture::addVoucher(main(), {"2", 3, QDate(2024, 3, 2), "N", 1, 5, "9", 12, "N", "E"});
    }

    db::Connection& main() { return dm.main(); }

    // The summary of 1 March: principal on 01, a VAT-only row on 02, paid 18 by card.
    collections::CollectionDispatch dispatch() const
    {
        collections::CollectionDispatch d;
        d.selection.startText = "01/03/2024";
        d.selection.workYear = "2024";
        d.selection.ThsDispatchRevenueType = "2";
        collections::SummaryRow r1;
        r1.TUR = "2";
        r1.YHKOD = "01";
        r1.YILTHS = lira("100.0049");
        r1.TOPTHS = r1.YILTHS;
        collections::SummaryRow r2;
        r2.TUR = "2";
        r2.YHKOD = "02";
        r2.KDV = lira("18");
        r2.TOPTHS = r2.KDV;
        d.rows << r1 << r2;
        // 100.0049 + 18 = 118.0049, the card's 18 included; all five totals must agree with the
        // rows above.
        d.TOPTHS = d.listTotal = d.listStored = d.linesStored = d.ThsSummaryTotal = lira("118.0049");
        d.typeTotals.ThsCardTotal = lira("18");
        // Copied after the card total is set; copied earlier, posted would lack the 18.
        d.posted = d.typeTotals;
        return d;
    }

    // The work rows of the hand-over, as the screen writes them.
    qint64 writeWorkRows(const collections::CollectionDispatch& d)
    {
        // Kept in a member so the set outlives this call; a second call replaces it and destroys
        // the earlier one.
        rows_ = std::make_unique<accounting::WorkRowSet>(main());
        rows_->write(accounting::collectionWorkRows(d.rows, d.CollectionInstalmentTotal(),
                                                    accounting::AccountTable::load(main())));
        return rows_->ScratchNo();
    }

    accounting::CollectionVoucherRequest request(accounting::CollectionLayout layout, qint64 scratchNo,
                                                 const collections::CollectionDispatch& d)
    {
        // Dated 4 March, three days after the collections, so a mix-up of the two dates would
        // show.
        accounting::VoucherRequest boxes = city::collectionVoucherBoxes(QDate(2024, 3, 4));
        accounting_fixture::tickLayout(boxes, layout);
        return accounting::collectionVoucherRequest(d, accounting::readWorkRows(main(), scratchNo),
                                                    accounting::AccountTable::load(main()), boxes);
    }

    accounting::TransferPlan plan(const collections::CollectionDispatch& d, bool journal)
    {
        accounting::TransferPlan p;
        p.row = accounting::collectionDispatchRow(d, 5, "VEZNEDAR");
        p.journal = journal;
        // The summary is captured by value, so the plan stays usable after the caller's copy is
        // gone; IRSNO is known only when the step runs.
        p.stamp = [d](db::Connection& c, qint64 IRSNO) { return accounting::TAHSILYAZ(c, d, IRSNO); };
        return p;
    }

    int count(db::Connection& c, const QString& table)
    {
        return c.scalar("SELECT COUNT(*) FROM " + table).toInt();
    }

    // What both databases hold of transfers: a failed one must leave all of it as it was.
    QStringList footprint()
    {
        QStringList f;
        for (const char* t : {"YEVMIYE", "MUHHAR", "HYEVMIYE", "HMUHHAR", "TESMUZ"})
            f << QString("%1=%2").arg(t).arg(count(*acc, t));
        for (const char* t : {"IRSALIYE", "IRSBEKLE"}) f << QString("%1=%2").arg(t).arg(count(main(), t));
        // Null and 0 both count as not stamped.
        f << "stamped=" + main().scalar("SELECT COUNT(*) FROM TAHSIL WHERE IRSNO IS NOT NULL AND IRSNO<>0").toString();
        return f;
    }

    // The lines as stored, "HARNO side account amount" in HARNO order.
    QStringList storedLines(const QString& table, qint64 KAYNO)
    {
        // The year is appended as a fifth part, as in "1 C 600.05.01 100.0049 2024". A line with
        // zero BORC is read as a credit.
        auto q = acc->prepare("SELECT HARNO,HKOD,BORC,ALACAK,YIL FROM " + table + " WHERE KAYNO=:K ORDER BY HARNO");
        q.bind("K", KAYNO);
        q.exec();
        QStringList out;
        while (q.next()) {
            const Money debit = Money::fromVariant(q.value(2));
            const Money credit = Money::fromVariant(q.value(3));
            out << QString("%1 %2 %3 %4 %5")
                       .arg(q.value(0).toInt())
                       .arg(debit.isZero() ? "C" : "D", q.value(1).toString(),
                            (debit.isZero() ? credit : debit).toPlain(4), q.value(4).toString());
        }
        return out;
    }

    // Same text as storedLines(), numbered from 1 by list position, so the two match only if the
    // stored HARNO run from 1 without gaps in list order.
    static QStringList expectedLines(const QList<accounting::JournalLine>& lines, const QString& year)
    {
        QStringList out;
        int HARNO = 0;
        for (const accounting::JournalLine& l : lines) {
            const bool d = !l.BORC.isZero();
            out << QString("%1 %2 %3 %4 %5")
                       .arg(++HARNO)
                       .arg(d ? "D" : "C", l.HKOD, (d ? l.BORC : l.ALACAK).toPlain(4), year);
        }
        return out;
    }

    shell::TDM dm;
    // Declared after dm so that it is destroyed first, while the main connection it was built on
    // still exists.
    std::unique_ptr<accounting::WorkRowSet> rows_;
    QString folder;
    std::unique_ptr<db::Connection> acc;
};

} // namespace journal_fixture
