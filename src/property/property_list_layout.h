#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QList>
#include <QString>

#include <functional>

namespace property {

class ListRow;

// One printed column of a property list: the row value it prints (an item named after
// `field`), its heading, where it stands on the body (millimetres) and how it is aligned.
struct PrintedColumn {
    QString field;
    QString title;
    double x = 0;
    double width = 0;
    bool number = false;
    // The printed text of the row; empty: the row's value of `field` as it stands.
    std::function<QString(const ListRow&)> text;
};

// The layout the property lists print with: the standard page header with the list's title, the
// lines under it (each "Caption :" with its value, "Vergi Yılı : 2025"), the column headings on
// every page, one detail line per row with the running line number first ("Sıra No", item
// "SIRA"), and, when `userLine`, a summary with "User:" and the user's name.
struct PrintedList {
    report::HeaderInfo header;
    QString title;
    QList<QPair<QString, QString>> headerLines;
    report::PageSetup page = report::PageSetup::a4Portrait();
    QList<PrintedColumn> columns;
    bool userLine = true;

    report::Layout layout() const;
    // The values of a row in the layout's field order.
    QVariantList values(const ListRow& row) const;
};

} // namespace property

namespace db { class Connection; }

namespace property {

class ListStatement;

// Prints every row of the list statement, in its order, read once from the database.
report::PageModel renderPrintedList(const PrintedList& list, db::Connection& connection,
                                    const ListStatement& statement,
                                    const std::function<void(ListRow&)>& complete = {});

// The same print handed to `sink` a page at a time as the rows are read, so a list of the whole
// city is never held whole (memory stays at one page). `progress` is told the rows read every few
// hundred rows and stops the print when it returns false. A layout that prints the page count
// cannot be streamed: its whole model is returned instead (streamed false).
struct StreamedList {
    bool finished = false;       // false: stopped by `progress`
    bool streamed = false;       // the pages went to the sink; otherwise `model` holds them
    qint64 rows = 0;
    report::PageModel model;
};
StreamedList streamPrintedList(const PrintedList& list, db::Connection& connection, const ListStatement& statement,
                               const std::function<void(const report::PageModel&, int)>& sink,
                               const std::function<void(ListRow&)>& complete = {},
                               const std::function<bool(qint64 rows)>& progress = {});

} // namespace property
