/*
 * Gives the posting code a factory for each of the two voucher kinds, so that a request becomes a
 * writer only when a transfer asks for one. The two writers add to their base classes just the
 * step after a posted transfer: both tell the user, and the collection one goes on to the delivery
 * note. The factories keep references to the global settings and the data module, so both objects
 * must outlive them.
 */
#include "accounting/journal_registration.h"

#include "accounting/accrual_journal.h"
#include "accounting/collection_journal.h"
#include "accounting/tqrtesmuz.h"
#include "collections/collection_dispatch.h"
#include "shell/global_settings.h"
#include "shell/messages.h"
#include "shell/undm.h"

namespace accounting {

namespace {

class ScreenCollectionWriter : public CollectionVoucherWriter {
public:
    // The request goes to the base as a copy because year_ and currentAccountText_ are still read
    // from it afterwards; moving it into the base would leave them empty.
    ScreenCollectionWriter(CollectionVoucherRequest request, shell::GlobalSettings& globals, bool twoCopies)
        : CollectionVoucherWriter(request), globals_(globals), year_(request.year),
          currentAccountText_(request.currentAccountText), twoCopies_(twoCopies)
    {
    }
    void afterPosted(db::Connection& accountingDb, const TransferOutcome&) override
    {
        shell::showInformation(kTransferCompletedMessage);
        // A voucher whose TESNO() is 0 skips the delivery note; the message above is shown either
        // way.
        if (TESNO() != 0) TESYAZ(accountingDb, globals_, year_, TESNO(), YEVNO(), twoCopies_, currentAccountText_);
    }

private:
    shell::GlobalSettings& globals_;
    QString year_;
    QString currentAccountText_;
    bool twoCopies_;
};

class ScreenAccrualWriter : public AccrualVoucherWriter {
public:
    using AccrualVoucherWriter::AccrualVoucherWriter;
    void afterPosted(db::Connection&, const TransferOutcome&) override
    {
        shell::showInformation(kTransferCompletedMessage);
    }
};

} // namespace

void registerJournalVouchers(shell::GlobalSettings& globals, shell::TDM& dm, QSettings&)
{
    setVoucherWriterFactory(DispatchKind::Collection, [&globals, &dm](const VoucherRequest& r) {
        const collections::CollectionDispatch none;
        const CollectionVoucherRequest c = collectionVoucherRequest(
            r.summary ? *r.summary : none, readWorkRows(dm.main(), r.scratchNo),
            r.accounts ? *r.accounts : AccountTable::load(dm.main()), r);
        return std::unique_ptr<VoucherWriter>(std::make_unique<ScreenCollectionWriter>(c, globals, r.twoCopies));
    });
    // YIL is read through the reference on each call, so a working year changed after registration
    // is the one used.
    setVoucherWriterFactory(DispatchKind::Accrual, [&globals, &dm](const VoucherRequest& r) {
        return std::unique_ptr<VoucherWriter>(
            std::make_unique<ScreenAccrualWriter>(accrualVoucherRequest(dm.main(), r, globals.registry.YIL)));
    });
}

} // namespace accounting
