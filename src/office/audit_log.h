#pragma once

#include "platform/db/connection_params.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace db { class Connection; }

namespace shell {

// What the audit log viewer lists: the filters and the order of its window.
struct AuditFilter {
    enum class Order { Date, User, RecordNo };
    enum class Source { Active, Archive };

    QDate date;            // null: no date filter
    bool onward = false;   // "Devam": from the date on, else that day only
    QString user;          // empty: "TÜMÜ"
    QString action;        // "Y", "D", "S"; empty: "TÜMÜ"
    QString section;       // empty: "TÜMÜ"
    QString text;          // part of the description; empty: none
    Order order = Order::Date;
    Source source = Source::Active;
};

// A statement with its parameters in the order they are bound.
struct AuditQuery {
    QString sql;
    QList<QPair<QString, QVariant>> params;
};

// The columns of a listed entry, in this order.
inline const QString kAuditColumns =
    QStringLiteral("TARIH,SAAT,USR,ADSOY,ACIK,TUR,BOLUM,KAYNO1,KAYNO2,PRG,ILGILI,DEG,ILGNO");

// The entries of this system (PRG "2", and those without a program) that the filter lets
// through, as the list shows them.
AuditQuery auditListQuery(const AuditFilter& filter);
// The same with the columns a grid shows, in its order.
AuditQuery auditListQuery(const AuditFilter& filter, const QString& columns);
// The WHERE clause of the filter (without the order), the same for the list and the archive.
AuditQuery auditCondition(const AuditFilter& filter);

// Where a read of the list stopped: the order's values of the last entry read and that entry's
// own place in the table. The next page starts after it, so entries other desks write meanwhile
// never show a listed entry twice nor push one out of the list.
struct AuditPosition {
    QVariantList values;
    QVariant rowKey;
};

// One page of the list: its rows (the columns asked for), where it ended, and whether the list
// has no more.
struct AuditPage {
    QList<QVariantList> rows;
    std::optional<AuditPosition> last;
    bool complete = true;
};

// The next page of the list after `after` (from its start when empty), at most `pageRows`
// entries, each read a statement of its own. On Firebird the pages follow the order and then
// the entry's place in the table; other database types read the whole list at once.
AuditPage readAuditPage(db::Connection& connection, const AuditFilter& filter, const QString& columns,
                        const std::optional<AuditPosition>& after, int pageRows);

// The display text of an action letter: "Yeni Kayıt", "Değişiklik", "Silme", empty otherwise.
QString auditActionText(const QString& TUR);

// The choices of the user and section filters: the distinct values of the active log.
QStringList auditUsers(db::Connection& connection);
QStringList auditSections(db::Connection& connection);

// An archive table of an earlier layout gets the columns it lacks (PRG, ILGILI, DEG, ILGNO,
// TAR), in a unit of its own: the shell's upgrade step that the start runs (office/upgrade_steps.h),
// never while desks work.
void ensureAuditArchiveColumns(db::Connection& connection);

// Moves the entries the filter lets through from the log into the archive, in one unit of
// work that reads one snapshot: what is copied is exactly what is deleted, and entries other
// desks write meanwhile are neither lost nor copied twice. Returns how many were moved.
// `betweenCopyAndDelete` runs between the two statements (tests use it to write meanwhile).
int archiveAuditEntries(db::Connection& connection, const AuditFilter& filter,
                        const std::function<void()>& betweenCopyAndDelete = {});

} // namespace shell
