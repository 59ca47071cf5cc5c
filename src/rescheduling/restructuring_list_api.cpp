/*
 * Keeps the delete and cancel commands in two function-local statics, empty until the setter
 * replaces both together; the getters return references to those slots, so they show whatever was
 * installed last.
 */
#include "rescheduling/restructuring_list_api.h"

namespace rescheduling {

namespace {
RestructuringCommand& deleteSlot()
{
    static RestructuringCommand c;
    return c;
}
RestructuringCommand& cancelSlot()
{
    static RestructuringCommand c;
    return c;
}
} // namespace

void setRestructuringUndoCommands(RestructuringCommand deleteRestructuring, RestructuringCommand cancelRestructuring)
{
    deleteSlot() = std::move(deleteRestructuring);
    cancelSlot() = std::move(cancelRestructuring);
}

const RestructuringCommand& restructuringDeleteCommand() { return deleteSlot(); }
const RestructuringCommand& restructuringCancelCommand() { return cancelSlot(); }

} // namespace rescheduling
