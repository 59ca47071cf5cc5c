/*
 * Produces the printed list of audit entries in two separate halves. auditEntries runs the
 * filtered query and copies the rows into plain structs; TQRIZLEM builds a page layout in its
 * constructor and render feeds such structs through it. The halves meet only in the entry list, so
 * rendering needs no database connection. The kColumns table drives the field list, the headings
 * and the detail cells alike, which keeps them aligned.
 */
#include "shell/tqrizlem.h"

#include "platform/db/connection.h"
#include "platform/report/renderer.h"
#include "shell/audit_log.h"

namespace shell {

namespace {

struct Column {
    const char* field;
    const char* title;
    // Position and width are in millimetres from the left edge of the body. Neighbours keep a 0.5
    // mm gap: TARIH ends at 18 and SAAT starts at 18.5, and the last column ends at 122 + 68 =
    // 190. Widening one column means moving all those to its right.
    double x;
    double width;
};

// Across the 190 mm body; the description takes what is left.
const Column kColumns[] = {
    {"TARIH", "Tarihi", 0, 18},       {"SAAT", "Saati", 18.5, 13},       {"TUR", "İşlem Türü", 32, 19},
    {"BOLUM", "Bölümü", 51.5, 19},    {"USR", "Kullanıcı", 71, 18},      {"ADSOY", "Adı Soyadı", 89.5, 32},
    {"ACIK", "Yapılan İşlemler", 122, 68},
};

// Serves as the height of both the detail band and its cells, so the two change together.
constexpr double kRowMm = 4.5;

} // namespace

QList<AuditEntry> auditEntries(db::Connection& connection, const AuditFilter& filter)
{
    const AuditQuery query = auditListQuery(filter);
    db::Params params;
    // Values are appended in the order the query lists them, because that order ties them to its
    // placeholders.
    for (const auto& p : query.params) params.append(p);
    auto q = connection.prepare(query.sql);
    q.bind(params).exec();
    QList<AuditEntry> entries;
    while (q.next()) {
        AuditEntry e;
        e.TARIH = q.value("TARIH").toDate();
        e.SAAT = q.value("SAAT").toTime();
        e.TUR = q.value("TUR").toString();
        e.BOLUM = q.value("BOLUM").toString();
        e.USR = q.value("USR").toString();
        e.ADSOY = q.value("ADSOY").toString();
        e.ACIK = q.value("ACIK").toString();
        e.KAYNO1 = q.value("KAYNO1").toLongLong();
        entries.append(e);
    }
    return entries;
}

TQRIZLEM::TQRIZLEM(const report::HeaderInfo& header)
{
    using report::Band;
    using report::Item;
    layout_.page = report::PageSetup::a4Portrait();
    layout_.documentTitle = title();
    // This order fixes the order of the values that render must pass for each row.
    for (const Column& c : kColumns) layout_.fields << c.field;
    layout_.pageHeader = report::standardPageHeader(header, title(), layout_.page);

    QFont bold = report::defaultFont();
    bold.setBold(true);
    QFont small = report::defaultFont();
    small.setPointSizeF(small.pointSizeF() - 1);
    const double width = layout_.page.bodyWidthMm();

    Band heads(8);
    // In the 8 mm band the frame runs from 1 to 7.5 mm, leaving 0.5 mm clear above the first row.
    heads.add(Item::frame(QRectF(0, 1, width, 6.5), 0.3));
    for (const Column& c : kColumns)
        heads.add(Item::label(QRectF(c.x, 1, c.width, 6.5), QString::fromUtf8(c.title), bold, Qt::AlignCenter));
    layout_.columnHeader = heads;

    Band detail(kRowMm);
    for (const Column& c : kColumns)
        detail.add(Item::field(QRectF(c.x, 0, c.width, kRowMm), c.field, small, Qt::AlignLeft | Qt::AlignVCenter)
                       .named(c.field));
    layout_.detail = detail;
}

report::PageModel TQRIZLEM::render(const QList<AuditEntry>& entries) const
{
    report::Renderer renderer(layout_);
    // The values follow the order of kColumns, so a column added or moved there needs the same
    // change here. An invalid date or time formats to an empty string.
    for (const AuditEntry& e : entries)
        renderer.addRow({e.TARIH.toString("dd.MM.yyyy"), e.SAAT.toString("HH:mm:ss"), auditActionText(e.TUR), e.BOLUM,
                         e.USR, e.ADSOY, e.ACIK});
    return renderer.finish();
}

} // namespace shell
