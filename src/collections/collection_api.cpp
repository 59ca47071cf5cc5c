#include "collections/collection_api.h"

#include "shell/zform.h"

namespace collections {

shell::Door<CollectionTransferRequest, bool>& collectionTransferDoor()
{
    static shell::Door<CollectionTransferRequest, bool> door;
    return door;
}

namespace {

CollectionSave& heldSave()
{
    static CollectionSave save;
    return save;
}

CollectionDialogRunner& heldRunner()
{
    static CollectionDialogRunner runner;
    return runner;
}

} // namespace

void setCollectionSave(CollectionSave save)
{
    heldSave() = std::move(save);
}

const CollectionSave& collectionSave()
{
    return heldSave();
}

void setCollectionDialogRunner(CollectionDialogRunner runner)
{
    heldRunner() = std::move(runner);
}

void runCollectionDialog(shell::ZForm& window)
{
    if (heldRunner()) heldRunner()(window);
    else window.exec();
}

} // namespace collections
