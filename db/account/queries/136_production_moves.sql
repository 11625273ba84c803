-- A production stock-in bill posts its header: the product (GoodsNo) enters
-- the bill's warehouse at the bill's cost amount. Its lines record the
-- materials the order consumed, which the material take bills already took
-- out of stock, so they are no movement of their own.
create or replace view V_CKMoves as
select h.OrderNo, h.OrderDate, (case when h.InOutTypeNo = 2 then 'Purchase return' else 'Purchase receiving' end)::citext as Type, (1)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (case when h.InOutTypeNo = 2 then -1 else 1 end) * coalesce(d.Quantity, 0) as Qty, (case when h.InOutTypeNo = 2 then -1 else 1 end) * coalesce(d.CKAmount, 0) as Amt from CKJHCheck h join CKJHCheckDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, (case when h.InOutTypeNo = 2 then 'Sales return' else 'Sales deliver' end)::citext as Type, (3)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (case when h.InOutTypeNo = 2 then 1 else -1 end) * coalesce(d.Quantity, 0) as Qty, (case when h.InOutTypeNo = 2 then 1 else -1 end) * coalesce(d.CKAmount, 0) as Amt from CKXSCheck h join CKXSCheckDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Input Beginning Stock')::citext as Type, (2)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from CKInitStore h join CKInitStoreDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Allocation out-warehouse')::citext as Type, (4)::smallint as Cat, h.OutStoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (-1) * coalesce(d.Quantity, 0) as Qty, (-1) * coalesce(d.CKAmount, 0) as Amt from CKMove h join CKMoveDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Allocation in-warehouse')::citext as Type, (2)::smallint as Cat, h.InStoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from CKMove h join CKMoveDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, (case when h.InOutFlag = 1 then 'Ohter out-warehouse' else 'Other in-warehouse' end)::citext as Type, (case when h.InOutFlag = 1 then 4 else 2 end)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (case when h.InOutFlag = 1 then -1 else 1 end) * coalesce(d.Quantity, 0) as Qty, (case when h.InOutFlag = 1 then -1 else 1 end) * coalesce(d.CKAmount, 0) as Amt from CKOtherInOut h join CKOtherInOutDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Assembling in-warehouse')::citext as Type, (2)::smallint as Cat, h.StoreNo as StoreNo, h.GoodsNo as GoodsNo, 0 as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(h.Quantity, 0) as Qty, (1) * coalesce(h.CKAmount, 0) as Amt from CKCombine h where h.CheckFlag = 1 and h.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Assembling out-warehouse')::citext as Type, (4)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (-1) * coalesce(d.Quantity, 0) as Qty, (-1) * coalesce(d.CKAmount, 0) as Amt from CKCombine h join CKCombineDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Teardown out-warehouse')::citext as Type, (4)::smallint as Cat, h.StoreNo as StoreNo, h.GoodsNo as GoodsNo, 0 as SerialNo, h.DepartmentNo, h.EmployeeNo, (-1) * coalesce(h.Quantity, 0) as Qty, (-1) * coalesce(h.CKAmount, 0) as Amt from CKDepart h where h.CheckFlag = 1 and h.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Teardown in-warehouse')::citext as Type, (2)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from CKDepart h join CKDepartDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Abandon out-warehouse')::citext as Type, (4)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (-1) * coalesce(d.Quantity, 0) as Qty, (-1) * coalesce(d.CKAmount, 0) as Amt from CKLose h join CKLoseDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, (case when d.Quantity < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end)::citext as Type, (case when d.Quantity < 0 then 4 else 2 end)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from CKCheck h join CKCheckDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, (case when d.Quantity < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end)::citext as Type, (case when d.Quantity < 0 then 4 else 2 end)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from CKWholeCheck h join CKWholeCheckDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Taken-material')::citext as Type, (4)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (-1) * coalesce(d.Quantity, 0) as Qty, (-1) * coalesce(d.CKAmount, 0) as Amt from SCTakeMaterial h join SCTakeMaterialDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('Returned-material')::citext as Type, (2)::smallint as Cat, h.StoreNo as StoreNo, d.GoodsNo as GoodsNo, d.SerialNo as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(d.Quantity, 0) as Qty, (1) * coalesce(d.CKAmount, 0) as Amt from SCReturnMaterial h join SCReturnMaterialDetail d on d.OrderNo = h.OrderNo where h.CheckFlag = 1 and d.GoodsNo is not null
union all
select h.OrderNo, h.OrderDate, ('生产加工验收入库')::citext as Type, (2)::smallint as Cat, h.StoreNo as StoreNo, h.GoodsNo as GoodsNo, 0 as SerialNo, h.DepartmentNo, h.EmployeeNo, (1) * coalesce(h.Quantity, 0) as Qty, (1) * coalesce(h.CKAmount, 0) as Amt from SCInStoreOrder h where h.CheckFlag = 1 and h.GoodsNo is not null;
GO
