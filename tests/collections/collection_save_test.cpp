// The collection save: receipt and document numbers, the voucher and its line marks in one
// unit with the audit record, changes that free dropped lines, lines paid or re-priced
// elsewhere, injected failures, deposits, and F5/F7 on the collection screen.

#include "collection_save_fixture.h"
#include "collections/collection_deposits.h"
#include "collections/collection_numbers.h"
#include "collections/collection_save_screens.h"
#include "collections/tfrmfazla.h"
#include "platform/db/db_error.h"
#include "shell/date_field.h"
#include "support/typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using namespace collections;
using namespace save_fixture;
using collection_fixture::addCollection;
using collection_fixture::addVoucher;

// Fills in nothing but the outcome, so the text it returns is the bare message, with no line names
// and no database reason after it.
QString messageOf(SaveOutcome outcome)
{
    SaveResult r;
    r.outcome = outcome;
    return saveMessage(r);
}

} // namespace

// A save whose lines are no longer open names them in its box while they are few; a large
// holder's receipt (thousands of lines) has its box say how many, with the lines listed in a
// window of their own, so the box stays whole on the screen.
TEST(CollectionSaveNote, TheLinesNotOpenAreNamedWhileFewAndListedApartWhenMany)
{
    // Year and period cycle together every ten lines: i = 0 gives "2020/1 01", i = 1 gives "2021/2
    // 01", and i = 10 gives "2020/1 01" again. Lists longer than ten therefore hold repeated
    // names, which the note has to keep and count one by one.
    const auto linesOf = [](int n) {
        QStringList lines;
        for (int i = 0; i < n; ++i) lines << QStringLiteral("20%1/%2 01").arg(20 + i % 5).arg(1 + i % 2);
        return lines;
    };
    // The text expected right after the count once the lines are no longer named in the box. It
    // quotes the title of the separate window, so a changed title must be changed here too.
    const QString listed = QStringLiteral(" satır (\"Kaydedilemeyen Tahsilat Satırları\" penceresinde listelenmiştir).");
    const struct {
        const char* what;
        QStringList lines;
        QString reason;
        QString text;
        // How many lines the separate list must hold; 0 means the box text names whatever there
        // is. The case built with kNamedLines + 1 lines expects 11 in both text and list, which
        // also ties kNamedLines to 10.
        int rows;
    } cases[] = {
        {"none named", {}, {}, kSaveFailedMessage, 0},
        {"one", linesOf(1), {}, kSaveFailedMessage + " 2020/1 01", 0},
        {"the last named in the box", linesOf(kNamedLines), {},
         kSaveFailedMessage + " " + linesOf(kNamedLines).join(", "), 0},
        {"one more than the box names", linesOf(kNamedLines + 1), {}, kSaveFailedMessage + " 11" + listed, 11},
        {"a large holder's receipt, with the database's reason", linesOf(10012), "Kayıt başka bir masada kilitli.",
         kSaveFailedMessage + " 10012" + listed + "\nKayıt başka bir masada kilitli.", 10012},
        {"few, with the database's reason", linesOf(2), "Kayıt başka bir masada kilitli.",
         kSaveFailedMessage + " 2020/1 01, 2021/2 01\nKayıt başka bir masada kilitli.", 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        SaveResult r;
        r.outcome = SaveOutcome::LinesNotOpen;
        r.lines = k.lines;
        r.reason = k.reason;
        const SaveNote note = saveNote(r);
        EXPECT_EQ(note.text, k.text);
        EXPECT_EQ(saveMessage(r), k.text);
        // An assertion that ends the test, so the list is compared with the given lines only when
        // its length is already right. When the box names the lines itself, the list must be
        // empty, so no second window has anything to show.
        ASSERT_EQ(note.rows.size(), k.rows);
        if (k.rows > 0) EXPECT_EQ(note.rows, k.lines);
    }
    // Any other refusal is its message alone.
    SaveResult used;
    used.outcome = SaveOutcome::ReceiptNumberUsed;
    // Twenty lines would be well over the limit for naming, yet neither the text nor the list may
    // show them: lines count only for the LinesNotOpen outcome.
    used.lines = linesOf(20);
    EXPECT_EQ(saveNote(used).text, kReceiptUsedMessage);
    EXPECT_TRUE(saveNote(used).rows.isEmpty());
}

namespace {

// The base for the save tests. Each test starts from the same two vouchers and the same generator
// values, so the voucher and receipt numbers it expects can be written out as constants.
class CollectionSave : public SaveTest {
protected:
    void SetUp() override
    {
        // The base set-up runs first, as the vouchers and generator values below are written
        // through its connection.
        SaveTest::SetUp();
        // Voucher 3001 paid line by line: two lines of "01", one of "05" with VAT; taxpayer 2
        // has voucher 3002.
        addVoucher(c(), 3001, "A", {{5001, 100}, {5002, 200}, {5003, 50, 10, QDate(2024, 5, 31), "05"}});
        // A line of another taxpayer (2, registry 102). It serves to show that a save for taxpayer
        // 1 leaves it alone, and to make a second voucher that has nothing to do with the first.
        addVoucher(c(), 3002, "A", {{5101, 80}}, QDate(2024, 1, 10), 2, 102);
        // A draw takes the value after the one set here: the first receipt drawn is 4501 and the
        // first voucher number 701. Changing either start value breaks the constants in the tests
        // below.
        c().exec(c().dialect().setGeneratorStatement("MAKNO", 4500));
        c().exec(c().dialect().setGeneratorStatement("THSFISNO", 700));
    }
    // The three lines total 372.50: 100 + 2.50, 200 + 10, and 50 + 10 VAT with no late charge.
    // Several tests rely on this sum.
    QList<PickedRow> threeLines()
    {
        return {pickedLine(c(), 5001, "2.50"), pickedLine(c(), 5002, "10"), pickedLine(c(), 5003)};
    }
    // Saves and expects success. It returns a value, so it cannot use the ASSERT macros: after a
    // failed save the test goes on with the refused result, and later failures may only follow
    // from this one.
    SaveResult saved(const CollectionDraft& d)
    {
        const SaveResult r = save(d);
        EXPECT_EQ(r.outcome, SaveOutcome::Saved) << saveMessage(r).toStdString() << r.error.toStdString();
        return r;
    }
    // Reads one column of a THKTHS line as text, so an unpaid line compares as "0" and numbers are
    // compared as strings.
    QString mark(qint64 HARNO, const QString& column)
    {
        return columnOf(c(), column, "THKTHS", "HARNO=:H", {{"H", HARNO}}).toString();
    }
};

// Follows one cash voucher through all it writes: the TAHSIL row, the marks on its lines and the
// audit record. The draft leaves the number empty, which is what makes the save draw one.
TEST_F(CollectionSave, ANewCashVoucherDrawsTheNextReceiptAndMarksItsLines)
{
    ready();
    // Counted before the save, so that the check further down proves exactly one record was added.
    const int audits = auditRows();
    const SaveResult r = saved(draftOf(threeLines()));
    EXPECT_EQ(r.THSFISNO, 701);
    EXPECT_EQ(r.number, 4501);
    EXPECT_TRUE(r.numberDrawn);
    EXPECT_EQ(r.total, *Money::parse("372.50"));
    auto v = c().prepare("SELECT TUR, TEKSICNO, MUKNO, TARIH, ODTUR, DUZ, ACIK, VEZNO, SERI, TUTAR, MAKNO, BELGENO,"
                         " THSTUR, VEZ, IRSNO FROM TAHSIL WHERE THSFISNO=701");
    v.exec();
    ASSERT_TRUE(v.next());
    EXPECT_EQ(v.value(0).toString(), "2");
    EXPECT_EQ(v.value(1).toLongLong(), 101);
    EXPECT_EQ(v.value(2).toLongLong(), 1);
    EXPECT_EQ(v.value(3).toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(v.value(4).toString(), "N");
    EXPECT_EQ(v.value(5).toString(), "VEZNEDAR");
    EXPECT_EQ(v.value(6).toString(), "EMLAK TAHSİLATI");
    EXPECT_EQ(v.value(7).toInt(), 3);
    EXPECT_EQ(v.value(8).toString(), "A");
    EXPECT_EQ(Money::fromVariant(v.value(9)), *Money::parse("372.50"));
    EXPECT_EQ(v.value(10).toLongLong(), 4501);
    // A cash voucher carries its number in MAKNO and leaves BELGENO at 0; the line marks below
    // repeat the same pair.
    EXPECT_EQ(v.value(11).toLongLong(), 0);
    EXPECT_EQ(v.value(12).toString(), "N");
    EXPECT_TRUE(v.value(13).isNull());
    EXPECT_TRUE(v.value(14).isNull());
    for (qint64 HARNO : {5001, 5002, 5003}) {
        EXPECT_EQ(mark(HARNO, "THSFISNO"), "701");
        EXPECT_EQ(mark(HARNO, "MAKNO"), "4501");
        EXPECT_EQ(mark(HARNO, "BELGENO"), "0");
    }
    // The charge agreed at picking is stored on the line itself. Without it the lines would not
    // add up to the voucher's 372.50.
    EXPECT_EQ(Money::fromVariant(columnOf(c(), "GEC", "THKTHS", "HARNO=5001")), *Money::parse("2.5"));
    EXPECT_EQ(Money::fromVariant(columnOf(c(), "GEC", "THKTHS", "HARNO=5002")), *Money::parse("10"));
    // The other taxpayer's line was not picked and must stay unmarked.
    EXPECT_EQ(mark(5101, "THSFISNO"), "0");
    // The audit record, in the same unit.
    ASSERT_EQ(auditRows(), audits + 1);
    // The query has no condition and takes the first row, so it depends on the audit table being
    // empty before this save.
    auto a = c().prepare("SELECT ACIK, BOLUM, TUR, KAYNO1, KAYNO2 FROM IZLEM");
    a.exec();
    ASSERT_TRUE(a.next());
    EXPECT_EQ(a.value(0).toString(), "Mükellef No:1 ThsFişno:701 Mak No:4501 Ödeme Türü:N Tarih:10.04.2024 Tutar:372.50");
    EXPECT_EQ(a.value(1).toString(), "TAHSİLAT");
    EXPECT_EQ(a.value(2).toString(), "Y");
    EXPECT_EQ(a.value(3).toLongLong(), 701);
    EXPECT_EQ(a.value(4).toLongLong(), 4501);
}

// Runs the same one-line save with drawn and typed numbers. MAKDUR "E" turns the test for used
// receipt numbers on, "H" turns it off; text that is not a number is refused before that matters.
TEST_F(CollectionSave, ReceiptNumbersTypedOrDrawnAreTestedAgainstEveryVoucherWhenMakdurSaysSo)
{
    // Another program's voucher already holds receipt 4501, ours 4600.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR) VALUES "
             "('3', 1, 101, 1, '2024-03-01', 'N', 5, 4501, 0, 'N')");
    addCollection(c(), 600, "N", "", "N", 4600);
    // Gives voucher 600 a line with zero amounts, so that it is not a voucher without lines; the
    // tests that make such vouchers have to switch checkLedger off.
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC, THSFISNO,"
             " MAKNO, BELGENO) VALUES ('2', 0, 101, 1, 4999, '01', '2023', 1, 0, 0, 0, 600, 4600, 0)");
    ready();
    struct Case {
        const char* name;
        QString MAKDUR;
        int payment;
        QString number;
        SaveOutcome outcome;
        qint64 MAKNO;
    };
    const QList<Case> cases{
        // The generator passes over a number a voucher already carries: the desk is never
        // handed a number it must refuse.
        {"drawn number used elsewhere", "E", 0, "", SaveOutcome::Saved, 4502},
        {"typed number used by our voucher", "E", 3, "4600", SaveOutcome::ReceiptNumberUsed, 0},
        {"typed number free", "E", 3, "777", SaveOutcome::Saved, 777},
        {"typed number used, not tested", "H", 0, "4600", SaveOutcome::Saved, 4600},
        {"typed text that is no number", "E", 0, "12A", SaveOutcome::BadInput, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        c().exec("UPDATE THKTHS SET THSFISNO=0, MAKNO=0, BELGENO=0, GEC=0 WHERE HARNO=5001");
        c().exec("DELETE FROM TAHSIL WHERE TUR='2' AND THSFISNO>700");
        settings.ETANIM.MAKDUR = k.MAKDUR;
        const int audits = auditRows();
        // An empty number asks for a draw. In the first case the generator would give 4501, which
        // the voucher of revenue type '3' holds, so the save ends up with 4502.
        const SaveResult r = save(draftOf({pickedLine(c(), 5001)}, k.payment, k.number));
        EXPECT_EQ(r.outcome, k.outcome);
        if (k.outcome == SaveOutcome::Saved) {
            // The stored number is read back from the voucher, and then from the line, since both
            // must carry the same one.
            EXPECT_EQ(columnOf(c(), "MAKNO", "TAHSIL", "TUR='2' AND THSFISNO=:F", {{"F", r.THSFISNO}}).toLongLong(),
                      k.MAKNO);
            EXPECT_EQ(mark(5001, "MAKNO").toLongLong(), k.MAKNO);
        } else {
            // A refusal must leave no voucher, no mark and no audit record. Vouchers up to 700 are
            // left out of the count because voucher 600 belongs to the set-up.
            EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2' AND THSFISNO>700").toInt(), 0);
            EXPECT_EQ(mark(5001, "THSFISNO"), "0");
            EXPECT_EQ(auditRows(), audits);
        }
    }
    EXPECT_EQ(messageOf(SaveOutcome::ReceiptNumberUsed), "DİKKAT! Bu Makbuz Numarası Kullanılmıştır..");
}

// Document numbers are counted from the vouchers stored with the same payment type, whatever their
// revenue type or taxpayer, while receipts come from a generator.
TEST_F(CollectionSave, DocumentNumbersCountApartPerPaymentTypeOverEveryRevenueType)
{
    // A water voucher of type "B" holds document 7.
    c().exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR) VALUES "
             "('1', 1, 101, 1, '2024-03-01', 'B', 5, 0, 7, 'N')");
    ready();
    const SaveResult bank = saved(draftOf({pickedLine(c(), 5001)}, 1));
    EXPECT_EQ(bank.number, 8);
    // The number was assigned by the save, but numberDrawn stays false: it stands for a receipt
    // taken from the generator, not for a document number counted up from the table.
    EXPECT_FALSE(bank.numberDrawn);
    const SaveResult offset = saved(draftOf({pickedLine(c(), 5002)}, 2));
    EXPECT_EQ(offset.number, 1);   // "Mahsup" starts at 1
    // Taxpayer 2 continues the same "B" sequence after 8, so the sequence is not kept per
    // taxpayer. The "M" voucher saved in between did not move it either.
    const SaveResult bank2 = saved(draftOf({pickedLine(c(), 5101)}, 1, {}, 0, 2, 102));
    EXPECT_EQ(bank2.number, 9);
    EXPECT_EQ(columnOf(c(), "BELGENO", "TAHSIL", "TUR='2' AND THSFISNO=:F", {{"F", bank.THSFISNO}}).toLongLong(), 8);
    EXPECT_EQ(columnOf(c(), "MAKNO", "TAHSIL", "TUR='2' AND THSFISNO=:F", {{"F", bank.THSFISNO}}).toLongLong(), 0);
    EXPECT_EQ(mark(5001, "BELGENO"), "8");
    EXPECT_EQ(mark(5001, "MAKNO"), "0");
    EXPECT_EQ(receiptGenerator(), 4500);   // no receipt drawn

    // A typed document number in use by the same type is refused; by another type it is free.
    const int audits = auditRows();
    // Number 7 is held only by the water voucher, so this refusal shows that typed numbers, too,
    // are compared across revenue types.
    const SaveResult used = save(draftOf({pickedLine(c(), 5003)}, 1, "7"));
    EXPECT_EQ(used.outcome, SaveOutcome::DocumentNumberUsed);
    EXPECT_EQ(saveMessage(used), "DİKKAT! Bu Belge Numarası Kullanılmıştır..");
    EXPECT_EQ(mark(5003, "THSFISNO"), "0");
    EXPECT_EQ(auditRows(), audits);
    EXPECT_EQ(saved(draftOf({pickedLine(c(), 5003)}, 4, "7")).number, 7);
    EXPECT_TRUE(documentNumberKeyExists(c()));
}

// Writes the vouchers straight to the table, past the save's own checks, so the exception can only
// come from the database key over payment type and document number.
TEST_F(CollectionSave, TheUniqueKeyStopsASecondVoucherWithTheSameDocumentNumber)
{
    addCollection(c(), 600, "N", "", "B", 0, 12);
    EXPECT_THROW(addCollection(c(), 601, "N", "", "B", 0, 12), db::DbError);
    // Document number 0 repeats freely; the same number of another type too.
    addCollection(c(), 602, "N", "", "N", 10, 0);
    addCollection(c(), 603, "N", "", "N", 11, 0);
    addCollection(c(), 604, "N", "", "M", 0, 12);
    // One past the highest "B" number, 12. Type "T" has no voucher yet and therefore starts at 1.
    EXPECT_EQ(nextDocumentNumber(c(), "B"), 13);
    EXPECT_EQ(nextDocumentNumber(c(), "T"), 1);
    checkLedger = false;   // vouchers without lines, made only for the key
}

// The key cannot be made while duplicates stand. ensureDocumentNumberKey then reports them and
// leaves the rows as they are; once they are gone, the same call makes the key.
TEST_F(CollectionSave, AnOlderFileWithDuplicateDocumentNumbersKeepsThemWithoutTheKey)
{
    // Brings the file into the older state. With the index in place the second voucher numbered 12
    // could not be inserted at all.
    c().exec("DROP INDEX XTHS9");
    addCollection(c(), 600, "N", "", "B", 0, 12);
    addCollection(c(), 601, "N", "", "B", 0, 12);
    EXPECT_FALSE(documentNumberKeyExists(c()));
    const DocumentKeyResult kept = ensureDocumentNumberKey(c());
    EXPECT_FALSE(kept.exists);
    // Each duplicate is reported once as type/number, so the two "B" vouchers numbered 12 give the
    // single entry "B/12".
    EXPECT_EQ(kept.duplicates, QStringList{"B/12"});
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE BELGENO=12").toInt(), 2);
    c().exec("DELETE FROM TAHSIL WHERE THSFISNO=601");
    const DocumentKeyResult made = ensureDocumentNumberKey(c());
    EXPECT_TRUE(made.exists);
    EXPECT_TRUE(made.duplicates.isEmpty());
    // Shows that the new key is at work and not merely reported: a further "B" voucher with number
    // 12 is turned away again.
    EXPECT_THROW(addCollection(c(), 602, "N", "", "B", 0, 12), db::DbError);
    // These vouchers, too, are made without lines.
    checkLedger = false;
}

// Two desks can arrive at the same next number. The unique key turns the later one away, and the
// save must then start its unit again with a fresh number instead of reporting a failure.
TEST_F(CollectionSave, ADrawnDocumentNumberTakenMeanwhileIsDrawnAgain)
{
    ready();
    int draws = 0;
    SaveHooks hooks;
    // Another desk takes the next "Banka" number right after our unit began, the first time.
    hooks.afterUnitStart = [&] {
        // The hook runs once for each attempt. Only the first may insert the rival voucher; a
        // second insert would itself break the key, since it would carry number 1 again.
        if (draws++ > 0) return;
        // A connection of its own makes the rival voucher stand apart from our unit. Inserted
        // through c(), it would belong to the save being tested and go when that is rolled back.
        db::Connection other(c().params());
        other.open();
        other.exec("INSERT INTO TAHSIL (TUR, THSFISNO, TEKSICNO, MUKNO, TARIH, ODTUR, TUTAR, MAKNO, BELGENO, THSTUR)"
                   " VALUES ('2', 650, 102, 2, '2024-03-01', 'B', 0, 0, 1, 'N')");
        other.close();
    };
    const SaveResult r = save(draftOf({pickedLine(c(), 5001)}, 1), hooks);
    ASSERT_EQ(r.outcome, SaveOutcome::Saved) << r.error.toStdString();
    // The first attempt loses number 1 to the other desk, and the second attempt gets 2. Two runs
    // of the hook confirm there was exactly one retry.
    EXPECT_EQ(r.number, 2);
    EXPECT_EQ(draws, 2);
}

// A change marks its new set of lines, frees those no longer picked, and writes the voucher's
// total from the new set. It keeps the voucher and receipt numbers, so the generator must not
// move.
TEST_F(CollectionSave, AChangeKeepsItsNumbersFreesDroppedLinesWhollyAndTotalsWhatItMarks)
{
    ready();
    const SaveResult first = saved(draftOf(threeLines(), 3));   // "Kredi Kartı": receipt 4501
    // The change drops 5002 (with its charge) and adds taxpayer 1's line as it stands.
    CollectionDraft d = draftOf({pickedLine(c(), 5001, "2.50"), pickedLine(c(), 5003, "1")}, 3, "4501", first.THSFISNO);
    d.ACIK = "DÜZELTME";
    const int audits = auditRows();
    const SaveResult r = saved(d);
    EXPECT_EQ(r.THSFISNO, first.THSFISNO);
    EXPECT_EQ(receiptGenerator(), 4501);
    EXPECT_EQ(columnOf(c(), "MAKNO", "TAHSIL", "THSFISNO=:F", {{"F", r.THSFISNO}}).toLongLong(), 4501);
    EXPECT_EQ(columnOf(c(), "ACIK", "TAHSIL", "THSFISNO=:F", {{"F", r.THSFISNO}}).toString(), "DÜZELTME");
    EXPECT_EQ(Money::fromVariant(columnOf(c(), "TUTAR", "TAHSIL", "THSFISNO=:F", {{"F", r.THSFISNO}})),
              *Money::parse("163.50"));
    // The charge must be cleared along with the three numbers. Left behind, it would stay on an
    // unpaid line as if it had been collected.
    for (const char* column : {"THSFISNO", "MAKNO", "BELGENO", "GEC"}) EXPECT_EQ(mark(5002, column), "0") << column;
    EXPECT_EQ(Money::fromVariant(columnOf(c(), "GEC", "THKTHS", "HARNO=5003")), *Money::parse("1"));
    ASSERT_EQ(auditRows(), audits + 1);
    // A change is audited with TUR 'D', a new voucher with 'Y', so this condition picks out the
    // record of the change.
    EXPECT_EQ(c().scalar("SELECT ACIK FROM IZLEM WHERE TUR='D'").toString(),
              QString("Mükellef No:1 ThsFişno:%1 Mak No:4501 Ödeme Türü:K Tarih:10.04.2024 Tutar:163.50").arg(r.THSFISNO));

    // A receipt number only this voucher carries is kept; another voucher's is refused.
    const SaveResult other = saved(draftOf({pickedLine(c(), 5101)}, 0, {}, 0, 2, 102));
    // The same change is sent again, now with the receipt number of taxpayer 2's voucher. It must
    // be refused and the voucher must keep 4501.
    const SaveResult refused = save(draftOf({pickedLine(c(), 5001, "2.50"), pickedLine(c(), 5003, "1")}, 3,
                                            QString::number(other.number), first.THSFISNO));
    EXPECT_EQ(refused.outcome, SaveOutcome::ReceiptNumberUsed);
    EXPECT_EQ(columnOf(c(), "MAKNO", "TAHSIL", "THSFISNO=:F", {{"F", first.THSFISNO}}).toLongLong(), 4501);
}

// On a new voucher an empty number means that one is to be drawn. On a change it is refused, as
// the voucher already has a number and drawing another would replace it.
TEST_F(CollectionSave, AnEmptiedNumberBoxOnAChangeChangesNothing)
{
    ready();
    const SaveResult first = saved(draftOf(threeLines()));
    // Both tables in a fixed order, joined into one list: comparing it later shows any changed
    // voucher or line. The refused draft would have freed 5002 and 5003, which this would reveal.
    const QStringList rows = tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO");
    const int audits = auditRows();
    const SaveResult r = save(draftOf({pickedLine(c(), 5001)}, 0, "  ", first.THSFISNO));
    EXPECT_EQ(r.outcome, SaveOutcome::BadInput);
    EXPECT_EQ(saveMessage(r), "Hata oluştuğundan kayıt işlemi yapılamadı..");
    EXPECT_EQ(tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO"), rows);
    EXPECT_EQ(auditRows(), audits);
    EXPECT_EQ(receiptGenerator(), 4501);
}

// A voucher whose total is below zero (a credit line picked without the debts that cover it, as
// "Tümünü Aktar" could leave it) is refused before any number is drawn, saying why, and nothing
// changes; with debts that cover it the credit is taken. Before, such a voucher was saved by every
// payment type, and its receipt could not be printed ("Yazıyla yazılamayan tutar: -16,18"), and by
// card or offset it unbalanced the day's transfer.
TEST_F(CollectionSave, AVoucherBelowZeroIsRefusedAndACreditGoesWithTheDebtsThatCoverIt)
{
    addVoucher(c(), 3003, "A", {{5004, -16.18}});
    ready();
    for (const char* ODTUR : {"N", "K", "M", "B"}) {
        SCOPED_TRACE(ODTUR);
        const int index = paymentTypeIndex(QString::fromLatin1(ODTUR));
        // Receipt types get an empty number and so would draw one, which is how the generator
        // check below can show that the refusal comes first. Document types get a typed number, so
        // the total is the only reason left for refusing them.
        const QString number = keepsReceiptNumber(QString::fromLatin1(ODTUR)) ? QString() : QStringLiteral("900001");
        const QStringList rows = tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO");
        const int audits = auditRows();
        const qint64 receipts = receiptGenerator();
        const SaveResult r = save(draftOf({pickedLine(c(), 5004)}, index, number));
        EXPECT_EQ(r.outcome, SaveOutcome::BelowZero);
        EXPECT_EQ(saveMessage(r), kBelowZeroMessage);
        EXPECT_FALSE(r.numberDrawn);
        EXPECT_EQ(tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO"), rows);
        EXPECT_EQ(auditRows(), audits);
        EXPECT_EQ(receiptGenerator(), receipts);
    }
    const SaveResult covered = saved(draftOf({pickedLine(c(), 5001), pickedLine(c(), 5004)}, paymentTypeIndex("K")));
    EXPECT_EQ(covered.total, *Money::parse("83.82"));
    EXPECT_EQ(mark(5004, "THSFISNO"), QString::number(covered.THSFISNO));
}

// Each case picks lines, lets something happen to them, and then saves. The save compares the
// picked state with the stored one, and a single line that differs stops the whole voucher,
// including the lines that are still open.
TEST_F(CollectionSave, ALinePaidElsewhereOrRepricedSincePickingRollsTheWholeSaveBack)
{
    ready();
    struct Case {
        const char* name;
        QList<qint64> picked;
        std::function<void()> meanwhile;
        QString named;
    };
    // The cases share one database. The first leaves 5002 paid for good, so the later ones use
    // only 5001 and 5003, and these are still open because the refused saves marked nothing.
    const QList<Case> cases{
        {"paid at another desk", {5001, 5002}, [&] { saved(draftOf({pickedLine(c(), 5002)}, 1, {}, 0)); }, "2024/1 01"},
        {"re-priced", {5001, 5003}, [&] {
             c().exec("UPDATE THKTHS SET KDV=11 WHERE HARNO=5003");
             // The re-pricing is done by the test itself and not by a save, so the fixture's
             // snapshot is taken again to include it.
             before = untouchable(c());
         }, "2024/1 05"},
        {"picked twice", {5001, 5003, 5001}, [] {}, "2024/1 01"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QList<PickedRow> picked;
        // Picked before the lines change, so the draft holds the old amounts and the old open
        // state. Picking afterwards would hide what the test is about.
        for (qint64 HARNO : k.picked) picked << pickedLine(c(), HARNO, "1");
        k.meanwhile();
        // Taken after the other desk's work, so that only the effects of the refused save would
        // show as a difference.
        const QStringList vouchers = tableRows(c(), "TAHSIL", "1=1", "THSFISNO");
        const QStringList lines = tableRows(c(), "THKTHS", "1=1", "HARNO");
        const int audits = auditRows();
        const SaveResult r = save(draftOf(picked));
        EXPECT_EQ(r.outcome, SaveOutcome::LinesNotOpen);
        EXPECT_EQ(saveMessage(r).toStdString(), ("Hata oluştuğundan kayıt işlemi yapılamadı.. " + k.named).toStdString());
        EXPECT_EQ(tableRows(c(), "TAHSIL", "1=1", "THSFISNO"), vouchers);
        EXPECT_EQ(tableRows(c(), "THKTHS", "1=1", "HARNO"), lines);
        EXPECT_EQ(auditRows(), audits);
    }
}

// The failure is injected after the lines are marked, when the unit already holds changes. All of
// them have to be rolled back, for a new voucher as well as for a change.
TEST_F(CollectionSave, AFailureAfterTheMarksLeavesNoVoucherMarkOrAuditRow)
{
    ready();
    const QStringList vouchers = tableRows(c(), "TAHSIL", "1=1", "THSFISNO");
    const QStringList lines = tableRows(c(), "THKTHS", "1=1", "HARNO");
    SaveHooks hooks;
    hooks.afterMarks = [] { throw db::DbError("injected"); };
    const SaveResult r = save(draftOf(threeLines(), 1), hooks);
    EXPECT_EQ(r.outcome, SaveOutcome::Failed);
    EXPECT_EQ(saveMessage(r), "Hata oluştuğundan kayıt işlemi yapılamadı..");
    EXPECT_EQ(tableRows(c(), "TAHSIL", "1=1", "THSFISNO"), vouchers);
    EXPECT_EQ(tableRows(c(), "THKTHS", "1=1", "HARNO"), lines);
    EXPECT_EQ(auditRows(), 0);
    // A change that fails the same way leaves the stored voucher as it was.
    const SaveResult first = saved(draftOf(threeLines()));
    const QStringList stored = tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO");
    // This change would free 5002 and 5003 before the hook throws, so equal rows show that the
    // freeing is undone too.
    EXPECT_EQ(save(draftOf({pickedLine(c(), 5001)}, 0, "4501", first.THSFISNO), hooks).outcome, SaveOutcome::Failed);
    EXPECT_EQ(tableRows(c(), "TAHSIL", "1=1", "THSFISNO") + tableRows(c(), "THKTHS", "1=1", "HARNO"), stored);
}

// Deposits are kept as movements: 'E' brings money in and 'K' uses it. A voucher paid from them
// may not cost more than the balance so far plus what is sent with it.
TEST_F(CollectionSave, ADepositIsWrittenAsItsMovementsAndMustCoverTheVoucher)
{
    c().exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR) VALUES "
             "('2', 101, 1, 1, '2024-01-01', 5, 'E', 'B', 1, 300)");
    c().exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR) VALUES "
             "('2', 101, 2, 1, '2024-01-02', 6, 'K', 'B', 2, 120.5)");
    c().exec("INSERT INTO EMANET (TUR, TEKSICNO, HARNO, MUKNO, TARIH, BELGENO, ISTUR, GONTUR, ILGNO, TUTAR) VALUES "
             "('1', 101, 3, 1, '2024-01-02', 6, 'E', 'B', 2, 1000)");
    c().exec(c().dialect().setGeneratorStatement("EMKAYNO", 10));
    // 300 in less 120.50 used gives 179.50. The 1000 belongs to TUR '1' and is not part of this
    // balance.
    EXPECT_EQ(previousDeposits(c(), 1), *Money::parse("179.50"));
    ready();
    CollectionDraft d = draftOf(threeLines(), 1);   // 372.50
    d.depositSent = *Money::parse("150");
    d.deposit = previousDeposits(c(), 1) + d.depositSent;   // 329.50
    // 179.50 + 150 = 329.50 does not cover 372.50. With 200 sent, the sum becomes 379.50 and the
    // save goes through.
    EXPECT_EQ(save(d).outcome, SaveOutcome::DepositTooSmall);
    EXPECT_EQ(messageOf(SaveOutcome::DepositTooSmall), "DİKKAT! Emanet Toplamı Fiş Toplamından az olamaz.");
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'").toInt(), 0);
    d.depositSent = *Money::parse("200");
    d.deposit = previousDeposits(c(), 1) + d.depositSent;   // 379.50
    d.depositText = "FAZLA ÖDEME";
    const SaveResult r = saved(d);
    auto q = c().prepare("SELECT ISTUR, TUTAR, HARNO, BELGENO, GONTUR, ILGNO, TARIH, ACIK, TEKSICNO FROM EMANET"
                         " WHERE TUR='2' AND ILGNO=:F ORDER BY HARNO");
    q.bind("F", r.THSFISNO).exec();
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "E");
    EXPECT_EQ(Money::fromVariant(q.value(1)), *Money::parse("200"));
    // The first movement number after the 10 set above. It also shows that the refused attempt
    // before it used none up.
    EXPECT_EQ(q.value(2).toLongLong(), 11);
    EXPECT_EQ(q.value(3).toLongLong(), 1);
    EXPECT_EQ(q.value(4).toString(), "B");
    EXPECT_EQ(q.value(6).toDate(), QDate(2024, 4, 10));
    EXPECT_EQ(q.value(7).toString(), "FAZLA ÖDEME");
    EXPECT_EQ(q.value(8).toLongLong(), 101);
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), "K");
    EXPECT_EQ(Money::fromVariant(q.value(1)), *Money::parse("372.50"));
    EXPECT_EQ(q.value(2).toLongLong(), 12);
    EXPECT_FALSE(q.next());
    // 379.50 less the 372.50 used leaves 7 for a later voucher.
    EXPECT_EQ(previousDeposits(c(), 1), *Money::parse("7"));
    // A later change without a new deposit keeps the movements, the use following the total.
    saved(draftOf({pickedLine(c(), 5001, "2.50")}, 1, "1", r.THSFISNO));
    EXPECT_EQ(Money::fromVariant(c().scalar("SELECT TUTAR FROM EMANET WHERE ISTUR='K' AND ILGNO=:F", {{"F", r.THSFISNO}})),
              *Money::parse("102.50"));
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F", {{"F", r.THSFISNO}}).toInt(), 2);
}

// --- F5 and F7 on the collection screen ---

class SaveOnScreen : public CollectionSave {
protected:
    void SetUp() override
    {
        CollectionSave::SetUp();
        collections::registerCollectionSaveScreens(shell::globalSettings(), dm, *store);
    }
    void TearDown() override
    {
        // The printer callbacks may refer to local variables of a test that has already ended, so
        // they are removed before anything else is taken down.
        setReceiptPrinter({});
        CollectionSave::TearDown();
    }
    // Picks the offer rows of the given lines.
    void pick(TFRMTAHSIL& w, const QList<qint64>& lines)
    {
        // Lines are matched by HARNO but selected by the offer row's own KAYNO. The selection must
        // come before the double click, which takes no row and acts on the selected one.
        for (const OfferRow& row : w.workspace().offer())
            if (lines.contains(row.HARNO)) {
                w.selectOffer(row.KAYNO);
                w.DBGrid1DblClick();
            }
    }
};

// After a successful save the screen is hidden, but the object can still be read; whoever opened
// it learns the result through saved() and slipNo().
TEST_F(SaveOnScreen, F5SavesClosesAndHandsTheVoucherNumberBack)
{
    ready();
    auto& w = open();
    EXPECT_TRUE(w.BitBtn1->isEnabled());
    // Nothing picked: the message, and the screen stays.
    EXPECT_TRUE(w.runCommand(shell::Command::Save));
    EXPECT_EQ(messages.last(), "DİKKAT! Tahsilat Hareketi Girmelisiniz");
    EXPECT_TRUE(w.isVisible());
    pick(w, {5001, 5003});
    ASSERT_EQ(w.workspace().picked().size(), 2);
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_TRUE(w.saved());
    // Still the first voucher number, so the earlier F5 with nothing picked did not use one.
    EXPECT_EQ(w.slipNo(), 701);
    EXPECT_EQ(w.EMAKNO->text(), "4501");
    EXPECT_EQ(mark(5001, "THSFISNO"), "701");
    EXPECT_EQ(mark(5003, "THSFISNO"), "701");
    EXPECT_EQ(mark(5002, "THSFISNO"), "0");
}

TEST_F(SaveOnScreen, AVoucherDateTypedAfterAClickMidFieldIsSavedAndAPartDateIsRefusedByName)
{
    ready();
    auto& w = open();
    pick(w, {5001});
    ASSERT_EQ(w.workspace().picked().size(), 1);
    // The clerk empties the date, clicks at its year and types the day before: only part lands.
    w.ETAR->clear();
    // The click lands inside the year, yet the four digits must go to day and month. Saving at
    // this point finds a date without a year and has to name the field.
    testing_support::clickAt(w.ETAR, 7);
    testing_support::typeKeys(w.ETAR, "0904");
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), shell::incompleteDateMessage("Fiş Tarihi"));
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(mark(5001, "THSFISNO"), "0");
    testing_support::clickAt(w.ETAR, -1);
    testing_support::typeKeys(w.ETAR, "2024");
    EXPECT_EQ(w.ETAR->text(), "09.04.2024");
    w.runCommand(shell::Command::Save);
    ASSERT_FALSE(w.isVisible()) << messages.last().toStdString();
    const qint64 voucher = w.slipNo();
    // The stored date is the typed 9 April, not the 10 April that drafts in this test set carry.
    EXPECT_EQ(c().scalar("SELECT TARIH FROM TAHSIL WHERE TUR='2' AND THSFISNO=:F", {{"F", voucher}}).toDate(),
              QDate(2024, 4, 9));
    EXPECT_EQ(mark(5001, "THSFISNO"), QString::number(voucher));
}

TEST_F(SaveOnScreen, AUsedReceiptNumberKeepsTheScreenOpenOnTheNumberBox)
{
    addCollection(c(), 600, "N", "", "N", 4600);
    c().exec("INSERT INTO THKTHS (TUR, THKFISNO, TEKSICNO, MUKNO, HARNO, YHKOD, YIL, DONEM, TUTAR, KDV, GEC, THSFISNO,"
             " MAKNO, BELGENO) VALUES ('2', 0, 101, 1, 4999, '01', '2023', 1, 0, 0, 0, 600, 4600, 0)");
    ready();
    // The screens were registered with the global settings, so MAKDUR is set there and not on the
    // settings used by the direct saves.
    shell::globalSettings().ETANIM.MAKDUR = "E";
    auto& w = open();
    pick(w, {5002});
    w.EMAKNO->setText("4600");
    w.runCommand(shell::Command::Save);
    EXPECT_EQ(messages.last(), "DİKKAT! Bu Makbuz Numarası Kullanılmıştır..");
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(mark(5002, "THSFISNO"), "0");
    // The refusal left the screen open, so it is closed here before the test ends.
    w.runCommand(shell::Command::Cancel);
}

TEST_F(SaveOnScreen, F7SavesAndHandsTheVoucherToTheReceiptPrint)
{
    ready();
    QList<qint64> printed;
    bool chosen = false;
    // The first callback answers whether a printer was chosen, the second receives the saved
    // voucher's number. Both read the variables above by reference, so changing chosen later
    // changes the answer.
    setReceiptPrinter({[&](TFRMTAHSIL&) { return chosen; }, [&](TFRMTAHSIL&, qint64 F) { printed << F; }});
    auto& w = open();
    pick(w, {5001});
    // "Yazıcı Seçimi" ticked and no printer chosen: nothing happens.
    w.CBYAZICI->setChecked(true);
    w.runCommand(shell::Command::Print);
    EXPECT_TRUE(w.isVisible());
    // The printer is asked for before the save. If it came after, giving up the choice would leave
    // a saved voucher that was never printed.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL").toInt(), 0);
    chosen = true;
    w.runCommand(shell::Command::Print);
    EXPECT_FALSE(w.isVisible());
    // Exactly one print, for the voucher just saved: the abandoned first try added none.
    EXPECT_EQ(printed, QList<qint64>{701});
}

TEST_F(SaveOnScreen, EmanetIsOfferedOnAChangeToADocumentTypeAndItsDepositIsSaved)
{
    ready();
    const SaveResult first = saved(draftOf(threeLines()));   // 372.50 cash
    auto& w = open(1, first.THSFISNO);
    ASSERT_TRUE(w.isVisible());
    EXPECT_TRUE(w.BtnEmanet->isHidden());
    w.COTUR->setCurrentIndex(1);   // "Banka"
    EXPECT_FALSE(w.BtnEmanet->isHidden());
    int sent = 100;
    // Plays the clerk in the deposit dialog each time it opens. The amount is taken by reference,
    // so the second click on the button sends 400 through the same script.
    dialogScript = [&](shell::ZForm& dialog) {
        auto& f = dynamic_cast<TFRMFAZLA&>(dialog);
        f.show();
        f.EGTUT->setText(QString::number(sent));
        f.EACIK->setText("EMANET");
        f.runCommand(shell::Command::Save);
    };
    w.BtnEmanet->click();
    // 100 does not cover 372.50.
    EXPECT_EQ(messages.last(), "DİKKAT! Emanet Toplamı Fiş Toplamından az olamaz.");
    // A refused amount must not reach the collection screen, or the next save would carry a
    // deposit that was never accepted.
    EXPECT_TRUE(w.deposit().isZero());
    sent = 400;
    w.BtnEmanet->click();
    EXPECT_EQ(w.deposit(), *Money::parse("400"));
    EXPECT_EQ(w.depositSent(), *Money::parse("400"));
    w.EMAKNO->setText("31");
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    // The money sent carries the voucher's new document number, 31, although the deposit was
    // entered before that number was typed.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F AND ISTUR='E' AND TUTAR=400 AND BELGENO=31",
                         {{"F", first.THSFISNO}})
                  .toInt(),
              1);
    // The use is the voucher's 372.50 and not the 400 sent; the remaining 27.50 stays as balance.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F AND ISTUR='K' AND TUTAR=372.5",
                         {{"F", first.THSFISNO}})
                  .toInt(),
              1);
    // "Nakit" again hides the button and drops the deposit.
    auto& again = open(1, first.THSFISNO);
    again.COTUR->setCurrentIndex(1);
    again.COTUR->setCurrentIndex(0);
    EXPECT_TRUE(again.BtnEmanet->isHidden());
    EXPECT_TRUE(again.deposit().isZero());
    again.runCommand(shell::Command::Cancel);
}

// The deposit dialog reads its amount as every typed amount is read: "1.250" is one thousand two
// hundred fifty lira; a dot out of a thousands place is refused with the reason and sends nothing.
TEST_F(SaveOnScreen, ADepositTypedTheTurkishWayIsSavedAsTyped)
{
    ready();
    const SaveResult first = saved(draftOf(threeLines()));   // 372.50 cash
    auto& w = open(1, first.THSFISNO);
    ASSERT_TRUE(w.isVisible());
    w.COTUR->setCurrentIndex(1);   // "Banka"
    QString typed = "1.2.50";
    dialogScript = [&](shell::ZForm& dialog) {
        auto& f = dynamic_cast<TFRMFAZLA&>(dialog);
        f.show();
        f.EGTUT->setText(typed);
        f.runCommand(shell::Command::Save);
        // A refused amount keeps the dialog open, so the script has to leave it. After an accepted
        // amount it is already closed and this step is skipped.
        if (f.isVisible()) f.runCommand(shell::Command::Exit);
    };
    w.BtnEmanet->click();
    EXPECT_TRUE(messages.last().startsWith("DİKKAT! Gönderilen tutar hatalı.\nNokta yalnız binlikleri ayırır"))
        << messages.last().toStdString();
    // "1.2.50" must send nothing at all, not even a guess at the amount such as 12.50 or 1250.
    EXPECT_TRUE(w.deposit().isZero());
    typed = "1.250";
    w.BtnEmanet->click();
    EXPECT_EQ(w.depositSent(), Money::fromDouble(1250));
    w.EMAKNO->setText("32");
    w.runCommand(shell::Command::Save);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(c().scalar("SELECT TUTAR FROM EMANET WHERE ILGNO=:F AND ISTUR='E'", {{"F", first.THSFISNO}}).toDouble(),
              1250.0);
}

// A change of a bank voucher's payment type decides what becomes of its deposit movements: a
// type the deposit dialog is offered for keeps them (the use follows the voucher's type and
// number), any other takes them back, and when a later voucher has already spent the deposit
// the change is refused with nothing changed. Every type, with and without a deposit, the
// deposit partly spent elsewhere or not.
class DepositOnChange : public CollectionSave, public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(DepositOnChange, TheDepositFollowsThePaymentType)
{
    // An index into the payment types, 0 to 6. The voucher starts as type 1, so target 1 changes
    // only its number, from 21 to 31.
    const int target = std::get<0>(GetParam());
    const int shape = std::get<1>(GetParam());   // 0 no deposit, 1 a deposit, 2 a deposit partly spent elsewhere
    const QString letter = paymentTypeLetter(target);
    SCOPED_TRACE(letter.toStdString() + " shape " + std::to_string(shape));
    ready();
    CollectionDraft first = draftOf({pickedLine(c(), 5001, "2.50")}, 1, "21");   // 102.50
    if (shape > 0) {
        first.depositSent = *Money::parse("500");
        // Nothing was there before, so 500 is available and the voucher uses 102.50 of it, leaving
        // 397.50.
        first.deposit = previousDeposits(c(), 1) + first.depositSent;
        first.depositText = "FAZLA ÖDEME";
    }
    const SaveResult v = saved(first);
    if (shape == 2) {
        // The second voucher sends nothing and lives off that balance: 397.50 less 210 leaves
        // 187.50.
        CollectionDraft later = draftOf({pickedLine(c(), 5002, "10")}, 1, "22");   // 210.00 of the 397.50 left
        later.deposit = previousDeposits(c(), 1);
        saved(later);
    }
    const Money before = previousDeposits(c(), 1);
    const QStringList rowsBefore = tableRows(c(), "EMANET", "1=1", "HARNO") + tableRows(c(), "TAHSIL", "1=1", "THSFISNO");

    // The change carries no deposit of its own, so what becomes of the movements depends only on
    // the new type. The number is typed in each case, as a change is refused without one.
    CollectionDraft change = draftOf({pickedLine(c(), 5001, "2.50")}, target,
                                     keepsReceiptNumber(target) ? "4600" : "31", v.THSFISNO);
    const SaveResult r = save(change);
    const auto own = [&](const QString& column, const QString& ISTUR) {
        return columnOf(c(), column, "EMANET", "TUR='2' AND ILGNO=:F AND ISTUR=:I", {{"F", v.THSFISNO}, {"I", ISTUR}});
    };
    // Taking the deposit back would lower the balance by 397.50, but only 187.50 is left. It would
    // end at -210, with the later voucher paid from money that is not there.
    if (shape == 2 && !mayUseDeposit(letter)) {
        EXPECT_EQ(r.outcome, SaveOutcome::DepositSpent);
        EXPECT_EQ(saveMessage(r), kDepositSpentOnChangeMessage);
        EXPECT_EQ(tableRows(c(), "EMANET", "1=1", "HARNO") + tableRows(c(), "TAHSIL", "1=1", "THSFISNO"), rowsBefore);
        return;
    }
    ASSERT_EQ(r.outcome, SaveOutcome::Saved) << saveMessage(r).toStdString();
    if (shape == 0) {
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F", {{"F", v.THSFISNO}}).toInt(), 0);
        EXPECT_EQ(previousDeposits(c(), 1), Money());
    } else if (mayUseDeposit(letter)) {
        EXPECT_EQ(Money::fromVariant(own("TUTAR", "E")), *Money::parse("500"));
        EXPECT_EQ(Money::fromVariant(own("TUTAR", "K")), *Money::parse("102.50"));
        EXPECT_EQ(own("GONTUR", "K").toString(), letter);
        EXPECT_EQ(own("BELGENO", "E").toLongLong(), 31);
        // Sent money and use both stay as they were, so moving between document types must not
        // alter the balance.
        EXPECT_EQ(previousDeposits(c(), 1), before);
    } else {
        // Taken back: the 500.00 sent and the 102.50 used are gone; the voucher is paid in cash.
        EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET WHERE ILGNO=:F", {{"F", v.THSFISNO}}).toInt(), 0);
        // The balance loses what the voucher had added on the whole, 500 less 102.50. As no other
        // voucher used any of it here, it returns to zero.
        EXPECT_EQ(previousDeposits(c(), 1), before - *Money::parse("397.50"));
    }
    // Holds for every combination that reaches this point: no change may leave the taxpayer with
    // less than nothing in deposit.
    EXPECT_GE(previousDeposits(c(), 1), Money());
    // Looks across all vouchers, not just the changed one: no use of a deposit may hang on a cash
    // or card voucher.
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET E JOIN TAHSIL T ON T.THSFISNO=E.ILGNO WHERE E.ISTUR='K' AND"
                         " T.ODTUR IN ('N','K')")
                  .toInt(),
              0);
}

// The end of each range is excluded: payment types 0 to 6 with shapes 0 to 2 give 21 runs.
INSTANTIATE_TEST_SUITE_P(EveryTypeAndDeposit, DepositOnChange,
                         ::testing::Combine(::testing::Range(0, 7), ::testing::Range(0, 3)));

// A deposit entry on a type that may not use one (the screen never offers it there) is refused.
TEST_F(CollectionSave, ADepositOnACashVoucherIsRefused)
{
    ready();
    CollectionDraft d = draftOf({pickedLine(c(), 5001)}, 0);
    // 200 is more than the 100 the line costs, so the refusal can only come from the payment type
    // and not from a deposit that is too small.
    d.depositSent = *Money::parse("200");
    d.deposit = d.depositSent;
    EXPECT_EQ(save(d).outcome, SaveOutcome::BadInput);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM EMANET").toInt(), 0);
    EXPECT_EQ(c().scalar("SELECT COUNT(*) FROM TAHSIL WHERE TUR='2'").toInt(), 0);
}

} // namespace
