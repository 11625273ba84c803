-- The purchase order: its dictionary keys (document header and lines, the
-- list dialog and its lines) and the window as a guarded module. The header
-- text aliases the order a and selects every stored column with the names of
-- the supplier, warehouse, department, buyer and account; the list text
-- wraps its join under the alias a, so the search's own conditions (OrderNo,
-- OrderDate, CheckFlag) and the window's (a.StopFlag) each name one column.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLJHOrder', 'Purchase order', 'Bill',
     'select a.*, su.SupplierName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from JHOrder a left join JBSupplier su on su.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLJHOrderDetail', 'Purchase order lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit from JHOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectBOrder', 'Purchase order list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.StopFlag, a.FinishFlag, a.SettleTypeFlag, a.SupplierNo, a.StoreNo, a.BuyAmount, a.TaxAmount, a.Amount, a.PreAmount, su.SupplierName, st.StoreName from JHOrder a left join JBSupplier su on su.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo) a where %s order by OrderNo',
     false),
    ('SQLSelectBOrderDetail', 'Purchase order list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from JHOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLJHOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLJHOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLJHOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLJHOrderDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLJHOrderDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLJHOrderDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLJHOrderDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLJHOrderDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLJHOrderDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLJHOrderDetail', 8, 'UnitQuantity', 'Unit quantity', 147, false, true, false, false, 147, true, 'Unit quantity'),
    ('SQLJHOrderDetail', 9, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLJHOrderDetail', 10, 'MixUnit', 'Quantity with unit', 192, true, true, false, false, 192, true, 'Quantity with unit'),
    ('SQLJHOrderDetail', 11, 'Price', 'Price', 98, false, true, false, false, 98, true, 'Price'),
    ('SQLJHOrderDetail', 12, 'DisCount', 'Discount', 98, false, true, false, false, 98, true, 'Discount'),
    ('SQLJHOrderDetail', 13, 'BuyAmount', 'Amount before tax', 182, true, true, false, false, 182, true, 'Amount before tax'),
    ('SQLJHOrderDetail', 14, 'TaxRate', 'Tax rate', 98, false, true, false, false, 98, true, 'Tax rate'),
    ('SQLJHOrderDetail', 15, 'TaxAmount', 'Tax', 98, true, true, false, false, 98, true, 'Tax'),
    ('SQLJHOrderDetail', 16, 'Amount', 'Amount', 112, false, true, false, false, 112, true, 'Amount'),
    ('SQLJHOrderDetail', 17, 'InStoreQty', 'Received', 112, true, true, false, false, 112, true, 'Received'),
    ('SQLJHOrderDetail', 18, 'ReturnQty', 'Returned', 112, true, true, false, false, 112, true, 'Returned'),
    ('SQLJHOrderDetail', 19, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectBOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectBOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectBOrder', 3, 'SupplierName', 'Supplier', 196, true, true, false, false, 196, true, 'Supplier'),
    ('SQLSelectBOrder', 4, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectBOrder', 5, 'Amount', 'Amount', 126, true, true, false, false, 126, true, 'Amount'),
    ('SQLSelectBOrder', 6, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectBOrder', 7, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectBOrder', 8, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectBOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectBOrderDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectBOrderDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectBOrderDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectBOrderDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectBOrderDetail', 6, 'Price', 'Price', 98, true, true, false, false, 98, true, 'Price'),
    ('SQLSelectBOrderDetail', 7, 'Amount', 'Amount', 112, true, true, false, false, 112, true, 'Amount'),
    ('SQLSelectBOrderDetail', 8, 'InStoreQty', 'Received', 112, true, true, false, false, 112, true, 'Received');
GO

-- The purchase order window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4101, 'frmBuyOrder', 'Purchase Order', 1);
GO
