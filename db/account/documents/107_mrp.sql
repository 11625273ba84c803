-- Material planning: the dated balance of a goods (SCMrpPlanBala, two
-- generations: 0 provisional, 1 committed), the sales-order lines a run
-- leaves out (SCMrpOrder_Temp), the recorded requirement runs (SCMrp,
-- SCMrpDetail), and the procedures reading the goods' open requirements and
-- receipts. One list of row kinds names the movements for both the balance
-- (P_MrpCalSCPlan) and the projection (P_GetTSStoreQty).

create table SCMrpPlanBala (
    GoodsNo   citext references JBGoods (GoodsNo),
    WorkDate  timestamp,
    OrderName citext,
    OrderNo   citext,
    IsZhenghe integer default 0 check (IsZhenghe in (0, 1)),
    InOutFlag integer default 0 check (InOutFlag in (0, 1)),
    Quantity  numeric(18,4),
    IsSafe    integer default 0 check (IsSafe in (0, 1))
);
GO
create index SCMrpPlanBala_Goods on SCMrpPlanBala (GoodsNo, IsZhenghe);
GO

-- Sales-order lines listed but not chosen in the current run.
create table SCMrpOrder_Temp (
    OrderNo  citext,
    SerialNo integer
);
GO

create table SCMrp (
    OrderNo   citext primary key,
    OrderDate timestamp,
    Operator  citext
);
GO

create table SCMrpDetail (
    OrderNo     citext not null references SCMrp (OrderNo),
    GoodsNo     citext references JBGoods (GoodsNo),
    Quantity    numeric(18,4),
    OrderName   citext,
    BillOrderNo citext,
    WorkDate    timestamp,
    InOutFlag   integer default 0 check (InOutFlag in (0, 1))
);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('SCMrpPlanBala', 0, 3, 0), ('SCMrpOrder_Temp', 0, 3, 0), ('SCMrp', 0, 3, 0), ('SCMrpDetail', 0, 3, 0);
GO

-- The row kinds: the name a movement carries and the figure of the
-- projection it counts in ('Order' order requirement, 'Other' other
-- requirement, 'Receipt' planned receipt, 'Suggest' suggested production).
create function p_mrprowkinds()
returns table (OrderName text, Kind text)
language sql
immutable
as $$
    values ('销售订单', 'Order'), ('加工单用料', 'Other'), ('采购订单', 'Receipt'), ('加工单', 'Receipt'),
           ('主生产计划', 'Receipt'), ('建议生产', 'Suggest');
$$;
GO

-- The open requirements (InOutFlag 1) and receipts (0) of a goods, dated,
-- receipts first within a day: open lines of audited, open sales orders (not
-- the lines in SCMrpOrder_Temp), the material still to take of audited,
-- unfinished manufacturing orders, open lines of audited purchase orders, the
-- quantity still to stock in of audited, unfinished manufacturing orders and
-- the open quantity of audited, unstopped master production plans.
create function P_MrpCalSCPlan(pGoodsNo text)
returns table (WorkDate timestamp, OrderName citext, OrderNo citext, InOutFlag integer, Quantity numeric)
language sql
stable
as $$
    select m.WorkDate, m.OrderName::citext, m.OrderNo, m.InOutFlag, m.Quantity
      from (
        select a.DeliveryDate::timestamp as WorkDate, '销售订单' as OrderName, a.OrderNo, 1 as InOutFlag,
               b.Quantity - coalesce(b.OutStoreQty, 0) as Quantity
          from XSOrder a join XSOrderDetail b on b.OrderNo = a.OrderNo
         where b.GoodsNo = pGoodsNo::citext and a.CheckFlag = 1 and coalesce(a.StopFlag, 0) = 0
           and coalesce(a.FinishFlag, 0) = 0 and coalesce(a.RedFlag, 0) = 0
           and b.Quantity - coalesce(b.OutStoreQty, 0) > 0
           and not exists (select 1 from SCMrpOrder_Temp t where t.OrderNo = b.OrderNo and t.SerialNo = b.SerialNo)
        union all
        select coalesce(a.BeginDate, a.OrderDate::date)::timestamp, '加工单用料', a.OrderNo, 1,
               b.Quantity - coalesce(b.TakeQuantity, 0)
          from SCManuOrder a join SCManuOrderDetail b on b.OrderNo = a.OrderNo
         where b.GoodsNo = pGoodsNo::citext and a.CheckFlag = 1 and coalesce(a.InAllFlag, 0) = 0
           and b.Quantity - coalesce(b.TakeQuantity, 0) > 0
        union all
        select a.DeliveryDate::timestamp, '采购订单', a.OrderNo, 0, b.Quantity - coalesce(b.InStoreQty, 0)
          from JHOrder a join JHOrderDetail b on b.OrderNo = a.OrderNo
         where b.GoodsNo = pGoodsNo::citext and a.CheckFlag = 1 and coalesce(a.StopFlag, 0) = 0
           and coalesce(a.FinishFlag, 0) = 0 and coalesce(a.RedFlag, 0) = 0
           and b.Quantity - coalesce(b.InStoreQty, 0) > 0
        union all
        select coalesce(a.EndDate, a.OrderDate::date)::timestamp, '加工单', a.OrderNo, 0,
               a.Quantity - coalesce(a.InStoreQty, 0)
          from SCManuOrder a
         where a.GoodsNo = pGoodsNo::citext and a.CheckFlag = 1 and coalesce(a.InAllFlag, 0) = 0
           and a.Quantity - coalesce(a.InStoreQty, 0) > 0
        union all
        select a.FinishDate::timestamp, '主生产计划', a.OrderNo, 0, a.Quantity - coalesce(a.ManuQuantity, 0)
          from SCMPlan a
         where a.GoodsNo = pGoodsNo::citext and a.CheckFlag = 1 and coalesce(a.StopFlag, 0) = 0
           and a.Quantity - coalesce(a.ManuQuantity, 0) > 0
      ) m
     order by m.WorkDate, m.InOutFlag, m.OrderName, m.OrderNo;
$$;
GO

-- The four figures of one projection period of a goods' balance generation:
-- its rows dated from pBeginDate's day to pEndDate's day, summed by kind
-- (zeros when no row matches).
create function P_GetTSStoreQty(pGoodsNo text, pBeginDate timestamp, pEndDate timestamp, pIsZhengHe integer)
returns table (OrderNeedQty numeric, OtherNeedQty numeric, PlanReciveQty numeric, SCQty numeric)
language sql
stable
as $$
    select coalesce(sum(b.Quantity) filter (where k.Kind = 'Order'), 0),
           coalesce(sum(b.Quantity) filter (where k.Kind = 'Other'), 0),
           coalesce(sum(b.Quantity) filter (where k.Kind = 'Receipt'), 0),
           coalesce(sum(b.Quantity) filter (where k.Kind = 'Suggest'), 0)
      from SCMrpPlanBala b
      join p_mrprowkinds() k on k.OrderName = b.OrderName::text
     where b.GoodsNo = pGoodsNo::citext
       and coalesce(b.IsZhenghe, 0) = pIsZhengHe
       and b.WorkDate::date >= pBeginDate::date
       and b.WorkDate::date <= pEndDate::date;
$$;
GO

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5143, 'frmMRPCalculate', 'MRP运算', 1);
GO

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5142, 'frmSCSOmrpBala', '销售订单需求整合', 1);
GO

insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5141, 'frmQrySCRequery', '需求整合查询', 1);
GO
