#pragma once

#include "platform/report/page_model.h"
#include "platform/report/report_layout.h"
#include "platform/report/standard_header.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace db { class Connection; }

namespace shell {

struct AuditFilter;

// One entry of the audit log as the list prints it.
struct AuditEntry {
    QDate TARIH;
    QTime SAAT;
    QString TUR;
    QString BOLUM;
    QString USR;
    QString ADSOY;
    QString ACIK;
    qint64 KAYNO1 = 0;
};

// The entries the viewer's filter lists, in its order.
QList<AuditEntry> auditEntries(db::Connection& connection, const AuditFilter& filter);

// "KULLANICI İŞLEM LİSTESİ": the audit log as the viewer lists it. A4 portrait, the standard
// header with the institution and the page number, the column titles on every page, one line per
// entry. An empty list still prints its header. Items are named "TARIH", "SAAT", "TUR",
// "BOLUM", "USR", "ADSOY", "ACIK" in the rows.
class TQRIZLEM {
public:
    explicit TQRIZLEM(const report::HeaderInfo& header);
    const report::Layout& layout() const { return layout_; }
    report::PageModel render(const QList<AuditEntry>& entries) const;

    static QString title() { return QStringLiteral("KULLANICI İŞLEM LİSTESİ"); }

private:
    report::Layout layout_;
};

} // namespace shell
