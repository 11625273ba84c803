-- Stock and cost posting: the functions through which audits, anti-audits
-- and reversals change CKCurrStore and the goods' moving cost price. They run
-- inside the caller's transaction and never commit; an error rolls the whole
-- document operation back.
--
-- Lock order, the same in every posting: the goods row (JBGoods, for no key
-- update) first, then its CKCurrStore rows. So postings of one goods take
-- turns, a cost price is always computed from the stock it will be applied
-- to, and two postings never wait for each other crosswise.

-- Locks the goods row for a posting and returns it; raises when the goods
-- does not exist.
create function p_lockgoods(pGoodsNo citext)
returns JBGoods
language plpgsql
as $$
declare
    r JBGoods;
begin
    select * into r from JBGoods g where g.GoodsNo = pGoodsNo for no key update;
    if not found then
        raise exception 'goods % does not exist', pGoodsNo using errcode = '23503';
    end if;
    return r;
end;
$$;
GO

-- A quantity signed by its direction: into stock (0) as it is, out of stock
-- (1) negated; NULL counts as 0. Any other direction raises.
create function p_signedqty(pQuantity numeric, pInOutFlag smallint)
returns numeric
language plpgsql
immutable
as $$
begin
    if pInOutFlag is null or pInOutFlag not in (0, 1) then
        raise exception 'stock direction must be 0 (in) or 1 (out), not %', pInOutFlag using errcode = '22023';
    end if;
    return case pInOutFlag when 0 then coalesce(pQuantity, 0) else -coalesce(pQuantity, 0) end;
end;
$$;
GO

-- Moves Quantity of one goods into (InOutFlag 0) or out of (1) one warehouse,
-- creating the CKCurrStore row when needed (at the goods' cost price).
-- Quantities are signed: reversal copies and stocktaking post negative
-- quantities "in". With NegInFlag 1 a movement that lowers the stock below
-- zero is refused and changes nothing (not even the row); non-stock goods
-- (JBGoods.StoreFlag 1) are never refused. Returns one row: ReturnMsg 1 for
-- a refusal, else 0; ReturnQty the stock in that warehouse afterwards (for a
-- refusal, the unchanged stock); GoodsName for the caller's message.
create function p_inoutcurrstock(pGoodsNo citext, pStoreNo citext, pQuantity numeric,
                                 pNegInFlag smallint, pInOutFlag smallint)
returns table (ReturnMsg smallint, ReturnQty numeric, GoodsName citext)
language plpgsql
as $$
declare
    vGoods  JBGoods;
    vCost   numeric;
    vDelta  numeric;
    vQty    numeric;
    vNew    numeric;
    vMade   integer;
begin
    if pStoreNo is null then
        raise exception 'stock posting needs a warehouse' using errcode = '22023';
    end if;
    vDelta := p_signedqty(pQuantity, pInOutFlag);
    vGoods := p_lockgoods(pGoodsNo);
    vCost := coalesce(vGoods.CostPrice, 0);

    insert into CKCurrStore as c (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty)
    values (pStoreNo, pGoodsNo, 0, vCost, 0, 0)
    on conflict on constraint CKCurrStore_pkey do nothing;
    get diagnostics vMade = row_count;

    select coalesce(c.Quantity, 0), coalesce(c.CostPrice, vCost)
      into vQty, vCost
      from CKCurrStore c
     where c.StoreNo = pStoreNo and c.GoodsNo = pGoodsNo
       for update;
    vNew := vQty + vDelta;

    if pNegInFlag = 1 and coalesce(vGoods.StoreFlag, 0) <> 1 and vDelta < 0 and vNew < 0 then
        if vMade > 0 then
            delete from CKCurrStore c where c.StoreNo = pStoreNo and c.GoodsNo = pGoodsNo;
        end if;
        return query select 1::smallint, vQty, vGoods.GoodsName;
        return;
    end if;

    update CKCurrStore c
       set Quantity = vNew,
           Amount = round(vNew * vCost, 4)
     where c.StoreNo = pStoreNo and c.GoodsNo = pGoodsNo;
    return query select 0::smallint, vNew, vGoods.GoodsName;
end;
$$;
GO

-- The moving cost price after a signed quantity pDelta at pPrice meets the
-- stock pStock (all warehouses) at cost pCost; the rule p_updatecostprice
-- describes.
create function p_movingcost(pStock numeric, pCost numeric, pDelta numeric, pPrice numeric)
returns numeric
language sql
immutable
as $$
    select case
               when pStock > 0 and pStock + pDelta > 0
                   then round((pStock * pCost + pDelta * coalesce(pPrice, 0)) / (pStock + pDelta), 4)
               when pDelta > 0 then round(coalesce(pPrice, 0), 4)
               else pCost
           end
$$;
GO

-- Recomputes the moving cost price of a goods for BuyQty entering
-- (InOutFlag 0) or leaving (1) stock at BuyPrice; runs before the same
-- quantity is posted by p_inoutcurrstock. With Q the goods' stock over all
-- warehouses, C its cost price and q the signed quantity:
--   Q > 0 and Q + q > 0      (Q·C + q·BuyPrice) / (Q + q)   (so an opposite
--                             posting at the same price takes it back)
--   receipt (q > 0), Q <= 0  BuyPrice
--   otherwise                C (stock reaches zero or below)
-- The price is written to JBGoods.CostPrice and to every CKCurrStore row of
-- the goods with its Amount. Returns the new cost price.
create function p_updatecostprice(pGoodsNo citext, pBuyQty numeric, pBuyPrice numeric,
                                  pInOutFlag smallint)
returns table (CostPrice numeric)
language plpgsql
as $$
declare
    vGoods JBGoods;
    vCost  numeric;
    vStock numeric;
    vDelta numeric;
    vPrice numeric := coalesce(pBuyPrice, 0);
    vNew   numeric;
begin
    vDelta := p_signedqty(pBuyQty, pInOutFlag);
    vGoods := p_lockgoods(pGoodsNo);
    vCost := coalesce(vGoods.CostPrice, 0);
    select coalesce(sum(c.Quantity), 0)
      into vStock
      from CKCurrStore c
     where c.GoodsNo = pGoodsNo;

    vNew := p_movingcost(vStock, vCost, vDelta, vPrice);

    update JBGoods g set CostPrice = vNew where g.GoodsNo = pGoodsNo;
    update CKCurrStore c
       set CostPrice = vNew,
           Amount = round(coalesce(c.Quantity, 0) * vNew, 4)
     where c.GoodsNo = pGoodsNo;
    return query select vNew;
end;
$$;
GO

-- An amount as a posting adds it: AddFlag 0 adds it as it stands, 1 takes it
-- back (negated); NULL counts as 0. Any other flag raises.
create function p_addsigned(pAmount numeric, pAddFlag smallint)
returns numeric
language plpgsql
immutable
as $$
begin
    if pAddFlag is null or pAddFlag not in (0, 1) then
        raise exception 'AddFlag must be 0 (add) or 1 (take back), not %', pAddFlag using errcode = '22023';
    end if;
    return case pAddFlag when 0 then coalesce(pAmount, 0) else -coalesce(pAmount, 0) end;
end;
$$;
GO

-- Posts the stored lines of bill pOrderNo in the lines table pLinesTable
-- (a name the callers have checked) into (pInOutFlag 0) or out of (1) the
-- warehouse pStoreNo, in SerialNo order: with pWithCost each line first
-- moves the moving cost price at its column pPriceColumn, then its Quantity
-- moves through p_inoutcurrstock. Lines without goods are skipped.
--
-- With pNegInFlag 1 the lines are checked before anything is written: the
-- first line (in SerialNo order) whose movement would take its goods below
-- zero, counting the lines before it, is returned (ReturnMsg 1, ReturnQty
-- the goods' stock before that line, GoodsName) and nothing is posted. So a
-- refusal changes nothing, without a savepoint. Otherwise one row with
-- ReturnMsg 0.
--
-- The goods rows of the bill are locked first, in GoodsNo order: the check
-- holds until the transaction ends, and two bills never wait for each
-- other's goods crosswise.
create function p_postbilllines(pLinesTable text, pOrderNo citext, pStoreNo citext, pInOutFlag smallint,
                                pNegInFlag smallint, pWithCost boolean, pPriceColumn text)
returns table (ReturnMsg smallint, ReturnQty numeric, GoodsName citext)
language plpgsql
as $$
declare
    r      record;
    m      record;
    vRows  integer;
    vLines bigint;
    vGoods bigint;
begin
    perform p_signedqty(0, pInOutFlag);
    execute format('select g.GoodsNo from JBGoods g'
                   ' where g.GoodsNo in (select l.GoodsNo from %I l where l.OrderNo = $1)'
                   ' order by g.GoodsNo for no key update', pLinesTable)
        using pOrderNo;

    if pNegInFlag = 1 then
        execute format(
            'select x.GoodsName, x.Before'
            '  from (select l.SerialNo, g.GoodsName, coalesce(g.StoreFlag, 0) as StoreFlag, s.d,'
            '               coalesce(c.Quantity, 0) - s.d'
            '                 + sum(s.d) over (partition by l.GoodsNo order by l.SerialNo) as Before'
            '          from %I l'
            '          cross join lateral (select p_signedqty(l.Quantity, $3) as d) s'
            '          join JBGoods g on g.GoodsNo = l.GoodsNo'
            '          left join CKCurrStore c on c.StoreNo = $2 and c.GoodsNo = l.GoodsNo'
            '         where l.OrderNo = $1) x'
            ' where x.StoreFlag <> 1 and x.d < 0 and x.Before + x.d < 0'
            ' order by x.SerialNo limit 1', pLinesTable)
            into m
            using pOrderNo, pStoreNo, pInOutFlag;
        get diagnostics vRows = row_count;
        if vRows > 0 then
            return query select 1::smallint, m.Before::numeric, m.GoodsName::citext;
            return;
        end if;
    end if;

    -- Lines and distinct goods by grouping (hashed), not count(distinct),
    -- which sorts the goods' text keys: slow, and worse than linear in them.
    execute format('select coalesce(sum(n), 0)::bigint, count(*) from (select count(*) as n from %I l'
                   ' where l.OrderNo = $1 and l.GoodsNo is not null group by l.GoodsNo) x', pLinesTable)
        into vLines, vGoods using pOrderNo;
    if vLines = 0 then
        return query select 0::smallint, null::numeric, null::citext;
        return;
    end if;
    if pStoreNo is null then
        raise exception 'stock posting needs a warehouse' using errcode = '22023';
    end if;

    if vLines = vGoods then
        -- Every goods on one line only: no line changes what another one
        -- computes, so three statements give the results of posting them
        -- one by one.
        if pWithCost then
            execute format('update JBGoods g set CostPrice = p_movingcost(coalesce(s.Stock, 0),'
                           '       coalesce(g.CostPrice, 0), p_signedqty(l.Quantity, $2), l.%I)'
                           '  from %I l'
                           '  cross join lateral (select sum(c.Quantity) as Stock from CKCurrStore c'
                           '                       where c.GoodsNo = l.GoodsNo) s'
                           ' where l.OrderNo = $1 and g.GoodsNo = l.GoodsNo', pPriceColumn, pLinesTable)
                using pOrderNo, pInOutFlag;
            execute format('update CKCurrStore c set CostPrice = g.CostPrice,'
                           '       Amount = round(coalesce(c.Quantity, 0) * g.CostPrice, 4)'
                           '  from %I l join JBGoods g on g.GoodsNo = l.GoodsNo'
                           ' where l.OrderNo = $1 and c.GoodsNo = l.GoodsNo', pLinesTable)
                using pOrderNo;
        end if;
        -- Stock rows that exist are updated through a hashed join, those
        -- missing are inserted after: an insert-or-update probes the key
        -- index once per line, which costs more than the update itself on
        -- a whole warehouse. The goods are locked, so no other posting adds
        -- their rows meanwhile; the conflict clause only keeps the insert
        -- safe.
        execute format('update CKCurrStore c set Quantity = coalesce(c.Quantity, 0) + s.d,'
                       '       Amount = round((coalesce(c.Quantity, 0) + s.d) * coalesce(c.CostPrice, s.CostPrice), 4)'
                       '  from (select l.GoodsNo, p_signedqty(l.Quantity, $2) as d, coalesce(g.CostPrice, 0) as CostPrice'
                       '          from %I l join JBGoods g on g.GoodsNo = l.GoodsNo where l.OrderNo = $1) s'
                       ' where c.StoreNo = $3 and c.GoodsNo = s.GoodsNo', pLinesTable)
            using pOrderNo, pInOutFlag, pStoreNo;
        execute format('insert into CKCurrStore as c (StoreNo, GoodsNo, Quantity, CostPrice, Amount, LoseQty)'
                       ' select $3, l.GoodsNo, p_signedqty(l.Quantity, $2), coalesce(g.CostPrice, 0),'
                       '        round(p_signedqty(l.Quantity, $2) * coalesce(g.CostPrice, 0), 4), 0'
                       '   from %I l join JBGoods g on g.GoodsNo = l.GoodsNo'
                       '  where l.OrderNo = $1'
                       '    and not exists (select 1 from CKCurrStore x where x.StoreNo = $3 and x.GoodsNo = l.GoodsNo)'
                       ' on conflict on constraint CKCurrStore_pkey do update'
                       '    set Quantity = coalesce(c.Quantity, 0) + excluded.Quantity,'
                       '        Amount = round((coalesce(c.Quantity, 0) + excluded.Quantity)'
                       '                       * coalesce(c.CostPrice, excluded.CostPrice), 4)', pLinesTable)
            using pOrderNo, pInOutFlag, pStoreNo;
        return query select 0::smallint, null::numeric, null::citext;
        return;
    end if;

    for r in execute format('select l.SerialNo, l.GoodsNo, l.Quantity, l.%I as Price from %I l'
                            ' where l.OrderNo = $1 and l.GoodsNo is not null order by l.SerialNo',
                            pPriceColumn, pLinesTable)
        using pOrderNo
    loop
        -- The stock changes of this line are recorded as the line's.
        perform set_config('velto.stockline', r.SerialNo || '|' || coalesce(r.Quantity, 0), true);
        if pWithCost then
            perform p_updatecostprice(r.GoodsNo, r.Quantity, r.Price, pInOutFlag);
        end if;
        select * into m from p_inoutcurrstock(r.GoodsNo, pStoreNo, r.Quantity, pNegInFlag, pInOutFlag);
        if m.ReturnMsg = 1 then
            -- cannot happen after the check; reported rather than ignored
            return query select m.ReturnMsg, m.ReturnQty, m.GoodsName;
            return;
        end if;
    end loop;
    perform set_config('velto.stockline', '', true);
    return query select 0::smallint, null::numeric, null::citext;
end;
$$;
GO

-- Order progress: the order line pOrderNo + pSerialNo changes its received,
-- delivered or returned quantity by pQuantity (base unit; pAddFlag 0 adds,
-- 1 takes back). pJXFlag names the kind of order:
--   0 purchase order         JHOrderDetail.InStoreQty
--   1 purchase return order  JHReOrderDetail.InStoreQty
--   2 sales order            XSOrderDetail.OutStoreQty
--   3 sales return order     XSReOrderDetail.OutStoreQty
-- The order header is locked first, so progress postings of one order take
-- turns. Its FinishFlag then follows its lines: a line is finished when its
-- progress has reached its Quantity; the order is finished (1) when it has a
-- line with a positive Quantity and every such line is finished, else 0.
-- Lines with no positive Quantity (red copies) are not counted. An order
-- line that does not exist changes nothing.
create function p_updatejxorderfinishi(pOrderNo citext, pSerialNo integer, pQuantity numeric,
                                       pAddFlag smallint, pJXFlag smallint)
returns void
language plpgsql
as $$
declare
    vDelta  numeric := p_addsigned(pQuantity, pAddFlag);
    vHeader text;
    vLines  text;
    vColumn text;
begin
    case pJXFlag
        when 0 then vHeader := 'jhorder';   vColumn := 'instoreqty';
        when 1 then vHeader := 'jhreorder'; vColumn := 'instoreqty';
        when 2 then vHeader := 'xsorder';   vColumn := 'outstoreqty';
        when 3 then vHeader := 'xsreorder'; vColumn := 'outstoreqty';
        else
            raise exception 'order kind (JXFlag) must be 0 to 3, not %', pJXFlag using errcode = '22023';
    end case;
    vLines := vHeader || 'detail';

    execute format('select 1 from %I h where h.OrderNo = $1 for update', vHeader) using pOrderNo;
    execute format('update %I l set %I = coalesce(l.%I, 0) + $3 where l.OrderNo = $1 and l.SerialNo = $2',
                   vLines, vColumn, vColumn)
        using pOrderNo, pSerialNo, vDelta;
    execute format('update %I h set FinishFlag ='
                   ' case when exists (select 1 from %I l where l.OrderNo = h.OrderNo and l.Quantity > 0)'
                   '       and not exists (select 1 from %I l where l.OrderNo = h.OrderNo and l.Quantity > 0'
                   '                          and coalesce(l.%I, 0) < l.Quantity)'
                   ' then 1 else 0 end'
                   ' where h.OrderNo = $1', vHeader, vLines, vLines, vColumn)
        using pOrderNo;
end;
$$;
GO

-- Manufacturing progress: the manufacturing-order line pOrderNo + pSerialNo
-- changes its taken quantity (TakeQuantity, net of returns) by pQuantity;
-- pAddFlag 0 adds, 1 takes back. The line is locked by the update. A line
-- that does not exist is refused (a take or return bill naming it would post
-- stock with no order to account for it), and so is a taken quantity that
-- would fall below what audited stock-in bills already used (UsedQty).
create function p_updatemanufinishi(pOrderNo citext, pSerialNo integer, pQuantity numeric, pAddFlag smallint)
returns void
language plpgsql
as $$
declare
    vTaken numeric;
    vUsed  numeric;
begin
    update SCManuOrderDetail l
       set TakeQuantity = coalesce(l.TakeQuantity, 0) + p_addsigned(pQuantity, pAddFlag)
     where l.OrderNo = pOrderNo and l.SerialNo = pSerialNo
    returning l.TakeQuantity, coalesce(l.UsedQty, 0) into vTaken, vUsed;
    if not found then
        raise exception 'manufacturing order % has no line %', pOrderNo, pSerialNo using errcode = 'P0002';
    end if;
    if vTaken < vUsed then
        raise exception 'manufacturing order % line %: the taken quantity % would fall below the used quantity %',
            pOrderNo, pSerialNo, vTaken, vUsed using errcode = 'P0001';
    end if;
end;
$$;
GO

-- Posts a whole stored stock bill: its lines (pTableName + 'Detail') in
-- SerialNo order into (pInOutFlag 0) or out of (1) the bill's warehouse:
-- the header's StoreNo, for a transfer (CKMove) OutStoreNo with pJXFlag 12
-- and InStoreNo with 13. With pChangCPrice 1 each line first moves the
-- moving cost price at its Price, the price the reversal copy posts again,
-- so a reversal takes the cost change back.
--
-- pJXFlag: 0 purchase receiving, 1 purchase return, 2 sales delivery,
-- 3 sales return, 4 other stock bills, 12 / 13 the two sides of a transfer.
-- pIsUnCheck: 0 audit (stamps CheckFlag 1, CheckMan pCheckMan, CheckDate the
-- server time), 1 anti-audit (clears the stamp), 4 the purchase and sales
-- stock bills, which stamp through their document: no stamp, but every line
-- with a RelatedOrderNo moves the progress of its source order line (order
-- kind by the table and the bill's InOutTypeNo; added when pInOutFlag is the
-- kind's own direction, taken back otherwise) through
-- p_updatejxorderfinishi.
--
-- Only the stock bill tables are accepted. A refusal (pNegInFlag 1 and a
-- goods would go below zero) is returned as ReturnMsg 1 with GoodsName and
-- ReturnQty, and nothing of the call is applied (no stock, cost, stamp or
-- progress); the caller raises the message. Otherwise one row, ReturnMsg 0.
create function p_updateckstock(pOrderNo citext, pInOutFlag smallint, pNegInFlag smallint,
                                pChangCPrice smallint, pJXFlag smallint, pTableName text,
                                pIsUnCheck smallint, pCheckMan citext)
returns table (ReturnMsg smallint, ReturnQty numeric, GoodsName citext)
language plpgsql
as $$
declare
    vTable  text := lower(pTableName);
    vLines  text;
    vStore  text := 'storeno';
    vStoreNo citext;
    vType   integer;
    vKind   smallint;
    vOwn    smallint;
    vRows   integer;
    r       record;
    m       record;
begin
    if vTable is null or vTable not in ('ckjhcheck', 'ckxscheck', 'ckmove', 'ckotherinout', 'cklose', 'ckcheck') then
        raise exception 'table % is not a stock bill table', pTableName using errcode = '42P01';
    end if;
    vLines := vTable || 'detail';
    perform p_signedqty(0, pInOutFlag);
    if pIsUnCheck is null or pIsUnCheck not in (0, 1, 4) then
        raise exception 'IsUnCheck must be 0, 1 or 4, not %', pIsUnCheck using errcode = '22023';
    end if;
    if vTable = 'ckmove' then
        case pJXFlag
            when 12 then vStore := 'outstoreno';
            when 13 then vStore := 'instoreno';
            else raise exception 'a transfer posts with JXFlag 12 or 13, not %', pJXFlag using errcode = '22023';
        end case;
    elsif pJXFlag is null or pJXFlag not between 0 and 4 then
        raise exception 'JXFlag % does not fit table %', pJXFlag, pTableName using errcode = '22023';
    end if;
    if pIsUnCheck = 4 and vTable not in ('ckjhcheck', 'ckxscheck') then
        raise exception 'IsUnCheck 4 is for the purchase and sales stock bills' using errcode = '22023';
    end if;
    if pIsUnCheck = 0 and coalesce(pCheckMan, '') = '' then
        raise exception 'an audit stamp needs the auditor''s name' using errcode = '22023';
    end if;

    execute format('select h.%I from %I h where h.OrderNo = $1 for update', vStore, vTable)
        into vStoreNo using pOrderNo;
    get diagnostics vRows = row_count;
    if vRows = 0 then
        raise exception 'bill % of % does not exist', pOrderNo, pTableName using errcode = '23503';
    end if;
    -- The stock changes that follow are this bill's (CKStockMoves).
    perform p_stockbill(vTable, pOrderNo);

    select * into m
      from p_postbilllines(vLines, pOrderNo, vStoreNo, pInOutFlag, pNegInFlag, pChangCPrice = 1, 'price');
    if m.ReturnMsg = 1 then
        return query select m.ReturnMsg, m.ReturnQty, m.GoodsName;
        return;
    end if;

    if pIsUnCheck = 0 then
        execute format('update %I h set CheckFlag = 1, CheckMan = $2, CheckDate = localtimestamp'
                       ' where h.OrderNo = $1', vTable)
            using pOrderNo, pCheckMan;
    elsif pIsUnCheck = 1 then
        execute format('update %I h set CheckFlag = 0, CheckMan = '''', CheckDate = null'
                       ' where h.OrderNo = $1', vTable)
            using pOrderNo;
    else
        execute format('select h.InOutTypeNo from %I h where h.OrderNo = $1', vTable) into vType using pOrderNo;
        -- purchase: receiving -> purchase order (in), return -> purchase
        -- return order (out); sales: delivery -> sales order (out),
        -- return -> sales return order (in)
        if vTable = 'ckjhcheck' then
            vKind := case when vType = 2 then 1 else 0 end;
        else
            vKind := case when vType = 2 then 3 else 2 end;
        end if;
        vOwn := case when vKind in (0, 3) then 0 else 1 end;
        for r in execute format('select l.RelatedOrderNo, l.OrderSerialNo, l.Quantity from %I l'
                                ' where l.OrderNo = $1 and coalesce(l.RelatedOrderNo, '''') <> '''''
                                ' order by l.SerialNo', vLines)
            using pOrderNo
        loop
            perform p_updatejxorderfinishi(r.RelatedOrderNo, r.OrderSerialNo, r.Quantity,
                                           case when pInOutFlag = vOwn then 0 else 1 end::smallint, vKind);
        end loop;
    end if;
    return query select 0::smallint, null::numeric, null::citext;
end;
$$;
GO

-- Posts the stored lines of bill pOrderNo of header table pTableName (lines
-- in pTableName + 'Detail') line by line, as p_postbilllines describes, into
-- or out of the warehouse named by the header column pStoreColumn (StoreNo,
-- OutStoreNo or InStoreNo), with cost at the line column pPriceColumn (Price,
-- or CKPrice for the beginning stock). Only bill tables whose lines carry
-- goods are accepted. Returns the first refusal (nothing posted) or one row
-- with ReturnMsg 0.
create function p_postlinesstock(pTableName text, pOrderNo citext, pInOutFlag smallint, pNegInFlag smallint,
                                 pWithCost boolean, pPriceColumn text, pStoreColumn text)
returns table (ReturnMsg smallint, ReturnQty numeric, GoodsName citext)
language plpgsql
as $$
declare
    vTable   text := lower(pTableName);
    vStore   text := lower(pStoreColumn);
    vPrice   text := lower(pPriceColumn);
    vStoreNo citext;
begin
    if vTable is null or vTable not in ('jhorder', 'xsorder', 'jhreorder', 'xsreorder', 'ckjhcheck', 'ckxscheck',
                                        'ckinitstore', 'ckmove', 'ckotherinout', 'ckcombine', 'ckdepart',
                                        'cklose', 'ckcheck', 'ckwholecheck', 'sctakematerial',
                                        'screturnmaterial', 'scinstoreorder') then
        raise exception 'table % is not a bill table with goods lines', pTableName using errcode = '42P01';
    end if;
    if vStore is null or vStore not in ('storeno', 'outstoreno', 'instoreno') then
        raise exception 'column % is not a warehouse column', pStoreColumn using errcode = '42703';
    end if;
    if vPrice is null or vPrice not in ('price', 'ckprice') then
        raise exception 'column % is not a price column', pPriceColumn using errcode = '42703';
    end if;
    execute format('select h.%I from %I h where h.OrderNo = $1', vStore, vTable) into vStoreNo using pOrderNo;
    -- The stock changes that follow are this bill's (CKStockMoves).
    perform p_stockbill(vTable, pOrderNo);
    return query
        select * from p_postbilllines(vTable || 'detail', pOrderNo, vStoreNo, pInOutFlag, pNegInFlag,
                                      coalesce(pWithCost, false), vPrice);
end;
$$;
GO
