/*
 * Turns a property list into printed pages. PrintedList::layout() sets out the fields and bands,
 * and values() supplies the matching cells of one row. Both print functions build a
 * report::Renderer from that layout and feed it during a single walk of the statement by
 * forEachListRow. One returns the whole model at the end, while the other offers the pages to a
 * sink as they fill and can be stopped part-way.
 */
#include "property/property_list_layout.h"

#include "property/property_list_model.h"
#include "platform/report/renderer.h"

namespace property {

namespace {

constexpr double kRowMm = 4.5;
// Strip kept at the left for the running number. Column positions count from its right edge, so a
// column with x = 20 prints at 30 mm.
constexpr double kNumberMm = 10;

} // namespace

report::Layout PrintedList::layout() const
{
    using report::Band;
    using report::Item;
    report::Layout l;
    l.page = page;
    l.documentTitle = title;
    // values() walks the same columns in the same order, which is what keeps each cell under its
    // field; change the two together.
    for (const PrintedColumn& c : columns) l.fields << c.field;

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1.5);
    const double width = page.bodyWidthMm();

    Band head = report::standardPageHeader(header, title, page);
    double y = report::kStandardHeaderHeightMm;
    for (const auto& [caption, value] : headerLines) {
        head.add(Item::label(QRectF(0, y, 40, 5), caption + QStringLiteral(" :"), bold));
        head.add(Item::label(QRectF(41, y, 80, 5), value, bold));
        y += 5;
    }
    // Each header line moves y down 5 mm, so two lines make the band 11 mm taller than the
    // standard header, and none makes it 1 mm taller.
    head.heightMm = y + 1;
    l.pageHeader = head;

    Band heads(10);
    heads.add(Item::frame(QRectF(0, 0.5, width, 9), 0.3));
    heads.add(Item::label(QRectF(0, 0.5, kNumberMm, 9), QStringLiteral("Sıra No"), small, Qt::AlignCenter).wrapped());
    for (const PrintedColumn& c : columns)
        heads.add(Item::label(QRectF(kNumberMm + c.x, 0.5, c.width, 9), c.title, small, Qt::AlignCenter).wrapped());
    l.columnHeader = heads;

    Band detail(kRowMm);
    // Report scope lets the number run on across pages. The box is 1 mm narrower than its strip,
    // so right-aligned digits stay clear of the first column.
    detail.add(Item::count(QRectF(0, 0, kNumberMm - 1, kRowMm), QStringLiteral("%1"), small,
                           Qt::AlignRight | Qt::AlignVCenter, report::SumScope::Report)
                   .named(QStringLiteral("SIRA")));
    for (const PrintedColumn& c : columns)
        detail.add(Item::field(QRectF(kNumberMm + c.x, 0, c.width, kRowMm), c.field, small,
                               (c.number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter)
                       .named(c.field));
    l.detail = detail;

    if (userLine) {
        Band summary(8);
        summary.add(Item::label(QRectF(0, 2, 15, 5), QStringLiteral("User:"), bold));
        summary.add(Item::label(QRectF(16, 2, 100, 5), header.user, bold).named(QStringLiteral("lbluser")));
        l.summary = summary;
    }
    return l;
}

QVariantList PrintedList::values(const ListRow& row) const
{
    QVariantList v;
    v.reserve(columns.size());
    for (const PrintedColumn& c : columns) v << (c.text ? QVariant(c.text(row)) : row.value(c.field));
    return v;
}

} // namespace property

#include "platform/report/renderer.h"

namespace property {

namespace {

// A row as read, completed first when the list completes its rows.
void addListRow(report::Renderer& renderer, const PrintedList& list, const ListRow& read,
                const std::function<void(ListRow&)>& complete)
{
    if (!complete) {
        renderer.addRow(list.values(read));
        return;
    }
    // The walk hands out a const row, so completion works on a copy.
    ListRow r = read;
    complete(r);
    renderer.addRow(list.values(r));
}

} // namespace

report::PageModel renderPrintedList(const PrintedList& list, db::Connection& connection,
                                    const ListStatement& statement, const std::function<void(ListRow&)>& complete)
{
    report::Renderer renderer(list.layout());
    forEachListRow(connection, statement, [&](const ListRow& read) {
        addListRow(renderer, list, read, complete);
    });
    return renderer.finish();
}

namespace {
// Thrown out of the row walk when the clerk stops the print.
struct PrintStopped {};
} // namespace

StreamedList streamPrintedList(const PrintedList& list, db::Connection& connection, const ListStatement& statement,
                               const std::function<void(const report::PageModel&, int)>& sink,
                               const std::function<void(ListRow&)>& complete,
                               const std::function<bool(qint64 rows)>& progress)
{
    StreamedList result;
    report::Renderer renderer(list.layout());
    // Set before the first row is added, so that pages can leave as they fill.
    result.streamed = renderer.streamPagesTo(sink);
    try {
        forEachListRow(connection, statement, [&](const ListRow& read) {
            addListRow(renderer, list, read, complete);
            ++result.rows;
            // Asked at rows 250, 500 and so on, after the row is added; a list of 249 rows never
            // asks. Throwing is how the callback leaves the walk early.
            if (progress && result.rows % 250 == 0 && !progress(result.rows)) throw PrintStopped{};
        });
    } catch (const PrintStopped&) {
        // finish() is skipped, so the model stays empty and finished stays false, while rows keeps
        // the count reached. Other exceptions pass on to the caller.
        return result;
    }
    result.model = renderer.finish();
    result.finished = true;
    return result;
}

} // namespace property
