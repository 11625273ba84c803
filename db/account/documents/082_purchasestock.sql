-- The purchase stock bill: its dictionary keys (document header and lines,
-- list dialog and its lines) and the window as a guarded module. The header
-- text aliases the header table a and selects every stored column; the list
-- text wraps its join so the list dialog's conditions (OrderNo, OrderDate,
-- CheckFlag) name one column each.

insert into XTSqlData (DataNo, Name, DataType, DataSql, ClientUseFlag) values
    ('SQLCKJHCheck', 'Purchase stock bill', 'Bill',
     'select a.*, sp.SupplierName, st.StoreName, dp.DepartmentName, em.EmployeeName, ac.AccSubjectName as RePayName from CKJHCheck a left join JBSupplier sp on sp.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo left join JBDepartMent dp on dp.DepartmentNo = a.DepartmentNo left join JBEmployee em on em.EmployeeNo = a.EmployeeNo left join JBAccountDetail ac on ac.AccSubjectNo = a.RePayType where %s',
     false),
    ('SQLCKJHCheckeDetail', 'Purchase stock bill lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.BarCode, g.Model, g.BaseUnit, g.SmallUnit, g.BigUnit, g.BigUnitQty, g.SmallUnitQty, g.ProduceArea, g.ProduceName from CKJHCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false),
    ('SQLSelectCKJH', 'Purchase stock bill list', 'Bill',
     'select * from (select a.OrderNo, a.OrderDate, a.Operator, a.CheckFlag, a.CheckMan, a.Memo, a.RedFlag, a.HasRed, a.BillOrderNo, case a.InOutTypeNo when 1 then ''Purchase receiving'' when 2 then ''Purchase return'' end as InOutTypeName, a.Amount, a.PayAmount, sp.SupplierName, st.StoreName from CKJHCheck a left join JBSupplier sp on sp.SupplierNo = a.SupplierNo left join JBStore st on st.StoreNo = a.StoreNo) l where %s order by OrderNo',
     false),
    ('SQLSelectCKJHDetail', 'Purchase stock bill list lines', 'Bill',
     'select b.*, g.GoodsCode, g.GoodsName, g.Model from CKJHCheckDetail b left join JBGoods g on g.GoodsNo = b.GoodsNo where %s',
     false);
GO

insert into XTSqlField (DataNo, SerialNo, SqFieldName, SqCFieldName, FieldWidth, ReadFlag, VisibleFlag, FixFlag, KeyFlag,
                        ClientWidth, ClientVisibleFlag, CClientName) values
    ('SQLCKJHCheck', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLCKJHCheck', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLCKJHCheckeDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLCKJHCheckeDetail', 2, 'SerialNo', 'Line', 0, true, false, false, false, 0, false, 'Line'),
    ('SQLCKJHCheckeDetail', 3, 'GoodsNo', 'Goods key', 0, true, false, false, false, 0, false, 'Goods key'),
    ('SQLCKJHCheckeDetail', 4, 'GoodsCode', 'Goods Code', 126, false, true, false, false, 126, true, 'Goods Code'),
    ('SQLCKJHCheckeDetail', 5, 'GoodsName', 'Goods Name', 210, false, true, false, false, 210, true, 'Goods Name'),
    ('SQLCKJHCheckeDetail', 6, 'Model', 'Model', 112, true, true, false, false, 112, true, 'Model'),
    ('SQLCKJHCheckeDetail', 7, 'Unit', 'Unit', 70, false, true, false, false, 70, true, 'Unit'),
    ('SQLCKJHCheckeDetail', 8, 'Quantity', 'Quantity', 102, false, true, false, false, 102, true, 'Quantity'),
    ('SQLCKJHCheckeDetail', 9, 'Price', 'Price', 102, false, true, false, false, 102, true, 'Price'),
    ('SQLCKJHCheckeDetail', 10, 'DisCount', 'Discount', 84, false, true, false, false, 84, true, 'Discount'),
    ('SQLCKJHCheckeDetail', 11, 'BuyAmount', 'Amount before tax', 168, true, true, false, false, 168, true, 'Amount before tax'),
    ('SQLCKJHCheckeDetail', 12, 'TaxRate', 'Tax rate', 84, false, true, false, false, 84, true, 'Tax rate'),
    ('SQLCKJHCheckeDetail', 13, 'TaxAmount', 'Tax', 102, true, true, false, false, 102, true, 'Tax'),
    ('SQLCKJHCheckeDetail', 14, 'Amount', 'Amount', 129, false, true, false, false, 129, true, 'Amount'),
    ('SQLCKJHCheckeDetail', 15, 'CKPrice', 'Cost price', 120, true, true, false, false, 120, true, 'Cost price'),
    ('SQLCKJHCheckeDetail', 16, 'CKAmount', 'Cost amount', 129, true, true, false, false, 129, true, 'Cost amount'),
    ('SQLCKJHCheckeDetail', 17, 'RelatedOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLCKJHCheckeDetail', 18, 'Memo', 'Memo', 168, false, true, false, false, 168, true, 'Memo'),
    ('SQLSelectCKJH', 1, 'OrderNo', 'Bill No.', 154, true, true, false, true, 154, true, 'Bill No.'),
    ('SQLSelectCKJH', 2, 'OrderDate', 'Bill Date', 140, true, true, false, false, 140, true, 'Bill Date'),
    ('SQLSelectCKJH', 3, 'InOutTypeName', 'Purchase Type', 154, true, true, false, false, 154, true, 'Purchase Type'),
    ('SQLSelectCKJH', 4, 'SupplierName', 'Supplier', 168, true, true, false, false, 168, true, 'Supplier'),
    ('SQLSelectCKJH', 5, 'StoreName', 'Warehouse', 140, true, true, false, false, 140, true, 'Warehouse'),
    ('SQLSelectCKJH', 6, 'BillOrderNo', 'Order Bill No.', 154, true, true, false, false, 154, true, 'Order Bill No.'),
    ('SQLSelectCKJH', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount'),
    ('SQLSelectCKJH', 8, 'PayAmount', 'Total payment', 129, true, true, false, false, 129, true, 'Total payment'),
    ('SQLSelectCKJH', 9, 'Operator', 'Operator', 112, true, true, false, false, 112, true, 'Operator'),
    ('SQLSelectCKJH', 10, 'CheckMan', 'Auditor', 112, true, true, false, false, 112, true, 'Auditor'),
    ('SQLSelectCKJH', 11, 'Memo', 'Memo', 196, true, true, false, false, 196, true, 'Memo'),
    ('SQLSelectCKJHDetail', 1, 'OrderNo', 'Bill No.', 0, true, false, false, true, 0, false, 'Bill No.'),
    ('SQLSelectCKJHDetail', 2, 'SerialNo', 'Line', 66, true, true, false, false, 66, true, 'Line'),
    ('SQLSelectCKJHDetail', 3, 'GoodsCode', 'Goods Code', 126, true, true, false, false, 126, true, 'Goods Code'),
    ('SQLSelectCKJHDetail', 4, 'GoodsName', 'Goods Name', 210, true, true, false, false, 210, true, 'Goods Name'),
    ('SQLSelectCKJHDetail', 5, 'Quantity', 'Quantity', 102, true, true, false, false, 102, true, 'Quantity'),
    ('SQLSelectCKJHDetail', 6, 'Price', 'Price', 102, true, true, false, false, 102, true, 'Price'),
    ('SQLSelectCKJHDetail', 7, 'Amount', 'Amount', 129, true, true, false, false, 129, true, 'Amount');
GO

-- The purchase stock bill window as a guarded module.
insert into XTModule (ModuleId, ModuleNo, ModuleName, IsMain) values
    (4103, 'frmCKJHOrder', 'Purchase Bill', 1);
GO
