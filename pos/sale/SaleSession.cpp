/*
 * Holds the process-wide sale state; a reset assigns a default-constructed value.
 */
#include "pos/sale/SaleSession.h"

namespace till
{

SaleSessionData SaleSession;

void ResetSaleSession()
{
    SaleSession = SaleSessionData();
}

} // namespace till
