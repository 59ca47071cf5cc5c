#pragma once

#include "platform/report/report_layout.h"

#include <QList>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>
#include <QString>

namespace report {

// What a printed item was made from: one per item of the layout. Printed items refer to it, so
// that a page of hundreds of items does not carry its font and picture hundreds of times.
struct ItemSource {
    Item::Kind kind = Item::Kind::Label;
    BandKind band = BandKind::Detail;
    int groupLevel = -1;
    QString name;
    QString field;
    QFont font;
    int flags = 0;
    double penMm = 0.2;
    double rotation = 0; // degrees clockwise about the item's centre
    QImage image;
    // The text belongs to the page it is printed on: page numbers, and sums and counts of the
    // page or carried over from earlier pages. A report without pages (a spreadsheet) drops it.
    bool pageBound = false;

    bool isText() const
    {
        return kind != Item::Kind::Line && kind != Item::Kind::Frame && kind != Item::Kind::Picture;
    }
    bool isAmount() const { return kind == Item::Kind::Amount || kind == Item::Kind::Sum; }
};

// One printed item. A line runs from the rectangle's top left to its bottom right corner.
struct PageItem {
    QRectF rect;        // millimetres from the paper's top left corner
    QString text;
    qint64 units = 0;   // the amount behind the text of amounts and sums
    qint32 row = -1;    // detail items: the number of the row, counted from 0
    qint32 source = -1; // index into PageModel::sources
};

// One placement of a band on a page: the items it printed are items[firstItem] onwards, itemCount
// of them.
struct PlacedBand {
    BandKind kind = BandKind::Detail;
    int groupLevel = -1;
    int firstItem = 0;
    int itemCount = 0;
    // Printed again only because the report runs over pages: the page header and the column
    // header after the first page, the header of a group that goes on onto a new page, and the
    // page footer of every page but the last (the last one closes the document). Read once,
    // as a spreadsheet reads the report, these say nothing new.
    bool repeated = false;
};

struct Page {
    QList<PageItem> items;
    // The bands in printing order. Pages made without bands (stationery) leave it empty.
    QList<PlacedBand> bands;
};

// The rendered document: every page with its items, ready to paint on any device.
struct PageModel {
    QPageSize pageSize{QPageSize::A4};
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString title;
    QList<ItemSource> sources;
    QList<Page> pages;

    QSizeF paperMm() const;
    const ItemSource& source(const PageItem& item) const { return sources.at(item.source); }

    // The items of a page whose source carries the name, in printing order.
    QList<PageItem> named(int page, const QString& name) const;
    // The items of a page printed by bands of one kind, in printing order.
    QList<PageItem> fromBand(int page, BandKind band) const;
    // The texts of a page in printing order; handy for looking a text up.
    QStringList texts(int page) const;
};

} // namespace report
