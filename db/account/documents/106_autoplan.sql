-- Production plans from sales orders: the open sales-order lines a plan can
-- be made for, and the dialog as a guarded module.

-- Lines of audited, open sales orders (not stopped, not finished, no
-- reversal copy) delivered from pBeginDate to pEndDate (whole days), not yet
-- planned (PlanFlag not 1), with a quantity still to deliver (Quantity −
-- OutStoreQty) of goods with a bill of materials (CombineFlag 1); the order
-- number and the goods code contain pOrderNo and pGoodsCode (empty: any).
-- Proposed: nothing ticked, the open quantity to make, finished by the
-- delivery date.
create function P_AutoCreatePlan(pBeginDate timestamp, pEndDate timestamp, pOrderNo text, pGoodsCode text)
returns table (btSelect boolean, OrderDate timestamp, DeliveryDate date, OrderNo citext, SerialNo integer,
               GoodsNo citext, GoodsCode citext, GoodsName citext, Model citext, BaseUnit citext,
               Quantity numeric, PQuantity numeric, FinishDate date)
language sql
stable
as $$
    select false, a.OrderDate, a.DeliveryDate, a.OrderNo, b.SerialNo, b.GoodsNo, g.GoodsCode, g.GoodsName, g.Model,
           g.BaseUnit, b.Quantity, b.Quantity - coalesce(b.OutStoreQty, 0), a.DeliveryDate
      from XSOrder a
      join XSOrderDetail b on b.OrderNo = a.OrderNo
      join JBGoods g on g.GoodsNo = b.GoodsNo
     where a.CheckFlag = 1
       and coalesce(a.StopFlag, 0) = 0
       and coalesce(a.FinishFlag, 0) = 0
       and coalesce(a.RedFlag, 0) = 0
       and a.DeliveryDate >= pBeginDate::date
       and a.DeliveryDate <= pEndDate::date
       and coalesce(b.PlanFlag, 0) <> 1
       and b.Quantity - coalesce(b.OutStoreQty, 0) > 0
       and g.CombineFlag = 1
       and (coalesce(pOrderNo, '') = '' or strpos(lower(a.OrderNo::text), lower(pOrderNo)) > 0)
       and (coalesce(pGoodsCode, '') = '' or strpos(lower(g.GoodsCode::text), lower(pGoodsCode)) > 0)
     order by a.DeliveryDate, a.OrderNo, b.SerialNo;
$$;
GO

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5127, 'frmAutoCreatePlan', '销售订单转生产主计划单', 1);
GO
