-- The stock movements bill by bill: the audited bill headers of every stock
-- bill table (each with an index in date and number order over its audited
-- bills), then each header's own movements (p_billmoves), as V_CKMoves
-- gives them. A list in date and number order reads the month's headers
-- from those indexes and the lines of only the bills its page needs, so the
-- first page costs what reading its rows costs, however many movements the
-- month holds. V_CKMoves stays the form for sums over whole periods.

-- The movements of one audited bill of the movement list's header kinds
-- (pSrc, see V_CKMovesByBill): its lines' movements in the bill's own
-- terms (direction, warehouse, signed quantity and cost amount), as
-- V_CKMoves gives them. pKind is the bill's InOutTypeNo or InOutFlag,
-- pStoreNo its warehouse (the sending one of a transfer), pInStoreNo the
-- receiving one, pGoodsNo, pQuantity and pCKAmount the bill's own goods.
-- A function per bill, so a plan over many bills stays small and only the
-- bill's own table is read. The headers' branches carry no condition of
-- their own (CheckFlag is tested outside), so the planner reads each table
-- as a member of one set and merges their indexes in date order.
create function p_billmoves(pSrc smallint, pOrderNo citext, pKind integer, pStoreNo citext, pInStoreNo citext,
                            pGoodsNo citext, pQuantity numeric, pCKAmount numeric)
returns table (Type citext, Cat smallint, StoreNo citext, GoodsNo citext, SerialNo integer, Qty numeric,
               Amt numeric)
language plpgsql
stable
rows 100
as $$
#variable_conflict use_column
begin
    -- The bill's own goods of an assembly (in), a teardown (out) and a
    -- production stock-in (in), before its lines.
    if pSrc in (6, 7, 13) and pGoodsNo is not null then
        return query select (case pSrc when 6 then 'Assembling in-warehouse' when 7 then 'Teardown out-warehouse'
                                       else '生产加工验收入库' end)::citext,
                            (case when pSrc = 7 then 4 else 2 end)::smallint, pStoreNo, pGoodsNo, 0,
                            (case when pSrc = 7 then -1 else 1 end) * coalesce(pQuantity, 0)::numeric,
                            (case when pSrc = 7 then -1 else 1 end) * coalesce(pCKAmount, 0)::numeric;
    end if;
    -- The lines of the bill's own table, one static statement per table (a
    -- statement over all the tables cost a new plan per bill).
    if pSrc = 1 then
        return query
        select (case when pKind = 2 then 'Purchase return' else 'Purchase receiving' end)::citext, (1)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (case when pKind = 2 then -1 else 1 end) * coalesce(d.Quantity, 0)::numeric,
               (case when pKind = 2 then -1 else 1 end) * coalesce(d.CKAmount, 0)::numeric
          from CKJHCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 2 then
        return query
        select (case when pKind = 2 then 'Sales return' else 'Sales deliver' end)::citext, (3)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (case when pKind = 2 then 1 else -1 end) * coalesce(d.Quantity, 0)::numeric,
               (case when pKind = 2 then 1 else -1 end) * coalesce(d.CKAmount, 0)::numeric
          from CKXSCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 3 then
        return query
        select ('Input Beginning Stock')::citext, (2)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from CKInitStoreDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 4 then
        return query
        select ('Allocation out-warehouse')::citext, (4)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (-1) * coalesce(d.Quantity, 0)::numeric,
               (-1) * coalesce(d.CKAmount, 0)::numeric
          from CKMoveDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null
        union all
        select ('Allocation in-warehouse')::citext, (2)::smallint, pInStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from CKMoveDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 5 then
        return query
        select (case when pKind = 1 then 'Ohter out-warehouse' else 'Other in-warehouse' end)::citext, (case when pKind = 1 then 4 else 2 end)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (case when pKind = 1 then -1 else 1 end) * coalesce(d.Quantity, 0)::numeric,
               (case when pKind = 1 then -1 else 1 end) * coalesce(d.CKAmount, 0)::numeric
          from CKOtherInOutDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 6 then
        return query
        select ('Assembling out-warehouse')::citext, (4)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (-1) * coalesce(d.Quantity, 0)::numeric,
               (-1) * coalesce(d.CKAmount, 0)::numeric
          from CKCombineDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 7 then
        return query
        select ('Teardown in-warehouse')::citext, (2)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from CKDepartDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 8 then
        return query
        select ('Abandon out-warehouse')::citext, (4)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (-1) * coalesce(d.Quantity, 0)::numeric,
               (-1) * coalesce(d.CKAmount, 0)::numeric
          from CKLoseDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 9 then
        return query
        select (case when d.Quantity < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end)::citext, (case when d.Quantity < 0 then 4 else 2 end)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from CKCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 10 then
        return query
        select (case when d.Quantity < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end)::citext, (case when d.Quantity < 0 then 4 else 2 end)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from CKWholeCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 11 then
        return query
        select ('Taken-material')::citext, (4)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (-1) * coalesce(d.Quantity, 0)::numeric,
               (-1) * coalesce(d.CKAmount, 0)::numeric
          from SCTakeMaterialDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    elsif pSrc = 12 then
        return query
        select ('Returned-material')::citext, (2)::smallint, pStoreNo, d.GoodsNo, d.SerialNo, (1) * coalesce(d.Quantity, 0)::numeric,
               (1) * coalesce(d.CKAmount, 0)::numeric
          from SCReturnMaterialDetail d where d.OrderNo = pOrderNo and d.GoodsNo is not null;
    end if;
end;
$$;
GO

create view V_CKMovesByBill as
select h.OrderNo, h.OrderDate, l.Type, l.Cat, l.StoreNo, l.GoodsNo, l.SerialNo, h.DepartmentNo, h.EmployeeNo, l.Qty, l.Amt
  from (select 1::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, h.InOutTypeNo as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKJHCheck h
        union all
        select 2::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, h.InOutTypeNo as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKXSCheck h
        union all
        select 3::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKInitStore h
        union all
        select 4::smallint as Src, h.OrderNo, h.OrderDate, h.OutStoreNo as StoreNo, h.InStoreNo as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKMove h
        union all
        select 5::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, h.InOutFlag as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKOtherInOut h
        union all
        select 6::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, h.GoodsNo as GoodsNo, h.Quantity::numeric as Quantity, h.CKAmount::numeric as CKAmount, h.CheckFlag from CKCombine h
        union all
        select 7::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, h.GoodsNo as GoodsNo, h.Quantity::numeric as Quantity, h.CKAmount::numeric as CKAmount, h.CheckFlag from CKDepart h
        union all
        select 8::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKLose h
        union all
        select 9::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKCheck h
        union all
        select 10::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from CKWholeCheck h
        union all
        select 11::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from SCTakeMaterial h
        union all
        select 12::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, null::citext as GoodsNo, null::numeric as Quantity, null::numeric as CKAmount, h.CheckFlag from SCReturnMaterial h
        union all
        select 13::smallint as Src, h.OrderNo, h.OrderDate, h.StoreNo as StoreNo, null::citext as InStoreNo, h.DepartmentNo, h.EmployeeNo, null::integer as Kind, h.GoodsNo as GoodsNo, h.Quantity::numeric as Quantity, h.CKAmount::numeric as CKAmount, h.CheckFlag from SCInStoreOrder h) h
  cross join lateral p_billmoves(h.Src, h.OrderNo, h.Kind, h.StoreNo, h.InStoreNo, h.GoodsNo, h.Quantity,
                                   h.CKAmount) l
 where h.CheckFlag = 1;
GO

create index CKJHCheck_MoveOrder on CKJHCheck (OrderDate, OrderNo) where CheckFlag = 1;
create index CKXSCheck_MoveOrder on CKXSCheck (OrderDate, OrderNo) where CheckFlag = 1;
create index CKInitStore_MoveOrder on CKInitStore (OrderDate, OrderNo) where CheckFlag = 1;
create index CKMove_MoveOrder on CKMove (OrderDate, OrderNo) where CheckFlag = 1;
create index CKOtherInOut_MoveOrder on CKOtherInOut (OrderDate, OrderNo) where CheckFlag = 1;
create index CKCombine_MoveOrder on CKCombine (OrderDate, OrderNo) where CheckFlag = 1;
create index CKDepart_MoveOrder on CKDepart (OrderDate, OrderNo) where CheckFlag = 1;
create index CKLose_MoveOrder on CKLose (OrderDate, OrderNo) where CheckFlag = 1;
create index CKCheck_MoveOrder on CKCheck (OrderDate, OrderNo) where CheckFlag = 1;
create index CKWholeCheck_MoveOrder on CKWholeCheck (OrderDate, OrderNo) where CheckFlag = 1;
create index SCTakeMaterial_MoveOrder on SCTakeMaterial (OrderDate, OrderNo) where CheckFlag = 1;
create index SCReturnMaterial_MoveOrder on SCReturnMaterial (OrderDate, OrderNo) where CheckFlag = 1;
create index SCInStoreOrder_MoveOrder on SCInStoreOrder (OrderDate, OrderNo) where CheckFlag = 1;
GO

-- The in-and-out list joins the goods and warehouse it shows to the
-- movements bill by bill directly, with the parameters in a plain subquery
-- and no order of its own: the window's page order (date, number, line,
-- type) then comes from the bill headers' indexes, and only the page's
-- goods and warehouses are looked up. The filters on goods type, brand,
-- department and employee test the key against the keys of that name (a
-- subquery hashed once); an empty filter folds away when the statement is
-- planned for its values, and the planner then has only the two joins to
-- weigh. The goods are found by their case-folded key
-- (JBGoods_FoldedNo): the same match as the citext key's, but an index
-- probe then compares plain bytes instead of folding the case of both
-- sides at every step, about a fifth of the cost for each line the page
-- reads. The count and sums follow on the window's own connection.
create index JBGoods_FoldedNo on JBGoods ((lower(GoodsNo::text) collate "C"));
GO

update XTSqlData set DataSql =
     'select m.OrderNo as OrderNO, m.OrderDate, m.Type, t.StoreName, g.GoodsCode, g.GoodsName, g.BaseUnit as Unit, m.SerialNo, case when m.Qty > 0 then m.Qty else 0 end as InQuantity, case when m.Qty > 0 then m.Amt else 0 end as InAmount, case when m.Qty < 0 then -m.Qty else 0 end as OutQuantity, case when m.Qty < 0 then -m.Amt else 0 end as OutAmount from (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsTypeCode as text)), '''') as typecode, coalesce(trim(cast(:GoodsTypeName as text)), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name, coalesce(trim(cast(:DepartmentName as text)), '''') as department, coalesce(trim(cast(:EmployeeName as text)), '''') as employee, coalesce(trim(cast(:BrandNAme as text)), '''') as brand, coalesce(trim(cast(:StoreName as text)), '''') as store) p cross join V_CKMovesByBill m join JBGoods g on (lower(g.GoodsNo::text) collate "C") = (lower(m.GoodsNo::text) collate "C") left join JBStore t on t.StoreNo = m.StoreNo where m.OrderDate >= p.b and m.OrderDate < p.e and (p.typecode = '''' or g.GoodsTypeNo in (select y.GoodsTypeNo from JBGoodsType y where left(y.AutoCode, length(p.typecode)) = p.typecode)) and (p.typename = '''' or g.GoodsTypeNo in (select y.GoodsTypeNo from JBGoodsType y where y.GoodsTypeName = p.typename)) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) and (p.brand = '''' or g.BrandNo in (select r.BrandNo from JBBrand r where r.BrandName = p.brand)) and (p.store = '''' or t.StoreName = p.store) and (p.department = '''' or m.DepartmentNo in (select dp.DepartmentNo from JBDepartMent dp where dp.DepartmentName = p.department)) and (p.employee = '''' or m.EmployeeNo in (select em.EmployeeNo from JBEmployee em where em.EmployeeName = p.employee))'
 where DataNo = 'SQLQryCKDetail';
GO
