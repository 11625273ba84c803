-- The sales order and the sales return order: their dictionary keys
-- (document header and lines, list dialogs and their lines) and the windows
-- as guarded modules. Header texts alias the header table a, select every
-- stored column and join the client's name; list texts wrap their join so
-- the list dialogs' conditions (OrderNo, OrderDate, CheckFlag, StopFlag) and
-- the source pickers' (ClientNo, StoreNo) name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLXSOrder', 'Sales order', 'Bill',
     'select a.*, su.ClientName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from XSOrder a left join JBClient su on su.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLXSOderDetail', 'Sales order lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model, g.BaseUnit from XSOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectSOrder', 'Sales order list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.StopFlag, a.FinishFlag, a.SettleTypeFlag, a.ClientNo, a.StoreNo, a.SaleAmount, a.TaxAmount, a.Amount, a.PreAmount, su.ClientName, st.StoreName from XSOrder a left join JBClient su on su.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo) a where %s order by OrderNo',
     false),
    ('SQLSelectSOrderDetail', 'Sales order list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from XSOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLXSOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLXSOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLXSOderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLXSOderDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLXSOderDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLXSOderDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLXSOderDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLXSOderDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLXSOderDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLXSOderDetail', 8, 'UnitQuantity', 'Unit quantity', 147, false, true, false, false, 147, true, 'Unit quantity'),
    ('SQLXSOderDetail', 9, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLXSOderDetail', 10, 'MixUnit', 'Quantity with unit', 192, true, true, false, false, 192, true, 'Quantity with unit'),
    ('SQLXSOderDetail', 11, 'Price', 'Price', 98, false, true, false, false, 98, true, 'Price'),
    ('SQLXSOderDetail', 12, 'DisCount', 'Discount', 98, false, true, false, false, 98, true, 'Discount'),
    ('SQLXSOderDetail', 13, 'SaleAmount', 'Amount before tax', 182, true, true, false, false, 182, true, 'Amount before tax'),
    ('SQLXSOderDetail', 14, 'TaxRate', 'Tax rate', 98, false, true, false, false, 98, true, 'Tax rate'),
    ('SQLXSOderDetail', 15, 'TaxAmount', 'Tax', 98, true, true, false, false, 98, true, 'Tax'),
    ('SQLXSOderDetail', 16, 'Amount', 'Amount', 112, false, true, false, false, 112, true, 'Amount'),
    ('SQLXSOderDetail', 17, 'OutStoreQty', 'Delivered', 112, true, true, false, false, 112, true, 'Delivered'),
    ('SQLXSOderDetail', 18, 'ReturnQty', 'Returned', 112, true, true, false, false, 112, true, 'Returned'),
    ('SQLXSOderDetail', 19, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectSOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectSOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectSOrder', 3, 'ClientName', 'Client', 196, true, true, false, false, 196, true, 'Client'),
    ('SQLSelectSOrder', 4, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectSOrder', 5, 'Amount', 'Amount', 126, true, true, false, false, 126, true, 'Amount'),
    ('SQLSelectSOrder', 6, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectSOrder', 7, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectSOrder', 8, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectSOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectSOrderDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectSOrderDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectSOrderDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectSOrderDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectSOrderDetail', 6, 'Price', 'Price', 98, true, true, false, false, 98, true, 'Price'),
    ('SQLSelectSOrderDetail', 7, 'Amount', 'Amount', 112, true, true, false, false, 112, true, 'Amount'),
    ('SQLSelectSOrderDetail', 8, 'OutStoreQty', 'Delivered', 112, true, true, false, false, 112, true, 'Delivered');
GO

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLXSReOrder', 'Sales return order', 'Bill',
     'select a.*, sp.ClientName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from XSReOrder a left join JBClient sp on sp.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLXSReOrderDetail', 'Sales return order lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty, g.SmallUnitQty, g.ProduceArea, g.ProduceName from XSReOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectSReOrder', 'Sales return order list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.StopFlag, a.FinishFlag, a.ReturnOrderNo, a.ClientNo, a.StoreNo, a.Amount, sp.ClientName, st.StoreName from XSReOrder a left join JBClient sp on sp.ClientNo = a.ClientNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectSReOrderDetail', 'Sales return order list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from XSReOrderDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLXSReOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLXSReOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLXSReOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLXSReOrderDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLXSReOrderDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLXSReOrderDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLXSReOrderDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLXSReOrderDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLXSReOrderDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLXSReOrderDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLXSReOrderDetail', 9, 'Price', 'Price', 102, false, true, false, false, 102, true, 'Price'),
    ('SQLXSReOrderDetail', 10, 'DisCount', 'Discount', 84, false, true, false, false, 84, true, 'Discount'),
    ('SQLXSReOrderDetail', 11, 'SaleAmount', 'Amount before tax', 168, true, true, false, false, 168, true, 'Amount before tax'),
    ('SQLXSReOrderDetail', 12, 'TaxRate', 'Tax rate', 84, false, true, false, false, 84, true, 'Tax rate'),
    ('SQLXSReOrderDetail', 13, 'TaxAmount', 'Tax', 102, true, true, false, false, 102, true, 'Tax'),
    ('SQLXSReOrderDetail', 14, 'Amount', 'Amount', 129, false, true, false, false, 129, true, 'Amount'),
    ('SQLXSReOrderDetail', 15, 'OutStoreQty', 'In quantity', 102, true, true, false, false, 102, true, 'In quantity'),
    ('SQLXSReOrderDetail', 16, 'RelateOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLXSReOrderDetail', 17, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectSReOrder', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectSReOrder', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectSReOrder', 3, 'ClientName', 'Client', 168, true, true, false, false, 168, true, 'Client'),
    ('SQLSelectSReOrder', 4, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectSReOrder', 5, 'ReturnOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLSelectSReOrder', 6, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount'),
    ('SQLSelectSReOrder', 7, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectSReOrder', 8, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectSReOrder', 9, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectSReOrderDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectSReOrderDetail', 2, 'SerialNo', 'Line', 56, true, true, false, false, 56, true, 'Line'),
    ('SQLSelectSReOrderDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectSReOrderDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectSReOrderDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectSReOrderDetail', 6, 'Price', 'Price', 102, true, true, false, false, 102, true, 'Price'),
    ('SQLSelectSReOrderDetail', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount');
GO

-- The windows as guarded modules.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4102, 'frmSaleOrder',       'Sales Order',        1),
    (4112, 'frmSaleReturnOrder', 'Sales Return Order', 1);
GO
