/*
 * Selects the pending row with the dialect's lock suffix; a null result means no row exists.
 */
#include "accounting/pending_record.h"

#include "platform/db/connection.h"

namespace accounting {

bool lockPendingRecord(db::Connection& main, qint64 IRSNO)
{
    return !main.scalar("SELECT IRSNO FROM IRSBEKLE WHERE IRSNO=:I" + main.dialect().lockSuffix(), {{"I", IRSNO}})
                .isNull();
}

} // namespace accounting
