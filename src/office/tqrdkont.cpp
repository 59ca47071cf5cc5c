/*
 * Lays out and prints a log text as a one-column list. The constructor fixes the page, the header
 * and a single detail band with the field SATIR; render() then cuts the text with rows() and gives
 * the renderer one row for each printed line. The layout is not changed after construction, so one
 * object can render several texts.
 */
#include "office/tqrdkont.h"

#include "platform/report/renderer.h"

namespace shell {

namespace {

const QString kTitle = QStringLiteral("KONTROL LİSTESİ");

QFont logFont()
{
    // Liberation Mono 8 pt: 110 characters take about 186 mm, inside the 190 mm body.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setPointSizeF(8);
    return font;
}

} // namespace

TQRDKONT::TQRDKONT(const report::HeaderInfo& header)
{
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = kTitle;
    layout_.fields = {"SATIR"};
    layout_.pageHeader = report::standardPageHeader(header, kTitle, layout_.page);

    report::Band detail(kLineHeightMm);
    detail.add(Item::field(QRectF(0, 0, layout_.page.bodyWidthMm(), kLineHeightMm), "SATIR", logFont(),
                           Qt::AlignLeft | Qt::AlignVCenter)
                   .named("SATIR"));
    layout_.detail = detail;
}

QStringList TQRDKONT::rows(const QString& logText)
{
    QStringList printed;
    // Without this an empty text would print one blank line, since split() gives one empty piece
    // for it.
    if (logText.isEmpty()) return printed;
    const QString indent(2, ' ');
    for (const QString& line : logText.split('\n')) {
        QString rest = line;
        rest.remove('\r');
        bool continuation = false;
        while ((continuation ? indent.size() : 0) + rest.size() > kLineWidth) {
            // 250 characters without a blank become pieces of 110, 108 and 32: a continuation
            // gives two of its 110 places to the indent.
            const int room = kLineWidth - (continuation ? int(indent.size()) : 0);
            // The search starts at index room itself: a blank there leaves a piece of exactly room
            // characters.
            int cut = int(rest.lastIndexOf(' ', room));
            if (cut <= 0) cut = room;   // no blank to break at: a hard break
            printed << (continuation ? indent : QString()) + rest.left(cut);
            rest = rest.mid(cut);
            while (rest.startsWith(' ')) rest.remove(0, 1);
            continuation = true;
        }
        printed << (continuation ? indent : QString()) + rest;
    }
    return printed;
}

report::PageModel TQRDKONT::render(const QString& logText) const
{
    report::Renderer renderer(layout_);
    for (const QString& row : rows(logText)) renderer.addRow({row});
    return renderer.finish();
}

} // namespace shell
