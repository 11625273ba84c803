-- The warehouse in-and-out summary and list. V_CKMoves is every stock
-- movement as the postings recorded it (CKStockMoves, 068_stockmoves.sql):
-- one row per bill line, warehouse and goods, Qty and Amt the change of the
-- stock's quantity and value (+ in, - out), Cat the column it counts in: 1
-- purchase receipts (a purchase return counts there, negative), 2 other
-- receipts, 3 sales issues (a sales return counts there, lowering them), 4
-- other issues. A beginning-stock bill is an other receipt on its date; a
-- cost adjustment an other receipt or issue of value only. The summary sums
-- each goods' movements in one pass with filtered sums, so Begin + receipts
-- - issues = End for every row, and End is the books' stock value; the list
-- reads the same movements. Empty text parameters restrict nothing.
create view V_CKMoves as
select m.OrderNo, m.OrderDate, m.Type, m.Cat, m.StoreNo, m.GoodsNo, m.SerialNo, m.DepartmentNo, m.EmployeeNo,
       m.Qty, m.Amt
  from CKStockMoves m;
GO

-- The date, goods and warehouse conditions of the movements.
create index CKCheck_OrderDate on CKCheck (OrderDate);
GO
create index CKCombine_OrderDate on CKCombine (OrderDate);
GO
create index CKDepart_OrderDate on CKDepart (OrderDate);
GO
create index CKInitStore_OrderDate on CKInitStore (OrderDate);
GO
create index CKJHCheck_OrderDate on CKJHCheck (OrderDate);
GO
create index CKLose_OrderDate on CKLose (OrderDate);
GO
create index CKMove_OrderDate on CKMove (OrderDate);
GO
create index CKOtherInOut_OrderDate on CKOtherInOut (OrderDate);
GO
create index CKWholeCheck_OrderDate on CKWholeCheck (OrderDate);
GO
create index CKXSCheck_OrderDate on CKXSCheck (OrderDate);
GO
create index SCInStoreOrder_OrderDate on SCInStoreOrder (OrderDate);
GO
create index SCReturnMaterial_OrderDate on SCReturnMaterial (OrderDate);
GO
create index SCTakeMaterial_OrderDate on SCTakeMaterial (OrderDate);
GO

-- The summary's goods filter is inlined where it is used (not
-- materialized): a scan of a materialized one can only run in the leading
-- process, which kept the whole summary from being read in parallel.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryCKTotal', 'Warehouse in-and-out summary', 'Report',
     'with p as not materialized (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsTypeCode as text)), '''') as typecode, coalesce(trim(cast(:GoodsTypeName as text)), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name, coalesce(trim(cast(:DepartmentName as text)), '''') as department, coalesce(trim(cast(:EmployeeName as text)), '''') as employee, coalesce(trim(cast(:BrandNAme as text)), '''') as brand, coalesce(trim(cast(:StoreName as text)), '''') as store, coalesce(trim(cast(:ShowExecute as text)), ''0'') as show), g as not materialized (select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit from p cross join JBGoods g left join JBGoodsType y on y.GoodsTypeNo = g.GoodsTypeNo left join JBBrand r on r.BrandNo = g.BrandNo where (p.typecode = '''' or left(y.AutoCode, length(p.typecode)) = p.typecode) and (p.typename = '''' or y.GoodsTypeName = p.typename) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) and (p.brand = '''' or r.BrandName = p.brand)), m as (select v.* from p cross join V_CKMoves v left join JBStore t on t.StoreNo = v.StoreNo left join JBDepartMent dp on dp.DepartmentNo = v.DepartmentNo left join JBEmployee em on em.EmployeeNo = v.EmployeeNo where v.OrderDate < p.e and (p.store = '''' or t.StoreName = p.store) and (p.department = '''' or dp.DepartmentName = p.department) and (p.employee = '''' or em.EmployeeName = p.employee) and v.GoodsNo in (select g.GoodsNo from g)), s as (select m.GoodsNo, coalesce(sum(m.Qty) filter (where m.OrderDate < p.b), 0) as BeginQuantity, coalesce(sum(m.Amt) filter (where m.OrderDate < p.b), 0) as BeginAmount, coalesce(sum(m.Qty) filter (where m.OrderDate >= p.b and m.Cat = 1), 0) as TBuyQuantity, coalesce(sum(m.Amt) filter (where m.OrderDate >= p.b and m.Cat = 1), 0) as TBuyAmount, coalesce(sum(m.Qty) filter (where m.OrderDate >= p.b and m.Cat = 2), 0) as TNotBuyQuantity, coalesce(sum(m.Amt) filter (where m.OrderDate >= p.b and m.Cat = 2), 0) as TNotBuyAmount, coalesce(-sum(m.Qty) filter (where m.OrderDate >= p.b and m.Cat = 3), 0) as TSaleQuantity, coalesce(-sum(m.Amt) filter (where m.OrderDate >= p.b and m.Cat = 3), 0) as TSaleAmount, coalesce(-sum(m.Qty) filter (where m.OrderDate >= p.b and m.Cat = 4), 0) as TNotSaleQuantity, coalesce(-sum(m.Amt) filter (where m.OrderDate >= p.b and m.Cat = 4), 0) as TNotSaleAmount, sum(m.Qty) as EndQuantity, sum(m.Amt) as EndAmount, bool_or(m.OrderDate >= p.b) as Moved from p cross join m group by m.GoodsNo) select g.GoodsCode, g.GoodsName, g.BaseUnit as Unit, coalesce(s.BeginQuantity, 0) as BeginQuantity, coalesce(s.BeginAmount, 0) as BeginAmount, coalesce(s.TBuyQuantity, 0) as TBuyQuantity, coalesce(s.TBuyAmount, 0) as TBuyAmount, coalesce(s.TNotBuyQuantity, 0) as TNotBuyQuantity, coalesce(s.TNotBuyAmount, 0) as TNotBuyAmount, coalesce(s.TSaleQuantity, 0) as TSaleQuantity, coalesce(s.TSaleAmount, 0) as TSaleAmount, coalesce(s.TNotSaleQuantity, 0) as TNotSaleQuantity, coalesce(s.TNotSaleAmount, 0) as TNotSaleAmount, coalesce(s.EndQuantity, 0) as EndQuantity, coalesce(s.EndAmount, 0) as EndAmount from p cross join g left join s on s.GoodsNo = g.GoodsNo where p.b is not null and (p.show <> ''1'' or coalesce(s.Moved, false)) order by g.GoodsCode',
     true),
    ('SQLQryCKDetail', 'Warehouse in-and-out list', 'Report',
     'with p as not materialized (select cast(:BeginDate as timestamp) as b, cast(:EndDate as timestamp) + interval ''1 day'' as e, coalesce(trim(cast(:GoodsTypeCode as text)), '''') as typecode, coalesce(trim(cast(:GoodsTypeName as text)), '''') as typename, coalesce(trim(cast(:GoodsCode as text)), '''') as code, coalesce(trim(cast(:GoodsName as text)), '''') as name, coalesce(trim(cast(:DepartmentName as text)), '''') as department, coalesce(trim(cast(:EmployeeName as text)), '''') as employee, coalesce(trim(cast(:BrandNAme as text)), '''') as brand, coalesce(trim(cast(:StoreName as text)), '''') as store), g as (select g.GoodsNo, g.GoodsCode, g.GoodsName, g.BaseUnit from p cross join JBGoods g left join JBGoodsType y on y.GoodsTypeNo = g.GoodsTypeNo left join JBBrand r on r.BrandNo = g.BrandNo where (p.typecode = '''' or left(y.AutoCode, length(p.typecode)) = p.typecode) and (p.typename = '''' or y.GoodsTypeName = p.typename) and (p.code = '''' or g.GoodsCode = p.code) and (p.name = '''' or g.GoodsName = p.name) and (p.brand = '''' or r.BrandName = p.brand)), m as (select v.* from p cross join V_CKMoves v left join JBStore t on t.StoreNo = v.StoreNo left join JBDepartMent dp on dp.DepartmentNo = v.DepartmentNo left join JBEmployee em on em.EmployeeNo = v.EmployeeNo where v.OrderDate < p.e and v.OrderDate >= p.b and (p.store = '''' or t.StoreName = p.store) and (p.department = '''' or dp.DepartmentName = p.department) and (p.employee = '''' or em.EmployeeName = p.employee) and v.GoodsNo in (select g.GoodsNo from g)) select m.OrderNo as OrderNO, m.OrderDate, m.Type, t.StoreName, g.GoodsCode, g.GoodsName, g.BaseUnit as Unit, m.SerialNo, case when m.Qty > 0 then m.Qty else 0 end as InQuantity, case when m.Qty > 0 then m.Amt else 0 end as InAmount, case when m.Qty < 0 then -m.Qty else 0 end as OutQuantity, case when m.Qty < 0 then -m.Amt else 0 end as OutAmount from m join g on g.GoodsNo = m.GoodsNo left join JBStore t on t.StoreNo = m.StoreNo order by m.OrderDate, m.OrderNo, m.SerialNo, m.Type',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryCKTotal', 1, 'GoodsCode', 'Goods Code', 120, true, true, false, true, 120, true, 'Goods Code'),
    ('SQLQryCKTotal', 2, 'GoodsName', 'Goods Name', 160, true, true, false, false, 160, true, 'Goods Name'),
    ('SQLQryCKTotal', 3, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLQryCKTotal', 4, 'BeginQuantity', 'Beginning|Quantity', 100, true, true, false, false, 100, true, 'Beginning|Quantity'),
    ('SQLQryCKTotal', 5, 'BeginAmount', 'Beginning|Amount', 110, true, true, false, false, 110, true, 'Beginning|Amount'),
    ('SQLQryCKTotal', 6, 'TBuyQuantity', 'Purchase in|Quantity', 100, true, true, false, false, 100, true, 'Purchase in|Quantity'),
    ('SQLQryCKTotal', 7, 'TBuyAmount', 'Purchase in|Amount', 110, true, true, false, false, 110, true, 'Purchase in|Amount'),
    ('SQLQryCKTotal', 8, 'TNotBuyQuantity', 'Other in|Quantity', 100, true, true, false, false, 100, true, 'Other in|Quantity'),
    ('SQLQryCKTotal', 9, 'TNotBuyAmount', 'Other in|Amount', 110, true, true, false, false, 110, true, 'Other in|Amount'),
    ('SQLQryCKTotal', 10, 'TSaleQuantity', 'Sales out|Quantity', 100, true, true, false, false, 100, true, 'Sales out|Quantity'),
    ('SQLQryCKTotal', 11, 'TSaleAmount', 'Sales out|Amount', 110, true, true, false, false, 110, true, 'Sales out|Amount'),
    ('SQLQryCKTotal', 12, 'TNotSaleQuantity', 'Other out|Quantity', 100, true, true, false, false, 100, true, 'Other out|Quantity'),
    ('SQLQryCKTotal', 13, 'TNotSaleAmount', 'Other out|Amount', 110, true, true, false, false, 110, true, 'Other out|Amount'),
    ('SQLQryCKTotal', 14, 'EndQuantity', 'Ending|Quantity', 100, true, true, false, false, 100, true, 'Ending|Quantity'),
    ('SQLQryCKTotal', 15, 'EndAmount', 'Ending|Amount', 110, true, true, false, false, 110, true, 'Ending|Amount'),
    ('SQLQryCKDetail', 1, 'OrderNO', 'Bill No.', 165, true, true, false, true, 165, true, 'Bill No.'),
    ('SQLQryCKDetail', 2, 'OrderDate', 'Date', 150, true, true, false, false, 150, true, 'Date'),
    ('SQLQryCKDetail', 3, 'Type', 'Type', 190, true, true, false, false, 190, true, 'Type'),
    ('SQLQryCKDetail', 4, 'StoreName', 'Warehouse', 150, true, true, false, false, 150, true, 'Warehouse'),
    ('SQLQryCKDetail', 5, 'GoodsCode', 'Goods Code', 120, true, true, false, false, 120, true, 'Goods Code'),
    ('SQLQryCKDetail', 6, 'GoodsName', 'Goods Name', 160, true, true, false, false, 160, true, 'Goods Name'),
    ('SQLQryCKDetail', 7, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLQryCKDetail', 8, 'InQuantity', 'In quantity', 100, true, true, false, false, 100, true, 'In quantity'),
    ('SQLQryCKDetail', 9, 'InAmount', 'In amount', 110, true, true, false, false, 110, true, 'In amount'),
    ('SQLQryCKDetail', 10, 'OutQuantity', 'Out quantity', 110, true, true, false, false, 110, true, 'Out quantity'),
    ('SQLQryCKDetail', 11, 'OutAmount', 'Out amount', 110, true, true, false, false, 110, true, 'Out amount');
GO
