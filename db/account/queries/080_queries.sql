-- Dictionary rows of the query windows: the SQL text of each window's key
-- (the condition "%s" applies to the result's own column names, since every
-- text selects from a subquery named a) and its grid columns; the quick-search
-- and preset fields of the advanced search per module.
insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLQryJHOrderTotal', 'Purchase order summary', 'Report',
     'select OrderNo, OrderDate, SupplierCode, SupplierName, StoreName, Quantity, InStoreQty, BuyAmount, TaxAmount, Amount, Operator, CheckFlag, Memo from (select a.OrderNo, a.OrderDate, s.SupplierCode, s.SupplierName, t.StoreName, coalesce(l.Quantity, 0) as Quantity, coalesce(l.InStoreQty, 0) as InStoreQty, a.BuyAmount, a.TaxAmount, a.Amount, a.Operator, a.CheckFlag, a.Memo from JHOrder a left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBStore t on t.StoreNo = a.StoreNo left join (select d.OrderNo, sum(d.Quantity) as Quantity, sum(d.InStoreQty) as InStoreQty from JHOrderDetail d group by d.OrderNo) l on l.OrderNo = a.OrderNo) a where %s',
     true),
    ('SQLQryJHOrderDetail', 'Purchase order list', 'Report',
     'select OrderNo, OrderDate, SupplierCode, SupplierName, StoreName, SerialNo, GoodsCode, GoodsName, Unit, Quantity, Price, InStoreQty, BuyAmount, TaxAmount, Amount, CheckFlag from (select a.OrderNo, a.OrderDate, s.SupplierCode, s.SupplierName, t.StoreName, d.SerialNo, g.GoodsCode, g.GoodsName, d.Unit, d.Quantity, d.Price, d.InStoreQty, d.BuyAmount, d.TaxAmount, d.Amount, a.CheckFlag from JHOrder a join JHOrderDetail d on d.OrderNo = a.OrderNo left join JBGoods g on g.GoodsNo = d.GoodsNo left join JBSupplier s on s.SupplierNo = a.SupplierNo left join JBStore t on t.StoreNo = a.StoreNo) a where %s',
     true);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLQryJHOrderTotal', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryJHOrderTotal', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryJHOrderTotal', 3, 'SupplierCode', 'Supplier Code', 130, true, true, false, false, 130, true, 'Supplier Code'),
    ('SQLQryJHOrderTotal', 4, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SQLQryJHOrderTotal', 5, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryJHOrderTotal', 6, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryJHOrderTotal', 7, 'InStoreQty', 'Received', 100, true, true, false, false, 100, true, 'Received'),
    ('SQLQryJHOrderTotal', 8, 'BuyAmount', 'Amount before tax', 160, true, true, false, false, 160, true, 'Amount before tax'),
    ('SQLQryJHOrderTotal', 9, 'TaxAmount', 'Tax', 80, true, true, false, false, 80, true, 'Tax'),
    ('SQLQryJHOrderTotal', 10, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount'),
    ('SQLQryJHOrderTotal', 11, 'Operator', 'Operator', 100, true, true, false, false, 100, true, 'Operator'),
    ('SQLQryJHOrderTotal', 12, 'Memo', 'Memo', 140, true, true, false, false, 140, true, 'Memo'),
    ('SQLQryJHOrderDetail', 1, 'OrderNo', 'Bill No.', 120, true, true, false, true, 120, true, 'Bill No.'),
    ('SQLQryJHOrderDetail', 2, 'OrderDate', 'Date', 100, true, true, false, false, 100, true, 'Date'),
    ('SQLQryJHOrderDetail', 3, 'SupplierName', 'Supplier', 140, true, true, false, false, 140, true, 'Supplier'),
    ('SQLQryJHOrderDetail', 4, 'StoreName', 'Warehouse', 120, true, true, false, false, 120, true, 'Warehouse'),
    ('SQLQryJHOrderDetail', 5, 'GoodsCode', 'Goods Code', 120, true, true, false, false, 120, true, 'Goods Code'),
    ('SQLQryJHOrderDetail', 6, 'GoodsName', 'Goods Name', 140, true, true, false, false, 140, true, 'Goods Name'),
    ('SQLQryJHOrderDetail', 7, 'Unit', 'Unit', 70, true, true, false, false, 70, true, 'Unit'),
    ('SQLQryJHOrderDetail', 8, 'Quantity', 'Quantity', 100, true, true, false, false, 100, true, 'Quantity'),
    ('SQLQryJHOrderDetail', 9, 'Price', 'Price', 90, true, true, false, false, 90, true, 'Price'),
    ('SQLQryJHOrderDetail', 10, 'InStoreQty', 'Received', 100, true, true, false, false, 100, true, 'Received'),
    ('SQLQryJHOrderDetail', 11, 'BuyAmount', 'Amount before tax', 160, true, true, false, false, 160, true, 'Amount before tax'),
    ('SQLQryJHOrderDetail', 12, 'TaxAmount', 'Tax', 80, true, true, false, false, 80, true, 'Tax'),
    ('SQLQryJHOrderDetail', 13, 'Amount', 'Amount', 100, true, true, false, false, 100, true, 'Amount');
GO

insert into XTFCondition (ModuleNo, FieldsName, CFieldName, DataType, TypeValue, DemandFlag) values
    ('frmQryJHOrderTotal', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryJHOrderTotal', 'SupplierName', 'Supplier', 1, 1, 0),
    ('frmQryJHOrderTotal', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryJHOrderDetail', 'OrderDate', 'Date', 3, 2, 0),
    ('frmQryJHOrderDetail', 'SupplierName', 'Supplier', 1, 1, 0),
    ('frmQryJHOrderDetail', 'StoreName', 'Warehouse', 1, 1, 0),
    ('frmQryJHOrderDetail', 'OrderNo', 'Bill No.', 1, 1, 0);
GO
