-- Front-desk bills on the account set and the tills' goods look-up.

-- One row per front-desk bill (lines in QTSaleOrderDetail). TillBillId is
-- the identity a till gives the bill when it starts; it stays the same
-- through hold, recall and every retry of a save, so a bill is stored once
-- however often it is sent. TotalFlag 1: taken into the daily balance.
create table QTSaleOrder (
    OrderNo        citext primary key,
    OrderDate      timestamp,
    StoreNo        citext,
    ShopNo         citext,
    CashierNo      citext,
    EmployeeNo     citext,
    OnOverOrderNo  citext,
    Discount       numeric(18,4) default 100,
    Amount         numeric(18,4) default 0,
    RealAmount     numeric(18,4) default 0,
    CardCode       citext,
    CashAmount     numeric(18,4) default 0,
    CardAmount     numeric(18,4) default 0,
    BankCardAmount numeric(18,4) default 0,
    BankCardNo     citext,
    Card1Amount    numeric(18,4) default 0,
    CardNo1        citext,
    AdjustAmount   numeric(18,4) default 0,
    BackAmount     numeric(18,4) default 0,
    TotalFlag      integer default 0,
    Memo           citext,
    TillBillId     uuid,
    constraint QTSaleOrder_TillBillId_key unique (TillBillId)
);
GO
create index QTSaleOrder_OrderDate on QTSaleOrder (OrderDate);
create index QTSaleOrder_ShopNo on QTSaleOrder (ShopNo, OrderDate);
create index QTSaleOrder_CardCode on QTSaleOrder (CardCode);
create index JBGoods_GoodsName on JBGoods (GoodsName);
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('QTSaleOrder', 0, 3, 0);
GO

-- The goods a text typed or scanned at a till stands for, in five steps
-- whose first non-empty one wins: the main bar code, an affiliated bar code
-- (its own code as BarCode, UnitRate the base units of its packing unit),
-- the goods code, the goods name, and goods whose bar code, code or name
-- contains the text. Stopped goods are never offered. A price-labelled code
-- of weighed goods (13 characters, "39", five digits of the amount in
-- characters 8-12) that no exact step finds gives no rows: the till looks
-- its goods code up next, and the contains-search over every goods would
-- only cost time. The till's local store runs the same steps
-- (QueryLocalGoods); both give the same rows.
-- SelectType is accepted for the callers and not used.
create function p_qtselectgoods(Goods citext, SelectType integer default 0)
returns table (ReturnType text, GoodsNo citext, BarCode citext, GoodsCode citext, GoodsName citext,
               ProduceArea citext, ProduceName citext, Model citext, BaseUnit citext,
               MinSPrice numeric, SRefPrice numeric, CostPrice numeric, MemberPrice numeric,
               StoreFlag integer, DiscountFlag integer, UnitRate numeric)
language plpgsql stable
as $$
begin
    if Goods is null or Goods = '' then
        return;
    end if;
    return query
        select 'Main bar code'::text, g.GoodsNo, g.BarCode, g.GoodsCode, g.GoodsName, g.ProduceArea,
               g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice, g.CostPrice, g.MemberPrice,
               g.StoreFlag, g.DiscountFlag, 1::numeric
        from JBGoods g
        where g.BarCode = Goods and g.BarCode <> '' and coalesce(g.StopFlag, 0) = 0
        order by g.GoodsCode;
    if found then
        return;
    end if;
    return query
        select 'Affiliated Bar Code'::text, g.GoodsNo, b.BarCode, g.GoodsCode, g.GoodsName, g.ProduceArea,
               g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice, g.CostPrice, g.MemberPrice,
               g.StoreFlag, g.DiscountFlag,
               case coalesce(b.UnitType, 0)
                   when 1 then case when coalesce(g.SmallUnitQty, 0) = 0 then 1 else 1 / g.SmallUnitQty end
                   when 2 then case when coalesce(g.BigUnitQty, 0) = 0 then 1 else g.BigUnitQty end
                   else 1 end::numeric
        from JBGoodsBarCode b
        join JBGoods g on g.GoodsNo = b.GoodsNo
        where b.BarCode = Goods and coalesce(g.StopFlag, 0) = 0
        order by g.GoodsCode;
    if found then
        return;
    end if;
    return query
        select 'Code'::text, g.GoodsNo, g.BarCode, g.GoodsCode, g.GoodsName, g.ProduceArea,
               g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice, g.CostPrice, g.MemberPrice,
               g.StoreFlag, g.DiscountFlag, 1::numeric
        from JBGoods g
        where g.GoodsCode = Goods and coalesce(g.StopFlag, 0) = 0
        order by g.GoodsCode;
    if found then
        return;
    end if;
    return query
        select 'Name'::text, g.GoodsNo, g.BarCode, g.GoodsCode, g.GoodsName, g.ProduceArea,
               g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice, g.CostPrice, g.MemberPrice,
               g.StoreFlag, g.DiscountFlag, 1::numeric
        from JBGoods g
        where g.GoodsName = Goods and coalesce(g.StopFlag, 0) = 0
        order by g.GoodsCode;
    if found then
        return;
    end if;
    if Goods::text ~ '^39.{5}[0-9]{5}.$' then
        return;
    end if;
    return query
        select 'Proximity '::text, g.GoodsNo, g.BarCode, g.GoodsCode, g.GoodsName, g.ProduceArea,
               g.ProduceName, g.Model, g.BaseUnit, g.MinSPrice, g.SRefPrice, g.CostPrice, g.MemberPrice,
               g.StoreFlag, g.DiscountFlag, 1::numeric
        from JBGoods g
        where (strpos(lower(coalesce(g.BarCode, '')::text), lower(Goods::text)) > 0
               or strpos(lower(g.GoodsCode::text), lower(Goods::text)) > 0
               or strpos(lower(g.GoodsName::text), lower(Goods::text)) > 0)
          and coalesce(g.StopFlag, 0) = 0
        order by g.GoodsCode;
end;
$$;
GO
