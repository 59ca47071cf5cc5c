#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"

#include <QSqlRecord>
#include <QVariantList>

#include <functional>
#include <vector>

namespace report {

// What an expression item sees while its band is placed.
struct RenderContext {
    const Renderer* renderer = nullptr;
    BandKind band = BandKind::Detail;
    int groupLevel = -1;

    // The current row's value (in a group footer and the summary: the group's, or the report's,
    // last row). Null before the first row and for unknown names.
    QVariant value(const QString& field) const;
    // The exact sum of an amount field, in ten-thousandths, over the scope (Band: as for sum
    // items on this band).
    qint64 sumUnits(const QString& field, SumScope scope = SumScope::Band) const;
    qint64 count(SumScope scope = SumScope::Band) const;
    int pageNumber() const;
    QVariant parameter(const QString& name) const;
    // The layout's amount print form.
    QString amountText(qint64 units) const;
};

// Lays a layout's bands onto pages as rows are fed to it.
//
//  - Each page starts with the page header, then (first page only) the title, then the column
//    header, then the headers of the open groups that repeat on new pages.
//  - A band that does not fit above the page footer starts a new page; a group header moves to
//    the next page together with the first row of its group. A band taller than a whole page is
//    placed anyway, so nothing is ever lost to an endless run of empty pages.
//  - A group ends when a key field of it or of an outer group changes; its footer is printed
//    with the sums of its rows, inner groups first.
//  - With no rows at all the first page still carries the title, the headers and the summary,
//    whose sums are then zero.
//
// Usage: Renderer r(layout); for each row r.addRow(values); PageModel m = r.finish();

// Takes each page of a streamed report as soon as it is complete. The model carries the
// report's paper, title and item sources and that one page alone (pages.size() == 1);
// pageNumber counts from 1. The page is dropped once the sink returns.
using PageSink = std::function<void(const PageModel& page, int pageNumber)>;

class Renderer {
public:
    explicit Renderer(const Layout& layout);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // One row, its values in the order of Layout::fields (missing trailing values are null).
    void addRow(const QVariantList& values);
    // One row of a query: values are taken by the layout's field names.
    void addRecord(const QSqlRecord& record);
    // Closes the open groups, prints the summary and the last page footer, fills in the page
    // counts. The renderer is spent afterwards.
    PageModel finish();

    // Hands every page to the sink as soon as it is complete instead of keeping it, so that a
    // report of any length is held one page at a time; finish() then returns the model without
    // pages. A layout that prints the page count ("%2") cannot know it before the end: it keeps
    // the whole model and this returns false. Must be called before the first row.
    bool streamPagesTo(PageSink sink);
    // True when a page number item of the layout prints the page count.
    bool printsPageCount() const { return printsPageCount_; }

    // Renders a whole list at once.
    static PageModel render(const Layout& layout, const QList<QVariantList>& rows);

private:
    friend struct RenderContext;

    struct Sums {
        std::vector<qint64> units;
        qint64 rows = 0;
        void reset()
        {
            std::fill(units.begin(), units.end(), 0);
            rows = 0;
        }
    };
    struct BandRef {
        const Band* band = nullptr;
        BandKind kind = BandKind::Detail;
        int groupLevel = -1;
        int firstSource = 0;
    };
    struct DeferredText {
        int page;
        int item;
        int source;
    };

    int registerBand(const Band& band, BandKind kind, int groupLevel);
    void startPage();
    void closePage(bool last);
    void newPage();
    void handOver();
    void makeRoom(double heightMm);
    void place(const BandRef& ref, double keepWithMm = 0);
    void emitBand(const BandRef& ref, bool repeated = false);
    QString textOf(const Item& item, const RenderContext& ctx, qint64& units) const;
    const Sums& sumsFor(BandKind band, int groupLevel, SumScope scope) const;
    int fieldIndex(const QString& name) const;
    void openGroupsFrom(int level);
    void closeGroupsFrom(int level);
    QVariantList keyOf(int level, const QVariantList& row) const;

    const Layout layout_; // a copy: a layout made on the fly may go before the renderer does
    PageModel model_;
    QHash<QString, int> fieldIndex_;
    std::vector<int> summedFields_; // indexes of the fields that sum items add up
    std::vector<int> sumSlot_;      // field index -> slot in Sums::units, -1 if not summed

    std::optional<BandRef> title_, pageHeader_, columnHeader_, detail_, summary_, pageFooter_;
    std::vector<std::optional<BandRef>> groupHeaders_, groupFooters_;
    std::vector<std::vector<int>> groupKeyIndexes_;

    Sums reportSums_;
    Sums pageSums_;
    std::vector<Sums> groupSums_;

    QVariantList current_;
    bool haveRow_ = false;
    qint64 rowNumber_ = -1;
    bool started_ = false;
    bool finished_ = false;
    bool breakPending_ = false;
    int openLevels_ = 0; // groups whose header is printed and whose footer is not yet
    double y_ = 0;
    double bodyTop_ = 0;
    double bottomLimit_ = 0;
    int pageIndex_ = -1;
    std::vector<DeferredText> deferred_;
    bool printsPageCount_ = false;
    PageSink sink_;
    int handedOver_ = 0; // pages already given to the sink and dropped from model_
};

} // namespace report
