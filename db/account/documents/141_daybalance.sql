-- The daily balance of the till bills.

-- PosBalanceFlag 1 marks the documents the daily balance generated (sales
-- and return orders, sales stock bills, receipts). They carry no links to
-- each other, so the sales windows refuse to anti-audit or reverse them.
alter table XSOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReOrder add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table CKXSCheck add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
alter table XSReceive add column PosBalanceFlag integer default 0 check (PosBalanceFlag in (0, 1));
GO

-- The daily-balance dialog as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (2140, 'frmQTDaySale_Total', 'POS sales daily-balance', 1);
GO

-- Posts the stock of many bills of one bill table at once (a table whose
-- lines move the header's StoreNo: no transfer, no own goods), in the order
-- given (pOrderNos, each with its direction in pInOutFlags: 0 in, 1 out),
-- with the results of posting them one after the other through
-- p_postlinesstock without costing: every line, in the bills' order and by
-- SerialNo within a bill, sets its stock row to the running quantity and
-- the row's Amount to that quantity at the row's cost price (the goods' for
-- a row it creates), and the stock value ledger gets each line's change of
-- Quantity and Amount as that bill's line. The stock rows change in two
-- statements outside any bill's context, so the ledger triggers record
-- nothing; the ledger rows are written here from the same running figures.
-- With pNegInFlag 1 the first line (in that order) that takes stock below
-- zero refuses the whole posting, returned as p_postlinesstock returns it,
-- and nothing changes. Bills that already have ledger rows of their own are
-- posted one by one, where the ledger adds to the rows it has.
create function p_postbillsstock(pTableName text, pOrderNos citext[], pInOutFlags smallint[], pNegInFlag smallint)
returns table (ReturnMsg smallint, ReturnQty numeric, GoodsName citext)
language plpgsql
as $$
declare
    t  record;
    m  record;
    i  integer;
begin
    select * into t from V_StockBillTables b where b.HeaderTable = lower(pTableName);
    if not found or t.InStoreColumn is not null or t.GoodsColumn is not null then
        raise exception 'table % is not a bill table whose lines move one warehouse', pTableName using errcode = '42P01';
    end if;
    if coalesce(cardinality(pOrderNos), 0) = 0 then
        return query select 0::smallint, null::numeric, null::citext;
        return;
    end if;
    if exists (select 1 from CKStockMoves s where s.OrderNo = any (pOrderNos) and s.Src = t.Src) then
        for i in 1 .. cardinality(pOrderNos) loop
            select * into m from p_postlinesstock(pTableName, pOrderNos[i], pInOutFlags[i], pNegInFlag, false,
                                                  'Price', 'StoreNo') p;
            if m.ReturnMsg = 1 then
                return query select m.ReturnMsg, m.ReturnQty, m.GoodsName;
                return;
            end if;
        end loop;
        return query select 0::smallint, null::numeric, null::citext;
        return;
    end if;

    perform set_config('velto.stockbill', '', true);
    perform set_config('velto.stockline', '', true);
    execute format('select g.GoodsNo from JBGoods g'
                   ' where g.GoodsNo in (select l.GoodsNo from %I l where l.OrderNo = any ($1))'
                   ' order by g.GoodsNo for no key update', t.LinesTable)
        using pOrderNos;

    -- Every line with the stock of its row before and after it.
    drop table if exists tmp_billsstock;
    execute format(
        'create temp table tmp_billsstock on commit drop as'
        ' select x.*, round(x.QtyAfter * x.Cost, 4) as AmtAfter,'
        '        coalesce(lag(round(x.QtyAfter * x.Cost, 4)) over w, x.Amt0) as AmtBefore,'
        '        row_number() over (partition by x.StoreNo, x.GoodsNo order by x.Seq desc, x.SerialNo desc) as FromLast'
        '   from (select b.Seq, b.OrderNo, l.SerialNo, h.StoreNo, l.GoodsNo, h.OrderDate, h.DepartmentNo,'
        '                h.EmployeeNo, %s as Kind, coalesce(l.Quantity, 0) as LineQty, s.d,'
        '                g.GoodsNo is not null as Known, g.GoodsName, coalesce(g.StoreFlag, 0) as StoreFlag,'
        '                c.StoreNo is not null as Present, coalesce(c.Amount, 0) as Amt0,'
        '                coalesce(c.CostPrice, g.CostPrice, 0) as Cost,'
        '                coalesce(c.Quantity, 0) + sum(s.d) over (partition by h.StoreNo, l.GoodsNo'
        '                                                         order by b.Seq, l.SerialNo) as QtyAfter'
        '           from unnest($1::citext[], $2::smallint[]) with ordinality b(OrderNo, Dir, Seq)'
        '           join %I h on h.OrderNo = b.OrderNo'
        '           join %I l on l.OrderNo = b.OrderNo and l.GoodsNo is not null'
        '          cross join lateral (select p_signedqty(l.Quantity, b.Dir) as d) s'
        '           left join JBGoods g on g.GoodsNo = l.GoodsNo'
        '           left join CKCurrStore c on c.StoreNo = h.StoreNo and c.GoodsNo = l.GoodsNo) x'
        ' window w as (partition by x.StoreNo, x.GoodsNo order by x.Seq, x.SerialNo)',
        coalesce('h.' || quote_ident(t.KindColumn), 'null::integer'), t.HeaderTable, t.LinesTable)
        using pOrderNos, pInOutFlags;

    if exists (select 1 from tmp_billsstock x where x.StoreNo is null) then
        raise exception 'stock posting needs a warehouse' using errcode = '22023';
    end if;
    -- A bill is checked before it posts; an unknown goods fails its line.
    select x.Known, x.GoodsNo, x.GoodsName, x.QtyAfter - x.d as Before into m
      from tmp_billsstock x
     where not x.Known
        or (pNegInFlag = 1 and x.StoreFlag <> 1 and x.d < 0 and x.QtyAfter < 0)
     order by x.Seq, not x.Known, x.SerialNo
     limit 1;
    if found then
        if not m.Known then
            raise exception 'goods % does not exist', m.GoodsNo using errcode = '23503';
        end if;
        return query select 1::smallint, m.Before::numeric, m.GoodsName::citext;
        return;
    end if;

    update CKCurrStore c set Quantity = x.QtyAfter, Amount = x.AmtAfter
      from tmp_billsstock x
     where x.FromLast = 1 and x.Present and c.StoreNo = x.StoreNo and c.GoodsNo = x.GoodsNo;
    insert into CKCurrStore (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty)
    select x.StoreNo, x.GoodsNo, x.QtyAfter, x.Cost, x.AmtAfter, 0
      from tmp_billsstock x
     where x.FromLast = 1 and not x.Present;

    insert into CKStockMoves (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat, DepartmentNo,
                              EmployeeNo, Qty, Amt)
    select t.Src, x.OrderNo, x.SerialNo, x.StoreNo, x.GoodsNo, x.OrderDate,
           p_movetype(t.Src, x.Kind, false, null, x.LineQty),
           p_movecat(t.Src, x.Kind, false, null, x.LineQty, x.AmtAfter - x.AmtBefore),
           x.DepartmentNo, x.EmployeeNo, x.d, x.AmtAfter - x.AmtBefore
      from tmp_billsstock x
     where x.d <> 0 or x.AmtAfter <> x.AmtBefore;
    drop table tmp_billsstock;
    return query select 0::smallint, null::numeric, null::citext;
end;
$$;
GO
