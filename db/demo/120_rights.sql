-- The demo operator's rights: it may look at the base data, the stock
-- bills and a few reports (purchase orders, current stock, goods sales), and
-- add and change goods and clients; the administrator can widen
-- or narrow them in "Operator and Authorization".
insert into XTOPRight (UserNo, ModuleID, RightTypeNo)
select '002', m.ModuleId, 1
from XTModule m
where m.ModuleNo in ('frmGoodsInfo', 'frmClientInfo', 'frmSupplierInfo', 'frmStoreInfo', 'frmGoodsType',
                     'frmBrandInfo', 'frmBuyOrder', 'frmCKMove', 'frmCKOtherInOut', 'frmSystemLog',
                     'frmQryJHOrderTotal', 'frmQryJHOrderDetail', 'frmQryCKCurrStoreDetail',
                     'frmQryCKXSGoodsTotal')
union
select '002', m.ModuleId, r.RightTypeNo
from XTModule m, (values (2), (3), (5), (6)) as r(RightTypeNo)
where m.ModuleNo in ('frmGoodsInfo', 'frmClientInfo');
GO
