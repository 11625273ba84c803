-- Stocktaking: the count bill (first method), the whole-warehouse check bill
-- and its count sheets (second method). Stocktaking is a snapshot plus an
-- increment: a line's book quantity is the stock when the goods was counted,
-- and the audit adds the difference (counted - book), so movements posted
-- during the count stay in stock.

-- Gives count bill pOrderNo a line counting 0 for every goods with stock in
-- warehouse pStoreNo that the bill does not count (a complete count), in one
-- statement, numbered after the bill's largest SerialNo. The book quantity is
-- the stock read under the goods' locks, which are taken for the bill's goods
-- and the warehouse's goods together, in GoodsNo order, so the posting that
-- follows in the same transaction brings those goods to exactly 0 and two
-- postings never wait for each other crosswise. The header Amount is
-- refreshed. Returns the number of lines added.
create function p_createnocheckgoods(pOrderNo citext, pStoreNo citext)
returns integer
language plpgsql
as $$
declare
    vAdded integer;
begin
    if pStoreNo is null then
        raise exception 'stock posting needs a warehouse' using errcode = '22023';
    end if;
    perform 1 from JBGoods g
     where g.GoodsNo in (select c.GoodsNo from CKCurrStore c where c.StoreNo = pStoreNo
                         union select d.GoodsNo from CKCheckDetail d where d.OrderNo = pOrderNo)
     order by g.GoodsNo
       for no key update;

    insert into CKCheckDetail (OrderNo, SerialNo, GoodsNo, Unit, UnitRate, UnitQuantity, MixUnit,
                               AccountQuantity, RealQuantity, Quantity, CKPrice, CKAmount)
    select pOrderNo,
           coalesce((select max(d.SerialNo) from CKCheckDetail d where d.OrderNo = pOrderNo), 0)
             + row_number() over (order by c.GoodsNo),
           c.GoodsNo, g.BaseUnit, 1, 0, '0' || coalesce(g.BaseUnit, ''),
           c.Quantity, 0, -c.Quantity, coalesce(g.CostPrice, 0), round(-c.Quantity * coalesce(g.CostPrice, 0), 4)
      from CKCurrStore c
      join JBGoods g on g.GoodsNo = c.GoodsNo
     where c.StoreNo = pStoreNo
       and coalesce(c.Quantity, 0) <> 0
       and not exists (select 1 from CKCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo = c.GoodsNo);
    get diagnostics vAdded = row_count;

    update CKCheck h
       set Amount = (select coalesce(sum(d.CKAmount), 0) from CKCheckDetail d where d.OrderNo = h.OrderNo)
     where h.OrderNo = pOrderNo;
    return vAdded;
end;
$$;
GO

-- The state of the count sheets of check bill pOrderNo: 8 no audited count
-- sheet names the bill, 9 a count sheet of the bill is not audited, else 0.
create function p_countsheetstate(pOrderNo citext)
returns smallint
language sql
stable
as $$
    select case when not exists (select 1 from CKSaveCheck s
                                  where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 1) then 8
                when exists (select 1 from CKSaveCheck s
                              where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 0) then 9
                else 0 end::smallint;
$$;
GO

-- Writes the audited count sheets' totals of check bill pOrderNo into its
-- stored lines (RealQuantity the total, 0 for a goods nobody counted;
-- Quantity and CKAmount follow), appends the counted goods that have no line
-- after the largest SerialNo (book quantity their stock in the bill's
-- warehouse, CKPrice their cost) and refreshes the header Amount. The goods
-- of the bill, appended ones included, are then locked in GoodsNo order and
-- the appended lines' book quantities read again under the lock, so they are
-- the stock the posting that follows changes. The caller holds the bill's
-- lock. Returns the sheets' state (p_countsheetstate); nothing is written
-- unless it is 0.
create function p_applycountsheets(pOrderNo citext)
returns smallint
language plpgsql
as $$
declare
    vState   smallint := p_countsheetstate(pOrderNo);
    vStoreNo citext;
    vLast    integer;
begin
    if vState <> 0 then
        return vState;
    end if;
    select h.StoreNo into vStoreNo from CKWholeCheck h where h.OrderNo = pOrderNo;
    select coalesce(max(d.SerialNo), 0) into vLast from CKWholeCheckDetail d where d.OrderNo = pOrderNo;

    -- The counted lines take their totals in one pass over the sheets; the
    -- lines nobody counted then go to 0. Only lines whose values change are
    -- written.
    with t as (select d.GoodsNo, sum(coalesce(d.Quantity, 0)) as Total
                 from CKSaveCheckDetail d
                 join CKSaveCheck s on s.OrderNo = d.OrderNo
                where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 1 and d.GoodsNo is not null
                group by d.GoodsNo)
    update CKWholeCheckDetail l
       set RealQuantity = t.Total, Quantity = t.Total - coalesce(l.AccountQuantity, 0),
           CKAmount = round((t.Total - coalesce(l.AccountQuantity, 0)) * coalesce(l.CKPrice, 0), 4)
      from t
     where l.OrderNo = pOrderNo and l.GoodsNo = t.GoodsNo
       and (l.RealQuantity is distinct from t.Total
            or l.Quantity is distinct from t.Total - coalesce(l.AccountQuantity, 0)
            or l.CKAmount is distinct from round((t.Total - coalesce(l.AccountQuantity, 0)) * coalesce(l.CKPrice, 0), 4));

    update CKWholeCheckDetail l
       set RealQuantity = 0, Quantity = -coalesce(l.AccountQuantity, 0),
           CKAmount = round(-coalesce(l.AccountQuantity, 0) * coalesce(l.CKPrice, 0), 4)
     where l.OrderNo = pOrderNo and l.GoodsNo is not null
       and not exists (select 1 from CKSaveCheckDetail d
                         join CKSaveCheck s on s.OrderNo = d.OrderNo
                        where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 1 and d.GoodsNo = l.GoodsNo)
       and (l.RealQuantity is distinct from 0 or l.Quantity is distinct from -coalesce(l.AccountQuantity, 0)
            or l.CKAmount is distinct from round(-coalesce(l.AccountQuantity, 0) * coalesce(l.CKPrice, 0), 4));

    insert into CKWholeCheckDetail (OrderNo, SerialNo, GoodsNo, Unit, UnitRate, AccountQuantity,
                                    RealQuantity, Quantity, CKPrice, CKAmount)
    select pOrderNo, vLast + row_number() over (order by g.GoodsCode, g.GoodsNo),
           g.GoodsNo, g.BaseUnit, 1, coalesce(c.Quantity, 0), t.Total, t.Total - coalesce(c.Quantity, 0),
           coalesce(g.CostPrice, 0), round((t.Total - coalesce(c.Quantity, 0)) * coalesce(g.CostPrice, 0), 4)
      from (select d.GoodsNo, sum(coalesce(d.Quantity, 0)) as Total
              from CKSaveCheckDetail d
              join CKSaveCheck s on s.OrderNo = d.OrderNo
             where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 1 and d.GoodsNo is not null
               and not exists (select 1 from CKWholeCheckDetail l where l.OrderNo = pOrderNo and l.GoodsNo = d.GoodsNo)
             group by d.GoodsNo) t
      join JBGoods g on g.GoodsNo = t.GoodsNo
      left join CKCurrStore c on c.StoreNo = vStoreNo and c.GoodsNo = t.GoodsNo;

    -- One pass in key order over the goods the bill now holds, as every
    -- posting locks them (a semi-join: its cost follows the lines, where a
    -- test of two goods sets per goods falls back to rescanning them when
    -- they look too big to hash). A stock changed by a posting that ended
    -- before the lock is read again into the appended lines.
    perform 1 from JBGoods g
     where g.GoodsNo in (select l.GoodsNo from CKWholeCheckDetail l where l.OrderNo = pOrderNo)
     order by g.GoodsNo
       for no key update;
    update CKWholeCheckDetail l
       set AccountQuantity = coalesce(c.Quantity, 0), Quantity = coalesce(l.RealQuantity, 0) - coalesce(c.Quantity, 0),
           CKAmount = round((coalesce(l.RealQuantity, 0) - coalesce(c.Quantity, 0)) * coalesce(l.CKPrice, 0), 4)
      from CKWholeCheckDetail x
      left join CKCurrStore c on c.StoreNo = vStoreNo and c.GoodsNo = x.GoodsNo
     where x.OrderNo = pOrderNo and x.SerialNo > vLast
       and l.OrderNo = x.OrderNo and l.SerialNo = x.SerialNo
       and l.AccountQuantity is distinct from coalesce(c.Quantity, 0);

    update CKWholeCheck h
       set Amount = (select coalesce(sum(d.CKAmount), 0) from CKWholeCheckDetail d where d.OrderNo = h.OrderNo)
     where h.OrderNo = pOrderNo;
    return 0;
end;
$$;
GO

-- The totals of the count sheets of check bill pOrderNo. Rows by Kind:
--   8  no audited count sheet names the bill (the only row)
--   9  a count sheet of the bill is not audited (the only row)
--   1  a line of the stored bill that was counted: RealQuantity the total
--   2  a line of the stored bill nobody counted: RealQuantity 0
--   3  a goods counted that has no line: RealQuantity the total, its goods
--      data, AccountQuantity its stock in the bill's warehouse, CKPrice its cost
-- Lines come in SerialNo order, extra goods in GoodsCode order after them.
-- With pApply the totals are first written into the stored lines
-- (p_applycountsheets), so the extra goods come back as lines with their
-- lines' values.
create function p_totalcountsheets(pOrderNo citext, pApply boolean)
returns table (Kind smallint, SerialNo integer, GoodsNo citext, GoodsCode citext, GoodsName citext,
               BarCode citext, Model citext, BaseUnit citext, SmallUnit citext, BigUnit citext,
               BigUnitQty numeric, ProduceArea citext, ProduceName citext, AccountQuantity numeric,
               CKPrice numeric, RealQuantity numeric)
language plpgsql
as $$
#variable_conflict use_column
declare
    vState   smallint;
    vStoreNo citext;
begin
    vState := case when pApply then p_applycountsheets(pOrderNo) else p_countsheetstate(pOrderNo) end;
    if vState <> 0 then
        return query select vState, null::integer, null::citext, null::citext, null::citext, null::citext,
                            null::citext, null::citext, null::citext, null::citext, null::numeric, null::citext,
                            null::citext, null::numeric, null::numeric, null::numeric;
        return;
    end if;
    select h.StoreNo into vStoreNo from CKWholeCheck h where h.OrderNo = pOrderNo;

    return query
        with t as (select d.GoodsNo, sum(coalesce(d.Quantity, 0)) as Total
                     from CKSaveCheckDetail d
                     join CKSaveCheck s on s.OrderNo = d.OrderNo
                    where s.WholeOrderNo = pOrderNo and coalesce(s.CheckFlag, 0) = 1 and d.GoodsNo is not null
                    group by d.GoodsNo)
        select u.* from (
        select case when t.GoodsNo is null then 2 else 1 end::smallint as Kind, l.SerialNo, l.GoodsNo, g.GoodsCode,
               g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty,
               g.ProduceArea, g.ProduceName, l.AccountQuantity, l.CKPrice, coalesce(t.Total, 0) as RealQuantity
          from CKWholeCheckDetail l
          left join JBGoods g on g.GoodsNo = l.GoodsNo
          left join t on t.GoodsNo = l.GoodsNo
         where l.OrderNo = pOrderNo and l.GoodsNo is not null
        union all
        select 3::smallint, null::integer, g.GoodsNo, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit,
               g.SmallUnit, g.BigUnit, g.BigUnitQty, g.ProduceArea, g.ProduceName, coalesce(c.Quantity, 0),
               coalesce(g.CostPrice, 0), t.Total
          from t
          join JBGoods g on g.GoodsNo = t.GoodsNo
          left join CKCurrStore c on c.StoreNo = vStoreNo and c.GoodsNo = t.GoodsNo
         where not exists (select 1 from CKWholeCheckDetail d where d.OrderNo = pOrderNo and d.GoodsNo = t.GoodsNo)
        ) u
        order by u.Kind = 3, u.SerialNo, u.GoodsCode, u.GoodsNo;
end;
$$;
GO

-- A count sheet is written only while its check bill is not audited: every
-- insert, change (save, audit, anti-audit) and delete of a count sheet takes
-- the check bill's row lock first, so a sheet changed while the check bill is
-- audited either is in the audited totals or is refused.
create function p_countsheet_guard()
returns trigger
language plpgsql
as $$
declare
    vWhole citext;
    vFlag  integer;
begin
    foreach vWhole in array array[case when tg_op <> 'INSERT' then old.WholeOrderNo end,
                                  case when tg_op <> 'DELETE' then new.WholeOrderNo end]
    loop
        continue when vWhole is null;
        select coalesce(h.CheckFlag, 0) into vFlag from CKWholeCheck h where h.OrderNo = vWhole for share;
        if coalesce(vFlag, 0) = 1 then
            raise exception 'The check bill of this count sheet has been audited, the count sheet can not be changed!'
                using errcode = 'P0001';
        end if;
    end loop;
    return case when tg_op = 'DELETE' then old else new end;
end;
$$;
GO
create trigger CKSaveCheck_guard before insert or update or delete on CKSaveCheck
    for each row execute function p_countsheet_guard();
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKCheck', 'Stocktaking bill', 'Bill',
     'select a.*, st.StoreName, dp.DepartmentName, em.EmployeeName from CKCheck a left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKCheckeDetail', 'Stocktaking bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, g.BigUnitQty from CKCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKCheck', 'Stocktaking bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.Amount, st.StoreName from CKCheck a left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKCheckDetail', 'Stocktaking bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLCKWholeCheck', 'Whole-warehouse check bill', 'Bill',
     'select a.*, st.StoreName, dp.DepartmentName, em.EmployeeName from CKWholeCheck a left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKWholeCheckDetail', 'Whole-warehouse check bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty, g.ProduceArea, g.ProduceName from CKWholeCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKWholeCheck', 'Whole-warehouse check bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.Amount, st.StoreName from CKWholeCheck a left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKWholeCheckDetail', 'Whole-warehouse check bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKWholeCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLCKSaveCheck', 'Count sheet', 'Bill',
     'select a.*, st.StoreName, dp.DepartmentName, em.EmployeeName from CKSaveCheck a left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo where %s',
     false),
    ('SQLCKSaveCheckDetail', 'Count sheet lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit, g.SmallUnit, g.SmallUnitQty, g.BigUnit, g.BigUnitQty from CKSaveCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKSaveCheck', 'Count sheet list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.WholeOrderNo, st.StoreName from CKSaveCheck a left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKSaveCheckDetail', 'Count sheet list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKSaveCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKCheckeDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKCheckeDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKCheckeDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKCheckeDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKCheckeDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKCheckeDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKCheckeDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLCKCheckeDetail', 8, 'AccountQuantity', 'Book quantity', 126, true, true, false, false, 126, true, 'Book quantity'),
    ('SQLCKCheckeDetail', 9, 'RealQuantity', 'Counted quantity', 140, false, true, false, false, 140, true, 'Counted quantity'),
    ('SQLCKCheckeDetail', 10, 'UnitQuantity', 'Unit quantity', 147, false, true, false, false, 147, true, 'Unit quantity'),
    ('SQLCKCheckeDetail', 11, 'MixUnit', 'Quantity with unit', 192, true, true, false, false, 192, true, 'Quantity with unit'),
    ('SQLCKCheckeDetail', 12, 'Quantity', 'Difference', 102, true, true, false, false, 102, true, 'Difference'),
    ('SQLCKCheckeDetail', 13, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SQLCKCheckeDetail', 14, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKCheckeDetail', 15, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKCheck', 3, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKCheck', 4, 'Amount', 'Cost amount', 140, true, true, false, false, 140, true, 'Cost amount'),
    ('SQLSelectCKCheck', 5, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKCheck', 6, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKCheck', 7, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKCheckDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKCheckDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKCheckDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKCheckDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKCheckDetail', 5, 'AccountQuantity', 'Book quantity', 126, true, true, false, false, 126, true, 'Book quantity'),
    ('SQLSelectCKCheckDetail', 6, 'RealQuantity', 'Counted quantity', 140, true, true, false, false, 140, true, 'Counted quantity'),
    ('SQLSelectCKCheckDetail', 7, 'Quantity', 'Difference', 102, true, true, false, false, 102, true, 'Difference'),
    ('SQLCKWholeCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKWholeCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKWholeCheckDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKWholeCheckDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKWholeCheckDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKWholeCheckDetail', 4, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKWholeCheckDetail', 5, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKWholeCheckDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKWholeCheckDetail', 7, 'BarCode', 'Bar code', 126, true, true, false, false, 126, true, 'Bar code'),
    ('SQLCKWholeCheckDetail', 8, 'BaseUnit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLCKWholeCheckDetail', 9, 'AccountQuantity', 'Book quantity', 126, true, true, false, false, 126, true, 'Book quantity'),
    ('SQLCKWholeCheckDetail', 10, 'RealQuantity', 'Counted quantity', 140, true, true, false, false, 140, true, 'Counted quantity'),
    ('SQLCKWholeCheckDetail', 11, 'Quantity', 'Difference', 102, true, true, false, false, 102, true, 'Difference'),
    ('SQLCKWholeCheckDetail', 12, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SQLCKWholeCheckDetail', 13, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLSelectCKWholeCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKWholeCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKWholeCheck', 3, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKWholeCheck', 4, 'Amount', 'Cost amount', 140, true, true, false, false, 140, true, 'Cost amount'),
    ('SQLSelectCKWholeCheck', 5, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKWholeCheck', 6, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKWholeCheck', 7, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKWholeCheckDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKWholeCheckDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKWholeCheckDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKWholeCheckDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKWholeCheckDetail', 5, 'AccountQuantity', 'Book quantity', 126, true, true, false, false, 126, true, 'Book quantity'),
    ('SQLSelectCKWholeCheckDetail', 6, 'RealQuantity', 'Counted quantity', 140, true, true, false, false, 140, true, 'Counted quantity'),
    ('SQLSelectCKWholeCheckDetail', 7, 'Quantity', 'Difference', 102, true, true, false, false, 102, true, 'Difference'),
    ('SQLCKSaveCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKSaveCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKSaveCheckDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKSaveCheckDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKSaveCheckDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKSaveCheckDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKSaveCheckDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKSaveCheckDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKSaveCheckDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLCKSaveCheckDetail', 8, 'UnitQuantity', 'Unit quantity', 147, false, true, false, false, 147, true, 'Unit quantity'),
    ('SQLCKSaveCheckDetail', 9, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKSaveCheckDetail', 10, 'MixUnit', 'Quantity with unit', 192, true, true, false, false, 192, true, 'Quantity with unit'),
    ('SQLCKSaveCheckDetail', 11, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKSaveCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKSaveCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKSaveCheck', 3, 'WholeOrderNo', 'Check Bill No.', 154, true, true, false, false, 154, true, 'Check Bill No.'),
    ('SQLSelectCKSaveCheck', 4, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKSaveCheck', 5, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKSaveCheck', 6, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKSaveCheck', 7, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKSaveCheckDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKSaveCheckDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKSaveCheckDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKSaveCheckDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKSaveCheckDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity');
GO

-- The stocktaking windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (5106, 'frmCKCheck',      'Cehck Bill(first method)',             1),
    (5107, 'frmCKAllCheck',   'Check Bill(second method)',            1),
    (5177, 'frmCKInputCheck', 'Input Quantity Bill( sencond method)', 1);
GO
