// The bank delivery note: its TESMUZ row written with the collection voucher (bank texts cut,
// KIMYAT, SIRNO per year or over all years) and TQRTESMUZ printed in one or two copies.

#include "accounting/delivery_note.h"
#include "accounting/tqrtesmuz.h"
#include "declaration_screens/pdf_text.h"
#include "journal_fixture.h"
#include "platform/report/scripted_print_dialogs.h"
#include "shell/global_settings.h"
#include "shell/printed_amounts.h"
#include "shell/scripted_messages.h"
#include "support/qt_app.h"

#include <gtest/gtest.h>

namespace {

using namespace accounting;
using accounting_fixture::lira;

// Follows the delivery note from its writing to its printing. A transfer run with a
// CollectionVoucherWriter writes the TESMUZ row, which is read back by year and TESNO; TQRTESMUZ
// lays a note out as a page model whose text is counted; TESYAZ takes a stored note to the preview
// and turns a failure into a message. The notes and the current account put in by SetUp are the
// ground for the expected SIRNO and KIMYAT values, so changing them changes the cases. Each test
// works on the databases of the inherited fixture.
class DeliveryNotes : public journal_fixture::JournalDatabases {
protected:
    void SetUp() override
    {
        // Qt needs its application object before text is laid out with fonts or a dialog is made.
        ensureQApplication();
        JournalDatabases::SetUp();
        // The bank's notes of earlier years: 5 in 2023 on bank 7, 9 on another bank.
        acc->exec("INSERT INTO TESMUZ(TESNO,KAYNO,TUTAR,BANKOD,SIRNO,YIL) VALUES (900,1,10,7,5,'2023')");
        // A higher number on another bank in the tested year: were the bank ignored, the next note
        // would get 10.
        acc->exec("INSERT INTO TESMUZ(TESNO,KAYNO,TUTAR,BANKOD,SIRNO,YIL) VALUES (901,1,10,8,9,'2024')");
        acc->exec("INSERT INTO CARI(CKOD,CARI) VALUES (4,'Emlak Vergisi Tahsilat Servisi Veznedarları')");
    }
};

TEST_F(DeliveryNotes, RowOfEachLayoutWithItsSequenceAndTexts)
{
    // The sequence depends on the layout. Per row it runs over all years, so the bank's 5 of 2023
    // is followed by 6; the other two count within the year and begin at 1. KIMYAT is whole in the
    // first two layouts and cut in the merged one.
    struct Case {
        CollectionLayout layout;
        int firstSIRNO;   // the first note of the bank this year
        const char* KIMYAT;
    };
    const Case cases[] = {
        {CollectionLayout::PerRow, 6, "Emlak Vergisi Tahsilat Servisi Veznedarları"},
        {CollectionLayout::Grouped, 1, "Emlak Vergisi Tahsilat Servisi Veznedarları"},
        {CollectionLayout::Merged, 1, "Emlak Vergisi Tahsilat Servisi"},   // its first 30 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.layout));
        // Each layout starts without notes of this bank and year; otherwise the grouped case would
        // go on after the 6 and 7 of the case before it. The note of 2023 and the other bank's
        // stay.
        acc->exec("DELETE FROM TESMUZ WHERE YIL='2024' AND BANKOD=7");
        for (int run = 0; run < 2; ++run) {
            // A transfer stamps the vouchers with its IRSNO. Emptying the stamp lets the same
            // collections be handed over again, in the second run and for the next layout.
            main().exec("UPDATE TAHSIL SET IRSNO=NULL");
            const collections::CollectionDispatch d = dispatch();
            CollectionVoucherRequest r = request(c.layout, writeWorkRows(d), d);
            // Set before the writer is made, since the writer is built from the request.
            r.deliveryNote = true;
            r.currentAccountText = "Emlak Vergisi Tahsilat Servisi Veznedarları";
            CollectionVoucherWriter writer(r);
            const TransferOutcome out = runTransfer(main(), *acc, plan(d, true), writer);
            ASSERT_EQ(out.status, TransferStatus::Posted) << out.detail.toStdString();
            // The number is asked for after the transfer has run; zero would mean that no note was
            // written.
            ASSERT_NE(writer.TESNO(), 0);
            const std::optional<DeliveryNote> n = readDeliveryNote(*acc, "2024", writer.TESNO());
            ASSERT_TRUE(n);
            EXPECT_EQ(n->KAYNO, out.KAYNO);
            EXPECT_EQ(n->TUTAR, writer.voucher().deliveryAmount);
            // Bank and branch both end after 25 characters, spaces counted, even in the middle of
            // a name.
            EXPECT_EQ(n->BANKA, "TÜRKİYE HALK BANKASI ANON");
            EXPECT_EQ(n->SUBE, "MERKEZ ÇARŞI ŞUBESİ MÜDÜR");
            EXPECT_EQ(n->BANHES, "TR120001234");
            EXPECT_EQ(n->KIMYAT, QString(c.KIMYAT));
            EXPECT_EQ(n->TESNED, "ZERPA TAHSİLAT FİŞİ");
            EXPECT_EQ(n->TARIH, QDate(2024, 3, 4));
            EXPECT_EQ(n->BANKOD, 7);
            // The second note of the run continues the first.
            EXPECT_EQ(n->SIRNO, c.firstSIRNO + run);
        }
    }
    // The merged layout hands over the collected amount less the card: 100.00 + 18 - 18.
    EXPECT_EQ(Money::fromVariant(acc->scalar("SELECT TUTAR FROM TESMUZ WHERE YIL='2024' AND BANKOD=7 AND SIRNO=2")),
              lira("100"));
}

// A note filled by hand, without a TESMUZ row, so that the printed text depends on the values here
// alone; only the amount and the number of copies vary.
DeliveryNotePrint printOf(const char* amount, bool twoCopies)
{
    DeliveryNotePrint p;
    p.note.SIRNO = 12;
    p.note.TUTAR = lira(amount);
    p.note.BANKA = "HALK BANKASI";
    p.note.SUBE = "MERKEZ";
    p.note.BANHES = "TR120001234";
    p.note.KIMYAT = "Belediye Veznesi";
    p.KIMTES = "Belediye Veznesi";
    p.note.TESNED = "ZERPA TAHSİLAT FİŞİ";
    p.note.TARIH = QDate(2024, 3, 4);
    p.institution = "ZEMO BELEDİYESİ";
    p.YEVNO = 345;
    p.SAY = "Ali Saymaz";
    p.SUNV = "Muhasebe Müdürü";
    p.user = "Veli Veznedar";
    p.twoCopies = twoCopies;
    return p;
}

TEST_F(DeliveryNotes, PrintedInOneOrTwoCopiesWithTheAmountInWords)
{
    for (const bool two : {false, true}) {
        SCOPED_TRACE(two ? "two copies" : "one copy");
        const DeliveryNotePrint p = printOf("0.50", two);
        const report::PageModel model = TQRTESMUZ(p).render();
        const QString text = pdf_text::of(model);
        const int copies = two ? 2 : 1;
        // Counted rather than merely looked for: a second copy that was not asked for fails the
        // test just as a missing one does.
        EXPECT_EQ(text.count("TESLİMAT MÜZEKKERESİ"), copies);
        EXPECT_EQ(text.count("ÖRNEK : 18"), copies);
        EXPECT_EQ(text.count("Sıra No : 12"), copies) << text.toStdString();
        EXPECT_EQ(text.count("Yevmiye : 345"), copies);
        EXPECT_EQ(text.count("0,50 TL."), copies);
        EXPECT_EQ(text.count("Teslim Edilecek Banka Adı HALK BANKASI MERKEZ"), copies);
        // The label alone is counted beside the full line above: equal counts mean that no copy
        // shows the label without its bank and branch.
        EXPECT_EQ(text.count("Teslim Edilecek Banka Adı"), copies);
        EXPECT_EQ(text.count("Kimin Tarafından Teslim Edildiği"), copies);
        EXPECT_EQ(text.count("TR120001234 nolu hesabınıza alacak kaydedilmek üzere tahsil edilmiştir."), copies);
        // Below one lira the words come from ",50": no lira words, fifty kuruş.
        const QString words = shell::AmountInWords(QStringLiteral(",50"));
        // Makes sure the words are not empty; with an empty text the next count would be met by
        // the fixed sentence alone.
        EXPECT_TRUE(words.contains("Elli"));
        EXPECT_EQ(text.count("Yukarıda yazılı yalnız " + words), copies);
        EXPECT_EQ(text.count("Ali Saymaz"), copies);
        EXPECT_EQ(text.count("Muhasebe Müdürü"), copies);
        EXPECT_EQ(text.count("User: Veli Veznedar"), copies);
        EXPECT_EQ(text.count("ZEMO BELEDİYESİ"), copies);
        EXPECT_EQ(text.count("04.03.2024"), copies);
        // Two copies share one page; they do not make a second one.
        EXPECT_EQ(model.pages.size(), 1);
        // The second copy's labels are named with "1" appended.
        EXPECT_EQ(model.named(0, "LBLUSER1").size(), two ? 1 : 0);
        EXPECT_EQ(model.named(0, "QRYAZIYLA1").size(), two ? 1 : 0);
    }
    // Read from the labels without rendering: 1234.5 gets a dot for the thousands, a comma and a
    // second decimal.
    EXPECT_EQ(deliveryNoteLabels(printOf("1234.5", false)).value("QRTUTAR"), "1.234,50 TL.");
}

TEST_F(DeliveryNotes, TesyazAlwaysPreviewsAndReportsAFailure)
{
    // The scripted messages and dialogs record what would be shown, so no window waits for an
    // answer.
    shell::ScriptedMessages messages;
    report::ScriptedPrintDialogs dialogs;
    shell::GlobalSettings settings;
    settings.ETANIM.ONIZ = "H";   // direct print is set, the note still goes to the preview
    settings.ETANIM.KURUM = "ZEMO BELEDİYESİ";
    DeliveryNoteInput in;
    in.KAYNO = 1;
    in.TUTAR = lira("118");
    in.bankAccount = "102.01";
    in.KIMYAT = "Belediye Veznesi";
    in.YIL = "2024";
    in.TARIH = QDate(2024, 3, 4);
    // Written directly, without a transfer; the TESNO it returns is the key by which TESYAZ finds
    // the row.
    const DeliveryNote n = writeDeliveryNote(*acc, in);
    EXPECT_TRUE(TESYAZ(*acc, settings, "2024", n.TESNO, 77, true, "Belediye Veznesi"));
    ASSERT_EQ(dialogs.previewed.size(), 1);
    // The printer set-up is not asked for on the way to the preview.
    EXPECT_EQ(dialogs.setUpCalls, 0);
    // The flag is still set after TESYAZ has returned.
    EXPECT_TRUE(settings.NestedPrintingInProgress);
    EXPECT_TRUE(messages.texts().isEmpty());
    // Neither this name nor the title below is set in this test, so finding them on the page shows
    // that they were looked up.
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRSAY").value(0).text, "Ali Saymaz");
    EXPECT_EQ(dialogs.previewed[0].named(0, "QRSGOR1").value(0).text, "Muhasebe Müdürü");

    // A failure of the preview: the message with its text, nothing thrown.
    dialogs.onPreview = [](const report::PageModel&) { throw std::runtime_error("printer gone"); };
    EXPECT_FALSE(TESYAZ(*acc, settings, "2024", n.TESNO, 77, false, "Belediye Veznesi"));
    // Three lines: the fixed sentence, the exception's own text and the name of its type.
    EXPECT_EQ(messages.last(), kDeliveryNotePrintFailedMessage + "\nprinter gone\nstd::runtime_error");
    // A note that is not there.
    EXPECT_FALSE(TESYAZ(*acc, settings, "2024", 123456, 77, false, "Belediye Veznesi"));
    EXPECT_TRUE(messages.last().startsWith(kDeliveryNotePrintFailedMessage));
}

} // namespace
