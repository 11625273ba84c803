/*
 * Tells whether bills are held and deletes them all, in the local store. HasHaltBills lets a
 * database error through, while ClearHaltBills turns it into a message and false.
 */
#include "pos/core/HaltBills.h"

#include "platform/db/DbError.h"
#include "platform/ui/MessageService.h"
#include "pos/core/Stores.h"

namespace till {

bool HasHaltBills()
{
    return local().exec(QStringLiteral("select 1 from QTHalSaleOrder limit 1")).next();
}

bool ClearHaltBills()
{
    const LocalStore &store = local();
    try {
        // Declared inside the try, so an error rolls back before the message opens and no
        // transaction stays open while it waits.
        PosStore::Transaction work(store);
        store.command(QStringLiteral("delete from QTHalSaleOrderDetail"));
        store.command(QStringLiteral("delete from QTHalSaleOrder"));
        work.commit();
    } catch (const DbError &e) {
        MessageService::current().show(QStringLiteral("Error!"),
                                       QStringLiteral("The operation of clearing th halt bill failed!Reason: ") + e.message(),
                                       MsgIcon::Error, MsgButtons::Ok);
        return false;
    }
    return true;
}

} // namespace till
