-- Goods: kit components, current stock, and the one rule for bar codes.

-- Kit components (also the bill of materials): one row per component of a
-- kit; a component occurs once per kit. Quantity is components per kit,
-- LoseRate the wastage in percent.
create table JBGoodsCombine (
    GoodsNo  citext not null references JBGoods (GoodsNo),
    CGoodsNo citext not null references JBGoods (GoodsNo),
    Quantity numeric(18,4) default 1,
    LoseRate numeric(9,4) default 0,
    constraint JBGoodsCombine_pkey primary key (GoodsNo, CGoodsNo)
);
GO
create index JBGoodsCombine_CGoodsNo on JBGoodsCombine (CGoodsNo);
GO

-- Current stock: one row per warehouse and goods. Quantity is in the goods'
-- basic unit; CostPrice is the goods' moving cost price (the same in every
-- warehouse row of a goods); Amount the stock value; LoseQty the quantity
-- held as loss. Only the stock postings write it.
create table CKCurrStore (
    StoreNo   citext not null references JBStore (StoreNo),
    GoodsNo   citext not null references JBGoods (GoodsNo),
    Quantity  numeric(18,4) default 0,
    CostPrice numeric(18,4) default 0,
    Amount    numeric(18,4) default 0,
    LoseQty   numeric(18,4) default 0,
    constraint CKCurrStore_pkey primary key (StoreNo, GoodsNo)
);
GO
create index CKCurrStore_GoodsNo on CKCurrStore (GoodsNo);
GO

-- A bar code is the main code of one goods (JBGoods.BarCode) or one extra
-- code (JBGoodsBarCode.BarCode), never both and never twice. The unique
-- indexes keep each table to itself; the triggers below check across the two
-- tables. Each takes a transaction lock keyed by the code first, so two
-- transactions writing the same code take turns, and the second one's check
-- (a fresh statement, read committed) sees the first one's committed row.
-- The lock is one of 256 slots chosen by the code's hash: a transaction
-- writing many codes (an import, a data copy) holds at most 256 locks, at
-- the price of saves of different codes in one slot waiting for each other.
-- A refusal raises SQLSTATE 'VB001'.
create function P_BarCodeLock(Code citext)
returns void
language sql
as $$
    select pg_advisory_xact_lock(21020, hashtext(lower(Code::text)) & 255);
$$;
GO

create function P_GoodsBarCodeCheck()
returns trigger
language plpgsql
as $$
begin
    if new.BarCode is null or new.BarCode = '' then
        return new;
    end if;
    if tg_op = 'UPDATE' and old.BarCode is not distinct from new.BarCode then
        return new;
    end if;
    perform P_BarCodeLock(new.BarCode);
    if tg_table_name = 'jbgoods' then
        if exists (select 1 from JBGoodsBarCode b where b.BarCode = new.BarCode)
           or exists (select 1 from JBGoods g
                      where g.BarCode = new.BarCode and g.BarCode <> '' and g.GoodsNo <> new.GoodsNo) then
            raise exception 'bar code % is already in use', new.BarCode using errcode = 'VB001';
        end if;
    else
        if exists (select 1 from JBGoods g where g.BarCode = new.BarCode and g.BarCode <> '')
           or exists (select 1 from JBGoodsBarCode b
                      where b.BarCode = new.BarCode and (tg_op = 'INSERT' or b.ctid <> old.ctid)) then
            raise exception 'bar code % is already in use', new.BarCode using errcode = 'VB001';
        end if;
    end if;
    return new;
end;
$$;
GO
create trigger JBGoods_BarCodeCheck
    before insert or update of BarCode on JBGoods
    for each row execute function P_GoodsBarCodeCheck();
create trigger JBGoodsBarCode_BarCodeCheck
    before insert or update of BarCode on JBGoodsBarCode
    for each row execute function P_GoodsBarCodeCheck();
GO

-- Finds the goods of a scanned or typed code: its main code counts in the
-- basic unit (0), an extra code in the unit of its row (0, 1, 2). At most one
-- row, since a code belongs to one goods. Plain SQL, so the planner inlines
-- it and reads both tables through their bar-code indexes.
create function P_FindGoodsByBarCode(Code citext)
returns table (GoodsNo citext, UnitType smallint)
language sql
stable
as $$
    select g.GoodsNo, 0::smallint
    from JBGoods g
    where g.BarCode = Code and g.BarCode <> ''
    union all
    select b.GoodsNo, coalesce(b.UnitType, 0)::smallint
    from JBGoodsBarCode b
    where b.BarCode = Code
    limit 1;
$$;
GO

insert into XTTables (TableName, TType, TLevel, SysDefault) values
    ('JBGoodsCombine', 1, 2, 0),
    ('CKCurrStore',    0, 3, 0);
GO
