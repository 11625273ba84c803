/*
 * Holds one process-wide pointer that callers read and swap, starting as null; it deletes nothing.
 */
#include "core/windows/MasterDataPickers.h"

namespace {
MasterDataPickers *g_pickers = nullptr;
} // namespace

MasterDataPickers *masterDataPickers()
{
    return g_pickers;
}

MasterDataPickers *setMasterDataPickers(MasterDataPickers *pickers)
{
    MasterDataPickers *previous = g_pickers;
    g_pickers = pickers;
    return previous;
}
