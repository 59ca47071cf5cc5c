#pragma once

#include <QString>
#include <QtGlobal>
#include <stdexcept>

namespace db { class Connection; }

namespace accounting {

// The transfer's pending record (IRSBEKLE) stands for a transfer whose stamps are committed and
// whose voucher is not yet known to be posted. The transfer locks it for the rest of its unit
// before it writes the voucher, so that no recovery settles it meanwhile. A record that is gone
// by then was settled by another desk's recovery (its stamps reopened): the voucher must not be
// written, or it would be posted with nothing stamped.

// Locks the record of the dispatch list for the rest of the caller's unit; false when there is
// no such record.
bool lockPendingRecord(db::Connection& main, qint64 IRSNO);

// Our own text: the record was gone when the voucher was to be written.
inline const QString kPendingRecordLostMessage = QStringLiteral(
    "DİKKAT! Aktarmanın bekleme kaydı bulunamadı, aktarma başka bir ekranda geri alınmış olabilir. Muhasebeye "
    "hiçbir şey yazılmadı; aktarmayı yeniden yapınız.");

class PendingRecordLost : public std::runtime_error {
public:
    explicit PendingRecordLost(qint64 IRSNO)
        : std::runtime_error("the pending record of dispatch list " + std::to_string(IRSNO) + " is gone")
    {
    }
};

} // namespace accounting
