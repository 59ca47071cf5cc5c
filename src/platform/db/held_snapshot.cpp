#include "platform/db/held_snapshot.h"

#include "platform/db/db_error.h"

namespace db {

namespace {

// The session variable a snapshot's attachment carries (RDB$SET_CONTEXT), which the monitoring
// tables show to whoever counts the attachments.
const char kSnapshotMark[] = "ZERPA_LIST_SNAPSHOT";

} // namespace

bool sameDatabase(const ConnectionParams& a, const ConnectionParams& b)
{
    return a.type == b.type && a.database == b.database && a.host == b.host && a.port == b.port &&
           a.user == b.user && a.password == b.password && a.characterSet == b.characterSet;
}

int otherFirebirdDesks(Connection& connection)
{
    return connection
        .scalar(QStringLiteral("SELECT COUNT(*) FROM MON$ATTACHMENTS A WHERE A.MON$ATTACHMENT_ID<>CURRENT_CONNECTION"
                               " AND COALESCE(A.MON$SYSTEM_FLAG,0)=0 AND NOT EXISTS (SELECT 1 FROM MON$CONTEXT_VARIABLES V"
                               " WHERE V.MON$ATTACHMENT_ID=A.MON$ATTACHMENT_ID AND V.MON$TRANSACTION_ID IS NULL"
                               " AND V.MON$VARIABLE_NAME='%1')")
                    .arg(QLatin1String(kSnapshotMark)))
        .toInt();
}

void markListSnapshot(Connection& connection)
{
    if (connection.type() == DbType::Firebird)
        connection.scalar(QStringLiteral("SELECT RDB$SET_CONTEXT('USER_SESSION', '%1', 'E') FROM RDB$DATABASE")
                              .arg(QLatin1String(kSnapshotMark)));
}

HeldSnapshot::~HeldSnapshot()
{
    forgetDesk();
    unit_.reset();
}

Connection& HeldSnapshot::take(Connection& desk)
{
    release();
    if (desk_ != &desk) {
        forgetDesk();
        desk_ = &desk;
        // The desk's database closing (a change of year, a restore, the end of the program) ends
        // the snapshot and its connection first.
        hook_ = desk.addCloseHook([this] {
            desk_ = nullptr;
            unit_.reset();
            if (own_) own_->close();
        });
    }
    if (own_ && (!own_->isOpen() || !sameDatabase(own_->params(), desk.params()))) own_.reset();
    if (own_) {
        try {
            unit_ = std::make_unique<Transaction>(*own_);
            return *own_;
        } catch (const DbError&) {
            // The server ended the attachment kept from the last snapshot (an administrator, a
            // cut line, an idle time-out) while the program still counts it open: a new one.
            own_.reset();
        }
    }
    auto opened = std::make_unique<Connection>(desk.params());
    opened->open();
    markListSnapshot(*opened);
    own_ = std::move(opened);
    unit_ = std::make_unique<Transaction>(*own_);
    return *own_;
}

void HeldSnapshot::release()
{
    // A unit that only read: its rollback ends it as a commit would.
    unit_.reset();
}

void HeldSnapshot::forgetDesk()
{
    if (desk_) desk_->removeCloseHook(hook_);
    desk_ = nullptr;
}

} // namespace db
