// "ZERPA TAHSİLAT FİŞİ", the receipt on plain paper, read back from its PDF.

#include "collections/tqrthsyaz.h"
#include "platform/report/page_painter.h"
#include "support/test_database.h"
#include "receipt_fixture.h"
#include "support/qt_app.h"

#include <QProcess>
#include <QUuid>
#include <gtest/gtest.h>

namespace {

using namespace collections;
using namespace receipt_testing;

// The PDF's text as pdftotext lays it out (rows kept together), runs of blanks made one.
QString pdfText(const report::PageModel& model)
{
    // A fresh UUID in each name keeps the PDFs of several calls in the shared scratch folder
    // apart.
    const QString path = testing_support::scratchFolder() + "/" + QUuid::createUuid().toString(QUuid::Id128) + ".pdf";
    report::writePdf(model, path);
    QProcess p;
    // The last argument "-" sends the text to standard output, where it is read without a second
    // file. "-enc UTF-8" has to match the fromUtf8 below, or the Turkish letters would not compare
    // equal.
    p.start("pdftotext", {"-layout", "-enc", "UTF-8", path, "-"});
    p.waitForFinished(60000);
    // simplified() also turns line ends and page breaks into single blanks, so a table row can be
    // expected as one string with one blank between its columns.
    return QString::fromUtf8(p.readAllStandardOutput()).simplified();
}

// Painting text with Qt fonts needs an application object, so it is made sure of before each test.
class PlainReceipt : public ::testing::Test {
protected:
    void SetUp() override { testing_support::ensureQApplication(); }
    report::HeaderInfo header() const
    {
        report::HeaderInfo h;
        h.institution = QString::fromUtf8("ÇAMLIBEL BELEDİYESİ");
        h.user = QString::fromUtf8("Ayşe Yılmaz");
        return h;
    }
};

TEST_F(PlainReceipt, HeaderLinesTotalsAndUser)
{
    // Row 1 adds up to 1234.50 + 18 + 2.25 = 1254.75. Row 2 has only its amount, so its other
    // columns print 0,00. The totals are then 1274.50, 18, 2.25 and 1294.75.
    ReceiptData d = receiptData({line(1, 2024, 1, "1201", "Emlak Vergisi", "1234.5", "18", "2.25"),
                                 line(2, 2023, 2, "1202", "Çevre Temizlik Vergisi", "40")});
    const report::PageModel model = TQRTHSYAZ(header()).render(d);
    ASSERT_EQ(model.pages.size(), 1);
    const QString text = pdfText(model);
    for (const char* expected :
         {"ZERPA TAHSİLAT FİŞİ", "ÇAMLIBEL BELEDİYESİ", "Mükellef No...: 4711", "Adı ve Soyadı..: Şükrü Öztürk",
          "Mesleği...........: Öğretmen", "Adresi..............: İnönü Cad. Ilıca Sok. No:5 Ağrı",
          "Fiş Tarihi.........: 14.12.2026", "Fiş Numarası...: 77", "Dönemi", "Açıklama", "Tutar",
          "2024/1 Emlak Vergisi 1.234,50 18,00 2,25 1.254,75", "2023/2 Çevre Temizlik Vergisi 40,00 0,00 0,00 40,00",
          "TOPLAM 1.274,50 18,00 2,25 1.294,75", "User: Ayşe Yılmaz"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
}

TEST_F(PlainReceipt, PageHeaderOnEveryPageAndTotalsOnce)
{
    // The years run from 2000 to 2069, so every row has its own text and a row lost at a page
    // break is noticed. The total is 70 * 10 = 700.
    QList<ReceiptLine> lines;
    for (int i = 0; i < 70; ++i) lines << line(1, 2000 + i, 1, "1201", "Emlak Vergisi", "10");
    const report::PageModel model = TQRTHSYAZ(header()).render(receiptData(lines));
    ASSERT_GE(model.pages.size(), 2);
    const QString text = pdfText(model);
    EXPECT_EQ(text.count(QString::fromUtf8("Mükellef No...: 4711")), model.pages.size());
    EXPECT_EQ(text.count(QString::fromUtf8("Fiş Numarası...: 77")), model.pages.size());
    EXPECT_EQ(text.count("TOPLAM 700,00"), 1);
    for (int i = 0; i < 70; ++i) EXPECT_TRUE(text.contains(QString("%1/1 Emlak Vergisi 10,00").arg(2000 + i))) << i;
}

TEST_F(PlainReceipt, PrintedWithoutLines)
{
    // A receipt without lines still gives one page, with a total row of zeros.
    const report::PageModel model = TQRTHSYAZ(header()).render(receiptData({}));
    ASSERT_EQ(model.pages.size(), 1);
    const QString text = pdfText(model);
    EXPECT_TRUE(text.contains("TOPLAM 0,00 0,00 0,00 0,00")) << text.toStdString();
}

} // namespace
