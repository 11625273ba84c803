/*
 * Calls each area's registration function in a fixed order and joins the class names they return
 * into one list.
 */
#include "masterdata/MasterData.h"

#include "masterdata/crm/CrmWindows.h"
#include "masterdata/finance/FinanceWindows.h"
#include "masterdata/goods/GoodsListWindows.h"
#include "masterdata/goods/GoodsWindows.h"
#include "masterdata/labels/LabelWindows.h"
#include "masterdata/lookup/LookupWindows.h"
#include "masterdata/pos/PosWindows.h"
#include "masterdata/records/RecordWindows.h"
#include "masterdata/trees/TypeTreeWindows.h"

QStringList RegisterMasterDataWindows()
{
    // Names stand in call order, type trees first and CRM last; a name returned by two areas would
    // be listed twice.
    QStringList added;
    added << RegisterTypeTreeWindows();
    added << RegisterLookupWindows();
    added << RegisterRecordWindows();
    added << RegisterGoodsWindows();
    added << RegisterGoodsListWindows();
    added << RegisterFinanceWindows();
    added << RegisterPosWindows();
    added << RegisterLabelWindows();
    added << RegisterCrmWindows();
    return added;
}
