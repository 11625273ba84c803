#pragma once

namespace till {

// Held bills live only in the local store (QTHalSaleOrder and its lines
// QTHalSaleOrderDetail), whatever the work mode.

// True when at least one bill is held.
bool HasHaltBills();
// Deletes every held bill (lines, then headers) in one local transaction. A
// database error rolls back and shows "The operation of clearing th halt
// bill failed!Reason: " with the error (error icon); false then.
bool ClearHaltBills();

} // namespace till
