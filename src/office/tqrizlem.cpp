/*
 * Reads the audit log through the viewer's own query and prints it as a seven-column list.
 * auditEntries() turns the result rows into AuditEntry values, and render() formats these against
 * the layout the constructor built from kColumns. The same table places the headings and the row
 * fields, so they stay in line; its columns stand 0.5 mm apart and the last one ends at 122 + 68 =
 * 190 mm.
 */
#include "office/tqrizlem.h"

#include "platform/db/connection.h"
#include "platform/report/list_columns.h"
#include "platform/report/renderer.h"
#include "office/audit_log.h"

namespace shell {

namespace {

// Across the 190 mm body; the description takes what is left.
const report::ListColumn kColumns[] = {
    {"TARIH", "Tarihi", 0, 18},       {"SAAT", "Saati", 18.5, 13},       {"TUR", "İşlem Türü", 32, 19},
    {"BOLUM", "Bölümü", 51.5, 19},    {"USR", "Kullanıcı", 71, 18},      {"ADSOY", "Adı Soyadı", 89.5, 32},
    {"ACIK", "Yapılan İşlemler", 122, 68},
};

constexpr double kRowMm = 4.5;

} // namespace

QList<AuditEntry> auditEntries(db::Connection& connection, const AuditFilter& filter)
{
    const AuditQuery query = auditListQuery(filter);
    db::Params params;
    // The values are bound by the names auditListQuery() gave them, so its SQL and its parameters
    // must change together.
    for (const auto& p : query.params) params.append(p);
    auto q = connection.prepare(query.sql);
    q.bind(params).exec();
    QList<AuditEntry> entries;
    while (q.next()) {
        AuditEntry e;
        // A NULL date or time becomes an invalid value here, which toString() later prints as an
        // empty cell.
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
    report::startListLayout(layout_, report::PageSetup::a4Portrait(), header, title(), kColumns);
    const QFont bold = report::listBoldFont();
    const QFont small = report::listSmallFont();
    const double width = layout_.page.bodyWidthMm();

    layout_.columnHeader = report::columnHeadings(kColumns, 8, 1, 6.5, width, bold);
    layout_.detail = report::columnRow(kColumns, kRowMm, small);
}

report::PageModel TQRIZLEM::render(const QList<AuditEntry>& entries) const
{
    report::Renderer renderer(layout_);
    // The cells follow the order of kColumns; a column added there needs its value at the same
    // place here. KAYNO1 is read but not printed.
    for (const AuditEntry& e : entries)
        renderer.addRow({e.TARIH.toString("dd.MM.yyyy"), e.SAAT.toString("HH:mm:ss"), auditActionText(e.TUR), e.BOLUM,
                         e.USR, e.ADSOY, e.ACIK});
    return renderer.finish();
}

} // namespace shell
