-- The stock value ledger: what every posting moved, per bill line, warehouse
-- and goods. CKCurrStore holds the stock as it is now; CKStockMoves holds how
-- it got there, so that the in-and-out summary and list show the quantities
-- and values the postings really moved, and a period's ending equals the
-- books for each goods and warehouse.
--
-- The rows are written by triggers on CKCurrStore, never by the postings
-- themselves: every change of a stock row (a receipt, an issue, the moving
-- cost price revaluing the goods' stock in every warehouse, a cost
-- adjustment, an anti-audit taking a posting back) adds its change of
-- Quantity and Amount to the row of the bill that caused it. So the ledger
-- agrees with CKCurrStore by construction: for every goods and warehouse the
-- sum of Qty is the stock's Quantity and the sum of Amt its Amount.
--
-- The bill comes from the posting's context, set by p_stockbill (the posting
-- functions call it; the client's line-by-line postings set it first through
-- BillPosting::SetStockBill). A change made outside any bill's posting is
-- not recorded.
--
-- A bill's row is keyed by its line (SerialNo; 0 for the bill's own goods of
-- an assembly, a teardown and a production stock-in). An anti-audit adds the
-- opposite change to the same row, so a bill taken back leaves only what its
-- round trip really changed (a cost that moved in between), and a row whose
-- Qty and Amt both come back to zero goes. The row keeps the bill's date,
-- type, department and salesman of its latest posting.
--
-- Src names the bill table; Type is the list's text of the movement and Cat
-- the summary column it counts in: 1 purchase receipts (a purchase return
-- counts there, negative), 2 other receipts, 3 sales issues (a sales return
-- counts there, lowering them), 4 other issues. Qty and Amt are signed as
-- the stock moved (+ in, - out).
create table CKStockMoves (
    Src          smallint not null,
    OrderNo      citext not null,
    SerialNo     integer not null,
    StoreNo      citext not null,
    GoodsNo      citext not null,
    OrderDate    timestamp,
    Type         citext not null,
    Cat          smallint not null,
    DepartmentNo citext,
    EmployeeNo   citext,
    Qty          numeric(18,4) not null default 0,
    Amt          numeric(18,4) not null default 0,
    constraint CKStockMoves_pkey primary key (OrderNo, Src, SerialNo, StoreNo, GoodsNo)
);
GO
create index CKStockMoves_OrderDate on CKStockMoves (OrderDate, OrderNo, SerialNo);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('CKStockMoves', 0, 3, 0);
GO

-- The bill tables that move stock, by Src: header table, lines table, the
-- header's kind column (InOutTypeNo, InOutFlag), its receiving warehouse
-- (a transfer) and its own goods (assembly, teardown, production stock-in).
create view V_StockBillTables as
select t.Src::smallint as Src, t.HeaderTable, t.LinesTable, t.KindColumn, t.InStoreColumn, t.GoodsColumn
  from (values (1, 'ckjhcheck', 'ckjhcheckdetail', 'inouttypeno', null, null),
               (2, 'ckxscheck', 'ckxscheckdetail', 'inouttypeno', null, null),
               (3, 'ckinitstore', 'ckinitstoredetail', null, null, null),
               (4, 'ckmove', 'ckmovedetail', null, 'instoreno', null),
               (5, 'ckotherinout', 'ckotherinoutdetail', 'inoutflag', null, null),
               (6, 'ckcombine', 'ckcombinedetail', null, null, 'goodsno'),
               (7, 'ckdepart', 'ckdepartdetail', null, null, 'goodsno'),
               (8, 'cklose', 'cklosedetail', null, null, null),
               (9, 'ckcheck', 'ckcheckdetail', null, null, null),
               (10, 'ckwholecheck', 'ckwholecheckdetail', null, null, null),
               (11, 'sctakematerial', 'sctakematerialdetail', null, null, null),
               (12, 'screturnmaterial', 'screturnmaterialdetail', null, null, null),
               (13, 'scinstoreorder', 'scinstoreorderdetail', null, null, 'goodsno'),
               (14, 'ckadjustpc', 'ckadjustpcdetail', null, null, null),
               (15, 'jhorder', 'jhorderdetail', null, null, null),
               (16, 'jhreorder', 'jhreorderdetail', null, null, null),
               (17, 'xsorder', 'xsorderdetail', null, null, null),
               (18, 'xsreorder', 'xsreorderdetail', null, null, null))
       as t(Src, HeaderTable, LinesTable, KindColumn, InStoreColumn, GoodsColumn);
GO

-- The list's type text and the summary's column of one movement: Src and
-- the header's kind, whether the goods is the bill's own goods, whether the
-- warehouse is the transfer's receiving one, the line's quantity (a count's
-- sign tells profit from loss) and, for the column, the movement's amount
-- (a cost adjustment counts as an other receipt when it raises the value,
-- else as an issue). Plain SQL expressions, inlined where they are used.
create function p_movetype(pSrc smallint, pKind integer, pOwnGoods boolean, pInStore boolean, pLineQty numeric)
returns citext
language sql
immutable
as $$
    select (case pSrc
                when 1 then case when pKind = 2 then 'Purchase return' else 'Purchase receiving' end
                when 2 then case when pKind = 2 then 'Sales return' else 'Sales deliver' end
                when 3 then 'Input Beginning Stock'
                when 4 then case when pInStore then 'Allocation in-warehouse' else 'Allocation out-warehouse' end
                when 5 then case when pKind = 1 then 'Ohter out-warehouse' else 'Other in-warehouse' end
                when 6 then case when pOwnGoods then 'Assembling in-warehouse' else 'Assembling out-warehouse' end
                when 7 then case when pOwnGoods then 'Teardown out-warehouse' else 'Teardown in-warehouse' end
                when 8 then 'Abandon out-warehouse'
                when 11 then 'Taken-material'
                when 12 then 'Returned-material'
                when 13 then '生产加工验收入库'
                when 14 then 'Cost adjusting'
                when 15 then 'Purchase receiving'
                when 16 then 'Purchase return'
                when 17 then 'Sales deliver'
                when 18 then 'Sales return'
                else case when pLineQty < 0 then 'Check loss out-warehouse' else 'Check proft in-warehouse' end
            end)::citext
$$;
GO
create function p_movecat(pSrc smallint, pKind integer, pOwnGoods boolean, pInStore boolean, pLineQty numeric,
                          pAmt numeric)
returns smallint
language sql
immutable
as $$
    select (case
                when pSrc in (1, 15, 16) then 1
                when pSrc in (2, 17, 18) then 3
                when pSrc in (3, 12, 13) then 2
                when pSrc in (8, 11) then 4
                when pSrc = 4 then case when pInStore then 2 else 4 end
                when pSrc = 5 then case when pKind = 1 then 4 else 2 end
                when pSrc = 6 then case when pOwnGoods then 2 else 4 end
                when pSrc = 7 then case when pOwnGoods then 4 else 2 end
                when pSrc = 14 then case when pAmt < 0 then 4 else 2 end
                else case when pLineQty < 0 then 4 else 2 end
            end)::smallint
$$;
GO

-- Names the bill whose posting the following stock changes of this
-- transaction belong to (the header table's name, any letter case), until
-- another bill is named or the transaction ends. A table that moves no
-- stock (a count sheet) names none: its steps change no stock row.
create function p_stockbill(pTableName text, pOrderNo citext)
returns void
language plpgsql
as $$
declare
    vSrc smallint;
begin
    select t.Src into vSrc from V_StockBillTables t where t.HeaderTable = lower(pTableName);
    perform set_config('velto.stockbill', coalesce(vSrc || '|' || pOrderNo, ''), true);
    perform set_config('velto.stockline', '', true);
end;
$$;
GO

-- Records the changes of stock rows (parallel arrays: warehouse, goods,
-- change of Quantity, change of Amount) for the bill of the posting
-- context; without one, nothing. The line of a goods is the one the posting
-- names (velto.stockline: "SerialNo|Quantity", set while a bill posts line
-- by line), else the bill's first line of that goods.
create function p_recordstockmoves(pStores citext[], pGoods citext[], pQty numeric[], pAmt numeric[])
returns void
language plpgsql
as $$
declare
    vCtx    text := coalesce(current_setting('velto.stockbill', true), '');
    vLine   text := coalesce(current_setting('velto.stockline', true), '');
    vSrc    smallint;
    vNo     citext;
    t       record;
    h       record;
    vSerial integer;
    vLineQty numeric;
    zSerial integer[];
    zStore  citext[];
    zGoods  citext[];
    vFresh  boolean;
begin
    if vCtx = '' or coalesce(cardinality(pGoods), 0) = 0 then
        return;
    end if;
    vSrc := split_part(vCtx, '|', 1)::smallint;
    vNo := substr(vCtx, position('|' in vCtx) + 1);
    select * into t from V_StockBillTables b where b.Src = vSrc;
    execute format('select h.OrderDate, h.DepartmentNo, h.EmployeeNo, %s as Kind, %s as InStoreNo, %s as GoodsNo'
                   '  from %I h where h.OrderNo = $1',
                   coalesce('h.' || quote_ident(t.KindColumn), 'null::integer'),
                   coalesce('h.' || quote_ident(t.InStoreColumn), 'null::citext'),
                   coalesce('h.' || quote_ident(t.GoodsColumn), 'null::citext'), t.HeaderTable)
        into h using vNo;
    if vLine <> '' then
        vSerial := split_part(vLine, '|', 1)::integer;
        vLineQty := nullif(split_part(vLine, '|', 2), '')::numeric;
    end if;

    -- The rows this change brought back to zero are returned by the upsert
    -- and deleted after it, by their keys. The bill's first change meets no
    -- row of its own, so it inserts without the conflict check, which costs
    -- about as much again for every row.
    vFresh := not exists (select 1 from CKStockMoves m where m.OrderNo = vNo and m.Src = vSrc);
    execute format(
        'with r as ('
        'insert into CKStockMoves as m (Src, OrderNo, SerialNo, StoreNo, GoodsNo, OrderDate, Type, Cat,'
        '                              DepartmentNo, EmployeeNo, Qty, Amt)'
        ' select $1, $2, s.SerialNo, d.StoreNo, d.GoodsNo, $3,'
        '        p_movetype($1, $10, coalesce(o.Own, false), d.StoreNo = $14, s.LineQty),'
        '        p_movecat($1, $10, coalesce(o.Own, false), d.StoreNo = $14, s.LineQty, d.da), $4, $5, d.dq, d.da'
        '   from unnest($6::citext[], $7::citext[], $8::numeric[], $9::numeric[]) d(StoreNo, GoodsNo, dq, da)'
        '   left join (select l.GoodsNo, min(l.SerialNo) as SerialNo, sum(l.Quantity) as LineQty from %I l'
        '               where l.OrderNo = $2 and $12::integer is null group by l.GoodsNo) x'
        '     on x.GoodsNo = d.GoodsNo'
        '  cross join lateral (select d.GoodsNo = $11 as Own) o'
        '  cross join lateral (select case when coalesce(o.Own, false) then 0'
        '                                  else coalesce($12::integer, x.SerialNo, 0) end as SerialNo,'
        '                             coalesce($13::numeric, x.LineQty) as LineQty) s'
        '  where d.dq <> 0 or d.da <> 0'
        ' %s'
        ' returning m.SerialNo, m.StoreNo, m.GoodsNo, m.Qty, m.Amt)'
        ' select array_agg(r.SerialNo), array_agg(r.StoreNo), array_agg(r.GoodsNo) from r'
        '  where r.Qty = 0 and r.Amt = 0', t.LinesTable,
        case when vFresh then ''
             else 'on conflict on constraint CKStockMoves_pkey do update'
                  '   set Qty = m.Qty + excluded.Qty, Amt = m.Amt + excluded.Amt, OrderDate = excluded.OrderDate,'
                  '       Type = excluded.Type, DepartmentNo = excluded.DepartmentNo, EmployeeNo = excluded.EmployeeNo,'
                  '       Cat = case when m.Src = 14 then case when m.Amt + excluded.Amt < 0 then 4 else 2 end'
                  '                  else excluded.Cat end' end)
        into zSerial, zStore, zGoods
        using vSrc, vNo, h.OrderDate, h.DepartmentNo, h.EmployeeNo, pStores, pGoods, pQty, pAmt, h.Kind,
              h.GoodsNo, vSerial, vLineQty, h.InStoreNo;
    if zGoods is not null then
        delete from CKStockMoves m
         using unnest(zSerial, zStore, zGoods) z(SerialNo, StoreNo, GoodsNo)
         where m.OrderNo = vNo and m.Src = vSrc and m.SerialNo = z.SerialNo and m.StoreNo = z.StoreNo
           and m.GoodsNo = z.GoodsNo and m.Qty = 0 and m.Amt = 0;
    end if;
end;
$$;
GO

-- The triggers: one per kind of statement on CKCurrStore, each with its
-- transition tables, so a posting that changes many rows in one statement
-- records them in one insert.
create function p_ckcurrstore_moves()
returns trigger
language plpgsql
as $$
declare
    s citext[];
    g citext[];
    q numeric[];
    a numeric[];
begin
    if coalesce(current_setting('velto.stockbill', true), '') = '' then
        return null;
    end if;
    if TG_OP = 'INSERT' then
        select array_agg(n.StoreNo), array_agg(n.GoodsNo), array_agg(coalesce(n.Quantity, 0)),
               array_agg(coalesce(n.Amount, 0))
          into s, g, q, a
          from newrows n
         where coalesce(n.Quantity, 0) <> 0 or coalesce(n.Amount, 0) <> 0;
    elsif TG_OP = 'UPDATE' then
        select array_agg(n.StoreNo), array_agg(n.GoodsNo),
               array_agg(coalesce(n.Quantity, 0) - coalesce(o.Quantity, 0)),
               array_agg(coalesce(n.Amount, 0) - coalesce(o.Amount, 0))
          into s, g, q, a
          from newrows n join oldrows o on o.StoreNo = n.StoreNo and o.GoodsNo = n.GoodsNo
         where coalesce(n.Quantity, 0) <> coalesce(o.Quantity, 0) or coalesce(n.Amount, 0) <> coalesce(o.Amount, 0);
    else
        select array_agg(o.StoreNo), array_agg(o.GoodsNo), array_agg(-coalesce(o.Quantity, 0)),
               array_agg(-coalesce(o.Amount, 0))
          into s, g, q, a
          from oldrows o
         where coalesce(o.Quantity, 0) <> 0 or coalesce(o.Amount, 0) <> 0;
    end if;
    perform p_recordstockmoves(s, g, q, a);
    return null;
end;
$$;
GO
create trigger CKCurrStore_MovesIns after insert on CKCurrStore
    referencing new table as newrows for each statement execute function p_ckcurrstore_moves();
GO
create trigger CKCurrStore_MovesUpd after update on CKCurrStore
    referencing old table as oldrows new table as newrows for each statement execute function p_ckcurrstore_moves();
GO
create trigger CKCurrStore_MovesDel after delete on CKCurrStore
    referencing old table as oldrows for each statement execute function p_ckcurrstore_moves();
GO
