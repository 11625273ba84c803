-- The purchase return order: its dictionary keys (document header and lines,
-- list dialog and its lines) and the window as a guarded module. The header
-- text aliases the header table a and selects every stored column; the list
-- text wraps its join so the list dialog's conditions (OrderNo, OrderDate,
-- CheckFlag, StopFlag) name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLJHReOrder', 'Purchase return order', 'Bill',
     'select a.*, sp.SupplierName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from JHReOrder a left join JBSupplier sp on sp.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLJHReORderDetail', 'Purchase return order lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty, g.SmallUnitQty, g.ProduceArea, g.ProduceName from JHReOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectBReOrder', 'Purchase return order list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.StopFlag, a.FinishFlag, a.ReturnOrderNo, a.SupplierNo, a.StoreNo, a.Amount, sp.SupplierName, st.StoreName from JHReOrder a left join JBSupplier sp on sp.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectBReOrderDetail', 'Purchase return order list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from JHReOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLJHReOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLJHReOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLJHReORderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLJHReORderDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLJHReORderDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLJHReORderDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLJHReORderDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLJHReORderDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLJHReORderDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLJHReORderDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLJHReORderDetail', 9, 'Price', 'Price', 102, false, true, false, false, 102, true, 'Price'),
    ('SQLJHReORderDetail', 10, 'DisCount', 'Discount', 84, false, true, false, false, 84, true, 'Discount'),
    ('SQLJHReORderDetail', 11, 'BuyAmount', 'Amount before tax', 168, true, true, false, false, 168, true, 'Amount before tax'),
    ('SQLJHReORderDetail', 12, 'TaxRate', 'Tax rate', 84, false, true, false, false, 84, true, 'Tax rate'),
    ('SQLJHReORderDetail', 13, 'TaxAmount', 'Tax', 102, true, true, false, false, 102, true, 'Tax'),
    ('SQLJHReORderDetail', 14, 'Amount', 'Amount', 129, false, true, false, false, 129, true, 'Amount'),
    ('SQLJHReORderDetail', 15, 'InStoreQty', 'Out quantity', 102, true, true, false, false, 102, true, 'Out quantity'),
    ('SQLJHReORderDetail', 16, 'RelateOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLJHReORderDetail', 17, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectBReOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectBReOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectBReOrder', 3, 'SupplierName', 'Supplier', 168, true, true, false, false, 168, true, 'Supplier'),
    ('SQLSelectBReOrder', 4, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectBReOrder', 5, 'ReturnOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLSelectBReOrder', 6, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount'),
    ('SQLSelectBReOrder', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectBReOrder', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectBReOrder', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectBReOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectBReOrderDetail', 2, 'SerialNo', 'Line', 56, true, true, false, false, 56, true, 'Line'),
    ('SQLSelectBReOrderDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectBReOrderDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectBReOrderDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectBReOrderDetail', 6, 'Price', 'Price', 102, true, true, false, false, 102, true, 'Price'),
    ('SQLSelectBReOrderDetail', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount');
GO

-- The purchase return order window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4111, 'frmBuyReturnOrder', 'Purchase Return Order', 1);
GO
