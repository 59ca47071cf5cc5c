#pragma once

#include "platform/db/connection.h"
#include "platform/db/dialect.h"
#include "property/sale_trace.h"
#include "property/sales.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace shell { class GlobalSettings; }

namespace property {

// "SATIŞ LİSTESİ": one line per sale, or per buyer of a share sale, filtered by the month of the
// sale date (of any year) and its kind, and the reversal of a sale.

enum class SalesOrder { SaleNo, Seller, Buyer };   // "Satış Fiş No", "Satıcı Mük. No", "Alıcı Mük. No"

struct SalesFilter {
    int month = 0;                     // 1 "Ocak" .. 12 "Aralık"; 0 "Tümü"
    std::optional<SaleKind> kind;      // nothing: "Tümü"
    SalesOrder order = SalesOrder::SaleNo;
};

struct SalesStatement {
    QString sql;
    db::Params params;   // the month first, then the kind
};

// The list's statement for a database type: the month compared alone (EXTRACT on Firebird and
// Oracle, MONTH() on SQL Server), the kind by its letter, grouped to one line per sale
// and buyer, sorted as chosen and then by sale number and buyer, the order its pages read.
SalesStatement salesListStatement(db::DbType type, const SalesFilter& filter);

struct SalesLine {
    qint64 SATFISNO = 0;
    QString ISTUR;
    qint64 SMUKNO = 0;
    QDate ISLTAR;
    QString YEVNO;
    qint64 AMUKNO = 0;
    QString sellerName;   // "Satıcı Adı ve Soyadı"
    QString buyerName;    // "Alıcı Adı ve Soyadı"
};

// The lines with the parties' names (KURUM unless the person is "G", else first name and
// surname; empty for a number without a taxpayer, such as the 0 of a demolition): every page.
QList<SalesLine> readSalesList(db::Connection& connection, const SalesFilter& filter);

// The lines page by page, for a list of any length: each page is one statement over a window
// of the list's order read through an index of SATIS (the sale number; the seller's or the
// buyer's number with the sale number, XSATSMUK and XSATAMUK), as many SATIS rows as a page has
// lines, grouped and named within the window only; the next page goes on after the window's
// last key. So the first page of a month or of "Tümü" is read at once over any number of sales.
// Within one key the lines come by sale number and then buyer.
// The reading may restart at any place of the list (a sale, a seller's first line): the pages
// after it go on forward as above, the pages before it are read backwards with the keyset
// reversed (as many of the window's keys before the first key read as a page has lines, in
// descending order), so a place far down a list of any length is reached at once and every line
// stays reachable once in order.
class SalesListPages {
public:
    explicit SalesListPages(const SalesFilter& filter, int lines = 200);

    // The key of a page's window in the list's order: the sale number, or the seller's or the
    // buyer's number and the sale number.
    using Place = QVariantList;

    // The next page's lines (none at the end); a database failure is raised with the place kept.
    QList<SalesLine> next(db::Connection& connection);
    bool atEnd() const { return atEnd_; }
    // The page before the first line read, in the list's order (none at the start of the list).
    // A fresh reading starts at the start of the list.
    QList<SalesLine> previous(db::Connection& connection);
    bool atStart() const { return atStart_; }
    // Forgets what was read and goes on from the place: next() reads from it (inclusive),
    // previous() the lines before it.
    void restartAt(const Place& place);

    // The place of a sale's first line in the list's order (its window key), when the sale is in
    // the list at all and lies after the lines read so far; nothing otherwise.
    std::optional<Place> placeOfSale(db::Connection& connection, qint64 SATFISNO) const;
    // The place of the first line in the whole list of a sale, or of a seller (SMUKNO), whatever
    // was read; nothing when the list has none. Reads only the SATIS rows of the sale or seller.
    std::optional<Place> placeOfSaleInList(db::Connection& connection, qint64 SATFISNO) const;
    std::optional<Place> placeOfSellerInList(db::Connection& connection, qint64 SMUKNO) const;
    // The window key of a line.
    Place placeOf(const SalesLine& line) const;
    // -1, 0, 1 as place a comes before, at, after place b in the list's order.
    static int compare(const Place& a, const Place& b);
    // The place of the last line read forward; empty before the first page.
    const Place& lastPlace() const { return last_; }
    // Whether the SATIS rows of the list after the lines read, up to the place (inclusive), are
    // no more than `rows`: a place that near is reached by reading on. Reads at most rows + 1
    // keys.
    bool within(db::Connection& connection, const Place& place, int rows) const;
    // Every line after those read so far up to the place (inclusive), in one statement: a sale
    // near the lines read is reached without reading page after page.
    QList<SalesLine> through(db::Connection& connection, const Place& place);

    // What this reading has cost so far: its statements and the lines they returned.
    int statements() const { return statements_; }
    qint64 linesRead() const { return linesRead_; }

    // The two statements of a page for a database type: the probe of the window's keys after
    // `after` (empty: from the first) and the page of the lines up to `end`; for the tests.
    struct Statement {
        QString sql;
        db::Params params;
    };
    Statement probe(db::DbType type, const QVariantList& after) const;
    Statement page(db::DbType type, const QVariantList& after, const QVariantList& end) const;
    // The backward probe: the window's keys before `before`, last first.
    Statement probeBefore(db::DbType type, const QVariantList& before) const;

private:
    QList<SalesLine> run(db::Connection& connection, const Statement& statement);
    std::optional<Place> firstPlaceWhere(db::Connection& connection, const QString& column, qint64 value) const;

    SalesFilter filter_;
    int lines_;
    QVariantList last_;          // forward reading goes on after it (from it when lastIncluded_)
    bool lastIncluded_ = false;
    QVariantList first_;         // backward reading goes on before it
    bool atEnd_ = false;
    bool atStart_ = true;
    mutable int statements_ = 0;
    mutable qint64 linesRead_ = 0;
};

// "Satış", "Hibe", "Veraset", "Diğer", "Yıkık" for the letter; empty for any other.
QString saleLineKindText(const QString& ISTUR);

enum class ReversalProblem {
    None,
    SaleMissing,       // the sale was reversed meanwhile: "DİKKAT! Satış Kaydı Bulunamadı.."
    PropertyMissing,   // a row to give back or reopen is not where the sale left it
    BuyerDeclared,     // the buyer holds declarations or ledger lines of a sold row for a year
                       // on or after the sale: "DİKKAT! Alıcının bu taşınmaz için beyan/tahakkuk
                       // kayıtları var. Önce bunlar silinmeli.."
    SellerDeclared,    // the seller (and no buyer) holds declarations or ledger lines of his sold
                       // row made since the sale, for a year on or after it
    MovedOn,           // a later sale, share sale or transfer took a row the reversal would give
                       // back, delete, reopen or restore; each is named below the message
    HolderDeclared,    // a taxpayer who held a row of the sale since it was recorded (moved to him
                       // and back by "Taşı") holds declarations or ledger lines of it made since
    ChangedSince,      // besides any later sale or transfer, a row the reversal would give back,
                       // delete, reopen or restore was changed or deleted since the sale (by the
                       // clerk's hand in the editor or any other operation); each named below
    DatabaseRefused,   // the database refused (a row another desk holds, a key): its sentence
                       // below kReversalFailedMessage, nothing changed
};
QString reversalProblemMessage(ReversalProblem problem);

// What a taxpayer holds of one property for the years from a sale's year on: the years of his
// declarations (BEYAN) of it and of the ledger lines of the accruals made from them, in order,
// and among them the years whose declarations carry no tax (the year of an acquisition is
// declared without tax). With `madeSince` only the declarations made since that sale was
// recorded count (declaredSinceSaleSql), and the lines of their accruals.
struct HeldYears {
    QList<int> years;
    QList<int> untaxed;
    bool isEmpty() const { return years.isEmpty(); }
};
HeldYears heldYearsOf(db::Connection& connection, qint64 MUKNO, qint64 EMHARNO, int fromYear,
                      const std::optional<SaleRecorded>& madeSince = std::nullopt);

// The refusal's line of one taxpayer: "Mükellef: <no> <name> - Yıllar: <years>", and for each
// year whose declaration carries no tax a line saying so and where it is deleted.
QString heldYearsText(qint64 MUKNO, const QString& name, const HeldYears& held);

struct ReversalOutcome {
    ReversalProblem problem = ReversalProblem::None;
    QString message;   // the refusal whole, its lines under it; empty when the sale was reversed
    QStringList rows;  // MovedOn, ChangedSince: the later sales, transfers and changes, a line each
    // With rows: a refusal for the declarations of the sale's rows as well (its message and
    // parties), said under the count.
    QString declaredToo;
};

// What the clerk is shown of a refusal: the box's text, and the rows listed in a window of their
// own (shell::showWarningWithRows) under kLaterChangesTitle. A refusal for what happened since the
// sale names how many later sales and transfers there are in its box and lists them in the
// window (a plot sold on and on may have thousands, and one line each made the box taller than
// the display); any other refusal is its message, with no window.
struct ReversalNote {
    QString text;
    QStringList rows;
};
inline const QString kLaterChangesTitle = QStringLiteral("Satıştan Sonraki İşlemler");
ReversalNote reversalNote(const ReversalOutcome& outcome);

// "F10-Sil" on a line, after the question: every SATIS row of the sale number in one unit of
// work. First, while nothing is changed, the property rows the sale left with each party are
// locked for the unit (the declaration run's save locks the row it declares, so no declaration
// of them is written while the reversal looks and works). Then the reversal looks at every row it
// would give back, delete, reopen or restore against the row as the sale left it, and refuses,
// changing nothing, when anything happened to one since, naming each change once: a later sale or
// share sale that took it, as that sale; a row another taxpayer holds now and no later sale took,
// as a transfer ("Aktarma"); a row changed or deleted since by the clerk's hand in the editor or by
// any other operation, with the columns changed (every column but the lists' mark, against the
// row kept whole with the sale, SATISHAL; a sale recorded before rows were kept whole: its
// closing, as its trace says the sale left it). Later sales and transfers alone refuse as
// MovedOn, any other change as ChangedSince. A party who holds what would be wrong once the sale
// is undone refuses it too, naming him and the years (and a declaration without tax as such,
// with where it is deleted): a buyer's declarations or ledger lines of a row he got, for the
// sale's year or later (else his tax would stay and the seller be declared again); the seller's
// of his sold row made since the sale was recorded (its trace's moment; the sale's date for a
// sale recorded before it was kept), for the sale's or the recording's year, whichever is
// earlier, or later (a share sale's seller declared since at his reduced share would keep it, the
// sold share untaxed). The seller's declarations made before the sale was recorded are of the row
// the reversal gives back, and stay. With both, the changes are listed and the declarations said
// under them (ReversalOutcome::declaredToo).
// Then the rows are given back exactly as they were before the sale: a row the sale made is
// deleted, a row it changed written back whole (the seller's taxpayer as SATIS names him now, the
// lists' mark as it is), a row it deleted made again. A sale recorded before its rows were kept
// whole is undone as its trace (sale_trace.h) says the sale did it: a moved row goes back to the
// seller with the acquisition it had; a buyer's copy is deleted and the seller's closed row
// reopened with its earlier closing date; a demolition reopens the row; a share sale's copies are
// deleted and the seller's row gets its shares and areas back, or is made again when the sale
// deleted it; and a row of a sale recorded before traces were kept is given back from its buyer
// (EDNED empty, EDTAR and IKTAR the sale date) or, for a demolition, reopened. Every update and
// delete must hit exactly one row, else the whole reversal is rolled back and the problem
// returned. Then the audit record of the line. A refusal of the database (a row another desk
// holds past the wait, a key) rolls everything back and is returned as DatabaseRefused, its
// message kReversalFailedMessage with the database layer's sentence under it.
ReversalOutcome undoSale(db::Connection& connection, const SalesLine& line, const shell::GlobalSettings& settings,
                         const QDateTime& at);
// The same, the problem only.
ReversalProblem reverseSale(db::Connection& connection, const SalesLine& line, const shell::GlobalSettings& settings,
                            const QDateTime& at);

inline const QString kReversalQuestion =
    QStringLiteral("DİKKAT!  Bu Satış İşlemi Silinecektir. Onaylıyormusunuz");
inline const QString kReversalFailedMessage =
    QStringLiteral("DİKKAT! Satış Geri Alınırken Bir Hata Oluştu; Hiçbir Değişiklik Yapılmadı.");
inline const QString kSellerNotInFilterMessage = QStringLiteral("Bu Abone Seçmiş olduğunuz filtreye uygun değil.");

} // namespace property
