#pragma once

#include "debts/service_letters.h"
#include "platform/report/page_model.h"
#include "platform/report/print_dialogs.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <functional>

namespace debts {

// Pages of the letters and debt lists made one at a time: each finished page is handed over at
// once (to the printer, a PDF file or the preview's document) and, unless kept for a preview,
// dropped, so a run of a hundred thousand letters holds one page in memory. Positions are in
// millimetres on an A4 portrait sheet; `y` is the writing position on the current page.
class LetterPages {
public:
    using PageOut = std::function<void(const report::PageModel& model, int page)>;
    static constexpr double kLeft = 15;
    static constexpr double kWidth = 180;
    static constexpr double kTop = 12;
    static constexpr double kBottom = 285;

    LetterPages(const QString& title, PageOut out, bool keepPages);

    // A text look (font and alignment) for text(); returns its number.
    int style(const QFont& font, int flags = Qt::AlignLeft | Qt::AlignVCenter);
    // Text at x (from the left margin) and dy below the writing position.
    void text(int style, double x, double dy, double width, double height, const QString& text);
    void rule(double x1, double dy, double x2);
    void picture(double x, double dy, double width, double height, const QImage& image);

    double y = kTop;
    bool fits(double height) const { return y + height <= kBottom; }
    double room() const { return kBottom - y; }
    // Ends the current page (if anything is on it) and starts writing at the top of a new one.
    void newPage();
    // Called at the top of every page that newPage() starts while set (a table's heading).
    std::function<void()> onNewPage;

    // Ends the last page; the kept pages (all of them for a preview, none when streaming).
    report::PageModel finish();
    int pages() const { return finishedPages_ + (open_ ? 1 : 0); }

private:
    void ensurePage();
    void closePage();

    PageOut out_;
    bool keep_;
    report::PageModel model_;
    bool open_ = false;
    int finishedPages_ = 0;
    int lineSource_ = -1;
    int pictureSource_ = -1;
    QHash<qint64, int> pictures_;
    QHash<QString, int> styles_;
};

// What every letter and list prints besides the holder: from the screen and the main window.
struct LetterPrintValues {
    QString KURUM;          // institution name
    QImage logo;
    QString serviceDate;    // "Tebliğ Tarihi" as typed
    QString heading = QStringLiteral("TEBLIGATTIR");   // " Başlık"
    QString remark;         // "Açıklama"
    QString officer;        // " Tebligat Görevlisi"
    QString officerTitle;   // " Ünvanı"
    QString user;           // LUSRACK
    QString agent;          // the warning letter's agent
    bool computeCharge = true;
    bool withTable = true;  // "Tebligat'a Borç Listesi Ekle"
};

// Fonts of the letters.
QFont letterFont(double points, bool bold = false);

// The debt-line table: "ZERPA BORÇ LİSTESİ" and the column titles, one row per line; on a new
// page the heading is printed again (by `heading`, which prints the page's own heading when the
// layout has one). Returns after the last row.
void writeDebtTable(LetterPages& pages, const LetterContent& content, const std::function<void()>& heading);
// The table heading alone: "ZERPA BORÇ LİSTESİ" (bold, 14 points) over the column titles.
void writeTableHeading(LetterPages& pages);
constexpr double kTableHeadingMm = 17;
constexpr double kTableRowMm = 5;

// The voucher number as the mask " ###" prints it (nothing for 0).
QString voucherText(qint64 THKFISNO);
// An amount without thousands separators, decimal comma ("1234,50").
QString plainAmount(const Money& amount);

// Progress of a print: called after each letter with the letters done; false cancels the rest.
using LetterProgress = std::function<bool(int done)>;

struct LetterPrintResult {
    report::PrintOutcome outcome = report::PrintOutcome::Cancelled;
    int letters = 0;
    int pages = 0;
    bool cancelled = false;   // stopped by the progress: nothing more was printed
};

// A print command's pages: the printer set-up first (cancel: nothing happens); ONIZ "E" makes the
// whole document and shows it in the preview (a cancelled run shows nothing), "H" sends each page
// to the chosen printer as it is made, any other value makes nothing. `compose` writes the
// letters and returns how many it wrote; it stops when the progress says so.
LetterPrintResult printLetterPages(const QString& title, const QString& ONIZ,
                                   const std::function<int(LetterPages&, const LetterProgress&)>& compose,
                                   const LetterProgress& progress = {},
                                   report::PrintDialogs& dialogs = report::printDialogs());

// Streams the pages into a PDF file (the benchmark's and the tests' road to a file).
LetterPrintResult writeLetterPdf(const QString& path, const QString& title,
                                 const std::function<int(LetterPages&, const LetterProgress&)>& compose,
                                 const LetterProgress& progress = {});

// The service-of-notice letter of one taxpayer: the letter band, then its debt-line table when
// the values ask for it; the letter keeps together with the table's first row.
class TQRTEBLIG {
public:
    explicit TQRTEBLIG(LetterPrintValues values) : values_(std::move(values)) {}
    void write(LetterPages& pages, const LetterContent& content) const;
    const LetterPrintValues& values() const { return values_; }

    static QString title() { return QStringLiteral("TEBLİGAT"); }
    static QString credit() { return QStringLiteral("ZEMO Yazılım"); }

private:
    LetterPrintValues values_;
};

} // namespace debts

namespace debts {

using LetterCompose = std::function<int(LetterPages&, const LetterProgress&)>;

// One letter per holder of the run, from one read of the ledger: `writeOne` writes the holder's
// letter; the progress is asked after each one.
LetterCompose composeEach(db::Connection& connection, LetterRun run,
                          std::function<void(LetterPages&, const OpenDebtHolder&)> writeOne);
// The letter of one list row (nothing when the row owes nothing any more).
LetterCompose composeOne(db::Connection& connection, qint64 MUKNO, qint64 TEKSICNO,
                         std::function<void(LetterPages&, const OpenDebtHolder&)> writeOne);

} // namespace debts
