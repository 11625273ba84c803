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

    if vStock > 0 and vStock + vDelta > 0 then
        vNew := round((vStock * vCost + vDelta * vPrice) / (vStock + vDelta), 4);
    elsif vDelta > 0 then
        vNew := round(vPrice, 4);
    else
        vNew := vCost;
    end if;

    update JBGoods g set CostPrice = vNew where g.GoodsNo = pGoodsNo;
    update CKCurrStore c
       set CostPrice = vNew,
           Amount = round(coalesce(c.Quantity, 0) * vNew, 4)
     where c.GoodsNo = pGoodsNo;
    return query select vNew;
end;
$$;
GO
